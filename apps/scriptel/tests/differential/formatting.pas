// FloatToStr, Format, FormatFloat and FloatToStrF on values held in doubles: rounding, widths, sections.
program formatting;
{$IFDEF FPC} uses SysUtils; {$ENDIF}
var r, a, b: Double; i: Integer;
begin
  Writeln(FloatToStr(1e-5), ' ', FloatToStr(0.0001), ' ', FloatToStr(123.456), ' ', FloatToStr(1e-300), ' ', FloatToStr(-1.7976931348623157e308));
  Writeln(FloatToStr(2.675), ' ', FloatToStr(1e14 + 0.5), ' ', FloatToStr(999999999999999.0), ' ', FloatToStr(9999999999999999.0), ' ', FloatToStr(0));
  a := 2.675;
  b := 1.005;
  Writeln(Format('%.2f %.2f %.1f %.0f %.0f %.0f', [a, b, -0.05, 0.5, 1.5, -2.5]));
  Writeln(Format('%5.1f|%-7.3f|%7.3f|%.3e', [-0.05, 1/3, -1/3, 12345.678]));
  Writeln(Format('%d %5d %-5d| %.3d %x %X %8.4x', [-5, -5, -5, -5, 255, 3054, 255]));
  Writeln(IntToHex(-1, 8), ' ', IntToHex(255, 1), ' ', IntToHex(65535, 2), ' ', IntToStr(-0));
  Writeln(Format('%s=%d, %s', ['a', 1, 'b']), ' ', Format('%3s|%-3s|%.1s', ['abcd', 'x', 'yz']));
  Writeln(Format('%g %g %g %g', [1.25, 123456789.5, 0.000012345, 1e21]));
  Writeln(Format('%n %n %.0n %.3n', [0.5, -1234.5, 1234567.5, 12.5]));
  Writeln(FormatFloat('0.###', 1.5), ' ', FormatFloat('#.00', 0.5), ' ', FormatFloat('0.00;(0.00)', -3.456), ' ', FormatFloat('0e+00', 12345), ' ', FormatFloat('#,##0', -1234567));
  Writeln(FormatFloat('00.0', -0.04), ' ', FormatFloat('0', 0.5), ' ', FormatFloat('0', 1.5), ' ', FormatFloat('0', 2.5), ' ', FormatFloat('', 3.25));
  r := 0;
  for i := 1 to 7 do r := r + 1 / i;
  Writeln(FloatToStr(r), ' ', FloatToStrF(r, ffFixed, 15, 4), ' ', FloatToStrF(r, ffExponent, 6, 2), ' ', FloatToStrF(r, ffGeneral, 4, 0));
  Writeln(FloatToStrF(1234567.891, ffNumber, 10, 2), ' ', FloatToStrF(0.000123, ffGeneral, 3, 0), ' ', FloatToStrF(1e10, ffGeneral, 5, 0));
end.
