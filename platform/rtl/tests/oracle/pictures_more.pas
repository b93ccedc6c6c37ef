uses SysUtils;
begin
  DecimalSeparator := '.'; ThousandSeparator := ',';
  writeln(FormatFloat('''open0', 5), '|', FormatFloat('.00', 12.5), '|', FormatFloat('abc', 5), '|', FormatFloat('''a;b''0', 5), '|', FormatFloat('0.0;(0.0);zero', 0));
  writeln(FloatToStrF(1.5, ffExponent, 1, 2), '|', FloatToStrF(0.5, ffGeneral, 1, 0), '|', FloatToStrF(9.5, ffGeneral, 1, 0), '|', FloatToStrF(-1.5, ffExponent, 3, 2));
end.
