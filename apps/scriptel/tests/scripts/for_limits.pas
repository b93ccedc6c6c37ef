// for loops that reach the ends of the integer range run exactly once per value and stop.
var
  i, n, rounds, lim: Integer;

procedure Report(const What: string);
begin
  Writeln(What, ': ', rounds, ' rounds, ends at ', i);
end;

begin
  rounds := 0;
  for i := 2147483645 to 2147483647 do Inc(rounds);
  Report('up to MaxInt');
  rounds := 0;
  lim := 2147483647;
  for i := 2147483647 to lim do Inc(rounds);
  Report('MaxInt to a MaxInt variable');
  rounds := 0;
  for i := -2147483646 downto $80000000 do Inc(rounds);
  Report('down to MinInt');
  rounds := 0;
  n := 5;
  for i := 1 to n do Inc(rounds);
  Report('1 to 5');
  rounds := 0;
  for i := 5 downto n do Inc(rounds);
  Report('5 downto 5');
  rounds := 0;
  for i := 6 to n do Inc(rounds);
  Report('6 to 5');
  rounds := 0;
  for i := 2147483640 to 2147483647 do
  begin
    Inc(rounds);
    if i = 2147483642 then break;
  end;
  Report('break at 2147483642');
  rounds := 0;
  for i := 2147483646 to 2147483647 do
  begin
    if i = 2147483646 then continue;
    Inc(rounds);
  end;
  Report('continue past 2147483646');
end.
