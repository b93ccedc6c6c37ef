// Forms: TScrollingWinControl (scroll bars over its controls), TScrollBox, TCustomForm (a
// window: showing, modal showing, closing with close actions, activation, keys previewed
// and dialog keys, its main menu), TForm and TDataModule.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/controls.h"

namespace vcl {

class TMainMenu;
class TButton;
class TScrollingWinControl;

enum class TScrollBarKind : uint8_t { sbHorizontal, sbVertical };
VCL_DECLARE_TYPE_INFO(TScrollBarKind);
enum class TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
VCL_DECLARE_TYPE_INFO(TFormBorderStyle);
enum class TBorderIcon : uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
VCL_DECLARE_TYPE_INFO(TBorderIcon);
VCL_DECLARE_TYPE_INFO(TBorderIcons);
enum class TWindowState : uint8_t { wsNormal, wsMinimized, wsMaximized };
VCL_DECLARE_TYPE_INFO(TWindowState);
enum class TFormStyle : uint8_t { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
VCL_DECLARE_TYPE_INFO(TFormStyle);
enum class TPosition : uint8_t {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter,
  poOwnerFormCenter
};
VCL_DECLARE_TYPE_INFO(TPosition);
enum class TPrintScale : uint8_t { poNone, poProportional, poPrintToFit };
VCL_DECLARE_TYPE_INFO(TPrintScale);
enum class TFormStateElement : uint8_t { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = TSet<TFormStateElement>;
VCL_DECLARE_TYPE_INFO(TFormStateElement);
VCL_DECLARE_TYPE_INFO(TFormState);
enum class TTileMode : uint8_t { tbHorizontal, tbVertical };
VCL_DECLARE_TYPE_INFO(TTileMode);

// One scroll bar of a scrolling control: its range follows the controls unless set.
class TControlScrollBar : public TPersistent {
  VCL_CLASS
 public:
  TControlScrollBar(TScrollingWinControl* control, TScrollBarKind kind) : FControl(control), FKind(kind) {}

  TScrollBarKind Kind() const noexcept { return FKind; }
  int32_t ScrollPos() const noexcept { return FVisible ? FPosition : 0; }
  int32_t Position() const noexcept { return FPosition; }
  void SetPosition(int32_t Value);
  int32_t Range() const noexcept { return FRange; }
  void SetRange(int32_t Value);
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool Value);
  int32_t Increment = 8;
  int32_t Margin = 0;
  bool Smooth = false;
  bool Tracking = false;
  void Assign(TPersistent* Source) override;

 private:
  TScrollingWinControl* FControl;
  TScrollBarKind FKind;
  int32_t FPosition = 0;
  int32_t FRange = 0;
  bool FVisible = true;
};

class TScrollingWinControl : public TWinControl {
  VCL_CLASS
 public:
  explicit TScrollingWinControl(TComponent* AOwner);
  ~TScrollingWinControl() override;

  bool AutoScroll() const noexcept { return FAutoScroll; }
  void SetAutoScroll(bool Value);
  TControlScrollBar* HorzScrollBar() const noexcept { return FHorzScrollBar.get(); }
  TControlScrollBar* VertScrollBar() const noexcept { return FVertScrollBar.get(); }
  void SetHorzScrollBar(TControlScrollBar* Value) { FHorzScrollBar->Assign(Value); }
  void SetVertScrollBar(TControlScrollBar* Value) { FVertScrollBar->Assign(Value); }

  void DisableAutoRange() noexcept { ++FAutoRangeCount; }
  void EnableAutoRange();
  // Scrolls so that the control is in view.
  void ScrollInView(TControl* AControl);
  // The scroll range the controls need (right and bottom of the farthest one).
  TPoint ControlsExtent() const;
  void UpdateScrollRange();

 protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void InitializePeer(gui::ControlPeer& peer) override;

 private:
  std::unique_ptr<TControlScrollBar> FHorzScrollBar;
  std::unique_ptr<TControlScrollBar> FVertScrollBar;
  bool FAutoScroll = true;
  int32_t FAutoRangeCount = 0;
};

class TScrollBox : public TScrollingWinControl {
  VCL_CLASS
 public:
  explicit TScrollBox(TComponent* AOwner);
  TBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);

