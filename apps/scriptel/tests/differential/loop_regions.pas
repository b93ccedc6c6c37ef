// Jumps out of protected regions inside loops: break and continue through finally parts
// and out of except parts, a jump that lands on a break, loops inside try bodies.
program loop_regions;
{$IFDEF FPC} uses SysUtils; {$ENDIF}
var
  n, y, k: Integer;
  x: Boolean;

procedure Fail(const msg: string);
begin
  {$IFDEF FPC} raise Exception.Create(msg); {$ELSE} raise(msg); {$ENDIF}
end;

begin
  x := True;
  n := 0;
  while n < 3 do
  begin
    n := n + 1;
    try
      if x then y := 1 else y := 2;
      break;
    finally
      Writeln('finally ', n, ' ', y);
    end;
  end;
  Writeln('after break ', n);
  for k := 1 to 4 do
    try
      if k mod 2 = 0 then continue;
      Writeln('odd ', k);
    finally
      Writeln('left ', k);
    end;
  for k := 1 to 5 do
    try
      Fail('x');
    except
      if k = 2 then continue;
      if k = 4 then break;
      Writeln('handled ', k);
    end;
  Writeln('after except loop ', k);
  try
    n := 0;
    repeat
      n := n + 2;
    until n >= 7;
    Writeln('repeat ', n);
    k := 0;
    while k < 10 do
    begin
      k := k + 3;
      if k > 6 then break;
    end;
    Writeln('while ', k);
  except
    Writeln('not reached');
  end;
end.
