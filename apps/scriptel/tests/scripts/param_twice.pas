// The parameter text is delivered once.
begin
  Writeln('first: [' + GetParamStr + ']');
  Writeln('second: [' + GetParamStr + ']');
end.
