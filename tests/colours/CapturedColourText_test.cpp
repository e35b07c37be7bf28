/*
 * Checks that a colour is written as a hexadecimal text with blue, green and red from left to
 * right.
 */
#include "colours/CapturedColourText.h"

#include <gtest/gtest.h>

namespace cartelio {
namespace {

TEST(CapturedColourTextTest, ShowsTheValueInBlueGreenRedOrder)
{
    struct Case {
        const char* name;
        Colour colour;
        const char* text;
    };
    // In orange, red 255, green 128 and blue 64 are FF, 80 and 40, which reversed give 4080FF
    // after the leading 00.
    const Case cases[] = {
        {"white", RgbColour(255, 255, 255), "&H00FFFFFF"},
        {"orange", RgbColour(255, 128, 64), "&H004080FF"},
        {"pure red", RgbColour(255, 0, 0), "&H000000FF"},
        {"pure blue", RgbColour(0, 0, 255), "&H00FF0000"},
        {"black", kBlack, "&H00000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CapturedColourText(c.colour), QString::fromLatin1(c.text)) << c.name;
}

} // namespace
} // namespace cartelio
