/*
 * Turns two static engine events into log lines. Awake makes a delegate for the session event and
 * another for the settings event and subscribes them. OnDestroy hands the same two objects back to
 * unsubscribe, so the fields have to keep them in between. The handlers are static and read no
 * instance state.
 */
#include "Managed/Game/Samples/AnalyticsProbe.h"

#include "Managed/DorodEngine/Debug.h"

#include <string>

namespace Samples
{
using DorodEngine::AnalyticsSessionInfo_o;
using DorodEngine::AnalyticsSessionInfo_SessionStateChanged_o;
using DorodEngine::RemoteSettings_o;
using DorodEngine::RemoteSettings_UpdatedEventHandler_o;

void AnalyticsProbe_o::Awake()
{
    // The null tests here and below make a repeated Awake harmless: without them the events would
    // hold a second delegate and log each call twice.
    if (sessionHandler == nullptr)
    {
        // The target is null because the handler is static. The handler is looked up by its name
        // as text, so renaming the method means changing this string too.
        sessionHandler = static_cast<AnalyticsSessionInfo_SessionStateChanged_o*>(
            vo::DelegateCreate(AnalyticsSessionInfo_SessionStateChanged_o::vo_Class(), nullptr,
                               vo::ClassGetMethod(AnalyticsProbe_o::vo_Class(), "OnSessionStateChanged", -1)));
        AnalyticsSessionInfo_o::add_sessionStateChanged(sessionHandler);
    }
    if (updatedHandler == nullptr)
    {
        updatedHandler = static_cast<RemoteSettings_UpdatedEventHandler_o*>(
            vo::DelegateCreate(RemoteSettings_UpdatedEventHandler_o::vo_Class(), nullptr,
                               vo::ClassGetMethod(AnalyticsProbe_o::vo_Class(), "OnRemoteSettingsUpdated", -1)));
        RemoteSettings_o::add_Updated(updatedHandler);
    }
}

void AnalyticsProbe_o::OnDestroy()
{
    if (sessionHandler != nullptr)
        AnalyticsSessionInfo_o::remove_sessionStateChanged(sessionHandler);
    if (updatedHandler != nullptr)
        RemoteSettings_o::remove_Updated(updatedHandler);
    sessionHandler = nullptr;
    updatedHandler = nullptr;
}

void AnalyticsProbe_o::OnSessionStateChanged(DorodEngine::AnalyticsSessionState_v state, int64_t sessionId,
                                             int64_t elapsed, bool changed)
{
    static const char* const kNames[] = {"Stopped", "Started", "Paused", "Resumed"};
    const int32_t value = state.value__;
    // A value outside 0 to 3 must not index the table: 2 gives "Paused", 7 gives "state 7".
    const std::string name = value >= 0 && value < 4 ? kNames[value] : "state " + std::to_string(value);
    // The id is an unsigned 64-bit value carried in a long.
    const std::string line = "AnalyticsProbe: session " + name + ", id " +
                             std::to_string(static_cast<uint64_t>(sessionId)) + ", elapsed " +
                             std::to_string(elapsed) + " ms, " + (changed ? "new" : "continued") + " session";
    DorodEngine::Debug_o::Log(vo::StringNew(line.c_str()));
}

void AnalyticsProbe_o::OnRemoteSettingsUpdated()
{
    DorodEngine::Debug_o::Log(VO_LITERAL("AnalyticsProbe: remote settings updated"));
}
} // namespace Samples
