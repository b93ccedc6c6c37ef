object Form1: TForm1
  Left = 200
  Top = 120
  Width = 360
  Height = 150
  Caption = 'Copy the text'
  object Edit1: TEdit
    Left = 16
    Top = 16
    Width = 220
    Height = 24
    TabOrder = 0
    Text = 'Hello from the edit'
  end
  object Button1: TButton
    Left = 248
    Top = 15
    Width = 90
    Height = 26
    Caption = 'Copy'
    TabOrder = 1
    OnClick = Button1Click
  end
  object Label1: TLabel
    Left = 16
    Top = 60
    Width = 320
    Height = 16
    Caption = 'Press Copy'
  end
end
