/*
 * Checks the saved form of a compiled script. compile() turns source into symbol tables and an
 * image, save() puts both into one byte stream, and load() reads them back into a new THalCompiler
 * and image. Tests compare the bytes themselves or the tables before and after the trip, then cut
 * or change streams and look for EReadError. Tables and image are passed to writeProgram
 * separately, so they must come from the same compile. Optional sections follow the image, and
 * several tests choose scripts without them so that the image ends the stream.
 */
#include "script_compiler/saved_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/automation/variant_ops.h"
#include "script_compiler/filer_values.h"
#include "script_compiler/tests/program_services.h"
#include "script_vm/bin_prog.h"
#include "script_vm/program_image.h"

namespace compiler {
namespace {

using automation::Variant;
using automation::VariantHolder;
using Bytes = std::vector<uint8_t>;

// Returns a unique_ptr because TIdentList::Add takes the entry over. Defaults and Bounds stay
// empty unless the caller fills them before adding it.
std::unique_ptr<TIdentListItem> entry(std::string name, int32_t value, uint8_t kind,
                                      std::vector<std::pair<std::string, TParamMode>> params = {}) {
  auto item = std::make_unique<TIdentListItem>();
  item->Name = std::move(name);
  item->Value = value;
  item->Kind = kind;
  item->Params = std::move(params);
  return item;
}

struct Compiled {
  std::unique_ptr<THalCompiler> compiler;
  Bytes image;
};

// The compiler gets the image's address as its output and fills it during Compile(), so the image
// can be used only after that call.
Compiled compile(const std::string& source) {
  Compiled c;
  c.compiler = std::make_unique<THalCompiler>(source, nullptr, &c.image);
  c.compiler->Compile();
  return c;
}

Bytes save(const THalCompiler& compiler, const Bytes& image) {
  Bytes stream;
  writeProgram(compiler, image, stream);
  return stream;
}

// Drops the end position, so bytes left over after the program go unnoticed here; a test that
// cares about them calls readProgram itself.
TLoadedProgram load(const Bytes& stream) {
  size_t position = 0;
  return readProgram(stream, position);
}

// The read error that loading must raise, or a note of what happened instead.
std::string loadError(const Bytes& stream) {
  try {
    load(stream);
  } catch (const EReadError& e) {
    return e.message();
  } catch (const std::exception& e) {
    // The prefix keeps another exception type from passing as a read error when its text happens
    // to be the same.
    return std::string("other: ") + e.what();
  }
  return "(loaded)";
}

void expectSameIdents(const TIdentList& a, const TIdentList& b) {
  // Stops before the loop could index past the shorter list. A failed ASSERT leaves only this
  // helper; the calling test goes on.
  ASSERT_EQ(a.Count(), b.Count());
  for (int32_t i = 0; i < a.Count(); ++i) {
    const TIdentListItem& x = a.Item(i);
    const TIdentListItem& y = b.Item(i);
    EXPECT_EQ(x.Name, y.Name);
    EXPECT_EQ(x.Value, y.Value) << x.Name;
    EXPECT_EQ(x.Kind, y.Kind) << x.Name;
    EXPECT_EQ(x.Params, y.Params) << x.Name;
    EXPECT_EQ(x.Defaults, y.Defaults) << x.Name;
    EXPECT_EQ(x.Bounds, y.Bounds) << x.Name;
  }
}

void expectSameCode(const std::vector<TProgItem>& a, const std::vector<TProgItem>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].Op, b[i].Op) << i;
    EXPECT_EQ(a[i].A, b[i].A) << i;
    EXPECT_EQ(a[i].B, b[i].B) << i;
    EXPECT_EQ(a[i].Line, b[i].Line) << i;
    EXPECT_EQ(a[i].Col, b[i].Col) << i;
  }
}

// Shared by several tests, so it uses much of the language at once: a label with a goto, declared
// constants, a two-dimensional array, a var parameter, a default value and character codes.
// Removing a feature here leaves the comparisons below with less to compare.
const char* const kScript = R"(
program Demo;
label Done;
const Greeting = 'hi'; Ratio = 2.5;
var x: array[1..3, 0..1] of Integer;
    s, t: string;
    n: Integer;
