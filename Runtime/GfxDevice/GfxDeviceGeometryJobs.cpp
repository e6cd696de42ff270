// Geometry jobs of the device base: CPU jobs writing into mapped buffers or
// into one shared dynamic-VBO chunk, and the fences that keep the main
// thread from unmapping or releasing that memory while they run.
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/Internal/GfxDeviceBatchingState.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>
#include <new>

namespace
{
// Runs CPU jobs that fill GPU-bound memory and makes sure that memory is not handed back before
// they finish. Work tied to a fence goes through ScheduleGeometryJobsOf, which begins the buffer
// writes and keeps one entry per fence index; FinishGeometryJobEntry waits and ends the writes.
// Dynamic geometry shares one chunk per call, recorded as the single pending chunk until
// ReleasePendingGeometryChunk clears it. With graphics jobs a continuation gives the chunk back,
// otherwise the waiting thread does. The manager's lock covers changes to the pending record and
// the two chunk counters.
void LogGeometryJobError(const core::string& message)
{
    LogStringToConsole(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
}

// Strides above this make no sense and would overflow the chunk arithmetic.
const uint32_t kMaxCommonStride = 4096;

// What the continuation of a graphics-jobs chunk releases.
struct ChunkReleaseJob
{
    DynamicVBO* vbo;
    DynamicVBOChunkHandle chunk;
    uint32_t vertexCount;
    uint32_t indexCount;
};

// Owns its record and frees it even when no chunk was obtained, in which case there is only the
// memory to give back. It runs after the whole group, so the vertex and index counts it passes on
// describe finished data.
void ReleaseChunkAfterJobs(void* userData)
{
    ChunkReleaseJob* job = static_cast<ChunkReleaseJob*>(userData);
    if (job->chunk.IsValid())
        job->vbo->ReleaseChunk(job->chunk, job->vertexCount, job->indexCount);
    MemoryFree(job, kMemTempJobAlloc);
}
} // namespace

// Euclid's algorithm leaves the greatest common divisor in x, and a / x * b is the least common
// multiple. Strides 12 and 16 give x = 4 and a result of 48. A zero stride gives 0.
uint32_t LeastCommonStride(uint32_t a, uint32_t b)
{
    if (a == 0 || b == 0)
        return 0;
    uint32_t x = a, y = b;
    while (y != 0)
    {
        const uint32_t r = x % y;
        x = y;
        y = r;
    }
    const uint64_t lcm = uint64_t(a) / x * b;
    // Saturates instead of wrapping, so an oversized result cannot pass for a small stride when
    // the caller compares it with kMaxCommonStride.
    return lcm > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(lcm);
}

uint32_t GfxDevice::CreateGeometryJobFence()
{
    return m_GeometryJobs->fences.AllocateHandle();
}

bool GfxDevice::IsGeometryJobFenceLive(uint32_t fence) const
{
    return fence != 0 && m_GeometryJobs->fences.IsValid(fence);
}

uint32_t GfxDevice::GetGeometryChunksReserved() const
{
    ScopedMutexLock lock(m_GeometryJobs->lock);
    return m_GeometryJobs->chunksReserved;
}

uint32_t GfxDevice::GetGeometryChunksReleased() const
{
    ScopedMutexLock lock(m_GeometryJobs->lock);
    return m_GeometryJobs->chunksReleased;
}

void GfxDevice::AddFrameJobFence(const JobGroupHandle& fence)
{
    if (fence.IsValid())
        m_FrameJobFences.push_back(fence);
}

void GfxDevice::ScheduleGeometryJobs(JobFunc* job, const GeometryJobInstruction* instructions, int count)
{
    ScheduleGeometryJobsOf(job, instructions, count, true);
}

void GfxDevice::ScheduleClientGeometryJobs(JobFunc* job, const GeometryJobInstruction* instructions, int count)
{
    ScheduleGeometryJobsOf(job, instructions, count, false);
}

void GfxDevice::PutClientGeometryJobFence(uint32_t index)
{
    FinishGeometryJobEntry(index & FreeIndexList::kIndexMask);
}

// Shared body of both schedulers. With ownFences the fence must be live in this device's list;
// client fences come from elsewhere, so they are only required to be non-zero. A bad instruction
// is logged and skipped, and the rest still run. The output record is handed to the job by
// pointer, so it must outlive the job.
void GfxDevice::ScheduleGeometryJobsOf(JobFunc* job, const GeometryJobInstruction* instructions, int count,
                                       bool ownFences)
{
    if (count <= 0)
        return;
    if (job == nullptr || instructions == nullptr)
    {
        LogGeometryJobError("ScheduleGeometryJobs: no job or no instructions given");
        return;
    }
    GeometryJobManager& m = *m_GeometryJobs;
    for (int i = 0; i < count; ++i)
    {
        const GeometryJobInstruction& in = instructions[i];
        if ((ownFences ? !IsGeometryJobFenceLive(in.fence) : in.fence == 0) || in.output == nullptr)
        {
            LogGeometryJobError(Format("ScheduleGeometryJobs: job %d has no live fence or no output record", i));
            continue;
        }
        const uint32_t index = in.fence & FreeIndexList::kIndexMask;
        if (index >= m.entries.size())
        {
            // Capacity starts at 128 and doubles until the index fits: index 200 takes it from 128
            // to 256. Growth may move the entries, which is why the reference to this one is taken
            // only afterwards.
            size_t capacity = m.entries.capacity() < 128 ? 128 : m.entries.capacity();
            while (capacity <= index)
                capacity *= 2;
            m.entries.reserve(capacity);
            m.entries.resize_initialized(index + 1, GeometryJobEntry());
        }
        // A fence scheduled twice finishes its first work before the second.
        FinishGeometryJobEntry(index);
        GeometryJobEntry& entry = m.entries[index];
        GeometryJobOutput& out = *in.output;
        // Cleared first, so a buffer that is absent, empty or could not be opened for writing
        // leaves null pointers and zero sizes. The job is scheduled all the same and has to cope
        // with them.
        out = GeometryJobOutput();
        if (in.vertexBuffer != nullptr && in.vertexSize != 0)
        {
            out.vertices = BeginBufferWrite(in.vertexBuffer, in.vertexOffset, in.vertexSize);
            if (out.vertices != nullptr)
            {
                out.vertexSize = in.vertexSize;
                // Stored only when the write really began, because FinishGeometryJobEntry ends a
                // write for each buffer it finds in the entry.
                entry.vertexBuffer = in.vertexBuffer;
                entry.vertexBytes = in.vertexSize;
            }
        }
        if (in.indexBuffer != nullptr && in.indexSize != 0)
        {
            out.indices = BeginBufferWrite(in.indexBuffer, in.indexOffset, in.indexSize);
            if (out.indices != nullptr)
            {
                out.indexSize = in.indexSize;
                entry.indexBuffer = in.indexBuffer;
                entry.indexBytes = in.indexSize;
            }
        }
        ScheduleJob(entry.job, job, in.output);
    }
}

// The wait comes first because the jobs write into the memory that EndBufferWrite gives up.
// Resetting the entry afterwards keeps a second call from ending the same writes again, so putting
// a fence and then ending the frame is fine. Indices that were never scheduled are ignored.
void GfxDevice::FinishGeometryJobEntry(uint32_t index)
{
    GeometryJobManager& m = *m_GeometryJobs;
    if (index >= m.entries.size())
        return;
    GeometryJobEntry& entry = m.entries[index];
    WaitForJobGroup(entry.job);
    if (entry.vertexBuffer != nullptr)
        EndBufferWrite(entry.vertexBuffer, entry.vertexBytes);
    if (entry.indexBuffer != nullptr)
        EndBufferWrite(entry.indexBuffer, entry.indexBytes);
    entry = GeometryJobEntry();
}

// A fence that is zero, already put or freed by EndGeometryJobFrame is no longer live and does
// nothing here. Without that test a stale fence could finish the work of a newer one that reuses
// its index.
void GfxDevice::PutGeometryJobFence(uint32_t fence)
{
    if (!IsGeometryJobFenceLive(fence))
        return;
    m_GeometryJobs->fences.Free(fence);
    FinishGeometryJobEntry(fence & FreeIndexList::kIndexMask);
}

// Walks all entries rather than the live fences, so work under client fences is finished too.
// Every fence handed out by CreateGeometryJobFence is invalid after this.
void GfxDevice::EndGeometryJobFrame()
{
    GeometryJobManager& m = *m_GeometryJobs;
    for (uint32_t i = 0; i < m.entries.size(); ++i)
        FinishGeometryJobEntry(i);
    m.fences.FreeAll();
    ReleasePendingGeometryChunk();
}

void GfxDevice::FinishPendingDynamicChunk()
{
    // Checked here too: the dynamic vertex buffer asks twice a chunk.
    if (m_GeometryJobs->hasPending.load(std::memory_order_acquire))
        ReleasePendingGeometryChunk();
}

// Waits for the jobs as EndGeometryJobFrame does, but ends no buffer writes and releases no chunk;
// the records are simply dropped.
void GfxDevice::AbandonGeometryJobs()
{
    GeometryJobManager& m = *m_GeometryJobs;
    for (GeometryJobEntry& entry : m.entries)
    {
        WaitForJobGroup(entry.job);
        entry = GeometryJobEntry();
    }
    m.fences.FreeAll();
    WaitForJobGroup(m.pending.job);
    m.SetPending(PendingGeometryChunk());
}

void GfxDevice::ReleasePendingGeometryChunk()
{
    GeometryJobManager& m = *m_GeometryJobs;
    // Chunks are opened on the device's own thread: with none open there is
    // nothing to wait for or release.
    if (!m.hasPending.load(std::memory_order_acquire))
        return;
    // A device being torn down may have dropped its buffer already; its
    // chunks went with it, but the jobs still have to be waited for.
    DynamicVBO* vbo = m_DynamicVBO.load(std::memory_order_acquire);
    if (!UsesGraphicsJobs())
    {
        if (!m.pending.pending)
            return;
        WaitForJobGroup(m.pending.job);
        if (m.pending.chunk.IsValid() && vbo != nullptr)
            vbo->ReleaseChunk(m.pending.chunk, m.pending.vertexCount, m.pending.indexCount);
        ScopedMutexLock lock(m.lock);
        m.SetPending(PendingGeometryChunk());
        ++m.chunksReleased;
        return;
    }
    // With graphics jobs the chunk is released by the continuation scheduled
    // with it; here we only wait for that, never holding the lock meanwhile.
    JobGroupHandle job;
    uint32_t reservedBefore;
    {
        ScopedMutexLock lock(m.lock);
        if (!m.pending.pending)
            return;
        job = m.pending.job;
        // Remembers which chunk is being waited for. The lock is let go during the wait, so the
        // record may have changed by the time it is taken again.
        reservedBefore = m.chunksReserved;
    }
    WaitForJobGroup(job);
    ScopedMutexLock lock(m.lock);
    // Clears the record only if it is still the one waited for. If another thread cleared it
    // meanwhile, or a new chunk raised chunksReserved, this one has been counted already and the
    // new one must stay pending.
    if (m.pending.pending && m.chunksReserved == reservedBefore)
    {
        m.SetPending(PendingGeometryChunk());
        ++m.chunksReleased;
    }
}

// Packs the output of all jobs into one chunk, with vertices and indices each laid out in
// instruction order. An earlier pending chunk is finished first, since there is room for only one
// record. On bad arguments no job runs, but the completion is still called, as it is what frees
// the instructions.
void GfxDevice::ScheduleDynamicVBOGeometryJobs(JobForEachFunc* job, JobCompletionFunc* completion,
                                               DynamicVBOGeometryJobInstruction* instructions, int count,
                                               GfxPrimitiveType topology, DynamicVBOChunkHandle* chunk)
{
    DynamicVBOChunkHandle local;
    DynamicVBOChunkHandle& out = chunk != nullptr ? *chunk : local;
    out.Reset();
    ReleasePendingGeometryChunk();
    if (job == nullptr || count < 0 || (count > 0 && instructions == nullptr))
    {
        LogGeometryJobError("ScheduleDynamicVBOGeometryJobs: no job or no instructions given");
        if (completion != nullptr)
            completion(instructions);
        return;
    }

    // The common stride, and each job's place in the chunk.
    uint32_t stride = 0;
    for (int i = 0; i < count; ++i)
    {
        const DynamicVBOGeometryJobInstruction& in = instructions[i];
        if (in.vertexCount == 0 || in.stride == 0)
            continue;
        stride = stride == 0 ? in.stride : LeastCommonStride(stride, in.stride);
    }
    bool ok = stride <= kMaxCommonStride;
    uint64_t bytes = 0;
    uint64_t indices = 0;
    for (int i = 0; i < count && ok; ++i)
    {
        const DynamicVBOGeometryJobInstruction& in = instructions[i];
        // Vertices without a stride cannot be placed, so a single such job refuses the whole call.
        if (in.vertexCount != 0 && in.stride == 0)
            ok = false;
        // Each job starts at a multiple of its own stride, so its offset is a whole number of its
        // vertices. Five vertices of 12 bytes end at 60; a following job of two 16-byte vertices
        // starts at 64 and ends at 96.
        if (in.vertexCount != 0 && in.stride != 0)
            bytes = (bytes + in.stride - 1) / in.stride * in.stride + uint64_t(in.vertexCount) * in.stride;
        indices += in.indexCount;
    }
    // Counts in units of the common stride, rounded up so the last partial unit is covered: 96
    // bytes at 48 make 2, 100 bytes make 3.
    const uint64_t vertices = stride != 0 ? (bytes + stride - 1) / stride : 0;
    if (!ok || vertices > 0xFFFFFFFFu || indices > 0xFFFFFFFFu)
    {
        LogGeometryJobError(Format("ScheduleDynamicVBOGeometryJobs: %d jobs cannot share one chunk (common stride %u)",
                                   count, stride));
        if (completion != nullptr)
            completion(instructions);
        return;
    }

    bool reserved = false;
    if (vertices != 0 || indices != 0)
        reserved = GetDynamicVBO().GetChunk(stride, static_cast<uint32_t>(vertices), static_cast<uint32_t>(indices),
                                            topology, &out);
    uint8_t* vertexBase = reserved ? static_cast<uint8_t*>(out.vertexData) : nullptr;
    uint16_t* indexBase = reserved ? out.indexData : nullptr;
    uint64_t offset = 0;
    uint64_t indicesBefore = 0;
    for (int i = 0; i < count; ++i)
    {
        DynamicVBOGeometryJobInstruction& in = instructions[i];
        // If the chunk could not be reserved, the pointers stay null and the jobs are still
        // scheduled, so job functions must check them before writing.
        in.vertices = nullptr;
        in.indices = nullptr;
        if (in.vertexCount != 0)
        {
            // Must repeat the rounding of the sizing loop above exactly; any difference would let
            // the last job write past the reserved size.
            offset = (offset + in.stride - 1) / in.stride * in.stride;
            if (vertexBase != nullptr)
                in.vertices = vertexBase + offset;
            offset += uint64_t(in.vertexCount) * in.stride;
        }
        if (in.indexCount != 0 && indexBase != nullptr)
            in.indices = indexBase + indicesBefore;
        indicesBefore += in.indexCount;
    }

    // The completion is the one place that frees the instructions: it runs
    // once, after the last job (at once when there is no job system), so
    // nothing below may read them.
    JobGroupHandle group;
    ScheduleParallelJob(group, job, instructions, count, completion);

    GeometryJobManager& m = *m_GeometryJobs;
    PendingGeometryChunk pending;
    pending.chunk = out;
    pending.vertexCount = reserved ? static_cast<uint32_t>(vertices) : 0;
    pending.indexCount = reserved ? static_cast<uint32_t>(indices) : 0;
    // Set even when nothing was reserved, so that the next release still waits for the jobs.
    pending.pending = true;
    if (!UsesGraphicsJobs())
    {
        pending.job = group;
        ScopedMutexLock lock(m.lock);
        m.SetPending(pending);
        ++m.chunksReserved;
        return;
    }
    ChunkReleaseJob* release = static_cast<ChunkReleaseJob*>(
        MemoryAllocate(sizeof(ChunkReleaseJob), alignof(ChunkReleaseJob), kMemTempJobAlloc, kAllocateOptionNone,
                       __FILE__, __LINE__));
    release->vbo = &GetDynamicVBO();
    release->chunk = out;
    release->vertexCount = pending.vertexCount;
    release->indexCount = pending.indexCount;
    ScopedMutexLock lock(m.lock);
    // The pending job is the continuation, not the group itself, so waiting for it also covers the
    // release of the chunk. The record and chunksReserved change under one lock, which the
    // comparison in ReleasePendingGeometryChunk relies on.
    ScheduleJobAfter(pending.job, ReleaseChunkAfterJobs, release, group);
    m.SetPending(pending);
    ++m.chunksReserved;
}
