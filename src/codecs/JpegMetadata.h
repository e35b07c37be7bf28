#pragma once

#include "codecs/ByteSink.h"
#include "codecs/PictureMetadata.h"

#include <vector>

namespace cartelio {

// A JPEG's segments (PictureMetadata::jpegSegments) as the file of its picture made upright
// carries them, stored with orientation 1: the EXIF block patched (PatchExifUpright, with
// `quarterTurned` when the new stored picture's sides are the old one's exchanged), the
// orientation of the XMP packet set to 1 in place, ICC profiles kept only with
// `keepProfile`, every other segment as it was.
std::vector<JpegSegment> UprightJpegSegments(const std::vector<JpegSegment>& segments, bool quarterTurned,
                                             bool keepProfile);

// The XMP orientation of `packet` (tiff:Orientation="N" or <tiff:Orientation>N</...>) set
// to 1 in place, its length kept.
void PatchXmpOrientation(QByteArray& packet);

// A sink that hands on the JPEG written through it with `segments` put in after its start
// marker and its JFIF segment, if any; the rest as it comes.
ByteSink WithJpegSegments(const ByteSink& sink, std::vector<JpegSegment> segments);
// The same with the segments as they lie in a file (JpegSegmentBytes).
ByteSink WithJpegSegments(const ByteSink& sink, QByteArray segmentBytes);
// `segments` as a JPEG file holds them: FF, the marker, the length, the data, one after another.
QByteArray JpegSegmentBytes(const std::vector<JpegSegment>& segments);

} // namespace cartelio
