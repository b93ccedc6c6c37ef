// How a script file becomes its text: the legacy code page (the host is told) and a #! line.
#include "script_component/source_text.h"

#include <gtest/gtest.h>

#include "script_component/error_announcements.h"
#include "script_component/tests/scripter_test_support.h"

namespace script_component::testing {
namespace {

class SourceCodePageTest : public ScripterTest {};

class RecodingLog final : public ScriptErrorListener {
 public:
  // Errors are left out of the record, as the tests look only at the recoding notes.
  void ScriptErrorAnnounced(int32_t, const ScriptErrorRecord&) override {}
  void SourceRecoded(std::string_view fileName, std::string_view codePage) override {
    notes.push_back(std::string(fileName) + " as " + std::string(codePage));
  }
  std::vector<std::string> notes;
};

TEST_F(SourceCodePageTest, AFileThatIsNotUtf8IsReadInTheLegacyCodePage) {
  struct Case {
    const char* name;
    const char* setting;  // SCRIPTEL_SOURCE_CODEPAGE; empty counts as unset
    std::string literal;  // the bytes between the quotes of the script's string
    std::string printed;
    const char* codePage;  // the one named in the note; null: no note
  };
  // A byte without a character in the code page prints as a question mark, and the host is still
  // told. With an unknown code page nothing is converted, so there is no note either.
  const Case cases[] = {
      {"windows-1251 by default", "", "\xcf\xf0\xe8\xe2\xe5\xf2", "Привет", "windows-1251"},
      {"valid UTF-8 stays as it is", "", "Привет", "Привет", nullptr},
      {"a named code page", "koi8-r", "\xf0\xd2\xc9\xd7\xc5\xd4", "Привет", "koi8-r"},
      {"a Windows code-page number", "866", "\x8f\xe0\xa8\xa2\xa5\xe2", "Привет", "866"},
      {"a byte the code page leaves undefined", "", "a\x98z", "a?z", "windows-1251"},
      {"an unknown code page keeps the bytes", "no-such-page", "\xcf", "\xcf", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the script is read, and undone at the end of each pass so that the next case
    // starts from its own setting.
    win32::testing::ScopedEnv setting("SCRIPTEL_SOURCE_CODEPAGE", c.setting);
    RecodingLog log;
    // Declared after log, so it goes first and the listener is never registered longer than it
    // exists.
    ScopedScriptErrorListener listening(log);
    const std::string file = writeScript("legacy.pas", "begin Writeln('" + c.literal + "'); end.");
    ScripterRef s(new TQzScripter(nullptr));
    s->SetScriptFile(file);
    VariantHolder result;
    s->Run(result.get());
    EXPECT_EQ(output(), c.printed + "\n");
    // Exactly one note per recoded file, with the path as given to SetScriptFile.
    EXPECT_EQ(log.notes, c.codePage ? std::vector<std::string>{file + " as " + c.codePage}
                                    : std::vector<std::string>{});
  }
}

TEST(InterpreterLine, AFirstLineStartingWithHashBangIsBlankedAndTheLinesKeepTheirNumbers) {
  struct Case {
    std::string text, expected;
  };
  const Case cases[] = {
      {"#!/usr/bin/env scriptel\nbegin end.", "\nbegin end."},
      {"#!/usr/bin/env scriptel\r\nbegin end.", "\r\nbegin end."},
      {"#!only", ""},
      {"begin end. #!", "begin end. #!"},
      {" #!x\n", " #!x\n"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    blankInterpreterLine(text);
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

}  // namespace
}  // namespace script_component::testing
