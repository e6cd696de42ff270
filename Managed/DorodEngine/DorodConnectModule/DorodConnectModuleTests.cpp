// The analytics callbacks as the engine reaches them: the DorodConnect rows
// of the module table resolve to this assembly's classes, the engine's calls
// raise the two static events (or nothing without handlers), on the calling
// thread, and the delegates' asynchronous pair carries the four values.
#include "Managed/DorodEngine/DorodConnectModule/AnalyticsSessionInfo.h"
#include "Managed/DorodEngine/DorodConnectModule/DorodConnectModule.h"
#include "Managed/DorodEngine/DorodConnectModule/RemoteSettings.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace DorodEngine;

// One line per handler call, in call order. The handlers are static and have no object to keep
// results in, so they write here and SetUp empties it.
std::vector<std::string> g_Heard;
// Only OnUpdated adds to this, so entry n belongs to the call n of that handler.
std::vector<std::thread::id> g_Threads;

// Static handlers of the two events, and an asynchronous callback.
VO_MANAGED_CLASS(Handlers, vo::Object_o, "DorodConnectModuleTests.dll", "Tests", vo::kClassPublic, NO_CTOR(),
    STATIC_METHOD(Public, void, OnSessionState, (AnalyticsSessionState_v state, int64_t id, int64_t elapsed, bool changed)),
    STATIC_METHOD(Public, void, OnUpdated, ()),
    STATIC_METHOD(Public, void, OnUpdatedRaising, ()),
    STATIC_METHOD(Public, void, OnCompleted, (vo::Vo2ZozObject* result)));
VO_DEFINE_TYPE(Handlers_o);
// Writes the four values in parameter order, so a swapped or truncated one changes the text: state
// 2, id 5, elapsed -5 and true give "session 2 5 -5 true".
void Handlers_o::OnSessionState(AnalyticsSessionState_v state, int64_t id, int64_t elapsed, bool changed)
{
    g_Heard.push_back("session " + std::to_string(state.value__) + " " + std::to_string(id) + " " +
                      std::to_string(elapsed) + " " + (changed ? "true" : "false"));
}
void Handlers_o::OnUpdated()
{
    g_Heard.push_back("updated");
    g_Threads.push_back(std::this_thread::get_id());
}
// Raises a managed exception and records nothing. The tests use it to see where a handler's
// failure surfaces: in the engine's call, or in EndInvoke for an asynchronous call.
void Handlers_o::OnUpdatedRaising()
{
    vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "handler failed"));
}
// Records whether the result already counted as completed at the moment the callback ran, which a
// check made after BeginInvoke could not tell.
void Handlers_o::OnCompleted(vo::Vo2ZozObject* result)
{
    auto* async = reinterpret_cast<vo::AsyncResult_o*>(result);
    g_Heard.push_back(std::string("completed ") + (vo::AsyncResult_get_IsCompleted(async) ? "done" : "pending"));
}

// Builds a delegate of type D over the static method of Handlers with this name. The target is
// null because the method is static, and -1 leaves the parameter count open, so handlers with
// none, one and four parameters are found the same way. The caller must choose a D whose signature
// fits the method.
template <class D> D* Handler(const char* name)
{
    return static_cast<D*>(
        vo::DelegateCreate(D::vo_Class(), nullptr, vo::ClassGetMethod(Handlers_o::vo_Class(), name, -1)));
}

// Runs each test against a started scripting runtime that has this assembly registered. The events
// are static, so the fixture empties the recordings before a test and the event slots after it.
class DorodConnectModuleTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once for the whole suite; the tests share the runtime and the classes registered
        // here.
        StartEngineScripting(kDorodConnectModuleAssembly, &RegisterDorodConnectModuleClasses);
    }
    void SetUp() override
    {
        // A failed start leaves no manager. The assertion then ends the test here, before its body
        // calls into the runtime.
        ASSERT_NE(s_Manager, nullptr);
        g_Heard.clear();
        g_Threads.clear();
    }
    void TearDown() override
    {
        // The slots outlive a test. Several tests subscribe a handler and never remove it, and the
        // next test would hear it if the slots were not set back to null.
        AnalyticsSessionInfo_o::vo_Statics* session = AnalyticsSessionInfo_o::vo_GetStatics();
        session->sessionStateChanged = nullptr;
        RemoteSettings_o::vo_GetStatics()->Updated = nullptr;
        EngineScriptingTest::TearDown();
    }

    // RemoteSettings.CallOnUpdate through the engine's row.
    static ScriptingExceptionPtr EngineCallOnUpdate()
    {
        ScriptingExceptionPtr exception = nullptr;
        // Invoke stores a handler's managed exception in the pointer it is given, so a null result
        // means that the call ran to its end.
        ScriptingMethodCall call(GetDorodConnectScriptingClasses().remoteSettingsCallOnUpdate);
        call.Invoke(&exception);
        return exception;
    }
};

