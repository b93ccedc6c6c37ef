// Runs nest when an evaluation calls a function that evaluates again; too deep a nesting is
// the stack-overflow error the script may catch, never a crash of the process.
var
  Depth: Integer;

function Again(n): Integer;
begin
  Depth := n;
  Evaluate('Again(' + IntToStr(n + 1) + ')');
  Result := 1;
end;

begin
  try
    Again(1);
  except
    Writeln('caught: ', ExceptionMessage, ' at depth ', Depth > 100);
  end;
  Writeln('still running');
end.
