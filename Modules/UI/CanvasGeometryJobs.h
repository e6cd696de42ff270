// The canvas' geometry jobs: a chain on the job system's workers that gathers
// the render instructions of a canvas' records in up to 16 parallel ranges,
// compacts, sorts and batches them, and a device geometry job that writes
// every batched element, transformed into canvas space, into the canvas' one
// vertex buffer and one 16-bit index buffer.
#pragma once

#include "Modules/UI/CanvasBatchBuilder.h"
#include "Modules/UI/CanvasRenderData.h"

#include <cstddef>
#include <cstdint>

class GfxDevice;

// Extra vertex channels a canvas may ask for (its additional shader channels).
enum CanvasShaderChannels : int32_t
{
    kCanvasChannelUV1 = 1,
    kCanvasChannelUV2 = 2,
    kCanvasChannelUV3 = 4,
    kCanvasChannelNormal = 8,
    kCanvasChannelTangent = 16,
};

// One vertex: position, normal (8), colour, uv0, uv1 (1), uv2 (2), uv3 (4),
// tangent (16). 24 bytes plus 12 for the normal, 8 per extra uv set and 16
// for the tangent.
int32_t GetCanvasVertexStride(int32_t channels);
// The shader-channel mask of that layout: position, colour and uv0 plus the
// requested channels.
uint32_t GetCanvasShaderChannelMask(int32_t channels);
// The device layout of one stream in that order.
VertexChannelsLayout BuildCanvasVertexLayout(int32_t channels);

// Instruction k of record (slot 0 or a slot below the used count); false,
// leaving out not drawable, when nothing is drawn. materialLive says whether
// the slot's material named a loaded object when the jobs were scheduled.
bool FillCanvasRenderInstruction(CanvasRenderInstruction& out, const CanvasRenderData& record, int slot,
                                 bool screenSpace, bool materialLive);

// Writes the active commands' geometry behind each other: vertices through
// each command's matrix, colours (sRGB to linear when linear) times the
// command's colour, indices rebased to each sub-batch's first vertex. A
// command whose source or destination range does not fit is skipped (its
// space left zero) rather than read or written out of bounds.
void FillCanvasGeometry(void* vertices, size_t vertexBytes, void* indices, size_t indexBytes,
                        const CanvasGeometryCommand* commands, size_t count, int32_t channels, bool linear);

// Schedules the batch and geometry jobs of one canvas (see the file comment).
// Nothing runs for no records or no vertices or indices; the buffers are
// still sized. Each record slot's material liveness is decided here, on the
// main thread, and the jobs read only that. Main thread.
void ScheduleCanvasBatchJobs(GfxDevice& device, CanvasBatchData& batches, int32_t recordCount,
                             const CanvasRenderData* records, int32_t vertexTotal, int32_t indexTotal,
                             const CanvasBatchSettings& settings, float canvasAlpha);
// Waits for the job chain, then for the geometry fence.
void WaitForCanvasBatchJobs(GfxDevice* device, CanvasBatchData& batches);
// Waits, then deletes both buffers.
void ReleaseCanvasGeometry(GfxDevice* device, CanvasBatchData& batches);
