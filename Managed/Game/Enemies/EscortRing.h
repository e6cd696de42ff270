// SpaceShooter.EscortRing: escorts that circle their entity. Each spawn of
// the entity fills the empty slots from the object pool (the escorts are
// siblings of the entity, under its parent) and lays them out; the entity's
// left and finished events give them all back to the pool.
//
// Layout: n = escortCount, h = n / 2; slot i in group i / h at place i mod h
// (integers), orbit angle g x 180 + orbitPhase + 90, orbit size
// 0.2 x n x (p / h) + 0.4 (real division: 0.4, 0.8 and 1.2 for six). The
// offset s (cos a, sin a) puts the escort at the entity's angle + x x 24 and
// depth + y x 0.5, on its radius, placed with rotation. orbitPhase grows 30
// degrees a second. A ring of fewer than two escorts lays out nothing (it
// has no groups) and logs that once.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/BasicBehaviour.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using EscortSlots = vo::Array<DorodEngine::Transform_o*>;

VO_MANAGED_CLASS(EscortRing, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, escortPrefab),
    FIELD(Public | NonSerialized, EscortSlots*, slots),
    FIELD(Public, int32_t, escortCount, 6),
    FIELD(Public | NonSerialized, GameEntity_o*, owner),
    FIELD(Public | NonSerialized, float, orbitPhase),
    FIELD(Private | NonSerialized, bool, layoutReported),
    METHOD(Private, void, Awake, ()),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Public | Virtual, void, Tick, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnOwnerEnded, (GameEntity_o * source)),
    METHOD(Public, void, SpawnAndLayout, ()),
    METHOD(Public, void, SpawnMissing, ()),
    METHOD(Public, void, DespawnAll, ()),
    METHOD(Public, void, Layout, ()),
    METHOD(Public, void, PlaceEscort, (DorodEngine::Transform_o * escort, float angle, float size)));
} // namespace SpaceShooter
