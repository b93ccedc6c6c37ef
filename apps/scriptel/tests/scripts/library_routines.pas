// Routines of the script library need no uses clause.
begin
  Writeln(IntToStr(6 * 7) + ' ' + UpperCase('loud') + ' ' + LowerCase('QUIET'));
  Writeln(FormatFloat('0.00', 2.5), ' ', Trim('  padded  '), '|');
  Writeln('[' + GetParamStr + ']');
end.
