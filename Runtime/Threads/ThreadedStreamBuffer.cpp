#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Utilities/Log.h"

#include <linux/membarrier.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// The source line that the buffer's allocations report.
const int kBufferAllocationLine = 215;

// Growth never starts below one page.
const uint32_t kMinGrowSize = 4096;

void LogBufferError(const char* message, int line)
{
    LogString(message, __FILE__, line, kLogModeError);
}

inline bool IsValidAlignment(uint32_t alignment)
{
    return alignment != 0 && alignment <= 64 && (alignment & (alignment - 1)) == 0;
}

bool CheckAlignment(uint32_t alignment)
{
    if (IsValidAlignment(alignment))
        return true;
    char message[128];
    snprintf(message, sizeof(message), "ThreadedStreamBuffer: alignment %u is not a power of two up to 64.", alignment);
    LogBufferError(message, __LINE__);
    return false;
}

uint64_t AlignUp(uint64_t value, uint32_t alignment)
{
    return (value + alignment - 1) & ~static_cast<uint64_t>(alignment - 1);
}

inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// The reader's pause before it looks for more data after using up what it
// knew of (see HandleReadOverflow), and the longest pause of a spin while it
// waits (a spin a pass, 10,000 before it sleeps: 4 pauses keep that near a
// millisecond): each look at the written total takes that line, and the
// line being filled, away from the writer, so a reader that looks seldom
// lets a writer that publishes every command run at its own speed (a
// 1,000-draw frame: the reader ran dry 120 to 200 times with 8 pauses, about
// 12 times with 64). A pause is 10 to 40 ns: 64 of them are one or two
// microseconds.
constexpr int kPausesBeforeLooking = 64;
constexpr int kLongestPauseBetweenLooks = 4;

inline void PauseBeforeLooking()
{
    for (int pause = 0; pause < kPausesBeforeLooking; ++pause)
        CpuRelax();
}

// Thread-sanitized builds: gcc says so with __SANITIZE_THREAD__, clang
// through __has_feature.
#if defined(__SANITIZE_THREAD__)
#define DOROD_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define DOROD_THREAD_SANITIZER 1
#endif
#endif

// A full barrier. The thread sanitizer does not take fences, so its builds
// use a sequentially consistent read-modify-write instead (a full barrier on
// the processors these builds run on).
inline void FullBarrier()
{
#if defined(DOROD_THREAD_SANITIZER)
    static std::atomic<uint32_t> s_Barrier{0};
    s_Barrier.fetch_add(0);
#else
    std::atomic_thread_fence(std::memory_order_seq_cst);
#endif
}

// The fences of the sleeping protocol. A side that publishes progress must not
// read the other side's sleeping counter before its total is visible, and a
// side that goes to sleep must not read the other's total before its own
// counter is visible; otherwise each could miss the other and the sleeper
// would never be woken. Both pairs need a full barrier, but publishing
// happens for every item and sleeping only after thousands of spins: where
// the system offers process-wide barriers, the sleeping side issues one that
// runs a full barrier on every thread of the process, and publishing needs
// none of its own (the compiler keeps the order). Without them both sides use
// a full barrier.
class SleepFences
{
public:
    static const SleepFences& Get()
    {
        static const SleepFences s_Fences;
        return s_Fences;
    }

    // Publishing orders its store before the sleeping counter's load by the
    // compiler alone (PublishWrites' inline path does the same).
    bool PublishNeedsNoFence() const { return m_ProcessWide; }

    // After publishing a total, before reading the other side's counter.
    void AfterPublish() const
    {
        if (m_ProcessWide)
            std::atomic_signal_fence(std::memory_order_seq_cst);
        else
            FullBarrier();
    }

    // After announcing a sleep, before reading the other side's total again.
    void BeforeSleep() const
    {
        if (!m_ProcessWide || syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) != 0)
            FullBarrier();
    }

