/*
 * Turns the raw bytes of a script into UTF-8 text and drops an interpreter line. The code page
 * comes from the environment or the default, and iconv does the conversion, with '?' in place of
 * bytes it cannot convert.
 */
#include "script_component/source_text.h"

#include <iconv.h>
#include <utf8.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <utility>

namespace script_component {
namespace {

constexpr const char* kDefaultCodePage = "windows-1251";

// A bare Windows code-page number names the "CPnnnn" code page.
std::string converterName(const std::string& codePage) {
  // An empty name is not a number; "866" becomes "CP866", while "koi8-r" passes through.
  const bool number = !codePage.empty() && std::all_of(codePage.begin(), codePage.end(), [](unsigned char c) {
    return std::isdigit(c) != 0;
  });
  return number ? "CP" + codePage : codePage;
}

}  // namespace

std::string legacySourceCodePage() {
  const char* setting = std::getenv("SCRIPTEL_SOURCE_CODEPAGE");
  // A variable that is set but empty counts as not set.
  return setting && *setting ? setting : kDefaultCodePage;
}

std::optional<std::string> recodeLegacySource(std::string_view bytes, const std::string& codePage) {
  if (utf8::is_valid(bytes.begin(), bytes.end())) return std::nullopt;
  iconv_t cd = ::iconv_open("UTF-8", converterName(codePage).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::unique_ptr<void, int (*)(iconv_t)> closer(cd, ::iconv_close);
  std::string out;
  char buffer[4096];
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    const size_t done = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    // What was converted before a stop is kept, whether or not the call reported an error.
    out.append(buffer, sizeof buffer - outLeft);
    // E2BIG only means that the buffer is full; iconv has moved in and inLeft, so the next round
    // goes on from there.
    if (done != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // An undefined byte (EILSEQ), or an incomplete sequence of a multi-byte page (EINVAL).
    ++in;
    --inLeft;
    out.push_back('?');
  }
  return out;
}

std::optional<std::string> decodeLegacySource(std::string& text) {
  std::string codePage = legacySourceCodePage();
  std::optional<std::string> recoded = recodeLegacySource(text, codePage);
  if (!recoded) return std::nullopt;
  text = std::move(*recoded);
  return codePage;
}

void blankInterpreterLine(std::string& text) {
  if (!text.starts_with("#!")) return;
  // Without a line break the search gives npos and the whole text is erased.
  text.erase(0, text.find_first_of("\r\n"));
}

}  // namespace script_component
