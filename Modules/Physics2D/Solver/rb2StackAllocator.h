// Scratch memory of one world step: a 100 KiB buffer handed out strictly last
// in, first out, falling back to the memory manager when a request does not
// fit. Slices are not padded: their alignment is what the requested sizes give.
#pragma once

#include <cstdint>

constexpr int32_t rb2_stackSize = 102400;
constexpr int32_t rb2_maxStackEntries = 32;

struct rb2StackEntry
{
    char* data;
    int32_t size;
    bool usedMalloc;
};

class rb2StackAllocator
{
public:
    rb2StackAllocator();
    ~rb2StackAllocator();
    rb2StackAllocator(const rb2StackAllocator&) = delete;
    rb2StackAllocator& operator=(const rb2StackAllocator&) = delete;

    // More live entries than the table holds stops the process at once.
    void* Allocate(int32_t size);
    // Releases the most recent entry, which must be p.
    void Free(void* p);

    int32_t GetMaxAllocation() const { return m_maxAllocation; }
    int32_t GetAllocation() const { return m_allocation; }
    int32_t GetEntryCount() const { return m_entryCount; }
    bool IsFromBuffer(const void* p) const { return p >= m_data && p < m_data + rb2_stackSize; }

private:
    char m_data[rb2_stackSize];
    int32_t m_index;
    int32_t m_allocation;
    int32_t m_maxAllocation;
    rb2StackEntry m_entries[rb2_maxStackEntries];
    int32_t m_entryCount;
};
