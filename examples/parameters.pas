// The parameter text arrives once: tools/run examples/parameters.pas to=all  cc=me
var
  Params: string;
begin
  Params := GetParamStr;
  if Params = '' then
    Writeln('No parameters were given.')
  else
    Writeln('Parameters: ', Params, ' (', Length(Params), ' characters)');
  // The parameter file was consumed by the first call.
  Writeln('Asked again: "', GetParamStr, '"');
end.
