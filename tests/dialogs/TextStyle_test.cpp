/*
 * Checks the style record on its own, without a dialog: its defaults, the packing of its five
 * flags into one number, the fonts derived from it, and the copy that leaves out the fields edited
 * in place.
 */
#include "dialogs/TextStyle.h"

#include <gtest/gtest.h>

namespace cartelio {
namespace {

TEST(TextStyle, StartsAsTimesNewRoman10BlackOnWhite)
{
    const TextStyle style;
    EXPECT_EQ(style.faceName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(style.pointSize, 10);
    EXPECT_EQ(style.backColour, kWhite);
    EXPECT_EQ(style.textColour, kBlack);
    EXPECT_EQ(StyleBits(style), 0);
    EXPECT_EQ(style.angled, 0);
    EXPECT_EQ(style.angleDegrees, 0);
}

// Flags are plain integers, and just the value 1 counts. All five give 1 + 2 + 4 + 8 + 16 = 31,
// while a bold of 2 adds nothing and an italic of -1 beside leading leaves 16.
TEST(TextStyle, StyleBitsCountOnlyFlagsThatAreExactlyOne)
{
    struct Case {
        const char* name;
        int bold, italic, underline, strikeout, leading;
        int bits;
    };
    const Case cases[] = {
        {"bold", 1, 0, 0, 0, 0, 1},         {"italic", 0, 1, 0, 0, 0, 2},
        {"underline", 0, 0, 1, 0, 0, 4},    {"strikeout", 0, 0, 0, 1, 0, 8},
        {"leading", 0, 0, 0, 0, 1, 16},     {"all", 1, 1, 1, 1, 1, 31},
        {"two is not one", 2, 0, 0, 0, 0, 0}, {"minus one is not one", 0, -1, 0, 0, 1, 16},
    };
    for (const Case& c : cases) {
        TextStyle style;
        style.bold = c.bold;
        style.italic = c.italic;
        style.underline = c.underline;
        style.strikeout = c.strikeout;
        style.leading = c.leading;
        EXPECT_EQ(StyleBits(style), c.bits) << c.name;
    }
}

TEST(TextStyle, LineFontTurnsOnlyWhenAngled)
{
    TextStyle style;
    style.bold = 1;
    // The angle is set while `angled` is still 0, so it must have no effect on the first font.
    style.angleDegrees = 45;
    const Font flat = LineFont(style);
    EXPECT_EQ(flat.escapement, 0);
    EXPECT_EQ(flat.charset, 0);
    EXPECT_EQ(flat.styleBits, 1);

    style.angled = 1;
    const Font turned = LineFont(style);
    // The escapement is ten times the degrees, 45 * 10 = 450, and the charset changes along with
    // it. StyleFont ignores the angle even when `angled` is set.
    EXPECT_EQ(turned.escapement, 450);
    EXPECT_EQ(turned.charset, 1);
    EXPECT_EQ(turned.face, QStringLiteral("Times New Roman"));
    EXPECT_EQ(turned.points, 10);
    EXPECT_EQ(StyleFont(style).escapement, 0);
}

// The last four fields set here are the ones the dialog reports as they change. `to` must keep its
// defaults for them, or a copy would overwrite values that are already in effect.
TEST(TextStyle, WorkingFieldsLeaveTheInPlaceFieldsAlone)
{
    TextStyle from;
    from.faceName = QStringLiteral("DejaVu Sans");
    from.pointSize = 22;
    from.italic = 1;
    from.backColour = kNoColour;
    from.textColour = kRed;
    from.angled = 1;
    from.angleDegrees = 30;
    from.transparentBack = 1;
    from.savedBackColour = 0x123456;

    TextStyle to;
    CopyWorkingFields(from, to);
    EXPECT_EQ(to.faceName, from.faceName);
    EXPECT_EQ(to.pointSize, 22);
    EXPECT_EQ(to.italic, 1);
    EXPECT_EQ(to.backColour, kNoColour);
    EXPECT_EQ(to.textColour, kRed);
    EXPECT_EQ(to.angled, 0);
    EXPECT_EQ(to.angleDegrees, 0);
    EXPECT_EQ(to.transparentBack, 0);
    EXPECT_EQ(to.savedBackColour, 0);
}

} // namespace
} // namespace cartelio