TEST_F(DorodConnectModuleTest, TheEnginesRowsFindTheAssemblysClasses)
{
    DorodConnectScriptingClasses& rows = GetDorodConnectScriptingClasses();
    // Comparing class pointers shows that the engine's lookup by name reached the very classes
    // registered here, not others of the same name.
    EXPECT_EQ(rows.analyticsSessionInfo, AnalyticsSessionInfo_o::vo_Class());
    EXPECT_EQ(rows.analyticsSessionState, AnalyticsSessionState_v::vo_Class());
    ASSERT_NE(rows.analyticsSessionInfoCallSessionStateChanged, nullptr);
    EXPECT_EQ(rows.analyticsSessionInfoCallSessionStateChanged->parameterCount, 4);
    ASSERT_NE(rows.remoteSettingsCallOnUpdate, nullptr);
    EXPECT_EQ(rows.remoteSettingsCallOnUpdate->klass, RemoteSettings_o::vo_Class());
    EXPECT_TRUE(AnalyticsSessionState_v::vo_Class()->enumType);
}

TEST_F(DorodConnectModuleTest, SessionStateChangesWithoutHandlersDoNothingAndRaiseNothing)
{
    ScriptingExceptionPtr exception = nullptr;
    // With an empty slot the call must return without touching the exception pointer, which is why
    // it starts as null.
    ScriptingInvokeAnalyticsSessionStateChanged(static_cast<int32_t>(AnalyticsSessionState::kSessionStarted), 42, 7, true, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(EngineCallOnUpdate(), nullptr);
    EXPECT_TRUE(g_Heard.empty());
}

TEST_F(DorodConnectModuleTest, SessionStateHandlersHearTheEnginesFourValuesUntilRemoved)
{
    auto* handler = Handler<AnalyticsSessionInfo_SessionStateChanged_o>("OnSessionState");
    AnalyticsSessionInfo_o::add_sessionStateChanged(handler);
    ScriptingExceptionPtr exception = nullptr;
    // The numbers are chosen to expose narrowing: 0x123456789ab and 9000000000 do not fit in 32
    // bits, and -5 shows that the sign survives.
    ScriptingInvokeAnalyticsSessionStateChanged(static_cast<int32_t>(AnalyticsSessionState::kSessionPaused), 0x123456789ab, -5, true, &exception);
    ScriptingInvokeAnalyticsSessionStateChanged(static_cast<int32_t>(AnalyticsSessionState::kSessionResumed), 1, 9000000000, false, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"session 2 " + std::to_string(0x123456789abLL) + " -5 true",
                                                 "session 3 1 9000000000 false"}));

    // Removing the only handler empties the event, so the call after it must leave g_Heard as it
    // was cleared.
    AnalyticsSessionInfo_o::remove_sessionStateChanged(handler);
    g_Heard.clear();
    ScriptingInvokeAnalyticsSessionStateChanged(static_cast<int32_t>(AnalyticsSessionState::kSessionStopped), 1, 1, true, &exception);
    EXPECT_TRUE(g_Heard.empty());
}

