/*
 * Runs the mothership's fight as a machine of paired enter and update actions looked up by name,
 * with the weapon rig doing the steering and the firing. Begin starts the intro, whose end starts
 * phase 1; after that each pattern's update picks its successor, and CheckPhase breaks into that
 * loop when the hit points fall far enough. Update checks phase and target first, so the pattern
 * it runs afterwards works with this frame's choices. The patterns share one start time and the
 * rig's timers: an entry turns a weapon on, and the matching update, or the next StartPhase, turns
 * it off.
 */
#include "Managed/Game/Enemies/MothershipBoss.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
using DorodEngine::Time_o;
using DorodEngine::Vector3_v;

namespace
{
const float kMothershipIntroDepth = 33.929203f;
const float kMothershipIntroSeconds = 6.0f;
const float kMothershipRing = 2.7f;

// The object test comes first, so get_IsAlive is not called on a null unit.
bool BossUnitAlive(GameUnit_o* unit)
{
    return DorodEngine::Object_o::op_Implicit(unit) && unit->get_IsAlive();
}

// The attack machine to the named pattern's pair of actions.
void BossSwitchTo(MothershipBoss_o* boss, const char* name, const char* enter, const char* update)
{
    // Both actions are found by name and by having no parameters. The compiler does not check
    // these strings, so renaming an Enter or Update method means changing each call that names it.
    vo::ClassInfo* klass = MothershipBoss_o::vo_Class();
    boss->patternName = vo::StringNew(name);
    boss->attackStates.SetState(StateAction_o::New(boss, vo::ClassGetMethod(klass, enter, 0)),
                                StateAction_o::New(boss, vo::ClassGetMethod(klass, update, 0)));
}

float BossPatternTime(MothershipBoss_o* boss)
{
    return Time_o::get_time() - boss->patternStart;
}

// Every pattern's entry: its start time and the attack sound.
void BossBeginPattern(MothershipBoss_o* boss)
{
    boss->patternStart = Time_o::get_time();
    vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->PlaySound(boss->attackSound);
}
} // namespace

int32_t MothershipBoss_o::get_Value()
{
    return value;
}

void MothershipBoss_o::Awake()
{
    entity = DorodEngine::GameObject_GetComponentOf<GameEntity_o>(get_gameObject());
    // Combine adds OnDeath to the handlers already in onDied; a plain assignment would drop them.
    // The 1 is OnDeath's parameter count.
    vo::NullCheck(entity)->onDied = EntityCallback_o::Combine(
        entity->onDied, EntityCallback_o::New(this, vo::ClassGetMethod(MothershipBoss_o::vo_Class(), "OnDeath", 1)));
    bodyCollider = DorodEngine::GameObject_GetComponentInChildrenOf<DorodEngine::Collider2D_o>(get_gameObject());
}

void MothershipBoss_o::Start()
{
    units = UnitRegistry_o::get_Current();
}

void MothershipBoss_o::OnEnable()
{
    if (DorodEngine::Object_o::op_Implicit(bodyCollider))
        bodyCollider->set_enabled(true);
    scanIndex = 0;
    // CheckPhase has no branch for phase 0, so hit points lost before StartPhase(1) change
    // nothing.
    phase = 0;
    // The rig hands this callback to the drones it launches, which is how each one gets into the
    // squad through AddDrone.
    DroneCallback_o* onReady =
        DroneCallback_o::New(this, vo::ClassGetMethod(MothershipBoss_o::vo_Class(), "AddDrone", 1));
    rig->Init(this, vo::NullCheck(entity)->get_CachedTransform(), mountA, mountB, mountC, dronePrefab, onReady);
}

void MothershipBoss_o::Begin()
{
    BossSwitchTo(this, "Intro", "EnterIntro", "UpdateIntro");
}

void MothershipBoss_o::OnDeath(IEntityLink_o*)
{
    // Only OnEnable turns the collider on again, when the object is next enabled.
    if (DorodEngine::Object_o::op_Implicit(bodyCollider))
        bodyCollider->set_enabled(false);
    attackStates.Clear();
    rig->StopAll();
    // The boss is already dead here, so drones dying in this call do not split: a split needs a
    // living owner.
    drones->KillAll();
    PlayPath(deathSound);
    vo::NullCheck(Singleton<GameDirector_o>::get_Instance())->MarkRunTime(false);
}

void MothershipBoss_o::AddDrone(EscortDrone_o* drone)
{
    drones->Add(drone);
}

// With 11 alive the answer is true and with 12 it is false, so launches made one at a time stop at
// 12.
bool MothershipBoss_o::CanLaunchDrone()
{
    return drones->CountAlive() < 12;
}

