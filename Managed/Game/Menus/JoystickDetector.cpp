/*
 * Holds the pause flag and one input device for each of the two player slots, made on request and
 * looked up by slot number.
 */
#include "Managed/Game/Menus/JoystickDetector.h"

#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
void JoystickDetector_o::SetPaused(bool value)
{
    paused = value;
}

bool JoystickDetector_o::get_Paused()
{
    return paused;
}

void JoystickDetector_o::CreateSlotInput(int32_t slot, bool second)
{
    if (slot < 0 || slot > 1)
        return;
    // Slot 1 made with second set records 2 here; a slot still at 0 has had no device made.
    slotInputs->At(static_cast<uintptr_t>(slot)) = second ? 2 : 1;
    // A repeated call puts a new device in the slot, so a pointer from an earlier GetDevice no
    // longer matches it.
    devices->At(static_cast<uintptr_t>(slot)) = vo::New<SlotInput_o>(slot, second);
    GameLog_o::Log(vo::Format("JoystickDetector: input for slot {0}{1}", slot, second ? " (second)" : ""));
}

SlotInput_o* JoystickDetector_o::GetDevice(int32_t slot)
{
    if (slot < 0 || slot > 1)
        return nullptr;
    return devices->At(static_cast<uintptr_t>(slot));
}
} // namespace SpaceShooter
