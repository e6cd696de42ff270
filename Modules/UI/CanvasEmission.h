// Camera-mode and world-space canvases reach cameras as one-frame renderers,
// one per batch group. The canvas side decides what is emitted to which
// camera and with which sorting word; the renderer that cameras draw is the
// camera module's, which installs itself as the emission sink.
#pragma once

#include "Modules/UI/CanvasBatchBuilder.h"

#include <cstdint>
#include <vector>

class Camera;

namespace UI
{
class Canvas;

// The 64-bit sorting word of an emitted batch group: the upper half has no
// sorting group (all twenty group bits set) and group order 0; the lower
// half holds the sorting layer value + 32768 in bits 16..31 and the sorting
// order + 32768 in bits 0..15.
uint64_t MakeCanvasSortingWord(int32_t sortingLayerValue, int16_t sortingOrder);

struct CanvasBatchEmission
{
    Canvas* canvas = nullptr;
    Camera* camera = nullptr;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    int32_t additionalChannels = 0;
    int32_t vertexStride = 0;
    Matrix4x4f matrix = Matrix4x4f::identity;
    int32_t batchNumber = 0;
    AABB bounds;
    int32_t material = 0;
    uint32_t layer = 0;
    bool clip = false;
    uint64_t sortingWord = 0;
    // Not referenced here: the sink takes what it keeps.
    std::vector<const CanvasSubBatch*> subBatches;
};

// Where emitted groups go; none (the default) drops them.
typedef void (*CanvasBatchSink)(const CanvasBatchEmission& emission);
void SetCanvasBatchSink(CanvasBatchSink sink);
CanvasBatchSink GetCanvasBatchSink();

} // namespace UI
