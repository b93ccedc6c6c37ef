// How the bytes of a script become its source text: a file that is not valid UTF-8 is read
// in the legacy 8-bit code page of the program's users, instead of keeping bytes that print
// as garbage; a first line "#!..." (a script run as a program) is left out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace script_component {

// SCRIPTEL_SOURCE_CODEPAGE when set (a code-page name such as "windows-1251", "cp866" or
// "koi8-r", or a Windows code-page number such as 1251), else windows-1251.
std::string legacySourceCodePage();

// The bytes in UTF-8 when they are not valid UTF-8 already: nullopt for valid UTF-8, and
// for a code page this system does not know. A byte the code page leaves undefined becomes
// '?'.
std::optional<std::string> recodeLegacySource(std::string_view bytes, const std::string& codePage);

// Converts text that is not valid UTF-8 in place from legacySourceCodePage(), as every
// reader of script files does; gives the code page it was read in, or nullopt when the text
// stays as it was.
std::optional<std::string> decodeLegacySource(std::string& text);

// Blanks a first line that starts with "#!", keeping its line break so that the lines keep
// their numbers; Pascal has no such line, so nothing a script means is lost.
void blankInterpreterLine(std::string& text);

}  // namespace script_component
