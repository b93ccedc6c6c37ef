// The run-time utilities' formatting and conversions, each line a case with its edge.
var
  d: TDateTime;
begin
  Writeln(Format('%d items', [3]));
  Writeln(Format('[%5d|%-5d|%.3d]', [42, 42, 7]));
  Writeln(Format('%1:s-%0:s %s', ['a', 'b']));
  Writeln(Format('%x %.4X %8.2f %e', [255, 255, 3.14159, 1234.5]));
  Writeln(Format('%s has %n bytes, %g', ['disk', 1234567.891, 0.5]));
  Writeln(IntToHex(255, 4), ' ', IntToHex(-1, 2), ' ', IntToHex(0, 0));
  Writeln(IntToStr(-2147483647 - 1), ' ', StrToInt('$1F'), ' ', StrToIntDef('x', -5));
  Writeln(FormatFloat('#,##0.00', 1234567.891), ' ', FormatFloat('0.###', 2.5), ' ', FormatFloat('000', -7));
  Writeln(FormatFloat('0.00;(0.00);zero', -1.5), ' ', FormatFloat('0.00;(0.00);zero', 0));
  Writeln(FloatToStr(1.5), ' ', FloatToStr(1e20), ' ', FloatToStrF(3.14159, ffFixed, 15, 2));
  Writeln(FloatToStr(StrToFloat('2.5')), ' ', FloatToStr(StrToFloat(' 1e3 ')), ' ', StrToFloat('-.5') * 2);
  DecimalSeparator := ',';
  ThousandSeparator := ' ';
  Writeln(FloatToStr(StrToFloat('2,5')), ' ', Format('%.2f %n', [1.005, 1234.5]), ' ', FormatFloat('#,##0.0', 9876.54));
  DecimalSeparator := '.';
  ThousandSeparator := ',';
  d := EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 9, 0);
  Writeln(FormatDateTime('yyyy-mm-dd hh:nn:ss', d));
  Writeln(FormatDateTime('dddd d mmmm yy', d), ' | ', FormatDateTime('h:n am/pm', d));
  Writeln(DayOfWeek(d), ' ', IsLeapYear(1900), ' ', FormatDateTime('dd.mm.yyyy', IncMonth(d, 12)));
  try
    StrToFloat('1.2.3');
  except
    Writeln('caught: ' + ExceptionMessage);
  end;
  try
    StrToInt('12a');
  except
    Writeln('caught: ' + ExceptionMessage);
  end;
  try
    EncodeDate(2023, 2, 29);
  except
    Writeln('caught: ' + ExceptionMessage);
  end;
  try
    Writeln(Format('%d', ['text']));
  except
    Writeln('caught: ' + ExceptionMessage);
  end;
  try
    Writeln(Format('%s %s', ['one']));
  except
    Writeln('caught: ' + ExceptionMessage);
  end;
  Writeln(QuotedStr('it''s'), ' [', Trim('  x  '), '] ', UpperCase('abc'), ' ', CompareText('ABC', 'abd') < 0);
end.
