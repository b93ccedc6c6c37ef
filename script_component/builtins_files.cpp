// File routines over file objects: opening in text or untyped mode, positions, sizes and
// block transfers. Routines given no file object do nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>

#include "platform/automation/variant_ops.h"
#include "script_component/builtins.h"
#include "script_component/builtins_io_error.h"
#include "script_component/builtins_memory.h"
#include "script_component/file_variant.h"
#include "script_component/native_adapters.h"
#include "script_component/wrappers.h"

namespace script_component {

using namespace automation;

namespace {

Variant integerValue(int64_t value) {
  if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
    return Variant::fromInt(static_cast<int32_t>(value));
  return Variant::fromInt64(value);
}

// The natural-order argument i of a list routine.
const Variant& argument(int32_t argCount, Variant* args, int32_t i) { return variantDeref(args[argCount - 1 - i]); }

void assignFile(Variant& f, const Variant& name) {
  ComPtr<IFileVariant> file = TFileVariant::create(varToUtf8(name));
  variantClear(f);
  f = fileVariantValue(file.get());
}

// Reset and Rewrite: one argument opens the text state, two the untyped state.
template <void (TextFileState::*OpenText)(const std::string&),
          void (UntypedFileState::*OpenUntyped)(const std::string&, int32_t)>
Variant openFile(int32_t argCount, Variant* args) {
  ComPtr<IFileVariant> file = argCount > 0 ? fileObjectOf(argument(argCount, args, 0)) : nullptr;
  if (!file) return Variant::empty();
  if (argCount == 1) {
    file->SetIsText(true);
    (file->TextFile().*OpenText)(file->FileName());
  } else {
    file->SetIsText(false);
    (file->UntypedFile().*OpenUntyped)(file->FileName(), varToInt32(argument(argCount, args, 1)));
  }
  return Variant::empty();
}

void append(Variant& f) {
  if (ComPtr<IFileVariant> file = fileObjectOf(f)) {
    file->SetIsText(true);
    file->TextFile().append(file->FileName());
  }
}

void closeFile(Variant& f) {
  ComPtr<IFileVariant> file = fileObjectOf(f);
  if (!file) return;
  if (file->GetIsText()) file->TextFile().close();
  else file->UntypedFile().close();
}

Variant eof(Variant& f) {
  ComPtr<IFileVariant> file = fileObjectOf(f);
  if (!file) return Variant::empty();
  return Variant::fromBool(file->GetIsText() ? file->TextFile().eof() : file->UntypedFile().eof());
}

// Files only: a directory of that name stays.
void erase(Variant& f) {
  if (ComPtr<IFileVariant> file = fileObjectOf(f)) checkInOut(::unlink(file->FileName().c_str()) == 0);
}

// An existing file of the new name is never replaced, as the platform's move never does.
bool renameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL) return false;
  // A file system without the no-replace flag: look first.
  struct stat existing {};
  if (::lstat(to.c_str(), &existing) == 0) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// Both states follow the new name, since they are bound to one file.
void rename(Variant& f, const Variant& newName) {
  ComPtr<IFileVariant> file = fileObjectOf(f);
  if (!file) return;
  std::string name = varToUtf8(newName);
  checkInOut(renameWithoutReplacing(file->FileName(), name));
  file->SetFileName(std::move(name));
}

// In text mode the position is the byte offset, the one meaningful position a text file has.
Variant filePos(Variant& f) {
  ComPtr<IFileVariant> file = fileObjectOf(f);
  if (!file) return Variant::empty();
  return integerValue(file->GetIsText() ? file->TextFile().position() : file->UntypedFile().position());
}

// Untyped-mode routines: nil for a text-mode object or no file object.
UntypedFileState* untypedOf(const ComPtr<IFileVariant>& file) {
  return file && !file->GetIsText() ? &file->UntypedFile() : nullptr;
}
TextFileState* textOf(const ComPtr<IFileVariant>& file) { return file && file->GetIsText() ? &file->TextFile() : nullptr; }

Variant fileSize(Variant& f) {
  UntypedFileState* state = untypedOf(fileObjectOf(f));
  return state ? integerValue(state->size()) : Variant::empty();
}

void flush(Variant& f) {
  if (TextFileState* state = textOf(fileObjectOf(f))) state->flush();
}

void seek(Variant& f, int32_t record) {
  if (UntypedFileState* state = untypedOf(fileObjectOf(f))) state->seek(record);
}

Variant seekEof(Variant& f) {
  TextFileState* state = textOf(fileObjectOf(f));
  return state ? Variant::fromBool(state->seekEof()) : Variant::empty();
}

Variant seekEoln(Variant& f) {
  TextFileState* state = textOf(fileObjectOf(f));
  return state ? Variant::fromBool(state->seekEoln()) : Variant::empty();
}

void truncate(Variant& f) {
  if (UntypedFileState* state = untypedOf(fileObjectOf(f))) state->truncate();
}

// A buffer argument: a native object gives its address, null 0, anything else an integer.
int64_t bufferAddress(const Variant& buffer) {
  switch (buffer.vt) {
    case varDispatch: return reinterpret_cast<intptr_t>(ObjectOf(buffer.pdispVal));
    case varNull:
    case varEmpty: return 0;
    case varInt64: return buffer.llVal;
    default: return varToInt64(buffer);
  }
}

// BlockRead and BlockWrite: F, Buf, Count [, Done]. Without Done a short transfer is an
// input/output error; with Done passed by reference it receives the records moved.
template <bool Reading>
Variant blockTransfer(int32_t argCount, Variant* args) {
  if (argCount < 3) return Variant::empty();
  ComPtr<IFileVariant> file = fileObjectOf(argument(argCount, args, 0));
  UntypedFileState* state = untypedOf(file);
  if (!state) return Variant::empty();
  int64_t count = varToInt32(argument(argCount, args, 2));
  if (count < 0) count = 0;
  void* buffer = memoryAt(bufferAddress(argument(argCount, args, 1)), state->recordSize() * count);
  int64_t done = Reading ? state->read(buffer, count) : state->write(buffer, count);
  if (argCount < 4) {
    if (done != count) raiseInOutError(Reading ? kDiskReadError : kDiskWriteError);
  } else if (Variant& target = args[argCount - 4]; target.vt == varValueRef) {
    Variant& variable = variantDeref(target);
    if (variable.vt != varValueRef) {
      variantClear(variable);
      variable = integerValue(done);
    }
  }
  return Variant::empty();
}

}  // namespace

