// The application and screen objects: the event loop and its idle time, the handling of
// exceptions nobody caught, message boxes; the forms and data modules that exist, the active
// form, the screen's size and cursor.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/string_list.h"

namespace vcl {

class TApplication : public TComponent {
  VCL_CLASS
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // The title of boxes and of the task: the program's file name without extension until set.
  std::string Title() const;
  void SetTitle(std::string_view Value) { FTitle = std::string(Value); }
  // The program's file, with its full path.
  std::string ExeName() const;
  TCustomForm* MainForm() const noexcept { return FMainForm; }
  bool Terminated() const noexcept { return FTerminated; }
  bool Active() const noexcept;
  // The window the host gave; nothing here draws on it.
  intptr_t Handle = 0;
  intptr_t DialogHandle = 0;
  std::string HelpFile;
  std::string Hint;
  TColor HintColor = clInfoBk;
  int32_t HintPause = 500;
  int32_t HintShortPause = 50;
  int32_t HintHidePause = 2500;
  bool ShowHint = true;
  bool ShowMainForm = true;
  bool UpdateFormatSettings = true;
  bool UpdateMetricSettings = true;
  bool AllowTesting = true;
  const std::string& CurrentHelpFile() const noexcept { return HelpFile; }
  TPicture* Icon() const noexcept { return FIcon.get(); }
  void SetIcon(TPicture* Value) { FIcon->Assign(Value); }

  void Initialize() {}
  // Handles the events until Terminate; with a main form, until it closes.
  void Run();
  // Handles the events that are there and returns.
  void ProcessMessages();
  // Handles the next events, or, with none there, has the idle time and waits for one.
  void HandleMessage();
  void Terminate();
  // Shows a box with the buttons and icon of the Windows flags; the button chosen (IDOK...).
  int32_t MessageBox(std::string_view Text, std::string_view Caption, int32_t Flags);
  // For the exception being handled (in a catch block): OnException, or ShowException.
  // EAbort is silent.
  void HandleException(TObject* Sender);
  // The message in a box, with a full stop added as the class library adds it.
  void ShowException(const std::exception& E);
  void Minimize() {}
  void Restore() {}
  void BringToFront();
  void CancelHint() {}
  void HideHint() {}
  void NormalizeTopMosts() {}
  void NormalizeAllTopMosts() {}
  void RestoreTopMosts() {}
  void ControlDestroyed(TControl*) {}
  void CreateHandle() {}
  // Help files are not shown here: nothing is done and the answer is false.
  bool HelpCommand(int32_t, intptr_t) { return false; }
  bool HelpContext(int32_t) { return false; }
  bool HelpJump(std::string_view) { return false; }
  // Makes a form of the class owned by the application; the first becomes the main form.
  TCustomForm* CreateForm(const TClass& FormClass);

  // Frees a released form once the events queued before it are handled.
  void QueueRelease(TCustomForm* Form);
  void FormDestroying(TCustomForm* Form);

  TExceptionEvent OnException;
  TIdleEvent OnIdle;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnHint;
  TNotifyEvent OnMinimize;
  TNotifyEvent OnRestore;

 private:
  void Idle();
  void FreeReleased();

  std::string FTitle;
  std::unique_ptr<TPicture> FIcon;
  TCustomForm* FMainForm = nullptr;
  bool FTerminated = false;
  std::vector<TCustomForm*> FReleased;
  bool FReleasePosted = false;
};

class TScreen : public TComponent {
  VCL_CLASS
 public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  int32_t FormCount() const noexcept { return static_cast<int32_t>(FForms.size()); }
  TCustomForm* Forms(int32_t Index) const noexcept;  // nil out of range
  int32_t CustomFormCount() const noexcept { return FormCount(); }
  TCustomForm* CustomForms(int32_t Index) const noexcept { return Forms(Index); }
  int32_t DataModuleCount() const noexcept { return static_cast<int32_t>(FDataModules.size()); }
  TDataModule* DataModules(int32_t Index) const noexcept;
  TCustomForm* ActiveForm() const noexcept { return FActiveForm; }
  TCustomForm* ActiveCustomForm() const noexcept { return FActiveForm; }
  TWinControl* ActiveControl() const noexcept;
  // The cursor over every window while it is not crDefault.
  TCursor Cursor() const noexcept { return FCursor; }
  void SetCursor(TCursor Value);
  // Cursors registered by number; nothing is loaded, the numbers are kept.
  intptr_t Cursors(int32_t Index) const noexcept;
  void SetCursors(int32_t Index, intptr_t Handle);
  // The screen's size; with no display, 1024 by 768.
  int32_t Width() const;
  int32_t Height() const;
  int32_t PixelsPerInch() const;
  TFont* IconFont() const noexcept { return FIconFont.get(); }
  void SetIconFont(TFont* Value) { FIconFont->Assign(Value); }
  // The installed font families, sorted; empty when no window can be opened.
  TStrings* Fonts() const;
  // Input method editors: there are none to name.
  TStrings* Imes() const noexcept { return FImes.get(); }
  std::string DefaultIme() const { return {}; }
  intptr_t DefaultKbLayout() const noexcept { return 0; }

  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);
  void AddDataModule(TDataModule* Module);
  void RemoveDataModule(TDataModule* Module);
  void FormActivated(TCustomForm* Form, bool Active);

  TNotifyEvent OnActiveFormChange;
  TNotifyEvent OnActiveControlChange;

 private:
  std::vector<TCustomForm*> FForms;
  std::vector<TDataModule*> FDataModules;
  TCustomForm* FActiveForm = nullptr;
  TCursor FCursor = crDefault;
  std::vector<std::pair<int32_t, intptr_t>> FCursors;
  std::unique_ptr<TFont> FIconFont;
  mutable std::unique_ptr<TStringList> FFonts;
  std::unique_ptr<TStringList> FImes;
};

// The engine's application and screen objects, made on first use and freed by the engine's
// stop (the forms the application owns with it).
TApplication* Application();
TScreen* Screen();
// The objects when they exist, without making them (for what goes away meanwhile).
TApplication* ApplicationIfAny() noexcept;
TScreen* ScreenIfAny() noexcept;

}  // namespace vcl
