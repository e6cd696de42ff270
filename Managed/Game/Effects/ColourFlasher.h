// SpaceShooter.ColourFlasher: a plain object that, while flashing, cycles a
// material's flash colour through red, yellow, magenta, grey, blue and
// white every `interval` seconds of game time (each change time jittered
// by up to +/- jitter), with the flash amount at 0.5; switched off, the
// colour goes back to white and the amount to 0. Its owner calls Update
// each frame. Main thread.
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ColourFlasher, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, interval),
    FIELD(Public, float, jitter),
    FIELD(Public, DorodEngine::Material_o*, material),
    FIELD(Public, bool, flashing),
    FIELD(Public, float, lastChange),
    FIELD(Public, int32_t, step),
    CTOR(Public, (DorodEngine::Material_o * m)),
    METHOD(Public | SpecialName, void, set_Interval, (float value)),
    METHOD(Public, void, SetJitter, (float x)),
    METHOD(Public, void, SetFlashing, (bool on)),
    METHOD(Public, void, Update, ()),
    STATIC_METHOD(Public, DorodEngine::Color_v, ColourOfStep, (int32_t step)));
} // namespace SpaceShooter
