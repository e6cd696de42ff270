// A lock-free stack (LIFO) of AtomicNodes for any number of pushing and
// popping threads.
//
// The head pairs the top node with a tag that every successful change
// increments, and changes only as a whole through the 128-bit compare-and-swap:
// a node that is popped and pushed again between another thread's read and its
// swap changes the tag, so that swap fails instead of corrupting the stack.
#pragma once

#include "Runtime/Threads/AtomicNode.h"

#include <cstdint>

// A cache line of its own (64 bytes, which keeps the 16-byte alignment the
// swap needs): stacks that different threads hammer, such as a scheduler's
// ready queue and the pools, never share a line.
class alignas(64) AtomicStack
{
public:
    // Empty (null top, tag 0).
    AtomicStack();
    AtomicStack(const AtomicStack&) = delete;
    AtomicStack& operator=(const AtomicStack&) = delete;

    // True when the stack held no node at the moment of the read. Any thread.
    bool IsEmpty() const;
    // Puts node on top; the stack links it (its next is overwritten). Any thread.
    void Push(AtomicNode* node);
    // Puts the chain first..last (already linked through next) on top, first
    // at the very top. Any thread.
    void PushAll(AtomicNode* first, AtomicNode* last);
    // Takes the top node; null when empty. Any thread.
    AtomicNode* Pop();
    // Takes every node at once: the old top, its chain linked through next,
    // or null when empty. The tag advances even when the stack was empty.
    AtomicNode* PopAll();

private:
    // Low word: the top node; high word: the tag.
    AtomicNode* m_Top;
    uint64_t m_Tag;
};

// An AtomicStack allocated under label 11 (Thread); null when the allocation
// fails. Any thread.
AtomicStack* CreateAtomicStack();
// Frees a stack made by CreateAtomicStack (null does nothing). The nodes still
// on it stay the caller's. No other thread may use it any more.
void DestroyAtomicStack(AtomicStack* stack);
