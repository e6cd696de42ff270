#include "Runtime/Camera/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace
{
struct Seen
{
    std::string message;
    LogType type;
    bool mainThread;
    int line;
};

// Entries of this test only, recognised by their file name.
const char kTestFile[] = "GlobalCallbacksTests-marker.cpp";
std::atomic<int> s_Count{0};
Seen s_Last;

void OnLog(const LogEntry& entry, LogType type, bool isMainThread)
{
    if (std::string(entry.file) != kTestFile)
        return;
    s_Last = {entry.message, type, isMainThread, entry.line};
    s_Count.fetch_add(1);
}

int s_UserDataCalls = 0;
void OnLogWithUserData(const void* userData, const LogEntry& entry, LogType, bool)
{
    if (std::string(entry.file) == kTestFile && userData == &s_UserDataCalls)
        ++s_UserDataCalls;
}
}

TEST(GlobalCallbacks, LogListSeesEveryEntryWithItsThread)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    EXPECT_EQ(&callbacks, &GlobalCallbacks::Get());
    callbacks.log.Register(&OnLog);
    callbacks.log.Register(nullptr, &OnLogWithUserData, &s_UserDataCalls);

    LogStringToConsole("from main", 0, kTestFile, 10, kLogModeWarning, 0, 0, nullptr);
    ASSERT_EQ(1, s_Count.load());
    EXPECT_EQ("from main", s_Last.message);
    EXPECT_EQ(LogType_Warning, s_Last.type);
    EXPECT_TRUE(s_Last.mainThread);
    EXPECT_EQ(10, s_Last.line);

    std::thread worker([] { LogStringToConsole("from worker", 0, kTestFile, 20, kLogModeError, 0, 0, nullptr); });
    worker.join();
    ASSERT_EQ(2, s_Count.load());
    EXPECT_EQ("from worker", s_Last.message);
    EXPECT_FALSE(s_Last.mainThread);
    EXPECT_EQ(2, s_UserDataCalls);

    callbacks.log.Unregister(&OnLog);
    callbacks.log.Unregister(&OnLogWithUserData, &s_UserDataCalls);
    LogStringToConsole("unheard", 0, kTestFile, 30, 0, 0, 0, nullptr);
    EXPECT_EQ(2, s_Count.load());
}
