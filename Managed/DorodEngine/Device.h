// DorodEngine.iOS.Device: the device's system version and generation.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
// systemVersion is null when the platform gives none.
VO_MANAGED_CLASS(Device, vo::Object_o, kCoreModuleAssembly, "DorodEngine.iOS", vo::kClassPublic | vo::kClassSealed,
    NO_CTOR(),
    STATIC_EXTERN_PROPERTY(Public, vo::Vo2ZozString*, systemVersion, get("DorodEngine.iOS.Device::get_systemVersion()")),
    STATIC_EXTERN_PROPERTY(Public, int32_t, generation, get("DorodEngine.iOS.Device::get_generation()")));
} // namespace DorodEngine
