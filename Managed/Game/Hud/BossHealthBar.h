// SpaceShooter.BossHealthBar: on a boss object, drives the HUD's gauge of
// its health: empty for displayDelay seconds from enable, then filling to
// the entity's health percent in 0.8 s and following it after; FadeOut
// takes the gauge's level from 1 to 0 at one unit a second and stops the
// filling. A bar without a gauge of its own takes the ArcGaugeMesh of the
// scene's object tagged "BossGauge" when it is enabled (a boss spawned from
// a prefab finds the HUD's gauge so); without one only its own values
// change.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Effects/ArcGaugeMesh.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(BossHealthBar, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, ArcGaugeMesh_o*, gauge),
    FIELD(Public, float, displayDelay),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, float, waitStart),
    FIELD(Public | NonSerialized, float, shown),
    FIELD(Public | NonSerialized, float, fillSpeed),
    FIELD(Public | NonSerialized, bool, filling),
    FIELD(Public | NonSerialized, bool, fading),
    FIELD(Public | NonSerialized, float, level, 1.0f),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, FindSceneGauge, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, FadeOut, ()));
} // namespace SpaceShooter
