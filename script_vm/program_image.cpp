// Program image reading and writing (little-endian, 8-bit strings without terminator).
#include "script_vm/program_image.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "script_vm/vm_errors.h"

namespace script_vm {
namespace {

// An instruction in the image is its fields A, B, Op, Line, Col in that order, as in memory.
static_assert(sizeof(Instruction) == 5 * sizeof(int32_t) && offsetof(Instruction, A) == 0 &&
              offsetof(Instruction, B) == 4 && offsetof(Instruction, Op) == 8 &&
              offsetof(Instruction, Line) == 12 && offsetof(Instruction, Col) == 16);

// Both read and put copy host bytes unchanged, so a big-endian host would swap every multi-byte
// field.
static_assert(std::endian::native == std::endian::little, "the image is little-endian");

// A cursor over the caller's bytes. pos_ never passes bytes_.size(), because each advance comes
// after a need of the same size; the subtractions in need and readCount rely on that to stay
// non-negative.
class ImageReader {
 public:
  explicit ImageReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  template <class T>
  T read() {
    need(sizeof(T));
    T value;
    // Fields are packed without alignment: after a one-byte constant kind an int32 can start at an
    // odd offset, so the value is copied out rather than read through a cast pointer.
    std::memcpy(&value, bytes_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return value;
  }
  // The view points into the input bytes and is valid only as long as they are.
  std::string_view readBytes(size_t n) {
    need(n);
    std::string_view text(reinterpret_cast<const char*>(bytes_.data()) + pos_, n);
    pos_ += n;
    return text;
  }
  // A count whose items take at least itemSize bytes each.
  int32_t readCount(std::string_view what, size_t itemSize) {
    const int32_t n = read<int32_t>();
    // The sign is tested first, since a negative count cast to size_t would become a huge one and
    // be reported as truncation.
    if (n < 0) throw ImageError(std::string(kInvalidImage) + "negative " + std::string(what));
    // With 50 bytes left, a code count of 3 needs 60 and is refused, while 2 needs 40 and passes.
    if (static_cast<size_t>(n) * itemSize > bytes_.size() - pos_)
      throw ImageCountError(std::string(kTruncatedImage));
    return n;
  }
  size_t position() const noexcept { return pos_; }

 private:
  void need(size_t n) const {
    // Comparing with what is left, instead of testing pos_ + n, keeps a large n from wrapping
    // round.
    if (n > bytes_.size() - pos_) throw ImageError(std::string(kTruncatedImage));
  }
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// A kind byte, then its payload if it has one. The three integer widths all go through fromInt,
// and a Single is widened to a double. A byte that matches no kind leaves the switch and raises
// the error below it.
Variant readConst(ImageReader& in) {
  switch (static_cast<ImageConstKind>(in.read<uint8_t>())) {
    case ImageConstKind::Int8: return Variant::fromInt(in.read<int8_t>());
    case ImageConstKind::Int16: return Variant::fromInt(in.read<int16_t>());
    case ImageConstKind::Int32: return Variant::fromInt(in.read<int32_t>());
    case ImageConstKind::Double: return Variant::fromDouble(in.read<double>());
    case ImageConstKind::String: {
      const int32_t length = in.readCount("string length", 1);
      return Variant::fromString(in.readBytes(length));
    }
    case ImageConstKind::Empty: return Variant::empty();
    case ImageConstKind::Null: return Variant::null();
    case ImageConstKind::True: return Variant::fromBool(true);
    case ImageConstKind::False: return Variant::fromBool(false);
    case ImageConstKind::Single: return Variant::fromDouble(in.read<float>());
  }
  throw ImageError(std::string(kUnknownReaderType));
}

// Declared ahead of put, whose unqualified call must find it where the template is defined.
void append(std::vector<uint8_t>& out, const void* bytes, size_t n);

template <class T>
void put(std::vector<uint8_t>& out, T value) {
  append(out, &value, sizeof(T));
}

void append(std::vector<uint8_t>& out, const void* bytes, size_t n) {
  const auto* first = static_cast<const uint8_t*>(bytes);
  out.insert(out.end(), first, first + n);
}

// The length goes first, as readCount and readBytes expect, so text with zero bytes inside
// survives.
void putBytes(std::vector<uint8_t>& out, std::string_view bytes) {
  put<int32_t>(out, static_cast<int32_t>(bytes.size()));
  append(out, bytes.data(), bytes.size());
}

}  // namespace

// Sections are read in the order finishInto writes them; a change to one needs the same change in
// the other.
ProgramImage readProgramImage(std::span<const uint8_t> bytes) {
  ImageReader in(bytes);
  ProgramImage image;
  // The smallest constant is a kind byte alone, such as Empty or True, hence an item size of 1. A
  // name has at least its four-byte length.
  const int32_t constCount = in.readCount("constant count", 1);
  image.consts.reserve(constCount);
  for (int32_t i = 0; i < constCount; ++i)
    image.consts.push_back(VariantHolder::adopt(readConst(in)));
  const int32_t nameCount = in.readCount("name count", 4);
  image.names.reserve(nameCount);
  for (int32_t i = 0; i < nameCount; ++i) {
    const int32_t length = in.readCount("name length", 1);
    image.names.emplace_back(in.readBytes(length));
  }
  const int32_t codeCount = in.readCount("code count", sizeof(Instruction));
  image.code.resize(codeCount);
  // readCount has already made sure that all these records are present, so the reads here cannot
  // run out of bytes.
  for (Instruction& ins : image.code) {
    ins.A = in.read<int32_t>();
    ins.B = in.read<int32_t>();
    ins.Op = in.read<int32_t>();
    ins.Line = in.read<int32_t>();
    ins.Col = in.read<int32_t>();
  }
  image.globalCount = in.read<int32_t>();
  if (image.globalCount < 0) throw ImageError(std::string(kInvalidImage) + "negative global count");
  if (image.globalCount > kMaxGlobalCount)
    throw ImageCountError(std::string(kInvalidImage) + "global count out of range");
  image.initEntry = in.read<int32_t>();
  image.bytesRead = in.position();
  return image;
}

// An unsupported kind returns before anything is written or counted, so the writer is unchanged
// and can still be used. Equal constants are not merged: each successful call takes the next
// index.
bool ImageWriter::addConst(const Variant& value) {
  using namespace automation;
  std::vector<uint8_t>& out = consts_;
  auto putInt = [&out](int32_t v) {
    // The narrowest width that holds the value is used: 100 takes two bytes with its kind, 200
    // takes three and 40000 takes five.
    if (v >= -128 && v <= 127) {
      put<uint8_t>(out, uint8_t(ImageConstKind::Int8));
      put<int8_t>(out, static_cast<int8_t>(v));
    } else if (v >= -32768 && v <= 32767) {
      put<uint8_t>(out, uint8_t(ImageConstKind::Int16));
      put<int16_t>(out, static_cast<int16_t>(v));
    } else {
      put<uint8_t>(out, uint8_t(ImageConstKind::Int32));
      put<int32_t>(out, v);
    }
  };
  switch (value.vt) {
    case varEmpty: put<uint8_t>(out, uint8_t(ImageConstKind::Empty)); break;
    case varNull: put<uint8_t>(out, uint8_t(ImageConstKind::Null)); break;
    case varSmallint: putInt(value.iVal); break;
    case varInteger: putInt(value.lVal); break;
    case varByte: putInt(value.bVal); break;
    case varSingle:
      put<uint8_t>(out, uint8_t(ImageConstKind::Single));
      put<float>(out, value.fltVal);
      break;
    case varDouble:
      put<uint8_t>(out, uint8_t(ImageConstKind::Double));
      put<double>(out, value.dblVal);
      break;
    case varBoolean:
      put<uint8_t>(out, uint8_t(value.boolVal != 0 ? ImageConstKind::True : ImageConstKind::False));
      break;
    case varString:
      put<uint8_t>(out, uint8_t(ImageConstKind::String));
      // The shared string is a temporary that lives until the end of this statement, so the view
      // stays valid while putBytes copies it.
      putBytes(out, AnsiString::share(value.strVal).view());
      break;
    default: return false;
  }
  ++constCount_;
  return true;
}

void ImageWriter::addName(std::string_view name) {
  putBytes(names_, name);
  ++nameCount_;
}

// reserve takes a total capacity, so the instructions already added are counted in.
void ImageWriter::reserveInstructions(size_t count) { code_.reserve(code_.size() + count); }

void ImageWriter::addInstruction(const Instruction& ins) { code_.push_back(ins); }

std::vector<uint8_t> ImageWriter::finish(int32_t globalCount, int32_t initEntry) const {
  std::vector<uint8_t> out;
  finishInto(out, globalCount, initEntry);
  return out;
}

// Each count precedes its section but is final only now, which is why the sections are gathered in
// separate buffers. The writer is not changed, so it can be finished more than once.
void ImageWriter::finishInto(std::vector<uint8_t>& out, int32_t globalCount, int32_t initEntry) const {
  const size_t codeBytes = code_.size() * sizeof(Instruction);
  // The 20 is five int32 fields: the three section counts, globalCount and initEntry.
  out.reserve(out.size() + 20 + consts_.size() + names_.size() + codeBytes);
  put<int32_t>(out, constCount_);
  append(out, consts_.data(), consts_.size());
  put<int32_t>(out, nameCount_);
  append(out, names_.data(), names_.size());
  put<int32_t>(out, static_cast<int32_t>(code_.size()));
  // One copy serves for the whole section because the assertions at the top fix Instruction's
  // memory layout to that of the image.
  append(out, code_.data(), codeBytes);
  put<int32_t>(out, globalCount);
  put<int32_t>(out, initEntry);
}

}  // namespace script_vm
