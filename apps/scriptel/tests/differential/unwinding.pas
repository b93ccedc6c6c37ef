// Exceptions unwinding recursion and argument evaluation, Exit from an except part, raising in finally.
program unwinding;
{$IFDEF FPC}
uses SysUtils;
function ExceptionMessage: string;
begin
  Result := Exception(ExceptObject).Message;
end;
{$ENDIF}
var
  i, n, caught: Integer;
  log: string;

procedure Fail(const msg: string);
begin
  {$IFDEF FPC} raise Exception.Create(msg); {$ELSE} raise(msg); {$ENDIF}
end;

function Deep(k: Integer): Integer;
var
  j: Integer;
begin
  Result := 0;
  for j := 1 to 3 do
  begin
    if k = 0 then
      Fail('bottom');
    Result := Result + Deep(k - 1);
  end;
end;

function Add(a, b: Integer): Integer;
begin
  Result := a + b;
end;

function Checked(v: Integer): Integer;
begin
  if v < 0 then
    Fail('negative ' + IntToStr(v));
  Result := v;
end;

function Safe(v: Integer): Integer;
begin
  try
    Result := Checked(v);
  except
    Result := -1;
    Exit;
  end;
  Result := Result + 1000;
end;

function Cleanup(v: Integer): string;
begin
  Result := '';
  try
    try
      Result := Result + 'a';
      Checked(v);
      Result := Result + 'b';
    finally
      Result := Result + 'f';
      if v = -2 then
        Fail('in finally');
    end;
  except
    Result := Result + '[' + ExceptionMessage + ']';
  end;
end;

begin
  caught := 0;
  for i := 1 to 2000 do
  begin
    try
      n := Deep(i mod 4);
    except
      Inc(caught);
    end;
  end;
  Writeln('caught ', caught);
  n := 0;
  for i := 1 to 5 do
  begin
    try
      n := n + Add(Checked(i - 2), Checked(3 - i));
    except
      n := n + 100;
    end;
  end;
  Writeln('n ', n);
  Writeln(Safe(5), ' ', Safe(-5));
  Writeln(Cleanup(1), ' ', Cleanup(-1), ' ', Cleanup(-2));
  log := '';
  try
    try
      Fail('one');
    finally
      log := log + 'F1 ';
      try
        Fail('two');
      except
        log := log + 'E2:' + ExceptionMessage + ' ';
      end;
    end;
  except
    // Not the message: the inner exception of the finally part replaced it.
    log := log + 'E1';
  end;
  Writeln(log);
end.
