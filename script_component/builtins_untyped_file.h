// The untyped-file state of a file object: records of a fixed size, read and written at a
// record position.
#pragma once

#include <cstdint>
#include <string>

namespace script_component {

class UntypedFileState {
 public:
  UntypedFileState() = default;
  ~UntypedFileState();
  UntypedFileState(const UntypedFileState&) = delete;
  UntypedFileState& operator=(const UntypedFileState&) = delete;

  // Both open for reading and writing; rewrite creates or empties the file first.
  void reset(const std::string& name, int32_t recordSize);
  void rewrite(const std::string& name, int32_t recordSize);
  void close();
  int32_t recordSize() const noexcept { return recordSize_; }
  bool eof();
  int64_t position();  // in records
  int64_t size();      // in records
  void seek(int64_t record);
  void truncate();  // at the current position
  // Each returns the number of whole records moved.
  int64_t read(void* buffer, int64_t records);
  int64_t write(const void* buffer, int64_t records);

 private:
  void open(const std::string& name, int flags, int32_t recordSize);
  int checkedFd() const;
  int64_t bytePosition();

  int fd_ = -1;
  int32_t recordSize_ = 128;
};

}  // namespace script_component
