/*
 * Pins down the page's object table, a list counted from one whose record 1 is the page itself, so
 * that objects start at index 2. The tests fill a table with Append, change it by index and read
 * back its count and the order of what is left. An insert or removal that the table can't take is
 * expected to leave it unchanged.
 */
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

// The page's record counts too, so 499 objects make a count of 500. At 499 records one place is
// left: HasRoom agrees and Append returns index 500. After that HasRoom refuses, and one message
// has been shown in all.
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

// The records' letters in table order.
QString Letters(const ObjectTable& table)
{
    QString letters;
    for (int i = 2; i <= table.Count(); ++i)
        letters += table[i].text;
    return letters;
}

TEST(ObjectTable, InsertAndRemoveAtAnIndexKeepTheOrder)
{
    // A, B and C sit at 2, 3 and 4. Index 5 is just past the end, so an insert there appends and a
    // removal does nothing; 1 is the page and 6 would leave a gap, so both are ignored.
    const struct {
        const char* operation;
        int index;
        const char* expected;
    } cases[] = {
        {"insert", 2, "XABC"}, {"insert", 3, "AXBC"}, {"insert", 5, "ABCX"}, {"insert", 1, "ABC"},
        {"insert", 6, "ABC"},  {"remove", 2, "BC"},   {"remove", 3, "AC"},   {"remove", 4, "AB"},
        {"remove", 1, "ABC"},  {"remove", 5, "ABC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.operation << " " << c.index);
        ObjectTable table;
        for (const char* letter : {"A", "B", "C"})
            table[table.Append()].SetText(QString::fromLatin1(letter));
        PageObject x;
        x.SetText(QStringLiteral("X"));
        if (std::string(c.operation) == "insert")
            table.InsertAt(c.index, x);
        else
            table.RemoveAt(c.index);
        EXPECT_EQ(Letters(table), QString::fromLatin1(c.expected));
        EXPECT_EQ(table[1].width, 794);   // the page record stays
    }
}

TEST(ObjectTable, InsertAtAFullTableDoesNothing)
{
    ObjectTable table;
    while (table.Count() < 500)
        table.Append();
    PageObject x;
    x.SetText(QStringLiteral("X"));
    table.InsertAt(2, x);
    EXPECT_EQ(table.Count(), 500);
    // The filling records have no text, so a shifted-in X would show here.
    EXPECT_TRUE(table[2].text.isEmpty());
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
