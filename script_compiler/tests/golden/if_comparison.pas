var a, b;
begin
  if a < 10 then b := 1;
end.
