// Evaluated after its main block: globals set there, routines, constants and library calls.
const
  Scale = 10;
  Offset = -1;
  Ratio = 1.5;
  Title = 'sum';
var
  Total: Integer;
  Names: string;

function Twice(N: Integer): Integer;
begin
  Result := N * 2;
end;

begin
  Total := 4 + 3;
  Names := 'ab';
  Writeln('main block ran');
end.
