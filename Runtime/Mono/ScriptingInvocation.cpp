/*
 * Calls managed methods from native code and turns what they throw into log text. The static
 * makers resolve a method into a ScriptingMethodCall; the typed invokes go through Invoke, which
 * clears the exception cell, calls the runtime, logs an exception and, when no caller takes it and
 * exceptions are fatal, ends the process. Logging gets message and trace from managed helpers held
 * by GetCoreScriptingClasses, themselves called through ScriptingMethodCall with logging switched
 * off. Traces for ordinary log entries come from ExtractScriptingStacktraceForLog, which ends in
 * the same postprocessing.
 */
#include "Runtime/Mono/ScriptingInvocation.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Utilities/Log.h"

#include <atomic>
#include <cstdlib>

namespace
{
std::atomic<bool> s_ExceptionsFatal{true};
bool s_ProjectFolderSet = false;

const char* const kNoFileOnThisRuntime = "currently not available on vo2zoz";
} // namespace

void SetScriptingExceptionsFatal(bool fatal)
{
    s_ExceptionsFatal.store(fatal);
}

bool GetScriptingExceptionsFatal()
{
    return s_ExceptionsFatal.load();
}

// The exception pointer must not be null: the cell is written on every return, with null when
// nothing was thrown. Only the converting call is told the argument count; the plain one gets the
// bare array, so the caller must have supplied as many arguments as the method takes.
ScriptingObjectPtr ScriptingInvokeRuntimeMethod(ScriptingMethodPtr method, void* target,
                                                ScriptingArgumentList& arguments, ScriptingExceptionPtr* exception,
                                                bool convertArguments)
{
    vo::Vo2ZozObject* thrown = nullptr;
    ScriptingObjectPtr result =
        convertArguments
            ? vo::RuntimeInvokeConvertArgs(method, target, arguments.GetArguments(), arguments.GetCount(), &thrown)
            : vo::RuntimeInvoke(method, target, arguments.GetArguments(), &thrown);
    *exception = static_cast<ScriptingExceptionPtr>(thrown);
    return result;
}

ScriptingMethodCall::ScriptingMethodCall(ScriptingMethodPtr method)
    : m_Method(method)
    , m_Target(nullptr)
    , m_ValueTarget(nullptr)
    , m_LogContext(0)
    , m_LogExceptions(true)
{
}

ScriptingMethodCall::ScriptingMethodCall(ScriptingObjectPtr target, ScriptingMethodPtr method)
    : ScriptingMethodCall(method)
{
    m_Target = target;
}

ScriptingMethodCall ScriptingMethodCall::ScriptingMethodCallOnObject(ScriptingObjectPtr target,
                                                                     ScriptingMethodPtr method)
{
    return ScriptingMethodCall(target, method);
}

ScriptingMethodCall ScriptingMethodCall::ScriptingMethodCallByName(ScriptingObjectPtr target, const char* methodName)
{
    // A null target gives a call without a method, which Invoke answers with null instead of
    // failing.
    ScriptingMethodPtr method = target != nullptr ? ScriptingClassFindMethod(target->klass, methodName) : nullptr;
    return ScriptingMethodCall(target, method);
}

ScriptingMethodCall ScriptingMethodCall::ScriptingMethodCallOnClass(ScriptingClassPtr klass, const char* methodName)
{
    return ScriptingMethodCall(klass != nullptr ? ScriptingClassFindMethod(klass, methodName) : nullptr);
}

ScriptingMethodCall ScriptingMethodCall::ScriptingMethodCallByClassName(const char* assemblyFileName,
                                                                        const char* namespaze,
                                                                        const char* className,
                                                                        const char* methodName)
{
    ScriptingClassPtr klass = ScriptingFindClassInAssembly(assemblyFileName, namespaze, className);
    return ScriptingMethodCallOnClass(klass, methodName);
}

