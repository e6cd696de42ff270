// SpaceShooter.TintLayer: one effect's tint on a tint controller: a colour,
// a mix amount and a cleared flag. Setting or clearing it marks the
// controller dirty.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
struct TintController_o;

VO_MANAGED_CLASS(TintLayer, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozObject*, owner),
    FIELD(Public, DorodEngine::Color_v, color, {1.0f, 1.0f, 1.0f, 1.0f}),
    FIELD(Public, float, amount),
    FIELD(Public, bool, cleared, true),
    METHOD(Public, void, Set, (DorodEngine::Color_v value, float mix)),
    METHOD(Public, void, Clear, ()));
} // namespace SpaceShooter
