// A routine of a shared library, bound by its declaration; its var parameter writes back,
// and a fault inside it is an access violation.
var
  Lib, Now: Integer;
  GetTime, StrLen: Variant;
begin
  Lib := LoadLibrary('libc.so.6');
  Writeln('loaded: ', Lib <> 0);
  GetTime := LoadExternalProc(Lib, 'time', 'procedure(var T: LONGLONG); cdecl;');
  Now := 0;
  GetTime(Now);
  Writeln('time was set: ', Now > 1000000000);
  try
    LoadExternalProc(Lib, 'time', 'procedure(var T: NoSuchType);');
  except
    Writeln(ExceptionMessage);
  end;
  // A fault inside the routine is an exception the script catches; the run goes on.
  StrLen := LoadExternalProc(Lib, 'strlen', 'procedure(S: Pointer); cdecl;');
  try
    StrLen(nil);
  except
    Writeln('fault: ', ExceptObject.ClassName);
  end;
  Writeln('released: ', FreeLibrary(Lib));
end.
