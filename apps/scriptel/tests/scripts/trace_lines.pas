// Traced: each new line reached, including the lines of a routine and a repeated loop body.
procedure Shout(const S: string);
begin
  Writeln(S + '!');
end;

var
  I: Integer;
begin
  for I := 1 to 2 do
    Shout('round ' + IntToStr(I));
  Writeln('done');
end.
