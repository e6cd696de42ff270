/*
 * Controls live in two parallel lists, where the same position holds a player index and that
 * player's control. Create is the only method here that changes them; Get, SetAllDisabled and
 * ForEach look up or walk them. The pause state reaches the controls through SetAllDisabled.
 */
#include "Managed/Game/Input/JoystickDetector.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Input.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Input/IPlayerControl.h"
#include "Managed/Game/Input/SteeringStick.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
void JoystickDetector_o::SetPaused(bool value)
{
    paused = value;
    SetAllDisabled(value ? 1 : 0);
}

bool JoystickDetector_o::get_Paused()
{
    return paused;
}

// Both lists grow together, which keeps their positions matched. Create drops an index's old entry
// first, so an index appears at most once.
void JoystickDetector_o::Store(int32_t playerIndex, vo::Vo2ZozObject* control)
{
    controlIndices->Add(playerIndex);
    controls->Add(control);
}

void JoystickDetector_o::Create(int32_t playerIndex, bool flipped)
{
    const int32_t at = controlIndices->IndexOf(playerIndex);
    // The old control leaves both lists before it destroys itself, so Get cannot hand it out any
    // more. If the creation below fails, the player is left without a control rather than with the
    // old one.
    if (at >= 0)
    {
        vo::Vo2ZozObject* old = controls->At(at);
        controlIndices->RemoveAt(at);
        controls->RemoveAt(at);
        if (old != nullptr)
            PlayerControl::DestroySelf(old);
    }
    if (!DorodEngine::Object_o::op_Implicit(controlPrefab))
    {
        // slotInputs has two entries, so only 0 and 1 can be recorded.
        if (playerIndex < 0 || playerIndex > 1)
            return;
        slotInputs->At(static_cast<uintptr_t>(playerIndex)) = flipped ? 2 : 1;
        Store(playerIndex, vo::New<SlotInput_o>(playerIndex, flipped));
        GameLog_o::Log(vo::Format("JoystickDetector: input for slot {0}{1}", playerIndex, flipped ? " (second)" : ""));
        return;
    }
    auto* instance = vo::As<DorodEngine::GameObject_o>(DorodEngine::Object_o::Instantiate(controlPrefab));
    if (!DorodEngine::Object_o::op_Implicit(instance))
        return;
    instance->get_transform()->set_parent(get_transform());
    SteeringStick_o* stick = DorodEngine::GameObject_GetComponentOf<SteeringStick_o>(instance);
    IPlayerControl_o* control = DorodEngine::GameObject_GetComponentOf<IPlayerControl_o>(instance);
    if (!DorodEngine::Object_o::op_Implicit(stick) || control == nullptr)
    {
        DorodEngine::Debug::LogError(
            vo::Format("JoystickDetector: control prefab {0} has no SteeringStick and player control; player {1} "
                       "gets none",
                       controlPrefab->get_name(), playerIndex),
            this);
        DorodEngine::Object_o::Destroy(instance);
        return;
    }
    stick->flipped = flipped;
    // With a prefab, other player indices still get a control but leave no record here.
    if (playerIndex >= 0 && playerIndex <= 1)
        slotInputs->At(static_cast<uintptr_t>(playerIndex)) = flipped ? 2 : 1;
    Store(playerIndex, reinterpret_cast<vo::Vo2ZozObject*>(control));
}

vo::Vo2ZozObject* JoystickDetector_o::Get(int32_t playerIndex)
{
    // IndexOf gives a negative position for an unknown index.
    const int32_t at = controlIndices->IndexOf(playerIndex);
    return at >= 0 ? controls->At(at) : nullptr;
}

void JoystickDetector_o::SetAllDisabled(int32_t flag)
{
    for (int32_t i = 0; i < controls->Count(); ++i)
        if (vo::Vo2ZozObject* control = controls->At(i); control != nullptr)
            PlayerControl::SetDisabled(control, flag != 0);
}

void JoystickDetector_o::ForEach(PlayerControlAction_o* action)
{
    if (action == nullptr)
        return;
    // The action must not Create an index that is already stored: replacing player 0 during its
    // own turn moves player 1 to position 0, and the walk goes on at 1 without visiting it.
    for (int32_t i = 0; i < controls->Count(); ++i)
        action->Invoke(controlIndices->At(i), controls->At(i));
}

void JoystickDetector_o::LogJoystickNames()
{
    auto* names = reinterpret_cast<vo::Array<vo::Vo2ZozString*>*>(DorodEngine::Input_o::GetJoystickNames());
    if (names == nullptr)
        return;
    for (uintptr_t i = 0; i < names->maxLength; ++i)
        GameLog_o::Log(vo::Format("{0}: {1}", static_cast<int32_t>(i + 1), names->At(i)));
}
} // namespace SpaceShooter
