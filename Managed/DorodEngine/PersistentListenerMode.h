// DorodEngine.Events.PersistentListenerMode: what a stored listener passes
// to its method. DorodEngine.Events.DorodEventCallState: Off, and the two
// states that are both on.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace DorodEngine
{
VO_MANAGED_ENUM(PersistentListenerMode, int32_t, kCoreModuleAssembly, "DorodEngine.Events",
                vo::kClassPublic | vo::kClassSerializable,
    VALUE(EventDefined, 0), VALUE(Void), VALUE(Object), VALUE(Int), VALUE(Float), VALUE(String), VALUE(Bool));
VO_MANAGED_ENUM(DorodEventCallState, int32_t, kCoreModuleAssembly, "DorodEngine.Events",
                vo::kClassPublic | vo::kClassSerializable,
    VALUE(Off, 0), VALUE(EditorAndRuntime), VALUE(RuntimeOnly));
} // namespace DorodEngine
