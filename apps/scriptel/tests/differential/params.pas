// var, const and by-value parameters, default parameters, functions changing globals.
program params;
{$IFDEF FPC} uses SysUtils; {$ENDIF}
var
  a, b, counter: Integer;
  s, t: string;

procedure Swap(var x, y: Integer);
var
  tmp: Integer;
begin
  tmp := x;
  x := y;
  y := tmp;
end;

procedure SwapStr(var x, y: string);
var
  tmp: string;
begin
  tmp := x;
  x := y;
  y := tmp;
end;

procedure Bump(n: Integer);
begin
  n := n + 100;
  counter := counter + n;
end;

procedure DivMod(a, b: Integer; var q, r: Integer);
begin
  q := a div b;
  r := a mod b;
end;

function Join(const x: string; const sep: string = ', '; count: Integer = 2): string;
var
  k: Integer;
begin
  Result := x;
  for k := 2 to count do
    Result := Result + sep + x;
end;

procedure Accumulate(var total: Integer; step: Integer = 1; times: Integer = 3);
var
  k: Integer;
begin
  for k := 1 to times do
    total := total + step;
end;

function Next: Integer;
begin
  Inc(counter);
  Result := counter;
end;

begin
  a := 1;
  b := 2;
  Swap(a, b);
  Writeln(a, ' ', b);
  s := 'left';
  t := 'right';
  SwapStr(s, t);
  Writeln(s, ' ', t);
  counter := 0;
  a := 5;
  Bump(a);
  Writeln(a, ' ', counter);
  DivMod(47, 5, a, b);
  Writeln(a, ' r ', b);
  DivMod(-47, 5, a, b);
  Writeln(a, ' r ', b);
  Writeln(Join('ab'), ' | ', Join('ab', '-'), ' | ', Join('ab', '', 4), ' | ', Join('x', '+', 1));
  a := 10;
  Accumulate(a);
  Writeln(a);
  Accumulate(a, 5);
  Writeln(a);
  Accumulate(a, -2, 10);
  Writeln(a);
  counter := 0;
  a := Next * 10 + Next;
  Writeln(a, ' ', counter);
  b := Next;
  Swap(a, b);
  Writeln(a, ' ', b, ' ', counter);
end.
