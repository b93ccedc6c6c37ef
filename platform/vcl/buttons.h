// Buttons with pictures: speed buttons (flat tool buttons that may stay down in groups) and
// bitmap buttons of a standard kind.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/std_ctrls.h"

namespace vcl {

enum class TButtonLayout : uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
VCL_DECLARE_TYPE_INFO(TButtonLayout);
enum class TBitBtnKind : uint8_t {
  bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll
};
VCL_DECLARE_TYPE_INFO(TBitBtnKind);
enum class TButtonStyle : uint8_t { bsAutoDetect, bsWin31, bsNew };
VCL_DECLARE_TYPE_INFO(TButtonStyle);

class TSpeedButton : public TGraphicControl {
  VCL_CLASS
 public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;

  // In a group (GroupIndex above 0) a click keeps the button down and lets the others up.
  void Click() override;
  bool Down() const noexcept { return FDown; }
  void SetDown(bool Value);
  int32_t GroupIndex() const noexcept { return FGroupIndex; }
  void SetGroupIndex(int32_t Value) { FGroupIndex = Value; }
  bool AllowAllUp() const noexcept { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  bool Flat() const noexcept { return FFlat; }
  void SetFlat(bool Value);
  TBitmap* Glyph() const noexcept { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }
  TButtonLayout Layout = TButtonLayout::blGlyphLeft;
  int32_t Margin = -1;
  int32_t NumGlyphs = 1;
  int32_t Spacing = 4;
  bool Transparent = true;

 protected:
  gui::ControlKind PeerKind() const override { return gui::ControlKind::SpeedButton; }
  void InitializePeer(gui::ControlPeer& peer) override;
  bool ClickEvents() const override { return false; }

 private:
  void glyphChanged(TObject* Sender);
  bool FDown = false;
  int32_t FGroupIndex = 0;
  bool FAllowAllUp = false;
  bool FFlat = false;
  std::unique_ptr<TBitmap> FGlyph;
};

class TBitBtn : public TButton {
  VCL_CLASS
 public:
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;

  // A close button closes its form; the others act as buttons.
  void Click() override;
  TBitBtnKind Kind() const noexcept { return FKind; }
  // A standard kind brings its caption, modal result, and default or cancel role.
  void SetKind(TBitBtnKind Value);
  TBitmap* Glyph() const noexcept { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }
  TButtonLayout Layout = TButtonLayout::blGlyphLeft;
  int32_t Margin = -1;
  int32_t NumGlyphs = 1;
  int32_t Spacing = 4;
  TButtonStyle Style = TButtonStyle::bsAutoDetect;

 protected:
  void InitializePeer(gui::ControlPeer& peer) override;

 private:
  void glyphChanged(TObject* Sender);
  TBitBtnKind FKind = TBitBtnKind::bkCustom;
  std::unique_ptr<TBitmap> FGlyph;
};

}  // namespace vcl
