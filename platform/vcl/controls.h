// Controls: TControl (bounds, visibility, text, font, colour, cursor, hint, mouse events,
// its place in its parent by alignment and anchors), TWinControl (child controls, focus,
// keys), TGraphicControl and TCustomControl.
//
// A control keeps every setting itself and works without a window; its widget (the peer,
// made by the GUI module) exists from when the control's form is first shown or a window is
// otherwise needed, and is handed every setting then and on each change.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/gui_module.h"
#include "platform/vcl/component.h"
#include "platform/vcl/geometry.h"
#include "platform/vcl/graphics.h"

namespace vcl {

enum TCursor : int16_t {};
VCL_DECLARE_TYPE_INFO(TCursor);
inline constexpr TCursor crDefault = TCursor(0), crNone = TCursor(-1), crArrow = TCursor(-2), crCross = TCursor(-3),
                         crIBeam = TCursor(-4), crSizeNESW = TCursor(-6), crSizeNS = TCursor(-7),
                         crSizeNWSE = TCursor(-8), crSizeWE = TCursor(-9), crUpArrow = TCursor(-10),
                         crHourGlass = TCursor(-11), crDrag = TCursor(-12), crNoDrop = TCursor(-13),
                         crHSplit = TCursor(-14), crVSplit = TCursor(-15), crMultiDrag = TCursor(-16),
                         crSQLWait = TCursor(-17), crNo = TCursor(-18), crAppStart = TCursor(-19),
                         crHelp = TCursor(-20), crHandPoint = TCursor(-21), crSizeAll = TCursor(-22),
                         crSize = crSizeAll;
bool IdentToCursor(std::string_view ident, int32_t& cursor) noexcept;
bool CursorToIdent(int32_t cursor, std::string& ident);

enum class TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
VCL_DECLARE_TYPE_INFO(TAlign);
enum class TAnchorKind : uint8_t { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
VCL_DECLARE_TYPE_INFO(TAnchorKind);
VCL_DECLARE_TYPE_INFO(TAnchors);
enum class TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
// Whether F1 on a control looks its help up by keyword or by context number.
enum class THelpType : uint8_t { htKeyword, htContext };
VCL_DECLARE_TYPE_INFO(THelpType);
VCL_DECLARE_TYPE_INFO(TAlignment);
enum class TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
VCL_DECLARE_TYPE_INFO(TMouseButton);
enum class TShiftStateElement : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateElement>;
VCL_DECLARE_TYPE_INFO(TShiftStateElement);
VCL_DECLARE_TYPE_INFO(TShiftState);
enum class TBorderStyle : uint8_t { bsNone, bsSingle };
VCL_DECLARE_TYPE_INFO(TBorderStyle);
// What of a control a visual style may draw its own way; kept, the toolkit's style draws.
enum class TStyleElement : uint8_t { seFont, seClient, seBorder };
using TStyleElements = TSet<TStyleElement>;
VCL_DECLARE_TYPE_INFO(TStyleElement);
VCL_DECLARE_TYPE_INFO(TStyleElements);

// The results a modal form or dialog ends with.
using TModalResult = int32_t;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                              mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;

VCL_EVENT_TYPE(TKeyEvent, void(TObject* Sender, uint16_t& Key, TShiftState Shift));
VCL_EVENT_TYPE(TKeyPressEvent, void(TObject* Sender, char& Key));
VCL_EVENT_TYPE(TMouseEvent, void(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y));
VCL_EVENT_TYPE(TMouseMoveEvent, void(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y));

class TWinControl;
class TCustomForm;
class TPopupMenu;

// The smallest and largest size a control may take; 0 leaves a side free.
class TSizeConstraints : public TPersistent {
  VCL_CLASS
 public:
  int32_t MinWidth() const noexcept { return FMinWidth; }
  int32_t MinHeight() const noexcept { return FMinHeight; }
  int32_t MaxWidth() const noexcept { return FMaxWidth; }
  int32_t MaxHeight() const noexcept { return FMaxHeight; }
  void SetMinWidth(int32_t v);
  void SetMinHeight(int32_t v);
  void SetMaxWidth(int32_t v);
  void SetMaxHeight(int32_t v);
  void Assign(TPersistent* Source) override;
  // The size within the limits.
  void Constrain(int32_t& width, int32_t& height) const noexcept;

