/*
 * Passes the start-up call on to DorodLogWriter and does nothing else.
 */
#include "Managed/DorodEngine/ClassLibraryInitializer.h"

#include "Managed/DorodEngine/DorodLogWriter.h"

namespace DorodEngine
{
void ClassLibraryInitializer_o::Init()
{
    DorodLogWriter_o::Init();
}
} // namespace DorodEngine
