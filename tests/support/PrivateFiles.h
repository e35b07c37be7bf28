#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace cartelio::testing {

// Picture files such as a phone or an editor leaves, each carrying every kind of private
// detail its format can hold beside the pixels, all spelled with the strings of
// PrivateStrings().
//   JPEG: a JFIF segment with a thumbnail, EXIF (APP1) with a GPS position and an author,
//         XMP (APP1), IPTC (APP13), MPF (APP2), a comment, and a second picture and a
//         motion-photo tail after EOI; an Adobe segment and an ICC profile that are kept.
//   PNG:  tEXt, zTXt, iTXt, eXIf and tIME chunks, and bytes after IEND.
QByteArray PrivateJpeg(const QImage& picture);
QByteArray PrivatePng(const QImage& picture);
// The strings each of those files spells in its private parts; none is in the pixels.
const QList<QByteArray>& PrivateStrings();
// The entropy-coded data of a JPEG's first scan (between its SOS segment and the next marker).
QByteArray FirstScanData(const QByteArray& jpeg);
// True when `haystack` holds any run of `length` bytes of `data` starting at a multiple of
// `length` / 2 (so that every run of 1.5 x `length` bytes of it is looked for).
bool HoldsRunOf(const QByteArray& haystack, const QByteArray& data, qsizetype length);

} // namespace cartelio::testing
