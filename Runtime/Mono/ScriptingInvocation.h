// Calls from native code into managed methods, and what happens to a managed
// exception that reaches native code: it is turned into text by the managed
// StackTraceUtility (when present) and logged as a log entry of type
// exception.
#pragma once

#include "Runtime/Mono/ScriptingArgumentList.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Utilities/CoreString.h"

// Whether an exception that no caller takes ends the process after it was
// logged (handed to the domain's unhandled-exception processing, then
// abort). On by default, as in the release player; tests switch it off.
// Main thread, at start-up.
void SetScriptingExceptionsFatal(bool fatal);
bool GetScriptingExceptionsFatal();

// The runtime's invoke: with conversion the arguments are objects (boxed for
// value-type parameters) converted to the parameter types; without, they are
// passed as laid out by the argument list.
ScriptingObjectPtr ScriptingInvokeRuntimeMethod(ScriptingMethodPtr method, void* target,
                                                ScriptingArgumentList& arguments, ScriptingExceptionPtr* exception,
                                                bool convertArguments);

// One call, on the caller's stack for the duration of the call.
class ScriptingMethodCall
{
public:
    // A static call of method.
    explicit ScriptingMethodCall(ScriptingMethodPtr method);
    ScriptingMethodCall(ScriptingObjectPtr target, ScriptingMethodPtr method);

    static ScriptingMethodCall ScriptingMethodCallOnObject(ScriptingObjectPtr target, ScriptingMethodPtr method);
    // The method of that name on the object's class (any parameter count).
    static ScriptingMethodCall ScriptingMethodCallByName(ScriptingObjectPtr target, const char* methodName);
    static ScriptingMethodCall ScriptingMethodCallOnClass(ScriptingClassPtr klass, const char* methodName);
    // Class and method by name; either may be missing, which leaves the
    // method null (Invoke then calls nothing).
    static ScriptingMethodCall ScriptingMethodCallByClassName(const char* assemblyFileName, const char* namespaze,
                                                              const char* className, const char* methodName);

    // Runs the call. An exception comes back in *exception (null when none);
    // it is logged when log exceptions is set. A caller that passes no
    // exception cell takes no exception: with the fatal setting on, such an
    // exception ends the process after it was logged. Returns the result
    // (boxed for value types), null on an exception or without a method.
    ScriptingObjectPtr Invoke(ScriptingExceptionPtr* exception = nullptr, bool convertArguments = false);
    int32_t InvokeInt(ScriptingExceptionPtr* exception = nullptr);
    bool InvokeBoolean(ScriptingExceptionPtr* exception = nullptr);
    ScriptingStringPtr InvokeString(ScriptingExceptionPtr* exception = nullptr);
    // Drops arguments beyond the method's parameter count; returns it.
    int AdjustArgumentCount();
    // Invoke without conversion when the argument count equals the method's
    // parameter count; otherwise calls nothing and returns null.
    ScriptingObjectPtr InvokeIfArgumentsMatch(ScriptingExceptionPtr* exception = nullptr);

    ScriptingArgumentList& Arguments() { return m_Arguments; }
    ScriptingMethodPtr GetMethod() const { return m_Method; }
    void SetValueTarget(void* valueData) { m_ValueTarget = valueData; }
    void SetLogContext(int32_t instanceID) { m_LogContext = instanceID; }
    void SetLogExceptions(bool log) { m_LogExceptions = log; }

private:
    ScriptingArgumentList m_Arguments;
    ScriptingMethodPtr m_Method;
    ScriptingObjectPtr m_Target;
    void* m_ValueTarget;
    int32_t m_LogContext;
    bool m_LogExceptions;
};

struct ScriptingExceptionInfo
{
    core::string message;
    core::string strippedStackTrace;
    core::string stackTrace;
    int32_t errorNumber = 0;
    core::string file;
    int32_t line = 0;
};

// Logs exception as an entry of type exception (mode 0x20100) for the
// engine object contextInstanceID, the message preceded by prefix when given.
void LogScriptingException(ScriptingExceptionPtr exception, int32_t contextInstanceID, const char* prefix,
                           bool forwardToLogHandlers);
void GetExceptionMessageAndStackTrace(ScriptingExceptionPtr exception, ScriptingExceptionInfo& info);
void PostprocessScriptingStacktrace(const core::string& stackTrace, core::string& out);
// The log pipeline's stack-trace hook (ScriptingStackTraceCallback).
void ExtractScriptingStacktraceForLog(const char* message, core::string& strippedStackTrace,
                                      core::string& stackTrace, int32_t errorNumber, core::string& file,
                                      int32_t& line, int32_t mode, int32_t instanceID);
