#include "script_compiler/saved_program.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/automation/variant_ops.h"
#include "script_compiler/filer_values.h"
#include "script_vm/program_image.h"

namespace compiler {

using namespace automation;

THalCompiler::THalCompiler(TSavedSymbols&& tables)
    : FRunner(nullptr),
      FNextSlot(tables.NextSlot),
      FOutput(nullptr),
      FLabelNames(std::move(tables.LabelNames)),
      FIdents(std::move(tables.Idents)),
      FConsts(std::move(tables.Consts)),
      FLabels(std::move(tables.Labels)),
      FCode(std::move(tables.Code)),
      FNatives(nullptr),
      FUsesNames(std::move(tables.UsesNames)) {
  for (const auto& [name, value] : tables.DeclConsts) FDeclConsts.Add(name, value.get());
  // Tables read from a stream are in name order already; others are put in it.
  FLabelNames.Sort();
  FIdents.Sort();
}

namespace {

// Marks the section after the image that carries the entries' defaults and array bounds.
constexpr std::string_view kExtrasMarker = "Defaults&Bounds";
constexpr int32_t kExtrasVersion = 1;
// Mark the sections after that: the declared constants, and the units a program uses.
constexpr std::string_view kDeclConstsMarker = "DeclaredConstants";
constexpr std::string_view kUsesMarker = "Uses";

// --- String-list text -------------------------------------------------------------------

// Each name followed by a line break, as a string list's text.
std::string joinLines(const std::vector<std::string_view>& names) {
  std::string text;
  for (std::string_view name : names) {
    text += name;
    text += "\r\n";
  }
  return text;
}

// The lines of a string list's text: a line ends at CR, LF or CR LF; the text ends at NUL.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size() && text[i] != '\0') {
    const size_t start = i;
    while (i < text.size() && text[i] != '\0' && text[i] != '\r' && text[i] != '\n') ++i;
    lines.emplace_back(text.substr(start, i - start));
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
  return lines;
}

// The names in the order a sorted list without duplicates holds them once given the text.
std::vector<std::string> sortedUniqueLines(std::string_view text) {
  std::vector<std::string> names = splitLines(text);
  std::stable_sort(names.begin(), names.end(), CaseInsensitiveLess());
  auto same = [](const std::string& a, const std::string& b) {
    return !lessIgnoringCase(a, b) && !lessIgnoringCase(b, a);
  };
  names.erase(std::unique(names.begin(), names.end(), same), names.end());
  return names;
}

// --- Writing ----------------------------------------------------------------------------

void writeIdentList(TFilerWriter& writer, const TIdentList& list) {
  std::vector<std::string_view> names;
  for (int32_t i = 0; i < list.Count(); ++i) names.push_back(list.Name(i));
  writer.WriteString(joinLines(names));
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TIdentListItem& item = list.Item(i);
    writer.WriteInteger(item.Value);
    writer.WriteInteger(item.Kind);
    std::vector<std::string_view> params;
    for (const auto& param : item.Params) params.push_back(param.first);
    writer.WriteString(joinLines(params));
    for (const auto& param : item.Params) writer.WriteInteger(param.second);
  }
}

void writeConstant(TFilerWriter& writer, const Variant& value) {
  switch (value.vt) {
    case varEmpty: writer.WriteNil(); break;
    case varNull: writer.WriteNull(); break;
    case varSmallint: writer.WriteInteger(value.iVal); break;
    case varInteger: writer.WriteInteger(value.lVal); break;
    case varByte: writer.WriteInteger(value.bVal); break;
    case varSingle: writer.WriteFloat(value.fltVal); break;
    case varDouble: writer.WriteFloat(value.dblVal); break;
    case varDate: writer.WriteFloat(value.date); break;
    case varCurrency: writer.WriteFloat((long double)value.cyVal / 10000.0L); break;
    case varBoolean: writer.WriteBoolean(value.boolVal != 0); break;
    default: writer.WriteString(varToAnsiString(value).view()); break;
  }
}

