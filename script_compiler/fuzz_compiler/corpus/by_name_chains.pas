var v;
begin
  Obj.Prop.Method(1);
  Obj.Items[2] := v;
  v := Obj.Count;
  ShowMessage(v);
  Application.MainForm.Caption := Format('%d', [v]);
end.
