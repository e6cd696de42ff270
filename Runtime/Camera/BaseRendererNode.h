// What the renderer interface needs around the render node record: the
// per-frame pages that node data lives in and the fill request. The record
// itself (Runtime/GfxDevice/RenderNode.h) is filled in its common part by the
// renderer interface (its BaseRenderer block, probe data and material list)
// and in its draw part by each renderer kind.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/GfxDevice/RenderNode.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstddef>
#include <cstdint>

class BaseRenderer;
class RenderNodePageAllocator;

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

// The queue's nodes are the device's render node record; the renderer
// interface knows it by this name too.
typedef RenderNode BaseRendererNode;
struct LightProbeData;

// What FillRenderNode receives: the renderer, the LOD fade of its visible
// entry, the node to fill, where material arrays go and the scene's light
// probes it samples (null: the scene's current ones, on the main thread).
struct RenderNodeRequest
{
    BaseRenderer* renderer;
    float lodFade;
    uint32_t nodeIndex;
    RenderNodePageBuffer* pageBuffer;
    BaseRendererNode* nodes;
    const LightProbeData* lightProbes = nullptr;
};

// Drops the references a filled node holds (materials and property sheet).
void ReleaseRenderNodeReferences(BaseRendererNode& node);
