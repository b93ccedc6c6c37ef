// A routine of a shared library, bound by its declaration; its var parameter writes back.
var
  Lib, Now: Integer;
  GetTime: Variant;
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
  Writeln('released: ', FreeLibrary(Lib));
end.
