// Raising managed exceptions from native code that a script called.
//
// Bindings that must fail loudly (a bad argument from a script) raise an
// ArgumentException or a DorodException in the calling script. The exceptions
// themselves belong to the scripting runtime: the scripting bridge installs
// its raiser with SetScriptingExceptionRaiser at start-up, and that raiser
// normally does not return (the managed exception travels as a C++ exception
// of the scripting-runtime layer). Until a raiser is installed (and in a
// player without scripting) the message is logged as an error instead and the
// call returns, so callers always go on to return a harmless result.
#pragma once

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

// Formats the message printf-style (the text lives under label String until
// the call returns) and raises the managed exception through the
// installed raiser; without one, logs the message as an error (instance ID 0)
// and returns. A null format counts as empty. Main thread; exception-safe
// callers only, since the raiser may throw.
void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseDorodException(const char* format, ...) __attribute__((format(printf, 1, 2)));
