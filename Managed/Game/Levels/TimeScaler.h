// SpaceShooter.TimeScaler: one time-scale factor per feature (pause, panel,
// fast-forward, slow-motion curve, defeat, spare, stage, effect, tunnel
// transition), all 1 at first; a setter that changes its factor sets the
// engine's time scale to the product of the nine. The director owns the one instance.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(TimeScaler, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, float, pauseFactor, 1.0f),
    FIELD(Private, float, panelFactor, 1.0f),
    FIELD(Private, float, fastForwardFactor, 1.0f),
    FIELD(Private, float, curveFactor, 1.0f),
    FIELD(Private, float, defeatFactor, 1.0f),
    FIELD(Private, float, spareFactor, 1.0f),
    FIELD(Private, float, stageFactor, 1.0f),
    FIELD(Private, float, effectFactor, 1.0f),
    FIELD(Private, float, transitionFactor, 1.0f),
    METHOD(Public, float, GetProduct, ()),
    STATIC_METHOD(Public, void, SetEngineTimeScale, (float x)),
    METHOD(Public, void, SetPauseFactor, (float x)),
    METHOD(Public, void, SetFastForwardFactor, (float x)),
    METHOD(Public | SpecialName, float, get_FastForwardFactor, ()),
    METHOD(Public, void, SetCurveFactor, (float x)),
    METHOD(Public, void, SetDefeatFactor, (float x)),
    METHOD(Public, void, SetPanelFactor, (float x)),
    METHOD(Public, void, SetSpareFactor, (float x)),
    METHOD(Public, void, SetStageFactor, (float x)),
    METHOD(Public, void, SetEffectFactor, (float x)),
    METHOD(Public, void, SetTransitionFactor, (float x)),
    METHOD(Private, void, Change, (float* factor, float x)));
} // namespace SpaceShooter
