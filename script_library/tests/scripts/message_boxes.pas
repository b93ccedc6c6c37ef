// The message and input boxes with nobody to ask (no terminal on standard input): each box
// is shown on standard error and answered at once as if it were closed, so a script never
// waits for an answer that cannot come.
var
  name: String;
begin
  Writeln(MessageDlg('Delete the letter?', mtConfirmation, mbYesNoCancel, 0) = 2);
  Writeln(MessageDlg('Overwrite the file?', mtWarning, [mbYes, mbNo], 0) = 7);
  Writeln(MessageDlg('The disk is not ready.', mtError, mbAbortRetryIgnore, 0) = 3);
  Writeln(MessageDlgPos('Sent.', mtInformation, [mbOK], 0, 100, 100) = 1);
  ShowMessageFmt('%d letters sent', [3]);
  Writeln(InputBox('Log in', 'User name', 'guest'));
  name := 'kept';
  Writeln(InputQuery('Rename', 'New name', name), ' ', name);
end.
