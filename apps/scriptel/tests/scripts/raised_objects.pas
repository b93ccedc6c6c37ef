// A raised exception object is freed when the handler that caught it is over, however the
// handler is left; objects of other classes are raised but never freed.
var
  E, O: Variant;
  i: Integer;

function Caught(X: Variant): string;
begin
  try
    raise (X);
  except
    Result := ExceptObject.ClassName + ' [' + ExceptionMessage + ']';
  end;
end;

begin
  E := EConvertError.Create('first');
  Writeln(Caught(E));
  try
    Writeln(E.Message);
  except
    Writeln('freed after its handler');
  end;
  for i := 1 to 3 do
  begin
    E := Exception.Create('loop ' + IntToStr(i));
    try
      raise (E);
    except
      if i = 2 then continue;
      if i = 3 then break;
    end;
  end;
  try
    Writeln(E.Message);
  except
    Writeln('freed after a break out of its handler');
  end;
  O := TObject.Create;
  Writeln(Caught(O));
  Writeln('kept: ', O.ClassName);
  O.Free;
end.
