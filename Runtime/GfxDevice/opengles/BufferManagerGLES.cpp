/*
 * Keeps GL buffer objects alive across frames so that later requests can reuse them. Acquire takes
 * a buffer from the pool of its usage or makes a new one, operations such as Upload and Map give
 * it GL storage when first needed, and Release sends it back through ReleaseBuffer. Frame counters
 * tie the two classes together: MarkUsed stamps a buffer with the current frame, IsInFlight
 * compares the stamp with the completed frame, and AdvanceFrame moves both counters and then sorts
 * the pending list. MarkUsed must run before Release, or a buffer the GPU still reads can be
 * handed out again.
 */
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace
{
// Set by the first Get and cleared by FreeAll, so a Get after Destroy or Forget builds a new
// manager that starts again at frame 4.
BufferManagerGLES* s_BufferManagerGLES = nullptr;

// Indexed by DataBufferUsageGLES, so a new usage needs its entry at the same position here; usage
// 3, for example, gives GL_STATIC_COPY and usage 6 gives GL_STREAM_DRAW.
const uint32_t kDataBufferGLUsages[kDataBufferUsageCount] = {
    GL_STATIC_DRAW,  GL_DYNAMIC_DRAW, GL_STREAM_DRAW,  GL_STATIC_COPY,  GL_STATIC_DRAW, GL_DYNAMIC_DRAW,
    GL_STREAM_DRAW,  GL_STATIC_DRAW,  GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW,
};

void LogDataBufferErrorGLES(const char* message)
{
    LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
}

// Returns null after logging, so callers test the result and skip their GL work. Code that accepts
// a missing wrapper quietly asks GetCurrentCallWrapperGLES itself.
CallWrapperGLES* DataBufferApiGLES()
{
    CallWrapperGLES* api = GetCurrentCallWrapperGLES();
    if (api == nullptr)
        LogDataBufferErrorGLES("GLES: a buffer operation ran without a call wrapper; nothing was done");
    return api;
}

// Guards the arrays indexed by usage: kDataBufferGLUsages and m_Pools both have
// kDataBufferUsageCount entries, so -1 or 11 would index outside them.
bool DataBufferUsageValidGLES(int usage)
{
    return usage >= 0 && usage < kDataBufferUsageCount;
}
} // namespace

uint32_t GetDataBufferGLUsageGLES(int usage)
{
    return DataBufferUsageValidGLES(usage) ? kDataBufferGLUsages[usage] : GL_DYNAMIC_DRAW;
}

int GetDataBufferTargetKindGLES(int usage)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool copyBuffers = caps.gles.bufferCopyKind == kBufferTargetCopyWrite;
    const bool ownTargets = caps.gles.hasMaliWorkaround;
    // Usage 3 lies outside both ranges tested here, so GPU-written vertex buffers take the last
    // return and ownTargets has no effect on them.
    if (usage >= kDataBufferStaticVertex && usage <= kDataBufferStreamVertex)
    {
        if (ownTargets)
            return kBufferTargetArray;
        return copyBuffers ? kBufferTargetCopyWrite : kBufferTargetArray;
    }
    if (usage >= kDataBufferStaticIndex && usage <= kDataBufferStreamIndex)
    {
        if (ownTargets)
            return kBufferTargetElementArray;
        // GL_ELEMENT_ARRAY_BUFFER is part of the bound vertex array's state, so binding there for
        // an upload changes the index buffer that vertex array draws with; the copy-write target
        // has no such effect.
        return copyBuffers ? kBufferTargetCopyWrite : kBufferTargetElementArray;
    }
    return copyBuffers ? kBufferTargetCopyWrite : kBufferTargetArray;
}

DataBufferGLES* NewDataBufferGLES()
{
    void* memory = MemoryAllocate(sizeof(DataBufferGLES), alignof(DataBufferGLES), kMemGfxDevice,
                                  kAllocateOptionNone, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) DataBufferGLES() : nullptr;
}

