/*
 * Keeps the palette in memory as a flat array in row order and converts it to and from its file
 * layout. StandardCell computes the regular grid that Reset, and so the constructor, fills the
 * array with. FromBytes starts from a black palette and lays the accepted records over it, using
 * InRange to protect the array index and GeometryInside to decide whether a record's own box can
 * be drawn.
 */
#include "FavouriteColours.h"

#include <QtEndian>

namespace cartelio {

FavouriteColours::FavouriteColours() { Reset(kWhite); }

// Row 2, column 3 gives left 76, right 101, top 51 and bottom 76. A cell's right equals the next
// cell's left, and the inset applied when drawing leaves the gap between their boxes.
ColourCell FavouriteColours::StandardCell(int row, int column, Colour colour)
{
    ColourCell cell;
    cell.left = column * kPitch + kOrigin;
    cell.right = (column + 1) * kPitch + kOrigin;
    cell.top = row * kPitch + kOrigin;
    cell.bottom = (row + 1) * kPitch + kOrigin;
    cell.column = static_cast<std::int16_t>(column);
    cell.row = static_cast<std::int16_t>(row);
    cell.colour = colour;
    return cell;
}

bool FavouriteColours::GeometryInside(const ColourCell& cell)
{
    // 64-bit so that a hand-made record near the 32-bit limits cannot overflow.
    const long long boxLeft = static_cast<long long>(cell.left) + kInset;
    const long long boxTop = static_cast<long long>(cell.top) + kInset;
    // Right and bottom are drawn pixels, so the largest ones accepted are 335 and 311. A box one
    // pixel wide or high still passes.
    return cell.left >= 0 && cell.top >= 0 && boxLeft <= cell.right && boxTop <= cell.bottom &&
           cell.right < kBitmapWidth && cell.bottom < kBitmapHeight;
}

void FavouriteColours::Reset(Colour colour)
{
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            m_cells[row * kColumns + column] = StandardCell(row, column, colour);
}

const ColourCell& FavouriteColours::Cell(int row, int column) const
{
    // Static because the method returns a reference, which must stay valid after the call.
    static const ColourCell outside = StandardCell(0, 0, kWhite);
    return InRange(row, column) ? m_cells[row * kColumns + column] : outside;
}

void FavouriteColours::SetColour(int row, int column, Colour colour)
{
    if (InRange(row, column))
        m_cells[row * kColumns + column].colour = colour;
}

QByteArray FavouriteColours::ToBytes() const
{
    QByteArray bytes(kFileSize, '\0');
    char* out = bytes.data();
    // Fields go out one by one at fixed offsets, so the file depends neither on the machine's byte
    // order nor on the struct's padding.
    for (const ColourCell& cell : m_cells) {
        qToLittleEndian<std::int32_t>(cell.left, out);
        qToLittleEndian<std::int32_t>(cell.right, out + 4);
        qToLittleEndian<std::int32_t>(cell.top, out + 8);
        qToLittleEndian<std::int32_t>(cell.bottom, out + 12);
        qToLittleEndian<std::int16_t>(cell.column, out + 16);
        qToLittleEndian<std::int16_t>(cell.row, out + 18);
        qToLittleEndian<std::int32_t>(cell.colour, out + 20);
        out += kRecordSize;
    }
    return bytes;
}

FavouriteColours FavouriteColours::FromBytes(const QByteArray& bytes)
{
    FavouriteColours favourites;
    favourites.Reset(kBlack);
    // Adding half a record makes the division round: 12 trailing bytes count as one more record,
    // 11 are dropped. A counted last record therefore has at least 12 bytes to copy.
    const qsizetype records = (bytes.size() + kRecordSize / 2) / kRecordSize;
    for (qsizetype n = 0; n < records; ++n) {
        char record[kRecordSize] = {};
        const qsizetype start = n * kRecordSize;
        const qsizetype available = std::min<qsizetype>(kRecordSize, bytes.size() - start);
        std::copy_n(bytes.constData() + start, available, record);

        ColourCell cell;
        cell.left = qFromLittleEndian<std::int32_t>(record);
        cell.right = qFromLittleEndian<std::int32_t>(record + 4);
        cell.top = qFromLittleEndian<std::int32_t>(record + 8);
        cell.bottom = qFromLittleEndian<std::int32_t>(record + 12);
        cell.column = qFromLittleEndian<std::int16_t>(record + 16);
        cell.row = qFromLittleEndian<std::int16_t>(record + 18);
        cell.colour = qFromLittleEndian<std::int32_t>(record + 20) & 0xFFFFFF;
        // Must come before the index is computed below, as row and column are raw file values.
        if (!InRange(cell.row, cell.column))
            continue;
        if (!GeometryInside(cell))
            cell = StandardCell(cell.row, cell.column, cell.colour);
        favourites.m_cells[cell.row * kColumns + cell.column] = cell;
    }
    return favourites;
}

} // namespace cartelio
