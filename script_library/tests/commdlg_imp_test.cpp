/*
 * Calls the dialog routines by name, as a script does, with a scripted prompter answering in place
 * of real dialogs. A typical test prepares a record, queues an answer, makes the call, and then
 * compares the request the prompter received, the fields written back and the code from
 * CommDlgExtendedError. That code is state left by the last dialog call, so it has to be read
 * before the next one. With no answer queued, file and colour dialogs count as cancelled, while a
 * find dialog counts as one that could not be shown.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/scripted_prompter.h"
#include "script_library/commdlg_imp.h"
#include "script_library/commdlg_records.h"
#include "script_library/messages_imp.h"
#include "script_library/tests/win_units_test_support.h"

namespace script_library::testing {
namespace {

namespace sc = script_component;
using namespace commdlg;

// The codes CommDlgExtendedError is expected to give after a refusal or failure. Zero stands for
// no error and also follows a cancelled dialog.
constexpr int32_t kStructSize = 1, kNoHook = 0xB, kNoTemplate = 3, kDialogFailure = 0xFFFF,
                  kNoDefaultPrinter = 0x1008, kMaxLessThanMin = 0x2002, kBufferTooSmall = 0x3003,
                  kBufferLengthZero = 0x4001;

// Dialogs are answered by the scripted prompter, which keeps what each was asked.
class CommdlgTest : public ::testing::Test {
 protected:
  void SetUp() override { commdlg_imp().start(); }
  // Some tests stop the unit, or the engine as well, in their own body, so both calls here must
  // bear being made a second time.
  void TearDown() override {
    stopStartedUnits();
    rtl::stopEngine();
  }
  static std::string extendedError() { return callGlobal("CommDlgExtendedError"); }
  // A new record of the type with its size set, as a script prepares it.
  static VariantHolder prepared(std::string_view type, int32_t size, int32_t flags = 0) {
    VariantHolder record = newRecord(type);
    put(record->pdispVal, "lStructSize", {num(size)});
    put(record->pdispVal, "Flags", {num(flags)});
    return record;
  }
  // Declared before scoped, which is initialized from it; members are built in order of
  // declaration.
  std::shared_ptr<ui::ScriptedPrompter> answers = std::make_shared<ui::ScriptedPrompter>();
  ui::ScopedPrompter scoped{answers};
};

TEST_F(CommdlgTest, RegistersTheTablesRecordsRoutinesAndConstantsInOrder) {
  std::vector<NameEntry> table = readNameTable("commdlg_imp");
  ASSERT_EQ(namesOfKind(table, "record").size(), 22u);
  ASSERT_EQ(namesOfKind(table, "routine").size(), 28u);
  // Numeric and text constants are separate kinds in the table but are counted together here.
  ASSERT_EQ(namesOfKind(table, "constant").size() + namesOfKind(table, "text").size(), 205u);
  expectRegistrationsMatch(commdlg_imp(), table);
}

TEST_F(CommdlgTest, StopWithdrawsEveryNameOfTheUnit) {
  commdlg_imp().stop();
  for (const NameEntry& e : readNameTable("commdlg_imp")) {
    EXPECT_EQ(sc::FindMethod(nullptr, e.name), nullptr) << e.name;
    EXPECT_EQ(sc::FindConst(e.name), nullptr) << e.name;
  }
}

TEST_F(CommdlgTest, TheFontMessageAndTheMessageRecordOfTheSameNameCoexist) {
  messages_imp().start();
  // 1025 is WM_USER, 0x400, plus 1.
  EXPECT_EQ(show(sc::FindConst("WM_CHOOSEFONT_GETLOGFONT")->Value.get()), "int:1025");
  EXPECT_EQ(show(sc::FindConst("FR_ENABLETEMPLATEHandle")->Value.get()), "int:8192");
  EXPECT_EQ(newRecord("TWMChooseFont_GetLogFont")->vt, automation::varDispatch);
}

// The routines that take a record do nothing without one; given another record type they
// fail as the platform fails on a record of the wrong size.
TEST_F(CommdlgTest, NoRecordShowsNothingAndAnotherRecordFailsOnItsSize) {
  const char* routines[] = {"GetOpenFileName", "GetSaveFileNameW", "ChooseColor", "ChooseFont",
                            "FindText",        "ReplaceTextA",     "PrintDlg",    "PageSetupDlgW"};
  // A genuine record, but of a type that none of the routines above takes.
  VariantHolder stranger = newRecord("TDevNames");
  for (const char* routine : routines) {
    SCOPED_TRACE(routine);
    // The find and replace routines return a window handle, so their failure is 0; the others
    // return a Boolean. The word "Text" in the name tells them apart.
    std::string expectedNone = std::string(routine).find("Text") != std::string::npos ? "int:0" : "bool:false";
    EXPECT_EQ(callGlobal(routine, {stranger}), expectedNone);
    // The call with the wrong record must come first: it leaves code 1 behind, and the check after
    // the null and the number can then show that those calls did not touch it.
    EXPECT_EQ(extendedError(), "int:1");
    EXPECT_EQ(callGlobal(routine, {VariantHolder::adopt(Variant::null())}), expectedNone);
    EXPECT_EQ(callGlobal(routine, {num(5)}), expectedNone);
    EXPECT_EQ(extendedError(), "int:1") << "nothing was called, so the last error stands";
  }
  EXPECT_TRUE(answers->files.asked().empty());
  EXPECT_TRUE(answers->colors.asked().empty());
  EXPECT_TRUE(answers->findDialogs.asked().empty());
}

// One call that must be refused: the record type and size to prepare, the flags to set, and the
// code expected afterwards.
struct RefusedCase {
  const char* routine;
  const char* type;
  int32_t size;
  int32_t flags;
  int32_t error;
};

TEST_F(CommdlgTest, RecordsThePlatformRefusesFailWithItsCodeAndShowNothing) {
  // The kStructSize rows carry a wrong size; in the third of them a colour record claims the size
  // of a font record. The other rows have the right size and a flag that cannot be met: a hook or
  // template the record does not supply, or a default printer that does not exist. A flag's
  // meaning depends on the dialog, so the same bit may not be reused between rows without checking
  // it.
  const RefusedCase cases[] = {
      {"GetOpenFileName", "TOpenFilename", 0, 0, kStructSize},
      {"GetOpenFileNameW", "TOpenFilenameW", 77, 0, kStructSize},
      {"GetSaveFileName", "TOpenFilenameA", kOpenFilenameSize, 0x20, kNoHook},
      {"GetOpenFileName", "TOpenFilename", kOpenFilenameExSize, 0x40, kNoTemplate},
      {"ChooseColor", "TChooseColor", kChooseFontSize, 0, kStructSize},
      {"ChooseColorW", "TChooseColorW", kChooseColorSize, 0x10, kNoHook},
      {"ChooseFont", "TChooseFont", kChooseFontSize, 0x8, kNoHook},
      {"FindText", "TFindReplace", kFindReplaceSize, 0x200, kNoTemplate},
      {"PrintDlg", "TPrintDlg", kPrintDlgSize, 0x1000, kNoHook},
      {"PrintDlgA", "TPrintDlgA", kPrintDlgSize, 0x400, kNoDefaultPrinter},
      {"PageSetupDlg", "TPageSetupDlg", kPageSetupDlgSize, 0x40000, kNoHook},
      {"PageSetupDlg", "TPageSetupDlg", kPageSetupDlgSize, 0x400, kNoDefaultPrinter},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(std::string(c.routine) + " " + std::to_string(c.flags));
    VariantHolder record = prepared(c.type, c.size, c.flags);
    std::string result = callGlobal(c.routine, {record});
    EXPECT_TRUE(result == "bool:false" || result == "int:0") << result;
    EXPECT_EQ(extendedError(), "int:" + std::to_string(c.error));
  }
  // Flag 0x2000 turns the size limits on, and a minimum of 12 above a maximum of 8 is a
  // contradiction.
  VariantHolder font = prepared("TChooseFont", kChooseFontSize, 0x2000);
  put(font->pdispVal, "nSizeMin", {num(12)});
  put(font->pdispVal, "nSizeMax", {num(8)});
  EXPECT_EQ(callGlobal("ChooseFont", {font}), "bool:false");
  EXPECT_EQ(extendedError(), "int:" + std::to_string(kMaxLessThanMin));
  // wFindWhatLen is left at its initial zero, which is the reason for the refusal.
  VariantHolder find = prepared("TFindReplace", kFindReplaceSize);
  EXPECT_EQ(callGlobal("FindText", {find}), "int:0") << "no room for the text sought";
  EXPECT_EQ(extendedError(), "int:" + std::to_string(kBufferLengthZero));
  // A refusal has to come before the prompter is asked; otherwise the user would see a dialog
  // whose result is thrown away.
  EXPECT_TRUE(answers->files.asked().empty());
  EXPECT_TRUE(answers->fonts.asked().empty());
  EXPECT_TRUE(answers->printers.asked().empty());
}

TEST_F(CommdlgTest, TheOpenDialogIsAskedWhatTheRecordSaysAndFillsItFromTheChoice) {
  VariantHolder record = prepared("TOpenFilename", kOpenFilenameSize, 0x1000 | 0x1);  // file must exist, read-only
  put(record->pdispVal, "nMaxFile", {num(260)});
  put(record->pdispVal, "nFilterIndex", {num(2)});
  // This is the C++ record behind the script's one, not a copy, so the fields set through it reach
  // the routine, and what the routine writes can be read from it after the call.
  TOpenFilename& ofn = recordBehind<TOpenFilename>(record);
  // The filter is a run of name and pattern pairs with a #0 after each part, so the length must be
  // given: 4 + 2 + 5 + 12 = 23. Without it the string would end after "All".
  ofn.lpstrFilter = std::string("All\0*\0Mail\0*.eml;*.msg\0", 23);
  ofn.lpstrTitle = "Attach";
  ofn.lpstrInitialDir = "/home/u";
  ofn.lpstrDefExt = "eml";
  // The prompter counts filters from zero and the record from one, so the 1 here and the 2 in
  // nFilterIndex are the same filter, Mail.
  answers->files.queue(ui::FileChoice{{"/home/u/in/letter.txt"}, 1, false});

  EXPECT_EQ(callGlobal("GetOpenFileName", {record}), "bool:true");
  ASSERT_EQ(answers->files.asked().size(), 1u);
  const ui::FileRequest asked = answers->files.asked()[0];
  EXPECT_FALSE(asked.save);
  EXPECT_EQ(asked.title, "Attach");
  EXPECT_EQ(asked.directory, "/home/u");
  ASSERT_EQ(asked.filters.size(), 2u);
  EXPECT_EQ(asked.filters[1].name, "Mail");
  EXPECT_EQ(asked.filters[1].patterns, (std::vector<std::string>{"*.eml", "*.msg"}));
  EXPECT_EQ(asked.filterIndex, 1u);
  EXPECT_TRUE(asked.fileMustExist);
  EXPECT_TRUE(asked.readOnly);

  EXPECT_EQ(ofn.lpstrFile, "/home/u/in/letter.txt");
  // Offsets count from zero: "/home/u/in/" takes 11 characters, so the name starts at 11, and
  // "letter." takes 7 more, which puts the extension at 18.
  EXPECT_EQ(get(record->pdispVal, "nFileOffset"), "int:11");
  EXPECT_EQ(get(record->pdispVal, "nFileExtension"), "int:18");
  EXPECT_EQ(get(record->pdispVal, "nFilterIndex"), "int:2");
  // Read-only was not kept; the extension is not the default one.
  EXPECT_EQ(get(record->pdispVal, "Flags"), "int:" + std::to_string(0x1000 | 0x400));
  EXPECT_EQ(extendedError(), "int:0");
}

// One file choice and the buffer size offered for it. The size counts bytes for the 8-bit routines
// and UTF-16 units for the W ones, with room for the terminators included.
struct NameCase {
  const char* name;
  std::vector<std::string> files;
  const char* routine;
  int32_t maxFile;
  const char* result;
  std::string file;  // what the buffer holds afterwards
  int32_t offset, extension;
};

TEST_F(CommdlgTest, TheBufferMustHoldTheNamesCountedInTheRoutinesCharacters) {
  const std::string cyrillic = "/tmp/письмо";  // 5 + 12 bytes, 5 + 6 UTF-16 characters
  // "/tmp/a.txt" has 10 characters and needs 11. The Cyrillic name needs 17 + 1 bytes but only 11
  // + 1 UTF-16 units, so 12 is enough for the W form alone. Two files are stored as folder, names
  // and a closing terminator: 5 + 6 + 6 + 1 = 18, so 17 fails. The expected string is built with a
  // length of 16 because it has #0 inside and leaves out the two at the end.
  const NameCase cases[] = {
      {"fits with its terminator", {"/tmp/a.txt"}, "GetOpenFileName", 11, "bool:true", "/tmp/a.txt", 5, 7},
      {"one short", {"/tmp/a.txt"}, "GetOpenFileName", 10, "bool:false", "", 0, 0},
      {"bytes in the 8-bit form", {cyrillic}, "GetOpenFileNameA", 12, "bool:false", "", 0, 0},
      {"characters in the 16-bit form", {cyrillic}, "GetOpenFileNameW", 12, "bool:true", cyrillic, 5, 11},
      {"no extension: the terminator", {"/tmp/notes"}, "GetSaveFileName", 20, "bool:true", "/tmp/notes", 5, 10},
      {"a final dot: zero", {"/tmp/notes."}, "GetSaveFileName", 20, "bool:true", "/tmp/notes.", 5, 0},
      {"several: the folder and each name", {"/tmp/a.txt", "/tmp/b.txt"}, "GetOpenFileName", 18, "bool:true",
       std::string("/tmp\0a.txt\0b.txt", 16), 5, 0},
      {"several need two terminators", {"/tmp/a.txt", "/tmp/b.txt"}, "GetOpenFileName", 17, "bool:false", "", 0, 0},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Flag 0x200 allows several files. It is set for the single choices too, which must still come
    // back as one full path and not as folder and name.
    VariantHolder record = prepared("TOpenFilename", kOpenFilenameSize, 0x200);
    put(record->pdispVal, "nMaxFile", {num(c.maxFile)});
    answers->files.queue(ui::FileChoice{c.files, 0, false});
    EXPECT_EQ(callGlobal(c.routine, {record}), c.result);
    EXPECT_EQ(recordBehind<TOpenFilename>(record).lpstrFile, c.file);
    // In the failing rows both offsets must stay 0 and the file empty: a choice that does not fit
    // is not written in part.
    EXPECT_EQ(get(record->pdispVal, "nFileOffset"), "int:" + std::to_string(c.offset));
    EXPECT_EQ(get(record->pdispVal, "nFileExtension"), "int:" + std::to_string(c.extension));
    EXPECT_EQ(extendedError(), c.result == std::string("bool:true") ? "int:0" : "int:" + std::to_string(kBufferTooSmall));
  }
}

// Leaves code 1 behind with a record of size 0, then corrects the size and lets the dialog be
// cancelled. The result is false both times, so only the code tells a cancel from a failure.
TEST_F(CommdlgTest, ACancelledDialogClearsTheLastError) {
  VariantHolder record = prepared("TOpenFilename", 0);
  callGlobal("GetSaveFileName", {record});
  ASSERT_EQ(extendedError(), "int:1");
  put(record->pdispVal, "lStructSize", {num(kOpenFilenameSize)});
  // Flag 0x2 asks for confirmation before overwriting and must reach the prompter as
  // confirmOverwrite.
  put(record->pdispVal, "Flags", {num(0x2)});
  EXPECT_EQ(callGlobal("GetSaveFileName", {record}), "bool:false");
  EXPECT_EQ(extendedError(), "int:0");
  // One request, not two: the refused first call did not get as far as the prompter.
  ASSERT_EQ(answers->files.asked().size(), 1u);
  EXPECT_TRUE(answers->files.asked()[0].save);
  EXPECT_TRUE(answers->files.asked()[0].confirmOverwrite);
}

TEST_F(CommdlgTest, TheColourDialogStartsFromTheRecordAndWritesTheChoiceBack) {
  VariantHolder record = prepared("TChooseColor", kChooseColorSize, 0x1);  // start from rgbResult
  put(record->pdispVal, "rgbResult", {num(0x00336699)});
  // Custom colours travel both ways. Slot 3 starts with one value here and gets another from the
  // choice, so the checks below can tell reading from writing.
  recordBehind<TChooseColor>(record).lpCustColors[3] = 0x0000FF00;
  ui::ColorChoice choice{0x00FF0000, {}};
  choice.custom[3] = 0x00ABCDEF;
  answers->colors.queue(choice);
  EXPECT_EQ(callGlobal("ChooseColorA", {record}), "bool:true");
  ASSERT_EQ(answers->colors.asked().size(), 1u);
  EXPECT_EQ(answers->colors.asked()[0].color, 0x00336699u);
  EXPECT_EQ(answers->colors.asked()[0].custom[3], 0x0000FF00u);
  EXPECT_EQ(get(record->pdispVal, "rgbResult"), "int:16711680");
  EXPECT_EQ(recordBehind<TChooseColor>(record).lpCustColors[3], 0x00ABCDEF);

  // The one queued answer is used up, so this second call is cancelled. It still shows which
  // colour the dialog would have started from.
  put(record->pdispVal, "Flags", {num(0)});
  callGlobal("ChooseColor", {record});
  EXPECT_EQ(answers->colors.asked()[1].color, 0u) << "without CC_RGBINIT the dialog starts from black";
  EXPECT_EQ(get(record->pdispVal, "rgbResult"), "int:16711680") << "a cancelled dialog leaves the record";
}

TEST_F(CommdlgTest, TheFontDialogReadsAndFillsTheLogicalFont) {
  VariantHolder record = prepared("TChooseFont", kChooseFontSize, 0x40 | 0x100);  // from the font, effects
  put(record->pdispVal, "rgbColors", {num(0xFF)});
  TLogFont& lf = recordBehind<TChooseFont>(record).lpLogFont;
  // A negative height is the character height in pixels: 16 * 72 / 96 = 12 points, which the
  // prompter is given in tenths, 120. The underline is set so that it can be seen to reach the
  // request.
  lf = {-16, 400, 0, 1, 0, "Serif"};
  // The size is in tenths of a point, so 105 is 10.5 points, or 10.5 * 96 / 72 = 14 pixels, and
  // comes back as a height of -14.
  answers->fonts.queue(ui::Font{"Mono", 105, 700, true, false, true, 0x00FF00});
  EXPECT_EQ(callGlobal("ChooseFont", {record}), "bool:true");
  const ui::FontRequest asked = answers->fonts.asked().at(0);
  EXPECT_EQ(asked.font.face, "Serif");
  EXPECT_EQ(asked.font.pointSize10, 120) << "16 pixels of a 96-dpi screen are 12 points";
  EXPECT_TRUE(asked.font.underline);
  EXPECT_EQ(asked.font.color, 0xFFu);
  EXPECT_EQ(get(record->pdispVal, "iPointSize"), "int:105");
  EXPECT_EQ(get(record->pdispVal, "rgbColors"), "int:65280");
  // Bold, italic and screen font: the first two follow from the weight of 700 and the italic mark
  // of the choice.
  EXPECT_EQ(get(record->pdispVal, "nFontType"), "int:" + std::to_string(0x100 | 0x200 | 0x2000));
  EXPECT_EQ(lf.lfFaceName, "Mono");
  EXPECT_EQ(lf.lfHeight, -14);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_TRUE(lf.lfStrikeOut);
}

TEST_F(CommdlgTest, TheFindDialogWritesEachActionIntoTheRecordAndGivesAHandle) {
  VariantHolder record = prepared("TFindReplace", kFindReplaceSize, 0x1);  // searching down
  // The length counts the terminator, so 5 leaves room for four characters and "needle" comes back
  // as "need". The replacement has 80 and is kept whole.
  put(record->pdispVal, "wFindWhatLen", {num(5)});
  put(record->pdispVal, "wReplaceWithLen", {num(80)});
  recordBehind<TFindReplace>(record).lpstrFindWhat = "old";
  using Action = ui::FindEvent::Action;
  // The event says upwards while the record began with the down flag 0x1, so that bit must be gone
  // afterwards: flags are rewritten from the event and not added to the old ones.
  answers->findDialogs.queue(std::vector<ui::FindEvent>{{Action::ReplaceAll, "needle", "pin", false, true, true}});
  std::string handle = callGlobal("ReplaceText", {record});
  EXPECT_NE(handle, "int:0");
  const ui::FindRequest asked = answers->findDialogs.asked().at(0);
  EXPECT_TRUE(asked.replace);
  EXPECT_EQ(asked.findWhat, "old");
  EXPECT_TRUE(asked.down);
  // Refers to the live record, so the same reference shows what the later dialogs of this test
  // write as well.
  const TFindReplace& fr = recordBehind<TFindReplace>(record);
  EXPECT_EQ(fr.Flags, 0x20 | 0x2 | 0x4) << "replace all, whole word, match case, upwards";
  EXPECT_EQ(fr.lpstrFindWhat, "need") << "cut to the record's buffer";
  EXPECT_EQ(fr.lpstrReplaceWith, "pin");

  // Two events for one dialog, and the closing one comes last. Its 0x40 must replace the find-next
  // bit 0x8, not join it.
  answers->findDialogs.queue(std::vector<ui::FindEvent>{{Action::FindNext, "x", "", true, false, false},
                                                         {Action::Close, "x", "", true, false, false}});
  std::string second = callGlobal("FindTextW", {record});
  EXPECT_NE(second, handle) << "each dialog has its own handle";
  EXPECT_EQ(fr.Flags, 0x40 | 0x1);
  put(record->pdispVal, "wFindWhatLen", {num(4)});
  answers->findDialogs.queue(std::vector<ui::FindEvent>{{Action::FindNext, "пинок", "", true, false, false}});
  callGlobal("FindTextA", {record});
  EXPECT_EQ(fr.lpstrFindWhat, "п") << "cut by whole characters: 4 bytes hold one of two bytes and #0";
  // Nothing is queued for this call, so the prompter opens no dialog, and the routine reports a
  // failure instead of a cancel.
  EXPECT_EQ(callGlobal("FindText", {record}), "int:0") << "a dialog that cannot be shown";
  EXPECT_EQ(extendedError(), "int:" + std::to_string(kDialogFailure));
}

// A find dialog left open, as the toolkit's stays: its actions come later, one by one.
class HeldFindDialog : public ui::ScriptedPrompter {
 public:
  // Keeps the listener instead of answering at once. The true tells the routine that the dialog is
  // open, so it returns a handle while no event has been sent yet.
  bool openFindDialog(const ui::FindRequest&, ui::FindListener listener) override {
    held = std::move(listener);
    return true;
  }
  // Needs a dialog opened beforehand, since that is what fills held.
  void act(ui::FindEvent::Action action) { held({action, "later", "", true, false, false}); }
  ui::FindListener held;
};

// Follows one dialog through find, close and a late event, then a second one that outlives the
// units and the engine. Neither late event may write to a record.
TEST_F(CommdlgTest, AnOpenFindDialogWritesUntilItClosesOrTheEngineStops) {
  auto dialog = std::make_shared<HeldFindDialog>();
  // Takes the place of the fixture's prompter for this test, so the requests go to dialog and not
  // to answers.
  ui::ScopedPrompter held(dialog);
  VariantHolder record = prepared("TFindReplace", kFindReplaceSize);
  put(record->pdispVal, "wFindWhatLen", {num(80)});
  EXPECT_NE(callGlobal("FindText", {record}), "int:0");
  dialog->act(ui::FindEvent::Action::FindNext);
  const TFindReplace& fr = recordBehind<TFindReplace>(record);
  EXPECT_EQ(fr.Flags, 0x8 | 0x1);
  EXPECT_EQ(fr.lpstrFindWhat, "later");
  dialog->act(ui::FindEvent::Action::Close);
  EXPECT_EQ(fr.Flags, 0x40 | 0x1);
  dialog->act(ui::FindEvent::Action::FindNext);
  EXPECT_EQ(fr.Flags, 0x40 | 0x1) << "a closed dialog writes no more";

  EXPECT_NE(callGlobal("FindText", {record}), "int:0");
  record = VariantHolder();  // only the open dialog holds the record now
  // Stopped here and not left to TearDown, because the event below has to arrive after the engine
  // has gone. From this point fr must not be used: the record it refers to goes with the engine.
  stopStartedUnits();
  rtl::stopEngine();
  dialog->act(ui::FindEvent::Action::FindNext);  // the record went with the engine: nothing to write
}

TEST_F(CommdlgTest, ThePrintDialogTakesAndGivesPagesCopiesAndRange) {
  // Flag 0x2 selects a page range, 0x4 rules out a selection and 0x100000 hides printing to a
  // file; the last two must show up as the two false permissions in the request.
  VariantHolder record = prepared("TPrintDlg", kPrintDlgSize, 0x2 | 0x4 | 0x100000);  // pages, no selection
  put(record->pdispVal, "nFromPage", {num(2)});
  put(record->pdispVal, "nToPage", {num(3)});
  put(record->pdispVal, "nMinPage", {num(1)});
  put(record->pdispVal, "nMaxPage", {num(9)});
  answers->printers.queue(ui::PrintChoice{ui::PrintRange::Pages, 4, 7, 2, true, false, "lp0"});
  EXPECT_EQ(callGlobal("PrintDlgW", {record}), "bool:true");
  const ui::PrintRequest asked = answers->printers.asked().at(0);
  EXPECT_EQ(asked.range, ui::PrintRange::Pages);
  EXPECT_EQ(asked.fromPage, 2);
  EXPECT_EQ(asked.maxPage, 9);
  EXPECT_EQ(asked.copies, 1) << "no copies asked: one";
  EXPECT_FALSE(asked.allowSelection);
  EXPECT_FALSE(asked.allowPrintToFile);
  EXPECT_EQ(get(record->pdispVal, "nFromPage"), "int:4");
  EXPECT_EQ(get(record->pdispVal, "nToPage"), "int:7");
  EXPECT_EQ(get(record->pdispVal, "nCopies"), "int:2");
  // The choice asked for collated copies, which adds 0x10; the flags set at the start are kept.
  EXPECT_EQ(get(record->pdispVal, "Flags"), "int:" + std::to_string(0x2 | 0x4 | 0x10 | 0x100000));
  EXPECT_EQ(get(record->pdispVal, "hDC"), "int:0") << "there are no device contexts to return";
}

TEST_F(CommdlgTest, PageSetupSpeaksTheRecordsUnits) {
  // Flag 0x4 makes the record count in thousandths of an inch, while the prompter counts in
  // hundredths of a millimetre. One inch is 1000 in the first and 2540 in the second, so 8500
  // becomes 8.5 * 2540 = 21590 and a top margin of 500 becomes 1270.
  VariantHolder record = prepared("TPageSetupDlg", kPageSetupDlgSize, 0x2 | 0x4);  // margins, inches
  TPageSetupDlg& psd = recordBehind<TPageSetupDlg>(record);
  psd.ptPaperSize = {8500, 11000};
  psd.rtMargin = {1000, 500, 1000, 500};
  // The layout gives the paper upright, 21590 by 27940, with landscape as a separate mark. The
  // record has no such mark, so the two sides are swapped on the way back.
  answers->pageSetups.queue(ui::PageLayout{21590, 27940, 2540, 2540, 2540, 2540, true});
  EXPECT_EQ(callGlobal("PageSetupDlg", {record}), "bool:true");
  const ui::PageSetupRequest asked = answers->pageSetups.asked().at(0);
  EXPECT_EQ(asked.layout.paperWidth, 21590);
  EXPECT_EQ(asked.layout.top, 1270);
  EXPECT_FALSE(asked.layout.landscape);
  EXPECT_EQ(psd.ptPaperSize.x, 11000) << "in landscape the page is wider than high";
  EXPECT_EQ(psd.ptPaperSize.y, 8500);
  EXPECT_EQ(psd.rtMargin.left, 1000);
}

TEST_F(CommdlgTest, GetFileTitleGivesTheNameOrTheSizeItNeeds) {
  // One call: the path, the buffer to fill, the size claimed for it and the result. Zero means the
  // name was stored, a positive number is the size needed, and a negative one means the path has
  // no file name.
  struct Case {
    const char* routine;
    VariantHolder file, buffer;
    int32_t size;
    const char* result;
  };
  // "letter.eml" needs 10 + 1 = 11, so 16 is enough, 8 is not, and a null buffer of size 0 simply
  // asks for the figure. A path ending in a separator names no file and gives -1. The unit again
  // depends on the routine: "письмо" needs 6 + 1 = 7 in the W form but 12 + 1 = 13 bytes in the A
  // form.
  const Case cases[] = {
      {"GetFileTitle", str("/mail/in/letter.eml"), str("xxxxxxxxxxxxxxxx"), 16, "int:0"},
      {"GetFileTitleA", str("C:\\Mail\\letter.eml"), str("xxxxxxxxxxxxxxxx"), 16, "int:0"},
      {"GetFileTitle", str("/mail/in/letter.eml"), str("xxxxxxxx"), 8, "int:11"},
      {"GetFileTitle", str("/mail/in/letter.eml"), VariantHolder::adopt(Variant::null()), 0, "int:11"},
      {"GetFileTitle", str("/mail/in/letter.eml"), str("x"), 200, "int:0"},
      {"GetFileTitle", str("/mail/in/"), str("xxxxxxxx"), 8, "int:-1"},
      {"GetFileTitleW", wide(u"/почта/письмо"), wide(u"xxxxxxx"), 7, "int:0"},
      {"GetFileTitleA", str("/почта/письмо"), str("xxxxxxx"), 7, "int:13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.file.get()));
    EXPECT_EQ(callGlobal(c.routine, {c.file, c.buffer, num(c.size)}), c.result);
  }
}

}  // namespace
}  // namespace script_library::testing
