// SpaceShooter.WaveLine: a row of copies of itemPrefab along an arc of the
// orbit (radius 2.7), spanAngle wide and centred on placement's angle, with
// a wave running along it: each item in turn, itemDelay seconds after the
// one before, takes its depth from depthCurve for 3 s; the row then holds
// for 3 s and the next wave runs the curve backwards. A row of one item
// stays at the configured angle minus half the span. Main thread.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
// One item of the row: its transform and its own polar position.
VO_MANAGED_STRUCT(WaveLineItem, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, DorodEngine::Transform_o*, item),
    FIELD(Public, TubeCoord_v, position));

VO_MANAGED_CLASS(WaveLine, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, itemPrefab),
    FIELD(Public, float, spanAngle),
    FIELD(Public, int32_t, itemCount),
    FIELD(Public, TubeCoord_v, placement),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, vo::Array<WaveLineItem_v>*, items),
    FIELD(Public, DorodEngine::AnimationCurve_o*, depthCurve),
    FIELD(Public | NonSerialized, bool, reversed),
    FIELD(Public | NonSerialized, float, cycleStart),
    FIELD(Public, float, itemDelay, 0.2f),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, ResetCycle, ()),
    METHOD(Public, void, Tick, ()));
} // namespace SpaceShooter
