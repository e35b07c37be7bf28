/*
 * Runs the text commands as a user would: a command opens its dialog or asks the fake file
 * chooser, the test fills in fields and clicks buttons, and the result is read from the page's
 * object table and from the pixels of its bitmap. Several tests then call RefreshPage and compare
 * images, which shows that the stored object alone is enough to repeat what insertion drew. Others
 * follow the guard flags in editor.text, which keep a dialog from opening twice and must be
 * released on every path they test, be it accepting, cancelling or refusing.
 */
#include "app/Editor.h"
#include "app/commands/TextCommands.h"
#include "dialogs/ui/AlignedTextDialog.h"
#include "dialogs/ui/InsertTextDialog.h"
#include "dialogs/ui/TextPropertiesDialog.h"
#include "page/TextRenderers.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

using testing::FakePrompts;
using testing::TempHome;
using ui::FindControl;

// The visible dialogs of one kind.
template <class T>
std::vector<T*> OpenDialogs()
{
    std::vector<T*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<T*>(widget); dialog && dialog->isVisible())
            found.push_back(dialog);
    return found;
}

// Returns null when none is open, and the failed count does not stop the test, so a caller that
// goes on to use the dialog should assert on the pointer.
template <class T>
T* OnlyDialog()
{
    const std::vector<T*> dialogs = OpenDialogs<T>();
    EXPECT_EQ(dialogs.size(), 1u);
    return dialogs.empty() ? nullptr : dialogs.front();
}

void Click(QWidget* dialog, int id) { QTest::mouseClick(FindControl<QPushButton>(dialog, id), Qt::LeftButton); }

// Measures the font on a scratch surface, so expected sizes follow the fonts of the machine
// running the test instead of fixed numbers.
QSize CellOf(const Font& font)
{
    Surface probe(10, 10);
    probe.SelectFont(font);
    return probe.CharCellSize();
}

// The folder is joined by literal concatenation, so CARTELIO_TEST_DATA must be defined as a quoted
// string.
QString Fixture(const char* name) { return QStringLiteral(CARTELIO_TEST_DATA "/text/") + QLatin1String(name); }

class TextCommandsTest : public ::testing::Test {
protected:
    TextCommandsTest() : editor(fakes.Get(), home.Folder()) {}
    // Runs before the members are destroyed, so the dialogs go while the editor they were opened
    // on still exists. Deleting one dialog may take another with it; the QPointer then turns null
    // and its delete does nothing, where a plain pointer would be deleted twice.
    ~TextCommandsTest() override
    {
        std::vector<QPointer<QWidget>> dialogs;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<ui::ProgramDialog*>(widget))
                dialogs.emplace_back(widget);
        for (const QPointer<QWidget>& dialog : dialogs)
            delete dialog.data();
    }

    // The assertion inside returns from this helper alone; the calling test carries on, and its
    // own check of the object count stops it.
    void TypeLine(const QString& text)
    {
        InsertAngledText(editor);
        auto* dialog = OnlyDialog<ui::InsertTextDialog>();
        ASSERT_NE(dialog, nullptr);
        FindControl<QPlainTextEdit>(dialog, ui::InsertTextDialog::kText)->setPlainText(text);
        Click(dialog, ui::InsertTextDialog::kAccept);
    }

    // The local QFile closes on return, so the bytes are on disk before a command opens the path.
    QString WriteFile(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The constructor builds the editor from home and fakes, so both are declared ahead of it.
    TempHome home;
    FakePrompts fakes;
    Editor editor;
    QTemporaryDir dir;
};

