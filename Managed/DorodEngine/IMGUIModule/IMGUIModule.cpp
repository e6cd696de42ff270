#include "Managed/DorodEngine/IMGUIModule/IMGUIModule.h"

#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterIMGUIModuleClasses()
{
    return vo::RegisterAssemblyClasses(kIMGUIModuleAssembly);
}
} // namespace DorodEngine
