// The RX string utilities at their edges: padding, positions, blanks, numbers.
begin
  Writeln('[', LeftStr('ab', 5), '] [', RightStr('ab', 5), '] [', CenterStr('ab', 5), ']');
  Writeln('[', CenterStr('abcdef', 3), '] [', LeftStr('abc', 0), '] [', CenterStr('a', 4), ']');
  Writeln(NPos('a', 'banana', 2), ' ', NPos('a', 'banana', 4), ' ', NPos('an', 'banana', 1), ' ', NPos('x', '', 1));
  Writeln('[', DelSpace1('a   b'), '] [', DelSpace1('  a  '), '] [', DelSpace('a b c'), '] [', DelBSpace('  a '), ']');
  Writeln('[', Tab2Space('a'#9'b'#9#9'c', 4), '] [', Tab2Space(#9, 0), ']');
  Writeln(Numb2USA('1234567'), ' ', Numb2USA('123'), ' ', Numb2USA('1000'), ' ', Numb2USA(''));
  Writeln(IntToRoman(1994), ' ', IntToRoman(3999), ' ', IntToRoman(4), ' [', IntToRoman(0), ']');
  Writeln(RomanToInt('MCMXCIV'), ' ', RomanToInt('iv'), ' ', RomanToInt('MMMCMXCIX'));
  Writeln(Dec2Hex(255, 4), ' ', Hex2Dec('ff'), ' ', Dec2Numb(10, 8, 2), ' ', Numb2Dec('777', 8), ' ', IntToBin(5, 8, 4));
  // Character sets travel as the registry's 32-bit set integers: 512 is [#9].
  Writeln(WordCount('one'#9'two'#9#9'three', 512), ' ', ExtractWord(2, 'one'#9'two', 512), ' ',
    WordPosition(3, #9'a'#9'b'#9'c', 512), ' ', WordCount('a b', StdWordDelims));
  Writeln(ReplaceStr('a-b-c', '-', '+'), ' ', DelChars('a.b.c', '.'), ' ', MakeStr('*', 3), ' ', AddChar('0', '7', 3));
  Writeln(IsWild('report.txt', '*.txt', False), ' ', IsWild('Report.TXT', 'r*.txt', True), ' ', IsWild('a', '?b', False));
  Writeln(QuotedString('say "hi"', '"'), ' ', ExtractQuotedString('"a""b"', '"'));
  Writeln(XorDecode('key', XorEncode('key', 'secret')), ' ', ReplaceStr(AnsiProperCase('hello'#9'wIDE world', 512), #9, '|'));
end.
