// The least a threaded device has to do, written without the engine's ring,
// writer, reader or client: the floor its benchmarks are measured against.
//
// RequiredRing is a one-writer, one-reader byte ring that does only what the
// threaded stream must: 4-byte positions, 8-byte alignment of aligned fields,
// an end check against the writable (readable) limit per field, wrapping an
// item that does not fit to offset 0 on both sides, waiting for room (data)
// by spinning and then sleeping on a semaphore, and publishing the written
// (read) total. Publishing is a release store of the total and a look at the
// other side's sleeping flag; the store-load order that look needs is paid
// by the side that goes to sleep (a process-wide barrier where the system has
// one, else a full barrier on both sides), so no wake-up is lost.
//
// RequiredClient is the main thread's side of three device operations and a
// buffer update as the device must carry them: the state copy kept on the
// main thread (the world matrix and its world-view flag), the bytes each
// command carries (id, pointers aligned to 8, the matrix, the draw's block
// and records, the update's block and inline data) and a publish where the
// command must be visible at once (after every draw and data block). The
// inline data is copied into the ring by the engine's block copy
// (ThreadedStreamBuffer::CopyIn), so that both sides carry the bytes the
// same way and what differs between them is the ring and its protocol.
// RunRequiredWorker reads the same commands in place and calls the real
// device with the proxies resolved, releasing its reads every 64 commands.
#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <semaphore>

namespace RequiredSteps
{
inline void PauseOnce()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::atomic_signal_fence(std::memory_order_seq_cst);
#endif
}

// The store-load order between publishing a total and reading the other
// side's sleeping flag (see the file comment).
class SleepOrder
{
public:
    static const SleepOrder& Get()
    {
        static const SleepOrder s_Order;
        return s_Order;
    }
    void AfterPublish() const
    {
        if (m_ProcessWide)
            std::atomic_signal_fence(std::memory_order_seq_cst);
        else
            std::atomic_thread_fence(std::memory_order_seq_cst);
    }
    void BeforeSleep() const
    {
        if (!m_ProcessWide || syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) != 0)
            std::atomic_thread_fence(std::memory_order_seq_cst);
    }

private:
    SleepOrder()
    {
        const long commands = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
        m_ProcessWide = commands > 0 && (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0 &&
                        syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
    }
    bool m_ProcessWide = false;
};

class RequiredRing
{
public:
    static constexpr int kSpinsBeforeSleep = 10000;
    // The pacing of a waiting side's looks at the other's total, the same as
    // the engine's ring (a pass of 64 pauses, then 1, 2 and 4 pauses a look),
    // so that what differs between the two is code, not the waiting policy.
    static constexpr int kPausesBeforeLooking = 64;
    static constexpr int kLongestPauseBetweenLooks = 4;

    explicit RequiredRing(uint32_t size) : m_Size(size)
    {
        m_Buffer = static_cast<uint8_t*>(std::aligned_alloc(64, size));
        if (m_Buffer == nullptr)
            std::abort();
        m_Writer.limit = size;
    }
    ~RequiredRing() { std::free(m_Buffer); }
    // The storage, for a check of what has been written.
    const uint8_t* Data() const { return m_Buffer; }
    RequiredRing(const RequiredRing&) = delete;
    RequiredRing& operator=(const RequiredRing&) = delete;

    // The writer's cursor over one command: the position is loaded once and
    // stored once, as a command's fields are written one after the other.
    class Writer
    {
    public:
        explicit Writer(RequiredRing& ring) : m_Ring(ring), m_Position(ring.m_Writer.position), m_Limit(ring.m_Writer.limit) {}
        ~Writer() { m_Ring.m_Writer.position = m_Position; }
        // size is a multiple of 4.
        uint8_t* Take(uint32_t size, bool aligned8)
        {
            uint32_t start = aligned8 ? (m_Position + 7) & ~7u : m_Position;
            uint32_t end = start + size;
            if (end > m_Limit) [[unlikely]]
            {
                m_Ring.m_Writer.position = m_Position;
                m_Ring.WriteOverflow(start, end);
                m_Limit = m_Ring.m_Writer.limit;
            }
            m_Position = end;
            return m_Ring.m_Buffer + start;
        }
        void Publish()
        {
            m_Ring.m_Writer.position = m_Position;
            m_Ring.Publish();
        }

    private:
        RequiredRing& m_Ring;
        uint32_t m_Position;
        uint32_t m_Limit;
    };

