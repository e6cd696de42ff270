// dorod-databuilder <description.json> <Data folder>
//
// Writes the player's Data folder for a game description. Exit status 0 on
// success; 1 when the description is malformed (the message names the line
// and column of a syntax error, or the key of a wrong value) or a file cannot
// be written; 2 for wrong arguments.
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/GameDescription.h"

#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Engine/RegisterEngineClasses.h"
#include "Runtime/Serialize/Renames.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <cstdio>
#include <string>

namespace
{
// The part of the engine's start without graphics that creating and writing
// objects needs: registries, the engine classes and their numbering, the
// game-manager class table, messages, renames and the class callbacks.
void StartEngineClasses()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    StartBatchDeleteThread();
    RegisterEngineClasses();
    GetTypeRegistry().InitializeAllTypes();
    FillManagerClassTable();
    GetMessageHandler().Initialize(GetTypeRegistry(), TypeOf<Object>());
    RegisterAllFieldRenames();
    GetTypeRegistry().RunInitializeClassCallbacks();
    GetMessageHandler().ResolveCallbacks();
}
} // namespace

int main(int argc, char** argv)
{
    // First: until the main thread is known every shader property name is
    // taken for a static one and kept, by address, for later (reading the
    // description names properties from the stack).
    Thread::SetCurrentThreadAsMainThread();
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <description.json> <Data folder>\n", argc > 0 ? argv[0] : "dorod-databuilder");
        return 2;
    }
    databuilder::GameDescription description;
    std::string error;
    if (!databuilder::LoadGameDescription(argv[1], description, error))
    {
        std::fprintf(stderr, "dorod-databuilder: %s\n", error.c_str());
        return 1;
    }
    StartEngineClasses();
    if (!databuilder::StartBuilderScripting())
    {
        std::fprintf(stderr, "dorod-databuilder: the scripting runtime did not start\n");
        StopBatchDeleteThread();
        return 1;
    }
    const bool built = databuilder::BuildDataFolder(description, argv[2], error);
    StopBatchDeleteThread();
    if (!built)
    {
        std::fprintf(stderr, "dorod-databuilder: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::printf("dorod-databuilder: wrote %s (%zu scenes)\n", argv[2], description.scenes.size());
    return 0;
}
