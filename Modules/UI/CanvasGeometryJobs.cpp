/*
 * Turns a canvas's element records into draw batches on worker threads and writes their
 * transformed vertices and indices into two buffers that the batches share.
 * ScheduleCanvasBatchJobs sizes the buffers, snapshots the settings into a job chain and queues
 * four stages (fill, combine, sort, build), each starting once the one before it has ended. A
 * geometry job handed to the device waits for that chain and then copies the meshes in command
 * order. The stages share the chain without locks, because only the fill stage runs in parallel
 * and its ranges write separate areas. WaitForCanvasBatchJobs must run before the batches are read
 * or the records change; it also frees the chain.
 */
#include "Modules/UI/CanvasGeometryJobs.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>

// Everything one schedule hands its jobs, in temporary job memory. The output
// record comes first: the device hands the geometry job its address. The
// main thread frees it after waiting on both fences, so a geometry job the
// device never ran leaks nothing.
struct CanvasJobChain;

namespace
{
// Records per fill range at the least.
const int32_t kCanvasFillRecordsPerJob = 64;

// One parallel fill job's share of the records and its private totals. The job writes only its own
// entry, and the combine stage merges the entries once the fills have ended.
struct CanvasFillRange
{
    int32_t start = 0;
    int32_t count = 0;
    // Instructions written, packed at the front of the range's area. This can be less than count
    // when records are refused, or more when records have several submeshes.
    int32_t valid = 0;
    uint32_t vertexSum = 0;
    uint32_t indexSum = 0;
    // The bounds start inverted, so the first Min and Max replace them and a range that filled
    // nothing can be told apart.
    Vector3f boundsMin = Vector3f(INFINITY, INFINITY, INFINITY);
    Vector3f boundsMax = Vector3f(-INFINITY, -INFINITY, -INFINITY);
};

} // namespace

struct CanvasJobChain
{
    GeometryJobOutput output;
    // Fence of the last stage, the batch building. The geometry job waits on it before it reads
    // the commands.
    JobGroupHandle chain;
    // Inputs, fixed at scheduling.
    const CanvasRenderData* records = nullptr;
    // kCanvasMaxSubMeshes flags per record: the slot's material was live.
    uint8_t* materialLive = nullptr;
    // The records themselves are not copied, so the caller's array has to outlive the chain.
    int32_t recordCount = 0;
    uint8_t screenSpace = 0;
    uint8_t linear = 0;
    int32_t channels = 0;
    float bucketRatio = 0.1f;
    int32_t bucketSize = 120;
    // Scheduling sets only the alpha, from the canvas alpha; red, green and blue stay 1.
    float batchColour[4] = {1, 1, 1, 1};
    CanvasBatchData* batches = nullptr;
    // Stages.
    CanvasFillRange ranges[kMaxJobRanges];
    JobRange jobRanges[kMaxJobRanges];
    int32_t rangeCount = 0;
    // Raw memory with room for kCanvasMaxSubMeshes instructions per record. Fill leaves gaps
    // between the ranges, and combine closes them.
    CanvasRenderInstruction* instructions = nullptr;
    CanvasRenderInstruction* sorted = nullptr;
    CanvasGeometryCommand* commands = nullptr;
    size_t instructionCount = 0;
    // Instructions at the start of the array that hold a mesh reference.
    size_t heldCount = 0;
    Vector3f boundsMin = Vector3f(INFINITY, INFINITY, INFINITY);
    Vector3f boundsMax = Vector3f(-INFINITY, -INFINITY, -INFINITY);
    std::atomic<int> geometryState{0}; // 1 running, 2 done
};

