// The connect module's life in the player: module initialize makes the
// analytics session tracker, module clean-up destroys it. Main thread.
#pragma once

class ModuleLifecycleCallbacks;

namespace DorodEngine::Connect
{
void RegisterDorodConnectModule(ModuleLifecycleCallbacks& callbacks);
}
