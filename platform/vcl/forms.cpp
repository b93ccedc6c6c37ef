/*
 * Implements scrolling containers, forms and data modules on top of a window-system peer.
 * Properties live in the objects' fields and are passed on when a peer exists; a peer made later
 * receives them in InitializePeer. User actions come back from the peer through closeRequested,
 * resized, moved and activeChanged. Forms and data modules enter the screen's lists on
 * construction and leave them on destruction. Bounds include the frame while the peer takes the
 * client size; Frame() links the two. A modal form runs its own message loop until a result is
 * accepted.
 */
#include "platform/vcl/forms.h"

#include <algorithm>

#include "platform/gui/gui_loader.h"
#include "platform/rtl/format.h"
#include "platform/vcl/application.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/filer.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/std_ctrls.h"

namespace vcl {
namespace {

// Virtual-key codes a form handles for its buttons.
constexpr uint16_t kReturn = 0x0D, kEscape = 0x1B;

[[noreturn]] void raiseInvalidOperation(rtl::Msg id) {
  throw EInvalidOperation(std::string(rtl::messageText(id)));
}

}  // namespace

VCL_ENUM_TYPE_INFO(TScrollBarKind, "sbHorizontal", "sbVertical")
VCL_ENUM_TYPE_INFO(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin")
VCL_ENUM_TYPE_INFO(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp")
VCL_SET_TYPE_INFO(TBorderIcons)
VCL_ENUM_TYPE_INFO(TWindowState, "wsNormal", "wsMinimized", "wsMaximized")
VCL_ENUM_TYPE_INFO(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop")
VCL_ENUM_TYPE_INFO(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
                   "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter")
VCL_ENUM_TYPE_INFO(TPrintScale, "poNone", "poProportional", "poPrintToFit")
VCL_ENUM_TYPE_INFO(TFormStateElement, "fsCreating", "fsVisible", "fsShowing", "fsModal", "fsCreatedMDIChild",
                   "fsActivated")
VCL_SET_TYPE_INFO(TFormState)
VCL_ENUM_TYPE_INFO(TTileMode, "tbHorizontal", "tbVertical")

// ---- TControlScrollBar

const TClass& TControlScrollBar::staticClass() {
  using Self = TControlScrollBar;
  // The number after each name is the property's default. It has to match the field's initial
  // value, since a property at its default is left out of a stream. The null in the third place
  // means no factory, as the bars are created by their owning control.
  static const TClass info("TControlScrollBar", &TPersistent::staticClass(), nullptr,
                           {publishedProperty<&Self::Increment, &Self::Increment>("Increment", 8),
                            publishedProperty<&Self::Margin, &Self::Margin>("Margin", 0),
                            publishedProperty<&Self::Position, &Self::SetPosition>("Position", 0),
                            publishedProperty<&Self::Range, &Self::SetRange>("Range", 0),
                            publishedProperty<&Self::Smooth, &Self::Smooth>("Smooth", 0),
                            publishedProperty<&Self::Tracking, &Self::Tracking>("Tracking", 0),
                            publishedProperty<&Self::Visible, &Self::SetVisible>("Visible", 1)});
  return info;
}

void TControlScrollBar::SetPosition(int32_t Value) { FPosition = std::clamp(Value, 0, std::max(FRange, 0)); }

void TControlScrollBar::SetRange(int32_t Value) {
  // The range is cut first, as the position is limited by the new one: position 80 falls to 50
  // when the range shrinks to 50.
  FRange = std::max(Value, 0);
  FPosition = std::min(FPosition, FRange);
  FControl->UpdateScrollRange();
}

void TControlScrollBar::SetVisible(bool Value) {
  FVisible = Value;
  FControl->UpdateScrollRange();
}

void TControlScrollBar::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TControlScrollBar*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Fields are copied directly, so the position is not clamped against the old range and the owner
  // is updated once, at the end. FControl is not copied: the bar remains with its own control.
  Increment = source->Increment;
  Margin = source->Margin;
  Smooth = source->Smooth;
  Tracking = source->Tracking;
  FRange = source->FRange;
  FPosition = source->FPosition;
  FVisible = source->FVisible;
  FControl->UpdateScrollRange();
}

// ---- TScrollingWinControl

const TClass& TScrollingWinControl::staticClass() {
  using Self = TScrollingWinControl;
  static const TClass info("TScrollingWinControl", &TWinControl::staticClass(), nullptr,
                           {publishedProperty<&Self::AutoScroll, &Self::SetAutoScroll>("AutoScroll", 1),
                            publishedProperty<&Self::HorzScrollBar, &Self::SetHorzScrollBar>("HorzScrollBar"),
                            publishedProperty<&Self::VertScrollBar, &Self::SetVertScrollBar>("VertScrollBar")});
  return info;
}

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner),
      FHorzScrollBar(std::make_unique<TControlScrollBar>(this, TScrollBarKind::sbHorizontal)),
      FVertScrollBar(std::make_unique<TControlScrollBar>(this, TScrollBarKind::sbVertical)) {}

TScrollingWinControl::~TScrollingWinControl() {
  // Children are destroyed here, while the scroll bars and this class's overrides still exist; the
  // base destructors run too late for that.
  FDestroyingControl = true;
  DestroyControls();
}

void TScrollingWinControl::SetAutoScroll(bool Value) {
  FAutoScroll = Value;
  UpdateScrollRange();
}

void TScrollingWinControl::EnableAutoRange() {
  // Updates made while the count is above zero were dropped, so the call that brings it to zero
  // measures again. A call without a matching disable is ignored.
  if (FAutoRangeCount > 0 && --FAutoRangeCount == 0) UpdateScrollRange();
}

TPoint TScrollingWinControl::ControlsExtent() const {
  TPoint extent;
  for (int32_t i = 0; i < ControlCount(); ++i) {
    const TControl* c = Controls(i);
    // Aligned controls take their size from the client area, so counting them would let the range
    // follow itself. A button at Left 200 with Width 75 brings x to at least 275.
    if (!c->Visible() || c->Align() != TAlign::alNone) continue;
    extent.x = std::max(extent.x, c->Left() + c->Width());
    extent.y = std::max(extent.y, c->Top() + c->Height());
  }
  return extent;
}

// Sends the peer the size of the content: measured when AutoScroll is on, otherwise the Range of
// the bars. A hidden bar sends 0. Without a peer nothing happens, and InitializePeer calls again.
void TScrollingWinControl::UpdateScrollRange() {
  if (FAutoRangeCount > 0 || !FPeer) return;
  TPoint range = ControlsExtent();
  if (!FAutoScroll) range = {FHorzScrollBar->Range(), FVertScrollBar->Range()};
  if (!FHorzScrollBar->Visible()) range.x = 0;
  if (!FVertScrollBar->Visible()) range.y = 0;
  FPeer->setScrollRange(range.x, range.y);
}

// Moves each bar no further than needed. With a client width of 200, position 0 and a control at
// Left 300 with Width 50, the right edge at 350 asks for 350 - 200 = 150; SetPosition then limits
// that to the bar's range. A control that starts before the position is aligned by its left or top
// edge.
void TScrollingWinControl::ScrollInView(TControl* AControl) {
  if (!AControl || !ContainsControl(AControl)) return;
  const TRect client = ClientRect();
  if (AControl->Left() < FHorzScrollBar->Position()) FHorzScrollBar->SetPosition(AControl->Left());
  else if (AControl->Left() + AControl->Width() > FHorzScrollBar->Position() + client.Right)
    FHorzScrollBar->SetPosition(AControl->Left() + AControl->Width() - client.Right);
  if (AControl->Top() < FVertScrollBar->Position()) FVertScrollBar->SetPosition(AControl->Top());
  else if (AControl->Top() + AControl->Height() > FVertScrollBar->Position() + client.Bottom)
    FVertScrollBar->SetPosition(AControl->Top() + AControl->Height() - client.Bottom);
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  TWinControl::AlignControls(AControl, Rect);
  UpdateScrollRange();
}

void TScrollingWinControl::InitializePeer(gui::ControlPeer& peer) {
  TWinControl::InitializePeer(peer);
  // Relies on FPeer being set before InitializePeer is called, as UpdateScrollRange looks at the
  // field and not at the argument.
  UpdateScrollRange();
}

// ---- TScrollBox

const TClass& TScrollBox::staticClass() {
  using Self = TScrollBox;
  // The last list replaces defaults of the shared property groups with the values the constructor
  // sets. The two must agree, or an untouched box would write them and a changed one could lose
  // its change.
  static const TClass info(
      "TScrollBox", &TScrollingWinControl::staticClass(), []() -> TObject* { return new TScrollBox(nullptr); },
      published::join({published::bounds(), published::placement(), published::appearance(), published::hints(),
                       published::tabbing(), published::mouseEvents(), published::focusEvents(),
                       published::resizeEvent(),
                       {publishedProperty<&Self::BorderStyle, &Self::SetBorderStyle>("BorderStyle", 1)}},
                      {{"Color", clBtnFace}, {"ParentColor", 0}}));
  return info;
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
  SetParentColor(false);
}

void TScrollBox::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  if (FPeer) FPeer->setFrame(0, 0, 0, 0, Value == TBorderStyle::bsSingle);
}

void TScrollBox::InitializePeer(gui::ControlPeer& peer) {
  TScrollingWinControl::InitializePeer(peer);
  peer.setFrame(0, 0, 0, 0, FBorderStyle == TBorderStyle::bsSingle);
}

// ---- TCustomForm

const TClass& TCustomForm::staticClass() {
  static const TClass info("TCustomForm", &TScrollingWinControl::staticClass(), nullptr);
  return info;
}

TCustomForm::TCustomForm(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  SetVisible(false);
  SetParentColor(false);
  SetColor(clBtnFace);
  // The starting size is a 320 by 240 client area with the frame around it; with the bsSizeable
  // frame that is 328 by 267.
  SetBounds(0, 0, 320 + 2 * Frame().Border, 240 + 2 * Frame().Border + Frame().Caption);
  Screen()->AddForm(this);
}

TCustomForm* TCustomForm::CreateNew(TComponent* AOwner) { return new TForm(AOwner); }

TCustomForm::~TCustomForm() {
  FDestroyingControl = true;
  // Handlers see the form whole: OnDestroy comes before anything goes.
  try {
    OnDestroy(this);
  } catch (...) {
    // An exception leaving a destructor would end the program, so it goes to the application's
    // handler, or is dropped when there is none.
    if (TApplication* app = ApplicationIfAny()) app->HandleException(this);
  }
  DestroyControls();
  if (TApplication* app = ApplicationIfAny()) app->FormDestroying(this);
  if (TScreen* screen = ScreenIfAny()) screen->RemoveForm(this);
  // Drops the menu's notification link while the peer can still be told; FDestroyingControl keeps
  // SetMenu from resizing the form.
  SetMenu(nullptr);
  DestroyHandle();
}

namespace {
void ownedWithoutParent(TComponent& owner, const TChildProc& Proc) {
  for (int32_t i = 0; i < owner.ComponentCount(); ++i)
    if (TComponent* c = owner.Components(i); !c->HasParent()) Proc(c);
}
}  // namespace

void TCustomForm::GetChildren(const TChildProc& Proc, TComponent* Root) {
  TScrollingWinControl::GetChildren(Proc, Root);
  // The owned components without a parent are listed only when the form is the root itself; under
  // another root only the base class's children are passed on.
  if (Root == this) ownedWithoutParent(*this, Proc);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollingWinControl::Notification(AComponent, Operation);
  // Only removals matter: both pointers are cleared so that they do not outlive what they point
  // at. FreeNotification in the setters is what makes these calls arrive.
  if (Operation != TOperation::opRemove) return;
  if (AComponent == FMenu) {
    // The menu is past its own destructor here: it is only let go of.
    FMenu = nullptr;
    if (FPeer) FormPeer()->setMenu(nullptr);
  }
  if (AComponent == FActiveControl) FActiveControl = nullptr;
}

void TCustomForm::DoCreate() {
  try {
    OnCreate(this);
  } catch (...) {
    Application()->HandleException(this);
  }
}

// Border counts for each of the four sides, Caption and MenuBar only at the top. The menu bar
// takes room only while an item is visible, and bsNone returns before that, so such a form gets
// none.
TCustomForm::FrameMetrics TCustomForm::Frame() const noexcept {
  FrameMetrics m{0, 0, 0};
  switch (FBorderStyle) {
    case TFormBorderStyle::bsNone: return m;
    case TFormBorderStyle::bsSingle:
    case TFormBorderStyle::bsDialog: m.Border = 3; m.Caption = 19; break;
    case TFormBorderStyle::bsToolWindow: m.Border = 3; m.Caption = 15; break;
    case TFormBorderStyle::bsSizeable: m.Border = 4; m.Caption = 19; break;
    case TFormBorderStyle::bsSizeToolWin: m.Border = 4; m.Caption = 15; break;
  }
  if (FMenu && FMenu->HasVisibleItems()) m.MenuBar = 19;
  return m;
}

TRect TCustomForm::ClientRect() const {
  const FrameMetrics m = Frame();
  // A sizeable form of 328 by 267 without a menu has 328 - 2 * 4 = 320 by 267 - 8 - 19 = 240
  // inside. A window smaller than its frame gives 0, not a negative size.
  return {0, 0, std::max(Width() - 2 * m.Border, 0), std::max(Height() - 2 * m.Border - m.Caption - m.MenuBar, 0)};
}

TPoint TCustomForm::ClientOrigin() const {
  const FrameMetrics m = Frame();
  return {Left() + m.Border, Top() + m.Border + m.Caption + m.MenuBar};
}

// FFormPeer is a plain pointer to the object FPeer owns, so it counts only while FPeer is set.
gui::FormPeer* TCustomForm::FormPeer() const noexcept { return FPeer ? FFormPeer : nullptr; }

std::unique_ptr<gui::ControlPeer> TCustomForm::CreatePeer(gui::GuiModule& gui) {
  std::unique_ptr<gui::FormPeer> peer = gui.createForm(*this);
  FFormPeer = peer.get();
  return peer;
}

void TCustomForm::InitializePeer(gui::ControlPeer& peer) {
  UpdatePeerBorder();
  FormPeer()->setStayOnTop(FFormStyle == TFormStyle::fsStayOnTop);
  if (FMenu) FMenu->AttachTo(*FormPeer());
  TScrollingWinControl::InitializePeer(peer);
  FormPeer()->setWindowState(static_cast<int32_t>(FWindowState));
  // The application's window handle is the host's window, which owns the forms made meanwhile.
  if (TApplication* app = ApplicationIfAny()) FormPeer()->setOwnerWindow(app->Handle);
}

void TCustomForm::UpdatePeerBorder() {
  FormPeer()->setBorderStyle(static_cast<int32_t>(FBorderStyle), FBorderIcons.Bits);
}

void TCustomForm::UpdatePeerBounds() {
  const TRect client = ClientRect();
  FPeer->setBounds({Left(), Top(), client.Right, client.Bottom});
}

// OnShow comes with the form already visible and before its window shows, OnHide after it
// went invisible and before its window goes.
void TCustomForm::UpdatePeerVisible() {
  if (Visible()) {
    // Placing happens at the first showing only, and before OnShow, so a handler that moves the
    // form has the last word.
    if (!FPlaced) PlaceOnScreen();
    DoShow();
    if (!Visible()) return;
    FPeer->setVisible(true);
    FormPeer()->activate();
    if (FActiveControl && FActiveControl->CanFocus() && FActiveControl->Peer()) FActiveControl->Peer()->setFocus();
  } else {
    DoHide();
    FPeer->setVisible(false);
  }
}

void TCustomForm::SetVisible(bool Value) {
  if (Value == Visible()) return;
  // fsShowing covers the change itself, including OnShow and OnHide; a handler that changes
  // Visible then gets an exception and does not recurse.
  if (FFormState.contains(TFormStateElement::fsShowing)) raiseInvalidOperation(rtl::Msg::SVisibleChanged);
  if (Value) HandleNeeded();  // the window is needed now: this may raise when none can be opened
  FFormState.include(TFormStateElement::fsShowing);
  // Clears the flag on exceptions too; a raising handler would otherwise block later changes of
  // Visible.
  struct ShowingDone {
    TFormState& state;
    ~ShowingDone() { state.exclude(TFormStateElement::fsShowing); }
  } done{FFormState};
  TScrollingWinControl::SetVisible(Value);
}

// The first showing puts the form where its Position says.
void TCustomForm::PlaceOnScreen() {
  FPlaced = true;
  const TCustomForm* centerOn = nullptr;
  switch (FPosition) {
    case TPosition::poScreenCenter:
    case TPosition::poDesktopCenter: {
      TScreen* screen = Screen();
      // On a 1024 by 768 screen a form of 328 by 267 goes to 348, 250.
      SetBounds((screen->Width() - Width()) / 2, (screen->Height() - Height()) / 2, Width(), Height());
      return;
    }
    case TPosition::poMainFormCenter: centerOn = Application()->MainForm(); break;
    case TPosition::poOwnerFormCenter: centerOn = dynamic_cast<const TCustomForm*>(Owner()); break;
    default: return;
  }
  if (!centerOn || centerOn == this) {
    TScreen* screen = Screen();
    SetBounds((screen->Width() - Width()) / 2, (screen->Height() - Height()) / 2, Width(), Height());
    return;
  }
  SetBounds(centerOn->Left() + (centerOn->Width() - Width()) / 2, centerOn->Top() + (centerOn->Height() - Height()) / 2,
            Width(), Height());
}

void TCustomForm::Show() {
  SetVisible(true);
  // SetVisible does nothing for a form already visible, so this is what activates it then.
  if (FormPeer()) FormPeer()->activate();
}

TModalResult TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || FFormState.contains(TFormStateElement::fsModal) ||
      FFormStyle == TFormStyle::fsMDIChild)
    raiseInvalidOperation(rtl::Msg::SCannotShowModal);
  TApplication* app = Application();
  TScreen* screen = Screen();
  const TCursor savedCursor = screen->Cursor();
  screen->SetCursor(crDefault);
  FFormState.include(TFormStateElement::fsModal);
  struct ModalDone {
    TCustomForm& form;
    TCursor cursor;
    ~ModalDone() {
      form.FFormState.exclude(TFormStateElement::fsModal);
      if (form.FPeer) form.FormPeer()->setModal(false);
      if (TScreen* s = ScreenIfAny()) s->SetCursor(cursor);
    }
  } done{*this, savedCursor};
  HandleNeeded();
  // Set before Show, so the window is already modal when it appears.
  FormPeer()->setModal(true);
  Show();
  // Reset after Show, so a result set in OnShow does not end the loop.
  FModalResult = mrNone;
  try {
    do {
      app->HandleMessage();
      // Termination ends the loop with mrCancel and asks nobody. Another result goes through
      // CloseModal, which sets it back to mrNone if the close is refused, and the loop goes on.
      if (app->Terminated()) FModalResult = mrCancel;
      else if (FModalResult != mrNone) CloseModal();
    } while (FModalResult == mrNone);
  } catch (...) {
    Hide();
    throw;
  }
  // Copied before Hide, whose OnHide handler may change the field.
  const TModalResult result = FModalResult;
  Hide();
  return result;
}

