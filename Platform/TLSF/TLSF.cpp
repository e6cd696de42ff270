#include "Platform/TLSF/TLSF.h"

#include <cstring>
#include <new>

// Layout of a heap range:
//
//   [padding to 16] [TLSFHeap control] [block] [block] ... [sentinel header]
//
// Every block is a 16-byte header (the physically previous block and the
// payload size with the free flag in bit 0) followed by its payload. A free
// block keeps its free-list links in the first 16 bytes of its payload, which
// is why no block is smaller than 16 bytes. The sentinel is a header of size 0
// that is never free, so that the block after any real block always exists.
//
// Free blocks are coalesced at once, so two free neighbours only exist when
// their merged size would exceed kTLSFMaxBlockSize (ranges larger than that
// are laid out as several blocks).

namespace
{
constexpr int kSecondLevelLog2 = 5;
constexpr uint32_t kSecondLevelCount = 1u << kSecondLevelLog2;
// Sizes below this share the first row, one class per size.
constexpr size_t kSmallBlockSize = size_t(1) << kSecondLevelLog2;
// Row 0: sizes below 32; row r >= 1: sizes in [2^(r+4), 2^(r+5)).
constexpr int kFirstLevelCount = 24;
constexpr size_t kFreeFlag = 1;
constexpr size_t kFlagMask = kTLSFAlignment - 1;
constexpr size_t kMinimumPayload = 16;
// The smallest piece worth splitting off: a header and the least payload.
constexpr size_t kMinimumBlock = kTLSFBlockOverhead + kMinimumPayload;
constexpr uint32_t kHeapMagic = 0x544C5346;

struct BlockHeader
{
    BlockHeader* prevPhysical;
    size_t sizeAndFlags;
    // Only in free blocks, in the first bytes of the payload.
    BlockHeader* nextFree;
    BlockHeader* prevFree;
};

static_assert(offsetof(BlockHeader, nextFree) == kTLSFBlockOverhead, "free links live in the payload");
static_assert(sizeof(BlockHeader) == kTLSFBlockOverhead + kMinimumPayload, "free links fill the least payload");
}

struct TLSFHeap
{
    uint32_t magic;
    uint32_t firstLevelBitmap;
    uint32_t secondLevelBitmap[kFirstLevelCount];
    BlockHeader* freeLists[kFirstLevelCount][kSecondLevelCount];
    BlockHeader* firstBlock;
    BlockHeader* sentinel;
};

namespace
{
constexpr size_t AlignUp(size_t value, size_t align) { return (value + align - 1) & ~(align - 1); }

constexpr size_t kControlSize = AlignUp(sizeof(TLSFHeap), kTLSFAlignment);

// The worst-case alignment loss at the start, the control, and the least
// layout (one smallest block and the sentinel) fit into the smallest range.
static_assert(kTLSFAlignment - 1 + kControlSize + kMinimumBlock + kTLSFBlockOverhead <= kTLSFMinimumHeapSize,
              "the smallest accepted range holds a heap");
static_assert(kTLSFMaxBlockSize < (size_t(1) << (kFirstLevelCount + kSecondLevelLog2 - 1)),
              "the largest block has a class");

inline int FloorLog2(size_t value) { return 63 - __builtin_clzll(value); }

inline size_t BlockSize(const BlockHeader* block) { return block->sizeAndFlags & ~kFlagMask; }
inline bool IsFree(const BlockHeader* block) { return (block->sizeAndFlags & kFreeFlag) != 0; }
inline void SetSize(BlockHeader* block, size_t size) { block->sizeAndFlags = size | (block->sizeAndFlags & kFlagMask); }
inline void SetFree(BlockHeader* block) { block->sizeAndFlags |= kFreeFlag; }
inline void SetUsed(BlockHeader* block) { block->sizeAndFlags &= ~kFreeFlag; }
inline char* Payload(const BlockHeader* block) { return (char*)block + kTLSFBlockOverhead; }
inline BlockHeader* FromPayload(const void* ptr) { return (BlockHeader*)((char*)ptr - kTLSFBlockOverhead); }
inline BlockHeader* NextPhysical(const BlockHeader* block) { return (BlockHeader*)(Payload(block) + BlockSize(block)); }

// Whether two neighbours can become one block without outgrowing the classes.
inline bool CanMerge(const BlockHeader* first, const BlockHeader* second)
{
    return BlockSize(first) + kTLSFBlockOverhead + BlockSize(second) <= kTLSFMaxBlockSize;
}

// The class that a block of this size is filed under.
inline void MappingInsert(size_t size, int& firstLevel, int& secondLevel)
{
    if (size < kSmallBlockSize)
    {
        firstLevel = 0;
        secondLevel = (int)size;
        return;
    }
    int log2 = FloorLog2(size);
    secondLevel = (int)((size >> (log2 - kSecondLevelLog2)) - kSecondLevelCount);
    firstLevel = log2 - (kSecondLevelLog2 - 1);
}

// Rounds a size up to the start of its class, so that every block of the
// class it then maps to is large enough.
inline size_t RoundToClass(size_t size)
{
    if (size < kSmallBlockSize)
        return size;
    size_t granule = size_t(1) << (FloorLog2(size) - kSecondLevelLog2);
    return AlignUp(size, granule);
}

// The payload size a request needs, or 0 when no block can be that large.
inline size_t AdjustRequestSize(size_t bytes)
{
    if (bytes > kTLSFMaxBlockSize)
        return 0;
    size_t size = AlignUp(bytes, kTLSFAlignment);
    return size < kMinimumPayload ? kMinimumPayload : size;
}

void InsertFreeBlock(TLSFHeap* heap, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), fl, sl);
    BlockHeader* head = heap->freeLists[fl][sl];
    block->nextFree = head;
    block->prevFree = nullptr;
    if (head != nullptr)
        head->prevFree = block;
    heap->freeLists[fl][sl] = block;
    heap->firstLevelBitmap |= 1u << fl;
    heap->secondLevelBitmap[fl] |= 1u << sl;
}

