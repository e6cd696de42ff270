/*
 * Packs requests into blocks through a write cursor, the current block and the items used in it,
 * while all ranges lie in one array in the order they were made. A block is therefore just a run
 * of neighbouring ranges. Append checks every limit before it writes, so a refusal needs no undo.
 * TakeLastRangeAbove shortens a block's run but moves neither the cursor nor the range count, so
 * ranges are taken only once filling is over, and Reset comes before the next fill.
 */
#include "Runtime/Threads/BlockRangeTable.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>

// A capacity of at least 1 keeps the division in Append valid and its loop advancing. At least one
// block is needed because Reset opens block 0.
BlockRangeTable::BlockRangeTable(int32_t blockCapacity, int32_t maxBlocks, int32_t maxRanges, MemLabel label)
    : m_Ranges(nullptr)
    , m_Blocks(nullptr)
    , m_CurrentBlock(0)
    , m_UsedInBlock(0)
    , m_RequestCount(0)
    , m_RangeCount(0)
    , m_BlockCapacity(std::max(blockCapacity, 1))
    , m_MaxBlocks(std::max(maxBlocks, 1))
    , m_MaxRanges(std::max(maxRanges, 0))
    , m_Label(label)
{
    m_Blocks = static_cast<BlockRangeBlock*>(MemoryAllocate(sizeof(BlockRangeBlock) * static_cast<size_t>(m_MaxBlocks),
                                                            16, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    // Room for one range is allocated even when the limit is 0, so a null array means a failed
    // allocation and not an empty table.
    m_Ranges = static_cast<BlockRange*>(MemoryAllocate(sizeof(BlockRange) * static_cast<size_t>(std::max(m_MaxRanges, 1)),
                                                       16, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    // Both arrays exist or neither does, so the other methods need to test only one pointer.
    if (m_Blocks == nullptr || m_Ranges == nullptr)
    {
        MemoryFree(m_Blocks, m_Label);
        MemoryFree(m_Ranges, m_Label);
        m_Blocks = nullptr;
        m_Ranges = nullptr;
        return;
    }
    Reset();
}

BlockRangeTable::~BlockRangeTable()
{
    MemoryFree(m_Blocks, m_Label);
    MemoryFree(m_Ranges, m_Label);
}

void BlockRangeTable::Reset()
{
    m_CurrentBlock = 0;
    m_UsedInBlock = 0;
    m_RequestCount = 0;
    m_RangeCount = 0;
    // Only block 0 is cleared; later blocks keep old values until Append opens them and overwrites
    // their entry.
    if (m_Blocks != nullptr)
        m_Blocks[0] = {0, 0};
}

BlockRangeSpan BlockRangeTable::Append(int32_t items)
{
    const BlockRangeSpan refused = {-1, 0};
    char message[192];
    if (m_Ranges == nullptr)
    {
        LogString("BlockRangeTable::Append: the table has no storage; the request was refused.", __FILE__, __LINE__,
                  kLogModeError);
        return refused;
    }
    if (items < 0)
    {
        snprintf(message, sizeof(message), "BlockRangeTable::Append: item count %d is negative; the request was refused.",
                 items);
        LogString(message, __FILE__, __LINE__, kLogModeError);
        return refused;
    }

    // Check the room first, so that a refused request leaves the table as it was.
    const int64_t room = m_BlockCapacity - m_UsedInBlock;
    int64_t pieces = 0;
    int64_t newBlocks = 0;
    if (items > 0 && items <= room)
    {
        pieces = 1;
    }
    else if (items > 0)
    {
        const int64_t rest = items - room;
        // Rounds up. With capacity 10, 2 items used and a request of 23, the room is 8 and the
        // rest 15, giving (15 + 9) / 10 = 2 new blocks and 3 pieces. The 64-bit type keeps the sum
        // from overflowing for large counts.
        newBlocks = (rest + m_BlockCapacity - 1) / m_BlockCapacity;
        pieces = (room > 0 ? 1 : 0) + newBlocks;
    }
    // The current block is an index, not a count, hence the >=: with 2 blocks and block 0 current,
    // one new block fits and two do not.
    if (m_RangeCount + pieces > m_MaxRanges || m_CurrentBlock + newBlocks >= m_MaxBlocks)
    {
        snprintf(message, sizeof(message),
                 "BlockRangeTable::Append: %d items need more than the %d ranges and %d blocks of the table; the request "
                 "was refused.",
                 items, m_MaxRanges, m_MaxBlocks);
        LogString(message, __FILE__, __LINE__, kLogModeError);
        return refused;
    }

    // Taken before the loop advances the range count. For 0 items it holds the index the next
    // range will get and a length of 0.
    const BlockRangeSpan span = {m_RangeCount, static_cast<int32_t>(pieces)};
    int32_t offset = 0;
    int32_t left = items;
    while (left > 0)
    {
        // A full block is closed only when more items arrive, so a request that ends exactly on a
        // boundary leaves no empty block behind.
        if (m_UsedInBlock == m_BlockCapacity)
        {
            ++m_CurrentBlock;
            m_Blocks[m_CurrentBlock] = {m_RangeCount, 0};
            m_UsedInBlock = 0;
        }
        const int32_t piece = std::min(left, m_BlockCapacity - m_UsedInBlock);
        // The request counter grows only after the loop, so all pieces of one request carry the
        // same number.
        m_Ranges[m_RangeCount] = {offset, piece, m_RequestCount};
        ++m_RangeCount;
        ++m_Blocks[m_CurrentBlock].numRanges;
        m_UsedInBlock += piece;
        offset += piece;
        left -= piece;
    }
    ++m_RequestCount;
    return span;
}

int32_t BlockRangeTable::GetLastNonEmptyBlockEnd() const
{
    if (m_Blocks == nullptr)
        return 0;
    // Walks down because upper blocks may have been emptied by TakeLastRangeAbove.
    for (int32_t block = m_CurrentBlock; block >= 0; --block)
    {
        if (m_Blocks[block].numRanges > 0)
            return m_Blocks[block].firstRange + m_Blocks[block].numRanges;
    }
    return 0;
}

int32_t BlockRangeTable::TakeLastRangeAbove(int32_t block)
{
    if (m_Blocks == nullptr)
        return -1;
    // The given block itself is left alone; the second condition stops the walk at block 0 when a
    // negative block is passed.
    for (int32_t index = m_CurrentBlock; index > block && index >= 0; --index)
    {
        if (m_Blocks[index].numRanges > 0)
        {
            // Lowering the count first makes the sum below the index of the range taken: a block
            // with first range 2 and 2 ranges gives 2 + 1 = 3.
            --m_Blocks[index].numRanges;
            return m_Blocks[index].firstRange + m_Blocks[index].numRanges;
        }
    }
    return -1;
}
