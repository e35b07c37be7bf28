/*
 * Checks how holidays are stored on disk and how files of any content are read back. A file is a
 * plain run of 16-byte records without a header, so the tests compare saved bytes with records
 * built by hand and feed hand-made bytes to the loader. Loading fills two things together, the
 * list in file order and the table of colours by date, and replaces what both held before. Saving
 * leaves deleted entries out, so slot numbers can change between a save and the next load.
 */
#include "calendar/HolidayFile.h"
#include "support/TempHome.h"

#include <QFile>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

QByteArray ReadAll(const QString& path)
{
    // A file that cannot be opened reads as empty, so tests that care about its existence ask for
    // that separately.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed assertion leaves only this helper, not the calling test. Opening for writing also
    // empties an existing file, so no old bytes remain.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Little-endian record bytes written out by hand.
QByteArray Record(std::uint32_t day, std::uint32_t month, std::uint32_t colour, std::uint32_t deleted = 0)
{
    QByteArray bytes;
    // Takes the lowest byte first: 0x12345678 gives 78 56 34 12. Four values of four bytes make
    // 16, built without the code under test.
    for (std::uint32_t v : {day, month, colour, deleted})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(static_cast<char>((v >> shift) & 0xFF));
    return bytes;
}

class HolidayFileTest : public ::testing::Test {
protected:
    testing::TempHome home;
    // Members are initialised in the order declared, so the folder has to stand above the path
    // made from it.
    QString path = HolidayFilePath(home.Folder());
    HolidayList list;
    HolidayColours colours;
};

TEST_F(HolidayFileTest, PathIsTheProgramFolderAndFiestasLog)
{
    EXPECT_EQ(HolidayFilePath(QStringLiteral("/opt/cartelio/")), QStringLiteral("/opt/cartelio/Fiestas.log"));
}

TEST_F(HolidayFileTest, SavedBytesAreLittleEndianRecordsWithoutHeader)
{
    list.Add(1, 1, 0x0000FF);
    // Four different bytes show both the byte order and that the top byte of a colour is kept.
    list.Add(6, 1, 0x12345678);
    list.Add(25, 12, 0x008B00);
    ASSERT_TRUE(SaveHolidays(path, list));
    // Each group of four rows is one record: day, month, colour and deleted mark.
    const QByteArray expected = QByteArray::fromHex("01000000"
                                                    "01000000"
                                                    "ff000000"
                                                    "00000000"
                                                    "06000000"
                                                    "01000000"
                                                    "78563412"
                                                    "00000000"
                                                    "19000000"
                                                    "0c000000"
                                                    "008b0000"
                                                    "00000000");
    EXPECT_EQ(ReadAll(path), expected);
}

TEST_F(HolidayFileTest, RoundTripKeepsRecordsAndFillsColours)
{
    list.Add(1, 5, 0x00FF00);
    list.Add(12, 10, 0xFF0000);
    list.Add(29, 2, 0x0000FF);
    ASSERT_TRUE(SaveHolidays(path, list));
    const QByteArray saved = ReadAll(path);

    HolidayList loaded;
    LoadHolidays(path, loaded, colours);
    ASSERT_EQ(loaded.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(loaded[i], list[i]) << "slot " << i;
    EXPECT_EQ(colours.At(1, 5), 0x00FF00);
    EXPECT_EQ(colours.At(12, 10), 0xFF0000);
    EXPECT_EQ(colours.At(29, 2), 0x0000FF);
    // A date that is not in the file has colour 0 in the table.
    EXPECT_EQ(colours.At(2, 5), 0);

    ASSERT_TRUE(SaveHolidays(path, loaded));
    EXPECT_EQ(ReadAll(path), saved);
}

TEST_F(HolidayFileTest, DeletingTheMiddleOfThreeSavesTwoInOrderAndKeepsTheSlot)
{
    list.Add(1, 1, 0x10);
    list.Add(6, 1, 0x20);
    list.Add(25, 12, 0x30);
    // Deleting marks slot 1 and sets its colour to 0 but keeps its date, so 25 December stays in
    // slot 2 of the list in memory.
    list.Delete(1);
    ASSERT_TRUE(SaveHolidays(path, list));

    EXPECT_EQ(ReadAll(path), Record(1, 1, 0x10) + Record(25, 12, 0x30));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[1].deleted, 1);
    EXPECT_EQ(list[1].colour, 0);
    EXPECT_EQ(list[1].day, 6);

    LoadHolidays(path, list, colours);
    // After reloading, the gap is gone: the file held two records and 25 December has moved from
    // slot 2 to slot 1.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[1].day, 25);
}

TEST_F(HolidayFileTest, SavingWithNoLiveHolidayRemovesTheFile)
{
    list.Add(1, 1, 0x10);
    ASSERT_TRUE(SaveHolidays(path, list));
    ASSERT_TRUE(QFile::exists(path));
    list.Delete(0);
    // The list still counts one slot, but with no live entry left the file is removed, and that is
    // reported as success.
    EXPECT_TRUE(SaveHolidays(path, list));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(HolidayFileTest, LaterDuplicateColourWins)
{
    // The list keeps both records, while the table has a single colour for each date, so the
    // second overwrites the first.
    WriteAll(path, Record(8, 12, 0x111111) + Record(8, 12, 0x222222));
    LoadHolidays(path, list, colours);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(colours.At(8, 12), 0x222222);
}

TEST_F(HolidayFileTest, AppendAddsAfterTheLastWholeRecordAndCreatesTheFile)
{
    ASSERT_TRUE(AppendHolidayRecord(path, 1, 1, 0x10));
    ASSERT_TRUE(AppendHolidayRecord(path, 2, 2, 0x20));
    EXPECT_EQ(ReadAll(path), Record(1, 1, 0x10) + Record(2, 2, 0x20));

    // 16 + 5 = 21 bytes hold one whole record. Appending starts at byte 16, so the stray bytes
    // disappear and the file ends with 32.
    WriteAll(path, Record(1, 1, 0x10) + QByteArray(5, 'x'));
    ASSERT_TRUE(AppendHolidayRecord(path, 3, 3, 0x30));
    EXPECT_EQ(ReadAll(path), Record(1, 1, 0x10) + Record(3, 3, 0x30));
}

TEST_F(HolidayFileTest, DeleteRemovesReadOnlyFilesAndIgnoresMissingOnes)
{
    DeleteHolidayFile(path);
    EXPECT_FALSE(QFile::exists(path));

    WriteAll(path, Record(1, 1, 0x10));
    // Deleting must also work when the file itself is marked read-only.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    DeleteHolidayFile(path);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(HolidayFileTest, DamagedFilesLoadSafely)
{
    // More records than the list has slots; the loader has to stop at the limit instead of writing
    // past it.
    QByteArray thousand;
    for (int i = 0; i < 1000; ++i)
        thousand += Record(1 + i % 28, 1 + i % 12, static_cast<std::uint32_t>(i + 1));

    struct Case {
        const char* name;
        QByteArray bytes;
        int count;
    };
    // The count is the number of records that survive. Partial records at the end are ignored, and
    // a record whose day or month is out of range is skipped without ending the load; 0xFFFFFFFF
    // is read as day -1.
    const Case cases[] = {
        {"empty", QByteArray(), 0},
        {"shorter than a record", QByteArray(15, '\x01'), 0},
        {"trailing partial record", Record(3, 4, 0x99) + QByteArray(7, '\x05'), 1},
        {"day 0", Record(0, 4, 0x99) + Record(3, 4, 0x98), 1},
        {"day 32", Record(32, 4, 0x99), 0},
        {"negative day", Record(0xFFFFFFFF, 4, 0x99), 0},
        {"month 0", Record(3, 0, 0x99), 0},
        {"month 13", Record(3, 13, 0x99) + Record(3, 12, 0x97), 1},
        {"huge month", Record(3, 0x7FFFFFFF, 0x99), 0},
        {"1000 records", thousand, HolidayList::kSlots},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(path, c.bytes);
        // The same list and table serve every case, so the counts hold only because each load
        // starts by emptying them.
        LoadHolidays(path, list, colours);
        EXPECT_EQ(list.Count(), c.count);
        for (int i = 0; i < list.Count(); ++i) {
            EXPECT_TRUE(HolidayColours::InTable(list[i].day, list[i].month));
        }
    }
    // The valid record after a skipped one is kept with its colour.
    WriteAll(path, Record(3, 13, 0x99) + Record(3, 12, 0x97));
    LoadHolidays(path, list, colours);
    EXPECT_EQ(colours.At(3, 12), 0x97);
}

TEST_F(HolidayFileTest, LoadingAMissingFileLeavesAnEmptyList)
{
    list.Add(1, 1, 0x10);
    colours.Set(1, 1, 0x10);
    LoadHolidays(path, list, colours);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(colours.At(1, 1), 0);
}

TEST_F(HolidayFileTest, AFailedSaveKeepsTheOldFile)
{
    list.Add(1, 1, 0x10);
    ASSERT_TRUE(SaveHolidays(path, list));
    const QByteArray before = ReadAll(path);
    // A folder that cannot be written: no temporary file, so no change.
    QFile::setPermissions(home.Folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    list.Add(2, 2, 0x20);
    const bool saved = SaveHolidays(path, list);
    // Restored before anything can leave the test, so that the temporary folder is writable again.
    QFile::setPermissions(home.Folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Some accounts, such as root, can write despite the permissions, and then no failed save
    // exists to check.
    if (saved)
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    EXPECT_EQ(ReadAll(path), before);
}

} // namespace
} // namespace cartelio
