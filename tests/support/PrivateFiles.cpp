/*
 * Builds JPEG and PNG files with known strings planted outside the pixel data, and offers byte
 * searches to examine such files. Each builder lets Qt encode the picture, cuts the result right
 * after its header, splices in hand-made segments or chunks, and appends bytes after the image's
 * end. The strings come from one shared list, picked by index.
 */
#include "PrivateFiles.h"

#include <QBuffer>
#include <QtEndian>

#include <zlib.h>

namespace cartelio::testing {
namespace {

QByteArray Encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// The stored length is big-endian and counts its own two bytes but not the marker: 38 bytes of
// data store 40, as 00 28. Data must stay within 65533 bytes to fit the 16-bit field.
QByteArray Segment(unsigned char marker, const QByteArray& data)
{
    QByteArray segment("\xFF", 1);
    segment += static_cast<char>(marker);
    const auto length = static_cast<quint16>(data.size() + 2);
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    return segment + data;
}

// Layout is length, type, data, CRC. The length covers the data alone, while the CRC covers type
// and data, hence the skip of 4 bytes.
QByteArray Chunk(const char* type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian(static_cast<quint32>(data.size()), chunk.data());
    chunk += QByteArray(type, 4) + data;
    const auto crc = static_cast<quint32>(crc32(
        0, reinterpret_cast<const Bytef*>(chunk.constData() + 4), static_cast<uInt>(chunk.size() - 4)));
    QByteArray tail(4, '\0');
    qToBigEndian(crc, tail.data());
    return chunk + tail;
}

} // namespace

// The order matters, since the builders index into it: 0 to 5 go into JPEG segments, 7 to 10 into
// PNG chunks, and 6 into the tail of both.
const QList<QByteArray>& PrivateStrings()
{
    static const QList<QByteArray> strings = {
        "GPSLatitude 40.4168N", "Autora Lucia Secreta", "xmp:CreatorTool SecretoCam", "IPTC Calle Mayor 12",
        "MPF segunda foto",    "Comentario privado",   "MotionPhoto video",          "PNG texto privado",
        "PNG comprimido",      "PNG internacional",    "PNG exif autor",
    };
    return strings;
}

QByteArray PrivateJpeg(const QImage& picture)
{
    const QList<QByteArray>& s = PrivateStrings();
    const QByteArray plain = Encoded(picture, "jpg", 90);
    // Qt writes SOI and its own JFIF segment first; everything goes after them.
    const qsizetype jfifEnd = 4 + ((static_cast<unsigned char>(plain[4]) << 8) | static_cast<unsigned char>(plain[5]));
    QByteArray thumb(3 * 4 * 2, '\x7F');   // a 4 x 2 RGB thumbnail
    // The explicit size keeps the bytes after the first NUL; the last two bytes are the
    // thumbnail's width and height, matching `thumb`.
    QByteArray jfif("JFIF\0\x01\x02\x01\x00\x48\x00\x48\x04\x02", 14);
    QByteArray adobe("Adobe\0\x64\x00\x00\x00\x00\x00", 12);
    QByteArray icc = QByteArray("ICC_PROFILE\0\x01\x01", 14) + QByteArray(128, '\x11');
    QByteArray inserted = Segment(0xE0, jfif + thumb) + Segment(0xE1, "Exif\0\0" + s[0] + '\0' + s[1]) +
                          Segment(0xE1, "http://ns.adobe.com/xap/1.0/\0" + s[2]) +
                          Segment(0xED, "Photoshop 3.0\0" + s[3]) + Segment(0xE2, "MPF\0" + s[4]) +
                          Segment(0xFE, s[5]) + Segment(0xEE, adobe) + Segment(0xE2, icc);
    // Keeps SOI and skips Qt's own JFIF segment, so the one with the thumbnail takes its place.
    QByteArray file = plain.left(2) + inserted + plain.mid(jfifEnd);
    // After EOI: a second picture and a video, as phones append them.
    return file + Encoded(picture.scaled(8, 8), "jpg") + s[6] + QByteArray(64, '\x42');
}

QByteArray PrivatePng(const QImage& picture)
{
    const QList<QByteArray>& s = PrivateStrings();
    const QByteArray plain = Encoded(picture, "png");
    // The 8-byte signature, then IHDR: 4 length + 4 type + 13 data + 4 CRC = 25.
    const qsizetype afterHeader = 8 + 25;
    // compressBound gives the worst-case size; compress then sets zippedSize to the bytes really
    // used, and only those go into the chunk.
    QByteArray zipped(compressBound(static_cast<uLong>(s[8].size())), '\0');
    uLongf zippedSize = static_cast<uLongf>(zipped.size());
    compress(reinterpret_cast<Bytef*>(zipped.data()), &zippedSize, reinterpret_cast<const Bytef*>(s[8].constData()),
             static_cast<uLong>(s[8].size()));
    // zTXt's text is deflated; its keyword is not, so it spells the string too.
    const QByteArray inserted = Chunk("tEXt", "Author\0" + s[7]) + Chunk("zTXt", s[8] + "\0\0" + zipped.left(zippedSize)) +
                                Chunk("iTXt", "Comment\0\0\0\0\0" + s[9]) + Chunk("eXIf", "MM\0*" + s[10]) +
                                Chunk("tIME", QByteArray("\x07\xEA\x0C\x1A\x01\x02\x03", 7));
    return plain.left(afterHeader) + inserted + plain.mid(afterHeader) + s[6];
}

QByteArray FirstScanData(const QByteArray& jpeg)
{
    // Starts after SOI and hops from segment to segment by their lengths until SOS (0xDA). Without
    // one the result is empty.
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        const qsizetype length = (static_cast<unsigned char>(jpeg[at + 2]) << 8) | static_cast<unsigned char>(jpeg[at + 3]);
        at += 2 + length;
        if (marker != 0xDA)
            continue;
        qsizetype end = at;
        // FF 00 is a stuffed data byte and FF D0 to FF D7 are restart markers, so both stay in the
        // scan; another pair such as FF D9 ends it.
        while (end + 1 < jpeg.size() &&
               !(static_cast<unsigned char>(jpeg[end]) == 0xFF && static_cast<unsigned char>(jpeg[end + 1]) != 0 &&
                 (static_cast<unsigned char>(jpeg[end + 1]) < 0xD0 || static_cast<unsigned char>(jpeg[end + 1]) > 0xD7)))
            ++end;
        return jpeg.mid(at, end - at);
    }
    return {};
}

bool HoldsRunOf(const QByteArray& haystack, const QByteArray& data, qsizetype length)
{
    // Windows overlap by half: 40 bytes with a length of 16 are tried at 0, 8, 16 and 24. `length`
    // must be at least 2 for the step to advance, and data shorter than `length` gives false.
    for (qsizetype at = 0; at + length <= data.size(); at += length / 2)
        if (haystack.contains(data.mid(at, length)))
            return true;
    return false;
}

} // namespace cartelio::testing
