/*
 * Defines the runtime class of the TextAnchor enum in the same pattern as FontStyle: fields only,
 * an enum parent and the shared TextRenderingEnum32Hook.
 */
#include "Managed/DorodEngine/TextRenderingModule/TextAnchor.h"

#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace DorodEngine
{
VO_DEFINE_CLASS(TextAnchor_v, vo::NoStatics, kTextRenderingModuleAssembly, "DorodEngine", "TextAnchor",
                vo::EnumParent, vo::kClassPublic | vo::kClassSealed, DORODENGINE_TEXTANCHOR_FIELDS, VO_NO_METHODS,
                &TextRenderingEnum32Hook)
} // namespace DorodEngine
