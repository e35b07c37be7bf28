/*
 * Checks that replacing a file is all or nothing: a reader finds either the old content or the
 * complete new content, with no temporary file left beside it. The one-call form and the piecewise
 * writer are both driven against a fresh temporary folder, first on the success path and then with
 * writes made to fail by a file size limit or an injected fault. The failure tests keep the limit
 * or fault and the writer in an inner block, and inspect the folder only after that block has
 * ended.
 */
#include "platform/AtomicWrite.h"

#include "platform/AtomicWriteFault.h"

#include "support/FileSizeLimit.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <vector>

namespace cartelio {
namespace {

// A file that can't be opened yields a marker text, so a lost file can't be mistaken for an empty
// one.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(WriteFileAtomically, ReplacesTheWholeFile)
{
    testing::TempHome home;
    const QString path = home.File("f.bin");
    ASSERT_TRUE(WriteFileAtomically(path, QByteArray(1000, 'a')));
    // Going from 1000 bytes to 5 would expose a leftover tail if the old file were overwritten in
    // place.
    ASSERT_TRUE(WriteFileAtomically(path, "short"));
    EXPECT_EQ(ReadAll(path), QByteArray("short"));
    EXPECT_EQ(QDir(home.Folder()).entryList(QDir::Files), QStringList{"f.bin"});
}

TEST(WriteFileAtomically, AWriteCutShortLeavesTheOldFile)
{
    testing::TempHome home;
    const QString path = home.File("f.bin");
    ASSERT_TRUE(WriteFileAtomically(path, "old content"));
    // Starts as true so that only a call that really returned false can satisfy the check below.
    bool written = true;
    {
        testing::FileSizeLimit limit(64);
        ASSERT_TRUE(limit.Active());
        written = WriteFileAtomically(path, QByteArray(4096, 'x'));
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadAll(path), QByteArray("old content"));
    EXPECT_EQ(QDir(home.Folder()).entryList(QDir::Files), QStringList{"f.bin"});
}

TEST(WriteFileAtomically, AMissingFolderFails)
{
    testing::TempHome home;
    EXPECT_FALSE(WriteFileAtomically(home.File("no/such/f.bin"), "x"));
    // The failed call must not create even the first of the absent parent folders.
    EXPECT_FALSE(QFileInfo::exists(home.File("no")));
}

// A folder holding one file, f.bin, with its old content.
struct OldFile {
    OldFile() { EXPECT_TRUE(WriteFileAtomically(path, "old content")); }
    // The old content is there and no other file (a temporary one) beside it.
    void ExpectAlone() const
    {
        EXPECT_EQ(ReadAll(path), QByteArray("old content"));
        EXPECT_EQ(QDir(home.Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"f.bin"});
    }
    // Must stay declared before path, whose initializer calls it; both are ready when the
    // constructor body writes the file.
    testing::TempHome home;
    QString path = home.File("f.bin");
};

// The pieces land in order, and only the commit puts them in the old file's place.
TEST(AtomicFileWriter, PiecesCommittedReplaceTheFile)
{
    OldFile old;
    AtomicFileWriter file(old.path);
    ASSERT_TRUE(file.Append("uno ", 4));
    ASSERT_TRUE(file.Append("", 0));
    ASSERT_TRUE(file.Append("dos", 3));
    // Runs with three appends pending and the writer still open, so uncommitted data must not show
    // up in the folder, even as a hidden file.
    old.ExpectAlone();
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadAll(old.path), QByteArray("uno dos"));
    EXPECT_EQ(QDir(old.home.Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"f.bin"});
    // A committed writer takes no more data.
    EXPECT_FALSE(file.Append("x", 1));
}

TEST(AtomicFileWriter, WithoutACommitTheOldFileStays)
{
    OldFile old;
    {
        AtomicFileWriter file(old.path);
        ASSERT_TRUE(file.Append("new", 3));
    }
    old.ExpectAlone();
}

struct StreamFaultCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    qint64 bytesBeforeFailure;
    std::vector<int> pieces;   // sizes appended in turn
    std::size_t firstRefused;  // index of the first piece Append refuses
};

class AtomicFileWriterFault : public ::testing::TestWithParam<StreamFaultCase> {};

// The fault counts the bytes of all pieces together; once a piece fails, every later one and
// the commit fail without another write, and the old file is all there is.
TEST_P(AtomicFileWriterFault, StopsAtTheFaultAndLeavesTheOldFile)
{
    const StreamFaultCase& c = GetParam();
    OldFile old;
    int failures = 0;
    std::vector<bool> appended;
    bool committed = true;
    {
        AtomicWriteFault fault(c.bytesBeforeFailure);
        AtomicFileWriter file(old.path);
        // Keeps appending after a refusal on purpose, to record that later pieces are refused too.
        for (int size : c.pieces)
            appended.push_back(file.Append(QByteArray(size, 'n').constData(), size));
        committed = file.Commit();
        // The error must still be readable after the failed commit, and is read here because the
        // writer ends with this block.
        EXPECT_EQ(file.Error(), QFileDevice::WriteError);
        EXPECT_FALSE(file.ErrorText().isEmpty());
        failures = fault.FailedWrites();
    }
    for (std::size_t i = 0; i < appended.size(); ++i)
        EXPECT_EQ(appended[i], i < c.firstRefused) << "piece " << i;
    EXPECT_FALSE(committed);
    EXPECT_EQ(failures, 1);
    old.ExpectAlone();
}

// With pieces of 3, 4 and 2 bytes the running totals are 3, 7 and 9. A limit of 5 is passed by the
// second piece (index 1), while a limit of 7 is met exactly by it, so the third (index 2) is the
// first refused.
INSTANTIATE_TEST_SUITE_P(Faults, AtomicFileWriterFault,
                         ::testing::Values(StreamFaultCase{"BeforeAnyByte", 0, {3, 4, 2}, 0},
                                           StreamFaultCase{"InsideTheSecondPiece", 5, {3, 4, 2}, 1},
                                           StreamFaultCase{"AtAPieceBoundary", 7, {3, 4, 2}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AtomicFileWriter, AFileSizeLimitReachedByALaterPieceLeavesTheOldFile)
{
    OldFile old;
    bool second = true;
    bool committed = true;
    {
        testing::FileSizeLimit limit(64);
        ASSERT_TRUE(limit.Active());
        AtomicFileWriter file(old.path);
        EXPECT_TRUE(file.Append(QByteArray(40, 'a').constData(), 40));
        // Each piece fits in 64 bytes alone, but 40 + 40 = 80 does not.
        second = file.Append(QByteArray(40, 'b').constData(), 40);
        committed = file.Commit();
    }
    EXPECT_FALSE(second);
    EXPECT_FALSE(committed);
    old.ExpectAlone();
}

} // namespace
} // namespace cartelio
