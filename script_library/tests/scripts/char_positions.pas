// Positions count characters, as Length does, also in non-ASCII text: what a routine gives
// is what Copy, Delete and S[i] take.
var
  S, Rest: string;
  P: Integer;
begin
  S := 'Ünïcödé: ключ=значение';
  P := Pos('=', S);
  Writeln(Length(S), ' ', P, ' ', Copy(S, P + 1, 100), ' ', S[P]);
  Writeln(Pos('ключ', S), ' ', AnsiPos('ключ', S), ' ', Copy(S, AnsiPos('ключ', S), 4));
  Writeln(LastDelimiter(':=', S), ' ', IsDelimiter('=', S, P), ' ', IsDelimiter('=', S, P + 1), ' ', IsPathDelimiter('ä/b', 2));
  Writeln(NPos('é', 'éaébé', 3), ' ', FindPart('b?', 'éaébé'), ' ', WordPosition(2, 'ää öö üü', ' '));
  Writeln(ExtractWordPos(3, 'ää öö üü', ' ', P), ' ', P, ' ', Copy('ää öö üü', P, 2));
  P := 1;
  while P <= Length('äb,cé,d') do
  begin
    Rest := ExtractSubstr('äb,cé,d', P, ',');
    Writeln(Rest, ' ', P);
  end;
  S := 'café';
  SetLength(S, Length(S) - 1);
  Writeln(S, ' ', Length(S));
  SetLength(S, 5);
  Writeln(Length(S), ' ', Ord(S[5]));
  Writeln('[', LeftStr('é', 3), '] [', RightStr('é', 3), '] [', CenterStr('é', 4), ']');
end.
