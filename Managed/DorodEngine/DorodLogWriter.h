// DorodEngine.DorodLogWriter: text for the console, not a log entry.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_DORODLOGWRITER_FIELDS(FIELD, STATIC) STATIC(vo::Vo2ZozObject*, s_Writer, vo::kFieldPrivate)
struct DorodLogWriter_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
struct DorodLogWriter_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_DORODLOGWRITER_FIELDS)
};

// Creates the engine's console writer once and keeps it as the class
// library's console output (the class library has no System.Console yet:
// the writer is kept here, and its writes go to the engine log).
void DorodLogWriter_Init();
DorodLogWriter_o* DorodLogWriter_get_Instance();
// The writer's Write(string): WriteStringToDorodLog.
void DorodLogWriter_Write(DorodLogWriter_o* self, vo::Vo2ZozString* value);

// Nothing for null.
void DorodLogWriter_WriteStringToDorodLog(vo::Vo2ZozString* s);
} // namespace DorodEngine
