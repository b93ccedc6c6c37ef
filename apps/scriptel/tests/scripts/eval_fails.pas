// A main block that fails: the expression is never evaluated.
var
  N: Integer;
begin
  N := 0;
  Writeln(10 div N);
end.
