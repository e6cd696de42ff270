/*
 * Passes payloads from producers to consumers through a linked list without locks. Producers meet
 * at the tail, where one exchange claims the place and a later store links it. Consumers meet at
 * the head, which they swap together with its tag, and the winner leaves with the old dummy after
 * copying the next node's payload into it. A queue whose head is null owns no node.
 */
#include "Runtime/Threads/AtomicQueue.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Internal/AtomicBackoff.h"
#include "Runtime/Threads/Internal/AtomicDoubleWord.h"

#include <new>

namespace
{
AtomicNode* AllocateDummy(MemLabel label)
{
    void* memory = MemoryAllocate(sizeof(AtomicNode), 16, label, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    AtomicNode* node = new (memory) AtomicNode();
    node->SetNext(nullptr);
    return node;
}

AtomicNode* PrepareDummy(MemLabel label, AtomicNode* dummy)
{
    if (dummy == nullptr)
        return AllocateDummy(label);
    // A given node may still carry a link from earlier use, which would make the new queue look
    // non-empty.
    dummy->SetNext(nullptr);
    return dummy;
}
}

AtomicQueue::AtomicQueue(MemLabel label) : AtomicQueue(label, nullptr)
{
}

// m_HeadNode is declared before m_Tail, so it is already set when m_Tail copies it. A failed
// allocation leaves both null.
AtomicQueue::AtomicQueue(MemLabel label, AtomicNode* dummy)
    : m_HeadNode(PrepareDummy(label, dummy))
    , m_HeadTag(0)
    , m_Tail(m_HeadNode)
    , m_Label(label)
{
}

AtomicNode* AtomicQueue::DetachDummy()
{
    AtomicNode* dummy = m_HeadNode;
    m_HeadNode = nullptr;
    m_Tail = nullptr;
    return dummy;
}

AtomicQueue::~AtomicQueue()
{
    if (m_HeadNode != nullptr)
        MemoryFree(m_HeadNode, m_Label);
}

bool AtomicQueue::IsEmpty() const
{
    const AtomicNode* node = __atomic_load_n(&m_HeadNode, __ATOMIC_ACQUIRE);
    return __atomic_load_n(&node->_next, __ATOMIC_ACQUIRE) == nullptr;
}

void AtomicQueue::Enqueue(AtomicNode* node)
{
    EnqueueAll(node, node);
}

void AtomicQueue::EnqueueAll(AtomicNode* first, AtomicNode* last)
{
    // The chain must end before the exchange publishes it: from then on another producer may link
    // its node to last, and a null stored later would cut that node off.
    last->SetNext(nullptr);
    AtomicNode* previous = __atomic_exchange_n(&m_Tail, last, __ATOMIC_ACQ_REL);
    // Until this store consumers see the queue end at previous; the payload
    // written before it is visible to whoever reads the link.
    __atomic_store_n(&previous->_next, first, __ATOMIC_RELEASE);
}

AtomicNode* AtomicQueue::Dequeue()
{
    AtomicBackoff backoff;
    for (;;)
    {
        // The tag is read first: a swap that then succeeds proves that the
        // head did not change since, so node and its next belong together.
        const uint64_t tag = __atomic_load_n(&m_HeadTag, __ATOMIC_ACQUIRE);
        AtomicNode* node = __atomic_load_n(&m_HeadNode, __ATOMIC_ACQUIRE);
        AtomicNode* next = __atomic_load_n(&node->_next, __ATOMIC_ACQUIRE);
        if (next == nullptr)
        {
            // node may have been taken and queued again meanwhile (its next
            // then reads null); only an unchanged head means "empty".
            if (__atomic_load_n(&m_HeadTag, __ATOMIC_ACQUIRE) == tag)
                return nullptr;
            backoff.Wait();
            continue;
        }
        // Copied before the swap, because once next is the dummy another consumer can take it and
        // overwrite its words. With dummy D and queued A(7), B(8), the first call returns D
        // carrying 7 and leaves A as dummy; the second returns A carrying 8.
        void* data0 = next->GetData(0);
        void* data1 = next->GetData(1);
        void* data2 = next->GetData(2);
        if (AtomicCompareExchangeDoubleWord(reinterpret_cast<AtomicDoubleWord*>(&m_HeadNode), MakeDoubleWord(node, tag),
                                            MakeDoubleWord(next, tag + 1)))
        {
            node->SetData(0, data0);
            node->SetData(1, data1);
            node->SetData(2, data2);
            return node;
        }
        backoff.Wait();
    }
}

AtomicQueue* CreateAtomicQueue(MemLabel label)
{
    return CreateAtomicQueue(label, nullptr);
}

AtomicQueue* CreateAtomicQueue(MemLabel label, AtomicNode* dummy)
{
    void* memory = MemoryAllocate(sizeof(AtomicQueue), alignof(AtomicQueue), label, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    AtomicQueue* queue = new (memory) AtomicQueue(label, dummy);
    // Reached only when no dummy was given and allocating one failed, so the destructor finds a
    // null head and frees no node.
    if (!queue->IsValid())
    {
        queue->~AtomicQueue();
        MemoryFree(queue, label);
        return nullptr;
    }
    return queue;
}

void DestroyAtomicQueue(AtomicQueue* queue)
{
    if (queue == nullptr)
        return;
    const MemLabel label = queue->GetLabel();
    queue->~AtomicQueue();
    MemoryFree(queue, label);
}
