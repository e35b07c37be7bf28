/*
 * Holds one constant table that ties each saved format to its setting code, extension, reader and
 * writer, and answers lookups from it. Lookups by setting code and by extension scan the rows,
 * while RowOf indexes them by enum value. WritePictureFile turns away a null image or an empty
 * path, then calls the writer its row names.
 */
#include "PictureFormats.h"

#include "PictureCodec.h"

#include <array>

namespace cartelio {
namespace {

constexpr std::array<PictureFormatRow, 5> kFormats{{
    {PictureFormat::Png, kFormatPng, ".png", true, ReadableFormat::Png, WritePngFile},
    {PictureFormat::Jpeg, kFormatJpeg, ".jpg", true, ReadableFormat::Jpeg, WriteJpegFile},
    {PictureFormat::Gif, kFormatGif, ".gif", true, ReadableFormat::Gif, WriteGifFile},
    {PictureFormat::Tiff, kFormatTiff, ".tif", false, ReadableFormat::Tiff, WriteTiffFile},
    {PictureFormat::Bmp, kFormatBmp, ".bmp", false, ReadableFormat::Bmp, WriteBmpFile},
}};

// RowOf finds a format's row by its place.
static_assert([] {
    // A row out of the enum's order stops the build, since RowOf would then pick another format's
    // writer.
    for (std::size_t i = 0; i < kFormats.size(); ++i)
        if (kFormats[i].format != static_cast<PictureFormat>(i))
            return false;
    return true;
}());

} // namespace

std::span<const PictureFormatRow> PictureFormats() { return kFormats; }

const PictureFormatRow& RowOf(PictureFormat format) { return kFormats[static_cast<std::size_t>(format)]; }

const PictureFormatRow* FormatOfSetting(std::int32_t settingCode)
{
    for (const PictureFormatRow& row : kFormats)
        if (row.settingCode == settingCode)
            return &row;
    return nullptr;
}

const PictureFormatRow* FormatOfExtension(const QString& extension)
{
    // The dot counts: ".JPG" finds the JPEG row, while "jpg" and ".jpeg" find none.
    for (const PictureFormatRow& row : kFormats)
        if (extension.compare(QLatin1String(row.extension), Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

bool WritePictureFile(const QImage& image, const QString& path, PictureFormat format, const QByteArray& payload,
                      QString* failure)
{
    if (image.isNull() || path.isEmpty()) {
        if (failure)
            *failure = UnknownWriteFailure();
        return false;
    }
    return RowOf(format).writer(image, path, payload, failure);
}

} // namespace cartelio