private:
    SleepFences()
    {
        const long commands = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
        m_ProcessWide = commands > 0 && (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0 &&
                        syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
    }

    bool m_ProcessWide;
};

Semaphore* NewSemaphore()
{
    void* memory = MemoryAllocate(sizeof(Semaphore), alignof(Semaphore), kMemThread, kAllocateOptionNone, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) Semaphore() : nullptr;
}

void DeleteSemaphore(Semaphore* semaphore)
{
    if (semaphore == nullptr)
        return;
    semaphore->~Semaphore();
    MemoryFree(semaphore, kMemThread);
}
}

ThreadedStreamBuffer::ThreadedStreamBuffer(BufferMode mode, uint32_t size, MemLabel label)
{
    ClearFields();
    m_Label = label;
    Create(mode, size);
}

ThreadedStreamBuffer::ThreadedStreamBuffer(MemLabel label)
{
    ClearFields();
    m_Label = label;
}

ThreadedStreamBuffer::ThreadedStreamBuffer(const void* memory, uint32_t size)
{
    ClearFields();
    if (memory == nullptr)
        size = 0;
    if (size > kMaxBufferSize)
    {
        char message[160];
        snprintf(message, sizeof(message), "ThreadedStreamBuffer: a view of %u bytes is larger than the largest buffer (%u bytes).", size,
                 kMaxBufferSize);
        LogBufferError(message, __LINE__);
        size = 0;
    }
    // The view is read only: the writer side keeps no buffer, so every write fails.
    m_Buffer = const_cast<char*>(static_cast<const char*>(memory));
    m_BufferSize = size;
    m_OwnsBuffer = false;
    m_Reader.buffer = m_Buffer;
    m_Reader.size = size;
    m_WrittenTotal.store(size);
}

ThreadedStreamBuffer::~ThreadedStreamBuffer()
{
    if (m_OwnsBuffer && m_Buffer != nullptr)
        MemoryFree(m_Buffer, m_Label);
    DeleteSemaphore(m_ReadSemaphore);
    DeleteSemaphore(m_WriteSemaphore);
}

void ThreadedStreamBuffer::ClearFields()
{
    m_Mode = kModeReadOnly;
    m_PublishOrderedBySleeper = false;
    m_Buffer = nullptr;
    m_Label = kMemDefault;
    m_BufferSize = 0;
    m_OwnsBuffer = false;
    m_ReadSemaphore = nullptr;
    m_WriteSemaphore = nullptr;
    m_Hooks = Hooks();
    m_ReaderSpinCount = kSpinCount;
    m_WrittenTotal.store(0);
    m_ReadTotal.store(0);
    m_Reader = SideState();
    m_Writer = SideState();
    m_WriterSleeping.store(0);
    m_ReaderSleeping.store(0);
}

void ThreadedStreamBuffer::ResetWithoutFreeing()
{
    const MemLabel label = m_Label;
    ClearFields();
    m_Label = label;
}

