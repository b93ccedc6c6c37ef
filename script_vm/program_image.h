// The program image: reading it into its sections, and writing one (compiler and tests).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/variant.h"
#include "script_vm/opcodes.h"

namespace script_vm {

using automation::Variant;
using automation::VariantHolder;

// Constant kind bytes of the image.
enum class ImageConstKind : uint8_t {
  Int8 = 0, Int16 = 1, Int32 = 2, Double = 3, String = 4,
  Empty = 5, Null = 6, True = 7, False = 8, Single = 9,
};

struct ProgramImage {
  std::vector<VariantHolder> consts;
  std::vector<std::string> names;
  std::vector<Instruction> code;
  int32_t globalCount = 0;
  int32_t initEntry = 0;
  size_t bytesRead = 0;  // the image ends here; anything after it is not ours
};

// Globals an image may ask for: as many as the value stack holds slots. Globals take no
// bytes in the image, so only a limit keeps a damaged count from allocating gigabytes.
constexpr int32_t kMaxGlobalCount = 1 << 22;
static_assert(kMaxGlobalCount <= INT32_MAX - kGlobalRefBase, "every global has a reference");

// Thrown by the reader; the message says what is wrong.
class ImageError : public std::exception {
 public:
  explicit ImageError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// A count larger than what the image can hold or than its limit.
class ImageCountError : public ImageError {
 public:
  using ImageError::ImageError;
};

// Reads an image from the start of bytes. Raises ImageError ("Unknown reader type" for an
// unknown constant kind); every count is checked before anything is allocated for it.
ProgramImage readProgramImage(std::span<const uint8_t> bytes);

// Writes an image section by section, in the image's order.
class ImageWriter {
 public:
  // Encodes a constant by the writer's rules; false for a kind the image cannot carry.
  bool addConst(const Variant& value);
  void addName(std::string_view name);
  // Room for that many more instructions, so that a long code section grows once.
  void reserveInstructions(size_t count);
  void addInstruction(const Instruction& ins);
  // The finished image.
  std::vector<uint8_t> finish(int32_t globalCount, int32_t initEntry) const;
  // The finished image, appended to out.
  void finishInto(std::vector<uint8_t>& out, int32_t globalCount, int32_t initEntry) const;

 private:
  std::vector<uint8_t> consts_;
  std::vector<uint8_t> names_;
  std::vector<Instruction> code_;
  int32_t constCount_ = 0;
  int32_t nameCount_ = 0;
};

}  // namespace script_vm
