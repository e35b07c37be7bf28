#include "page/ObjectTable.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace cartelio {
namespace {

TEST(ObjectTable, StartsWithThePageAsRecordOne)
{
    ObjectTable table;
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table[1].width, 794);
    EXPECT_EQ(table[1].height, 1122);
    EXPECT_EQ(table[1].backColour, kWhite);
    EXPECT_EQ(table[1].kind, ObjectKind::None);
}

TEST(ObjectTable, HoldsAtMost499Objects)
{
    testing::FakeMessagePrompt messages;
    ObjectTable table;
    while (table.Count() < 499)
        table.Append();
    ASSERT_TRUE(table.HasRoom(messages));
    EXPECT_EQ(table.Append(), 500);
    EXPECT_FALSE(table.HasRoom(messages));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("No puedo insertar mas objetos ..."));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Programador"));
    EXPECT_EQ(table.Count(), 500);
}

TEST(ObjectTable, TextAndFaceNameAreCut)
{
    PageObject object;
    object.SetText(QString(10000, QLatin1Char('a')));
    object.SetFaceName(QString(60, QLatin1Char('f')));
    EXPECT_EQ(object.text.size(), 9999);
    EXPECT_EQ(object.faceName.size(), 49);
}

} // namespace
} // namespace cartelio
