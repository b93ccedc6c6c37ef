/*
 * Runs the application: its message loop, its forms and their delayed deletion, its error
 * messages, and the list of forms with the active one. Both global objects are kept in a part of
 * the engine and are made on first use. Each pass of the loop handles window events, then calls
 * handed over by threads, then deletes released forms, and turns to OnIdle if no event was
 * handled. Most methods ask for the loaded GUI module and do without it, so a program with no
 * windows does not load it; fonts and screen measures do ask for it.
 */
#include "platform/vcl/application.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "platform/gui/gui_loader.h"
#include "platform/rtl/engine_context.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/prompter.h"
#include "platform/vcl/exception_objects.h"
#include "platform/vcl/thread.h"

namespace vcl {
namespace {

// The application and screen objects live as long as the engine.
struct FormsObjects {
  std::unique_ptr<TApplication> application;
  std::unique_ptr<TScreen> screen;
  // The order matters: forms deleted with the application may still reach the screen through
  // ScreenIfAny, so the screen must outlive them.
  ~FormsObjects() {
    // The forms the application owns go first, while the screen still counts them.
    std::unique_ptr<TApplication> going = std::move(application);
    // The member was emptied by the move, so ApplicationIfAny gives null while the application is
    // being destroyed.
    going.reset();
    screen.reset();
  }
};
FormsObjects& formsObjects() { return rtl::engine().part<FormsObjects>(); }

// Windows message-box flags: the button set in the low nibble, the icon in the next.
ui::Buttons buttonsOf(int32_t flags) { return static_cast<ui::Buttons>(flags & 0xF); }
// Bits outside the two nibbles are ignored. For 0x34 the button value is 4 and the icon bits are
// 0x30, a warning; a default-button flag such as 0x100 changes neither.
ui::Icon iconOf(int32_t flags) {
  switch (flags & 0xF0) {
    case 0x10: return ui::Icon::Error;
    case 0x20: return ui::Icon::Question;
    case 0x30: return ui::Icon::Warning;
    case 0x40: return ui::Icon::Information;
    default: return ui::Icon::None;
  }
}

}  // namespace

// The object is made without an owner, as the engine's part owns it; callers must not delete the
// pointer.
TApplication* Application() {
  FormsObjects& objects = formsObjects();
  if (!objects.application) objects.application = std::make_unique<TApplication>(nullptr);
  return objects.application.get();
}

TScreen* Screen() {
  FormsObjects& objects = formsObjects();
  if (!objects.screen) objects.screen = std::make_unique<TScreen>(nullptr);
  return objects.screen.get();
}

// These two do not create the object, so they suit code that may run during shutdown or before any
// form exists. Callers must expect null.
TApplication* ApplicationIfAny() noexcept { return formsObjects().application.get(); }
TScreen* ScreenIfAny() noexcept { return formsObjects().screen.get(); }

// ---- TApplication

// Its events are published so that scripts and event links can give them handlers.
const TClass& TApplication::staticClass() {
  using Self = TApplication;
  // Built once, on the first call, so that the class has a single address by which it can be
  // compared.
  static const TClass info("TApplication", &TComponent::staticClass(), nullptr,
                           {publishedProperty<&Self::OnActivate, &Self::OnActivate>("OnActivate"),
                            publishedProperty<&Self::OnDeactivate, &Self::OnDeactivate>("OnDeactivate"),
                            publishedProperty<&Self::OnException, &Self::OnException>("OnException"),
                            publishedProperty<&Self::OnHint, &Self::OnHint>("OnHint"),
                            publishedProperty<&Self::OnIdle, &Self::OnIdle>("OnIdle"),
                            publishedProperty<&Self::OnMinimize, &Self::OnMinimize>("OnMinimize"),
                            publishedProperty<&Self::OnRestore, &Self::OnRestore>("OnRestore")});
  return info;
}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner), FIcon(std::make_unique<TPicture>()) {}

TApplication::~TApplication() {
  // Released forms not freed yet go with the application.
  std::vector<TCustomForm*> released = std::move(FReleased);
  // The list was moved to a local first, so a FormDestroying call during a delete changes
  // FReleased and not the list being walked.
  for (TCustomForm* form : released) delete form;
}

std::string TApplication::Title() const {
  if (!FTitle.empty()) return FTitle;
  // The program's name without directory and last extension: /opt/mail/reader.bin gives "reader".
  // If the path cannot be read the title is empty.
  return std::filesystem::path(ExeName()).stem().string();
}

std::string TApplication::ExeName() const {
  std::error_code failed;
  // The link is read with an error code, so a system without it gives an empty name instead of an
  // exception.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", failed);
  return failed ? std::string() : exe.string();
}

bool TApplication::Active() const noexcept {
  TScreen* screen = ScreenIfAny();
  return screen && screen->ActiveForm();
}

