// SpaceShooter.MaterialFlashSequence: a plain colour-flash player over the
// materials of an object's renderers that use the game's flash shader
// ("Sprites/Flash"). Its steps (a duration, a colour and a flash amount)
// run in a loop from Play(total, delay) on, after the delay, each for its
// own duration, writing the flash colour and amount of every collected
// material, until the total has passed; Update advances it; Stop, while
// playing, writes white and 0 and clears its state. Main thread.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_STRUCT(MaterialFlashStep, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, float, duration),
    FIELD(Public, DorodEngine::Color_v, colour),
    FIELD(Public, float, amount));

using MaterialFlashSteps = vo::List<MaterialFlashStep_v>;
using MaterialFlashMaterials = vo::List<DorodEngine::Material_o*>;

VO_MANAGED_CLASS(MaterialFlashSequence, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, MaterialFlashSteps*, steps),
    FIELD(Public, MaterialFlashMaterials*, materials),
    FIELD(Public, int32_t, stepIndex, -1),
    FIELD(Public, bool, playing),
    FIELD(Public, float, startTime),
    FIELD(Public, float, endTime),
    FIELD(Public, float, stepEnd),
    CTOR(Public, ()),
    METHOD(Public, void, AddStep, (float duration, float r, float g, float b, float a, float amount)),
    METHOD(Public, void, Attach, (DorodEngine::GameObject_o * owner)),
    METHOD(Public, void, Play, (float total, float delay)),
    METHOD(Public, void, Update, ()),
    METHOD(Public, void, Stop, ()),
    METHOD(Private, void, Write, (DorodEngine::Color_v colour, float amount)));
} // namespace SpaceShooter
