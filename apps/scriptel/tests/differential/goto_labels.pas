// goto with labels: backward loops, forward jumps out of nested loops and routines.
program goto_labels;
{$IFDEF FPC} uses SysUtils; {$ENDIF}
label again, found, skip;
var
  i, j, n: Integer;
  log: string;

function FirstDivisor(x: Integer): Integer;
label done;
var
  k: Integer;
begin
  Result := x;
  for k := 2 to x - 1 do
    if x mod k = 0 then
    begin
      Result := k;
      goto done;
    end;
done:
  Result := Result * 1;
end;

begin
  n := 0;
again:
  Inc(n);
  if n < 5 then
    goto again;
  Writeln('counted to ', n);
  for i := 1 to 9 do
    for j := 1 to 9 do
      if i * j = 42 then
        goto found;
  Writeln('not found');
found:
  Writeln('found ', i, ' x ', j);
  log := '';
  for i := 1 to 6 do
  begin
    if i mod 2 = 0 then
      goto skip;
    log := log + IntToStr(i);
  skip:
    log := log + ';';
  end;
  Writeln(log);
  Writeln(FirstDivisor(91), ' ', FirstDivisor(97), ' ', FirstDivisor(1000));
end.
