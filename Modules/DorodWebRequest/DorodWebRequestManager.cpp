#include "Modules/DorodWebRequest/DorodWebRequestManager.h"

#include "Modules/DorodWebRequest/DorodWebRequest.h"
#include "Modules/DorodWebRequest/Internal/WebRequestAllocation.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
DorodWebRequestManager* g_WebRequestManager = nullptr;

void CreateWebRequestManager(void*)
{
    if (g_WebRequestManager == nullptr)
        g_WebRequestManager = WebRequestNew<DorodWebRequestManager>();
}

void DestroyWebRequestManager(void*)
{
    WebRequestDelete(g_WebRequestManager);
    g_WebRequestManager = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_WebRequestManagerRegistration(&CreateWebRequestManager, &DestroyWebRequestManager, 0);

// The module's player-loop step: web requests run on the background worker
// and reach the main thread through its queue, so there is nothing to do.
void WebRequestUpdateStep() {}

void WebRequestModuleNothing() {}
} // namespace

DorodWebRequestManager& GetDorodWebRequestManager()
{
    // Programs without the runtime initialisation (tests) create it on first use.
    if (g_WebRequestManager == nullptr)
        CreateWebRequestManager(nullptr);
    return *g_WebRequestManager;
}

void DorodWebRequestManager::Initialize()
{
    if (m_Initialized)
        return;
    OnStart();
    m_Initialized = true;
}

void DorodWebRequestManager::Shutdown()
{
    if (!m_Initialized)
        return;
    {
        ScopedMutexLock lock(m_RequestListLock);
        for (DorodWebRequest* request : m_Requests)
            if (request->GetState() == kWebRequestStateSending)
                request->Abort();
    }
    OnStop();
    m_Initialized = false;
}

DorodWebRequest* DorodWebRequestManager::CreateRequest()
{
    if (!m_Initialized)
    {
        LogString("Cannot create web request without initializing the system", __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    DorodWebRequest* request = WebRequestNew<DorodWebRequest>();
    ScopedMutexLock lock(m_RequestListLock);
    m_Requests.push_back(request);
    return request;
}

void DorodWebRequestManager::Unregister(DorodWebRequest* request)
{
    ScopedMutexLock lock(m_RequestListLock);
    for (size_t i = 0; i < m_Requests.size(); ++i)
    {
        if (m_Requests[i] != request)
            continue;
        m_Requests[i] = m_Requests.back();
        m_Requests.pop_back();
        return;
    }
}

size_t DorodWebRequestManager::GetLiveRequestCount() const
{
    ScopedMutexLock lock(m_RequestListLock);
    return m_Requests.size();
}

void InitializeDorodWebRequestModule()
{
    GetDorodWebRequestManager().Initialize();
    g_PlayerLoopCallbacks.webRequestUpdate = &WebRequestUpdateStep;
}

void CleanupDorodWebRequestModule()
{
    GetDorodWebRequestManager().Shutdown();
    g_PlayerLoopCallbacks.webRequestUpdate = nullptr;
}

void RegisterDorodWebRequestModule(ModuleLifecycleCallbacks& callbacks)
{
    callbacks.initialize.Register(&InitializeDorodWebRequestModule);
    callbacks.reserved.Register(&WebRequestModuleNothing);
    callbacks.cleanup.Register(&CleanupDorodWebRequestModule);
}
