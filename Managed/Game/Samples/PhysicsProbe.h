// Samples.PhysicsProbe: the 3D physics sample's probe. It counts the fixed
// steps it has seen and logs every trigger and collision message its object
// receives as "PhysicsProbe <step>: <object> <message> <other>", so that a
// run's log shows when bodies met, in the order the engine delivered them;
// a press of the pointer over its collider logs "<object> OnMousePressed none".
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/PhysicsModule/Collider.h"
#include "Managed/DorodEngine/PhysicsModule/Collision.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace Samples
{
VO_MANAGED_CLASS(PhysicsProbe, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "Samples", vo::kClassPublic,
    FIELD(Public, bool, logStays, false),
    FIELD(Private | NonSerialized, int32_t, fixedSteps),
    METHOD(Private, void, FixedUpdate, ()),
    METHOD(Private, void, OnTriggerEnter, (DorodEngine::Collider_o * other)),
    METHOD(Private, void, OnTriggerStay, (DorodEngine::Collider_o * other)),
    METHOD(Private, void, OnTriggerExit, (DorodEngine::Collider_o * other)),
    METHOD(Private, void, OnCollisionEnter, (DorodEngine::Collision_o * collision)),
    METHOD(Private, void, OnCollisionExit, (DorodEngine::Collision_o * collision)),
    METHOD(Private, void, OnMousePressed, ()),
    CPP(void Report(const char* message, DorodEngine::Component_o* other);));
} // namespace Samples
