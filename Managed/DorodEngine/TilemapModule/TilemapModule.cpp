#include "Managed/DorodEngine/TilemapModule/TilemapModule.h"

#include "Managed/DorodEngine/TilemapModule/Tile.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterTilemapModuleClasses()
{
    return vo::RegisterAssemblyClasses(kTilemapModuleAssembly);
}
} // namespace DorodEngine
