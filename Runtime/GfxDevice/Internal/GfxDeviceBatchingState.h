// The device's records for immediate mode, dynamic batching and geometry
// jobs. Private to the device's sources.
#pragma once

#include "Runtime/Allocator/FreeIndexList.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/VertexChannelsLayout.h"
#include "Runtime/Threads/JobGroupHandle.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class GfxBuffer;
class VertexDeclaration;

// An immediate-mode vertex: position, normal, colour, texture coordinates 0
// to 3, 22 floats.
struct ImmediateVertexData
{
    float position[3];
    float normal[3];
    float color[4];
    float texCoords[4][3];
};
static_assert(sizeof(ImmediateVertexData) == 88, "an immediate vertex is 88 bytes");

struct ImmediateModeState
{
    enum { kChunkVertices = 768 };

    uint32_t channelMask = 0;
    // The 88-byte layout, one stream.
    VertexChannelsLayout layout;
    uint8_t* writePointer = nullptr;
    DynamicVBOChunkHandle chunk;
    ImmediateVertexData current;
    ImmediateVertexData savedStripVertex;
    int32_t mode = 0;
    int32_t vertexCount = 0;
    bool shaderCheckOff = false;
};

struct DynamicBatchingState
{
    bool chunkValid = false;
    uint64_t startTicks = 0;
    uint32_t drawChannels = 0;
    uint32_t sourceChannels = 0;
    uint32_t maxVertices = 0;
    uint32_t maxIndices = 0;
    int32_t topology = 0;
    uint32_t stride = 0;
    VertexDeclaration* declaration = nullptr;
    DynamicVBOChunkHandle chunk;
    uint8_t* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
    uint32_t meshes = 0;
    uint32_t indices = 0;
    uint32_t vertices = 0;
};

struct GeometryJobEntry
{
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    size_t vertexBytes = 0;
    size_t indexBytes = 0;
    JobGroupHandle job;
};

struct PendingGeometryChunk
{
    DynamicVBOChunkHandle chunk;
    uint32_t firstVertex = 0;
    uint32_t firstIndex = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    JobGroupHandle job;
    bool pending = false;
};

struct GeometryJobManager
{
    void SetPending(const PendingGeometryChunk& chunk)
    {
        pending = chunk;
        hasPending.store(chunk.pending, std::memory_order_release);
    }

    explicit GeometryJobManager(MemLabel label) : entries(label), fences(label) {}

    Mutex lock;
    dynamic_array<GeometryJobEntry> entries;
    FreeIndexList fences;
    PendingGeometryChunk pending;
    // Whether pending holds a chunk: read without the lock, so that the
    // device's many checks for an open chunk cost one load when there is none.
    std::atomic<bool> hasPending{false};
    uint32_t chunksReserved = 0;
    uint32_t chunksReleased = 0;
};
