/*
 * Builds the script editor window in code and carries out its file and run commands. Buttons and
 * menu items lead to the same command methods through Command, which shows whatever they raise.
 * Loading, saving and running share one current file name, kept outside the form; an empty name
 * means that the text has no file yet. Running uses that file, not the memo's text, and moves the
 * caret to the first error reported in it.
 */
#include "script_host/editor/main_form.h"

#include <sys/stat.h>

#include "platform/vcl/application.h"
#include "platform/vcl/string_list.h"
#include "script_component/error_announcements.h"
#include "script_host/editor/button_glyphs.h"
#include "script_host/unit_main.h"

namespace script_host {

using namespace vcl;

namespace {

constexpr int32_t kMessageBoxOk = 0;  // the OK button alone
// A shortcut is a key code with modifier bits added: kCtrl | 'S' is 0x4000 + 0x53 = 0x4053.
constexpr TShortCut kCtrl = 0x4000, kAlt = 0x8000, kF9 = 0x78;

bool fileExists(const std::string& name) {
  struct stat st {};
  // A directory does not count, so RunFile answers it with the same message as a missing file.
  return ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The first error a run reports in the file it runs.
class FirstErrorOfFile final : public script_component::ScriptErrorListener {
 public:
  // Keeps a reference, so the name passed in must outlive the listener.
  explicit FirstErrorOfFile(const std::string& fileName) : fileName_(fileName) {}
  void ScriptErrorAnnounced(int32_t, const script_component::ScriptErrorRecord& record) override {
    // Names are compared exactly, so errors in other files do not move the caret. Once found is
    // set, later errors cannot replace the first.
    if (found || record.Continued || record.FileName != fileName_) return;
    found = true;
    line = record.LineNo;
    column = record.CharNo;
  }
  bool found = false;
  int32_t line = 0, column = 0;

 private:
  const std::string& fileName_;
};

}  // namespace

const TClass& TMainForm::staticClass() {
  // No creating function is given here, where TCodeMemo passes one.
  static const TClass info("TMainForm", &TForm::staticClass(), nullptr);
  return info;
}

// The components are made with the form as owner, while SetParent decides where a control appears.
// The panel takes the right edge and the status bar the bottom, leaving the rest to the memo.
TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("MainForm");
  SetCaption("Pascal script file editor ");
  SetBorderStyle(TFormBorderStyle::bsToolWindow);
  Scaled = false;

  MainMenu1 = new TMainMenu(this);
  MainMenu1->SetName("MainMenu1");
  TMenuItem* bar = MainMenu1->Items();
  File1 = AddItem(bar, "File1", "&File", 0, {});
  New1 = AddItem(File1, "New1", "&New", 0, MethodHandler<TNotifyEvent, &TMainForm::New1Click>(this));
  N2 = AddItem(File1, "N2", "-", 0, {});
  Open1 = AddItem(File1, "Open1", "&Open", kCtrl | 'O', MethodHandler<TNotifyEvent, &TMainForm::Open1Click>(this));
  Save1 = AddItem(File1, "Save1", "&Save", kCtrl | 'S', MethodHandler<TNotifyEvent, &TMainForm::Save1Click>(this));
  Saveas1 = AddItem(File1, "Saveas1", "Save &as", 0, MethodHandler<TNotifyEvent, &TMainForm::Saveas1Click>(this));
  N1 = AddItem(File1, "N1", "-", 0, {});
  // Sits on the bar itself rather than under File, so a click runs the script at once; Exit2 works
  // the same way.
  Script1 = AddItem(bar, "Script1", "Run File(F9)", kF9, MethodHandler<TNotifyEvent, &TMainForm::Script1Click>(this));
  Exit2 = AddItem(bar, "Exit2", "Exit (Alt+X)", kAlt | 'X', MethodHandler<TNotifyEvent, &TMainForm::Exit2Click>(this));
  SetMenu(MainMenu1);

  SetLeft(345);
  SetTop(176);
  SetClientWidth(534);
  SetClientHeight(244);

  Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetParent(this);
  Panel1->SetAlign(TAlign::alRight);
  Panel1->SetWidth(28);
  Panel1->SetBevelOuter(TBevelCut::bvNone);
  Panel1->SetCaption("");
  // Tops are 24 apart for buttons 22 high, which leaves a gap of 2. The number after the top is
  // the EditorGlyph value, so these calls depend on the order of that enum.
  SpeedButton0 = AddButton("SpeedButton0", "New file", 4, 0, MethodHandler<TNotifyEvent, &TMainForm::SpeedButton0Click>(this));
  SpeedButton1 = AddButton("SpeedButton1", "Open file", 28, 1, MethodHandler<TNotifyEvent, &TMainForm::SpeedButton1Click>(this));
  SpeedButton2 = AddButton("SpeedButton2", "Save file", 52, 2, MethodHandler<TNotifyEvent, &TMainForm::SpeedButton2Click>(this));
  SpeedButton3 = AddButton("SpeedButton3", "Save as..", 76, 3, MethodHandler<TNotifyEvent, &TMainForm::SpeedButton3Click>(this));
  SpeedButton4 = AddButton("SpeedButton4", "Run file", 100, 4, MethodHandler<TNotifyEvent, &TMainForm::SpeedButton4Click>(this));
  SpeedButton5 = AddButton("SpeedButton5", "Exit", 124, 5, MethodHandler<TNotifyEvent, &TMainForm::SpeedButton5Click>(this));

  StatusBar1 = new TStatusBar(this);
  StatusBar1->SetName("StatusBar1");
  StatusBar1->SetParent(this);
  StatusBar1->SetAlign(TAlign::alBottom);
  StatusBar1->SetSimplePanel(true);
  // Set by hand because the memo's cached caret starts at 0, 0 and a report of that same place
  // raises no event.
  StatusBar1->SetSimpleText(CaretPlaceText(0, 0));