namespace
{
// Constructs each element, so a byte array comes back zeroed. A null result means either a count
// of zero or a failed allocation, and callers handle both as an empty list.
template <typename T>
T* AllocateCanvasJobArray(size_t count)
{
    if (count == 0)
        return nullptr;
    void* block = MemoryAllocate(sizeof(T) * count, alignof(T), kMemTempJobAlloc, kAllocateOptionNone, __FILE__,
                                 __LINE__);
    if (block == nullptr)
        return nullptr;
    T* items = static_cast<T*>(block);
    for (size_t i = 0; i < count; ++i)
        new (items + i) T();
    return items;
}

// Runs no destructors, so whatever the elements hold, such as mesh references, must be dropped
// before this call.
void FreeCanvasJobArray(void* block)
{
    if (block != nullptr)
        MemoryFree(block, kMemTempJobAlloc);
}

// Writes the instructions of one range. Its area begins at the first record's full slot allotment,
// so two ranges cannot touch the same slot however many submeshes are in use.
void FillCanvasInstructionsJob(void* userData, uint32_t index)
{
    CanvasJobChain& job = *static_cast<CanvasJobChain*>(userData);
    CanvasFillRange& range = job.ranges[index];
    CanvasRenderInstruction* area = job.instructions + size_t(range.start) * kCanvasMaxSubMeshes;
    int32_t valid = 0;
    for (int32_t r = range.start; r < range.start + range.count; ++r)
    {
        const CanvasRenderData& record = job.records[r];
        const uint8_t* live = job.materialLive + size_t(r) * kCanvasMaxSubMeshes;
        // At least one slot is tried. A record with no used slots is then refused by
        // FillCanvasRenderInstruction, since slot 0 is not below a usedCount of 0.
        const int32_t slots = record.placeholder ? 1 : std::max(1, std::min(record.usedCount, kCanvasMaxSubMeshes));
        for (int32_t k = 0; k < slots; ++k)
        {
            // The array is raw memory: only slots that are filled are made.
            CanvasRenderInstruction& out = *new (area + valid) CanvasRenderInstruction();
            // A refused slot leaves valid unchanged, so the next candidate is built over it. No
            // reference leaks, because the mesh is acquired only after the last refusal test.
            if (!FillCanvasRenderInstruction(out, record, k, job.screenSpace != 0, live[k] != 0))
                continue;
            // Local to the range for now; the combine stage renumbers it across the whole canvas.
            out.gatheredIndex = valid;
            range.vertexSum += out.subMesh.vertexCount;
            range.indexSum += out.subMesh.indexCount;
            range.boundsMin = Min(range.boundsMin, out.boundsMin);
            range.boundsMax = Max(range.boundsMax, out.boundsMax);
            ++valid;
        }
    }
    range.valid = valid;
}

// Runs once, after the last fill range, and closes the gaps between the areas. Ranges are taken in
// record order, so the gathered order is the record order whichever worker finished first.
void CombineCanvasInstructionsJob(void* userData)
{
    CanvasJobChain& job = *static_cast<CanvasJobChain*>(userData);
    size_t n = 0;
    for (int32_t i = 0; i < job.rangeCount; ++i)
    {
        const CanvasFillRange& range = job.ranges[i];
        CanvasRenderInstruction* area = job.instructions + size_t(range.start) * kCanvasMaxSubMeshes;
        for (int32_t k = 0; k < range.valid; ++k)
        {
            // The write position never passes the read position, so moving front to back
            // overwrites nothing still to be read. If range 0 covers 64 records but kept 50
            // instructions, the first one of range 1 moves from slot 64 * kCanvasMaxSubMeshes to
            // slot 50.
            if (area + k != job.instructions + n)
                job.instructions[n] = area[k];
            job.instructions[n].gatheredIndex = int32_t(n);
            ++n;
        }
        // A range whose instructions hold no vertices does not widen the canvas bounds.
        if (range.vertexSum > 0)
        {
            job.boundsMin = Min(job.boundsMin, range.boundsMin);
            job.boundsMax = Max(job.boundsMax, range.boundsMax);
        }
    }
    job.instructionCount = n;
    // Kept apart from instructionCount, which later stages set to 0 when an allocation fails; the
    // mesh references taken here must still be released then. Stale copies beyond n are not
    // counted, so each reference is dropped once.
    job.heldCount = n;
}

// Chooses the bucket size from the extent of the canvas content and sorts the instructions into a
// second array. The first array stays intact, because the clean-up releases the meshes through it.
void SortCanvasInstructionsJob(void* userData)
{
    CanvasJobChain& job = *static_cast<CanvasJobChain*>(userData);
    int32_t bucket = 120;
    // Without instructions or with bounds still inverted there is no extent to measure, and the
    // default of 120 stays.
    if (job.instructionCount > 0 && job.boundsMin.x <= job.boundsMax.x && job.boundsMin.y <= job.boundsMax.y)
    {
        const float side = std::fabs(std::max(job.boundsMax.x - job.boundsMin.x, job.boundsMax.y - job.boundsMin.y));
        // The cap is the largest float below 2^31, so the conversion to int32_t cannot overflow on
        // huge bounds.
        bucket = int32_t(std::min(side * job.bucketRatio, 2147483520.0f));
    }
    // The configured size is a lower limit. With a ratio of 0.1 and a size of 120, content 2000
    // wide and 1000 high gives 200, while 800 by 600 gives 80 and is raised to 120. The final 1
    // keeps the bucket positive whatever the settings hold.
    bucket = std::max(std::max(bucket, job.bucketSize), 1);
    job.sorted = AllocateCanvasJobArray<CanvasRenderInstruction>(job.instructionCount);
    // Emptying the list lets the build stage and the geometry job run on harmlessly with nothing
    // to do.
    if (job.sorted == nullptr)
        job.instructionCount = 0;
    else
        SortCanvasInstructions(job.instructions, job.instructionCount, job.sorted, bucket);
}

// Last stage of the chain. It allows one command per sorted instruction, and on a failed
// allocation still calls BuildCanvasBatches, with a count of zero.
void BuildCanvasBatchesJob(void* userData)
{
    CanvasJobChain& job = *static_cast<CanvasJobChain*>(userData);
    job.commands = AllocateCanvasJobArray<CanvasGeometryCommand>(job.instructionCount);
    if (job.commands == nullptr)
        job.instructionCount = 0;
    BuildCanvasBatches(*job.batches, job.sorted, job.commands, job.instructionCount, job.batchColour);
}

// Drops the meshes every instruction took and frees the whole chain.
void FinishCanvasJobChain(CanvasJobChain* job)
{
    // Placeholders carry a mesh pointer without having acquired it, so releasing theirs would drop
    // a reference that belongs to someone else. heldCount is still 0 if scheduling failed before
    // the fill ran, and the uninitialised array is then not read.
    if (job->instructions != nullptr)
        for (size_t i = 0; i < job->heldCount; ++i)
            if (job->instructions[i].meshData != nullptr && job->instructions[i].placeholder == 0)
                job->instructions[i].meshData->Release();
    FreeCanvasJobArray(job->commands);
    FreeCanvasJobArray(job->sorted);
    FreeCanvasJobArray(job->instructions);
    FreeCanvasJobArray(job->materialLive);
    // The chain was made with placement new in temporary job memory, so it is destroyed by hand
    // before its block is freed.
    job->~CanvasJobChain();
    MemoryFree(job, kMemTempJobAlloc);
}

// Copies the geometry once the batch chain is done. The state is raised before the wait, so the
// main thread can tell a job that has started from one that never ran.
void CanvasGeometryJob(void* userData)
{
    // The device passes the address of the output record; being the first member, that is also the
    // address of the chain.
    CanvasJobChain* job = static_cast<CanvasJobChain*>(userData);
    job->geometryState.store(1, std::memory_order_release);
    WaitForJobGroup(job->chain);
    if (job->output.vertices != nullptr && job->output.indices != nullptr && job->instructionCount > 0)
        FillCanvasGeometry(job->output.vertices, job->output.vertexSize, job->output.indices, job->output.indexSize,
                           job->commands, job->instructionCount, job->channels, job->linear != 0);
    // Must be the last access to the chain, since the main thread may free it as soon as it sees
    // 2.
    job->geometryState.store(2, std::memory_order_release);
}

// Every byte value as a colour channel: bytes / 255 (gamma) and through the
// sRGB to linear curve (linear).
struct CanvasLinearTable
{
    float values[256];
    float gamma[256];
    CanvasLinearTable()
    {
        for (int i = 0; i < 256; ++i)
        {
            const float v = float(i) / 255.0f;
            gamma[i] = v;
            // The curve is a straight line near black: byte 10 (0.0392) is divided by 12.92, byte
            // 11 (0.0431) already takes the power branch. Byte 128 comes out at about 0.216.
            values[i] = v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
        }
    }
};

// Built on first use. C++ makes the initialisation of a local static thread-safe, so geometry jobs
// on several workers may arrive here together.
const CanvasLinearTable& GetCanvasLinearTable()
{
    static const CanvasLinearTable table;
    return table;
}

// Clamps to 0..1 and rounds to the nearest byte, so 0.5 gives 128 and an overbright product stays
// at 255 instead of wrapping.
inline uint8_t CanvasColourByte(float v)
{
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return uint8_t(v * 255.0f + 0.5f);
}

inline uint8_t CanvasFloatToByte(float v) { return CanvasColourByte(v); }

// Makes sure a buffer holds at least the needed bytes; it grows but never shrinks. Growing deletes
// the old buffer without copying it, which is fine because the geometry is rewritten on each
// schedule. A need of zero succeeds without creating a buffer.
bool EnsureCanvasBuffer(GfxDevice& device, GfxBuffer*& buffer, size_t& size, size_t needed, GfxBufferTarget target,
                        uint32_t stride)
{
    if (needed == 0)
        return true;
    if (buffer != nullptr && size >= needed)
        return true;
    if (buffer != nullptr)
        device.DeleteBuffer(buffer);
    GfxBufferDesc desc;
    desc.size = needed;
    desc.target = target;
    desc.mode = kGfxBufferModeDynamic;
    desc.stride = stride;
    buffer = device.CreateBuffer(desc);
    // After a failed creation the size is 0 and the pointer null, so the next call tries again.
    size = buffer != nullptr ? needed : 0;
    return buffer != nullptr;
}
} // namespace

