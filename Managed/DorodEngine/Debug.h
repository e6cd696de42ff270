// DorodEngine.Debug: the script log. Each Log member hands its message to
// DebugLogHandler.Internal_Log with its log type and the context object.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct Debug_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

// The message's text: a string as it is, null as "Null", any other object as
// its class's full name (System.Object's ToString).
void Debug_Log(vo::Vo2ZozObject* message);
void Debug_LogWithContext(vo::Vo2ZozObject* message, vo::Vo2ZozObject* context);
void Debug_LogWarning(vo::Vo2ZozObject* message);
void Debug_LogWarningWithContext(vo::Vo2ZozObject* message, vo::Vo2ZozObject* context);
void Debug_LogError(vo::Vo2ZozObject* message);
void Debug_LogErrorWithContext(vo::Vo2ZozObject* message, vo::Vo2ZozObject* context);
// An exception entry (DebugLogHandler.Internal_LogException).
void Debug_LogException(vo::Vo2ZozObject* exception);
void Debug_LogExceptionWithContext(vo::Vo2ZozObject* exception, vo::Vo2ZozObject* context);
// The build settings' debug-build flag.
bool Debug_get_isDebugBuild();
} // namespace DorodEngine
