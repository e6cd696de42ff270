// SpaceShooter.UnlockPanel: the HUD panel announcing a newly unlocked
// ship. It registers itself as the HUD's unlock panel on awake. Show(ship)
// sets the card up with the ship's catalogue entry and fires the
// animator's "Shown" trigger; once the animator's current state on layer 0
// has played through (normalised time above 1) the HUD is told, so that it
// announces the next unlock. SetShip below 1 hides the card; a ship the
// catalogue lacks leaves it as it is and logs an error. ShowItem is the
// older entry of the HUD's unlock queue: below 1 it hides the panel, else
// it shows the panel with that ship.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Hud/ShipCard.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(UnlockPanel, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, ShipCard_o*, card),
    FIELD(Private | NonSerialized, DorodEngine::Animator_o*, animator),
    FIELD(Public | NonSerialized, bool, waiting),
    FIELD(Public | NonSerialized, int32_t, shownItem),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Show, (int32_t ship)),
    METHOD(Public, void, Hide, ()),
    METHOD(Public, void, SetShip, (int32_t ship)),
    METHOD(Public, void, ShowItem, (int32_t item)),
    STATIC_METHOD(Public, void, RegisterTick, (vo::Vo2ZozObject * client)),
    STATIC_METHOD(Public, void, UnregisterTick, (vo::Vo2ZozObject * client)));
} // namespace SpaceShooter
