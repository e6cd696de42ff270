// SpaceShooter.MenuSceneFlow: runs once when the menu scene starts. Start
// clears what the last scene left (pools, unused assets, HUD notices, unit
// slots, the stage), puts the game back into its menu settings (30 frames a
// second, the social session resumed, the camera shake stopped, the menu
// animator's flags raised unless the overlay shows, the replay button, menu
// music), and the first frame after it sets the HUD to 11 (preparing) and
// waits for the director's ready signal; openDelay seconds after that the
// menu opens: HUD 4 when the HUD was asked to return to the results (the
// request then cleared), else HUD 1.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateAction.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(MenuSceneFlow, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, openDelay),
    FIELD(Private | NonSerialized, float, startTime),
    FIELD(Private | NonSerialized, StateMachine_v, states),
    // The director's loading started for the menu scene, its scene flag
    // cleared.
    STATIC_METHOD(Public, void, PrepareDirector, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, BeginPreparation, ()),
    METHOD(Private, void, OnReady, ()),
    METHOD(Private, void, EnterWait, ()),
    METHOD(Private, void, UpdateWait, ()));
} // namespace SpaceShooter
