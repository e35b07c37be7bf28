/*
 * Checks what is built into the program: the two sounds, the icon and Qt's own translations. The
 * sounds are parsed straight from their bytes by a small wave reader, and its findings are
 * compared with a table of expected formats and sizes. Icon and translations are asked for through
 * the program's own functions.
 */
#include "app/AppInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>
#include <QIcon>
#include <QtEndian>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

// What a wave file says about itself, read chunk by chunk.
struct WaveInfo {
    // Stays false when the file cannot be opened or lacks the header; the other format fields are
    // then still zero.
    bool riff = false;
    quint32 riffSize = 0;
    quint32 formatSize = 0;
    quint16 formatTag = 0;
    quint16 channels = 0;
    quint32 rate = 0;
    quint32 byteRate = 0;
    quint16 blockAlign = 0;
    quint16 bits = 0;
    quint32 dataSize = 0;
    // Counted from the start of the file, to the first sample after the chunk's 8-byte header.
    qsizetype dataOffset = 0;
    qsizetype fileSize = 0;
};

WaveInfo ReadWave(const QString& path)
{
    WaveInfo info;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return info;
    const QByteArray bytes = file.readAll();
    info.fileSize = bytes.size();
    // Wave files store numbers with the low byte first, so they are converted explicitly instead
    // of in the order of the machine.
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    if (bytes.size() < 12 || bytes.left(4) != "RIFF" || bytes.mid(8, 4) != "WAVE")
        return info;
    info.riff = true;
    info.riffSize = u32(4);
    // Chunks start after the 12-byte file header. At least 8 bytes must be left, since each begins
    // with a 4-byte name and a 4-byte size.
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = u32(at + 4);
        // The plain format fields take 16 bytes. A longer chunk is accepted too, and its extra
        // bytes are skipped by the step below.
        if (id == "fmt " && size >= 16) {
            info.formatSize = size;
            info.formatTag = u16(at + 8);
            info.channels = u16(at + 10);
            info.rate = u32(at + 12);
            info.byteRate = u32(at + 16);
            info.blockAlign = u16(at + 20);
            info.bits = u16(at + 22);
        } else if (id == "data") {
            info.dataSize = size;
            info.dataOffset = at + 8;
        }
        // Chunks are padded to an even length, but the size does not count the pad byte. With 625
        // data bytes from offset 46 the step goes to 672, past the 671 bytes of the file, and the
        // loop ends.
        at += 8 + size + (size & 1);
    }
    return info;
}

struct SoundCase {
    const char* name;
    QString resource;
    quint32 rate;
    quint16 bits;
    quint32 dataSize;
    qsizetype fileSize;
};

// GoogleTest finds this by its name and prints the case's name instead of its raw bytes.
void PrintTo(const SoundCase& c, std::ostream* out) { *out << c.name; }

class SoundResourceTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundResourceTest, IsMonoPcmOfTheGivenFormatAndSize)
{
    InitResources();
    const SoundCase& c = GetParam();
    const WaveInfo wave = ReadWave(c.resource);
    ASSERT_TRUE(wave.riff);
    EXPECT_EQ(wave.fileSize, c.fileSize);
    // The RIFF size leaves out its own 8-byte start: 66860 - 8 = 66852.
    EXPECT_EQ(wave.riffSize, static_cast<quint32>(c.fileSize - 8));
    EXPECT_EQ(wave.formatTag, 1);   // PCM
    EXPECT_EQ(wave.channels, 1);
    EXPECT_EQ(wave.rate, c.rate);
    EXPECT_EQ(wave.bits, c.bits);
    // With one channel a block is a single sample: 16 bits make 2 bytes, and 22050 samples a
    // second make 44100 bytes.
    EXPECT_EQ(wave.blockAlign, c.bits / 8);
    EXPECT_EQ(wave.byteRate, c.rate * (c.bits / 8));
    EXPECT_EQ(wave.dataSize, c.dataSize);
    EXPECT_EQ(wave.dataOffset + wave.dataSize, c.fileSize);   // the data runs to the end of the file
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, SoundResourceTest,
    ::testing::Values(SoundCase{"Undo150", QStringLiteral(":/cartelio/sounds/undo.wav"), 22050, 16, 66816, 66860},
                      SoundCase{"Insert151", QStringLiteral(":/cartelio/sounds/insert.wav"), 11127, 8, 625, 671}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoundResourceTest, SoundsAreNotSilent)
{
    InitResources();
    for (const char* name : {":/cartelio/sounds/undo.wav", ":/cartelio/sounds/insert.wav"}) {
        const WaveInfo wave = ReadWave(QString::fromLatin1(name));
        QFile file(QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray data = file.readAll().mid(wave.dataOffset);
        const char first = data.at(0);
        // Compared with the first byte and not with zero, because silence in 8-bit samples is a
        // constant 128.
        EXPECT_TRUE(std::any_of(data.begin(), data.end(), [&](char b) { return b != first; })) << name;
    }
}

TEST(ProgramIconTest, HasSmallAndLargeSizes)
{
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    // QIcon does not enlarge a pixmap beyond what it holds, so a missing 256 size would come back
    // smaller.
    for (int size : {16, 32, 48, 256})
        EXPECT_EQ(icon.pixmap(size, size).size(), QSize(size, size)) << size;
}

TEST(QtTranslationsTest, SpanishLocaleTranslatesQtsOwnButtons)
{
    // Read before the translator is installed, to show that the Spanish text below comes from it.
    const QString english = QCoreApplication::translate("QPlatformTheme", "Cancel");
    QTranslator* spanish = InstallQtTranslations(QLocale(QLocale::Spanish, QLocale::Spain));
    ASSERT_NE(spanish, nullptr);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    EXPECT_EQ(english, QStringLiteral("Cancel"));
    // The translator acts on the whole application, so it is taken out again before later tests
    // run.
    QCoreApplication::removeTranslator(spanish);
    delete spanish;
}

TEST(QtTranslationsTest, UnknownLocaleLoadsNothing)
{
    EXPECT_EQ(InstallQtTranslations(QLocale(QLocale::Esperanto)), nullptr);
}

} // namespace
} // namespace cartelio
