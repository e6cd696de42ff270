// "Assembly-CSharp.dll": the sample game's scripts, written as compiled
// managed code over the VO2ZOZ runtime layer. Their namespace is
// "SpaceShooter".
//
// - GameDirector: in Awake keeps its game object alive across scene loads
//   and logs "GameDirector: awake, kept across scene loads"; logs each scene
//   it sees start ("GameDirector: start").
// - Mover: in Update moves its transform by m_Velocity (units a second) times
//   the frame's time, and turns it by m_DegreesPerSecond about z.
// - SceneTimer: in Start runs a coroutine that yields WaitForSeconds
//   (m_Delay), logs, and loads the scene of build index m_NextScene.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace SpaceShooter
{
constexpr const char* kGameAssembly = "Assembly-CSharp.dll";

// Registers the assembly's classes and answers its image: the registration
// that the player enters for kGameAssembly. Needs the runtime started. Main
// thread.
vo::ImageInfo* RegisterGameAssembly();
} // namespace SpaceShooter
