// DorodEngine.DorodLogWriter: text for the console, not a log entry.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoConsole.h"

#include <cstdint>

namespace DorodEngine
{
// WriteStringToDorodLog: nothing for null. Init: creates the engine's console
// writer once and installs it as the class library's console output
// (System.Console.SetOut): everything managed code writes to the console
// then reaches the engine's console printer, exactly as written (no newline
// is added). Write(string): WriteStringToDorodLog; Write(char): the
// character as a one-character string. Encoding: the class library's UTF-8
// encoding object.
VO_MANAGED_CLASS(DorodLogWriter, vo::TextWriter_o, kCoreModuleAssembly, "DorodEngine", vo::kClassSealed, NO_CTOR(),
    STATIC_FIELD(Private, vo::Vo2ZozObject*, s_Writer),
    STATIC_EXTERN(Public, void, WriteStringToDorodLog, (vo::Vo2ZozString*),
                  "DorodEngine.DorodLogWriter::WriteStringToDorodLog(System.String)"),
    STATIC_METHOD(Public, void, Init, ()),
    METHOD(Public | Virtual, void, Write, (vo::Vo2ZozString* value)),
    METHOD(Public, void, Write, (char16_t value)),
    PROPERTY(Public | Virtual, vo::Encoding_o*, Encoding, get));

DorodLogWriter_o* DorodLogWriter_get_Instance();
} // namespace DorodEngine
