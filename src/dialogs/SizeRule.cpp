/*
 * Turns typed sizes into 16-bit values and decides which unit's pair a dialog takes.
 */
#include "SizeRule.h"

#include <cmath>
#include <limits>

namespace cartelio {

std::int16_t SizeValue16(long long value)
{
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        return 0;
    return static_cast<std::int16_t>(value);
}

std::int16_t MillimetresToPixels(int millimetres)
{
    // 10 mm gives 37.795, rounded to 38.
    const long long pixels = std::llround(millimetres * kPixelsPerMm);
    if (pixels > std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::min();
    return static_cast<std::int16_t>(pixels);
}

SizeRule SizeRule::Judge(int pixelFirst, int pixelSecond, int mmFirst, int mmSecond)
{
    const bool pixels = pixelFirst > 0 && pixelSecond > 0;
    const bool millimetres = mmFirst > 0 && mmSecond > 0;
    SizeRule rule;
    // Judge(100, 20, 5, 0) counts one message here: the pixel pair is complete, yet a millimetre
    // box is filled too, so closes ends up false.
    if (pixels && (mmFirst > 0 || mmSecond > 0))
        ++rule.mixedMessages;
    if (millimetres && (pixelFirst > 0 || pixelSecond > 0))
        ++rule.mixedMessages;
    rule.missing = !pixels && !millimetres;
    rule.fromMillimetres = millimetres;
    // The other pair must be exactly 0 in both boxes, not merely incomplete.
    rule.closes = (pixels && mmFirst == 0 && mmSecond == 0) || (millimetres && pixelFirst == 0 && pixelSecond == 0);
    return rule;
}

} // namespace cartelio