bool ThreadedStreamBuffer::Create(BufferMode mode, uint32_t size)
{
    char message[160];
    if (mode != kModeThreaded && mode != kModeReadOnly && mode != kModeGrowable)
    {
        snprintf(message, sizeof(message), "ThreadedStreamBuffer: unknown mode %d.", static_cast<int>(mode));
        LogBufferError(message, __LINE__);
        return false;
    }
    if (size > kMaxBufferSize)
    {
        snprintf(message, sizeof(message), "ThreadedStreamBuffer: a buffer of %u bytes is larger than the largest buffer (%u bytes).", size,
                 kMaxBufferSize);
        LogBufferError(message, __LINE__);
        return false;
    }

    m_Mode = mode;
    m_PublishOrderedBySleeper = mode == kModeThreaded && SleepFences::Get().PublishNeedsNoFence();
    m_WrittenTotal.store(0);
    m_ReadTotal.store(0);
    m_Reader = SideState();
    m_Writer = SideState();
    m_WriterSleeping.store(0);
    m_ReaderSleeping.store(0);

    bool ok = true;
    if (size != 0)
    {
        // A view's memory is not ours to reallocate: the new buffer starts fresh.
        void* buffer = m_OwnsBuffer
                           ? MemoryReallocate(m_Buffer, size, 64, m_Label, kAllocateOptionNone, __FILE__, kBufferAllocationLine)
                           : MemoryAllocate(size, 64, m_Label, kAllocateOptionNone, __FILE__, kBufferAllocationLine);
        if (buffer != nullptr)
        {
            m_Buffer = static_cast<char*>(buffer);
            m_BufferSize = size;
            m_OwnsBuffer = true;
        }
        else
        {
            snprintf(message, sizeof(message), "ThreadedStreamBuffer: could not allocate a buffer of %u bytes.", size);
            LogBufferError(message, __LINE__);
            ok = false;
        }
    }
    else if (!m_OwnsBuffer)
    {
        m_Buffer = nullptr;
        m_BufferSize = 0;
    }
    else
    {
        m_BufferSize = 0;
    }
    // After a failed allocation neither side has room: every item fails cleanly.
    m_Reader.buffer = m_Writer.buffer = m_Buffer;
    m_Reader.size = m_Writer.size = ok ? m_BufferSize : 0;

    if (mode == kModeThreaded)
    {
        // Registers the process for its barriers before either side runs.
        SleepFences::Get();
        if (m_ReadSemaphore == nullptr)
            m_ReadSemaphore = NewSemaphore();
        if (m_WriteSemaphore == nullptr)
            m_WriteSemaphore = NewSemaphore();
        if (m_ReadSemaphore == nullptr || m_WriteSemaphore == nullptr)
        {
            LogBufferError("ThreadedStreamBuffer: could not create the semaphores; neither side will wait.", __LINE__);
            ok = false;
        }
    }
    return ok;
}

void ThreadedStreamBuffer::ResetGrowable()
{
    m_Writer.position = 0;
    m_Writer.base = 0;
    m_WrittenTotal.store(0);
}

void ThreadedStreamBuffer::StartTotalsAt(uint64_t total)
{
    m_WrittenTotal.store(total);
    m_ReadTotal.store(total);
    m_Reader.base = m_Writer.base = total;
    m_Reader.position = m_Writer.position = 0;
    m_Reader.limit = m_Writer.limit = 0;
}

uint32_t ThreadedStreamBuffer::GetWrittenSize() const
{
    return m_Mode == kModeGrowable ? m_Writer.position : m_BufferSize;
}

bool ThreadedStreamBuffer::CanWait() const
{
    return m_Mode == kModeThreaded && m_ReadSemaphore != nullptr && m_WriteSemaphore != nullptr;
}

void ThreadedStreamBuffer::SendWriteSignal()
{
    if (m_ReadSemaphore != nullptr)
        m_ReadSemaphore->Signal();
}

// The totals are 64-bit, so the differences below never wrap; a total behind
// the base (the other side has not reached this pass yet) leaves no room.
uint32_t ThreadedStreamBuffer::ReadLimit(uint64_t writtenTotal, uint64_t base) const
{
    if (writtenTotal <= base)
        return 0;
    return static_cast<uint32_t>(std::min<uint64_t>(m_Reader.size, writtenTotal - base));
}

uint32_t ThreadedStreamBuffer::WriteLimit(uint64_t readTotal, uint64_t base) const
{
    const uint64_t free = readTotal + m_Writer.size;
    if (free <= base)
        return 0;
    return static_cast<uint32_t>(std::min<uint64_t>(m_Writer.size, free - base));
}

void ThreadedStreamBuffer::WakeReader()
{
    // The load keeps the common case (nobody sleeps) free of a locked exchange.
    if (m_ReaderSleeping.load(std::memory_order_relaxed) != 0 && m_ReaderSleeping.exchange(0) != 0)
        SendWriteSignal();
}

