// The resources modules carry (found by module, name and type, as in a module's resource
// table) and TResourceStream, a read-only stream over one of them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/vcl/memory_stream.h"

namespace vcl {

// A module: the base address at which it is loaded.
using HINSTANCE = uintptr_t;
// The module this code is linked into.
HINSTANCE ModuleInstance() noexcept;

// Names and types compare without regard to case; "#10" stands for the number 10.
inline constexpr std::string_view RT_RCDATA = "#10";

// Modules enter their resources at the engine's start; the data must outlive the entry.
void RegisterResource(HINSTANCE Instance, std::string_view Name, std::string_view Type,
                      std::span<const uint8_t> Data);
void UnregisterResources(HINSTANCE Instance);
// The data, or nothing when the module has no such resource.
std::optional<std::span<const uint8_t>> FindResource(HINSTANCE Instance, std::string_view Name, std::string_view Type);

class TResourceStream : public TCustomMemoryStream {
  VCL_CLASS
 public:
  // EResNotFound "Resource name not found" when the module has none.
  TResourceStream(HINSTANCE Instance, std::string_view ResName, std::string_view ResType);
  static TResourceStream* CreateFromID(HINSTANCE Instance, int32_t ResID, std::string_view ResType);
  // EStreamError: the resource is read only.
  int32_t Write(const void* Buffer, int32_t Count) override;
};

}  // namespace vcl
