// Colours (with the names a form file may give them) and fonts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vcl/events.h"
#include "platform/vcl/object.h"

namespace vcl {

// $00BBGGRR, or a system colour: $80000000 with the colour index of the window system.
enum TColor : int32_t {};
// TColor has no enumerators but a fixed underlying type, so every int32_t is a valid value, while
// a plain integer still needs an explicit conversion.
VCL_DECLARE_TYPE_INFO(TColor);

// Red is the low byte, so clRed is 0x0000FF and clBlue 0xFF0000. clLtGray and clDkGray equal
// clSilver and clGray and have no entries of their own in the name table. clNone and clDefault lie
// above the 24-bit colours but leave the high bit clear, so they are not taken for system colours.
inline constexpr TColor clBlack = TColor(0x000000), clMaroon = TColor(0x000080), clGreen = TColor(0x008000),
                        clOlive = TColor(0x008080), clNavy = TColor(0x800000), clPurple = TColor(0x800080),
                        clTeal = TColor(0x808000), clGray = TColor(0x808080), clSilver = TColor(0xC0C0C0),
                        clRed = TColor(0x0000FF), clLime = TColor(0x00FF00), clYellow = TColor(0x00FFFF),
                        clBlue = TColor(0xFF0000), clFuchsia = TColor(0xFF00FF), clAqua = TColor(0xFFFF00),
                        clLtGray = TColor(0xC0C0C0), clDkGray = TColor(0x808080), clWhite = TColor(0xFFFFFF),
                        clMoneyGreen = TColor(0xC0DCC0), clSkyBlue = TColor(0xF0CAA6), clCream = TColor(0xF0FBFF),
                        clMedGray = TColor(0xA4A0A0), clNone = TColor(0x1FFFFFFF), clDefault = TColor(0x20000000);

// The OR is done unsigned, then converted, so the result is negative as an int32_t:
// systemColor(15) is 0x8000000F. ColorToRGB has entries for indexes 0 to 30.
constexpr TColor systemColor(int index) { return TColor(static_cast<int32_t>(0x80000000u | static_cast<uint32_t>(index))); }
// Each index is a position in the system colour table of graphics.cpp, so the two must stay in
// step. Index 25 has a table entry but no name here.
inline constexpr TColor clScrollBar = systemColor(0), clBackground = systemColor(1), clActiveCaption = systemColor(2),
                        clInactiveCaption = systemColor(3), clMenu = systemColor(4), clWindow = systemColor(5),
                        clWindowFrame = systemColor(6), clMenuText = systemColor(7), clWindowText = systemColor(8),
                        clCaptionText = systemColor(9), clActiveBorder = systemColor(10),
                        clInactiveBorder = systemColor(11), clAppWorkSpace = systemColor(12),
                        clHighlight = systemColor(13), clHighlightText = systemColor(14), clBtnFace = systemColor(15),
                        clBtnShadow = systemColor(16), clGrayText = systemColor(17), clBtnText = systemColor(18),
                        clInactiveCaptionText = systemColor(19), clBtnHighlight = systemColor(20),
                        cl3DDkShadow = systemColor(21), cl3DLight = systemColor(22), clInfoText = systemColor(23),
                        clInfoBk = systemColor(24), clHotLight = systemColor(26),
                        clGradientActiveCaption = systemColor(27), clGradientInactiveCaption = systemColor(28),
                        clMenuHighlight = systemColor(29), clMenuBar = systemColor(30);

// A colour as $00BBGGRR: a system colour in the standard scheme of the window system.
int32_t ColorToRGB(TColor color) noexcept;
// As 0xRRGGBB, the order the window toolkit takes.
uint32_t colorToToolkit(TColor color) noexcept;
// Both directions use the one table of names, so a colour constant added here needs an entry there
// to be known by name.
bool IdentToColor(std::string_view ident, int32_t& color) noexcept;
bool ColorToIdent(int32_t color, std::string& ident);

// Any byte is a valid charset, including those without a constant here.
enum TFontCharset : uint8_t {};
VCL_DECLARE_TYPE_INFO(TFontCharset);
inline constexpr TFontCharset ANSI_CHARSET = TFontCharset(0), DEFAULT_CHARSET = TFontCharset(1),
                              RUSSIAN_CHARSET = TFontCharset(204);

// SetStyle keeps four bits, one for each of these; another style would need a wider mask there.
enum class TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
VCL_DECLARE_TYPE_INFO(TFontStyle);
VCL_DECLARE_TYPE_INFO(TFontStyles);

// fpDefault must stay at ordinal 0, which the published Pitch property names as a literal.
enum class TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };
VCL_DECLARE_TYPE_INFO(TFontPitch);

// The resolution font sizes are converted at: a point is 96/72 pixels.
inline constexpr int32_t kPixelsPerInch = 96;

// Height is the stored measure and Size a view of it in points, so setting either one changes
// both.
class TFont : public TPersistent {
  VCL_CLASS
 public:
  TFont() = default;

  void Assign(TPersistent* Source) override;
  // Assign uses this to skip a copy that would change nothing.
  bool SameAs(const TFont& other) const noexcept;

  const std::string& Name() const noexcept { return FName; }
  // An empty name is ignored, leaving the old one and raising no change.
  void SetName(std::string_view Value);
  // Negative: the characters' height in pixels; positive: the cell's, leading included.
  int32_t Height() const noexcept { return FHeight; }
  void SetHeight(int32_t Value);
  // In points.
  int32_t Size() const noexcept;
  // Stores a negative height for a positive size: 9 points becomes -12 pixels.
  void SetSize(int32_t Value);
  TColor Color() const noexcept { return FColor; }
  void SetColor(TColor Value);
  TFontStyles Style() const noexcept { return FStyle; }
  void SetStyle(TFontStyles Value);
  TFontCharset Charset() const noexcept { return FCharset; }
  void SetCharset(TFontCharset Value);
  TFontPitch Pitch() const noexcept { return FPitch; }
  void SetPitch(TFontPitch Value);

  // Told of every change.
  TNotifyEvent OnChange;

 private:
  // Called by the setters and Assign only once a value has really changed.
  void Changed();

  std::string FName = "MS Sans Serif";
  // Reads as 8 points at 96 pixels per inch.
  int32_t FHeight = -11;
  // A system colour, kept as an index and resolved only when ColorToRGB is called.
  TColor FColor = clWindowText;
  TFontStyles FStyle;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = TFontPitch::fpDefault;
};

}  // namespace vcl
