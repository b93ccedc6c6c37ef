// File names, searches and the RX file utilities in a directory the script makes under
// the temporary directory and removes again.
var
  dir, src, dst, kept: string;
  rec: Variant;
  f, found, data: Integer;
begin
  Writeln(ExtractFileName('/home/user/notes.txt'), ' ', ExtractFileName('C:\Mail\in.box'), ' [', ExtractFileName('dir/'), ']');
  Writeln(ExtractFileExt('a.tar.gz'), ' ', ChangeFileExt('a/b.txt', '.bak'), ' ', ExtractFilePath('a/b/c.txt'));
  Writeln(ValidFileName('a<b'), ' ', ValidFileName('notes.txt'), ' ', ValidFileName('a|b'), ' ', ValidFileName(''));
  Writeln(NormalDir('/tmp'), ' ', RemoveBackSlash('/tmp/'), ' ', RemoveBackSlash('/'));
  Writeln(FindFirst('*', faAnyFile, nil));
  rec := TSearchRec;
  Writeln('[', rec.Name, '] ', rec.Size);

  dir := GetTempDir + 'scriptel-files';
  Writeln(DirExists(dir), ' ', ForceDirectories(dir + '/sub/deeper'), ' ', DirExists(dir + '/sub'));
  Writeln(DeleteFiles(dir + '/*.none'));
  src := dir + '/source.txt';
  f := FileCreate(src);
  data := $64636261;
  Writeln(FileWrite(f, data, 4));
  FileClose(f);
  dst := dir + '/sub/copy.txt';
  Writeln(FileExists(dst));
  CopyFile(src, dst, nil);
  Writeln(FileExists(dst), ' ', FileExists(dir + '/sub'), ' ', HasAttr(dir + '/sub', faDirectory));
  try
    CopyFile(dir + '/missing.txt', dst, nil);
  except
    // The name in the message is under the temporary directory, which differs between runs.
    Writeln('caught: ', Pos('EFOpenError', ExceptionMessage) > 0, ' ', Pos('Cannot open file ' + dir + '/missing.txt', ExceptionMessage) > 0);
  end;

  rec := TSearchRec;
  found := FindFirst(dir + '/sub/*.txt', faAnyFile, rec);
  Writeln(found, ' ', rec.Name, ' ', rec.Size, ' ', rec.Attr and faDirectory);
  Writeln(FindNext(rec));
  FindClose(rec);
  Writeln(FindFirst(dir + '/*.none', faAnyFile, rec), ' ', FindFirst(dir + '/nowhere/*', faAnyFile, rec));

  kept := 'unchanged';
  Writeln(BrowseDirectory(kept, 'Pick a folder', 0), ' ', kept);
  Writeln(BrowseComputer(kept, 'Pick a computer', 0), ' ', kept);

  Writeln(DeleteFiles(dir + '/sub/*.txt'), ' ', FileExists(dst));
  Writeln(ClearDir(dir, True), ' ', DirExists(dir));
end.
