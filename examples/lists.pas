// The distinct words of a text file in sorted order: tools/run examples/lists.pas examples/lists.txt
var
  Lines, Words: Variant;
  FileName, Line, Word: string;
  i, j: Integer;
  c: Char;
begin
  FileName := Trim(GetParamStr);
  if FileName = '' then
    FileName := 'examples/lists.txt';
  Lines := TStringList.Create;
  Words := TStringList.Create;
  try
    Lines.LoadFromFile(FileName);
    // A sorted list that ignores duplicates keeps each word once, in order.
    Words.Sorted := True;
    Words.Duplicates := dupIgnore;
    for i := 0 to Lines.Count - 1 do
    begin
      Line := Lines[i] + ' ';
      Word := '';
      for j := 1 to Length(Line) do
      begin
        c := Line[j];
        if ((c >= 'a') and (c <= 'z')) or ((c >= 'A') and (c <= 'Z')) or (c = '''') then
          Word := Word + c
        else if Word <> '' then
        begin
          Words.Add(LowerCase(Word));
          Word := '';
        end;
      end;
    end;
    Writeln(Words.Count, ' distinct words in ', FileName, ':');
    for i := 0 to Words.Count - 1 do
      Writeln('  ', Words[i]);
  finally
    Words.Free;
    Lines.Free;
  end;
end.