// Bytes per vertex: 12 for the position, 4 for the colour and 8 for uv0, plus the optional
// channels. Normal and UV1 together give 24 + 12 + 8 = 44. The sum has to match both
// BuildCanvasVertexLayout and the bytes FillCanvasGeometry writes.
int32_t GetCanvasVertexStride(int32_t channels)
{
    int32_t stride = 24;
    if (channels & kCanvasChannelNormal)
        stride += 12;
    for (int32_t bit : {kCanvasChannelUV1, kCanvasChannelUV2, kCanvasChannelUV3})
        if (channels & bit)
            stride += 8;
    if (channels & kCanvasChannelTangent)
        stride += 16;
    return stride;
}

// Position, colour and the first uv set are present whatever the flags say, just as they are in
// the stride.
uint32_t GetCanvasShaderChannelMask(int32_t channels)
{
    uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    if (channels & kCanvasChannelNormal)
        mask |= 1u << kShaderChannelNormal;
    if (channels & kCanvasChannelUV1)
        mask |= 1u << kShaderChannelTexCoord1;
    if (channels & kCanvasChannelUV2)
        mask |= 1u << kShaderChannelTexCoord2;
    if (channels & kCanvasChannelUV3)
        mask |= 1u << kShaderChannelTexCoord3;
    if (channels & kCanvasChannelTangent)
        mask |= 1u << kShaderChannelTangent;
    return mask;
}

