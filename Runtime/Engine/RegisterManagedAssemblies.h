// Entering the managed assemblies compiled into the player, so that the mono
// manager opens them by the file names of the global game managers. The
// player calls it at start-up, beside handing the bridge its internal calls:
//
//     SetScriptingInternalCallRegistration(&RegisterAllInternalCalls);
//     RegisterManagedAssemblies();
//     InitializeScriptingRuntime(configDirectory, dataDirectory, argc, argv);
#pragma once

// Enters every assembly of ManagedAssemblyList.h with
// RegisterCompiledScriptingAssembly (an assembly entered before keeps its
// first entry, so a second call changes nothing). Its classes are registered
// when the mono manager first opens it. Main thread, at start-up.
void RegisterManagedAssemblies();
