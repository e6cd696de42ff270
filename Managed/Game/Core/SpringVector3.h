// SpaceShooter.SpringVector3: three springs, one for each of x, y and z,
// configured alike and stepped together; each keeps its velocity between
// steps.
#pragma once

#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/SkeletalAnimation/Core/Spring1D.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_STRUCT(SpringVector3, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, SkeletalAnimation::Spring1D_v, x),
    FIELD(Public, SkeletalAnimation::Spring1D_v, y),
    FIELD(Public, SkeletalAnimation::Spring1D_v, z),
    METHOD(Public, void, Configure, (float ratio, float duration, float frequency)),
    METHOD(Public, DorodEngine::Vector3_v, Step,
           (DorodEngine::Vector3_v current, DorodEngine::Vector3_v target, float dt)));
} // namespace SpaceShooter
