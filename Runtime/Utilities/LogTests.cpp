#include "Runtime/Utilities/Log.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

TEST(Log, ModeWordSelectsTheType)
{
    struct Case { int32_t mode; LogType type; };
    const Case cases[] = {
        {0x20100, LogType_Exception}, {1, LogType_Error}, {17, LogType_Error}, {0x8011, LogType_Error},
        {2, LogType_Assert}, {512, LogType_Warning}, {0x80, LogType_Warning}, {0, LogType_Log}, {4, LogType_Log},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type, LogTypeFromMode(c.mode)) << "mode " << c.mode;
}

TEST(Log, CaptureSeesTypeTextAndInstanceID)
{
    LogCapture capture;
    LogStringToConsole("Something failed", 0, __FILE__, __LINE__, 17, -42, 0, nullptr);
    auto entries = capture.Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(LogType_Error, entries[0].type);
    EXPECT_EQ("Something failed", entries[0].message);
    EXPECT_EQ(-42, entries[0].instanceID);
}