function Twice(a: Integer; var b: Integer; const c: Integer = 4): Integer;
var k: Integer;
begin
  k := a * 2;
  b := k + c;
  Result := k
end;
procedure Show(v);
begin
  s := v
end;
begin
  t := Greeting + 'x';
  x[1, 0] := 2;
  Show(Twice(1, n) + Ratio);
  if t = '' then goto Done;
  s := 'a very long text' + #13#10;
Done:
end.
)";

TEST(SavedProgram, EveryTableIsWrittenByteForByte) {
  TSavedSymbols symbols;
  symbols.NextSlot = 2;
  symbols.LabelNames.Add(entry("L1", 0, 0));
  symbols.Idents.Add(entry("F", 7, TIdentListItem::kFunction, {{"a", pmByValue}, {"b", pmByReference}}));
  // Added after F, yet expected before it in the bytes below: the order of the list is not the
  // order of the Add calls.
  symbols.Idents.Add(entry("", 0, TIdentListItem::kProcedure));
  symbols.Consts.emplace_back(Variant::fromInt(5));
  symbols.Consts.push_back(VariantHolder::adopt(Variant::fromString("s")));
  symbols.Consts.emplace_back(Variant::empty());
  symbols.Labels.Items.push_back({3, 1, 0});
  // Five different values, so that two swapped fields would show in the bytes.
  symbols.Code.push_back({1, 2, 3, 4, 5});
  THalCompiler compiler(std::move(symbols));

  // The names of a list go into one string with a CR LF after each, so L1 has length 4, and the
  // empty name together with F has length 2 + 3 = 5. Parameter names are joined the same way,
  // giving 6 for a and b, with their modes after them. The image's length is a plain four-byte
  // integer, low byte first.
  const Bytes expected = {
      2, 0xFF, 2, 3, 2, 2,                                   // -1, version 3, FNextSlot
      6, 4, 'L', '1', 13, 10, 2, 0, 2, 0, 6, 0,              // label names
      6, 5, 13, 10, 'F', 13, 10,                             // identifier names
      2, 0, 2, 1, 6, 0,                                      // the main program
      2, 7, 2, 2, 6, 6, 'a', 13, 10, 'b', 13, 10, 2, 0, 2, 1,  // F(a; var b)
      2, 3, 2, 5, 6, 1, 's', 13,                             // constants
      2, 1, 9, 8, 2, 3,                                      // labels
      2, 1, 2, 1, 2, 2, 2, 3, 2, 4, 2, 5,                    // code: Op A B Line Col
      2, 0, 0, 0, 0xDE, 0xAD,                                // the image
  };
  EXPECT_EQ(save(compiler, {0xDE, 0xAD}), expected);
}

TEST(SavedProgram, ScriptWithoutRoutinesStartsWithMinusOneAndVersion3) {
  const Compiled c = compile("begin end.");
  const Bytes stream = save(*c.compiler, c.image);
  ASSERT_GE(stream.size(), 4u);
  // The leading -1 announces that a version number follows. Without it the first integer is taken
  // as the next slot of a version 2 program.
  EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 4), (Bytes{2, 0xFF, 2, 3}));
  // The image follows its raw length at the very end: nothing trails it.
  Bytes tail(stream.end() - ptrdiff_t(c.image.size()), stream.end());
  EXPECT_EQ(tail, c.image);
  EXPECT_EQ(load(stream).Version, 3);
}

