// Classes_imp's streams from a script: memory, string and file streams, form files through
// ObjectTextToBinary and back, the parser, and the errors of bad input.
var
  Text, Bin, Back, F, P, L, V: Variant;
  n: Integer;
  Name: String;

procedure Report;
begin
  Writeln('caught ', ExceptionMessage);
end;

begin
  Text := TStringStream.Create('object Form1: TForm'#13#10'  Caption = ''Hello'''#13#10'  Tag = 7'#13#10'end'#13#10);
  Bin := TMemoryStream.Create;
  ObjectTextToBinary(Text, Bin);
  Writeln(Bin.Size, ' ', Bin.Position);
  Bin.Position := 0;
  V := 0;
  Writeln(Bin.Read(V, 4), ' ', V = $30465054);
  Bin.Position := 0;
  Back := TStringStream.Create('');
  ObjectBinaryToText(Bin, Back);
  Write(Back.DataString);
  Writeln(Back.DataString = Text.DataString);
  Bin.Position := 0;
  Back.Size := 0;
  ObjectBinaryToText(Bin, Back);
  Writeln(Back.Size = Text.Size);

  Bin.Clear;
  Text.Position := 0;
  ObjectTextToResource(Text, Bin);
  Bin.Position := 0;
  Back.Size := 0;
  ObjectResourceToText(Bin, Back);
  Writeln(Back.DataString = Text.DataString);

  Bin.Clear;
  Bin.WriteBuffer('abc', 3);
  Bin.Position := 0;
  try
    Bin.ReadBuffer(V, 4);
  except
    Report;
  end;
  Bin.Position := 0;
  Writeln(Bin.Read(V, 10), ' ', V);
  try
    ObjectBinaryToText(Bin, Back);
  except
    Report;
  end;
  Text.Free;
  Text := TStringStream.Create('object Form1: TForm'#13#10'  Caption = ');
  try
    ObjectTextToBinary(Text, Bin);
  except
    Report;
  end;
  Text.Free;
  Back.Free;
  Bin.Free;

  Text := TStringStream.Create('Alpha 12 ''str'' 1.5');
  P := TParser.Create(Text);
  Writeln(P.Token = toSymbol, ' ', P.TokenString, ' ', P.SourceLine);
  V := P.NextToken;
  Writeln(V = toInteger, ' ', P.TokenInt);
  V := P.NextToken;
  Writeln(V = toString, ' ', P.TokenString);
  V := P.NextToken;
  Writeln(V = toFloat, ' ', P.TokenFloat);
  V := P.NextToken;
  Writeln(V = toEOF, ' ', P.Token = #0);
  try
    P.CheckToken(toSymbol);
  except
    Report;
  end;
  P.Free;
  Text.Free;

  Name := GetTempDir + 'classes_streams.txt';
  L := TStringList.Create;
  L.Add('première');
  L.Add('second');
  L.SaveToFile(Name);
  F := TFileStream.Create(Name, fmOpenRead);
  Writeln(F.Size);
  F.Free;
  L.Clear;
  L.LoadFromFile(Name);
  Writeln(L.Count, ' ', L[0]);
  L.Free;
  DeleteFile(Name);
  try
    F := TFileStream.Create(Name, fmOpenRead);
  except
    Writeln('caught ', Copy(ExceptionMessage, 1, Pos('"', ExceptionMessage)), ' ', Pos('No such file', ExceptionMessage) > 0);
  end;
end.
