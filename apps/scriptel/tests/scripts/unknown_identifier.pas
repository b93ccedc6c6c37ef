// A call of a name nobody knows, outside any try: reported, and without a terminal the
// answer to "Continue execution?" is Cancel.
begin
  Writeln('before');
  NoSuchRoutine(1);
  Writeln('after');
end.
