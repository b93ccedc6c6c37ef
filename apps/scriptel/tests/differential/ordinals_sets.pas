// Ord, Chr, Succ, Pred, Inc, Dec and small sets of integers built with Include and Exclude.
program ordinals_sets;
{$IFDEF FPC}
uses SysUtils;
type
  TSmallSet = set of 0..31;

function InSet(e: Integer; const s: TSmallSet): Boolean;
begin
  Result := e in s;
end;
{$ENDIF}
var
  s, t: TSmallSet;
  i, n, c: Integer;
  line, word: string;

begin
  Writeln(Ord('A'), ' ', Ord('z'), ' ', Ord(' '), ' ', Chr(72) + Chr(105), ' ', Ord(Chr(120)));
  Writeln(Succ(41), ' ', Pred(-41), ' ', Succ(Pred(7)), ' ', Ord(65));
  n := 10;
  Inc(n);
  Inc(n, 5);
  Dec(n, 20);
  Dec(n);
  Writeln('n = ', n);
  word := 'Pascal';
  line := '';
  for i := 1 to Length(word) do
    line := line + Chr(Ord(word[i]) + 1);
  Writeln(line);
  line := '';
  for i := Ord('a') to Ord('e') do
    line := line + Chr(i) + IntToStr(i - Ord('a'));
  Writeln(line);
  c := 0;
  word := 'Hello, World';
  for i := 1 to Length(word) do
    c := c + Ord(word[i]) * (i mod 3 + 1);
  Writeln('checksum ', c);
  {$IFDEF FPC} s := []; {$ELSE} s := 0; {$ENDIF}
  for i := 0 to 31 do
    if i mod 3 = 0 then
      Include(s, i);
  Exclude(s, 9);
  Exclude(s, 10);
  line := '';
  for i := 0 to 31 do
    if InSet(i, s) then
      line := line + IntToStr(i) + ' ';
  Writeln('set ', line);
  t := s;
  Include(t, 1);
  Exclude(t, 0);
  n := 0;
  for i := 0 to 31 do
    if InSet(i, t) and not InSet(i, s) then
      n := n + 100
    else if InSet(i, s) and not InSet(i, t) then
      n := n + 1;
  Writeln('set difference ', n);
  line := '';
  for i := 0 to 31 do
    if InSet(i, s) <> InSet(i, t) then
      line := line + IntToStr(i);
  Writeln('changed ', line);
end.
