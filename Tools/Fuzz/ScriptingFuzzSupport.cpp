/*
 * Runs a one-time start-up in sequence: engine classes, scripting runtime, assembly registration,
 * then a MonoManager that is given its assembly names, installed under kMonoManager and awoken. A
 * static flag turns later calls away.
 */
#include "Tools/Fuzz/ScriptingFuzzSupport.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"

#include <cstdlib>

void StartScriptingForFuzzing(const char* assembly, vo::ImageInfo* (*registerClasses)())
{
    static bool s_Done = false;
    if (s_Done)
        return;
    // Set before the work, so a start-up that is left part way is not run again by the next call.
    s_Done = true;
    StartEngineClassesForTests();
    InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr);
    RegisterManagedAssemblies();
    // With an assembly name, registerClasses must not be null, as it is called unchecked.
    if (assembly != nullptr)
    {
        registerClasses();
        RegisterCompiledScriptingAssembly(assembly, registerClasses);
    }
    SetScriptingExceptionsFatal(false);
    auto* manager = static_cast<MonoManager*>(
        Object::Produce(TypeOf<MonoManager>(), TypeOf<MonoManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    // The list is filled before AwakeAfterLoad, so the manager has its names when it awakes.
    manager->m_AssemblyNames.push_back(core::string("DorodEngine.dll"));
    manager->m_AssemblyNames.push_back(core::string(DorodEngine::kCoreModuleAssembly));
    if (assembly != nullptr)
        manager->m_AssemblyNames.push_back(core::string(assembly));
    SetGameManager(kMonoManager, manager);
    manager->AwakeAfterLoad(0);
    std::atexit(&CleanupFieldTransferRegistry);
}
