#pragma once

#include <QColor>
#include <QRgb>
#include <cstdint>

namespace cartelio {

// A colour as the program stores it: 0x00BBGGRR, red in the low byte.
// In drawing operations kDefaultColour (-1) stands for the default colour and
// kNoColour (-2) for no fill or no text background.
using Colour = std::int32_t;

inline constexpr Colour kDefaultColour = -1;
inline constexpr Colour kNoColour = -2;
inline constexpr Colour kWhite = 0xFFFFFF;
inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kRed = 0x0000FF;

constexpr Colour RgbColour(int red, int green, int blue)
{
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}
constexpr int RedOf(Colour c) { return c & 0xFF; }
constexpr int GreenOf(Colour c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(Colour c) { return (c >> 16) & 0xFF; }

// Opaque QRgb (0xAARRGGBB) of a real colour; the special values must be resolved first.
constexpr QRgb ToQRgb(Colour c)
{
    return 0xFF000000u | (static_cast<QRgb>(RedOf(c)) << 16) | (static_cast<QRgb>(GreenOf(c)) << 8) |
           static_cast<QRgb>(BlueOf(c));
}
constexpr Colour FromQRgb(QRgb rgb)
{
    return RgbColour(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                     static_cast<int>(rgb & 0xFF));
}
inline QColor ToQColor(Colour c) { return QColor::fromRgb(ToQRgb(c)); }
inline Colour FromQColor(const QColor& c) { return RgbColour(c.red(), c.green(), c.blue()); }

} // namespace cartelio
