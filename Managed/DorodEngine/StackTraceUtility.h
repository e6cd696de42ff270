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

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDiagnostics.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(StackTraceUtility, vo::Object_o, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed | vo::kClassAbstract,
    NO_CTOR(),
    STATIC_FIELD(Private, vo::Vo2ZozString*, projectFolder, vo::StringNew("")),
    // Stores the folder with backslashes turned into slashes; null raises a
    // null-reference exception.
    STATIC_METHOD(Private, void, SetProjectFolder, (vo::Vo2ZozString* folder)),
    // The formatted trace of the calling thread (its own frame skipped).
    STATIC_METHOD(Public, vo::Vo2ZozString*, ExtractStackTrace, ()),
    STATIC_METHOD(Private, vo::Vo2ZozString*, ExtractFormattedStackTrace, (vo::StackTrace_o* trace)),
    // message: the innermost exception's "Type: message" line (the type alone
    // for a blank message); stackTrace: the innermost exception's trace first,
    // then a "Rethrow as <line>" line and the trace of each outer exception, then
    // the caller's frames. A null object, or one that is not an exception,
    // raises ArgumentException.
    STATIC_METHOD(Private, void, ExtractStringFromExceptionInternal,
                  (vo::Vo2ZozObject* exceptionObject, vo::Vo2ZozString** message, vo::Vo2ZozString** stackTrace)),
    STATIC_METHOD(Private, vo::Vo2ZozString*, PostprocessStacktrace,
                  (vo::Vo2ZozString* oldString, bool stripEngineInternalInformation)),
    // A non-string raises InvalidCastException.
    STATIC_METHOD(Private, bool, IsSystemStacktraceType, (vo::Vo2ZozObject* name)));

vo::Vo2ZozString* StackTraceUtility_get_ProjectFolder();
} // namespace DorodEngine
