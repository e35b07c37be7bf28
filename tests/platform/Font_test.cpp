/*
 * Checks how the fonts made by NewFont turn into Qt fonts: pixel size, style, installed family and
 * cell height. Most cases are rows of parameter tables, each run through NewFont and ToQFont and
 * compared with the attributes Qt reports. The family cases depend on the machine, as the
 * Liberation and DejaVu fonts must be installed for them to pass.
 */
#include "platform/Font.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

struct SizeCase {
    int points;
    int pixels;
};

class FontPixelSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FontPixelSize, IsAt96Dpi)
{
    const Font font = NewFont(QStringLiteral("Arial"), GetParam().points, 0);
    // At 96 dpi, 10 points are 13.33 pixels and give 13, while 11 points are 14.67 and give 15.
    // The sign is dropped, so -10 also gives 13. Huge sizes stop at kMaxPixelHeight; the smallest
    // int is among them because its negation does not fit an int.
    EXPECT_EQ(font.PixelHeight(), GetParam().pixels);
    EXPECT_EQ(font.ToQFont().pixelSize(), GetParam().pixels);
}

// round(points * 96 / 72); 0 points means 8.
INSTANTIATE_TEST_SUITE_P(Font, FontPixelSize,
                         ::testing::Values(SizeCase{10, 13}, SizeCase{0, 11}, SizeCase{8, 11}, SizeCase{9, 12},
                                           SizeCase{7, 9}, SizeCase{11, 15}, SizeCase{12, 16}, SizeCase{72, 96},
                                           SizeCase{-10, 13}, SizeCase{100000, Font::kMaxPixelHeight},
                                           SizeCase{-2147483647 - 1, Font::kMaxPixelHeight}));

TEST(Font, NewFontKeepsItsArgumentsAndCutsTheFace)
{
    const Font font = NewFont(QString(40, QLatin1Char('x')), 0, 5, 1, 2, 450);
    // 40 characters go in and 31 are kept.
    EXPECT_EQ(font.face.size(), 31);
    // The 0 passed in is replaced when the font is made, so the stored field already holds 8.
    EXPECT_EQ(font.points, 8);
    EXPECT_EQ(font.styleBits, 5);
    EXPECT_EQ(font.charset, 1);
    EXPECT_EQ(font.pitchAndFamily, 2);
    EXPECT_EQ(font.escapement, 450);
}

struct StyleCase {
    const char* name;
    int bits;
    // On Qt's weight scale, where 400 is normal and 700 is bold.
    int weight;
    bool italic, underline, strikeOut;
};

class FontStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(FontStyles, BitsBecomeQtAttributes)
{
    const StyleCase& c = GetParam();
    const QFont font = NewFont(QStringLiteral("Times New Roman"), 12, c.bits).ToQFont();
    EXPECT_EQ(font.weight(), c.weight);
    EXPECT_EQ(font.italic(), c.italic);
    EXPECT_EQ(font.underline(), c.underline);
    EXPECT_EQ(font.strikeOut(), c.strikeOut);
}

INSTANTIATE_TEST_SUITE_P(Font, FontStyles,
                         ::testing::Values(StyleCase{"Plain", 0, 400, false, false, false},
                                           StyleCase{"Bold", kFontBold, 700, false, false, false},
                                           StyleCase{"Italic", kFontItalic, 400, true, false, false},
                                           StyleCase{"Underline", kFontUnderline, 400, false, true, false},
                                           StyleCase{"StrikeOut", kFontStrikeOut, 400, false, false, true},
                                           StyleCase{"All", 31, 700, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A requested face and the family that must really be used for it.
struct FaceCase {
    const char* asked;
    const char* installed;
};

class FontFaces : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FontFaces, ResolveToInstalledFamilies)
{
    const Font font = NewFont(QString::fromLatin1(GetParam().asked), 10, 0);
    // QFontInfo tells which family was matched, whereas QFont::family() would just repeat the
    // requested name.
    EXPECT_EQ(QFontInfo(font.ToQFont()).family(), QString::fromLatin1(GetParam().installed));
}

// The lower-case row shows that case does not matter, and the last two rows that an installed
// family is kept as it is.
INSTANTIATE_TEST_SUITE_P(Font, FontFaces,
                         ::testing::Values(FaceCase{"Times New Roman", "Liberation Serif"},
                                           FaceCase{"times new roman", "Liberation Serif"},
                                           FaceCase{"Arial", "Liberation Sans"},
                                           FaceCase{"MS Sans Serif", "Liberation Sans"},
                                           FaceCase{"Courier New", "Liberation Mono"},
                                           FaceCase{"Tahoma", "DejaVu Sans"},
                                           FaceCase{"Liberation Serif", "Liberation Serif"},
                                           FaceCase{"DejaVu Sans Mono", "DejaVu Sans Mono"}));

// Height from the top of the ascent to the bottom of the descent, without the spacing between
// lines. Measuring against an image ties the result to that device instead of a screen.
int CellHeight(const QFont& font)
{
    QImage device(1, 1, QImage::Format_RGB32);
    const QFontMetrics metrics(font, &device);
    return metrics.ascent() + metrics.descent();
}

TEST(Font, LeadingBitMakesTheSizeTheWholeCell)
{
    for (int points : {8, 10, 14, 24, 48}) {
        const Font plain = NewFont(QStringLiteral("Times New Roman"), points, 0);
        const Font leading = NewFont(QStringLiteral("Times New Roman"), points, kFontLeading);
        // Without the leading bit the size covers less than the cell, so the cell comes out taller
        // than the size.
        EXPECT_GT(CellHeight(plain.ToQFont()), plain.PixelHeight()) << points;
        // The cell is the size; where the font's whole-pixel sizes jump by two, one pixel less.
        EXPECT_LE(CellHeight(leading.ToQFont()), leading.PixelHeight()) << points;
        // Together with the check above, this allows two values: at 10 points the size is 13, so
        // the cell may be 13 or 12 pixels.
        EXPECT_GE(CellHeight(leading.ToQFont()), leading.PixelHeight() - 1) << points;
        // The cell can shrink to the requested size only if Qt is given a smaller pixel size than
        // for the plain font.
        EXPECT_LT(leading.ToQFont().pixelSize(), plain.ToQFont().pixelSize()) << points;
    }
}

} // namespace
} // namespace cartelio
