#include "Managed/UI/UIModule.h"

#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace DorodEngine::UI
{
vo::ImageInfo* RegisterUIClasses()
{
    return vo::RegisterAssemblyClasses(kUIAssembly);
}
} // namespace DorodEngine::UI

// The metadata of the classes of this assembly's headers, built here once.
