/*
 * Runs the object-system start-up inside the initialiser of a function-local static, so the first
 * call does the work and later calls return at once. Classes added by tests wait in a list until
 * that first call.
 */
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"

#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Engine/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/Renames.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
std::vector<void (*)()>& TestClassRegistrations()
{
    // A function-local static exists on first use, so static initialisers in other files can add
    // to it in whatever order they run.
    static std::vector<void (*)()> registrations;
    return registrations;
}
} // namespace

void AddTestClassRegistration(void (*registration)())
{
    std::vector<void (*)()>& registrations = TestClassRegistrations();
    if (std::find(registrations.begin(), registrations.end(), registration) == registrations.end())
        registrations.push_back(registration);
}

void StartEngineClassesForTests()
{
    static const bool started = [] {
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        StartBatchDeleteThread();
        RegisterEngineClasses();
        // Has to come before InitializeAllTypes, which numbers the classes once: a class
        // registered later would stay unnumbered and fail class tests.
        for (void (*registration)() : TestClassRegistrations())
            registration();
        GetTypeRegistry().InitializeAllTypes();
        FillManagerClassTable();
        GetMessageHandler().Initialize(GetTypeRegistry(), TypeOf<Object>());
        RegisterAllFieldRenames();
        GetTypeRegistry().RunInitializeClassCallbacks();
        GetMessageHandler().ResolveCallbacks();
        return true;
    }();
    (void)started;
}
