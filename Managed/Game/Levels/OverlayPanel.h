// SpaceShooter.OverlayPanel: the HUD's full-screen overlay. A least form:
// shown (Show) or fading out (Hide); its behaviours, colours and fade states
// come with the levels' panels.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(OverlayPanel, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, bool, showing),
    METHOD(Public, void, Show, ()),
    METHOD(Public, void, Hide, ()));
} // namespace SpaceShooter
