#include "Runtime/Serialize/PersistentManager.h"

#include <atomic>

namespace
{
// Installed at start-up on the main thread; read from the loading thread too.
std::atomic<PersistentManager*> g_PersistentManager{nullptr};
} // namespace

PersistentManager* GetPersistentManagerPtr()
{
    return g_PersistentManager.load(std::memory_order_acquire);
}

void SetPersistentManager(PersistentManager* manager)
{
    g_PersistentManager.store(manager, std::memory_order_release);
}
