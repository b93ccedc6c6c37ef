// Panels, bevels, images and timers; the pictures images and buttons show.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/vcl/controls.h"

namespace vcl {

enum class TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
VCL_DECLARE_TYPE_INFO(TBevelCut);
enum class TBevelShape : uint8_t { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
VCL_DECLARE_TYPE_INFO(TBevelShape);
enum class TBevelStyle : uint8_t { bsLowered, bsRaised };
VCL_DECLARE_TYPE_INFO(TBevelStyle);

// A picture as its file holds it (bitmap, icon, PNG, JPEG): the widget decodes it.
class TPicture : public TPersistent {
  VCL_CLASS
 public:
  void Assign(TPersistent* Source) override;
  // Raises EFOpenError when the file cannot be read.
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;
  // The graphic's bytes, and the class name of the graphic that holds them ("TBitmap").
  const std::string& Data() const noexcept { return FData; }
  const std::string& GraphicClass() const noexcept { return FGraphicClass; }
  void SetData(std::string_view GraphicClass, std::string Data);
  bool Empty() const noexcept { return FData.empty(); }
  void Clear() { SetData("", {}); }

  TNotifyEvent OnChange;

 protected:
  // "Data" in a form file: the graphic's class name, then the graphic's own data.
  void DefineProperties(TFiler& Filer) override;

 private:
  std::string FGraphicClass;
  std::string FData;
};

// A bitmap, as a button's glyph: its "Data" is the bitmap's own data, without a class name.
class TBitmap : public TPicture {
  VCL_CLASS

 protected:
  void DefineProperties(TFiler& Filer) override;
};

class TCustomPanel : public TCustomControl {
  VCL_CLASS
 public:
  explicit TCustomPanel(TComponent* AOwner);

  TAlignment Alignment() const noexcept { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TBevelCut BevelInner() const noexcept { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  TBevelCut BevelOuter() const noexcept { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  int32_t BevelWidth() const noexcept { return FBevelWidth; }
  void SetBevelWidth(int32_t Value);
  int32_t BorderWidth() const noexcept { return FBorderWidth; }
  void SetBorderWidth(int32_t Value);
  TBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool FullRepaint = true;
  bool Locked = false;
  // Whether a visual style draws the parent's background through it; kept, the toolkit's
  // style decides.
  bool ParentBackground = true;

 protected:
  gui::ControlKind PeerKind() const override { return gui::ControlKind::Panel; }
  void InitializePeer(gui::ControlPeer& peer) override;
  // Inside the border and the bevels.
  TRect AdjustClientRect(TRect rect) const override;

 private:
  void frameChanged();
  TAlignment FAlignment = TAlignment::taCenter;
  TBevelCut FBevelInner = TBevelCut::bvNone;
  TBevelCut FBevelOuter = TBevelCut::bvRaised;
  int32_t FBevelWidth = 1;
  int32_t FBorderWidth = 0;
  TBorderStyle FBorderStyle = TBorderStyle::bsNone;
};

class TPanel : public TCustomPanel {
  VCL_CLASS
 public:
  using TCustomPanel::TCustomPanel;
};

class TBevel : public TGraphicControl {
  VCL_CLASS
 public:
  explicit TBevel(TComponent* AOwner);
  TBevelShape Shape = TBevelShape::bsBox;
  TBevelStyle Style = TBevelStyle::bsLowered;

 protected:
  gui::ControlKind PeerKind() const override { return gui::ControlKind::Panel; }
  void InitializePeer(gui::ControlPeer& peer) override;
};

class TImage : public TGraphicControl {
  VCL_CLASS
 public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;

  TPicture* Picture() const noexcept { return FPicture.get(); }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  bool Stretch() const noexcept { return FStretch; }
  void SetStretch(bool Value);
  bool Center() const noexcept { return FCenter; }
  void SetCenter(bool Value);
  bool AutoSize() const noexcept { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool Transparent = false;
  bool IncrementalDisplay = false;
  bool Proportional = false;

 protected:
  gui::ControlKind PeerKind() const override { return gui::ControlKind::Image; }
  void InitializePeer(gui::ControlPeer& peer) override;

 private:
  void pictureChanged(TObject* Sender);
  void showPicture();
  std::unique_ptr<TPicture> FPicture;
  bool FStretch = false;
  bool FCenter = false;
  bool FAutoSize = false;
};

// Fires OnTimer every Interval milliseconds while enabled, from the event loop.
class TTimer : public TComponent, protected gui::TimerEvents {
  VCL_CLASS
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  bool Enabled() const noexcept { return FEnabled; }
  void SetEnabled(bool Value);
  uint32_t Interval() const noexcept { return FInterval; }
  void SetInterval(uint32_t Value);
  TNotifyEvent OnTimer() const noexcept { return FOnTimer; }
  // Raises EOutOfResources when no timer can be had (no event loop can run).
  void SetOnTimer(TNotifyEvent Value);

 protected:
  void timeout() override;

 private:
  void UpdateTimer();
  bool FEnabled = true;
  uint32_t FInterval = 1000;
  TNotifyEvent FOnTimer;
  std::unique_ptr<gui::TimerPeer> FPeer;
};

}  // namespace vcl
