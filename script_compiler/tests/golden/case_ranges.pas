const Low = 5;
var x, s;
begin
  case x of
    Low..9, 2: s := 'small';
    'a', 'b': s := 'letter';
  else
    s := Unassigned;
  end;
end.
