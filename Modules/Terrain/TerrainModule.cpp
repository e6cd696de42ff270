/*
 * Creates and releases the terrain module's global state: a memory pool, a slot table and the
 * shader property names. A global registration object hands the start-up and clean-up functions to
 * the runtime, and the getters expose what they built. Nothing here locks, so start-up must come
 * before use and clean-up after it.
 */
#include "Modules/Terrain/TerrainModule.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <cstdio>

namespace
{
MemoryPool* s_QuadTreeNodeRendererPool = nullptr;
TerrainSlot* s_TerrainSlots = nullptr;
TerrainPropertyNames s_TerrainNames;

void InitTerrainNames()
{
    // Several fields share one text, such as "_MainTex" for details, grass and splats, yet each is
    // initialized as a name of its own.
    TerrainPropertyNames& n = s_TerrainNames;
    const struct
    {
        FastPropertyName* name;
        const char* text;
    } plain[] = {
        {&n.detailMainTex, "_MainTex"}, {&n.cutoff, "_Cutoff"}, {&n.grassMainTex, "_MainTex"},
        {&n.maxDistanceSqr, "_maxDistanceSqr"}, {&n.cameraPosition, "_CameraPosition"},
        {&n.waveAndDistance, "_WaveAndDistance"}, {&n.wavingTint, "_WavingTint"}, {&n.cameraRight, "_CameraRight"},
        {&n.cameraUp, "_CameraUp"}, {&n.control, "_Control"}, {&n.specColor, "_SpecColor"},
        {&n.shininess, "_Shininess"}, {&n.specularTex, "_SpecularTex"}, {&n.metallicTex, "_MetallicTex"},
        {&n.splatMainTex, "_MainTex"}, {&n.wind, "_Wind"}, {&n.windQuality, "_WindQuality"},
        {&n.treeWindEnabled, "_WindEnabled"}, {&n.treeWindQuality, "_WindQuality"},
        {&n.treeLightDirections, "_TerrainTreeLightDirections"}, {&n.treeLightColors, "_TerrainTreeLightColors"},
        {&n.billboardCameraRight, "_TreeBillboardCameraRight"}, {&n.billboardCameraUp, "_TreeBillboardCameraUp"},
        {&n.billboardCameraFront, "_TreeBillboardCameraFront"}, {&n.billboardCameraPos, "_TreeBillboardCameraPos"},
        {&n.billboardDistances, "_TreeBillboardDistances"}, {&n.otherMainTex, "_MainTex"},
        {&n.otherMainTexTexelSize, "_MainTex_TexelSize"},
    };
    for (const auto& entry : plain)
        entry.name->Init(entry.text);
    const struct
    {
        FastPropertyName* names;
        const char* prefix;
    } numbered[] = {{n.splat, "_Splat"}, {n.normal, "_Normal"}, {n.specular, "_Specular"},
                    {n.metallic, "_Metallic"}, {n.smoothness, "_Smoothness"}};
    // Appends 0 to 3 to each prefix, so "_Splat" fills its array with "_Splat0" to "_Splat3". The
    // longest result, "_Smoothness3", needs 13 bytes with its terminator and fits the buffer.
    for (const auto& group : numbered)
        for (int i = 0; i < 4; ++i)
        {
            char text[32];
            std::snprintf(text, sizeof(text), "%s%d", group.prefix, i);
            // The buffer lives for one pass of the loop, so Init must be done with the text when
            // it returns.
            group.names[i].Init(text);
        }
}

void TerrainModuleNothing()
{
}

void TerrainRegistration(void*)
{
    InitializeTerrainModule();
}
void TerrainCleanup(void*)
{
    CleanupTerrainModule();
}
} // namespace

extern RegisterRuntimeInitializeAndCleanup g_TerrainModuleRegistration;
RegisterRuntimeInitializeAndCleanup g_TerrainModuleRegistration(&TerrainRegistration, &TerrainCleanup, 0);

MemoryPool* GetQuadTreeNodeRendererPool()
{
    return s_QuadTreeNodeRendererPool;
}

TerrainSlot* GetTerrainSlots()
{
    return s_TerrainSlots;
}

const TerrainPropertyNames& GetTerrainPropertyNames()
{
    return s_TerrainNames;
}

// A repeated call keeps the existing pool and slots because of the null checks; only the names are
// initialized again.
void InitializeTerrainModule()
{
    if (s_QuadTreeNodeRendererPool == nullptr)
        s_QuadTreeNodeRendererPool = new MemoryPool(kMemTerrain, true, "QuadTreeNodeRenderer",
                                                    kQuadTreeNodeRendererBlockSize, kQuadTreeNodeRendererBubbleSize, 16);
    if (s_TerrainSlots == nullptr)
    {
        s_TerrainSlots = static_cast<TerrainSlot*>(
            MemoryAllocateAligned(sizeof(TerrainSlot) * kTerrainSlotCount, kMemDefault, alignof(TerrainSlot), __FILE__, __LINE__));
        // The allocation is raw memory. Clean-up decides by the data pointer what to free, so each
        // slot must start with null.
        for (int i = 0; i < kTerrainSlotCount; ++i)
            s_TerrainSlots[i] = TerrainSlot{0, nullptr};
    }
    InitTerrainNames();
}

// Resets both pointers to null, so a second call does nothing and a later start-up builds the
// state again.
void CleanupTerrainModule()
{
    delete s_QuadTreeNodeRendererPool;
    s_QuadTreeNodeRendererPool = nullptr;
    if (s_TerrainSlots != nullptr)
    {
        // Slot data goes before the table that holds its pointers. It is freed under kMemTerrain,
        // so whoever fills a slot must allocate under that label, while the table itself belongs
        // to kMemDefault.
        for (int i = 0; i < kTerrainSlotCount; ++i)
            if (s_TerrainSlots[i].data != nullptr)
                MemoryFree(s_TerrainSlots[i].data, kMemTerrain);
        MemoryFree(s_TerrainSlots, kMemDefault);
        s_TerrainSlots = nullptr;
    }
}

// The real work does not depend on these callbacks; it runs through the global registration above.
void RegisterTerrainModule(ModuleLifecycleCallbacks& callbacks)
{
    callbacks.initialize.Register(&TerrainModuleNothing);
    callbacks.reserved.Register(&TerrainModuleNothing);
    callbacks.cleanup.Register(&TerrainModuleNothing);
}
