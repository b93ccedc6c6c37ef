// A call by name that fails inside a try leaves nothing behind once its error is handled:
// the statements after the except part set and read registered variables as before.
var
  n: Integer;
begin
  try
    n := StrToInt('q');
  except
    Writeln('not a number');
  end;
  DecimalSeparator := ',';
  Writeln(DecimalSeparator);
  try
    try
      Abort;
    finally
      Writeln('finally');
    end;
  except
  end;
  ThousandSeparator := ' ';
  Writeln('[', ThousandSeparator, ']');
end.