void writeSymbols(TFilerWriter& writer, const THalCompiler& compiler) {
  writer.WriteInteger(-1);
  writer.WriteInteger(kSavedProgramVersion);
  writer.WriteInteger(compiler.NextSlot());
  writeIdentList(writer, compiler.LabelNames());
  writeIdentList(writer, compiler.Idents());
  writer.WriteInteger(int32_t(compiler.Consts().size()));
  for (const VariantHolder& value : compiler.Consts()) writeConstant(writer, value.get());
  writer.WriteInteger(int32_t(compiler.Labels().Items.size()));
  for (const TIDLabelItem& label : compiler.Labels().Items) {
    writer.WriteBoolean(label.Referenced != 0);
    writer.WriteBoolean(label.Placed != 0);
    writer.WriteInteger(label.Position);
  }
  writer.WriteInteger(int32_t(compiler.Code().size()));
  for (const TProgItem& item : compiler.Code()) {
    writer.WriteInteger(item.Op);
    writer.WriteInteger(item.A);
    writer.WriteInteger(item.B);
    writer.WriteInteger(item.Line);
    writer.WriteInteger(item.Col);
  }
}

// Only entries that have defaults or bounds are listed, by full name; without any, the
// section is left out and the saved program is exactly what older writers made.
void writeExtras(std::vector<uint8_t>& stream, const TIdentList& idents) {
  std::vector<int32_t> listed;
  for (int32_t i = 0; i < idents.Count(); ++i) {
    const TIdentListItem& item = idents.Item(i);
    if (!item.Defaults.empty() || !item.Bounds.empty()) listed.push_back(i);
  }
  if (listed.empty()) return;
  TFilerWriter writer(stream);
  writer.WriteString(kExtrasMarker);
  writer.WriteInteger(kExtrasVersion);
  writer.WriteInteger(int32_t(listed.size()));
  for (int32_t i : listed) {
    const TIdentListItem& item = idents.Item(i);
    writer.WriteString(idents.Name(i));
    for (const std::vector<int32_t>* numbers : {&item.Defaults, &item.Bounds}) {
      writer.WriteInteger(int32_t(numbers->size()));
      for (int32_t n : *numbers) writer.WriteInteger(n);
    }
  }
}

// Each with its value kind, so that it reads back as the kind the compiler folded.
// The ones every list starts with (pi) are left out; without others, the whole section is.
void writeDeclConsts(std::vector<uint8_t>& stream, const TDeclConstList& consts) {
  static const TDeclConstList predeclared;
  std::vector<std::pair<std::string_view, const VariantHolder*>> declared;
  for (const auto& [name, value] : consts.Items())
    if (!predeclared.Find(name)) declared.emplace_back(name, &value);
  if (declared.empty()) return;
  TFilerWriter writer(stream);
  writer.WriteString(kDeclConstsMarker);
  writer.WriteInteger(int32_t(declared.size()));
  for (const auto& [name, holder] : declared) {
    const VariantHolder& value = *holder;
    writer.WriteString(name);
    writer.WriteInteger(value.get().vt);
    writeConstant(writer, value.get());
  }
}

void writeUses(std::vector<uint8_t>& stream, const std::vector<std::string>& uses) {
  if (uses.empty()) return;
  TFilerWriter writer(stream);
  writer.WriteString(kUsesMarker);
  writer.WriteString(joinLines(std::vector<std::string_view>(uses.begin(), uses.end())));
}

void appendInt32(std::vector<uint8_t>& stream, int32_t value) {
  uint8_t bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  stream.insert(stream.end(), bytes, bytes + sizeof value);
}

// --- Reading ----------------------------------------------------------------------------

// A count read from the stream; each counted item takes at least one byte, so a count
// beyond what remains is a corrupt stream rather than a reason to allocate.
int32_t readCount(TFilerReader& reader, size_t remaining) {
  const int32_t count = reader.ReadInteger();
  if (count < 0 || size_t(count) > remaining) raiseStreamReadError();
  return count;
}

// A failure inside an entry leaves by exception before the entry is added, so no entry
// that was read only in part is ever attached to its name; reading stops there.
void readIdentList(TFilerReader& reader, TIdentList& list) {
  for (std::string& name : sortedUniqueLines(reader.ReadString())) {
    auto item = std::make_unique<TIdentListItem>();
    item->Value = reader.ReadInteger();
    item->Kind = uint8_t(reader.ReadInteger());
    for (std::string& param : splitLines(reader.ReadString()))
      item->Params.emplace_back(std::move(param), TParamMode(reader.ReadInteger()));
    item->Name = std::move(name);
    list.Add(std::move(item));
  }
}

