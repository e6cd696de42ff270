/*
 * Splits a run of draw entries, in order, into static batches, dynamic batches and single draws.
 * BatchRenderNodes grows each run from its first entry and hands it to DrawStaticBatch or
 * DynamicBatchRenderNodes, or lets the node draw itself. A dynamic batch is planned on the calling
 * thread: one memory block holds the job instructions, the records and copies of what the jobs
 * need from the nodes. RunBatchJob then writes vertices and indices into the dynamic vertex
 * buffer, and FinishBatchJobs drops the mesh references and frees the block. The plan must count
 * exactly the indices the jobs write, since the slices and the draw range come from those counts.
 */
#include "Runtime/GfxDevice/RenderNodeBatching.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
// __FILE__ and __LINE__ expand here, not at the caller, so the message itself has to name the
// function that failed.
void LogNodeBatchingError(const core::string& message)
{
    LogStringToConsole(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
}

// A non-null result also proves that node.meshData is set, which callers rely on when they
// dereference it without another check. The negative test has to come before the cast to size_t.
const SubMeshRange* FindSubMesh(const RenderNode& node, int subMesh)
{
    if (node.meshData == nullptr || subMesh < 0 || size_t(subMesh) >= node.meshData->subMeshes.size())
        return nullptr;
    const SubMeshRange& range = node.meshData->subMeshes[subMesh];
    // The sub-mesh's indices must lie inside the CPU copy when one is kept.
    return &range;
}

bool SubMeshIndicesInside(const SharedMeshData& mesh, const SubMeshRange& sub)
{
    // Indices are 16 bits wide, so the byte offset must be even and is halved to get an index
    // position: offset 12 with 36 indices needs 6 + 36 = 42 entries. The sum is 64-bit so that
    // large values cannot wrap and pass.
    return sub.firstIndexByte % 2 == 0 && uint64_t(sub.firstIndexByte / 2) + sub.indexCount <= mesh.indices.size();
}

uint32_t CountChannels(uint32_t mask)
{
    return static_cast<uint32_t>(__builtin_popcount(mask));
}

// Whether an entry may join a dynamic batch at all.
bool QualifiesForDynamicBatch(const RenderNode& node, const SubMeshRange* sub, uint32_t channelMask)
{
    // Static batch members are turned away here even when their static run has a single entry; the
    // static path draws them from their own buffers.
    if (sub == nullptr || node.staticBatchIndex != 0 || (node.batchFlags & kRenderNodeExcludeFromBatching) != 0)
        return false;
    // Reached with a non-null sub, so meshData is known to be set.
    const SharedMeshData& mesh = *node.meshData;
    return !mesh.hasAdditionalVertexStream && sub->topology != kPrimitiveLineStrip &&
           sub->indexCount < kDynamicBatchMaxIndices && SubMeshIndicesInside(mesh, *sub) &&
           CanDynamicBatchMesh(mesh, channelMask, sub->vertexCount);
}

// ---- The batching job's data ----------------------------------------------------------

struct BatchNode
{
    uint32_t flags;
    // Copied by value, so the jobs do not read the render nodes.
    Matrix4x4f matrix;
    // Points into the shared mesh data, as does the index pointer below; both stay valid through
    // the reference taken while the batch is planned.
    const BatchVertexSource* source;
    const uint16_t* indices;
    uint32_t firstVertex;
    uint32_t vertexCount;
    // Indices read from the mesh. The count written can differ: 8 quad indices become 12 triangle
    // indices.
    uint32_t indexCount;
    // Indices this node writes, and how it joins the strip before it.
    uint32_t indicesWritten;
    // The last index written before this node, already in batch numbering. It is worked out in
    // advance because the preceding node may belong to another job that runs at the same time.
    uint16_t previousIndex;
    bool stitch;
};

// The share of one job: a consecutive slice of the batch's nodes plus what is needed to write them
// without looking at other jobs.
struct BatchJobRecord
{
    BatchNode* nodes;
    int nodeCount;
    GfxPrimitiveType topology;
    // Batch vertices that precede this record. If the first record took 64 nodes of 24 vertices,
    // the second starts at 1536.
    uint32_t baseVertex;
    uint32_t channels;
    uint32_t stride;
};

// One block per batch: the header, then the instructions (the job group's
// data, which the completion frees), the records and the nodes.
struct BatchJobBlock
{
    int meshCount;
    // Lives in the same block, with one entry per node, so a mesh used by several nodes appears,
    // and is released, several times.
    SharedMeshData** meshes;
};

// The block starts kBlockHeader bytes before the instructions.
const size_t kBlockHeader = (sizeof(BatchJobBlock) + 15) & ~size_t(15);

// Works for a pointer to the first instruction, the one given to the scheduler; a pointer to a
// later element would give a wrong header.
BatchJobBlock* BlockOf(void* instructions)
{
    return reinterpret_cast<BatchJobBlock*>(static_cast<uint8_t*>(instructions) - kBlockHeader);
}

// Runs once per instruction. Each job walks its own vertex and index slice with local cursors, so
// jobs of one batch share no mutable state and may run in any order.
void RunBatchJob(void* userData, uint32_t index)
{
    DynamicVBOGeometryJobInstruction& job = static_cast<DynamicVBOGeometryJobInstruction*>(userData)[index];
    const BatchJobRecord& record = *static_cast<const BatchJobRecord*>(job.userData);
    uint8_t* vertices = static_cast<uint8_t*>(job.vertices);
    uint16_t* indices = job.indices;
    if ((job.vertexCount != 0 && vertices == nullptr) || (job.indexCount != 0 && indices == nullptr))
        return; // no chunk was reserved
    const bool quads = record.topology == kPrimitiveQuads;
    const bool strip = record.topology == kPrimitiveTriangleStrip;
    uint32_t base = record.baseVertex;
    uint32_t verticesLeft = job.vertexCount;
    uint32_t indicesLeft = job.indexCount;
    for (int i = 0; i < record.nodeCount; ++i)
    {
        const BatchNode& node = record.nodes[i];
        // Stops before a node that would run past the job's reserved slice. Later nodes are not
        // tried, because their positions build on this one having been written.
        if (node.vertexCount > verticesLeft || node.indicesWritten > indicesLeft)
            break;
        if (node.indexCount != 0)
        {
            // Both helpers move indices from the mesh's numbering to the batch's by way of
            // firstVertex and base: source index 203 with firstVertex 200 and base 50 becomes 53.
            const uint32_t written =
                quads ? AppendBatchQuadIndices(indices, node.indices, node.indexCount, node.firstVertex, base)
                      : AppendBatchIndicesAfter(indices, node.previousIndex, node.stitch, node.indices,
                                                node.indexCount, node.firstVertex, base, strip);
            indices += written;
            indicesLeft -= written;
        }
        // If fewer vertices come back than asked for, the node's whole range is zeroed, so its
        // triangles collapse to a point instead of showing stale buffer contents.
        if (node.vertexCount != 0 &&
            AppendTransformedVertices(vertices, node.matrix, *node.source, node.firstVertex, node.vertexCount,
                                      record.channels) != node.vertexCount)
            std::memset(vertices, 0, size_t(node.vertexCount) * record.stride);
        // Advances by the planned count whatever was transformed, which keeps later nodes in line
        // with the indices computed for them.
        vertices += size_t(node.vertexCount) * record.stride;
        verticesLeft -= node.vertexCount;
        base += node.vertexCount;
    }
}

// After the last job of a batch: the meshes it read are let go and the
// block freed, once.
void FinishBatchJobs(void* userData)
{
    // The meshes must be released before the block is freed, since the array naming them lies
    // inside it.
    BatchJobBlock* block = BlockOf(userData);
    for (int i = 0; i < block->meshCount; ++i)
        block->meshes[i]->ReleaseThreadSafe();
    MemoryFree(block, kMemTempJobAlloc);
}

// Takes raw memory for count elements and moves the cursor on, rounded up to 16 bytes: 72 bytes
// advance it by 80. No constructor runs, so callers assign each field before it is read. The
// rounding must match the size sum in DynamicBatchRenderNodes.
template<class T>
T* Carve(uint8_t*& cursor, size_t count)
{
    T* result = reinterpret_cast<T*>(cursor);
    cursor += (sizeof(T) * count + 15) & ~size_t(15);
    return result;
}

// The channels a batch vertex layout holds.
uint32_t BatchLayoutChannels(const VertexChannelsLayout& layout)
{
    // A dimension of 0 marks a channel as absent.
    uint32_t mask = 0;
    for (int c = 0; c < VertexChannelsLayout::kChannelCount; ++c)
        if (layout.channels[c].dimension != 0)
            mask |= 1u << c;
    return mask;
}
} // namespace