TEST_F(TextCommandsTest, DefaultStyleLineAtTheStartPositionWithItsCellFrame)
{
    TypeLine(QStringLiteral("Hola"));
    // The table counts from 1 and a fresh page already holds one object, so the first insertion is
    // number 2.
    ASSERT_EQ(editor.page.objects.Count(), 2);
    const PageObject& object = editor.page.objects[2];
    const QSize cell = CellOf(NewFont(QStringLiteral("Times New Roman"), 10, 0));
    EXPECT_EQ(object.kind, ObjectKind::AngledText);
    // The stored box is a single character cell at the start position, not the extent of the whole
    // word.
    EXPECT_EQ(QRect(object.x, object.y, object.width, object.height), QRect(QPoint(100, 100), cell));
    EXPECT_EQ(object.text, QStringLiteral("Hola"));
    EXPECT_EQ(object.rotation, 0);
    EXPECT_EQ(object.faceName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(object.pointSize, 10);
    EXPECT_EQ(object.styleBits, 0);
    EXPECT_EQ(object.textColour, kBlack);
    EXPECT_EQ(object.backColour, kWhite);

    const Surface& page = editor.page.pageBitmap;
    // The red frame outlines the cell only.
    for (const QPoint p : {QPoint(100, 100), QPoint(100 + cell.width(), 100), QPoint(100, 100 + cell.height()),
                           QPoint(100 + cell.width(), 100 + cell.height())})
        EXPECT_EQ(page.GetPixel(p.x(), p.y()), kRed) << p.x() << "," << p.y();
    // One pixel past the right edge, and again past a second cell: a frame drawn around the full
    // text or around each letter would show red here.
    EXPECT_NE(page.GetPixel(100 + cell.width() + 1, 100), kRed);
    EXPECT_NE(page.GetPixel(100 + 2 * cell.width() + 2, 100), kRed);
    // The text: black glyphs within its line, beyond the frame.
    bool glyphs = false;
    // Any single black pixel is enough, since glyph shapes depend on the installed font.
    for (int x = 100; x < 100 + 4 * cell.width(); ++x)
        for (int y = 101; y < 100 + cell.height(); ++y)
            glyphs |= page.GetPixel(x, y) == kBlack;
    EXPECT_TRUE(glyphs);

    // Composition draws the same picture again.
    const QImage inserted = page.Image().copy();
    editor.page.RefreshPage();
    EXPECT_EQ(editor.page.pageBitmap.Image(), inserted);
    EXPECT_FALSE(editor.text.insertTextOpen);
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(TextCommandsTest, AngledStyleStoresTheRotationInTenths)
{
    editor.text.currentStyle.angled = 1;
    editor.text.currentStyle.angleDegrees = 45;
    TypeLine(QStringLiteral("Subiendo la cuesta"));
    ASSERT_EQ(editor.page.objects.Count(), 2);
    // 45 degrees are stored as 45 * 10 = 450.
    EXPECT_EQ(editor.page.objects[2].rotation, 450);
    // The line rises: ink well above the start point.
    bool above = false;
    // Row 85 lies 15 pixels above the start at y = 100. A level line has its ink below that start,
    // so black here means that the text was turned upwards.
    for (int x = 100; x < 200; ++x)
        above |= editor.page.pageBitmap.GetPixel(x, 85) == kBlack;
    EXPECT_TRUE(above);
    const QImage inserted = editor.page.pageBitmap.Image().copy();
    editor.page.RefreshPage();
    EXPECT_EQ(editor.page.pageBitmap.Image(), inserted);
}

TEST_F(TextCommandsTest, EmptyTextIsRefusedAndTheDialogOpensOnce)
{
    // The second call finds the guard set and must not open another dialog, which the lookup below
    // confirms.
    InsertAngledText(editor);
    InsertAngledText(editor);
    auto* dialog = OnlyDialog<ui::InsertTextDialog>();
    ASSERT_NE(dialog, nullptr);
    Click(dialog, ui::InsertTextDialog::kAccept);
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].text,
              QStringLiteral("Tiene que escribir una frase para poder insertarla en la imagen ..."));
    EXPECT_EQ(fakes.messages.shown[0].title, QStringLiteral("Programador"));
    EXPECT_EQ(editor.page.objects.Count(), 1);

    // Cancelled: nothing, no message; the guard is free again.
    InsertAngledText(editor);
    Click(OnlyDialog<ui::InsertTextDialog>(), ui::InsertTextDialog::kCancel);
    EXPECT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_FALSE(editor.text.insertTextOpen);
}

