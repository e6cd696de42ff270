/*
 * Drives an entity along an entry path and then a main path with a state machine: entering a state
 * begins its path, and each tick moves the position along the curves and writes it to the
 * transform. Ticks only raise flags when the flight is over; Update acts on them after the machine
 * has returned. The flying classes share the helpers below, one passing itself as the entity and
 * the other the entity beside it. State methods and visitors are bound by name in strings, so a
 * rename must change both places.
 */
#include "Managed/Game/Enemies/PathEntities.h"
#include "Managed/Game/Enemies/PathHelpers.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
// One frame of a path: the curves into the entity's place, then the place
// onto the transform with its rotation. A missing path holds the place.
void PathEntitiesStep(GameEntity_o* entity, DorodEngine::Transform_o* transform, CurveUtil_o* path)
{
    if (path != nullptr)
        path->Apply(&entity->position);
    entity->position.ApplyTo(transform, true);
}

// Begins from the angle the entity has now, so passes add up: 0 to 90, then 90 to 180. The step
// that follows places the entity in the same frame.
void PathEntitiesBegin(GameEntity_o* entity, DorodEngine::Transform_o* transform, CurveUtil_o* path)
{
    if (path != nullptr)
        path->Begin(entity->position.angle);
    PathEntitiesStep(entity, transform, path);
}

// The fire step of a main-path frame, shared by both classes.
template <class T> void PathEntitiesFireStep(T* self, GameEntity_o* entity)
{
    // A true answer uses the key up, so a member that is then ruled out below has still spent it.
    if (self->firePattern == nullptr || !self->firePattern->IsDue())
        return;
    if (self->chainFire)
    {
        if (!entity->get_IsChainHead())
            return;
        const int32_t n = self->shotLimit > 0 ? self->shotLimit : entity->get_ChainLength();
        // FireMember is looked up on the calling class, so each class that uses this template
        // needs such a method with one parameter.
        entity->PickFromChain(n, EntityVisitor_o::New(self, vo::ClassGetMethod(T::vo_Class(), "FireMember", 1)));
        return;
    }
    // The index counts from 0 at the head: a limit of 2 lets members 0 and 1 fire.
    if (self->shotLimit <= 0 || entity->get_ChainIndex() < self->shotLimit)
        self->firePattern->Fire(self->get_gameObject(), self->FindTarget());
}

// A visited chain member fires its own schedule when it is a PathEntity.
void PathEntitiesFireMember(GameEntity_o* member, DorodEngine::GameObject_o* target)
{
    if (!Alive(member))
        return;
    // The cast gives null for an entity of another class. A mover's own entity at the head of its
    // chain is skipped this way unless it is itself a PathEntity.
    PathEntity_o* path = vo::As<PathEntity_o>(static_cast<vo::Vo2ZozObject*>(member));
    if (path != nullptr && path->firePattern != nullptr)
        path->firePattern->Fire(member->get_gameObject(), target);
}

void PathEntitiesSpawnIfPlaced(DorodEngine::Component_o* self)
{
    if (!Alive(self->get_transform()->get_parent()))
        self->BroadcastMessage(vo::StringNew("OnSpawned"), DorodEngine::SendMessageOptions_DontRequireReceiver);
}
} // namespace

// ---- PathEntity

void PathEntity_o::Awake()
{
    cachedTransform = get_transform();
}

void PathEntity_o::Start()
{
    registry = UnitRegistry_o::get_Current();
    PathEntitiesSpawnIfPlaced(this);
}

void PathEntity_o::OnSpawned()
{
    CallSpawn();
}

void PathEntity_o::Spawn()
{
    // Runs first because the check below depends on its outcome, and because the radius set here
    // must be the one that stays.
    GameEntity_o::Spawn();
    // Without its settings the entity did not spawn (logged): it stays still.
    if (entityData == nullptr)
        return;
    // An end flag left from an earlier flight would otherwise end this one in its first Update.
    pathDone = false;
    finishRequested = false;
    position.radius = kRimRadius;
    CheckFlightPath(this, entryPath, "PathEntity", "entry path");
    CheckFlightPath(this, mainPath, "PathEntity", "main path");
    machine.SetState(Action(this, "EnterEntry"), Action(this, "TickEntry"));
}

void PathEntity_o::Update()
{
    // The machine runs before the flags are read, so a path that ends in this frame is acted on in
    // this frame. A requested finish wins when both flags are set.
    machine.Update();
    if (!pathDone && !finishRequested)
        return;
    machine.Clear();
    const bool finish = finishRequested;
    // Flags and machine are reset before Finish or Leave, so that anything those calls set up anew
    // is not wiped afterwards.
    pathDone = false;
    finishRequested = false;
    if (finish)
        Finish();
    else
        Leave();
}

void PathEntity_o::RequestFinish()
{
    finishRequested = true;
}

