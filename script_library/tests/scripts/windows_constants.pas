// The Windows interface units' names as scripts use them, with the platform's values.
var
  r: Integer;
begin
  Writeln('WM_CLOSE=', WM_CLOSE, ' WM_USER=', WM_USER, ' OFN_READONLY=', OFN_READONLY,
    ' SE_ERR_NOASSOC=', SE_ERR_NOASSOC);
  Writeln(shell32, ' ', FO_COPY, ' ', FOF_ALLOWUNDO, ' ', SHGFI_ATTRIBUTES, ' ', CDERR_DIALOGFAILURE);
  r := ShellExecute(0, 'open', '/bin/true', 'a "b c";d', '', 1 { show normally });
  Writeln(r > 32);
  Writeln(ShellExecute(0, 'open', '/no/such/program', '', '', 1 { show normally }) = SE_ERR_PNF);
  Writeln(ShellExecute(0, 'print', '/bin/true', '', '', 0 { hidden }) = SE_ERR_NOASSOC);
  Writeln(SHFileOperation(nil) <> 0, ' ', SHGetFileInfo('/', 0, nil, 352, SHGFI_DISPLAYNAME));
end.
