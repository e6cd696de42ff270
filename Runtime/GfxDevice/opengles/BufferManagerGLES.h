// Pooled GL buffer objects of the OpenGL ES back end.
//
// A DataBufferGLES is one GL buffer object with its size, its usage and the
// frames of its last allocation, write and use. The process-wide
// BufferManagerGLES hands them out by usage and size and takes them back;
// a buffer the GPU may still read (in flight) waits on the pending list
// until fences, or without fences a fixed count of frames, show the GPU is
// done with it. Every tenth frame idle pooled buffers are deleted, large
// ones sooner.
//
// Everything runs on the thread that owns the GL context, through the
// current call wrapper (GetCurrentCallWrapperGLES). No locking.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <vector>

class BufferManagerGLES;

// The usages of a DataBufferGLES.
enum DataBufferUsageGLES : int32_t
{
    kDataBufferStaticVertex = 0,
    kDataBufferDynamicVertex = 1,
    kDataBufferStreamVertex = 2,
    kDataBufferGPUWrittenVertex = 3,
    kDataBufferStaticIndex = 4,
    kDataBufferDynamicIndex = 5,
    kDataBufferStreamIndex = 6,
    kDataBufferStaticOther = 7,
    kDataBufferUniform = 8,
    kDataBufferCompute = 9,
    kDataBufferCounter = 10,
    kDataBufferUsageCount = 11
};

// The GL usage hint of a usage (GL_DYNAMIC_DRAW outside 0..10).
uint32_t GetDataBufferGLUsageGLES(int usage);
// The buffer target kind every GL call on a buffer of usage takes, by the
// capability record (copy buffers, buffers bound to their own targets). A
// usage outside 0..10 takes the kind of the other usages (copy write with
// copy buffers, else array).
int GetDataBufferTargetKindGLES(int usage);

class DataBufferGLES
{
public:
    DataBufferGLES() = default;
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    // Stores manager, size and usage (a usage above 10 is logged and gets
    // GL_DYNAMIC_DRAW), clears the flags and frames; with clear, allocates
    // the storage and zeroes it.
    void Init(BufferManagerGLES* manager, uint64_t size, int usage, bool clear);
    // (Re)specifies the storage: size bytes, data or none.
    void Allocate(uint64_t size, const void* data);
    // Allocates with no data when not allocated or smaller than size.
    void EnsureAllocated(uint64_t size);
    // Writes size bytes at offset. An unallocated buffer written whole is
    // allocated with the data; otherwise it is allocated first. A range
    // outside the buffer is logged and nothing is written.
    void Upload(uint64_t offset, uint64_t size, const void* data);
    // Null (logged) for a range outside the buffer.
    void* Map(uint64_t offset, uint64_t length, uint32_t access);
    void FlushMapped(uint64_t offset, uint64_t length);
    void Unmap();
    void CopyFrom(DataBufferGLES& source, uint64_t sourceOffset, uint64_t destinationOffset, uint64_t size);
    void MarkWritten();
    void MarkUsed();
    // The last use is not older than the manager's current frame and not
    // yet completed.
    bool IsInFlight() const;
    // Hands the buffer back to its manager: into the pool of its usage, or
    // onto the pending list while in flight. The caller lets go of it.
    void Release();
    // Deletes the GL buffer.
    void Destroy();

    uint32_t GetName() const { return m_Name; }
    uint64_t GetSize() const { return m_Size; }
    int GetUsage() const { return m_Usage; }
    uint32_t GetGLUsage() const { return m_GLUsage; }
    bool IsAllocated() const { return m_Allocated; }
    uint32_t GetAllocationFrame() const { return m_AllocationFrame; }
    uint32_t GetWriteFrame() const { return m_WriteFrame; }
    uint32_t GetUseFrame() const { return m_UseFrame; }
    int GetTargetKind() const { return GetDataBufferTargetKindGLES(m_Usage); }

    // Fields, in order.
    BufferManagerGLES* m_Manager = nullptr;
    uint32_t m_Name = 0;
    uint64_t m_Size = 0;
    int32_t m_Usage = 0;
    uint32_t m_GLUsage = 0;
    bool m_Allocated = false;
    bool m_MappedReadOnly = false;
    uint32_t m_AllocationFrame = 0;
    uint32_t m_WriteFrame = 0;
    uint32_t m_UseFrame = 0;

private:
    bool RangeInBuffer(const char* operation, uint64_t offset, uint64_t size) const;
};

// Whether a collection deletes an idle pooled buffer: its age in frames
// plus one frame per 6,000 bytes (at most 50) reaches 59, in 32-bit float.
bool IsDataBufferCollectableGLES(uint32_t ageFrames, uint64_t size);

class BufferManagerGLES
{
public:
    // The process-wide manager, created on first use.
    static BufferManagerGLES& Get();
    // The manager when it exists; null otherwise.
    static BufferManagerGLES* GetIfExists();
    // The GL context is gone: every pending and pooled buffer is freed
    // without GL calls, and the manager with it.
    static void Forget();
    // Every pending and pooled buffer is deleted with its GL buffer, the
    // fences too, and the manager is freed. Buffers still held outside the
    // manager point at it: their holders release them first (the device
    // destroys its buffers before the manager).
    static void Destroy();

    // The smallest pooled buffer of the usage that is at least size bytes
    // when it is not too large (usage 9: exactly size; others: at most the
    // larger of size * 3 / 2 and the minimum buffer size), its first size
    // bytes zeroed with clear; else a new buffer of size (usage 9) or
    // max(size, minimum buffer size) bytes. A usage outside 0..10 is logged
    // and served from no pool. Null only when memory runs out.
    DataBufferGLES* Acquire(uint64_t size, int usage, bool clear);
    // Once per frame: polls the fences (or steps the completed frame when
    // the driver has no fence sync), raises the frame, moves the buffers
    // that left flight into their pools, and collects every tenth frame.
    void AdvanceFrame();

    // Takes a released buffer (DataBufferGLES::Release).
    void ReleaseBuffer(DataBufferGLES* buffer);

    uint32_t GetCurrentFrame() const { return m_CurrentFrame; }
    uint32_t GetCompletedFrame() const { return m_CompletedFrame; }
    size_t GetPendingCount() const { return m_Pending.size(); }
    size_t GetPooledCount(int usage) const;
    size_t GetFenceCount() const { return m_Fences.size(); }
    // Whether the driver's fence sync is used.
    bool UsesFences() const;

    // The capability record's minimum buffer size.
    static uint64_t GetMinimumBufferSize();

    struct FenceGLES
    {
        void* sync;
        uint32_t frame;
    };
    typedef std::multimap<uint64_t, DataBufferGLES*> Pool;

    // Fields, in order.
    uint32_t m_CurrentFrame = 4;
    std::vector<DataBufferGLES*> m_Pending;
    Pool m_Pools[kDataBufferUsageCount];
    std::list<FenceGLES> m_Fences;
    uint32_t m_CompletedFrame = 0;

private:
    BufferManagerGLES() = default;
    ~BufferManagerGLES() = default;
    void Collect();
    static void FreeAll(bool deleteGL);
};

// DataBufferGLES objects live in graphics-device memory.
DataBufferGLES* NewDataBufferGLES();
void DeleteDataBufferGLES(DataBufferGLES* buffer);
