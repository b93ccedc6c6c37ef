// Integer and real arithmetic, comparisons and string operations printed with Writeln.
var
  i, j: Integer;
  r: Double;
  s: string;
begin
  i := 17;
  j := 5;
  Writeln(i + j, ' ', i - j, ' ', i * j, ' ', i div j, ' ', i mod j);
  Writeln(-i div j, ' ', -i mod j);
  r := i / j;
  Writeln(r);
  Writeln(i > j, ' ', i = j);
  s := 'Pascal';
  Writeln(Length(s), ' ', Copy(s, 2, 3), ' ', Pos('cal', s));
  Delete(s, 1, 3);
  Insert('Ra', s, 1);
  s := s + ' ' + Chr(65 + j);
  Writeln(s);
  Write('no line break');
  Writeln;
end.
