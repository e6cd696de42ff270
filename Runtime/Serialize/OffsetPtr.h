// A pointer stored as the distance from itself to its target, so that a
// block of structures that point into each other can be copied anywhere as
// raw bytes and still be used in place. The animation runtime keeps its
// constant data as such blocks, written by OffsetPtrBlobWriter.
//
// In memory an OffsetPtr is one signed 64-bit distance; 0 is the null
// pointer. The target must lie in the same block as the pointer.
#pragma once

#include <cstddef>
#include <cstdint>

template<class T>
class OffsetPtr
{
public:
    typedef T value_type;

    OffsetPtr() : m_Offset(0) {}
    // A copy would point somewhere else, relative to its own address; blocks
    // of these are copied as bytes, never member by member.
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    // Points at target, or nowhere for null.
    void Set(T* target)
    {
        m_Offset = target == nullptr ? 0 : reinterpret_cast<const char*>(target) - reinterpret_cast<const char*>(this);
    }
    OffsetPtr& operator=(T* target)
    {
        Set(target);
        return *this;
    }

    bool IsNull() const { return m_Offset == 0; }
    T* Get() const
    {
        if (m_Offset == 0)
            return nullptr;
        return reinterpret_cast<T*>(const_cast<char*>(reinterpret_cast<const char*>(this)) + m_Offset);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](size_t index) const { return Get()[index]; }
    int64_t GetOffset() const { return m_Offset; }

private:
    int64_t m_Offset;
};
static_assert(sizeof(OffsetPtr<int>) == 8, "an offset pointer is one 64-bit distance");

template<class T>
struct IsOffsetPtr
{
    static constexpr bool value = false;
};
template<class T>
struct IsOffsetPtr<OffsetPtr<T>>
{
    static constexpr bool value = true;
};