TEST_F(TextCommandsTest, AFullTableOpensNoDialog)
{
    // Fills the table with blank objects up to its last index, which leaves no room for one more.
    while (editor.page.objects.Count() < ObjectTable::kLastIndex)
        editor.page.objects.Append();
    InsertAngledText(editor);
    InsertAlignedText(editor);
    InsertLinedTextLeft(editor);
    EXPECT_TRUE(OpenDialogs<ui::ProgramDialog>().empty());
    // The room is checked before the chooser appears, so nobody picks a file that cannot be
    // inserted. Each of the three commands reports once.
    EXPECT_TRUE(fakes.files.asked.empty());
    EXPECT_EQ(fakes.messages.shown.size(), 3u);
    EXPECT_FALSE(editor.text.linedTextBusy);
}

TEST_F(TextCommandsTest, TheTableFillingWhileTheDialogIsOpenIsCaught)
{
    InsertAngledText(editor);
    auto* dialog = OnlyDialog<ui::InsertTextDialog>();
    FindControl<QPlainTextEdit>(dialog, ui::InsertTextDialog::kText)->setPlainText(QStringLiteral("tarde"));
    // The table had room when the dialog opened and has none at the click, so accepting has to
    // check again and not rely on the earlier test.
    while (editor.page.objects.Count() < ObjectTable::kLastIndex)
        editor.page.objects.Append();
    Click(dialog, ui::InsertTextDialog::kAccept);
    EXPECT_EQ(editor.page.objects.Count(), ObjectTable::kLastIndex);
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].text, QStringLiteral("No puedo insertar mas objetos ..."));
}

TEST_F(TextCommandsTest, LinedTextFromAFile)
{
    struct Case {
        void (*command)(Editor&);
        int alignment;
    };
    // The three commands share one path and differ in the alignment they store.
    const Case cases[] = {{InsertLinedTextLeft, kAlignLeft},
                          {InsertLinedTextRight, kAlignRight},
                          {InsertLinedTextCentre, kAlignCentre}};
    for (const Case& c : cases) {
        // The list answers choosers in turn: one path serves one request, and a request that finds
        // the list empty counts as cancelled.
        fakes.files.paths = {Fixture("a-bb-ccc.txt")};
        c.command(editor);
        // With counting from 1, Count() is also the index of the newest object.
        const PageObject& object = editor.page.objects[editor.page.objects.Count()];
        EXPECT_EQ(object.kind, ObjectKind::LinedText);
        EXPECT_EQ(object.alignment, c.alignment);
        // Each line is stored with \r\n after it, the last one included.
        EXPECT_EQ(object.text, QStringLiteral("a\r\nbb\r\nccc\r\n"));
        EXPECT_EQ(QSize(object.width, object.height), CellOf(NewFont(QStringLiteral("Times New Roman"), 10, 0)));
        EXPECT_EQ(QPoint(object.x, object.y), QPoint(100, 100));
    }
    // The object of the fresh page plus three insertions.
    EXPECT_EQ(editor.page.objects.Count(), 4);
    EXPECT_FALSE(editor.text.linedTextBusy);

    // The chooser: text files, the last file proposed in its folder.
    ASSERT_EQ(fakes.files.asked.size(), 3u);
    const FileRequest& first = fakes.files.asked[0].request;
    ASSERT_EQ(first.filters.size(), 1u);
    EXPECT_EQ(first.filters[0].description, QStringLiteral("Texto"));
    EXPECT_EQ(first.filters[0].pattern, QStringLiteral("*.*"));
    EXPECT_TRUE(first.mustExist);
    EXPECT_TRUE(first.defaultExtension.isEmpty());
    EXPECT_TRUE(first.fileName.isEmpty());
    // The second request proposes the path chosen in the first, while the first had nothing to
    // propose.
    EXPECT_EQ(fakes.files.asked[1].request.fileName, Fixture("a-bb-ccc.txt"));
    EXPECT_EQ(editor.text.textFileFolder, QStringLiteral(CARTELIO_TEST_DATA "/text/"));
}

