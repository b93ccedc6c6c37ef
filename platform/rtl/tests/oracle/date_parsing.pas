uses SysUtils;
var d: TDateTime;
procedure F(const f: string; v: TDateTime);
begin writeln('{"', f, '", "', FormatDateTime(f, v), '"},'); end;
procedure SD(const s: string);
begin try writeln('D[', s, '] ', FormatDateTime('yyyy-mm-dd hh:nn:ss.zzz', StrToDate(s))); except on e: Exception do writeln('D[', s, '] ', e.ClassName, ': ', e.Message); end; end;
procedure ST(const s: string);
begin try writeln('T[', s, '] ', FormatDateTime('yyyy-mm-dd hh:nn:ss.zzz', StrToTime(s))); except on e: Exception do writeln('T[', s, '] ', e.ClassName, ': ', e.Message); end; end;
procedure SDT(const s: string);
begin try writeln('DT[', s, '] ', FormatDateTime('yyyy-mm-dd hh:nn:ss.zzz', StrToDateTime(s))); except on e: Exception do writeln('DT[', s, '] ', e.ClassName, ': ', e.Message); end; end;
begin
  DateSeparator := '.'; TimeSeparator := ':'; ShortDateFormat := 'dd.mm.yyyy'; LongDateFormat := 'd mmmm yyyy';
  ShortTimeFormat := 'hh:nn'; LongTimeFormat := 'hh:nn:ss'; TimeAMString := 'AM'; TimePMString := 'PM';
  d := EncodeDate(2024, 3, 5) + EncodeTime(13, 4, 5, 67);
  F('h/m', d); F('h.m', d); F('h-m', d); F('hxm', d); F('h''x''m', d); F('h:ss:m', d); F('h :m', d); F('hh:nn m', d); F('h mm', d); F('hmm', d); F('h:d:m', d); F('h:/m', d); F('h:m:m', d); F('d:m', d); F('hhmm', d);
  SD('05.03.2024'); SD('5.3.2024'); SD('5.3'); SD('5.3.24'); SD('5.3.80'); SD(' 5.3.2024 '); SD('31.02.2024'); SD('5/3/2024'); SD('5.3.2024.'); SD(''); SD('5'); SD('05.03.2024 10:00'); SD('0.0.2024'); SD('5.13.2024'); SD('5.3.02024'); SD('5.3.-2024'); SD('5 . 3 . 2024'); SD('5.3.0');
  ST('13:04:05'); ST('13:04'); ST('1:04 PM'); ST('1:04PM'); ST('13'); ST('25:00'); ST('13:60'); ST('13:04:05.123'); ST('12:00 AM'); ST('12:00 am'); ST('13:00 PM'); ST(' 13:04 '); ST(''); ST('1:2:3'); ST('13:04:05:07'); ST('PM 1:04'); ST('0:0'); ST('13:04:05.1234');
  SDT('05.03.2024 13:04:05'); SDT('05.03.2024'); SDT('13:04'); SDT('05.03.2024 x'); SDT('05.03.2024 1:04 pm'); SDT('x');
  writeln(DayOfWeek(EncodeDate(2024, 3, 3)), DayOfWeek(EncodeDate(1899, 12, 30)), DayOfWeek(-1), DayOfWeek(-1.5), DayOfWeek(EncodeDate(1,1,1)));
  try EncodeDate(2023, 2, 29); except on e: Exception do writeln(e.ClassName, ': ', e.Message); end;
  try EncodeTime(24, 0, 0, 0); except on e: Exception do writeln(e.ClassName, ': ', e.Message); end;
  writeln(FloatToStr(EncodeTime(23, 59, 59, 999)), ' ', FloatToStr(EncodeDate(9999, 12, 31)), ' ', FloatToStr(IncMonth(-1.25, 1)), ' ', FloatToStr(IncMonth(EncodeDate(9999,12,1), 1)));
end.