TEST(SavedProgram, CompiledScriptRoundTrips) {
  const Compiled c = compile(kScript);
  const Bytes stream = save(*c.compiler, c.image);
  TLoadedProgram loaded = load(stream);
  const THalCompiler& back = *loaded.Compiler;

  EXPECT_EQ(loaded.Image, c.image);
  EXPECT_EQ(back.NextSlot(), c.compiler->NextSlot());
  expectSameIdents(back.LabelNames(), c.compiler->LabelNames());
  expectSameIdents(back.Idents(), c.compiler->Idents());
  expectSameCode(back.Code(), c.compiler->Code());
  ASSERT_EQ(back.Labels().Items.size(), c.compiler->Labels().Items.size());
  for (size_t i = 0; i < back.Labels().Items.size(); ++i) {
    EXPECT_EQ(back.Labels().Items[i].Position, c.compiler->Labels().Items[i].Position);
    EXPECT_EQ(back.Labels().Items[i].Referenced, c.compiler->Labels().Items[i].Referenced);
    EXPECT_EQ(back.Labels().Items[i].Placed, c.compiler->Labels().Items[i].Placed);
  }
  ASSERT_EQ(back.Consts().size(), c.compiler->Consts().size());
  // Only the texts are compared, because the filer may change a constant's kind: a small integer
  // comes back as a varByte. A constant of -1 in the pool would differ even as text, since it
  // comes back as 255.
  for (size_t i = 0; i < back.Consts().size(); ++i)
    EXPECT_EQ(automation::varToUtf8(back.Consts()[i].get()),
              automation::varToUtf8(c.compiler->Consts()[i].get()));
  // Saving what was loaded gives the same bytes again.
  EXPECT_EQ(save(back, loaded.Image), stream);
}

TEST(SavedProgram, LoadedImageRunsLikeTheCompiledOne) {
  const Compiled c = compile(
      "var a, b; function Sq(n): Integer; begin Result := n * n end;"
      "begin a := 6; b := Sq(a) + a end.");
  const TLoadedProgram loaded = load(save(*c.compiler, c.image));
  // The routine table is built from the loaded identifiers, so the call of Sq depends on what came
  // out of the stream. The services must outlive prog, which is given their address.
  testing::ProgramServices services(loaded.Compiler->Idents());
  script_vm::TBinProg prog(loaded.Image, &services);
  prog.Run(0, nullptr, 0, nullptr, nullptr);
  ASSERT_GE(prog.FGlobals.size(), 2u);
  // Globals are numbered in the order of declaration, so index 1 is b: 6 * 6 + 6 = 42.
  EXPECT_EQ(automation::varToInt32(prog.FGlobals[1]), 42);
}

TEST(SavedProgram, DefaultsAndBoundsTravelAfterTheImage) {
  const Compiled c = compile(kScript);
  const TLoadedProgram loaded = load(save(*c.compiler, c.image));
  const TIdentList& idents = loaded.Compiler->Idents();
  // The script declares Twice; the lookup ignores case.
  const TIdentListItem& twice = idents.Item(idents.IndexOf("twice"));
  // One entry for three parameters, as only c has a default. The entry is an index into the
  // constant pool and not the value, so the next check goes through Consts() to reach the 4.
  ASSERT_EQ(twice.Defaults.size(), 1u);
  EXPECT_EQ(automation::varToInt32(loaded.Compiler->Consts()[size_t(twice.Defaults[0])].get()), 4);

  // The compiler drops an array's bounds once it has emitted its creation; a table that
  // still holds them keeps them too.
  TSavedSymbols symbols;
  auto array = entry("A", 0x200000, TIdentListItem::kVariable);
  // Low and high bound of each dimension in turn, as for array[1..3, 0..1] in kScript.
  array->Bounds = {1, 3, 0, 1};
  symbols.Idents.Add(std::move(array));
  THalCompiler withBounds(std::move(symbols));
  // With an empty image the section follows directly after the zero length.
  const TLoadedProgram again = load(save(withBounds, {}));
  EXPECT_EQ(again.Compiler->Idents().Item(0).Bounds, (std::vector<int32_t>{1, 3, 0, 1}));
}

