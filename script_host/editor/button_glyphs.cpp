/*
 * Draws the editor's six button pictures as rows of letters and turns each into the text of an XPM
 * file. The rows and the one palette shared by all pictures are compile-time constants; pixmapText
 * joins them behind an XPM header. editorGlyph does this for all six on its first call and
 * afterwards hands out references to the stored texts.
 */
#include "script_host/editor/button_glyphs.h"

#include <array>
#include <string_view>

namespace script_host {
namespace {

// 16 by 16, one character a pixel; '.' is transparent.
constexpr std::string_view kPalette =
    "\". c None\",\n\"k c #202020\",\n\"w c #FFFFFF\",\n\"y c #E8C040\",\n\"b c #3060C0\",\n"
    "\"g c #30A040\",\n\"r c #C03030\",\n\"s c #B0B0B0\",\n";

// Each row must be 16 characters long and use only the palette's letters, because the header
// written by pixmapText promises that size and nothing here checks it.
constexpr std::array<std::string_view, 16> kNew = {
    "..kkkkkkkk......", "..kwwwwwwkk.....", "..kwwwwwwkwk....", "..kwwwwwwkkkk...",
    "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kkkkkkkkkkk...", "................"};
constexpr std::array<std::string_view, 16> kOpen = {
    "................", "................", "................", ".kkkk...........",
    "kyyyyk..........", "kyyyyykkkkkkk...", "kyyyyyyyyyyyk...", "kyykkkkkkkkkkkk.",
    "kyykyyyyyyyyyyk.", "kykyyyyyyyyyyk..", "kykyyyyyyyyyyk..", "kkyyyyyyyyyyk...",
    "kkyyyyyyyyyyk...", "kkkkkkkkkkkk....", "................", "................"};
constexpr std::array<std::string_view, 16> kSave = {
    "................", ".kkkkkkkkkkkkk..", ".kbkwwwwwwwwkbk.", ".kbkwwwwwwwwkbk.",
    ".kbkwwwwwwwwkbk.", ".kbkwwwwwwwwkbk.", ".kbbkkkkkkkkbbk.", ".kbbbbbbbbbbbbk.",
    ".kbbkkkkkkkkbbk.", ".kbbksskkwwkbbk.", ".kbbksskkwwkbbk.", ".kbbksskkwwkbbk.",
    ".kbbksskkwwkbbk.", "..kkkkkkkkkkkkk.", "................", "................"};
constexpr std::array<std::string_view, 16> kSaveAs = {
    "................", ".kkkkkkkkkkk....", ".kbkwwwwwwkbk...", ".kbkwwwwwwkbk...",
    ".kbkwwwwwwkbk...", ".kbbkkkkkkbbk...", ".kbbbbbbbbbbk...", ".kbbkkkkkkbbk.r.",
    ".kbbksskwwkbkrr.", ".kbbksskwwkkrrk.", ".kbbksskwwkrrk..", "..kkkkkkkkrrk...",
    ".........yrk....", "........yyk.....", "........kk......", "................"};
constexpr std::array<std::string_view, 16> kRun = {
    "................", "...kk...........", "...kgk..........", "...kggk.........",
    "...kgggk........", "...kggggk.......", "...kgggggk......", "...kggggggk.....",
    "...kggggggk.....", "...kgggggk......", "...kggggk.......", "...kgggk........",
    "...kggk.........", "...kgk..........", "...kk...........", "................"};
constexpr std::array<std::string_view, 16> kExit = {
    "................", "..kkkkkkkk......", "..kssssssk......", "..kssssssk......",
    "..kssssssk..r...", "..kssssssk..rr..", "..ksssskskrrrrr.", "..ksssskskrrrrrr",
    "..kssssssrrrrrr.", "..kssssssk..rr..", "..kssssssk..r...", "..kssssssk......",
    "..kssssssk......", "..kssssssk......", "..kkkkkkkk......", "................"};

std::string pixmapText(const std::array<std::string_view, 16>& rows) {
  // The header's numbers are width, height, colours and characters per pixel. A new palette entry
  // must raise the 8, and a larger picture the 16s.
  std::string text = "/* XPM */\nstatic const char* glyph[] = {\n\"16 16 8 1\",\n";
  text += kPalette;
  for (size_t i = 0; i < rows.size(); ++i) {
    text += '"';
    text += rows[i];
    // Rows are separated by commas but the last has none: row 14 ends with a quote and a comma,
    // row 15 with the quote alone.
    text += i + 1 < rows.size() ? "\",\n" : "\"\n";
  }
  text += "};\n";
  return text;
}

}  // namespace

const std::string& editorGlyph(EditorGlyph glyph) {
  static const std::array<std::string, 6> glyphs = {pixmapText(kNew),    pixmapText(kOpen), pixmapText(kSave),
                                                    pixmapText(kSaveAs), pixmapText(kRun),  pixmapText(kExit)};
  // The enumerator is the index, so the array above must follow the order of EditorGlyph; Open is
  // 1 and gets kOpen. The reference stays valid until the program's static objects are destroyed.
  return glyphs[static_cast<size_t>(glyph)];
}

}  // namespace script_host