// Packs the channels without padding in rising channel number. That order has to be the one
// FillCanvasGeometry writes: position, normal, colour, uv sets, tangent. A new channel needs a
// change in both, and in the stride.
VertexChannelsLayout BuildCanvasVertexLayout(int32_t channels)
{
    VertexChannelsLayout layout;
    const uint32_t mask = GetCanvasShaderChannelMask(channels);
    uint8_t offset = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (!(mask & (1u << c)))
            continue;
        ChannelInfo& info = layout.channels[c];
        info.offset = offset;
        info.format = c == kShaderChannelColor ? kVertexFormatUNorm8 : kVertexFormatFloat;
        info.dimension = c == kShaderChannelVertex || c == kShaderChannelNormal ? 3
                         : c == kShaderChannelColor || c == kShaderChannelTangent ? 4
                                                                                  : 2;
        // The full set of channels takes 76 bytes, so the offset fits in a byte.
        offset = uint8_t(offset + info.CalcSize());
    }
    return layout;
}

// Builds the instruction for one material slot of a record, or returns false when the slot has
// nothing to draw. On true, a normal instruction holds one mesh reference that
// FinishCanvasJobChain later releases.
bool FillCanvasRenderInstruction(CanvasRenderInstruction& out, const CanvasRenderData& record, int slot,
                                 bool screenSpace, bool materialLive)
{
    out = CanvasRenderInstruction();
    out.drawable = 0;
    // Placeholders skip the culling, alpha and material tests, so they reach the sorting even when
    // nothing of them is visible. They take no mesh reference.
    if (record.placeholder)
    {
        out.material = 0;
        out.subMesh = SubMesh();
        out.meshData = record.meshData;
        out.matrix = record.matrix;
        out.SetBounds(record.canvasMin, record.canvasMax);
        std::memcpy(out.colour, &record.colour, sizeof(out.colour));
        out.inheritedAlpha = record.inheritedAlpha;
        out.placeholder = 1;
        out.flat = record.flat ? 1 : 0;
        out.drawable = 1;
        return true;
    }
    if (record.cull || record.meshData == nullptr || slot < 0 || slot >= kCanvasMaxSubMeshes ||
        slot >= record.usedCount)
        return false;
    // Refused only when the bounds are empty on both axes. An element from (5, 5) to (5, 9) has no
    // width but is kept.
    if (screenSpace && record.canvasMin.x >= record.canvasMax.x && record.canvasMin.y >= record.canvasMax.y)
        return false;
    // Written as negated comparisons so that a NaN alpha is refused as well.
    if (!(record.inheritedAlpha > 0.0f) || !(record.colour.a > 0.0f))
        return false;
    const SubMesh& sub = record.subMeshes[slot];
    if (sub.indexCount == 0 || sub.vertexCount == 0 || !materialLive)
        return false;
    out.material = record.materials[slot];
    out.mainTexture = record.mainTexture.m_ID;
    out.alphaTexture = record.alphaTexture.m_ID;
    out.texelSize = Vector4f(record.mainTextureSize[0], record.mainTextureSize[1], record.mainTextureSize[2],
                             record.mainTextureSize[3]);
    out.format1Texture = record.format1Texture ? 1 : 0;
    out.subMesh = sub;
    out.matrix = record.matrix;
    out.SetBounds(record.canvasMin, record.canvasMax);
    out.overlapA = record.canvasRect;
    out.overlapB = record.negatedCanvasRect;
    std::memcpy(out.colour, &record.colour, sizeof(out.colour));
    out.inheritedAlpha = record.inheritedAlpha;
    out.clipEnabled = record.clipping ? 1 : 0;
    out.clipRect = record.clipRect;
    out.flat = record.flat ? 1 : 0;
    out.meshData = record.meshData;
    // Comes after the last refusal, so a false return never leaves a reference behind. The
    // reference keeps the mesh data alive until the geometry job has read it.
    record.meshData->Acquire();
    out.drawable = 1;
    return true;
}

