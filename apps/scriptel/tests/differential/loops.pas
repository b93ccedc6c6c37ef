// for/while/repeat with break and continue, nested loops, loop variable after the loop.
program loops;
{$IFDEF FPC} uses SysUtils; {$ENDIF}
var
  i, j, n, total: Integer;
  line: string;

begin
  total := 0;
  for i := 1 to 100 do
    total := total + i;
  Writeln('sum 1..100 = ', total);
  line := '';
  for i := 10 downto 1 do
  begin
    if i mod 3 = 0 then
      continue;
    if i = 2 then
      break;
    line := line + IntToStr(i) + ' ';
  end;
  Writeln(line, '| stopped at ', i);
  n := 5;
  total := 0;
  for i := 1 to n do
  begin
    n := n + 1;
    total := total + 1;
  end;
  Writeln('limit taken once: ', total, ' ', n);
  total := 0;
  for i := 5 to 1 do
    total := total + 1;
  Writeln('empty loop ran ', total);
  line := '';
  for i := 2 to 30 do
  begin
    j := 2;
    while j * j <= i do
    begin
      if i mod j = 0 then
        break;
      Inc(j);
    end;
    if j * j > i then
      line := line + IntToStr(i) + ',';
  end;
  Writeln('primes ', line);
  n := 27;
  i := 0;
  while n <> 1 do
  begin
    if n mod 2 = 0 then
      n := n div 2
    else
      n := 3 * n + 1;
    Inc(i);
  end;
  Writeln('collatz(27) steps ', i);
  i := 0;
  repeat
    Inc(i);
    if i = 3 then
      continue;
    if i > 6 then
      break;
    Write(i, ' ');
  until i >= 10;
  Writeln('| i=', i);
  i := 100;
  repeat
    i := i - 7;
  until i < 0;
  Writeln('repeat ran to ', i);
  total := 0;
  for i := 1 to 4 do
    for j := 1 to 4 do
    begin
      if j > i then
        break;
      if (i + j) mod 2 = 1 then
        continue;
      total := total + i * 10 + j;
    end;
  Writeln('nested total ', total);
  i := 0;
  while True do
  begin
    Inc(i);
    if i >= 1000 then
      break;
  end;
  Writeln('while true left at ', i);
end.
