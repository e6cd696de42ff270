/*
 * Flies an enemy through timed states: one second of Advance, then Hunt for one second and Return
 * for two in turn. Update runs the current state, but first checks whether the one morph is due.
 * The morph interrupts whichever state is running, shows the second form for two seconds and goes
 * back to Hunt with the third. Enabling the object starts all of it over.
 */
#include "Managed/Game/Enemies/MorphingEnemy.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Core/GameUtil.h"

namespace SpaceShooter
{
using DorodEngine::Time_o;
using DorodEngine::Vector3_v;

namespace
{
bool MorphUnitAlive(GameUnit_o* unit)
{
    return DorodEngine::Object_o::op_Implicit(unit) && unit->get_IsAlive();
}

// The methods are looked up by name, so renaming one means changing the strings passed here. The
// enter methods reset startTime, from which a state's duration is measured.
void MorphSwitchTo(MorphingEnemy_o* enemy, const char* name, const char* enter, const char* update)
{
    vo::ClassInfo* klass = MorphingEnemy_o::vo_Class();
    enemy->stateName = vo::StringNew(name);
    enemy->states.SetState(StateAction_o::New(enemy, vo::ClassGetMethod(klass, enter, 0)),
                           StateAction_o::New(enemy, vo::ClassGetMethod(klass, update, 0)));
}

float MorphStateTime(MorphingEnemy_o* enemy)
{
    return Time_o::get_time() - enemy->startTime;
}
} // namespace

void MorphingEnemy_o::Awake()
{
    entity = DorodEngine::GameObject_GetComponentOf<GameEntity_o>(get_gameObject());
}

void MorphingEnemy_o::OnEnable()
{
    Restart();
}

void MorphingEnemy_o::Restart()
{
    target = nullptr;
    targetTime = Time_o::get_time();
    morphClock = Time_o::get_time();
    vo::NullCheck(formA)->SetActive(true);
    vo::NullCheck(formB)->SetActive(false);
    vo::NullCheck(formC)->SetActive(false);
    MorphSwitchTo(this, "Advance", "EnterState", "UpdateAdvance");
}

void MorphingEnemy_o::Update()
{
    // The clock counts from Restart, and a negative value means the morph is spent. After six
    // seconds a position of (1, 1, 0), about 1.41 from the origin, morphs, while (2, 0, 0) does
    // not.
    if (morphClock >= 0.0f && Time_o::get_time() - morphClock >= 6.0f &&
        get_transform()->position().magnitude() <= 1.5f)
    {
        morphClock = -1.0f;
        MorphSwitchTo(this, "Morph", "EnterMorph", "UpdateMorph");
    }
    states.Update();
}

void MorphingEnemy_o::MoveForward(float speed)
{
    DorodEngine::Transform_o* t = get_transform();
    const Vector3_v forward = GameUtil_o::AngleToVector(t->eulerAngles().z - 90.0f);
    t->set_position(Vector3_v::op_Addition(
        t->position(), Vector3_v::op_Multiply(Vector3_v::op_Multiply(forward, speed), Time_o::get_deltaTime())));
}

void MorphingEnemy_o::MoveToward(float turnSpeed, float speed, Vector3_v point)
{
    // Turning comes first so that the step follows the new facing; the enemy curves towards the
    // point instead of sliding straight at it.
    GameUtil_o::RotateTowardsTarget(get_transform(), turnSpeed, point);
    MoveForward(speed);
}

void MorphingEnemy_o::ChooseTarget()
{
    // targetTime is set in Restart alone, so the three seconds run from there and not from the
    // last choice.
    if (MorphUnitAlive(target) && Time_o::get_time() - targetTime < 3.0f)
        return;
    target = vo::NullCheck(UnitRegistry_o::get_Current())->FindFirst();
}

void MorphingEnemy_o::EnterState()
{
    startTime = Time_o::get_time();
}

void MorphingEnemy_o::UpdateAdvance()
{
    MoveForward(2.0f);
    if (MorphStateTime(this) >= 1.0f)
        MorphSwitchTo(this, "Hunt", "EnterState", "UpdateHunt");
}

void MorphingEnemy_o::UpdateHunt()
{
    ChooseTarget();
    // Checked again because the registry's answer is not taken to be a live unit; without one the
    // enemy flies straight on at half the speed.
    if (MorphUnitAlive(target))
        MoveToward(2.0f, 2.0f, target->get_Transform()->position());
    else
        MoveForward(1.0f);
    if (MorphStateTime(this) >= 1.0f)
        MorphSwitchTo(this, "Return", "EnterState", "UpdateReturn");
}

void MorphingEnemy_o::UpdateReturn()
{
    MoveToward(2.0f, 3.0f, vo::NullCheck(waypoint)->position());
    if (MorphStateTime(this) >= 2.0f)
        MorphSwitchTo(this, "Hunt", "EnterState", "UpdateHunt");
}

void MorphingEnemy_o::EnterMorph()
{
    startTime = Time_o::get_time();
    vo::NullCheck(formA)->SetActive(false);
    vo::NullCheck(formB)->SetActive(true);
    vo::NullCheck(formC)->SetActive(false);
}

void MorphingEnemy_o::UpdateMorph()
{
    // Nothing moves the enemy in this state, so it holds its place while morphing.
    if (MorphStateTime(this) < 2.0f)
        return;
    vo::NullCheck(formA)->SetActive(false);
    vo::NullCheck(formB)->SetActive(false);
    vo::NullCheck(formC)->SetActive(true);
    MorphSwitchTo(this, "Hunt", "EnterState", "UpdateHunt");
}
} // namespace SpaceShooter