TEST_F(DorodConnectModuleTest, UpdatedHandlersRunOncePerCallOnTheCallingThread)
{
    RemoteSettings_o::add_Updated(Handler<RemoteSettings_UpdatedEventHandler_o>("OnUpdated"));
    // Two calls with one subscription must give two entries, which shows that firing does not use
    // up the handler.
    EXPECT_EQ(EngineCallOnUpdate(), nullptr);
    EXPECT_EQ(EngineCallOnUpdate(), nullptr);
    ASSERT_EQ(g_Heard, (std::vector<std::string>{"updated", "updated"}));
    EXPECT_EQ(g_Threads[0], std::this_thread::get_id());

    std::thread::id worker;
    // A thread the runtime did not start has to be attached before it runs managed code, and
    // detached before it ends. The event is raised directly here, not through the engine's row.
    std::thread thread([&worker] {
        vo::ThreadInfo* attached = vo::ThreadAttach(vo::GetDomain());
        worker = std::this_thread::get_id();
        RemoteSettings_o::CallOnUpdate();
        vo::ThreadDetach(attached);
    });
    // The join puts the worker's writes to worker and g_Threads before the reads below, so neither
    // needs a lock.
    thread.join();
    // The first two entries come from the calls on the test's own thread, so the worker's is the
    // third, at index 2.
    ASSERT_EQ(g_Threads.size(), 3u);
    EXPECT_EQ(g_Threads[2], worker);
}

TEST_F(DorodConnectModuleTest, AnExceptionOfAHandlerComesBackToTheEnginesCall)
{
    RemoteSettings_o::add_Updated(Handler<RemoteSettings_UpdatedEventHandler_o>("OnUpdatedRaising"));
    // The handler's exception must come back through the pointer, with its class unchanged, and
    // not as a C++ exception thrown through this test.
    ScriptingExceptionPtr exception = EngineCallOnUpdate();
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->klass, vo::corlib::InvalidOperationException());
}

TEST_F(DorodConnectModuleTest, TheAsynchronousPairBoxesTheFourValuesAndKeepsTheOutcome)
{
    auto* session = Handler<AnalyticsSessionInfo_SessionStateChanged_o>("OnSessionState");
    auto* completed = Handler<vo::AsyncCallback_o>("OnCompleted");
    vo::Vo2ZozObject* state = vo::StringNew("state");
    // When BeginInvoke returns, the handler and the callback have both run, so the checks below
    // need no waiting.
    vo::IAsyncResult_o* result = AnalyticsSessionInfo_SessionStateChanged_o::vo_Members::BeginInvoke(
        session, AnalyticsSessionState_v{static_cast<int32_t>(AnalyticsSessionState::kSessionResumed)}, -1, 3, true, completed, state);
    ASSERT_NE(result, nullptr);
    auto* async = reinterpret_cast<vo::AsyncResult_o*>(result);
    EXPECT_EQ(vo::AsyncResult_get_AsyncState(async), state);
    EXPECT_TRUE(vo::AsyncResult_get_IsCompleted(async));
    // The order matters: the handler is heard first, and the callback after it finds the result
    // already completed.
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"session 3 -1 3 true", "completed done"}));
    AnalyticsSessionInfo_SessionStateChanged_o::vo_Members::EndInvoke(session, result);
    // One end per begin, and only by the delegate that began it.
    EXPECT_THROW(AnalyticsSessionInfo_SessionStateChanged_o::vo_Members::EndInvoke(session, result), vo::ManagedException);
    // This delegate has the same method and target as session but is another object, so the check
    // below shows that EndInvoke goes by the delegate object and not by what it calls.
    auto* other = Handler<AnalyticsSessionInfo_SessionStateChanged_o>("OnSessionState");
    vo::IAsyncResult_o* second = AnalyticsSessionInfo_SessionStateChanged_o::vo_Members::BeginInvoke(
        session, AnalyticsSessionState_v{static_cast<int32_t>(AnalyticsSessionState::kSessionStopped)}, 0, 0, false, nullptr, nullptr);
    EXPECT_THROW(AnalyticsSessionInfo_SessionStateChanged_o::vo_Members::EndInvoke(other, second), vo::ManagedException);

    // The handler's exception waits for EndInvoke.
    auto* raising = Handler<RemoteSettings_UpdatedEventHandler_o>("OnUpdatedRaising");
    // BeginInvoke returns normally although the handler raises.
    vo::IAsyncResult_o* failed = RemoteSettings_UpdatedEventHandler_o::vo_Members::BeginInvoke(raising, nullptr, nullptr);
    try
    {
        RemoteSettings_UpdatedEventHandler_o::vo_Members::EndInvoke(raising, failed);
        // Reached only when EndInvoke returns without raising, which must fail the test.
        ADD_FAILURE() << "EndInvoke did not raise the handler's exception";
    }
    catch (const vo::ManagedException& raised)
    {
        EXPECT_EQ(raised.GetException()->klass, vo::corlib::InvalidOperationException());
    }
}
} // namespace
