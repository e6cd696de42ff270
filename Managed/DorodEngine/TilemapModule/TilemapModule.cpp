#include "Managed/DorodEngine/TilemapModule/TilemapModule.h"

#include "Managed/DorodEngine/TilemapModule/Tile.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterTilemapModuleClasses()
{
    return vo::RegisterAssemblyClasses(kTilemapModuleAssembly);
}
} // namespace DorodEngine

// The metadata of the classes of this module's headers, built here once.
VO_DEFINE_TYPE(DorodEngine::Tilemaps::Tile_o);
