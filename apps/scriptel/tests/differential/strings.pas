// String building, Copy/Delete/Insert/Pos/Length on ASCII text, comparisons and case.
program strings;
{$IFDEF FPC} uses SysUtils; {$ENDIF}
var
  s, t, w: string;
  i, p, n: Integer;

function Reverse(const x: string): string;
var
  k: Integer;
begin
  Result := '';
  for k := Length(x) downto 1 do
    Result := Result + x[k];
end;

function CountOf(const sub, x: string): Integer;
var
  rest: string;
  k: Integer;
begin
  Result := 0;
  rest := x;
  k := Pos(sub, rest);
  while k > 0 do
  begin
    Inc(Result);
    Delete(rest, 1, k + Length(sub) - 1);
    k := Pos(sub, rest);
  end;
end;

begin
  s := 'Hello' + ', ' + 'World';
  Writeln(s, ' [', Length(s), ']');
  Writeln(Copy(s, 1, 5), '|', Copy(s, 8, 100), '|', Copy(s, 0, 3), '|', Copy(s, 20, 2), '|');
  Writeln(Pos('World', s), ' ', Pos('o', s), ' ', Pos('xyz', s), ' ', Pos('', s));
  t := s;
  Delete(t, 6, 2);
  Writeln(t);
  Delete(t, 1, 0);
  Delete(t, 50, 3);
  Delete(t, 8, 100);
  Writeln(t, ' ', Length(t));
  Insert('--', t, 6);
  Insert('<', t, 1);
  Insert('>', t, 100);
  Writeln(t);
  Writeln(Reverse('stressed'), ' ', Reverse(''), ' ', Reverse('a'));
  Writeln(CountOf('ab', 'abcabcab'), ' ', CountOf('aa', 'aaaaa'), ' ', CountOf('z', 'abc'));
  Writeln(UpperCase('MiXeD 123'), ' ', LowerCase('MiXeD 123'), ' ', Trim('  pad  '), '.');
  w := 'It''s';
  Writeln(w, ' ', Length(w), ' ', #65#66'C', ' ', Length(#13#10));
  s := '';
  for i := 1 to 26 do
    s := s + Chr(Ord('a') + i - 1);
  Writeln(s);
  n := 0;
  for i := 1 to Length(s) do
    if Pos(s[i], 'aeiou') > 0 then
      Inc(n);
  Writeln('vowels: ', n);
  s := 'one,two,,three';
  p := Pos(',', s);
  while p > 0 do
  begin
    Writeln('[', Copy(s, 1, p - 1), ']');
    s := Copy(s, p + 1, Length(s));
    p := Pos(',', s);
  end;
  Writeln('[', s, ']');
  s := 'x';
  for i := 1 to 10 do
    s := s + s;
  Writeln(Length(s));
  if (CompareStr('abc', 'abd') < 0) and (CompareText('ABC', 'abc') = 0) then
    Writeln('compare ok');
  t := '';
  for i := 1 to 5 do
    t := t + '-';
  t := t + IntToStr(42) + t;
  Writeln(t, ' ', AnsiUpperCase(t + 'x'));
end.
