/*
 * Flies enemies along paths by way of a state machine: an enter callback begins a path at the
 * entity's current angle, and a tick callback advances it until it reports itself done. The tick
 * then either queues the next state or sets finished, which Update reads once the machine has
 * returned. Both classes share the helpers below for moving, firing and choosing between solo and
 * group fire. In a group the tail's schedule decides when to fire, while the members supply the
 * shots.
 */
#include "Managed/Game/Enemies/PathEnemies.h"
#include "Managed/Game/Enemies/PathHelpers.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/SceneGraphValueTypes.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Weapons/IWeapon.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
constexpr const char* kSpawnMessage = "OnSpawned";

// The method is looked up by name at run time with one parameter, so renaming a visitor method
// means changing its string too; the compiler won't notice a mismatch.
template <class T> EntityVisitor_o* Visitor(T* self, const char* name)
{
    return EntityVisitor_o::New(self, vo::ClassGetMethod(T::vo_Class(), name, 1));
}

void Step(GameEntity_o* entity, DorodEngine::Transform_o* transform, CurveUtil_o* path)
{
    // A null path leaves the polar position as it is, but the transform is still written from it.
    if (path != nullptr)
        path->Apply(&entity->position);
    GameUtil_o::CopyPosition(entity->position, transform, true);
}

void FireFrom(FireSchedule_o* schedule, DorodEngine::GameObject_o* from, DorodEngine::GameObject_o* target)
{
    if (schedule != nullptr)
        schedule->Fire(from, target);
}

template <class T> bool ScheduleDue(T* self)
{
    return self->firePattern != nullptr && self->firePattern->IsDue();
}

// Firing by the enemy itself: held while it has shooterLimit followers.
template <class T> void FireAlone(T* self)
{
    // With shooterLimit 2, an enemy with 0 or 1 followers fires and one with 2 or more holds. A
    // limit of 0 or less never holds fire.
    if (self->shooterLimit > 0 && self->entity->get_FollowerCount() >= self->shooterLimit)
        return;
    FireFrom(self->firePattern, self->get_gameObject(), FirstUnitTarget(self->aimAtPlayer, self->registry));
}
} // namespace

// ---- LoopPathEnemy

void LoopPathEnemy_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    // Subscribed here and not in OnEnable, which runs again on each reuse from the pool and would
    // add a further handler every time.
    if (Alive(entity))
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&entity->onDied),
                     EntityCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnEntityDeath", 1)));
}

void LoopPathEnemy_o::Start()
{
    registry = UnitRegistry_o::get_Current();
    if (Alive(dropSource))
    {
        DorodEngine::Component_o* found = dropSource->GetComponent(vo::ClassGetSystemType(IWeapon_o::vo_Class()));
        // A destroyed component is stored as a plain null, so OnEntityDeath can make do with a
        // null check.
        dropAction = Alive(found) ? found : nullptr;
    }
}

void LoopPathEnemy_o::OnEnable()
{
    Launch();
}

void LoopPathEnemy_o::Launch()
{
    // Without an entity no state is set, so the callbacks that dereference it are not scheduled.
    if (!Alive(entity))
        return;
    CheckFlightPath(this, path, "LoopPathEnemy", "path");
    finished = false;
    // Only the radius is reset; the angle already on the entity decides where the first pass
    // begins.
    entity->position.radius = kRimRadius;
    loopsLeft = loopCount;
    machine.SetState(Action(this, "BeginPass"), Action(this, "FlyPass"));
}

void LoopPathEnemy_o::Update()
{
    machine.Update();
    if (!finished)
        return;
    // Cleared before the release so that a pooled enemy keeps no old state when it is enabled
    // again.
    machine.Clear();
    entity->Release();
}

DorodEngine::Transform_o* LoopPathEnemy_o::get_CachedTransform()
{
    if (cachedTransform == nullptr)
        cachedTransform = get_transform();
    return cachedTransform;
}

void LoopPathEnemy_o::BeginPass()
{
    if (firePattern != nullptr)
        firePattern->Begin();
    // Starting from the present angle makes a repeated pass carry on where the last one ended.
    if (path != nullptr)
        path->Begin(entity->position.angle);
    PathStep();
}

void LoopPathEnemy_o::PathStep()
{
    Step(entity, get_CachedTransform(), path);
}

void LoopPathEnemy_o::FlyPass()
{
    // Firing comes before the step, so shots leave from where the previous step put the enemy.
    if (ScheduleDue(this))
    {
        if (!groupFire)
            FireAlone(this);
        else if (entity->get_IsChainTail())
        {
            const int32_t s = entity->get_ChainLength();
            blockSize = shooterLimit > 0 ? shooterLimit : s;
            // Centres the block on the chain. Limit 4 and length 6 give -1: the members get -1 to
            // 4, and the four with 0 to 3 fire. Limit 4 and length 2 give 1: both members, at 1
            // and 2, fire. Without a limit the index starts at 0 and the whole chain fires.
            blockIndex = (blockSize - s) / 2;
            entity->ForEachMember(Visitor(this, "FireBlockMember"));
        }
    }
    PathStep();
    if (!FlightPathDone(path))
        return;
    // A loopCount of 2 goes to 1 and flies again, then to 0 and finishes. A count that starts at 0
    // fails the first test, so it is never decremented and the passes go on.
    if (loopsLeft > 0 && --loopsLeft == 0)
        finished = true;
    if (!finished)
        machine.SetState(Action(this, "BeginPass"), Action(this, "FlyPass"));
}