TEST_F(TextCommandsTest, CancelledOrMissingFilesInsertNothing)
{
    fakes.files.paths = {Fixture("a-bb-ccc.txt")};
    InsertLinedTextLeft(editor);
    InsertLinedTextLeft(editor);   // cancelled
    // Cancelling also clears the remembered path, which is why the next request, asked[2],
    // proposes no name.
    EXPECT_TRUE(editor.text.textFilePath.isEmpty());
    fakes.files.paths = {dir.filePath(QStringLiteral("none.txt"))};
    InsertLinedTextLeft(editor);
    InsertLinedTextLeft(editor);
    EXPECT_TRUE(fakes.files.asked[2].request.fileName.isEmpty());
    // The first call inserted its text; the two cancelled requests and the file that does not
    // exist added nothing and gave no message.
    EXPECT_EQ(editor.page.objects.Count(), 2);
    EXPECT_TRUE(fakes.messages.shown.empty());
    EXPECT_FALSE(editor.text.linedTextBusy);
}

TEST_F(TextCommandsTest, AtMostAHundredFilledLines)
{
    QByteArray refused;
    // One filled line over the limit of 100.
    for (int i = 0; i < 101; ++i)
        refused += "linea\n";
    fakes.files.paths = {WriteFile("101.txt", refused)};
    InsertLinedTextLeft(editor);
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].text, QStringLiteral("El texto no puede tener mas de 100 líneas ..."));
    EXPECT_EQ(fakes.messages.shown[0].title, QStringLiteral("Programador"));
    EXPECT_EQ(editor.page.objects.Count(), 1);

    // 50 blank lines and 100 filled ones make 150 in all. They are accepted because the limit
    // counts filled lines only.
    QByteArray accepted(50, '\n');
    for (int i = 0; i < 100; ++i)
        accepted += "x\n";
    // The last line stands at y = 1600, so the bitmap needs more height than that for its ink to
    // be found.
    editor.page.pageBitmap = Surface(300, 1700);
    fakes.files.paths = {WriteFile("150.txt", accepted)};
    InsertLinedTextLeft(editor);
    ASSERT_EQ(editor.page.objects.Count(), 2);
    EXPECT_EQ(editor.page.objects[2].text.count(QStringLiteral("\r\n")), 150);
    // Line 150 stands at 100 + 150 * 10; line 50 is empty.
    const Surface& page = editor.page.pageBitmap;
    // Looks for black in rows top up to but not including bottom, across the 20 columns where the
    // lines begin.
    const auto inkInRows = [&page](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 100; x < 120; ++x)
                if (page.GetPixel(x, y) == kBlack)
                    return true;
        return false;
    };
    EXPECT_TRUE(inkInRows(1600, 1620));
    EXPECT_FALSE(inkInRows(1622, 1700));
    EXPECT_FALSE(inkInRows(120, 600));
    EXPECT_TRUE(inkInRows(610, 630));
}

TEST_F(TextCommandsTest, AlignedTextDialogAndLinedTextShareTheirGuard)
{
    InsertAlignedText(editor);
    ASSERT_NE(OnlyDialog<ui::AlignedTextDialog>(), nullptr);
    fakes.files.paths = {Fixture("a-bb-ccc.txt")};
    // Both commands meet the guard held by the open dialog. The lined text is turned away before
    // it asks for a file, and no second dialog appears.
    InsertLinedTextLeft(editor);
    InsertAlignedText(editor);
    EXPECT_TRUE(fakes.files.asked.empty());
    EXPECT_EQ(OpenDialogs<ui::AlignedTextDialog>().size(), 1u);
    // The refused lined text left the dialog's guard alone.
    EXPECT_TRUE(editor.text.linedTextBusy);
    // Escape must release the shared guard as well, or both kinds of text would stay locked out.
    QTest::keyClick(OnlyDialog<ui::AlignedTextDialog>(), Qt::Key_Escape);
    EXPECT_FALSE(editor.text.linedTextBusy);
    EXPECT_EQ(editor.page.objects.Count(), 1);
}

