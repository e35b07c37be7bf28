#pragma once

#include <QtGlobal>

#include <cstdint>

namespace cartelio {

// Pictures larger than this many pixels are refused when read, turned or rebuilt.
inline constexpr std::int64_t kMaxPicturePixels = 250'000'000;

// Files up to this size can be kept in memory as read, beside their picture.
inline constexpr qsizetype kMaxKeptPictureBytes = 512 * 1024 * 1024;

} // namespace cartelio
