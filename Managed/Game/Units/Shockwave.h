// SpaceShooter.Shockwave: the bomb's blast. Enabled, it empties its hit
// list, slows the game to half speed, and grows its object from 0.1 to 12
// times its size over duration seconds of scaled time, dropping a debris copy
// (unpooled, under the director's spawn root, at a random angle on a ring
// widening from 0.4 to 8) whenever more than duration x 0.02 has passed, at
// most one a frame. Past its duration it restores the speed and switches its
// object off.
//
// The slow-down goes through the time scaler's spare factor (0.5, then 1),
// so that a blast neither cancels a pause nor the defeat's slow motion (a
// blast during the defeat runs at 0.05); without a director the time scale
// is left alone.
//
// TryHit(other): false without an IEntityLink on the other object; always
// true for a link of kind 1; otherwise true once per owner's game object and
// blast.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using GameObjectList = vo::List<DorodEngine::GameObject_o*>;

VO_MANAGED_CLASS(Shockwave, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, duration),
    FIELD(Public, DorodEngine::GameObject_o*, debrisPrefab),
    FIELD(Private | NonSerialized, float, startTime),
    FIELD(Private | NonSerialized, float, lastSpawn),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Private | NonSerialized, GameObjectList*, hitOwners, GameObjectList::New()),
    FIELD(Private | NonSerialized, bool, broadcastOnStart),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, RequestBroadcast, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, bool, TryHit, (DorodEngine::GameObject_o * other)),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Private, void, SpawnDebris, (float radius)),
    CPP(static void SetBlastSpeed(float factor);));
} // namespace SpaceShooter
