// SpaceShooter.GroupTailSound: keeps a looping cue going for the last member
// of an enemy group. On start it takes the SoundEmitter of its parent for
// soundPath (found or added there; nothing without a parent or a path).
// While its entity is the group's tail (no live next member), the emitter
// sits on the play field's axis at the entity's depth, (0, 0, own z), and
// its sound is played again once a second of game time, the first time on
// the first frame (nextReplay starts at the start time). Main thread.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Audio/SoundEmitter.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(GroupTailSound, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, soundPath),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, SoundEmitter_o*, emitter),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, float, nextReplay),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    // Places the emitter on the axis while the entity is the tail.
    METHOD(Public, void, Follow, ()),
    // Plays the sound again when the entity is the tail and a second passed.
    METHOD(Public, void, Replay, ()),
    METHOD(Private, bool, IsTail, ()));
} // namespace SpaceShooter
