#pragma once

#include "ReadableFormat.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <span>

namespace cartelio {

// The formats a page is saved in.
enum class PictureFormat { Png, Jpeg, Gif, Tiff, Bmp };

// The code the configuration stores for each format (the id of its option in the
// configuration dialog).
enum SaveFormat : std::int32_t {
    kFormatPng = 2008,
    kFormatJpeg = 2009,
    kFormatGif = 2010,
    kFormatTiff = 2011,
    kFormatBmp = 2012,
};

// Writes `image` as a whole file at `path`, atomically; `payload` where the format carries
// work (ignored otherwise). False on failure, `path` then untouched, and `failure`, when
// given, says why in the system's words.
using PictureWriter = bool (*)(const QImage& image, const QString& path, const QByteArray& payload,
                               QString* failure);

// One saved format: every name it has, and the code that reads and writes it.
struct PictureFormatRow {
    PictureFormat format;
    SaveFormat settingCode;
    const char* extension;   // lower case, with the dot; what the program gives the files it saves
    bool carriesWork;        // the page's work can travel inside its files (PayloadCarriage.h)
    ReadableFormat reader;   // how its files are told and read by content
    PictureWriter writer;
};

// The table of the five formats, in the order of their setting codes.
std::span<const PictureFormatRow> PictureFormats();

const PictureFormatRow& RowOf(PictureFormat format);
// The format of a setting code; none for a code of no format.
const PictureFormatRow* FormatOfSetting(std::int32_t settingCode);
// The format whose extension is `extension` (with the dot, compared without regard to case);
// none for any other.
const PictureFormatRow* FormatOfExtension(const QString& extension);

} // namespace cartelio
