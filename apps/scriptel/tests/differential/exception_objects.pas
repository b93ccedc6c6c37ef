// Exception objects: ExceptObject and ExceptAddr while a handler runs and nil after it, the
// object a handler raises again, leaving try blocks by break, continue and exit, and a
// pending exception or jump that survives a try..finally inside the finally part.
program exception_objects;
{$IFDEF FPC}
uses SysUtils;
{$ENDIF}
var
  i: Integer;
  log: string;
  kept: TObject;

function YesNo(b: Boolean): string;
begin
  if b then Result := 'yes' else Result := 'no';
end;

function Describe: string;
begin
  Result := ExceptObject.ClassName + ' ' + Exception(ExceptObject).Message;
end;

procedure Note(const s: string);
begin
  try
    log := log + s;
  finally
    log := log + '.';
  end;
end;

function LeaveByExit: string;
begin
  Result := 'exit';
  try
    Exit;
  except
    Result := 'handler ran';
  end;
end;

function ExitThroughFinally: string;
begin
  Result := '';
  try
    try
      Exit;
    finally
      Note('f');
      Result := log;
    end;
  finally
    Result := Result + ' outer';
  end;
  Result := 'not reached';
end;

begin
  try
    raise (Exception.Create('boom'));
  except
    Writeln('handler: ', Describe, ' addr ', YesNo(ExceptAddr <> nil));
  end;
  Writeln('after: ', YesNo(ExceptObject = nil), ' ', YesNo(ExceptAddr = nil));

  try
    raise (EConvertError.Create('outer'));
  except
    try
      raise (Exception.Create('inner'));
    except
      Writeln('inner handler: ', Describe);
    end;
    Writeln('outer handler again: ', Describe);
  end;

  kept := nil;
  try
    try
      raise (EAbort.Create('again'));
    except
      kept := ExceptObject;
      raise;
    end;
  except
    Writeln('re-raised: ', Describe, ' same object ', YesNo(ExceptObject = kept));
  end;

  i := 0;
  try
    Writeln(10 div i);
  except
    Writeln('run time: ', ExceptObject.ClassName);
  end;

  log := '';
  for i := 1 to 4 do
  begin
    try
      if i = 2 then continue;
      if i = 3 then break;
      log := log + IntToStr(i);
    except
      log := log + 'handler';
    end;
  end;
  Writeln('loop: ', log, ' ended at ', i);
  Writeln('exit from try..except: ', LeaveByExit);
  log := '';
  Writeln('exit through finally parts: ', ExitThroughFinally);

  log := '';
  try
    try
      raise (Exception.Create('pending'));
    finally
      Note('cleanup');
      try
        raise (Exception.Create('handled in finally'));
      except
        log := log + ' [' + Exception(ExceptObject).Message + ']';
      end;
    end;
    Writeln('not reached');
  except
    Writeln('passed on: ', Describe, ' after', log);
  end;
  Writeln('done');
end.
