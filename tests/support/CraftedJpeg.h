#pragma once

#include <QByteArray>

namespace cartelio::testing {

// How a JPEG made by libjpeg for a test is coded.
struct JpegShape {
    int width = 64, height = 64;
    int components = 3;   // 1 grey, 3 YCbCr, 4 CMYK
    int h = 1, v = 1;     // sampling of the first component; the others take one block
    bool progressive = false;
    bool perComponentScans = false;   // sequential, one scan for each component
    int grain = 40;                   // 0: smooth fields only
    bool flat = false;                // every pixel mid grey: next to no scan data
    int restartRows = 0;              // restart markers every this many rows of MCUs
    int restartMcus = 0;              // or every this many MCUs
    bool optimized = false;           // Huffman tables made for the picture
};

// A JPEG of a picture of smooth fields and grain, coded as `shape` says; empty on failure.
QByteArray MakeJpeg(const JpegShape& shape);

// `jpeg` with its frame's declared size made `width` x `height`, nothing else changed.
QByteArray WithDeclaredSize(QByteArray jpeg, int width, int height);

// `jpeg` with its last scan repeated until it has `scans` scans.
QByteArray WithScansRepeated(const QByteArray& jpeg, int scans);

} // namespace cartelio::testing
