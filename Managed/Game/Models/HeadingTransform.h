// SpaceShooter.HeadingTransform: reads and writes a transform's world z
// angle with a constant offset: the heading is the z angle + angleOffset.
#pragma once

#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(HeadingTransform, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, DorodEngine::Transform_o*, transform),
    FIELD(Private, float, angleOffset),
    CTOR(Public, (DorodEngine::Transform_o * transform, float angleOffset)),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_Transform, ()),
    METHOD(Public | SpecialName, void, set_Transform, (DorodEngine::Transform_o * value)),
    METHOD(Public, void, SetPosition, (float x, float y, float z)),
    METHOD(Public, void, SetAngle, (float z)),
    METHOD(Public, float, GetAngle, ()),
    METHOD(Public, DorodEngine::Vector3_v, GetDirection, ()),
    METHOD(Public, void, SetHeading, (float h)),
    METHOD(Public, void, FaceTowards, (float x, float y, float z)));
} // namespace SpaceShooter
