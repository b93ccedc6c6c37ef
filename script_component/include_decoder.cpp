/*
 * Converts an include file's text in place and calls the note only when a file name is converted
 * for the first time.
 */
#include "script_component/include_decoder.h"

#include <optional>

#include "script_component/source_text.h"

namespace script_component {

void IncludeDecoder::decode(void* data, const std::string& fileName, std::string& text) {
  auto& self = *static_cast<IncludeDecoder*>(data);
  std::optional<std::string> codePage = decodeLegacySource(text);
  if (codePage && self.noted_.insert(fileName).second) self.note_(fileName, *codePage);
}

}  // namespace script_component
