/*
 * Turns the properties of the dialog components into requests to the ui layer, shows the dialog
 * and stores the user's answer back in the same properties. Most dialogs are modal:
 * TCommonDialog::Execute calls DoShow, the class's own Show and DoClose in that order, and a Show
 * that was cancelled returns false before it changes a property. Find and replace work
 * differently: TFindDialog::Execute opens a window and returns, and later presses arrive through a
 * callback in Answered. That callback reaches the dialog through a shared pointer cell,
 * FListening, which is set to null when the dialog closes, is opened again or is destroyed. The
 * staticClass methods describe the classes and their published properties for the
 * class-information system.
 */
#include "platform/vcl/dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/ui/prompter.h"

namespace vcl {
namespace {

// The class library's filter: description and pattern pairs separated by '|', several
// patterns of one pair by ';'.
std::vector<ui::FileFilter> filtersOf(std::string_view filter) {
  std::vector<ui::FileFilter> filters;
  // Splits at '|' first and pairs the pieces afterwards: "Text|*.txt;*.log|All|*.*" gives four
  // parts and so two filters, the first with two patterns. An empty filter gives one empty part,
  // which makes no pair and so no filter.
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t bar = filter.find('|', start);
    parts.emplace_back(filter.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  // A description without a pattern part after it is dropped: "Text|*.txt|All" has three parts and
  // gives one filter.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    ui::FileFilter f;
    f.name = parts[i];
    std::string_view patterns = parts[i + 1];
    for (size_t start = 0; start <= patterns.size();) {
      size_t semicolon = patterns.find(';', start);
      // With no further ';' the rest of the text is the last pattern; start then becomes size + 1,
      // which ends the loop.
      if (semicolon == std::string_view::npos) semicolon = patterns.size();
      // Empty patterns, as in "*.c;;*.h", are skipped. The filter itself is still added when no
      // pattern is left, so the positions FilterIndex counts by do not shift.
      if (semicolon > start) f.patterns.emplace_back(patterns.substr(start, semicolon - start));
      start = semicolon + 1;
    }
    filters.push_back(std::move(f));
  }
  return filters;
}

// Writes the option both ways, so a box the user cleared also removes an option set earlier.
void setOption(TFindOptions& options, TFindOption option, bool on) {
  if (on) options.include(option);
  else options.exclude(option);
}

}  // namespace

VCL_ENUM_TYPE_INFO(TOpenOption, "ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp",
                   "ofNoValidate", "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist",
                   "ofFileMustExist", "ofCreatePrompt", "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate",
                   "ofNoNetworkButton", "ofNoLongNames", "ofOldStyleDialog", "ofNoDereferenceLinks",
                   "ofEnableIncludeNotify", "ofEnableSizing", "ofDontAddToRecent", "ofForceShowHidden")
VCL_SET_TYPE_INFO(TOpenOptions)
VCL_ENUM_TYPE_INFO(TFileEditStyle, "fsEdit", "fsComboBox")
VCL_ENUM_TYPE_INFO(TColorDialogOption, "cdFullOpen", "cdPreventFullOpen", "cdShowHelp", "cdSolidColor", "cdAnyColor")
VCL_SET_TYPE_INFO(TColorDialogOptions)
VCL_ENUM_TYPE_INFO(TFontDialogOption, "fdAnsiOnly", "fdTrueTypeOnly", "fdEffects", "fdFixedPitchOnly",
                   "fdForceFontExist", "fdNoFaceSel", "fdNoOEMFonts", "fdNoSimulations", "fdNoSizeSel",
                   "fdNoStyleSel", "fdNoVectorFonts", "fdShowHelp", "fdWysiwyg", "fdLimitSize", "fdScalableOnly",
                   "fdApplyButton")
VCL_SET_TYPE_INFO(TFontDialogOptions)
VCL_ENUM_TYPE_INFO(TFontDialogDevice, "fdScreen", "fdPrinter", "fdBoth")
VCL_ENUM_TYPE_INFO(TPrintRange, "prAllPages", "prSelection", "prPageNums")
VCL_ENUM_TYPE_INFO(TPrintDialogOption, "poPrintToFile", "poPageNums", "poSelection", "poWarning", "poHelp",
                   "poDisablePrintToFile")
VCL_SET_TYPE_INFO(TPrintDialogOptions)
VCL_ENUM_TYPE_INFO(TFindOption, "frDown", "frFindNext", "frHideMatchCase", "frHideWholeWord", "frHideUpDown",
                   "frMatchCase", "frDisableMatchCase", "frDisableUpDown", "frDisableWholeWord", "frReplace",
                   "frReplaceAll", "frWholeWord", "frShowHelp")
VCL_SET_TYPE_INFO(TFindOptions)

// ---- TCommonDialog

namespace {
std::vector<TPropInfo> commonProperties() {
  using C = TCommonDialog;
  return {publishedProperty<&C::Ctl3D, &C::Ctl3D>("Ctl3D", 1),
          publishedProperty<&C::HelpContext, &C::HelpContext>("HelpContext", 0),
          publishedProperty<&C::OnClose, &C::OnClose>("OnClose"), publishedProperty<&C::OnShow, &C::OnShow>("OnShow")};
}
}  // namespace

const TClass& TCommonDialog::staticClass() {
  // Built on the first call, which also builds the parent's information first, so the order in
  // which source files are initialised does not matter. The null argument stands where the
  // concrete dialogs pass the function that creates an instance.
  static const TClass info("TCommonDialog", &TComponent::staticClass(), nullptr, commonProperties());
  return info;
}

// DoClose runs after a cancel as well, and after Show has stored the results, so what it calls
// already finds the new values in the properties.
bool TCommonDialog::Execute() {
  DoShow();
  const bool confirmed = Show();
  DoClose();
  return confirmed;
}

// ---- TOpenDialog

const TClass& TOpenDialog::staticClass() {
  using Self = TOpenDialog;
  // The creating function passes no owner, so whoever asks for the instance has to see to its
  // lifetime.
  static const TClass info(
      "TOpenDialog", &TCommonDialog::staticClass(), []() -> TObject* { return new TOpenDialog(nullptr); },
      {publishedProperty<&Self::DefaultExt, &Self::DefaultExt>("DefaultExt"),
       publishedProperty<&Self::FileEditStyle, &Self::FileEditStyle>("FileEditStyle", 0),
       publishedProperty<&Self::FileName, &Self::SetFileName>("FileName"),
       publishedProperty<&Self::Filter, &Self::Filter>("Filter"),
       publishedProperty<&Self::FilterIndex, &Self::FilterIndex>("FilterIndex", 1),
       publishedProperty<&Self::HistoryList, &Self::SetHistoryList>("HistoryList"),
       publishedProperty<&Self::InitialDir, &Self::InitialDir>("InitialDir"),
       publishedProperty<&Self::Options, &Self::Options>("Options", Self::DefaultOptions.Bits),
       publishedProperty<&Self::Title, &Self::Title>("Title"),
       publishedProperty<&Self::OnFolderChange, &Self::OnFolderChange>("OnFolderChange"),
       publishedProperty<&Self::OnSelectionChange, &Self::OnSelectionChange>("OnSelectionChange"),
       publishedProperty<&Self::OnTypeChange, &Self::OnTypeChange>("OnTypeChange")});
  return info;
}

TOpenDialog::TOpenDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>()), FHistoryList(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

// Serves the open and the save dialog alike; IsSave() tells the request which one is wanted.
// Everything is read from the properties before the dialog opens and written back after the user
// confirms.
bool TOpenDialog::Show() {
  ui::FileRequest request;
  request.save = IsSave();
  request.title = Title;
  request.directory = InitialDir;
  request.fileName = FFileName;
  request.filters = filtersOf(Filter);
  // FilterIndex counts from 1 and the request from 0, so 3 becomes 2. Raising it to at least 1
  // first keeps 0 or a negative value from wrapping to a huge size_t.
  request.filterIndex = static_cast<size_t>(std::max(FilterIndex, 1) - 1);
  // ext is a view into DefaultExt and is read again after the dialog returns, so this method must
  // not change DefaultExt in between.
  std::string_view ext = DefaultExt;
  // ".txt" and "txt" mean the same here; the dot is taken off because the loop below adds its own.
  if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
  request.defaultExtension = std::string(ext);
  request.multiple = Options.contains(TOpenOption::ofAllowMultiSelect);
  request.fileMustExist = Options.contains(TOpenOption::ofFileMustExist);
  request.pathMustExist = Options.contains(TOpenOption::ofPathMustExist);
  request.confirmOverwrite = Options.contains(TOpenOption::ofOverwritePrompt);
  request.showReadOnly = !Options.contains(TOpenOption::ofHideReadOnly);
  request.readOnly = Options.contains(TOpenOption::ofReadOnly);
  std::optional<ui::FileChoice> answer = ui::chooseFile(request);
  // An answer without files counts as a cancel. Leaving before Clear keeps the files of the last
  // confirmed run, and past this point FFiles has an entry 0 to read.
  if (!answer || answer->files.empty()) return false;
  FFiles->Clear();
  for (std::string file : answer->files) {
    // A name typed without an extension gets the default one, whoever asked.
    if (!ext.empty() && !std::filesystem::path(file).has_extension()) {
      file += '.';
      file += ext;
    }
    FFiles->Add(file);
  }
  // With several files chosen, FileName is the first of them; the whole list is in FFiles.
  FFileName = FFiles->Get(0);
  // Back to counting from 1: the request's filter 0 is FilterIndex 1.
  FilterIndex = static_cast<int32_t>(answer->filterIndex) + 1;
  // The read-only box is kept in Options, so the next Show starts with the user's last choice.
  if (answer->readOnly) Options.include(TOpenOption::ofReadOnly);
  else Options.exclude(TOpenOption::ofReadOnly);
  return true;
}

const TClass& TSaveDialog::staticClass() {
  // Adds no properties to those of TOpenDialog and inherits its Show.
  static const TClass info("TSaveDialog", &TOpenDialog::staticClass(),
                           []() -> TObject* { return new TSaveDialog(nullptr); });
  return info;
}

// ---- TColorDialog

const TClass& TColorDialog::staticClass() {
  using Self = TColorDialog;
  static const TClass info("TColorDialog", &TCommonDialog::staticClass(),
                           []() -> TObject* { return new TColorDialog(nullptr); },
                           {publishedProperty<&Self::Color, &Self::Color>("Color", 0),
                            publishedProperty<&Self::CustomColors, &Self::SetCustomColors>("CustomColors"),
                            publishedProperty<&Self::Options, &Self::Options>("Options", 0)});
  return info;
}

TColorDialog::TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner), FCustomColors(std::make_unique<TStringList>()) {}
TColorDialog::~TColorDialog() = default;