void ThreadedStreamBuffer::WakeWriter()
{
    if (m_WriterSleeping.load(std::memory_order_relaxed) != 0 && m_WriterSleeping.exchange(0) != 0 &&
        m_WriteSemaphore != nullptr)
        m_WriteSemaphore->Signal();
}

void ThreadedStreamBuffer::PublishWrittenTotal(uint64_t total)
{
    if (m_Mode != kModeThreaded)
    {
        m_WrittenTotal.store(total, std::memory_order_relaxed);
        return;
    }
    // The release store makes the data before it visible first; with the
    // fence (see SleepFences) the sleeping counter read after it cannot miss
    // a reader that announced itself before reading this total.
    m_WrittenTotal.store(total, std::memory_order_release);
    SleepFences::Get().AfterPublish();
    WakeReader();
}

void ThreadedStreamBuffer::PublishReadTotal(uint64_t total)
{
    if (m_Mode != kModeThreaded)
    {
        m_ReadTotal.store(total, std::memory_order_relaxed);
        return;
    }
    m_ReadTotal.store(total, std::memory_order_release);
    SleepFences::Get().AfterPublish();
    WakeWriter();
}

void ThreadedStreamBuffer::PublishReads()
{
    PublishReadTotal(m_Reader.base + m_Reader.position);
}

bool ThreadedStreamBuffer::Grow(uint32_t end)
{
    char message[160];
    if (end > kMaxBufferSize)
    {
        snprintf(message, sizeof(message), "ThreadedStreamBuffer: growing to %u bytes passes the largest buffer (%u bytes).", end,
                 kMaxBufferSize);
        LogBufferError(message, __LINE__);
        return false;
    }
    uint64_t newSize = std::max(end, kMinGrowSize);
    newSize = std::min<uint64_t>(std::max<uint64_t>(newSize, 2ull * m_BufferSize), kMaxBufferSize);
    void* buffer;
    if (m_OwnsBuffer)
    {
        buffer = MemoryReallocate(m_Buffer, newSize, 64, m_Label, kAllocateOptionNone, __FILE__, kBufferAllocationLine);
    }
    else
    {
        buffer = MemoryAllocate(newSize, 64, m_Label, kAllocateOptionNone, __FILE__, kBufferAllocationLine);
        if (buffer != nullptr && m_Buffer != nullptr)
            memcpy(buffer, m_Buffer, m_BufferSize);
    }
    if (buffer == nullptr)
    {
        snprintf(message, sizeof(message), "ThreadedStreamBuffer: could not grow the buffer to %u bytes.", static_cast<uint32_t>(newSize));
        LogBufferError(message, __LINE__);
        return false;
    }
    m_Buffer = static_cast<char*>(buffer);
    m_BufferSize = static_cast<uint32_t>(newSize);
    m_OwnsBuffer = true;
    m_Reader.buffer = m_Writer.buffer = m_Buffer;
    m_Reader.size = m_Writer.size = m_BufferSize;
    m_Writer.limit = m_BufferSize;
    return true;
}