// Copies the mesh part of each active command into the buffers, applying matrix and colour.
// Commands lie one after another in the order given, which must be the order BuildCanvasBatches
// numbered them in, because their sub-batch start is a position in this same buffer.
void FillCanvasGeometry(void* vertices, size_t vertexBytes, void* indices, size_t indexBytes,
                        const CanvasGeometryCommand* commands, size_t count, int32_t channels, bool linear)
{
    if (vertices == nullptr || indices == nullptr || commands == nullptr)
        return;
    const uint32_t stride = uint32_t(GetCanvasVertexStride(channels));
    const bool wantNormal = (channels & kCanvasChannelNormal) != 0;
    const bool wantTangent = (channels & kCanvasChannelTangent) != 0;
    const int extraUV[3] = {channels & kCanvasChannelUV1, channels & kCanvasChannelUV2, channels & kCanvasChannelUV3};
    const size_t vertexCapacity = vertexBytes / stride;
    const size_t indexCapacity = indexBytes / sizeof(uint16_t);
    const CanvasLinearTable& table = GetCanvasLinearTable();
    // Only red, green and blue go through the linear curve; alpha is looked up in the gamma table
    // in both colour spaces.
    const float* const rgb = linear ? table.values : table.gamma;
    // uv0 and the extra sets asked for, in layout order.
    int uvSets[4] = {0, 0, 0, 0};
    int uvSetCount = 1;
    // With only UV2 asked for, uvSets becomes {0, 2} and the count 2, so the sets are packed with
    // no hole for UV1.
    for (int u = 1; u < 4; ++u)
        if (extraUV[u - 1])
            uvSets[uvSetCount++] = u;
    uint8_t* const vertexBase = static_cast<uint8_t*>(vertices);
    uint16_t* const indexBase = static_cast<uint16_t*>(indices);
    size_t vertexCursor = 0;
    size_t indexCursor = 0;
    for (size_t c = 0; c < count; ++c)
    {
        const CanvasGeometryCommand& cmd = commands[c];
        if (!cmd.active)
            continue;
        const size_t vertexStart = vertexCursor;
        const size_t indexStart = indexCursor;
        // The cursors advance even if the command is skipped below, so the commands after it still
        // land where their batches expect them.
        vertexCursor += cmd.vertexCount;
        indexCursor += cmd.indexCount;
        const MeshSharedData* mesh = cmd.meshData;
        if (mesh == nullptr || vertexCursor > vertexCapacity || indexCursor > indexCapacity)
            continue;
        const VertexData& data = mesh->GetVertexData();
        // A command that reaches past its mesh is skipped whole.
        if (uint64_t(cmd.sourceFirstVertex) + cmd.vertexCount > data.GetVertexCount() ||
            (cmd.sourceFirstIndexByte & 1u) != 0 ||
            uint64_t(cmd.sourceFirstIndexByte / 2) + cmd.indexCount > mesh->indices.size() ||
            cmd.subBatchFirstVertex > vertexStart)
            continue;

        uint32_t posStride = 0, normalStride = 0, colourStride = 0, tangentStride = 0;
        const uint8_t* pos = data.GetChannelDataAndStride(kShaderChannelVertex, cmd.sourceFirstVertex, posStride);
        // Positions must be floats with at least three components, as the loop copies 12 bytes per
        // vertex without converting.
        if (pos == nullptr || data.GetChannel(kShaderChannelVertex).format != kVertexFormatFloat ||
            data.GetChannel(kShaderChannelVertex).dimension < 3)
            continue;
        // Stays null when the mesh has no usable normals; the loop then writes the default normal,
        // so the output layout does not depend on the mesh.
        const uint8_t* normal = nullptr;
        if (wantNormal && data.HasChannel(kShaderChannelNormal) &&
            data.GetChannel(kShaderChannelNormal).format == kVertexFormatFloat &&
            data.GetChannel(kShaderChannelNormal).dimension >= 3)
            normal = data.GetChannelDataAndStride(kShaderChannelNormal, cmd.sourceFirstVertex, normalStride);
        // A missing colour channel, or one in a format not handled here, counts as opaque white,
        // leaving just the element's colour.
        const uint8_t* colour = nullptr;
        bool floatColour = false;
        if (data.HasChannel(kShaderChannelColor))
        {
            const ChannelInfo& info = data.GetChannel(kShaderChannelColor);
            if (info.dimension == 4 && (info.format == kVertexFormatColor || info.format == kVertexFormatUNorm8))
                colour = data.GetChannelDataAndStride(kShaderChannelColor, cmd.sourceFirstVertex, colourStride);
            else if (info.dimension == 4 && info.format == kVertexFormatFloat)
            {
                colour = data.GetChannelDataAndStride(kShaderChannelColor, cmd.sourceFirstVertex, colourStride);
                floatColour = true;
            }
        }
        // A set that is wanted but missing or not float keeps a null pointer and is written as
        // zeros.
        const uint8_t* uv[4] = {};
        uint32_t uvStride[4] = {};
        for (int u = 0; u < 4; ++u)
        {
            if (u > 0 && !extraUV[u - 1])
                continue;
            const ChannelInfo& info = data.GetChannel(kShaderChannelTexCoord0 + u);
            if (info.format == kVertexFormatFloat && info.dimension >= 2)
                uv[u] = data.GetChannelDataAndStride(kShaderChannelTexCoord0 + u, cmd.sourceFirstVertex, uvStride[u]);
        }
        const uint8_t* tangent = nullptr;
        if (wantTangent && data.GetChannel(kShaderChannelTangent).format == kVertexFormatFloat &&
            data.GetChannel(kShaderChannelTangent).dimension == 4)
            tangent = data.GetChannelDataAndStride(kShaderChannelTangent, cmd.sourceFirstVertex, tangentStride);

        const Matrix4x4f& m = cmd.matrix;
        const Vector3f defaultNormal = m.MultiplyVector3(Vector3f(0, 0, -1));
        const Vector3f defaultTangent = m.MultiplyVector3(Vector3f(1, 0, 0));
        const float* k = cmd.colour;
        uint8_t* dst = vertexBase + vertexStart * stride;
        for (uint32_t i = 0; i < cmd.vertexCount; ++i, dst += stride)
        {
            uint8_t* out = dst;
            Vector3f p;
            // The memcpy calls avoid any alignment demand on the source and target addresses.
            std::memcpy(&p, pos + size_t(i) * posStride, sizeof(p));
            const Vector3f tp = m.MultiplyPoint3(p);
            std::memcpy(out, &tp, 12);
            out += 12;
            if (wantNormal)
            {
                Vector3f n = defaultNormal;
                if (normal != nullptr)
                {
                    std::memcpy(&n, normal + size_t(i) * normalStride, sizeof(n));
                    n = m.MultiplyVector3(n);
                }
                std::memcpy(out, &n, 12);
                out += 12;
            }
            uint8_t src[4] = {255, 255, 255, 255};
            if (colour != nullptr)
            {
                const uint8_t* s = colour + size_t(i) * colourStride;
                if (floatColour)
                {
                    float f[4];
                    std::memcpy(f, s, sizeof(f));
                    for (int ch = 0; ch < 4; ++ch)
                        src[ch] = CanvasFloatToByte(f[ch]);
                }
                else
                    std::memcpy(src, s, 4);
            }
            // Vertex colour times element colour. Byte 128 with a factor of 0.5 gives 64 in gamma
            // space; with a factor of 1 in linear space it gives 55.
            out[0] = CanvasColourByte(rgb[src[0]] * k[0]);
            out[1] = CanvasColourByte(rgb[src[1]] * k[1]);
            out[2] = CanvasColourByte(rgb[src[2]] * k[2]);
            out[3] = CanvasColourByte(table.gamma[src[3]] * k[3]);
            out += 4;
            for (int u = 0; u < uvSetCount; ++u)
            {
                const int set = uvSets[u];
                float t[2] = {0, 0};
                if (uv[set] != nullptr)
                    std::memcpy(t, uv[set] + size_t(i) * uvStride[set], sizeof(t));
                std::memcpy(out, t, 8);
                out += 8;
            }
            if (wantTangent)
            {
                // The fourth component is the handedness: it is copied from the mesh
                // untransformed, or is -1 when the mesh has no tangents.
                float t[4] = {1, 0, 0, -1};
                Vector3f tv = defaultTangent;
                if (tangent != nullptr)
                {
                    std::memcpy(t, tangent + size_t(i) * tangentStride, sizeof(t));
                    tv = m.MultiplyVector3(Vector3f(t[0], t[1], t[2]));
                }
                const float w[4] = {tv.x, tv.y, tv.z, t[3]};
                std::memcpy(out, w, 16);
            }
        }
        const uint16_t* srcIndices = mesh->indices.data() + cmd.sourceFirstIndexByte / 2;
        // Source indices count from the start of the mesh, written ones from the start of the
        // sub-batch. With vertexStart 100, sub-batch start 60 and source start 8 the shift is 32,
        // so source index 10 becomes 42, the third vertex of this copy. Counting per sub-batch
        // lets the buffer exceed 65536 vertices, as long as no single sub-batch does. The range
        // check above keeps the subtraction from going below zero.
        const int32_t shift = int32_t(vertexStart - cmd.subBatchFirstVertex) - int32_t(cmd.sourceFirstVertex);
        uint16_t* dstIndices = indexBase + indexStart;
        for (uint32_t i = 0; i < cmd.indexCount; ++i)
            dstIndices[i] = uint16_t(int32_t(srcIndices[i]) + shift);
    }
}

