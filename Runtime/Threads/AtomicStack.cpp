/*
 * Keeps nodes in a linked chain whose top and tag are replaced together by one double-word swap.
 * Each change reads the tag, then the top, prepares the new head and retries after a backoff if
 * another thread got in first. The stack does not own its nodes, so destroying it frees only the
 * stack itself.
 */
#include "Runtime/Threads/AtomicStack.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Internal/AtomicBackoff.h"
#include "Runtime/Threads/Internal/AtomicDoubleWord.h"

#include <new>

namespace
{
AtomicDoubleWord* HeadWord(AtomicNode** top)
{
    return reinterpret_cast<AtomicDoubleWord*>(top);
}
}

AtomicStack::AtomicStack()
    : m_Top(nullptr)
    , m_Tag(0)
{
}

bool AtomicStack::IsEmpty() const
{
    return __atomic_load_n(&m_Top, __ATOMIC_ACQUIRE) == nullptr;
}

void AtomicStack::Push(AtomicNode* node)
{
    PushAll(node, node);
}

void AtomicStack::PushAll(AtomicNode* first, AtomicNode* last)
{
    AtomicBackoff backoff;
    for (;;)
    {
        // The tag is read first: when the swap then succeeds, nothing changed
        // since, so the top read after it belongs to the same head.
        const uint64_t tag = __atomic_load_n(&m_Tag, __ATOMIC_ACQUIRE);
        AtomicNode* top = __atomic_load_n(&m_Top, __ATOMIC_ACQUIRE);
        // Linked again on each try, since the top may have changed, and before the swap, since
        // other threads can follow the link as soon as it succeeds.
        last->SetNext(top);
        if (AtomicCompareExchangeDoubleWord(HeadWord(&m_Top), MakeDoubleWord(top, tag), MakeDoubleWord(first, tag + 1)))
            return;
        backoff.Wait();
    }
}

AtomicNode* AtomicStack::Pop()
{
    AtomicBackoff backoff;
    for (;;)
    {
        const uint64_t tag = __atomic_load_n(&m_Tag, __ATOMIC_ACQUIRE);
        AtomicNode* top = __atomic_load_n(&m_Top, __ATOMIC_ACQUIRE);
        if (top == nullptr)
            return nullptr;
        // top may already be gone (popped and reused): its next is then
        // stale, but the tag makes the swap fail.
        AtomicNode* next = top->Next();
        // Say A lies on B with tag 5, and this thread has read A, 5 and next B. Others pop A, pop
        // B and push A: the top is A again, but the tag is 8. The swap fails; comparing the
        // pointer alone would have made the removed B the top.
        if (AtomicCompareExchangeDoubleWord(HeadWord(&m_Top), MakeDoubleWord(top, tag), MakeDoubleWord(next, tag + 1)))
            return top;
        backoff.Wait();
    }
}

AtomicNode* AtomicStack::PopAll()
{
    AtomicBackoff backoff;
    for (;;)
    {
        const uint64_t tag = __atomic_load_n(&m_Tag, __ATOMIC_ACQUIRE);
        AtomicNode* top = __atomic_load_n(&m_Top, __ATOMIC_ACQUIRE);
        // The chain is not walked here, so taking it costs one swap whatever its length.
        if (AtomicCompareExchangeDoubleWord(HeadWord(&m_Top), MakeDoubleWord(top, tag), MakeDoubleWord(nullptr, tag + 1)))
            return top;
        backoff.Wait();
    }
}

AtomicStack* CreateAtomicStack()
{
    void* memory = MemoryAllocate(sizeof(AtomicStack), alignof(AtomicStack), kMemThread, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    return new (memory) AtomicStack();
}

void DestroyAtomicStack(AtomicStack* stack)
{
    if (stack == nullptr)
        return;
    stack->~AtomicStack();
    MemoryFree(stack, kMemThread);
}
