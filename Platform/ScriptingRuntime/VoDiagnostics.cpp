/*
 * Builds stack traces from frames the caller supplies, and keeps and raises the application
 * domain's unhandled-exception event. Each managed class here is a field list, a method table and
 * a VO_DEFINE_CLASS line over plain functions that null-check self. Trace creation, with or
 * without frames, ends in StackTraceNewFromFrames. Adding, removing and raising handlers all work
 * on one static field, whose address UnhandledExceptionField supplies. Registration at the end
 * names the classes defined here.
 */
#include "Platform/ScriptingRuntime/VoDiagnostics.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <cstdio>

namespace vo
{
namespace
{
constexpr const char* kDiagnosticsCorlib = "mscorlib.dll";

// Gives VO_DEFINE_CLASS a type to name as the parent; its vo_Class forwards to the class library's
// MulticastDelegate, which the handler class derives from.
struct DiagnosticsMulticastDelegateParent
{
    static ClassInfo* vo_Class() { return corlib::MulticastDelegate(); }
};
} // namespace

// ---------------------------------------------------------------------------
// Frames and traces.

StackFrame_o* StackFrameNew(const MethodInfo* method, const char* fileName, int32_t lineNumber)
{
    auto* frame = static_cast<StackFrame_o*>(ObjectNewChecked(StackFrame_o::vo_Class()));
    frame->methodBase = MethodGetObject(method);
    // A null file name stays null instead of becoming an empty string, so a reader of the frame
    // can tell that there is no file information.
    frame->fileName = fileName != nullptr ? StringNew(fileName) : nullptr;
    frame->lineNumber = lineNumber;
    return frame;
}

Vo2ZozReflectionMethod* StackFrame_GetMethod(StackFrame_o* self)
{
    return NullCheck(self)->methodBase;
}

Vo2ZozString* StackFrame_GetFileName(StackFrame_o* self)
{
    return NullCheck(self)->fileName;
}

int32_t StackFrame_GetFileLineNumber(StackFrame_o* self)
{
    return NullCheck(self)->lineNumber;
}

// Each row ties a managed method name to the function that implements it and to its method flags.
#define STACKFRAME_METHODS(METHOD)                                           \
    METHOD(GetMethod, StackFrame_GetMethod, kMethodPublic | kMethodVirtual) \
    METHOD(GetFileName, StackFrame_GetFileName, kMethodPublic | kMethodVirtual) \
    METHOD(GetFileLineNumber, StackFrame_GetFileLineNumber, kMethodPublic | kMethodVirtual)
VO_DEFINE_CLASS(StackFrame_o, NoStatics, kDiagnosticsCorlib, "System.Diagnostics", "StackFrame", ObjectParent, kClassPublic,
                VO_STACKFRAME_FIELDS, STACKFRAME_METHODS, nullptr)

StackTrace_o* StackTraceNew(int32_t skipFrames, bool)
{
    // The sign of skipFrames is the one thing checked: 0 and 5 both give a trace of zero frames,
    // while -1 raises.
    if (skipFrames < 0)
        Raise(CreateException(corlib::ArgumentOutOfRangeException(), "< 0\nParameter name: skipFrames"));
    return StackTraceNewFromFrames(nullptr, 0);
}

// Copies the pointers, not the frames, so the trace shares the frame objects with the caller but
// owns its array. With a count of 0 the loop never reads frames, which is why StackTraceNew can
// pass null.
StackTrace_o* StackTraceNewFromFrames(StackFrame_o* const* frames, int32_t count)
{
    auto* trace = static_cast<StackTrace_o*>(ObjectNewChecked(StackTrace_o::vo_Class()));
    trace->frames = Array<StackFrame_o*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        trace->frames->Data()[i] = frames[i];
    return trace;
}

int32_t StackTrace_get_FrameCount(StackTrace_o* self)
{
    Array<StackFrame_o*>* frames = NullCheck(self)->frames;
    // A trace whose frames field is still null counts as empty instead of raising.
    return frames != nullptr ? static_cast<int32_t>(frames->maxLength) : 0;
}

StackFrame_o* StackTrace_GetFrame(StackTrace_o* self, int32_t index)
{
    // With three frames, indexes 0 to 2 pass and 3 answers null. The count call also null-checks
    // self and gives 0 for a null array, so the line after this test can follow both pointers.
    if (index < 0 || index >= StackTrace_get_FrameCount(self))
        return nullptr;
    return self->frames->Data()[index];
}

namespace
{
// Runs on an object that is already allocated: it builds a second trace and takes over that one's
// frames array, so a negative skip raises here just as in StackTraceNew.
void StackTrace__ctor(StackTrace_o* self, int32_t skipFrames, bool needFileInfo)
{
    NullCheck(self)->frames = StackTraceNew(skipFrames, needFileInfo)->frames;
}
} // namespace

#define STACKTRACE_METHODS(METHOD)                                                             \
    METHOD(.ctor, StackTrace__ctor, kMethodPublic | kMethodSpecialName)                       \
    METHOD(get_FrameCount, StackTrace_get_FrameCount, kMethodPublic | kMethodVirtual | kMethodSpecialName) \
    METHOD(GetFrame, StackTrace_GetFrame, kMethodPublic | kMethodVirtual)
VO_DEFINE_CLASS(StackTrace_o, NoStatics, kDiagnosticsCorlib, "System.Diagnostics", "StackTrace", ObjectParent, kClassPublic,
                VO_STACKTRACE_FIELDS, STACKTRACE_METHODS, nullptr)

ClassInfo* MethodGetDeclaringType(const MethodInfo* method)
{
    return method != nullptr ? method->klass : nullptr;
}

// The caller supplies the buffer and gets the same pointer back. snprintf cuts a name that is too
// long and still ends it with a null when size is not 0. A null type gives "Object", and a
// by-reference type without a class gives "Object&".
const char* TypeGetShortName(const TypeInfo* type, char* buffer, size_t size)
{
    const char* name = type != nullptr && type->klass != nullptr ? type->klass->name : "Object";
    std::snprintf(buffer, size, "%s%s", name, type != nullptr && type->byRef ? "&" : "");
    return buffer;
}

// ---------------------------------------------------------------------------
// The unhandled-exception event.

Vo2ZozObject* UnhandledExceptionEventArgs_get_ExceptionObject(UnhandledExceptionEventArgs_o* self)
{
    return NullCheck(self)->exception;
}

#define UNHANDLEDEXCEPTIONEVENTARGS_METHODS(METHOD) \
    METHOD(get_ExceptionObject, UnhandledExceptionEventArgs_get_ExceptionObject, kMethodPublic | kMethodSpecialName)
VO_DEFINE_CLASS(UnhandledExceptionEventArgs_o, NoStatics, kDiagnosticsCorlib, "System", "UnhandledExceptionEventArgs",
                ObjectParent, kClassPublic, VO_UNHANDLEDEXCEPTIONEVENTARGS_FIELDS, UNHANDLEDEXCEPTIONEVENTARGS_METHODS,
                nullptr)

namespace
{
// The method argument is a MethodInfo passed as an untyped pointer. methodPtr caches its code
// address, which the typed call path reads for static methods. The delegates list is not touched.
void UnhandledExceptionEventHandler__ctor(UnhandledExceptionEventHandler_o* self, Vo2ZozObject* target, void* method)
{
    const auto* m = static_cast<const MethodInfo*>(method);
    NullCheck(self)->target = target;
    self->method = m;
    self->methodPtr = m != nullptr ? m->methodPointer : nullptr;
}

void UnhandledExceptionEventHandler_Invoke(UnhandledExceptionEventHandler_o* self, Vo2ZozObject* sender,
                                           UnhandledExceptionEventArgs_o* e)
{
    // Both arguments are references, so the slots hold the pointers themselves, not the addresses
    // of the parameters; a value type would be passed by address.
    void* args[2] = {sender, e};
    DelegateInvoke(NullCheck(self), args);
}
} // namespace

UnhandledExceptionEventHandler_o* UnhandledExceptionEventHandlerNew(Vo2ZozObject* target, const MethodInfo* method)
{
    return static_cast<UnhandledExceptionEventHandler_o*>(
        DelegateCreate(UnhandledExceptionEventHandler_o::vo_Class(), target, method));
}

#define UNHANDLEDEXCEPTIONEVENTHANDLER_METHODS(METHOD)                                         \
    METHOD(.ctor, UnhandledExceptionEventHandler__ctor, kMethodPublic | kMethodSpecialName)   \
    METHOD(Invoke, UnhandledExceptionEventHandler_Invoke, kMethodPublic | kMethodVirtual)
VO_DEFINE_CLASS(UnhandledExceptionEventHandler_o, NoStatics, kDiagnosticsCorlib, "System", "UnhandledExceptionEventHandler",
                DiagnosticsMulticastDelegateParent, kClassPublic | kClassSealed, VO_NO_FIELDS,
                UNHANDLEDEXCEPTIONEVENTHANDLER_METHODS, nullptr)

namespace
{
// System.AppDomain: the one event this system raises, in a static field.
#define APPDOMAIN_FIELDS(FIELD, STATIC) STATIC(Vo2ZozDelegate*, UnhandledException, kFieldPrivate)
struct AppDomain_o : Vo2ZozObject
{
    VO_CLASS();
};
struct AppDomain_Statics
{
    VO_STATIC_FIELDS(APPDOMAIN_FIELDS)
};
VO_DEFINE_CLASS(AppDomain_o, AppDomain_Statics, kDiagnosticsCorlib, "System", "AppDomain", ObjectParent,
                kClassPublic | kClassSealed, APPDOMAIN_FIELDS, VO_NO_METHODS, nullptr)

Vo2ZozDelegate** UnhandledExceptionField()
{
    // Returns the field's address, not its value, because the compare-and-exchange has to act on
    // the field itself.
    return &VO_STATICS_OF(AppDomain_o, AppDomain_Statics)->UnhandledException;
}
} // namespace

void AppDomainAddUnhandledException(UnhandledExceptionEventHandler_o* handler)
{
    EventAdd(UnhandledExceptionField(), handler);
}

void AppDomainRemoveUnhandledException(UnhandledExceptionEventHandler_o* handler)
{
    EventRemove(UnhandledExceptionField(), handler);
}

void AppDomainRaiseUnhandledException(Vo2ZozException* exception)
{
    // One acquire load takes the handlers as they stand, pairing with the release half of the
    // exchange in EventAdd and EventRemove. Both the null test and the call use this copy, so a
    // removal in between cannot turn it null.
    Vo2ZozDelegate* handlers = __atomic_load_n(UnhandledExceptionField(), __ATOMIC_ACQUIRE);
    if (handlers == nullptr)
        return;
    // The try also covers creating the event arguments, so a managed exception raised there is
    // dropped like one from a handler.
    try
    {
        auto* args =
            static_cast<UnhandledExceptionEventArgs_o*>(ObjectNewChecked(UnhandledExceptionEventArgs_o::vo_Class()));
        args->exception = exception;
        args->isTerminating = true;
        // The downcast holds because the add function accepts no other delegate type than
        // UnhandledExceptionEventHandler_o.
        UnhandledExceptionEventHandler_Invoke(static_cast<UnhandledExceptionEventHandler_o*>(handlers), nullptr, args);
    }
    catch (const ManagedException&)
    {
        // A handler that raises ends nothing more: the native handler still
        // hears of the original exception.
    }
}

void RegisterDiagnosticsClasses()
{
    RegisterClass(StackFrame_o::vo_Class());
    RegisterClass(StackTrace_o::vo_Class());
    RegisterClass(UnhandledExceptionEventArgs_o::vo_Class());
    RegisterClass(UnhandledExceptionEventHandler_o::vo_Class());
    RegisterClass(AppDomain_o::vo_Class());
}
} // namespace vo
