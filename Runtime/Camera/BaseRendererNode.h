// The part of a render node that the renderer interface fills: what every
// renderer kind copies from its BaseRenderer record, its probe data and its
// material list. The render node queue's nodes carry this record; a kind's
// own node fill adds its draw data after it.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstddef>
#include <cstdint>

class BaseRenderer;
class RenderNodePageAllocator;
class RenderNodeQueue;
class SharedMaterialData;

// Called for every node with a cleanup when its queue is destroyed: releases
// what the kind's own data holds.
typedef void RenderNodeCleanupFunc(RenderNodeQueue& queue, int32_t nodeIndex);

// One material of a node: its shared data (one reference held by the node)
// and its custom render queue (-1 for the default material).
struct RenderNodeMaterial
{
    SharedMaterialData* sharedData;
    int32_t customRenderQueue;
    int32_t reserved;
};
static_assert(sizeof(RenderNodeMaterial) == 16, "16 bytes a material");

// Per-frame memory of node data: pages of at least 32 KiB, handed out in
// 8-byte aligned pieces and freed together.
class RenderNodePageBuffer
{
public:
    static constexpr size_t kMinimumPageSize = 0x8000;

    explicit RenderNodePageBuffer(MemLabel label);
    // Pages taken from a queue's allocator, which owns and frees them.
    explicit RenderNodePageBuffer(RenderNodePageAllocator& allocator);
    ~RenderNodePageBuffer();
    RenderNodePageBuffer(const RenderNodePageBuffer&) = delete;
    RenderNodePageBuffer& operator=(const RenderNodePageBuffer&) = delete;

    // bytes of 8-byte aligned memory, from a new page when the current one
    // is full; null (after the memory manager's report) when it cannot be had.
    void* Allocate(size_t bytes);
    // Frees every page it owns and forgets the current one.
    void Clear();
    size_t GetPageCount() const { return m_Pages.size(); }

private:
    MemLabel m_Label;
    RenderNodePageAllocator* m_Allocator;
    dynamic_array<uint8_t*> m_Pages;
    uint8_t* m_Current;
    size_t m_Used;
    size_t m_PageSize;
};

struct BaseRendererNode
{
    Matrix4x4f worldMatrix;
    Matrix4x4f previousWorldMatrix;
    AABB worldBounds;
    AABB localBounds;
    int32_t transformType;
    // The renderer's block from the static batch data through the flag word,
    // in the same order and widths.
    uint16_t staticBatchFirstSubMesh;
    uint16_t staticBatchSubMeshCount;
    uint32_t sortingKey;
    uint32_t sortingGroupWord;
    Vector4f lightmapST;
    Vector4f dynamicLightmapST;
    uint16_t lightmapIndex;
    uint16_t dynamicLightmapIndex;
    int32_t lightProbeHint;
    uint32_t flags;

    // The property sheet's two words (content hash, layout hash), 0 without
    // a sheet; the node holds one reference on the sheet when it has one.
    uint32_t propertySheetHash;
    uint32_t propertySheetLayoutHash;
    const void* propertySheet;
    float lodFade;
    uint32_t layer;
    // The owning component's InstanceID, 0 for intermediate renderers.
    InstanceID rendererInstanceID;
    BaseRenderer* renderer;

    // Probe data: the light-probe proxy volume (0xFFFF none), the reflection
    // probe words (-1 none) and where light probes are sampled.
    uint32_t lightProbeProxyVolumeIndex;
    int32_t reflectionProbeIndices[2];
    Vector3f lightProbePosition;
    // Where reflection probes are looked up: the probe anchor's position
    // (else the world bounds' centre) with the world bounds' extent.
    AABB probeAnchorBounds;

    int32_t materialCount;
    RenderNodeMaterial* materials;

    // The kind's own words: cleared by the common fill, set by the kind.
    uint32_t typeSpecific;
    uint32_t reserved2;
    uint64_t batchKeys[2];
    void* drawCallback;
    void* batchCallback;
    void* customData;
    RenderNodeCleanupFunc* cleanup;
};

// What FillRenderNode receives: the renderer, the LOD fade of its visible
// entry, the node to fill and where material arrays go.
struct RenderNodeRequest
{
    BaseRenderer* renderer;
    float lodFade;
    uint32_t nodeIndex;
    RenderNodePageBuffer* pageBuffer;
    BaseRendererNode* nodes;
};

// Drops the references a filled node holds (materials and property sheet).
void ReleaseRenderNodeReferences(BaseRendererNode& node);
