#include "Runtime/Serialize/BlockMemoryCacheWriter.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabel label)
    : m_Label(label), m_Size(0), m_LockCount(0), m_Blocks(label)
{
    m_Blocks.reserve(kInitialBlockSlots);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    for (uint8_t* block : m_Blocks)
        MemoryFree(block, m_Label);
}

bool BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    while (m_Blocks.size() > count)
    {
        MemoryFree(m_Blocks.back(), m_Label);
        m_Blocks.pop_back();
    }
    if (count > m_Blocks.capacity() && !m_Blocks.reserve(std::max(count, 2 * m_Blocks.capacity())))
        return false;
    while (m_Blocks.size() < count)
    {
        void* block = MemoryAllocate(kBlockSize, 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
        if (block == nullptr)
            return false;
        m_Blocks.push_back(static_cast<uint8_t*>(block));
    }
    return true;
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t totalLength)
{
    if (!ResizeBlocks(totalLength / kBlockSize + 1))
        return false;
    m_Size = totalLength;
    return true;
}

void BlockMemoryCacheWriter::LockBlock(size_t index, uint8_t** start, uint8_t** end)
{
    if (index >= m_Blocks.size() && !ResizeBlocks(index + 1))
    {
        *start = nullptr;
        *end = nullptr;
        return;
    }
    *start = m_Blocks[index];
    *end = *start + kBlockSize;
    ++m_LockCount;
}

void BlockMemoryCacheWriter::UnlockBlock(size_t)
{
    --m_LockCount;
}
