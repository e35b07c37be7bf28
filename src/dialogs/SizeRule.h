#pragma once

#include <QString>
#include <cstdint>

namespace cartelio {

// Millimetres to pixels on the 96 dpi page.
inline constexpr double kPixelsPerMm = 96.0 / 25.4;

inline const QString kMixedUnitsMessage =
    QStringLiteral("No puedes rellenar tamaño en pixel y milimetros a la vez ...");
inline const QString kMissingSizeMessage =
    QStringLiteral("Rellena Tamaño en pixeles o milimetros ...\r\nGracias !!");

// A number typed in a size box as a signed 16-bit value; one that does not fit becomes 0,
// the value of an empty box: it is no size and leaves the other unit's pair alone.
std::int16_t SizeValue16(long long value);

// round(millimetres * kPixelsPerMm) in 16 bits; -32768 when it does not fit.
std::int16_t MillimetresToPixels(int millimetres);

// The rule of the dialogs that take a pair of sizes either in pixels or in millimetres.
// A pair is complete when both its values are greater than 0.
struct SizeRule {
    int mixedMessages = 0;        // kMixedUnitsMessage is shown this many times (0..2)
    bool missing = false;         // neither pair complete: kMissingSizeMessage, nothing set
    bool fromMillimetres = false; // when not missing: the sizes come from the millimetre pair
    bool closes = false;          // exactly one unit used: the dialog closes

    static SizeRule Judge(int pixelFirst, int pixelSecond, int mmFirst, int mmSecond);
};

} // namespace cartelio