void LoopPathEnemy_o::FireBlockMember(GameEntity_o* member)
{
    if (blockIndex >= 0 && blockIndex < blockSize)
        FireFromMember(member);
    // Counts members that did not fire as well, since the index stands for the place in the chain.
    ++blockIndex;
}

void LoopPathEnemy_o::FireFromMember(GameEntity_o* member)
{
    LoopPathEnemy_o* enemy = Alive(member) ? member->GetComponent<LoopPathEnemy_o>() : nullptr;
    // The schedule and muzzle position are the member's own, but the target follows the tail's
    // aimAtPlayer and registry.
    if (Alive(enemy))
        FireFrom(enemy->firePattern, member->get_gameObject(), FindTarget());
}

DorodEngine::GameObject_o* LoopPathEnemy_o::FindTarget()
{
    return FirstUnitTarget(aimAtPlayer, registry);
}

void LoopPathEnemy_o::OnEntityDeath(IEntityLink_o*)
{
    machine.Clear();
    // The draw is at most 98, so a dropChance of 99 or more always drops and 0 never does.
    if (dropAction != nullptr && DorodEngine::Random_o::Range(0, 99) < dropChance)
        FireWeapon(dropAction, get_gameObject());
}

// ---- PathEnemy

void PathEnemy_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    cachedTransform = get_transform();
}

void PathEnemy_o::Start()
{
    registry = UnitRegistry_o::get_Current();
    if (!Alive(get_transform()->get_parent()))
        BroadcastMessage(vo::StringNew(kSpawnMessage), DorodEngine::SendMessageOptions_DontRequireReceiver);
}

void PathEnemy_o::OnEnable()
{
    Launch();
}

void PathEnemy_o::Launch()
{
    if (!Alive(entity))
        return;
    CheckFlightPath(this, entryPath, "PathEnemy", "entry path");
    CheckFlightPath(this, exitPath, "PathEnemy", "exit path");
    // The loop path may be left unset when no loops are flown, so it is checked only if it will be
    // used.
    if (loopCount != 0)
        CheckFlightPath(this, loopPath, "PathEnemy", "loop path");
    entity->position.radius = kRimRadius;
    finished = false;
    loopsDone = 0;
    machine.SetState(Action(this, "EnterEntry"), Action(this, "TickEntry"));
}

void PathEnemy_o::Update()
{
    machine.Update();
    if (!finished)
        return;
    machine.Clear();
    entity->Release();
}

void PathEnemy_o::PathStep(CurveUtil_o* path)
{
    Step(entity, cachedTransform, path);
}

void PathEnemy_o::EnterEntry()
{
    if (entryPath != nullptr)
        entryPath->Begin(entity->position.angle);
    PathStep(entryPath);
}

void PathEnemy_o::TickEntry()
{
    PathStep(entryPath);
    if (!FlightPathDone(entryPath))
        return;
    if (loopCount != 0)
        machine.SetState(Action(this, "EnterLoop"), Action(this, "TickLoop"));
    else
        machine.SetState(Action(this, "EnterExit"), Action(this, "TickExit"));
}

void PathEnemy_o::EnterLoop()
{
    // Begun only here, so the schedule restarts with each loop pass and plays no part in the entry
    // and exit legs.
    if (firePattern != nullptr)
        firePattern->Begin();
    if (loopPath != nullptr)
        loopPath->Begin(entity->position.angle);
    PathStep(loopPath);
}

void PathEnemy_o::TickLoop()
{
    if (ScheduleDue(this))
    {
        if (!groupFire)
            FireAlone(this);
        else if (entity->get_IsChainTail())
            entity->PickFromChain(shooterLimit > 0 ? shooterLimit : entity->get_ChainLength(),
                                  Visitor(this, "FireFromMember"));
    }
    PathStep(loopPath);
    if (!FlightPathDone(loopPath))
        return;
    ++loopsDone;
    // Counted before the test: with loopCount 2, the first pass gives 1 and loops again, the
    // second gives 2 and leaves. TickEntry has already sent a count of 0 straight to the exit.
    if (loopsDone == loopCount)
        machine.SetState(Action(this, "EnterExit"), Action(this, "TickExit"));
    else
        machine.SetState(Action(this, "EnterLoop"), Action(this, "TickLoop"));
}

void PathEnemy_o::EnterExit()
{
    if (exitPath != nullptr)
        exitPath->Begin(entity->position.angle);
    PathStep(exitPath);
}

void PathEnemy_o::TickExit()
{
    PathStep(exitPath);
    if (FlightPathDone(exitPath))
        finished = true;
}

void PathEnemy_o::FireFromMember(GameEntity_o* member)
{
    if (!Alive(member) || !member->get_IsAlive())
        return;
    PathEnemy_o* enemy = member->GetComponent<PathEnemy_o>();
    // A member of another kind, without a PathEnemy, still joins in with its entity's own
    // schedule.
    FireSchedule_o* schedule = Alive(enemy) ? enemy->firePattern : member->fireSchedule;
    FireFrom(schedule, member->get_gameObject(), FindTarget());
}

DorodEngine::GameObject_o* PathEnemy_o::FindTarget()
{
    return FirstUnitTarget(aimAtPlayer, registry);
}
} // namespace SpaceShooter
