{ Strings and arrays worked on in place keep every other holder's value. }
uses SysUtils;

var
  s, kept: string;
  a: array[0..2] of Integer;
  i, x: Integer;

function Bump: Integer;
begin
  a[0] := 99;
  Result := 0;
end;

function Grow(n: Integer): string;
var t: string; k: Integer;
begin
  t := '';
  for k := 1 to n do
    t := t + IntToStr(k);
  Result := t;
end;

function Tail: string;
begin
  s := 'reset';
  Result := '!';
end;

begin
  s := '';
  for i := 1 to 12 do
  begin
    s := s + IntToStr(i);
    if i = 5 then kept := s;
  end;
  Writeln(s, ' ', kept);
  s := s + s;
  Writeln(Length(s));
  s := 'x';
  s := s + Tail;
  Writeln(s);
  Writeln(Grow(10));
  a[0] := 1;
  x := a[Bump];
  Writeln(x, ' ', a[0]);
end.
