// Every kind inserted while every settings record held other values than its defaults,
// saved with its work and reopened by a program with the default settings: the page is
// drawn again exactly as it was saved.
#include "app/Editor.h"
#include "app/commands/CalendarCommands.h"
#include "app/commands/EditCommands.h"
#include "app/commands/FileCommands.h"
#include "app/commands/ObjectCommands.h"
#include "app/commands/TextCommands.h"
#include "calendar/ui/MonthConfigurator.h"
#include "dialogs/ui/ArrowsDialog.h"
#include "dialogs/ui/BubbleDialog.h"
#include "dialogs/ui/ShapesDialog.h"
#include "codecs/PictureCodec.h"
#include "support/EditorTest.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

const QString kKeepsObjects = QStringLiteral("Esta imagen guarda sus objetos ...\r\nSeguir editandolos?");

QImage Plain(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Presses the button `id` of the dialog open that has it.
void Press(int id)
{
    // Buttons carry their id as object name, so the search goes through the visible program
    // dialogs and takes the first that has a child of that name. Hidden dialogs are passed over,
    // as a closed one may still be among the top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<ui::ProgramDialog*>(widget); dialog && dialog->isVisible())
            if (auto* button = dialog->findChild<QPushButton*>(QString::number(id))) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
    // Not fatal: the test goes on and later checks may fail as a consequence, so this message is
    // the one to read first.
    ADD_FAILURE() << "no dialog open with the button " << id;
}

// Types `text` into the box `id` of the dialog open that has it.
void Type(int id, const QString& text)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<ui::ProgramDialog*>(widget); dialog && dialog->isVisible())
            if (auto* box = dialog->findChild<QLineEdit*>(QString::number(id))) {
                // Key clicks insert at the cursor, so the value already in the box has to go
                // first. Real key events are used, which makes the box react as it does to a user.
                box->clear();
                QTest::keyClicks(box, text);
                return;
            }
    ADD_FAILURE() << "no dialog open with the box " << id;
}

