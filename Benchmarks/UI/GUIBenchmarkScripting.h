#pragma once

// The scripting start-up the GUI benchmarks share: the engine's classes, the
// managed runtime with the engine, core and IMGUI assemblies, the mono
// manager and every internal call. Made once a process.
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/IMGUIModule/IMGUIModule.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptComponentHooks.h"

// True on the first call, when the caller registers its own classes.
inline bool StartGUIBenchmarkScripting()
{
    static bool s_Started = false;
    if (s_Started)
        return false;
    s_Started = true;
    StartEngineClassesForTests();
    FillManagerClassTable();
    InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr);
    RegisterManagedAssemblies();
    MonoManager* manager = static_cast<MonoManager*>(Object::Produce(
        TypeOf<MonoManager>(), TypeOf<MonoManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    manager->m_AssemblyNames.push_back(core::string("DorodEngine.dll"));
    manager->m_AssemblyNames.push_back(core::string(DorodEngine::kCoreModuleAssembly));
    manager->m_AssemblyNames.push_back(core::string(DorodEngine::kIMGUIModuleAssembly));
    SetGameManager(kMonoManager, manager);
    manager->AwakeAfterLoad(0);
    RegisterAllInternalCalls();
    InstallScriptComponentHooks();
    return true;
}
