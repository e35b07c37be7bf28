/*
 * Checks the conversion between text and whole numbers in both directions. The readers skip
 * leading blanks, take the number the text starts with, round its fraction and give 0 where no
 * number is found; values out of range are clamped rather than wrapped. The writer puts a blank
 * where a minus sign would stand.
 */
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <limits>

namespace cartelio {
namespace {

struct ReadCase {
    const char* name;
    QString text;
    long long expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. It prints the short name instead of the text, which can be 400 digits long.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadNumberTextTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadNumberTextTest, ReadsTheNumberTheTextStartsWith)
{
    EXPECT_EQ(ReadNumberText(GetParam().text), GetParam().expected);
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The clamp of 9 * 10^18 lies just inside
// the range of long long, which ends near 9.22 * 10^18.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadNumberTextTest,
    ::testing::Values(ReadCase{"Plain", "250", 250}, ReadCase{"LeadingBlank", " 10", 10},
                      ReadCase{"TabsAndBreaks", "\t\r\n 7", 7}, ReadCase{"Negative", "-5", -5},
                      ReadCase{"ExplicitPlus", "+8", 8}, ReadCase{"FractionUp", "12.6", 13},
                      ReadCase{"FractionDown", "12.4", 12}, ReadCase{"HalfAwayFromZero", "2.5", 3},
                      ReadCase{"NegativeHalf", "-2.5", -3}, ReadCase{"OnlyFraction", ".6", 1},
                      ReadCase{"TrailingText", "42px", 42}, ReadCase{"TrailingDot", "9.", 9},
                      ReadCase{"Letter", "abc", 0}, ReadCase{"LetterBeforeDigits", "x12", 0},
                      ReadCase{"Empty", "", 0}, ReadCase{"OnlyBlanks", "   ", 0}, ReadCase{"OnlySign", "-", 0},
                      ReadCase{"SignThenBlank", "- 5", 0}, ReadCase{"DotAlone", ".", 0},
                      ReadCase{"NonAsciiDigit", QString::fromUtf8("\u0663"), 0},
                      ReadCase{"HugeClamped", QString(400, QLatin1Char('9')), 9'000'000'000'000'000'000LL},
                      ReadCase{"HugeNegativeClamped", "-" + QString(400, QLatin1Char('9')),
                               -9'000'000'000'000'000'000LL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadNumberText32, ClampsIntoTheSigned32BitRange)
{
    EXPECT_EQ(ReadNumberText32(u"2147483647"), std::numeric_limits<std::int32_t>::max());
    // One above the largest value; wrapping would turn it into the smallest.
    EXPECT_EQ(ReadNumberText32(u"2147483648"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(ReadNumberText32(u"-2147483649"), std::numeric_limits<std::int32_t>::min());
    // Too large for 64 bits as well, so the clamp must also hold beyond the wider type.
    EXPECT_EQ(ReadNumberText32(u"99999999999999999999999"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(ReadNumberText32(u"-17"), -17);
}

TEST(WriteNumberText, PrefixesABlankUnlessNegative)
{
    // The reader skips this leading blank, so " 10" reads back as 10.
    EXPECT_EQ(WriteNumberText(10), QStringLiteral(" 10"));
    EXPECT_EQ(WriteNumberText(0), QStringLiteral(" 0"));
    EXPECT_EQ(WriteNumberText(-5), QStringLiteral("-5"));
    EXPECT_EQ(WriteNumberText(-2147483648LL), QStringLiteral("-2147483648"));
}

} // namespace
} // namespace cartelio
