/*
 * Checks that CheckPictureCodecs returns the flag it is given and shows a message only when that
 * flag is false.
 */
#include "app/CodecCheck.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace cartelio {
namespace {

TEST(CodecCheckTest, MissingCodecsAreReportedWithoutTitle)
{
    testing::FakeMessagePrompt messages;
    EXPECT_FALSE(CheckPictureCodecs(messages, false));
    // Fatal, because the lines below index shown[0], which does not exist when nothing was shown.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              QString::fromUtf8("Error inicializando GDI+ ... (El programa necesita XP ó superior ...)"));
    EXPECT_TRUE(messages.shown[0].title.isEmpty());
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
}

TEST(CodecCheckTest, AvailableCodecsSayNothing)
{
    testing::FakeMessagePrompt messages;
    EXPECT_TRUE(CheckPictureCodecs(messages, true));
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
} // namespace cartelio
