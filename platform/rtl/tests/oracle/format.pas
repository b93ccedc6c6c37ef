uses SysUtils;
procedure T(const f: string; const a: array of const);
begin
  try writeln('[', f, '] <', Format(f, a), '>'); except on e: Exception do writeln('[', f, '] ', e.ClassName, ': ', e.Message); end;
end;
var c: currency; i64: int64;
begin
  DecimalSeparator := '.'; ThousandSeparator := ','; CurrencyString := 'р.'; CurrencyFormat := 3; NegCurrFormat := 8; CurrencyDecimals := 2;
  T('%d items', [3]); T('%5d|%-5d|%.5d|%5.3d', [42, 42, -42, 7]); T('%u', [-1]); T('%x %.4x %X', [255, 255, -1]); T('%1:s %0:s %s', ['a', 'b']);
  T('%*d|%-*d|%.*f', [6, 42, 6, 42, 2, 3.14159]); T('%e', [1234.5]); T('%.3e', [-0.000123]); T('%f|%.0f|%.1f', [2.5, 2.5, 0.05]); T('%g|%g|%g|%.3g', [1e-7, 1234.5, 1e20, 3.14159]);
  T('%n|%.1n', [1234567.891, -1234.55]); T('%m|%.0m', [1234.5, -2.5]); T('%s|%5s|%-5s|%.2s|', ['abc', 'ab', 'ab', 'abc']);
  T('%d', ['x']); T('%d %d', [1]); T('%z', [1]); T('%', [1]); T('abc%5', [1]); T('%s', [1]); T('%f', [1]); T('%%|%5%', [1]);
  T('%d', [1.5]); T('%s', [true]); T('%s', ['c']); T('%d', [int64(12345678901)]); T('%x', [int64(-1)]); T('%u', [int64(-1)]);
  c := 12.5; T('%f|%m|%n|%e|%g', [c, c, c, c, c]); T('%s', [nil]); T('%p', [nil]);
  T('%2:d', [1, 2]); T('%-10.3f|', [3.14159]); T('%10.4e|', [1.5]); T('%.20f', [0.1]); T('%.25e', [0.1]); T('%3$d', [1]);
  T('%s and then a very long format text that exceeds thirty-one bytes %d', [1]); T('%0:d %d %d', [1, 2]); T('%*.*f', [8, 2, 3.14159]); T('%*d', ['x', 1]);
  T('%-*d|', [-5, 1]); T('%*d|', [-5, 1]); T('%5.1s|', ['abc']);  T('%.0s|', ['abc']); T('%d', [-2147483647-1]); T('%x', [-2147483647-1]);
  T('%e', [0]); T('%g', [0]); T('%g', [100000]); T('%g', [1e15]); T('%g', [0.0001]); T('%g', [0.00001]); T('%.1g', [2.5]); T('%.20g', [1/3]);
end.