// Ends the C++ object and leaves the GL buffer alone: Destroy has to run first, or the GL name is
// lost. The explicit destructor call and MemoryFree mirror the placement new and the kMemGfxDevice
// label in NewDataBufferGLES.
void DeleteDataBufferGLES(DataBufferGLES* buffer)
{
    if (buffer == nullptr)
        return;
    buffer->~DataBufferGLES();
    MemoryFree(buffer, kMemGfxDevice);
}

// ---- DataBufferGLES ----------------------------------------------------------

void DataBufferGLES::Init(BufferManagerGLES* manager, uint64_t size, int usage, bool clear)
{
    m_Manager = manager;
    m_Size = size;
    m_Usage = usage;
    // An invalid usage is logged but not refused: m_Usage keeps the bad value, which later makes
    // ReleaseBuffer delete the buffer instead of pooling it.
    if (!DataBufferUsageValidGLES(usage))
    {
        char message[96];
        snprintf(message, sizeof(message), "ERROR: Invalid DataBufferGLES usage: %d", usage);
        LogDataBufferErrorGLES(message);
    }
    m_GLUsage = GetDataBufferGLUsageGLES(usage);
    m_Allocated = false;
    m_MappedReadOnly = false;
    m_AllocationFrame = 0;
    m_WriteFrame = 0;
    m_UseFrame = 0;
    // Without clear no GL call is made here, and the storage waits for the first operation that
    // needs it, such as Upload or Map. Storage specified with null data has undefined contents,
    // hence the zeroing after Allocate.
    if (clear)
    {
        Allocate(size, nullptr);
        if (CallWrapperGLES* api = GetCurrentCallWrapperGLES())
            api->ClearBufferRange(m_Name, GetTargetKind(), 0, size);
    }
}

void DataBufferGLES::Allocate(uint64_t size, const void* data)
{
    CallWrapperGLES* api = DataBufferApiGLES();
    if (api == nullptr)
        return;
    // Both values mean that there is no GL object: 0 is the initial state and 0xFFFFFFFF is what
    // DeleteBufferObject leaves behind, so a destroyed buffer can be allocated again under a new
    // name. A live name keeps its object and gets new storage, which drops the old contents.
    if (m_Name == 0 || m_Name == 0xFFFFFFFFu)
        m_Name = api->CreateBufferObject(GetTargetKind(), size, data, m_GLUsage);
    else
        api->BufferData(m_Name, GetTargetKind(), size, data, m_GLUsage);
    m_Size = size;
    m_AllocationFrame = m_Manager != nullptr ? m_Manager->GetCurrentFrame() : 0;
    m_Allocated = true;
}

void DataBufferGLES::EnsureAllocated(uint64_t size)
{
    // A buffer that grows here loses its contents, since Allocate is given no data. Map and
    // CopyFrom pass m_Size, so for them only the missing allocation counts.
    if (!m_Allocated || m_Size < size)
        Allocate(size, nullptr);
}

bool DataBufferGLES::RangeInBuffer(const char* operation, uint64_t offset, uint64_t size) const
{
    // Subtracting after the first test avoids the sum offset + size, which could wrap. In a
    // 100-byte buffer, 20 bytes at offset 90 fail because 20 > 10, while 0 bytes at offset 100
    // pass.
    if (offset <= m_Size && size <= m_Size - offset)
        return true;
    char message[192];
    snprintf(message, sizeof(message),
             "GLES: %s of %llu bytes at offset %llu is outside the %llu-byte buffer; nothing was done", operation,
             static_cast<unsigned long long>(size), static_cast<unsigned long long>(offset),
             static_cast<unsigned long long>(m_Size));
    LogDataBufferErrorGLES(message);
    return false;
}

void DataBufferGLES::Upload(uint64_t offset, uint64_t size, const void* data)
{
    if (!RangeInBuffer("Buffer upload", offset, size))
        return;
    if (!m_Allocated)
    {
        // A whole write can go out as one glBufferData call. A buffer that Acquire rounded up is
        // larger than the caller asked for, so writing just the requested bytes takes the two-step
        // path: empty storage, then BufferSubData.
        if (offset == 0 && size == m_Size)
        {
            Allocate(m_Size, data);
            m_WriteFrame = m_Manager != nullptr ? m_Manager->GetCurrentFrame() : 0;
            return;
        }
        Allocate(m_Size, nullptr);
    }
    if (data != nullptr)
    {
        if (CallWrapperGLES* api = DataBufferApiGLES())
            api->BufferSubData(m_Name, GetTargetKind(), offset, size, data);
    }
    MarkWritten();
}

