const A: Integer = 1;
begin end.
