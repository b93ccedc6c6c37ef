// The requests and answers of the common dialogs (open and save, colour, font, print, page
// set-up, find and replace), in the terms the platform's dialog records describe them.
// Colours are 0x00BBGGRR, as the platform writes them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ui {

struct FileFilter {
  std::string name;                   // "Text files (*.txt)"
  std::vector<std::string> patterns;  // "*.txt"
};

struct FileRequest {
  bool save = false;
  std::string title;         // empty: the dialog's own
  std::string directory;     // where to start; empty for the current directory
  std::string fileName;      // the name proposed
  std::vector<FileFilter> filters;
  size_t filterIndex = 0;    // the filter shown first
  std::string defaultExtension;  // without the dot: added to a typed name that has none
  bool multiple = false;
  bool fileMustExist = false;
  bool pathMustExist = false;
  bool confirmOverwrite = false;
  bool showReadOnly = false;  // offer the read-only check box
  bool readOnly = false;      // its first state
};

struct FileChoice {
  std::vector<std::string> files;  // one, or several when the request allows
  size_t filterIndex = 0;
  bool readOnly = false;
};

struct ColorRequest {
  uint32_t color = 0;
  std::array<uint32_t, 16> custom{};
  bool fullOpen = false;  // the custom-colour part shown at once
};

struct ColorChoice {
  uint32_t color = 0;
  std::array<uint32_t, 16> custom{};
};

struct Font {
  std::string face;
  int32_t pointSize10 = 0;  // tenths of a point
  int32_t weight = 400;     // 100 (thin) to 900 (heavy), 700 bold
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  uint32_t color = 0;
};

struct FontRequest {
  Font font;
  bool effects = false;      // underline, strike-out and colour offered
  int32_t minSize = 0;       // points; 0: no limit
  int32_t maxSize = 0;
  bool fixedPitchOnly = false;
};

enum class PrintRange { All, Selection, Pages };

struct PrintRequest {
  bool setupOnly = false;  // the printer set-up dialog instead of the print dialog
  PrintRange range = PrintRange::All;
  int32_t fromPage = 0, toPage = 0, minPage = 0, maxPage = 0;
  int32_t copies = 1;
  bool allowSelection = false;
  bool allowPages = false;
  bool collate = false;
  bool printToFile = false;
  bool allowPrintToFile = true;
};

struct PrintChoice {
  PrintRange range = PrintRange::All;
  int32_t fromPage = 0, toPage = 0;
  int32_t copies = 1;
  bool collate = false;
  bool printToFile = false;
  std::string printer;
};

// Sizes in hundredths of a millimetre.
struct PageLayout {
  int32_t paperWidth = 21000, paperHeight = 29700;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool landscape = false;
};

struct PageSetupRequest {
  PageLayout layout;
  bool allowMargins = true;
  bool allowOrientation = true;
  bool allowPaper = true;
};

struct FindRequest {
  bool replace = false;
  std::string findWhat;
  std::string replaceWith;
  bool down = true;
  bool wholeWord = false;
  bool matchCase = false;
  bool showDirection = true;
  bool showWholeWord = true;
  bool showMatchCase = true;
};

// What the user did in a find or replace dialog, with the dialog's state at that moment.
struct FindEvent {
  enum class Action { FindNext, Replace, ReplaceAll, Close };
  Action action = Action::FindNext;
  std::string findWhat;
  std::string replaceWith;
  bool down = true;
  bool wholeWord = false;
  bool matchCase = false;
};
using FindListener = std::function<void(const FindEvent&)>;

}  // namespace ui
