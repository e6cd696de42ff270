// DorodEngine.DorodLogWriter: text for the console, not a log entry.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoConsole.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_DORODLOGWRITER_FIELDS(FIELD, STATIC) STATIC(vo::Vo2ZozObject*, s_Writer, vo::kFieldPrivate)
struct DorodLogWriter_o : vo::TextWriter_o
{
    VO_CLASS();
};
struct DorodLogWriter_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_DORODLOGWRITER_FIELDS)
};

// Creates the engine's console writer once and installs it as the class
// library's console output (System.Console.SetOut): everything managed code
// writes to the console then reaches the engine's console printer, exactly
// as written (no newline is added).
void DorodLogWriter_Init();
DorodLogWriter_o* DorodLogWriter_get_Instance();
// The writer's Write(string): WriteStringToDorodLog.
void DorodLogWriter_Write(DorodLogWriter_o* self, vo::Vo2ZozString* value);
// Write(char): the character as a one-character string.
void DorodLogWriter_WriteChar(DorodLogWriter_o* self, char16_t value);
// The class library's UTF-8 encoding object.
vo::Encoding_o* DorodLogWriter_get_Encoding(DorodLogWriter_o* self);

// Nothing for null.
void DorodLogWriter_WriteStringToDorodLog(vo::Vo2ZozString* s);
} // namespace DorodEngine
