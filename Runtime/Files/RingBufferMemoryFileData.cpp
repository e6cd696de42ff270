/*
 * Passes bytes from a writing thread to a reading thread by moving whole blocks round a cycle.
 * Write fills m_WriteBlock, which the reader cannot see, and CommitWriteBlock queues it in
 * m_Filled; Read copies from that queue, and ReleaseUpTo moves finished blocks to m_Spare, where
 * GetFreeBlock finds them again. m_FilledMutex guards the queue and its byte counts, m_FreeMutex
 * the spare list and the block limit, and no method holds both at once. A waiting side tests its
 * condition again after each wake, so a signal only tells it to look.
 */
#include "Runtime/Files/RingBufferMemoryFileData.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <cstring>

RingBufferMemoryFileData::RingBufferMemoryFileData(MemLabel label)
    : MemoryFileData(label), m_Label(label), m_AllocatedBlockCount(0), m_BlockLimit(kDefaultBlockLimit),
      m_WriteBlockFill(0), m_WriteBlock(nullptr), m_ReleasedBytes(0), m_CommittedBytes(0), m_Filled(label),
      m_Spare(label), m_Unbounded(true), m_InputEnded(false), m_FreeWaitDisabled(false), m_FreeWaitLatched(false),
      m_DataWaitDisabled(false), m_DataWaitLatched(false)
{
}

RingBufferMemoryFileData::~RingBufferMemoryFileData()
{
    // Latched before the waits are disabled, so that SetWaitsEnabled(true) can no longer clear the
    // two disabled flags.
    m_FreeWaitLatched = true;
    m_DataWaitLatched = true;
    m_FreeWaitDisabled = true;
    m_DataWaitDisabled = true;
    m_FreeSemaphore.Signal();
    m_DataSemaphore.Signal();
    // A block is in just one of m_WriteBlock, m_Filled and m_Spare, so each is freed once.
    if (m_WriteBlock != nullptr)
        MemoryFree(m_WriteBlock, m_Label);
    for (uint8_t* block : m_Filled)
        MemoryFree(block, m_Label);
    for (uint8_t* block : m_Spare)
        MemoryFree(block, m_Label);
}

bool RingBufferMemoryFileData::LockData(void*& data)
{
    data = nullptr;
    return false;
}

void RingBufferMemoryFileData::UnlockData(void*)
{
}

void RingBufferMemoryFileData::SetLength(uint64_t)
{
}

MemoryFileData* RingBufferMemoryFileData::Clone()
{
    return nullptr;
}

uint64_t RingBufferMemoryFileData::Size()
{
    // Bytes in the unfinished write block are left out: after 40000 bytes are written to a new
    // stream the size is 32768, and EndInput brings it to 40000.
    ScopedMutexLock lock(m_FilledMutex);
    return m_ReleasedBytes + m_CommittedBytes;
}

uint32_t RingBufferMemoryFileData::GetAllocatedBlockCount()
{
    ScopedMutexLock lock(m_FreeMutex);
    return m_AllocatedBlockCount;
}

void RingBufferMemoryFileData::SetUnbounded(bool unbounded)
{
    ScopedMutexLock lock(m_FreeMutex);
    m_Unbounded = unbounded;
}

void RingBufferMemoryFileData::RaiseBlockLimit(uint32_t count)
{
    ScopedMutexLock lock(m_FreeMutex);
    if (count > m_BlockLimit)
        m_BlockLimit = count;
}

void RingBufferMemoryFileData::SetBlockLimit(uint32_t count)
{
    bool raised;
    {
        ScopedMutexLock lock(m_FreeMutex);
        // A limit of 0 would let a bounded stream allocate nothing, and its first write would wait
        // with no block in use that could come back.
        uint32_t limit = count != 0 ? count : 1;
        raised = limit > m_BlockLimit;
        m_BlockLimit = limit;
    }
    // A writer may be waiting for a block that the new limit now allows.
    if (raised && !m_FreeWaitDisabled.load(std::memory_order_acquire))
        m_FreeSemaphore.Signal();
}