void MothershipBoss_o::Update()
{
    CheckPhase();
    CheckTarget();
    ScanDrones();
    rig->UpdateTimers();
    attackStates.Update();
    auxStates.Update();
    if (BossUnitAlive(target))
    {
        const Vector3_v p = target->get_Transform()->position();
        AimEye(leftEye, true, p);
        AimEye(rightEye, false, p);
    }
    else
    {
        RestEye(leftEye);
        RestEye(rightEye);
    }
}

// The else-if chain lets one call move one phase at most. At 10 percent in phase 1 the calls give
// 2, then 3, then 4, and each step plays its own phase sound. There is no way back: healing does
// not lower the phase.
void MothershipBoss_o::CheckPhase()
{
    const float percent = vo::NullCheck(entity)->get_HitPointPercent();
    if (phase == 1 && percent <= 66.66f)
        StartPhase(2);
    else if (phase == 2 && percent <= 33.33f)
        StartPhase(3);
    else if (phase == 3 && percent <= 16.66f)
        StartPhase(4);
}

void MothershipBoss_o::CheckTarget()
{
    // The 5 s apply only to a living target. Without one the choice is made again every frame, so
    // a newly arrived unit is picked up at once.
    if (Time_o::get_time() - targetTime >= 5.0f || !BossUnitAlive(target))
        ChooseTarget();
}

void MothershipBoss_o::ChooseTarget()
{
    targetTime = Time_o::get_time();
    if (!DorodEngine::Object_o::op_Implicit(units))
        return;
    // FindFirst may give null. The rig keeps its own copy of the target, so both must be set
    // together.
    target = units->FindFirst();
    rig->set_Target(target);
}

// Serves one registry slot per scan. With 4 slots and a scan every 0.5 s, each slot has its turn
// about every 2 s, and a dead or empty slot still uses up its turn.
void MothershipBoss_o::ScanDrones()
{
    const float now = Time_o::get_time();
    if (now - lastScanTime < 0.5f)
        return;
    lastScanTime = now;
    UnitRegistry_o* registry = vo::NullCheck(units);
    const int32_t count = registry->get_Count();
    if (count <= 0)
        return;
    // The index only grows and the modulo wraps it, so the count may change between scans: index 3
    // with 2 units reads slot 1.
    GameUnit_o* unit = registry->GetAt(scanIndex % count);
    ++scanIndex;
    if (!BossUnitAlive(unit))
        return;
    EscortDroneList* members = drones->members;
    int32_t assigned = 0;
    // Drones already on this unit count towards the limit. With 2 assigned and a limit of 3, the
    // loop below hands out one more; drones above the limit are not taken away.
    for (int32_t i = members->Count() - 1; i >= 0; --i)
        if (DroneSquad_o::IsAlive(members->At(i)) && members->At(i)->target == unit)
            ++assigned;
    for (int32_t i = members->Count() - 1; i >= 0 && assigned < maxDronesPerUnit; --i)
    {
        EscortDrone_o* drone = members->At(i);
        if (DroneSquad_o::IsAlive(drone) && !DorodEngine::Object_o::op_Implicit(drone->target))
        {
            drone->target = unit;
            ++assigned;
        }
    }
}

// Moves the eye towards a point on a small circle, on the side facing the target. The circle's
// centre lies off the eye's rest position, 40 degrees to one side of the body's forward (z - 90):
// -130 for the left eye, -50 for the right.
void MothershipBoss_o::AimEye(DorodEngine::Transform_o* eye, bool left, Vector3_v point)
{
    if (!DorodEngine::Object_o::op_Implicit(eye))
        return;
    DorodEngine::Transform_o* self = rig->body;
    // The current position must be read before the local reset below. The reset is only there to
    // read the rest position in world space, and without the saved value each frame would start
    // again from rest.
    const Vector3_v c = eye->position();
    eye->set_localPosition(Vector3_v{});
    const Vector3_v r = eye->position();
    const float s = self->localScale().x;
    const float a = self->eulerAngles().z;
    const Vector3_v u = Vector3_v::op_Addition(
        r, Vector3_v::op_Multiply(Vector3_v::op_Multiply(GameUtil_o::AngleToVector(a - (left ? 130.0f : 50.0f)), 0.06f), s));
    // The offsets grow with the body's scale: at scale 2 the circle's radius is 0.12 instead of
    // 0.06.
    Vector3_v g = Vector3_v::op_Addition(
        u, Vector3_v::op_Multiply(
               Vector3_v::op_Multiply(GameUtil_o::AngleToVector(GameUtil_o::Angle360(Vector3_v::op_Subtraction(point, u))),
                                      0.06f),
               s));
    // Keeps the eye at its own depth, whatever the target's z.
    g.z = u.z;
    // At a frame time of 0.02 s this covers 6 percent of the remaining way, so the eye trails the
    // target smoothly.
    eye->set_position(Vector3_v::Lerp(c, g, 3.0f * Time_o::get_deltaTime()));
}

