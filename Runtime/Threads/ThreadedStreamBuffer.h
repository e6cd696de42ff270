// A stream of bytes from one writer thread to one reader thread, without locks.
//
// The graphics device client writes command identifiers and their data into a
// ring that the render thread reads; the same class also serves as a growable
// single-thread buffer (recorded command lists) and as a read-only view of
// existing memory. Writer and reader each keep their own cursor and exchange
// only two running byte totals and two sleeping counters; they wake each other
// through two semaphores.
//
// Items are placed one after the other at positions aligned as asked; an item
// that does not fit before the end of the ring goes to offset 0, and the reader
// skips the rest of the ring the same way, so the reader must ask for the same
// sizes and alignments, in the same order, as the writer wrote them.
//
// Publishing: the writer's items become visible to the reader when the writer
// publishes (PublishWrites, or the copying writes, which publish at once); an
// item that must wait for room first publishes everything reserved before it,
// so a writer fills each reserved item before it reserves the next. The reader
// gives room back when it publishes (PublishReads, or the copying reads); data
// read through a pointer stays valid until then.
#pragma once

#include "Runtime/Allocator/MemLabel.h"

#include <atomic>
#include <cstdint>
#include <cstring>

class Semaphore;

class ThreadedStreamBuffer
{
public:
    enum BufferMode : int32_t
    {
        // A ring between two threads, with semaphores: either side waits for the other.
        kModeThreaded = 0,
        // One thread, or a read-only view of existing memory: nothing waits,
        // and running out of data or room is an error.
        kModeReadOnly = 1,
        // A buffer that grows on demand; one thread.
        kModeGrowable = 2
    };

    // The largest buffer: positions stay well inside 32 bits.
    static constexpr uint32_t kMaxBufferSize = 1u << 30;
    // Both sides spin this often before they sleep, so that a busy render
    // thread never pays for a semaphore.
    static constexpr int kSpinCount = 10000;

    // Optional hooks of the owner, called on the waiting side's thread.
    struct Hooks
    {
        // Called with true before the reader sleeps and with false after it wakes.
        void (*readerSleepNotice)(void* userData, bool sleeping);
        // Likewise for the writer.
        void (*writerSleepNotice)(void* userData, bool sleeping);
        // Asked on every waiting pass of the reader: true to keep spinning
        // (the spin count starts again), false to give up the processor once.
        bool (*readerPoll)(void* userData);
        // Called with the buffer on every waiting pass of the reader and
        // around each of its sleeps.
        void (*readerTick)(void* userData, ThreadedStreamBuffer& buffer);
        void* userData;
        // Called with true when the reader has used up the data it knew of
        // and looks for more (pausing, spinning or asleep), and with false
        // once the data is there.
        void (*readerWaitNotice)(void* userData, bool waiting);
    };

    // A buffer of size bytes in mode under label (see Create).
    ThreadedStreamBuffer(BufferMode mode, uint32_t size, MemLabel label);
    // Empty, no buffer: mode 1 until Create.
    explicit ThreadedStreamBuffer(MemLabel label);
    // A read-only view (mode 1) of size bytes at memory, which the caller owns
    // and keeps alive; the reader sees them as already written, and writing is
    // an error.
    ThreadedStreamBuffer(const void* memory, uint32_t size);
    // Frees the buffer (unless it is a view) under its label and the two
    // semaphores under label 11. Both sides must have stopped.
    virtual ~ThreadedStreamBuffer();
    ThreadedStreamBuffer(const ThreadedStreamBuffer&) = delete;
    ThreadedStreamBuffer& operator=(const ThreadedStreamBuffer&) = delete;

    // Wakes a reader sleeping on the reader semaphore (nothing without one).
    virtual void SendWriteSignal();
    // Forgets everything (mode 1, no buffer, no semaphores, no hooks, the
    // reader's spin count back to kSpinCount) without
    // freeing: for an owner that has taken the buffer and semaphores over.
    virtual void ResetWithoutFreeing();
    // The reader's slow path, for an item [position, end) that passes the read
    // limit: wraps it to offset 0 when it passes the buffer's end, then in
    // mode 0 waits until the writer has published it. Returns false (logged,
    // nothing changed) when the item can never be there: larger than the
    // buffer, or beyond the data written in modes 1 and 2. Reader's thread.
    virtual bool HandleReadOverflow(uint32_t& position, uint32_t& end);
    // The writer's slow path, for an item [position, end) that passes the
    // write limit: mode 2 grows the buffer; modes 0 and 1 wrap the item to
    // offset 0 when it passes the end, and mode 0 waits until the reader has
    // made room. Returns false (logged, nothing changed) when the item cannot
    // fit: larger than the ring, no room in mode 1 (nobody else frees any),
    // or growth failed. Writer's thread.
    virtual bool HandleWriteOverflow(uint32_t& position, uint32_t& end);

