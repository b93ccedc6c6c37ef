// Without a display the form cannot open: the run stops with the reason, and nothing crashes.
begin
  Writeln('main block: ', Caption);
end.
