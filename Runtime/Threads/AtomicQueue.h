// A lock-free queue (FIFO) of AtomicNodes for any number of producers and
// consumers.
//
// The queue always holds one dummy node: the head. Enqueue swaps the tail and
// then links the old tail to the new node. Dequeue moves the head to its next
// node and hands the caller the former dummy carrying that next node's
// payload; the next node becomes the new dummy. So the node a consumer gets
// back is usually not the one that was enqueued, but its payload is. Every
// node given to a queue must therefore be a block of its own from the memory
// manager (16-byte aligned), since any of them may end up as the dummy that
// the queue frees at the end.
//
// A consumer that lost a race may still read the node it took for the head
// after another consumer handed it on. Where nodes travel between queues (the
// job schedulers' pending queues share their nodes through the job pools),
// the dummy a queue holds at its end may be such a node of another, live
// queue: the owner then takes it with DetachDummy and keeps it alive until no
// queue that shares its nodes is in use any more.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Threads/AtomicNode.h"

#include <cstdint>

class alignas(64) AtomicQueue
{
public:
    // Allocates the first dummy node under label. When that fails (the memory
    // manager reports it) the queue is not valid and must not be used.
    // Owner's thread.
    explicit AtomicQueue(MemLabel label);
    // Takes dummy (a node of its own, allocated under label, 16-byte aligned)
    // as the first dummy instead of allocating one; null allocates.
    AtomicQueue(MemLabel label, AtomicNode* dummy);
    // Frees the node currently serving as dummy under the queue's label. Nodes
    // still queued stay the caller's (they can no longer be dequeued).
    // No other thread may use the queue any more.
    ~AtomicQueue();
    AtomicQueue(const AtomicQueue&) = delete;
    AtomicQueue& operator=(const AtomicQueue&) = delete;

    // False when the dummy could not be allocated (or was detached); such a
    // queue must not be used.
    bool IsValid() const { return m_Tail != nullptr; }
    // Hands the node currently serving as dummy to the caller, who frees it
    // under the queue's label once no thread can still read it; the queue is
    // then no longer valid and frees nothing. Null when there is none. No
    // other thread may use the queue any more.
    AtomicNode* DetachDummy();
    MemLabel GetLabel() const { return m_Label; }

    // True when no payload was waiting at the moment of the read. Any thread.
    bool IsEmpty() const;
    // Appends node with its three payload words. Any thread.
    void Enqueue(AtomicNode* node);
    // Appends the chain first..last (linked through next), in chain order.
    // Any thread.
    void EnqueueAll(AtomicNode* first, AtomicNode* last);
    // Takes the oldest payload: returns a node (the former dummy) carrying it,
    // or null when the queue is empty. Any thread.
    AtomicNode* Dequeue();

private:
    // Changed only as a whole by the 128-bit swap: low word node, high word tag.
    AtomicNode* m_HeadNode;
    uint64_t m_HeadTag;
    // Producers exchange the tail while consumers move the head: separate
    // cache lines keep them from slowing each other down.
    alignas(64) AtomicNode* m_Tail;
    MemLabel m_Label;
};

// An AtomicQueue allocated under label (with its dummy); null when an
// allocation fails. Any thread.
AtomicQueue* CreateAtomicQueue(MemLabel label);
// The same with dummy as its first dummy (see the constructor); on failure
// dummy stays the caller's.
AtomicQueue* CreateAtomicQueue(MemLabel label, AtomicNode* dummy);
// Destroys and frees a queue made by CreateAtomicQueue (null does nothing).
void DestroyAtomicQueue(AtomicQueue* queue);
