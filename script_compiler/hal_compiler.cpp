// THalCompiler's tables, the scoped lookup, emitting and token access.
#include "script_compiler/hal_compiler.h"

#include <algorithm>

#include "platform/rtl/scope_guard.h"
#include "script_compiler/compile_errors.h"

namespace compiler {

using namespace script_vm;

THalCompiler::THalCompiler(std::string_view source, ICompilerRunner* runner,
                           std::vector<uint8_t>* output, INativeLookup* natives)
    : FRunner(runner), FOutput(output), FSource(source), FNatives(natives) {
  // Only an object with an output gets a parser; the setters below do nothing without one, and the
  // token methods must not be called. The parser reads FSource, the member copy, so the caller's
  // text need not outlive this constructor.
  if (FOutput) {
    FParser = std::make_unique<TCompilerParser>();
    FParser->SetSource(FSource.c_str());
  }
}

THalCompiler::~THalCompiler() = default;

void THalCompiler::SetSourceFileName(const std::string& fileName) {
  if (FParser) FParser->SourceFileName = fileName;
}

void THalCompiler::SetSourceDecoder(TDecodeSourceEvent decoder) {
  if (FParser) FParser->OnDecodeSource = decoder;
}

// --- Emitting --------------------------------------------------------------------------

TProgItem THalCompiler::MakeItem(int32_t op, int32_t a, int32_t b) const {
  TProgItem item;
  item.Op = op;
  item.A = a;
  item.B = b;
  if (FParser) {
    item.Line = FParser->LineNumber;
    item.Col = FParser->CursorColumn();
  }
  return item;
}

int32_t THalCompiler::Emit(int32_t op, int32_t a, int32_t b) {
  FCode.push_back(MakeItem(op, a, b));
  return CodeCount() - 1;
}

// Packs raw words three to an instruction, in Op, A, B order: five words 10, 20, 30, 40, 50 become
// {10, 20, 30} and {40, 50, 0}. Words after the first go into FCode.back(), so no other
// instruction may be emitted in the middle of a group.
void THalCompiler::EmitWord(int32_t word) {
  if (FWordPos == 0) Emit(word);
  else if (FWordPos == 1) FCode.back().A = word;
  else FCode.back().B = word;
  FWordPos = (FWordPos + 1) % 3;
}

int32_t THalCompiler::NewTemp() {
  // Beyond this a slot's reference would read as a by-reference parameter.
  if (FNextSlot >= kMaxFrameOffset) ReportError(kTooManySlots, {kMaxFrameOffset + 1});
  return FNextSlot++;
}

// A name already in the table keeps its number and first spelling; FNames and FNameIndex must grow
// together.
int32_t THalCompiler::NameIndex(std::string_view name) {
  auto it = FNameIndex.find(name);
  if (it != FNameIndex.end()) return it->second;
  const int32_t index = int32_t(FNames.size());
  FNames.emplace_back(name);
  FNameIndex.emplace(std::string(name), index);
  return index;
}

// Equal values are not merged: each call appends and returns a new index.
int32_t THalCompiler::PoolConstant(const Variant& value) {
  FConsts.emplace_back(value);
  return int32_t(FConsts.size()) - 1;
}

int32_t THalCompiler::NewLabel() {
  FLabels.Items.push_back({0, 1, 0});
  return int32_t(FLabels.Items.size()) - 1;
}

int32_t THalCompiler::NewRoutineLabel() {
  FLabels.Items.push_back({0, 0, 0});
  return int32_t(FLabels.Items.size()) - 1;
}

TIDLabelItem& THalCompiler::LabelAt(int32_t label) {
  // Only a routine entry that is not a routine could name another number.
  if (label < 0 || size_t(label) >= FLabels.Items.size())
    ReportError(kListIndexError, {label});
  return FLabels.Items[size_t(label)];
}

// The label names the next instruction to be emitted: with 12 instructions in FCode its position
// is 12.
void THalCompiler::PlaceLabel(int32_t label) {
  TIDLabelItem& item = LabelAt(label);
  item.Position = CodeCount();
  item.Placed = 1;
}

void THalCompiler::MarkReferenced(int32_t label) { LabelAt(label).Referenced = 1; }

// Stores the scoped name that Lookup later builds: in scope "A." the name x is kept as "A.x".
int32_t THalCompiler::Declare(std::string_view name, int32_t value) {
  auto item = std::make_unique<TIdentListItem>();
  item->Name.assign(FScope).append(name);
  item->Value = value;
  return FIdents.Add(std::move(item));
}

int32_t THalCompiler::RefreshIndex(std::string_view name) {
  int32_t index = -1;
  Lookup(name, index);
  return index;
}

// Index 10 keeps instructions 0 to 9. It must not exceed CodeCount(), or resize would add blank
// instructions. Labels are left as they are.
void THalCompiler::DiscardCodeFrom(int32_t index) {
  FCode.resize(size_t(index));
  std::erase_if(FFixups, [index](const Fixup& f) { return f.Index >= index; });
  std::erase_if(FJumps, [index](int32_t j) { return j >= index; });
}

// The list sizes suffice as a mark because new entries are appended: whatever is recorded later
// sits at or beyond them.
THalCompiler::CodeMark THalCompiler::MarkCode() const {
  return {CodeCount(), FLabels.Items.size(), FFixups.size(), FJumps.size()};
}

namespace {
// Moves the code indices at or after `from`, recorded since the mark, by delta.
template <class Positions>
void shiftPositions(Positions& positions, size_t since, int32_t from, int32_t delta) {
  for (size_t i = since; i < positions.size(); ++i) {
    int32_t& at = positions[i];
    if (at >= from) at += delta;
  }
}
}  // namespace

// A label at index moves with the old instruction, so jumps to it skip the new one: inserting at 5
// turns position 5 into 6 and leaves 4. Entries older than the mark are not adjusted, so none of
// them may refer to index or beyond.
void THalCompiler::InsertInstruction(const CodeMark& mark, int32_t index, const TProgItem& item) {
  for (size_t i = mark.Fixups; i < FFixups.size(); ++i)
    if (FFixups[i].Index >= index) ++FFixups[i].Index;
  shiftPositions(FJumps, mark.Jumps, index, 1);
  for (size_t i = mark.Labels; i < FLabels.Items.size(); ++i)
    if (FLabels.Items[i].Placed && FLabels.Items[i].Position >= index) ++FLabels.Items[i].Position;
  FCode.insert(FCode.begin() + index, item);
}

void THalCompiler::EraseInstruction(const CodeMark& mark, int32_t index) {
  // Only what was recorded since the mark can lie at or after index: a pass over the
  // whole lists would make long scripts quadratic.
  FFixups.erase(std::remove_if(FFixups.begin() + ptrdiff_t(mark.Fixups), FFixups.end(),
                               [&](const Fixup& f) { return f.Index == index; }),
                FFixups.end());
  for (size_t i = mark.Fixups; i < FFixups.size(); ++i)
    if (FFixups[i].Index > index) --FFixups[i].Index;
  // The erased instruction's own entry must go before the shift; afterwards the entry for index +
  // 1 would equal index and be removed too.
  FJumps.erase(std::remove(FJumps.begin() + ptrdiff_t(mark.Jumps), FJumps.end(), index), FJumps.end());
  shiftPositions(FJumps, mark.Jumps, index + 1, -1);
  // A label on the erased instruction keeps its position and so names the one that followed:
  // erasing 5 leaves 5 and turns 6 into 5.
  for (size_t i = mark.Labels; i < FLabels.Items.size(); ++i)
    if (FLabels.Items[i].Placed && FLabels.Items[i].Position > index) --FLabels.Items[i].Position;
  FCode.erase(FCode.begin() + index);
}

// --- Scoped lookup -----------------------------------------------------------------------

namespace {

// "A.B." -> "A.": the enclosing scope.
std::string_view enclosingScope(std::string_view scope) {
  // Without dropping the last dot, rfind would find it again, the scope would never shrink and
  // Lookup would not end.
  if (!scope.empty() && scope.back() == '.') scope.remove_suffix(1);
  const size_t dot = scope.rfind('.');
  return scope.substr(0, dot == std::string_view::npos ? 0 : dot + 1);
}

}  // namespace

// Tries the scopes from the inside out: in "A.B." the name x is sought as "A.B.x", "A.x", then
// "x". Globals need no access check; a name found nowhere gives false.
bool THalCompiler::Lookup(std::string_view name, int32_t& index) {
  std::string_view scope = FScope;
  while (true) {
    FLookupKey.assign(scope);
    FLookupKey.append(name);
    index = FIdents.IndexOf(FLookupKey);
    if (scope.empty()) return index >= 0;
    if (index >= 0) break;
    scope = enclosingScope(scope);
  }
  // Enclosing scopes are strictly shorter, so equal length means the name is in the current scope.
  // Otherwise only a class scope may be reached.
  if (scope.size() == FScope.size()) return true;
  const bool isClassScope = std::any_of(FClassScopes.begin(), FClassScopes.end(),
                                        [&](const std::string& s) { return sameIgnoringCase(s, scope); });
  if (!isClassScope) ReportError(kCantAccessTopLevel);
  return true;
}

TIdentListItem* THalCompiler::LookupEntry(std::string_view name) {
  int32_t index = -1;
  return Lookup(name, index) ? &FIdents.Item(index) : nullptr;
}

// --- Tokens ----------------------------------------------------------------------------

void THalCompiler::Fetch(CompilerToken& token) {
  // Scanning moves the parser, so the stored look-ahead is dropped first.
  FNext.Valid = false;
  const TokenProblem problem = fetchCompilerToken(*FParser, token);
  if (problem != TokenProblem::None) ReportError(tokenProblemText(problem));
}

void THalCompiler::Advance() {
  // Valid alone is not enough: the parser must still stand where the look-ahead began.
  if (FNext.Valid && FParser->IsAt(FNext.From)) {
    FParser->MoveTo(FNext.To);
    std::swap(FToken, FNext.Token);
    FNext.Valid = false;
    return;
  }
  Fetch(FToken);
}

// The returned reference is to FNext.Token, which the next scan or Advance may overwrite.
const CompilerToken& THalCompiler::NextToken() {
  if (FNext.Valid && FParser->IsAt(FNext.From)) return FNext.Token;
  const TCustomQzParser::ScanPlace from = FParser->Place();
  {
    FParser->SetPlainLookAhead(true);
    // Switches the mode off even when Fetch raises.
    rtl::ScopeGuard plainOff([this] { FParser->SetPlainLookAhead(false); });
    Fetch(FNext.Token);
  }
  const bool plain = FParser->TokenKind() != tokStateChange;
  const TCustomQzParser::ScanPlace to = FParser->Place();
  FParser->MoveTo(from);
  if (plain) {
    FNext.Valid = true;
    FNext.From = from;
    FNext.To = to;
    return FNext.Token;
  }
  // A directive or the end of an include file lies ahead: a look-ahead through them is
  // taken back by the save stack.
  FParser->SavePosition();
  // This token is not marked Valid, so Advance scans it again and passes the directive or file end
  // for real.
  Fetch(FNext.Token);
  FParser->RestorePosition();
  return FNext.Token;
}

int32_t THalCompiler::PeekSecond() {
  CompilerToken scratch;
  FParser->SavePosition();
  Fetch(scratch);
  Fetch(scratch);
  FParser->RestorePosition();
  return scratch.Code;
}

void THalCompiler::Expect(int32_t code, std::string_view what) {
  Advance();
  if (FToken.Code != code) ExpectedError(what);
}

// The check comes before the increment because a constructor that throws runs no destructor to
// take it back. With a limit of 256, the 257th nested guard raises.
THalCompiler::DepthGuard::DepthGuard(THalCompiler& compiler) : FCompiler(compiler) {
  if (FCompiler.FDepth >= kMaxNestingDepth) FCompiler.ReportError(kNestingTooDeep, {kMaxNestingDepth});
  ++FCompiler.FDepth;
}

}  // namespace compiler
