/*
 * Steers a chaser towards a unit for chaseDuration seconds, then lets it fly straight out until it
 * is marked done. Retarget chooses the target and Update turns it into aimPoint, which both phases
 * of a chase share with the case of no living unit.
 */
#include "Managed/Game/Enemies/RingChaser.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Core/GameUtil.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
bool ChaserAlive(GameUnit_o* unit)
{
    return DorodEngine::Object_o::op_Implicit(unit) && unit->get_IsAlive();
}
} // namespace

void RingChaser_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
}

void RingChaser_o::Start()
{
    startTime = DorodEngine::Time_o::get_time();
    Retarget();
}

void RingChaser_o::Retarget()
{
    retargetTime = DorodEngine::Time_o::get_time();
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    target = DorodEngine::Object_o::op_Implicit(registry) ? registry->FindFirst() : nullptr;
    if (ChaserAlive(target))
        return;
    // With no living unit it heads across the ring: from angle 0 the new point lies between 120
    // and 240 degrees, at radius 2.7.
    const float a = GameUtil_o::Angle360(vo::NullCheck(entity)->get_CachedTransform()->position());
    const DorodEngine::Vector3_v d = GameUtil_o::AngleToVector(a + DorodEngine::Random_o::Range(120.0f, 240.0f));
    aimPoint = DorodEngine::Vector3_v{d.x * 2.7f, d.y * 2.7f, d.z * 2.7f};
}

void RingChaser_o::Update()
{
    DorodEngine::Transform_o* t = vo::NullCheck(entity)->get_CachedTransform();
    const float now = DorodEngine::Time_o::get_time();
    const float dt = DorodEngine::Time_o::get_deltaTime();
    // If the unit dies, aimPoint keeps its last place until the next Retarget.
    if (ChaserAlive(target))
        aimPoint = target->DirectionAt(0.0f);
    if (now - startTime < chaseDuration)
    {
        const DorodEngine::Vector3_v p = t->position();
        // Slows as it closes in, 2 units a second at distance 3, but never below 1, so it does
        // arrive.
        speed = DorodEngine::Vector3_v::Distance(p, aimPoint) / 3.0f + 1.0f;
        t->set_position(DorodEngine::Vector3_v::MoveTowards(p, aimPoint, dt * speed));
        GameUtil_o::RotateTowardsTarget(t, 3.0f, aimPoint);
        const DorodEngine::Vector3_v q = t->position();
        // Exact equality is enough, since MoveTowards returns the point itself once within a step.
        if (now - retargetTime >= 2.0f || (q.x == aimPoint.x && q.y == aimPoint.y && q.z == aimPoint.z))
            Retarget();
        return;
    }
    // Keeps the last chase speed, which is at least 1; the floor matters when no chase frame ran.
    speed = DorodEngine::Mathf_v::Max(speed, 0.5f);
    const DorodEngine::Vector3_v ahead = GameUtil_o::AngleToVector(t->eulerAngles().z - 90.0f);
    const DorodEngine::Vector3_v p = t->position();
    t->set_position(DorodEngine::Vector3_v{p.x + ahead.x * speed * dt, p.y + ahead.y * speed * dt, p.z});
    const DorodEngine::Vector3_v q = t->position();
    // Just sets the flag; the chaser goes on flying while Update is called.
    if (std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z) >= 10.0f)
        isDone = true;
}
} // namespace SpaceShooter
