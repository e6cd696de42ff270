/*
 * Steers an enemy's nose and fires its weapon as it comes up the tube, while its movement along
 * the depth is left to others. Each spawn of the entity starts a run that goes from inbound to
 * homing to firing, with the switches decided by the world z of the transform. Both steering
 * phases go through Aim and TurnTo, which share one turn rate, and homing gets its target from
 * PickTarget. Awake must run before the spawn event, since it subscribes the run to it.
 */
#include "Managed/Game/Enemies/DivingRaider.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Weapons/IWeapon.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
// 4.32 pi in single precision: where the raider starts homing.
constexpr float kRaiderHomingDepth = 13.571681f;
constexpr float kRaiderFireDepth = 0.6f;
} // namespace

void DivingRaider_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    animator = DorodEngine::GameObject_GetComponentInChildrenOf<DorodEngine::Animator_o>(get_gameObject());
    registry = UnitRegistry_o::get_Current();
    if (Alive(weaponObject))
    {
        DorodEngine::Component_o* found = weaponObject->GetComponent(vo::ClassGetSystemType(IWeapon_o::vo_Class()));
        weapon = Alive(found) ? found : nullptr;
    }
    // Each life of the entity begins a run.
    if (Alive(entity))
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&entity->onSpawned),
                     SpawnCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "StartRun", 0)));
}

// The entity's spawn starts the run; the behaviour base's start hook is
// left empty, so a raider run as a step of its entity's group starts once.
void DivingRaider_o::Begin()
{
}

void DivingRaider_o::StartRun()
{
    if (Alive(animator))
        animator->SetTrigger(VO_LITERAL("Run"));
    if (Alive(entity) && entity->chainSlot % 2 != 0)
        direction = -direction;
    if (startSound != nullptr)
        vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->PlaySound(startSound);
    turnRate = 1.0f;
    const float a = GameUtil_o::Angle360(get_CachedTransform()->position());
    // Adding 180 faces the axis, and the further 90 is the same offset TurnTo adds. At angle 30
    // this gives 300, exactly what Aim(nullptr) turns towards, so the inbound phase starts with
    // nothing to correct.
    get_CachedTransform()->set_localEulerAngles(GameUtil_o::Vector3Of(0.0f, 0.0f, a + 180.0f + 90.0f));
    machine.SetState(Action(this, "ResetTurnRate"), Action(this, "UpdateInbound"));
}

void DivingRaider_o::Update()
{
    machine.Update();
}

void DivingRaider_o::OnDisable()
{
    machine.Clear();
}

DorodEngine::Transform_o* DivingRaider_o::get_CachedTransform()
{
    if (!Alive(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

void DivingRaider_o::ResetTurnRate()
{
    turnRate = 1.0f;
}

void DivingRaider_o::UpdateInbound()
{
    Aim(nullptr);
    if (get_CachedTransform()->position().z <= kRaiderHomingDepth)
        machine.SetState(nullptr, Action(this, "UpdateHoming"));
}

void DivingRaider_o::UpdateHoming()
{
    // The step is a share of the remaining gap, so the rate nears 6 ever more slowly: with a 0.05
    // s frame, 1 becomes 1 + 5 x 0.005 = 1.025.
    turnRate = DorodEngine::Mathf_v::Lerp(turnRate, 6.0f, DorodEngine::Time_o::get_deltaTime() * 0.1f);
    Aim(PickTarget());
    if (get_CachedTransform()->position().z <= kRaiderFireDepth)
        machine.SetState(nullptr, Action(this, "Fire"));
}

// This is an update action that sets no further state, so it repeats each frame until a disable
// clears the machine or a new run replaces the state.
void DivingRaider_o::Fire()
{
    FireWeapon(weapon, nullptr);
}

void DivingRaider_o::FireWeapon(vo::Vo2ZozObject* w, DorodEngine::GameObject_o* aimAt)
{
    if (w != nullptr)
        FireWeaponAt(w, get_gameObject(), aimAt);
}

void DivingRaider_o::TurnTo(float angle)
{
    DorodEngine::Transform_o* t = get_CachedTransform();
    // LerpAngle takes the shorter way round. From 350 towards 10, at rate 1 and a 0.05 s frame, it
    // turns 5% of 20 degrees and gives 351.
    const float z = DorodEngine::Mathf_v::LerpAngle(t->localEulerAngles().z, angle + 90.0f,
                                                    turnRate * DorodEngine::Time_o::get_deltaTime());
    t->set_localEulerAngles(GameUtil_o::Vector3Of(0.0f, 0.0f, z));
}

void DivingRaider_o::Aim(GameUnit_o* unit)
{
    const DorodEngine::Vector3_v own = get_CachedTransform()->position();
    if (!Alive(unit))
    {
        TurnTo(GameUtil_o::Angle360(own) + 180.0f);
        return;
    }
    const DorodEngine::Vector3_v at = unit->get_transform()->position();
    // The bearing uses x and y only and is turned from radians into degrees. A unit straight above
    // gives 90, so the nose heads for a z angle of 180.
    TurnTo(std::atan2(at.y - own.y, at.x - own.x) * 57.29578f);
}

GameUnit_o* DivingRaider_o::PickTarget()
{
    // A target picked at 12 s is kept until 17 s unless it dies first. When the search finds
    // nothing, the null target fails this test and the search runs again on the next call.
    if (Alive(target) && target->hitPoints > 0 && Now() <= retargetTime)
        return target;
    retargetTime = Now() + 5.0f;
    const float angle = Alive(entity) ? entity->position.angle : 0.0f;
    target = Alive(registry) ? registry->NearestByAngle(angle, 360.0f) : nullptr;
    return target;
}
} // namespace SpaceShooter
