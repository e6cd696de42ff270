// "Assembly-CSharp.dll": the sample game's scripts, written as compiled
// managed code over the VO2ZOZ runtime layer. Their namespace is
// "SpaceShooter".
//
// - GameDirector: in Awake keeps its game object alive across scene loads
//   and logs "GameDirector: awake, kept across scene loads"; logs
//   "GameDirector: start" in Start.
// - Mover: in Update moves its transform by (m_StepX, m_StepY) a frame, and
//   logs where it is every 30 frames ("Mover: at y 7.50").
// - SceneTimer: in Start runs a coroutine that yields WaitForSeconds
//   (m_Delay, 0.4 s), logs, and loads the scene of build index m_NextScene
//   (2) in place of the loaded ones.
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
