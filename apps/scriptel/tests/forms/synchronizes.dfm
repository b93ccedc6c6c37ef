object Form1: TForm1
  Caption = 'Synchronizes'
  object Label1: TLabel
    Caption = 'waiting'
  end
  object Start: TTimer
    Interval = 1
    OnTimer = StartTimer
  end
  object Guard: TTimer
    Interval = 20000
    OnTimer = GuardTimer
  end
end
