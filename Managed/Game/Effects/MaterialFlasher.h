// SpaceShooter.MaterialFlasher: blinks one material through six colours.
// SetActive(true) sets the material's flash amount to 0.5 and writes the
// present colour; while active, Update writes the next colour once the
// interval (0.03 s by default) plus the jitter drawn by SetJitter has passed
// since the last switch, in game time (a change of interval counts at once). SetActive(false) leaves the material white with amount 0. A jitter
// above 0 also starts the cycle at a random colour 0 to 4, so that several
// flashers over one screen do not blink in step. A destroyed material is
// left alone.
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(MaterialFlasher, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, interval, 0.03f),
    FIELD(Private, DorodEngine::Material_o*, material),
    FIELD(Private, int32_t, colourId),
    FIELD(Private, int32_t, amountId),
    FIELD(Private, float, jitter),
    FIELD(Private, int32_t, colourIndex),
    FIELD(Private, float, lastSwitch),
    FIELD(Private, bool, active),
    STATIC_FIELD(Public, vo::Vo2ZozString*, colourName, VO_LITERAL("_FlashColor")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, amountName, VO_LITERAL("_FlashAmount")),
    CTOR(Public, (DorodEngine::Material_o * target)),
    METHOD(Public, void, SetActive, (bool on)),
    METHOD(Public, void, SetJitter, (float j)),
    METHOD(Public, void, Update, ()),
    METHOD(Public | SpecialName, bool, get_IsActive, ()),
    METHOD(Public | SpecialName, int32_t, get_ColourIndex, ()),
    STATIC_METHOD(Public, DorodEngine::Color_v, ColourAt, (int32_t index)),
    CPP(void WriteColour(); bool HasMaterial();));
} // namespace SpaceShooter
