// SpaceShooter.JoystickDetector: the game-controller detector. A least form:
// the pause state the director passes on, and the player slots' inputs:
// CreateSlotInput(slot, second) replaces the slot's input (recorded: 1 made,
// 2 made as the second player's; slots other than 0 and 1 ignored) and
// logs it.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(JoystickDetector, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, bool, paused),
    METHOD(Public, void, SetPaused, (bool value)),
    METHOD(Public | SpecialName, bool, get_Paused, ()),
    FIELD(Public | NonSerialized, vo::Array<int32_t>*, slotInputs, vo::Array<int32_t>::New(2)),
    METHOD(Public, void, CreateSlotInput, (int32_t slot, bool second)));
} // namespace SpaceShooter
