/*
 * Writes files of repeatable noise and reads them back through RegularFile and ReadWholeFile,
 * comparing the bytes. RegularFile is expected to refuse devices, fifos and folders, to tell these
 * from missing names through Result(), and to keep to the size a file had when it was opened. Data
 * must have left the writing QFile's buffer before the reader opens the same path.
 */
#include "platform/FileBytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace cartelio {
namespace {

// The size is also the seed, so the same size gives the same bytes in each run. The loop writes
// each byte, which is why the array can start uninitialized; size 0 gives an empty array.
QByteArray Noise(qsizetype size)
{
    std::mt19937 random(static_cast<unsigned>(size));
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = static_cast<char>(random());
    return bytes;
}

// Small files are read whole, large ones in parts on several cores, sizes that do and do not
// divide into parts: the same bytes as on the disk either way.
TEST(FileBytes, ReadsTheWholeFile)
{
    QTemporaryDir folder;
    // The sizes sit around 4 MiB: one byte below it, exactly on it, and 9 MiB plus 12345 bytes,
    // which leaves an uneven rest.
    for (const qsizetype size : {0, 1, 4096, (4 << 20) - 1, 4 << 20, (9 << 20) + 12345}) {
        const QString path = folder.filePath(QString::number(size));
        const QByteArray content = Noise(size);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(content), size);
        out.close();
        RegularFile in(path);
        ASSERT_TRUE(in.open());
        // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of noise.
        EXPECT_TRUE(ReadWholeFile(in) == content) << size;
    }
}

TEST(RegularFile, DevicesAndFifosAreRefusedUnreadAndMissingNamesSaySo)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("fifo"));
    // Nothing writes to this fifo, so an ordinary blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = folder.filePath(QStringLiteral("zero"));
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(link).constData()), 0);
    const QString dangling = folder.filePath(QStringLiteral("dangling"));
    // The link itself exists but its target does not, and the expected result is Missing, not
    // NotRegular.
    ASSERT_EQ(::symlink("/nowhere/at/all", QFile::encodeName(dangling).constData()), 0);
    const struct {
        QString path;
        RegularFile::Opening result;
    } cases[] = {{fifo, RegularFile::Opening::NotRegular},     {link, RegularFile::Opening::NotRegular},
                 {QStringLiteral("/dev/null"), RegularFile::Opening::NotRegular},
                 {folder.path(), RegularFile::Opening::NotRegular}, {dangling, RegularFile::Opening::Missing},
                 {folder.filePath(QStringLiteral("none")), RegularFile::Opening::Missing}};
    for (const auto& c : cases) {
        RegularFile file(c.path);
        EXPECT_FALSE(file.open()) << c.path.toStdString();
        EXPECT_EQ(file.Result(), c.result) << c.path.toStdString();
        EXPECT_FALSE(file.isOpen());
    }
}

TEST(RegularFile, AFileThatGrowsWhileReadIsCutAtTheSizeItHad)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("growing"));
    for (const qsizetype size : {qsizetype(1000), qsizetype(5 << 20)}) {
        const QByteArray content = Noise(size);
        QFile out(path);
        // Both rounds use one path, so the second has to drop the 4000 bytes left by the first.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(content), size);
        ASSERT_TRUE(out.flush());
        RegularFile in(path);
        ASSERT_TRUE(in.open());
        // Grows the file after the reader has opened it: in the first round the disk holds 4000
        // bytes while `in` must still report and deliver 1000.
        ASSERT_EQ(out.write(Noise(3000)), 3000);
        ASSERT_TRUE(out.flush());
        EXPECT_EQ(in.size(), size);
        EXPECT_TRUE(ReadWholeFile(in) == content) << size;
        // Streamed too: the reads end where the file ended.
        ASSERT_TRUE(in.seek(0));
        QByteArray streamed;
        // An empty part ends the loop. If the reads ran on into the added bytes, `streamed` would
        // be 3000 bytes too long.
        for (QByteArray part; !(part = in.read(4096)).isEmpty();)
            streamed += part;
        EXPECT_TRUE(streamed == content) << size;
        EXPECT_TRUE(in.atEnd());
    }
}

} // namespace
} // namespace cartelio
