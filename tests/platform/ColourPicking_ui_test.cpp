/*
 * Drives colour swatches and a chooser button with simulated mouse events and checks which colours
 * reach their callbacks. A click on a swatch hands over the selected colour; a double click does
 * that first and then opens the chooser, whose answer or cancel decides the colour that stays. The
 * chooser is a fake that takes its answers from a list and records how it was called, so a test
 * fills the list before clicking and reads the records afterwards.
 */
#include "platform/ui/ColourPicking.h"
#include "platform/ui/DialogGraphic.h"
#include "platform/ui/DialogKit.h"
#include "support/Fakes.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace cartelio::ui {
namespace {

TEST(ColourPickingTest, ASwatchClickTakesTheSelectedColourOfThatMoment)
{
    QWidget dialog;
    DialogGraphic* swatch = AddGraphic(&dialog, 1, QStringLiteral("Color"), {0, 0, 30, 30}, {.reportsClicks = true});
    Colour selected = 0x111111;
    std::vector<Colour> taken;
    // The variable is passed before its value changes below. A copy taken here would hand over
    // 0x111111 on both clicks.
    TakeSelectedOnClick(swatch, selected, [&taken](Colour colour) { taken.push_back(colour); });
    selected = 0x00AA55;
    QTest::mouseClick(swatch, Qt::LeftButton);
    selected = kBlack;
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_EQ(taken, (std::vector<Colour>{0x00AA55, kBlack}));
}

// A double click as a window system delivers it to a widget: a click, then a press, the
// double click event and the release.
void DoubleClick(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
    QTest::mousePress(widget, Qt::LeftButton);
    QTest::mouseDClick(widget, Qt::LeftButton);
    QTest::mouseRelease(widget, Qt::LeftButton);
}

// A swatch showing `colour`, picked with PickOnSwatch.
struct PickedSwatch {
    PickedSwatch()
    {
        swatch = AddGraphic(&dialog, 1, QStringLiteral("Color"), {0, 0, 30, 30}, {.reportsClicks = true});
        // Both lambdas capture `this`, so the struct has to stay where it was built. The body runs
        // after the members declared below have their initial values, so they can be used here.
        PickOnSwatch(swatch, selected, chooser, custom, [this] { return colour; }, [this](Colour c) {
            colour = c;
            taken.push_back(c);
        });
    }
    QWidget dialog;
    DialogGraphic* swatch = nullptr;
    Colour selected = 0x00AA55;
    Colour colour = kWhite;
    testing::FakeColourChooser chooser;
    CustomColours custom{};
    std::vector<Colour> taken;
};

TEST(ColourPickingTest, ASwatchDoubleClickOpensTheChooserAndItsColourStays)
{
    PickedSwatch f;
    f.chooser.colours = {0x123456};
    DoubleClick(f.swatch);
    // The first click takes the selected colour; the release of the second takes nothing.
    EXPECT_EQ(f.taken, (std::vector<Colour>{0x00AA55, 0x123456}));
    EXPECT_EQ(f.colour, 0x123456);
    // One entry means the chooser opened once for the whole double click. It starts at grey, not
    // at the swatch's white or the selected 0x00AA55.
    EXPECT_EQ(f.chooser.initials, std::vector<Colour>{0x808080});
}

TEST(ColourPickingTest, ACancelledSwatchChooserPutsBackTheColourBeforeTheDoubleClick)
{
    PickedSwatch f;
    // Differs from both the default white and the selected colour. The first click turns it into
    // 0x00AA55, so the cancel has to bring back a value remembered before that click.
    f.colour = 0x0000FF;
    DoubleClick(f.swatch);   // the fake chooser has no colour: cancelled
    EXPECT_EQ(f.colour, 0x0000FF);
    // A plain click still works after the cancel: the swatch does not go on ignoring releases.
    QTest::mouseClick(f.swatch, Qt::LeftButton);
    EXPECT_EQ(f.colour, 0x00AA55);
}

TEST(ColourPickingTest, TheChooserButtonStartsAtGreyWithTheCustomSlotsAndIgnoresACancel)
{
    QWidget dialog;
    QPushButton* button = AddButton(&dialog, 2, QStringLiteral("..."), {0, 0, 40, 24}, 18);
    testing::FakeColourChooser chooser;
    chooser.colours = {0x123456};   // then cancelled: nothing left
    CustomColours custom{};
    custom[3] = 0x0000FF;
    std::vector<Colour> taken;
    ChooseOnClick(button, chooser, custom, [&taken](Colour colour) { taken.push_back(colour); });
    QTest::mouseClick(button, Qt::LeftButton);
    // The second call finds the fake's list empty. `taken` stays at one colour while `initials`
    // gains a second grey, so the colour picked before is not reused as the start.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(taken, std::vector<Colour>{0x123456});
    EXPECT_EQ(chooser.initials, (std::vector<Colour>{0x808080, 0x808080}));
    EXPECT_EQ(chooser.seenCustom[3], 0x0000FF);
}

TEST(ColourPickingTest, CustomSlotsTheChooserChangesAreKept)
{
    QWidget dialog;
    QPushButton* button = AddButton(&dialog, 2, QStringLiteral("..."), {0, 0, 40, 24}, 18);
    testing::FakeColourChooser chooser;
    CustomColours changed{};
    changed[0] = 0x00FF00;
    chooser.setCustom = changed;
    CustomColours custom{};
    // The fake has no colour to give, so this call counts as cancelled, yet the slot it changed
    // must reach `custom`.
    ChooseOnClick(button, chooser, custom, [](Colour) {});
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(custom[0], 0x00FF00);
}

} // namespace
} // namespace cartelio::ui
