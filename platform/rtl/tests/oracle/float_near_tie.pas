uses SysUtils;
var d: double;
begin d := 2.2048897961127949; writeln(FloatToStr(d), ' ', FloatToStrF(d, ffFixed, 15, 14), ' ', FormatFloat('0.00000000000000', d)); end.