bool CanDynamicBatchMesh(const SharedMeshData& mesh, uint32_t channelMask, uint32_t vertexCount)
{
    if (vertexCount > kDynamicBatchMaxMeshVertices || !mesh.KeepsCPUVertices())
        return false;
    // With the vertex limit checked first, the product stays small: 300 vertices with 3 channels
    // give 900 and pass, with 4 they give 1200 and fail.
    return vertexCount * CountChannels(channelMask) <= kDynamicBatchMaxMeshAttributes &&
           IsVertexLayoutBatchable(mesh.vertices.layout);
}

void DrawStaticBatch(GfxDevice& device, const RenderNode& node, const SharedMeshData& mesh,
                     const RenderNodeDrawEntry* entries, int count, uint32_t channelMask)
{
    if (count <= 0)
        return;
    // Every path after this point must reach the reset to 0 at the end, so bad entries below are
    // skipped rather than returned on.
    device.SetBatchingScope(1);
    device.SetWorldMatrixAndType(node.worldMatrix, 0);
    const bool tessellation = device.IsShaderActive(kShaderHull) || device.IsShaderActive(kShaderDomain);

    enum { kStackRanges = 2048 / sizeof(DrawBuffersRange) };
    DrawBuffersRange stackRanges[kStackRanges];
    dynamic_array<DrawBuffersRange> heapRanges(kMemTempAlloc);
    DrawBuffersRange* ranges = stackRanges;
    // Merging can only lower the number of ranges, so room for count entries is enough in either
    // array.
    if (count > kStackRanges)
    {
        heapRanges.resize_uninitialized(count);
        ranges = heapRanges.data();
    }
    int rangeCount = 0;
    for (int i = 0; i < count; ++i)
    {
        const int subIndex = entries[i].subMeshIndex;
        // A bad sub-mesh index costs its own entry; the rest of the batch is still drawn.
        if (subIndex < 0 || size_t(subIndex) >= mesh.subMeshes.size())
        {
            LogNodeBatchingError(Format("DrawStaticBatch: sub-mesh %d does not exist", subIndex));
            continue;
        }
        const DrawBuffersRange range = GetSubMeshDrawRange(mesh.subMeshes[subIndex], tessellation);
        if (rangeCount > 0)
        {
            // Only the latest range is compared, so entry order decides how much merges:
            // sub-meshes lying one after another in the index buffer join when listed in that
            // order.
            DrawBuffersRange& last = ranges[rangeCount - 1];
            if (last.topology == range.topology && last.baseVertex == range.baseVertex &&
                uint64_t(last.firstIndexByte) + uint64_t(last.indexCount) * 2 == range.firstIndexByte)
            {
                // The end is taken before firstVertex changes, because vertexCount is derived from
                // both. Vertices 24 to 47 joined with 0 to 23 give end 48, first 0 and count 48.
                const uint32_t end = std::max(last.firstVertex + last.vertexCount, range.firstVertex + range.vertexCount);
                last.firstVertex = std::min(last.firstVertex, range.firstVertex);
                last.vertexCount = end - last.firstVertex;
                last.indexCount += range.indexCount;
                continue;
            }
        }
        ranges[rangeCount++] = range;
    }
    if (rangeCount > 0)
    {
        VertexChannelsLayout masked;
        // Takes over only the mesh channels named in channelMask, so the declaration follows the
        // mask and not the mesh's full layout.
        for (int c = 0; c < kShaderChannelCount; ++c)
            if (channelMask & (1u << c))
                masked.channels[c] = mesh.vertices.layout.channels[c];
        VertexDeclaration* declaration = device.GetVertexDeclaration(masked);
        device.DrawBuffers(mesh.indexBuffer, mesh.vertexStreams, mesh.vertexStreamCount, ranges, rangeCount,
                           declaration);
    }
    device.SetBatchingScope(0);
}

