// Script files that are not valid UTF-8 are read in the legacy code page, and the host is told.
#include "script_component/source_code_page.h"

#include <gtest/gtest.h>

#include "script_component/engine_notifications.h"
#include "script_component/tests/scripter_test_support.h"

namespace script_component::testing {
namespace {

class SourceCodePageTest : public ScripterTest {};

class RecodingLog final : public EngineListener {
 public:
  void Notify(int32_t, const TScriptErrorRecord&) noexcept override {}
  void SourceRecoded(std::string_view fileName, std::string_view codePage) noexcept override {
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
    win32::testing::ScopedEnv setting("SCRIPTEL_SOURCE_CODEPAGE", c.setting);
    RecodingLog log;
    ScopedEngineListener listening(log);
    const std::string file = writeScript("legacy.pas", "begin Writeln('" + c.literal + "'); end.");
    ScripterRef s(new TQzScripter(nullptr));
    s->SetScriptFile(file);
    VariantHolder result;
    s->Run(result.get());
    EXPECT_EQ(output(), c.printed + "\n");
    EXPECT_EQ(log.notes, c.codePage ? std::vector<std::string>{file + " as " + c.codePage}
                                    : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace script_component::testing
