// Message numbers and message records, as a window procedure written for the platform
// reads them.
var
  m, key: Variant;
begin
  Writeln(WM_CLOSE, ' ', WM_USER, ' ', WM_APP, ' ', WM_KEYDOWN, ' ', LBN_ERRSPACE, ' ', BN_DBLCLK);
  m := TMessage;
  Writeln(m.Msg, ' ', m.WParam, ' ', m.Result);
  m.Msg := WM_SIZE;
  m.LParam := 600 * 65536 + 800;
  Writeln(m.LParamLo, 'x', m.LParamHi);
  m.ResultLo := 1;
  Writeln(m.Result);
  key := TWMKey;
  key.CharCode := 13;
  key.Result := -1;
  Writeln(key.Msg, ' ', key.CharCode, ' ', key.KeyData, ' ', key.Result);
end.
