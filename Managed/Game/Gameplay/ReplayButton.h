// SpaceShooter.ReplayButton: the HUD's replay button. Place(raised) puts the
// RectTransform of its button object at (-10, -90) raised, else (-10, -10).
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ReplayButton, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, button),
    METHOD(Public, void, Place, (bool raised)));
} // namespace SpaceShooter
