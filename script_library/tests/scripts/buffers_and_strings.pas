// Character buffers that keep their size, the library's string table, and the code of the
// last input/output error.
var
  P, Q: Pointer;
  F: Variant;
begin
  P := StrAlloc(10);
  Writeln(StrBufSize(P), ' [', StrPas(P), ']');
  StrPCopy(P, 'hello world, far too long');
  Writeln(StrPas(P), ' ', StrLen(P));
  StrCopy(P, 'ab');
  StrCat(P, 'cd');
  Writeln(StrPas(P), ' ', StrBufSize(P), ' ', StrComp(P, 'abcd'));
  StrUpper(P);
  Writeln(StrPas(P));
  Q := StrNew('copy');
  Writeln(StrBufSize(Q), ' ', StrPas(Q));
  StrDispose(Q);
  StrDispose(P);
  Writeln(StrBufSize('text'), ' ', StrPas(StrNew(nil)) = '');

  Writeln(LoadStr(65280));
  Writeln(FmtLoadStr(65280, ['12x']));
  Writeln('[', LoadStr(1), ']');
  try
    raise (EConvertError.CreateResFmt(65280, ['abc']));
  except
    Writeln(ExceptObject.ClassName, ': ', ExceptionMessage);
  end;

  Writeln(IOResult);
  AssignFile(F, '/nonexistent/dir/file.txt');
  try
    Reset(F);
  except
    Writeln('reset failed');
  end;
  Writeln(IOResult, ' ', IOResult);
end.
