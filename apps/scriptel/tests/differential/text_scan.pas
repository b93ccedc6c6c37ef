// Character classes by comparison, word scanning, a Caesar cipher writing into Result by index.
program text_scan;
{$IFDEF FPC} uses SysUtils; {$ENDIF}
var
  text, word, res: string;
  i, words, longest, caps: Integer;
  c: Char;

function IsLetter(ch: Char): Boolean;
begin
  Result := ((ch >= 'a') and (ch <= 'z')) or ((ch >= 'A') and (ch <= 'Z'));
end;

function Caesar(const s: string; shift: Integer): string;
var
  k, code: Integer;
  ch: Char;
begin
  Result := s;
  for k := 1 to Length(s) do
  begin
    ch := s[k];
    if (ch >= 'a') and (ch <= 'z') then
    begin
      code := (Ord(ch) - Ord('a') + shift) mod 26;
      if code < 0 then
        code := code + 26;
      Result[k] := Chr(Ord('a') + code);
    end
    else if (ch >= 'A') and (ch <= 'Z') then
      Result[k] := Chr(Ord('A') + (Ord(ch) - Ord('A') + shift + 26) mod 26);
  end;
end;

begin
  text := 'The Quick brown fox, jumps over the LAZY dog; twice!';
  words := 0;
  longest := 0;
  caps := 0;
  word := '';
  res := '';
  for i := 1 to Length(text) + 1 do
  begin
    if i <= Length(text) then
      c := text[i]
    else
      c := ' ';
    if IsLetter(c) then
    begin
      word := word + c;
      if (c >= 'A') and (c <= 'Z') then
        Inc(caps);
    end
    else if word <> '' then
    begin
      Inc(words);
      if Length(word) > longest then
        longest := Length(word);
      res := res + UpperCase(Copy(word, 1, 1)) + LowerCase(Copy(word, 2, Length(word))) + ' ';
      word := '';
    end;
  end;
  Writeln(words, ' ', longest, ' ', caps);
  Writeln(res);
  Writeln(Caesar(text, 3));
  if Caesar(Caesar(text, 3), -3) = text then
    Writeln('round trip');
  Writeln(Caesar('xyz ABC', 29), ' ', Caesar('abc', -27));
end.
