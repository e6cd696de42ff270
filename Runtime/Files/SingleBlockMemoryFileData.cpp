/*
 * Keeps a file's bytes in one buffer under one mutex, with m_Size never above m_Capacity. Write
 * and SetLength call Reserve when the buffer is too small, and SetLength also when it must grow a
 * file over referenced memory, which Reserve replaces with an owned copy. LockData and UnlockData
 * must be paired, since the mutex stays held between them.
 */
#include "Runtime/Files/SingleBlockMemoryFileData.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <cstring>

SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemLabel label, void* bytes, uint64_t length, bool takeOwnership)
    : MemoryFileData(label), m_Label(label), m_Bytes(static_cast<uint8_t*>(bytes)), m_Size(bytes != nullptr ? length : 0),
      m_Capacity(bytes != nullptr ? length : 0), m_Owned(takeOwnership || bytes == nullptr)
{
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (m_Owned && m_Bytes != nullptr)
        MemoryFree(m_Bytes, m_Label);
}

// Referenced memory skips the shortcut whatever its capacity, so success always leaves an owned
// buffer. The capacity asked for must cover m_Size, as that many bytes are copied; on failure the
// old buffer stays in use unchanged.
bool SingleBlockMemoryFileData::Reserve(uint64_t capacity)
{
    if (m_Owned && capacity <= m_Capacity)
        return true;
    uint8_t* block = static_cast<uint8_t*>(MemoryAllocate(capacity, 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    if (block == nullptr)
        return false;
    if (m_Size != 0)
        std::memcpy(block, m_Bytes, m_Size);
    if (m_Owned && m_Bytes != nullptr)
        MemoryFree(m_Bytes, m_Label);
    m_Bytes = block;
    m_Capacity = capacity;
    m_Owned = true;
    return true;
}

bool SingleBlockMemoryFileData::LockData(void*& data)
{
    m_Mutex.Lock();
    data = m_Size != 0 ? m_Bytes : nullptr;
    return true;
}

void SingleBlockMemoryFileData::UnlockData(void*)
{
    m_Mutex.Unlock();
}

uint64_t SingleBlockMemoryFileData::Read(uint64_t position, uint64_t size, void* destination)
{
    ScopedMutexLock lock(m_Mutex);
    if (position >= m_Size || size == 0 || destination == nullptr)
        return 0;
    const uint64_t count = std::min(size, m_Size - position);
    std::memcpy(destination, m_Bytes + position, count);
    return count;
}

uint64_t SingleBlockMemoryFileData::Write(uint64_t position, uint64_t size, const void* source)
{
    ScopedMutexLock lock(m_Mutex);
    // The last test keeps position + count below from wrapping round.
    if (size == 0 || source == nullptr || size > UINT64_MAX - position)
        return 0;
    uint64_t count = size;
    if (!m_Owned)
    {
        // The caller's buffer cannot grow: take what fits.
        if (position >= m_Capacity)
            return 0;
        count = std::min(size, m_Capacity - position);
        // For 100 referenced bytes cut to length 40, a write of 30 bytes at 80 takes 20, zeroes
        // bytes 40 to 79 and sets the size to 100.
        if (position > m_Size)
            std::memset(m_Bytes + m_Size, 0, position - m_Size);
        m_Size = std::max(m_Size, position + count);
    }
    else if (position + count > m_Size)
    {
        const uint64_t end = position + count;
        // From a capacity of 100, a write ending at 150 reserves 200, and one ending at 250
        // reserves 250.
        if (end > m_Capacity && !Reserve(std::max(2 * m_Capacity, end)))
            return 0;
        if (position > m_Size)
            std::memset(m_Bytes + m_Size, 0, position - m_Size);
        m_Size = end;
    }
    std::memcpy(m_Bytes + position, source, count);
    return count;
}

void SingleBlockMemoryFileData::SetLength(uint64_t length)
{
    ScopedMutexLock lock(m_Mutex);
    if (length > m_Size)
    {
        if (length > m_Capacity || !m_Owned)
        {
            if (!Reserve(std::max(length, m_Capacity)))
                return;
        }
        // Shrinking leaves old bytes in the buffer, so they are cleared here when the file grows
        // over them again.
        std::memset(m_Bytes + m_Size, 0, length - m_Size);
    }
    m_Size = length;
}

uint64_t SingleBlockMemoryFileData::Size()
{
    ScopedMutexLock lock(m_Mutex);
    return m_Size;
}

MemoryFileData* SingleBlockMemoryFileData::Clone()
{
    ScopedMutexLock lock(m_Mutex);
    SingleBlockMemoryFileData* copy = NewSharedObject<SingleBlockMemoryFileData>(kMemFile, nullptr, 0, true);
    if (copy == nullptr)
        return nullptr;
    if (m_Size != 0 && copy->Reserve(m_Size))
    {
        std::memcpy(copy->m_Bytes, m_Bytes, m_Size);
        copy->m_Size = m_Size;
    }
    return copy;
}
