// The table of core managed classes and methods that native code calls, and
// the scripting manager's accessor. The scripting bridge fills the table when
// it has loaded the core assembly ("DorodEngine.CoreModule.dll") and empties
// it at shutdown; an empty entry means the method cannot be called (a player
// without scripting, or before the assembly is loaded).
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

class MonoManager;

// A resolved static managed method without arguments, wrapped by the bridge
// as a ScriptingMethodCall: the call logs a managed exception through the
// scripting log and does not propagate it.
typedef void (*ScriptingStaticMethodCall)();

struct CoreScriptingClasses
{
    // DorodEngine.Application.CallLowMemory
    ScriptingStaticMethodCall applicationCallLowMemory = nullptr;
    // DorodEngine.StackTraceUtility: the managed helpers that turn exceptions
    // and stack traces into text; each may be missing.
    ScriptingMethodPtr stackTraceUtilityExtractStringFromExceptionInternal = nullptr;
    ScriptingMethodPtr stackTraceUtilitySetProjectFolder = nullptr;
    ScriptingMethodPtr stackTraceUtilityPostprocessStacktrace = nullptr;
};

// The one table. Written by the scripting bridge at start-up and shutdown,
// read afterwards; main thread.
CoreScriptingClasses& GetCoreScriptingClasses();

// The scripting manager of the game-manager table (entry 5), or null before
// the global game managers are loaded. Main thread.
MonoManager* GetMonoManagerPtr();