void TCustomForm::CloseModal() {
  try {
    // The action starts as caNone, so a refused CloseQuery and an OnClose handler choosing caNone
    // end alike: the result is cleared and the form stays open. caHide needs nothing here, as
    // ShowModal hides the form.
    TCloseAction action = TCloseAction::caNone;
    if (CloseQuery()) {
      action = TCloseAction::caHide;
      DoClose(action);
    }
    if (action == TCloseAction::caNone) FModalResult = mrNone;
    else if (action == TCloseAction::caFree) Release();
  } catch (...) {
    // A failing handler counts as a refusal, so the form stays open after the error.
    FModalResult = mrNone;
    Application()->HandleException(this);
  }
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (FFormState.contains(TFormStateElement::fsModal)) {
    // Only the result is set; the modal loop sees it and asks CloseQuery itself, so the question
    // is not put twice.
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = TCloseAction::caHide;
  if (FFormStyle == TFormStyle::fsMDIChild)
    action = FBorderIcons.contains(TBorderIcon::biMinimize) ? TCloseAction::caMinimize : TCloseAction::caNone;
  DoClose(action);
  switch (action) {
    case TCloseAction::caNone: return;
    case TCloseAction::caHide: break;
    case TCloseAction::caMinimize: SetWindowState(TWindowState::wsMinimized); return;
    case TCloseAction::caFree: Release(); return;
  }
  // Reached only for caHide. Closing the main form ends the program instead of hiding it; other
  // forms are hidden and keep existing.
  if (Application()->MainForm() == this) Application()->Terminate();
  else Hide();
}

// Destruction is queued, as the form's own handler may still be running when this is called.
void TCustomForm::Release() { Application()->QueueRelease(this); }

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  // The client area stays; the frame around it changes.
  const TRect client = ClientRect();
  FBorderStyle = Value;
  const FrameMetrics m = Frame();
  // From bsSizeable to bsDialog a window of 328 by 267 becomes 326 by 265 around the same 320 by
  // 240 client. That size had to be taken before FBorderStyle changed, as Frame() depends on it.
  SetBounds(Left(), Top(), client.Right + 2 * m.Border, client.Bottom + 2 * m.Border + m.Caption + m.MenuBar);
  if (FPeer) UpdatePeerBorder();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  FBorderIcons = TBorderIcons::fromBits(Value.Bits & 0xF);
  if (FPeer) UpdatePeerBorder();
}

