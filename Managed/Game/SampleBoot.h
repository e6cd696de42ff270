// SpaceShooter.SampleBoot: the boot scene's start-up script (it stands in
// for the scene loader). Its wake gets the game director through
// Singleton<GameDirector>, which makes it on a persistent object, and sets
// the director's debug overlay and frame-rate counter from its two options;
// its start asks the director to load the game's data; once the director is
// ready, it resumes the social session and the next update loads the menu
// by build index (after every object of the boot scene has started).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SampleBoot, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, bool, m_ShowOverlay),
    FIELD(Public, bool, m_ShowFps),
    FIELD(Public, int32_t, m_MenuScene, 1),
    FIELD(Private | NonSerialized, bool, m_Ready),
    FIELD(Private | NonSerialized, bool, m_Loaded),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnDirectorReady, ()));
} // namespace SpaceShooter
