// Arrays passed by value (copied) and by reference (var), sorted in place, an element and grid cells set by a routine.
program array_params;
{$IFDEF FPC}
uses SysUtils;
type
  TArr = array[1..5] of Integer;
  TGrid = array[1..2, 1..2] of Integer;
{$ENDIF}
var
{$IFDEF FPC}
  a, b: TArr;
  g: TGrid;
{$ELSE}
  a, b: array[1..5] of Integer;
  g: array[1..2, 1..2] of Integer;
{$ENDIF}
  i: Integer;

procedure Fill(var x: TArr; base: Integer);
var
  k: Integer;
begin
  for k := 1 to 5 do
    x[k] := base + k;
end;

function Total(x: TArr): Integer;
var
  k: Integer;
begin
  Result := 0;
  for k := 1 to 5 do
  begin
    Result := Result + x[k];
    x[k] := 0;
  end;
end;

procedure Sort(var x: TArr);
var
  p, q, t: Integer;
begin
  for p := 1 to 4 do
    for q := p + 1 to 5 do
      if x[q] < x[p] then
      begin
        t := x[p];
        x[p] := x[q];
        x[q] := t;
      end;
end;

procedure Mark(var x: TArr; k: Integer);
begin
  x[k] := 0;
end;

procedure SetCell(var m: TGrid; r, c, v: Integer);
begin
  m[r, c] := v;
end;

begin
  Fill(a, 10);
  Writeln(a[1], ' ', a[5], ' ', Total(a), ' ', a[3]);
  b := a;
  b[2] := 99;
  Writeln(a[2], ' ', b[2]);
  a[1] := 50; a[2] := 7; a[3] := 33; a[4] := -1; a[5] := 8;
  Sort(a);
  for i := 1 to 5 do
    Write(a[i], ' ');
  Writeln;
  Mark(a, 2);
  Writeln(a[1], ' ', a[2], ' ', a[3]);
  SetCell(g, 1, 2, 5);
  SetCell(g, 2, 1, 6);
  g[1, 1] := 1;
  g[2, 2] := g[1, 2] * g[2, 1];
  Writeln(g[1, 1], g[1, 2], g[2, 1], g[2, 2]);
end.
