/*
 * Defines the metadata of the classes that the module's headers declare, and registers them as one
 * assembly. Each VO_DEFINE_TYPE line belongs to a class from one of the included headers, which is
 * why headers are included here that no function in this code uses. RegisterIMGUIModuleClasses
 * then finds the classes by the assembly name they were declared with.
 */
#include "Managed/DorodEngine/IMGUIModule/IMGUIModule.h"

#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Managed/DorodEngine/IMGUIModule/GUI.h"
#include "Managed/DorodEngine/IMGUIModule/GUIContent.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayout.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayoutGroup.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayoutOption.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayoutUtility.h"
#include "Managed/DorodEngine/IMGUIModule/GUISkin.h"
#include "Managed/DorodEngine/IMGUIModule/GUIStyle.h"
#include "Managed/DorodEngine/IMGUIModule/GUIUtility.h"
#include "Managed/DorodEngine/IMGUIModule/TextFieldEditor.h"
#include "Managed/DorodEngine/IMGUIModule/WordWrapLayoutEntry.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayoutEntry.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterIMGUIModuleClasses()
{
    // No class is named here: the assembly name selects them, so a class declared under another
    // name would be left out of this image.
    return vo::RegisterAssemblyClasses(kIMGUIModuleAssembly);
}
} // namespace DorodEngine

// The metadata of the classes of this module's headers, built here once.
VO_DEFINE_TYPE(DorodEngine::Event_o);
// A delegate type of GUI, listed as a class of its own.
VO_DEFINE_TYPE(DorodEngine::GUI_WindowFunction_o);
VO_DEFINE_TYPE(DorodEngine::GUI_o);
VO_DEFINE_TYPE(DorodEngine::GUIContent_o);
VO_DEFINE_TYPE(DorodEngine::GUILayout_o);
VO_DEFINE_TYPE(DorodEngine::GUILayoutGroup_o);
VO_DEFINE_TYPE(DorodEngine::GUILayoutOption_o);
VO_DEFINE_TYPE(DorodEngine::LayoutCache_o);
VO_DEFINE_TYPE(DorodEngine::GUILayoutUtility_o);
VO_DEFINE_TYPE(DorodEngine::GUISettings_o);
VO_DEFINE_TYPE(DorodEngine::GUISkin_o);
VO_DEFINE_TYPE(DorodEngine::GUIStyleState_o);
VO_DEFINE_TYPE(DorodEngine::Internal_DrawWithTextSelectionArguments_v);
VO_DEFINE_TYPE(DorodEngine::GUIStyle_o);
VO_DEFINE_TYPE(DorodEngine::GUIExitException_o);
VO_DEFINE_TYPE(DorodEngine::GUITargetAttribute_o);
VO_DEFINE_TYPE(DorodEngine::GUIUtility_o);
VO_DEFINE_TYPE(DorodEngine::TextFieldEditor_o);
VO_DEFINE_TYPE(DorodEngine::WordWrapLayoutEntry_o);
VO_DEFINE_TYPE(DorodEngine::GUILayoutEntry_o);
