/*
 * Checks how text files become one string with CR LF line ends, how their filled lines are
 * counted, and how bytes are decoded as UTF-8 or, failing that, as Windows-1252. Tables pair
 * fixtures or raw bytes with the expected text. The remaining tests write their own files into a
 * temporary directory that lasts as long as the test.
 */
#include "page/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

QString Fixture(const char* name) { return QStringLiteral(CARTELIO_TEST_DATA "/text/") + QLatin1String(name); }

// `file` closes on return, which flushes the bytes before a test reads them; `dir` must outlive
// that reading, as its destructor deletes the files.
QString WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(TextFile, ReadsLinesEndedByLfWithOptionalCr)
{
    struct Case {
        const char* name;
        const char* fixture;
        QString text;
        int filled;
    };
    // In the second case the line of two spaces counts as filled, the empty one does not, and a
    // lone CR ends no line: 4 in all.
    const Case cases[] = {
        {"three lines", "a-bb-ccc.txt", QStringLiteral("a\r\nbb\r\nccc\r\n"), 3},
        {"mixed ends, bom, blanks and a last line without end", "mixed-ends.txt",
         QStringLiteral("uno\r\n\r\n  \r\ndos\rtres\r\ncuatro\r\n"), 4},
        {"utf-8", "utf8.txt", QStringLiteral("Camión €\r\nseñal\r\n"), 2},
        {"windows-1252", "cp1252.txt", QStringLiteral("Camión €\r\nseñal\r\n"), 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadTextFile(Fixture(c.fixture)), c.text) << c.name;
        EXPECT_EQ(CountFilledLines(Fixture(c.fixture)), c.filled) << c.name;
    }
}

TEST(TextFile, EmptyAndMissingFiles)
{
    QTemporaryDir dir;
    const QString empty = WriteFile(dir, "empty.txt", {});
    EXPECT_EQ(ReadTextFile(empty), QStringLiteral("\r\n"));
    EXPECT_EQ(CountFilledLines(empty), 0);
    // A null QString equals an empty one, so this does not tell them apart.
    EXPECT_EQ(ReadTextFile(dir.filePath(QStringLiteral("none.txt"))), QString());
    EXPECT_EQ(CountFilledLines(dir.filePath(QStringLiteral("none.txt"))), 0);
}

TEST(TextFile, DecodesUtf8OnlyWhenValid)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        // False leaves out a sequence cut at the end instead of falling back to Windows-1252.
        bool complete;
        QString text;
    };
    const Case cases[] = {
        {"ascii", "abc", true, QStringLiteral("abc")},
        {"two-byte", "\xc3\xb1", true, QStringLiteral("ñ")},
        {"four-byte", "\xf0\x9f\x98\x80", true, QString::fromUtf8("\xf0\x9f\x98\x80")},
        {"lone continuation byte", "a\x80z", true, QStringLiteral("a€z")},
        {"overlong slash", "\xc0\xaf", true, QStringLiteral("À¯")},
        {"encoded surrogate", "\xed\xa0\x80", true, QStringLiteral("í\u00a0€")},
        {"sequence cut at the end of a whole file", "ab\xc3", true, QStringLiteral("abÃ")},
        {"sequence cut at the end of a read", "ab\xc3", false, QStringLiteral("ab")},
        {"unassigned windows-1252 byte", "\x81", true, QString(QChar(0x81))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeTextBytes(c.bytes, c.complete), c.text) << c.name;
}

// The cut falls inside the first line, so no line end follows it; counting goes on past it to the
// second.
TEST(TextFile, KeepsTheFirst9999Units)
{
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "long.txt", QByteArray(20000, 'x') + "\nmore\n");
    const QString text = ReadTextFile(path);
    EXPECT_EQ(text.size(), 9999);
    EXPECT_EQ(text, QString(9999, QLatin1Char('x')));
    EXPECT_EQ(CountFilledLines(path), 2);
}

// A count past the limit comes back as the limit plus one: 101 lines with a limit of 50 give 51.
TEST(TextFile, CountingStopsOncePastTheLimit)
{
    QTemporaryDir dir;
    QByteArray bytes;
    for (int i = 0; i < 101; ++i)
        bytes += "line\n";
    const QString path = WriteFile(dir, "many.txt", bytes);
    EXPECT_EQ(CountFilledLines(path), 101);
    EXPECT_EQ(CountFilledLines(path, 100), 101);
    EXPECT_EQ(CountFilledLines(path, 50), 51);
}

} // namespace
} // namespace cartelio
