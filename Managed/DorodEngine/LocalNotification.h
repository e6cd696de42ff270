// DorodEngine.iOS.LocalNotification: a managed handle of the platform's notification (its holder's
// address in the one field), released from the finaliser.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_LOCALNOTIFICATION_FIELDS(FIELD, STATIC) FIELD(intptr_t, notificationWrapper, vo::kFieldPrivate)
struct LocalNotification_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_LOCALNOTIFICATION_FIELDS)
    VO_CLASS();
};

// Releases the notification; nothing without one.
void LocalNotification_Destroy(LocalNotification_o* self);
} // namespace DorodEngine