void PathEntity_o::EnterEntry()
{
    PathEntitiesBegin(this, get_CachedTransform(), entryPath);
}

void PathEntity_o::TickEntry()
{
    // The step comes before the check, so the entry's last position is applied before the main
    // path takes over from its angle.
    PathEntitiesStep(this, get_CachedTransform(), entryPath);
    if (FlightPathDone(entryPath))
        machine.SetState(Action(this, "EnterMain"), Action(this, "TickMain"));
}

void PathEntity_o::EnterMain()
{
    // The schedule starts anew with each main pass, so a repeated path fires its keys again.
    if (firePattern != nullptr)
        firePattern->Begin();
    PathEntitiesBegin(this, get_CachedTransform(), mainPath);
}

void PathEntity_o::TickMain()
{
    // Firing before moving sends the shot from the place the entity reached in the previous frame.
    PathEntitiesFireStep(this, this);
    PathEntitiesStep(this, get_CachedTransform(), mainPath);
    if (!FlightPathDone(mainPath))
        return;
    if (finishAfterPath)
        pathDone = true;
    else
        machine.SetState(Action(this, "EnterMain"), Action(this, "TickMain"));
}

void PathEntity_o::FireMember(GameEntity_o* member)
{
    PathEntitiesFireMember(member, FindTarget());
}

DorodEngine::GameObject_o* PathEntity_o::FindTarget()
{
    return FirstUnitTarget(aimAtUnit, registry);
}

// ---- PathMover

void PathMover_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    cachedTransform = get_transform();
}

void PathMover_o::Start()
{
    registry = UnitRegistry_o::get_Current();
    PathEntitiesSpawnIfPlaced(this);
}

void PathMover_o::OnSpawned()
{
    OnSpawn();
}

void PathMover_o::OnSpawn()
{
    pathDone = false;
    if (!Alive(entity))
    {
        DorodEngine::Debug::LogError(
            vo::Format("PathMover: {0} has no GameEntity beside it; it does not fly", get_name()), this);
        // Drops a state left from an earlier spawn, whose ticks would use the entity without
        // checking it.
        machine.Clear();
        return;
    }
    entity->position.radius = kRimRadius;
    CheckFlightPath(this, entryPath, "PathMover", "entry path");
    CheckFlightPath(this, mainPath, "PathMover", "main path");
    machine.SetState(Action(this, "EnterEntry"), Action(this, "TickEntry"));
}

void PathMover_o::Update()
{
    machine.Update();
    if (!pathDone)
        return;
    machine.Clear();
    pathDone = false;
    // Checked again because the entity may have been destroyed since it spawned.
    if (Alive(entity))
        entity->Leave();
}

void PathMover_o::EnterEntry()
{
    PathEntitiesBegin(entity, cachedTransform, entryPath);
}

void PathMover_o::TickEntry()
{
    PathEntitiesStep(entity, cachedTransform, entryPath);
    if (FlightPathDone(entryPath))
        machine.SetState(Action(this, "EnterMain"), Action(this, "TickMain"));
}

void PathMover_o::EnterMain()
{
    if (firePattern != nullptr)
        firePattern->Begin();
    PathEntitiesBegin(entity, cachedTransform, mainPath);
}

void PathMover_o::TickMain()
{
    PathEntitiesFireStep(this, entity);
    PathEntitiesStep(entity, cachedTransform, mainPath);
    if (!FlightPathDone(mainPath))
        return;
    if (finishAfterPath)
        pathDone = true;
    else
        machine.SetState(Action(this, "EnterMain"), Action(this, "TickMain"));
}

void PathMover_o::FireMember(GameEntity_o* member)
{
    PathEntitiesFireMember(member, FindTarget());
}

DorodEngine::GameObject_o* PathMover_o::FindTarget()
{
    return FirstUnitTarget(aimAtUnit, registry);
}

// ---- TargetShooter

void TargetShooter_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    emitter = DorodEngine::Component_GetComponentInChildrenOf<RatedShotEmitter_o>(this);
}

// Puts the entity's position onto its transform at once, for callers that do not run a path.
void TargetShooter_o::PlaceEntity()
{
    if (Alive(entity))
        entity->position.ApplyTo(entity->get_CachedTransform(), true);
}

void TargetShooter_o::Fire()
{
    if (!Alive(emitter))
        return;
    // Looked up on each call, not stored. Without a unit, or when the one found is not alive, the
    // emitter still fires with a null target.
    UnitRegistry_o* units = UnitRegistry_o::get_Current();
    GameUnit_o* unit = Alive(units) ? units->FindFirst() : nullptr;
    DorodEngine::GameObject_o* target = Alive(unit) && unit->get_IsAlive() ? unit->get_gameObject() : nullptr;
    emitter->Fire(get_gameObject(), target);
}
} // namespace SpaceShooter
