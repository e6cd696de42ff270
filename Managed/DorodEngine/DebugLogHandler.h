// DorodEngine.DebugLogHandler: managed log calls into the engine log.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct DebugLogHandler_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

// An entry of the log type's mode flags; the context names the entry's object on the main thread.
void DebugLogHandler_Internal_Log(int32_t level, vo::Vo2ZozString* msg, vo::Vo2ZozObject* obj);
void DebugLogHandler_Internal_LogException(vo::Vo2ZozObject* exception, vo::Vo2ZozObject* obj);
} // namespace DorodEngine
