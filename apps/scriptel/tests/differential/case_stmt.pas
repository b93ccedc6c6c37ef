// case with single values, lists, ranges, else parts and nested case.
program case_stmt;
{$IFDEF FPC} uses SysUtils; {$ENDIF}
var
  i: Integer;
  line: string;

function Classify(n: Integer): string;
begin
  case n of
    0: Result := 'zero';
    1, 3, 5, 7, 9: Result := 'odd digit';
    2, 4, 6, 8: Result := 'even digit';
    10..99: Result := 'two digits';
    -9..-1: Result := 'negative digit';
    100, 200..299, 1000: Result := 'special';
  else
    Result := 'other';
  end;
end;

function Grade(score: Integer): Char;
begin
  case score div 10 of
    10, 9: Result := 'A';
    8: Result := 'B';
    7: Result := 'C';
    6: Result := 'D'
  else
    Result := 'F'
  end;
end;

begin
  Writeln(Classify(0), '; ', Classify(7), '; ', Classify(4), '; ', Classify(42));
  Writeln(Classify(-5), '; ', Classify(-10), '; ', Classify(100), '; ', Classify(250));
  Writeln(Classify(299), '; ', Classify(300), '; ', Classify(1000), '; ', Classify(99));
  line := '';
  for i := 0 to 10 do
    line := line + Grade(i * 10 + 5);
  Writeln(line);
  line := '';
  for i := 1 to 12 do
    case i mod 4 of
      0: line := line + 'a';
      1:
        case i mod 3 of
          0: line := line + 'B';
          1: line := line + 'C';
        else
          line := line + 'D';
        end;
      2, 3: ;
    end;
  Writeln(line);
end.
