/*
 * Keeps a table of resources in the engine and opens them as read-only streams. Modules add
 * entries with RegisterResource and drop them with UnregisterResources; TResourceStream finds one
 * through FindResource and reads the registered bytes in place, without a copy. A lock guards the
 * table but not the bytes, which must stay valid while a stream uses them.
 */
#include "platform/vcl/resource_stream.h"

#include <dlfcn.h>

#include <mutex>
#include <vector>

#include "platform/rtl/engine_context.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/vcl/classes_errors.h"

namespace vcl {

namespace {

struct Resource {
  HINSTANCE instance;
  std::string name;
  std::string type;
  std::span<const uint8_t> data;
};

// The resources every module entered at the engine's start.
struct ResourceTable {
  std::mutex lock;
  std::vector<Resource> resources;
};

ResourceTable& resourceTable() { return rtl::engine().part<ResourceTable>(); }

}  // namespace

HINSTANCE ModuleInstance() noexcept {
  Dl_info info{};
  // The function's own address identifies the module it was linked into; 0 means the lookup
  // failed.
  if (dladdr(reinterpret_cast<void*>(&ModuleInstance), &info) == 0) return 0;
  return reinterpret_cast<HINSTANCE>(info.dli_fbase);
}

// Name and type are copied, the data is not. Duplicates aren't refused.
void RegisterResource(HINSTANCE Instance, std::string_view Name, std::string_view Type, std::span<const uint8_t> Data) {
  ResourceTable& table = resourceTable();
  std::lock_guard guard(table.lock);
  table.resources.push_back({Instance, std::string(Name), std::string(Type), Data});
}

void UnregisterResources(HINSTANCE Instance) {
  ResourceTable& table = resourceTable();
  std::lock_guard guard(table.lock);
  std::erase_if(table.resources, [&](const Resource& r) { return r.instance == Instance; });
}

// A linear search under the lock; of several entries that match, the one registered first is
// returned.
std::optional<std::span<const uint8_t>> FindResource(HINSTANCE Instance, std::string_view Name, std::string_view Type) {
  ResourceTable& table = resourceTable();
  std::lock_guard guard(table.lock);
  for (const Resource& r : table.resources)
    if (r.instance == Instance && rtl::sameName(r.name, Name) && rtl::sameName(r.type, Type)) return r.data;
  return std::nullopt;
}

const TClass& TResourceStream::staticClass() {
  static const TClass info("TResourceStream", &TCustomMemoryStream::staticClass(), nullptr);
  return info;
}

TResourceStream::TResourceStream(HINSTANCE Instance, std::string_view ResName, std::string_view ResType) {
  std::optional<std::span<const uint8_t>> data = FindResource(Instance, ResName, ResType);
  if (!data) throw EResNotFound(rtl::formatMessage(rtl::Msg::SResNotFound, ResName));
  // Never written through: Write refuses.
  SetPointer(const_cast<uint8_t*>(data->data()), static_cast<int64_t>(data->size()));
}

// Number 10 is looked up as the name "#10". The caller owns the stream.
TResourceStream* TResourceStream::CreateFromID(HINSTANCE Instance, int32_t ResID, std::string_view ResType) {
  return new TResourceStream(Instance, "#" + std::to_string(ResID), ResType);
}

int32_t TResourceStream::Write(const void*, int32_t) {
  throw EStreamError(std::string(rtl::messageText(rtl::Msg::SCantWriteResourceStreamError)));
}

}  // namespace vcl
