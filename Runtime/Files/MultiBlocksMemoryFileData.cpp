/*
 * Holds a file's bytes in memory as a sparse list of equal-sized blocks, sorted by block index, in
 * which a missing block stands for zeros. Reads and writes turn a byte position into a block index
 * and an offset, find the first block by binary search, then step through the list piece by piece.
 * One mutex guards the list, the size and the temporary locked copy. LockData leaves that mutex
 * held, so each call must be paired with UnlockData.
 */
#include "Runtime/Files/MultiBlocksMemoryFileData.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
const size_t kInitialBlockListCapacity = 64;
}

// A block size of zero falls back to the default, so the divisions by m_BlockSize elsewhere cannot
// divide by zero.
MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemLabel label, uint64_t blockSize)
    : MemoryFileData(label), m_BlockLabel(label), m_BlockSize(blockSize != 0 ? blockSize : kDefaultBlockSize),
      m_Blocks(label), m_Size(0), m_LockedCopy(nullptr)
{
    m_Blocks.reserve(kInitialBlockListCapacity);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    // List entries hold plain pointers, so the blocks have to be freed one by one.
    for (const Block& block : m_Blocks)
        FreeBlock(block.bytes);
    if (m_LockedCopy != nullptr)
        MemoryFree(m_LockedCopy, m_BlockLabel);
}

uint8_t* MultiBlocksMemoryFileData::AllocateBlock()
{
    void* block = MemoryAllocate(m_BlockSize, 16, m_BlockLabel, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                 __LINE__);
    // Bytes before the first write into a block must read as zeros, like the
    // blocks that were never allocated.
    if (block != nullptr)
        std::memset(block, 0, m_BlockSize);
    return static_cast<uint8_t*>(block);
}

void MultiBlocksMemoryFileData::FreeBlock(uint8_t* block)
{
    if (block != nullptr)
        MemoryFree(block, m_BlockLabel);
}

// Gives the first entry whose index is not below the wanted one. That is either the block itself
// or the place where inserting it keeps the list sorted.
size_t MultiBlocksMemoryFileData::LowerBound(uint64_t index) const
{
    const Block* found = std::lower_bound(m_Blocks.begin(), m_Blocks.end(), index,
                                          [](const Block& block, uint64_t wanted) { return block.index < wanted; });
    return static_cast<size_t>(found - m_Blocks.begin());
}

void MultiBlocksMemoryFileData::DropBlocksAfter(uint64_t lastIndex)
{
    const size_t first = LowerBound(lastIndex + 1);
    // Erasing an entry does not free its bytes, so the blocks go first.
    for (size_t i = first; i < m_Blocks.size(); ++i)
        FreeBlock(m_Blocks[i].bytes);
    m_Blocks.erase(m_Blocks.begin() + first, m_Blocks.end());
}

uint64_t MultiBlocksMemoryFileData::Read(uint64_t position, uint64_t size, void* destination)
{
    ScopedMutexLock lock(m_Mutex);
    if (position >= m_Size || size == 0 || destination == nullptr)
        return 0;
    // With a size of 20006, a read of 16 bytes at 20004 is clipped to 2. With 8192-byte blocks
    // they lie in block 2 at offset 3620.
    const uint64_t count = std::min(size, m_Size - position);
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    // The pieces go up block by block: walk the list alongside.
    size_t next = LowerBound(position / m_BlockSize);
    while (done < count)
    {
        const uint64_t at = position + done;
        const uint64_t index = at / m_BlockSize;
        const uint64_t offset = at % m_BlockSize;
        const uint64_t piece = std::min(m_BlockSize - offset, count - done);
        // next advances only on a match; over a gap it stays on the following block until index
        // catches up.
        if (next < m_Blocks.size() && m_Blocks[next].index == index)
            std::memcpy(out + done, m_Blocks[next++].bytes + offset, piece);
        else
            std::memset(out + done, 0, piece);
        done += piece;
    }
    return count;
}

bool MultiBlocksMemoryFileData::CheckWrite(uint64_t position, uint64_t size) const
{
    // The block size never changes, so no lock is needed.
    const uint64_t limit = m_BlockSize > UINT64_MAX / kMaxBlockCount ? UINT64_MAX : kMaxBlockCount * m_BlockSize;
    // Testing size first keeps limit - size from wrapping, and position + size is never formed. A
    // 2-byte write at UINT64_MAX - 1 would sum to 0 and look small, but here it is refused.
    if (size <= limit && position <= limit - size)
        return true;
    const uint64_t end = size > UINT64_MAX - position ? UINT64_MAX : position + size;
    LogString(Format("Memory file write refused: it would end at byte %llu, past the largest memory file of %llu bytes",
                     static_cast<unsigned long long>(end), static_cast<unsigned long long>(limit))
                  .c_str(),
              __FILE__, __LINE__, kLogModeError);
    return false;
}

bool MultiBlocksMemoryFileData::AcceptsWrite(uint64_t position, uint64_t size)
{
    // A write of no bytes is accepted at any position and logs nothing.
    return size == 0 || CheckWrite(position, size);
}

