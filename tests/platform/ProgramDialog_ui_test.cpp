/*
 * Checks how a program dialog is fitted into a given screen area: the size and position it ends
 * with, whether its controls move into a scroll area, and whether they still work there. The table
 * test builds a dialog for each case, fits it once and compares its figures, after adding the
 * width of a scroll bar, which only the running style knows. The two tests after it click a button
 * on a scrolled client and fit one dialog several times over. The dialog has to be shown before
 * visibility or clicks are tested.
 */
#include "platform/ui/DialogKit.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <array>
#include <gtest/gtest.h>

namespace cartelio::ui {
namespace {

// A dialog with a button near its bottom-right corner, a label and a hidden label.
class TallDialog : public ProgramDialog {
public:
    TallDialog(QSize client, std::optional<QPoint> position) : ProgramDialog(QStringLiteral("Alto"), client, position)
    {
        AddLabel(this, 10, QStringLiteral("Arriba"), {8, 8, 100, 20}, 8);
        bottom = AddButton(this, 11, QStringLiteral("Aceptar"), {client.width() - 80, client.height() - 30, 72, 24}, 8);
        AddLabel(this, 12, QStringLiteral("Oculta"), {8, 40, 100, 20}, 8)->hide();
    }
    QPushButton* bottom = nullptr;
};

int Bar() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

struct FitCase {
    const char* name;
    QSize client;
    std::optional<QPoint> position;
    QRect available;
    QSize expectedSize;      // the dialog's size, plus `bars` scroll bar widths; the client keeps its own
    QPoint expectedPos;
    int rangeAcross;         // scroll bar maxima, plus `bars` scroll bar widths; -1: no scroll area at all
    int rangeDown;
    // How many scroll bar widths each figure above adds: size width, size height, range
    // across, range down (the width is the style's, known only once the application runs).
    std::array<int, 4> bars{};
};

// GoogleTest finds this by argument lookup and prints the case's name on a failure, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class ProgramDialogFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(ProgramDialogFitTest, FitsTheAvailableArea)
{
    FitCase c = GetParam();
    // The parameter is const, so the figures are completed on a copy. For "TallerScrollsDown" the
    // bar down the side makes the dialog 700 + Bar() wide, and 698 - 600 = 98 remains to scroll.
    // For "NoRoomForTheBarScrollsBothWays" the range across is 700 - (705 - Bar()) = Bar() - 5.
    // Cases without a scroll area add no bars, so their -1 stays negative.
    c.expectedSize += QSize(c.bars[0], c.bars[1]) * Bar();
    c.rangeAcross += c.bars[2] * Bar();
    c.rangeDown += c.bars[3] * Bar();
    QPointer<TallDialog> dialog = new TallDialog(c.client, c.position);
    dialog->FitInto(c.available);
    EXPECT_EQ(dialog->size(), c.expectedSize);
    EXPECT_EQ(dialog->pos(), c.expectedPos);
    EXPECT_EQ(dialog->ClientSize(), c.client);

    // Every control keeps its name and its position on the client.
    QPushButton* bottom = FindControl<QPushButton>(dialog, 11);
    ASSERT_EQ(bottom, dialog->bottom);
    EXPECT_EQ(bottom->geometry(), QRect(c.client.width() - 80, c.client.height() - 30, 72, 24));
    ASSERT_NE(FindControl<QLabel>(dialog, 10), nullptr);
    EXPECT_EQ(FindControl<QLabel>(dialog, 10)->geometry(), QRect(8, 8, 100, 20));

    QScrollArea* scroll = dialog->ScrollArea();
    if (c.rangeAcross < 0) {
        EXPECT_EQ(scroll, nullptr);
        EXPECT_EQ(bottom->parentWidget(), dialog.data());
    } else {
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(bottom->parentWidget(), scroll->widget());
        EXPECT_EQ(scroll->widget()->size(), c.client);
        // Qt may hold back resize events until a widget is shown, and isVisible() is false under a
        // hidden parent, so the geometry, the ranges and the visibility are read after this.
        dialog->show();
        EXPECT_EQ(scroll->geometry(), QRect(QPoint(0, 0), c.expectedSize));
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), c.rangeAcross);
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), c.rangeDown);
        // Qt hides a widget when it gets a new parent, so controls moved to the scrolled client
        // must be shown again, but not this one, which was hidden before the fitting.
        EXPECT_FALSE(FindControl<QLabel>(dialog, 12)->isVisible()) << "a hidden control was shown";
        EXPECT_TRUE(bottom->isVisible());
    }
    delete dialog;
}

