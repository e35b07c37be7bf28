#pragma once

#include <QtGlobal>

#include <cstdint>

namespace cartelio {

// Pictures larger than this many pixels are refused when read, turned or rebuilt. The fuzz
// build takes fewer, so that whatever a fuzzed input may legitimately cost fits in the
// fuzzer's memory limit and a picture costing more is a finding (fuzz/README.md).
#ifdef CARTELIO_FUZZ_LIMITS
inline constexpr std::int64_t kMaxPicturePixels = 16'000'000;
#else
inline constexpr std::int64_t kMaxPicturePixels = 250'000'000;
#endif

// Files up to this size can be kept in memory as read, beside their picture.
inline constexpr qsizetype kMaxKeptPictureBytes = 512 * 1024 * 1024;

} // namespace cartelio