    void Publish()
    {
        m_Written.store(m_Writer.base + m_Writer.position, std::memory_order_release);
        SleepOrder::Get().AfterPublish();
        if (m_ReaderSleeping.load(std::memory_order_relaxed) != 0 && m_ReaderSleeping.exchange(0) != 0)
            m_ReaderSemaphore.release();
    }

    // Reader side, one field at a time.
    const uint8_t* Read(uint32_t size, bool aligned8)
    {
        uint32_t start = aligned8 ? (m_Reader.position + 7) & ~7u : m_Reader.position;
        uint32_t end = start + size;
        if (end > m_Reader.limit) [[unlikely]]
            ReadOverflow(start, end);
        m_Reader.position = end;
        return m_Buffer + start;
    }
    void ReleaseReads()
    {
        m_Read.store(m_Reader.base + m_Reader.position, std::memory_order_release);
        SleepOrder::Get().AfterPublish();
        if (m_WriterSleeping.load(std::memory_order_relaxed) != 0 && m_WriterSleeping.exchange(0) != 0)
            m_WriterSemaphore.release();
    }

private:
    struct Side
    {
        uint32_t position = 0;
        uint32_t limit = 0;
        uint64_t base = 0;
    };

    // Waits until available() covers end, spinning first, then sleeping with
    // the flag announced before the last look.
    template <class Available>
    void WaitFor(uint32_t end, Available available, std::atomic<uint32_t>& sleeping, std::counting_semaphore<>& semaphore,
                 std::atomic<uint32_t>& otherSleeping, std::counting_semaphore<>& otherSemaphore)
    {
        for (int i = 0; i < kPausesBeforeLooking; ++i)
            PauseOnce();
        int spins = 0;
        int step = 1;
        while (available() < end)
        {
            if (spins < kSpinsBeforeSleep)
            {
                ++spins;
                for (int i = 0; i < step; ++i)
                    PauseOnce();
                if (step < kLongestPauseBetweenLooks)
                    step *= 2;
                continue;
            }
            sleeping.fetch_add(1);
            SleepOrder::Get().BeforeSleep();
            if (available() >= end)
            {
                if (sleeping.exchange(0) != 0)
                    semaphore.release();
            }
            if (otherSleeping.load(std::memory_order_relaxed) != 0 && otherSleeping.exchange(0) != 0)
                otherSemaphore.release();
            semaphore.acquire();
            spins = 0;
        }
    }

    void WriteOverflow(uint32_t& start, uint32_t& end)
    {
        if (end > m_Size)
        {
            // What is written so far goes out before the writer may wait.
            Publish();
            end -= start;
            start = 0;
            m_Writer.base += m_Size;
        }
        auto limit = [&] {
            const int64_t room = int64_t(m_Read.load(std::memory_order_acquire)) + m_Size - int64_t(m_Writer.base);
            return uint32_t(std::clamp<int64_t>(room, 0, m_Size));
        };
        if (limit() < end)
        {
            Publish();
            WaitFor(end, limit, m_WriterSleeping, m_WriterSemaphore, m_ReaderSleeping, m_ReaderSemaphore);
        }
        m_Writer.limit = limit();
    }

    void ReadOverflow(uint32_t& start, uint32_t& end)
    {
        if (end > m_Size)
        {
            end -= start;
            start = 0;
            m_Reader.position = 0;
            m_Reader.base += m_Size;
        }
        auto limit = [&] {
            const int64_t written = int64_t(m_Written.load(std::memory_order_acquire)) - int64_t(m_Reader.base);
            return uint32_t(std::clamp<int64_t>(written, 0, m_Size));
        };
        if (limit() < end)
        {
            // Everything read so far is given back before the reader waits.
            m_Reader.position = start;
            ReleaseReads();
            WaitFor(end, limit, m_ReaderSleeping, m_ReaderSemaphore, m_WriterSleeping, m_WriterSemaphore);
        }
        m_Reader.limit = limit();
    }

    uint8_t* m_Buffer = nullptr;
    const uint32_t m_Size;
    alignas(64) std::atomic<uint64_t> m_Written{0};
    alignas(64) std::atomic<uint64_t> m_Read{0};
    alignas(64) std::atomic<uint32_t> m_ReaderSleeping{0};
    std::atomic<uint32_t> m_WriterSleeping{0};
    alignas(64) Side m_Writer;
    alignas(64) Side m_Reader;
    std::counting_semaphore<> m_ReaderSemaphore{0};
    std::counting_semaphore<> m_WriterSemaphore{0};
};

