// SpaceShooter.PopupArgs: the record a popup or pooled task is opened with
// (UiPopup::Open): four floats whose meaning each popup gives them.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(PopupArgs, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, speed),
    FIELD(Public, float, x),
    FIELD(Public, float, y),
    FIELD(Public, float, z));
} // namespace SpaceShooter
