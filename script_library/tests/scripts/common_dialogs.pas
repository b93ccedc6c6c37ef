// The common dialogs as a script calls them: a record made by its type's name, prepared and
// passed. Without a terminal or display the dialog is cancelled, as a user would cancel it.
var
  ofn: Variant;
begin
  Writeln(OFN_READONLY, ' ', OFN_ALLOWMULTISELECT, ' ', CDN_FIRST, ' ', CDM_FIRST, ' ', FNERR_BUFFERTOOSMALL);
  Writeln(FILEOKSTRING, ' ', FINDMSGSTRING, ' ', FR_ENABLETEMPLATEHandle);
  Writeln(GetOpenFileName(nil), ' ', CommDlgExtendedError);
  ofn := TOpenFilename;
  Writeln(ofn.lStructSize, ' ', ofn.hWndOwner, ' ', ofn.Flags, ' ', ofn.nMaxFile);
  Writeln(GetOpenFileName(ofn), ' ', CommDlgExtendedError = CDERR_STRUCTSIZE);
  ofn.lStructSize := 76;
  ofn.hWndOwner := 0;
  ofn.Flags := OFN_FILEMUSTEXIST or OFN_ENABLEHOOK;
  Writeln(GetOpenFileName(ofn), ' ', CommDlgExtendedError = CDERR_NOHOOK);
  ofn.Flags := OFN_FILEMUSTEXIST;
  ofn.nMaxFile := 260;
  Writeln(GetOpenFileName(ofn), ' ', CommDlgExtendedError);
  Writeln(ChooseColor(ofn), ' ', CommDlgExtendedError = CDERR_STRUCTSIZE, ' (a record of another type)');
  Writeln(GetFileTitle('/home/user/letter.eml', 'xxxxxxxxxxxxxxxx', 16), ' ', GetFileTitle('/home/user/letter.eml', 'x', 1));
end.
