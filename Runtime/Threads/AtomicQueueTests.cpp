#include "Runtime/Threads/AtomicQueue.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// Queue nodes must be blocks of their own: the queue frees the last dummy.
AtomicNode* NewNode()
{
    void* memory = MemoryAllocate(sizeof(AtomicNode), 16, kMemThread, kAllocateOptionNone, __FILE__, __LINE__);
    return new (memory) AtomicNode();
}

void* Word(uintptr_t value)
{
    return reinterpret_cast<void*>(value);
}

uintptr_t Value(const void* word)
{
    return reinterpret_cast<uintptr_t>(word);
}

uintptr_t Checksum(uintptr_t producer, uintptr_t index)
{
    return (producer * 2654435761u) ^ (index * 40503u) ^ 0x5bd1e995u;
}

// A queue can start from a node it is given and hand its last dummy back
// instead of freeing it: the node another owner keeps alive.
TEST(AtomicQueue, AGivenDummyIsUsedAndTheLastDummyCanBeDetached)
{
    AtomicNode* given = NewNode();
    given->SetNext(given); // a stale link from the node's earlier use
    AtomicQueue* queue = CreateAtomicQueue(kMemThread, given);
    ASSERT_NE(nullptr, queue);
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(nullptr, queue->Dequeue());

    AtomicNode* node = NewNode();
    node->SetData(0, Word(7));
    queue->Enqueue(node);
    AtomicNode* result = queue->Dequeue();
    EXPECT_EQ(given, result);
    EXPECT_EQ(7u, Value(result->GetData(0)));
    // The enqueued node is now the dummy: detached, the queue frees nothing.
    EXPECT_EQ(node, queue->DetachDummy());
    EXPECT_FALSE(queue->IsValid());
    DestroyAtomicQueue(queue);
    node->SetData(0, Word(8)); // still ours: the sanitizer builds see a use after free otherwise
    MemoryFree(node, kMemThread);
    MemoryFree(result, kMemThread);
}

TEST(AtomicQueue, ADequeuedNodeCarriesTheEnqueuedPayloadInOrder)
{
    AtomicQueue* queue = CreateAtomicQueue(kMemThread);
    ASSERT_NE(nullptr, queue);
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(nullptr, queue->Dequeue());

    AtomicNode* node = NewNode();
    node->SetData(0, Word(1));
    node->SetData(1, Word(2));
    node->SetData(2, Word(3));
    queue->Enqueue(node);
    EXPECT_FALSE(queue->IsEmpty());
    AtomicNode* result = queue->Dequeue();
    ASSERT_NE(nullptr, result);
    // The former dummy comes back, carrying the payload.
    EXPECT_NE(node, result);
    EXPECT_EQ(1u, Value(result->GetData(0)));
    EXPECT_EQ(2u, Value(result->GetData(1)));
    EXPECT_EQ(3u, Value(result->GetData(2)));
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(nullptr, queue->Dequeue());

    // One node by one, then a chain: first in, first out.
    std::vector<AtomicNode*> spare = {result};
    for (int i = 0; i < 5; ++i)
        spare.push_back(NewNode());
    for (int i = 0; i < 3; ++i)
    {
        spare[i]->SetData(0, Word(10 + i));
        queue->Enqueue(spare[i]);
    }
    for (int i = 3; i < 6; ++i)
    {
        spare[i]->SetData(0, Word(10 + i));
        if (i < 5)
            spare[i]->Link(spare[i + 1]);
    }
    queue->EnqueueAll(spare[3], spare[5]);
    std::vector<AtomicNode*> taken;
    for (int i = 0; i < 6; ++i)
    {
        AtomicNode* next = queue->Dequeue();
        ASSERT_NE(nullptr, next);
        EXPECT_EQ(10u + i, Value(next->GetData(0)));
        taken.push_back(next);
    }
    EXPECT_EQ(nullptr, queue->Dequeue());
    for (AtomicNode* spareNode : taken)
        MemoryFree(spareNode, kMemThread);
    DestroyAtomicQueue(queue);
}

// Four producers take nodes from a free stack and queue payloads; four
// consumers dequeue them and put the nodes back on the stack, so nodes are
// reused while other threads may still be reading them. Every payload must
// arrive exactly once, intact, and in each producer's order.
TEST(AtomicQueue, EightThreadsDeliverEveryPayloadExactlyOnce)
{
    const int kProducers = 4;
    const int kConsumers = 4;
    const int kPerProducer = 40000;
    const int kNodes = 64;

    AtomicQueue* queue = CreateAtomicQueue(kMemThread);
    ASSERT_NE(nullptr, queue);
    AtomicStack* freeNodes = CreateAtomicStack();
    for (int i = 0; i < kNodes; ++i)
        freeNodes->Push(NewNode());

    std::vector<std::atomic<int>> arrivals(kProducers * kPerProducer);
    for (std::atomic<int>& arrival : arrivals)
        arrival = 0;
    std::atomic<int> consumed{0};
    std::atomic<int> corrupt{0};
    std::atomic<int> outOfOrder{0};

    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
        threads.emplace_back([&, p] {
            for (int i = 0; i < kPerProducer; ++i)
            {
                AtomicNode* node;
                while ((node = freeNodes->Pop()) == nullptr)
                    Thread::Sleep(0);
                node->SetData(0, Word(p));
                node->SetData(1, Word(i));
                node->SetData(2, Word(Checksum(p, i)));
                queue->Enqueue(node);
            }
        });
    for (int c = 0; c < kConsumers; ++c)
        threads.emplace_back([&] {
            std::vector<int> lastSeen(kProducers, -1);
            while (consumed.load() < kProducers * kPerProducer)
            {
                AtomicNode* node = queue->Dequeue();
                if (node == nullptr)
                {
                    Thread::Sleep(0);
                    continue;
                }
                const uintptr_t p = Value(node->GetData(0));
                const uintptr_t i = Value(node->GetData(1));
                const uintptr_t check = Value(node->GetData(2));
                freeNodes->Push(node);
                if (p >= static_cast<uintptr_t>(kProducers) || i >= static_cast<uintptr_t>(kPerProducer) ||
                    check != Checksum(p, i))
                {
                    ++corrupt;
                }
                else
                {
                    ++arrivals[p * kPerProducer + i];
                    if (static_cast<int>(i) <= lastSeen[p])
                        ++outOfOrder;
                    lastSeen[p] = static_cast<int>(i);
                }
                ++consumed;
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(0, corrupt.load());
    EXPECT_EQ(0, outOfOrder.load());
    int missing = 0;
    int repeated = 0;
    for (const std::atomic<int>& arrival : arrivals)
    {
        missing += arrival.load() == 0;
        repeated += arrival.load() > 1;
    }
    EXPECT_EQ(0, missing);
    EXPECT_EQ(0, repeated);
    EXPECT_TRUE(queue->IsEmpty());

    // The queue holds one node as its dummy; all the others are back.
    int freed = 0;
    AtomicNode* node = freeNodes->PopAll();
    while (node != nullptr)
    {
        AtomicNode* next = node->Next();
        MemoryFree(node, kMemThread);
        node = next;
        ++freed;
    }
    EXPECT_EQ(kNodes, freed);
    DestroyAtomicStack(freeNodes);
    DestroyAtomicQueue(queue);
}
}
