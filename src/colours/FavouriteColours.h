#pragma once

#include "ColourCell.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace cartelio {

// The palette of favourite colours: 13 columns by 10 rows of cells addressed by
// (row, column), and the binary layout of its file "Mis Colores.log": 130 records of
// 24 little-endian bytes in row order (left, right, top, bottom as 32-bit; column, row
// as 16-bit; colour as 32-bit), 3120 bytes in all.
class FavouriteColours {
public:
    static constexpr int kColumns = 13;
    static constexpr int kRows = 10;
    static constexpr int kCellCount = kColumns * kRows;
    static constexpr int kPitch = 25;        // pixels from one cell to the next, both ways
    static constexpr int kOrigin = 1;        // offset of the first cell in the bitmap
    static constexpr int kInset = 3;         // the box starts this far inside left and top
    static constexpr int kRecordSize = 24;
    static constexpr int kFileSize = kCellCount * kRecordSize;
    static constexpr int kBitmapWidth = 336;
    static constexpr int kBitmapHeight = 312;

    // All cells white with the standard geometry.
    FavouriteColours();

    // The cell at (row, column) with the standard geometry and `colour`.
    static ColourCell StandardCell(int row, int column, Colour colour);
    // True when the cell's box lies inside the palette bitmap and is not empty.
    static bool GeometryInside(const ColourCell& cell);

    // Every cell `colour` with the standard geometry.
    void Reset(Colour colour = kWhite);

    // row 0..9, column 0..12; outside that range Cell returns a white standard cell of
    // (0, 0) and SetColour does nothing.
    const ColourCell& Cell(int row, int column) const;
    void SetColour(int row, int column, Colour colour);

    // The 3120 bytes of the file.
    QByteArray ToBytes() const;
    // Reads any content: the number of records is size / 24 rounded to the nearest
    // (a short last record is read as if padded with zero bytes); each record goes to the
    // row and column its own fields name, a later one replacing an earlier one; records
    // naming a row or column out of range are skipped. A record's geometry is kept only
    // when GeometryInside; otherwise its cell gets the standard geometry. Cells that no
    // record fills are black with the standard geometry. Colours keep their low 24 bits.
    static FavouriteColours FromBytes(const QByteArray& bytes);

private:
    static bool InRange(int row, int column) { return row >= 0 && row < kRows && column >= 0 && column < kColumns; }

    std::array<ColourCell, kCellCount> m_cells;
};

} // namespace cartelio
