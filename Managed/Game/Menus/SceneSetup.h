// SpaceShooter.SceneSetup: the start-up prefab's scene-setup asset with a
// ready signal of its own. A least form: its preparation step (nothing yet)
// and the signal the director sets once the game's data is ready.
#pragma once

#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/ReadySignal.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SceneSetup, DorodEngine::ScriptableObject_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, ReadySignal_o*, readySignal, vo::New<ReadySignal_o>()),
    METHOD(Public, void, Prepare, ()));
} // namespace SpaceShooter