// The main form is looked at after a pass, so at least one pass is made even if it is hidden. Once
// it is hidden or closed the loop ends; without a main form the loop goes on until Terminate.
void TApplication::Run() {
  while (!FTerminated) {
    HandleMessage();
    if (FMainForm && !FMainForm->Visible()) break;
  }
}

void TApplication::ProcessMessages() {
  // One pass over what is queued: a timer that keeps firing must not hold the caller.
  if (gui::GuiModule* module = gui::loadedModule()) module->processEvents(false);
  // Runs even if no GUI module is loaded, so threads waiting for their calls are served here too.
  CheckSynchronize();
  FreeReleased();
}

void TApplication::HandleMessage() {
  gui::GuiModule* module = gui::loadedModule();
  // Handled events end the pass here, so OnIdle is called just when a pass found nothing to
  // handle.
  if (module && module->processEvents(false)) {
    CheckSynchronize();
    FreeReleased();
    return;
  }
  // Threads' calls are taken without a toolkit too, as its idle time would.
  CheckSynchronize();
  FreeReleased();
  Idle();
  // Without a window nothing can come: waiting would never end.
  if (module) module->processEvents(true);
  // Events handled during the wait may have released forms as well.
  FreeReleased();
}

void TApplication::Idle() {
  bool done = true;
  try {
    // An exception from the handler is shown or passed to OnException, and the loop goes on.
    OnIdle(this, done);
  } catch (...) {
    HandleException(this);
  }
}

void TApplication::Terminate() {
  // Set before the event loop is told to quit, so Run sees it as soon as the current pass returns.
  FTerminated = true;
  if (gui::GuiModule* module = gui::loadedModule()) module->quitEventLoop();
}

int32_t TApplication::MessageBox(std::string_view Text, std::string_view Caption, int32_t Flags) {
  return ui::messageBox(Text, Caption, buttonsOf(Flags), iconOf(Flags));
}

// Meant to be called inside a catch block: it looks up the exception being handled and returns at
// once if there is none. Rethrowing it sorts it by type: EAbort is dropped silently, a standard
// exception goes to OnException or else to a message box.
void TApplication::HandleException(TObject* Sender) {
  std::exception_ptr error = std::current_exception();
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const rtl::EAbort&) {
  } catch (const std::exception& e) {
    if (OnException.Assigned()) {
      // E lives while the handler runs, as the class library frees it after handling.
      std::unique_ptr<TObject> object(MakeExceptionObject(error));
      OnException(Sender, object.get());
    } else {
      ShowException(e);
    }
  } catch (...) {
    // Something thrown that is no std::exception has no message to show, and OnException is not
    // called for it.
    ShowException(std::runtime_error("Unknown exception"));
  }
}

void TApplication::ShowException(const std::exception& E) {
  std::string message = E.what();
  // Letters and digits come after '.' in ASCII, so "File not found" gets a full stop, while a
  // message ending in '.' or '!' stays as it is. The cast keeps UTF-8 bytes from counting as
  // negative, so a message ending in a Cyrillic letter gets one too.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  ui::messageBox(message, Title(), ui::Buttons::OK, ui::Icon::Error);
}

void TApplication::BringToFront() {
  TScreen* screen = ScreenIfAny();
  if (TCustomForm* form = screen ? screen->ActiveForm() : nullptr) form->Show();
}

TCustomForm* TApplication::CreateForm(const TClass& FormClass) {
  // The cast below is unchecked, so a class that is no form must be turned away before an instance
  // is made.
  if (!FormClass.InheritsFrom(&TCustomForm::staticClass())) return nullptr;
  auto* form = static_cast<TCustomForm*>(FormClass.CreateInstance());
  if (!form) return nullptr;
  // The application becomes the owner, so the form goes with it unless it is deleted earlier.
  InsertComponent(form);
  // The first form created becomes the main one, whose hiding ends Run. After FormDestroying has
  // cleared it, the next form created takes its place.
  if (!FMainForm) FMainForm = form;
  return form;
}

void TApplication::QueueRelease(TCustomForm* Form) {
  // A form released twice is listed once; a second entry would lead to a second delete.
  if (std::find(FReleased.begin(), FReleased.end(), Form) != FReleased.end()) return;
  FReleased.push_back(Form);
  // With an event loop running the form goes once the events queued before it are handled.
  gui::GuiModule* module = gui::loadedModule();
  if (module && !FReleasePosted) {
    // One posted call frees the whole list, so no more are posted until FreeReleased has cleared
    // the flag.
    FReleasePosted = true;
    // Captures nothing and looks the application up when it runs, as the application may be gone
    // by then.
    module->post([] {
      if (TApplication* app = ApplicationIfAny()) app->FreeReleased();
    });
  }
}

