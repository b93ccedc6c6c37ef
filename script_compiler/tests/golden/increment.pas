var x;
begin
  x := x + 1;
end.
