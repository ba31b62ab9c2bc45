program Hanoi;
{ The towers of Hanoi: every move for n discs. }
var
  discs: Integer;

procedure Move(n: Integer; from, via, onto: Char);
begin
  if n > 0 then
  begin
    Move(n - 1, from, onto, via);
    WriteLn('Disc ', n, ' from ', from, ' to ', onto);
    Move(n - 1, via, from, onto)
  end
end;

begin
  Write('How many discs? ');
  ReadLn(discs);
  Move(discs, 'A', 'B', 'C')
end.
