// SpaceShooter.JoystickDetector: the game-controller detector. A least form:
// the pause state the director passes on, and the player slots' inputs:
// CreateSlotInput(slot, second) replaces the slot's input device (a new
// SlotInput; recorded: 1 made, 2 made as the second player's; slots other
// than 0 and 1 ignored) and logs it. GetDevice(slot): the slot's device, null
// for a slot never made or out of range.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Input/SlotInput.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(JoystickDetector, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, bool, paused),
    METHOD(Public, void, SetPaused, (bool value)),
    METHOD(Public | SpecialName, bool, get_Paused, ()),
    FIELD(Public | NonSerialized, vo::Array<int32_t>*, slotInputs, vo::Array<int32_t>::New(2)),
    FIELD(Public | NonSerialized, vo::Array<SlotInput_o*>*, devices, vo::Array<SlotInput_o*>::New(2)),
    METHOD(Public, void, CreateSlotInput, (int32_t slot, bool second)),
    METHOD(Public, SlotInput_o*, GetDevice, (int32_t slot)));
} // namespace SpaceShooter
