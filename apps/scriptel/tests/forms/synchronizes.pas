// A thread started from the form's first timer tick sums; its OnTerminate, which the thread
// synchronizes onto the main thread while that waits in the toolkit's loop, writes the label
// and hides the form. The second timer hides it after 20 s, so a lost call cannot hang.
var
  Worker: TThread;
  Sum: Integer;

procedure TForm1.Work(Sender: TObject);
var i: Integer;
begin
  for i := 1 to 100 do Sum := Sum + i;
end;

procedure TForm1.WorkDone(Sender: TObject);
begin
  Label1.Caption := 'sum ' + IntToStr(Sum);
  Writeln('label: ', Label1.Caption);
  Visible := False;
end;

procedure TForm1.StartTimer(Sender: TObject);
begin
  Start.Enabled := False;
  Worker := TThread.Create(True);
  Worker.OnExecute := 'Work';
  Worker.OnTerminate := 'WorkDone';
  Worker.Resume;
end;

procedure TForm1.GuardTimer(Sender: TObject);
begin
  Guard.Enabled := False;
  Writeln('timed out');
  Visible := False;
end;

begin
  Sum := 0;
  Writeln('shown: ', Caption);
end.