ScriptingObjectPtr ScriptingMethodCall::Invoke(ScriptingExceptionPtr* exception, bool convertArguments)
{
    ScriptingExceptionPtr local = nullptr;
    const bool callerTakesException = exception != nullptr;
    // Either way there is one valid cell to test below. It is cleared before the method check, so
    // an exception left from an earlier call cannot be taken for this one's.
    ScriptingExceptionPtr* cell = callerTakesException ? exception : &local;
    *cell = nullptr;
    if (m_Method == nullptr)
        return nullptr;
    // An object target wins over a value target; with neither, the target is null, as for a static
    // method.
    void* target = m_Target != nullptr ? static_cast<void*>(m_Target) : m_ValueTarget;
    ScriptingObjectPtr result = ScriptingInvokeRuntimeMethod(m_Method, target, m_Arguments, cell, convertArguments);
    if (*cell == nullptr)
        return result;
    if (m_LogExceptions)
        LogScriptingException(*cell, m_LogContext, nullptr, true);
    if (!callerTakesException && GetScriptingExceptionsFatal())
    {
        vo::RaiseUnhandledException(*cell);
        // Ends the process even if the runtime's handler returns, so no caller goes on after an
        // exception it did not ask for.
        std::abort();
    }
    return nullptr;
}

// The caller's cell (or none) goes to Invoke unchanged, so that an exception
// no caller takes is still fatal there; Invoke answers null on an exception.
int32_t ScriptingMethodCall::InvokeInt(ScriptingExceptionPtr* exception)
{
    ScriptingObjectPtr result = Invoke(exception);
    if (result == nullptr)
        return 0;
    // The boxed value is read as 32 bits with no type check, so the method must return a value of
    // that size. The 0 above also stands for a missing method, a null result or an exception; only
    // the caller's cell tells the last apart.
    return *static_cast<int32_t*>(ScriptingObjectUnbox(result));
}

bool ScriptingMethodCall::InvokeBoolean(ScriptingExceptionPtr* exception)
{
    ScriptingObjectPtr result = Invoke(exception);
    return result != nullptr && *static_cast<uint8_t*>(ScriptingObjectUnbox(result)) != 0;
}

ScriptingStringPtr ScriptingMethodCall::InvokeString(ScriptingExceptionPtr* exception)
{
    return static_cast<ScriptingStringPtr>(Invoke(exception));
}

int ScriptingMethodCall::AdjustArgumentCount()
{
    // Brings the list to the count that InvokeIfArgumentsMatch compares with; 0 when there is no
    // method.
    int parameters = m_Method != nullptr ? ScriptingMethodGetParameterCount(m_Method) : 0;
    m_Arguments.SetCount(parameters);
    return parameters;
}

ScriptingObjectPtr ScriptingMethodCall::InvokeIfArgumentsMatch(ScriptingExceptionPtr* exception)
{
    // Cleared here as well, because a mismatch returns before Invoke could do it.
    if (exception != nullptr)
        *exception = nullptr;
    // One argument for a method with two parameters ends here: null, with no exception and no log
    // entry. The check matters because the unconverted call below passes no count to the runtime.
    if (m_Method == nullptr || m_Arguments.GetCount() != ScriptingMethodGetParameterCount(m_Method))
        return nullptr;
    return Invoke(exception, false);
}

void LogScriptingException(ScriptingExceptionPtr exception, int32_t contextInstanceID, const char* prefix,
                           bool forwardToLogHandlers)
{
    ScriptingExceptionInfo info;
    GetExceptionMessageAndStackTrace(exception, info);
    core::string text;
    if (prefix != nullptr)
        text = prefix;
    text += info.message;
    if (!info.strippedStackTrace.empty())
    {
        text += "\n";
        text += info.strippedStackTrace;
    }
    // The entry carries its stack trace already: the hook must not add one.
    (void)forwardToLogHandlers;
    LogStringToConsole(text.c_str(), info.errorNumber, info.file.c_str(), info.line,
                       0x20100 | kLogModeDontExtractStacktrace, contextInstanceID, 0, nullptr);
}

