// DorodEngine.UnhandledExceptionHandler: the last stop of an unhandled managed exception.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct UnhandledExceptionHandler_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

// On the main thread: records the texts, flushes the log and ends the process.
void UnhandledExceptionHandler_NativeUnhandledExceptionHandler(vo::Vo2ZozString* managedExceptionType, vo::Vo2ZozString* managedExceptionMessage, vo::Vo2ZozString* managedExceptionStack);
} // namespace DorodEngine
