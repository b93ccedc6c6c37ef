object Form1: TForm1
  Caption = 'Never seen'
end
