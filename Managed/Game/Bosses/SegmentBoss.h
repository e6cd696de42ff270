// SpaceShooter.SegmentBoss: the three-part boss. A least form: its three
// stacked part transforms, which its poses and part models move.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SegmentBoss, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Transform_o*, part1),
    FIELD(Public, DorodEngine::Transform_o*, part2),
    FIELD(Public, DorodEngine::Transform_o*, part3));
} // namespace SpaceShooter
