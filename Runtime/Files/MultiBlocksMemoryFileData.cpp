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

MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemLabel label, uint64_t blockSize)
    : MemoryFileData(label), m_BlockLabel(label), m_BlockSize(blockSize != 0 ? blockSize : kDefaultBlockSize),
      m_Blocks(label), m_Size(0), m_LockedCopy(nullptr)
{
    m_Blocks.reserve(kInitialBlockListCapacity);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    for (uint8_t* block : m_Blocks)
        FreeBlock(block);
    if (m_LockedCopy != nullptr)
        MemoryFree(m_LockedCopy, m_BlockLabel);
}

uint8_t* MultiBlocksMemoryFileData::AllocateBlock()
{
    void* block = MemoryAllocate(m_BlockSize, 16, m_BlockLabel, kAllocateOptionNone, __FILE__, __LINE__);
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

void MultiBlocksMemoryFileData::ResizeBlockList(size_t count)
{
    for (size_t i = count; i < m_Blocks.size(); ++i)
        FreeBlock(m_Blocks[i]);
    m_Blocks.resize_initialized(count, nullptr);
}

uint64_t MultiBlocksMemoryFileData::Read(uint64_t position, uint64_t size, void* destination)
{
    ScopedMutexLock lock(m_Mutex);
    if (position >= m_Size || size == 0 || destination == nullptr)
        return 0;
    const uint64_t count = std::min(size, m_Size - position);
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    while (done < count)
    {
        const uint64_t at = position + done;
        const uint64_t index = at / m_BlockSize;
        const uint64_t offset = at % m_BlockSize;
        const uint64_t piece = std::min(m_BlockSize - offset, count - done);
        const uint8_t* block = index < m_Blocks.size() ? m_Blocks[index] : nullptr;
        if (block != nullptr)
            std::memcpy(out + done, block + offset, piece);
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
    return size == 0 || CheckWrite(position, size);
}

uint64_t MultiBlocksMemoryFileData::Write(uint64_t position, uint64_t size, const void* source)
{
    if (size == 0 || source == nullptr || !CheckWrite(position, size))
        return 0;
    ScopedMutexLock lock(m_Mutex);
    const uint64_t end = position + size;
    const uint64_t needed = end / m_BlockSize + 1;
    if (needed > m_Blocks.size())
    {
        // Doubling keeps a file that grows a little at a time from copying its
        // block list on every write.
        if (needed > m_Blocks.capacity() && !m_Blocks.reserve(std::max<uint64_t>(needed, 2 * m_Blocks.capacity())))
            return 0;
        m_Blocks.resize_initialized(needed, nullptr);
    }
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t done = 0;
    while (done < size)
    {
        const uint64_t at = position + done;
        const uint64_t index = at / m_BlockSize;
        const uint64_t offset = at % m_BlockSize;
        const uint64_t piece = std::min(m_BlockSize - offset, size - done);
        if (m_Blocks[index] == nullptr)
        {
            m_Blocks[index] = AllocateBlock();
            if (m_Blocks[index] == nullptr)
                break;
        }
        std::memcpy(m_Blocks[index] + offset, in + done, piece);
        done += piece;
    }
    m_Size = std::max(m_Size, position + done);
    return done;
}

void MultiBlocksMemoryFileData::SetLength(uint64_t length)
{
    // Past the largest file the block list cannot grow, and the size would no
    // longer match the blocks.
    if (!AcceptsWrite(0, length))
        return;
    ScopedMutexLock lock(m_Mutex);
    const uint64_t lastIndex = length / m_BlockSize;
    ResizeBlockList(lastIndex + 1);
    // The kept last block may still hold bytes past the new end from before;
    // a later extension must show zeros there.
    if (length < m_Size && m_Blocks[lastIndex] != nullptr)
    {
        const uint64_t offset = length % m_BlockSize;
        std::memset(m_Blocks[lastIndex] + offset, 0, m_BlockSize - offset);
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
    size_t count = 0;
    for (uint8_t* block : m_Blocks)
        count += block != nullptr ? 1 : 0;
    return count;
}

bool MultiBlocksMemoryFileData::LockData(void*& data)
{
    m_Mutex.Lock();
    data = nullptr;
    if (m_Size == 0)
        return true;
    if (m_Size <= m_BlockSize)
    {
        // A file sized by SetLength alone has no block yet; its bytes are
        // zeros, and the caller still needs memory to look at.
        if (m_Blocks.empty())
            m_Blocks.resize_initialized(1, nullptr);
        if (m_Blocks[0] == nullptr)
            m_Blocks[0] = AllocateBlock();
        data = m_Blocks[0];
        return true;
    }
    m_LockedCopy = static_cast<uint8_t*>(MemoryAllocate(m_Size, 16, m_BlockLabel, kAllocateOptionNone, __FILE__, __LINE__));
    if (m_LockedCopy != nullptr)
    {
        for (uint64_t index = 0; index * m_BlockSize < m_Size; ++index)
        {
            const uint64_t piece = std::min(m_BlockSize, m_Size - index * m_BlockSize);
            const uint8_t* block = index < m_Blocks.size() ? m_Blocks[index] : nullptr;
            if (block != nullptr)
                std::memcpy(m_LockedCopy + index * m_BlockSize, block, piece);
            else
                std::memset(m_LockedCopy + index * m_BlockSize, 0, piece);
        }
    }
    data = m_LockedCopy;
    return true;
}

void MultiBlocksMemoryFileData::UnlockData(void*)
{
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
    copy->m_Blocks.resize_initialized(m_Blocks.size(), nullptr);
    for (size_t i = 0; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i] == nullptr)
            continue;
        copy->m_Blocks[i] = copy->AllocateBlock();
        if (copy->m_Blocks[i] != nullptr)
            std::memcpy(copy->m_Blocks[i], m_Blocks[i], m_BlockSize);
    }
    copy->m_Size = m_Size;
    return copy;
}
