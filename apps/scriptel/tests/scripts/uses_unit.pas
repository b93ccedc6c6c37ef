// A script that uses the unit beside it, by its routine unqualified and qualified.
uses greeting;

begin
  Writeln(Greet('main'));
  Writeln(greeting.Greet('again'));
end.
