/*
 * Runs picture file commands against fake prompts and checks, by counters, how each one used the
 * chooser, the busy work and the messages. The fixture first reads a picture, so each command
 * starts with a page, and then clears the run count that this read left behind. The parameterised
 * test queues the chooser's answer, calls the command directly and compares the counters with the
 * row of its case.
 */
#include "app/Editor.h"
#include "app/commands/FileCommands.h"
#include "app/commands/ObjectCommands.h"
#include "codecs/PictureCodec.h"
#include "settings/AppSettings.h"
#include "support/EditorTest.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace cartelio {
namespace {

// Each file command does its file work as one busy work, and every message and chooser
// comes before or after it, never during it.
struct BusyFileWorkCase {
    const char* name;
    void (*command)(Editor&);
    const char* chosen;    // in the program folder; "-" for the broken picture of tests/data
    bool targetExists;     // "carta.png" is there before "Grabar Imagen" asks to overwrite
    size_t messages;       // shown by the command, all outside the work
};

class BusyFileWorkTest : public testing::EditorTest, public ::testing::WithParamInterface<BusyFileWorkCase> {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        previous = QDir::currentPath();
        // The current folder belongs to the whole process, so the old one is kept and put back in
        // TearDown.
        QDir::setCurrent(home.Folder());
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(qRgb(10, 120, 200));
        ASSERT_TRUE(WritePictureFile(picture, home.File(QStringLiteral("foto.bmp")), PictureFormat::Bmp));
        fakes.files.paths.push_back(home.File(QStringLiteral("foto.bmp")));
        ReadPicture(editor);
        ASSERT_EQ(fakes.busy.runs, 1);
        // The read above was itself one busy work. Without this reset the test would count 2 runs,
        // not 1.
        fakes.busy.runs = 0;
    }
    void TearDown() override
    {
        QDir::setCurrent(previous);
        EditorTest::TearDown();
    }

    QString previous;
};

TEST_P(BusyFileWorkTest, RunsItsFileWorkOnceWithEveryPromptOutsideIt)
{
    const BusyFileWorkCase& c = GetParam();
    editor.settings.app.saveFormat = kFormatPng;
    const QString chosen = QLatin1String(c.chosen) == QLatin1String("-")
                               ? QStringLiteral(CARTELIO_TEST_DATA "/not-a-picture.jpg")
                               : home.File(QLatin1String(c.chosen));
    if (c.targetExists) {
        ASSERT_TRUE(WritePictureFile(QImage(2, 2, QImage::Format_RGB32), chosen, PictureFormat::Png));
    }
    fakes.files.paths.push_back(chosen);
    // SetUp has already used the chooser, so the test measures growth from here.
    const size_t asked = fakes.files.asked.size();

    c.command(editor);

    EXPECT_EQ(fakes.files.asked.size(), asked + 1);
    EXPECT_EQ(fakes.busy.runs, 1);
    EXPECT_EQ(fakes.busy.promptsDuringWork, 0);
    // The list is compared whole, set-up included, so a message shown by the read in SetUp would
    // also fail the case.
    EXPECT_EQ(fakes.messages.shown.size(), c.messages);
}

// The name of each case becomes part of the test name, so it must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Commands, BusyFileWorkTest,
    ::testing::Values(BusyFileWorkCase{"LeerImagen", ReadPicture, "foto.bmp", false, 0},
                      BusyFileWorkCase{"LeerImagenIlegible", ReadPicture, "-", false, 1},
                      BusyFileWorkCase{"GrabarImagen", SavePicture, "carta.png", false, 1},
                      BusyFileWorkCase{"GrabarImagenSobreescribe", SavePicture, "carta.png", true, 2},
                      BusyFileWorkCase{"RotarFicheroImagen", RotatePictureFile, "foto.bmp", false, 1},
                      BusyFileWorkCase{"RotarFicheroIlegible", RotatePictureFile, "-", false, 1},
                      BusyFileWorkCase{"InsertarImagen", InsertPicture, "foto.bmp", false, 0},
                      BusyFileWorkCase{"InsertarImagenIlegible", InsertPicture, "-", false, 1},
                      BusyFileWorkCase{"InsertarImagenTransparente", InsertTransparentPicture, "foto.bmp", false,
                                       0}),
    [](const ::testing::TestParamInfo<BusyFileWorkCase>& info) { return info.param.name; });

} // namespace
} // namespace cartelio