// Custom colours are kept as "ColorA=BBGGRR" ... "ColorP=...", hexadecimal.
bool TColorDialog::Show() {
  ui::ColorRequest request;
  // ColorToRGB turns a system colour into its actual value, so after a confirm Color holds a plain
  // RGB value and no longer follows the system setting.
  request.color = static_cast<uint32_t>(ColorToRGB(Color));
  for (size_t i = 0; i < request.custom.size(); ++i) {
    const std::string value = FCustomColors->Values(std::string("Color") + static_cast<char>('A' + i));
    // A slot without an entry is white. The hexadecimal text has red in its low byte, so "0000FF"
    // is pure red; text that does not start with a hexadecimal number reads as 0, black.
    request.custom[i] = value.empty() ? 0xFFFFFF : static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 16));
  }
  request.fullOpen = Options.contains(TColorDialogOption::cdFullOpen);
  std::optional<ui::ColorChoice> chosen = ui::chooseColor(request);
  // Leaving here on a cancel also drops changes the user made to the custom colours.
  if (!chosen) return false;
  Color = TColor(static_cast<int32_t>(chosen->color & 0xFFFFFF));
  for (size_t i = 0; i < chosen->custom.size(); ++i) {
    // Room for six digits and the closing zero; the mask below is what keeps the number to six
    // digits.
    char hex[8];
    // Padded with zeros to the fixed width: 0xFF is written as "0000FF", which the loop above
    // reads back as the same colour.
    std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(chosen->custom[i] & 0xFFFFFF));
    // Each slot of the answer is written, so after a confirm a slot that had no entry has one too.
    FCustomColors->SetValues(std::string("Color") + static_cast<char>('A' + i), hex);
  }
  return true;
}

