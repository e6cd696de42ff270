// DorodEngine.Tilemaps.Tile: a tile asset, a scriptable object that a
// tilemap's cells refer to. It keeps nothing the player reads yet.
#pragma once

#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/TilemapModule/TilemapModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
namespace Tilemaps
{
VO_MANAGED_CLASS(Tile, ScriptableObject_o, kTilemapModuleAssembly, "DorodEngine.Tilemaps", vo::kClassPublic);
} // namespace Tilemaps
} // namespace DorodEngine
