// SpaceShooter.Turner: turns a transform to Euler (0, 0, angle - offset),
// for an angle or for the direction from the transform's position to a
// point. A null transform is a null-reference failure.
#pragma once

#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(Turner, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Transform_o*, target),
    FIELD(Public, float, angleOffset),
    CTOR(Public, (DorodEngine::Transform_o * transform, float offset)),
    METHOD(Public, void, Face, (float angle)),
    METHOD(Public, void, Face, (DorodEngine::Vector3_v point)));
} // namespace SpaceShooter