  Memo1 = new TCodeMemo(this);
  Memo1->SetName("Memo1");
  Memo1->SetParent(this);
  Memo1->SetAlign(TAlign::alClient);
  TFont* font = Memo1->Font();
  font->SetName("Courier New");
  font->SetStyle(TFontStyles{TFontStyle::fsBold});
  // The colour of text that the colouring leaves alone, such as plain names; keywords, comments,
  // strings and numbers get their own.
  font->SetColor(clBlue);
  font->SetCharset(RUSSIAN_CHARSET);
  font->SetHeight(-11);
  font->SetPitch(TFontPitch::fpFixed);
  Memo1->SetScrollBars(TScrollStyle::ssBoth);
  // With a horizontal scroll bar lines are not wrapped.
  Memo1->SetWordWrap(false);
  Memo1->Lines()->Clear();
  // The handler writes to StatusBar1, which therefore has to exist before this point.
  Memo1->OnCaretMove = MethodHandler<TNotifyEvent, &TMainForm::Memo1CaretMove>(this);
  SetActiveControl(Memo1);

  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->SetName("SaveDialog1");
  SaveDialog1->Title = "Save As";
  SaveDialog1->Filter = "Pas Files|*.pas";
  SaveDialog1->DefaultExt = "ifs";
  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->SetName("OpenDialog1");
  OpenDialog1->Title = "Open";
  OpenDialog1->Filter = "Pas Files|*.pas";
  OpenDialog1->DefaultExt = "ifs";
}

TSpeedButton* TMainForm::AddButton(const char* name, const char* hint, int32_t top, int glyph, TNotifyEvent onClick) {
  auto* button = new TSpeedButton(this);
  button->SetName(name);
  button->SetParent(Panel1);
  button->SetBounds(2, top, 23, 22);
  button->SetFlat(true);
  button->SetCursor(crHandPoint);
  button->SetHint(hint);
  button->SetShowHint(true);
  button->Glyph()->SetData("TBitmap", editorGlyph(static_cast<EditorGlyph>(glyph)));
  button->OnClick = onClick;
  return button;
}

TMenuItem* TMainForm::AddItem(TMenuItem* parent, const char* name, const char* caption, TShortCut shortCut,
                              TNotifyEvent onClick) {
  auto* item = new TMenuItem(this);
  item->SetName(name);
  item->SetCaption(caption);
  item->SetShortCut(shortCut);
  item->OnClick = onClick;
  parent->Add(item);
  return item;
}

void TMainForm::Command(void (TMainForm::*command)()) {
  try {
    (this->*command)();
  } catch (...) {
    // Called inside the catch block, while the exception is still the current one.
    Application()->HandleException(this);
  }
}

std::string TMainForm::CaretPlaceText(int32_t line, int32_t column) {
  return "Line " + std::to_string(line + 1) + ", Column " + std::to_string(column + 1);
}

void TMainForm::Memo1CaretMove(TObject*) {
  StatusBar1->SetSimpleText(CaretPlaceText(Memo1->CaretLine(), Memo1->CaretColumn()));
}

void TMainForm::NewFile() {
  Memo1->Lines()->SetText(kNewScriptTemplate);
  // With no current name, the next Save asks for one through SaveFileAs instead of overwriting the
  // file edited before.
  SetCurrentFileName("");
}

void TMainForm::OpenFile() {
  // Cancelling the dialog leaves both the memo and the current file as they were.
  if (OpenDialog1->Execute()) LoadFile(OpenDialog1->FileName());
}

void TMainForm::LoadFile(const std::string& fileName) {
  Memo1->Lines()->LoadFromFile(fileName);
  // Set only after the load succeeded: if reading raises, the earlier name stays current.
  SetCurrentFileName(fileName);
  Memo1->PlaceCaret(0, 0);
}

void TMainForm::SaveFile() {
  const std::string fileName = CurrentFileName();
  if (fileName.empty()) SaveFileAs();
  else SaveTo(fileName);
}

void TMainForm::SaveFileAs() {
  SaveDialog1->SetFileName("");
  if (!SaveDialog1->Execute()) return;
  // The name becomes current before the write, so if SaveTo raises, a later Save tries the same
  // file again.
  SetCurrentFileName(SaveDialog1->FileName());
  SaveTo(SaveDialog1->FileName());
}

void TMainForm::SaveTo(const std::string& fileName) { Memo1->Lines()->SaveToFile(fileName); }

void TMainForm::RunFile() {
  // A copy, since the listener below refers to it for the whole run and the script's run should
  // not be able to change what it compares with.
  const std::string fileName = CurrentFileName();
  if (fileName.empty() || !fileExists(fileName)) {
    Application()->MessageBox(kFileNotPresent, kFileNotPresentTitle, kMessageBoxOk);
    return;
  }
  FirstErrorOfFile error(fileName);
  {
    // The inner block ends the listening before the result is used. Errors arrive through the
    // listener, so the catch below has nothing to pass on.
    script_component::ScopedScriptErrorListener listening(error);
    try {
      RunScriptFileAlone(fileName);
    } catch (...) {
      // The scripter has reported it, or chose not to.
    }
  }
  if (error.found) {
    // The record's line and column go in unchanged; PlaceCaret turns the byte column into
    // characters and clamps both to the memo, whose text may differ from the file that ran.
    Memo1->PlaceCaret(error.line, error.column);
    // Focusing a control that cannot take the focus raises in the VCL, hence the test.
    if (Memo1->CanFocus()) Memo1->SetFocus();
  }
}

}  // namespace script_host