void GetExceptionMessageAndStackTrace(ScriptingExceptionPtr exception, ScriptingExceptionInfo& info)
{
    if (exception == nullptr)
        return;
    ScriptingMethodPtr extract = GetCoreScriptingClasses().stackTraceUtilityExtractStringFromExceptionInternal;
    if (extract == nullptr)
    {
        // Without the managed helper the class and message still say what
        // went wrong.
        info.message = vo::ClassGetFullName(exception->klass);
        info.message += ": ";
        info.message += ScriptingStringToCppString(exception->message);
        info.errorNumber = 0;
        info.file = kNoFileOnThisRuntime;
        info.line = -1;
        return;
    }
    ScriptingObjectPtr message = nullptr;
    ScriptingObjectPtr stackTrace = nullptr;
    ScriptingMethodCall call(extract);
    // With logging on, an exception thrown by the helper would go to LogScriptingException, which
    // calls this function again, and could recurse without end. Taking it in a cell of its own
    // below also keeps it from being fatal.
    call.SetLogExceptions(false);
    call.Arguments().AddObject(exception);
    call.Arguments().AddOutParameter(&message);
    call.Arguments().AddOutParameter(&stackTrace);
    ScriptingExceptionPtr thrown = nullptr;
    call.Invoke(&thrown);
    if (thrown != nullptr)
    {
        core::string error = "Couldn't extract exception string from exception (another exception of class '";
        error += thrown->klass->name;
        error += "' was thrown while processing the stack trace)";
        LogString(error.c_str(), __FILE__, __LINE__, kLogModeError);
        return;
    }
    info.message = ScriptingStringToCppString(static_cast<ScriptingStringPtr>(message));
    info.stackTrace = ScriptingStringToCppString(static_cast<ScriptingStringPtr>(stackTrace));
    PostprocessScriptingStacktrace(info.stackTrace, info.strippedStackTrace);
    info.errorNumber = 0;
    info.file = kNoFileOnThisRuntime;
    info.line = -1;
}

// The result is written only when the managed helper succeeds; without the helper, or when it
// throws, out keeps its old value.
void PostprocessScriptingStacktrace(const core::string& stackTrace, core::string& out)
{
    const CoreScriptingClasses& classes = GetCoreScriptingClasses();
    // Set once, when the helper is there: a stack trace processed before the
    // core module is loaded must not use up the one call.
    if (!s_ProjectFolderSet && classes.stackTraceUtilitySetProjectFolder != nullptr)
    {
        // Set before the call, so a helper that throws is not tried again for every later trace.
        s_ProjectFolderSet = true;
        ScriptingMethodCall call(classes.stackTraceUtilitySetProjectFolder);
        call.SetLogExceptions(false);
        call.Arguments().AddString("VO2ZOZTOBEIMPLEMENTED");
        ScriptingExceptionPtr ignored = nullptr;
        call.Invoke(&ignored);
    }
    if (classes.stackTraceUtilityPostprocessStacktrace == nullptr)
        return;
    ScriptingMethodCall call(classes.stackTraceUtilityPostprocessStacktrace);
    call.SetLogExceptions(false);
    call.Arguments().AddString(stackTrace.c_str());
    call.Arguments().AddBoolean(1);
    ScriptingExceptionPtr thrown = nullptr;
    ScriptingObjectPtr result = call.Invoke(&thrown);
    if (thrown != nullptr)
    {
        ConsolePrintf("Failed to postprocess stacktrace\n");
        return;
    }
    out = ScriptingStringToCppString(static_cast<ScriptingStringPtr>(result));
}

void ExtractScriptingStacktraceForLog(const char* message, core::string& strippedStackTrace,
                                      core::string& stackTrace, int32_t errorNumber, core::string& file,
                                      int32_t& line, int32_t mode, int32_t instanceID)
{
    // A thread not attached to the runtime must not call managed code, so its entries go without a
    // trace.
    if ((mode & kLogModeDontExtractStacktrace) != 0 || !ScriptingIsThreadAttached())
        return;
    ScriptingMethodPtr method = GetCoreScriptingClasses().stackTraceUtilityExtractStackTrace;
    if (method == nullptr)
        return;
    vo::Vo2ZozObject* thrown = nullptr;
    // Called directly instead of through ScriptingMethodCall, so an exception here is neither
    // logged as one nor fatal. The two nulls stand for no target and no arguments.
    ScriptingObjectPtr result = vo::RuntimeInvoke(method, nullptr, nullptr, &thrown);
    if (thrown != nullptr)
    {
        ConsolePrintf("Failed to extract vo2zoz stacktrace from Log message\n");
        return;
    }
    stackTrace = ScriptingStringToCppString(static_cast<ScriptingStringPtr>(result));
    if (stackTrace.empty())
        return;
    if ((mode & 0x4000) == 0)
    {
        core::string withPlace = stackTrace;
        withPlace += "\n[";
        withPlace += file;
        withPlace += " line ";
        char number[16];
        snprintf(number, sizeof(number), "%d", line);
        withPlace += number;
        withPlace += "]";
        stackTrace = withPlace;
    }
    PostprocessScriptingStacktrace(stackTrace, strippedStackTrace);
}
