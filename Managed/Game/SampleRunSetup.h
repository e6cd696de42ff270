// SpaceShooter.SampleRunSetup: the sample's stand-in for the run's set-up
// screen, until it comes: on awake (ahead of the play scene flow's start) it
// gives the director's unit registry the run's player count and each slot's
// ship choice (an index into the director's ship list; -1 leaves the slot
// empty), and turns the HUD to the game's screen (state 0). Without a
// registry it logs one error.
//
// It also stands in for the HUD's lives display: with m_LivesPips set, the
// row gets one pip per life the registry can hold (maxLives) and lights as
// many as the registry's livesChanged event reports, until the scene ends.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Hud/HudWidgets.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SampleRunSetup, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, m_PlayerCount, 1),
    FIELD(Public, vo::Array<int32_t>*, m_Ships),
    FIELD(Public, PipRow_o*, m_LivesPips),
    FIELD(Private | NonSerialized, UnitRegistry_o*, m_Registry),
    FIELD(Private | NonSerialized, CountChanged_o*, m_OnLives),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, OnLivesChanged, (int32_t lives)));
} // namespace SpaceShooter
