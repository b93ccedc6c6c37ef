// Application.OnException, given from the script, gets the exception object of what is
// being handled: its class (also of an error a library routine raised) and its message.
// EAbort stays silent, and ExceptObject names the routine's class as well.
procedure Report(Sender: TObject; E: TObject);
begin
  Writeln('OnException: ', E.ClassName, ' [', E.Message, ']');
end;

var
  List: TStringList;
begin
  Application.OnException := 'Report';
  try
    StrToInt('x');
  except
    Writeln('ExceptObject: ', ExceptObject.ClassName, ' [', ExceptObject.Message, ']');
    Application.HandleException(nil);
  end;
  try
    raise('own');
  except
    Application.HandleException(nil);
  end;
  List := TStringList.Create;
  try
    List.Strings[3];
  except
    Application.HandleException(nil);
  end;
  List.Free;
  try
    Abort;
  except
    Application.HandleException(nil);
  end;
  try
    raise(EConvertError.Create('made by the script'));
  except
    Application.HandleException(nil);
  end;
  Application.OnException := nil;
  Writeln('done');
end.
