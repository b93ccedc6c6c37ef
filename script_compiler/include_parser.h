// TQzIncludeParser: the compiler's tokenizer; TModuleParser with include files, whose
// start and end a look-ahead crosses exactly.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "script_compiler/module_parser.h"

namespace compiler {

// The text of an open include file (zero-terminated) and the path it was read from.
struct TIncludeBuffer {
  std::string FileName;
  std::string Text;
  int StartCondLevel = -1;  // the including text's conditional level at the directive
};

// What happened to an include buffer while a save item was on top of the stack.
enum TIncludeOperationKind : int { ioOpened = 0, ioFinished = 1 };
struct TIncludeOperation {
  TIncludeBuffer* Buffer;
  TIncludeOperationKind Kind;
};

struct TQzIncludeTokenData : TTokenData {
  std::vector<TIncludeOperation> Operations;
};

// An entry of IncludedFiles.
struct TIncludedFile {
  std::string Name;  // upper case
  int Flag;          // 1 = included, 0 = resource
};

class TQzIncludeParser;
// Asked when an include file cannot be found: may change the name (the search is then
// repeated) or set giveUp (the directive then has no effect).
struct TFindFileEvent {
  void (*Code)(void* data, TQzIncludeParser& sender, std::string& fileName, bool& giveUp) = nullptr;
  void* Data = nullptr;
};

// Given each include file's bytes as read, before they are scanned: may convert them to the
// text the compiler reads (the main text arrives converted already).
struct TDecodeSourceEvent {
  void (*Code)(void* data, const std::string& fileName, std::string& text) = nullptr;
  void* Data = nullptr;
};

class TQzIncludeParser : public TModuleParser {
 public:
  // Include files that may be open inside each other; a file that includes itself stops here.
  static constexpr int kMaxIncludeLevels = 32;

  TQzIncludeParser();
  ~TQzIncludeParser() override;

  // Leaves an include file at its end and goes on in the including text.
  int ScanToken() override;

  // Directories tried, as prefixes of the name, after the including file's directory and
  // the current directory.
  std::vector<std::string> SearchPaths;
  // The main text's file; includes resolve against its directory first.
  std::string SourceFileName;
  TFindFileEvent OnFindFile;
  TDecodeSourceEvent OnDecodeSource;

  const std::vector<TIncludedFile>& IncludedFiles() const { return FIncludedFiles; }
  // The include files open now, innermost last.
  const std::vector<TIncludeBuffer*>& IncludeStack() const { return FIncludeStack; }

 protected:
  void IncludeFile(const std::string& fileName, bool isInclude) override;
  std::unique_ptr<TTokenData> NewTokenData() const override;
  void StoreState(TTokenData& item) const override;
  void RestoreItem(TTokenData& item) override;
  int TextStartCondLevel() const override;

 private:
  std::optional<std::string> FindFile(const std::string& name, bool isInclude) const;
  void NoteIncludedFile(const std::string& path, bool isInclude);
  // Goes back to the text that included the innermost file; false if no marker knows it.
  bool LeaveInclude();
  void FreeBuffer(TIncludeBuffer* buffer);

  std::vector<std::unique_ptr<TIncludeBuffer>> FBuffers;  // every buffer a save item can reach
  std::vector<TIncludeBuffer*> FIncludeStack;
  std::vector<TIncludedFile> FIncludedFiles;
};

}  // namespace compiler