// ---- TFontDialog

const TClass& TFontDialog::staticClass() {
  using Self = TFontDialog;
  static const TClass info("TFontDialog", &TCommonDialog::staticClass(),
                           []() -> TObject* { return new TFontDialog(nullptr); },
                           {publishedProperty<&Self::Device, &Self::Device>("Device", 0),
                            publishedProperty<&Self::Font, &Self::SetFont>("Font"),
                            publishedProperty<&Self::MaxFontSize, &Self::MaxFontSize>("MaxFontSize", 0),
                            publishedProperty<&Self::MinFontSize, &Self::MinFontSize>("MinFontSize", 0),
                            publishedProperty<&Self::Options, &Self::Options>("Options", Self::DefaultOptions.Bits),
                            publishedProperty<&Self::OnApply, &Self::OnApply>("OnApply")});
  return info;
}

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}
TFontDialog::~TFontDialog() = default;

bool TFontDialog::Show() {
  ui::FontRequest request;
  request.font.face = FFont->Name();
  // The request counts in tenths of a point: size 10 is sent as 100.
  request.font.pointSize10 = FFont->Size() * 10;
  // TFont knows bold or not bold, so just these two weights are sent.
  request.font.weight = FFont->Style().contains(TFontStyle::fsBold) ? 700 : 400;
  request.font.italic = FFont->Style().contains(TFontStyle::fsItalic);
  request.font.underline = FFont->Style().contains(TFontStyle::fsUnderline);
  request.font.strikeOut = FFont->Style().contains(TFontStyle::fsStrikeOut);
  request.font.color = static_cast<uint32_t>(ColorToRGB(FFont->Color()));
  request.effects = Options.contains(TFontDialogOption::fdEffects);
  request.fixedPitchOnly = Options.contains(TFontDialogOption::fdFixedPitchOnly);
  // Without fdLimitSize the request keeps its own defaults and MinFontSize and MaxFontSize have no
  // effect.
  if (Options.contains(TFontDialogOption::fdLimitSize)) {
    request.minSize = MinFontSize;
    request.maxSize = MaxFontSize;
  }
  std::optional<ui::Font> chosen = ui::chooseFont(request);
  if (!chosen) return false;
  // The answer is put together in a copy of FFont, so settings the dialog does not return are kept
  // and FFont takes the whole change in a single Assign.
  TFont font;
  font.Assign(FFont.get());
  if (!chosen->face.empty()) font.SetName(chosen->face);
  // Rounds to the nearest whole point: 104 tenths give 10 and 105 give 11. A size of 0 or less
  // leaves the old size.
  if (chosen->pointSize10 > 0) font.SetSize((chosen->pointSize10 + 5) / 10);
  // Starts empty rather than from the old style, so a style the user switched off is gone.
  TFontStyles style;
  // Weights between regular and bold have to fall on one side: 600 becomes bold, 500 does not.
  if (chosen->weight >= 600) style.include(TFontStyle::fsBold);
  if (chosen->italic) style.include(TFontStyle::fsItalic);
  if (chosen->underline) style.include(TFontStyle::fsUnderline);
  if (chosen->strikeOut) style.include(TFontStyle::fsStrikeOut);
  font.SetStyle(style);
  // The colour is taken just when the effects were offered; otherwise the font keeps its own,
  // which may be a system colour that the request had resolved to RGB.
  if (request.effects) font.SetColor(TColor(static_cast<int32_t>(chosen->color & 0xFFFFFF)));
  FFont->Assign(&font);
  return true;
}

