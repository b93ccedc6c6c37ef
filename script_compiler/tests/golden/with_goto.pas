label Again, Done;
var n;
begin
Again:
  with Form1, Form1.Button1 do Caption := 'x' + IntToStr(n);
  Inc(n);
  if n < 3 then goto Again;
  goto Done;
  n := -1;
Done:
end.
