/*
 * Opens the insertion dialogs for shapes, arrows and bubbles on an editor with faked sound and
 * messages, works their controls by id, and checks what reaches the page. Control runs one way: a
 * command opens a dialog, TheDialog finds it among the application's top-level widgets, Type and
 * Click work it, and Count, Last and Pixel then read the record and the raster. A page starts with
 * one record, so an accepted dialog takes the count to 2 and a cancelled one leaves it at 1.
 */
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/commands/ObjectCommands.h"
#include "dialogs/ui/ArrowsDialog.h"
#include "dialogs/ui/BubbleDialog.h"
#include "dialogs/ui/ShapesDialog.h"
#include "support/EditorTest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

constexpr Colour kLightYellow = RgbColour(250, 250, 156);

// Hidden dialogs are passed over, since a closed dialog may still be a top-level widget. The cast
// also accepts derived classes, so asking for a base dialog class finds its descendants too.
template <class D>
std::vector<D*> OpenDialogs()
{
    std::vector<D*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<D*>(widget); dialog && dialog->isVisible())
            found.push_back(dialog);
    return found;
}

struct ObjectCommandsTest : testing::EditorTest {
    void SetUp() override
    {
        EditorTest::SetUp();
        editor.settings.app.soundOff = 0;
    }

    // EXPECT_EQ is used because the ASSERT macros cannot return a value. With no dialog the result
    // is null, for the caller's own ASSERT_TRUE to stop on.
    template <class D>
    D* TheDialog()
    {
        const std::vector<D*> dialogs = OpenDialogs<D>();
        EXPECT_EQ(dialogs.size(), 1u);
        return dialogs.empty() ? nullptr : dialogs.front();
    }
    static void Type(QWidget* dialog, int id, const char* text)
    {
        ui::FindControl<QLineEdit>(dialog, id)->setText(QString::fromUtf8(text));
    }
    static void Click(QWidget* dialog, int id)
    {
        QTest::mouseClick(ui::FindControl<QWidget>(dialog, id), Qt::LeftButton);
    }
    Colour Pixel(int x, int y) const { return editor.page.pageBitmap.GetPixel(x, y); }
    int Count() const { return editor.page.objects.Count(); }
    // Records count from 1, so the index of the last one is the count itself.
    const PageObject& Last() const { return editor.page.objects[Count()]; }
};

TEST_F(ObjectCommandsTest, ShapeIsDrawnAtTheStartAndStoredWithItsSettings)
{
    InsertShape(editor);
    auto* dialog = TheDialog<ui::ShapesDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(editor.objectDialogs.shapeDialogOpen);
    InsertShape(editor);   // the guard keeps a second copy away
    EXPECT_EQ(OpenDialogs<ui::ShapesDialog>().size(), 1u);

    Type(dialog, ui::ShapesDialog::kPixelWidth, "100");
    Type(dialog, ui::ShapesDialog::kPixelHeight, "50");
    Click(dialog, ui::ShapesDialog::kAccept);
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Last().kind, ObjectKind::Shape);
    EXPECT_EQ(Last().x, 100);
    EXPECT_EQ(Last().width, 100);
    EXPECT_EQ(Last().height, 50);
    EXPECT_EQ(Last().backColour, RgbColour(0, 0, 255));
    // The box runs from (100, 100) to (200, 150), both ends included: 100 + 100 and 100 + 50. The
    // two corners carry the outline, the centre (150, 125) the fill.
    EXPECT_EQ(Pixel(100, 100), kBlack);
    EXPECT_EQ(Pixel(200, 150), kBlack);
    EXPECT_EQ(Pixel(150, 125), RgbColour(0, 0, 255));
    EXPECT_EQ(view.shown, editor.page.pageBitmap.Image());
    EXPECT_EQ(fakes.sound.played, std::vector<Sound>{Sound::Insert});

    // Dragged away and undone, it goes.
    editor.page.objects[2].x = 300;
    // Writing x changes the record alone; the raster follows only with this call. The box then
    // spans 300 to 400, with its centre at (350, 125).
    editor.page.RefreshPage();
    EXPECT_EQ(Pixel(350, 125), RgbColour(0, 0, 255));
    InsertionContext context = editor.Insertion();
    UndoLastObject(context);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Pixel(350, 125), kWhite);
}

TEST_F(ObjectCommandsTest, CancelledDialogsInsertNothing)
{
    InsertShape(editor);
    Click(TheDialog<ui::ShapesDialog>(), ui::ShapesDialog::kCancel);
    InsertArrow(editor);
    Click(TheDialog<ui::ArrowsDialog>(), 8022);
    InsertBubble(editor);
    Click(TheDialog<ui::BubbleDialog>(), 10159);
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(fakes.sound.played.empty());
    EXPECT_FALSE(editor.objectDialogs.shapeDialogOpen);
    EXPECT_FALSE(editor.objectDialogs.arrowDialogOpen);
    EXPECT_FALSE(editor.objectDialogs.bubbleDialogOpen);
}