    // Starts over in mode with a buffer of size bytes (alignment 64, the
    // label; an existing buffer is reallocated), both totals and cursors at 0;
    // mode 0 also creates the two semaphores (label 11). Size 0 keeps no room
    // (a growable buffer then grows on its first write). Returns false
    // (logged) for an unknown mode, a size above kMaxBufferSize or a failed
    // allocation. Owner's thread, while neither side runs.
    bool Create(BufferMode mode, uint32_t size);
    // Growable buffers: the writer starts again at 0 (write position and
    // written total back to 0). Writer's thread.
    void ResetGrowable();
    // Replaces the hooks (any member may be null). Before the sides run.
    void SetHooks(const Hooks& hooks) { m_Hooks = hooks; }
    // How often the reader spins on an empty ring before it sleeps
    // (kSpinCount unless set; 0 sleeps at once): a reader that gains nothing
    // from waking early, such as a thread that frees memory, spends no
    // processor time on spinning. Before the sides run.
    void SetReaderSpinCount(int spins) { m_ReaderSpinCount = spins < 0 ? 0 : spins; }
    // For tests of the running totals: both totals and both sides start at
    // total, as if that many bytes had already passed. Empty buffer only,
    // before either side runs.
    void StartTotalsAt(uint64_t total);

    BufferMode GetMode() const { return static_cast<BufferMode>(m_Mode); }
    // The buffer as the reader sees it.
    const char* GetBuffer() const { return m_Reader.buffer; }
    // Bytes written so far in mode 2; the buffer size otherwise.
    uint32_t GetWrittenSize() const;
    // Half the buffer size: outside mode 2 larger blocks go through the
    // streaming calls (alignment 4, chunks of 4,096 bytes).
    uint32_t GetHalfSize() const { return m_BufferSize / 2; }
    uint64_t GetWrittenTotal() const { return m_WrittenTotal.load(); }
    uint64_t GetReadTotal() const { return m_ReadTotal.load(); }

    // --- Writer side (one thread) ---

    // Reserves size bytes at the next position aligned to alignment (a power
    // of two up to 64) and returns where to write them; null (logged) when the
    // item cannot be placed. Publish with PublishWrites.
    void* GetWriteDataPointer(uint32_t size, uint32_t alignment);
    // Copies size bytes in as one item and publishes it. False (logged) as above.
    bool WriteData(const void* data, uint32_t size, uint32_t alignment = 4);
    template <class T>
    bool WriteValueType(const T& value, uint32_t alignment = alignof(T))
    {
        return WriteData(&value, sizeof(T), alignment);
    }
    // Makes everything written so far visible to the reader (full barrier)
    // and wakes a sleeping reader. The common case, a ring whose sleeping
    // side pays the barrier (see PublishWrittenTotal), is inline.
    void PublishWrites()
    {
        const uint64_t total = m_Writer.base + m_Writer.position;
        if (m_PublishOrderedBySleeper) [[likely]]
        {
            m_WrittenTotal.store(total, std::memory_order_release);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            if (m_ReaderSleeping.load(std::memory_order_relaxed) != 0)
                WakeReader();
            return;
        }
        PublishWrittenTotal(total);
    }
    // Sends a block of any length: its 4-byte length, then the bytes in
    // chunks of at most chunkSize, each at a position aligned to
    // max(4, alignment) and taking its length rounded up to that alignment,
    // published one by one. False (logged) for a chunk size of 0, a bad
    // alignment or a chunk that cannot fit the buffer.
    bool WriteStreamingData(const void* data, uint32_t length, uint32_t alignment, uint32_t chunkSize);

    // Blocks from this size on pass the writer's caches in CopyIn.
    static constexpr size_t kStreamingCopySize = 256u * 1024u;
    // Copies size bytes into the buffer at destination for the reader: a
    // memcpy below kStreamingCopySize (the reader takes the bytes from the
    // writer's caches), streaming stores from it on (the reader takes them
    // from memory). Ordered before the next publish. Writer's thread.
    static void CopyIn(void* destination, const void* source, size_t size);

    // --- Reader side (one thread) ---

    // Waits (mode 0) for the next item of size bytes at the position aligned
    // to alignment and returns where it is; null (logged) when it can never
    // be there. The data stays valid until PublishReads.
    const void* GetReadDataPointer(uint32_t size, uint32_t alignment);
    // Copies the next item of size bytes out and gives its room back.
    bool ReadData(void* data, uint32_t size, uint32_t alignment = 4);
    template <class T>
    bool ReadValueType(T& value, uint32_t alignment = alignof(T))
    {
        return ReadData(&value, sizeof(T), alignment);
    }
    // Gives the room of everything read so far back to the writer (full
    // barrier) and wakes a sleeping writer.
    void PublishReads();
    // Receives a block sent by WriteStreamingData with the same alignment and
    // chunk size; data null only consumes it. A stored length other than
    // length is logged and the block is consumed as stored (at most length
    // bytes are copied), returning false.
    bool ReadStreamingData(void* data, uint32_t length, uint32_t alignment, uint32_t chunkSize);

    // --- The names the device's command stream uses for the calls above ---