// Holds the two halves of a round trip: filling a page in `editor`, whose settings are far from
// the defaults, and reading the saved file in a second editor that has the defaults.
struct DrawingValuesTest : testing::EditorTest {
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(WritePictureFile(Plain(640, 520, qRgb(230, 240, 250)), home.File(QStringLiteral("foto.png")),
                                     PictureFormat::Png));
        ASSERT_TRUE(WritePictureFile(Plain(30, 20, qRgb(40, 160, 90)), home.File(QStringLiteral("logo.png")),
                                     PictureFormat::Png));
        QFile lines(home.File(QStringLiteral("lineas.txt")));
        ASSERT_TRUE(lines.open(QIODevice::WriteOnly));
        lines.write("primera\r\nsegunda linea\r\n");
        lines.close();
        // The fake chooser takes its answer from this list, so the path is queued before the
        // command that asks for it.
        fakes.files.paths.push_back(home.File(QStringLiteral("foto.png")));
        ReadPicture(editor);
        // Without a background there is no page to insert on, so the set-up stops here instead of
        // letting later checks fail.
        ASSERT_FALSE(editor.page.backgroundBitmap.IsNull());
    }

    // Every value of every settings record a drawing could read, away from its default.
    void ChangeEverySetting()
    {
        // The values are written straight into the records, with no dialog involved. A new setting
        // that affects drawing should get a line here; otherwise an object that forgets to store
        // it could still reopen correctly by falling back on the default.
        TextStyle& style = editor.text.currentStyle;
        style.faceName = QStringLiteral("DejaVu Serif");
        style.pointSize = 14;
        style.bold = 1;
        style.italic = 1;
        style.textColour = RgbColour(0, 160, 0);
        style.backColour = RgbColour(255, 255, 120);
        style.angled = 1;
        style.angleDegrees = 15;
        AlignedTextSettings& block = editor.text.alignedText;
        block.text = QStringLiteral("Un parrafo que se reparte en el area del texto.");
        block.areaWidth = 150;
        block.areaHeight = 80;
        // The alignment is held both as a value and as one flag per choice, so the left flag is
        // cleared and the justified one set to agree with it.
        block.alignment = kAlignJustified;
        block.alignLeft = 0;
        block.alignJustified = 1;
        block.frameOn = 1;
        block.frameFill = RgbColour(200, 230, 255);
        block.frameColour = RgbColour(0, 0, 140);
        editor.text.lineTextBuffer = QStringLiteral("Oferta");
        MonthOptions& month = editor.calendar.monthOptions;
        month.nameAlignment = NameAlignment::Centre;
        month.framed = true;
        month.includeHolidays = true;
        month.fillColour = RgbColour(255, 240, 220);
        month.borderColour = RgbColour(120, 0, 60);
        ShapeSettings& shape = editor.objectDialogs.shape;
        shape.rounded = 1;
        shape.cornerRounding = 25;
        shape.fillStyle = 3;
        shape.penStyle = 1;
        shape.penWidth = 3;
        shape.borderColour = RgbColour(0, 90, 0);
        shape.fillColour = RgbColour(220, 0, 120);
        shape.shapeWidth = 90;
        shape.shapeHeight = 60;
        ArrowSettings& arrow = editor.objectDialogs.arrow;
        arrow = {70, RgbColour(0, 0, 220), 2, 3, 4, 1, 12};
        BubbleSettings& bubble = editor.objectDialogs.bubble;
        bubble.glyph = "a";
        bubble.glyphSize = 70;
        bubble.bubbleColour = RgbColour(255, 190, 0);
    }

    // Sets the place where the next insertion puts its object, so it has to be called before each
    // insert command.
    void At(int x, int y)
    {
        editor.settings.app.startX = x;
        editor.settings.app.startY = y;
    }

    // One object of every kind, each through its own command.
    void InsertEveryKind()
    {
        At(20, 20);
        InsertAcceptedLine(editor);
        At(300, 20);
        InsertAcceptedBlock(editor);
        At(20, 130);
        fakes.files.paths.push_back(home.File(QStringLiteral("lineas.txt")));
        InsertLinedTextLeft(editor);
        At(300, 150);
        InsertMonth(editor);
        Press(ui::MonthConfigurator::kAccept);
        At(20, 260);
        InsertShape(editor);
        // The sizes typed here and for the arrow repeat those stored by ChangeEverySetting: 90 by
        // 60 for the shape, 70 and 12 for the arrow.
        Type(ui::ShapesDialog::kPixelWidth, QStringLiteral("90"));
        Type(ui::ShapesDialog::kPixelHeight, QStringLiteral("60"));
        Press(ui::ShapesDialog::kAccept);
        At(200, 330);
        InsertArrow(editor);
        Type(ui::ArrowsDialog::kLengthPixels, QStringLiteral("70"));
        Type(ui::ArrowsDialog::kHeadPixels, QStringLiteral("12"));
        Press(ui::ArrowsDialog::kAccept);
        At(500, 330);
        InsertBubble(editor);
        Press(ui::BubbleDialog::kAccept);
        At(120, 420);
        fakes.files.paths.push_back(home.File(QStringLiteral("logo.png")));
        InsertPicture(editor);
        // Text for the failure message only: the kinds that did get in and the messages shown,
        // which tell which insertion was refused. The loop starts at 2 because object 1 is the
        // page.
        std::string kinds;
        for (int i = 2; i <= editor.page.objects.Count(); ++i)
            kinds += std::to_string(static_cast<int>(editor.page.objects[i].kind)) + " ";
        for (const auto& shown : fakes.messages.shown)
            kinds += shown.text.toStdString() + "|";
        // The page and eight insertions: line, block, lined text, month, shape, arrow, bubble and
        // picture.
        ASSERT_EQ(editor.page.objects.Count(), 9) << kinds;
    }

    QString SavePng()
    {
        // PNG keeps pixels exactly, which the pixel by pixel comparison after reopening depends
        // on; a lossy format would make it fail.
        editor.settings.app.saveFormat = kFormatPng;
        const QString path = home.File(QStringLiteral("cartel.png"));
        fakes.files.paths.push_back(path);
        SavePicture(editor);
        return path;
    }

    // Read back by a program started afresh in another folder, with its settings at their
    // defaults: the page it composes for a file is the picture saved.
    void ExpectReopenedAsSaved(const QString& saved)
    {
        // Reads the picture back from the file with Qt alone, so the reference is what was saved
        // and not the state of either editor. Both sides need the same format, as pixel() also
        // returns the alpha byte.
        const QImage written = QImageReader(saved).read().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(written.isNull());
        // A separate home keeps the second editor away from anything the first one stored.
        testing::TempHome otherHome;
        testing::FakePrompts otherFakes;
        Editor other(otherFakes.Get(), otherHome.Folder());
        testing::RecordingPageView otherView;
        RunStartup(other);
        other.page.SetView(&otherView);
        // Answers the question whether to go on editing the objects kept in the picture. Both
        // answers are queued before ReadPicture, which asks for them.
        otherFakes.messages.answers.push_back(MessageAnswer::Yes);
        otherFakes.files.paths.push_back(saved);
        ReadPicture(other);
        // An equal count shows that the objects came back. Without this check a flat picture with
        // no objects would pass the pixel comparison as well.
        ASSERT_EQ(other.page.objects.Count(), editor.page.objects.Count());
        const QImage reopened = other.page.FileComposition();
        ASSERT_EQ(reopened.size(), written.size());
        // The differing pixels are counted rather than stopping at the first, so a failure tells a
        // small drawing shift from a missing object.
        int differing = 0;
        for (int y = 0; y < written.height(); ++y)
            for (int x = 0; x < written.width(); ++x)
                differing += reopened.pixel(x, y) != written.pixel(x, y);
        EXPECT_EQ(differing, 0);
        ui::DiscardProgramDialogs();
    }
};

