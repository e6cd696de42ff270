// A stack of N entries on the caller's stack that moves to the memory manager,
// doubling, when it overflows.
#pragma once

#include <cstdint>
#include <cstring>

#include "Modules/Physics2D/Solver/rb2Memory.h"

template <typename T, int32_t N>
class rb2GrowableStack
{
public:
    rb2GrowableStack() : m_stack(m_array), m_count(0), m_capacity(N) {}
    ~rb2GrowableStack()
    {
        if (m_stack != m_array)
            rb2Free(m_stack);
    }
    rb2GrowableStack(const rb2GrowableStack&) = delete;
    rb2GrowableStack& operator=(const rb2GrowableStack&) = delete;

    // False when the memory manager could not grow the stack (the element is
    // then dropped and the walk ends early).
    bool Push(const T& element)
    {
        if (m_count == m_capacity)
        {
            T* grown = static_cast<T*>(rb2Alloc(2 * static_cast<size_t>(m_capacity) * sizeof(T)));
            if (grown == nullptr)
                return false;
            memcpy(grown, m_stack, static_cast<size_t>(m_count) * sizeof(T));
            if (m_stack != m_array)
                rb2Free(m_stack);
            m_stack = grown;
            m_capacity *= 2;
        }
        m_stack[m_count++] = element;
        return true;
    }

    T Pop() { return m_stack[--m_count]; }
    int32_t GetCount() const { return m_count; }
    bool IsOnHeap() const { return m_stack != m_array; }

private:
    T* m_stack;
    T m_array[N];
    int32_t m_count;
    int32_t m_capacity;
};
