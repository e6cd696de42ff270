// DorodEngine.AndroidJNIHelper: nothing on this platform.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
// The property has a setter only. The setter's definition names the internal call by this same
// signature text, so change both together.
VO_MANAGED_CLASS(AndroidJNIHelper, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    NO_CTOR(),
    STATIC_EXTERN_PROPERTY(Public, bool, debug, set("DorodEngine.AndroidJNIHelper::set_debug(System.Boolean)")));
} // namespace DorodEngine