// The same easing as AimEye, with the rest position itself as the goal.
void MothershipBoss_o::RestEye(DorodEngine::Transform_o* eye)
{
    if (!DorodEngine::Object_o::op_Implicit(eye))
        return;
    const Vector3_v c = eye->position();
    eye->set_localPosition(Vector3_v{});
    const Vector3_v r = eye->position();
    eye->set_position(Vector3_v::Lerp(c, r, 3.0f * Time_o::get_deltaTime()));
}

void MothershipBoss_o::PlayPath(vo::Vo2ZozString* path)
{
    vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->PlaySound(path);
}

// The clock belongs to the boss and not to a pattern, so short patterns such as 1B do not bring
// the sound any sooner.
void MothershipBoss_o::PlayAmbient()
{
    const float now = Time_o::get_time();
    if (now - lastAmbientTime > 3.5f)
    {
        lastAmbientTime = now;
        PlayPath(ambientSound);
    }
}

void MothershipBoss_o::StartPhase(int32_t number)
{
    phase = number;
    // A phase change can cut a pattern off before its update has turned its weapon off, so all
    // timers stop here. This must come before SetDroneLaunch(true) below, which it would otherwise
    // undo.
    rig->StopAll();
    switch (number)
    {
    case 1:
        BossSwitchTo(this, "1A", "Enter1A", "Update1A");
        break;
    case 2:
        PlayPath(phaseSound);
        BossSwitchTo(this, "2A", "Enter2A", "Update2A");
        break;
    case 3:
        rig->SetDroneLaunch(true);
        PlayPath(phaseSound);
        BossSwitchTo(this, "3A", "Enter3A", "Update3A");
        break;
    case 4:
        rig->SetDroneLaunch(true);
        PlayPath(phaseSound);
        BossSwitchTo(this, "4A", "Enter4A", "Update4A");
        break;
    default:
        break;
    }
}

void MothershipBoss_o::EnterIntro()
{
    patternStart = Time_o::get_time();
    entity->position = TubeCoord_v{270.0f, 0.7f, kMothershipIntroDepth};
    // The entity's position is in tube coordinates; the copy puts the body there at once instead
    // of leaving it at its old place until the first update.
    GameUtil_o::CopyPosition(entity->position, get_transform(), false);
    get_transform()->set_eulerAngles(Vector3_v{});
    target = nullptr;
    entity->invulnerable = true;
}

void MothershipBoss_o::UpdateIntro()
{
    GameEntity_o* e = vo::NullCheck(entity);
    const float t = BossPatternTime(this);
    // 180 degrees a second for 6 s makes three full turns.
    e->position.angle += 180.0f * Time_o::get_deltaTime();
    // SmoothStep starts and ends slowly: at 1.5 s, a quarter of the time, only about 16 percent of
    // the depth is covered.
    e->position.depth = DorodEngine::Mathf_v::SmoothStep(kMothershipIntroDepth, 0.0f, t / kMothershipIntroSeconds);
    GameUtil_o::CopyPosition(e->position, get_transform(), false);
    if (t < kMothershipIntroSeconds)
        return;
    e->position.depth = 0.0f;
    GameUtil_o::CopyPosition(e->position, get_transform(), false);
    // Marked with true here and with false in OnDeath, so the intro lies outside the two marks.
    vo::NullCheck(Singleton<GameDirector_o>::get_Instance())->MarkRunTime(true);
    e->invulnerable = false;
    // Also restarts the 5 s target clock as phase 1 begins.
    ChooseTarget();
    StartPhase(1);
}

void MothershipBoss_o::Enter1A()
{
    BossBeginPattern(this);
}

void MothershipBoss_o::Update1A()
{
    PlayAmbient();
    const float t = BossPatternTime(this);
    // Each window excludes its end, so t = 5.0 already chases with 0. The frame that switches to
    // 1B makes no steering call.
    if (t < 2.0f)
        rig->HoldOpposite(2.0f, kMothershipRing);
    else if (t < 5.0f)
        rig->ChaseOrbit(-0.9f);
    else if (t < 8.0f)
        rig->ChaseOrbit(0.0f);
    else if (t < 12.0f)
        rig->ChaseOrbit(1.0f);
    else
        BossSwitchTo(this, "1B", "Enter1B", "Update1B");
}

void MothershipBoss_o::Enter1B()
{
    BossBeginPattern(this);
    rig->SetDroneLaunch(true);
}

