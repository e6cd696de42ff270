// The engine's growable array: elements, the memory label of their storage, a
// size and a capacity whose top bit marks storage that the array does not own
// (it refers to someone else's elements and never frees them).
//
// An array is not safe for concurrent writers. Its storage goes through the
// memory manager, so it may be destroyed on another thread than the one that
// created it (except under label 1).
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// Logs a misuse or a failed growth of a dynamic_array as an error through the
// engine's log.
void ReportDynamicArrayError(const char* format, size_t first, size_t second);
// Logs that an element could not be placed for lack of memory and stops the
// process: emplace_back has no element to return a reference to.
[[noreturn]] void DynamicArrayOutOfMemory(size_t count, size_t elementSize);

template <class T, size_t Align = alignof(T)>
class dynamic_array
{
public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;
    typedef size_t size_type;

    static constexpr uint64_t kNotOwnedBit = uint64_t(1) << 63;

    // Empty, owning nothing, under label (70 "DynamicArray" by default).
    dynamic_array() noexcept : m_data(nullptr), m_label(kMemDynamicArray), m_size(0), m_capacity(0) {}
    explicit dynamic_array(MemLabel label) noexcept : m_data(nullptr), m_label(label), m_size(0), m_capacity(0) {}
    // count copies of value under label, with exactly that capacity.
    dynamic_array(size_t count, const T& value, MemLabel label = kMemDynamicArray)
        : m_data(nullptr), m_label(label), m_size(0), m_capacity(0)
    {
        resize_initialized(count, value, true);
    }
    // A copy of other's elements in storage of its own, under other's label.
    dynamic_array(const dynamic_array& other) : m_data(nullptr), m_label(other.m_label), m_size(0), m_capacity(0)
    {
        assign(other.begin(), other.end());
    }
    // Takes other's storage (owned or not) and label; other is left empty.
    dynamic_array(dynamic_array&& other) noexcept
        : m_data(other.m_data), m_label(other.m_label), m_size(other.m_size), m_capacity(other.m_capacity)
    {
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_capacity = 0;
    }
    // Destroys the elements and frees the storage under m_label when the array
    // owns it; storage it does not own is left alone.
    ~dynamic_array() { clear_dealloc(); }

