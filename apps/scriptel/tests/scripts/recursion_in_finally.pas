// A stack overflow is an exception a script may catch; recursion in both the try and the
// finally part would overflow again at every level it unwinds, so the second overflow
// ends the run with the stack-overflow error.
procedure Down(n: Integer);
begin
  Down(n + 1);
end;

procedure Both(n: Integer);
begin
  try
    Both(n + 1);
  finally
    Both(n + 1);
  end;
end;

begin
  try
    Down(0);
  except
    Writeln('caught: ', ExceptionMessage);
  end;
  try
    Both(0);
  except
    Writeln('not reached: ', ExceptionMessage);
  end;
  Writeln('not reached either');
end.
