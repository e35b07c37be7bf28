#include "TextFile.h"

#include "PageObject.h"

#include "platform/FileBytes.h"

#include <array>

namespace cartelio {

namespace {

constexpr qint64 kChunk = 64 * 1024;
// More bytes than can ever make 9999 code units: every byte gives at least a third of one.
constexpr qint64 kTextBytes = 3 * (kMaxTextUnits + 1) + 4;

// Windows-1252 code points of the bytes 0x80..0x9F; the five unassigned bytes keep their
// C1 control code point.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString FromWindows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b >= 0x80 && b <= 0x9F ? kHighControls[b - 0x80] : char16_t(b));
    }
    return text;
}

// The length of the valid UTF-8 prefix of `bytes`; -1 when an invalid sequence is met.
// A sequence cut by the end of the bytes ends the prefix when `complete` is false.
qsizetype ValidUtf8Length(const QByteArray& bytes, bool complete)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned int low = 0x80, high = 0xBF;   // range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;          // no overlong forms
            else if (b == 0xED)
                high = 0x9F;         // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;         // nothing above U+10FFFF
        } else {
            return -1;
        }
        for (int k = 1; k < length; ++k) {
            if (i + k >= n)
                return complete ? -1 : i;
            const unsigned char next = p[i + k];
            const unsigned int lo = k == 1 ? low : 0x80;
            const unsigned int hi = k == 1 ? high : 0xBF;
            if (next < lo || next > hi)
                return -1;
        }
        i += length;
    }
    return n;
}

} // namespace

QString DecodeTextBytes(const QByteArray& bytes, bool complete)
{
    const qsizetype valid = ValidUtf8Length(bytes, complete);
    if (valid < 0)
        return FromWindows1252(bytes);
    QByteArrayView view(bytes.constData(), valid);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    return QString::fromUtf8(view);
}

int CountFilledLines(const QString& path, int stopAbove)
{
    RegularFile file(path);   // not a device or FIFO; not past the size it had
    if (!file.open())
        return 0;
    int count = 0;
    qint64 length = 0;        // bytes of the current line, line end excluded
    bool lastWasCr = false;   // the current line's last byte is a CR
    QByteArray chunk;
    while (count <= stopAbove) {
        chunk = file.read(kChunk);
        if (chunk.isEmpty())
            break;
        for (const char c : chunk) {
            if (c == '\n') {
                if (length - (lastWasCr ? 1 : 0) > 0 && ++count > stopAbove)
                    return count;
                length = 0;
                lastWasCr = false;
            } else {
                ++length;
                lastWasCr = c == '\r';
            }
        }
    }
    if (count <= stopAbove && length - (lastWasCr ? 1 : 0) > 0)
        ++count;
    return count;
}

QString ReadTextFile(const QString& path)
{
    RegularFile file(path);   // not a device or FIFO; not past the size it had
    if (!file.open())
        return {};
    const QByteArray bytes = file.read(kTextBytes);
    const bool complete = file.atEnd();
    const QString decoded = DecodeTextBytes(bytes, complete);

    QString text;
    text.reserve(std::min<qsizetype>(decoded.size() + 64, kMaxTextUnits + 2));
    qsizetype start = 0;
    while (text.size() < kMaxTextUnits) {
        qsizetype end = decoded.indexOf(QLatin1Char('\n'), start);
        const bool last = end < 0;
        if (last && start >= decoded.size() && start > 0)
            break;   // the file ended with a line end
        if (last)
            end = decoded.size();
        qsizetype lineEnd = end;
        if (lineEnd > start && decoded[lineEnd - 1] == QLatin1Char('\r'))
            --lineEnd;
        text += QStringView(decoded).sliced(start, lineEnd - start);
        text += QStringLiteral("\r\n");
        if (last)
            break;
        start = end + 1;
    }
    text.truncate(kMaxTextUnits);
    return text;
}

} // namespace cartelio
