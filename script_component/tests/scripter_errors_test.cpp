// The error protocol: the report's text, the host's OnError, exceptions, and the question
// whether to continue.
#include <gmock/gmock.h>

#include "platform/automation/bstr.h"
#include "platform/rtl/exceptions.h"
#include "script_component/error_announcements.h"
#include "script_component/tests/scripter_test_support.h"

namespace script_component::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;

class ScripterErrorsTest : public ScripterTest {};

// A call of an unknown routine on line 3 (0-based 2), then a line that shows whether the
// run went on.
constexpr const char* kFailing = "begin\n  Writeln('before');\n  NoSuchRoutine(1);\n  Writeln('went on');\nend.";

// Owns the two strings of an error record and frees them at the end of the scope, also when a test
// leaves early.
struct RecordOwner {
  automation::EXCEPINFO info{};
  RecordOwner(std::string_view source, std::string_view description) {
    info.bstrSource = automation::bstrFromUtf8(source);
    info.bstrDescription = automation::bstrFromUtf8(description);
  }
  ~RecordOwner() { automation::clearExcepInfo(info); }
};

TEST_F(ScripterErrorsTest, TheReportNamesSourceDescriptionFileAndOneBasedPosition) {
  struct Case {
    const char* source;
    const char* file;
    const char* expected;
  } cases[] = {
      {"", "", "Bad thing\r\n at Line:4, Char:3. "},
      {"EDivByZero", "", "EDivByZero\r\nBad thing\r\n at Line:4, Char:3. "},
      {"", "s.pas", "Bad thing\r\nFile : s.pas\r\n at Line:4, Char:3. "},
      {"Src", "s.pas", "Src\r\nBad thing\r\nFile : s.pas\r\n at Line:4, Char:3. "},
  };
  for (const Case& c : cases) {
    // Each case takes a new scripter, so a script file set by one case cannot show up in the
    // report of the next.
    ScripterRef s(new TQzScripter(nullptr));
    s->SetScriptFile(c.file);
    RecordOwner record(c.source, "Bad thing");
    // The character comes before the line, and both count from zero: 2 and 3 appear in the text as
    // "Line:4, Char:3". An empty source or file name leaves out its whole line.
    EXPECT_EQ(s->FormatErrorMessage(record.info, 2, 3), c.expected);
  }
}

TEST_F(ScripterErrorsTest, CancelInTheBoxAbortsTheCallAndOkContinuesAfterTheFailingStatement) {
  for (ui::DialogResult answer : {ui::IDCANCEL, ui::IDOK}) {
    ScripterRef s(scripterFor(kFailing));
    // The answer has to be queued before Run, because the box is asked while the script is still
    // running.
    prompter->queueAnswer(answer);
    VariantHolder result;
    s->Run(result.get());
    EXPECT_EQ(s->Aborted(), answer == ui::IDCANCEL);
    EXPECT_EQ(output(), answer == ui::IDOK ? "before\nwent on\n" : "before\n");
  }
  // The prompter keeps its boxes over both rounds, one for each answer.
  ASSERT_EQ(prompter->shown().size(), 2u);
  const ui::MessageBoxRequest box = prompter->shown()[0];
  EXPECT_THAT(box.text, HasSubstr("\r\n at Line:3, Char:"));
  EXPECT_THAT(box.text, EndsWith(". \r\n\r\nContinue execution?"));
  EXPECT_EQ(box.buttons, ui::Buttons::OKCancel);
  EXPECT_EQ(box.icon, ui::Icon::Error);
}

// What the engine's notification channel carried, one line per announcement.
class AnnouncementLog final : public ScriptErrorListener {
 public:
  void ScriptErrorAnnounced(int32_t code, const ScriptErrorRecord& record) override {
    lines.push_back(std::to_string(code) + " " + record.FileName + " " + std::to_string(record.LineNo) + ":" +
                    std::to_string(record.CharNo) + " " + record.Description +
                    (record.Continued ? " (continued)" : "") + (record.Scripter ? "" : " (no scripter)"));
  }
  std::vector<std::string> lines;
};

