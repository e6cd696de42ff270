// DorodEngine.Analytics.AnalyticsSessionInfo: the static event that the
// engine's analytics client raises when its session changes state, with the
// enumeration of those states and the event's delegate type
// AnalyticsSessionInfo/SessionStateChanged.
#pragma once

#include "Managed/DorodEngine/DorodConnectModule/DorodConnectModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

#include <cstdint>

namespace DorodEngine
{
// DorodEngine.Analytics.AnalyticsSessionState: the value handed to managed
// code.
VO_MANAGED_ENUM(AnalyticsSessionState, int32_t, kDorodConnectModuleAssembly, "DorodEngine.Analytics", vo::kClassPublic,
    VALUE(kSessionStopped, 0), VALUE(kSessionStarted, 1), VALUE(kSessionPaused, 2), VALUE(kSessionResumed, 3));

namespace AnalyticsSessionInfoNested
{
// void SessionStateChanged(AnalyticsSessionState sessionState, long sessionId,
// long sessionElapsedTime, bool sessionChanged); its declaring type is
// AnalyticsSessionInfo.
void SessionStateChanged_Hook(vo::ClassInfo* klass);
VO_MANAGED_DELEGATE(SessionStateChanged, kDorodConnectModuleAssembly, "", vo::kClassNestedPublic,
                    void(AnalyticsSessionState_v, int64_t, int64_t, bool), SessionStateChanged_Hook);
} // namespace AnalyticsSessionInfoNested
using AnalyticsSessionInfo_SessionStateChanged_o = AnalyticsSessionInfoNested::SessionStateChanged_o;

// CallSessionStateChanged: called by the engine's analytics client, on its
// thread: raises the event with the same four values when it has handlers,
// and does nothing else.
VO_MANAGED_CLASS(AnalyticsSessionInfo, vo::Object_o, kDorodConnectModuleAssembly, "DorodEngine.Analytics",
    vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, NO_CTOR(),
    // The event slot, null until something subscribes.
    STATIC_FIELD(Private, AnalyticsSessionInfo_SessionStateChanged_o*, sessionStateChanged),
    STATIC_METHOD(Public | SpecialName, void, add_sessionStateChanged, (AnalyticsSessionInfo_SessionStateChanged_o* value)),
    STATIC_METHOD(Public | SpecialName, void, remove_sessionStateChanged,
                  (AnalyticsSessionInfo_SessionStateChanged_o* value)),
    STATIC_METHOD(Private, void, CallSessionStateChanged,
                  (AnalyticsSessionState_v sessionState, int64_t sessionId, int64_t sessionElapsedTime,
                   bool sessionChanged)));
} // namespace DorodEngine
