// DorodEngine.iOS.RemoteNotification: a managed handle of the platform's notification (its holder's
// address in the one field), released from the finaliser.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_CLASS(RemoteNotification, vo::Object_o, kCoreModuleAssembly, "DorodEngine.iOS",
                 vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, intptr_t, notificationWrapper),
    // Releases the notification; nothing without one.
    METHOD(Private, void, Destroy, ()),
    // The finaliser: Destroy, then the base finaliser also when Destroy raised.
    METHOD(Protected | Virtual, void, Finalize, ()));
} // namespace DorodEngine