TEST_F(ScripterErrorsTest, AnErrorIsAnnouncedBeforeTheBoxAndAgainWhenTheRunGoesOn) {
  const std::string file = writeScript("failing.pas", kFailing);
  for (ui::DialogResult answer : {ui::IDCANCEL, ui::IDOK}) {
    SCOPED_TRACE(answer);
    AnnouncementLog log;
    // Declared after the log, so it is destroyed first and the channel never holds a listener that
    // is already gone.
    ScopedScriptErrorListener listening(log);
    ScripterRef s(new TQzScripter(nullptr));
    s->SetScriptFile(file);
    prompter->queueAnswer(answer);
    VariantHolder result;
    s->Run(result.get());
    std::vector<std::string> expected{"2061 " + file + " 2:18 Undeclared identifier: NoSuchRoutine"};
    if (answer == ui::IDOK) expected.push_back(expected[0] + " (continued)");
    EXPECT_EQ(log.lines, expected);
    // Reading the output also empties it, so the next round does not see the text of this one.
    output();
  }
  // A host that takes the errors over gets them alone.
  AnnouncementLog log;
  ScopedScriptErrorListener listening(log);
  ScripterRef s(scripterFor(kFailing));
  // The handler answers false and thereby declines to go on, yet its mere presence is enough to
  // keep the error out of the channel.
  s->OnError = [](vcl::TObject*, const automation::EXCEPINFO&, int32_t, int32_t, bool& handled) { handled = false; };
  VariantHolder result;
  s->Run(result.get());
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(ScripterErrorsTest, UseExceptionsRaisesTheReportInsteadOfShowingABox) {
  ScripterRef s(scripterFor("begin\n  Writeln(;\nend."));
  s->SetUseExceptions(true);
  VariantHolder result;
  try {
    s->Run(result.get());
    ADD_FAILURE() << "no exception";
  } catch (const rtl::Exception& e) {
    // The pattern must match the whole message, so the report has to end with its position. The
    // question about continuing, which the box adds, may not follow.
    EXPECT_THAT(e.message(), ::testing::MatchesRegex(".* at Line:2, Char:[0-9]+\\. "));
  }
  EXPECT_TRUE(prompter->shown().empty());
}

TEST_F(ScripterErrorsTest, OnErrorTakesOverWithOneBasedPositionsAndItsHandledStands) {
  for (bool handle : {true, false}) {
    ScripterRef s(scripterFor(kFailing));
    std::vector<int32_t> lines;
    s->OnError = [&](vcl::TObject* sender, const automation::EXCEPINFO&, int32_t, int32_t lineNo, bool& handled) {
      EXPECT_EQ(sender, s.scripter);
      lines.push_back(lineNo);
      handled = handle;
    };
    VariantHolder result;
    s->Run(result.get());
    EXPECT_THAT(lines, ElementsAre(3));
    EXPECT_EQ(s->Aborted(), !handle);
    EXPECT_EQ(output(), handle ? "before\nwent on\n" : "before\n");
  }
  EXPECT_TRUE(prompter->shown().empty());
}

// A compile error raises from Run even though UseExceptions is off, and the box has been shown by
// then. As no runner is kept, the next Run compiles the corrected text afresh and is not held up
// by the earlier abort.
TEST_F(ScripterErrorsTest, ACompileErrorIsReportedWithItsPositionAndLeavesNoRunner) {
  ScripterRef s(scripterFor("begin\n  x := ;\nend."));
  VariantHolder result;
  EXPECT_THROW(s->Run(result.get()), rtl::Exception);
  EXPECT_EQ(s->Runner(), nullptr);
  EXPECT_TRUE(s->Aborted());
  ASSERT_EQ(prompter->shown().size(), 1u);
  EXPECT_THAT(prompter->shown()[0].text, HasSubstr(" at Line:2, Char:"));
  // The next call tries again.
  s->SetScriptText("begin Writeln('fixed'); end.");
  s->Run(result.get());
  EXPECT_EQ(output(), "fixed\n");
}

// What a development window hears of the errors: each one before its box, again when the
// user went on, and nothing of what the host's OnError takes over.
class AnnouncedErrors : public ScriptErrorListener {
 public:
  void ScriptErrorAnnounced(int32_t code, const ScriptErrorRecord& record) override {
    EXPECT_EQ(code, kScriptErrorAnnouncement);
    // The record is copied, so the test can examine it after the announcement is over.
    heard.push_back(record);
  }
  std::vector<ScriptErrorRecord> heard;
};

TEST_F(ScripterErrorsTest, ErrorsTheScripterReportsItselfAreAnnouncedWithTheirPlace) {
  for (ui::DialogResult answer : {ui::IDCANCEL, ui::IDOK}) {
    AnnouncedErrors errors;
    ScopedScriptErrorListener listening(errors);
    ScripterRef s(scripterFor(kFailing));
    s->SetFilerID("filer");
    prompter->queueAnswer(answer);
    VariantHolder result;
    s->Run(result.get());
    // Cancel leaves only the announcement made before the box, while OK adds a second one with
    // Continued set and the same line.
    ASSERT_EQ(errors.heard.size(), answer == ui::IDOK ? 2u : 1u);
    const ScriptErrorRecord& first = errors.heard[0];
    EXPECT_EQ(first.LineNo, 2);
    EXPECT_EQ(first.FilerID, "filer");
    EXPECT_FALSE(first.Description.empty());
    EXPECT_FALSE(first.Continued);
    if (answer == ui::IDOK) {
      EXPECT_TRUE(errors.heard[1].Continued);
      EXPECT_EQ(errors.heard[1].LineNo, 2);
    }
  }

  // The loop's listeners have ended with their rounds, so this one starts empty and hears only the
  // scripters created below.
  AnnouncedErrors errors;
  ScopedScriptErrorListener listening(errors);
  ScripterRef compiled(scripterFor("begin\n  x := ;\nend."));
  VariantHolder result;
  EXPECT_THROW(compiled->Run(result.get()), rtl::Exception);
  ASSERT_EQ(errors.heard.size(), 1u);
  EXPECT_EQ(errors.heard[0].LineNo, 1);
  // The place is the one the box names.
  EXPECT_THAT(prompter->shown().back().text,
              HasSubstr(" at Line:2, Char:" + std::to_string(errors.heard[0].CharNo + 1) + ". "));

  ScripterRef handled(scripterFor(kFailing));
  handled->OnError = [](vcl::TObject*, const automation::EXCEPINFO&, int32_t, int32_t, bool& h) { h = true; };
  handled->Run(result.get());
  // The count is still the one from the compile error, so the error taken over by OnError added
  // nothing.
  EXPECT_EQ(errors.heard.size(), 1u);
}

}  // namespace
}  // namespace script_component::testing
