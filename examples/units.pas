// Uses the unit geometry.pas that lies beside it: tools/run examples/units.pas
uses geometry;

var
  i: Integer;
begin
  for i := 1 to 3 do
    Writeln(i, ' squared is ', Square(i));
  Writeln('A circle of radius 2 is ', Round(geometry.Circumference(2) * 100) / 100, ' around.');
end.
