var i, n, s;
begin
  for i := 1 to 10 do s := s + i;
  for i := n downto 1 do
  begin
    if i = 5 then continue;
    if s > 100 then break;
    Dec(s, i);
  end;
end.
