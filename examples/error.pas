// What an error looks like: tools/run examples/error.pas
// The first one is caught by the script; the second is reported, and the run stops.
var
  Divisor: Integer;
begin
  Divisor := 0;
  try
    Writeln(100 div Divisor);
  except
    Writeln('Caught: ', ExceptionMessage);
  end;
  Writeln('Now without a safety net...');
  Writeln(100 div Divisor);
  Writeln('This line is never reached.');
end.