// Ends the work of the last schedule and frees its chain. The order matters: batch jobs, device
// fence, a fill still running, and only then the memory they all use. A repeated call finds no
// pending chain and frees nothing twice.
void WaitForCanvasBatchJobs(GfxDevice* device, CanvasBatchData& batches)
{
    WaitForJobGroup(batches.jobFence);
    if (device != nullptr && batches.geometryFence != 0)
        device->PutGeometryJobFence(batches.geometryFence);
    batches.geometryFence = 0;
    if (CanvasJobChain* job = batches.pendingChain)
    {
        // A started fill always ends (the chain it waits for is done).
        while (job->geometryState.load(std::memory_order_acquire) == 1)
            if (!ExecuteOneJob())
                std::this_thread::yield();
        batches.pendingChain = nullptr;
        FinishCanvasJobChain(job);
    }
}

// The wait comes first because a running geometry job may still be writing into these buffers.
// Without a device the pointers are only cleared.
void ReleaseCanvasGeometry(GfxDevice* device, CanvasBatchData& batches)
{
    WaitForCanvasBatchJobs(device, batches);
    if (device != nullptr)
    {
        if (batches.vertexBuffer != nullptr)
            device->DeleteBuffer(batches.vertexBuffer);
        if (batches.indexBuffer != nullptr)
            device->DeleteBuffer(batches.indexBuffer);
    }
    batches.vertexBuffer = nullptr;
    batches.indexBuffer = nullptr;
    batches.vertexBufferSize = 0;
    batches.indexBufferSize = 0;
}

