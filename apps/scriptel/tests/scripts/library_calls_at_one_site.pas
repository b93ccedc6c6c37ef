// A library routine called over and over from one place answers every call afresh: the
// results stay apart, whatever their length, and an error is raised by the call that
// fails, the calls around it unharmed.
uses SysUtils;

var
  texts: array[1..4] of string;
  joined, s: string;
  i, n: Integer;

function Listed(count: Integer): string;
var k: Integer;
begin
  Result := '';
  for k := 1 to count do
    Result := Result + '<' + Trim('  ' + IntToStr(k * k) + '  ') + '>';
end;

begin
  for i := 1 to 4 do
    texts[i] := IntToStr(i * 111);
  Writeln(texts[1], ' ', texts[2], ' ', texts[3], ' ', texts[4]);

  joined := '';
  for i := 1 to 6 do
  begin
    if i mod 2 = 1 then n := 7 else n := -1234567;
    s := IntToStr(n);
    joined := joined + '[' + s + ']';
  end;
  Writeln(joined, ' ', s);
  Writeln(Listed(5));

  texts[3] := 'x';
  for i := 1 to 4 do
    try
      Writeln(StrToInt(texts[i]) + 1);
    except
      Writeln('caught: ' + ExceptionMessage);
    end;
end.
