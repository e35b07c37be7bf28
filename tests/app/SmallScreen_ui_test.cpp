#include "app/CanvasWidget.h"
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

// At start-up the 804 x 985 client does not fit a 1366 x 768 screen: the window is kept
// inside the screen and the canvas, at its full size, scrolls.
TEST(SmallScreenTest, StartUpWindowFitsA1366By768ScreenAndTheCanvasScrolls)
{
    const QRect screen(0, 0, 1366, 768);
    testing::TempHome home;
    testing::FakePrompts fakes;
    Editor editor(fakes.Get(), home.Folder());
    ui::MainWindow window(editor, DefaultRoutes(), screen);
    RunStartup(editor);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The window system's frame is known only after the first show; the window fits again then.
    for (int i = 0; i < 40 && !screen.contains(window.frameGeometry()); ++i)
        QTest::qWait(25);

    EXPECT_TRUE(screen.contains(window.frameGeometry()));
    // Widened by the vertical bar, so that no horizontal one is needed.
    EXPECT_EQ(window.ClientSize().width(), 804 + window.findChild<QScrollArea*>()->verticalScrollBar()->sizeHint().width());
    EXPECT_LT(window.ClientSize().height(), 768 - window.menuBar()->height() + 1);
    EXPECT_EQ(window.Canvas()->size(), QSize(794, 955));
    auto* scroll = window.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 955 - 768);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    // Scrolled to the end, the canvas's last row comes into view.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const QPoint lastRow = window.Canvas()->mapTo(scroll->viewport(), QPoint(0, 954));
    EXPECT_LT(lastRow.y(), scroll->viewport()->height());
    EXPECT_GE(lastRow.y(), 0);
}

} // namespace
} // namespace cartelio
