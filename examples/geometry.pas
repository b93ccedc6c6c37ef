// A unit for units.pas: found beside it by its name, its main block runs once.
const
  Pi2 = 6.283185307179586;

function Circumference(Radius: Double): Double;
begin
  Result := Pi2 * Radius;
end;

function Square(X: Integer): Integer;
begin
  Result := X * X;
end;

begin
  Writeln('(geometry ready)');
end.
