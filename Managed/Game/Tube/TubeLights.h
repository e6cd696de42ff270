// SpaceShooter.TubeLights: two rows of sprite lights running down the tube
// on either side of the screen, and a brightness wave through them.
//
// Start makes 2 x pairCount lights a row from lightPrefab under its own
// transform, alternating angleOffset degrees either side of 270 (the left
// row) and of 90 (the right row) on the rim's radius 2.7, each depthStep
// further down than the one before, placed and scaled by the tube
// projection. Update runs Animate: the head of the wave goes round once a
// period; the rows just ahead of it brighten over three rows from 0.3 to 1,
// the rest stay at 0.3. Main thread.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/SpriteRenderer.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using TubeLightList = vo::List<DorodEngine::SpriteRenderer_o*>;

VO_MANAGED_CLASS(TubeLights, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, lightPrefab),
    FIELD(Public, float, angleOffset, 1.02f),
    FIELD(Public, float, pairCount, 10.0f),
    FIELD(Public, float, depthStep, 0.32f),
    FIELD(Private | NonSerialized, TubeLightList*, leftLights, TubeLightList::New()),
    FIELD(Private | NonSerialized, TubeLightList*, rightLights, TubeLightList::New()),
    FIELD(Public, float, period, 1.0f),
    FIELD(Private | NonSerialized, float, startTime),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Animate, ()),
    METHOD(Public, TubeLightList*, get_LeftLights, ()),
    METHOD(Public, TubeLightList*, get_RightLights, ()));
} // namespace SpaceShooter