    // Copies other's elements; this array keeps its own label.
    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    // Takes other's storage when the labels agree (or other owns none); else
    // copies. This array keeps its own label.
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this == &other)
            return *this;
        if (other.owns_data() && other.m_data != nullptr && other.m_label != m_label)
        {
            assign(other.begin(), other.end());
            return *this;
        }
        clear_dealloc();
        m_data = other.m_data;
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_capacity = 0;
        return *this;
    }

    // Makes room for count elements. Storage the array does not own is copied
    // into a block of its own (the top bit is cleared). False, with the array
    // unchanged, when count is past max_size (logged) or memory runs out.
    bool reserve(size_t count);

    // Sets the size to count without initialising new elements (plain elements
    // only). When count exceeds the capacity it reserves count when exact is
    // set or count is at least twice the capacity, else twice the capacity. On
    // a failed reservation the size stays as it was.
    void resize_uninitialized(size_t count, bool exact = false)
    {
        static_assert(std::is_trivially_copyable<T>::value, "resize_uninitialized needs plain elements");
        if (count > capacity() && !Grow(count, exact))
            return;
        m_size = count;
    }
    // Sets the size to count, constructing new elements as copies of value and
    // destroying removed ones.
    void resize_initialized(size_t count, const T& value = T(), bool exact = false);

    T& push_back(const T& value) { return emplace_back(value); }
    T& push_back(T&& value) { return emplace_back(std::move(value)); }
    // Constructs an element at the end from args (which may refer to elements
    // of this array). Growth doubles the capacity. Running out of memory here
    // stops the process after the report (there is no element to return).
    template <class... Args>
    T& emplace_back(Args&&... args);
    // Removes the last element; an empty array is left as it is.
    void pop_back()
    {
        assert(m_size != 0);
        if (m_size == 0)
            return;
        --m_size;
        m_data[m_size].~T();
    }

    // Removes the element at position (or the range), moving the rest down.
    // Returns the position of the element that followed.
    iterator erase(iterator position) { return erase(position, position + 1); }
    iterator erase(iterator first, iterator last);
    // Inserts value (or count elements from values) before position; returns the
    // position of the first inserted element. The values may lie in this array.
    iterator insert(iterator position, const T& value) { return insert(position, &value, 1); }
    iterator insert(iterator position, const T* values, size_t count);

    // Replaces the elements by copies of [first, last), which may not lie in
    // this array's own storage.
    void assign(const T* first, const T* last);
    // Refers to count elements at data that the array does not own: it never
    // frees them and copies them into its own block before it grows. Plain
    // elements only, since their owner keeps their lifetime.
    void assign_external(T* data, size_t count)
    {
        static_assert(std::is_trivially_copyable<T>::value, "assign_external needs plain elements");
        clear_dealloc();
        m_data = data;
        m_size = count;
        m_capacity = data != nullptr ? (count | kNotOwnedBit) : 0;
    }
    void assign_external(T* first, T* last) { assign_external(first, static_cast<size_t>(last - first)); }

    // Destroys the elements; the storage is kept.
    void clear()
    {
        DestroyRange(m_data, m_data + m_size);
        m_size = 0;
    }
    // Destroys the elements and gives up the storage (freeing it when owned).
    void clear_dealloc()
    {
        if (m_data != nullptr && owns_data())
        {
            DestroyRange(m_data, m_data + m_size);
            MemoryFree(m_data, m_label);
        }
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
    }
    void swap(dynamic_array& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_label, other.m_label);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    // The label of future storage; only while the array holds no storage of
    // its own, since an owned block is freed under the label it came from.
    void set_memory_label(MemLabel label)
    {
        assert(m_data == nullptr || !owns_data());
        if (m_data == nullptr || !owns_data())
            m_label = label;
    }
    MemLabel get_memory_label() const { return m_label; }
    bool owns_data() const { return (m_capacity & kNotOwnedBit) == 0; }

    iterator begin() { return m_data; }
    iterator end() { return m_data + m_size; }
    const_iterator begin() const { return m_data; }
    const_iterator end() const { return m_data + m_size; }
    T& operator[](size_t index)
    {
        assert(index < m_size);
        return m_data[index];
    }
    const T& operator[](size_t index) const
    {
        assert(index < m_size);
        return m_data[index];
    }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[m_size - 1]; }
    const T& back() const { return (*this)[m_size - 1]; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t capacity() const { return static_cast<size_t>(m_capacity & ~kNotOwnedBit); }
    static constexpr size_t max_size() { return (SIZE_MAX >> 2) / sizeof(T); }

private:
    static constexpr bool kPlain = std::is_trivially_copyable<T>::value;

    static void DestroyRange(T* first, T* last)
    {
        if constexpr (!std::is_trivially_destructible<T>::value)
        {
            for (; first != last; ++first)
                first->~T();
        }
    }
    static T* AllocateElements(size_t count, MemLabel label)
    {
        return static_cast<T*>(MemoryAllocate(count * sizeof(T), Align, label, kAllocateOptionNone, "", 0));
    }
    // Growth for count elements: exactly count when exact is set or count is
    // at least twice the capacity, else twice the capacity.
    bool Grow(size_t count, bool exact)
    {
        size_t current = capacity();
        size_t wanted = (exact || count >= 2 * current) ? count : 2 * current;
        return reserve(wanted);
    }

    T* m_data;
    MemLabel m_label;
    uint64_t m_size;
    uint64_t m_capacity;
};

template <class T, size_t Align>
bool dynamic_array<T, Align>::reserve(size_t count)
{
    if (capacity() >= count)
        return true;
    if (count > max_size())
    {
        ReportDynamicArrayError("dynamic_array: %zu elements of %zu bytes exceed the largest array", count, sizeof(T));
        return false;
    }
    if (!owns_data())
    {
        // The elements stay where they are for their owner; this array takes
        // copies into a block of its own.
        T* block = AllocateElements(count, m_label);
        if (block == nullptr)
            return false;
        if constexpr (kPlain)
        {
            if (m_size != 0)
                std::memcpy(static_cast<void*>(block), m_data, m_size * sizeof(T));
        }
        else
        {
            for (size_t i = 0; i < m_size; ++i)
                new (block + i) T(m_data[i]);
        }
        m_data = block;
        m_capacity = count;
        return true;
    }
    // The capacity is set only once the block is there, so that a failed
    // request leaves the elements and their block untouched.
    T* block;
    if constexpr (kPlain)
    {
        block = static_cast<T*>(
            MemoryReallocate(m_data, count * sizeof(T), Align, m_label, kAllocateOptionNone, "", 0));
        if (block == nullptr)
            return false;
    }
    else
    {
        block = AllocateElements(count, m_label);
        if (block == nullptr)
            return false;
        for (size_t i = 0; i < m_size; ++i)
        {
            new (block + i) T(std::move(m_data[i]));
            m_data[i].~T();
        }
        MemoryFree(m_data, m_label);
    }
    m_data = block;
    m_capacity = count;
    return true;
}

