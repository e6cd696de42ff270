// SpaceShooter.StarField: decoration sprites filling a box of space round a
// camera without keeping them all alive. At start it scatters cellCount
// virtual cells through the box (density per volumeUnit cubed), each with a
// position and a prefab from seeded generators, so every run builds the
// same field. On a frame in which the camera moved or turned, cells that
// come into view within [minDistance, maxDistance] get an instance from the
// object pool and those that leave the view go back (at most every 0.05 s
// of game time); visible instances face along the camera's forward. Every
// live sprite's alpha twinkles by one of twinkleCount phase oscillators.
//
// StarCell is a cell's plain record; Twinkle an oscillator (phase in [0, 1),
// brightness between 0.3 and 1). A box and density giving no number of
// cells (NaN, negative) make none; more than 1,000,000 cells log an error
// and are cut to that. Main thread.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/SpriteRenderer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/FastRandom.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(StarCell, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Vector3_v, position),
    FIELD(Public, DorodEngine::GameObject_o*, prefab),
    FIELD(Public, DorodEngine::Transform_o*, instance),
    FIELD(Public, DorodEngine::SpriteRenderer_o*, renderer),
    CTOR(Public, ()));

VO_MANAGED_STRUCT(Twinkle, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, float, phase),
    FIELD(Public, float, brightness),
    METHOD(Public, float, Advance, (float step)));

using StarCellList = vo::List<StarCell_o*>;
using StarRendererList = vo::List<DorodEngine::SpriteRenderer_o*>;

VO_MANAGED_CLASS(StarField, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Camera_o*, viewCamera),
    FIELD(Public, vo::Array<DorodEngine::GameObject_o*>*, prefabs),
    FIELD(Public | NonSerialized, int32_t, cellCount),
    FIELD(Public, int32_t, density, 1500),
    FIELD(Public, float, volumeUnit, 1200.0f),
    FIELD(Public, float, minDistance),
    FIELD(Public, float, maxDistance),
    FIELD(Public, DorodEngine::Vector3_v, boxOrigin),
    FIELD(Public, DorodEngine::Vector3_v, boxSize),
    FIELD(Public | NonSerialized, StarCellList*, cells),
    FIELD(Public, int32_t, twinkleCount, 20),
    FIELD(Public | NonSerialized, vo::Array<Twinkle_v>*, twinkles),
    FIELD(Public | NonSerialized, StarRendererList*, renderers),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, ownTransform),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, viewTransform),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, lastViewPosition),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, lastViewAngles),
    FIELD(Private | NonSerialized, FastRandom_o*, prefabRandom),
    FIELD(Private | NonSerialized, FastRandom_o*, positionRandom),
    FIELD(Private | NonSerialized, FastRandom_o*, phaseRandom),
    FIELD(Public | NonSerialized, float, lastCheck),
    FIELD(Public | NonSerialized, int32_t, peakVisible),
    // The camera's forward the live instances were last turned to.
    FIELD(Private | NonSerialized, DorodEngine::Vector3_v, appliedForward),
    CTOR(Public, ()),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Populate, (int32_t n)),
    METHOD(Public, DorodEngine::Vector3_v, RandomPosition, ()),
    METHOD(Public, DorodEngine::GameObject_o*, RandomPrefab, ()),
    METHOD(Public, DorodEngine::Transform_o*, SpawnAt, (DorodEngine::GameObject_o * prefab, DorodEngine::Vector3_v position)),
    METHOD(Public, bool, IsInView, (DorodEngine::Vector3_v position)),
    STATIC_METHOD(Public, int32_t, CountCells, (DorodEngine::Vector3_v size, float unit, int32_t perUnit)),
    METHOD(Private, void, UpdateCells, ()),
    METHOD(Private, void, UpdateTwinkles, ()));
} // namespace SpaceShooter
