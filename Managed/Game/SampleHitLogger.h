// SpaceShooter.SampleHitLogger: the sample's record of what meets a hit
// area: every 2D collider that enters one of its object's triggers is logged
// through the game log as "<object>: hit by <collider>". It scores nothing.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SampleHitLogger, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Private, void, OnTriggerEnter2D, (DorodEngine::Collider2D_o * other)));
} // namespace SpaceShooter
