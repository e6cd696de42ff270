// CloudWebServicesManager (ClassID 301, game-manager index 19): keeps one
// cloud service handler per service kind (the map holds one reference on
// each) and drives the initialised ones once a frame from the player loop's
// cloud-web-services step, which its construction installs. Destroying it
// releases the map's references. Main thread.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"

#include <list>
#include <map>

namespace DorodEngine::CloudWebService
{
class CloudServiceHandler;
}

class CloudWebServicesManager : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(CloudWebServicesManager, GlobalGameManager)
public:
    typedef DorodEngine::CloudWebService::CloudServiceHandler Handler;

    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    CloudWebServicesManager(MemLabel label, ObjectCreationMode mode);
    ~CloudWebServicesManager() override;

    // The kind's handler; a new one (one reference, the map's) for kinds 1
    // and 2, null for the others when none exists. A caller that keeps it
    // adds its own reference.
    Handler* GetOrCreateHandler(int32_t kind);
    // The per-frame step: every listed handler's Update, dropping those that
    // answer true.
    void Update();
    // Releases the map's reference on every handler (over a copy of the
    // map), then empties the map and the update list.
    void ReleaseAll();

    // The handlers' side.
    void AddToUpdateList(Handler* handler) { m_UpdateList.push_back(handler); }
    void RemoveFromUpdateList(Handler* handler) { m_UpdateList.remove(handler); }
    void RemoveHandler(int32_t kind) { m_Handlers.erase(kind); }
    size_t GetUpdateListSize() const { return m_UpdateList.size(); }
    size_t GetHandlerCount() const { return m_Handlers.size(); }
    bool IsInUpdateList(const Handler* handler) const;

private:
    std::map<int32_t, Handler*> m_Handlers;
    std::list<Handler*> m_UpdateList;
};

// The manager from the game-manager table (index 19), null when not loaded.
CloudWebServicesManager* GetCloudWebServicesManager();
// The player loop's cloud-web-services step.
void CloudWebServicesUpdateStep();
