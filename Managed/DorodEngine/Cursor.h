// DorodEngine.Cursor: there is no cursor on this platform; it is never locked.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(Cursor, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    NO_CTOR(),
    STATIC_EXTERN_PROPERTY(Public, int32_t, lockState, get("DorodEngine.Cursor::get_lockState()")));
} // namespace DorodEngine
