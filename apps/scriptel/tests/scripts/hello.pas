// Greets the parameter text, or the world without one.
var
  Name: string;
begin
  Name := GetParamStr;
  if Name = '' then
    Name := 'World';
  Writeln('Hello, ' + Name + '!');
end.
