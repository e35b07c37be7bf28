/*
 * Pins down the byte layout of the favourite colours and how reading copes with content that does
 * not fit it. Two helpers build records independently of the class, so ToBytes and FromBytes are
 * each compared with bytes laid out by hand as well as with each other. A palette is 10 rows by 13
 * columns, stored row after row as 130 records of 24 bytes. When read, a record is placed by the
 * row and column it carries, not by its position in the file.
 */
#include "colours/FavouriteColours.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

// A 24-byte record as the file stores it.
QByteArray Record(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom, std::int16_t column,
                  std::int16_t row, std::int32_t colour)
{
    // Four 32-bit edges, two 16-bit indexes and a 32-bit colour add up to 24 bytes with no padding
    // between them.
    QByteArray bytes(24, '\0');
    qToLittleEndian(left, bytes.data());
    qToLittleEndian(right, bytes.data() + 4);
    qToLittleEndian(top, bytes.data() + 8);
    qToLittleEndian(bottom, bytes.data() + 12);
    qToLittleEndian(column, bytes.data() + 16);
    qToLittleEndian(row, bytes.data() + 18);
    qToLittleEndian(colour, bytes.data() + 20);
    return bytes;
}

// Builds the record of a cell at its regular place, 25 pixels from one cell to the next. Row 5,
// column 1 gives left 26, right 51, top 126 and bottom 151. The row comes first here, while Record
// takes the column first.
QByteArray StandardRecord(int row, int column, Colour colour)
{
    return Record(column * 25 + 1, (column + 1) * 25 + 1, row * 25 + 1, (row + 1) * 25 + 1,
                  static_cast<std::int16_t>(column), static_cast<std::int16_t>(row), colour);
}

TEST(FavouriteColoursTest, FirstRecordHasTheStandardGeometryAndTheColour)
{
    FavouriteColours favourites;
    favourites.SetColour(0, 0, RgbColour(0x11, 0x22, 0x33));
    const QByteArray bytes = favourites.ToBytes();
    ASSERT_EQ(bytes.size(), 3120);
    const QByteArray expected = QByteArray::fromHex("01000000"
                                                    "1A000000"
                                                    "01000000"
                                                    "1A000000"
                                                    "0000"
                                                    "0000"
                                                    "11223300");
    EXPECT_EQ(bytes.left(24).toHex(' '), expected.toHex(' '));
}

TEST(FavouriteColoursTest, RecordsAreWrittenInRowOrder)
{
    struct Case {
        const char* name;
        int record;   // counted from 1
        int row;
        int column;
    };
    // The record number is row times 13 plus column plus 1, so row 5, column 1 is record 67.
    const Case cases[] = {
        {"last of the first row", 13, 0, 12},
        {"first of the second row", 14, 1, 0},
        {"middle", 67, 5, 1},
        {"last", 130, 9, 12},
    };
    FavouriteColours favourites;
    // Red carries the record number, at most 130 and so within a byte, which makes a misplaced
    // record recognisable.
    for (const Case& c : cases)
        favourites.SetColour(c.row, c.column, RgbColour(c.record, 0, 0x80));
    const QByteArray bytes = favourites.ToBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bytes.mid((c.record - 1) * 24, 24).toHex(' '),
                  StandardRecord(c.row, c.column, RgbColour(c.record, 0, 0x80)).toHex(' '));
    }
}

TEST(FavouriteColoursTest, ReadsBackWhatItWrites)
{
    FavouriteColours favourites;
    favourites.SetColour(0, 0, kRed);
    favourites.SetColour(4, 7, RgbColour(1, 2, 3));
    favourites.SetColour(9, 12, kBlack);
    // Cells are compared whole, so the geometry has to survive the round trip as well as the
    // colour.
    const FavouriteColours read = FavouriteColours::FromBytes(favourites.ToBytes());
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 13; ++column)
            EXPECT_EQ(read.Cell(row, column), favourites.Cell(row, column)) << row << "," << column;
}

