#include "Managed/DorodEngine/IMGUIModule/GUILayoutUtility.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace DorodEngine
{
void LayoutCache_o::Constructor()
{
    openGroups->Add(rootGroup);
}

GUIStyle_o* GUILayoutUtility_o::get_spaceStyle()
{
    auto* statics = vo_GetStatics();
    if (statics->s_SpaceStyle == nullptr)
        statics->s_SpaceStyle = NewGUIStyle();
    statics->s_SpaceStyle->set_stretchWidth(false);
    return statics->s_SpaceStyle;
}
} // namespace DorodEngine
