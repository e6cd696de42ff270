// The natives of the managed immediate-mode GUI ("DorodEngine.IMGUIModule.dll"):
// Event, GUI, GUILayoutUtility, GUISettings, GUIStyle, GUIStyleState and
// GUIUtility reach the native event records, GUI states, styles and windows
// through them. Every one runs on the main thread inside managed code.
#pragma once

#include "Runtime/Mono/InternalCalls.h"

#include <cstddef>

// The binding table (name without parameter list, function), 78 entries.
const ScriptingInternalCallEntry* GetIMGUIInternalCalls(size_t* count);
// Registers every binding once.
void RegisterInternalCalls_IMGUI();
