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

namespace DorodEngine
{
vo::ImageInfo* RegisterIMGUIModuleClasses()
{
    return vo::RegisterAssemblyClasses(kIMGUIModuleAssembly);
}
} // namespace DorodEngine
