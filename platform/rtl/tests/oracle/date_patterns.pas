uses SysUtils;
var d, t: TDateTime;
procedure F(const f: string; v: TDateTime);
var r: string; i: integer;
begin
  r := FormatDateTime(f, v);
  write('{"'); for i := 1 to length(f) do if f[i] = '"' then write('\"') else write(f[i]); write('", ');
  write('"'); for i := 1 to length(r) do if r[i] = '"' then write('\"') else write(r[i]); writeln('"},');
end;
begin
  DateSeparator := '.'; TimeSeparator := ':'; ShortDateFormat := 'dd.mm.yyyy'; LongDateFormat := 'd mmmm yyyy';
  ShortTimeFormat := 'hh:nn'; LongTimeFormat := 'hh:nn:ss'; TimeAMString := 'AM'; TimePMString := 'PM';
  d := EncodeDate(2024, 3, 5) + EncodeTime(13, 4, 5, 67);
  F('c', d); F('d dd ddd dddd', d); F('ddddd', d); F('dddddd', d); F('m mm mmm mmmm', d); F('yy yyyy y yyy yyyyy', d);
  F('h hh n nn s ss z zzz', d); F('t', d); F('tt', d); F('am/pm', d); F('AM/PM', d); F('a/p', d); F('A/P', d); F('ampm', d); F('h:mm', d); F('hh:m', d); F('h ampm', d); F('hh am/pm', d);
  F('yyyy/mm/dd', d); F('"quoted" ''single'' text', d); F('h "x" m', d); F('mm:ss', d); F('m/d', d); F('dddd, mmmm d', d); F('xyz', d); F('hhh', d); F('nnn', d); F('sss', d); F('zzzz', d); F('ddddddd', d); F('mmmmm', d);
  F('c', EncodeDate(2024, 3, 5)); F('c', EncodeTime(1, 2, 3, 0)); F('', d); F('tt', EncodeTime(0, 0, 0, 0)); F('h am/pm', EncodeTime(0, 30, 0, 0)); F('h am/pm', EncodeTime(12, 30, 0, 0)); F('a/p h', EncodeTime(15, 0, 0, 0));
  F('AmPm h', EncodeTime(15, 0, 0, 0)); F('am/PM', EncodeTime(15, 0, 0, 0)); F('h:n:s.z', EncodeTime(1, 2, 3, 4)); F('hh:nn:ss.zzz', EncodeTime(1, 2, 3, 4)); F('"unterminated', d); F('h m s', d); F('m h m', d); F('yyyy-m', d); F('d/m/y', d);
  writeln(DateToStr(d), '|', TimeToStr(d), '|', DateTimeToStr(d), '|', DateTimeToStr(EncodeDate(2024,3,5)), '|', DateTimeToStr(0.5), '|', DayOfWeek(d), '|', DateToStr(-1.25), '|', TimeToStr(-1.25));
  writeln(FormatDateTime('dd.mm.yyyy hh:nn:ss', IncMonth(EncodeDate(2024,1,31), 1)), ' ', DateToStr(IncMonth(EncodeDate(2024,3,31), -13)), ' ', DateToStr(IncMonth(EncodeDate(2024,3,15), 120)), ' ', IsLeapYear(1900), IsLeapYear(2000), IsLeapYear(2024));
end.