  TNotifyEvent OnChange;

 private:
  void set(int32_t& field, int32_t value);
  int32_t FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

// The space an aligned control keeps around itself when it aligns with margins.
class TMargins : public TPersistent {
  VCL_CLASS
 public:
  static constexpr int32_t DefaultMargin = 3;
  int32_t Left() const noexcept { return FLeft; }
  int32_t Top() const noexcept { return FTop; }
  int32_t Right() const noexcept { return FRight; }
  int32_t Bottom() const noexcept { return FBottom; }
  void SetLeft(int32_t v) { set(FLeft, v); }
  void SetTop(int32_t v) { set(FTop, v); }
  void SetRight(int32_t v) { set(FRight, v); }
  void SetBottom(int32_t v) { set(FBottom, v); }
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom);
  void Assign(TPersistent* Source) override;

  TNotifyEvent OnChange;

 private:
  void set(int32_t& field, int32_t value);
  int32_t FLeft = DefaultMargin, FTop = DefaultMargin, FRight = DefaultMargin, FBottom = DefaultMargin;
};

class TControl : public TComponent, protected gui::ControlEvents {
  VCL_CLASS
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  int32_t Left() const noexcept { return FLeft; }
  int32_t Top() const noexcept { return FTop; }
  int32_t Width() const noexcept { return FWidth; }
  int32_t Height() const noexcept { return FHeight; }
  void SetLeft(int32_t Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int32_t Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int32_t Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int32_t Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  TRect BoundsRect() const noexcept { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }

  // The area children and contents take, from 0, 0.
  virtual TRect ClientRect() const;
  int32_t ClientWidth() const { return ClientRect().Right; }
  int32_t ClientHeight() const { return ClientRect().Bottom; }
  void SetClientWidth(int32_t Value);
  void SetClientHeight(int32_t Value);
  // The screen point of the client area's 0, 0.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint point) const;
  TPoint ScreenToClient(TPoint point) const;

  TAlign Align() const noexcept { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const noexcept { return FAnchors; }
  void SetAnchors(TAnchors Value);
  TSizeConstraints* Constraints() const noexcept { return FConstraints.get(); }
  void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }
  // An aligned control with margins takes its place less its margins.
  bool AlignWithMargins() const noexcept { return FAlignWithMargins; }
  void SetAlignWithMargins(bool Value);
  TMargins* Margins() const noexcept { return FMargins.get(); }
  void SetMargins(TMargins* Value) { FMargins->Assign(Value); }

  TWinControl* Parent() const noexcept { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  // The streaming system's parent is the control's Parent.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  // The form the control sits on, through its parents, or nil.
  TCustomForm* ParentForm() const noexcept;

  bool Visible() const noexcept { return FVisible; }
  virtual void SetVisible(bool Value);
  // Makes it visible, and its parents bring it into view (a page control turns to its page).
  void Show();
  void Hide() { SetVisible(false); }
  // Visible, and so are its parents up to a shown form.
  bool IsShowing() const noexcept;
  bool Enabled() const noexcept { return FEnabled; }
  virtual void SetEnabled(bool Value);

  // Caption and Text are one string: a button's caption, an edit's contents.
  std::string Caption() const { return GetText(); }
  std::string Text() const { return GetText(); }
  void SetCaption(std::string_view Value) { SetText(Value); }
  void SetText(std::string_view Value);

  const std::string& Hint() const noexcept { return FHint; }
  void SetHint(std::string_view Value);
  bool ShowHint() const noexcept { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const noexcept { return FParentShowHint; }
  void SetParentShowHint(bool Value);

  TFont* Font() const noexcept { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool ParentFont() const noexcept { return FParentFont; }
  void SetParentFont(bool Value);
  TColor Color() const noexcept { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const noexcept { return FParentColor; }
  void SetParentColor(bool Value);
  TCursor Cursor() const noexcept { return FCursor; }
  void SetCursor(TCursor Value);
  TPopupMenu* PopupMenu() const noexcept { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  bool Ctl3D() const noexcept { return FCtl3D; }
  void SetCtl3D(bool Value);
  // Where its help is; nothing here shows help, the values are kept for the scripts.
  THelpType HelpType = THelpType::htContext;
  std::string HelpKeyword;
  int32_t HelpContext = 0;
  // Designed to be placed on forms as a part (streamed, not published).
  bool IsControl = false;
  bool ParentCtl3D() const noexcept { return FParentCtl3D; }
  void SetParentCtl3D(bool Value);
  static constexpr TStyleElements AllStyleElements{TStyleElement::seFont, TStyleElement::seClient,
                                                   TStyleElement::seBorder};
  TStyleElements StyleElements = AllStyleElements;
  // The action whose settings the control shows and whose OnExecute a click runs: any
  // component, as the library has no action classes of its own (a form file's action list
  // is a generic component, and so are its actions).
  TComponent* Action() const noexcept { return FAction; }
  void SetAction(TComponent* Value) { SetReference(FAction, Value); }
  // The image list (any component, as the library draws none of its own) and the image in
  // it, by number or name, that the control shows; kept for the scripts and form files.
  TComponent* Images() const noexcept { return FImages; }
  void SetImages(TComponent* Value) { SetReference(FImages, Value); }
  int32_t ImageIndex = -1;
  std::string ImageName;
  // Whether a form file holds these: not what comes from the parent, nor the anchors the
  // alignment implies.
  bool IsFontStored() const noexcept { return !FParentFont; }
  bool IsColorStored() const noexcept { return !FParentColor; }
  bool IsShowHintStored() const noexcept { return !FParentShowHint; }
  bool IsCtl3DStored() const noexcept { return !FParentCtl3D; }
  bool IsAnchorsStored() const noexcept;

  virtual void Click();
  virtual void DblClick();
  void BringToFront();
  void SendToBack();
  void Invalidate();
  // OnResize; the widget's size changed.
  virtual void Resize();
  void Repaint() { Invalidate(); }
  void Refresh() { Invalidate(); }
  void Update() { Invalidate(); }

  // The widget, once made.
  bool HandleAllocated() const noexcept { return FPeer != nullptr; }
  gui::ControlPeer* Peer() const noexcept { return FPeer.get(); }

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

 protected:
  friend class TWinControl;

  // The kind of widget the control is shown by.
  virtual gui::ControlKind PeerKind() const { return gui::ControlKind::Container; }
  virtual std::unique_ptr<gui::ControlPeer> CreatePeer(gui::GuiModule& gui);
  // Hands every setting to a new peer; kinds add theirs.
  virtual void InitializePeer(gui::ControlPeer& peer);
  // Makes the widget (and its parents') when it is not there; raises EInvalidOperation for a
  // control without a parent, EWin32Error when no window can be opened.
  void HandleNeeded();
  virtual void CreateHandle();
  virtual void DestroyHandle();
  // Hands the bounds, text, colour, font or visibility on to the peer.
  virtual void UpdatePeerBounds();
  virtual void UpdatePeerVisible();
  virtual void UpdatePeerText();
  void UpdatePeerColor();
  void UpdatePeerFont();

  // The colour at which the widget keeps its style's own look.
  virtual TColor StyleColor() const { return clBtnFace; }
  virtual std::string GetText() const { return FText; }
  // Whether a left click (press and release inside) is a Click; controls whose widget
  // reports its own clicks (buttons, lists) say no.
  virtual bool ClickEvents() const { return true; }
  // False while the control or a parent is being destroyed: what its widget reports then
  // (a focus moving between dying controls) reaches no handler.
  bool EventsAllowed() const noexcept;
  bool FDestroyingControl = false;
  virtual void TextChanged() {}
  virtual void VisibleChanging() {}
  virtual void FontChanged();
  virtual void ColorChanged();
  // Told when the parent's font, colour or hint showing changed.
  void ParentFontChanged();
  void ParentColorChanged();
  void ParentShowHintChanged();
  void ParentCtl3DChanged();
  // The rules by which anchors keep the control's distance to its parent's edges.
  void UpdateAnchorRules();
  void AnchorToParent(const TRect& parentClient);
  void RequestAlign();
  // Inside SetBounds, alignment places the control; it is not realigned again.
  bool FAnchorMove = false;

  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The bounds the program or the form file gave (ExplicitLeft...), kept while alignment
  // and anchors move the control.
  void DefineProperties(TFiler& Filer) override;

  // gui::ControlEvents: what the user did to the widget.
  void clicked() override { Click(); }
  void doubleClicked() override { DblClick(); }
  void textChanged(std::string_view) override {}
  void selectionChanged(int32_t) override {}
  void checkChanged(int32_t) override {}
  void keyDown(uint16_t&, uint32_t) override {}
  void keyUp(uint16_t&, uint32_t) override {}
  void keyPress(char&) override {}
  void mouseDown(gui::MouseButton button, uint32_t shift, int32_t x, int32_t y) override;
  void mouseUp(gui::MouseButton button, uint32_t shift, int32_t x, int32_t y) override;
  void mouseMove(uint32_t shift, int32_t x, int32_t y) override;
  void focusChanged(bool) override {}
  void resized(int32_t, int32_t) override {}
  void moved(int32_t, int32_t) override {}
  void closeRequested() override {}
  void activeChanged(bool) override {}

  // Stores the text without handing it on (what the user typed is already there).
  void StoreText(std::string_view text) { FText = std::string(text); }
  gui::FontSpec FontSpecOf(const TFont& font) const;

  std::unique_ptr<gui::ControlPeer> FPeer;

 private:
  void fontChangedHandler(TObject* Sender);
  void constraintsChangedHandler(TObject* Sender);
  void marginsChangedHandler(TObject* Sender);

  TWinControl* FParent = nullptr;
  int32_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = TAlign::alNone;
  TAnchors FAnchors{TAnchorKind::akLeft, TAnchorKind::akTop};
  TPoint FAnchorRules;          // per axis: left, width or middle, as the anchors need
  TPoint FOriginalParentSize;   // the parent's client size the rules were taken at
  struct ExplicitBounds {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  };
  ExplicitBounds FExplicitBounds;  // as last set other than by layout
  std::unique_ptr<TSizeConstraints> FConstraints;
  std::unique_ptr<TMargins> FMargins;
  bool FAlignWithMargins = false;
  bool FVisible = true;
  bool FEnabled = true;
  std::string FText;
  std::string FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  TColor FColor = clWindow;
  bool FParentColor = true;
  TCursor FCursor = crDefault;
  TPopupMenu* FPopupMenu = nullptr;
  TComponent* FAction = nullptr;
  TComponent* FImages = nullptr;
  bool FClickPending = false;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
};

class TWinControl : public TControl {
  VCL_CLASS
  friend class TControl;

 public:
  explicit TWinControl(TComponent* AOwner);
  // Destroys the controls it holds, as their parent.
  ~TWinControl() override;

  int32_t ControlCount() const noexcept { return static_cast<int32_t>(FControls.size()); }
  TControl* Controls(int32_t Index) const noexcept;  // nil out of range
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool ContainsControl(const TControl* Control) const noexcept;
  TControl* FindChildControl(std::string_view ControlName) const noexcept;

  // Lays out the aligned and anchored children again.
  void Realign();
  void DisableAlign() noexcept { ++FAlignLevel; }
  void EnableAlign();
  bool AlignDisabled() const noexcept { return FAlignLevel > 0; }

  int32_t TabOrder() const noexcept;
  void SetTabOrder(int32_t Value);
  bool TabStop() const noexcept { return FTabStop; }
  void SetTabStop(bool Value);
  // Visible and enabled, up to a visible form.
  virtual bool CanFocus() const;
  // EInvalidOperation when the control cannot take the focus.
  virtual void SetFocus();
  bool Focused() const;
  // The window handle: the toolkit's widget, made when needed.
  intptr_t Handle();
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  // Brings a child into view; a page control turns to the page that holds it.
  virtual void ShowControl(TControl* AControl);

  // Keys go to the form first when it previews them, then to the control.
  virtual void KeyDown(uint16_t& Key, TShiftState Shift);
  virtual void KeyUp(uint16_t& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

 protected:
  // The client area the aligned children share: ClientRect less borders, captions, tabs.
  virtual TRect AdjustClientRect(TRect rect) const { return rect; }
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  void CreateHandle() override;
  void DestroyHandle() override;
  void FontChanged() override;
  void ColorChanged() override;
  // Destroys the child controls; a class with state of its own that children reach calls
  // it from its destructor, before that state goes.
  void DestroyControls();
  // Hands the form's tab order (through every parent's, depth first) to its window.
  void UpdateTabChain();
  void InitializePeer(gui::ControlPeer& peer) override;

  virtual void DoEnter();
  virtual void DoExit();
  void keyDown(uint16_t& key, uint32_t shift) override;
  void keyUp(uint16_t& key, uint32_t shift) override;
  void keyPress(char& key) override;
  void focusChanged(bool focused) override;

  // The child controls Root owns, in z-order: written inside this control's block.
  void GetChildren(const TChildProc& Proc, TComponent* Root) override;
  // DesignSize: the client size the children's anchors were designed against.
  void DefineProperties(TFiler& Filer) override;
  // Places the children by the anchors read against the designed size.
  void Loaded() override;

 private:
  friend class TControl;
  void alignControl(TControl* AControl);
  bool HasDesignedAnchors() const noexcept;

  TPoint FDesignSize;  // as read from a form file; none when 0, 0

  std::vector<TControl*> FControls;  // in z-order, the last on top
  std::vector<TWinControl*> FTabList;  // in tab order
  int32_t FPendingTabOrder = -1;       // taken when the control gets a parent
  int32_t FAlignLevel = 0;
  bool FAlignPending = false;
  bool FTabStop = false;
};

// A control drawn in its parent's area; it holds no other controls and takes no focus.
class TGraphicControl : public TControl {
  VCL_CLASS
 public:
  using TControl::TControl;
};

// A window of its own that paints itself.
class TCustomControl : public TWinControl {
  VCL_CLASS
 public:
  using TWinControl::TWinControl;
};

// The published properties most controls share, for their class-information lists.
namespace published {
std::vector<TPropInfo> join(std::initializer_list<std::vector<TPropInfo>> groups);
// The groups with a class's own defaults (the values its constructor sets) for some of
// their properties; kNotStored for one the class reads but never writes.
inline constexpr int64_t kNotStored = kNoDefault + 1;
std::vector<TPropInfo> join(std::initializer_list<std::vector<TPropInfo>> groups,
                            std::initializer_list<std::pair<std::string_view, int64_t>> defaults);
std::vector<TPropInfo> bounds();        // Left, Top, Width, Height
std::vector<TPropInfo> placement();     // Align, AlignWithMargins, Anchors, Constraints, Margins
std::vector<TPropInfo> appearance();    // Color, Ctl3D, Cursor, Enabled, Font, Parent..., StyleElements, Visible
std::vector<TPropInfo> hints();         // Hint, ParentShowHint, PopupMenu, ShowHint
std::vector<TPropInfo> tabbing();       // TabOrder, TabStop
std::vector<TPropInfo> action();        // Action
std::vector<TPropInfo> images();        // Images
std::vector<TPropInfo> imageIndex();    // ImageIndex, ImageName
std::vector<TPropInfo> caption();       // Caption
std::vector<TPropInfo> text();          // Text
std::vector<TPropInfo> mouseEvents();   // OnClick, OnDblClick, OnMouseDown/Move/Up
std::vector<TPropInfo> focusEvents();   // OnEnter, OnExit, OnKeyDown/Press/Up
std::vector<TPropInfo> resizeEvent();   // OnResize
}  // namespace published

}  // namespace vcl