bool ThreadedStreamBuffer::HandleWriteOverflow(uint32_t& position, uint32_t& end)
{
    char message[160];
    if (m_Mode == kModeGrowable)
    {
        // The limit of a growable buffer starts at 0; room it already has needs no growth.
        if (end <= m_Writer.size)
        {
            m_Writer.limit = m_Writer.size;
            return true;
        }
        return Grow(end);
    }

    const uint32_t size = m_Writer.size;
    const uint32_t itemSize = end - position;
    if (itemSize > size)
    {
        snprintf(message, sizeof(message), "ThreadedStreamBuffer: an item of %u bytes does not fit the %u-byte buffer.", itemSize, size);
        LogBufferError(message, __LINE__);
        return false;
    }

    uint32_t start = position;
    uint32_t finish = end;
    uint64_t base = m_Writer.base;
    const bool wrap = finish > size;
    if (wrap)
    {
        finish -= start;
        start = 0;
        base += size;
    }
    uint32_t limit = WriteLimit(m_ReadTotal.load(std::memory_order_acquire), base);
    if (finish > limit)
    {
        if (!CanWait())
        {
            snprintf(message, sizeof(message), "ThreadedStreamBuffer: no room for an item of %u bytes, and no reader thread to make room.",
                     itemSize);
            LogBufferError(message, __LINE__);
            return false;
        }
        // The items before this one are complete: the reader may take them,
        // which is what makes room.
        PublishWrittenTotal(m_Writer.base + m_Writer.position);
    }
    if (wrap)
    {
        m_Writer.position = 0;
        m_Writer.base = base;
    }
    if (finish > limit)
    {
        WaitForRoom(finish, base);
        limit = WriteLimit(m_ReadTotal.load(std::memory_order_acquire), base);
    }
    m_Writer.limit = limit;
    position = start;
    end = finish;
    return true;
}

void ThreadedStreamBuffer::WaitForRoom(uint32_t end, uint64_t base)
{
    uint64_t seenRead = m_ReadTotal.load(std::memory_order_acquire);
    int spins = 0;
    while (end > WriteLimit(seenRead, base))
    {
        if (spins < kSpinCount)
        {
            ++spins;
            CpuRelax();
        }
        else
        {
            // Announce the sleep first, then look again: a reader that
            // publishes after this sees the counter and signals; one that
            // published before is seen here, and the counter is taken back.
            m_WriterSleeping.fetch_add(1);
            SleepFences::Get().BeforeSleep();
            if (m_ReadTotal.load() != seenRead && m_WriterSleeping.exchange(0) != 0)
                m_WriteSemaphore->Signal();
            WakeReader();
            if (m_Hooks.writerSleepNotice != nullptr)
                m_Hooks.writerSleepNotice(m_Hooks.userData, true);
            m_WriteSemaphore->WaitForSignal();
            if (m_Hooks.writerSleepNotice != nullptr)
                m_Hooks.writerSleepNotice(m_Hooks.userData, false);
        }
        seenRead = m_ReadTotal.load(std::memory_order_acquire);
    }
}

bool ThreadedStreamBuffer::HandleReadOverflow(uint32_t& position, uint32_t& end)
{
    char message[160];
    const uint32_t size = m_Reader.size;
    const uint32_t itemSize = end - position;
    if (itemSize > size)
    {
        snprintf(message, sizeof(message), "ThreadedStreamBuffer: an item of %u bytes does not fit the %u-byte buffer.", itemSize, size);
        LogBufferError(message, __LINE__);
        return false;
    }

    // The reader has used up everything published that it knew of. Looking
    // at the written total at once takes its line (and the line being
    // filled) from a writer that publishes every few commands, and hands the
    // reader one command at a time; a pass of pauses first lets it take a
    // batch, at the cost of a microsecond or two to a reader that had
    // nothing else to do (see kPausesBeforeLooking).
    // The pause counts as waiting for the reader-wait notice.
    const bool canWait = CanWait();
    const bool notice = canWait && m_Hooks.readerWaitNotice != nullptr;
    if (notice)
        m_Hooks.readerWaitNotice(m_Hooks.userData, true);
    if (canWait)
        PauseBeforeLooking();
    uint32_t start = position;
    uint32_t finish = end;
    uint64_t base = m_Reader.base;
    // A growable buffer never wraps: past its end there is nothing written.
    const bool wrap = finish > size && m_Mode != kModeGrowable;
    if (wrap)
    {
        finish -= start;
        start = 0;
        base += size;
    }
    uint32_t limit = ReadLimit(m_WrittenTotal.load(std::memory_order_acquire), base);
    if (finish > limit && !CanWait())
    {
        snprintf(message, sizeof(message), "ThreadedStreamBuffer: an item of %u bytes lies beyond the data written.", itemSize);
        LogBufferError(message, __LINE__);
        return false;
    }
    if (wrap)
    {
        // The skipped end of the ring holds nothing to read: when everything
        // before it has been given back, give it back too. A writer that
        // wrapped with an item larger than the room at the start waits for
        // exactly this.
        const bool allReleased = m_ReadTotal.load(std::memory_order_relaxed) == m_Reader.base + m_Reader.position;
        m_Reader.position = 0;
        m_Reader.base = base;
        if (allReleased)
            PublishReadTotal(base);
    }
    if (finish > limit)
    {
        WaitForData(finish, base);
        limit = ReadLimit(m_WrittenTotal.load(std::memory_order_acquire), base);
    }
    if (notice)
        m_Hooks.readerWaitNotice(m_Hooks.userData, false);
    m_Reader.limit = limit;
    position = start;
    end = finish;
    return true;
}

