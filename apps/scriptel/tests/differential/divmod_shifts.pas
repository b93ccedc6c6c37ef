// div and mod with every sign combination, shifts and bitwise operators on 32 bits.
program divmod_shifts;
{$IFDEF FPC} uses SysUtils; {$ENDIF}
var
  i, j, x, y, n: Integer;
  line: string;

begin
  for i := -1 to 1 do
    for j := -1 to 1 do
      if j <> 0 then
      begin
        x := 17 * i + i;
        y := 5 * j;
        Writeln(x, ' div ', y, ' = ', x div y, '; ', x, ' mod ', y, ' = ', x mod y);
      end;
  Writeln(-7 div 2, ' ', -7 mod 2, ' ', 7 div -2, ' ', 7 mod -2, ' ', -7 div -2, ' ', -7 mod -2);
  x := -2147483647 - 1;
  Writeln(x div 2, ' ', x mod 3, ' ', x div -3);
  x := 1;
  line := '';
  for n := 0 to 9 do
    line := line + IntToStr(x shl (n * 3)) + ' ';
  Writeln(line);
  x := 1;
  n := 31;
  Writeln('1 shl 31 = ', x shl n);
  n := 32;
  Writeln('1 shl 32 = ', x shl n);
  n := 33;
  Writeln('1 shl 33 = ', x shl n);
  x := -16;
  Writeln('-16 shr 2 = ', x shr 2, ', -16 shr 28 = ', x shr 28);
  x := -1;
  n := 36;
  Writeln('-1 shr 36 = ', x shr n);
  x := $0F0F;
  y := $00FF;
  Writeln(x and y, ' ', x or y, ' ', x xor y, ' ', not x, ' ', not 0, ' ', not -1);
  x := $7FFFFFFF;
  Writeln(x and $FFFF, ' ', (x shr 16) xor 255, ' ', IntToHex(x xor $55555555, 8));
  x := 1234567;
  y := 0;
  while x <> 0 do
  begin
    y := y * 10 + x mod 10;
    x := x div 10;
  end;
  Writeln('reversed ', y);
  x := -1234567;
  y := 0;
  while x <> 0 do
  begin
    y := y * 10 + x mod 10;
    x := x div 10;
  end;
  Writeln('reversed ', y);
  n := 0;
  x := 1000000;
  while (x and 1) = 0 do
  begin
    x := x shr 1;
    Inc(n);
  end;
  Writeln('trailing zeros of 1000000: ', n, ', odd part ', x);
end.
