// How the binary readers fill a sequence whose element count comes from the
// stored data, for elements that are not basic values.
//
// A count is first checked against the bytes left at one byte per element;
// that still lets a small input ask for count * sizeof(element) bytes, and a
// record can be a kilobyte in memory. So the readers never take the count's
// word for the memory: the elements are read one by one into a sequence that
// grows as they arrive, starting from room for what the bytes left could
// hold in memory (at least a small chunk), and a read that runs past the
// data (the cursor's error state set while the elements are read) stops the
// reading and leaves the sequence empty with its storage given up. A count
// whose elements would take more memory than kMaxMemoryPerStoredByte times
// the bytes left (beyond a first kFreeElementBytes) is refused outright, as
// the readers refuse a count past the data: no stored form expands that much.
//
// Growth is capped at the count, so that a sequence that had to grow ends
// with exactly count elements of room; one whose first room covered the
// count is reserved exactly once, as a resize to the count would.
#pragma once

#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <type_traits>
#include <utility>
#include <vector>

namespace StoredCountGrowth
{
// Room taken ahead of the elements whatever the bytes left.
constexpr uint64_t kFirstChunkBytes = 64 * 1024;
// The memory the elements of one sequence may take in any case, and per byte
// of stored data left beyond that.
constexpr uint64_t kFreeElementBytes = 1024 * 1024;
constexpr uint64_t kMaxMemoryPerStoredByte = 32;

// Whether count elements of elementSize bytes in memory are plausible for
// remaining stored bytes (see above).
inline bool IsPlausibleMemory(uint64_t count, size_t elementSize, uint64_t remaining)
{
    const uint64_t budget = std::max(kFreeElementBytes, remaining > UINT64_MAX / kMaxMemoryPerStoredByte
                                                            ? UINT64_MAX
                                                            : remaining * kMaxMemoryPerStoredByte);
    return count <= budget / std::max<size_t>(elementSize, 1);
}

// The room for the first elements: the count when the bytes left (or the
// first chunk) could hold that many in memory, else as many as they could.
inline size_t FirstRoom(uint64_t count, size_t elementSize, uint64_t remaining)
{
    const uint64_t bound = std::max<uint64_t>(std::max(kFirstChunkBytes, remaining) / std::max<size_t>(elementSize, 1), 1);
    return static_cast<size_t>(std::min(count, bound));
}

// The room once capacity is full: doubled, capped at the count.
inline size_t NextRoom(size_t capacity, size_t count)
{
    return std::min(count, std::max<size_t>(capacity * 2, 16));
}

template<class C>
struct SequenceAccess;

template<class T, size_t A>
struct SequenceAccess<dynamic_array<T, A>>
{
    typedef dynamic_array<T, A> Sequence;
    static size_t Capacity(const Sequence& data) { return data.capacity(); }
    static bool Reserve(Sequence& data, size_t count) { return data.reserve(count); }
    static void Truncate(Sequence& data, size_t count) { data.resize_initialized(count); }
    static void Release(Sequence& data) { data.clear_dealloc(); }
};

template<class T, class Alloc>
struct SequenceAccess<std::vector<T, Alloc>>
{
    typedef std::vector<T, Alloc> Sequence;
    static size_t Capacity(const Sequence& data) { return data.capacity(); }
    static bool Reserve(Sequence& data, size_t count)
    {
        data.reserve(count);
        return true;
    }
    static void Truncate(Sequence& data, size_t count) { data.resize(count); }
    static void Release(Sequence& data)
    {
        data.clear();
        data.shrink_to_fit();
    }
};

// Sequences without a reservation of their own grow node by node already.
template<class Sequence>
struct NodeSequenceAccess
{
    static size_t Capacity(const Sequence&) { return SIZE_MAX; }
    static bool Reserve(Sequence&, size_t) { return true; }
    static void Truncate(Sequence& data, size_t count) { data.resize(count); }
    static void Release(Sequence& data) { data.clear(); }
};
template<class T, class Alloc>
struct SequenceAccess<std::deque<T, Alloc>> : NodeSequenceAccess<std::deque<T, Alloc>>
{
};
template<class T, class Alloc>
struct SequenceAccess<std::list<T, Alloc>> : NodeSequenceAccess<std::list<T, Alloc>>
{
};

// Passed as the prototype: the elements are appended value-initialized
// rather than copied from one.
struct ValueInitialized
{
};

// Reads count elements into data through read(element), which may answer
// false to stop the reading. The elements data already holds are read over
// in place (those past count are dropped), the rest are appended as copies
// of prototype (or value-initialized for a ValueInitialized prototype). remaining: the stored bytes left at the first element. False
// when read stopped, the cursor's error state was set while reading or
// memory ran out: data is then empty, its storage given up.
template<class Sequence, class Element, class ReadElement>
bool ReadGrowing(Sequence& data, size_t count, uint64_t remaining, const CachedReader& cursor,
                 const Element& prototype, ReadElement&& read)
{
    typedef SequenceAccess<Sequence> Access;
    constexpr bool kValueInitialized = std::is_same_v<Element, ValueInitialized>;
    constexpr size_t kElementSize = kValueInitialized ? sizeof(typename Sequence::value_type) : sizeof(Element);
    const bool wasCorrupt = cursor.HasOutOfBoundsError();
    if (data.size() > count)
        Access::Truncate(data, count);
    size_t room = std::max(data.size(), FirstRoom(count, kElementSize, remaining));
    if (room > Access::Capacity(data) && !Access::Reserve(data, room))
    {
        Access::Release(data);
        return false;
    }
    auto element = data.begin();
    for (size_t i = 0; i < count; ++i)
    {
        if (i == data.size())
        {
            if (data.size() == Access::Capacity(data) &&
                !Access::Reserve(data, NextRoom(Access::Capacity(data), count)))
            {
                Access::Release(data);
                return false;
            }
            if constexpr (kValueInitialized)
                data.emplace_back();
            else
                data.push_back(prototype);
            element = std::prev(data.end());
        }
        bool readOn = true;
        if constexpr (std::is_same_v<decltype(read(*element)), bool>)
            readOn = read(*element);
        else
            read(*element);
        ++element;
        if (!readOn || (!wasCorrupt && cursor.HasOutOfBoundsError()))
        {
            Access::Release(data);
            return false;
        }
    }
    return true;
}
} // namespace StoredCountGrowth