Variant readConstant(TFilerReader& reader) {
  switch (reader.ReadValue()) {
    case TValueType::vaNull: return Variant::null();
    case TValueType::vaNil: return Variant::empty();
    case TValueType::vaInt8: return Variant::fromByte(uint8_t(reader.ReadInt8()));
    case TValueType::vaInt16: return Variant::fromSmallint(reader.ReadInt16());
    case TValueType::vaInt32: return Variant::fromInt(reader.ReadInt32());
    case TValueType::vaExtended: return Variant::fromDouble(double(reader.ReadExtended()));
    case TValueType::vaString: {
      const uint8_t length = uint8_t(reader.ReadInt8());
      return Variant::fromString(reader.ReadBytes(length));
    }
    case TValueType::vaLString: return Variant::fromString(reader.ReadBytes(reader.ReadInt32()));
    case TValueType::vaFalse: return Variant::fromBool(false);
    case TValueType::vaTrue: return Variant::fromBool(true);
    default: raiseStreamReadError();
  }
}

TSavedSymbols readSymbols(TFilerReader& reader, size_t remaining, int32_t& version) {
  TSavedSymbols symbols;
  const int32_t first = reader.ReadInteger();
  if (first == -1) {
    version = reader.ReadInteger();
    symbols.NextSlot = reader.ReadInteger();
  } else {
    version = 2;
    symbols.NextSlot = first;
  }
  readIdentList(reader, symbols.LabelNames);
  readIdentList(reader, symbols.Idents);
  for (int32_t n = readCount(reader, remaining); n > 0; --n)
    symbols.Consts.push_back(VariantHolder::adopt(readConstant(reader)));
  for (int32_t n = readCount(reader, remaining); n > 0; --n) {
    TIDLabelItem label;
    label.Referenced = reader.ReadBoolean();
    label.Placed = reader.ReadBoolean();
    label.Position = reader.ReadInteger();
    symbols.Labels.Items.push_back(label);
  }
  for (int32_t n = readCount(reader, remaining); n > 0; --n) {
    TProgItem item;
    item.Op = reader.ReadInteger();
    item.A = reader.ReadInteger();
    item.B = reader.ReadInteger();
    item.Line = reader.ReadInteger();
    item.Col = reader.ReadInteger();
    symbols.Code.push_back(item);
  }
  return symbols;
}

std::vector<int32_t> readNumbers(TFilerReader& reader, size_t remaining) {
  std::vector<int32_t> numbers(size_t(readCount(reader, remaining)));
  for (int32_t& n : numbers) n = reader.ReadInteger();
  return numbers;
}

// Whether a section with this marker (a short string) starts at position.
bool sectionFollows(std::span<const uint8_t> stream, size_t position, std::string_view marker) {
  const size_t size = marker.size();
  if (stream.size() - position < 2 + size) return false;
  return stream[position] == uint8_t(TValueType::vaString) && stream[position + 1] == size &&
         std::memcmp(stream.data() + position + 2, marker.data(), size) == 0;
}

// The defaults and bounds section, when one follows the image; checked against the tables
// so that a default always names a pool constant of a parameter the routine has.
void readExtras(std::span<const uint8_t> stream, size_t& position, TSavedSymbols& symbols) {
  if (!sectionFollows(stream, position, kExtrasMarker)) return;
  const size_t remaining = stream.size() - position;
  TFilerReader reader(stream, position);
  reader.ReadString();
  if (reader.ReadInteger() != kExtrasVersion) raiseStreamReadError();
  for (int32_t n = readCount(reader, remaining); n > 0; --n) {
    const int32_t index = symbols.Idents.IndexOf(reader.ReadString());
    std::vector<int32_t> defaults = readNumbers(reader, remaining);
    std::vector<int32_t> bounds = readNumbers(reader, remaining);
    if (index < 0 || bounds.size() % 2 != 0) raiseStreamReadError();
    TIdentListItem& item = symbols.Idents.Item(index);
    if (defaults.size() > item.Params.size()) raiseStreamReadError();
    for (int32_t d : defaults)
      if (d < 0 || size_t(d) >= symbols.Consts.size()) raiseStreamReadError();
    item.Defaults = std::move(defaults);
    item.Bounds = std::move(bounds);
  }
}

