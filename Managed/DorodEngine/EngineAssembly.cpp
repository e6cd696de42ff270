/*
 * Returns the runtime's image for the engine assembly's name and adds no classes to it.
 */
#include "Managed/DorodEngine/EngineAssembly.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterEngineAssembly()
{
    return vo::ImageGetOrCreate(kEngineAssembly);
}
} // namespace DorodEngine
