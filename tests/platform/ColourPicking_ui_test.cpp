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
    TakeSelectedOnClick(swatch, selected, [&taken](Colour colour) { taken.push_back(colour); });
    selected = 0x00AA55;
    QTest::mouseClick(swatch, Qt::LeftButton);
    selected = kBlack;
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_EQ(taken, (std::vector<Colour>{0x00AA55, kBlack}));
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
    ChooseOnClick(button, chooser, custom, [](Colour) {});
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(custom[0], 0x00FF00);
}

} // namespace
} // namespace cartelio::ui
