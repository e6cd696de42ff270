// The tilemap assembly of the managed engine API,
// "DorodEngine.TilemapModule.dll": DorodEngine.Tilemaps.Tile, which the
// engine's table of core classes names. The player has no tilemaps yet.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace DorodEngine
{
constexpr const char* kTilemapModuleAssembly = "DorodEngine.TilemapModule.dll";

// Builds the assembly's classes, makes them findable by name and answers
// the image: the registration the player enters for kTilemapModuleAssembly.
// Needs the runtime started. A second call changes nothing. Main thread.
vo::ImageInfo* RegisterTilemapModuleClasses();
} // namespace DorodEngine
