/*
 * Plays a curve's keys as timed shots. Begin must run first; the owner then polls IsDue and calls
 * Fire after each true answer, since IsDue moves keyIndex on and Fire looks back one key.
 */
#include "Managed/Game/Weapons/FireSchedule.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Keyframe.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Weapons/IWeapon.h"

namespace SpaceShooter
{
void FireSchedule_o::Begin()
{
    if (DorodEngine::Object_o::op_Implicit(weaponObject))
    {
        DorodEngine::Component_o* found = weaponObject->GetComponent(vo::ClassGetSystemType(IWeapon_o::vo_Class()));
        weapon = DorodEngine::Object_o::op_Implicit(found) ? found : nullptr;
    }
    keyCount = schedule != nullptr ? schedule->get_length() : 0;
    startTime = DorodEngine::Time_o::get_time();
    finished = false;
    if (keyCount > 0 && duration > 0.0f)
    {
        keyIndex = 0;
        nextKeyTime = schedule->get_Item(0).m_Time;
    }
    else
    {
        keyIndex = -1;
        finished = true;
    }
}

bool FireSchedule_o::IsDue()
{
    if (finished || keyCount <= 0 || keyIndex < 0 || keyIndex >= keyCount)
        return false;
    // Key times are fractions of duration: with 4 s, a key at 0.25 falls due 1 s after Begin.
    // Begin has ruled out a duration of zero.
    if ((DorodEngine::Time_o::get_time() - startTime) / duration < nextKeyTime)
        return false;
    ++keyIndex;
    if (keyIndex < keyCount)
        nextKeyTime = schedule->get_Item(keyIndex).m_Time;
    return true;
}

bool FireSchedule_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o* target)
{
    if (weapon == nullptr)
        return false;
    // IsDue has already stepped past the key, so its value lies one back. Before the first due key
    // k is -1 and the weapon fires without a number.
    const int32_t k = keyIndex - 1;
    if (k >= 0 && k < keyCount && schedule != nullptr)
        return FireWeaponAt(weapon, owner, target, schedule->get_Item(k).m_Value);
    return FireWeaponAt(weapon, owner, target);
}

bool FireSchedule_o::get_IsFinished()
{
    return finished;
}

void FireSchedule_o::set_IsFinished(bool value)
{
    finished = value;
}
} // namespace SpaceShooter
