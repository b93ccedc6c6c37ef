uses SysUtils;
var c: currency;
begin
  DecimalSeparator := '.'; ThousandSeparator := ',';
  writeln(FloatToStr(0.00001), ' ', FloatToStr(0.000009), ' ', FloatToStr(1.5e-7), ' ', FloatToStr(0.0001), ' ', FloatToStr(0.00012345));
  writeln(FloatToStrF(0.000009, ffGeneral, 15, 0), ' ', FloatToStrF(0.00001, ffGeneral, 15, 0));
  writeln(FloatToStrF(1/0, ffFixed, 15, 2), ' ', FloatToStrF(-1/0, ffGeneral, 15, 2), ' ', FloatToStrF(0/0, ffNumber, 15, 2));
  writeln(FormatFloat('0.00', 1/0), ' ', FormatFloat('0.00', -1/0));
  c := 1234.5678; writeln(CurrToStrF(c, ffFixed, 2), ' ', CurrToStrF(c, ffCurrency, 2), ' ', CurrToStrF(-c, ffNumber, 4), ' ', CurrToStrF(c, ffGeneral, 2), ' ', CurrToStrF(c, ffExponent, 2));
  c := 922337203685477.5807; writeln(CurrToStrF(c, ffFixed, 4), ' ', CurrToStrF(c, ffFixed, 2), ' ', FormatCurr('#,##0.00', c), ' ', FormatCurr('0.0000', c), ' ', CurrToStr(c));
  c := 0.125; writeln(CurrToStrF(c, ffFixed, 2), ' ', FormatCurr('0.00', c));
  writeln(FloatToStrF(12345.678, ffCurrency, 15, -1), '|', FloatToStrF(1.5, ffFixed, 15, 25), '|', FloatToStrF(1.5, ffExponent, 0, 0), '|', FloatToStrF(1.5, ffGeneral, 0, 0),'|', FloatToStrF(1.5, ffExponent, -3, 5));
end.
