/*
 * Answers small queries on a scene table passed by the caller and on engine globals: the table
 * functions scan the scenes linearly and keep no state, while the getters hand back what the
 * manager table, the render manager pointer and one static name already hold.
 */
#include "Runtime/GI/OcclusionData.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/RenderManager.h"

namespace
{
// Interned when the property-name registry starts (a static request).
struct LightTexture0Name
{
    FastPropertyName name;
    LightTexture0Name() { name.Init("_LightTexture0"); }
};
LightTexture0Name s_LightTexture0Name;
} // namespace

const OcclusionScene* OcclusionData::FindScene(const OcclusionData& data, const uint32_t scene[4])
{
    // The result points into data.scenes, so growing the table afterwards can leave it dangling.
    for (const OcclusionScene& entry : data.scenes)
        if (entry.scene[0] == scene[0] && entry.scene[1] == scene[1] && entry.scene[2] == scene[2] &&
            entry.scene[3] == scene[3])
            return &entry;
    return nullptr;
}

int32_t OcclusionData::GetTotalRendererCount(const OcclusionData& data)
{
    int32_t total = 0;
    for (const OcclusionScene& entry : data.scenes)
        total += entry.sizeRenderers;
    return total;
}

GameManager* GetOcclusionCullingSettings()
{
    return GetGameManager(kOcclusionCullingSettings);
}

GameManager* GetOcclusionCullingSettingsUnchecked()
{
    return GetGameManagerTable().m_Managers[kOcclusionCullingSettings];
}

RenderManager* GetRenderManager()
{
    return GetRenderManagerPtr();
}

const FastPropertyName& GetLightTexture0PropertyName()
{
    return s_LightTexture0Name.name;
}
