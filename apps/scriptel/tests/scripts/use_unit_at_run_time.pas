// A unit loaded and dropped while the script runs; once dropped, its names are unknown.
begin
  UseUnit('greeting');
  Writeln(greeting.Greet('late'));
  UnloadUnit('greeting');
  try
    Writeln(greeting.Greet('gone'));
  except
    Writeln('after unloading: ' + ExceptionMessage);
  end;
end.
