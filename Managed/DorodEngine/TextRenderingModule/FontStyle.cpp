/*
 * Defines the runtime class of the FontStyle enum, with its fields, without methods or statics,
 * and with TextRenderingEnum32Hook attached to its metadata.
 */
#include "Managed/DorodEngine/TextRenderingModule/FontStyle.h"

#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace DorodEngine
{
VO_DEFINE_CLASS(FontStyle_v, vo::NoStatics, kTextRenderingModuleAssembly, "DorodEngine", "FontStyle", vo::EnumParent,
                vo::kClassPublic | vo::kClassSealed, DORODENGINE_FONTSTYLE_FIELDS, VO_NO_METHODS, &TextRenderingEnum32Hook)
} // namespace DorodEngine
