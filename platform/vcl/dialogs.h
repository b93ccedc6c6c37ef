// The dialog components: open and save, colour, font, print and printer set-up, find and
// replace. Execute shows the dialog through the current prompter and says whether the user
// confirmed (the find dialogs: whether they opened; they stay open and fire their events).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/vcl/component.h"
#include "platform/vcl/graphics.h"
#include "platform/ui/common_dialogs.h"
#include "platform/vcl/string_list.h"

namespace vcl {

enum class TOpenOption : uint8_t {
  ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect,
  ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
  ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks,
  ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden
};
using TOpenOptions = TSet<TOpenOption>;
VCL_DECLARE_TYPE_INFO(TOpenOption);
VCL_DECLARE_TYPE_INFO(TOpenOptions);
enum class TFileEditStyle : uint8_t { fsEdit, fsComboBox };
VCL_DECLARE_TYPE_INFO(TFileEditStyle);
enum class TColorDialogOption : uint8_t { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };
using TColorDialogOptions = TSet<TColorDialogOption>;
VCL_DECLARE_TYPE_INFO(TColorDialogOption);
VCL_DECLARE_TYPE_INFO(TColorDialogOptions);
enum class TFontDialogOption : uint8_t {
  fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist, fdNoFaceSel, fdNoOEMFonts,
  fdNoSimulations, fdNoSizeSel, fdNoStyleSel, fdNoVectorFonts, fdShowHelp, fdWysiwyg, fdLimitSize,
  fdScalableOnly, fdApplyButton
};
using TFontDialogOptions = TSet<TFontDialogOption>;
VCL_DECLARE_TYPE_INFO(TFontDialogOption);
VCL_DECLARE_TYPE_INFO(TFontDialogOptions);
enum class TFontDialogDevice : uint8_t { fdScreen, fdPrinter, fdBoth };
VCL_DECLARE_TYPE_INFO(TFontDialogDevice);
enum class TPrintRange : uint8_t { prAllPages, prSelection, prPageNums };
VCL_DECLARE_TYPE_INFO(TPrintRange);
enum class TPrintDialogOption : uint8_t { poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile };
using TPrintDialogOptions = TSet<TPrintDialogOption>;
VCL_DECLARE_TYPE_INFO(TPrintDialogOption);
VCL_DECLARE_TYPE_INFO(TPrintDialogOptions);
enum class TFindOption : uint8_t {
  frDown, frFindNext, frHideMatchCase, frHideWholeWord, frHideUpDown, frMatchCase, frDisableMatchCase,
  frDisableUpDown, frDisableWholeWord, frReplace, frReplaceAll, frWholeWord, frShowHelp
};
using TFindOptions = TSet<TFindOption>;
VCL_DECLARE_TYPE_INFO(TFindOption);
VCL_DECLARE_TYPE_INFO(TFindOptions);

class TCommonDialog : public TComponent {
  VCL_CLASS
 public:
  using TComponent::TComponent;
  // OnShow, the dialog, OnClose; whether the user confirmed.
  virtual bool Execute();
  // The dialog's window while it is up: there is none to hand out.
  intptr_t Handle() const noexcept { return 0; }
  bool Ctl3D = true;
  int32_t HelpContext = 0;

  TNotifyEvent OnShow;
  TNotifyEvent OnClose;

 protected:
  virtual void DoShow() { OnShow(this); }
  virtual void DoClose() { OnClose(this); }
  // The dialog itself, between OnShow and OnClose.
  virtual bool Show() { return false; }
};

class TOpenDialog : public TCommonDialog {
  VCL_CLASS
 public:
  explicit TOpenDialog(TComponent* AOwner);
  ~TOpenDialog() override;

  const std::string& FileName() const noexcept { return FFileName; }
  void SetFileName(std::string_view Value) { FFileName = std::string(Value); }
  // The files chosen; with ofAllowMultiSelect there may be several.
  TStrings* Files() const noexcept { return FFiles.get(); }
  TStrings* HistoryList() const noexcept { return FHistoryList.get(); }
  void SetHistoryList(TStrings* Value) { FHistoryList->Assign(Value); }
  std::string DefaultExt;
  std::string Filter;
  int32_t FilterIndex = 1;
  std::string InitialDir;
  std::string Title;
  static constexpr TOpenOptions DefaultOptions{TOpenOption::ofHideReadOnly, TOpenOption::ofEnableSizing};
  TOpenOptions Options = DefaultOptions;
  TFileEditStyle FileEditStyle = TFileEditStyle::fsEdit;

