/*
 * Checks the shared callback record through its log list and a typed callback list on its own. The
 * log test sends marked entries from the main thread and a worker, then unregisters its callbacks
 * and checks that they fall silent. The list test records calls in a string, so that order,
 * arguments and user data show up in one comparison, and then fills a list to its limit. Results
 * are kept in file-level variables because the callbacks are plain functions.
 */
#include "Runtime/Utilities/GlobalCallbacks.h"

#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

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
// Raised after s_Last is filled, so a count that has grown means an entry was stored.
std::atomic<int> s_Count{0};
Seen s_Last;

// The list receives entries from any source, so those without the marker file name are ignored and
// can't disturb the counts.
void OnLog(const LogEntry& entry, LogType type, bool isMainThread)
{
    if (std::string(entry.file) != kTestFile)
        return;
    s_Last = {entry.message, type, isMainThread, entry.line};
    s_Count.fetch_add(1);
}

int s_UserDataCalls = 0;
// The user data pointer is compared by address, which proves that the registered pointer itself
// arrives.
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
    RegisterLogEntryCallback(&OnLog);
    RegisterLogEntryCallback(nullptr, &OnLogWithUserData, &s_UserDataCalls);

    LogStringToConsole("from main", 0, kTestFile, 10, kLogModeWarning, 0, 0, nullptr);
    ASSERT_EQ(1, s_Count.load());
    EXPECT_EQ("from main", s_Last.message);
    EXPECT_EQ(LogType_Warning, s_Last.type);
    EXPECT_TRUE(s_Last.mainThread);
    EXPECT_EQ(10, s_Last.line);

    std::thread worker([] { LogStringToConsole("from worker", 0, kTestFile, 20, kLogModeError, 0, 0, nullptr); });
    // The join makes the worker's plain writes to s_Last visible here before they are read.
    worker.join();
    ASSERT_EQ(2, s_Count.load());
    EXPECT_EQ("from worker", s_Last.message);
    EXPECT_FALSE(s_Last.mainThread);
    // One call for each of the two marked entries, so this callback heard the worker as well.
    EXPECT_EQ(2, s_UserDataCalls);

    UnregisterLogEntryCallback(&OnLog);
    UnregisterLogEntryCallback(&OnLogWithUserData, &s_UserDataCalls);
    // Still carries the marker, so a callback left registered would raise the count to 3.
    LogStringToConsole("unheard", 0, kTestFile, 30, 0, 0, 0, nullptr);
    EXPECT_EQ(2, s_Count.load());
}

namespace
{
std::string s_TypeListCalls;
void OnTypeListA(BaseRenderer* const*, int count, const CameraCullingParameters&, const Matrix4x4f&)
{
    s_TypeListCalls += "a" + std::to_string(count);
}
void OnTypeListB(BaseRenderer* const*, int, const CameraCullingParameters&, const Matrix4x4f&)
{
    s_TypeListCalls += "b";
}
void OnTypeListWithUserData(const void* userData, BaseRenderer* const*, int, const CameraCullingParameters&,
                            const Matrix4x4f&)
{
    s_TypeListCalls += static_cast<const char*>(userData);
}
} // namespace

TEST(GlobalCallbacks, TypedListsKeepOrderPassUserDataFirstAndRefuseThe66thEntry)
{
    // The line renderer's list (42 + 7) as the record lays it out.
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    EXPECT_EQ(reinterpret_cast<const char*>(&callbacks.rendererTypeCallbacks[7]) -
                  reinterpret_cast<const char*>(&callbacks.afterSingleSceneLoaded),
              49 * ptrdiff_t(sizeof(SimpleCallbackArray)));
    RendererTypeCallbackArray list;
    const CameraCullingParameters parameters;
    const Matrix4x4f matrix = Matrix4x4f::identity;
    static const char kUserData[] = "u";
    list.Register(&OnTypeListA);
    list.Register(nullptr, &OnTypeListWithUserData, kUserData);
    list.Register(&OnTypeListB);
    s_TypeListCalls.clear();
    // A null renderer array will do, since none of the callbacks reads it. OnTypeListA adds "a3",
    // the user data callback adds its "u" and OnTypeListB adds "b".
    list.Invoke(nullptr, 3, parameters, matrix);
    EXPECT_EQ(s_TypeListCalls, "a3ub");

    // Unregistering something never registered changes nothing; the middle
    // one leaves the other two in order.
    list.Unregister(&OnTypeListWithUserData, &s_TypeListCalls);
    // An entry is matched by function and user data together, so this call removes what the
    // previous one, with another pointer, left in place.
    list.Unregister(&OnTypeListWithUserData, kUserData);
    s_TypeListCalls.clear();
    list.Invoke(nullptr, 1, parameters, matrix);
    EXPECT_EQ(s_TypeListCalls, "a1b");

    RendererTypeCallbackArray full;
    for (int i = 0; i < 65; ++i)
        ASSERT_TRUE(full.Register(&OnTypeListB));
    // Capturing starts after the list is full, so the single expected error comes from the refused
    // registration.
    LogCapture log;
    EXPECT_FALSE(full.Register(&OnTypeListA));
    EXPECT_EQ(log.Count(LogType_Error, "Callback registration failed. Increase kMaxCallback."), 1u);
    // The refused callback must not be counted, so the list stays at 65.
    EXPECT_EQ(full.GetNumRegistered(), 65u);
}