void* DataBufferGLES::Map(uint64_t offset, uint64_t length, uint32_t access)
{
    if (!RangeInBuffer("Buffer mapping", offset, length))
        return nullptr;
    EnsureAllocated(m_Size);
    CallWrapperGLES* api = DataBufferApiGLES();
    if (api == nullptr)
        return nullptr;
    // Remembered until Unmap, which has no access argument of its own, so that a mapping for
    // reading alone leaves m_WriteFrame as it was.
    m_MappedReadOnly = (access & GL_MAP_READ_BIT) != 0 && (access & GL_MAP_WRITE_BIT) == 0;
    return api->MapBufferRange(m_Name, GetTargetKind(), offset, length, access);
}

void DataBufferGLES::FlushMapped(uint64_t offset, uint64_t length)
{
    if (!GetGraphicsCaps().gles.hasMapBufferRange)
        return;
    if (CallWrapperGLES* api = DataBufferApiGLES())
        api->FlushMappedBufferRange(m_Name, GetTargetKind(), offset, length);
}

void DataBufferGLES::Unmap()
{
    if (CallWrapperGLES* api = DataBufferApiGLES())
        api->UnmapBuffer(m_Name, GetTargetKind());
    if (!m_MappedReadOnly)
        MarkWritten();
    m_MappedReadOnly = false;
}

void DataBufferGLES::CopyFrom(DataBufferGLES& source, uint64_t sourceOffset, uint64_t destinationOffset, uint64_t size)
{
    if (!RangeInBuffer("Buffer copy", destinationOffset, size) ||
        !source.RangeInBuffer("Buffer copy", sourceOffset, size))
        return;
    // Both buffers need GL storage before the copy. A source that was never written is given
    // storage with undefined contents, so the copied bytes are then undefined too.
    EnsureAllocated(m_Size);
    source.EnsureAllocated(source.m_Size);
    if (CallWrapperGLES* api = DataBufferApiGLES())
        api->CopyBufferSubData(source.m_Name, m_Name, sourceOffset, destinationOffset, size);
    MarkWritten();
}

void DataBufferGLES::MarkWritten()
{
    m_WriteFrame = m_Manager != nullptr ? m_Manager->GetCurrentFrame() : 0;
}

void DataBufferGLES::MarkUsed()
{
    // IsInFlight and Collect both read this stamp. Upload, Unmap and CopyFrom set the write frame
    // but not this one.
    m_UseFrame = m_Manager != nullptr ? m_Manager->GetCurrentFrame() : 0;
}

bool DataBufferGLES::IsInFlight() const
{
    if (m_Manager == nullptr)
        return false;
    // Without fences the counters start at 4 and 0 and rise together, so a buffer used in frame 10
    // sees completed frame 6 and leaves flight when the current frame becomes 14. A buffer never
    // marked as used keeps frame 0 and is never in flight.
    return m_Manager->GetCurrentFrame() >= m_UseFrame && m_Manager->GetCompletedFrame() < m_UseFrame;
}

void DataBufferGLES::Release()
{
    // Both branches can free this object, so nothing may touch its members after the call.
    if (m_Manager != nullptr)
        m_Manager->ReleaseBuffer(this);
    else
    {
        Destroy();
        DeleteDataBufferGLES(this);
    }
}

void DataBufferGLES::Destroy()
{
    // A second call returns here, because DeleteBufferObject takes m_Name by reference and sets it
    // to 0xFFFFFFFF.
    if (m_Name == 0 || m_Name == 0xFFFFFFFFu)
        return;
    if (CallWrapperGLES* api = DataBufferApiGLES())
        api->DeleteBufferObject(m_Name);
    m_Allocated = false;
}

// ---- Collection rule ---------------------------------------------------------

