// The node of the lock-free stack and queue: a next pointer and three payload
// words, 32 bytes.
//
// A node may be read by another thread that lost a race for it even after the
// node has been handed on, so its fields are only touched through these
// accessors (relaxed atomic accesses; the containers order them). Nodes are
// never freed while another thread may still read them: recycle them through
// another AtomicStack and free them at shutdown.
#pragma once

#include <cstdint>

struct AtomicNode
{
    AtomicNode* _next;
    void* data[3];

    AtomicNode* Next() const { return __atomic_load_n(&_next, __ATOMIC_RELAXED); }
    void SetNext(AtomicNode* next) { __atomic_store_n(&_next, next, __ATOMIC_RELAXED); }
    // Links this node to next (alias of SetNext, kept for chain building).
    void Link(AtomicNode* next) { SetNext(next); }

    void* GetData(int index) const { return __atomic_load_n(&data[index], __ATOMIC_RELAXED); }
    void SetData(int index, void* value) { __atomic_store_n(&data[index], value, __ATOMIC_RELAXED); }
};

static_assert(sizeof(AtomicNode) == 32, "AtomicNode is four words");