void TCustomForm::SetBorderWidth(int32_t Value) {
  FBorderWidth = std::max(Value, 0);
  Realign();
}

void TCustomForm::SetWindowState(TWindowState Value) {
  FWindowState = Value;
  if (FPeer) FormPeer()->setWindowState(static_cast<int32_t>(Value));
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  FFormStyle = Value;
  if (FPeer) FormPeer()->setStayOnTop(Value == TFormStyle::fsStayOnTop);
}

void TCustomForm::SetMenu(TMainMenu* Value) {
  if (FMenu == Value) return;
  const TRect client = ClientRect();
  if (FMenu) {
    FMenu->RemoveFreeNotification(this);
    if (FPeer) FormPeer()->setMenu(nullptr);
  }
  FMenu = Value;
  if (FMenu) {
    FMenu->FreeNotification(this);
    if (FPeer) FMenu->AttachTo(*FormPeer());
  }
  // The menu bar takes its height from the window; the client area keeps its size.
  if (!FDestroyingControl) SetClientHeight(client.Bottom);
}

void TCustomForm::SetActiveControl(TWinControl* Value) {
  if (FActiveControl == Value) return;
  // The target must lie inside this form and not be the form. Whether it can take focus is checked
  // only while the form is visible; a hidden form keeps the choice, and UpdatePeerVisible applies
  // it when the form is shown.
  if (Value && (!ContainsControl(Value) || Value == this))
    raiseInvalidOperation(rtl::Msg::SCannotFocus);
  if (Value && Visible() && !Value->CanFocus()) raiseInvalidOperation(rtl::Msg::SCannotFocus);
  FActiveControl = Value;
  if (Value) Value->FreeNotification(this);
  if (Value && Visible() && Value->Peer()) Value->Peer()->setFocus();
}

