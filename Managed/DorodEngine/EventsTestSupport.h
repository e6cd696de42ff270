// What the tests of events, the logger and the application callbacks share:
// the runtime started, the log natives captured, and text helpers (the
// runtime's own, which the other tests of the core module use too).
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace events_test
{
struct CapturedLog
{
    int32_t type;
    std::string text;
    vo::Vo2ZozObject* context;
};

inline std::mutex& LogMutex()
{
    static std::mutex s_Mutex;
    return s_Mutex;
}
inline std::vector<CapturedLog>& Logged()
{
    static std::vector<CapturedLog> s_Logged;
    return s_Logged;
}

using votesting::Raised;
using votesting::Utf8;

inline void CaptureInternalLog(int32_t type, vo::Vo2ZozString* text, vo::Vo2ZozObject* context)
{
    std::lock_guard<std::mutex> lock(LogMutex());
    Logged().push_back({type, Utf8(text), context});
}
inline void CaptureInternalLogException(vo::Vo2ZozObject* exception, vo::Vo2ZozObject* context)
{
    std::lock_guard<std::mutex> lock(LogMutex());
    auto* e = reinterpret_cast<vo::Vo2ZozException*>(exception);
    Logged().push_back({4, e != nullptr ? Utf8(e->message) : std::string("<null>"), context});
}

// Starts the runtime and the core module, with the log natives captured.
class ManagedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vo::Initialize();
        DorodEngine::RegisterCoreModuleClasses();
        vo::RegisterInternalCall("DorodEngine.DebugLogHandler::Internal_Log",
                                 reinterpret_cast<void*>(&CaptureInternalLog));
        vo::RegisterInternalCall("DorodEngine.DebugLogHandler::Internal_LogException",
                                 reinterpret_cast<void*>(&CaptureInternalLogException));
        std::lock_guard<std::mutex> lock(LogMutex());
        Logged().clear();
    }
    static std::vector<CapturedLog> TakeLog()
    {
        std::lock_guard<std::mutex> lock(LogMutex());
        std::vector<CapturedLog> out;
        out.swap(Logged());
        return out;
    }
};

// The class name alone of the managed exception fn raised, "" when none.
template <class Fn> std::string RaisedClass(Fn fn)
{
    try
    {
        fn();
    }
    catch (const vo::ManagedException& e)
    {
        return vo::ClassGetFullName(e.GetException()->klass);
    }
    return "";
}
} // namespace events_test