// Starts the jobs and returns before they finish. The records and batches must stay in place until
// WaitForCanvasBatchJobs. vertexTotal and indexTotal have to cover the active commands, as
// FillCanvasGeometry skips whatever does not fit. On an early return the batches are left empty.
void ScheduleCanvasBatchJobs(GfxDevice& device, CanvasBatchData& batches, int32_t recordCount,
                             const CanvasRenderData* records, int32_t vertexTotal, int32_t indexTotal,
                             const CanvasBatchSettings& settings, float canvasAlpha)
{
    // Jobs from the previous schedule may still be writing to these batches, so they have to end
    // before the reset.
    WaitForCanvasBatchJobs(&device, batches);
    batches.Reset();
    batches.bounds = AABB(Vector3f(0, 0, 0), Vector3f(-INFINITY, -INFINITY, -INFINITY));

    const int32_t channels = settings.additionalShaderChannels;
    const int32_t stride = GetCanvasVertexStride(channels);
    batches.vertexStride = stride;
    batches.shaderChannels = GetCanvasShaderChannelMask(channels);
    batches.additionalChannels = channels;
    // Negative totals are raised to 0 first; converted directly to size_t they would ask for an
    // enormous buffer.
    const size_t vertexBytes = size_t(std::max(vertexTotal, 0)) * size_t(stride);
    const size_t indexBytes = size_t(std::max(indexTotal, 0)) * sizeof(uint16_t);
    const bool haveVertices = EnsureCanvasBuffer(device, batches.vertexBuffer, batches.vertexBufferSize, vertexBytes,
                                                 kGfxBufferTargetVertex, uint32_t(stride));
    const bool haveIndices = EnsureCanvasBuffer(device, batches.indexBuffer, batches.indexBufferSize, indexBytes,
                                                kGfxBufferTargetIndex, sizeof(uint16_t));
    if (recordCount <= 0 || records == nullptr || vertexTotal <= 0 || indexTotal <= 0 || !haveVertices ||
        !haveIndices)
        return;

    void* block =
        MemoryAllocate(sizeof(CanvasJobChain), alignof(CanvasJobChain), kMemTempJobAlloc, kAllocateOptionNone,
                       __FILE__, __LINE__);
    if (block == nullptr)
        return;
    CanvasJobChain* job = new (block) CanvasJobChain();
    job->records = records;
    job->recordCount = recordCount;
    job->screenSpace = settings.screenSpace;
    job->linear = GetActiveColorSpace() == kLinearColorSpace ? 1 : 0;
    job->channels = channels;
    job->bucketRatio = settings.bucketRatio;
    job->bucketSize = settings.bucketSize;
    job->batches = &batches;
    // The canvas alpha is rounded to a byte step: 0.5 becomes 128, hence 128 / 255, about 0.502.
    const float alphaByte = float(uint8_t(std::clamp(canvasAlpha, 0.0f, 1.0f) * 255.0f + 0.5f));
    job->batchColour[3] = alphaByte / 255.0f;
    // Starts zeroed, so slots beyond a record's used count read as having no live material.
    job->materialLive = AllocateCanvasJobArray<uint8_t>(size_t(recordCount) * kCanvasMaxSubMeshes);
    // Not taken through AllocateCanvasJobArray, which would construct the full worst-case array
    // here; the fill jobs construct just the slots they try.
    job->instructions = static_cast<CanvasRenderInstruction*>(
        MemoryAllocate(sizeof(CanvasRenderInstruction) * size_t(recordCount) * kCanvasMaxSubMeshes,
                       alignof(CanvasRenderInstruction), kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__));
    if (job->materialLive == nullptr || job->instructions == nullptr)
    {
        FinishCanvasJobChain(job);
        return;
    }
    // Scripts run between now and the wait and may destroy materials: the
    // jobs read this snapshot, never the object registry.
    // Neighbouring elements mostly share their material: remember the last.
    InstanceID lastID = kInstanceIDNone;
    // Starting from no material and not live, leading slots without a material are marked
    // correctly without a lookup.
    uint8_t lastLive = 0;
    for (int32_t r = 0; r < recordCount; ++r)
    {
        const CanvasRenderData& record = records[r];
        const int32_t used = std::min(record.usedCount, kCanvasMaxSubMeshes);
        for (int32_t k = 0; k < used; ++k)
        {
            const InstanceID id = record.materials[k];
            if (id != lastID)
            {
                lastID = id;
                lastLive = id != kInstanceIDNone && FindObjectInRegistry(id) != nullptr ? 1 : 0;
            }
            job->materialLive[size_t(r) * kCanvasMaxSubMeshes + size_t(k)] = lastLive;
        }
    }

    job->rangeCount = SplitJobRanges(job->jobRanges, recordCount, kCanvasFillRecordsPerJob);
    // The split is copied into the entries that also carry each fill job's counters and bounds.
    for (int32_t i = 0; i < job->rangeCount; ++i)
    {
        job->ranges[i].start = job->jobRanges[i].start;
        job->ranges[i].count = job->jobRanges[i].count;
    }
    JobGroupHandle fill;
    // The combine job is the completion step of the parallel group, so waiting for fill covers it
    // as well and sorting sees a gap-free array.
    ScheduleParallelJob(fill, &FillCanvasInstructionsJob, job, job->rangeCount, &CombineCanvasInstructionsJob);
    JobGroupHandle sort;
    ScheduleJobAfter(sort, &SortCanvasInstructionsJob, job, fill);
    ScheduleJobAfter(job->chain, &BuildCanvasBatchesJob, job, sort);
    batches.jobFence = job->chain;
    // From here the batches own the chain, and WaitForCanvasBatchJobs frees it, including on the
    // failed fence path below.
    batches.pendingChain = job;

    const uint32_t fence = device.CreateGeometryJobFence();
    if (fence == 0)
    {
        // No geometry job: the batches would draw unwritten buffers.
        WaitForCanvasBatchJobs(&device, batches);
        // The chain has already built batches by now; they are dropped so that nothing draws from
        // buffers no job filled.
        batches.Reset();
        return;
    }
    batches.geometryFence = fence;
    GeometryJobInstruction instruction;
    instruction.fence = fence;
    instruction.output = &job->output;
    instruction.vertexBuffer = batches.vertexBuffer;
    // The bytes needed this time, which may be less than the size of a buffer kept from a larger
    // schedule.
    instruction.vertexSize = vertexBytes;
    instruction.indexBuffer = batches.indexBuffer;
    instruction.indexSize = indexBytes;
    device.ScheduleGeometryJobs(&CanvasGeometryJob, &instruction, 1);
}