TEST(SavedProgram, OlderWritersProgramHasNoDefaultsOrBounds) {
  const Compiled c = compile(kScript);
  const Bytes stream = save(*c.compiler, c.image);
  // Everything before the defaults section is what an older writer made and reader reads.
  const std::string marker = std::string("\x06\x0F") + "Defaults&Bounds";
  // Takes the last match, since the section lies behind the tables and the image, where the same
  // bytes could occur by chance.
  const auto sectionStart = std::find_end(stream.begin(), stream.end(), marker.begin(), marker.end());
  ASSERT_NE(sectionStart, stream.end());
  const Bytes old(stream.begin(), sectionStart);
  const TLoadedProgram loaded = load(old);
  EXPECT_EQ(loaded.Image, c.image);
  const TIdentList& idents = loaded.Compiler->Idents();
  EXPECT_TRUE(idents.Item(idents.IndexOf("Twice")).Defaults.empty());
}

TEST(SavedProgram, ConstantsComeBackInTheFilersKinds) {
  struct Case {
    VariantHolder written;
    automation::VARTYPE readKind;
    std::string readText;
  };
  // Integers are written in the smallest size that holds them with a sign, but a one-byte value is
  // read back unsigned: -1 becomes 255, while 200 doesn't fit a signed byte and returns as a
  // varSmallint. Currency counts ten-thousandths, so 12345 reads as 1.2345. An Int64 comes back as
  // text.
  const Case cases[] = {
      {Variant::empty(), automation::varEmpty, ""},
      {Variant::null(), automation::varNull, ""},
      {Variant::fromSmallint(7), automation::varByte, "7"},
      {Variant::fromInt(-1), automation::varByte, "255"},
      {Variant::fromInt(200), automation::varSmallint, "200"},
      {Variant::fromInt(100000), automation::varInteger, "100000"},
      {Variant::fromByte(9), automation::varByte, "9"},
      {Variant::fromSingle(1.5f), automation::varDouble, "1.5"},
      {Variant::fromDouble(0.1), automation::varDouble, "0.1"},
      {Variant::fromCurrency(12345), automation::varDouble, "1.2345"},
      {Variant::fromDate(3.0), automation::varDouble, "3"},
      {Variant::fromBool(true), automation::varBoolean, "True"},
      {Variant::fromBool(false), automation::varBoolean, "False"},
      {Variant::fromInt64(5), automation::varString, "5"},
      {VariantHolder::adopt(Variant::fromUtf8AsWide("wide")), automation::varString, "wide"},
  };
  // All constants share one stream, so reading one with the wrong length would also upset those
  // after it.
  TSavedSymbols symbols;
  for (const Case& c : cases) symbols.Consts.emplace_back(c.written);
  THalCompiler compiler(std::move(symbols));
  const TLoadedProgram loaded = load(save(compiler, {}));
  ASSERT_EQ(loaded.Compiler->Consts().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Variant& v = loaded.Compiler->Consts()[i].get();
    EXPECT_EQ(v.vt, cases[i].readKind) << i;
    EXPECT_EQ(automation::varToUtf8(v), cases[i].readText) << i;
  }
}

TEST(SavedProgram, FirstIntegerOtherThanMinusOneIsVersion2) {
  Bytes stream;
  {
    // The writer buffers. The block ends its life before the image is appended below, so that the
    // tables are in the stream first.
    TFilerWriter w(stream);
    w.WriteInteger(5);  // FNextSlot, no version
    // Two empty name lists for labels and identifiers, then zero counts for constants, labels and
    // code.
    for (int list = 0; list < 2; ++list) w.WriteString("");
    for (int table = 0; table < 3; ++table) w.WriteInteger(0);
  }
  // The image's length as four raw bytes, low byte first, then its single byte. These go around
  // the writer, which would put a kind byte before the number.
  stream.insert(stream.end(), {1, 0, 0, 0, 0x42});
  const TLoadedProgram loaded = load(stream);
  EXPECT_EQ(loaded.Version, 2);
  EXPECT_EQ(loaded.Compiler->NextSlot(), 5);
  EXPECT_EQ(loaded.Image, (Bytes{0x42}));
  EXPECT_EQ(loaded.Compiler->Idents().Count(), 0);
}

