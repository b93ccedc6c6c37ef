// Real arithmetic printed through FloatToStr and Format; rounding and truncation.
program reals;
{$IFDEF FPC} uses SysUtils; {$ENDIF}
var
  r, x, sum: Double;
  i: Integer;

begin
  r := 1 / 3;
  Writeln(FloatToStr(r), ' ', FloatToStr(2 / 3), ' ', FloatToStr(10 / 4));
  Writeln(FloatToStr(0.1 + 0.2), ' ', FloatToStr(1e20), ' ', FloatToStr(1.5e-7), ' ', FloatToStr(-0.5));
  Writeln(FloatToStr(123456789012345678.0), ' ', FloatToStr(100), ' ', FloatToStr(1e15), ' ', FloatToStr(1e16));
  x := 7;
  Writeln(FloatToStr(x / 2), ' ', FloatToStr(x * 1.5), ' ', FloatToStr(x - 0.25), ' ', FloatToStr(-x / 8));
  sum := 0;
  for i := 1 to 10 do
    sum := sum + 0.1;
  Writeln(FloatToStr(sum), ' ', Format('%.15f', [sum]));
  Writeln(Format('%.3f|%8.2f|%-8.1f|%0.0f', [3.14159, 2.5, -1.25, 2.5]));
  Writeln(Format('%d items at %.2f = %.2f', [3, 9.99, 3 * 9.99]));
  Writeln(Format('[%5d] [%-5d] [%.4d] [%x] [%.8X]', [42, 42, 42, 255, 48879]));
  Writeln(Format('[%s] [%10s] [%-10s] [%%]', ['ab', 'right', 'left']));
  Writeln(Format('%n', [1234567.891]), ' ', Format('%g', [0.5]));
  Writeln(Round(2.5), ' ', Round(3.5), ' ', Round(-2.5), ' ', Round(2.4999), ' ', Round(-7.6));
  Writeln(Trunc(7.9), ' ', Trunc(-7.9), ' ', FloatToStr(Int(-3.75)), ' ', FloatToStr(Frac(3.75)));
  Writeln(FloatToStr(Sqrt(2)), ' ', FloatToStr(Sqr(1.5)), ' ', FloatToStr(Abs(-4.25)));
  Writeln(FloatToStr(Exp(1)), ' ', FloatToStr(Ln(10)), ' ', FloatToStr(ArcTan(1) * 4));
  Writeln(FloatToStr(Sin(0)), ' ', FloatToStr(Cos(0)), ' ', FloatToStr(Round(Sin(1) * 1000000) / 1000000));
  Writeln(FormatFloat('0.00', 3.14159), ' ', FormatFloat('#,##0.0', 1234567.25), ' ', FormatFloat('000', 7));
  x := StrToFloat('2.75');
  Writeln(FloatToStr(x * 4), ' ', FloatToStr(StrToFloat('-1e3')));
  r := 1;
  for i := 1 to 20 do
    r := r * 2.5;
  Writeln(FloatToStr(r), ' ', Format('%.0f', [r]));
  x := 0;
  i := 0;
  while x < 1 do
  begin
    x := x + 0.125;
    Inc(i);
  end;
  Writeln(i, ' ', FloatToStr(x), ' ', FloatToStr(pi));
end.
