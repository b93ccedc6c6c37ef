// UTF-8 text: Length, Copy, Delete and Insert count characters, not bytes.
program utf8_strings;
{$IFDEF FPC}
{$codepage utf8}
uses cwstring, SysUtils;
type
  TText = UnicodeString;
{$ENDIF}
var
  s, t, u: TText;
  i: Integer;

function Reverse(const x: TText): TText;
var
  k: Integer;
begin
  Result := '';
  for k := Length(x) downto 1 do
    Result := Result + Copy(x, k, 1);
end;

begin
  s := 'Привет, мир';
  Writeln(s, ' [', Length(s), ']');
  Writeln(Copy(s, 1, 6), '|', Copy(s, 9, 3), '|', Copy(s, 11, 5), '|');
  t := s;
  Delete(t, 7, 5);
  Writeln(t, ' ', Length(t));
  Insert('ики', t, 7);
  Writeln(t);
  Insert('«', t, 1);
  Insert('»', t, Length(t) + 1);
  Writeln(t, ' ', Length(t));
  Writeln(Reverse('абв где'), ' ', Reverse('Ёж'));
  u := '';
  for i := 1 to Length(s) do
    if Copy(s, i, 1) <> ' ' then
      u := u + Copy(s, i, 1) + '.';
  Writeln(u);
  s := 'naïve café';
  Writeln(Length(s), ' ', Copy(s, 3, 1), ' ', Copy(s, 7, 4));
  t := 'Grüße';
  Delete(t, 3, 2);
  Writeln(t, ' ', Length(t));
  t := 'ab' + 'ü' + 'cd';
  Writeln(t, ' ', Length(t), ' ', Copy(t, 3, 2));
  if 'äpfel' > 'apfel' then
    Writeln('byte order');
  if Copy('日本語テキスト', 3, 2) = '語テ' then
    Writeln('cjk copy ok ', Length('日本語テキスト'));
end.
