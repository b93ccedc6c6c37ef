// Comparisons of integers and strings, Boolean operators and short-circuit evaluation.
program logic;
{$IFDEF FPC} uses SysUtils; {$ENDIF}
var
  calls, a, b: Integer;
  p, q: Boolean;
  s: string;

function B2S(v: Boolean): string;
begin
  if v then
    Result := 'T'
  else
    Result := 'F';
end;

function Probe(v: Boolean): Boolean;
begin
  calls := calls + 1;
  Result := v;
end;

begin
  a := 3;
  b := 5;
  Writeln(B2S(a < b), B2S(a > b), B2S(a <= 3), B2S(a >= 4), B2S(a = 3), B2S(a <> 3));
  Writeln(B2S(-1 < 0), B2S(-2147483647 < 2147483647), B2S(0 > -2147483647));
  Writeln(B2S('abc' < 'abd'), B2S('ab' < 'abc'), B2S('B' < 'a'), B2S('abc' = 'abc'), B2S('' < 'a'));
  Writeln(B2S('Zebra' > 'Apple'), B2S('apple' <> 'Apple'), B2S('x' >= 'x'));
  p := True;
  q := False;
  Writeln(B2S(p and q), B2S(p or q), B2S(p xor q), B2S(not p), B2S(not q), B2S(p xor p));
  Writeln(B2S((a < b) and (b < 10)), B2S((a > b) or (b = 5)), B2S(not (a = b)));
  calls := 0;
  if Probe(False) and Probe(True) then
    Writeln('wrong');
  Writeln('and-false calls: ', calls);
  calls := 0;
  if Probe(True) or Probe(False) then
    Writeln('or-true taken');
  Writeln('or-true calls: ', calls);
  calls := 0;
  if Probe(True) and Probe(False) then
    Writeln('wrong')
  else
    Writeln('and-true-false not taken');
  Writeln('and-true calls: ', calls);
  calls := 0;
  p := Probe(False) or Probe(False) or Probe(True) or Probe(True);
  Writeln(B2S(p), ' chain calls: ', calls);
  s := '';
  if (Length(s) > 0) and (s[1] = 'x') then
    Writeln('wrong')
  else
    Writeln('guarded index ok');
  a := 0;
  if (a <> 0) and (10 div a > 1) then
    Writeln('wrong')
  else
    Writeln('guarded division ok');
  for a := 0 to 3 do
  begin
    p := (a and 1) = 1;
    q := a >= 2;
    Writeln(a, ': ', B2S(p), B2S(q), ' ', B2S(p and not q), B2S((p or q) and not (p and q)));
  end;
end.