void TCustomForm::FocusControl(TWinControl* Control) {
  // SetActiveControl returns early for the control already active, so focus that went elsewhere is
  // brought back here.
  const bool wasActive = FActiveControl == Control;
  SetActiveControl(Control);
  if (wasActive && Control && Visible() && Control->Peer()) Control->Peer()->setFocus();
}

void TCustomForm::ControlFocused(TWinControl* Control) {
  if (Control == this || FActiveControl == Control) return;
  FActiveControl = Control;
  Control->FreeNotification(this);
  if (TScreen* screen = ScreenIfAny()) screen->OnActiveControlChange(screen);
}

void TCustomForm::ControlRemoving(TControl* Control) {
  auto* win = dynamic_cast<TWinControl*>(Control);
  if (FActiveControl && win && win->ContainsControl(FActiveControl)) FActiveControl = nullptr;
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  if (!Control || !FActiveControl || !Control->ContainsControl(FActiveControl)) return;
  // When the control stays but gives up focus, its parent becomes the active control; the form
  // itself does not count as one, so nil stands for it.
  FActiveControl = Removing ? nullptr : (Control->Parent() && Control->Parent() != this ? Control->Parent() : nullptr);
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (!Control || !ContainsControl(Control)) return false;
  ControlFocused(Control);
  return true;
}

