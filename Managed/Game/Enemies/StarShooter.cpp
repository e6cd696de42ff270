/*
 * Fires star-shaped volleys from a central turret and sends out mines that wait on the ring. Two
 * timers, advanced in Update, call the beat methods: one turns the weapon and fires it spoke by
 * spoke, the other takes mines from the pool. Each mine is given its course by SetDirection and
 * from then on runs by itself, with fuseTime as its only state besides its position and target.
 */
#include "Managed/Game/Enemies/StarShooter.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Weapons/IWeapon.h"

namespace SpaceShooter
{
namespace
{
bool StarAlive(DorodEngine::Object_o* object)
{
    return DorodEngine::Object_o::op_Implicit(object);
}

// Binds a one-argument method of the shooter by name, so the string must match a declared beat
// method.
TimerCallback_o* Beat(StarShooter_o* self, const char* name)
{
    return static_cast<TimerCallback_o*>(
        vo::DelegateCreate(TimerCallback_o::vo_Class(), self, vo::ClassGetMethod(StarShooter_o::vo_Class(), name, 1)));
}
} // namespace

// ---- StarShooter

void StarShooter_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    if (!StarAlive(entity))
        return;
    entity->position = TubeCoord_v{270.0f, 0.1f, 0.0f};
    GameUtil_o::CopyPosition(entity->position, entity->get_transform(), true);
}

void StarShooter_o::Start()
{
    starTimer->Start(10, -1, Beat(this, "OnStarBeat"), 0.3f);
    mineTimer->Start(10, 1, Beat(this, "OnMineBeat"), 1.0f);
}

void StarShooter_o::Update()
{
    starTimer->Update();
    mineTimer->Update();
}

void StarShooter_o::OnStarBeat(int32_t beat)
{
    // Beats 3, 4, 8 and 9 return without firing, which leaves a gap after each burst. The second
    // burst is turned by 30 degrees, so its spokes fall between those of the first.
    float base;
    if (beat <= 2)
        base = 90.0f;
    else if (beat >= 5 && beat <= 7)
        base = 120.0f;
    else
        return;
    for (int32_t i = 0; i < 6; ++i)
        FireSpoke(base + 72.0f * static_cast<float>(i));
}

void StarShooter_o::OnMineBeat(int32_t beat)
{
    // The mine timer is started for a run of 10 beats, but only beat 0 launches anything.
    if (beat > 0)
        return;
    for (float angle : {90.0f, 210.0f, 330.0f})
        LaunchMine(angle);
}

void StarShooter_o::FireFan(int32_t count, float centre, float spread)
{
    // Below two spokes there is no step between them: one at the centre.
    if (count < 2)
    {
        FireSpoke(centre);
        return;
    }
    // The end spokes lie on the edges of the spread: 3 spokes at centre 90 with spread 60 go to
    // 60, 90 and 120.
    for (int32_t i = 0; i < count; ++i)
        FireSpoke(centre - spread / 2.0f + spread / static_cast<float>(count - 1) * static_cast<float>(i));
}

void StarShooter_o::FireSpoke(float angle)
{
    if (!StarAlive(weapon))
        return;
    // Fire is passed no angle, so the weapon must be turned before each call. The angle is local,
    // relative to the weapon's parent.
    weapon->get_transform()->set_localEulerAngles(GameUtil_o::Vector3Of(0.0f, 0.0f, angle));
    weapon->Fire(get_gameObject(), nullptr);
}

void StarShooter_o::LaunchMine(float angle)
{
    DorodEngine::GameObject_o* made = vo::NullCheck(Singleton<ObjectPool_o>::get_Instance())->Spawn(minePrefab);
    if (!StarAlive(made))
        return;
    RingMine_o* mine = DorodEngine::GameObject_GetComponentOf<RingMine_o>(made);
    if (!StarAlive(mine))
        return;
    DorodEngine::Transform_o* parent = StarAlive(entity) ? entity->get_transform()->get_parent() : nullptr;
    mine->get_CachedTransform()->set_parent(parent);
    mine->SetDirection(angle);
}

// ---- RingMine

void RingMine_o::Awake()
{
    cachedTransform = get_transform();
    if (StarAlive(actionSource))
    {
        DorodEngine::Component_o* found = actionSource->GetComponent(vo::ClassGetSystemType(IWeapon_o::vo_Class()));
        action = StarAlive(found) ? found : nullptr;
    }
}

DorodEngine::Transform_o* RingMine_o::get_CachedTransform()
{
    // Fetched again when missing, so callers need not rely on Awake having run.
    if (!StarAlive(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

void RingMine_o::set_CachedTransform(DorodEngine::Transform_o* value)
{
    cachedTransform = value;
}

void RingMine_o::SetDirection(float angle)
{
    // An angle of 90 leaves the mine unrotated, and 210 turns it by 120. The target is a world
    // position, as Update compares it with the transform's world position.
    get_CachedTransform()->set_eulerAngles(GameUtil_o::Vector3Of(0.0f, 0.0f, angle - 90.0f));
    target = GameUtil_o::AngleToVector(angle) * 2.7f;
}

void RingMine_o::Update()
{
    DorodEngine::Transform_o* t = get_CachedTransform();
    const DorodEngine::Vector3_v at = t->position();
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    GameUnit_o* near = StarAlive(registry) ? registry->NearestByAngle(GameUtil_o::Angle360(at.x, at.y), 10.0f) : nullptr;
    const float now = DorodEngine::Time_o::get_time();
    // A fuseTime of 0 means unarmed. Once lit, the fuse is neither restarted by a ship nearby nor
    // stopped when the ship leaves.
    if (StarAlive(near) && fuseTime == 0.0f)
        fuseTime = now + 2.5f;
    if (fuseTime > 0.0f && now >= fuseTime)
    {
        // Cleared so that the mine goes off once per fuse. The arming test has already run this
        // frame, so a new fuse can start on the next Update at the earliest.
        fuseTime = 0.0f;
        Detonate();
    }
    // MoveTowards does not overshoot, so the mine stays at its target once there. From the centre
    // the 2.7 units take 2.7 s.
    t->set_position(DorodEngine::Vector3_v::MoveTowards(at, target, DorodEngine::Time_o::get_deltaTime()));
}

void RingMine_o::Detonate()
{
    if (action != nullptr)
        FireWeapon(action, get_gameObject());
}
} // namespace SpaceShooter