// The worker's completion signal: the waiting side spins on the count of
// signals before it blocks on the semaphore, as any wait on the render
// thread should, since most waits are short.
class RequiredSignal
{
public:
    void Signal()
    {
        m_Signaled.fetch_add(1, std::memory_order_release);
        m_Semaphore.release();
    }
    void Wait()
    {
        for (int spin = 0; spin < RequiredRing::kSpinsBeforeSleep; ++spin)
        {
            if (m_Signaled.load(std::memory_order_acquire) != m_Taken)
                break;
            PauseOnce();
        }
        m_Semaphore.acquire();
        ++m_Taken;
    }

private:
    std::atomic<uint64_t> m_Signaled{0};
    uint64_t m_Taken = 0;
    std::counting_semaphore<> m_Semaphore{0};
};

// The command ids of the threaded protocol that these benchmarks carry.
enum : uint32_t
{
    kRequiredBeginFrame = 10087,
    kRequiredDisableScissor = 10031,
    kRequiredSetRasterState = 10015,
    kRequiredSetWorldMatrix = 10017,
    kRequiredUpdateBuffer = 10116,
    kRequiredDrawBuffers = 10119,
    kRequiredDrawBuffersCached = 10120,
    kRequiredFinishRendering = 10092,
    kRequiredQuit = 10113
};

// The client-side stand-ins for device objects: each holds the real one.
struct RequiredStateProxy
{
    const DeviceRasterState* real = nullptr;
};
struct RequiredBufferProxy
{
    GfxBuffer* real = nullptr;
    uint32_t size = 0;
};

inline void StoreWord(uint8_t* at, uint32_t value)
{
    std::memcpy(at, &value, 4);
}
template <class T>
inline void StorePointer(uint8_t* at, T* pointer)
{
    std::memcpy(at, &pointer, 8);
}

// The main thread's side, called through its virtual operations as a device is.
class RequiredClient
{
public:
    explicit RequiredClient(RequiredRing& ring) : m_Ring(ring) {}
    virtual ~RequiredClient() = default;

    virtual void SetRasterState(const RequiredStateProxy* state)
    {
        RequiredRing::Writer out(m_Ring);
        StoreWord(out.Take(4, false), kRequiredSetRasterState);
        StorePointer(out.Take(8, true), state);
    }
    virtual void SetWorldMatrix(const Matrix4x4f& matrix)
    {
        m_World = matrix;
        m_WorldViewDirty = true;
        RequiredRing::Writer out(m_Ring);
        StoreWord(out.Take(4, false), kRequiredSetWorldMatrix);
        std::memcpy(out.Take(64, false), matrix.m_Data, 64);
    }
    virtual void DrawBuffers(RequiredBufferProxy* indexBuffer, const VertexStreamSource* streams, int streamCount,
                             const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration)
    {
        RequiredRing::Writer out(m_Ring);
        StoreWord(out.Take(4, false), kRequiredDrawBuffers);
        uint8_t* block = out.Take(32, true);
        StorePointer(block, indexBuffer);
        StoreWord(block + 8, uint32_t(streamCount));
        StoreWord(block + 12, uint32_t(rangeCount));
        StorePointer(block + 16, declaration);
        StoreWord(block + 24, 0);
        StoreWord(block + 28, 0);
        uint8_t* records = out.Take(uint32_t(streamCount) * 16 + uint32_t(rangeCount) * 32, true);
        for (int i = 0; i < streamCount; ++i)
        {
            StorePointer(records + 16 * i, streams[i].buffer);
            StoreWord(records + 16 * i + 8, streams[i].stride);
            StoreWord(records + 16 * i + 12, 0);
        }
        std::memcpy(records + 16 * streamCount, ranges, size_t(rangeCount) * 32);
        out.Publish();
    }
    // The inline form of a data block: publish, the bytes, publish.
    virtual void UpdateBuffer(RequiredBufferProxy* buffer, const void* data)
    {
        {
            RequiredRing::Writer out(m_Ring);
            StoreWord(out.Take(4, false), kRequiredUpdateBuffer);
            uint8_t* block = out.Take(16, true);
            StorePointer(block, buffer);
            StoreWord(block + 8, 0);
            StoreWord(block + 12, 1);
            out.Publish();
            ThreadedStreamBuffer::CopyIn(out.Take((buffer->size + 3) & ~3u, false), data, buffer->size);
            out.Publish();
        }
    }
    void WriteId(uint32_t id)
    {
        RequiredRing::Writer out(m_Ring);
        StoreWord(out.Take(4, false), id);
    }
    // Published and waited for; the worker signals once it has run it.
    void FinishRendering()
    {
        {
            RequiredRing::Writer out(m_Ring);
            StoreWord(out.Take(4, false), kRequiredFinishRendering);
            out.Publish();
        }
        m_Done.Wait();
    }
    void Quit()
    {
        {
            RequiredRing::Writer out(m_Ring);
            StoreWord(out.Take(4, false), kRequiredQuit);
            out.Publish();
        }
        m_Done.Wait();
    }
    const Matrix4x4f& GetWorldMatrix() const { return m_World; }
    RequiredSignal& Done() { return m_Done; }

private:
    RequiredRing& m_Ring;
    Matrix4x4f m_World;
    bool m_WorldViewDirty = false;
    RequiredSignal m_Done;
};

