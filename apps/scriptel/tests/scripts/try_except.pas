// A run-time error inside try is caught; ExceptionMessage gives its text.
var
  x: Integer;
  list: Variant;
begin
  x := 0;
  try
    Writeln(10 div x);
    Writeln('not reached');
  except
    Writeln('caught: ' + ExceptionMessage);
  end;
  try
    list := 'abc';
    x := list + 1;
  except
    Writeln('caught: ' + ExceptionMessage);
  end;
  try
    Writeln('body');
  finally
    Writeln('finally');
  end;
  Writeln('done');
end.
