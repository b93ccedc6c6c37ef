// Folded constant expressions, case over ranges built from constants, wrapping linear congruences.
program constants;
{$IFDEF FPC} uses SysUtils; {$ENDIF}
const
  K = 10 * 3 + 1;
  M = K div 4;
  R = K mod 4 - 7;
  Mask = $FF shl 4;
  Title = 'ab' + 'cd';
  Third = 1 / 4;
  Neg = -K;
  Flag = not 5;
var
  i, x: Integer;
  line: string;
begin
  Writeln(K, ' ', M, ' ', R, ' ', Mask, ' ', Title, ' ', FloatToStr(Third), ' ', Neg, ' ', Flag);
  Writeln(K shr 1, ' ', (K and 7) or 64, ' ', K xor M, ' ', -(-K), ' ', - - 3);
  line := '';
  for i := -12 to 12 do
    case i of
      -12..-10: line := line + 'a';
      -9, -7, -5: line := line + 'b';
      -4..4: line := line + 'c';
      M..K: line := line + 'd';
    else
      line := line + '.';
    end;
  Writeln(line);
  x := 0;
  for i := 1 to 10 do
    x := x + i * i - (i div 2) * 3 + i mod 3;
  Writeln(x);
  x := 1;
  for i := 1 to 40 do
    x := (x * 1103515245 + 12345) and $7FFFFFFF;
  Writeln(x);
  x := 0;
  i := 0;
  while (i < 100) and ((x mod 7 <> 3) or (i < 10)) do
  begin
    x := x + i;
    i := i + 1;
  end;
  Writeln(i, ' ', x);
  Writeln(FloatToStr(K / 2), ' ', FloatToStr(K * 0.5), ' ', FloatToStr(Third * 8), ' ', FloatToStr(pi * 2));
end.