void TCustomForm::DialogKey(uint16_t& Key, TWinControl* From) {
  if (Key != kReturn && Key != kEscape) return;
  if (Key == kReturn && (dynamic_cast<TButton*>(From) || dynamic_cast<TCustomMemo*>(From))) return;
  // Walks the visible containers with an explicit stack: the children of one parent are tried
  // before a nested container, and the first match wins.
  std::vector<TWinControl*> pending{this};
  while (!pending.empty()) {
    TWinControl* parent = pending.back();
    pending.pop_back();
    for (int32_t i = 0; i < parent->ControlCount(); ++i) {
      TControl* control = parent->Controls(i);
      if (auto* button = dynamic_cast<TButton*>(control)) {
        const bool wanted = Key == kReturn ? button->Default() : button->Cancel();
        if (wanted && button->Visible() && button->Enabled()) {
          // Cleared before the click, so the key counts as used even when the handler raises.
          Key = 0;
          button->Click();
          return;
        }
      }
      if (auto* win = dynamic_cast<TWinControl*>(control); win && win->Visible()) pending.push_back(win);
    }
  }
}

void TCustomForm::closeRequested() {
  if (!EventsAllowed()) return;
  // The peer calls this, and an exception must not travel through the window system, so it ends
  // here.
  try {
    Close();
  } catch (...) {
    Application()->HandleException(this);
  }
}