TEST(SavedProgram, ReadingStopsAfterThePositionOfItsLastByte) {
  const Compiled c = compile("var a; begin a := 1 end.");
  Bytes stream = save(*c.compiler, c.image);
  const size_t end = stream.size();
  // These bytes have the form of a string, just like the name that opens an optional section. The
  // reader has to look at them, see that the name is not one of its own, and put the position
  // back.
  stream.insert(stream.end(), {6, 3, 'x', 'y', 'z'});  // someone else's data
  size_t position = 0;
  readProgram(stream, position);
  EXPECT_EQ(position, end);
}

TEST(SavedProgram, TruncatedProgramsAreReadErrors) {
  // The script has no default values, declared constants or units, so the stream ends with the
  // image. With an optional section behind it, the cut at the image's end would leave a valid
  // program and the loop would fail there.
  const Compiled c = compile("var a; function F(x): Integer; begin Result := x end; begin a := F(2) end.");
  const Bytes stream = save(*c.compiler, c.image);
  for (size_t cut = 0; cut < stream.size(); ++cut)
    EXPECT_EQ(loadError(Bytes(stream.begin(), stream.begin() + ptrdiff_t(cut))), kStreamReadError)
        << "cut at " << cut;
}

// Counts inside the image are checked before anything is allocated for them: a few
// changed bytes once asked for gigabytes of globals.
TEST(SavedProgram, ImageCountsBeyondTheFileOrTheLimitAreReadErrors) {
  const Compiled c = compile("var a; begin a := 1 end.");
  const Bytes whole = save(*c.compiler, c.image);
  // Counting back from the end finds the image only because this script has no optional sections
  // after it.
  const size_t imageStart = whole.size() - c.image.size();
  // Works on a copy, so a case has just its own change.
  auto patched = [&](size_t at, int32_t value) {
    Bytes stream = whole;
    std::memcpy(stream.data() + at, &value, sizeof value);
    return stream;
  };
  // The number of globals is a four-byte integer that starts 8 bytes before the end of the image.
  const size_t globals = whole.size() - 8;
  // The limit itself still loads and one more does not. The last case overwrites the constant
  // count at the image's start with the image's size: a constant takes at least one byte and the
  // count has used four, so that many can't fit.
  struct Case {
    const char* what;
    Bytes stream;
    std::string_view error;
  } cases[] = {
      {"globals 2^31 - 1", patched(globals, INT32_MAX), kStreamReadError},
      {"globals just past the limit", patched(globals, script_vm::kMaxGlobalCount + 1), kStreamReadError},
      {"globals at the limit", patched(globals, script_vm::kMaxGlobalCount), "(loaded)"},
      {"constants beyond the image", patched(imageStart, int32_t(c.image.size())), kStreamReadError},
  };
  for (const Case& k : cases) EXPECT_EQ(loadError(k.stream), k.error) << k.what;
}

TEST(SavedProgram, MalformedSymbolSectionsAreReadErrors) {
  // Writes a valid start: the -1, version 3, next slot 0 and no label names. The tail continues
  // with the identifier names, so what it writes first must be that list.
  auto symbolSection = [](const std::function<void(TFilerWriter&)>& tail) {
    Bytes stream;
    TFilerWriter w(stream);
    w.WriteInteger(-1);
    w.WriteInteger(3);
    w.WriteInteger(0);
    w.WriteString("");
    tail(w);
    // The writer is still alive when the stream is returned, so its buffer has to be emptied by
    // hand.
    w.FlushBuffer();
    return stream;
  };
  // An identifier entry whose kind is a string: the entry is dropped and reading stops.
  EXPECT_EQ(loadError(symbolSection([](TFilerWriter& w) {
              w.WriteString("A\r\n");
              w.WriteInteger(1);
              w.WriteString("kind");
            })),
            kStreamReadError);
  // An unknown constant type byte.
  EXPECT_EQ(loadError(symbolSection([](TFilerWriter& w) {
              w.WriteString("");
              w.WriteInteger(1);
              w.WriteValue(TValueType(7));
            })),
            kStreamReadError);
  // A negative or impossible count.
  EXPECT_EQ(loadError(symbolSection([](TFilerWriter& w) {
              w.WriteString("");
              w.WriteInteger(-3);
            })),
            kStreamReadError);
  EXPECT_EQ(loadError(symbolSection([](TFilerWriter& w) {
              w.WriteString("");
              w.WriteInteger(1 << 30);
            })),
            kStreamReadError);
}

