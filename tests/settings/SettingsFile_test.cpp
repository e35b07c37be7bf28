/*
 * Checks reading and writing of the nine settings on real files in a temporary program folder.
 * Several tests read into Scrambled values, so a field that ReadSettings leaves alone shows up
 * instead of passing as a default. Writing is compared byte by byte, for a new file and for one
 * with foreign lines, and once by reading the values back. The last two tests force failures, with
 * a folder in the file's place and with a limit on file size.
 */
#include "settings/SettingsFile.h"

#include "support/FileSizeLimit.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <limits>

namespace cartelio {
namespace {

// What WriteSettings makes where no file was: four sections, nine keys, plain line feeds. The
// blank after the equals sign stands where a minus would go: 10 is written "= 10" and -5 is
// written "=-5".
const QByteArray kNewFile("[Margenes]\n"
                          "izquierdo= 10\n"
                          "derecho= 10\n"
                          "Arriba= 10\n"
                          "Abajo= 10\n"
                          "[Posicion]\n"
                          "X= 100\n"
                          "Y= 100\n"
                          "[Graficos]\n"
                          "Formato= 2009\n"
                          "[Activar]\n"
                          "Sonido= 1\n"
                          "Margen_NO= 0\n");

// The ASSERT leaves only this helper, not the test that called it. The bytes are flushed when
// `file` closes at the end, before the caller reads the path.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The marker text keeps a file that cannot be opened apart from an empty one in a failed
// comparison.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every field set to a value that no default has.
AppSettings Scrambled()
{
    // Filled in declaration order: the margins left, right, top and bottom, startX, startY,
    // saveFormat, soundOff, marginOff.
    return {-1, -2, -3, -4, -5, -6, -7, -8, -9};
}

// A field added to AppSettings must be added here as well, or a difference in it goes unnoticed.
bool operator==(const AppSettings& a, const AppSettings& b)
{
    return a.marginLeft == b.marginLeft && a.marginRight == b.marginRight && a.marginTop == b.marginTop &&
           a.marginBottom == b.marginBottom && a.startX == b.startX && a.startY == b.startY &&
           a.saveFormat == b.saveFormat && a.soundOff == b.soundOff && a.marginOff == b.marginOff;
}

TEST(SettingsFile, NoFileGivesTheDefaultsAndThenTheThirteenLines)
{
    testing::TempHome home;
    const QString path = SettingsFilePath(home.Folder());
    EXPECT_EQ(path, home.Folder() + "Configuracion.ini");
    AppSettings settings = Scrambled();
    ReadSettings(path, settings);
    // A missing file resets every field to its default rather than keeping what the caller had in
    // it.
    EXPECT_TRUE(settings == AppSettings{});
    EXPECT_EQ(settings.startX, 100);
    EXPECT_EQ(settings.saveFormat, 2009);
    EXPECT_EQ(settings.soundOff, 1);

    ASSERT_TRUE(WriteSettings(path, settings));
    EXPECT_EQ(ReadAll(path), kNewFile);
}

struct ReadCase {
    const char* name;
    QByteArray file;
    AppSettings expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// Starts from the defaults, so a case names only the fields its file changes. The parameter is a
// plain function pointer, which a lambda converts to only if it captures nothing.
AppSettings With(void (*change)(AppSettings&))
{
    AppSettings settings;
    change(settings);
    return settings;
}

class SettingsReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingsReadTest, ReadsEveryField)
{
    testing::TempHome home;
    const QString path = SettingsFilePath(home.Folder());
    WriteFile(path, GetParam().file);
    AppSettings settings = Scrambled();
    ReadSettings(path, settings);
    const AppSettings& e = GetParam().expected;
    // Compared one by one, not with ==, so that a failure names the field and both values.
    EXPECT_EQ(settings.marginLeft, e.marginLeft);
    EXPECT_EQ(settings.marginRight, e.marginRight);
    EXPECT_EQ(settings.marginTop, e.marginTop);
    EXPECT_EQ(settings.marginBottom, e.marginBottom);
    EXPECT_EQ(settings.startX, e.startX);
    EXPECT_EQ(settings.startY, e.startY);
    EXPECT_EQ(settings.saveFormat, e.saveFormat);
    EXPECT_EQ(settings.soundOff, e.soundOff);
    EXPECT_EQ(settings.marginOff, e.marginOff);
}

// The rules in the table: a key that is absent keeps its default, but a key with an empty value
// reads as 0, so "Sonido=" gives 0 and not the default 1. Fractions are rounded, 12.6 to 13.
// Blanks, quotes and carriage returns around names and values are dropped. Garbage passes its
// length, 14, because its first byte is zero and would otherwise end the text at once.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsReadTest,
    ::testing::Values(
        ReadCase{"OnlyPositionX", "[Posicion]\nX=250\n", With([](AppSettings& s) { s.startX = 250; })},
        ReadCase{"Fraction", "[Posicion]\nX=12.6\n", With([](AppSettings& s) { s.startX = 13; })},
        ReadCase{"Letters", "[Posicion]\nX=abc\nY=7abc\n", With([](AppSettings& s) {
                     // Text that starts with no digit reads as 0, not as the default 100; "7abc"
                     // keeps the digits before the letters.
                     s.startX = 0;
                     s.startY = 7;
                 })},
        ReadCase{"EmptyValue", "[Activar]\nSonido=\n", With([](AppSettings& s) { s.soundOff = 0; })},
        ReadCase{"AnyCase", "[POSICION]\nx=5\n[activar]\nsonido=0\nMARGEN_no=1\n", With([](AppSettings& s) {
                     // Section and key names match in any mix of capitals.
                     s.startX = 5;
                     s.soundOff = 0;
                     s.marginOff = 1;
                 })},
        ReadCase{"QuotedAndBlanks", "  [ Graficos ]\r\n  Formato =  \"2012\"  \r\n",
                 With([](AppSettings& s) { s.saveFormat = 2012; })},
        ReadCase{"NotValidated", "[Posicion]\nX=-40\nY=5000\n[Graficos]\nFormato=7\n", With([](AppSettings& s) {
                     // Nothing but the range of the integer limits a value: a negative position
                     // and an unknown format come through unchanged.
                     s.startX = -40;
                     s.startY = 5000;
                     s.saveFormat = 7;
                 })},
        ReadCase{"EnormousClamped", "[Posicion]\nX=99999999999999999999\nY=-99999999999\n", With([](AppSettings& s) {
                     // Twenty nines are held at 2147483647 and -99999999999 at -2147483648,
                     // instead of wrapping round.
                     s.startX = std::numeric_limits<std::int32_t>::max();
                     s.startY = std::numeric_limits<std::int32_t>::min();
                 })},
        ReadCase{"AllNine",
                 "[Margenes]\nizquierdo=1\nderecho=2\nArriba=3\nAbajo=4\n[Posicion]\nX=5\nY=6\n"
                 "[Graficos]\nFormato=2010\n[Activar]\nSonido=0\nMargen_NO=1\n",
                 AppSettings{1, 2, 3, 4, 5, 6, 2010, 0, 1}},
        ReadCase{"Garbage", QByteArray("\x00\x01\xff[[[==]]\n\n=\n", 14), AppSettings{}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFile, AnExistingFileKeepsItsOtherContentAndOrder)
{
    testing::TempHome home;
    const QString path = SettingsFilePath(home.Folder());
    // Mixes what a rewrite could lose or move: a comment, CRLF ends, other capitals, a foreign key
    // and a foreign section. It also lacks two whole sections and the keys Margen_NO and Y.
    WriteFile(path, "; ajustes a mano\r\n"
                    "[activar]\r\n"
                    "sonido=1\r\n"
                    "Volumen=3\r\n"
                    "\r\n"
                    "[Posicion]\r\n"
                    "  X = 250\r\n"
                    "[Extra]\r\n"
                    "clave=valor\r\n");
    AppSettings settings;
    ReadSettings(path, settings);
    settings.soundOff = 0;
    settings.startY = -5;
    ASSERT_TRUE(WriteSettings(path, settings));
    // Known keys are rewritten in place in the program's spelling, so "sonido=1" becomes "Sonido=
    // 0", while the header [activar] keeps its own. A missing key goes after the last line of its
    // section, before the empty line that closes it. Missing sections follow at the end, in the
    // order of a new file. Foreign lines keep their text, and all line ends become plain line
    // feeds.
    EXPECT_EQ(ReadAll(path), QByteArray("; ajustes a mano\n"
                                        "[activar]\n"
                                        "Sonido= 0\n"
                                        "Volumen=3\n"
                                        "Margen_NO= 0\n"
                                        "\n"
                                        "[Posicion]\n"
                                        "X= 250\n"
                                        "Y=-5\n"
                                        "[Extra]\n"
                                        "clave=valor\n"
                                        "[Margenes]\n"
                                        "izquierdo= 10\n"
                                        "derecho= 10\n"
                                        "Arriba= 10\n"
                                        "Abajo= 10\n"
                                        "[Graficos]\n"
                                        "Formato= 2009\n"));
}

TEST(SettingsFile, WhatIsWrittenReadsBackTheSame)
{
    testing::TempHome home;
    const QString path = SettingsFilePath(home.Folder());
    // Covers both ends of the 32-bit range, zero and negatives. 2147483648 does not fit an int, so
    // the lowest value is written as a subtraction.
    const AppSettings written{-1, 0, 2147483647, -2147483647 - 1, 790, 1100, 2008, 0, 1};
    ASSERT_TRUE(WriteSettings(path, written));
    AppSettings read = Scrambled();
    ReadSettings(path, read);
    EXPECT_TRUE(read == written);
}

TEST(SettingsFile, AnUnreadableFileIsLeftAlone)
{
    testing::TempHome home;
    const QString path = SettingsFilePath(home.Folder());
    // A folder with the file's name can be opened neither for reading nor for writing, even by
    // root, whom permission bits would not stop.
    ASSERT_TRUE(QDir(home.Folder()).mkdir("Configuracion.ini"));
    AppSettings settings = Scrambled();
    ReadSettings(path, settings);
    EXPECT_TRUE(settings == AppSettings{});
    EXPECT_FALSE(WriteSettings(path, settings));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(SettingsFile, AFailedWriteKeepsTheOldFile)
{
    testing::TempHome home;
    const QString path = SettingsFilePath(home.Folder());
    // 125 bytes in all. Writing keeps these lines and adds the missing sections, so the new
    // content must be longer.
    const QByteArray old = "; mine\n" + QByteArray(100, ';') + "\n[Posicion]\nX=250\n";
    WriteFile(path, old);
    // Starts as true so that only a false from WriteSettings can satisfy the check below.
    bool written = true;
    {
        // The limit is the old size, so the longer new content cannot be completed. The block ends
        // the limit before the file is read back.
        testing::FileSizeLimit limit(old.size());
        ASSERT_TRUE(limit.Active());
        written = WriteSettings(path, AppSettings{});
    }
    EXPECT_FALSE(written);
    // Writing straight over the file would have lost old bytes before the failure came.
    EXPECT_EQ(ReadAll(path), old);
}

} // namespace
} // namespace cartelio
