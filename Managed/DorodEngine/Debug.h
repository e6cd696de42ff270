// DorodEngine.Debug: the script log. Every log member goes through the
// class's logger (dorodLogger: a Logger over a DebugLogHandler, made by the
// class constructor) with its log type and the context object.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Logger.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_DEBUG_FIELDS(FIELD, STATIC) STATIC(Logger_o*, s_Logger, vo::kFieldPrivate)
struct Debug_o : vo::Vo2ZozObject
{
    VO_CLASS();

    // The log members as C++ statics, over the functions below.
    static void Log(vo::Vo2ZozObject* message);
    static void Log(vo::Vo2ZozObject* message, vo::Vo2ZozObject* context);
    static void LogWarning(vo::Vo2ZozObject* message);
    static void LogWarning(vo::Vo2ZozObject* message, vo::Vo2ZozObject* context);
    static void LogError(vo::Vo2ZozObject* message);
    static void LogError(vo::Vo2ZozObject* message, vo::Vo2ZozObject* context);
};
struct Debug_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_DEBUG_FIELDS)
};

Logger_o* Debug_get_dorodLogger();
void Debug_LogWarningFormat(vo::Vo2ZozObject* context, vo::Vo2ZozString* format, vo::Array<vo::Vo2ZozObject*>* args);
void Debug_LogErrorFormat(vo::Vo2ZozObject* context, vo::Vo2ZozString* format, vo::Array<vo::Vo2ZozObject*>* args);

// The message's text: null as "Null", any other object as its ToString.
void Debug_Log(vo::Vo2ZozObject* message);
void Debug_LogWithContext(vo::Vo2ZozObject* message, vo::Vo2ZozObject* context);
void Debug_LogWarning(vo::Vo2ZozObject* message);
void Debug_LogWarningWithContext(vo::Vo2ZozObject* message, vo::Vo2ZozObject* context);
void Debug_LogError(vo::Vo2ZozObject* message);
void Debug_LogErrorWithContext(vo::Vo2ZozObject* message, vo::Vo2ZozObject* context);
// An exception entry (DebugLogHandler.Internal_LogException).
void Debug_LogException(vo::Vo2ZozObject* exception);
void Debug_LogExceptionWithContext(vo::Vo2ZozObject* exception, vo::Vo2ZozObject* context);
// A line for the duration 0, with depth test; white without a colour.
void Debug_DrawLine(Vector3_v start, Vector3_v end, Color_v color);
void Debug_DrawLineWhite(Vector3_v start, Vector3_v end);
// The build settings' debug-build flag.
bool Debug_get_isDebugBuild();

inline void Debug_o::Log(vo::Vo2ZozObject* message) { Debug_Log(message); }
inline void Debug_o::Log(vo::Vo2ZozObject* message, vo::Vo2ZozObject* context) { Debug_LogWithContext(message, context); }
inline void Debug_o::LogWarning(vo::Vo2ZozObject* message) { Debug_LogWarning(message); }
inline void Debug_o::LogWarning(vo::Vo2ZozObject* m, vo::Vo2ZozObject* context) { Debug_LogWarningWithContext(m, context); }
inline void Debug_o::LogError(vo::Vo2ZozObject* message) { Debug_LogError(message); }
inline void Debug_o::LogError(vo::Vo2ZozObject* m, vo::Vo2ZozObject* context) { Debug_LogErrorWithContext(m, context); }
using Debug = Debug_o;
} // namespace DorodEngine