void registerFileRoutines(const vcl::TClass& runnerClass) {
  RegisterRunnerFunction(runnerClass, "AssignFile", &assignFile);
  registerRunnerRaw(runnerClass, "Reset", &openFile<&TextFileState::reset, &UntypedFileState::reset>);
  registerRunnerRaw(runnerClass, "Rewrite", &openFile<&TextFileState::rewrite, &UntypedFileState::rewrite>);
  RegisterRunnerFunction(runnerClass, "Append", &append);
  RegisterRunnerFunction(runnerClass, "CloseFile", &closeFile);
  RegisterRunnerFunction(runnerClass, "Eof", &eof);
  RegisterRunnerFunction(runnerClass, "Erase", &erase);
  RegisterRunnerFunction(runnerClass, "Rename", &rename);
  RegisterRunnerFunction(runnerClass, "FilePos", &filePos);
  RegisterRunnerFunction(runnerClass, "FileSize", &fileSize);
  RegisterRunnerFunction(runnerClass, "Flush", &flush);
  RegisterRunnerFunction(runnerClass, "Seek", &seek);
  RegisterRunnerFunction(runnerClass, "SeekEof", &seekEof);
  RegisterRunnerFunction(runnerClass, "SeekEoln", &seekEoln);
  RegisterRunnerFunction(runnerClass, "Truncate", &truncate);
  registerRunnerRaw(runnerClass, "BlockRead", &blockTransfer<true>);
  registerRunnerRaw(runnerClass, "BlockWrite", &blockTransfer<false>);
}

}  // namespace script_component
