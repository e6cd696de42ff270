/*
 * Drives a hazard through appearing, roaming and chasing by handing pairs of enter and update
 * actions to a state machine. Awake must have built those actions and hooked the kill handler
 * before the spawn message calls Begin. Appearing fixes the base position and heading, and roaming
 * computes each position afresh from these two, a travelled distance and a wobble. Chasing instead
 * moves the object step by step, so falling back to roaming returns it to the base.
 */
#include "Managed/Game/Enemies/UnitMotor.h"

#include "Managed/DorodEngine/LayerMask.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/EnemyActions.h"
#include "Managed/Game/Units/FrameTime.h"
#include "Managed/Game/Gameplay/ObjectRegistry.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/Singleton.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
DorodEngine::Vector3_v MotorAdd(DorodEngine::Vector3_v a, DorodEngine::Vector3_v b)
{
    return DorodEngine::Vector3_v{a.x + b.x, a.y + b.y, a.z + b.z};
}
} // namespace

DorodEngine::Transform_o* UnitMotor_o::get_CachedTransform()
{
    if (DorodEngine::Object_o::op_Equality(cachedTransform, nullptr))
        cachedTransform = get_transform();
    return cachedTransform;
}

void UnitMotor_o::Awake()
{
    Initialise();
}

void UnitMotor_o::OnEnable()
{
    Register();
}

void UnitMotor_o::OnDisable()
{
    Unregister();
}

void UnitMotor_o::Start()
{
    FindRegistry();
}

void UnitMotor_o::OnSpawned()
{
    Begin();
}

void UnitMotor_o::Initialise()
{
    // The actions are bound by method name once and reused at each state change, so renaming one
    // of these methods means changing its string here too.
    enterAppear = EnemyAction(this, "EnterAppear");
    updateAppear = EnemyAction(this, "UpdateAppear");
    enterRoam = EnemyAction(this, "EnterRoam");
    updateRoam = EnemyAction(this, "UpdateRoam");
    enterChase = EnemyAction(this, "EnterChase");
    updateChase = EnemyAction(this, "UpdateChase");
    entity = GetComponent<GameEntity_o>();
    UnitKillCallback_o* handler = static_cast<UnitKillCallback_o*>(vo::DelegateCreate(
        UnitKillCallback_o::vo_Class(), this, vo::ClassGetMethod(vo_Class(), "OnKilled", 1)));
    GameEntity_o* own = vo::NullCheck(entity);
    // Combine keeps the handlers already on the entity. Initialise should run once per motor,
    // since another run would add OnKilled again.
    own->onKilledByUnit = UnitKillCallback_o::Combine(own->onKilledByUnit, handler);
}

void UnitMotor_o::Register()
{
    // Cleared on each enable, so a reused object does not keep an earlier placement.
    // SetPolarPosition therefore has to come after enabling and before Begin for its angle to
    // become the heading.
    placed = false;
    Singleton<ObjectRegistry_o>::get_Instance()->Register(this);
}

void UnitMotor_o::Unregister()
{
    // Asks whether the registry exists first, so that a motor can be disabled when there is none.
    if (Singleton<ObjectRegistry_o>::get_Exists())
        Singleton<ObjectRegistry_o>::get_Instance()->Unregister(this);
}

void UnitMotor_o::FindRegistry()
{
    registry = UnitRegistry_o::get_Current();
}

void UnitMotor_o::Begin()
{
    machine.SetState(enterAppear, updateAppear);
}

void UnitMotor_o::Update()
{
    machine.Update();
}

void UnitMotor_o::OnKilled(GameUnit_o* /*unit*/)
{
    // With the machine cleared, Update has no state to run and the object stays put until Begin
    // sets one.
    machine.Clear();
}

void UnitMotor_o::SetPolarPosition(float angle, float radius, float depth)
{
    placed = true;
    GameEntity_o* own = vo::NullCheck(entity);
    own->position = TubeCoord_v{angle, radius, depth};
    GameUtil_o::CopyPosition(own->position, get_CachedTransform(), true);
}

void UnitMotor_o::SetLayerNamed(vo::Vo2ZozString* name)
{
    const int32_t layer = DorodEngine::LayerMask_v::NameToLayer(name);
    if (layer >= 0)
        get_gameObject()->set_layer(layer);
}

void UnitMotor_o::EnterAppear()
{
    stateStartTime = DorodEngine::Time_o::get_time();
    SetLayerNamed(vo_GetStatics()->spawningLayerName);
    target = nullptr;
    DorodEngine::Transform_o* t = get_CachedTransform();
    const float radius = DorodEngine::Random_o::Range(0.0f, 0.2f);
    const float angle = DorodEngine::Random_o::Range(0.0f, 360.0f);
    t->set_position(MotorAdd(t->position(), GameUtil_o::ConvertVector3(angle, radius, 0.0f)));
    // Taken after the random shift of up to 0.2 units, so roaming starts from where the object
    // really appeared and not from its spawn point.
    basePosition = t->position();
    // A random heading wins over a placed one. Failing both, the object heads away from the origin
    // through its base, so a base at (0, 1) gives 90.
    if (randomHeading)
        heading = DorodEngine::Random_o::Range(0.0f, 360.0f);
    else if (placed)
        heading = vo::NullCheck(entity)->position.angle;
    else
        heading = GameUtil_o::Angle360(basePosition);
    // The object is turned 90 degrees beyond its heading: a heading of 200 gives a rotation of
    // 290.
    t->set_rotation(DorodEngine::Quaternion_v::Euler(0.0f, 0.0f, heading + 90.0f));
}

