// The routines of commdlg_imp: each checks its record as the platform checks it, shows the
// dialog through the user-interface layer, and fills the record from the answer. A failure
// leaves its code for CommDlgExtendedError; a cancelled dialog leaves 0.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/bstr.h"
#include "platform/rtl/engine_context.h"
#include "platform/ui/prompter.h"
#include "script_library/commdlg_imp_groups.h"

namespace script_library::commdlg {

namespace {

using automation::Variant;

// Codes that fail() stores for CommDlgExtendedError. They are kept apart from a cancelled dialog,
// which also returns false or 0 to the script but leaves the code at 0.
constexpr uint32_t CDERR_DIALOGFAILURE = 0xFFFF, CDERR_STRUCTSIZE = 0x1, CDERR_NOTEMPLATE = 0x3, CDERR_NOHOOK = 0xB,
                   PDERR_NODEFAULTPRN = 0x1008, CFERR_MAXLESSTHANMIN = 0x2002, FNERR_INVALIDFILENAME = 0x3002,
                   FNERR_BUFFERTOOSMALL = 0x3003, FRERR_BUFFERLENGTHZERO = 0x4001;

// The prefix tells which record a flag belongs to, and the same bit recurs with other meanings:
// OFN_READONLY, CC_RGBINIT, FR_DOWN and PD_SELECTION are all 0x1. Test a flag only against the
// Flags of its own dialog's record.
enum : int32_t {
  OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4, OFN_ENABLEHOOK = 0x20,
  OFN_ENABLETEMPLATE = 0x40, OFN_ENABLETEMPLATEHANDLE = 0x80, OFN_ALLOWMULTISELECT = 0x200,
  OFN_EXTENSIONDIFFERENT = 0x400, OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000,
  CC_RGBINIT = 0x1, CC_FULLOPEN = 0x2, CC_ENABLEHOOK = 0x10, CC_ENABLETEMPLATE = 0x20,
  CC_ENABLETEMPLATEHANDLE = 0x40,
  FR_DOWN = 0x1, FR_WHOLEWORD = 0x2, FR_MATCHCASE = 0x4, FR_FINDNEXT = 0x8, FR_REPLACE = 0x10,
  FR_REPLACEALL = 0x20, FR_DIALOGTERM = 0x40, FR_ENABLEHOOK = 0x100, FR_ENABLETEMPLATE = 0x200,
  FR_NOUPDOWN = 0x400, FR_NOMATCHCASE = 0x800, FR_NOWHOLEWORD = 0x1000, FR_ENABLETEMPLATEHANDLE = 0x2000,
  FR_HIDEUPDOWN = 0x4000, FR_HIDEMATCHCASE = 0x8000, FR_HIDEWHOLEWORD = 0x10000,
  CF_ENABLEHOOK = 0x8, CF_ENABLETEMPLATE = 0x10, CF_ENABLETEMPLATEHANDLE = 0x20, CF_INITTOLOGFONTSTRUCT = 0x40,
  CF_EFFECTS = 0x100, CF_LIMITSIZE = 0x2000, CF_FIXEDPITCHONLY = 0x4000,
  BOLD_FONTTYPE = 0x100, ITALIC_FONTTYPE = 0x200, REGULAR_FONTTYPE = 0x400, SCREEN_FONTTYPE = 0x2000,
  PD_SELECTION = 0x1, PD_PAGENUMS = 0x2, PD_NOSELECTION = 0x4, PD_NOPAGENUMS = 0x8, PD_COLLATE = 0x10,
  PD_PRINTTOFILE = 0x20, PD_PRINTSETUP = 0x40, PD_RETURNDEFAULT = 0x400, PD_ENABLEPRINTHOOK = 0x1000,
  PD_ENABLESETUPHOOK = 0x2000, PD_ENABLEPRINTTEMPLATE = 0x4000, PD_ENABLESETUPTEMPLATE = 0x8000,
  PD_ENABLEPRINTTEMPLATEHANDLE = 0x10000, PD_ENABLESETUPTEMPLATEHANDLE = 0x20000,
  PD_DISABLEPRINTTOFILE = 0x80000, PD_HIDEPRINTTOFILE = 0x100000,
  PSD_MARGINS = 0x2, PSD_INTHOUSANDTHSOFINCHES = 0x4, PSD_DISABLEMARGINS = 0x10, PSD_DISABLEORIENTATION = 0x100,
  PSD_DISABLEPAPER = 0x200, PSD_RETURNDEFAULT = 0x400, PSD_ENABLEPAGESETUPHOOK = 0x2000,
  PSD_ENABLEPAGESETUPTEMPLATE = 0x8000, PSD_ENABLEPAGESETUPTEMPLATEHANDLE = 0x20000,
  PSD_ENABLEPAGEPAINTHOOK = 0x40000,
};

// The code CommDlgExtendedError reports: per thread, as the platform keeps it.
thread_local uint32_t lastDialogError = 0;

// Returns false so that a caller can record the code and leave in one statement. In findDialog
// that false becomes the handle 0.
bool fail(uint32_t code) {
  lastDialogError = code;
  return false;
}

// The text widths of the two forms of each routine: counts of 8-bit characters (UTF-8
// bytes) or of 16-bit ones.
enum class Form { Ansi, Wide };

// Text is held as UTF-8 throughout, so the Ansi length is the byte count and the Wide length needs
// a conversion. For "é" the results are 2 and 1. Neither counts a terminator; callers add their
// own.
size_t lengthIn(Form form, std::string_view text) {
  return form == Form::Ansi ? text.size() : automation::utf8ToUtf16(text).size();
}

// The text cut, by whole characters, to what a buffer of room characters holds with its
// terminator.
std::string fitted(std::string_view text, int32_t room, Form form) {
  // With "né" and room 3, the Ansi form counts 3 bytes plus the terminator, which is too many, and
  // leaves "n"; the Wide form counts 2 plus 1 and keeps both letters. A room of zero or less gives
  // an empty text.
  std::string fit(text);
  while (!fit.empty() && lengthIn(form, fit) + 1 > static_cast<size_t>(std::max(room, 0))) {
    while (fit.size() > 1 && (static_cast<unsigned char>(fit.back()) & 0xC0) == 0x80) fit.pop_back();
    // The inner loop has dropped the UTF-8 continuation bytes (those of the form 10xxxxxx), so
    // this removes the byte that leads the character. Stopping between the two would leave a
    // broken sequence at the end.
    fit.pop_back();
  }
  return fit;
}

// The record a dialog may show for: it is there, of the dialog's type and size, and asks
// for no hook or template, which no script can supply here. Nil when the dialog must not
// show; a value that is no record at all calls nothing and leaves the last error as it was.
template <class R>
R* recordToShow(const Variant& value, R* record, std::initializer_list<int32_t> sizes, int32_t hookFlags,
                int32_t templateFlags) {
  if (!record) {
    // A wrapper round some other kind of record counts as a wrong structure and sets the code,
    // whereas any other value returns without touching it.
    if (isRecordWrapper(value)) fail(CDERR_STRUCTSIZE);
    return nullptr;
  }
  // The first failing check decides the code: a wrong size hides a hook flag, and a hook flag
  // hides a template flag.
  uint32_t error = std::find(sizes.begin(), sizes.end(), record->lStructSize) == sizes.end() ? CDERR_STRUCTSIZE
                   : record->Flags & hookFlags                                             ? CDERR_NOHOOK
                   : record->Flags & templateFlags                                         ? CDERR_NOTEMPLATE
                                                                                           : 0;
  // The code is written on success too. That zero clears what an earlier dialog left on this
  // thread, and it is why callers can return plain false on a cancel.
  lastDialogError = error;
  return error ? nullptr : record;
}

// --- open and save ------------------------------------------------------------------

// The filter pairs of a platform filter list: "Text\0*.txt;*.log\0All\0*\0".
std::vector<ui::FileFilter> filtersOf(std::string_view list) {
  // The list is first cut at each NUL, then read in pairs. The example above gives four parts and
  // so two filters, the first with the patterns "*.txt" and "*.log". The views point into the
  // list, so they must not outlive it.
  std::vector<std::string_view> parts;
  while (!list.empty()) {
    size_t end = list.find('\0');
    parts.push_back(list.substr(0, end));
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
  }
  std::vector<ui::FileFilter> filters;
  // A text with no patterns part after it is dropped. This also discards the empty part that a
  // list ending in two NULs leaves over.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    ui::FileFilter filter{std::string(parts[i]), {}};
    std::string_view patterns = parts[i + 1];
    while (!patterns.empty()) {
      size_t end = patterns.find(';');
      // Empty patterns are skipped, so "*.txt;;*.log" gives two patterns and not three.
      if (std::string_view p = patterns.substr(0, end); !p.empty()) filter.patterns.emplace_back(p);
      patterns.remove_prefix(end == std::string_view::npos ? patterns.size() : end + 1);
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

// Both kinds of slash separate folders. A path without one is all name, and a path that ends in
// one has an empty name, which fileTitle reports as no title.
std::string_view namePart(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The result has no dot, to compare with lpstrDefExt. It is empty both for "a" and for "a.". Pass
// a bare name: in a whole path, a dot in a folder's name could be taken for the extension's.
std::string_view extensionOf(std::string_view name) {
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

// Compares without regard to case, one byte at a time. The casts matter because std::tolower is
// undefined for negative values, which bytes above 0x7F have where char is signed. Texts of
// different lengths are unequal.
bool sameText(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// Fills the record from a confirmed choice; false when its buffer cannot hold the names.
bool fillChoice(TOpenFilename& ofn, const ui::FileChoice& choice, Form form) {
  // Checks everything that can fail before it writes, so a false result leaves the record as the
  // script set it.
  if (choice.files.empty()) return fail(FNERR_INVALIDFILENAME);
  std::string file;
  size_t terminators = 1;
  if (choice.files.size() == 1) {
    file = choice.files[0];
  } else {
    // The folder, then each name, as the platform lists several files.
    std::string_view first = choice.files[0];
    // The folder is taken from the first file alone, and the other files contribute just their
    // names. "/a/x.txt" and "/a/y.txt" become "/a", "x.txt" and "y.txt", parted by NULs. The
    // closing slash goes, except where the folder is the root "/".
    file = std::string(first.substr(0, first.size() - namePart(first).size()));
    if (file.size() > 1 && file.back() == '/') file.pop_back();
    for (const std::string& f : choice.files) (file += '\0') += namePart(f);
    // A list of several names ends with two NULs, one closing the last name and one closing the
    // list. The example's 14 characters therefore need an nMaxFile of at least 16.
    terminators = 2;
  }
  // A negative nMaxFile counts as 0 here; cast directly to size_t it would become huge and let any
  // text pass.
  if (static_cast<size_t>(std::max(ofn.nMaxFile, 0)) < lengthIn(form, file) + terminators)
    return fail(FNERR_BUFFERTOOSMALL);
  ofn.lpstrFile = file;
  if (choice.files.size() == 1) {
    std::string_view name = namePart(file);
    size_t nameAt = file.size() - name.size();
    // Offsets count characters of the record's form, not bytes of the stored text, so the part
    // before the name is measured with lengthIn. "/tmp/a.txt" gives a name offset of 5 and an
    // extension offset of 7 in both forms; "/é/a.txt" gives a name offset of 4 in Ansi and 3 in
    // Wide.
    ofn.nFileOffset = static_cast<uint16_t>(lengthIn(form, std::string_view(file).substr(0, nameAt)));
    size_t dot = name.rfind('.');
    // No extension: the terminator's offset; a name ending in '.': 0.
    ofn.nFileExtension = dot == std::string_view::npos ? static_cast<uint16_t>(lengthIn(form, file))
                         : dot + 1 == name.size()
                             ? 0
                             : static_cast<uint16_t>(lengthIn(form, file.substr(0, nameAt + dot + 1)));
    std::string_view extension = extensionOf(name);
    // Without a default extension the flag is cleared. With one, a name that has no extension also
    // counts as different.
    bool different = !ofn.lpstrDefExt.empty() && !sameText(extension, ofn.lpstrDefExt);
    ofn.Flags = (ofn.Flags & ~OFN_EXTENSIONDIFFERENT) | (different ? OFN_EXTENSIONDIFFERENT : 0);
    // The title may be cut to its buffer, unlike the full path above, where too small a buffer
    // fails the call.
    if (ofn.nMaxFileTitle > 0) ofn.lpstrFileTitle = fitted(name, ofn.nMaxFileTitle, form);
  } else {
    // The offset of the first name, just past the NUL that ends the folder: 3 for "/a" followed by
    // "x.txt".
    ofn.nFileOffset = static_cast<uint16_t>(lengthIn(form, std::string_view(file).substr(0, file.find('\0') + 1)));
    ofn.nFileExtension = 0;
  }
  // The record numbers filters from 1 and the user-interface layer from 0; fileDialog makes the
  // opposite step.
  ofn.nFilterIndex = static_cast<int32_t>(choice.filterIndex) + 1;
  ofn.Flags = (ofn.Flags & ~OFN_READONLY) | (choice.readOnly ? OFN_READONLY : 0);
  return true;
}

// Serves all four open and save routines: recordToShow vets the record, the request is built from
// its fields, and fillChoice writes the answer back. A cancel returns before fillChoice, so the
// record keeps its values.
bool fileDialog(const Variant& value, bool save, Form form) {
  TOpenFilename* ofn = recordToShow(value, openFilenameIn(value), {kOpenFilenameSize, kOpenFilenameExSize},
                                    OFN_ENABLEHOOK, OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE);
  if (!ofn) return false;
  ui::FileRequest request;
  request.save = save;
  request.title = ofn->lpstrTitle;
  request.directory = ofn->lpstrInitialDir;
  request.fileName = ofn->lpstrFile;
  request.filters = filtersOf(ofn->lpstrFilter);
  // Index 1 selects filter 0. An index of 0 or less also selects the first filter, which avoids a
  // wrap to a huge size_t.
  request.filterIndex = ofn->nFilterIndex > 0 ? static_cast<size_t>(ofn->nFilterIndex - 1) : 0;
  request.defaultExtension = ofn->lpstrDefExt;
  // Several files can be chosen only when opening; a save ignores OFN_ALLOWMULTISELECT. In the
  // same way, OFN_OVERWRITEPROMPT counts only for a save.
  request.multiple = !save && (ofn->Flags & OFN_ALLOWMULTISELECT);
  request.fileMustExist = ofn->Flags & OFN_FILEMUSTEXIST;
  // A file that must exist implies a path that must exist, so either flag is enough.
  request.pathMustExist = ofn->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST);
  request.confirmOverwrite = save && (ofn->Flags & OFN_OVERWRITEPROMPT);
  request.showReadOnly = !(ofn->Flags & OFN_HIDEREADONLY);
  request.readOnly = ofn->Flags & OFN_READONLY;
  std::optional<ui::FileChoice> choice = ui::chooseFile(request);
  if (!choice) return false;
  return fillChoice(*ofn, *choice, form);
}

bool GetOpenFileNameA(const Variant& value) { return fileDialog(value, false, Form::Ansi); }
bool GetOpenFileNameW(const Variant& value) { return fileDialog(value, false, Form::Wide); }
bool GetSaveFileNameA(const Variant& value) { return fileDialog(value, true, Form::Ansi); }
bool GetSaveFileNameW(const Variant& value) { return fileDialog(value, true, Form::Wide); }

// The display title of a file: its name. The result is 0 when the title was written, the
// buffer size it needs (terminator included) when the buffer is missing or too small, and
// -1 when the name has no title. The buffer is a copy of the script's text, so the writing
// stops at that copy's end.
template <class C>
int16_t fileTitle(const C* file, C* buffer, uint16_t size) {
  // The path is brought to UTF-8 so that namePart serves both forms, and the name is then turned
  // back to the caller's character type, in which size is counted. A null file counts as an empty
  // path and gives -1.
  std::string path;
  if constexpr (std::is_same_v<C, char>) path = file ? file : "";
  else path = automation::utf16ToUtf8(file ? std::u16string_view(file) : std::u16string_view());
  std::basic_string<C> title;
  if constexpr (std::is_same_v<C, char>) title = std::string(namePart(path));
  else title = automation::utf8ToUtf16(namePart(path));
  if (title.empty()) return -1;
  // For "/a/b.txt" and a size of 3 the result is 6: five characters and the terminator. The cap
  // keeps a very long title from turning negative in 16 bits, where it could be read as the -1 for
  // no title.
  if (!buffer || size < title.size() + 1) return static_cast<int16_t>(std::min<size_t>(title.size() + 1, INT16_MAX));
  // The room is the length of the text already in the buffer, so the buffer must arrive
  // terminated. The terminator written at n then falls on the old one at the latest.
  size_t room = std::char_traits<C>::length(buffer);
  size_t n = std::min({title.size(), room, static_cast<size_t>(size - 1)});
  std::char_traits<C>::copy(buffer, title.data(), n);
  buffer[n] = C();
  return 0;
}

int16_t GetFileTitleA(const char* file, char* buffer, uint16_t size) { return fileTitle(file, buffer, size); }
int16_t GetFileTitleW(const char16_t* file, char16_t* buffer, uint16_t size) { return fileTitle(file, buffer, size); }

// --- colour and font ----------------------------------------------------------------

bool ChooseColor(const Variant& value) {
  TChooseColor* cc = recordToShow(value, chooseColorIn(value), {kChooseColorSize}, CC_ENABLEHOOK,
                                  CC_ENABLETEMPLATE | CC_ENABLETEMPLATEHANDLE);
  if (!cc) return false;
  ui::ColorRequest request;
  // Without CC_RGBINIT the record's colour is ignored and the dialog starts at 0, black.
  request.color = cc->Flags & CC_RGBINIT ? static_cast<uint32_t>(cc->rgbResult) : 0;
  for (size_t i = 0; i < 16; ++i) request.custom[i] = static_cast<uint32_t>(cc->lpCustColors[i]);
  request.fullOpen = cc->Flags & CC_FULLOPEN;
  std::optional<ui::ColorChoice> choice = ui::chooseColor(request);
  if (!choice) return false;
  cc->rgbResult = static_cast<int32_t>(choice->color);
  // The sixteen custom colours go back along with the chosen one, so a script that passes the same
  // record again shows the user's own palette. A cancel has returned by now and discards changes
  // to them.
  for (size_t i = 0; i < 16; ++i) cc->lpCustColors[i] = static_cast<int32_t>(choice->custom[i]);
  return true;
}

// Character heights are in pixels of the platform's 96-dpi screen.
int32_t heightOfPoints(double points) { return -static_cast<int32_t>(std::lround(points * 96 / 72)); }
// The sign is dropped, so 16 and -16 both give 12 points. Heights are whole pixels, so a size can
// shift on the way round: 10 points become -13, which reads back as 9.75.
double pointsOfHeight(int32_t height) { return std::abs(height) * 72.0 / 96; }

bool ChooseFont(const Variant& value) {
  TChooseFont* cf = recordToShow(value, chooseFontIn(value), {kChooseFontSize}, CF_ENABLEHOOK,
                                 CF_ENABLETEMPLATE | CF_ENABLETEMPLATEHANDLE);
  if (!cf) return false;
  bool limited = cf->Flags & CF_LIMITSIZE;
  // Checked before the dialog is shown, and only when CF_LIMITSIZE makes the two sizes count.
  // Equal sizes pass.
  if (limited && cf->nSizeMax < cf->nSizeMin) return fail(CFERR_MAXLESSTHANMIN);
  ui::FontRequest request;
  if (cf->Flags & CF_INITTOLOGFONTSTRUCT) {
    const TLogFont& lf = cf->lpLogFont;
    request.font.face = lf.lfFaceName;
    // The user-interface layer takes sizes in tenths of a point: a height of -16 gives 120.
    request.font.pointSize10 = static_cast<int32_t>(std::lround(pointsOfHeight(lf.lfHeight) * 10));
    // A weight of 0 or less means none was given, and 400 is the normal weight.
    request.font.weight = lf.lfWeight > 0 ? lf.lfWeight : 400;
    request.font.italic = lf.lfItalic;
    request.font.underline = lf.lfUnderline;
    request.font.strikeOut = lf.lfStrikeOut;
  }
  request.effects = cf->Flags & CF_EFFECTS;
  // The colour is read, and further down written back, only under CF_EFFECTS; otherwise rgbColors
  // keeps the script's value.
  if (request.effects) request.font.color = static_cast<uint32_t>(cf->rgbColors);
  if (limited) request.minSize = cf->nSizeMin, request.maxSize = cf->nSizeMax;
  request.fixedPitchOnly = cf->Flags & CF_FIXEDPITCHONLY;
  std::optional<ui::Font> font = ui::chooseFont(request);
  if (!font) return false;
  TLogFont& lf = cf->lpLogFont;
  lf.lfFaceName = font->face;
  lf.lfHeight = heightOfPoints(font->pointSize10 / 10.0);
  lf.lfWeight = font->weight;
  lf.lfItalic = font->italic;
  lf.lfUnderline = font->underline;
  lf.lfStrikeOut = font->strikeOut;
  cf->iPointSize = font->pointSize10;
  if (request.effects) cf->rgbColors = static_cast<int32_t>(font->color);
  // The type is rebuilt from the answer. A weight of 600 or more counts as bold and anything
  // lighter as regular, so exactly one of those two bits is set.
  cf->nFontType = static_cast<uint16_t>((font->weight >= 600 ? BOLD_FONTTYPE : REGULAR_FONTTYPE) |
                                        (font->italic ? ITALIC_FONTTYPE : 0) | SCREEN_FONTTYPE);
  return true;
}

// --- find and replace ---------------------------------------------------------------

// The find dialogs still open, by their handles (numbers of their own, never 0, as there
// are no window handles here), each with the record it writes into. They end with the
// engine: a dialog that outlives the scripts then writes nowhere.
struct FindTarget {
  automation::ComPtr<automation::IDispatch> wrapper;  // holds the record alive
  TFindReplace* record;
  Form form;
};
// Kept as a part of the engine, one table for all its find dialogs. The lock guards both
// lastHandle and the map; the map's shared pointers are what keep the targets alive once
// findDialog has returned.
struct OpenFindDialogs {
  std::mutex lock;
  int32_t lastHandle = 0;
  std::map<int32_t, std::shared_ptr<FindTarget>> open;
};

// Turns one user action into the record's flags and texts. An action that is none of the three
// searches is reported as FR_DIALOGTERM.
void writeFindEvent(TFindReplace& fr, Form form, const ui::FindEvent& event) {
  int32_t action = event.action == ui::FindEvent::Action::FindNext     ? FR_FINDNEXT
                   : event.action == ui::FindEvent::Action::Replace    ? FR_REPLACE
                   : event.action == ui::FindEvent::Action::ReplaceAll ? FR_REPLACEALL
                                                                       : FR_DIALOGTERM;
  // The old action and the three options are cleared first, or a second event would add its action
  // to the first. With Flags 0x4001, a Replace upwards with matching case gives 0x4014:
  // FR_HIDEUPDOWN stays, FR_DOWN goes, and FR_REPLACE and FR_MATCHCASE are set.
  int32_t kept =
      fr.Flags & ~(FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE | FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM);
  fr.Flags = kept | action | (event.down ? FR_DOWN : 0) | (event.wholeWord ? FR_WHOLEWORD : 0) |
             (event.matchCase ? FR_MATCHCASE : 0);
  // Both texts are cut to the lengths the script declared, counted in the form under which the
  // dialog was opened.
  fr.lpstrFindWhat = fitted(event.findWhat, fr.wFindWhatLen, form);
  fr.lpstrReplaceWith = fitted(event.replaceWith, fr.wReplaceWithLen, form);
}

// Opens the dialog and returns its handle at once; the answers come later through the listener. A
// result of 0 means that no dialog was opened.
int32_t findDialog(const Variant& value, bool replace, Form form) {
  TFindReplace* fr = recordToShow(value, findReplaceIn(value), {kFindReplaceSize}, FR_ENABLEHOOK,
                                  FR_ENABLETEMPLATE | FR_ENABLETEMPLATEHANDLE);
  if (!fr) return 0;
  // The replacement's length matters only to the replace dialog, so a plain find may leave it 0.
  if (fr->wFindWhatLen == 0 || (replace && fr->wReplaceWithLen == 0)) return fail(FRERR_BUFFERLENGTHZERO);
  ui::FindRequest request;
  request.replace = replace;
  request.findWhat = fr->lpstrFindWhat;
  request.replaceWith = fr->lpstrReplaceWith;
  request.down = fr->Flags & FR_DOWN;
  request.wholeWord = fr->Flags & FR_WHOLEWORD;
  request.matchCase = fr->Flags & FR_MATCHCASE;
  // The flags that disable a choice and those that hide it have the same effect here: the dialog
  // is asked not to show it.
  request.showDirection = !(fr->Flags & (FR_NOUPDOWN | FR_HIDEUPDOWN));
  request.showWholeWord = !(fr->Flags & (FR_NOWHOLEWORD | FR_HIDEWHOLEWORD));
  request.showMatchCase = !(fr->Flags & (FR_NOMATCHCASE | FR_HIDEMATCHCASE));
  // The dialog writes into the script's record as the user acts, where the platform's owner
  // window reads it.
  OpenFindDialogs& dialogs = rtl::engine().part<OpenFindDialogs>();
  auto target = std::make_shared<FindTarget>(FindTarget{automation::variantDeref(value).pdispVal, fr, form});
  int32_t handle;
  {
    // The target is entered before the dialog opens, since an event could come as soon as it does.
    // The lock is released at the end of this block because a Close event takes it again, and
    // std::mutex must not be locked twice by one thread.
    std::lock_guard guard(dialogs.lock);
    handle = ++dialogs.lastHandle;
    dialogs.open.emplace(handle, target);
  }
  // The listener holds the target weakly. A strong pointer would keep the script's record alive
  // for as long as the dialog holds the listener, and the check below could no longer tell that
  // the table is gone.
  auto listener = [weak = std::weak_ptr<FindTarget>(target), handle, &dialogs](const ui::FindEvent& event) {
    std::shared_ptr<FindTarget> target = weak.lock();
    if (!target) return;  // the engine has stopped, and the dialogs it knew with it
    // The event is written before the Close test, so the record shows FR_DIALOGTERM by the time
    // the entry is removed.
    writeFindEvent(*target->record, target->form, event);
    if (event.action != ui::FindEvent::Action::Close) return;
    std::lock_guard guard(dialogs.lock);
    dialogs.open.erase(handle);
  };
  // Gives up this function's own reference, which leaves the table as the lasting owner. Erasing
  // the entry is then enough to let the record go.
  target.reset();
  if (!ui::openFindDialog(request, listener)) {
    std::lock_guard guard(dialogs.lock);
    dialogs.open.erase(handle);
    return fail(CDERR_DIALOGFAILURE);
  }
  return handle;
}

int32_t FindTextA(const Variant& value) { return findDialog(value, false, Form::Ansi); }
int32_t FindTextW(const Variant& value) { return findDialog(value, false, Form::Wide); }
int32_t ReplaceTextA(const Variant& value) { return findDialog(value, true, Form::Ansi); }
int32_t ReplaceTextW(const Variant& value) { return findDialog(value, true, Form::Wide); }

// --- print and page set-up ----------------------------------------------------------

bool PrintDlg(const Variant& value) {
  TPrintDlg* pd = recordToShow(
      value, printDlgIn(value), {kPrintDlgSize}, PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK,
      PD_ENABLEPRINTTEMPLATE | PD_ENABLESETUPTEMPLATE | PD_ENABLEPRINTTEMPLATEHANDLE | PD_ENABLESETUPTEMPLATEHANDLE);
  if (!pd) return false;
  // The default printer comes back as device handles, which this platform has none of.
  if (pd->Flags & PD_RETURNDEFAULT) return fail(PDERR_NODEFAULTPRN);
  ui::PrintRequest request;
  request.setupOnly = pd->Flags & PD_PRINTSETUP;
  // The selection wins when both range flags are set, and with neither the range is all pages.
  request.range = pd->Flags & PD_SELECTION  ? ui::PrintRange::Selection
                  : pd->Flags & PD_PAGENUMS ? ui::PrintRange::Pages
                                            : ui::PrintRange::All;
  request.fromPage = pd->nFromPage;
  request.toPage = pd->nToPage;
  request.minPage = pd->nMinPage;
  request.maxPage = pd->nMaxPage;
  request.copies = std::max<int32_t>(pd->nCopies, 1);
  request.allowSelection = !(pd->Flags & PD_NOSELECTION);
  request.allowPages = !(pd->Flags & PD_NOPAGENUMS);
  request.collate = pd->Flags & PD_COLLATE;
  request.printToFile = pd->Flags & PD_PRINTTOFILE;
  // Hiding the print-to-file choice and disabling it both come down to not allowing it.
  request.allowPrintToFile = !(pd->Flags & (PD_DISABLEPRINTTOFILE | PD_HIDEPRINTTOFILE));
  std::optional<ui::PrintChoice> choice = ui::choosePrinter(request);
  if (!choice) return false;
  // Only the flags that the dialog answers are cleared. Those that set it up, such as
  // PD_NOSELECTION, stay as the script gave them.
  int32_t flags = pd->Flags & ~(PD_SELECTION | PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE);
  flags |= choice->range == ui::PrintRange::Selection ? PD_SELECTION
           : choice->range == ui::PrintRange::Pages   ? PD_PAGENUMS
                                                      : 0;
  pd->Flags = flags | (choice->collate ? PD_COLLATE : 0) | (choice->printToFile ? PD_PRINTTOFILE : 0);
  // The page numbers are written only for a page range; for the other ranges the record keeps its
  // old ones.
  if (choice->range == ui::PrintRange::Pages) {
    pd->nFromPage = static_cast<uint16_t>(choice->fromPage);
    pd->nToPage = static_cast<uint16_t>(choice->toPage);
  }
  // The record's count has 16 bits. Without the clamp 65536 copies would be stored as 0; with it
  // they become 65535.
  pd->nCopies = static_cast<uint16_t>(std::clamp(choice->copies, 1, 0xFFFF));
  return true;
}

// Page sizes in hundredths of a millimetre to and from the record's unit.
int32_t toLayout(int32_t value, bool inches) {
  return inches ? static_cast<int32_t>(std::lround(value * 2.54)) : value;
}
// The reverse of toLayout, rounded to the nearest whole unit: 21000, the width of A4, becomes
// 8268.
int32_t fromLayout(int32_t value, bool inches) {
  return inches ? static_cast<int32_t>(std::lround(value / 2.54)) : value;
}

bool PageSetupDlg(const Variant& value) {
  TPageSetupDlg* psd =
      recordToShow(value, pageSetupDlgIn(value), {kPageSetupDlgSize}, PSD_ENABLEPAGESETUPHOOK | PSD_ENABLEPAGEPAINTHOOK,
                   PSD_ENABLEPAGESETUPTEMPLATE | PSD_ENABLEPAGESETUPTEMPLATEHANDLE);
  if (!psd) return false;
  if (psd->Flags & PSD_RETURNDEFAULT) return fail(PDERR_NODEFAULTPRN);
  bool inches = psd->Flags & PSD_INTHOUSANDTHSOFINCHES;
  ui::PageSetupRequest request;
  // The paper size counts only if both sides are positive; otherwise the request keeps its own
  // defaults. Orientation is worked out from the sides, and a square page counts as portrait.
  if (psd->ptPaperSize.x > 0 && psd->ptPaperSize.y > 0) {
    request.layout.paperWidth = toLayout(psd->ptPaperSize.x, inches);
    request.layout.paperHeight = toLayout(psd->ptPaperSize.y, inches);
    request.layout.landscape = psd->ptPaperSize.x > psd->ptPaperSize.y;
  }
  if (psd->Flags & PSD_MARGINS) {
    request.layout.left = toLayout(psd->rtMargin.left, inches);
    request.layout.top = toLayout(psd->rtMargin.top, inches);
    request.layout.right = toLayout(psd->rtMargin.right, inches);
    request.layout.bottom = toLayout(psd->rtMargin.bottom, inches);
  }
  request.allowMargins = !(psd->Flags & PSD_DISABLEMARGINS);
  request.allowOrientation = !(psd->Flags & PSD_DISABLEORIENTATION);
  request.allowPaper = !(psd->Flags & PSD_DISABLEPAPER);
  std::optional<ui::PageLayout> layout = ui::choosePageSetup(request);
  if (!layout) return false;
  // The paper size is given as the page lies: wider than high when in landscape.
  int32_t width = fromLayout(layout->paperWidth, inches), height = fromLayout(layout->paperHeight, inches);
  // Swaps the sides only when they disagree with the orientation: 21000 by 29700 marked as
  // landscape becomes 29700 by 21000, while a size that already lies right is left alone. When the
  // record is passed in again, the comparison above finds the same orientation.
  if (layout->landscape != (width > height)) std::swap(width, height);
  psd->ptPaperSize = {width, height};
  // The margins are written back whether or not PSD_MARGINS was set, in the unit the record asked
  // for.
  psd->rtMargin = {fromLayout(layout->left, inches), fromLayout(layout->top, inches), fromLayout(layout->right, inches),
                   fromLayout(layout->bottom, inches)};
  return true;
}

// Reading does not clear the code; it stays until the next dialog routine on the same thread sets
// it. GetFileTitle does not affect it.
uint32_t CommDlgExtendedError() { return lastDialogError; }

}  // namespace

// A name without a suffix is bound to the Ansi form. The colour, font, print and page routines
// measure no text buffers, so all three of their names share one function.
void registerRoutines(LibraryUnit& unit) {
  unit.routine("GetOpenFileName", &GetOpenFileNameA);
  unit.routine("GetOpenFileNameA", &GetOpenFileNameA);
  unit.routine("GetOpenFileNameW", &GetOpenFileNameW);
  unit.routine("GetSaveFileName", &GetSaveFileNameA);
  unit.routine("GetSaveFileNameA", &GetSaveFileNameA);
  unit.routine("GetSaveFileNameW", &GetSaveFileNameW);
  unit.routine("GetFileTitle", &GetFileTitleA);
  unit.routine("GetFileTitleA", &GetFileTitleA);
  unit.routine("GetFileTitleW", &GetFileTitleW);
  unit.routine("ChooseColor", &ChooseColor);
  unit.routine("ChooseColorA", &ChooseColor);
  unit.routine("ChooseColorW", &ChooseColor);
  unit.routine("ChooseFont", &ChooseFont);
  unit.routine("ChooseFontA", &ChooseFont);
  unit.routine("ChooseFontW", &ChooseFont);
  unit.routine("FindText", &FindTextA);
  unit.routine("FindTextA", &FindTextA);
  unit.routine("FindTextW", &FindTextW);
  unit.routine("ReplaceText", &ReplaceTextA);
  unit.routine("ReplaceTextA", &ReplaceTextA);
  unit.routine("ReplaceTextW", &ReplaceTextW);
  unit.routine("PrintDlg", &PrintDlg);
  unit.routine("PrintDlgA", &PrintDlg);
  unit.routine("PrintDlgW", &PrintDlg);
  unit.routine("PageSetupDlg", &PageSetupDlg);
  unit.routine("PageSetupDlgA", &PageSetupDlg);
  unit.routine("PageSetupDlgW", &PageSetupDlg);
  unit.routine("CommDlgExtendedError", &CommDlgExtendedError);
}

}  // namespace script_library::commdlg
