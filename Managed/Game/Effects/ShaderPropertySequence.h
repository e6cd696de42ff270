// SpaceShooter.ShaderPropertySequence: animates the flash colour and amount
// of a set of materials through timed steps. After its delay it applies the
// steps one after another (the first again after the last) until its run
// time has passed, then sets the materials back to white and 0.
//
// Init(object) takes one slot per renderer of the object and its active
// children: the renderer's own material when it uses the flash shader
// ("Sprites/Flash"), else an empty slot. Start(run, delay) enters the
// waiting state; Update (called by the owner every frame) advances it; Stop
// resets the materials when a step was applied and clears the state. The
// step index carries over from one Start to the next, so a sequence started
// again goes on with the step after the one it stopped on. Start with no
// steps does nothing. Main thread.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ShaderStep, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, float, duration),
    FIELD(Public, DorodEngine::Color_v, colour),
    FIELD(Public, float, amount));

using ShaderStepList = vo::List<ShaderStep_o*>;

VO_MANAGED_CLASS(ShaderPropertySequence, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_FIELD(Public, vo::Vo2ZozString*, shaderName, VO_LITERAL("Sprites/Flash")),
    STATIC_FIELD(Public, int32_t, colourId, -1),
    STATIC_FIELD(Public, int32_t, amountId, -1),
    FIELD(Public, vo::Array<DorodEngine::Material_o*>*, materials),
    FIELD(Public, StateMachine_v, sequenceState),
    FIELD(Public, ShaderStepList*, steps, ShaderStepList::New()),
    FIELD(Public, int32_t, stepIndex, -1),
    FIELD(Public, float, delay),
    FIELD(Public, float, runDuration),
    FIELD(Public, float, stepDuration),
    FIELD(Public, float, runStart),
    FIELD(Public, float, stepStart),
    FIELD(Public, bool, applied),
    METHOD(Public, void, Init, (DorodEngine::GameObject_o * target)),
    METHOD(Public, void, AddStep, (float duration, float r, float g, float b, float a, float amount)),
    METHOD(Public, void, Start, (float run, float wait)),
    METHOD(Public, void, Stop, ()),
    METHOD(Public, void, Update, ()),
    METHOD(Public, ShaderStep_o*, CurrentStep, ()),
    METHOD(Public, void, Apply, (float r, float g, float b, float a, float amount)),
    METHOD(Public, void, EnterWaiting, ()),
    METHOD(Public, void, UpdateWaiting, ()),
    METHOD(Public, void, EnterStepping, ()),
    METHOD(Public, void, UpdateStepping, ()));
} // namespace SpaceShooter