 protected:
  gui::ControlKind PeerKind() const override { return gui::ControlKind::ScrollBox; }
  void InitializePeer(gui::ControlPeer& peer) override;
  TColor StyleColor() const override { return clBtnFace; }

 private:
  TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
};

class TCustomForm : public TScrollingWinControl {
  VCL_CLASS
 public:
  explicit TCustomForm(TComponent* AOwner);
  // A form without a form file: the constructor that class routine CreateNew stands for.
  static TCustomForm* CreateNew(TComponent* AOwner);
  ~TCustomForm() override;

  // Visible and in front; EInvalidOperation when changed from OnShow or OnHide.
  void Show();
  void Hide() { SetVisible(false); }
  // Shows the form, with the other windows taking no input, until ModalResult is set (by
  // a button's ModalResult, Close or the window's close box); hides it and returns the
  // result. EInvalidOperation when the form is visible already or disabled.
  TModalResult ShowModal();
  // Asks OnCloseQuery, then OnClose with the close action: hide, free (later), minimize or
  // nothing. A modal form just gets mrCancel as its result.
  void Close();
  bool CloseQuery();
  // Frees the form once the events queued now are handled: safe from its own handlers.
  void Release();
  // The OnCreate handler, called once the form and everything it holds are made.
  void DoCreate();
  void SetVisible(bool Value) override;

