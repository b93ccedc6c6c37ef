program Routines;
var total;

function Add(a; b: Integer = 10): Integer;
begin
  Result := a + b;
end;

procedure Accumulate(var sum; const step: Integer = 1);
var k;
begin
  k := Add(step);
  sum := sum + k;
end;

begin
  total := Add(1, 2);
  Accumulate(total);
  Accumulate(total, 5);
end.
