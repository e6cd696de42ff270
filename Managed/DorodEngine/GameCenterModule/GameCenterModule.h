// The game-centre assembly of the managed engine API,
// "DorodEngine.GameCenterModule.dll": the social API's records and
// interfaces (namespace "DorodEngine.SocialPlatforms", with the facade
// DorodEngine.Social) and the game-centre platform (namespace
// "DorodEngine.SocialPlatforms.GameCenter").
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace DorodEngine
{
constexpr const char* kGameCenterModuleAssembly = "DorodEngine.GameCenterModule.dll";

// Builds the assembly's classes, makes them findable by name and answers
// the image: the registration the player enters for
// kGameCenterModuleAssembly. Needs the runtime started. A second call
// changes nothing. Main thread.
vo::ImageInfo* RegisterGameCenterModuleClasses();
} // namespace DorodEngine