void RemoveFreeBlock(TLSFHeap* heap, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), fl, sl);
    if (block->prevFree != nullptr)
        block->prevFree->nextFree = block->nextFree;
    else
        heap->freeLists[fl][sl] = block->nextFree;
    if (block->nextFree != nullptr)
        block->nextFree->prevFree = block->prevFree;
    if (heap->freeLists[fl][sl] == nullptr)
    {
        heap->secondLevelBitmap[fl] &= ~(1u << sl);
        if (heap->secondLevelBitmap[fl] == 0)
            heap->firstLevelBitmap &= ~(1u << fl);
    }
}

// Takes a free block of at least size bytes out of its list, or null.
BlockHeader* LocateFreeBlock(TLSFHeap* heap, size_t size)
{
    int fl, sl;
    MappingInsert(RoundToClass(size), fl, sl);
    if (fl >= kFirstLevelCount)
        return nullptr;
    uint32_t secondMap = heap->secondLevelBitmap[fl] & (~0u << sl);
    if (secondMap == 0)
    {
        uint32_t firstMap = fl + 1 < 32 ? heap->firstLevelBitmap & (~0u << (fl + 1)) : 0;
        if (firstMap == 0)
            return nullptr;
        fl = __builtin_ctz(firstMap);
        secondMap = heap->secondLevelBitmap[fl];
    }
    sl = __builtin_ctz(secondMap);
    BlockHeader* block = heap->freeLists[fl][sl];
    RemoveFreeBlock(heap, block);
    return block;
}

// Marks block free, merges it with free neighbours and files it.
void MergeAndInsert(TLSFHeap* heap, BlockHeader* block)
{
    SetFree(block);
    BlockHeader* prev = block->prevPhysical;
    if (prev != nullptr && IsFree(prev) && CanMerge(prev, block))
    {
        RemoveFreeBlock(heap, prev);
        SetSize(prev, BlockSize(prev) + kTLSFBlockOverhead + BlockSize(block));
        block = prev;
        NextPhysical(block)->prevPhysical = block;
    }
    BlockHeader* next = NextPhysical(block);
    if (IsFree(next) && CanMerge(block, next))
    {
        RemoveFreeBlock(heap, next);
        SetSize(block, BlockSize(block) + kTLSFBlockOverhead + BlockSize(next));
        NextPhysical(block)->prevPhysical = block;
    }
    InsertFreeBlock(heap, block);
}

// Gives the block exactly size bytes when the rest can stand as a block of its
// own (which is freed), marks it used and returns its payload.
void* PrepareUsed(TLSFHeap* heap, BlockHeader* block, size_t size)
{
    // Used first, so that the rest does not merge straight back into it.
    SetUsed(block);
    if (BlockSize(block) >= size + kMinimumBlock)
    {
        BlockHeader* rest = (BlockHeader*)(Payload(block) + size);
        rest->sizeAndFlags = BlockSize(block) - size - kTLSFBlockOverhead;
        rest->prevPhysical = block;
        NextPhysical(rest)->prevPhysical = rest;
        SetSize(block, size);
        MergeAndInsert(heap, rest);
    }
    return Payload(block);
}

bool IsPowerOfTwo(size_t value) { return value != 0 && (value & (value - 1)) == 0; }

// The control data's own marker and block bounds, which every walk trusts.
bool ControlIsSound(const TLSFHeap* heap)
{
    return heap != nullptr && heap->magic == kHeapMagic &&
           heap->firstBlock == (const BlockHeader*)((const char*)heap + kControlSize) &&
           heap->sentinel > heap->firstBlock && ((uintptr_t)heap->sentinel & kFlagMask) == 0;
}