TEST(SavedProgram, DefaultsSectionIsCheckedAgainstTheTables) {
  const Compiled c = compile("function F(a: Integer = 1): Integer; begin Result := a end; begin end.");
  const Bytes good = save(*c.compiler, c.image);
  // Shows that the unchanged stream loads, so the error below comes from the one changed byte.
  ASSERT_EQ(loadError(good), "(loaded)");
  // The default index is the section's last Integer (an int8): point it outside the pool.
  Bytes bad = good;
  // This is the stream's last byte because the script declares no constants and uses no units.
  // 0x70 is 112, still positive as an int8 and far beyond the few constants of this script.
  bad.back() = 0x70;
  EXPECT_EQ(loadError(bad), kStreamReadError);
}

TEST(SavedProgram, GarbageNeverCrashesTheReader) {
  const Compiled c = compile(kScript);
  const Bytes valid = save(*c.compiler, c.image);
  // The fixed seed gives the same streams on each run, so a failing round can be repeated.
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    Bytes stream = valid;
    const int flips = 1 + int(random() % 4);
    // A new byte may equal the old one or hit a string's text, so some streams still load; that is
    // allowed.
    for (int f = 0; f < flips; ++f) stream[random() % stream.size()] = uint8_t(random());
    // Shortens every third round, after the changes: the result may be empty, and the index above
    // would then divide by zero.
    if (round % 3 == 0) stream.resize(random() % stream.size());
    try {
      load(stream);
    } catch (const rtl::Exception&) {
      // Read errors are expected; anything else would escape the test.
    }
  }
}

TEST(ProgramImage, ConstantsTakeTheirSpecifiedKindBytes) {
  struct Case {
    VariantHolder value;
    Bytes bytes;
  };
  // The integers sit at the edges of the sizes: 127 is the largest in one byte, 128 needs two, and
  // -32769 is one below the two-byte range and takes four. A True is its kind byte alone, and an
  // empty string still has its four-byte length.
  const Case cases[] = {
      {Variant::fromInt(127), {0, 0x7F}},
      {Variant::fromInt(128), {1, 0x80, 0x00}},
      {Variant::fromInt(-32769), {2, 0xFF, 0x7F, 0xFF, 0xFF}},
      {Variant::fromBool(true), {7}},
      {VariantHolder::adopt(Variant::fromString("")), {4, 0, 0, 0, 0}},
      {Variant::fromSingle(1.5f), {9, 0x00, 0x00, 0xC0, 0x3F}},
  };
  for (const Case& c : cases) {
    script_vm::ImageWriter writer;
    ASSERT_TRUE(writer.addConst(c.value.get()));
    const Bytes image = writer.finish(0, 0);
    // Skips the four-byte constant count at the start of the image.
    const Bytes constBytes(image.begin() + 4, image.begin() + 4 + ptrdiff_t(c.bytes.size()));
    EXPECT_EQ(constBytes, c.bytes);
    const script_vm::ProgramImage read = script_vm::readProgramImage(image);
    ASSERT_EQ(read.consts.size(), 1u);
    // A single is stored in four bytes but read as a double. 1.5 is exact in both, so the values
    // can be compared with ==.
    if (c.value->vt == automation::varSingle) {
      EXPECT_EQ(read.consts[0]->vt, automation::varDouble);
      EXPECT_EQ(read.consts[0]->dblVal, 1.5);
    }
  }
}

