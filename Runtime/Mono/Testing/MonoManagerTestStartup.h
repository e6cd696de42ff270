// The scripting side of the fixtures that run managed code against engine
// objects: the engine classes, the scripting runtime with the engine's
// managed assemblies (and, when given, one game assembly of the test's own
// classes), and a mono manager over them, awoken and set as the game manager;
// and a fixture of suites that call natives on engine objects.
#pragma once

#include "Runtime/Mono/MonoManager.h"

#include <gtest/gtest.h>

#include <vector>

// Starts everything above (the engine classes and the runtime once per
// process) and returns the awoken manager, or nullptr after a test failure
// saying which step failed. The log of the awake (rows the core module lacks)
// is swallowed. `gameAssembly`, when not null, is registered with
// `registerClasses` and loaded after the engine's assemblies. `beforeAwake`,
// when not null, runs once the assemblies are registered, before the manager
// is made (what must be in place before it builds its class tables).
MonoManager* StartMonoManagerForTests(const char* gameAssembly = nullptr,
                                      ScriptingAssemblyClassRegistration registerClasses = nullptr,
                                      void (*beforeAwake)() = nullptr);

// Clears the game manager slot and destroys `manager`; sets it to null.
void StopMonoManagerForTests(MonoManager*& manager);

// A suite whose tests call natives and managed code on engine objects: the
// manager above with every internal call registered and the script component
// hooks installed for the suite, and the objects each test owns destroyed
// after it.
class EngineScriptingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineScripting(); }
    static void TearDownTestSuite() { StopEngineScripting(); }
    void TearDown() override { DestroyOwnedObjects(); }

    // The suite's start-up with an optional game assembly (see
    // StartMonoManagerForTests); s_Manager stays null when it failed.
    static void StartEngineScripting(const char* gameAssembly = nullptr,
                                     ScriptingAssemblyClassRegistration registerClasses = nullptr);
    static void StopEngineScripting();

    // The object is destroyed after the test (when it still lives then).
    template <class T> T* Own(T* object)
    {
        m_Owned.push_back(object->GetInstanceID());
        return object;
    }
    void DestroyOwnedObjects();

    static inline MonoManager* s_Manager = nullptr;
    std::vector<InstanceID> m_Owned;
};