void TCustomForm::resized(int32_t clientWidth, int32_t clientHeight) {
  if (!EventsAllowed()) return;
  const FrameMetrics m = Frame();
  SetBounds(Left(), Top(), clientWidth + 2 * m.Border, clientHeight + 2 * m.Border + m.Caption + m.MenuBar);
}

void TCustomForm::moved(int32_t left, int32_t top) {
  if (!EventsAllowed() || (left == Left() && top == Top())) return;
  // Where the window system put the frame; the widget is not moved again.
  FAnchorMove = true;
  TControl::SetBounds(left, top, Width(), Height());
  FAnchorMove = false;
}

void TCustomForm::activeChanged(bool active) {
  if (!EventsAllowed() || FActive == active) return;
  FActive = active;
  // Repeated reports were filtered above. The screen hears first, so OnActivate handlers find it
  // already informed.
  if (TScreen* screen = ScreenIfAny()) screen->FormActivated(this, active);
  if (active) Activate();
  else Deactivate();
}

TCustomForm* GetParentForm(const TControl* Control) noexcept { return Control ? Control->ParentForm() : nullptr; }

TCustomForm* ValidParentForm(const TControl* Control) {
  TCustomForm* form = GetParentForm(Control);
  if (!form) throw EInvalidOperation(rtl::formatMessage(rtl::Msg::SParentRequired, Control ? Control->Name() : ""));
  return form;
}

