var a, b, x;
function Check(v): Boolean;
begin
  Result := v > 0;
end;
begin
  x := (a = 1) or Check(b);
  x := (a > 0) and Check(b) and (b < 10);
  x := True or Check(b);
  x := a / 4 + a * 2 - (a shl 1);
end.
