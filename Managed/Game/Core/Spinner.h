// SpaceShooter.Spinner: turns its transform at a constant angular velocity
// (degrees per second about each axis), ticked by the tick hub's A list.
// Enabling registers it (making the hub when there is none); disabling
// unregisters it only while the hub exists.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Core/ITickA.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(Spinner, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(ITickA_o),
    FIELD(Public, DorodEngine::Vector3_v, angularVelocity),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, Tick, ()));
} // namespace SpaceShooter
