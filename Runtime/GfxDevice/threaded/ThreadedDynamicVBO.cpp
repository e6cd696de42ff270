/*
 * Stages a chunk's vertices and indices in local arrays and puts them into the client's command
 * stream when the chunk is released; draws follow as commands of their own. The order is GetChunk,
 * filling the returned pointers, ReleaseChunk, then DrawChunk. GetChunk leaves the stride and
 * topology that ReleaseChunk sends, and ReleaseChunk leaves the vertex count that DrawChunk tests,
 * so the object serves one chunk at a time.
 */
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"

#include "Runtime/GfxDevice/threaded/CommandPayloads.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceCommand.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>

ThreadedDynamicVBO::ThreadedDynamicVBO(GfxDeviceClient& client)
    : DynamicVBO(nullptr), m_Client(client), m_StagedVertices(kMemDefault), m_StagedIndices(kMemDefault)
{
}

ThreadedDynamicVBO::~ThreadedDynamicVBO()
{
    FreeStaging();
}

void ThreadedDynamicVBO::FreeStaging()
{
    m_StagedVertices.clear_dealloc();
    m_StagedIndices.clear_dealloc();
}

bool ThreadedDynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology,
                                  ChunkHandle* handle)
{
    if (handle == nullptr)
        return false;
    m_Stride = stride;
    m_Topology = static_cast<uint32_t>(topology);
    AllocateHandle(*handle);
    // Multiplied in 64 bits so that the limit check sees the true size: 65536 * 65536 would wrap
    // to 0 in 32 bits and pass.
    const uint64_t vertexBytes = uint64_t(stride) * maxVertices;
    if (vertexBytes > kMaxChunkVertexBytes || maxIndices > kMaxChunkIndices)
    {
        LogString("ThreadedDynamicVBO: a chunk larger than a dynamic buffer takes", __FILE__, __LINE__, kLogModeError);
        FreeStaging();
        return false;
    }
    m_StagedVertices.resize_uninitialized(static_cast<size_t>(vertexBytes), true);
    m_StagedIndices.resize_uninitialized(maxIndices, true);
    // These pointers lead into the staging arrays and hold only until the next GetChunk or
    // ReleaseChunk, which resize or free them.
    handle->vertexData = vertexBytes != 0 ? m_StagedVertices.data() : nullptr;
    handle->indexData = maxIndices != 0 ? m_StagedIndices.data() : nullptr;
    return true;
}

void ThreadedDynamicVBO::ReleaseChunk(const ChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    // Only what was staged can be sent.
    const uint32_t stagedVertices = m_Stride != 0 ? static_cast<uint32_t>(m_StagedVertices.size() / m_Stride) : 0;
    const uint32_t stagedIndices = static_cast<uint32_t>(m_StagedIndices.size());
    if (vertexCount > stagedVertices || indexCount > stagedIndices)
    {
        LogString("ThreadedDynamicVBO: a chunk released with more than it reserved", __FILE__, __LINE__,
                  kLogModeError);
        vertexCount = vertexCount > stagedVertices ? stagedVertices : vertexCount;
        indexCount = indexCount > stagedIndices ? stagedIndices : indexCount;
    }
    // Stored after the cut and before the early return, so a draw without ranges also learns that
    // nothing was released.
    m_VerticesReleased = vertexCount;
    m_IndicesReleased = indexCount;
    // Nothing written, or indices reserved and none written: nothing to draw.
    if (vertexCount == 0 || (indexCount == 0 && !m_StagedIndices.empty()))
    {
        FreeStaging();
        return;
    }
    GfxCmdReleaseDynamicVBOChunk payload;
    payload.stride = static_cast<int32_t>(m_Stride);
    payload.vertexCount = static_cast<int32_t>(vertexCount);
    payload.indexCount = static_cast<int32_t>(indexCount);
    payload.fourth = static_cast<int32_t>(m_Topology);
    std::memcpy(payload.chunk, &handle, sizeof(payload.chunk));
    payload.vertices = m_StagedVertices.data();
    payload.indices = indexCount != 0 ? m_StagedIndices.data() : nullptr;
    m_Client.WriteCommand(kGfxCmd_ReleaseDynamicVBOChunk, payload);
    // The payload holds plain pointers into the staging arrays, so they may be freed only once
    // WriteCommand has returned.
    FreeStaging();
}

void ThreadedDynamicVBO::DrawChunk(const ChunkHandle& handle, uint32_t requestedChannels, uint32_t chunkChannels,
                                   VertexDeclaration* declaration, const DrawRange* ranges, int rangeCount)
{
    // Without ranges the draw stands for the chunk as released. A pointer with a count of zero or
    // less is sent the same way, as null and 0. With ranges, only the first one's vertex count is
    // tested.
    if (ranges == nullptr || rangeCount <= 0)
    {
        if (m_VerticesReleased == 0)
            return;
        ranges = nullptr;
        rangeCount = 0;
    }
    else if (ranges[0].vertexCount == 0)
        return;
    GfxCmdDrawDynamicVBOChunk payload;
    payload.args[0] = static_cast<int32_t>(requestedChannels);
    payload.args[1] = static_cast<int32_t>(chunkChannels);
    payload.declaration = declaration;
    std::memcpy(payload.chunk, &handle, sizeof(payload.chunk));
    payload.drawCount = rangeCount;
    payload.draws = ranges;
    m_Client.WriteCommand(kGfxCmd_DrawDynamicVBOChunk, payload);
}