// ---- the print dialogs

const TClass& TPrintDialog::staticClass() {
  using Self = TPrintDialog;
  static const TClass info("TPrintDialog", &TCommonDialog::staticClass(),
                           []() -> TObject* { return new TPrintDialog(nullptr); },
                           {publishedProperty<&Self::Collate, &Self::Collate>("Collate", 0),
                            publishedProperty<&Self::Copies, &Self::Copies>("Copies", 0),
                            publishedProperty<&Self::FromPage, &Self::FromPage>("FromPage", 0),
                            publishedProperty<&Self::MaxPage, &Self::MaxPage>("MaxPage", 0),
                            publishedProperty<&Self::MinPage, &Self::MinPage>("MinPage", 0),
                            publishedProperty<&Self::Options, &Self::Options>("Options", 0),
                            publishedProperty<&Self::PrintRange, &Self::PrintRange>("PrintRange", 0),
                            publishedProperty<&Self::PrintToFile, &Self::PrintToFile>("PrintToFile", 0),
                            publishedProperty<&Self::ToPage, &Self::ToPage>("ToPage", 0)});
  return info;
}

// Asks for the print settings and stores them; the method prints nothing itself, so the caller
// reads the properties after Execute returned true.
bool TPrintDialog::Show() {
  ui::PrintRequest request;
  // The two range types are mapped by name in both directions, so neither depends on the other's
  // numeric order; what is neither a selection nor pages counts as all.
  request.range = PrintRange == TPrintRange::prSelection ? ui::PrintRange::Selection
                  : PrintRange == TPrintRange::prPageNums ? ui::PrintRange::Pages
                                                           : ui::PrintRange::All;
  request.fromPage = FromPage;
  request.toPage = ToPage;
  request.minPage = MinPage;
  request.maxPage = MaxPage;
  // Copies may be 0, its published default, but the dialog is asked for at least one.
  request.copies = std::max(Copies, 1);
  // These two say which ranges the user may pick; PrintRange above says which one is picked at the
  // start.
  request.allowSelection = Options.contains(TPrintDialogOption::poSelection);
  request.allowPages = Options.contains(TPrintDialogOption::poPageNums);
  request.collate = Collate;
  request.printToFile = PrintToFile;
  // The option forbids and the request allows, hence the negation.
  request.allowPrintToFile = !Options.contains(TPrintDialogOption::poDisablePrintToFile);
  std::optional<ui::PrintChoice> chosen = ui::choosePrinter(request);
  if (!chosen) return false;
  PrintRange = chosen->range == ui::PrintRange::Selection ? TPrintRange::prSelection
               : chosen->range == ui::PrintRange::Pages   ? TPrintRange::prPageNums
                                                           : TPrintRange::prAllPages;
  // MinPage and MaxPage are limits for the dialog and are not written back.
  FromPage = chosen->fromPage;
  ToPage = chosen->toPage;
  Copies = chosen->copies;
  Collate = chosen->collate;
  PrintToFile = chosen->printToFile;
  return true;
}

