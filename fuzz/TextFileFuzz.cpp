// The text file of the lined text: any bytes, counted and read.
#include "FuzzSupport.h"

#include "page/PageObject.h"
#include "page/TextFile.h"

using namespace cartelio;

namespace {

// The lines of `bytes` as the reader defines them: split at LF, a CR before it dropped.
QList<QByteArray> Lines(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::InputFile input;
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QString& path = input.Write(bytes);

    const QList<QByteArray> lines = Lines(bytes);
    int filled = 0;
    for (const QByteArray& line : lines)
        if (!line.isEmpty())
            ++filled;
    FUZZ_CHECK(CountFilledLines(path) == filled);
    FUZZ_CHECK(CountFilledLines(path, 3) == std::min(filled, 4));

    const QString text = ReadTextFile(path);
    FUZZ_CHECK(text.size() <= kMaxTextUnits);
    // Only the start of a longer file is read, and a cut there may change how it decodes.
    if (bytes.size() > 30000)
        return 0;
    // Each line followed by CR LF, a file that ends with a line end having no empty last
    // line, the whole cut at the limit.
    QString expected;
    const QString decoded = DecodeTextBytes(bytes);
    QStringList decodedLines = decoded.split(QLatin1Char('\n'));
    if (decodedLines.size() > 1 && decodedLines.back().isEmpty())
        decodedLines.removeLast();
    for (QString line : decodedLines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        expected += line + QStringLiteral("\r\n");
        if (expected.size() >= kMaxTextUnits)
            break;
    }
    expected.truncate(kMaxTextUnits);
    FUZZ_CHECK(text == expected);
    return 0;
}