TTaskWindowList DisableTaskWindows(const TCustomForm* ActiveWindow) {
  TTaskWindowList disabled;
  TScreen* screen = ScreenIfAny();
  for (int32_t i = 0; screen && i < screen->FormCount(); ++i) {
    TCustomForm* form = screen->Forms(i);
    // Forms already hidden or disabled are left out of the list, so EnableTaskWindows does not
    // enable what this call did not disable.
    if (form == ActiveWindow || !form->Visible() || !form->Enabled()) continue;
    form->SetEnabled(false);
    disabled.push_back(form);
  }
  return disabled;
}

// A pointer is used only after it is found in the screen's list; until then it is merely compared.
void EnableTaskWindows(const TTaskWindowList& List) {
  TScreen* screen = ScreenIfAny();
  for (TCustomForm* form : List)
    // Only forms still there: one may have gone while disabled.
    for (int32_t i = 0; screen && i < screen->FormCount(); ++i)
      if (screen->Forms(i) == form) form->SetEnabled(true);
}

bool ForegroundTask() {
  TScreen* screen = ScreenIfAny();
  return screen && screen->ActiveForm();
}

// The bits are the key flags of a Windows mouse message: 0x05 gives ssShift and ssLeft.
TShiftState KeysToShiftState(uint16_t Keys) {
  TShiftState state;
  using enum TShiftStateElement;
  if (Keys & 0x04) state.include(ssShift);
  if (Keys & 0x08) state.include(ssCtrl);
  if (Keys & 0x01) state.include(ssLeft);
  if (Keys & 0x02) state.include(ssRight);
  if (Keys & 0x10) state.include(ssMiddle);
  return state;
}

TShiftState KeyDataToShiftState(int32_t KeyData) {
  TShiftState state;
  // Bit 29 of a key message's data is set while Alt is down.
  if (KeyData & 0x20000000) state.include(TShiftStateElement::ssAlt);
  return state;
}

bool IsAccel(uint16_t VK, std::string_view Str) {
  for (size_t i = 0; i + 1 < Str.size(); ++i) {
    if (Str[i] != '&') continue;
    // A doubled '&' is a literal one and is skipped whole: in "Save && &Exit" the accelerator is
    // E. The first single '&' decides, and one at the end of the text is ignored.
    if (Str[i + 1] == '&') {
      ++i;
      continue;
    }
    const auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
    return upper(static_cast<unsigned char>(Str[i + 1])) == upper(static_cast<unsigned char>(VK & 0xFF));
  }
  return false;
}

const TClass& TDesigner::staticClass() {
  static const TClass info("TDesigner", &TObject::staticClass(), []() -> TObject* { return new TDesigner(); });
  return info;
}

// ---- TForm

