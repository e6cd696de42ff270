// The range table of dispatch jobs: requests of items are cut into ranges
// that fit fixed-size blocks, so that each block is the work of one job.
// Each range records its place within its request and the request's number;
// each block its first range and how many ranges it holds.
#pragma once

#include "Runtime/Allocator/MemLabel.h"

#include <cstdint>

// Items offset .. offset + count - 1 of request `request`.
struct BlockRange
{
    int32_t offset;
    int32_t count;
    int32_t request;
};

struct BlockRangeBlock
{
    int32_t firstRange;
    int32_t numRanges;
};

// The ranges one Append made: firstRange .. firstRange + numRanges - 1.
struct BlockRangeSpan
{
    int32_t firstRange;
    int32_t numRanges;
};

class BlockRangeTable
{
public:
    // Blocks of blockCapacity items (at least 1), at most maxBlocks blocks and
    // maxRanges ranges, the arrays allocated under label. When they cannot be
    // allocated (the memory manager reports it) every Append is refused.
    // One thread fills a table; jobs may read it once it is filled.
    BlockRangeTable(int32_t blockCapacity, int32_t maxBlocks, int32_t maxRanges, MemLabel label);
    ~BlockRangeTable();
    BlockRangeTable(const BlockRangeTable&) = delete;
    BlockRangeTable& operator=(const BlockRangeTable&) = delete;

    // Cuts a request of items into pieces that fit the current block,
    // starting a new block whenever the current one is full, and returns the
    // new ranges; the request counter then grows by 1 (also for 0 items). A
    // negative count, or one that needs more ranges or blocks than the table
    // has, is logged as an error, changes nothing and gives {-1, 0}.
    BlockRangeSpan Append(int32_t items);

    // The range index just past the last non-empty block (0 when all are
    // empty).
    int32_t GetLastNonEmptyBlockEnd() const;
    // Takes the last range of the last non-empty block above block (its
    // range count drops by 1) and returns its index; -1 when there is none.
    int32_t TakeLastRangeAbove(int32_t block);

    int32_t GetRangeCount() const { return m_RangeCount; }
    int32_t GetBlockCount() const { return m_Ranges != nullptr ? m_CurrentBlock + 1 : 0; }
    int32_t GetRequestCount() const { return m_RequestCount; }
    int32_t GetBlockCapacity() const { return m_BlockCapacity; }
    // Index must be below GetRangeCount() / GetBlockCount().
    const BlockRange& GetRange(int32_t index) const { return m_Ranges[index]; }
    const BlockRangeBlock& GetBlock(int32_t index) const { return m_Blocks[index]; }

    // Back to one empty block and no requests.
    void Reset();

private:
    BlockRange* m_Ranges;
    BlockRangeBlock* m_Blocks;
    int32_t m_CurrentBlock;
    int32_t m_UsedInBlock;
    int32_t m_RequestCount;
    int32_t m_RangeCount;
    int32_t m_BlockCapacity;
    int32_t m_MaxBlocks;
    int32_t m_MaxRanges;
    MemLabel m_Label;
};
