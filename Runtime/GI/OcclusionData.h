// Small lookups of the render manager's occlusion set-up and of the light
// code: the scene's occlusion-culling settings (game-manager slot 24), the
// table of scenes in the occlusion data, the render manager, and the light
// texture's interned property name. Main thread.
#pragma once

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class GameManager;
class RenderManager;

// One scene of the occlusion data: where its renderers start in the
// combined renderer list and how many it has, two further values, and the
// scene's 128-bit identifier as four words.
struct OcclusionScene
{
    int32_t indexRenderers;
    int32_t sizeRenderers;
    int32_t indexPortals;
    int32_t sizePortals;
    uint32_t scene[4];
};
static_assert(sizeof(OcclusionScene) == 32, "32 bytes a scene");

struct OcclusionData
{
    dynamic_array<OcclusionScene> scenes;

    // The first scene whose four identifier words all equal scene's, or null
    // (also for an empty table).
    static const OcclusionScene* FindScene(const OcclusionData& data, const uint32_t scene[4]);
    // The renderer counts of all scenes summed (0 for an empty table).
    static int32_t GetTotalRendererCount(const OcclusionData& data);
};

// The occlusion-culling settings in game-manager slot 24, or null when the
// slot is empty; the unchecked form reads the table directly.
GameManager* GetOcclusionCullingSettings();
GameManager* GetOcclusionCullingSettingsUnchecked();

// The installed render manager, or null.
RenderManager* GetRenderManager();

// "_LightTexture0", interned once at start-up.
const FastPropertyName& GetLightTexture0PropertyName();