void ThreadedStreamBuffer::WaitForData(uint32_t end, uint64_t base)
{
    uint64_t seenWritten = m_WrittenTotal.load(std::memory_order_acquire);
    int spins = 0;
    int step = 1;
    while (end > ReadLimit(seenWritten, base))
    {
        if (m_Hooks.readerTick != nullptr)
            m_Hooks.readerTick(m_Hooks.userData, *this);
        bool sleep = false;
        if (m_Hooks.readerPoll != nullptr && m_Hooks.readerPoll(m_Hooks.userData))
        {
            spins = 0;
        }
        else
        {
            if (m_Hooks.readerPoll != nullptr)
                sched_yield();
            if (spins < m_ReaderSpinCount)
            {
                // One spin a pass; the first passes pause longer and longer.
                ++spins;
                for (int pause = 0; pause < step; ++pause)
                    CpuRelax();
                if (step < kLongestPauseBetweenLooks)
                    step *= 2;
            }
            else
            {
                sleep = true;
            }
        }
        if (sleep)
        {
            // The mirror of the writer's sleep: announce, look again, and make
            // sure a writer that may be sleeping too gets going.
            m_ReaderSleeping.fetch_add(1);
            SleepFences::Get().BeforeSleep();
            if (m_WrittenTotal.load() != seenWritten && m_ReaderSleeping.exchange(0) != 0)
                m_ReadSemaphore->Signal();
            WakeWriter();
            if (m_Hooks.readerSleepNotice != nullptr)
                m_Hooks.readerSleepNotice(m_Hooks.userData, true);
            if (m_Hooks.readerTick != nullptr)
                m_Hooks.readerTick(m_Hooks.userData, *this);
            m_ReadSemaphore->WaitForSignal();
            if (m_Hooks.readerTick != nullptr)
                m_Hooks.readerTick(m_Hooks.userData, *this);
            if (m_Hooks.readerSleepNotice != nullptr)
                m_Hooks.readerSleepNotice(m_Hooks.userData, false);
        }
        seenWritten = m_WrittenTotal.load(std::memory_order_acquire);
    }
}

// The one path of both sides: align the side's position, take the item when
// it fits below the side's limit, else let the side's overflow handler make
// room (wrap, wait or grow) and take it where the handler says.
inline char* ThreadedStreamBuffer::GetDataPointer(SideState& side, uint32_t size, uint32_t alignment,
                                                  bool (ThreadedStreamBuffer::*handleOverflow)(uint32_t&, uint32_t&))
{
    // The common case, inline in every caller: a valid alignment and an item
    // that fits below the limit.
    if (IsValidAlignment(alignment))
    {
        const uint64_t start = AlignUp(side.position, alignment);
        const uint64_t end = start + size;
        if (end <= side.limit)
        {
            side.position = static_cast<uint32_t>(end);
            return side.buffer + start;
        }
    }
    return GetDataPointerSlow(side, size, alignment, handleOverflow);
}

