// Every file the program writes survives a write that fails half way: the old file stays
// as it was and no temporary file is left beside it.
#include "calendar/HolidayFile.h"
#include "colours/FavouritesFile.h"
#include "page/PictureFiles.h"
#include "platform/AtomicWriteFault.h"
#include "settings/SettingsFile.h"

#include "support/Fakes.h"
#include "support/FileSizeLimit.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>

#include <sys/mount.h>

namespace cartelio {
namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A page with noise, so that its encoded file is some kilobytes long in every format.
QImage NoisyPicture()
{
    QImage image(120, 90, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

// One of the program's files: its name in the folder and the write that replaces it.
struct WriterCase {
    const char* name;
    QString file;
    std::function<bool(const QString& folder)> write;
};

void PrintTo(const WriterCase& writer, std::ostream* os) { *os << writer.name; }

std::vector<WriterCase> Writers()
{
    return {
        {"Settings", QStringLiteral("Configuracion.ini"),
         [](const QString& folder) {
             AppSettings settings;
             settings.startX = 555;
             return WriteSettings(SettingsFilePath(folder), settings);
         }},
        {"HolidaysSaved", QStringLiteral("Fiestas.log"),
         [](const QString& folder) {
             HolidayList list;
             for (int i = 0; i < 300; ++i)
                 list.Add(i % 28 + 1, i % 12 + 1, i);
             return SaveHolidays(HolidayFilePath(folder), list);
         }},
        {"HolidayAppended", QStringLiteral("Fiestas.log"),
         [](const QString& folder) { return AppendHolidayRecord(HolidayFilePath(folder), 6, 1, 0xFF); }},
        {"Favourites", QStringLiteral("Mis Colores.log"),
         [](const QString& folder) {
             FavouriteColours favourites;
             favourites.Reset(0x123456);
             return !WriteFavouritesFile(FavouritesFilePath(folder), favourites).has_value();
         }},
        {"Page", QStringLiteral("carta.png"),
         [](const QString& folder) {
             testing::FakeMessagePrompt messages;   // answers Yes to the overwrite question
             const QString chosen = folder + QStringLiteral("carta.jpg");
             const bool written =
                 SavePage(NoisyPicture(), chosen, FormatOfSetting(kFormatPng), messages) == SaveOutcome::Written;
             // Success alone is announced.
             EXPECT_EQ(written, !messages.shown.empty() && messages.shown.back().text == "Grabado con exito ...");
             return written;
         }},
        {"PageJpegWithWork", QStringLiteral("carta.jpg"),
         [](const QString& folder) {
             testing::FakeMessagePrompt messages;
             // A payload of several segments, written as the encoder goes.
             const QByteArray work(300000, 'w');
             return SavePage(NoisyPicture(), folder + QStringLiteral("carta.jpg"), FormatOfSetting(kFormatJpeg),
                             messages, WorkHere(), [&work] { return work; }) == SaveOutcome::Written;
         }},
        {"Migrado", QStringLiteral("Migrado.bmp"),
         [](const QString& folder) {
             const QString previous = QDir::currentPath();
             QDir::setCurrent(folder);
             testing::FakeMessagePrompt messages;
             const bool written = SaveRotatedPicture(NoisyPicture(), FormatOfSetting(kFormatBmp), messages);
             QDir::setCurrent(previous);
             return written;
         }},
    };
}

// The old content of each file: real content of the right kind is not needed, only bytes
// that must come through untouched.
QByteArray OldContent(const WriterCase& writer)
{
    QByteArray bytes = QByteArray("old ") + writer.name + '\n';
    if (writer.file == QStringLiteral("Fiestas.log"))
        bytes = QByteArray(48, '\x01');   // three whole records
    return bytes;
}

// The size of the file the writer makes, found by letting it write into a fresh folder.
qint64 NewSize(const WriterCase& writer)
{
    testing::TempHome scratch;
    WriteAll(scratch.File(writer.file), OldContent(writer));
    EXPECT_TRUE(writer.write(scratch.Folder()));
    return QFileInfo(scratch.File(writer.file)).size();
}

class FileFaults : public ::testing::TestWithParam<WriterCase> {
protected:
    // The folder holds the old file and nothing else, or that and `extra`.
    void ExpectOldFileAlone(const QString& folder, const QByteArray& old, const QStringList& extra = {})
    {
        const WriterCase& writer = GetParam();
        EXPECT_EQ(ReadAll(folder + writer.file), old);
        QStringList expected = extra;
        expected << writer.file;
        expected.sort();
        QStringList found = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        found.sort();
        EXPECT_EQ(found, expected);
    }
};

TEST_P(FileFaults, AnInjectedWriteErrorHalfWayLeavesTheOldFile)
{
    const WriterCase& writer = GetParam();
    const qint64 size = NewSize(writer);
    ASSERT_GT(size, 1);
    testing::TempHome home;
    const QByteArray old = OldContent(writer);
    WriteAll(home.File(writer.file), old);
    bool written = true;
    int failures = 0;
    {
        AtomicWriteFault fault(size / 2);
        written = writer.write(home.Folder());
        failures = fault.FailedWrites();
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(failures, 1);
    ExpectOldFileAlone(home.Folder(), old);
    // Once the fault is gone the same write goes through.
    EXPECT_TRUE(writer.write(home.Folder()));
    EXPECT_EQ(QFileInfo(home.File(writer.file)).size(), size);
}

TEST_P(FileFaults, AFileSizeLimitHalfWayLeavesTheOldFile)
{
    const WriterCase& writer = GetParam();
    const qint64 size = NewSize(writer);
    testing::TempHome home;
    const QByteArray old = OldContent(writer);
    WriteAll(home.File(writer.file), old);
    bool written = true;
    {
        testing::FileSizeLimit limit(static_cast<rlim_t>(size / 2));
        ASSERT_TRUE(limit.Active());
        written = writer.write(home.Folder());
    }
    EXPECT_FALSE(written);
    ExpectOldFileAlone(home.Folder(), old);
}

// A small tmpfs mounted over a folder while it lives.
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder) : m_folder(QFile::encodeName(folder))
    {
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// A real full disk: a 64 KiB tmpfs filled up before the write. Needs the right to mount.
TEST_P(FileFaults, AFullDiskLeavesTheOldFile)
{
    const WriterCase& writer = GetParam();
    testing::TempHome home;
    SmallDisk disk(home.Folder());
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a small filesystem here";
    const QByteArray old = OldContent(writer);
    WriteAll(home.File(writer.file), old);
    {
        // Fill what is left, block by block, until the disk says no more.
        QFile filler(home.File(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(512, 'f');
        for (int i = 0; i < 1000 && filler.write(block) == block.size(); ++i) {
        }
    }
    const bool written = writer.write(home.Folder());
    EXPECT_FALSE(written);
    ExpectOldFileAlone(home.Folder(), old, {QStringLiteral("filler")});
}

INSTANTIATE_TEST_SUITE_P(ProgramFiles, FileFaults, ::testing::ValuesIn(Writers()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace cartelio