bool IsDataBufferCollectableGLES(uint32_t ageFrames, uint64_t size)
{
    // 32-bit float throughout, as the thresholds were tuned.
    const float sizeTerm = std::min(static_cast<float>(size) * 0.00016666666f, 50.0f);
    // Size lowers the age needed: 60,000 bytes add 10, so the buffer goes at age 49; 300,000 bytes
    // or more add the full 50 and go at age 9; a buffer of a few bytes waits for age 59.
    return static_cast<float>(ageFrames) + sizeTerm >= 59.0f;
}

// ---- BufferManagerGLES -------------------------------------------------------

BufferManagerGLES& BufferManagerGLES::Get()
{
    if (s_BufferManagerGLES == nullptr)
    {
        void* memory = MemoryAllocate(sizeof(BufferManagerGLES), alignof(BufferManagerGLES), kMemGfxDevice,
                                      kAllocateOptionNone, __FILE__, __LINE__);
        s_BufferManagerGLES = new (memory) BufferManagerGLES();
    }
    return *s_BufferManagerGLES;
}

BufferManagerGLES* BufferManagerGLES::GetIfExists()
{
    return s_BufferManagerGLES;
}

uint64_t BufferManagerGLES::GetMinimumBufferSize()
{
    // The GLES section's word the capability detection sets to 64.
    const int32_t size = GetGraphicsCaps().gles.word64;
    // A negative value would turn into a huge unsigned size, so it counts as no minimum.
    return size > 0 ? static_cast<uint64_t>(size) : 0;
}

bool BufferManagerGLES::UsesFences() const
{
    // Sync objects are core from ES 3.0 on; the entry points decide too, so
    // that a driver (or a test table) without them steps frames instead.
    const CallWrapperGLES* api = GetCurrentCallWrapperGLES();
    if (api == nullptr || GetGraphicsCaps().gles.level == kContextLevelES20)
        return false;
    return api->gl.glFenceSync != nullptr && api->gl.glClientWaitSync != nullptr && api->gl.glDeleteSync != nullptr;
}

size_t BufferManagerGLES::GetPooledCount(int usage) const
{
    return DataBufferUsageValidGLES(usage) ? m_Pools[usage].size() : 0;
}

DataBufferGLES* BufferManagerGLES::Acquire(uint64_t size, int usage, bool clear)
{
    const uint64_t minimum = GetMinimumBufferSize();
    if (DataBufferUsageValidGLES(usage))
    {
        Pool& pool = m_Pools[usage];
        const Pool::iterator found = pool.lower_bound(size);
        if (found != pool.end())
        {
            // lower_bound gives the smallest pooled buffer that is large enough, and the limit
            // stops a small request from taking a much larger one. If the minimum were 1,024, a
            // request for 2,000 would accept up to 3,000 bytes, and one for 100 up to 1,024, the
            // size a new small buffer gets below.
            const uint64_t limit = usage == kDataBufferCompute ? size : std::max(size * 3 / 2, minimum);
            if (found->first <= limit)
            {
                DataBufferGLES* buffer = found->second;
                // The pool must forget the buffer now: its key is the size at release, and the new
                // holder may allocate it larger.
                pool.erase(found);
                // Clearing maps the buffer, so it needs storage first; a pooled buffer may have
                // come back without ever being written. Bytes past size keep their old contents.
                if (clear)
                {
                    buffer->EnsureAllocated(buffer->GetSize());
                    if (CallWrapperGLES* api = DataBufferApiGLES())
                        api->ClearBufferRange(buffer->GetName(), buffer->GetTargetKind(), 0, size);
                }
                return buffer;
            }
        }
    }
    DataBufferGLES* buffer = NewDataBufferGLES();
    if (buffer == nullptr)
        return nullptr;
    buffer->Init(this, usage == kDataBufferCompute ? size : std::max(size, minimum), usage, clear);
    return buffer;
}

void BufferManagerGLES::ReleaseBuffer(DataBufferGLES* buffer)
{
    if (buffer == nullptr)
        return;
    if (!DataBufferUsageValidGLES(buffer->GetUsage()))
    {
        // No pool to keep it in.
        buffer->Destroy();
        DeleteDataBufferGLES(buffer);
        return;
    }
    // The pools must hold buffers that can be handed out at once, since Acquire does not ask
    // IsInFlight.
    if (buffer->IsInFlight())
        m_Pending.push_back(buffer);
    else
        m_Pools[buffer->GetUsage()].emplace(buffer->GetSize(), buffer);
}

