// try/except/finally with raise and ExceptionMessage, nesting, re-raise, errors of the run time.
program exceptions;
{$IFDEF FPC}
uses SysUtils;

function ExceptionMessage: string;
begin
  Result := Exception(ExceptObject).Message;
end;
{$ENDIF}
var
  i, z: Integer;
  log: string;

procedure Fail(const msg: string);
begin
  {$IFDEF FPC} raise Exception.Create(msg); {$ELSE} raise(msg); {$ENDIF}
end;

function Guarded(n: Integer): string;
begin
  Result := 'start';
  try
    if n = 1 then
      Fail('one');
    if n = 2 then
      Exit;
    Result := Result + ' body';
  finally
    Result := Result + ' finally';
  end;
  Result := Result + ' after';
end;

begin
  try
    Fail('first');
    Writeln('not reached');
  except
    Writeln('caught: ', ExceptionMessage);
  end;
  for i := 0 to 2 do
  begin
    try
      log := Guarded(i);
      Writeln(i, ': ', log);
    except
      Writeln(i, ': escaped ', ExceptionMessage);
    end;
  end;
  log := '';
  try
    try
      log := log + 'a';
      Fail('inner');
      log := log + 'b';
    finally
      log := log + 'c';
    end;
    log := log + 'd';
  except
    log := log + 'e:' + ExceptionMessage;
  end;
  Writeln(log);
  log := '';
  try
    try
      Fail('deep');
    except
      log := log + 'handled ' + ExceptionMessage + '; ';
      raise;
    end;
  except
    log := log + 'again ' + ExceptionMessage;
  end;
  Writeln(log);
  log := '';
  for i := 1 to 5 do
  begin
    try
      if i = 2 then
        continue;
      if i = 4 then
        break;
      log := log + IntToStr(i);
    finally
      log := log + '.';
    end;
  end;
  Writeln(log);
  z := 0;
  try
    i := 10 div z;
    Writeln('not reached ', i);
  except
    Writeln('division failed');
  end;
  try
    i := StrToInt('12x');
  except
    Writeln('conversion failed');
  end;
  try
    try
      Fail('x');
    except
      Fail('from handler');
    end;
  except
    Writeln('outer: ', ExceptionMessage);
  end;
  Writeln('done');
end.
