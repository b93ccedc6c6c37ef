/*
 * Resolves colours to RGB, gives colours and charsets their stream names, and implements the font
 * object. A colour with the high bit set is an index into the system colour table, and every
 * conversion to RGB goes through ColorToRGB. Font setters compare first, store second and call
 * Changed last, so OnChange reports real changes only. A font's size is not stored: it is computed
 * from the height and set through it.
 */
#include "platform/vcl/graphics.h"

#include <cmath>

namespace vcl {
namespace {

// The names a form file may give colours, in the order the first of two equal values wins.
constexpr TIdentMapEntry kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

// The standard scheme's system colours, as $00BBGGRR, by colour index.
constexpr int32_t kSystemColors[] = {
    0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
    0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
    0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xC56A31, 0xD8E9EC,
};

// The numbers are the charset values themselves, with gaps between them, so a table of pairs is
// used rather than an array indexed by charset.
constexpr TIdentMapEntry kCharsetNames[] = {
    {0, "ANSI_CHARSET"},         {1, "DEFAULT_CHARSET"},     {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},         {128, "SHIFTJIS_CHARSET"},  {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},      {134, "GB2312_CHARSET"},    {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},      {162, "TURKISH_CHARSET"},   {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},     {178, "ARABIC_CHARSET"},    {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"},    {222, "THAI_CHARSET"},      {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"},
};

// Rounded as the platform's MulDiv rounds: to the nearest, halves away from zero.
int32_t mulDiv(int32_t number, int32_t numerator, int32_t denominator) {
  // The product is formed in double, where it cannot overflow as int32_t could. For example, 8 *
  // 96 / 72 is 10.67 and gives 11, and -11 * 72 / 96 is -8.25 and gives -8.
  return static_cast<int32_t>(std::lround(static_cast<double>(number) * numerator / denominator));
}

}  // namespace

// For the enumerations below, the names must stay in the order of the enumerators, starting at
// ordinal 0.
VCL_IDENT_TYPE_INFO(TColor, kColorNames)
VCL_IDENT_TYPE_INFO(TFontCharset, kCharsetNames)
VCL_ENUM_TYPE_INFO(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
VCL_SET_TYPE_INFO(TFontStyles)
VCL_ENUM_TYPE_INFO(TFontPitch, "fpDefault", "fpVariable", "fpFixed")

int32_t ColorToRGB(TColor color) noexcept {
  const uint32_t value = static_cast<uint32_t>(color);
  // Without the high bit the value is returned whole, so clNone stays 0x1FFFFFFF and is not
  // reduced to 24 bits here.
  if (!(value & 0x80000000u)) return static_cast<int32_t>(value);
  const uint32_t index = value & 0xFF;
  // Only the low byte selects the entry: clBtnFace is 0x8000000F, index 15, which gives 0xC8D0D4.
  // An index past the last entry, 30, gives black.
  return index < std::size(kSystemColors) ? kSystemColors[index] : 0;
}

uint32_t colorToToolkit(TColor color) noexcept {
  // The mask drops the top byte, so clNone comes out as white and clDefault as black; a caller
  // that treats them specially must test for them first.
  const uint32_t bgr = static_cast<uint32_t>(ColorToRGB(color)) & 0xFFFFFF;
  // Swaps the red and blue bytes and leaves green in place: clHighlight resolves to 0x6A240A and
  // becomes 0x0A246A.
  return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | (bgr >> 16);
}

bool IdentToColor(std::string_view ident, int32_t& color) noexcept { return IdentToInt(ident, color, kColorNames); }
bool ColorToIdent(int32_t color, std::string& ident) { return IntToIdent(color, ident, kColorNames); }

const TClass& TFont::staticClass() {
  using Self = TFont;
  // Built once, on the first call. The 0 given for Pitch is the ordinal of fpDefault, the pitch a
  // new font starts with.
  static const TClass info(
      "TFont", &TPersistent::staticClass(), []() -> TObject* { return new TFont(); },
      {publishedProperty<&Self::Charset, &Self::SetCharset>("Charset"),
       publishedProperty<&Self::Color, &Self::SetColor>("Color"),
       publishedProperty<&Self::Height, &Self::SetHeight>("Height"),
       publishedProperty<&Self::Name, &Self::SetName>("Name"),
       publishedProperty<&Self::Pitch, &Self::SetPitch>("Pitch", 0),
       notStored(publishedProperty<&Self::Size, &Self::SetSize>("Size")),  // Height holds it
       publishedProperty<&Self::Style, &Self::SetStyle>("Style")});
  return info;
}

void TFont::Assign(TPersistent* Source) {
  // The cast also yields null for a null Source, so both that and a source of another class go to
  // the base method.
  auto* source = dynamic_cast<TFont*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // The fields are copied directly rather than through the setters, so a differing source causes
  // one OnChange, not one per field. The handler itself is not copied.
  if (SameAs(*source)) return;
  FName = source->FName;
  FHeight = source->FHeight;
  FColor = source->FColor;
  FStyle = source->FStyle;
  FCharset = source->FCharset;
  FPitch = source->FPitch;
  Changed();
}

// Compares the stored attributes only; OnChange plays no part, and Size needs no test because it
// follows from Height.
bool TFont::SameAs(const TFont& o) const noexcept {
  return FName == o.FName && FHeight == o.FHeight && FColor == o.FColor && FStyle == o.FStyle &&
         FCharset == o.FCharset && FPitch == o.FPitch;
}

// The sign flips because a negative height is the character height: -11 gives 8 points. A positive
// height therefore gives a negative size.
int32_t TFont::Size() const noexcept { return -mulDiv(FHeight, 72, kPixelsPerInch); }

void TFont::SetName(std::string_view Value) {
  if (Value.empty() || FName == Value) return;  // a font always has a name
  FName = std::string(Value);
  Changed();
}
void TFont::SetHeight(int32_t Value) {
  if (FHeight == Value) return;
  FHeight = Value;
  Changed();
}
// Rounding to whole pixels can lose the exact size, but the default survives: 8 points gives -11,
// which reads back as 8.
void TFont::SetSize(int32_t Value) { SetHeight(-mulDiv(Value, kPixelsPerInch, 72)); }
void TFont::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed();
}
void TFont::SetStyle(TFontStyles Value) {
  // Keeps the bits of the four styles. Stray higher bits would otherwise make equal styles compare
  // as different and raise a needless change.
  Value.Bits &= 0xF;
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}
void TFont::SetCharset(TFontCharset Value) {
  if (FCharset == Value) return;
  FCharset = Value;
  Changed();
}
void TFont::SetPitch(TFontPitch Value) {
  if (FPitch == Value) return;
  FPitch = Value;
  Changed();
}

// Runs after the new value is stored, so a handler that reads the font sees the changed state.
void TFont::Changed() { OnChange(this); }

}  // namespace vcl
