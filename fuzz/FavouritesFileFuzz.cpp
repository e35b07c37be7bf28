// The favourite colours file: any bytes as "Mis Colores.log".
#include "FuzzSupport.h"

#include "colours/FavouritesFile.h"

using namespace cartelio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::InputFile input;
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QString& path = input.Write(bytes);

    const FavouriteColours read = ReadFavouritesFile(path);
    for (int row = 0; row < FavouriteColours::kRows; ++row)
        for (int column = 0; column < FavouriteColours::kColumns; ++column) {
            const ColourCell& cell = read.Cell(row, column);
            // The palette is drawn from each cell's box: it never leaves the bitmap.
            FUZZ_CHECK(FavouriteColours::GeometryInside(cell));
            FUZZ_CHECK(cell.row == row && cell.column == column);
            FUZZ_CHECK((cell.colour & ~0xFFFFFF) == 0);
        }

    // What is written reads back the same, and is always the full 130 records.
    FUZZ_CHECK(!WriteFavouritesFile(path, read).has_value());
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    FUZZ_CHECK(file.size() == FavouriteColours::kFileSize);
    file.close();
    const FavouriteColours again = ReadFavouritesFile(path);
    for (int row = 0; row < FavouriteColours::kRows; ++row)
        for (int column = 0; column < FavouriteColours::kColumns; ++column)
            FUZZ_CHECK(again.Cell(row, column) == read.Cell(row, column));
    return 0;
}