void MothershipBoss_o::Update1B()
{
    PlayAmbient();
    if (BossPatternTime(this) < 1.0f)
    {
        rig->HoldOpposite(3.0f, kMothershipRing);
        return;
    }
    rig->SetDroneLaunch(false);
    BossSwitchTo(this, "1C", "Enter1C", "Update1C");
}

void MothershipBoss_o::Enter1C()
{
    BossBeginPattern(this);
    rig->SetWorldVolley(true, 0.5f, 0.6f, 45.0f);
}

void MothershipBoss_o::Update1C()
{
    PlayAmbient();
    rig->HoldOpposite(1.0f, kMothershipRing);
    if (BossPatternTime(this) >= 5.0f)
    {
        // The world and the local volley run on the same timer, so this call also stops the one
        // Enter1C started with SetWorldVolley.
        rig->SetLocalVolley(false);
        BossSwitchTo(this, "1A", "Enter1A", "Update1A");
    }
}

void MothershipBoss_o::Enter2A()
{
    BossBeginPattern(this);
    rig->SetWorldVolley(true, 0.5f, 0.3f, 45.0f);
}

void MothershipBoss_o::Update2A()
{
    PlayAmbient();
    const float t = BossPatternTime(this);
    rig->HoldOpposite(2.0f, kMothershipRing);
    // Runs every frame from 5 s on, leaving the last second as steering without fire.
    if (t >= 5.0f)
        rig->SetLocalVolley(false);
    if (t >= 6.0f)
        BossSwitchTo(this, "2B", "Enter2B", "Update2B");
}

void MothershipBoss_o::Enter2B()
{
    BossBeginPattern(this);
    rig->SetAimedShots(true);
}

void MothershipBoss_o::Update2B()
{
    PlayAmbient();
    rig->ChaseOrbit(-0.9f);
    if (BossPatternTime(this) >= 7.0f)
    {
        rig->SetAimedShots(false);
        BossSwitchTo(this, "2C", "Enter2C", "Update2C");
    }
}

// Turns no weapon on, which makes 2C a pause in the fire between 2B's aimed shots and 2D's
// alternate ones.
void MothershipBoss_o::Enter2C()
{
    BossBeginPattern(this);
}

void MothershipBoss_o::Update2C()
{
    PlayAmbient();
    const float t = BossPatternTime(this);
    if (t < 2.0f)
        rig->ChaseOrbit(0.0f);
    else if (t < 5.0f)
        rig->ChaseOrbit(1.0f);
    else
        BossSwitchTo(this, "2D", "Enter2D", "Update2D");
}

void MothershipBoss_o::Enter2D()
{
    BossBeginPattern(this);
    rig->SetAlternateShots(true, 0.0f, 0.8f);
}

void MothershipBoss_o::Update2D()
{
    PlayAmbient();
    rig->HoldOpposite(2.0f, kMothershipRing);
    if (BossPatternTime(this) >= 4.0f)
    {
        rig->SetAlternateShots(false);
        BossSwitchTo(this, "2A", "Enter2A", "Update2A");
    }
}

void MothershipBoss_o::Enter3A()
{
    BossBeginPattern(this);
}

void MothershipBoss_o::Update3A()
{
    PlayAmbient();
    rig->ChaseOrbit(-0.9f);
    // Switching to itself runs Enter3A again, which resets the pattern time and repeats the attack
    // sound every 6 s.
    if (BossPatternTime(this) >= 6.0f)
        BossSwitchTo(this, "3A", "Enter3A", "Update3A");
}

void MothershipBoss_o::Enter4A()
{
    BossBeginPattern(this);
    rig->SetWorldVolley(true, 1.0f, 0.6f, 45.0f);
}

void MothershipBoss_o::Update4A()
{
    PlayAmbient();
    rig->ChaseOrbit(-0.9f);
    if (BossPatternTime(this) >= 3.0f)
    {
        // Drone launching is left on: it began in StartPhase and runs through both 4A and 4B.
        rig->SetLocalVolley(false);
        BossSwitchTo(this, "4B", "Enter4B", "Update4B");
    }
}

void MothershipBoss_o::Enter4B()
{
    BossBeginPattern(this);
    rig->SetAlternateShots(true, 2.0f, 1.0f);
}

void MothershipBoss_o::Update4B()
{
    PlayAmbient();
    // A tighter ring than the other holds use: 2.16 against 2.7.
    rig->HoldOpposite(2.0f, 2.16f);
    if (BossPatternTime(this) >= 6.0f)
    {
        rig->SetAlternateShots(false);
        BossSwitchTo(this, "4A", "Enter4A", "Update4A");
    }
}
} // namespace SpaceShooter
