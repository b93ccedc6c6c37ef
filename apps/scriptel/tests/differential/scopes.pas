// Scoping: var parameters passed on, aliasing of a global, local arrays in recursion, shadowing, folded constants.
program scopes;
{$IFDEF FPC} uses SysUtils; {$ENDIF}
const
  N = 5;
  Greeting = 'hi';
var
  g, x: Integer;
  s: string;

procedure Inner(var y: Integer);
begin
  y := y * 2 + g;
end;

procedure Outer(var z: Integer);
begin
  Inner(z);
  Inner(z);
end;

procedure Alias(var t: string);
begin
  t := t + '!';
  s := s + '?';
  t := t + '#';
end;

function Sum(k: Integer): Integer;
var
  a: array[1..3] of Integer;
  i: Integer;
begin
  for i := 1 to 3 do
    a[i] := k * i;
  if k > 1 then
    Result := Sum(k - 1)
  else
    Result := 0;
  for i := 1 to 3 do
    Result := Result + a[i];
end;

function Pad(const t: string; width: Integer = N; const fill: string = Greeting): string;
begin
  Result := t;
  while Length(Result) < width do
    Result := Result + fill;
end;

function Shadow(g: Integer): Integer;
var
  x: Integer;
begin
  x := g + 1;
  Result := x * 10;
end;

begin
  g := 1;
  x := 3;
  Outer(x);
  Writeln(x);
  s := 'a';
  Alias(s);
  Writeln(s);
  Writeln(Sum(4));
  Writeln(Pad('x'), ' ', Pad('x', 2), ' ', Pad('x', 4, '.'));
  x := 7;
  Writeln(Shadow(100), ' ', x, ' ', g);
  Writeln(N * 2, ' ', Greeting + Greeting, ' ', Length(Greeting));
end.
