/*
 * Checks that sinks over a byte array and over an atomically written file append chunks in call
 * order and report by their result whether the bytes were taken.
 */
#include "codecs/ByteSink.h"

#include "platform/AtomicWrite.h"
#include "platform/AtomicWriteFault.h"

#include "support/TempHome.h"

#include <QFile>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

TEST(ByteSink, AppendsToBytesInOrder)
{
    QByteArray bytes("ab");
    const ByteSink sink = AppendingTo(bytes);
    EXPECT_TRUE(sink("cd", 2));
    EXPECT_TRUE(sink("", 0));
    // The explicit length carries the zero byte through; the expected array also needs its length
    // 7, or it would end at that zero.
    EXPECT_TRUE(sink("e\0f", 3));
    EXPECT_EQ(bytes, QByteArray("abcde\0f", 7));
}

TEST(ByteSink, AppendsToAFileThatTheCommitPutsInPlace)
{
    testing::TempHome home;
    const QString path = home.File("f.bin");
    AtomicFileWriter file(path);
    const ByteSink sink = AppendingTo(file);
    ASSERT_TRUE(sink("uno ", 4));
    ASSERT_TRUE(sink("dos", 3));
    ASSERT_TRUE(file.Commit());
    QFile read(path);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), QByteArray("uno dos"));
}

// A file that cannot take the bytes makes the sink refuse them, so that a writer stops.
TEST(ByteSink, RefusesWhatTheFileCannotTake)
{
    testing::TempHome home;
    AtomicWriteFault fault(5);
    AtomicFileWriter file(home.File("f.bin"));
    const ByteSink sink = AppendingTo(file);
    EXPECT_TRUE(sink("abc", 3));
    EXPECT_FALSE(sink("defgh", 5));
    // Even a single byte is refused after the failure, and Commit then fails too, leaving no file
    // at the target path.
    EXPECT_FALSE(sink("i", 1));
    EXPECT_FALSE(file.Commit());
    EXPECT_FALSE(QFile::exists(home.File("f.bin")));
}

} // namespace
} // namespace cartelio
