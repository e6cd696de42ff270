/*
 * Holds the session state event: managed code adds and removes handlers on one static delegate
 * slot, and CallSessionStateChanged passes a state change on to them.
 */
#include "Managed/DorodEngine/DorodConnectModule/AnalyticsSessionInfo.h"

#include "Managed/DorodEngine/DorodConnectModule/DorodConnectModule.h"
#include "Managed/DorodEngine/InvokableCall.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace DorodEngine
{
namespace
{
AnalyticsSessionInfo_o::vo_Statics* AnalyticsSessionInfoStatics()
{
    return AnalyticsSessionInfo_o::vo_GetStatics();
}
} // namespace

void AnalyticsSessionInfoNested::SessionStateChanged_Hook(vo::ClassInfo* klass)
{
    // The nested delegate type gets its outer class here, through the hook that receives its
    // class.
    klass->declaringType = AnalyticsSessionInfo_o::vo_Class();
}

void AnalyticsSessionInfo_o::add_sessionStateChanged(AnalyticsSessionInfo_SessionStateChanged_o* value)
{
    // The slot's address is passed, so the combined delegate is swapped in atomically and handlers
    // added at the same time are not lost.
    AtomicCombineDelegate(&AnalyticsSessionInfoStatics()->sessionStateChanged, value);
}

void AnalyticsSessionInfo_o::remove_sessionStateChanged(AnalyticsSessionInfo_SessionStateChanged_o* value)
{
    AtomicRemoveDelegate(&AnalyticsSessionInfoStatics()->sessionStateChanged, value);
}

void AnalyticsSessionInfo_o::CallSessionStateChanged(AnalyticsSessionState_v sessionState, int64_t sessionId,
                                                  int64_t sessionElapsedTime, bool sessionChanged)
{
    // The local copy keeps the null test and the call on the same delegate; with no subscribers
    // nothing happens.
    AnalyticsSessionInfo_SessionStateChanged_o* handler = AnalyticsSessionInfoStatics()->sessionStateChanged;
    if (handler != nullptr)
        handler->Invoke(sessionState, sessionId, sessionElapsedTime, sessionChanged);
}

} // namespace DorodEngine
