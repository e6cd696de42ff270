/*
 * Fires weapons from an entity as it travels down the tube, in two timed patterns. The templates
 * hold what both share: Awake finds the emitters and watches the entity's own end, OnEnable resets
 * the phase and puts the entity at its entry, and the first Update looks for a leader. When that
 * leader finishes, emitter B falls silent for the rest of that life. Each Update changes the
 * entity's tube position first and then copies it to the transform.
 */
#include "Managed/Game/Play/EmitterPatterns.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"

namespace SpaceShooter
{
using DorodEngine::GameObject_o;
using DorodEngine::Object_o;
using DorodEngine::Time_o;
using DorodEngine::Transform_o;

namespace
{
// Builds a new delegate on each call, so removal relies on delegates matching by target and
// method, not by instance. The named method must exist on T with one parameter.
template <class T> EntityEvent_o* PatternHandler(T* self, const char* name)
{
    return EntityEvent_o::New(self, vo::ClassGetMethod(T::vo_Class(), name, 1));
}

IWeapon_o* EmitterOf(GameObject_o* point)
{
    return Object_o::op_Implicit(point) ? DorodEngine::GameObject_GetComponentOf<IWeapon_o>(point) : nullptr;
}

void PatternEmit(IWeapon_o* emitter, GameObject_o* from)
{
    if (emitter != nullptr)
        FireWeapon(emitter, from);
}

// The first update's link to the leader's end (both patterns).
template <class T> void LinkLeader(T* self)
{
    // Set before the search, so a life without a leader does not search again every frame.
    self->linked = true;
    self->leader = TwinEmitterPattern_o::LeaderOf(self->entity);
    // LeaderOf can return the entity itself as its chain's head; that counts as having no leader.
    if (Object_o::op_Implicit(self->leader) && self->leader != self->entity)
        self->leader->onFinished = EntityEvent_o::Combine(self->leader->onFinished, PatternHandler(self, "OnLeaderDeath"));
    else
        self->leader = nullptr;
}

// Also called when the entity itself ends, so a leader that lives on does not call back into it. B
// is turned off even if there was no leader.
template <class T> void ForgetLeader(T* self)
{
    if (Object_o::op_Implicit(self->leader))
        self->leader->onFinished = EntityEvent_o::Remove(self->leader->onFinished, PatternHandler(self, "OnLeaderDeath"));
    self->leader = nullptr;
    self->useB = false;
}

template <class T> void WatchOwnEnd(T* self, bool add)
{
    GameEntity_o* e = self->entity;
    if (!Object_o::op_Implicit(e))
        return;
    EntityEvent_o* handler = PatternHandler(self, "OnEntityEnd");
    // Both ways of ending, finishing and leaving, lead to the same handler.
    e->onFinished = add ? EntityEvent_o::Combine(e->onFinished, handler) : EntityEvent_o::Remove(e->onFinished, handler);
    e->onLeft = add ? EntityEvent_o::Combine(e->onLeft, handler) : EntityEvent_o::Remove(e->onLeft, handler);
}

template <class T> void PatternBeginLife(T* self)
{
    self->useA = true;
    self->useB = true;
    // Starting the clock now gives A a full first phase.
    self->lastToggle = Time_o::get_time();
    // Leaves the leader search to the first Update instead of doing it while the object is being
    // enabled.
    self->linked = false;
    self->leader = nullptr;
    TwinEmitterPattern_o::PlaceAtEntry(self->entity, self->cachedTransform);
}

void PatternPlace(GameEntity_o* entity, Transform_o* at)
{
    if (Object_o::op_Implicit(entity))
        GameUtil_o::CopyPosition(entity->position, at, true);
}
} // namespace

// The direct predecessor comes first; the chain's head is used only when there is none.
GameEntity_o* TwinEmitterPattern_o::LeaderOf(GameEntity_o* of)
{
    if (!Object_o::op_Implicit(of))
        return nullptr;
    if (Object_o::op_Implicit(of->previous))
        return of->previous;
    return of->get_ChainHead();
}

void TwinEmitterPattern_o::PlaceAtEntry(GameEntity_o* of, Transform_o* at)
{
    if (!Object_o::op_Implicit(of))
        return;
    // Radius and depth are overwritten, while the angle stays as it was set before enabling.
    of->position.radius = 2.7f;
    of->position.depth = 25.446903f;
    PatternPlace(of, at);
}

void TwinEmitterPattern_o::Awake()
{
    cachedTransform = get_transform();
    entity = DorodEngine::GameObject_GetComponentOf<GameEntity_o>(get_gameObject());
    emitterA = EmitterOf(pointA);
    emitterB = EmitterOf(pointB);
    WatchOwnEnd(this, true);
}

void TwinEmitterPattern_o::OnEnable()
{
    PatternBeginLife(this);
}

void TwinEmitterPattern_o::Update()
{
    if (!linked)
        LinkLeader(this);
    const float now = Time_o::get_time();
    if (now - lastToggle >= interval)
    {
        // The next phase counts from this frame, so lateness is not made up: with an interval of
        // 1, a toggle at 1.02 puts the next at 2.02 or later.
        lastToggle = now;
        useA = !useA;
    }
    if (useA)
        PatternEmit(emitterA, get_gameObject());
    else if (useB)
        PatternEmit(emitterB, get_gameObject());
    // At 2 units a second, the way from the entry depth down to 0 takes about 12.7 s.
    if (Object_o::op_Implicit(entity))
        entity->position.depth -= 2.0f * Time_o::get_deltaTime();
    PatternPlace(entity, cachedTransform);
}

void TwinEmitterPattern_o::OnLeaderDeath(GameEntity_o*)
{
    ForgetLeader(this);
}

void TwinEmitterPattern_o::OnEntityEnd(GameEntity_o*)
{
    WatchOwnEnd(this, false);
    ForgetLeader(this);
}

void CyclingEmitterPattern_o::Awake()
{
    cachedTransform = get_transform();
    entity = DorodEngine::GameObject_GetComponentOf<GameEntity_o>(get_gameObject());
    emitterA = EmitterOf(pointA);
    emitterB = EmitterOf(pointB);
    // Extra points keep their emitter in the item itself; one left without an emitter is skipped
    // from then on.
    if (extraPoints != nullptr)
        for (uintptr_t i = 0; i < vo::ArrayLength(extraPoints); ++i)
            if (ExtraEmitPoint_o* extra = extraPoints->At(i))
                extra->emitter = EmitterOf(extra->point);
    WatchOwnEnd(this, true);
}

void CyclingEmitterPattern_o::OnEnable()
{
    PatternBeginLife(this);
    if (extraPoints != nullptr)
        for (uintptr_t i = 0; i < vo::ArrayLength(extraPoints); ++i)
            if (ExtraEmitPoint_o* extra = extraPoints->At(i); extra != nullptr && extra->emitter != nullptr)
                extra->remaining = extra->firstDelay + extra->window;
    Transform_o* parent = cachedTransform->get_parent();
    if (Object_o::op_Implicit(parent) && loopSound != nullptr && vo::StringLength(loopSound) > 0)
    {
        // The emitter hangs on the parent, so it does not follow this object by itself and
        // KeepSoundAtDepth has to move it.
        sound = SoundEmitter_o::Attach(parent, loopSound);
        KeepSoundAtDepth();
        // A sound that is already playing is left to run rather than started again.
        if (Object_o::op_Implicit(sound) && sound->sound != nullptr && !sound->sound->isPlaying)
            sound->Play();
    }
}

void CyclingEmitterPattern_o::KeepSoundAtDepth()
{
    // Keeps the sound on the tube's axis, taking only z from this object.
    if (Object_o::op_Implicit(sound))
        sound->get_transform()->set_position(DorodEngine::Vector3_v{0.0f, 0.0f, cachedTransform->position().z});
}

void CyclingEmitterPattern_o::Update()
{
    if (!linked)
        LinkLeader(this);
    KeepSoundAtDepth();
    const float now = Time_o::get_time();
    const float dt = Time_o::get_deltaTime();
    // A's phase ends at the shorter of the two limits, its pause only at interval. With interval 3
    // and phaseALimit 1, A fires for 1 s and rests for 3.
    if (now - lastToggle >= interval || (useA && now - lastToggle >= phaseALimit))
    {
        lastToggle = now;
        useA = !useA;
    }
    if (useA)
        PatternEmit(emitterA, get_gameObject());
    // Unlike in the twin pattern, B does not wait for A's pause; it fires every update until useB
    // is cleared.
    if (useB)
        PatternEmit(emitterB, get_gameObject());
    if (extraPoints != nullptr)
        for (uintptr_t i = 0; i < vo::ArrayLength(extraPoints); ++i)
        {
            ExtraEmitPoint_o* extra = extraPoints->At(i);
            if (extra == nullptr || extra->emitter == nullptr)
                continue;
            extra->remaining -= dt;
            // The frame that restarts the countdown does not fire. With a period of 2 and a window
            // of 0.5 it restarts at 2.5: 2 s of silence, then about 0.5 s of fire.
            if (extra->remaining <= 0.0f)
                extra->remaining = extra->period + extra->window;
            else if (extra->remaining <= extra->window)
                PatternEmit(extra->emitter, get_gameObject());
        }
    if (Object_o::op_Implicit(entity))
    {
        entity->position.angle += turnSpeed * dt;
        entity->position.depth -= depthSpeed * dt;
    }
    PatternPlace(entity, cachedTransform);
}

void CyclingEmitterPattern_o::OnLeaderDeath(GameEntity_o*)
{
    ForgetLeader(this);
}

void CyclingEmitterPattern_o::OnEntityEnd(GameEntity_o*)
{
    // Takes the handler off both of the entity's events, then lets go of the leader.
    WatchOwnEnd(this, false);
    ForgetLeader(this);
}
} // namespace SpaceShooter