  TModalResult ModalResult() const noexcept { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  TFormState FormState() const noexcept { return FFormState; }
  bool Active() const noexcept { return FActive; }

  TFormBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const noexcept { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  int32_t BorderWidth() const noexcept { return FBorderWidth; }
  void SetBorderWidth(int32_t Value);
  TPosition Position() const noexcept { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TWindowState WindowState() const noexcept { return FWindowState; }
  void SetWindowState(TWindowState Value);
  TFormStyle FormStyle() const noexcept { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  bool KeyPreview() const noexcept { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  TMainMenu* Menu() const noexcept { return FMenu; }
  void SetMenu(TMainMenu* Value);
  TWinControl* ActiveControl() const noexcept { return FActiveControl; }
  // EInvalidOperation when the form is visible and the control cannot take the focus.
  void SetActiveControl(TWinControl* Value);
  void FocusControl(TWinControl* Control);
  const std::string& HelpFile() const noexcept { return FHelpFile; }
  void SetHelpFile(std::string_view Value) { FHelpFile = std::string(Value); }
  bool Scaled = true;
  bool OldCreateOrder = false;
  int32_t PixelsPerInch = kPixelsPerInch;
  int32_t TextHeight = 13;
  TPrintScale PrintScale = TPrintScale::poProportional;

  TRect ClientRect() const override;
  TPoint ClientOrigin() const override;
  // The widths the window's frame adds: each side's border, the caption and the menu bar.
  struct FrameMetrics {
    int32_t Border, Caption, MenuBar;
  };
  FrameMetrics Frame() const noexcept;

  // Enter on anything but a button clicks the default button, Escape the cancel button.
  void DialogKey(uint16_t& Key, TWinControl* From);
  // A control of the form took the focus, or is going away.
  void ControlFocused(TWinControl* Control);
  void ControlRemoving(TControl* Control);

  // What the window's own messages do, callable as the class library's methods are.
  virtual void DoShow() { OnShow(this); }
  virtual void DoHide() { OnHide(this); }
  virtual void Activate() { OnActivate(this); }
  virtual void Deactivate() { OnDeactivate(this); }
  virtual void ActiveChanged() {}
  virtual void Paint() { OnPaint(this); }
  // A control going away, or out of the form's reach, stops being the active control.
  void DefocusControl(TWinControl* Control, bool Removing);
  // Records the control as the focused one; whether the form took it.
  bool SetFocusedControl(TWinControl* Control);
  // There is no pointer capture or printer to cancel or print with: these do nothing.
  void SendCancelMode(TControl*) {}
  void Print() {}

  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnPaint;

 protected:
  std::unique_ptr<gui::ControlPeer> CreatePeer(gui::GuiModule& gui) override;
  void InitializePeer(gui::ControlPeer& peer) override;
  void UpdatePeerBounds() override;
  void UpdatePeerVisible() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The controls, then (for the root) the components it owns that have no parent.
  void GetChildren(const TChildProc& Proc, TComponent* Root) override;
  gui::FormPeer* FormPeer() const noexcept;
  virtual void DoClose(TCloseAction& Action) { OnClose(this, Action); }

  void closeRequested() override;
  void resized(int32_t clientWidth, int32_t clientHeight) override;
  void moved(int32_t left, int32_t top) override;
  void activeChanged(bool active) override;

 private:
  void CloseModal();
  void PlaceOnScreen();
  void UpdatePeerBorder();

  TModalResult FModalResult = mrNone;
  TFormState FFormState;
  bool FActive = false;
  bool FPlaced = false;  // Position applied on the first showing
  TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
  TBorderIcons FBorderIcons{TBorderIcon::biSystemMenu, TBorderIcon::biMinimize, TBorderIcon::biMaximize};
  int32_t FBorderWidth = 0;
  TPosition FPosition = TPosition::poDesigned;
  TWindowState FWindowState = TWindowState::wsNormal;
  TFormStyle FFormStyle = TFormStyle::fsNormal;
  bool FKeyPreview = false;
  TMainMenu* FMenu = nullptr;
  TWinControl* FActiveControl = nullptr;
  std::string FHelpFile;
  gui::FormPeer* FFormPeer = nullptr;  // FPeer, as the window it is
};

class TForm : public TCustomForm {
  VCL_CLASS
 public:
  using TCustomForm::TCustomForm;
  // Child windows of multiple-document forms do not exist here: these arrange nothing.
  void ArrangeIcons() {}
  void Cascade() {}
  void Tile() {}
  void Next() {}
  void Previous() {}
  TForm* ActiveMDIChild() const noexcept { return nullptr; }
  int32_t MDIChildCount() const noexcept { return 0; }
  TForm* MDIChildren(int32_t) const noexcept { return nullptr; }
  intptr_t ClientHandle() const noexcept { return 0; }
  TTileMode TileMode = TTileMode::tbHorizontal;
};

class TDataModule : public TComponent {
  VCL_CLASS
 public:
  explicit TDataModule(TComponent* AOwner);
  static TDataModule* CreateNew(TComponent* AOwner);
  ~TDataModule() override;

  void DoCreate();
  // Where and how large the module's window was at design time (HorizontalOffset,
  // VerticalOffset, Width, Height in its form file).
  TPoint DesignOffset;
  TPoint DesignSize;
  bool OldCreateOrder = false;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;

  // The components it owns that have no parent: written inside its block.
  void GetChildren(const TChildProc& Proc, TComponent* Root) override;

 protected:
  void DefineProperties(TFiler& Filer) override;
};

// The designer of a form being designed; nothing is designed here, so it takes no message
// and changes nothing.
class TDesigner : public TObject {
  VCL_CLASS
 public:
  bool IsDesignMsg(TControl*, void*) { return false; }
  void Modified() {}
  void Notification(TComponent*, TOperation) {}
  void PaintGrid() {}
  void ValidateRename(TComponent*, std::string_view, std::string_view) {}
  TCustomForm* Form = nullptr;
  bool IsControl = false;
};

// The form that holds a control, or nil; ValidParentForm raises EInvalidOperation instead.
TCustomForm* GetParentForm(const TControl* Control) noexcept;
TCustomForm* ValidParentForm(const TControl* Control);

// The windows of the application but one, disabled while a modal window runs, and enabled
// again from the list that disabling gave.
using TTaskWindowList = std::vector<TCustomForm*>;
TTaskWindowList DisableTaskWindows(const TCustomForm* ActiveWindow);
void EnableTaskWindows(const TTaskWindowList& List);
// Whether a window of the application is the active one.
bool ForegroundTask();
// The shift state of a mouse message's key flags (MK_SHIFT, MK_CONTROL, the buttons).
TShiftState KeysToShiftState(uint16_t Keys);
// The shift state of a key message's data: Alt from its bit 29.
TShiftState KeyDataToShiftState(int32_t KeyData);
// Whether the key is the character after a caption's '&' (case ignored; "&&" marks none).
bool IsAccel(uint16_t VK, std::string_view Str);

}  // namespace vcl
