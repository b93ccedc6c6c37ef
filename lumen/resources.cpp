/*
 * Serves byte ranges that are linked into the library itself. A fixed table ties a name and a type
 * to a pair of linker symbols, findResource scans it and returns a view without copying, and
 * loadBitmap hands such a view to Qt's BMP decoder.
 */
#include "lumen/resources.h"

#include <algorithm>
#include <array>

// The arrays have no declared bound, so a size comes only from the distance between the two
// symbols.
#define LUMEN_RESOURCE_SYMBOLS(symbol)                                              \
    extern "C" __attribute__((visibility("hidden"))) const std::uint8_t symbol##_begin[]; \
    extern "C" __attribute__((visibility("hidden"))) const std::uint8_t symbol##_end[];

LUMEN_RESOURCE_SYMBOLS(lumen_logomain)
LUMEN_RESOURCE_SYMBOLS(lumen_qor)

namespace lumen {
namespace {

struct Resource {
    std::string_view name;
    ResourceType type;
    const std::uint8_t* begin;
    const std::uint8_t* end;
};

const std::array<Resource, 2> kResources{{
    {"LOGOMAIN", ResourceType::Bitmap, lumen_logomain_begin, lumen_logomain_end},
    {"QOR", ResourceType::RcData, lumen_qor_begin, lumen_qor_end},
}};

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Lengths must match too, so LOGOMAIN2 does not find LOGOMAIN.
bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return asciiUpper(x) == asciiUpper(y); });
}

}  // namespace

std::span<const std::uint8_t> findResource(std::string_view name, ResourceType type) {
    for (const Resource& resource : kResources)
        if (resource.type == type && sameName(resource.name, name)) return {resource.begin, resource.end};
    return {};
}

QImage loadBitmap(std::string_view name) {
    const std::span<const std::uint8_t> bytes = findResource(name, ResourceType::Bitmap);
    if (bytes.empty()) return {};
    return QImage::fromData(bytes.data(), int(bytes.size()), "BMP");
}

}  // namespace lumen
