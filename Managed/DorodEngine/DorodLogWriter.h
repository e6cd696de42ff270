// DorodEngine.DorodLogWriter: text for the console, not a log entry.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct DorodLogWriter_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

// Nothing for null.
void DorodLogWriter_WriteStringToDorodLog(vo::Vo2ZozString* s);
} // namespace DorodEngine
