// Samples.AnalyticsProbe: the analytics sample's probe. On Awake it
// subscribes to AnalyticsSessionInfo.sessionStateChanged and to
// RemoteSettings.Updated, and logs each call:
//   "AnalyticsProbe: session <Started|Paused|Resumed|Stopped>, id <id>,
//    elapsed <ms> ms, <new|continued> session"
//   "AnalyticsProbe: remote settings updated"
// On OnDestroy it unsubscribes both.
#pragma once

#include "Managed/DorodEngine/DorodConnectModule/AnalyticsSessionInfo.h"
#include "Managed/DorodEngine/DorodConnectModule/RemoteSettings.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace Samples
{
VO_MANAGED_CLASS(AnalyticsProbe, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "Samples", vo::kClassPublic,
    FIELD(Private | NonSerialized, DorodEngine::AnalyticsSessionInfo_SessionStateChanged_o*, sessionHandler),
    FIELD(Private | NonSerialized, DorodEngine::RemoteSettings_UpdatedEventHandler_o*, updatedHandler),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnDestroy, ()),
    STATIC_METHOD(Public, void, OnSessionStateChanged,
                  (DorodEngine::AnalyticsSessionState_v state, int64_t sessionId, int64_t elapsed, bool changed)),
    STATIC_METHOD(Public, void, OnRemoteSettingsUpdated, ()));
} // namespace Samples
