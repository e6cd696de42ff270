// DorodEngine.iOS.LocalNotification: a managed handle of the platform's notification (its holder's
// address in the one field), released from the finaliser.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
// m_NSReferenceDateTicks: the tick count (100 ns since 0001-01-01) of the
// platform's reference date, 2001-01-01 00:00:00 UTC.
#define DORODENGINE_LOCALNOTIFICATION_FIELDS(FIELD, STATIC)  \
    FIELD(intptr_t, notificationWrapper, vo::kFieldPrivate) \
    STATIC(int64_t, m_NSReferenceDateTicks, vo::kFieldPrivate)
struct LocalNotification_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_LOCALNOTIFICATION_FIELDS)
    VO_CLASS();
};
struct LocalNotification_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_LOCALNOTIFICATION_FIELDS)
};
constexpr int64_t kNSReferenceDateTicks = 631139040000000000LL;
// The statics, after the class constructor.
LocalNotification_Statics* LocalNotification_GetStatics();

// Releases the notification; nothing without one.
void LocalNotification_Destroy(LocalNotification_o* self);
// The finaliser: Destroy, then the base finaliser also when Destroy raised.
void LocalNotification_Finalize(LocalNotification_o* self);
} // namespace DorodEngine
