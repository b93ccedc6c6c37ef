uses SysUtils;
begin
  DecimalSeparator := '.'; ThousandSeparator := ',';
  writeln(FormatFloat('0.0;(0.0);zero', 0.001), '|', FormatFloat('0.0;(0.0);zero', -0.001), '|', FormatFloat('0.0;(0.0)', -0.001), '|', FormatFloat('0.0;(0.0);zero', -0.5));
  writeln(FormatFloat('#.##', 1), '|', FormatFloat('"$"0', -5), '|', FormatFloat('0,000', 12), '|', FormatFloat('#,##0.00', 123), '|', FormatFloat('0a0b0', 12345), '|', FormatFloat('#,#a#0', 1234567));
  writeln(FloatToStr(1000000000000005.0), '|', FloatToStrF(1e-7, ffGeneral, 15, 3), '|', FloatToStrF(0.125, ffGeneral, 2, 0), '|', FormatFloat('0.00', 0.125), '|', FormatFloat('0.0', 0.25));
  writeln(FormatFloat('E+0', 5), '|', FormatFloat('0.0E', 5), '|', FormatFloat('0.0E+', 5), '|', FormatFloat('#E+00', 12345), '|', FormatFloat('0.0E+0;-0.0E-0', -0.00012));
end.
