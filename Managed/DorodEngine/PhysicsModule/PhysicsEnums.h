// DorodEngine.RigidbodyConstraints (the freeze flags of a body, as the
// engine numbers them) and DorodEngine.QueryTriggerInteraction (whether a
// query meets triggers; 0 leaves it to the physics settings).
#pragma once

#include "Managed/DorodEngine/PhysicsModule/PhysicsModule.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace DorodEngine
{
VO_MANAGED_ENUM(RigidbodyConstraints, int32_t, kPhysicsModuleAssembly, "DorodEngine", vo::kClassPublic, FLAGS,
    VALUE(None, 0), VALUE(FreezePositionX, 2), VALUE(FreezePositionY, 4), VALUE(FreezePositionZ, 8),
    VALUE(FreezeRotationX, 16), VALUE(FreezeRotationY, 32), VALUE(FreezeRotationZ, 64),
    VALUE(FreezePosition, 14), VALUE(FreezeRotation, 112), VALUE(FreezeAll, 126));
VO_MANAGED_ENUM(QueryTriggerInteraction, int32_t, kPhysicsModuleAssembly, "DorodEngine", vo::kClassPublic,
    VALUE(UseGlobal, 0), VALUE(Ignore, 1), VALUE(Collide, 2));
} // namespace DorodEngine