char* ThreadedStreamBuffer::GetDataPointerSlow(SideState& side, uint32_t size, uint32_t alignment,
                                               bool (ThreadedStreamBuffer::*handleOverflow)(uint32_t&, uint32_t&))
{
    if (!CheckAlignment(alignment))
        return nullptr;
    const uint64_t start = AlignUp(side.position, alignment);
    const uint64_t end = start + size;
    if (end > side.limit)
    {
        if (size > kMaxBufferSize)
        {
            char message[128];
            snprintf(message, sizeof(message), "ThreadedStreamBuffer: an item of %u bytes is larger than the largest buffer.", size);
            LogBufferError(message, __LINE__);
            return nullptr;
        }
        uint32_t itemStart = static_cast<uint32_t>(start);
        uint32_t itemEnd = static_cast<uint32_t>(end);
        if (!(this->*handleOverflow)(itemStart, itemEnd))
            return nullptr;
        side.position = itemEnd;
        return side.buffer + itemStart;
    }
    side.position = static_cast<uint32_t>(end);
    return side.buffer + start;
}

void* ThreadedStreamBuffer::GetWriteDataPointer(uint32_t size, uint32_t alignment)
{
    return GetDataPointer(m_Writer, size, alignment, &ThreadedStreamBuffer::HandleWriteOverflow);
}

bool ThreadedStreamBuffer::WriteData(const void* data, uint32_t size, uint32_t alignment)
{
    if (size == 0)
        return CheckAlignment(alignment);
    void* destination = GetDataPointer(m_Writer, size, alignment, &ThreadedStreamBuffer::HandleWriteOverflow);
    if (destination == nullptr)
        return false;
    memcpy(destination, data, size);
    PublishWrites();
    return true;
}

const void* ThreadedStreamBuffer::GetReadDataPointer(uint32_t size, uint32_t alignment)
{
    return GetDataPointer(m_Reader, size, alignment, &ThreadedStreamBuffer::HandleReadOverflow);
}

bool ThreadedStreamBuffer::ReadData(void* data, uint32_t size, uint32_t alignment)
{
    if (size == 0)
        return CheckAlignment(alignment);
    const void* source = GetDataPointer(m_Reader, size, alignment, &ThreadedStreamBuffer::HandleReadOverflow);
    if (source == nullptr)
        return false;
    memcpy(data, source, size);
    PublishReads();
    return true;
}

void ThreadedStreamBuffer::CopyIn(void* destination, const void* source, size_t size)
{
    // Below kStreamingCopySize a plain copy: the bytes stay in the writer's
    // caches, from where the reader (close behind on another core) takes
    // them sooner than from memory. A block from that size on passes the
    // writer's second-level cache while it is written, and its ring lines
    // were last held by the reader's core: a plain store must take each line
    // back from there first (a 1 MiB block: 150 us against 40 us into lines
    // nobody else holds, and 33 to 150 us from run to run as the two threads
    // land on the cores). Streaming stores take no line back, so those
    // blocks go to memory at the same speed wherever the threads run (about
    // 50 us a MiB), and the reader takes them from there. The thread
    // sanitizer sees no intrinsic stores: its builds keep the plain copy.
#if defined(__SSE2__) && !defined(DOROD_THREAD_SANITIZER)
    if (size >= kStreamingCopySize)
    {
        char* to = static_cast<char*>(destination);
        const char* from = static_cast<const char*>(source);
        // Up to the destination's first 16-byte boundary, then whole 64-byte
        // blocks around the caches, then the tail.
        const size_t head = (16 - (reinterpret_cast<uintptr_t>(to) & 15)) & 15;
        memcpy(to, from, head);
        size_t done = head;
        for (; done + 64 <= size; done += 64)
        {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done + 16));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done + 32));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done + 48));
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + done), a);
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + done + 16), b);
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + done + 32), c);
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + done + 48), d);
        }
        memcpy(to + done, from + done, size - done);
        // Streaming stores are weakly ordered: fence them before the
        // release store that publishes them.
        _mm_sfence();
        return;
    }
