// Raising managed exceptions from native code that a script called.
//
// Bindings that must fail loudly (a bad argument from a script, a destroyed
// object) raise a managed exception in the calling script: it travels through
// the native frames as the runtime's C++ exception (vo::ManagedException) and
// reaches the script as if its managed wrapper had thrown it, so callers hold
// nothing across a raise that unwinding would not release. Formatted messages
// are cut to 5119 bytes, on a UTF-8 code-point boundary.
//
// Before the scripting runtime is started (and in a player without
// scripting) there is no managed caller: the message is logged as an error
// instead and the call returns, so callers always go on to return a harmless
// result. Tests may install a raiser of their own for the argument and
// engine exceptions (SetScriptingExceptionRaiser).
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdarg>
#include <cstddef>

enum ScriptingExceptionKind
{
    // System.ArgumentException
    kScriptingArgumentException = 0,
    // DorodEngine.DorodException
    kScriptingDorodException = 1,
};

// Raises a managed exception of kind with the formatted message (valid only
// during the call). May throw the scripting runtime's exception.
typedef void (*ScriptingExceptionRaiser)(ScriptingExceptionKind kind, const char* message);

// Installs (or, with null, removes) the raiser. Main thread, at start-up and
// shutdown only.
void SetScriptingExceptionRaiser(ScriptingExceptionRaiser raiser);
ScriptingExceptionRaiser GetScriptingExceptionRaiser();

// The image in which RaiseDorodException looks up DorodEngine.DorodException:
// the mono manager's assembly at position 1 (the core module), installed
// when it opens its assemblies; null (the default) looks the core module up
// by its file name. Main thread.
void SetDorodExceptionAssembly(ScriptingAssemblyPtr assembly);

// Each formats its message printf-style (a null format counts as empty) and
// raises; see the file comment for the case without a runtime. Exception-safe
// callers only.
void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// DorodEngine.DorodException of the core module (see
// SetDorodExceptionAssembly); System.Exception when it is not there.
void RaiseDorodException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseNullReferenceException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The NullReferenceException with an empty message that bindings raise for a
// null receiver or a destroyed engine object.
void RaiseNullReferenceExceptionForWrapper(ScriptingObjectPtr ignored);
void RaiseIndexOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The named class of namespace "System".
void RaiseSystemException(const char* className, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The named class, looked up in the class library (System.Exception when
// absent).
void RaiseExceptionByName(const char* namespaze, const char* className, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The runtime's ArgumentNullException for parameterName.
void RaiseArgumentNullException(const char* parameterName);
// Raises an exception object built elsewhere (a null one raises
// NullReferenceException, as a managed throw of null does).
void RaiseManagedException(ScriptingObjectPtr exception);

// The value unchanged when not null; NullReferenceException "(null)" when
// null. Bindings use it for required reference arguments.
template <class T> T RaiseIfNull(T value)
{
    if (value == nullptr)
        RaiseNullReferenceException("(null)");
    return value;
}

// Formats into buffer (capacity bytes, at least 1), cutting an over-long text
// on a code-point boundary; the text is always terminated.
void FormatScriptingExceptionMessage(char* buffer, size_t capacity, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