const TClass& TPrinterSetupDialog::staticClass() {
  static const TClass info("TPrinterSetupDialog", &TCommonDialog::staticClass(),
                           []() -> TObject* { return new TPrinterSetupDialog(nullptr); });
  return info;
}

bool TPrinterSetupDialog::Show() {
  ui::PrintRequest request;
  request.setupOnly = true;
  // The result says whether the user confirmed; the contents of the answer are not read here.
  return ui::choosePrinter(request).has_value();
}

// ---- TFindDialog

const TClass& TFindDialog::staticClass() {
  using Self = TFindDialog;
  static const TClass info("TFindDialog", &TCommonDialog::staticClass(),
                           []() -> TObject* { return new TFindDialog(nullptr); },
                           {publishedProperty<&Self::FindText, &Self::FindText>("FindText"),
                            publishedProperty<&Self::Options, &Self::Options>("Options", 1),
                            publishedProperty<&Self::OnFind, &Self::OnFind>("OnFind")});
  return info;
}

TFindDialog::TFindDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

// The callback given to the ui layer may outlive this object. It shares the cell, not the dialog,
// so clearing the cell makes later events find null and do nothing.
TFindDialog::~TFindDialog() {
  if (FListening) *FListening = nullptr;
}

// True means that the window opened, not that the user confirmed anything. DoClose follows later,
// from CloseDialog, or at once when opening fails.
bool TFindDialog::Execute() {
  if (FListening) *FListening = nullptr;  // a dialog opened before reports no more
  // Each opening gets a cell of its own. Reusing the old one would let events of an earlier window
  // reach the dialog again.
  FListening = std::make_shared<TFindDialog*>(this);
  ui::FindRequest request;
  request.replace = IsReplace();
  request.findWhat = FindText;
  request.replaceWith = ReplaceText;
  request.down = Options.contains(TFindOption::frDown);
  request.wholeWord = Options.contains(TFindOption::frWholeWord);
  request.matchCase = Options.contains(TFindOption::frMatchCase);
  request.showDirection = !Options.contains(TFindOption::frHideUpDown);
  request.showWholeWord = !Options.contains(TFindOption::frHideWholeWord);
  request.showMatchCase = !Options.contains(TFindOption::frHideMatchCase);
  DoShow();
  // The callback captures the shared cell by value instead of this, so the cell lives as long as
  // the callback does.
  const bool opened = ui::openFindDialog(request, [listening = FListening](const ui::FindEvent& event) {
    if (TFindDialog* dialog = *listening) dialog->Answered(event);
  });
  if (!opened) {
    *FListening = nullptr;
    // DoShow has already run, so a failed opening is closed here to keep the two calls paired.
    DoClose();
  }
  return opened;
}

