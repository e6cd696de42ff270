// SpaceShooter.HitFlash: the hit flash of one object, on a layer of its
// tint stack (ColorMixer::GetOrAdd: the object's renderers by shared
// material, so the colours reach each copy's flash colour and amount, which
// the flash sprite shader shows). Flash() runs it for 0.2 s of game time; while it runs the
// layer steps through six colours every 0.05 s of unscaled time (so a paused
// game keeps cycling until game time passes the end). The step count is
// never reset, so a new flash goes on where the last stopped; a flash
// always ends with the layer reset. The owner calls Update every frame.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateAction.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Core/ColorMixer.h"
#include "Managed/Game/Core/ColorLayer.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(HitFlash, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, StateMachine_v, states),
    FIELD(Private, float, flashUntil),
    FIELD(Private, float, lastStep),
    FIELD(Private, ColorMixer_o*, controller),
    FIELD(Private, ColorLayer_o*, layer),
    FIELD(Private, int32_t, stepCount),
    FIELD(Private | NonSerialized, StateAction_o*, enterIdle),
    FIELD(Private | NonSerialized, StateAction_o*, updateIdle),
    FIELD(Private | NonSerialized, StateAction_o*, enterFlashing),
    FIELD(Private | NonSerialized, StateAction_o*, updateFlashing),
    CTOR(Public, (DorodEngine::GameObject_o * target)),
    METHOD(Public, void, AddRenderers, (DorodEngine::GameObject_o * target)),
    METHOD_AS(Public, void, AddRenderersOf, AddRenderers, (vo::Array<DorodEngine::GameObject_o*> * targets)),
    METHOD(Public, void, Update, ()),
    METHOD(Public, void, Flash, ()),
    METHOD(Public, void, Stop, ()),
    METHOD(Public, void, ClearTint, ()),
    METHOD(Public, void, SetTint, (DorodEngine::Color_v color, float amount)),
    METHOD(Private, void, EnterIdle, ()),
    METHOD(Private, void, UpdateIdle, ()),
    METHOD(Private, void, EnterFlashing, ()),
    METHOD(Private, void, UpdateFlashing, ()),
    METHOD(Private, void, Step, ()),
    METHOD(Public | SpecialName, ColorLayer_o*, get_Layer, ()),
    METHOD(Public | SpecialName, int32_t, get_StepCount, ()),
    METHOD(Public | SpecialName, bool, get_IsFlashing, ()),
    METHOD(Protected | Virtual, void, Finalize, ()));
} // namespace SpaceShooter