TEST(FavouriteColoursTest, ToleratesDamagedContent)
{
    const Colour blue = RgbColour(0, 0, 255);
    struct Expect {
        int row;
        int column;
        ColourCell cell;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<Expect> cells;
    };
    // Cells that no record covers are read as black, unlike a newly constructed palette, which is
    // white.
    const ColourCell black00 = FavouriteColours::StandardCell(0, 0, kBlack);
    // Cutting the record for 0x00ABCDEF to 22 bytes keeps only the colour bytes EF and CD, and the
    // zero padding makes it 0xCDEF. A right edge of 335 and a bottom of 311 are still accepted,
    // while 336, 312, a negative edge or an all-zero rectangle bring back the standard geometry
    // and keep the colour. Rows run from 0 to 9 and columns from 0 to 12; a record outside either
    // range is dropped entirely. The value -2 is 0xFFFFFFFE, whose low 24 bits are 0xFFFFFE.
    const Case cases[] = {
        {"empty: every cell black", {}, {{0, 0, black00}, {9, 12, FavouriteColours::StandardCell(9, 12, kBlack)}}},
        {"fewer than half a record: nothing read", StandardRecord(0, 0, blue).left(11), {{0, 0, black00}}},
        {"a short last record is padded with zeros",
         StandardRecord(0, 0, blue) + StandardRecord(2, 3, 0x00ABCDEF).left(22),
         {{0, 0, FavouriteColours::StandardCell(0, 0, blue)}, {2, 3, FavouriteColours::StandardCell(2, 3, 0xCDEF)}}},
        {"a record goes where its fields say", StandardRecord(6, 2, blue),
         {{0, 0, black00}, {6, 2, FavouriteColours::StandardCell(6, 2, blue)}}},
        {"a later record replaces an earlier one", StandardRecord(1, 1, blue) + StandardRecord(1, 1, kRed),
         {{1, 1, FavouriteColours::StandardCell(1, 1, kRed)}}},
        {"row or column out of range skipped",
         Record(1, 26, 1, 26, 0, 10, blue) + Record(1, 26, 1, 26, 13, 0, blue) + Record(1, 26, 1, 26, -1, 0, blue) +
             Record(1, 26, 1, 26, 0, -1, blue),
         {{0, 0, black00}, {9, 0, FavouriteColours::StandardCell(9, 0, kBlack)}}},
        {"geometry kept when inside the bitmap", Record(300, 335, 200, 311, 4, 4, blue),
         {{4, 4, ColourCell{300, 335, 200, 311, 4, 4, blue}}}},
        {"geometry outside the bitmap replaced",
         Record(-5, 20, 1, 26, 0, 0, blue) + Record(1, 336, 1, 26, 1, 0, blue) + Record(1, 26, 1, 312, 2, 0, blue) +
             Record(2147483647, 2147483647, 1, 26, 3, 0, blue) + Record(0, 0, 0, 0, 4, 0, blue),
         {{0, 0, FavouriteColours::StandardCell(0, 0, blue)},
          {0, 1, FavouriteColours::StandardCell(0, 1, blue)},
          {0, 2, FavouriteColours::StandardCell(0, 2, blue)},
          {0, 3, FavouriteColours::StandardCell(0, 3, blue)},
          {0, 4, FavouriteColours::StandardCell(0, 4, blue)}}},
        {"colour keeps its low 24 bits", StandardRecord(0, 0, -2), {{0, 0, FavouriteColours::StandardCell(0, 0, 0xFFFFFE)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FavouriteColours read = FavouriteColours::FromBytes(c.bytes);
        // Only the listed cells are checked, so each case names the ones its bytes could affect.
        for (const Expect& e : c.cells)
            EXPECT_EQ(read.Cell(e.row, e.column), e.cell) << e.row << "," << e.column;
    }
}

TEST(FavouriteColoursTest, RecordCountRoundsTheLengthToTheNearestRecord)
{
    // A full file followed by 11 stray bytes: still 130 records, the stray bytes ignored.
    FavouriteColours favourites;
    favourites.SetColour(9, 12, kRed);
    QByteArray bytes = favourites.ToBytes() + StandardRecord(9, 12, kBlack).left(11);
    // 3131 bytes divided by 24 is about 130.46, which rounds to 130. Had the stray bytes counted
    // as a record, they would have landed elsewhere and not changed this cell.
    EXPECT_EQ(FavouriteColours::FromBytes(bytes).Cell(9, 12).colour, kRed);
    // 13 stray bytes round up to one more record, read with zero padding: its column,
    // row and colour are then 0, so it lands on the first cell with its own geometry.
    bytes = favourites.ToBytes() + StandardRecord(9, 12, kRed).left(13);
    // 3133 divided by 24 is about 130.54, which rounds to 131.
    const FavouriteColours read = FavouriteColours::FromBytes(bytes);
    // The 13 bytes hold left, right, top and just the lowest byte of bottom. As 251 fits in one
    // byte, the rectangle comes through whole and, lying inside the bitmap, is kept although it
    // belongs to cell (9, 12).
    EXPECT_EQ(read.Cell(0, 0), (ColourCell{301, 326, 226, 251, 0, 0, kBlack}));
    EXPECT_EQ(read.Cell(9, 12).colour, kRed);
}

} // namespace
} // namespace cartelio
