// SpaceShooter.ProjectedBodyFollower: puts the 2D physics body of its object
// where a source transform is seen through the tube: the body at the
// projected (x, y), its object scaled by the depth's perspective factor (a
// hidden depth gives scale 0 and the body at the centre). Every frame and
// every physics step alike.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Physics2DModule/Rigidbody2D.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ProjectedBodyFollower, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Transform_o*, source),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, ownTransform),
    FIELD(Public | NonSerialized, DorodEngine::Rigidbody2D_o*, body),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, FixedUpdate, ()),
    METHOD(Public, void, Follow, ()));
} // namespace SpaceShooter
