object Dialog: TDialog
  Left = 200
  Top = 108
  Caption = 'A '#1058#1077#1089#1090' dialog'
  Font.Height = -11
  Font.Style = [fsBold, fsItalic]
  Scaled = False
  Ratio = 1.5E-3
  OnCreate = FormCreate
  object Panel1: TPanel
    Align = alClient
    Lines.Strings = (
      'first'
      'second line')
    Data = {
      0102030405FF}
    object Button1: TButton
      Tag = -2147483648
      Caption = 'OK'
      Default = True
      OnClick = Button1Click
    end
  end
  inherited Frame1: TFrame1
    Items = <
      item
        Width = 40
      end
      item
        Caption = 'x'
      end>
  end
end
