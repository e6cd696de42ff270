/*
 * Builds cloud service handlers on demand, steps the listed ones and lets go of them all at
 * teardown. The player loop calls a plain function that looks the manager up in the game-manager
 * table and runs its Update, so the callback holds no pointer to an instance. The map and the
 * update list refer to the same handlers by raw pointer, and a handler's code may change either
 * one during a call, so the loops here walk copies.
 */
#include "Modules/DorodConnect/CloudWebServicesManager.h"

#include "Modules/DorodConnect/CloudServiceHandler.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"

#include <algorithm>
#include <vector>

DOROD_IMPLEMENT_OBJECT(CloudWebServicesManager)

namespace
{
constexpr int kCloudWebServicesManagerIndex = 19;
}

CloudWebServicesManager::CloudWebServicesManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
    GetPlayerLoopCallbacks().cloudWebServicesUpdate = &CloudWebServicesUpdateStep;
}

CloudWebServicesManager::~CloudWebServicesManager()
{
    ReleaseAll();
}

CloudWebServicesManager::Handler* CloudWebServicesManager::GetOrCreateHandler(int32_t kind)
{
    auto found = m_Handlers.find(kind);
    if (found != m_Handlers.end())
        return found->second;
    // Tested only after the lookup, so a handler already in the map is returned for whatever kind
    // it is stored under.
    if (kind == DorodEngine::CloudWebService::kCloudServiceUnknownType ||
        kind == DorodEngine::CloudWebService::kCloudServiceKindCount)
        return nullptr;
    Handler* handler = Handler::Create(this, kind);
    if (handler != nullptr)
        m_Handlers[kind] = handler;
    return handler;
}

void CloudWebServicesManager::Update()
{
    // A handler's listener may release a handler (and so unlink it) from
    // inside Update: walk a copy and skip those no longer listed.
    const std::vector<Handler*> handlers(m_UpdateList.begin(), m_UpdateList.end());
    for (Handler* handler : handlers)
    {
        // The list test must come first: if A's Update unlinks B, B may be gone, and the short
        // circuit skips it without touching it.
        if (IsInUpdateList(handler) && handler->Update())
            m_UpdateList.remove(handler);
    }
}

void CloudWebServicesManager::ReleaseAll()
{
    // Release may lead back to RemoveHandler, whose erase would invalidate an iterator into
    // m_Handlers itself.
    const std::map<int32_t, Handler*> handlers = m_Handlers;
    for (const auto& entry : handlers)
    {
        // A handler that the client still holds must not reach back into a
        // manager that is going away.
        entry.second->DetachFromManager();
        entry.second->Release();
    }
    m_Handlers.clear();
    m_UpdateList.clear();
}

bool CloudWebServicesManager::IsInUpdateList(const Handler* handler) const
{
    return std::find(m_UpdateList.begin(), m_UpdateList.end(), handler) != m_UpdateList.end();
}

CloudWebServicesManager* GetCloudWebServicesManager()
{
    return static_cast<CloudWebServicesManager*>(GetManagerFromContext(kCloudWebServicesManagerIndex));
}

void CloudWebServicesUpdateStep()
{
    if (CloudWebServicesManager* manager = GetCloudWebServicesManager())
        manager->Update();
}

void RegisterClass_CloudWebServicesManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<CloudWebServicesManager>(301, "CloudWebServicesManager", "");
    RegisterEngineClass(desc);
}
