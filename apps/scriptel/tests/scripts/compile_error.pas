// A statement that does not parse: nothing runs.
begin
  Writeln('never');
  x := ;
end.
