// The library's embedded resources, found by type and name as in a module's resource table.
#pragma once

#include <QImage>
#include <cstdint>
#include <span>
#include <string_view>

namespace lumen {

enum class ResourceType { Bitmap = 2, RcData = 10 };

inline constexpr std::string_view kLogoResource = "logomain";
// The restarter program, carried for the host; nothing in the library reads it.
inline constexpr std::string_view kRekindleResource = "QOR";

// The bytes of a resource, empty when there is none; names compare without regard to case.
std::span<const std::uint8_t> findResource(std::string_view name, ResourceType type);

// A bitmap resource decoded; a null image when it is missing or cannot be decoded.
QImage loadBitmap(std::string_view name);

}  // namespace lumen
