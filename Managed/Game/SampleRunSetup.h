// SpaceShooter.SampleRunSetup: the sample's stand-in for the run's set-up
// screen, until it comes: on awake (ahead of the play scene flow's start) it
// gives the director's unit registry the run's player count and each slot's
// ship choice (an index into the director's ship list; -1 leaves the slot
// empty), whether the play scene flow takes the selection's way (m_Selection:
// the ships let in and flying freely, no level started) or a run's (the
// HUD's selection flag), and turns the HUD to the game's screen (state 0).
// Without a registry it logs one error.
//
// It also stands in for the HUD's lives display: with m_LivesPips set, the
// row gets one pip per life the registry can hold (maxLives) and lights as
// many as the registry's livesChanged event reports, until the scene ends.
//
// Each frame it logs each slot's ship when its state changes ("slot 0 ship
// waiting", then "entering", "in play", "down", "dead" or "suspended"), so
// that the log shows the ships taking part in the run.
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
    FIELD(Public, bool, m_Selection),
    FIELD(Private | NonSerialized, UnitRegistry_o*, m_Registry),
    FIELD(Private | NonSerialized, CountChanged_o*, m_OnLives),
    // The state each slot's ship was last logged in (0: none yet).
    FIELD(Private | NonSerialized, int32_t, m_ShownState0),
    FIELD(Private | NonSerialized, int32_t, m_ShownState1),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, OnLivesChanged, (int32_t lives)));
} // namespace SpaceShooter
