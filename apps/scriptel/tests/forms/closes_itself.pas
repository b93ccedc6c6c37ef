// The program serves the form's events while it is shown and ends once it is not: a timer
// counts three ticks, then hides the form.
var
  Ticks: Integer;

procedure TForm1.Timer1Timer(Sender: TObject);
begin
  Ticks := Ticks + 1;
  Writeln('tick ', Ticks);
  if Ticks = 3 then
    Visible := False;
end;

begin
  Writeln('shown: ', Caption);
end.