void BufferManagerGLES::AdvanceFrame()
{
    if (UsesFences())
    {
        const FunctionTableGLES& gl = GetCurrentCallWrapperGLES()->gl;
        // Fences are polled oldest first with a zero timeout, so the CPU does not wait. Frames
        // finish in order, so the first fence that is not signaled ends the loop.
        while (!m_Fences.empty())
        {
            FenceGLES& oldest = m_Fences.front();
            GLsync sync = static_cast<GLsync>(oldest.sync);
            if (gl.glClientWaitSync(sync, 0, 0) != GL_ALREADY_SIGNALED)
                break;
            m_CompletedFrame = oldest.frame;
            gl.glDeleteSync(sync);
            m_Fences.pop_front();
        }
        // This fence closes the frame that is ending, so it records m_CurrentFrame before the
        // increment below. If no fence is created, that frame counts as completed once a later
        // fence signals.
        GLsync fence = gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        if (fence != nullptr)
            m_Fences.push_back({fence, m_CurrentFrame});
    }
    else
        ++m_CompletedFrame;

    ++m_CurrentFrame;

    for (size_t i = 0; i < m_Pending.size();)
    {
        DataBufferGLES* buffer = m_Pending[i];
        if (buffer->IsInFlight())
        {
            ++i;
            continue;
        }
        // The last entry fills the gap, which avoids shifting the list, and i stays put so that
        // the moved entry is tested next. With entries A, B, C and A finished, the list becomes C,
        // B.
        m_Pending[i] = m_Pending.back();
        m_Pending.pop_back();
        m_Pools[buffer->GetUsage()].emplace(buffer->GetSize(), buffer);
    }

    if (m_CurrentFrame % 10 == 0)
        Collect();
}

void BufferManagerGLES::Collect()
{
    for (Pool& pool : m_Pools)
    {
        for (Pool::iterator it = pool.begin(); it != pool.end();)
        {
            DataBufferGLES* buffer = it->second;
            // Age runs from the last use, not from the release, so a buffer that sat unused with
            // its holder can be collected soon after it comes back.
            const uint32_t age = m_CurrentFrame - buffer->GetUseFrame();
            if (IsDataBufferCollectableGLES(age, buffer->GetSize()) && !buffer->IsInFlight())
            {
                buffer->Destroy();
                DeleteDataBufferGLES(buffer);
                it = pool.erase(it);
            }
            else
                ++it;
        }
    }
}

void BufferManagerGLES::FreeAll(bool deleteGL)
{
    BufferManagerGLES* manager = s_BufferManagerGLES;
    if (manager == nullptr)
        return;
    // The pools and the pending list hold raw pointers, which their destructors do not free, so
    // the buffers have to be dropped before the manager ends.
    const auto drop = [deleteGL](DataBufferGLES* buffer) {
        if (deleteGL)
            buffer->Destroy();
        else
            buffer->m_Name = 0;
        DeleteDataBufferGLES(buffer);
    };
    for (DataBufferGLES* buffer : manager->m_Pending)
        drop(buffer);
    for (Pool& pool : manager->m_Pools)
        for (Pool::value_type& entry : pool)
            drop(entry.second);
    CallWrapperGLES* api = GetCurrentCallWrapperGLES();
    // Sync objects vanish with a lost context, so Forget makes no call for them; their records go
    // with the manager's list.
    if (deleteGL && api != nullptr && api->gl.glDeleteSync != nullptr)
        for (FenceGLES& fence : manager->m_Fences)
            api->gl.glDeleteSync(static_cast<GLsync>(fence.sync));
    s_BufferManagerGLES = nullptr;
    manager->~BufferManagerGLES();
    MemoryFree(manager, kMemGfxDevice);
}

void BufferManagerGLES::Forget()
{
    FreeAll(false);
}

void BufferManagerGLES::Destroy()
{
    FreeAll(true);
}