bool isPlainKind(VARTYPE vt) {
  switch (vt) {
    case varSmallint: case varInteger: case varByte: case varShortInt: case varWord: case varLongWord:
    case varInt64: case varSingle: case varDouble: case varDate: case varCurrency: case varBoolean:
    case varString: return true;
    default: return false;
  }
}

void readDeclConsts(std::span<const uint8_t> stream, size_t& position, TSavedSymbols& symbols) {
  if (!sectionFollows(stream, position, kDeclConstsMarker)) return;
  const size_t remaining = stream.size() - position;
  TFilerReader reader(stream, position);
  reader.ReadString();
  for (int32_t n = readCount(reader, remaining); n > 0; --n) {
    std::string name = reader.ReadString();
    const int32_t vt = reader.ReadInteger();
    // Integers signed, unlike the pool's: the kind written restores the range.
    const TValueType type = reader.NextValue();
    const bool integer = type == TValueType::vaInt8 || type == TValueType::vaInt16 || type == TValueType::vaInt32;
    VariantHolder value =
        VariantHolder::adopt(integer ? Variant::fromInt(reader.ReadInteger()) : readConstant(reader));
    if (vt != value.get().vt && isPlainKind(VARTYPE(vt))) {
      VariantHolder converted;
      try {
        varChangeType(converted.get(), value.get(), VARTYPE(vt));
      } catch (const std::exception&) {
        raiseStreamReadError();  // a value that never had that kind: the section is corrupt
      }
      value = std::move(converted);
    }
    symbols.DeclConsts.emplace_back(std::move(name), std::move(value));
  }
}

void readUses(std::span<const uint8_t> stream, size_t& position, TSavedSymbols& symbols) {
  if (!sectionFollows(stream, position, kUsesMarker)) return;
  TFilerReader reader(stream, position);
  reader.ReadString();
  symbols.UsesNames = splitLines(reader.ReadString());
}

}  // namespace

void writeProgram(const THalCompiler& compiler, std::span<const uint8_t> image,
                  std::vector<uint8_t>& stream) {
  {
    TFilerWriter writer(stream);
    writeSymbols(writer, compiler);
  }
  appendInt32(stream, int32_t(image.size()));
  stream.insert(stream.end(), image.begin(), image.end());
  writeExtras(stream, compiler.Idents());
  writeDeclConsts(stream, compiler.DeclConsts());
  writeUses(stream, compiler.UsesNames());
}

bool looksLikeSavedProgram(std::span<const uint8_t> stream) {
  if (stream.empty()) return false;
  const auto type = TValueType(stream[0]);
  return type == TValueType::vaInt8 || type == TValueType::vaInt16 || type == TValueType::vaInt32;
}

TLoadedProgram readProgram(std::span<const uint8_t> stream, size_t& position) {
  size_t at = std::min(position, stream.size());
  TLoadedProgram loaded;
  TSavedSymbols symbols;
  {
    TFilerReader reader(stream, at);
    symbols = readSymbols(reader, stream.size() - at, loaded.Version);
  }
  int32_t length = 0;
  if (stream.size() - at < sizeof length) raiseStreamReadError();
  std::memcpy(&length, stream.data() + at, sizeof length);
  at += sizeof length;
  if (length < 0 || size_t(length) > stream.size() - at) raiseStreamReadError();
  loaded.Image.assign(stream.begin() + ptrdiff_t(at), stream.begin() + ptrdiff_t(at + size_t(length)));
  at += size_t(length);
  try {
    script_vm::readProgramImage(loaded.Image);
  } catch (const script_vm::ImageCountError&) {
    raiseStreamReadError();  // a count the image cannot back: nothing is allocated for it
  } catch (const script_vm::ImageError&) {
    // Other faults of the image are the program's to report when it is built.
  }
  readExtras(stream, at, symbols);
  readDeclConsts(stream, at, symbols);
  readUses(stream, at, symbols);
  loaded.Compiler = std::make_unique<THalCompiler>(std::move(symbols));
  position = at;
  return loaded;
}

}  // namespace compiler
