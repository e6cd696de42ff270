// DorodEngine.iOS.LocalNotification: a managed handle of the platform's notification (its holder's
// address in the one field), released from the finaliser.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
constexpr int64_t kNSReferenceDateTicks = 631139040000000000LL;
// m_NSReferenceDateTicks: the tick count (100 ns since 0001-01-01) of the
// platform's reference date, 2001-01-01 00:00:00 UTC.
VO_MANAGED_CLASS(LocalNotification, vo::Object_o, kCoreModuleAssembly, "DorodEngine.iOS",
                 vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, intptr_t, notificationWrapper),
    STATIC_FIELD(Private, int64_t, m_NSReferenceDateTicks, kNSReferenceDateTicks),
    // Releases the notification; nothing without one.
    METHOD(Private, void, Destroy, ()),
    // The finaliser: Destroy, then the base finaliser also when Destroy raised.
    METHOD(Protected | Virtual, void, Finalize, ()));
// The statics, after the class constructor.
LocalNotification_o::vo_Statics* LocalNotification_GetStatics();
} // namespace DorodEngine