// The settings records follow the insertion dialogs' controls as they are used, and
// "Cancelar" keeps what was changed.
TEST_F(ObjectCommandsTest, ChangesInACancelledInsertionDialogStay)
{
    // A colour set beforehand makes the later checks tell: the colour clicks must bring exactly
    // this one into the arrow and bubble settings.
    editor.selectedColour = RgbColour(0, 120, 0);
    InsertArrow(editor);
    auto* arrows = TheDialog<ui::ArrowsDialog>();
    // The list counts from 0 and directions from 1, so entry 2 gives direction 3.
    ui::FindControl<QComboBox>(arrows, 8025)->setCurrentIndex(2);
    Click(arrows, 8015);
    EXPECT_EQ(editor.objectDialogs.arrow.direction, 3);   // at once, before the dialog closes
    Click(arrows, 8022);
    EXPECT_EQ(editor.objectDialogs.arrow.direction, 3);
    EXPECT_EQ(editor.objectDialogs.arrow.colour, RgbColour(0, 120, 0));

    InsertBubble(editor);
    auto* bubbles = TheDialog<ui::BubbleDialog>();
    Click(bubbles, ui::BubbleDialog::OptionId(5));
    Click(bubbles, 10149);
    Click(bubbles, 10159);
    EXPECT_EQ(editor.objectDialogs.bubble.glyph, "^");
    EXPECT_EQ(editor.objectDialogs.bubble.bubbleColour, RgbColour(0, 120, 0));
    EXPECT_EQ(Count(), 1);
}

TEST_F(ObjectCommandsTest, ArrowHasItsRedHandleAndTheDefaultArrow)
{
    InsertArrow(editor);
    auto* dialog = TheDialog<ui::ArrowsDialog>();
    ASSERT_TRUE(dialog);
    Type(dialog, 8002, "100");
    Click(dialog, 8023);
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Last().kind, ObjectKind::Arrow);
    EXPECT_EQ(Last().width, 10);
    EXPECT_EQ(Last().height, 10);
    EXPECT_EQ(Last().arrow, ArrowSettings{});
    // The arrow rises from the record's corner (100, 100): middle of the shaft, tip at y 0, then
    // the two ends of the head, 10 to each side and 10 below the tip.
    for (const QPoint p : {QPoint(100, 50), QPoint(100, 0), QPoint(90, 10), QPoint(110, 10)})
        EXPECT_EQ(Pixel(p.x(), p.y()), kBlack) << p.x() << ", " << p.y();
    // The handle covers the 10 by 10 box with its far edge included, so (110, 110) is red and
    // (111, 111) is already page.
    for (const QPoint p : {QPoint(110, 100), QPoint(100, 110), QPoint(110, 110), QPoint(105, 110)})
        EXPECT_EQ(Pixel(p.x(), p.y()), kRed) << p.x() << ", " << p.y();
    EXPECT_EQ(Pixel(111, 111), kWhite);
    EXPECT_EQ(fakes.sound.played, std::vector<Sound>{Sound::Insert});

    // Composed again, the same picture.
    const QImage inserted = editor.page.pageBitmap.Image().copy();
    editor.page.Recompose();
    EXPECT_EQ(editor.page.pageBitmap.Image(), inserted);
}

TEST_F(ObjectCommandsTest, BubbleSoundsAppendsThenComposesTheWholePage)
{
    editor.page.pageBitmap.ClearTarget(RgbColour(0, 0, 77));   // stale: the page is recomposed
    InsertBubble(editor);
    auto* dialog = TheDialog<ui::BubbleDialog>();
    ASSERT_TRUE(dialog);
    Click(dialog, 10169);
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Last().kind, ObjectKind::Bubble);
    EXPECT_EQ(Last().glyph, "(");
    EXPECT_EQ(Last().glyphSize, 100);
    EXPECT_EQ(Last().width, 50);
    EXPECT_EQ(Last().height, 50);
    EXPECT_FALSE(editor.objectDialogs.bubbleDialogOpen);
    EXPECT_EQ(fakes.sound.played, std::vector<Sound>{Sound::Insert});
    EXPECT_EQ(Pixel(166, 156), kLightYellow);
    EXPECT_EQ(Pixel(150, 150), kRed);
    // Far from the bubble, this pixel held the stale colour; white here shows that the whole page
    // was composed, not just the bubble's surroundings.
    EXPECT_EQ(Pixel(10, 10), kWhite);
    EXPECT_EQ(view.shown, editor.page.pageBitmap.Image());
}

TEST_F(ObjectCommandsTest, FullPageOpensNoDialog)
{
    // HasRoom ends the loop, so the test holds for whatever capacity the list has.
    while (editor.page.objects.HasRoom())
        editor.page.objects.Append();
    InsertShape(editor);
    InsertArrow(editor);
    InsertBubble(editor);
    EXPECT_TRUE(OpenDialogs<ui::ProgramDialog>().empty());
    // One message for each of the three refused commands.
    EXPECT_EQ(fakes.messages.shown.size(), 3u);
    EXPECT_FALSE(editor.objectDialogs.shapeDialogOpen);
}

} // namespace
} // namespace cartelio
