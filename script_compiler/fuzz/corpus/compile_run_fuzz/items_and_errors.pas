var o, s, i, a;
procedure Deep(n);
begin
  try
    if n > 0 then Deep(n - 1) else raise ('bottom');
  finally
    s := s + 'f';
  end;
end;
begin
  o := Form1;
  o.Caption := 'x';
  s := o.Items[2];
  with o do Text := Name;
  a := VarArrayCreate([0, 3], 12);
  for i := 0 to 3 do a[i] := i * 2;
  try
    Deep(3);
  except
    s := ExceptionMessage;
    raise (Exception.Create(s));
  end;
end.
