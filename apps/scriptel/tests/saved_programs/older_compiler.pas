{ Compiled to older_compiler.psc by the compiler as it was before the interpreter prepared
  its code at load time; the saved program must still run as it did then. }
uses SysUtils;

var
  i, j, total: Integer;
  s, kept: string;
  a: array[0..9] of Integer;

function Fib(n: Integer): Integer;
begin
  if n < 2 then
    Result := n
  else
    Result := Fib(n - 1) + Fib(n - 2);
end;

procedure Twice(var x: Integer; by: Integer = 2);
begin
  x := x * by;
end;

begin
  total := 0;
  for i := 1 to 100 do
    total := total + i mod 7;
  Writeln('total ', total);
  for i := 0 to 9 do
    a[i] := i * i;
  i := 0;
  j := 0;
  while i < 10 do
  begin
    if a[i] mod 2 = 0 then
    begin
      Inc(i);
      continue;
    end;
    j := j + a[i];
    if j > 50 then break;
    Inc(i);
  end;
  Writeln('odd squares ', j, ' stopped at ', i);
  s := '';
  repeat
    s := s + IntToStr(i);
    if Length(s) = 4 then kept := s;
    Dec(i);
  until i < 0;
  Writeln(s, ' ', kept);
  Writeln('fib ', Fib(15));
  j := 3;
  Twice(j);
  Twice(j, 5);
  Writeln('twice ', j);
  try
    for i := 1 to 3 do
      try
        if i = 2 then raise('two');
        Writeln('body ', i);
      finally
        Writeln('finally ', i);
      end;
  except
    Writeln('caught ', ExceptionMessage);
  end;
end.
