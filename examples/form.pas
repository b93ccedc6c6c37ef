// A window with an edit, a button and a label, built from form.dfm beside this file:
// the button copies the edit's text into the label. tools/run examples/form.pas
procedure TForm1.Button1Click(Sender: TObject);
begin
  Label1.Caption := Edit1.Text;
end;

begin
end.
