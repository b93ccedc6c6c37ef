// The memory manager reached through sharemem_imp, the locale record, and variant arrays.
var
  a, b, heap, arr: Variant;
  p: Integer;
  count, size: Integer;
begin
  a := SysLocale;
  b := SysLocale;
  Writeln(a.DefaultLCID, ' ', a.FarEast, ' ', a = b);
  a.DefaultLCID := 1;
  Writeln(a.DefaultLCID, ' ', SysLocale.DefaultLCID);

  count := GetAllocMemCount;
  size := GetAllocMemSize;
  p := SysGetMem(100);
  Writeln(p <> 0, ' ', GetAllocMemCount - count, ' ', GetAllocMemSize - size >= 100);
  heap := GetHeapStatus;
  Writeln(heap.TotalAllocated >= 100);
  p := SysReallocMem(p, 300);
  Writeln(p <> 0, ' ', GetAllocMemCount - count, ' ', GetAllocMemSize - size >= 300);
  Writeln(SysFreeMem(p), ' ', GetAllocMemCount - count, ' ', GetAllocMemSize - size);

  arr := VarArrayCreate([-1, 2, 10, 11], varInteger);
  Writeln(VarArrayDimCount(arr), ' ', VarArrayLowBound(arr, 1), ' ', VarArrayHighBound(arr, 1), ' ',
    VarArrayLowBound(arr, 2), ' ', VarArrayHighBound(arr, 2), ' ', VarIsArray(arr), ' ', VarType(arr) = varArray or varInteger);
  arr[-1, 10] := 7;
  arr[2, 11] := arr[-1, 10] * 6;
  Writeln(arr[-1, 10], ' ', arr[2, 11], ' ', arr[0, 10]);
  try
    arr[3, 10] := 1;
  except
    Writeln('caught: ' + ExceptionMessage);
  end;
  try
    arr := VarArrayCreate([1], varInteger);
  except
    Writeln('caught: ' + ExceptionMessage);
  end;
  arr := VarArrayOf([1, 'two', 3.5]);
  Writeln(VarArrayHighBound(arr, 1), ' ', arr[1], ' ', VarToStr(arr[2]));
  Writeln(VarIsEmpty(Unassigned), ' ', VarIsNull(Null), ' ', VarType(Null), ' ', VarIsEmpty(arr));
end.
