// A unit used by uses_unit.pas: its main block runs once, when the user is prepared.
var
  Count: Integer;

function Greet(const Name: string): string;
begin
  Count := Count + 1;
  Result := 'Hello from the unit, ' + Name;
  Writeln('calls: ', Count);
end;

begin
  Count := 0;
  Writeln('greeting loaded');
end.
