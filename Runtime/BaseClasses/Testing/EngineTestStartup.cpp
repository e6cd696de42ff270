#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"

#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Engine/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/Renames.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

void StartEngineClassesForTests()
{
    static const bool started = [] {
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        StartBatchDeleteThread();
        RegisterEngineClasses();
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