  TNotifyEvent OnFolderChange;
  TNotifyEvent OnSelectionChange;
  TNotifyEvent OnTypeChange;

 protected:
  bool Show() override;
  virtual bool IsSave() const { return false; }

 private:
  std::string FFileName;
  std::unique_ptr<TStringList> FFiles;
  std::unique_ptr<TStringList> FHistoryList;
};

class TSaveDialog : public TOpenDialog {
  VCL_CLASS
 public:
  using TOpenDialog::TOpenDialog;

 protected:
  bool IsSave() const override { return true; }
};

class TColorDialog : public TCommonDialog {
  VCL_CLASS
 public:
  explicit TColorDialog(TComponent* AOwner);
  ~TColorDialog() override;
  TColor Color = clBlack;
  TStrings* CustomColors() const noexcept { return FCustomColors.get(); }
  void SetCustomColors(TStrings* Value) { FCustomColors->Assign(Value); }
  TColorDialogOptions Options;

 protected:
  bool Show() override;

 private:
  std::unique_ptr<TStringList> FCustomColors;
};

class TFontDialog : public TCommonDialog {
  VCL_CLASS
 public:
  explicit TFontDialog(TComponent* AOwner);
  ~TFontDialog() override;
  TFont* Font() const noexcept { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TFontDialogDevice Device = TFontDialogDevice::fdScreen;
  int32_t MinFontSize = 0;
  int32_t MaxFontSize = 0;
  static constexpr TFontDialogOptions DefaultOptions{TFontDialogOption::fdEffects};
  TFontDialogOptions Options = DefaultOptions;
  // Calls OnApply, as the dialog's Apply button does.
  void Apply(intptr_t Wnd) { OnApply(this, Wnd); }

  TFDApplyEvent OnApply;

 protected:
  bool Show() override;

 private:
  std::unique_ptr<TFont> FFont;
};

class TPrintDialog : public TCommonDialog {
  VCL_CLASS
 public:
  using TCommonDialog::TCommonDialog;
  bool Collate = false;
  int32_t Copies = 0;
  int32_t FromPage = 0;
  int32_t ToPage = 0;
  int32_t MinPage = 0;
  int32_t MaxPage = 0;
  TPrintDialogOptions Options;
  TPrintRange PrintRange = TPrintRange::prAllPages;
  bool PrintToFile = false;

 protected:
  bool Show() override;
};

class TPrinterSetupDialog : public TCommonDialog {
  VCL_CLASS
 public:
  using TCommonDialog::TCommonDialog;

 protected:
  bool Show() override;
};

class TFindDialog : public TCommonDialog {
  VCL_CLASS
 public:
  explicit TFindDialog(TComponent* AOwner);
  // What the open dialog still reports reaches nobody once the component is gone.
  ~TFindDialog() override;
  // Opens the dialog, which stays open: each Find Next is OnFind, closing it OnClose.
  bool Execute() override;
  // Stops listening to the dialog and gives OnClose.
  void CloseDialog();
  std::string FindText;
  TFindOptions Options{TFindOption::frDown};
  int32_t Left = -1;
  int32_t Top = -1;
  std::string ReplaceText;  // the replace dialog's

  TNotifyEvent OnFind;

 protected:
  virtual bool IsReplace() const { return false; }
  // What the user did, with the dialog's state then.
  virtual void Answered(const ui::FindEvent& Event);

 private:
  // Shared with the dialog's listener, cleared when this component goes or stops listening.
  std::shared_ptr<TFindDialog*> FListening;
};

class TReplaceDialog : public TFindDialog {
  VCL_CLASS
 public:
  using TFindDialog::TFindDialog;

  TNotifyEvent OnReplace;

 protected:
  bool IsReplace() const override { return true; }
  void Answered(const ui::FindEvent& Event) override;
};

}  // namespace vcl