TEST(SavedProgram, DeclaredConstantsComeBackWithTheirKinds) {
  const Compiled c = compile(
      "const Neg = -1; Big = 100000; Half = 0.5; Name = 'x'; Yes = True;\n"
      "begin end.");
  const TLoadedProgram loaded = load(save(*c.compiler, c.image));
  // Some names are spelled in another case than in the script, because Find ignores case. The
  // script doesn't declare pi; it is predefined and must be there after loading too. Unlike the
  // pool, this table has to keep the kinds, so Neg stays -1.
  struct Case {
    const char* name;
  } cases[] = {{"Neg"}, {"big"}, {"Half"}, {"NAME"}, {"Yes"}, {"pi"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Variant* before = c.compiler->DeclConsts().Find(k.name);
    const Variant* after = loaded.Compiler->DeclConsts().Find(k.name);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->vt, before->vt);
    EXPECT_EQ(automation::varToUtf8(*after), automation::varToUtf8(*before));
  }
}

TEST(SavedProgram, UsesClausesNamesTravelOnceInOrder) {
  const Compiled c = compile("uses Alpha, beta;\nuses ALPHA, Gamma;\nbegin end.");
  // ALPHA repeats Alpha in another case and is dropped; the first spelling and its place stay.
  EXPECT_EQ(c.compiler->UsesNames(), (std::vector<std::string>{"Alpha", "beta", "Gamma"}));
  EXPECT_EQ(load(save(*c.compiler, c.image)).Compiler->UsesNames(), c.compiler->UsesNames());
}

// An optional section is written only when it has something to hold. Predefined names such as pi
// must not count as declared constants here, or the stream would go on after the image.
TEST(SavedProgram, ScriptWithoutConstantsOrUnitsEndsWithTheImage) {
  const Compiled c = compile("begin end.");
  const Bytes stream = save(*c.compiler, c.image);
  ASSERT_GE(stream.size(), c.image.size());
  EXPECT_TRUE(std::equal(c.image.begin(), c.image.end(), stream.end() - ptrdiff_t(c.image.size())));
}

TEST(SavedProgram, CutsInTheOptionalSectionsAreReadErrors) {
  const Compiled c = compile("uses Alpha;\nconst Neg = -1;\nbegin end.");
  const Bytes stream = save(*c.compiler, c.image);
  // The length byte is 17 (0x11). The text is a separate literal because its D would otherwise
  // continue the hex escape.
  const std::string marker = std::string("\x06\x11") + "DeclaredConstants";
  const auto start = std::search(stream.begin(), stream.end(), marker.begin(), marker.end());
  ASSERT_NE(start, stream.end());
  // Starts one byte into the section's name: a cut right at start would leave a complete program
  // without either section.
  for (auto cut = start + 1; cut < stream.end(); ++cut) {
    const size_t length = size_t(cut - stream.begin());
    const Bytes part(stream.begin(), cut);
    const std::string error = loadError(part);
    // A cut exactly between the two sections leaves a valid program without the units.
    if (error == "(loaded)") {
      EXPECT_TRUE(load(part).Compiler->UsesNames().empty()) << length;
      continue;
    }
    EXPECT_EQ(error, kStreamReadError) << length;
  }
}

TEST(SavedProgram, RecognisedByItsFirstByte) {
  const Compiled c = compile("begin end.");
  const Bytes saved = save(*c.compiler, c.image);
  // Saved programs start with the kind byte of an integer, 2 or 3 in these cases, which are
  // control characters that source text doesn't begin with. One byte is enough to decide, and
  // empty input is not a saved program.
  struct Case {
    Bytes bytes;
    bool saved;
  } cases[] = {
      {saved, true},
      {Bytes(saved.begin(), saved.begin() + 1), true},  // cut short: still told apart
      {{0x03, 0x10, 0x00, 0x06, 0x00}, true},           // an older writer's Integer
      {{'b', 'e', 'g', 'i', 'n'}, false},
      {{'/', '/'}, false},
      {{0xEF, 0xBB, 0xBF, 'b'}, false},  // a byte-order mark before source text
      {{}, false},
  };
  for (const Case& k : cases) EXPECT_EQ(looksLikeSavedProgram(k.bytes), k.saved) << k.bytes.size();
}

}  // namespace
}  // namespace compiler