void UnitMotor_o::UpdateAppear()
{
    if (DorodEngine::Time_o::get_time() - stateStartTime >= 0.2f)
        machine.SetState(enterRoam, updateRoam);
}

void UnitMotor_o::EnterRoam()
{
    stateStartTime = DorodEngine::Time_o::get_time();
    SetLayerNamed(vo_GetStatics()->activeLayerName);
    target = nullptr;
    // A zero distance and wobble make the ApplyRoamPosition call below put the object on its base
    // at once. The heading is kept from the appear state, so a motor back from a chase sets out
    // along the same line.
    distance = 0.0f;
    phase = DorodEngine::Random_o::Range(0.0f, 360.0f);
    rateFactor = DorodEngine::Random_o::Range(0.9f, 1.1f);
    wobbleRadius = 0.0f;
    wobbleLimit = DorodEngine::Random_o::Range(0.1f, 0.5f);
    ApplyRoamPosition();
}

void UnitMotor_o::UpdateRoam()
{
    const float dt = DorodEngine::Time_o::get_deltaTime();
    distance += dt * (speedPercent / 100.0f * 2.7f);
    if (mode == 1)
    {
        // At 100 percent the weave makes one full swing a second. The spiral below makes two turns
        // a second, varied by up to 10 percent through rateFactor.
        phase += dt * (speedPercent / 100.0f * 360.0f);
        wobbleRadius += dt * 0.5f;
    }
    else if (mode == 2)
    {
        phase += rateFactor * dt * (speedPercent / 100.0f * 720.0f);
        wobbleRadius += dt * 0.25f;
    }
    ApplyRoamPosition();
    if (DorodEngine::Object_o::op_Equality(target, nullptr))
    {
        target = nullptr;
        if (DorodEngine::Object_o::op_Implicit(registry))
        {
            const DorodEngine::Vector3_v p = get_CachedTransform()->position();
            target = registry->FindNearest(p.x, p.y, p.z, 100.0f);
        }
    }
    if (DorodEngine::Object_o::op_Implicit(target) && target->hitPoints > 0)
        machine.SetState(enterChase, updateChase);
}

void UnitMotor_o::ApplyRoamPosition()
{
    DorodEngine::Transform_o* t = get_CachedTransform();
    // The centre is held back by the wobble radius, which the wobble then adds again. At distance
    // 2 and radius 0.5 the centre is 1.5 out, and a wobble pointing along the heading reaches 2.
    DorodEngine::Vector3_v position =
        MotorAdd(basePosition, GameUtil_o::ConvertVector3(heading, distance - wobbleRadius, 0.0f));
    t->set_position(position);
    if (mode == 1)
    {
        wobbleRadius = GameUtil_o::ClampBetween(wobbleRadius, 0.0f, wobbleLimit);
        // The phase grows without limit while roaming; fmod brings it back within one turn before
        // the sine. The swing lies between -1 and 1, so the weave stays within 40 degrees of the
        // heading.
        const float swing = DorodEngine::Mathf_v::Sin(std::fmod(phase, 360.0f) * 0.017453292f);
        position = MotorAdd(position, GameUtil_o::ConvertVector3(heading + 40.0f * swing, wobbleRadius, 0.0f));
        t->set_position(position);
    }
    else if (mode == 2)
    {
        wobbleRadius = GameUtil_o::ClampBetween(wobbleRadius, 0.0f, 0.5f);
        // Here the phase itself is the direction, so the offset circles the centre while its
        // radius grows to 0.5.
        position = MotorAdd(position, GameUtil_o::ConvertVector3(phase, wobbleRadius, 0.0f));
        t->set_position(position);
    }
}

void UnitMotor_o::EnterChase()
{
    chaseSpeed = 200.0f;
    chaseSpeedLimit = 5000.0f;
}

void UnitMotor_o::UpdateChase()
{
    // Checked before any movement, since the target may have gone or died since the last frame.
    if (!DorodEngine::Object_o::op_Implicit(target) || target->hitPoints <= 0)
    {
        machine.SetState(enterRoam, updateRoam);
        return;
    }
    const float sdt = FrameTime_o::get_SmoothDeltaTime();
    DorodEngine::Transform_o* t = get_CachedTransform();
    // Speeds are in hundredths of a unit: 200 over 0.02 s moves 0.04 units. MoveTowards stops at
    // the target and does not overshoot, however high the speed.
    t->set_position(DorodEngine::Vector3_v::MoveTowards(t->position(), target->get_Transform()->position(),
                                                        chaseSpeed * sdt * 0.01f));
    // Raised after the move, so the first step uses the starting speed. From 200 at 1000 a second
    // the limit of 5000 is reached after 4.8 s.
    chaseSpeed = DorodEngine::Mathf_v::Min(chaseSpeed + sdt * 1000.0f, chaseSpeedLimit);
}
} // namespace SpaceShooter
