// DorodEngine.DebugLogHandler: the default log handler (an ILogHandler),
// from managed log calls into the engine log.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct DebugLogHandler_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

DebugLogHandler_o* DebugLogHandler_New();
// An entry of the log type's mode flags; the context names the entry's object on the main thread.
void DebugLogHandler_Internal_Log(int32_t level, vo::Vo2ZozString* msg, vo::Vo2ZozObject* obj);
void DebugLogHandler_Internal_LogException(vo::Vo2ZozObject* exception, vo::Vo2ZozObject* obj);
// The composite formatting of format and args, then Internal_Log.
void DebugLogHandler_LogFormat(DebugLogHandler_o* self, int32_t logType, vo::Vo2ZozObject* context,
                               vo::Vo2ZozString* format, vo::Array<vo::Vo2ZozObject*>* args);
void DebugLogHandler_LogException(DebugLogHandler_o* self, vo::Vo2ZozObject* exception, vo::Vo2ZozObject* context);
} // namespace DorodEngine
