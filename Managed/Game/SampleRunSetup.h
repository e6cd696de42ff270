// SpaceShooter.SampleRunSetup: the sample's stand-in for the run's set-up
// screen, until it comes: on awake (ahead of the play scene flow's start) it
// gives the director's unit registry the run's player count and each slot's
// ship choice (an index into the director's ship list; -1 leaves the slot
// empty). Without a registry it logs one error.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SampleRunSetup, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, m_PlayerCount, 1),
    FIELD(Public, vo::Array<int32_t>*, m_Ships),
    METHOD(Private, void, Awake, ()));
} // namespace SpaceShooter
