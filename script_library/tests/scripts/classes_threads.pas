// Threads that run script routines: a count written back, a loop that sees Terminate, the
// errors a routine raises kept as the thread's FatalException, OnTerminate on the main
// thread (taken by WaitFor and by ProcessMessages), and a thread still running when the
// script ends (stopped and joined, no hang).
var
  Count, Laps, Turns: Integer;
  Done: Boolean;
  T: TThread;

procedure CountTo1000(Sender: TObject);
var i: Integer;
begin
  for i := 1 to 1000 do Count := Count + 1;
  Sender.ReturnValue := Count * 2;
end;

procedure Spin(Sender: TObject);
begin
  while not Sender.Terminated do Laps := Laps + 1;
  Sender.ReturnValue := -1;
end;

procedure SpinForever(Sender: TObject);
var n: Integer;
begin
  n := 0;
  while True do n := n + 1;
end;

procedure Fail(Sender: TObject);
begin
  raise('thread failed');
end;

procedure FailNatively(Sender: TObject);
begin
  Count := StrToInt('x');
end;

procedure Finished(Sender: TObject);
begin
  Writeln('terminated, count ', Count);
end;

procedure MarkDone(Sender: TObject);
begin
  Done := True;
end;

procedure Run(Name: string);
begin
  T := TThread.Create(True);
  T.OnExecute := Name;
  T.Resume;
  Writeln(Name, ' returned ', T.WaitFor);
end;

begin
  Count := 0;
  Laps := 0;
  Run('CountTo1000');
  Writeln('count ', Count, ', failed: ', T.FatalException = nil);
  T.Free;

  T := TThread.Create(True);
  T.OnExecute := 'Spin';
  T.Resume;
  T.Terminate;  // WaitFor would never end if the loop missed it
  Writeln('spin returned ', T.WaitFor);
  T.Free;

  Run('Fail');
  Writeln(T.FatalException.ClassName, ': ', T.FatalException.Message);
  T.Free;
  Run('FailNatively');
  Writeln(T.FatalException.ClassName, ': ', T.FatalException.Message);
  T.Free;

  T := TThread.Create(True);
  T.OnExecute := 'CountTo1000';
  T.OnTerminate := 'Finished';
  T.Resume;
  T.WaitFor;
  Writeln('after WaitFor');
  T.OnExecute := '';
  T.Free;

  // OnTerminate waits in Synchronize until the main thread's ProcessMessages takes it.
  Done := False;
  Turns := 0;
  T := TThread.Create(True);
  T.OnExecute := 'CountTo1000';
  T.OnTerminate := 'MarkDone';
  T.Resume;
  while not Done and (Turns < 1000000) do
  begin
    Application.ProcessMessages;
    Turns := Turns + 1;
  end;
  Writeln('synchronized by ProcessMessages: ', Done);
  T.WaitFor;
  T.Free;

  // A thread that frees itself: its wrapper then stands for nothing.
  Done := False;
  Turns := 0;
  T := TThread.Create(True);
  T.FreeOnTerminate := True;
  T.OnExecute := 'CountTo1000';
  T.OnTerminate := 'MarkDone';
  T.Resume;
  while not Done and (Turns < 1000000) do
  begin
    Application.ProcessMessages;
    Turns := Turns + 1;
  end;
  Writeln('freed itself: ', Done);

  T := TThread.Create(True);
  try
    T.OnExecute := 'Missing';
  except
    Writeln(ExceptionMessage);
  end;
  T.OnExecute := 'CountTo1000';
  T.OnExecute := nil;
  T.Resume;
  Writeln('cleared returned ', T.WaitFor);
  T.Free;

  // Left running: one sees Terminate, two only the stop of the script, and the first of
  // them to end has its OnTerminate run while the other must still be stopped.
  T := TThread.Create(True);
  T.OnExecute := 'Spin';
  T.Resume;
  T := TThread.Create(True);
  T.OnExecute := 'SpinForever';
  T.OnTerminate := 'MarkDone';
  T.Resume;
  T := TThread.Create(True);
  T.OnExecute := 'SpinForever';
  T.OnTerminate := 'MarkDone';
  T.Resume;
  Writeln('left running');
end.