bool InsideBlocks(const TLSFHeap* heap, const BlockHeader* block)
{
    uintptr_t address = (uintptr_t)block;
    return address >= (uintptr_t)heap->firstBlock && address <= (uintptr_t)heap->sentinel &&
           (address & kFlagMask) == 0;
}
}

TLSFHeap* tlsf_create(void* memory, size_t bytes)
{
    if (memory == nullptr || bytes < kTLSFMinimumHeapSize)
        return nullptr;
    uintptr_t start = (uintptr_t)memory;
    if (bytes > UINTPTR_MAX - start)
        return nullptr;
    uintptr_t end = (start + bytes) & ~(uintptr_t)kFlagMask;
    uintptr_t control = AlignUp(start, kTLSFAlignment);

    TLSFHeap* heap = new ((void*)control) TLSFHeap;
    memset((void*)heap, 0, sizeof(TLSFHeap));
    heap->magic = kHeapMagic;
    heap->firstBlock = (BlockHeader*)(control + kControlSize);
    heap->sentinel = (BlockHeader*)(end - kTLSFBlockOverhead);

    // Cover the space with blocks of at most the largest size; a remainder too
    // small to stand alone is evened out with the block before it.
    BlockHeader* prev = nullptr;
    uintptr_t cursor = (uintptr_t)heap->firstBlock;
    uintptr_t limit = (uintptr_t)heap->sentinel;
    while (cursor < limit)
    {
        size_t space = limit - cursor - kTLSFBlockOverhead;
        size_t size = space < kTLSFMaxBlockSize ? space : kTLSFMaxBlockSize;
        size_t rest = space - size;
        if (rest != 0 && rest < kMinimumBlock)
            size -= kMinimumBlock;
        BlockHeader* block = (BlockHeader*)cursor;
        block->prevPhysical = prev;
        block->sizeAndFlags = size | kFreeFlag;
        InsertFreeBlock(heap, block);
        prev = block;
        cursor = (uintptr_t)NextPhysical(block);
    }
    heap->sentinel->prevPhysical = prev;
    heap->sentinel->sizeAndFlags = 0;
    return heap;
}

void tlsf_destroy(TLSFHeap*)
{
}

void* tlsf_malloc(TLSFHeap* heap, size_t bytes)
{
    return tlsf_memalign(heap, kTLSFAlignment, bytes);
}

void* tlsf_memalign(TLSFHeap* heap, size_t align, size_t bytes)
{
    if (!IsPowerOfTwo(align))
        return nullptr;
    size_t size = AdjustRequestSize(bytes);
    if (size == 0)
        return nullptr;
    if (align <= kTLSFAlignment)
    {
        BlockHeader* block = LocateFreeBlock(heap, size);
        return block != nullptr ? PrepareUsed(heap, block, size) : nullptr;
    }

    // Ask for enough to place the payload on the alignment with, in front of
    // it, either nothing or a gap that can stand as a free block.
    if (align > kTLSFMaxBlockSize || size + align + kMinimumBlock > kTLSFMaxBlockSize)
        return nullptr;
    BlockHeader* block = LocateFreeBlock(heap, size + align + kMinimumBlock);
    if (block == nullptr)
        return nullptr;
    uintptr_t payload = (uintptr_t)Payload(block);
    uintptr_t aligned = AlignUp(payload, align);
    if (aligned != payload && aligned - payload < kMinimumBlock)
        aligned = AlignUp(payload + kMinimumBlock, align);
    size_t gap = aligned - payload;
    if (gap != 0)
    {
        BlockHeader* moved = FromPayload((void*)aligned);
        moved->sizeAndFlags = BlockSize(block) - gap;
        moved->prevPhysical = block;
        NextPhysical(moved)->prevPhysical = moved;
        SetSize(block, gap - kTLSFBlockOverhead);
        MergeAndInsert(heap, block);
        block = moved;
    }
    return PrepareUsed(heap, block, size);
}

void tlsf_free(TLSFHeap* heap, void* ptr)
{
    if (ptr == nullptr)
        return;
    BlockHeader* block = FromPayload(ptr);
    // A pointer outside the blocks or a block already free would damage the
    // lists; leave the heap as it is.
    if (!InsideBlocks(heap, block) || block == heap->sentinel || IsFree(block))
        return;
    MergeAndInsert(heap, block);
}

