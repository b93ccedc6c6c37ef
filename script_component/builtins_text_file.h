// The text-file state of a file object, and the line reading and writing over a stdio
// stream that text files and the standard input and output share.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace script_component {

namespace textio {
// The characters up to the line end (CR or LF) or the end of input; the line end stays.
std::string readToLineEnd(std::FILE* f);
// Skips the rest of the line and its line end.
void skipLine(std::FILE* f);
void write(std::FILE* f, std::string_view text);
}  // namespace textio

class TextFileState {
 public:
  enum class Mode : uint8_t { Closed, Input, Output };

  TextFileState() = default;
  ~TextFileState();
  TextFileState(const TextFileState&) = delete;
  TextFileState& operator=(const TextFileState&) = delete;

  void reset(const std::string& name);    // for reading
  void rewrite(const std::string& name);  // created or emptied, for writing
  void append(const std::string& name);   // existing, for writing at its end
  void close();
  bool eof();
  bool seekEof();   // after skipping blanks and line ends
  bool seekEoln();  // after skipping blanks
  void flush();
  int64_t position();  // byte offset from the start
  Mode mode() const noexcept { return mode_; }
  // The stream, checked to be open in that direction.
  std::FILE* input();
  std::FILE* output();

 private:
  void open(const std::string& name, int flags, Mode mode);

  std::FILE* file_ = nullptr;
  Mode mode_ = Mode::Closed;
};

}  // namespace script_component
