// DorodEngine.StackTraceUtility: managed stack traces in the engine's
// one-line-per-frame form,
//
//     Namespace.Class:Method(Param, Param) (at File.cs:12)
//
// for log entries and exception reports, and the rewriting of the runtime's
// raw traces,
//
//     at Namespace.Class.Method (Param) [0x0001b] in: /project/File.cs:12
//
// into the same form. The engine calls SetProjectFolder once before its
// first rewrite, then PostprocessStacktrace with strip set.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDiagnostics.h"

namespace DorodEngine
{
#define DORODENGINE_STACKTRACEUTILITY_FIELDS(FIELD, STATIC) \
    STATIC(vo::Vo2ZozString*, projectFolder, vo::kFieldPrivate)
struct StackTraceUtility_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
struct StackTraceUtility_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_STACKTRACEUTILITY_FIELDS)
};

// Stores the folder with backslashes turned into slashes; null raises a
// null-reference exception.
void StackTraceUtility_SetProjectFolder(vo::Vo2ZozString* folder);
vo::Vo2ZozString* StackTraceUtility_get_ProjectFolder();
// The formatted trace of the calling thread (its own frame skipped).
vo::Vo2ZozString* StackTraceUtility_ExtractStackTrace();
vo::Vo2ZozString* StackTraceUtility_ExtractFormattedStackTrace(vo::StackTrace_o* trace);
// message: the innermost exception's "Type: message" line (the type alone
// for a blank message); stackTrace: the innermost exception's trace first,
// then a "Rethrow as <line>" line and the trace of each outer exception, then
// the caller's frames. A null object, or one that is not an exception,
// raises ArgumentException.
void StackTraceUtility_ExtractStringFromExceptionInternal(vo::Vo2ZozObject* exceptionObject,
                                                          vo::Vo2ZozString** message, vo::Vo2ZozString** stackTrace);
vo::Vo2ZozString* StackTraceUtility_PostprocessStacktrace(vo::Vo2ZozString* oldString, bool stripEngineInternalInformation);
// A non-string raises InvalidCastException.
bool StackTraceUtility_IsSystemStacktraceType(vo::Vo2ZozObject* name);
} // namespace DorodEngine