inline uint32_t LoadWord(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}
template <class T>
inline T* LoadPointer(const uint8_t* at)
{
    T* pointer;
    std::memcpy(&pointer, at, 8);
    return pointer;
}

// The render thread's side: reads until the quit command, calling real.
inline void RunRequiredWorker(RequiredRing& ring, GfxDevice& real, RequiredSignal& done)
{
    unsigned commands = 0;
    for (;;)
    {
        const uint32_t id = LoadWord(ring.Read(4, false));
        switch (id)
        {
        case kRequiredBeginFrame:
        case kRequiredDisableScissor:
            break;
        case kRequiredSetRasterState:
        {
            const RequiredStateProxy* state = LoadPointer<const RequiredStateProxy>(ring.Read(8, true));
            real.SetRasterState(state != nullptr ? state->real : nullptr);
            break;
        }
        case kRequiredSetWorldMatrix:
            real.SetWorldMatrix(*reinterpret_cast<const Matrix4x4f*>(ring.Read(64, false)));
            break;
        case kRequiredDrawBuffers:
        case kRequiredDrawBuffersCached:
        {
            const bool cached = id == kRequiredDrawBuffersCached;
            const uint8_t* block = ring.Read(cached ? 40 : 32, true);
            RequiredBufferProxy* indexBuffer = LoadPointer<RequiredBufferProxy>(block);
            const int streamCount = int(LoadWord(block + 8));
            const int rangeCount = int(LoadWord(block + (cached ? 24 : 12)));
            VertexDeclaration* declaration = LoadPointer<VertexDeclaration>(block + 16);
            const uint8_t* records = ring.Read(uint32_t(streamCount) * 16 + (cached ? 0 : uint32_t(rangeCount) * 32), true);
            // Only the records in use are made: a draw needs no more.
            alignas(VertexStreamSource) unsigned char storage[16 * sizeof(VertexStreamSource)];
            VertexStreamSource* streams = reinterpret_cast<VertexStreamSource*>(storage);
            for (int i = 0; i < streamCount && i < 16; ++i)
            {
                RequiredBufferProxy* proxy = LoadPointer<RequiredBufferProxy>(records + 16 * i);
                new (&streams[i]) VertexStreamSource();
                streams[i].buffer = proxy != nullptr ? proxy->real : nullptr;
                streams[i].stride = LoadWord(records + 16 * i + 8);
            }
            if (!cached)
                real.DrawBuffers(indexBuffer != nullptr ? indexBuffer->real : nullptr, streams, streamCount,
                                 reinterpret_cast<const DrawBuffersRange*>(records + 16 * streamCount), rangeCount, declaration);
            break;
        }
        case kRequiredUpdateBuffer:
        {
            const uint8_t* block = ring.Read(16, true);
            RequiredBufferProxy* buffer = LoadPointer<RequiredBufferProxy>(block);
            const uint8_t* data = ring.Read((buffer->size + 3) & ~3u, false);
            real.UpdateBuffer(buffer->real, data, buffer->size);
            ring.ReleaseReads();
            break;
        }
        case kRequiredFinishRendering:
            real.FinishRendering();
            ring.ReleaseReads();
            commands = 0;
            done.Signal();
            continue;
        case kRequiredQuit:
            ring.ReleaseReads();
            done.Signal();
            return;
        default:
            std::fprintf(stderr, "required-steps worker: command %u not carried\n", id);
            std::abort();
        }
        if (++commands == 64)
        {
            ring.ReleaseReads();
            commands = 0;
        }
    }
}
} // namespace RequiredSteps
