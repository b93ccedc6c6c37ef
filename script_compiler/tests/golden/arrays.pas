var grid: array[1..3, 0..1] of Integer;
    list, x;

procedure Fill;
var row: array[0..9];
begin
  row[0] := 1;
  grid[1, 0] := row[0];
end;

begin
  list := [1, 'two', 3.5];
  x := list[1];
  Fill;
end.
