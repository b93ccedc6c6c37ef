uses SysUtils;
var d: TDateTime;
procedure F(const f: string; v: TDateTime);
begin writeln('{"', f, '", "', FormatDateTime(f, v), '"},'); end;
begin
  DateSeparator := '.'; TimeSeparator := ':'; ShortDateFormat := 'dd.mm.yyyy'; LongDateFormat := 'd mmmm yyyy';
  ShortTimeFormat := 'hh:nn'; LongTimeFormat := 'hh:nn:ss'; TimeAMString := 'AM'; TimePMString := 'PM';
  d := EncodeDate(2024, 3, 5) + EncodeTime(13, 4, 5, 67);
  F('zz', d); F('h mmm', d); F('hmmm', d); F('cc', d); F('hh:nn ampm', EncodeTime(0, 5, 0, 0)); F('yyyy', EncodeDate(1, 2, 3)); F('yy', EncodeDate(2005, 2, 3)); F('Ж m', d);  F('h "a/p"', d); F('d''x''d', d); F('d''''d', d);
  ShortDateFormat := 'c'; F('c', d); F('ddddd', d);
  LongTimeFormat := 'h:nn ampm'; F('c', d); F('tt', d);
  TimeAMString := ''; F('ampm', EncodeTime(1,0,0,0));
end.
