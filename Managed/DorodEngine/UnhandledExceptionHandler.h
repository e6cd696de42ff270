// DorodEngine.UnhandledExceptionHandler: the last stop of an unhandled managed
// exception. RegisterUECatcher subscribes HandleUnhandledException to the
// application domain's unhandled-exception event; the handler logs the
// exception chain and hands the exception's type, message and stack text to
// the engine.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDiagnostics.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_UNHANDLEDEXCEPTIONHANDLER_FIELDS(FIELD, STATIC) \
    STATIC(vo::UnhandledExceptionEventHandler_o*, s_Handler, vo::kFieldPrivate)
struct UnhandledExceptionHandler_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
struct UnhandledExceptionHandler_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_UNHANDLEDEXCEPTIONHANDLER_FIELDS)
};

// Adds the handler delegate (made once, then reused) to the domain's event.
void UnhandledExceptionHandler_RegisterUECatcher();
// The exception (when the event's object is one) is printed, then its
// runtime type name, message and stack text go to the native handler; any
// other object sends three nulls.
void UnhandledExceptionHandler_HandleUnhandledException(vo::Vo2ZozObject* sender, vo::UnhandledExceptionEventArgs_o* args);
// Debug.LogException of the exception, then of each inner one, innermost last.
void UnhandledExceptionHandler_PrintException(vo::Vo2ZozException* exception);
// On the main thread: records the texts, flushes the log and ends the process.
void UnhandledExceptionHandler_NativeUnhandledExceptionHandler(vo::Vo2ZozString* managedExceptionType, vo::Vo2ZozString* managedExceptionMessage, vo::Vo2ZozString* managedExceptionStack);
} // namespace DorodEngine
