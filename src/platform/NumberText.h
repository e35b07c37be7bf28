#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

namespace cartelio {

// Reads a number the way the program reads numbers everywhere: leading blanks (spaces,
// tabs, line breaks) are skipped, the decimal number the text starts with is taken
// (an optional sign, digits, an optional fraction), 0 when it starts with none, and a
// fraction is rounded to the nearest integer, halves away from zero ("12.6" -> 13,
// "-2.5" -> -3). Any text length is read; magnitudes beyond +-9e18 are clamped there.
long long ReadNumberText(QStringView text);

// ReadNumberText clamped into the signed 32-bit range.
std::int32_t ReadNumberText32(QStringView text);

// The settings file's number text: the decimal integer preceded by one blank when it is
// not negative (" 10", " 0"), by its minus sign when it is ("-5").
QString WriteNumberText(long long value);

} // namespace cartelio
