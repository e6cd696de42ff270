// SpaceShooter.ColorLayer: one effect's share of a colour mixer: a tint
// multiplied into the mix, an overlay colour multiplied into the mixed
// overlay and an overlay amount added to it. A neutral layer (as made)
// adds nothing. SetTint, SetOverlay and Reset mark the mixer dirty; writing
// the fields directly does not. As the tint stack's modifier: the overlay
// is the glow (SetGlow), neutral is idle, Clear is Reset.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
struct ColorMixer_o;

VO_MANAGED_CLASS(ColorLayer, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, ColorMixer_o*, mixer),
    FIELD(Public, DorodEngine::Color_v, tint, {1.0f, 1.0f, 1.0f, 1.0f}),
    FIELD(Public, DorodEngine::Color_v, overlayColor, {1.0f, 1.0f, 1.0f, 1.0f}),
    FIELD(Public, float, overlayAmount),
    FIELD(Public, bool, neutral, true),
    METHOD(Public, void, SetTint, (DorodEngine::Color_v color)),
    METHOD(Public, void, SetOverlay, (DorodEngine::Color_v color, float amount)),
    METHOD(Public, void, Reset, ()),
    METHOD(Public, void, SetGlow, (DorodEngine::Color_v color, float amount)),
    METHOD(Public, void, Clear, ()));
} // namespace SpaceShooter
