uses SysUtils;
var i: integer;
begin
  DecimalSeparator := ','; ThousandSeparator := ' '; CurrencyString := '$';
  for i := 0 to 15 do begin NegCurrFormat := i; write('"', FloatToStrF(-1.5, ffCurrency, 15, 1), '", '); end; writeln;
  for i := 0 to 3 do begin CurrencyFormat := i; write('"', FloatToStrF(1234.5, ffCurrency, 15, 2), '", '); end; writeln;
  writeln(Format('%n|%m', [1234.5, 1234.5]));
end.
