// The lights and light probes as the player loop reaches them before culling.
// The lighting subsystem installs its manager into the slot; until then the
// slot is empty and nothing is updated. This base manages no lights.
#pragma once

class LightManager
{
public:
    LightManager() = default;
    virtual ~LightManager() {}
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Brings the lights and light probes up to date for this frame's culling.
    virtual void UpdateBeforeCulling() {}
};

// The installed manager, or null. The slot does not own it. Main thread.
LightManager* GetLightManagerPtr();
void SetLightManager(LightManager* manager);
