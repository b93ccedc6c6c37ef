// The first script to run: tools/run examples/hello.pas World
var
  Name: string;
begin
  Name := GetParamStr;
  if Name = '' then
    Name := 'World';
  Writeln('Hello, ' + Name + '!');
end.
