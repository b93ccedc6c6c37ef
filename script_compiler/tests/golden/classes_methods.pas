type
  TCounter = class(TObject)
  private
    FCount: Integer;
  public
    procedure Step(by: Integer);
    function Value: Integer;
  end;

procedure TCounter.Step(by: Integer);
begin
  FCount := FCount + by;
end;

function TCounter.Value: Integer;
begin
  Result := FCount;
end;

begin
  Step(2);
  ShowMessage(Value);
end.
