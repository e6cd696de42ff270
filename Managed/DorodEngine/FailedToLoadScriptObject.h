// DorodEngine.FailedToLoadScriptObject: what a reference to a script object
// whose class could not be loaded reads as, so that the reference keeps its
// object and the script sees an object of no usable class. The engine's
// table of core classes names it.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(FailedToLoadScriptObject, Object_o, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed);
} // namespace DorodEngine
