program float_formats;
uses SysUtils;
procedure Q(const s: string);
var i: integer; r: string;
begin
  r := '';
  for i := 1 to length(s) do
    if (s[i] = '"') or (s[i] = '\') then r := r + '\' + s[i] else r := r + s[i];
  writeln('"', r, '"');
end;
procedure F(v: double; fmt: TFloatFormat; p, d: integer);
begin
  write('{', FloatToStr(v), ', ', ord(fmt), ', ', p, ', ', d, ', '); Q(FloatToStrF(v, fmt, p, d));
end;
procedure G(const pic: string; v: double);
begin
  write('{"', pic, '", ', FloatToStr(v), ', '); Q(FormatFloat(pic, v));
end;
begin
  DecimalSeparator := '.'; ThousandSeparator := ',';
  CurrencyString := 'р.'; CurrencyFormat := 3; NegCurrFormat := 8; CurrencyDecimals := 2;
  F(1234.5678, ffGeneral, 15, 0); F(1234.5678, ffGeneral, 4, 0); F(1234.5678, ffGeneral, 3, 0);
  F(0.00001234, ffGeneral, 15, 0); F(0.0001234, ffGeneral, 15, 0); F(1e15, ffGeneral, 15, 0); F(1e16, ffGeneral, 15, 0);
  F(123456, ffGeneral, 5, 0); F(-0.5, ffGeneral, 15, 0); F(0, ffGeneral, 15, 0); F(2.5, ffGeneral, 1, 0); F(1e-5, ffGeneral, 15, 3);
  F(1234.5678, ffExponent, 4, 2); F(1234.5678, ffExponent, 15, 0); F(1234.5678, ffExponent, 6, 4); F(-0.000123, ffExponent, 3, 1);
  F(0, ffExponent, 5, 2); F(1e100, ffExponent, 3, 3); F(1.5, ffExponent, 20, 2);
  F(1234.5678, ffFixed, 15, 2); F(1234.5678, ffFixed, 15, 0); F(2.5, ffFixed, 15, 0); F(3.5, ffFixed, 15, 0); F(0.125, ffFixed, 15, 2);
  F(1.005, ffFixed, 15, 2); F(-0.001, ffFixed, 15, 2); F(123.456, ffFixed, 2, 2); F(123456789, ffFixed, 5, 2); F(1e20, ffFixed, 15, 2); F(0, ffFixed, 15, 3);
  F(1234567.891, ffNumber, 15, 2); F(-1234567.891, ffNumber, 15, 0); F(999.999, ffNumber, 15, 2); F(12, ffNumber, 15, 1); F(1e16, ffNumber, 15, 2);
  F(1234.5, ffCurrency, 15, 2); F(-1234.5, ffCurrency, 15, 2); F(0, ffCurrency, 15, 2); F(1234567.891, ffCurrency, 15, 0);
  F(1/3, ffFixed, 18, 18); F(0.1, ffFixed, 18, 18); F(1/3, ffGeneral, 18, 0); F(123456789012345678, ffGeneral, 18, 0);
  G('0.00', 1234.5678); G('#,##0.00', 1234567.891); G('0', 2.5); G('0', -2.5); G('0.0', 0.05); G('#', 0); G('0', 0); G('#.##', 0.5);
  G('00000', 123); G('0.00E+00', 1234.5678); G('0.00e-00', 0.00012); G('0.###E-0', 1234.5678); G('#,##0.00;(#,##0.00)', -1234.5); G('#,##0.00;(#,##0.00);zero', 0);
  G('"$"#,##0.00', 12.3); G('''abc''0', 5); G('0.00;;''none''', 0); G('', 1234.5); G('#,##0', 1234567); G('0.0', -0.04); G('0.0;-0.0', -0.04);
  G('#.###', 1.5); G('0.000', 1.0005); G('#,###.#', 0.3); G('x0y', 7); G('0%', 0.5); G('00.00E+0', 123.456); G('0E+0', 0); G('#,##0', -1234);
  G('0.00', 1e20); G('0', 123456789012345678); G('##0.0#', 3.14159); G('0.0##', 2); G(';x', 3); G('0.00;;', -3.456);
end.
