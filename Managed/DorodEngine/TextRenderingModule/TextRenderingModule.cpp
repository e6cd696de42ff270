/*
 * Registers the assembly's classes with the scripting runtime and holds the one definition of each
 * class's metadata. The registration function passes four classes by hand, then has the runtime
 * register by assembly name and returns the resulting image.
 */
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"

#include "Managed/DorodEngine/TextRenderingModule/CharacterInfo.h"
#include "Managed/DorodEngine/TextRenderingModule/Font.h"
#include "Managed/DorodEngine/TextRenderingModule/FontStyle.h"
#include "Managed/DorodEngine/TextRenderingModule/TextAnchor.h"
#include "Managed/DorodEngine/TextRenderingModule/TextGenerationError.h"
#include "Managed/DorodEngine/TextRenderingModule/TextGenerationSettings.h"
#include "Managed/DorodEngine/TextRenderingModule/TextGenerator.h"
#include "Managed/DorodEngine/TextRenderingModule/UICharInfo.h"
#include "Managed/DorodEngine/TextRenderingModule/UILineInfo.h"
#include "Managed/DorodEngine/TextRenderingModule/UIVertex.h"

namespace DorodEngine
{
// FontStyle, TextAnchor, TextGenerationError and UIVertex go one by one; the other six defined
// below are left to the call by assembly name.
vo::ImageInfo* RegisterTextRenderingModuleClasses()
{
    // These first, in the order the assembly has always listed them, then the rest.
    vo::RegisterClass(FontStyle_v::vo_Class());
    vo::RegisterClass(TextAnchor_v::vo_Class());
    vo::RegisterClass(TextGenerationError_v::vo_Class());
    vo::RegisterClass(UIVertex_v::vo_Class());
    return vo::RegisterAssemblyClasses(kTextRenderingModuleAssembly);
}
} // namespace DorodEngine

// The metadata of the classes of this module's headers, built here once.
VO_DEFINE_TYPE(DorodEngine::CharacterInfo_v);
// A class added to this module needs its header included above and one such line here.
VO_DEFINE_TYPE(DorodEngine::Font_o);
VO_DEFINE_TYPE(DorodEngine::FontStyle_v);
VO_DEFINE_TYPE(DorodEngine::TextAnchor_v);
VO_DEFINE_TYPE(DorodEngine::TextGenerationError_v);
VO_DEFINE_TYPE(DorodEngine::TextGenerationSettings_v);
VO_DEFINE_TYPE(DorodEngine::TextGenerator_o);
VO_DEFINE_TYPE(DorodEngine::UICharInfo_v);
VO_DEFINE_TYPE(DorodEngine::UILineInfo_v);
VO_DEFINE_TYPE(DorodEngine::UIVertex_v);
