// Samples.PhysicsPicker: the 3D physics sample's tap. On the camera's
// object: each press of the first mouse button casts the camera's ray
// through the pointer with Physics.Raycast's defaults (the whole ray, every
// layer but "Ignore Raycast") and logs what it met as
// "PhysicsProbe <step>: <object> picked <name>" ("none" on a miss), beside
// the probes' lines.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace Samples
{
VO_MANAGED_CLASS(PhysicsPicker, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "Samples", vo::kClassPublic,
    FIELD(Private | NonSerialized, int32_t, fixedSteps),
    METHOD(Private, void, FixedUpdate, ()),
    METHOD(Private, void, Update, ()));
} // namespace Samples
