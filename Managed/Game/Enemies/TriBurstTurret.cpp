/*
 * Fires repeating bursts driven by one timer and reports when the turret's time is up. Update
 * advances the timer and, once it has run out, fixes the spread level and arm angle for the next
 * burst and restarts it with OnBurstTick as its callback. Each firing tick aims the weapon and
 * shoots through FireAtAngle. Start must run before Update, because age and the arm angle are
 * counted from the values it sets.
 */
#include "Managed/Game/Enemies/TriBurstTurret.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"

namespace SpaceShooter
{
void TriBurstTurret_o::Start()
{
    startTime = DorodEngine::Time_o::get_time();
    baseAngle = 270.0f;
}

void TriBurstTurret_o::Update()
{
    burstTimer->Update();
    if (!burstTimer->get_IsRunning() && DorodEngine::Object_o::op_Implicit(weapon))
    {
        spreadLevel = vo::ConvertToInt32((DorodEngine::Time_o::get_time() - startTime) / 10.0f);
        baseAngle = GameUtil_o::NormalizeAngle(baseAngle + 60.0f);
        TimerCallback_o* tick = static_cast<TimerCallback_o*>(vo::DelegateCreate(
            TimerCallback_o::vo_Class(), this, vo::ClassGetMethod(vo_Class(), "OnBurstTick", 1)));
        burstTimer->StartDelayed(8, 1, tick, 0.2f, 0.2f);
    }
    // Stands outside the weapon check, so a turret without a weapon still finishes.
    if (Progress() >= 1.0f)
        isDone = true;
}

float TriBurstTurret_o::Progress()
{
    // Returning early also keeps a zero duration out of the division below.
    if (duration <= 0.0f)
        return 1.0f;
    return DorodEngine::Mathf_v::Clamp01((DorodEngine::Time_o::get_time() - startTime) / duration);
}

void TriBurstTurret_o::FireAtAngle(float angle)
{
    if (!DorodEngine::Object_o::op_Implicit(weapon))
        return;
    weapon->get_transform()->set_localEulerAngles(DorodEngine::Vector3_v{0.0f, 0.0f, angle});
    weapon->Fire(get_gameObject());
}

void TriBurstTurret_o::OnBurstTick(int32_t tick)
{
    // The timer runs eight ticks of 0.2 s, 1.6 s in all. Ticks 0 to 2 fire and the other five are
    // the pause before the next burst.
    if (tick > 2)
        return;
    for (int32_t i = 0; i < 3; ++i)
    {
        const float a = static_cast<float>(i) * 120.0f + baseAngle;
        if (spreadLevel <= 0)
            FireAtAngle(a);
        else if (spreadLevel == 1)
        {
            FireAtAngle(a - 5.0f);
            FireAtAngle(a + 5.0f);
        }
        else
        {
            FireAtAngle(a);
            FireAtAngle(a - 10.0f);
            FireAtAngle(a + 10.0f);
        }
    }
}
} // namespace SpaceShooter
