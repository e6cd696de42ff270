// DorodEngine.Events.DorodAction`2, `3 and `4: the callback types of events
// with two to four arguments. Shared code for every argument list: each
// argument is passed as invokers lay it out (a reference as it is, a value by
// its address).
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace DorodEngine
{
VO_MANAGED_GENERIC_DELEGATE(DorodAction, 2, kCoreModuleAssembly, "DorodEngine.Events", vo::kClassPublic);
VO_MANAGED_GENERIC_DELEGATE(DorodAction, 3, kCoreModuleAssembly, "DorodEngine.Events", vo::kClassPublic);
VO_MANAGED_GENERIC_DELEGATE(DorodAction, 4, kCoreModuleAssembly, "DorodEngine.Events", vo::kClassPublic);

// The generic definition of DorodAction`count (2 to 4), else null.
vo::ClassInfo* DorodActionDefinition(int count);
} // namespace DorodEngine