TEST_F(DrawingValuesTest, EveryKindReopensUnderDefaultSettingsAsItWasSaved)
{
    // Has to come before the insertions, because an object takes its drawing values from the
    // settings at the moment it is inserted.
    ChangeEverySetting();
    InsertEveryKind();
    ExpectReopenedAsSaved(SavePng());
}

// A change through double click keeps what the object was drawn with as well.
TEST_F(DrawingValuesTest, AChangedMonthReopensAsItWasSaved)
{
    ChangeEverySetting();
    At(300, 150);
    InsertMonth(editor);
    Press(ui::MonthConfigurator::kAccept);
    ASSERT_EQ(editor.page.objects.Count(), 2);
    // From here the current text colour is red while the month was inserted with green, so the
    // colour that appears tells where the dialog and the object take it from.
    editor.text.currentStyle.textColour = RgbColour(200, 0, 0);
    EditObject(editor, 2);
    // The dialog's preview shows the month's own name colour, not the current text colour.
    ui::MonthConfigurator* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<ui::MonthConfigurator*>(widget); found && found->isVisible())
            dialog = found;
    ASSERT_NE(dialog, nullptr);
    const QImage preview = dialog->PreviewBitmap().Image();
    // Counting exact colours is enough: some pure green must be present and no pure red at all.
    // Smoothed edge pixels match neither and are ignored.
    int green = 0;
    int red = 0;
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x) {
            green += FromQRgb(preview.pixel(x, y)) == RgbColour(0, 160, 0);
            red += FromQRgb(preview.pixel(x, y)) == RgbColour(200, 0, 0);
        }
    EXPECT_GT(green, 0);
    EXPECT_EQ(red, 0);
    Press(ui::MonthConfigurator::kAccept);
    // Accepting the dialog stores the object again, which must not pick up the red set after the
    // insertion.
    EXPECT_EQ(editor.page.objects[2].textColour, RgbColour(0, 160, 0));
    ExpectReopenedAsSaved(SavePng());
}

} // namespace
} // namespace cartelio
