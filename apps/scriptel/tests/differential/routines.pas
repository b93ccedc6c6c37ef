// Recursion, mutual recursion through forward, nested routines, Result and Exit.
program routines;
{$IFDEF FPC} uses SysUtils; {$ENDIF}
var
  i: Integer;
  line: string;

function IsEven(n: Integer): Boolean; forward;

function IsOdd(n: Integer): Boolean;
begin
  if n = 0 then
    Result := False
  else
    Result := IsEven(n - 1);
end;

function IsEven(n: Integer): Boolean;
begin
  if n = 0 then
    Result := True
  else
    Result := IsOdd(n - 1);
end;

function Ackermann(m, n: Integer): Integer;
begin
  if m = 0 then
    Result := n + 1
  else if n = 0 then
    Result := Ackermann(m - 1, 1)
  else
    Result := Ackermann(m - 1, Ackermann(m, n - 1));
end;

function Hanoi(n: Integer; const src, dst, via: string): Integer;
begin
  Result := 0;
  if n = 0 then
    Exit;
  Result := Hanoi(n - 1, src, via, dst);
  if n = 3 then
    line := line + src + dst + ' ';
  Result := Result + 1 + Hanoi(n - 1, via, dst, src);
end;

function Digits(n: Integer): string;
  function One(d: Integer): string;
  begin
    Result := Chr(Ord('0') + d);
  end;
begin
  if n < 10 then
    Result := One(n)
  else
    Result := Digits(n div 10) + '.' + One(n mod 10);
end;

function FirstSquareAbove(limit: Integer): Integer;
var
  k: Integer;
begin
  Result := -1;
  for k := 1 to 1000 do
    if k * k > limit then
    begin
      Result := k;
      Exit;
    end;
end;

procedure Report(const title: string; value: Integer);
begin
  if value < 0 then
  begin
    Writeln(title, ': negative');
    Exit;
  end;
  Writeln(title, ': ', value);
end;

begin
  line := '';
  for i := 0 to 7 do
    if IsEven(i) then
      line := line + IntToStr(i);
  if IsOdd(9) and not IsOdd(4) then
    line := line + ' odd(9)';
  Writeln('even ', line);
  Writeln('ackermann(2,3) = ', Ackermann(2, 3), ', (3,3) = ', Ackermann(3, 3));
  line := '';
  Writeln('hanoi moves ', Hanoi(5, 'A', 'C', 'B'), ' ', line);
  Writeln(Digits(90210), ' ', Digits(7));
  Report('square', FirstSquareAbove(500));
  Report('none', -3);
  Report('zero', 0);
end.
