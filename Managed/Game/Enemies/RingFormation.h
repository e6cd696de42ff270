// SpaceShooter.RingFormation: rows x columns pooled pieces (4 x 6 by
// default) around its entity's polar position, laid out every frame as
// rings tilted 45 degrees about the vertical, spinning 60 degrees a second
// and rippling; finished lifetime seconds after it begins (on enable).
// Column j has scale 1 - 0.5 j / columns, and the ring radius grows after
// each column by the scale of the column just placed (1.6, 2.1, 2.558,
// 2.975, 3.35, 3.683). A piece's local scale is multiplied by its column's
// scale every frame after the placement has written it, so in the tube it
// does not grow from frame to frame. The entity's death launches the pieces
// (each piece's PoolDespawnTimer scheduled, with its effect on every third
// column, after i / rows x 0.15 + j / columns x 0.4 s); its leaving
// despawns them at once. A grid of fewer than one row or column, or of
// more than 10,000 pieces, is logged as an error and spawns nothing.
#pragma once

#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/BasicBehaviour.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using PieceArray = vo::Array<DorodEngine::Transform_o*>;

VO_MANAGED_CLASS(RingFormation, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, lifetime),
    FIELD(Public, DorodEngine::GameObject_o*, piecePrefab),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, float, startTime),
    FIELD(Public | NonSerialized, PieceArray*, pieces),
    FIELD(Public, int32_t, rows, 4),
    FIELD(Public, int32_t, columns, 6),
    FIELD(Public | NonSerialized, float, spinAngle, 180.0f),
    FIELD(Public | NonSerialized, float, wavePhase),
    // The tilted ring's direction for the last ring angle placed (a row's
    // pieces share it).
    FIELD(Private | NonSerialized, bool, ringKnown),
    FIELD(Private | NonSerialized, float, ringKnownAngle),
    FIELD(Private | NonSerialized, DorodEngine::Vector3_v, ringKnownDirection),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Begin, ()),
    METHOD(Public, void, OnReleaseLaunch, (DorodEngine::GameObject_o * source)),
    METHOD(Public, void, OnReleaseDespawn, (GameEntity_o * source)),
    METHOD(Public, void, Release, (bool launch)),
    METHOD(Public, void, SpawnPieces, ()),
    METHOD(Public, void, LayOut, ()),
    METHOD(Public, void, PlacePiece, (DorodEngine::Transform_o * piece, float ringAngle, float ringRadius, float scale,
                                      float ripple)),
    STATIC_METHOD(Public, bool, GridFits, (int32_t rows, int32_t columns)),
    // Column j's scale, and its ring radius (1.6 grown by the scale of each
    // column before it).
    STATIC_METHOD(Public, float, ColumnScale, (int32_t j, int32_t columns)),
    STATIC_METHOD(Public, float, ColumnRadius, (int32_t j, int32_t columns)));
} // namespace SpaceShooter
