// The allocators through which the animation runtime builds its constants
// (clip, controller and avatar constants), memories and workspaces: blocks of
// plain records linked by relative offsets.
//
// - ChainedAllocator: a chain of large blocks owned by an asset, released all
//   at once (Reset); single allocations are never returned.
// - AnimusAllocator: straight to the memory manager under one label.
// - InPlaceAllocator: bump allocation inside a buffer the caller sized in
//   advance and owns.
//
// Every Allocate answers null when the request cannot be met and leaves the
// allocator as it was. An allocator belongs to one thread at a time.
#pragma once

#include "Runtime/Allocator/MemLabel.h"

#include <cstddef>
#include <cstdint>

namespace animus
{
namespace memory
{
// The interface the builders take. Owners destroy an implementation by its
// own type: the interface has no virtual destructor.
class Allocator
{
public:
    // size bytes aligned to align (a power of two), or null.
    virtual void* Allocate(size_t size, size_t align) = 0;
    virtual void Deallocate(void* pointer) = 0;

protected:
    Allocator() = default;
    ~Allocator() = default;
    Allocator(const Allocator&) = default;
    Allocator& operator=(const Allocator&) = default;
};

class ChainedAllocator final : public Allocator
{
public:
    // A block's header; the data area follows it.
    struct Block
    {
        Block* next;
        char* dataStart;
        size_t capacity;
    };

    // Owners give a block size of 4,096.
    ChainedAllocator(size_t blockSize, MemLabel label) : m_BlockSize(blockSize), m_Label(label) {}
    ~ChainedAllocator() { Reset(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    // From the current block, or from a new block of max(block size, size)
    // linked after it.
    void* Allocate(size_t size, size_t align) override;
    // Nothing: memory goes back with Reset.
    void Deallocate(void* pointer) override { (void)pointer; }

    // Adds a block of exactly size bytes and makes it current, so that a blob
    // of known size lands in one block. Nothing for 0; false (nothing
    // changed) when the memory cannot be had.
    bool Reserve(size_t size);
    // Frees every block and empties the chain.
    void Reset();
    // The bytes of the chain no longer free: every block before the current
    // one whole, the current one up to its next free byte.
    size_t GetUsedSize() const;

    const Block* GetFirstBlock() const { return m_First; }
    const Block* GetCurrentBlock() const { return m_Current; }
    const char* GetNextFree() const { return m_NextFree; }
    size_t GetBlockSize() const { return m_BlockSize; }
    MemLabel GetLabel() const { return m_Label; }

private:
    void* AllocateInNewBlock(size_t size, size_t align);
    Block* CreateBlock(size_t capacity, size_t align);
    void Append(Block* block);

    Block* m_First = nullptr;
    Block* m_Current = nullptr;
    char* m_NextFree = nullptr;
    // The end of the current block's data.
    char* m_End = nullptr;
    size_t m_BlockSize;
    MemLabel m_Label;
};

class AnimusAllocator final : public Allocator
{
public:
    explicit AnimusAllocator(MemLabel label) : m_Label(label) {}

    void* Allocate(size_t size, size_t align) override;
    void Deallocate(void* pointer) override;
    MemLabel GetLabel() const { return m_Label; }

private:
    MemLabel m_Label;
};

class InPlaceAllocator final : public Allocator
{
public:
    InPlaceAllocator(void* buffer, size_t size) :
        m_Cursor(static_cast<char*>(buffer)), m_Start(static_cast<char*>(buffer)), m_Size(size)
    {
    }

    void* Allocate(size_t size, size_t align) override;
    // Nothing: the buffer goes back whole, by its owner.
    void Deallocate(void* pointer) override { (void)pointer; }
    const char* GetCursor() const { return m_Cursor; }

private:
    char* m_Cursor;
    char* m_Start;
    size_t m_Size;
};
} // namespace memory
} // namespace animus