void TApplication::FreeReleased() {
  // Cleared before the deletes, so a form released by another one's destructor can post a new
  // call.
  FReleasePosted = false;
  // The form is taken off the list before it is deleted, and the list is looked at afresh each
  // time, because a destructor may release or destroy other forms.
  while (!FReleased.empty()) {
    TCustomForm* form = FReleased.front();
    FReleased.erase(FReleased.begin());
    delete form;
  }
}

// Forgets a form that is going away, however it came to be deleted, so that neither the release
// list nor FMainForm keeps a dangling pointer.
void TApplication::FormDestroying(TCustomForm* Form) {
  std::erase(FReleased, Form);
  if (FMainForm == Form) FMainForm = nullptr;
}

// ---- TScreen

const TClass& TScreen::staticClass() {
  static const TClass info("TScreen", &TComponent::staticClass(), nullptr);
  return info;
}

TScreen::TScreen(TComponent* AOwner)
    : TComponent(AOwner), FIconFont(std::make_unique<TFont>()), FImes(std::make_unique<TStringList>()) {}

TStrings* TScreen::Fonts() const {
  // Filled on the first call and kept. If no window can be opened the list stays empty, and later
  // calls do not try again.
  if (!FFonts) {
    FFonts = std::make_unique<TStringList>();
    try {
      for (const std::string& family : gui::application().fontFamilies()) FFonts->Add(family);
    } catch (const rtl::Exception&) {
      // No window can be opened: no fonts to list.
    }
    FFonts->SetSorted(true);
  }
  return FFonts.get();
}

TScreen::~TScreen() = default;

TCustomForm* TScreen::Forms(int32_t Index) const noexcept {
  // The negative check also guards the cast below, which would turn -1 into a huge index.
  if (Index < 0 || Index >= FormCount()) return nullptr;
  return FForms[static_cast<size_t>(Index)];
}

TDataModule* TScreen::DataModules(int32_t Index) const noexcept {
  if (Index < 0 || Index >= DataModuleCount()) return nullptr;
  return FDataModules[static_cast<size_t>(Index)];
}

TWinControl* TScreen::ActiveControl() const noexcept { return FActiveForm ? FActiveForm->ActiveControl() : nullptr; }

void TScreen::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  // Without a loaded module the value is just remembered in FCursor.
  if (gui::GuiModule* module = gui::loadedModule()) module->setScreenCursor(Value);
}

intptr_t TScreen::Cursors(int32_t Index) const noexcept {
  for (const auto& [index, handle] : FCursors)
    if (index == Index) return handle;
  // An index without an entry gives 0, the same as one set to 0.
  return 0;
}

void TScreen::SetCursors(int32_t Index, intptr_t Handle) {
  // An existing entry is replaced, so each index occurs once and Cursors can stop at its first
  // match.
  for (auto& entry : FCursors)
    if (entry.first == Index) {
      entry.second = Handle;
      return;
    }
  FCursors.emplace_back(Index, Handle);
}

namespace {
// The screen's measures once a window can be had; the usual ones otherwise.
gui::ScreenInfo screenInfo() {
  try {
    // Asked for on each call and not kept, so changed measures are seen. This may load the GUI
    // module.
    return gui::application().screen();
  } catch (const rtl::Exception&) {
    return {};
  }
}
}  // namespace

int32_t TScreen::Width() const { return screenInfo().Width; }
int32_t TScreen::Height() const { return screenInfo().Height; }
int32_t TScreen::PixelsPerInch() const { return screenInfo().PixelsPerInch; }

void TScreen::AddForm(TCustomForm* Form) { FForms.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  std::erase(FForms, Form);
  if (FActiveForm == Form) {
    FActiveForm = nullptr;
    // Called after the form has left the list, so a handler finds neither it nor an active form.
    OnActiveFormChange(this);
  }
}

void TScreen::AddDataModule(TDataModule* Module) { FDataModules.push_back(Module); }
void TScreen::RemoveDataModule(TDataModule* Module) { std::erase(FDataModules, Module); }

// Repeated notices change nothing and raise no event. If B is activated before A's deactivation
// arrives, the late notice is ignored because A is no longer active. In the other order the event
// comes twice, with no active form in between.
void TScreen::FormActivated(TCustomForm* Form, bool Active) {
  if (Active) {
    if (FActiveForm == Form) return;
    FActiveForm = Form;
    // The active form comes first in the list, as the window system orders them.
    std::erase(FForms, Form);
    // With forms A, B, C, activating C gives C, A, B, so Forms(0) is the active form and the
    // others keep their order.
    FForms.insert(FForms.begin(), Form);
  } else {
    if (FActiveForm != Form) return;
    FActiveForm = nullptr;
  }
  OnActiveFormChange(this);
}

}  // namespace vcl
