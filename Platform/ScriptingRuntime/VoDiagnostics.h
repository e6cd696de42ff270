// System.Diagnostics stack traces, the application domain's unhandled-
// exception event, and the console with its text writer, as the engine's
// managed diagnostics use them.
//
// Compiled code keeps no record of its frames: a trace captured from the
// running thread holds no frames. Traces are made of frames given to
// StackTraceNewFromFrames (a method, a file name or null, a line), which is
// what the formatting of the engine's log works from.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

#include <cstdint>

namespace vo
{
// System.Diagnostics.StackFrame.
#define VO_STACKFRAME_FIELDS(FIELD, STATIC)                   \
    FIELD(Vo2ZozReflectionMethod*, methodBase, kFieldPrivate) \
    FIELD(Vo2ZozString*, fileName, kFieldPrivate)             \
    FIELD(int32_t, lineNumber, kFieldPrivate)
struct StackFrame_o : Vo2ZozObject
{
    VO_FIELDS(VO_STACKFRAME_FIELDS)
    VO_CLASS();
};
StackFrame_o* StackFrameNew(const MethodInfo* method, const char* fileName, int32_t lineNumber);
// The frame's method; null when unknown.
Vo2ZozReflectionMethod* StackFrame_GetMethod(StackFrame_o* self);
// Null when the frame has no file information.
Vo2ZozString* StackFrame_GetFileName(StackFrame_o* self);
int32_t StackFrame_GetFileLineNumber(StackFrame_o* self);

// System.Diagnostics.StackTrace.
#define VO_STACKTRACE_FIELDS(FIELD, STATIC) FIELD(Array<StackFrame_o*>*, frames, kFieldPrivate)
struct StackTrace_o : Vo2ZozObject
{
    VO_FIELDS(VO_STACKTRACE_FIELDS)
    VO_CLASS();
};
// new StackTrace(skipFrames, fNeedFileInfo): the calling thread's frames
// (none, see above). A negative skip raises ArgumentOutOfRangeException.
StackTrace_o* StackTraceNew(int32_t skipFrames, bool needFileInfo);
StackTrace_o* StackTraceNewFromFrames(StackFrame_o* const* frames, int32_t count);
int32_t StackTrace_get_FrameCount(StackTrace_o* self);
// Null for an index outside the frames.
StackFrame_o* StackTrace_GetFrame(StackTrace_o* self, int32_t index);

// The method description's parts a trace is written from. A method without
// declaring type answers null.
ClassInfo* MethodGetDeclaringType(const MethodInfo* method);
// Type.Name of a parameter: the class's name ("Int32", "String[]"), with "&"
// for a by-reference parameter.
const char* TypeGetShortName(const TypeInfo* type, char* buffer, size_t size);

// System.UnhandledExceptionEventArgs and its handler delegate.
#define VO_UNHANDLEDEXCEPTIONEVENTARGS_FIELDS(FIELD, STATIC) \
    FIELD(Vo2ZozObject*, exception, kFieldPrivate)          \
    FIELD(bool, isTerminating, kFieldPrivate)
struct UnhandledExceptionEventArgs_o : Vo2ZozObject
{
    VO_FIELDS(VO_UNHANDLEDEXCEPTIONEVENTARGS_FIELDS)
    VO_CLASS();
};
Vo2ZozObject* UnhandledExceptionEventArgs_get_ExceptionObject(UnhandledExceptionEventArgs_o* self);
struct UnhandledExceptionEventHandler_o : Vo2ZozMulticastDelegate
{
    VO_CLASS();
};
// A handler over an instance method (target's) or a static method taking
// (object sender, UnhandledExceptionEventArgs e).
UnhandledExceptionEventHandler_o* UnhandledExceptionEventHandlerNew(Vo2ZozObject* target, const MethodInfo* method);

// AppDomain.CurrentDomain.UnhandledException add and remove (compare-and-
// exchange on the domain's event field, a static root).
void AppDomainAddUnhandledException(UnhandledExceptionEventHandler_o* handler);
void AppDomainRemoveUnhandledException(UnhandledExceptionEventHandler_o* handler);
// Raises the event with the exception (sender null, terminating); what a
// handler raises is caught and dropped. Called by RaiseUnhandledException
// before the native handler.
void AppDomainRaiseUnhandledException(Vo2ZozException* exception);

void RegisterDiagnosticsClasses();
} // namespace vo