uint64_t MultiBlocksMemoryFileData::Write(uint64_t position, uint64_t size, const void* source)
{
    if (size == 0 || source == nullptr || !CheckWrite(position, size))
        return 0;
    ScopedMutexLock lock(m_Mutex);
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t done = 0;
    size_t next = LowerBound(position / m_BlockSize);
    // With 16-byte blocks, 5 bytes at position 14 split into 2 for block 0 at offset 14 and 3 for
    // block 1 at offset 0.
    while (done < size)
    {
        const uint64_t at = position + done;
        const uint64_t index = at / m_BlockSize;
        const uint64_t offset = at % m_BlockSize;
        const uint64_t piece = std::min(m_BlockSize - offset, size - done);
        if (next == m_Blocks.size() || m_Blocks[next].index != index)
        {
            // Doubling keeps a file that grows a little at a time from copying
            // its block list on every new block.
            if (m_Blocks.size() == m_Blocks.capacity() &&
                !m_Blocks.reserve(std::max<size_t>(m_Blocks.size() + 1, 2 * m_Blocks.capacity())))
                break;
            // Room in the list is secured before the block is allocated, so a failed reserve
            // leaves no block to free. The null check before the insert keeps null pointers out of
            // the list.
            Block block = {index, AllocateBlock()};
            if (block.bytes == nullptr)
                break;
            m_Blocks.insert(m_Blocks.begin() + next, block);
        }
        std::memcpy(m_Blocks[next++].bytes + offset, in + done, piece);
        done += piece;
    }
    m_Size = std::max(m_Size, position + done);
    return done;
}

void MultiBlocksMemoryFileData::SetLength(uint64_t length)
{
    // Past the largest file a later write could not reach the end.
    if (!AcceptsWrite(0, length))
        return;
    ScopedMutexLock lock(m_Mutex);
    const uint64_t lastIndex = length / m_BlockSize;
    // With 8192-byte blocks, length 100 keeps block 0 only. Length 8192 gives lastIndex 1, so a
    // block 1 is kept too and cleared from offset 0.
    DropBlocksAfter(lastIndex);
    // The kept last block may still hold bytes past the new end from before;
    // a later extension must show zeros there.
    if (length < m_Size && !m_Blocks.empty() && m_Blocks.back().index == lastIndex)
    {
        const uint64_t offset = length % m_BlockSize;
        std::memset(m_Blocks.back().bytes + offset, 0, m_BlockSize - offset);
    }
    m_Size = length;
}

uint64_t MultiBlocksMemoryFileData::Size()
{
    ScopedMutexLock lock(m_Mutex);
    return m_Size;
}

size_t MultiBlocksMemoryFileData::GetAllocatedBlockCount()
{
    ScopedMutexLock lock(m_Mutex);
    return m_Blocks.size();
}

bool MultiBlocksMemoryFileData::LockData(void*& data)
{
    // Every path returns with the mutex held, even when data is null. Until UnlockData, other
    // threads cannot free or change the blocks behind the pointer.
    m_Mutex.Lock();
    data = nullptr;
    if (m_Size == 0)
        return true;
    if (m_Size <= m_BlockSize)
    {
        // A file sized by SetLength alone has no block yet; its bytes are
        // zeros, and the caller still needs memory to look at.
        if (m_Blocks.empty())
        {
            Block block = {0, AllocateBlock()};
            if (block.bytes == nullptr)
                return true;
            if (!m_Blocks.reserve(1))
            {
                FreeBlock(block.bytes);
                return true;
            }
            m_Blocks.push_back(block);
        }
        data = m_Blocks[0].bytes;
        return true;
    }
    // Blocks are separate allocations, so a longer file is handed out as one contiguous copy.
    // UnlockData discards it, and changes made there do not reach the blocks.
    m_LockedCopy = static_cast<uint8_t*>(MemoryAllocate(m_Size, 16, m_BlockLabel, kAllocateOptionNone, __FILE__, __LINE__));
    if (m_LockedCopy != nullptr)
    {
        std::memset(m_LockedCopy, 0, m_Size);
        for (const Block& block : m_Blocks)
        {
            const uint64_t start = block.index * m_BlockSize;
            // SetLength to an exact multiple of the block size can keep a block that starts right
            // at m_Size and has no bytes to copy.
            if (start >= m_Size)
                break;
            std::memcpy(m_LockedCopy + start, block.bytes, std::min(m_BlockSize, m_Size - start));
        }
    }
    data = m_LockedCopy;
    return true;
}

void MultiBlocksMemoryFileData::UnlockData(void*)
{
    // The copy is freed while the mutex is still held, because m_LockedCopy is shared state. The
    // argument is not used.
    if (m_LockedCopy != nullptr)
    {
        MemoryFree(m_LockedCopy, m_BlockLabel);
        m_LockedCopy = nullptr;
    }
    m_Mutex.Unlock();
}

MemoryFileData* MultiBlocksMemoryFileData::Clone()
{
    ScopedMutexLock lock(m_Mutex);
    MultiBlocksMemoryFileData* copy = NewSharedObject<MultiBlocksMemoryFileData>(kMemFile, m_BlockSize);
    if (copy == nullptr)
        return nullptr;
    if (!copy->m_Blocks.reserve(m_Blocks.size()))
    {
        // Release drops the only reference, and the copy's destructor frees the blocks it has
        // received so far.
        copy->Release();
        return nullptr;
    }
    for (const Block& block : m_Blocks)
    {
        Block copied = {block.index, copy->AllocateBlock()};
        if (copied.bytes == nullptr)
        {
            copy->Release();
            return nullptr;
        }
        std::memcpy(copied.bytes, block.bytes, m_BlockSize);
        // The source list is already sorted and the capacity was reserved above, so appending
        // keeps the order and needs no growth.
        copy->m_Blocks.push_back(copied);
    }
    copy->m_Size = m_Size;
    return copy;
}