// Spare blocks come first, even above a lowered limit, since reuse adds no memory.
// m_AllocatedBlockCount covers spare and queued blocks alike: with a limit of 4, a bounded writer
// that has filled 131072 bytes needs a block released or the limit raised before it gets a fifth.
// Null means that waits are disabled or the allocation failed; Write then returns the bytes taken
// so far.
uint8_t* RingBufferMemoryFileData::GetFreeBlock()
{
    for (;;)
    {
        {
            ScopedMutexLock lock(m_FreeMutex);
            if (!m_Spare.empty())
            {
                uint8_t* block = m_Spare.back();
                m_Spare.pop_back();
                return block;
            }
            if (m_Unbounded || m_AllocatedBlockCount < m_BlockLimit)
            {
                void* block = MemoryAllocate(kBlockSize, 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
                if (block != nullptr)
                    ++m_AllocatedBlockCount;
                return static_cast<uint8_t*>(block);
            }
        }
        if (m_FreeWaitDisabled.load(std::memory_order_acquire))
            return nullptr;
        m_FreeSemaphore.WaitForSignal();
    }
}

void RingBufferMemoryFileData::CommitWriteBlock(uint64_t bytes)
{
    {
        // The block and its bytes are added under one lock, so a reader that sees the new count
        // also finds the block in the queue.
        ScopedMutexLock lock(m_FilledMutex);
        m_Filled.push_back(m_WriteBlock);
        m_CommittedBytes += bytes;
    }
    m_WriteBlock = nullptr;
    m_WriteBlockFill = 0;
}

uint64_t RingBufferMemoryFileData::Write(uint64_t, uint64_t size, const void* source)
{
    if (m_InputEnded.load(std::memory_order_acquire) || size == 0 || source == nullptr)
        return 0;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t taken = 0;
    while (taken < size)
    {
        if (m_WriteBlock == nullptr)
        {
            m_WriteBlock = GetFreeBlock();
            m_WriteBlockFill = 0;
            if (m_WriteBlock == nullptr)
                break;
        }
        const uint64_t piece = std::min<uint64_t>(kBlockSize - m_WriteBlockFill, size - taken);
        std::memcpy(m_WriteBlock + m_WriteBlockFill, in + taken, piece);
        m_WriteBlockFill += piece;
        taken += piece;
        if (m_WriteBlockFill == kBlockSize)
        {
            // Commit comes before the signal: a reader woken earlier could find nothing new and go
            // back to waiting.
            CommitWriteBlock(kBlockSize);
            if (!m_DataWaitDisabled.load(std::memory_order_acquire))
                m_DataSemaphore.Signal();
        }
    }
    return taken;
}

uint64_t RingBufferMemoryFileData::Read(uint64_t position, uint64_t size, void* destination)
{
    if (size == 0 || destination == nullptr)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    while (done < size)
    {
        const uint8_t* block = nullptr;
        uint64_t offsetInBlock = 0;
        uint64_t available = 0;
        bool ended;
        {
            ScopedMutexLock lock(m_FilledMutex);
            // Blocks before this point may already be spare or refilled by the writer, so their
            // old bytes can no longer be read.
            if (position + done < m_ReleasedBytes)
                return done;
            // With 65536 bytes released, stream position 100000 gives offset 34464: block 1 of the
            // queue, 1696 bytes into it. This division relies on each queued block before the last
            // being full.
            const uint64_t offset = position + done - m_ReleasedBytes;
            const uint64_t index = offset / kBlockSize;
            if (index < m_Filled.size() && m_CommittedBytes > offset)
            {
                block = m_Filled[index];
                offsetInBlock = offset % kBlockSize;
                available = std::min<uint64_t>(kBlockSize - offsetInBlock, m_CommittedBytes - offset);
            }
            // Read under the lock: the end of input is published after the
            // last commit, so seeing it here means nothing more will come.
            ended = m_InputEnded.load(std::memory_order_acquire);
        }
        if (block != nullptr)
        {
            // Only this thread releases blocks, so the block stays in place
            // while it is copied outside the lock.
            const uint64_t piece = std::min(available, size - done);
            std::memcpy(out + done, block + offsetInBlock, piece);
            done += piece;
            continue;
        }
        // Past the end of an ended stream no signal will ever come: waiting
        // would never end.
        if (ended || m_DataWaitDisabled.load(std::memory_order_acquire))
            return done;
        m_DataSemaphore.WaitForSignal();
    }
    return done;
}

// Compares the total stream length, which ReleaseUpTo leaves unchanged because it moves bytes from
// the committed to the released count. Releasing blocks therefore never looks like new data.
void RingBufferMemoryFileData::WaitForMoreData(uint64_t knownSize)
{
    for (;;)
    {
        {
            ScopedMutexLock lock(m_FilledMutex);
            if (m_ReleasedBytes + m_CommittedBytes > knownSize || m_InputEnded.load(std::memory_order_acquire))
                return;
        }
        if (m_DataWaitDisabled.load(std::memory_order_acquire))
            return;
        m_DataSemaphore.WaitForSignal();
    }
}

void RingBufferMemoryFileData::ReleaseUpTo(uint64_t position)
{
    // Collected here first, so that m_FilledMutex is already free when m_FreeMutex is taken below.
    dynamic_array<uint8_t*> released(m_Label);
    {
        ScopedMutexLock lock(m_FilledMutex);
        if (position < m_ReleasedBytes || position - m_ReleasedBytes < kBlockSize)
            return;
        // With 32768 bytes released, 81920 committed and position 100000, two blocks go back:
        // released becomes 98304 and committed 16384, and the next block would end at 131072, past
        // position.
        size_t count = 0;
        // Only whole blocks are handed back; the partly filled last block of
        // an ended stream stays until the data dies.
        while (count < m_Filled.size() && m_ReleasedBytes + kBlockSize <= position && m_CommittedBytes >= kBlockSize)
        {
            released.push_back(m_Filled[count]);
            m_ReleasedBytes += kBlockSize;
            m_CommittedBytes -= kBlockSize;
            ++count;
        }
        m_Filled.erase(m_Filled.begin(), m_Filled.begin() + count);
    }
    if (released.empty())
        return;
    {
        ScopedMutexLock lock(m_FreeMutex);
        for (uint8_t* block : released)
            m_Spare.push_back(block);
    }
    if (!m_FreeWaitDisabled.load(std::memory_order_acquire))
        m_FreeSemaphore.Signal(static_cast<int>(released.size()));
}

void RingBufferMemoryFileData::EndInput()
{
    if (m_InputEnded.load(std::memory_order_acquire))
        return;
    {
        ScopedMutexLock lock(m_FilledMutex);
        if (m_WriteBlock != nullptr && m_WriteBlockFill != 0)
        {
            // The one place where a short block enters the queue. It must be the last one, because
            // Read finds blocks by dividing by kBlockSize; Write takes nothing once m_InputEnded
            // is set.
            m_Filled.push_back(m_WriteBlock);
            m_CommittedBytes += m_WriteBlockFill;
            m_WriteBlock = nullptr;
            m_WriteBlockFill = 0;
        }
        m_InputEnded.store(true, std::memory_order_release);
    }
    if (!m_DataWaitDisabled.load(std::memory_order_acquire))
        m_DataSemaphore.Signal();
}

void RingBufferMemoryFileData::SetWaitsEnabled(bool enabled)
{
    if (!enabled)
    {
        // The flags are set before the signals, so that a woken thread sees them and leaves its
        // loop instead of waiting again.
        m_FreeWaitDisabled = true;
        m_DataWaitDisabled = true;
        m_FreeSemaphore.Signal();
        m_DataSemaphore.Signal();
        return;
    }
    m_FreeSemaphore.Reset();
    m_DataSemaphore.Reset();
    if (!m_FreeWaitLatched)
        m_FreeWaitDisabled = false;
    if (!m_DataWaitLatched)
        m_DataWaitDisabled = false;
}
