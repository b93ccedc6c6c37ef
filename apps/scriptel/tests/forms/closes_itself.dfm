object Form1: TForm1
  Caption = 'Closes itself'
  object Timer1: TTimer
    Interval = 1
    OnTimer = Timer1Timer
  end
end
