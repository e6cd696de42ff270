// DorodEngine.UnhandledExceptionHandler: the last stop of an unhandled managed
// exception. RegisterUECatcher subscribes HandleUnhandledException to the
// application domain's unhandled-exception event; the handler logs the
// exception chain and hands the exception's type, message and stack text to
// the engine.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDiagnostics.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_CLASS(UnhandledExceptionHandler, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassSealed,
    NO_CTOR(),
    STATIC_FIELD(Private, vo::UnhandledExceptionEventHandler_o*, s_Handler),
    // Adds the handler delegate (made once, then reused) to the domain's event.
    STATIC_METHOD(Private, void, RegisterUECatcher, ()),
    // The exception (when the event's object is one) is printed, then its
    // runtime type name, message and stack text go to the native handler; any
    // other object sends three nulls.
    STATIC_METHOD(Private, void, HandleUnhandledException,
                  (vo::Vo2ZozObject*, vo::UnhandledExceptionEventArgs_o* args)),
    // Debug.LogException of the exception, then of each inner one, innermost last.
    STATIC_METHOD(Private, void, PrintException, (vo::Vo2ZozException* exception)),
    // On the main thread: records the texts, flushes the log and ends the process.
    STATIC_METHOD(Private, void, NativeUnhandledExceptionHandler,
                  (vo::Vo2ZozString* managedExceptionType, vo::Vo2ZozString* managedExceptionMessage,
                   vo::Vo2ZozString* managedExceptionStack)));
} // namespace DorodEngine
