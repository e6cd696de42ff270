// The scripting start-up of the benchmarks that run managed code: the
// engine's classes, the manager class table, the managed runtime and the
// managed assemblies' registrations, a mono manager over "DorodEngine.dll",
// the core module and the caller's further assemblies, awoken and set as the
// game manager, every internal call and the script component hooks.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptComponentHooks.h"

#include <initializer_list>

// Once a process: the first call starts everything above, then runs
// afterStart (the program's own classes and managers); it and every later
// call return whether the runtime started.
inline bool StartBenchmarkScripting(std::initializer_list<const char*> moreAssemblies = {},
                                    void (*afterStart)() = nullptr)
{
    static bool s_Started = false;
    static bool s_Ok = false;
    if (s_Started)
        return s_Ok;
    s_Started = true;
    StartEngineClassesForTests();
    FillManagerClassTable();
    if (!InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr))
        return false;
    RegisterManagedAssemblies();
    auto* manager = static_cast<MonoManager*>(Object::Produce(TypeOf<MonoManager>(), TypeOf<MonoManager>(),
                                                              kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    manager->m_AssemblyNames.push_back(core::string("DorodEngine.dll"));
    manager->m_AssemblyNames.push_back(core::string(DorodEngine::kCoreModuleAssembly));
    for (const char* name : moreAssemblies)
        manager->m_AssemblyNames.push_back(core::string(name));
    SetGameManager(kMonoManager, manager);
    manager->AwakeAfterLoad(0);
    RegisterAllInternalCalls();
    InstallScriptComponentHooks();
    if (afterStart != nullptr)
        afterStart();
    s_Ok = true;
    return true;
}
