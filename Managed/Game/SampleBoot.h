// SpaceShooter.SampleBoot: the boot scene's start-up options, beside its
// scene loader (which loads the menu). Its wake gets the game director
// through Singleton<GameDirector>, which makes it on a persistent object,
// and sets the director's debug overlay and frame-rate counter from its two
// options; its start asks the director to load the game's data at once;
// once the director is ready, it signs in to the game centre and resumes the
// social session.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SampleBoot, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, bool, m_ShowOverlay),
    FIELD(Public, bool, m_ShowFps),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, OnDirectorReady, ()));
} // namespace SpaceShooter
