var x;
begin
  try
    try
      x := 1 div x;
    finally
      x := 0;
    end;
  except
    ShowMessage(ExceptionMessage);
    raise;
  end;
end.
