// One vertex declaration per distinct vertex channel layout, kept for the
// life of the device so that draws can ask for one every time.
//
// Lookups may run on any number of threads at once. The main table is read
// without a lock; declarations made since the last merge live in the pending
// table, which the mutex guards, together with every creation. The owner
// calls MergePending (and Clear) only where no lookup can run: the main table
// changes nowhere else.
#pragma once

#include "Runtime/Allocator/LabelAllocator.h"
#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/GfxDevice/VertexChannelsLayout.h"
#include "Runtime/Threads/Mutex.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

class VertexDeclaration;

class VertexDeclarationCache
{
public:
    VertexDeclarationCache() = default;
    VertexDeclarationCache(const VertexDeclarationCache&) = delete;
    VertexDeclarationCache& operator=(const VertexDeclarationCache&) = delete;
    // Frees both tables but not the declarations: owners call Clear first.
    virtual ~VertexDeclarationCache() = default;

    // The declaration of the layout, created on first use (a null result is
    // kept like any other).
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& key);

    // Moves the pending declarations into the main table, in key order.
    void MergePending();
    // Merges, then destroys every declaration once and empties the cache.
    void Clear();

    size_t GetMainCount() const { return m_Main.size(); }
    size_t GetPendingCount();

protected:
    // The back end copies the key into the declaration it makes.
    virtual VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& key) = 0;
    virtual void DestroyVertexDeclaration(VertexDeclaration* declaration) = 0;

private:
    // memcmp order over the 32 bytes, compared eight bytes at a time: the
    // words read big-endian order as their bytes do.
    struct KeyLess
    {
        static uint64_t Word(const VertexChannelsLayout& key, int index)
        {
            uint64_t word;
            std::memcpy(&word, reinterpret_cast<const uint8_t*>(&key) + index * 8, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            word = __builtin_bswap64(word);
#endif
            return word;
        }
        bool operator()(const VertexChannelsLayout& a, const VertexChannelsLayout& b) const
        {
            for (int i = 0; i < 4; ++i)
            {
                const uint64_t x = Word(a, i), y = Word(b, i);
                if (x != y)
                    return x < y;
            }
            return false;
        }
    };
    typedef std::map<VertexChannelsLayout, VertexDeclaration*, KeyLess,
                     LabelAllocator<std::pair<const VertexChannelsLayout, VertexDeclaration*>, kMemVertexData>>
        Table;

    Table m_Main;
    Table m_Pending;
    Mutex m_PendingLock;
};
