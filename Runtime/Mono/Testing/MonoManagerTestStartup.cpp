/*
 * Brings up the engine classes, the scripting runtime and one mono manager for a test suite, and
 * takes the manager down again. Order matters: classes and runtime first, then assembly
 * registration, then the manager, whose list of names is filled before it awakes. The suite
 * fixture keeps that manager in a static shared by its tests and adds internal calls and component
 * hooks on top. Objects a test owns are remembered by instance ID and destroyed after it.
 */
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"

#include "Managed/DorodEngine/AnimationModule/AnimationModule.h"
#include "Managed/DorodEngine/AudioModule/AudioModule.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/ParticleSystemModule/ParticleSystemModule.h"
#include "Managed/DorodEngine/ParticlesLegacyModule/ParticlesLegacyModule.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

MonoManager* StartMonoManagerForTests(const char* gameAssembly, ScriptingAssemblyClassRegistration registerClasses,
                                      void (*beforeAwake)())
{
    StartEngineClassesForTests();
    FillManagerClassTable();
    if (!InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr))
    {
        ADD_FAILURE() << "the scripting runtime did not start";
        return nullptr;
    }
    RegisterManagedAssemblies();
    if (gameAssembly != nullptr)
        RegisterCompiledScriptingAssembly(gameAssembly, registerClasses);
    if (beforeAwake != nullptr)
        beforeAwake();
    auto* manager = static_cast<MonoManager*>(Object::Produce(TypeOf<MonoManager>(), TypeOf<MonoManager>(),
                                                              kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    if (manager == nullptr)
    {
        ADD_FAILURE() << "no MonoManager was produced";
        return nullptr;
    }
    // The list must be complete before AwakeAfterLoad runs below; the test's own assembly goes
    // last, after these six.
    manager->m_AssemblyNames.push_back(core::string("DorodEngine.dll"));
    manager->m_AssemblyNames.push_back(core::string(DorodEngine::kCoreModuleAssembly));
    manager->m_AssemblyNames.push_back(core::string(DorodEngine::kAnimationModuleAssembly));
    manager->m_AssemblyNames.push_back(core::string(DorodEngine::kAudioModuleAssembly));
    manager->m_AssemblyNames.push_back(core::string(DorodEngine::kParticleSystemModuleAssembly));
    manager->m_AssemblyNames.push_back(core::string(DorodEngine::kParticlesLegacyModuleAssembly));
    if (gameAssembly != nullptr)
        manager->m_AssemblyNames.push_back(core::string(gameAssembly));
    // A refused manager sits in no slot that would later release it, so it is destroyed here.
    if (!SetGameManager(kMonoManager, manager))
    {
        ADD_FAILURE() << "the MonoManager was not taken as the game manager";
        DestroySingleObject(manager);
        return nullptr;
    }
    {
        LogCapture missingRows;
        manager->AwakeAfterLoad(0);
    }
    return manager;
}

void StopMonoManagerForTests(MonoManager*& manager)
{
    // The slot is emptied first so that it does not point at a destroyed manager.
    SetGameManager(kMonoManager, nullptr);
    DestroySingleObject(manager);
    manager = nullptr;
}

void EngineScriptingTest::StartEngineScripting(const char* gameAssembly,
                                               ScriptingAssemblyClassRegistration registerClasses)
{
    s_Manager = StartMonoManagerForTests(gameAssembly, registerClasses);
    if (s_Manager == nullptr)
        return;
    RegisterAllInternalCalls();
    InstallScriptComponentHooks();
}

void EngineScriptingTest::StopEngineScripting()
{
    // Undoes the start in reverse: the hooks come out while the manager still exists.
    RemoveScriptComponentHooks();
    StopMonoManagerForTests(s_Manager);
}

void EngineScriptingTest::DestroyOwnedObjects()
{
    // Each ID is looked up again because a test may have destroyed its object already, or an
    // earlier pass of this loop may have; an ID no longer found is skipped.
    for (InstanceID id : m_Owned)
        if (Object* o = FindObjectInRegistry(id))
            DestroyObjectHighLevel(o);
    m_Owned.clear();
}
