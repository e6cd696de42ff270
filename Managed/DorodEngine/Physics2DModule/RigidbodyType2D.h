// DorodEngine.RigidbodyType2D: the body type as the engine numbers it.
#pragma once

#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace DorodEngine
{
VO_MANAGED_ENUM(RigidbodyType2D, int32_t, kPhysics2DModuleAssembly, "DorodEngine", vo::kClassPublic,
    VALUE(Dynamic, 0), VALUE(Kinematic, 1), VALUE(Static, 2));
} // namespace DorodEngine
