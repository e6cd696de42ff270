// Registration of every internal call of the engine. It sits at the top of
// the library graph (DorodEngine links every library with bindings), and the
// player hands it to the scripting bridge before it starts the scripting
// runtime:
//
//     SetScriptingInternalCallRegistration(&RegisterAllInternalCalls);
//     InitializeScriptingRuntime(configDirectory, dataDirectory, argc, argv);
//
// so that the table is complete before the root domain exists and any
// managed code runs.
#pragma once

#include "Runtime/Engine/InternalCallModuleList.h"

// Runs every registration function of InternalCallModuleList.h. Registering
// a name again replaces its function with the same one, so a second call
// changes nothing. Main thread, at start-up.
void RegisterAllInternalCalls();

#define DOROD_DECLARE_REGISTER_INTERNAL_CALLS(NAME) void RegisterInternalCalls_##NAME();
DOROD_INTERNAL_CALL_MODULE_LIST(DOROD_DECLARE_REGISTER_INTERNAL_CALLS)
#undef DOROD_DECLARE_REGISTER_INTERNAL_CALLS
