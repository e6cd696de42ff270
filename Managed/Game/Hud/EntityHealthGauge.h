// SpaceShooter.FadingGauge: on the scene's gauge object, drives an
// ArcGaugeMesh (on the gauge object it names): its value in percent, a
// fade-out whose opacity is squared every frame (from 1 over 1 s at 30 fps:
// 0.934, 0.812, 0.606, 0.328, 0.087, 0.003, 0), a reset and the fill sound.
//
// SpaceShooter.EntityHealthGauge: beside a large enemy's GameEntity, shows
// its hit points on the FadingGauge of the scene's object tagged
// "BossGauge" (found at start). It waits fillDelay seconds (negative: until
// ShowNow), fills to the entity's percent in 0.8 s with the fill sound,
// then follows it at ten times the gap a second, at least 10; the first
// time it shows half or less it signals the audio target (once per entry
// into that state). Hide fades the gauge out over 1 s and stops. Without a
// gauge the states still run and the gauge is left alone; start logs the
// missing tag once.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Effects/ArcGaugeMesh.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(FadingGauge, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, gaugeObject),
    FIELD(Public | NonSerialized, ArcGaugeMesh_o*, gauge),
    FIELD(Public | NonSerialized, float, value),
    FIELD(Public, vo::Vo2ZozString*, fillSound),
    FIELD(Public | NonSerialized, bool, fading),
    FIELD(Public | NonSerialized, float, alpha),
    FIELD(Public | NonSerialized, float, fadeSpeed),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Fade, ()),
    METHOD(Public, void, SetValue, (float percent)),
    METHOD(Public, void, Reset, ()),
    METHOD(Public, void, FadeOut, (float seconds)),
    METHOD(Public, void, PlayFillSound, ()));

VO_MANAGED_CLASS(EntityHealthGauge, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, fillDelay),
    FIELD(Public | NonSerialized, float, waitStart),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, FadingGauge_o*, gauge),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, float, shown),
    FIELD(Public | NonSerialized, float, target),
    FIELD(Public | NonSerialized, float, fillSpeed),
    // For observers: 0 none (stopped), 1 wait, 2 fill, 3 track, 4 half.
    FIELD(Public | NonSerialized, int32_t, state),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, ShowNow, ()),
    METHOD(Public, void, Hide, ()),
    METHOD(Public, void, EnterWait, ()),
    METHOD(Public, void, UpdateWait, ()),
    METHOD(Public, void, EnterFill, ()),
    METHOD(Public, void, UpdateFill, ()),
    METHOD(Public, void, UpdateTrack, ()),
    METHOD(Public, void, EnterHalf, ()),
    METHOD(Public, void, UpdateHalf, ()),
    // One step of following the hit points; false without an entity.
    METHOD(Public, bool, Follow, ()));
} // namespace SpaceShooter
