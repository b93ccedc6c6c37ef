// Static arrays of one and two dimensions with non-zero bounds, array constructors, sorting.
program arrays;
{$IFDEF FPC}
uses SysUtils;
type
  TValues = array of Integer;
  TWords = array of string;
{$ENDIF}
var
  a: array[1..10] of Integer;
  grid: array[0..3, 1..4] of Integer;
  names: array[-2..2] of string;
  v: TValues;
  w: TWords;
  i, j, k, t, sum: Integer;
  line: string;

begin
  for i := 1 to 10 do
    a[i] := (i * 7) mod 11;
  line := '';
  for i := 1 to 10 do
    line := line + IntToStr(a[i]) + ' ';
  Writeln(line);
  for i := 1 to 9 do
    for j := 1 to 10 - i do
      if a[j] > a[j + 1] then
      begin
        t := a[j];
        a[j] := a[j + 1];
        a[j + 1] := t;
      end;
  line := '';
  for i := 1 to 10 do
    line := line + IntToStr(a[i]) + ' ';
  Writeln('sorted ', line);
  for i := 0 to 3 do
    for j := 1 to 4 do
      grid[i, j] := i * 10 + j;
  sum := 0;
  for i := 0 to 3 do
  begin
    line := '';
    for j := 1 to 4 do
    begin
      line := line + IntToStr(grid[i, j]) + ' ';
      sum := sum + grid[i, j];
    end;
    Writeln(line);
  end;
  Writeln('grid sum ', sum, ' diagonal ', grid[1, 1] + grid[2, 2] + grid[3, 3]);
  grid[2, 3] := grid[2, 3] * 100;
  grid[0, 1] := grid[0, 1] + 1;
  Writeln(grid[2, 3], ' ', grid[0, 1]);
  for i := -2 to 2 do
    names[i] := Chr(Ord('m') + i);
  Writeln(names[-2] + names[0] + names[2], ' ', Length(names[1]));
  names[0] := names[0] + names[0];
  names[1] := Copy('abcdef', 2, 3);
  Writeln(names[0], ' ', names[1]);
  v := [5, 3, 9, 1];
  sum := 0;
  for i := 0 to 3 do
    sum := sum * 10 + v[i];
  Writeln('constructor ', sum, ' ', v[0] + v[3]);
  v[2] := 100;
  Writeln(v[2] * 2);
  w := ['alpha', 'beta', 'gamma'];
  line := '';
  for i := 2 downto 0 do
    line := line + w[i] + '/';
  Writeln(line, ' ', w[1][2]);
  k := 0;
  for i := 1 to 10 do
    a[i] := 0;
  for i := 1 to 10 do
    for j := i to 10 do
      a[j] := a[j] + 1;
  for i := 1 to 10 do
    k := k + a[i] * i;
  Writeln('weighted ', k);
end.
