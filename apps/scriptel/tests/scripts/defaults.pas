// Routines whose trailing parameters have defaults, called with and without them.
function Join(const A: string; const B: string = 'two'; const Sep: string = '-'): string;
begin
  Result := A + Sep + B;
end;

procedure Show(N: Integer = 42);
begin
  Writeln('N = ', N);
end;

begin
  Writeln(Join('one'));
  Writeln(Join('one', 'three'));
  Writeln(Join('one', 'three', '+'));
  Show;
  Show(7);
end.
