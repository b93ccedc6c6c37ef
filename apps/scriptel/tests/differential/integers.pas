// 32-bit integer arithmetic: precedence, wrap-around on overflow, hashing loops.
program integers;
{$IFDEF FPC} uses SysUtils; {$ENDIF}
var
  a, b, c, i, h, f: Integer;
  s: string;

function Hash(const t: string): Integer;
var
  k: Integer;
begin
  Result := 5381;
  for k := 1 to Length(t) do
    Result := Result * 33 + Ord(t[k]);
end;

function Fib(n: Integer): Integer;
var
  x, y, z, k: Integer;
begin
  x := 0;
  y := 1;
  for k := 1 to n do
  begin
    z := x + y;
    x := y;
    y := z;
  end;
  Result := x;
end;

begin
  a := 7;
  b := 3;
  Writeln(a + b * 2, ' ', (a + b) * 2, ' ', a - b - 1, ' ', -a + b, ' ', a * -b);
  Writeln(2 + 3 * 4, ' ', 100 - 10 - 1, ' ', 2 * 3 * 4 - 5);
  a := 2147483647;
  b := a + 1;
  Writeln('max+1 = ', b);
  c := b - 1;
  Writeln('min-1 = ', c);
  a := 100000;
  b := a * a;
  Writeln('1e5^2 = ', b);
  a := -2147483647 - 1;
  b := -a;
  Writeln('-min = ', b);
  h := Hash('The quick brown fox jumps over the lazy dog');
  Writeln('hash = ', h);
  Writeln('fib(30) = ', Fib(30), ', fib(47) = ', Fib(47), ', fib(50) = ', Fib(50));
  f := 1;
  for i := 1 to 15 do
  begin
    f := f * i;
    if i mod 4 = 0 then
      Writeln(i, '! = ', f);
  end;
  Writeln('13! wrapped = ', f);
  a := 12345;
  b := a;
  Inc(b, 100);
  Dec(a, 45);
  Inc(a);
  Dec(b);
  Writeln(a, ' ', b, ' ', a + b, ' ', IntToStr(a - b));
  s := IntToStr(-2147483647 - 1) + '/' + IntToStr(2147483647);
  Writeln(s);
  a := StrToInt('-321');
  b := StrToInt('  77');
  Writeln(a * b);
end.
