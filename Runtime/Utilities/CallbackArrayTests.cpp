/*
 * Registers small recording functions in callback arrays and checks the order of calls, which
 * entries are removed and which registrations are refused with a log entry. The last test checks
 * that the process-wide static registration step runs its callbacks once. Callbacks are bare
 * function pointers and cannot carry a test's state, so they report through the variables at
 * namespace scope.
 */
#include "Runtime/Utilities/CallbackArray.h"

#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_Calls;

void Plain(int value)
{
    s_Calls.push_back("plain " + std::to_string(value));
}

// The user data must point to NUL-terminated text, since it is read as a string.
void WithData(const void* userData, int value)
{
    s_Calls.push_back(std::string(static_cast<const char*>(userData)) + " " + std::to_string(value));
}

// Fills slots in the capacity test, where only the number of entries matters.
void Nothing(int)
{
}
}

TEST(CallbackArray, InvokesInRegistrationOrderWithUserDataFirst)
{
    CallbackArray<int> callbacks;
    s_Calls.clear();
    callbacks.Register(&Plain);
    callbacks.Register(nullptr, &WithData, "first");
    callbacks.Register(nullptr, &WithData, "second");
    // The first function wins when both are given; the data is kept anyway.
    callbacks.Register(&Plain, &WithData, "ignored");
    callbacks.Invoke(5);
    // The fourth call has no data in front: the entry given both functions runs as a plain one.
    const std::vector<std::string> expected = {"plain 5", "first 5", "second 5", "plain 5"};
    EXPECT_EQ(expected, s_Calls);
    EXPECT_TRUE(callbacks.IsRegistered(&Plain, "ignored"));
}

TEST(CallbackArray, UnregisterRemovesOnlyTheMatchingPair)
{
    CallbackArray<int> callbacks;
    // User data is matched by address, not by text, so the pointers are kept for the Unregister
    // call below.
    const char* a = "a";
    const char* b = "b";
    const char* c = "c";
    callbacks.Register(nullptr, &WithData, a);
    callbacks.Register(nullptr, &WithData, b);
    callbacks.Register(nullptr, &WithData, c);
    callbacks.Register(&Plain);

    callbacks.Unregister(&WithData, b);
    callbacks.Unregister(&WithData, "not registered");
    // A plain entry is not matched by the user-data form, nor the reverse.
    callbacks.Unregister(&Plain, a);
    // Four entries less the one for b. The two calls that match nothing leave the count alone.
    EXPECT_EQ(3u, callbacks.GetNumRegistered());

    s_Calls.clear();
    callbacks.Invoke(1);
    // Removal closes the gap by moving later entries down, so the survivors keep their order.
    const std::vector<std::string> expected = {"a 1", "c 1", "plain 1"};
    EXPECT_EQ(expected, s_Calls);
}

TEST(CallbackArray, SixtySixthRegistrationIsRefusedAndLogged)
{
    CallbackArray<int> callbacks;
    LogCapture capture;
    // The same function may be registered repeatedly; each time takes a slot of its own.
    for (int i = 0; i < 65; ++i)
        EXPECT_TRUE(callbacks.Register(&Nothing));
    EXPECT_EQ(0u, capture.Count());
    EXPECT_FALSE(callbacks.Register(&Nothing));
    EXPECT_EQ(65u, callbacks.GetNumRegistered());
    ASSERT_EQ(1u, capture.Count(LogType_Error, "Callback registration failed. Increase kMaxCallback."));
    // The reported line is a fixed number passed by the reporting function, so edits that move its
    // code must not change it.
    EXPECT_EQ(172, capture.Entries()[0].line);
    EXPECT_EQ(17, capture.Entries()[0].mode);
}

TEST(CallbackArray, RegistrationWithoutFunctionIsRefused)
{
    CallbackArray<int> callbacks;
    LogCapture capture;
    // User data alone is not enough to make an entry.
    EXPECT_FALSE(callbacks.Register(nullptr, nullptr, "data"));
    EXPECT_EQ(0u, callbacks.GetNumRegistered());
    EXPECT_TRUE(capture.Contains(LogType_Error, "No callback function given"));
}

namespace
{
int s_StaticRegistrationRuns = 0;
int s_RuntimeInitializations = 0;

void CountStaticRegistration(ModuleLifecycleCallbacks& callbacks)
{
    ++s_StaticRegistrationRuns;
    // Checks that the callback receives the shared instance itself and not a copy.
    EXPECT_EQ(&ModuleLifecycleCallbacks::Get(), &callbacks);
}

void CountRuntimeInitialization(void*)
{
    ++s_RuntimeInitializations;
}
}

TEST(ModuleLifecycleCallbacks, StaticRegistrationRunsOnce)
{
    ModuleLifecycleCallbacks& callbacks = ModuleLifecycleCallbacks::Get();
    EXPECT_EQ(&callbacks, &ModuleLifecycleCallbacks::Get());
    // Both callbacks have to be in place before the first run, as the second run calls neither.
    callbacks.staticRegistration.Register(&CountStaticRegistration);
    RegisterRuntimeInitializeAndCleanup::Register(&CountRuntimeInitialization, nullptr, 0, nullptr);

    ModuleLifecycleCallbacks::RunStaticRegistrationOnce();
    ModuleLifecycleCallbacks::RunStaticRegistrationOnce();
    EXPECT_EQ(1, s_StaticRegistrationRuns);
    // The runtime initialisation callback is reached through the same step, with no separate call
    // here.
    EXPECT_EQ(1, s_RuntimeInitializations);
    EXPECT_TRUE(callbacks.IsStaticRegistrationDone());
}
