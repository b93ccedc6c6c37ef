// The shell's file operation (copy, move, delete or rename several files at once, with its
// confirmations) on the Linux file system. An operation stops at its first failure: what
// was done before it stays done, nothing after it is tried, and the result says so; a file
// is never left half-written under its final name, nor a moved folder's source removed
// before its copy is whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

enum class FileOp : int32_t { Move = 1, Copy = 2, Delete = 3, Rename = 4 };

// The flags of the platform's file operation record.
enum FileOpFlags : uint16_t {
  FOF_MULTIDESTFILES = 0x1,
  FOF_SILENT = 0x4,
  FOF_RENAMEONCOLLISION = 0x8,
  FOF_NOCONFIRMATION = 0x10,
  FOF_ALLOWUNDO = 0x40,
  FOF_FILESONLY = 0x80,
  FOF_NOCONFIRMMKDIR = 0x200,
  FOF_NOERRORUI = 0x400,
};

// The platform's results: 0, a system error code or one of the shell's own.
enum FileOpResult : int32_t {
  kFileOpDone = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kAccessDenied = 5,
  kInvalidParameter = 87,
  kDiskFull = 112,
  kAlreadyExists = 183,
  DE_SAMEFILE = 0x71,
  DE_MANYSRC1DEST = 0x72,
  DE_ROOTDIR = 0x74,
  DE_OPCANCELLED = 0x75,
  DE_DESTSUBTREE = 0x76,
  DE_INVALIDFILES = 0x7C,
  DE_FLDDESTISFILE = 0x7E,
  DE_FILEDESTISFLD = 0x80,
  DE_FILENAMETOOLONG = 0x81,
  kUnknownError = 0x402,
};

struct FileOperation {
  int32_t func = 0;               // a FileOp
  std::vector<std::string> from;  // names, the last part of each may hold * and ?
  std::vector<std::string> to;    // one destination, or one per source (FOF_MULTIDESTFILES)
  uint16_t flags = 0;
};

enum class Reply { Yes, No, Cancel };

// How the operation asks its questions and reports its failure: through the message boxes
// of whoever runs it.
struct FileOpPrompter {
  std::function<Reply(std::string_view text, std::string_view caption, bool canCancel)> ask;
  std::function<void(std::string_view text, std::string_view caption)> report;
};

struct FileOpOutcome {
  int32_t result = kFileOpDone;
  bool aborted = false;  // the user said no to something asked
};

FileOpOutcome runFileOperation(const FileOperation& operation, const FileOpPrompter& prompter);

}  // namespace win32
