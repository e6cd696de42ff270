// The connect module's life in the player: module initialize makes the
// analytics session tracker and then the client, module clean-up destroys
// the client and then the tracker. Main thread.
#pragma once

class ModuleLifecycleCallbacks;

namespace DorodEngine::Connect
{
void RegisterDorodConnectModule(ModuleLifecycleCallbacks& callbacks);
}