void TFindDialog::CloseDialog() {
  // Does nothing when the dialog was not opened or is already closed. The cell is cleared before
  // DoClose, so a handler that calls CloseDialog again ends up here and DoClose does not run
  // twice.
  if (!FListening || !*FListening) return;
  *FListening = nullptr;
  DoClose();
}

// Stores the texts and check boxes first, whatever the action, so the handlers called afterwards
// read the state the user pressed the button with.
void TFindDialog::Answered(const ui::FindEvent& event) {
  FindText = event.findWhat;
  ReplaceText = event.replaceWith;
  setOption(Options, TFindOption::frDown, event.down);
  setOption(Options, TFindOption::frWholeWord, event.wholeWord);
  setOption(Options, TFindOption::frMatchCase, event.matchCase);
  // Closing keeps the last action's flag, for an OnClose that asks what was done.
  if (event.action == ui::FindEvent::Action::Close) {
    CloseDialog();
    return;
  }
  // The three flags name the last action, so all are cleared before one is set: Find Next after
  // Replace All leaves just frFindNext.
  Options.exclude(TFindOption::frFindNext);
  Options.exclude(TFindOption::frReplace);
  Options.exclude(TFindOption::frReplaceAll);
  switch (event.action) {
    // Handled above already; listed so that the switch names each action.
    case ui::FindEvent::Action::Close: break;
    case ui::FindEvent::Action::FindNext:
      Options.include(TFindOption::frFindNext);
      // Called once the flag is set, as the handler may look at Options to see what was asked.
      OnFind(this);
      return;
    // Replacing just sets its flag here; TReplaceDialog::Answered raises OnReplace after this
    // method returns.
    case ui::FindEvent::Action::Replace: Options.include(TFindOption::frReplace); break;
    case ui::FindEvent::Action::ReplaceAll: Options.include(TFindOption::frReplaceAll); break;
  }
}

const TClass& TReplaceDialog::staticClass() {
  using Self = TReplaceDialog;
  // ReplaceText is already sent and stored by TFindDialog; it is published from this class on.
  static const TClass info("TReplaceDialog", &TFindDialog::staticClass(),
                           []() -> TObject* { return new TReplaceDialog(nullptr); },
                           {publishedProperty<&Self::ReplaceText, &Self::ReplaceText>("ReplaceText"),
                            publishedProperty<&Self::OnReplace, &Self::OnReplace>("OnReplace")});
  return info;
}

void TReplaceDialog::Answered(const ui::FindEvent& event) {
  // Runs first so that the texts and flags are in place before OnReplace; it also deals with Find
  // Next and Close, for which nothing follows here.
  TFindDialog::Answered(event);
  // One event serves both actions; a handler tells them apart by frReplace and frReplaceAll in
  // Options.
  if (event.action == ui::FindEvent::Action::Replace || event.action == ui::FindEvent::Action::ReplaceAll)
    OnReplace(this);
}

}  // namespace vcl
