uses SysUtils;
procedure TF(const s: string);
begin
  try writeln('F[', s, '] ', FloatToStr(StrToFloat(s))); except on e: Exception do writeln('F[', s, '] ', e.ClassName, ': ', e.Message); end;
end;
procedure TI(const s: string);
begin
  try writeln('I[', s, '] ', StrToInt(s)); except on e: Exception do writeln('I[', s, '] ', e.ClassName, ': ', e.Message); end;
end;
begin
  DecimalSeparator := '.';
  TF(' 1.5 '); TF('1,5'); TF('$10'); TF('1e5'); TF(''); TF('inf'); TF('.5'); TF('5.'); TF('+.5e-2'); TF('1e400'); TF(' -3'); TF('1 5'); TF('- 3'); TF('1.5x'); TF(#9'1.5'); TF('1.5'#9); TF('1E'); TF('0x10'); TF('nan');
  TI(' 12'); TI('12 '); TI('$ff'); TI('0x1F'); TI('-$10'); TI('2147483648'); TI('+5'); TI(''); TI('1e3'); TI('-2147483648'); TI('$FFFFFFFF'); TI('$100000000'); TI('x1f'); TI('&17'); TI('%101'); TI('- 5'); TI(#9'5'); TI('0X1f'); TI(' ');
  writeln(IntToHex(255, 4), ' ', IntToHex(-1, 4), ' ', IntToHex(-1, 0), ' ', IntToHex(int64(-1), 2), ' ', IntToHex(0, 0), ' ', IntToHex(255, 1), ' ', IntToHex(int64($123456789), 3), ' ', IntToHex(-255, 10), ' ', IntToHex(int64(-255), 20));
  writeln(IntToStr(-2147483647-1), ' ', IntToStr(int64(-9223372036854775807)-1), ' ', StrToIntDef('x', 7), ' ', StrToIntDef('12', 7));
end.