TEST_F(TextCommandsTest, AlignedBlockInsertedFramedWithoutRedFrame)
{
    // Green differs from the frame's red fill and black border, so the pixel checks can tell the
    // three apart.
    editor.text.currentStyle.backColour = 0x00FF00;
    editor.text.alignedText.frameOn = 1;
    InsertAlignedText(editor);
    auto* dialog = OnlyDialog<ui::AlignedTextDialog>();
    ASSERT_NE(dialog, nullptr);
    FindControl<QLineEdit>(dialog, ui::AlignedTextDialog::kWidth)->setText(QStringLiteral("200"));
    FindControl<QLineEdit>(dialog, ui::AlignedTextDialog::kHeight)->setText(QStringLiteral("60"));
    FindControl<QPlainTextEdit>(dialog, ui::AlignedTextDialog::kText)
        ->setPlainText(QStringLiteral("uno dos tres cuatro cinco seis siete ocho nueve diez"));
    Click(dialog, ui::AlignedTextDialog::kAccept);

    ASSERT_EQ(editor.page.objects.Count(), 2);
    const PageObject& object = editor.page.objects[2];
    EXPECT_EQ(object.kind, ObjectKind::AlignedText);
    EXPECT_EQ(QRect(object.x, object.y, object.width, object.height), QRect(100, 100, 200, 60));
    EXPECT_EQ(object.alignment, kAlignLeft);
    EXPECT_EQ(object.backColour, 0x00FF00);
    EXPECT_EQ(object.frameOn, 1);
    EXPECT_EQ(object.frameFill, kRed);
    EXPECT_EQ(object.frameColour, kBlack);
    const Surface& page = editor.page.pageBitmap;
    // The block starts at x = 100, yet the border is at 90 and the fill at 95: the frame is drawn
    // outside the stored rectangle. Row 130 is halfway down the 60 pixels of height.
    EXPECT_EQ(page.GetPixel(90, 130), kBlack);     // frame border
    EXPECT_EQ(page.GetPixel(95, 130), kRed);       // frame fill
    EXPECT_EQ(page.GetPixel(100, 100), 0x00FF00);  // the text's background, no red frame
    EXPECT_FALSE(editor.text.linedTextBusy);

    const QImage inserted = page.Image().copy();
    editor.page.RefreshPage();
    EXPECT_EQ(editor.page.pageBitmap.Image(), inserted);
}

TEST_F(TextCommandsTest, ComposingABlockKeepsTheCurrentBackgroundAndTakesTheArea)
{
    // Put into the table directly, without the dialog, so that composition alone can be
    // responsible for changes to editor.text. The position is not set; the pixel check at 0, 0
    // relies on the block starting there.
    PageObject block;
    block.kind = ObjectKind::AlignedText;
    block.width = 150;
    block.height = 40;
    block.backColour = 0x0000AA;
    block.SetFaceName(QStringLiteral("Times New Roman"));
    block.pointSize = 10;
    block.SetText(QStringLiteral("hola"));
    block.alignment = kAlignLeft;
    const int index = editor.page.objects.Append();
    editor.page.objects[index] = block;
    editor.page.RefreshPage();
    // The block is painted in its own background, but the colour for the next text stays as it
    // was. The area size, in contrast, is taken over from the object.
    EXPECT_EQ(editor.text.currentStyle.backColour, kWhite);
    EXPECT_EQ(editor.text.alignedText.areaWidth, 150);
    EXPECT_EQ(editor.text.alignedText.areaHeight, 40);
    EXPECT_EQ(editor.page.pageBitmap.GetPixel(0, 0), 0x0000AA);
}

TEST_F(TextCommandsTest, TextPropertiesOpenOnceAndCommitWithAceptar)
{
    ShowTextProperties(editor);
    ShowTextProperties(editor);
    auto* dialog = OnlyDialog<ui::TextPropertiesDialog>();
    ASSERT_NE(dialog, nullptr);
    // Chosen after the dialog opened: the swatch has to take the colour selected at the moment of
    // the click.
    editor.selectedColour = 0x0000FF;
    QTest::mouseClick(FindControl<QWidget>(dialog, ui::TextPropertiesDialog::kTextSwatch), Qt::LeftButton, {},
                      QPoint(5, 5));
    Click(dialog, ui::TextPropertiesDialog::kAccept);
    EXPECT_EQ(editor.text.currentStyle.textColour, 0x0000FF);
    EXPECT_FALSE(editor.text.textPropertiesOpen);
    // Opens again because accepting released the guard.
    ShowTextProperties(editor);
    EXPECT_EQ(OpenDialogs<ui::TextPropertiesDialog>().size(), 1u);
}

} // namespace
} // namespace cartelio