void DynamicBatchRenderNodes(GfxDevice& device, const RenderNode* nodes, const RenderNodeDrawEntry* entries, int count,
                             uint32_t channelMask, GfxPrimitiveType topology)
{
    if (count <= 0)
        return;
    // Every entry must be one BatchRenderNodes found batchable, and all of
    // them must give batch vertices of one size: the jobs' slices of the
    // chunk are laid out by it.
    uint32_t batchStride = 0;
    // All entries are checked before anything is drawn or the batching scope opened, so an error
    // return draws nothing and leaves no scope to close. The planning loop below dereferences
    // meshes and sub-meshes without further checks on the strength of this pass.
    for (int i = 0; i < count; ++i)
    {
        const RenderNode& node = nodes[entries[i].nodeIndex];
        const SubMeshRange* sub = FindSubMesh(node, entries[i].subMeshIndex);
        if (sub == nullptr || !node.meshData->KeepsCPUVertices() || !SubMeshIndicesInside(*node.meshData, *sub))
        {
            LogNodeBatchingError(Format("DynamicBatchRenderNodes: entry %d has no CPU mesh data to batch", i));
            return;
        }
        // Only the size is wanted here, hence no output layout.
        const uint32_t nodeStride = BuildBatchVertexLayout(node.meshData->vertices.layout, channelMask, nullptr);
        if (i > 0 && nodeStride != batchStride)
        {
            LogNodeBatchingError(Format("DynamicBatchRenderNodes: entry %d has %u-byte batch vertices, the batch %u", i,
                                    nodeStride, batchStride));
            return;
        }
        batchStride = nodeStride;
    }
    device.SetBatchingScope(2);
    DynamicVBO& vbo = device.GetDynamicVBO();
    const SharedMeshData& firstMesh = *nodes[entries[0].nodeIndex].meshData;
    const uint32_t channels = GetBatchChannels(firstMesh.vertices.layout, channelMask);
    VertexChannelsLayout batchLayout;
    const uint32_t stride = BuildBatchVertexLayout(firstMesh.vertices.layout, channels, &batchLayout);
    VertexDeclaration* declaration = device.GetVertexDeclaration(batchLayout);
    const int workers = std::max(1, static_cast<int>(GetJobWorkerThreadCount()));
    // Indices one job may take before another is started: 4 workers give 32000 / 4 = 8000, while
    // 16 would give 2000 and are raised to 4000, so that jobs do not become too small.
    const uint32_t budget = std::max<uint32_t>(kDynamicBatchMinIndicesPerJob, kDynamicBatchMaxIndices / workers);
    const bool quads = topology == kPrimitiveQuads;
    const bool strip = topology == kPrimitiveTriangleStrip;
    // The jobs rewrite quads as triangles, so the draw has to use the new topology.
    const GfxPrimitiveType drawnTopology = quads ? kPrimitiveTriangles : topology;

    // 200 entries are handled in groups of 88, 88 and 24. A batch does not cross a group's end,
    // which bounds the size of each block.
    for (int chunkStart = 0; chunkStart < count; chunkStart += kDynamicBatchNodesPerAllocation)
    {
        const int chunkEnd = std::min(count, chunkStart + kDynamicBatchNodesPerAllocation);
        int p = chunkStart;
        while (p < chunkEnd)
        {
            // Every array is sized for all n remaining entries. In the worst case each entry gets
            // its own record, so none can overflow; a batch that ends early leaves the tail unused
            // and the next one allocates anew.
            const int n = chunkEnd - p;
            const size_t bytes = kBlockHeader + ((sizeof(DynamicVBOGeometryJobInstruction) * n + 15) & ~size_t(15)) +
                                 ((sizeof(BatchJobRecord) * n + 15) & ~size_t(15)) +
                                 ((sizeof(BatchNode) * n + 15) & ~size_t(15)) +
                                 ((sizeof(SharedMeshData*) * n + 15) & ~size_t(15));
            uint8_t* cursor = static_cast<uint8_t*>(
                MemoryAllocate(bytes, 16, kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__));
            BatchJobBlock* block = reinterpret_cast<BatchJobBlock*>(cursor);
            cursor += kBlockHeader;
            DynamicVBOGeometryJobInstruction* instructions = Carve<DynamicVBOGeometryJobInstruction>(cursor, n);
            BatchJobRecord* records = Carve<BatchJobRecord>(cursor, n);
            BatchNode* batchNodes = Carve<BatchNode>(cursor, n);
            block->meshes = Carve<SharedMeshData*>(cursor, n);
            block->meshCount = 0;

            uint32_t batchVertices = 0, batchIndices = 0;
            bool anyIndex = false;
            uint16_t lastIndex = 0;
            int recordCount = 0;
            BatchJobRecord* record = nullptr;
            uint32_t recordIndices = 0, recordVertices = 0;
            // The first entry's sheet serves the whole batch.
            const ShaderPropertySheet* properties = nodes[entries[p].nodeIndex].customProperties;
            int q = p;
            for (; q < chunkEnd; ++q)
            {
                const RenderNode& node = nodes[entries[q].nodeIndex];
                const SharedMeshData& mesh = *node.meshData;
                const SubMeshRange& sub = mesh.subMeshes[entries[q].subMeshIndex];
                // A strip is joined to what came before only once something has been written; the
                // first strip with indices needs no link.
                const bool stitch = strip && anyIndex && batchVertices != 0;
                // Each full quad of 4 indices becomes 6, and the division drops an incomplete one:
                // 10 indices hold 2 quads and give 12.
                const uint32_t need = quads ? sub.indexCount / 4 * 6
                                            : GetAppendedBatchIndexCount(sub.indexCount, strip, stitch);
                // The first entry is accepted whatever its size. This guarantees that q moves past
                // p and the outer loop ends.
                const bool batchEmpty = q == p;
                // At 31980 indices, another 36 would make 32016, so the batch ends here and this
                // entry opens the next one.
                if (!batchEmpty && (batchIndices + need >= kDynamicBatchMaxIndices ||
                                    batchVertices + sub.vertexCount > kDynamicBatchMaxVertices))
                    break;
                // A full record is closed by storing its totals in its instruction. Requiring at
                // least one node lets a sub-mesh larger than the budget have a job to itself.
                if (record != nullptr && record->nodeCount > 0 &&
                    (record->nodeCount == kDynamicBatchNodesPerJob || recordIndices + need > budget))
                {
                    instructions[recordCount - 1].vertexCount = recordVertices;
                    instructions[recordCount - 1].indexCount = recordIndices;
                    record = nullptr;
                }
                if (record == nullptr)
                {
                    record = &records[recordCount];
                    // q - p is the entry's place in the batch, so records are consecutive slices
                    // of one node array.
                    record->nodes = batchNodes + (q - p);
                    record->nodeCount = 0;
                    record->topology = topology;
                    record->baseVertex = batchVertices;
                    record->channels = channels;
                    record->stride = stride;
                    // The carved memory is raw, so the instruction is assigned as a whole before
                    // use. Its counts follow when the record closes.
                    DynamicVBOGeometryJobInstruction& in = instructions[recordCount];
                    in = DynamicVBOGeometryJobInstruction();
                    in.stride = stride;
                    in.userData = record;
                    ++recordCount;
                    recordIndices = 0;
                    recordVertices = 0;
                }
                // One reference per entry keeps the mesh's vertices and indices alive until
                // FinishBatchJobs, even if the renderer lets go of the mesh meanwhile.
                SharedMeshData* retained = node.meshData;
                retained->AddRefThreadSafe();
                block->meshes[block->meshCount++] = retained;

                BatchNode& out = batchNodes[q - p];
                out.flags = (node.transformType & 4u) != 0 ? kRenderNodeNegativeScale : 0u;
                out.matrix = node.worldMatrix;
                out.source = &mesh.vertices;
                out.indices = mesh.indices.data() + sub.firstIndexByte / 2;
                out.firstVertex = sub.firstVertex;
                out.vertexCount = sub.vertexCount;
                out.indexCount = sub.indexCount;
                out.indicesWritten = need;
                out.previousIndex = lastIndex;
                out.stitch = stitch;
                ++record->nodeCount;
                if (need != 0)
                {
                    // May wrap below zero, which is harmless: the sum is cut to 16 bits. With 50
                    // batch vertices, firstVertex 200 and a last source index of 203, the result
                    // is 53.
                    const uint32_t delta = batchVertices - sub.firstVertex;
                    // For quads this is the last index of the last full quad: of 10 indices,
                    // number 7. A need above 0 ensures there is one.
                    const uint16_t lastSource = quads ? out.indices[sub.indexCount / 4 * 4 - 1]
                                                      : out.indices[sub.indexCount - 1];
                    lastIndex = static_cast<uint16_t>(lastSource + delta);
                    anyIndex = true;
                }
                batchIndices += need;
                batchVertices += sub.vertexCount;
                recordIndices += need;
                recordVertices += sub.vertexCount;
            }
            // The loop closes a record only when it opens the next, so the last one still lacks
            // its totals.
            if (recordCount > 0)
            {
                instructions[recordCount - 1].vertexCount = recordVertices;
                instructions[recordCount - 1].indexCount = recordIndices;
            }

            // From here the block belongs to the jobs: their completion frees
            // it, possibly before this call returns.
            DynamicVBOChunkHandle chunk;
            device.ScheduleDynamicVBOGeometryJobs(RunBatchJob, FinishBatchJobs, instructions, recordCount,
                                                  drawnTopology, &chunk);
            if (properties != nullptr)
                device.SetShaderProperties(*properties);
            // The jobs already apply each node's world matrix to the vertices, so the draw itself
            // must not transform them again.
            device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
            // The jobs must be done and the chunk released before it is
            // drawn: a device that maps its buffers would otherwise draw what
            // the jobs have not written yet.
            device.FinishPendingDynamicChunk();
            // Without a valid chunk this batch is not drawn, and the loop goes on with the entries
            // after it.
            if (chunk.IsValid())
            {
                // The jobs' slices together form one range, so a single draw covers the batch.
                DynamicVBO::DrawRange range;
                range.stride = stride;
                range.indexCount = batchIndices;
                range.vertexCount = batchVertices;
                vbo.DrawChunk(chunk, channels, BatchLayoutChannels(batchLayout), declaration, &range, 1);
            }
            p = q;
        }
    }
    device.SetBatchingScope(0);
}

