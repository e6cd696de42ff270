/*
 * Defines the runtime class of the TextGenerationError flags enum, with its fields, an enum
 * parent, no methods and the hook shared with the module's other enums.
 */
#include "Managed/DorodEngine/TextRenderingModule/TextGenerationError.h"

#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace DorodEngine
{
VO_DEFINE_CLASS(TextGenerationError_v, vo::NoStatics, kTextRenderingModuleAssembly, "DorodEngine",
                "TextGenerationError", vo::EnumParent, vo::kClassPublic | vo::kClassSealed,
                DORODENGINE_TEXTGENERATIONERROR_FIELDS, VO_NO_METHODS, &TextRenderingEnum32Hook)
} // namespace DorodEngine