// Without scrolling, the position is pulled back by what sticks out: 114 + 698 passes 768, so y
// becomes 768 - 698 = 70, and in the offset area x becomes 1366 - 700 = 666. With no position the
// dialog is centred: (1000 - 300) / 2 = 350.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramDialogFitTest,
    ::testing::Values(
        FitCase{"FitsAsGiven", {358, 616}, QPoint(105, 114), {0, 0, 1366, 768}, {358, 616}, {105, 114}, -1, -1},
        FitCase{"MovedUpToStayInside", {700, 698}, QPoint(105, 114), {0, 0, 1366, 768}, {700, 698}, {105, 70}, -1, -1},
        FitCase{"MovedInsideAnOffsetArea", {700, 698}, QPoint(900, 0), {0, 30, 1366, 738}, {700, 698}, {666, 30}, -1, -1},
        FitCase{"CentredWhenNoPosition", {300, 200}, std::nullopt, {0, 0, 1000, 800}, {300, 200}, {350, 300}, -1, -1},
        FitCase{"TallerScrollsDown", {700, 698}, QPoint(105, 114), {0, 0, 1366, 600}, {700, 600}, {105, 0}, 0, 98,
                {1, 0, 0, 0}},
        FitCase{"WiderScrollsAcross", {746, 230}, QPoint(105, 114), {0, 0, 640, 768}, {640, 230}, {0, 114}, 106, 0,
                {0, 1, 0, 0}},
        FitCase{"BothWays", {700, 698}, std::nullopt, {0, 0, 500, 400}, {500, 400}, {0, 0}, 200, 298, {0, 0, 1, 1}},
        FitCase{"NoRoomForTheBarScrollsBothWays", {700, 698}, QPoint(0, 0), {0, 0, 705, 600}, {705, 600}, {0, 0}, -5, 98,
                {0, 0, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramDialogFitTest, ControlsOnAScrolledClientStillWork)
{
    QPointer<TallDialog> dialog = new TallDialog({700, 698}, QPoint(0, 0));
    QObject::connect(dialog->bottom, &QPushButton::clicked, dialog, [&] { dialog->setWindowTitle("pulsado"); });
    dialog->FitInto({0, 0, 800, 400});
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // The button's top is at 698 - 30 = 668, far below a view 400 pixels high.
    dialog->ScrollArea()->ensureWidgetVisible(dialog->bottom);
    QTest::mouseClick(dialog->bottom, Qt::LeftButton);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("pulsado"));
    delete dialog;
}

TEST(ProgramDialogFitTest, FittingTwiceKeepsOneScrollArea)
{
    QPointer<TallDialog> dialog = new TallDialog({700, 698}, QPoint(0, 0));
    dialog->FitInto({0, 0, 800, 400});
    QScrollArea* first = dialog->ScrollArea();
    dialog->FitInto({0, 0, 800, 500});
    EXPECT_EQ(dialog->ScrollArea(), first);
    EXPECT_EQ(dialog->size(), QSize(700 + Bar(), 500));
    // On a screen large enough again, the whole client shows without scrolling.
    dialog->FitInto({0, 0, 1600, 1200});
    // The scroll area stays in place although the client now fits, so its bar can still be asked
    // for its range, which must be zero.
    EXPECT_EQ(dialog->size(), QSize(700, 698));
    dialog->show();
    EXPECT_EQ(dialog->ScrollArea()->verticalScrollBar()->maximum(), 0);
    delete dialog;
}

} // namespace
} // namespace cartelio::ui
