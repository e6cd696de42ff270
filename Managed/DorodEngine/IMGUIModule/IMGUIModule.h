// The immediate-mode GUI assembly of the managed engine API,
// "DorodEngine.IMGUIModule.dll".
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace DorodEngine
{
constexpr const char* kIMGUIModuleAssembly = "DorodEngine.IMGUIModule.dll";

// Builds the assembly's classes, makes them findable by name and answers
// the image: the registration the player enters for kIMGUIModuleAssembly.
// Needs the runtime started. A second call changes nothing. Main thread.
vo::ImageInfo* RegisterIMGUIModuleClasses();

// T::vo_GetStatics() with the class reached once instead of twice: the GUI
// pass reaches several classes' statics on every behaviour's every pass.
template <class T> inline typename T::vo_Statics* IMGUIStaticsOf()
{
    vo::ClassInfo* klass = T::vo_Class();
    vo::RunClassConstructor(klass);
    return static_cast<typename T::vo_Statics*>(klass->staticFields);
}
} // namespace DorodEngine