template <class T, size_t Align>
void dynamic_array<T, Align>::resize_initialized(size_t count, const T& value, bool exact)
{
    if (count <= m_size)
    {
        DestroyRange(m_data + count, m_data + m_size);
        m_size = count;
        return;
    }
    if (count > capacity())
    {
        // value may be an element of this array, which growth moves.
        T copy(value);
        if (!Grow(count, exact))
            return;
        for (size_t i = m_size; i < count; ++i)
            new (m_data + i) T(copy);
    }
    else
    {
        for (size_t i = m_size; i < count; ++i)
            new (m_data + i) T(value);
    }
    m_size = count;
}

template <class T, size_t Align>
template <class... Args>
T& dynamic_array<T, Align>::emplace_back(Args&&... args)
{
    if (m_size < capacity())
    {
        T* slot = new (m_data + m_size) T(std::forward<Args>(args)...);
        ++m_size;
        return *slot;
    }
    // The arguments may refer to elements that growth moves: build the element
    // first, then make room.
    T element(std::forward<Args>(args)...);
    if (!Grow(m_size + 1, false))
        DynamicArrayOutOfMemory(m_size + 1, sizeof(T));
    T* slot = new (m_data + m_size) T(std::move(element));
    ++m_size;
    return *slot;
}

template <class T, size_t Align>
typename dynamic_array<T, Align>::iterator dynamic_array<T, Align>::erase(iterator first, iterator last)
{
    assert(first >= begin() && first <= last && last <= end());
    size_t from = static_cast<size_t>(first - m_data);
    size_t count = static_cast<size_t>(last - first);
    if (count == 0)
        return first;
    if constexpr (kPlain)
    {
        std::memmove(static_cast<void*>(first), last, (m_size - from - count) * sizeof(T));
    }
    else
    {
        for (T* target = first, *source = last; source != end(); ++target, ++source)
            *target = std::move(*source);
        DestroyRange(m_data + m_size - count, m_data + m_size);
    }
    m_size -= count;
    return m_data + from;
}

template <class T, size_t Align>
typename dynamic_array<T, Align>::iterator dynamic_array<T, Align>::insert(iterator position, const T* values,
                                                                            size_t count)
{
    assert(position >= begin() && position <= end());
    size_t at = static_cast<size_t>(position - m_data);
    if (count == 0)
        return position;
    if (count > max_size() - m_size)
    {
        ReportDynamicArrayError("dynamic_array: inserting %zu elements into %zu exceeds the largest array", count,
                                m_size);
        return position;
    }
    // Values inside this array are copied out first: growth and the shift both
    // move them.
    if (values + count > m_data && values < m_data + m_size)
    {
        dynamic_array copy(m_label);
        copy.assign(values, values + count);
        if (copy.size() != count)
            return position;
        return insert(m_data + at, copy.data(), count);
    }
    if (m_size + count > capacity() && !Grow(m_size + count, false))
        return m_data + at;
    T* where = m_data + at;
    size_t tail = m_size - at;
    if constexpr (kPlain)
    {
        if (tail != 0)
            std::memmove(static_cast<void*>(where + count), where, tail * sizeof(T));
        std::memcpy(static_cast<void*>(where), values, count * sizeof(T));
    }
    else
    {
        // Move the tail up from the back, constructing into fresh slots and
        // assigning into live ones, then copy the new values in.
        T* oldEnd = m_data + m_size;
        for (size_t i = 0; i < tail; ++i)
        {
            T* source = oldEnd - 1 - i;
            T* target = source + count;
            if (target >= oldEnd)
                new (target) T(std::move(*source));
            else
                *target = std::move(*source);
        }
        for (size_t i = 0; i < count; ++i)
        {
            if (where + i >= oldEnd)
                new (where + i) T(values[i]);
            else
                where[i] = values[i];
        }
    }
    m_size += count;
    return where;
}

template <class T, size_t Align>
void dynamic_array<T, Align>::assign(const T* first, const T* last)
{
    size_t count = static_cast<size_t>(last - first);
    clear();
    if (count > capacity() && !reserve(count))
        return;
    if constexpr (kPlain)
    {
        // One block copy, not an element at a time: byte buffers of megabytes
        // come through here.
        if (count != 0)
            std::memcpy(static_cast<void*>(m_data), first, count * sizeof(T));
    }
    else
    {
        for (size_t i = 0; i < count; ++i)
            new (m_data + i) T(first[i]);
    }
    m_size = count;
}
