// Reads arbitrary bytes as a form file in whichever form they look like (text, binary or
// resource): each read must give a component tree or the reader's or parser's error. What
// reads is written back, and a text form's binary form converts to text and back to the
// same binary.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/exceptions.h"
#include "platform/vcl/component.h"
#include "platform/vcl/form_text.h"
#include "platform/vcl/memory_stream.h"
#include "platform/vcl/string_stream.h"

namespace {

using namespace vcl;

std::string bytesOf(TMemoryStream& s) {
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

std::string textToBinary(const std::string& text) {
  TStringStream in(text);
  TMemoryStream out;
  ObjectTextToBinary(in, out);
  return bytesOf(out);
}

std::string binaryToText(const std::string& binary) {
  TStringStream in(binary), out;
  ObjectBinaryToText(in, out);
  return out.DataString();
}

// Reads the binary form into components and writes them back.
void throughComponents(const std::string& binary) {
  TStringStream source(binary);
  std::unique_ptr<TComponent> root(source.ReadComponent(nullptr));
  TMemoryStream written;
  written.WriteComponent(root.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  try {
    TStringStream probe(input);
    switch (TestStreamFormat(probe)) {
      case TStreamOriginalFormat::sofText: {
        const std::string binary = textToBinary(input);
        if (textToBinary(binaryToText(binary)) != binary) abort();
        throughComponents(binary);
        break;
      }
      case TStreamOriginalFormat::sofResource: {
        TStringStream in(input), out;
        ObjectResourceToText(in, out);
        break;
      }
      default:
        binaryToText(input);
        throughComponents(input);
        break;
    }
  } catch (const rtl::Exception&) {
    // The reader's and the parser's errors are the answers damaged files get.
  }
  return 0;
}
