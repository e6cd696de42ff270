// Registration of internal calls: the native functions behind the managed
// engine API's methods that have no managed body.
//
// Each native is registered under its internal-call name, the managed class's
// full name and the method name joined by two colons, without a parameter
// list ("DorodEngine.Transform::INTERNAL_get_position"). A managed wrapper
// asks for its native by its signature form (the name followed by the
// parameter types, "DorodEngine.Input::INTERNAL_CALL_GetTouch(System.Int32,
// DorodEngine.Touch&)"): the runtime looks the whole text up, then the text
// before the first "(", and raises System.MissingMethodException with the
// signature as its message when neither is registered.
//
// The table is filled once, on the main thread, while the scripting runtime
// starts and before any managed code runs; afterwards it is only read. There
// is no unregistration.
#pragma once

#include <cstddef>

// One entry of a registration list.
struct ScriptingInternalCallEntry
{
    const char* name;
    const void* function;
};

// Registers function under name. A name registered again keeps the later
// function. A null name or function registers nothing and logs an error.
// Main thread, during start-up.
void ScriptingAddInternalCall(const char* name, const void* function);
void ScriptingAddInternalCalls(const ScriptingInternalCallEntry* entries, size_t count);

// Told each name as it is added, before the table changes (null: nobody).
// Tests use it to find a name that two registration lists both add.
typedef void (*ScriptingInternalCallAddHook)(const char* name);
void SetScriptingInternalCallAddHook(ScriptingInternalCallAddHook hook);

// The native registered under a name or signature form (see above), null when
// none. Any thread.
const void* ScriptingResolveInternalCall(const char* signature);

// The routine that registers every internal call of the engine lives at the
// top of the library graph, since the bindings live in many libraries
// (Runtime/Engine's RegisterAllInternalCalls); the player hands it to
// SetScriptingInternalCallRegistration (MonoManager.h), and
// InitializeScriptingRuntime runs it before the runtime starts.

// The natives of the scripting bridge itself, one entry per name, in the
// order of the registration list (classes in case-insensitive alphabetical
// order of their full names, each class's methods in declaration order).
void RegisterInternalCalls_ScriptingBridge();
