// TMainForm: the script editor window. A memo for the script, a column of tool buttons, the
// file and run commands of its menu, the open and save dialogs, and a status bar with the
// caret's place.
#pragma once

#include <string>

#include "platform/vcl/buttons.h"
#include "platform/vcl/com_ctrls.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "script_host/editor/code_memo.h"

namespace script_host {

// What New puts in the memo.
inline constexpr std::string_view kNewScriptTemplate = "Program MyProg;\r\nBegin\r\n\r\nEnd.";
inline constexpr std::string_view kFileNotPresent = "File not present! Please select file or save new file.";
inline constexpr std::string_view kFileNotPresentTitle = "Warning!";

class TMainForm : public vcl::TForm {
  VCL_CLASS
 public:
  explicit TMainForm(vcl::TComponent* AOwner);

  // The commands. Load and save errors raise; the handlers below show them.
  void NewFile();
  void OpenFile();
  // Loads a file into the memo and makes it the current file.
  void LoadFile(const std::string& fileName);
  void SaveFile();
  void SaveFileAs();
  // Runs the current file as it is on disk; its errors are the scripter's to report, and a
  // compile or run-time error of that file places the caret where it happened.
  void RunFile();
  void ExitEditor() { Close(); }

  // "Line 3, Column 7": the caret's place, 1-based.
  static std::string CaretPlaceText(int32_t line, int32_t column);

  TCodeMemo* Memo1;
  vcl::TPanel* Panel1;
  vcl::TSpeedButton* SpeedButton0;
  vcl::TSpeedButton* SpeedButton1;
  vcl::TSpeedButton* SpeedButton2;
  vcl::TSpeedButton* SpeedButton3;
  vcl::TSpeedButton* SpeedButton4;
  vcl::TSpeedButton* SpeedButton5;
  vcl::TSaveDialog* SaveDialog1;
  vcl::TOpenDialog* OpenDialog1;
  vcl::TStatusBar* StatusBar1;
  vcl::TMainMenu* MainMenu1;
  vcl::TMenuItem* File1;
  vcl::TMenuItem* New1;
  vcl::TMenuItem* N2;
  vcl::TMenuItem* Open1;
  vcl::TMenuItem* Save1;
  vcl::TMenuItem* Saveas1;
  vcl::TMenuItem* N1;
  vcl::TMenuItem* Script1;
  vcl::TMenuItem* Exit2;

  void SpeedButton0Click(vcl::TObject*) { Command(&TMainForm::NewFile); }
  void SpeedButton1Click(vcl::TObject*) { Command(&TMainForm::OpenFile); }
  void SpeedButton2Click(vcl::TObject*) { Command(&TMainForm::SaveFile); }
  void SpeedButton3Click(vcl::TObject*) { Command(&TMainForm::SaveFileAs); }
  void SpeedButton4Click(vcl::TObject*) { Command(&TMainForm::RunFile); }
  void SpeedButton5Click(vcl::TObject*) { Command(&TMainForm::ExitEditor); }
  void New1Click(vcl::TObject*) { Command(&TMainForm::NewFile); }
  void Open1Click(vcl::TObject*) { Command(&TMainForm::OpenFile); }
  void Save1Click(vcl::TObject*) { Command(&TMainForm::SaveFile); }
  void Saveas1Click(vcl::TObject*) { Command(&TMainForm::SaveFileAs); }
  void Script1Click(vcl::TObject*) { Command(&TMainForm::RunFile); }
  void Exit2Click(vcl::TObject*) { Command(&TMainForm::ExitEditor); }
  void Memo1CaretMove(vcl::TObject*);

 private:
  // Runs a command as the event loop would: what it raises is shown, and the window stays.
  void Command(void (TMainForm::*command)());
  void SaveTo(const std::string& fileName);
  vcl::TSpeedButton* AddButton(const char* name, const char* hint, int32_t top, int glyph,
                               vcl::TNotifyEvent onClick);
  vcl::TMenuItem* AddItem(vcl::TMenuItem* parent, const char* name, const char* caption,
                          vcl::TShortCut shortCut, vcl::TNotifyEvent onClick);
};

}  // namespace script_host
