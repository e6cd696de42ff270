/*
 * Start attaches an emitter to the parent, and each Update replays it when due and then moves it
 * to the entity's depth. Both steps ask IsTail afresh, so an entity that becomes the tail later
 * takes over the sound by itself. Awake has to cache the transform before Start and Follow use it.
 */
#include "Managed/Game/Effects/GroupTailSound.h"

#include "Managed/DorodEngine/Time.h"
#include "Platform/ScriptingRuntime/VoApi.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

void GroupTailSound_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    cachedTransform = get_transform();
}

void GroupTailSound_o::Start()
{
    nextReplay = DorodEngine::Time_o::get_time();
    DorodEngine::Transform_o* parent = cachedTransform->get_parent();
    if (Object_o::op_Implicit(parent) && soundPath != nullptr && vo::StringLength(soundPath) != 0)
    {
        emitter = SoundEmitter_o::Attach(parent, soundPath);
        Follow();
    }
}

void GroupTailSound_o::Update()
{
    Replay();
    Follow();
}

// Without its entity the component has no group: it is never the tail.
bool GroupTailSound_o::IsTail()
{
    return Object_o::op_Implicit(entity) && entity->get_IsChainTail();
}

void GroupTailSound_o::Follow()
{
    if (!Object_o::op_Implicit(emitter) || !IsTail())
        return;
    const DorodEngine::Vector3_v own = cachedTransform->get_position();
    emitter->get_transform()->set_position(DorodEngine::Vector3_v{0.0f, 0.0f, own.z});
}

void GroupTailSound_o::Replay()
{
    if (!Object_o::op_Implicit(emitter) || !IsTail())
        return;
    const float now = DorodEngine::Time_o::get_time();
    if (now < nextReplay)
        return;
    // Counted from now, not from the missed time, so late frames never cause a burst: 0.3 s frames
    // replay every 1.2 s.
    nextReplay = now + 1.0f;
    emitter->Replay();
}
} // namespace SpaceShooter