const TClass& TForm::staticClass() {
  using Self = TForm;
  // Defaults here are ordinals or bit sets: BorderStyle 2 is bsSizeable, and 0b0111 is
  // biSystemMenu, biMinimize and biMaximize. ParentColor and Visible are overridden to 0 to match
  // the constructor. The client size has no default and goes through accessors, so a stored form
  // keeps its inner size under a different frame.
  static const TClass info(
      "TForm", &TCustomForm::staticClass(), []() -> TObject* { return new TForm(nullptr); },
      published::join(
          {published::bounds(), published::appearance(), published::hints(), published::caption(),
           published::mouseEvents(), published::resizeEvent(),
           {publishedProperty<&Self::ActiveControl, &Self::SetActiveControl>("ActiveControl"),
            publishedProperty<&Self::BorderIcons, &Self::SetBorderIcons>("BorderIcons", 0b0111),
            publishedProperty<&Self::BorderStyle, &Self::SetBorderStyle>("BorderStyle", 2),
            publishedProperty<&Self::BorderWidth, &Self::SetBorderWidth>("BorderWidth", 0),
            accessorProperty<int32_t, [](const TObject* o) { return static_cast<const Self*>(o)->ClientHeight(); },
                             [](TObject* o, int32_t v) { static_cast<Self*>(o)->SetClientHeight(v); }>("ClientHeight"),
            accessorProperty<int32_t, [](const TObject* o) { return static_cast<const Self*>(o)->ClientWidth(); },
                             [](TObject* o, int32_t v) { static_cast<Self*>(o)->SetClientWidth(v); }>("ClientWidth"),
            publishedProperty<&Self::FormStyle, &Self::SetFormStyle>("FormStyle", 0),
            publishedProperty<&Self::HelpFile, &Self::SetHelpFile>("HelpFile"),
            publishedProperty<&Self::KeyPreview, &Self::SetKeyPreview>("KeyPreview", 0),
            publishedProperty<&Self::Menu, &Self::SetMenu>("Menu"),
            publishedProperty<&Self::OldCreateOrder, &Self::OldCreateOrder>("OldCreateOrder"),
            publishedProperty<&Self::PixelsPerInch, &Self::PixelsPerInch>("PixelsPerInch"),
            publishedProperty<&Self::Position, &Self::SetPosition>("Position", 0),
            publishedProperty<&Self::PrintScale, &Self::PrintScale>("PrintScale", 1),
            publishedProperty<&Self::Scaled, &Self::Scaled>("Scaled", 1),
            publishedProperty<&Self::TextHeight, &Self::TextHeight>("TextHeight"),
            publishedProperty<&Self::WindowState, &Self::SetWindowState>("WindowState", 0),
            publishedProperty<&Self::OnActivate, &Self::OnActivate>("OnActivate"),
            publishedProperty<&Self::OnClose, &Self::OnClose>("OnClose"),
            publishedProperty<&Self::OnCloseQuery, &Self::OnCloseQuery>("OnCloseQuery"),
            publishedProperty<&Self::OnCreate, &Self::OnCreate>("OnCreate"),
            publishedProperty<&Self::OnDeactivate, &Self::OnDeactivate>("OnDeactivate"),
            publishedProperty<&Self::OnDestroy, &Self::OnDestroy>("OnDestroy"),
            publishedProperty<&Self::OnHide, &Self::OnHide>("OnHide"),
            publishedProperty<&Self::OnKeyDown, &Self::OnKeyDown>("OnKeyDown"),
            publishedProperty<&Self::OnKeyPress, &Self::OnKeyPress>("OnKeyPress"),
            publishedProperty<&Self::OnKeyUp, &Self::OnKeyUp>("OnKeyUp"),
            publishedProperty<&Self::OnPaint, &Self::OnPaint>("OnPaint"),
            publishedProperty<&Self::OnShow, &Self::OnShow>("OnShow")}}, {{"ParentColor", 0}, {"Visible", 0}}));
  return info;
}

// ---- TDataModule

const TClass& TDataModule::staticClass() {
  using Self = TDataModule;
  static const TClass info("TDataModule", &TComponent::staticClass(),
                           []() -> TObject* { return new TDataModule(nullptr); },
                           {publishedProperty<&Self::OldCreateOrder, &Self::OldCreateOrder>("OldCreateOrder"),
                            publishedProperty<&Self::OnCreate, &Self::OnCreate>("OnCreate"),
                            publishedProperty<&Self::OnDestroy, &Self::OnDestroy>("OnDestroy")});
  return info;
}

TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner) { Screen()->AddDataModule(this); }

TDataModule* TDataModule::CreateNew(TComponent* AOwner) { return new TDataModule(AOwner); }

TDataModule::~TDataModule() {
  try {
    OnDestroy(this);
  } catch (...) {
    if (TApplication* app = ApplicationIfAny()) app->HandleException(this);
  }
  if (TScreen* screen = ScreenIfAny()) screen->RemoveDataModule(this);
}

// The second argument is ignored: unlike a form, the module lists its owned components under any
// root.
void TDataModule::GetChildren(const TChildProc& Proc, TComponent*) { ownedWithoutParent(*this, Proc); }

void TDataModule::DefineProperties(TFiler& Filer) {
  TComponent::DefineProperties(Filer);
  const auto* ancestor = dynamic_cast<const TDataModule*>(Filer.Ancestor);
  // Defines one named coordinate: point selects DesignSize or DesignOffset and axis its x or y, so
  // Height is DesignSize.y. It is written only where it differs from the ancestor's value, or from
  // 0 without an ancestor.
  const auto coordinate = [&](const char* name, int32_t TPoint::*axis, TPoint TDataModule::*point) {
    const int32_t ancestorValue = ancestor ? (ancestor->*point).*axis : 0;
    Filer.DefineProperty(
        name, [this, axis, point](TReader& r) { (this->*point).*axis = r.ReadInteger(); },
        [this, axis, point](TWriter& w) { w.WriteInteger((this->*point).*axis); },
        (this->*point).*axis != ancestorValue);
  };
  coordinate("Height", &TPoint::y, &TDataModule::DesignSize);
  coordinate("HorizontalOffset", &TPoint::x, &TDataModule::DesignOffset);
  coordinate("VerticalOffset", &TPoint::y, &TDataModule::DesignOffset);
  coordinate("Width", &TPoint::x, &TDataModule::DesignSize);
}

void TDataModule::DoCreate() {
  try {
    OnCreate(this);
  } catch (...) {
    Application()->HandleException(this);
  }
}

}  // namespace vcl
