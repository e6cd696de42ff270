// SpaceShooter.MarkerComponent: an empty component that other code looks
// for on an object; it carries nothing and does nothing.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(MarkerComponent, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic);
} // namespace SpaceShooter
