// Character-set parameters: an array of characters or codes, a string of the characters,
// MkSet of codes up to 255, and the 32-bit integer sets (members #0..#31).
var
  Line: string;
  Codes: Variant;
begin
  Line := 'alpha;beta gamma;;delta';
  Writeln(ExtractWord(2, Line, [';']), '|', ExtractWord(3, Line, [';', ' ']), '|', ExtractWord(2, Line, ' ;'));
  Writeln(WordCount(Line, [';']), ' ', WordCount(Line, '; '), ' ', WordCount(Line, MkSet(59, 32)), ' ', WordCount(Line, [59]));
  Writeln(WordPosition(3, Line, [';', ' ']), ' ', ExtractDelimited(3, Line, [';']), '|', ExtractDelimited(4, Line, ';'));
  Writeln(AnsiProperCase('hello wide-world', [' ', '-']), ' ', IsWordPresent('beta', Line, '; '));
  Writeln(IsEmptyStr('  ..  ', [' ', '.']), ' ', IsEmptyStr(' x ', ' '), ' ', IsEmptyStr('', ''));
  // The 32-bit sets keep their meaning: bit 9 is the tab character.
  Writeln(WordCount('a'#9'b c', 512), ' ', WordCount('a'#9'b c', MkSet(9)), ' ', MkSet(0, 3));
  Codes := MkSet(59, 32, 59);
  Writeln(VarArrayHighBound(Codes, 1), ' ', Codes[0], ' ', Codes[1]);
  try
    WordCount(Line, [300]);
  except
    Writeln('code 300: ', ExceptionMessage);
  end;
end.
