#pragma once

#include <QByteArray>
#include <QString>
#include <limits>

namespace cartelio {

// Plain text files for lined text. A line ends at LF, with an optional CR before it; the
// last line needs no end. Files are streamed: nothing reads more of a file than it needs.

// The number of lines whose length is not zero (a line of blanks counts). Counting stops
// once it passes `stopAbove`, so a huge file is not read to its end just to be refused:
// the result is then stopAbove + 1. An unreadable file counts 0.
int CountFilledLines(const QString& path, int stopAbove = std::numeric_limits<int>::max() - 1);

// The file's lines, each followed by CR LF (an empty file gives one empty line), cut after
// 9999 UTF-16 code units. The bytes are read as UTF-8 when they are valid UTF-8 (a
// leading byte order mark is dropped), otherwise as Windows-1252. Only the start of the
// file that can reach the text is read. An unreadable file gives an empty text.
QString ReadTextFile(const QString& path);

// The decoding rule of ReadTextFile for a run of bytes; `complete` is false when the bytes
// may have been cut inside a character at their end.
QString DecodeTextBytes(const QByteArray& bytes, bool complete = true);

} // namespace cartelio
