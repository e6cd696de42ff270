// Knows every live web request, so that shutdown can abort them. One for the
// module; requests are refused before the module initialises it and after
// its shutdown.
#pragma once

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/DynamicArray.h"

class DorodWebRequest;

class DorodWebRequestManager
{
public:
    DorodWebRequestManager() : m_Requests(kMemWebRequest) {}
    virtual ~DorodWebRequestManager() = default;
    // Start and stop hooks of the platform; nothing to do here.
    virtual void OnStart() {}
    virtual void OnStop() {}

    // Runs the start hook and marks the manager initialised (once).
    void Initialize();
    // Aborts every live request that is sending, runs the stop hook and
    // clears the flag.
    void Shutdown();
    bool IsInitialized() const { return m_Initialized; }

    // A new request (one reference, idle), or null after logging "Cannot
    // create web request without initializing the system".
    DorodWebRequest* CreateRequest();
    void Unregister(DorodWebRequest* request);
    size_t GetLiveRequestCount() const;

private:
    bool m_Initialized = false;
    dynamic_array<DorodWebRequest*> m_Requests;
    mutable Mutex m_RequestListLock;
};

DorodWebRequestManager& GetDorodWebRequestManager();

class ModuleLifecycleCallbacks;
// Registers the module's initialisation (manager start, player-loop slot 12)
// and clean-up (manager shutdown).
void RegisterDorodWebRequestModule(ModuleLifecycleCallbacks& callbacks);
void InitializeDorodWebRequestModule();
void CleanupDorodWebRequestModule();
