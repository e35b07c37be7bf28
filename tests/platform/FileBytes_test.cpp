#include "platform/FileBytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace cartelio {
namespace {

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
    for (const qsizetype size : {0, 1, 4096, (4 << 20) - 1, 4 << 20, (9 << 20) + 12345}) {
        const QString path = folder.filePath(QString::number(size));
        const QByteArray content = Noise(size);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(content), size);
        out.close();
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_TRUE(ReadWholeFile(in) == content) << size;
    }
}

} // namespace
} // namespace cartelio
