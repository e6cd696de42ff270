// What the terrain module leaves in the player: its quad-tree node pool, the
// shader property names of terrain details, splat maps and trees, a table of
// 16 slots, and the module's three lifecycle callbacks, which do nothing.
// No terrain component exists in this engine, so the pool and the slots stay
// unused. Start-up and shutdown on the main thread.
#pragma once

#include "Runtime/GfxDevice/FastPropertyName.h"

#include <cstdint>

class MemoryPool;
class ModuleLifecycleCallbacks;

enum
{
    kTerrainSlotCount = 16,
    kQuadTreeNodeRendererBlockSize = 320,
    kQuadTreeNodeRendererBubbleSize = 3600,
};

struct TerrainSlot
{
    int32_t value;
    void* data;
};

// Null before the module's start-up and after its shutdown.
MemoryPool* GetQuadTreeNodeRendererPool();
TerrainSlot* GetTerrainSlots();

struct TerrainPropertyNames
{
    FastPropertyName detailMainTex, cutoff, grassMainTex, maxDistanceSqr, cameraPosition, waveAndDistance, wavingTint,
        cameraRight, cameraUp;
    FastPropertyName control, specColor, shininess, specularTex, metallicTex, splat[4], normal[4], specular[4],
        metallic[4], smoothness[4], splatMainTex;
    FastPropertyName wind, windQuality, treeWindEnabled, treeWindQuality, treeLightDirections, treeLightColors,
        billboardCameraRight, billboardCameraUp, billboardCameraFront, billboardCameraPos, billboardDistances;
    FastPropertyName otherMainTex, otherMainTexTexelSize;
};
const TerrainPropertyNames& GetTerrainPropertyNames();

// The start-up and shutdown of the module (the registration runs them).
void InitializeTerrainModule();
void CleanupTerrainModule();
// Registers the three empty lifecycle callbacks.
void RegisterTerrainModule(ModuleLifecycleCallbacks& callbacks);
