// SpaceShooter.SceneLoadButton: buttons call its LoadScene, which loads the
// menu scene ("Menu") in place of the loaded ones. A button's click event
// reaches it through Click (events call instance methods only).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SceneLoadButton, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_METHOD(Public, void, LoadScene, ()),
    METHOD(Public, void, Click, ()));
} // namespace SpaceShooter
