/*
 * Runs CommandLinePicture over a table of argument lists and checks that a path comes back only
 * for a single, undashed argument naming an existing file; the other lists give an empty string.
 */
#include "app/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

TEST(CommandLineTest, OnlyOneArgumentNamingAnExistingFileIsAPicture)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString photo = folder.filePath(QStringLiteral("foto.jpg"));
    // A file of this name really exists, so OptionNamingAFile is refused for its leading dash and
    // not for a missing file.
    const QString dashed = folder.filePath(QStringLiteral("-platform"));
    for (const QString& path : {photo, dashed}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    const QString link = folder.filePath(QStringLiteral("enlace.jpg"));
    ASSERT_TRUE(QFile::link(photo, link));
    // Makes the bare names foto.jpg and -platform resolve to the files above.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));

    struct Case {
        const char* name;
        QStringList arguments;
        QString picture;
    };
    // A relative name comes back as the full path, while a link keeps its own path instead of its
    // target's.
    const Case cases[] = {
        {"AbsolutePath", {photo}, photo},
        {"RelativePath", {QStringLiteral("foto.jpg")}, photo},
        {"LinkToAFile", {link}, link},
        {"Nothing", {}, {}},
        {"Empty", {QString()}, {}},
        {"Missing", {folder.filePath(QStringLiteral("no.jpg"))}, {}},
        {"Folder", {folder.path()}, {}},
        {"QtOption", {QStringLiteral("-platform"), QStringLiteral("offscreen")}, {}},
        {"OptionNamingAFile", {QStringLiteral("-platform")}, {}},
        {"DashedFileAfterAnOption", {QStringLiteral("--"), photo}, {}},
        {"TwoFiles", {photo, photo}, {}},
        {"StyleSheet", {QStringLiteral("-stylesheet=foto.jpg")}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandLinePicture(c.arguments), c.picture) << c.name;
}

} // namespace
} // namespace cartelio
