/*
 * Swings a turret round the centre and fires fans on a timer, both advanced from Update. Awake
 * ties damage to OnHit, which asks Reverse to flip the swing, while Start sets up the volley timer
 * that leads through OnVolleyTick to FireFan. The entity's polar angle is the source of the
 * position, and the transform is copied from it every frame.
 */
#include "Managed/Game/Enemies/SpinnerTurret.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"

namespace SpaceShooter
{
using DorodEngine::Time_o;

namespace
{
// The fans in their firing order: weapon index, narrow and wide offsets in
// fractions of a turn.
struct SpinnerFanShot
{
    int32_t weapon;
    float narrow, wide;
};
// Entries come in mirrored pairs: 0 with 3, 1 with 4, 2 with 5. In degrees the narrow offsets are
// 5, 10 and 15, the wide ones 30, 35 and 40. Each weapon's wide offset has the opposite sign to
// its narrow one.
const SpinnerFanShot kSpinnerFan[] = {
    {0, 1.0f / 72.0f, -1.0f / 12.0f},  {3, -1.0f / 72.0f, 1.0f / 12.0f}, {1, 1.0f / 36.0f, -7.0f / 72.0f},
    {4, -1.0f / 36.0f, 7.0f / 72.0f},  {2, 1.0f / 24.0f, -1.0f / 9.0f},  {5, -1.0f / 24.0f, 1.0f / 9.0f},
};
} // namespace

void SpinnerTurret_o::Awake()
{
    entity = DorodEngine::GameObject_GetComponentOf<GameEntity_o>(get_gameObject());
    if (entity != nullptr)
        entity->onDamaged = EntityCallback_o::Combine(
            entity->onDamaged, EntityCallback_o::New(this, vo::ClassGetMethod(SpinnerTurret_o::vo_Class(), "OnHit", 1)));
}

void SpinnerTurret_o::Start()
{
    startTime = Time_o::get_time();
    spinDirection = 1.0f;
    // Far enough back that the first hit passes the one-second test in Reverse, even at time 0.
    lastReverse = -999.0f;
    volleyTimer->StartDelayed(
        10, -1, TimerCallback_o::New(this, vo::ClassGetMethod(SpinnerTurret_o::vo_Class(), "OnVolleyTick", 1)), 0.1f,
        0.1f);
}

void SpinnerTurret_o::Update()
{
    const float dt = Time_o::get_deltaTime();
    // A reversal brakes before it turns back: from 60 to -60 at 360 a second takes a third of a
    // second.
    spinSpeed = GameUtil_o::ClampBetween(spinSpeed + spinDirection * 360.0f * dt, -60.0f, 60.0f);
    GameEntity_o* e = vo::NullCheck(entity);
    e->position.angle += spinSpeed * dt;
    GameUtil_o::CopyPosition(e->position, get_transform(), true);
    volleyTimer->Update();
    if (Progress() >= 1.0f)
        set_IsDone(true);
}

float SpinnerTurret_o::Progress()
{
    if (duration > 0.0f)
        return DorodEngine::Mathf_v::Lerp(0.0f, 1.0f, (Time_o::get_time() - startTime) / duration);
    // A turret whose duration is left at 0 is therefore done on its first Update.
    return 1.0f;
}

void SpinnerTurret_o::Reverse()
{
    const float now = Time_o::get_time();
    if (now - lastReverse < 1.0f)
        return;
    lastReverse = now;
    spinDirection = -spinDirection;
}

void SpinnerTurret_o::OnHit(IEntityLink_o*)
{
    Reverse();
}

void SpinnerTurret_o::OnVolleyTick(int32_t tick)
{
    if (tick <= 2)
        FireWide();
}

void SpinnerTurret_o::FireNarrow()
{
    FireFan(false);
}

void SpinnerTurret_o::FireWide()
{
    FireFan(true);
}

void SpinnerTurret_o::FireFan(bool wide)
{
    WeaponComponentArray* guns = vo::NullCheck(weapons);
    DorodEngine::GameObject_o* shooter = get_gameObject();
    for (const SpinnerFanShot& shot : kSpinnerFan)
    {
        WeaponComponent_o* weapon = guns->At(static_cast<uintptr_t>(shot.weapon));
        vo::NullCheck(weapon)->Fire(shooter, wide ? shot.wide : shot.narrow, 0);
    }
}
} // namespace SpaceShooter
