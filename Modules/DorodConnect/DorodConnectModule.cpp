/*
 * Hooks the connect module into the player's lifecycle: registering only hands over three
 * functions, and nothing is created until the initialize list is invoked.
 */
#include "Modules/DorodConnect/DorodConnectModule.h"

#include "Modules/DorodConnect/DorodConnectClient.h"
#include "Modules/DorodConnect/DorodConnectService.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"

namespace DorodEngine::Connect
{
namespace
{
void InitializeConnectModule()
{
    DorodConnectService::Create();
    DorodConnectClient::Create();
}

void ConnectModuleReserved()
{
}

void CleanupConnectModule()
{
    // Reverse of the creation order, so the service still exists while the client is torn down.
    DorodConnectClient::Destroy();
    DorodConnectService::Destroy();
}
} // namespace

void RegisterDorodConnectModule(ModuleLifecycleCallbacks& callbacks)
{
    callbacks.initialize.Register(&InitializeConnectModule);
    callbacks.reserved.Register(&ConnectModuleReserved);
    callbacks.cleanup.Register(&CleanupConnectModule);
}
} // namespace DorodEngine::Connect