void BatchRenderNodes(GfxDevice& device, const RenderNode* nodes, const RenderNodeDrawEntry* entries, int count,
                      uint32_t channelMask, bool dynamicBatching, uint32_t propertyMask)
{
    if (count <= 0 || nodes == nullptr || entries == nullptr)
        return;
    const RenderNode& first = nodes[entries[0].nodeIndex];
    // The first node decides for the whole run, so callers must pass runs whose nodes share one
    // batch callback. The callback gets channelMask as passed in, before the texture coordinate
    // change below.
    if (first.batchCallback != nullptr)
    {
        first.batchCallback(device, nodes, entries, count, channelMask);
        return;
    }
    if (first.customProperties != nullptr)
        device.SetShaderProperties(*first.customProperties);
    channelMask = MakeTexCoordChannelsContiguous(channelMask);

    int i = 0;
    while (i < count)
    {
        const RenderNode& node = nodes[entries[i].nodeIndex];
        const SubMeshRange* sub = FindSubMesh(node, entries[i].subMeshIndex);
        int run = 1;
        if (sub != nullptr && node.staticBatchIndex != 0)
        {
            // Counted in 64 bits so that adding a large sub-mesh cannot wrap past the limit test.
            uint64_t indices = sub->indexCount;
            while (i + run < count)
            {
                const RenderNode& next = nodes[entries[i + run].nodeIndex];
                const SubMeshRange* nextSub = FindSubMesh(next, entries[i + run].subMeshIndex);
                // Candidates are compared with the run's first node, not their neighbour. The
                // merged draw uses that node's mesh and world matrix for all members, so a
                // difference in any of these ends the run.
                if (nextSub == nullptr || next.staticBatchIndex != node.staticBatchIndex ||
                    next.meshData != node.meshData || nextSub->topology != sub->topology ||
                    next.passStateHash != node.passStateHash ||
                    (next.propertyBits & propertyMask) != (node.propertyBits & propertyMask) ||
                    indices + nextSub->indexCount > kStaticBatchMaxIndices)
                    break;
                indices += nextSub->indexCount;
                ++run;
            }
            // A run of one is drawn this way too. A static member whose sub-mesh was not found
            // does not get here and falls through to its own draw.
            DrawStaticBatch(device, node, *node.meshData, entries + i, run, channelMask);
            i += run;
            continue;
        }
        if (dynamicBatching && QualifiesForDynamicBatch(node, sub, channelMask))
        {
            const VertexChannelsLayout& layout = node.meshData->vertices.layout;
            // The following meshes must offer exactly these channels, since the batch has one
            // vertex layout, taken from its first mesh.
            const uint32_t available = node.meshData->vertices.GetAvailableChannels() & channelMask;
            const bool strip = sub->topology == kPrimitiveTriangleStrip;
            uint32_t vertices = sub->vertexCount;
            // Allows three extra indices per strip for joining: strips of 100 and 50 count as 103
            // and then 156. DynamicBatchRenderNodes counts exactly and may still split the run.
            uint32_t indices = sub->indexCount + (strip ? 3 : 0);
            while (i + run < count)
            {
                const RenderNode& next = nodes[entries[i + run].nodeIndex];
                const SubMeshRange* nextSub = FindSubMesh(next, entries[i + run].subMeshIndex);
                if (!QualifiesForDynamicBatch(next, nextSub, channelMask) || nextSub->topology != sub->topology ||
                    !HaveSameTexCoordLayout(layout, next.meshData->vertices.layout, channelMask) ||
                    (next.meshData->vertices.GetAvailableChannels() & channelMask) != available)
                    break;
                const uint32_t moreVertices = vertices + nextSub->vertexCount;
                const uint32_t moreIndices = indices + nextSub->indexCount + (strip ? 3 : 0);
                if (moreVertices > kDynamicBatchMaxVertices || moreIndices > kDynamicBatchMaxIndices)
                    break;
                vertices = moreVertices;
                indices = moreIndices;
                ++run;
            }
            // A lone entry gains nothing from being transformed by a job, so it falls through to
            // the single draw.
            if (run > 1)
            {
                DynamicBatchRenderNodes(device, nodes, entries + i, run, channelMask, sub->topology);
                i += run;
                continue;
            }
        }
        // Set before the callback because a node's draw expects its world matrix in place. Here
        // the node's own transform type is passed, unlike in the batched paths, which pass 0.
        device.SetWorldMatrixAndType(node.worldMatrix, node.transformType);
        if (node.drawCallback != nullptr)
            node.drawCallback(device, node, entries[i].subMeshIndex);
        // Advances even when the node has no draw callback, so such an entry is passed over and
        // the loop still ends.
        ++i;
    }
}
