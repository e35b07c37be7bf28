/*
 * Checks the captured-colour dialog through its real widgets, looked up by numeric control id: the
 * colour given to the constructor must reach both the value text and the swatch picture. Dialogs
 * that are opened are created with new and watched through QPointer, because closing one is
 * expected to delete it. That deletion is deferred, so posted events have to be flushed before the
 * pointers are tested for null.
 */
#include "colours/ui/CapturedColourDialog.h"

#include "platform/ui/DialogGraphic.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace cartelio::ui {
namespace {

TEST(CapturedColourDialogTest, ShowsTheColourAndItsValue)
{
    struct Case {
        Colour colour;
        const char* text;
    };
    const Case cases[] = {{kRed, "&H000000FF"}, {kWhite, "&H00FFFFFF"}, {RgbColour(255, 128, 64), "&H004080FF"}};
    for (const Case& c : cases) {
        CapturedColourDialog dialog(c.colour);
        EXPECT_EQ(FindControl<QLabel>(&dialog, 21003)->text(), QString::fromLatin1(c.text));
        // Opposite corners are compared, so a fill that stops short of an edge fails.
        const Surface& swatch = FindControl<DialogGraphic>(&dialog, 21002)->Picture();
        EXPECT_EQ(swatch.GetPixel(0, 0), c.colour);
        EXPECT_EQ(swatch.GetPixel(swatch.Width() - 1, swatch.Height() - 1), c.colour);
    }
}

TEST(CapturedColourDialogTest, StaysOnTopAndSeveralOpenAtOnce)
{
    QPointer<CapturedColourDialog> first = new CapturedColourDialog(kRed);
    QPointer<CapturedColourDialog> second = new CapturedColourDialog(kWhite);
    first->Open();
    second->Open();
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(first->isModal());
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());

    QSignalSpy finished(first.data(), &ProgramDialog::Finished);
    QTest::mouseClick(FindControl<QPushButton>(first.data(), 21004), Qt::LeftButton);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(second->isVisible());
    second->close();   // the window manager's close
    // Deferred deletion waits in the event queue and no event loop runs here, so without this
    // flush both pointers would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

TEST(CapturedColourDialogTest, EnterPressesAceptar)
{
    QPointer<CapturedColourDialog> dialog = new CapturedColourDialog(kRed);
    dialog->Open();
    QSignalSpy finished(dialog.data(), &ProgramDialog::Finished);
    QTest::keyClick(dialog.data(), Qt::Key_Return);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.front().front().toBool());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

} // namespace
} // namespace cartelio::ui
