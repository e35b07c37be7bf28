#pragma once

#include "codecs/PictureFormats.h"
#include "codecs/PictureLimits.h"
#include "codecs/PictureMetadata.h"
#include "codecs/PictureRows.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

namespace cartelio {

// The resolution of a picture whose file gives none.
inline constexpr double kDefaultPictureDotsPerInch = 96.0;

enum class PictureReadResult {
    Ok,
    Missing,     // no such file
    Undecodable, // not a picture the codecs can read, damaged, or too large
};

// Reads a picture at its natural size into Format_RGB32, transparent parts white, upright
// (the EXIF orientation of a JPEG, PNG, TIFF or WebP applied), in sRGB (an embedded profile,
// a PNG's cHRM and gAMA, a CMYK JPEG's inks converted: ColourConversion.h), its dots per
// metre the file's resolution (kDefaultPictureDotsPerInch when it gives none). The
// format is found from the content, not the name, among PNG (decoded by libpng), JPEG, GIF,
// BMP, TIFF, ICO and WebP (ReadableFormat.h); any other content is undecodable. What
// the headers declare is judged before anything is decoded (PictureProbe.h): a size over
// kMaxPicturePixels, data too short for the size, or a JPEG's scans past their bound give
// the failure at once. Only a regular file is read (a device, FIFO or socket is undecodable,
// unread), and only as far as it went when opened (platform/FileBytes.h). A null image with
// `result` set on failure. With `bytes`, a file of at most kMaxKeptPictureBytes is read
// whole and decoded from memory, and its bytes are left there when they gave the picture;
// otherwise `bytes` is empty.
QImage ReadPictureFile(const QString& path, PictureReadResult* result = nullptr, QByteArray* bytes = nullptr);
// How a picture is read: Shown as above (upright, in sRGB, with its resolution), or
// AsStored, its pixels as the file holds them (no orientation, no colour conversion, 96 dpi),
// as the program read pictures before it showed them so: the pictures of older saved work.
enum class PictureReading { Shown, AsStored };
// The same for the bytes of a picture file held in memory.
QImage ReadPictureData(const QByteArray& bytes, PictureReadResult* result = nullptr,
                       PictureReading reading = PictureReading::Shown);
// Decodes `bytes` as ReadPictureData does, in this process: what a decoder process runs.
QImage DecodePictureInProcess(const QByteArray& bytes, PictureReadResult* result = nullptr,
                              PictureReading reading = PictureReading::Shown);

// Writes `image` in `format` (PictureFormats.h) to a temporary file in the same folder and
// renames it over `path`; on failure `path` is untouched. JPEG at quality 100 without chroma
// subsampling; GIF with a median-cut palette and Floyd-Steinberg dithering, exact for images
// of at most 256 colours; TIFF with LZW; PNG as 8-bit RGB by the parallel writer
// (PngWriter.h). A non-empty `payload` travels inside a PNG, JPEG or GIF file as
// PayloadCarriage.h says (for PNG the private chunk kPayloadChunk after the image data); TIFF
// and BMP are written without it, and an empty one leaves every file as it is without.
// On failure `failure`, when given, gets the reason: the file's error string as Qt gives it
// in the system's language (AtomicFileWriter::ErrorText), or UnknownWriteFailure when the
// file was not at fault.
bool WritePictureFile(const QImage& image, const QString& path, PictureFormat format,
                      const QByteArray& payload = {}, QString* failure = nullptr);
// The writers of the table of formats, one a format, as WritePictureFile says.
bool WritePngFile(const QImage& image, const QString& path, const QByteArray& payload, QString* failure);
bool WriteJpegFile(const QImage& image, const QString& path, const QByteArray& payload, QString* failure);
bool WriteGifFile(const QImage& image, const QString& path, const QByteArray& payload, QString* failure);
bool WriteTiffFile(const QImage& image, const QString& path, const QByteArray& payload, QString* failure);
bool WriteBmpFile(const QImage& image, const QString& path, const QByteArray& payload, QString* failure);

// The reason given for a picture that was not written although its file was not at fault
// (the encoder refused it): Qt's "Unknown error", translated.
QString UnknownWriteFailure();
// The reason given for a name whose format none of the writers knows: Qt's "Unsupported
// image format", translated.
QString UnsupportedFormatFailure();

// What a written file keeps of its source's metadata, where its format has a place for it.
struct KeptMetadata {
    // JPEG: APP1..APP14 or COM segments of at most 65533 bytes each, after its JFIF header.
    std::vector<JpegSegment> jpegSegments;
    // PNG: an eXIf chunk holding this TIFF-structured EXIF block and an iTXt chunk
    // "XML:com.adobe.xmp" holding this XMP packet, each before the image data when not empty.
    QByteArray exif;
    QByteArray xmp;
};

// Writes a picture of `size` whose rows come from `rows` as WritePictureFile writes an
// image, at `dotsPerMeter` (empty: the resolution a new image of this process has), with
// `kept` where the format has its place (JPEG and PNG; GIF, BMP and Qt's TIFF writer have
// none). PNG and JPEG take the rows as they are made, so no raster of the whole picture is
// held; the other formats gather them into one first.
bool WritePictureRows(QSize size, const PictureRows& rows, const QString& path, PictureFormat format,
                      QString* failure = nullptr, QSize dotsPerMeter = {}, const KeptMetadata& kept = {});

// A picture's resolution in dots per inch, from its dots per metre (to 1/100, a whole number
// where it is that within what whole dots per metre can say).
QSizeF DotsPerInchOf(const QImage& image);
// `image` marked `dotsPerInch` without a copy of its pixels: a read-only view of them, valid
// while `image` is alive and unchanged.
QImage WithDotsPerInch(const QImage& image, QSizeF dotsPerInch);

// True when the codecs needed to read pictures and to write the five formats are there.
bool PictureCodecsAvailable();

} // namespace cartelio