#endif
    memcpy(destination, source, size);
}

bool ThreadedStreamBuffer::WriteStreamingData(const void* data, uint32_t length, uint32_t alignment, uint32_t chunkSize)
{
    char message[160];
    if (chunkSize == 0 || (data == nullptr && length != 0))
    {
        LogBufferError("ThreadedStreamBuffer: streaming needs data and a chunk size above 0.", __LINE__);
        return false;
    }
    if (!CheckAlignment(alignment))
        return false;
    const uint32_t chunkAlignment = std::max(alignment, 4u);
    const uint64_t largestChunk = AlignUp(std::min(chunkSize, length), chunkAlignment);
    if (m_Mode != kModeGrowable && largestChunk > m_Writer.size)
    {
        // Checked before anything is written, so that the stream never holds
        // half a block.
        snprintf(message, sizeof(message), "ThreadedStreamBuffer: streaming chunks of %u bytes do not fit the %u-byte buffer.",
                 static_cast<uint32_t>(largestChunk), m_Writer.size);
        LogBufferError(message, __LINE__);
        return false;
    }

    void* lengthSlot = GetWriteDataPointer(sizeof(uint32_t), 4);
    if (lengthSlot == nullptr)
        return false;
    memcpy(lengthSlot, &length, sizeof(uint32_t));

    const char* source = static_cast<const char*>(data);
    uint32_t remaining = length;
    while (remaining > 0)
    {
        const uint32_t chunk = std::min(chunkSize, remaining);
        const uint32_t padded = static_cast<uint32_t>(AlignUp(chunk, chunkAlignment));
        void* destination = GetWriteDataPointer(padded, chunkAlignment);
        if (destination == nullptr)
            return false;
        CopyIn(destination, source, chunk);
        // The padding is zero, not what the buffer held: recorded streams
        // stay the same from run to run.
        memset(static_cast<char*>(destination) + chunk, 0, padded - chunk);
        PublishWrites();
        source += chunk;
        remaining -= chunk;
    }
    PublishWrites();
    return true;
}

bool ThreadedStreamBuffer::ReadStreamingData(void* data, uint32_t length, uint32_t alignment, uint32_t chunkSize)
{
    char message[160];
    if (chunkSize == 0)
    {
        LogBufferError("ThreadedStreamBuffer: streaming needs a chunk size above 0.", __LINE__);
        return false;
    }
    if (!CheckAlignment(alignment))
        return false;
    const uint32_t chunkAlignment = std::max(alignment, 4u);

    const void* lengthSlot = GetReadDataPointer(sizeof(uint32_t), 4);
    if (lengthSlot == nullptr)
        return false;
    uint32_t stored;
    memcpy(&stored, lengthSlot, sizeof(uint32_t));
    // Give the length's room back at once: a chunk as large as the ring can
    // only be placed once everything before it has been read.
    PublishReads();
    bool ok = true;
    if (stored != length)
    {
        snprintf(message, sizeof(message), "ThreadedStreamBuffer: a streamed block of %u bytes was read as %u bytes.", stored, length);
        LogBufferError(message, __LINE__);
        ok = false;
    }

    // Follow the writer's layout (the stored length) to stay in step with it.
    char* destination = static_cast<char*>(data);
    uint32_t room = data != nullptr ? length : 0;
    uint32_t remaining = stored;
    while (remaining > 0)
    {
        const uint32_t chunk = std::min(chunkSize, remaining);
        const void* source = GetReadDataPointer(static_cast<uint32_t>(AlignUp(chunk, chunkAlignment)), chunkAlignment);
        if (source == nullptr)
        {
            PublishReads();
            return false;
        }
        const uint32_t copy = std::min(chunk, room);
        if (copy != 0)
        {
            memcpy(destination, source, copy);
            destination += copy;
            room -= copy;
        }
        PublishReads();
        remaining -= chunk;
    }
    PublishReads();
    return ok;
}
