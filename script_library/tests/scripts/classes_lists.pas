// Classes_imp from a script: string lists, lists, bits, records, constants, and the class
// library's errors caught by the script's try.
var
  L, M, B, R, S: Variant;
  i, found: Integer;

procedure Report;
begin
  Writeln('caught ', ExceptionMessage);
end;

begin
  L := TStringList.Create;
  Writeln(L.Add('pear'), ' ', L.Add('apple'), ' ', L.Add('fig'), ' ', L.Count);
  Writeln(L[0], ' ', L.Strings[2], ' ', L.Get(1));
  L.Sorted := True;
  Writeln(L.CommaText, ' ', L.Sorted);
  Writeln(L.Add('banana'), ' ', L.Count, ' ', L[0]);
  Writeln(L.Find('fig', found), ' ', found, ' ', L.Find('kiwi', found), ' ', found);
  L.Duplicates := dupIgnore;
  Writeln(L.Add('fig'), ' ', L.Count);
  L.Duplicates := dupError;
  try
    L.Add('fig');
  except
    Report;
  end;
  try
    L[0] := 'x';
  except
    Report;
  end;
  try
    Writeln(L[10]);
  except
    Report;
  end;
  L.Sorted := False;
  L.Exchange(0, 3);
  L.Insert(1, 'name=value');
  Writeln(L.CommaText, ' ', L.IndexOfName('name'), ' ', L.Values['name'], ' ', L.Names[1]);
  L.Values['name'] := 'other';
  L.Delete(0);
  Writeln(L.Text = 'name=other'#13#10'banana'#13#10'fig'#13#10'apple'#13#10, ' ', L.IndexOf('FIG'));
  try
    L.Find('fig', found);
  except
    Report;
  end;
  L.CommaText := 'one,"two words",three';
  Writeln(L.Count, ' ', L[1]);
  M := TStringList.Create;
  M.AddStrings(L);
  Writeln(M.Equals(L), ' ', M.Count);
  M.Move(0, 2);
  Writeln(M.CommaText, ' ', M.Equals(L));
  M.Free;
  L.Free;

  M := TList.Create;
  Writeln(M.Add(10), ' ', M.Add(20), ' ', M.Add(30), ' ', M.Count, ' ', M[1], ' ', M.IndexOf(30));
  M.Delete(0);
  Writeln(M.First, ' ', M.Last, ' ', M.Count);
  try
    M.Delete(5);
  except
    Report;
  end;
  M.Free;

  B := TBits.Create;
  B[3] := True;
  Writeln(B.Size, ' ', B[3], ' ', B[0], ' ', B.OpenBit);
  try
    B[-1] := True;
  except
    Report;
  end;
  B.Free;

  R := Rect(1, 2, 3, 4);
  Writeln(R.Left, ' ', R.Top, ' ', R.Right, ' ', R.Bottom);
  R := Bounds(1, 2, 3, 4);
  Writeln(R.Left, ' ', R.Top, ' ', R.Right, ' ', R.Bottom);
  R := Point(5, 6);
  Writeln(R.x, ' ', R.y);
  R := TIdentMapEntry;
  R.Value := 7;
  R.Name := 'clSeven';
  Writeln(IdentToInt('CLSEVEN', i, R), ' ', i, ' ', IntToIdent(8, S, R));
  S := toEOF;
  Writeln(Ord(S[1]), ' ', Length(S), ' ', S = #0, ' ', toFloat = #4, ' ', soFromEnd, ' ', fmCreate, ' ', vaCollection);
end.