    bool WriteChunked(const void* data, uint32_t size, uint32_t alignment, uint32_t chunkSize)
    {
        return WriteStreamingData(data, size, alignment, chunkSize);
    }
    bool ReadChunked(void* data, uint32_t size, uint32_t alignment, uint32_t chunkSize)
    {
        return ReadStreamingData(data, size, alignment, chunkSize);
    }
    void ReleaseReads() { PublishReads(); }
    const void* ReserveRead(uint32_t size, uint32_t alignment) { return GetReadDataPointer(size, alignment); }
    // Growable buffers: the write position and the published total back to 0.
    void Reset() { ResetGrowable(); }
    // The cursors' offsets in the buffer: where the next item of each side
    // would start before its alignment step (the command stream pads its
    // 8-byte fields from these).
    uint32_t GetWriteOffset() const { return m_Writer.position; }
    uint32_t GetReadOffset() const { return m_Reader.position; }
    // The writer's cursor for a caller that keeps it to itself while it
    // writes one run of items of whole words (the device's command writer):
    // the buffer and the limit below which ReserveWrite4 takes an item at
    // once. SetWritePosition hands the cursor back (a position between the
    // current one and the limit) before any other writer call. Writer's
    // thread.
    char* GetWriteBuffer() const { return m_Writer.buffer; }
    uint32_t GetWriteLimit() const { return m_Writer.limit; }
    void SetWritePosition(uint32_t position) { m_Writer.position = position; }
    // The same for the reader's cursor over one command (the device's
    // command reader): ReserveRead4 takes an item at once below the limit.
    // Reader's thread.
    const char* GetReadBuffer() const { return m_Reader.buffer; }
    uint32_t GetReadLimit() const { return m_Reader.limit; }
    void SetReadPosition(uint32_t position) { m_Reader.position = position; }
    // GetWriteDataPointer and ReserveRead at alignment 4, with the common
    // case (an item below the limit) inline at the caller.
    __attribute__((always_inline)) void* ReserveWrite4(uint32_t size)
    {
        const uint64_t end = uint64_t(m_Writer.position) + size;
        if (end <= m_Writer.limit && (m_Writer.position & 3) == 0)
        {
            char* slot = m_Writer.buffer + m_Writer.position;
            m_Writer.position = static_cast<uint32_t>(end);
            return slot;
        }
        return GetWriteDataPointer(size, 4);
    }
    __attribute__((always_inline)) const void* ReserveRead4(uint32_t size)
    {
        const uint64_t end = uint64_t(m_Reader.position) + size;
        if (end <= m_Reader.limit && (m_Reader.position & 3) == 0)
        {
            const char* slot = m_Reader.buffer + m_Reader.position;
            m_Reader.position = static_cast<uint32_t>(end);
            return slot;
        }
        return GetReadDataPointer(size, 4);
    }

private:
    struct SideState
    {
        char* buffer;
        uint32_t position; // offset of the cursor in the buffer
        uint32_t limit;    // the cursor may advance up to here without the slow path
        uint32_t size;
        uint64_t base;     // running total at which the current pass began
    };

    void ClearFields();
    char* GetDataPointer(SideState& side, uint32_t size, uint32_t alignment,
                         bool (ThreadedStreamBuffer::*handleOverflow)(uint32_t&, uint32_t&));
    // GetDataPointer past the fast path: alignment errors, and items that
    // pass the limit.
    char* GetDataPointerSlow(SideState& side, uint32_t size, uint32_t alignment,
                             bool (ThreadedStreamBuffer::*handleOverflow)(uint32_t&, uint32_t&));
    bool CanWait() const;
    bool Grow(uint32_t end);
    void PublishWrittenTotal(uint64_t total);
    void PublishReadTotal(uint64_t total);
    void WakeReader();
    void WakeWriter();
    void WaitForData(uint32_t end, uint64_t base);
    void WaitForRoom(uint32_t end, uint64_t base);
    uint32_t ReadLimit(uint64_t writtenTotal, uint64_t base) const;
    uint32_t WriteLimit(uint64_t readTotal, uint64_t base) const;

    int32_t m_Mode;
    // A ring (mode 0) on a system with process-wide barriers: publishing
    // needs no fence of its own.
    bool m_PublishOrderedBySleeper;
    char* m_Buffer;
    MemLabel m_Label;
    uint32_t m_BufferSize;
    bool m_OwnsBuffer;
    Semaphore* m_ReadSemaphore;
    Semaphore* m_WriteSemaphore;
    Hooks m_Hooks;
    int m_ReaderSpinCount;

    // The shared totals, each written by one side only, on lines of their own.
    alignas(64) std::atomic<uint64_t> m_WrittenTotal;
    alignas(64) std::atomic<uint64_t> m_ReadTotal;

    // The reader's own line: its cursor and the counter the writer raises when it sleeps.
    alignas(64) SideState m_Reader;
    std::atomic<int32_t> m_WriterSleeping;

    // The writer's own line: its cursor and the counter the reader raises when it sleeps.
    alignas(64) SideState m_Writer;
    std::atomic<int32_t> m_ReaderSleeping;
};