void* tlsf_realloc(TLSFHeap* heap, void* ptr, size_t align, size_t bytes)
{
    if (ptr == nullptr)
        return tlsf_memalign(heap, align, bytes);
    if (bytes == 0)
    {
        tlsf_free(heap, ptr);
        return nullptr;
    }
    if (!IsPowerOfTwo(align))
        return nullptr;
    size_t size = AdjustRequestSize(bytes);
    if (size == 0)
        return nullptr;

    BlockHeader* block = FromPayload(ptr);
    if (!InsideBlocks(heap, block) || block == heap->sentinel || IsFree(block))
        return nullptr;
    size_t current = BlockSize(block);
    if (((uintptr_t)ptr & (align - 1)) == 0)
    {
        BlockHeader* next = NextPhysical(block);
        if (size > current && IsFree(next) && CanMerge(block, next) &&
            current + kTLSFBlockOverhead + BlockSize(next) >= size)
        {
            RemoveFreeBlock(heap, next);
            SetSize(block, current + kTLSFBlockOverhead + BlockSize(next));
            NextPhysical(block)->prevPhysical = block;
        }
        if (size <= BlockSize(block))
            return PrepareUsed(heap, block, size);
    }

    void* moved = tlsf_memalign(heap, align, bytes);
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, ptr, current < bytes ? current : bytes);
    tlsf_free(heap, ptr);
    return moved;
}

size_t tlsf_block_size(const void* ptr)
{
    return ptr != nullptr ? BlockSize(FromPayload(ptr)) : 0;
}

size_t tlsf_class_size(size_t bytes)
{
    size_t size = AdjustRequestSize(bytes);
    if (size == 0)
        return 0;
    size_t rounded = RoundToClass(size);
    return rounded <= kTLSFMaxBlockSize ? rounded : 0;
}

int tlsf_check(const TLSFHeap* heap)
{
    if (!ControlIsSound(heap))
        return 1;
    int faults = 0;

    // The blocks in address order.
    size_t freeBlocks = 0;
    const BlockHeader* prev = nullptr;
    const BlockHeader* block = heap->firstBlock;
    for (;;)
    {
        if (!InsideBlocks(heap, block))
        {
            ++faults;
            break;
        }
        if (block->prevPhysical != prev)
            ++faults;
        if (block == heap->sentinel)
        {
            if (block->sizeAndFlags != 0)
                ++faults;
            break;
        }
        size_t size = BlockSize(block);
        if (size < kMinimumPayload || size > kTLSFMaxBlockSize || size > (size_t)((char*)heap->sentinel - Payload(block)))
        {
            ++faults;
            break;
        }
        if ((block->sizeAndFlags & kFlagMask & ~kFreeFlag) != 0)
            ++faults;
        if (IsFree(block))
        {
            ++freeBlocks;
            if (prev != nullptr && IsFree(prev) && CanMerge(prev, block))
                ++faults;
            int fl, sl;
            MappingInsert(size, fl, sl);
            if ((heap->secondLevelBitmap[fl] & (1u << sl)) == 0)
                ++faults;
        }
        prev = block;
        block = NextPhysical(block);
    }

    // The free lists and their bitmaps. A list may hold no more nodes than
    // there are free blocks, which also ends a walk around a cycle.
    size_t listed = 0;
    for (int fl = 0; fl < kFirstLevelCount; ++fl)
    {
        bool firstBit = (heap->firstLevelBitmap & (1u << fl)) != 0;
        if (firstBit != (heap->secondLevelBitmap[fl] != 0))
            ++faults;
        for (uint32_t sl = 0; sl < kSecondLevelCount; ++sl)
        {
            const BlockHeader* node = heap->freeLists[fl][sl];
            bool secondBit = (heap->secondLevelBitmap[fl] & (1u << sl)) != 0;
            if (secondBit != (node != nullptr))
                ++faults;
            const BlockHeader* prevNode = nullptr;
            while (node != nullptr)
            {
                if (!InsideBlocks(heap, node) || node == heap->sentinel || ++listed > freeBlocks)
                {
                    ++faults;
                    break;
                }
                int nodeFl, nodeSl;
                MappingInsert(BlockSize(node), nodeFl, nodeSl);
                if (!IsFree(node) || nodeFl != fl || nodeSl != (int)sl || node->prevFree != prevNode)
                    ++faults;
                prevNode = node;
                node = node->nextFree;
            }
        }
    }
    if (listed != freeBlocks)
        ++faults;
    if (heap->firstLevelBitmap >> kFirstLevelCount != 0)
        ++faults;
    return faults;
}

bool tlsf_walk(const TLSFHeap* heap, TLSFWalker walker, void* user)
{
    if (!ControlIsSound(heap))
        return false;
    const BlockHeader* block = heap->firstBlock;
    while (block != heap->sentinel)
    {
        if (!InsideBlocks(heap, block))
            return false;
        size_t size = BlockSize(block);
        if (size == 0 || size > (size_t)((char*)heap->sentinel - Payload(block)))
            return false;
        if (walker != nullptr)
            walker(Payload(block), size, !IsFree(block), user);
        block = NextPhysical(block);
    }
    return true;
}
