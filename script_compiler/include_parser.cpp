/*
 * Adds include files to the scanner by switching its source text and owning each opened text in a
 * buffer. IncludeFile saves the place in the including text as a marked save item and points the
 * scanner at the new text; at that text's end ScanToken calls LeaveInclude, which goes back to the
 * marker. Save items log the buffers opened or finished while they were on top, and RestoreItem
 * undoes that log, so a look-ahead can cross the start or end of an include and still be taken
 * back.
 */
#include "script_compiler/include_parser.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/rtl/exceptions.h"
#include "script_compiler/text_compare.h"
#include "script_compiler/tokenizer_messages.h"

namespace compiler {

namespace {

bool isPathDelimiter(char c) { return c == '/' || c == '\\'; }

// Position of the extension's '.', or npos; as the run-time library's ExtractFileExt.
size_t extensionStart(const std::string& name) {
  size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return dot;
  // A dot in a directory name does not count: in "a.b/c" the dot at 1 lies before the delimiter at
  // 3, so the name has no extension.
  size_t delimiter = name.find_last_of("/\\");
  return (delimiter != std::string::npos && delimiter > dot) ? std::string::npos : dot;
}

std::string directoryOf(const std::string& fileName) {
  // The slash is kept so that a name can be appended directly: "src/main.pas" gives "src/",
  // "main.pas" gives an empty string.
  size_t delimiter = fileName.find_last_of('/');
  return delimiter == std::string::npos ? std::string() : fileName.substr(0, delimiter + 1);
}

bool isRegularFile(const std::string& path) {
  std::error_code error;
  // With the error code argument, a path that cannot be examined counts as no file instead of
  // throwing.
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// The file itself, or without an extension the file with the default one.
std::optional<std::string> tryFile(const std::string& path, bool hasExtension,
                                   std::string_view defaultExtension) {
  if (isRegularFile(path)) return path;
  if (!hasExtension) {
    std::string withExtension = path + std::string(defaultExtension);
    if (isRegularFile(withExtension)) return withExtension;
  }
  return std::nullopt;
}

std::unique_ptr<TIncludeBuffer> readIncludeFile(const std::string& path) {
  auto buffer = std::make_unique<TIncludeBuffer>();
  buffer->FileName = path;
  // Cleared first so that a failed open does not report an older error; EIO stands in when the
  // stream leaves errno at zero.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    int code = errno ? errno : EIO;
    throw rtl::EInOutError(formatMessage(rtl::messageText(rtl::Msg::SInOutError), {code}));
  }
  buffer->Text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return buffer;
}

}  // namespace

TQzIncludeParser::TQzIncludeParser() = default;
TQzIncludeParser::~TQzIncludeParser() = default;

// The casts to TQzIncludeTokenData in this class rely on save items being made here.
std::unique_ptr<TTokenData> TQzIncludeParser::NewTokenData() const {
  return std::make_unique<TQzIncludeTokenData>();
}

void TQzIncludeParser::StoreState(TTokenData& item) const {
  TModuleParser::StoreState(item);
  // A fresh save has an empty log: only what happens after it may be undone when it is restored.
  static_cast<TQzIncludeTokenData&>(item).Operations.clear();
}

void TQzIncludeParser::RestoreItem(TTokenData& item) {
  auto& operations = static_cast<TQzIncludeTokenData&>(item).Operations;
  // Undone newest first, to rebuild the nesting. If B inside A was finished and then A, the log
  // reads B, A; pushing A and then B puts the innermost file last again.
  for (auto op = operations.rbegin(); op != operations.rend(); ++op) {
    if (op->Kind == ioFinished) {
      FIncludeStack.push_back(op->Buffer);
    } else {
      // The stack holds plain pointers, so the buffer leaves it before its owner in FBuffers is
      // destroyed.
      std::erase(FIncludeStack, op->Buffer);
      FreeBuffer(op->Buffer);
    }
  }
  operations.clear();
  TModuleParser::RestoreItem(item);
}

void TQzIncludeParser::FreeBuffer(TIncludeBuffer* buffer) {
  std::erase_if(FBuffers, [buffer](const auto& owned) { return owned.get() == buffer; });
}

int TQzIncludeParser::ScanToken() {
  for (;;) {
    int kind = TModuleParser::ScanToken();
    if (kind != tokEndOfText || FIncludeStack.empty()) return kind;
    // The current token's kind too: the compiler asks it to learn whether the look-ahead stopped.
    if (FPlainLookAhead) return FTokenKind = tokStateChange;
    // Without a marker there is no text to go back to, so the end of text is passed on; otherwise
    // scanning continues after the directive.
    if (!LeaveInclude()) return kind;
  }
}

int TQzIncludeParser::TextStartCondLevel() const {
  // The main text starts with no conditional open, which is level -1.
  return FIncludeStack.empty() ? -1 : FIncludeStack.back()->StartCondLevel;
}

bool TQzIncludeParser::LeaveInclude() {
  TIncludeBuffer* buffer = FIncludeStack.back();
  auto opened = [buffer](const std::unique_ptr<TTokenData>& item) {
    if (!item->IncludeMarker) return false;
    const auto& operations = static_cast<const TQzIncludeTokenData&>(*item).Operations;
    return std::any_of(operations.begin(), operations.end(), [buffer](const TIncludeOperation& op) {
      return op.Buffer == buffer && op.Kind == ioOpened;
    });
  };
  // Searched from the newest item down; the marker is the item whose log says that it opened this
  // very buffer.
  auto marker = std::find_if(FTokens.rbegin(), FTokens.rend(), opened);
  if (marker == FTokens.rend()) return false;
  if (marker == FTokens.rbegin()) {
    PopAndRestore();  // frees the buffer and goes back to the including text
    return true;
  }
  // A look-ahead reached the end: the saved items above the marker still need the buffer.
  LoadState(**marker);
  // The marker is only read, not popped. The log entry on the top item lets RestoreItem put the
  // buffer back on the stack if the look-ahead is undone.
  static_cast<TQzIncludeTokenData&>(TopItem()).Operations.push_back({buffer, ioFinished});
  FIncludeStack.pop_back();
  return true;
}

void TQzIncludeParser::IncludeFile(const std::string& fileName, bool isInclude) {
  // With 32 files open the next include is refused, which also ends a file that includes itself.
  // Resources are not opened, so they are not counted.
  if (isInclude && FIncludeStack.size() >= size_t(kMaxIncludeLevels))
    RaiseError(kNestedIncludes, {kMaxIncludeLevels});
  std::string name = fileName;
  std::optional<std::string> path = FindFile(name, isInclude);
  // Each round searches for the name as the handler left it, until a file is found or the handler
  // gives up.
  while (!path && isInclude) {
    if (!OnFindFile.Code) RaiseError(kFileNotFound, {name});
    bool giveUp = false;
    OnFindFile.Code(OnFindFile.Data, *this, name, giveUp);
    if (giveUp) return;
    path = FindFile(name, isInclude);
  }
  if (!path) return;  // a missing resource is no error
  NoteIncludedFile(*path, isInclude);
  if (!isInclude) return;

  std::unique_ptr<TIncludeBuffer> buffer = readIncludeFile(*path);
  // Decoding has to be finished before SetSource takes a pointer into Text; changing the string
  // afterwards could leave the scanner with a dangling pointer.
  if (OnDecodeSource.Code) OnDecodeSource.Code(OnDecodeSource.Data, buffer->FileName, buffer->Text);
  TIncludeBuffer* opened = buffer.get();
  // Conditionals the include opens must be closed again by its end: started at level 0, it may not
  // end at level 1.
  opened->StartCondLevel = CondLevel();
  FBuffers.push_back(std::move(buffer));
  // Saved before the line number and source are replaced, as this item is the way back to the
  // including text.
  SavePosition();
  TopItem().IncludeMarker = 1;
  LineNumber = 0;
  SetSource(opened->Text.c_str());
  FIncludeStack.push_back(opened);
  // Logged on the marker itself, so that restoring it closes the file and frees the buffer.
  static_cast<TQzIncludeTokenData&>(TopItem()).Operations.push_back({opened, ioOpened});
}

std::optional<std::string> TQzIncludeParser::FindFile(const std::string& name,
                                                       bool isInclude) const {
  std::string_view defaultExtension = isInclude ? ".pas" : ".res";
  std::string wanted = name;
  std::vector<std::string> candidates;
  if (wanted.find('*') != std::string::npos) {
    // {$R *.res}: the main file's name with the given extension.
    size_t dot = extensionStart(wanted);
    std::string extension = dot == std::string::npos ? std::string() : wanted.substr(dot);
    size_t sourceDot = extensionStart(SourceFileName);
    // With the main file "src/main.pas", "*.res" becomes "src/main.res"; a main file without an
    // extension keeps its whole name.
    wanted = SourceFileName.substr(0, sourceDot) + extension;
    candidates.push_back(wanted);
  } else if (!wanted.empty() && wanted.front() == '/') {
    candidates.push_back(wanted);
  } else {
    // Relative to the including file, then to the current directory.
    const std::string& including = FIncludeStack.empty() ? SourceFileName : FIncludeStack.back()->FileName;
    std::string directory = directoryOf(including);
    if (!directory.empty()) candidates.push_back(directory + wanted);
    candidates.push_back(wanted);
  }
  bool hasExtension = extensionStart(wanted) != std::string::npos;
  for (const std::string& candidate : candidates)
    if (auto found = tryFile(candidate, hasExtension, defaultExtension)) return found;
  // Only a bare file name is looked up in the search paths. The prefix is joined without a
  // separator, so it must bring its own trailing delimiter.
  if (std::none_of(wanted.begin(), wanted.end(), isPathDelimiter)) {
    for (const std::string& prefix : SearchPaths)
      if (auto found = tryFile(prefix + wanted, hasExtension, defaultExtension)) return found;
  }
  return std::nullopt;
}

void TQzIncludeParser::NoteIncludedFile(const std::string& path, bool isInclude) {
  if (sameIgnoringCase(path, SourceFileName)) return;
  std::string upper = upperCase(path);
  // A look-ahead opens the same include again; it is listed once.
  bool listed = std::any_of(FIncludedFiles.begin(), FIncludedFiles.end(),
                            [&](const TIncludedFile& f) { return f.Name == upper && f.Flag == int(isInclude); });
  // Name and flag are compared together, so one path can be listed both as an include and as a
  // resource.
  if (!listed) FIncludedFiles.push_back({upper, isInclude ? 1 : 0});
}

}  // namespace compiler
