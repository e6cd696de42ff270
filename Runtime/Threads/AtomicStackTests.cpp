/*
 * Checks the stack first on one thread, for exact order, and then under contention, for exclusive
 * ownership of popped nodes. The nodes belong to the tests and outlive their use by the stack.
 */
#include "Runtime/Threads/AtomicStack.h"

#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace
{
TEST(AtomicStack, PopIsLastInFirstOutAndPopAllTakesTheWholeChain)
{
    AtomicStack* stack = CreateAtomicStack();
    ASSERT_NE(nullptr, stack);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(stack) % 16);
    AtomicNode nodes[5] = {};

    EXPECT_TRUE(stack->IsEmpty());
    EXPECT_EQ(nullptr, stack->Pop());
    EXPECT_EQ(nullptr, stack->PopAll());

    stack->Push(&nodes[0]);
    stack->Push(&nodes[1]);
    nodes[2].Link(&nodes[3]);
    nodes[3].Link(&nodes[4]);
    // The chain 2, 3, 4 lands above 1, 0 and keeps its own order. Pop then takes 2, and PopAll
    // returns 3, 4, 1, 0.
    stack->PushAll(&nodes[2], &nodes[4]);
    EXPECT_FALSE(stack->IsEmpty());

    EXPECT_EQ(&nodes[2], stack->Pop());
    AtomicNode* chain = stack->PopAll();
    EXPECT_TRUE(stack->IsEmpty());
    const AtomicNode* expected[] = {&nodes[3], &nodes[4], &nodes[1], &nodes[0]};
    for (const AtomicNode* node : expected)
    {
        // Stops at the first mismatch, so a wrong or null link is not followed.
        ASSERT_EQ(node, chain);
        chain = chain->Next();
    }
    EXPECT_EQ(nullptr, chain);
    DestroyAtomicStack(stack);
}

// Eight threads take nodes, hold them a moment and put them back. A node that
// two threads held at once (a swap that missed a pop and push of the same
// node in between) is caught by its owner slot.
TEST(AtomicStack, EightThreadsNeverHoldTheSameNodeAndNoNodeIsLost)
{
    // Fewer nodes than threads, so the stack often runs empty and the same few nodes come back
    // quickly, which is when a stale swap is likely.
    const int kNodes = 4;
    const int kThreads = 8;
    const int kRounds = 40000;
    AtomicStack stack;
    std::vector<AtomicNode> nodes(kNodes);
    std::vector<std::atomic<int>> owners(kNodes);
    for (int i = 0; i < kNodes; ++i)
    {
        nodes[i].SetData(0, reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        // -1 means that no thread holds the node. It is set before the push, and the worker
        // threads start later.
        owners[i] = -1;
        stack.Push(&nodes[i]);
    }

    std::atomic<int> conflicts{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            AtomicNode* held[2];
            for (int round = 0; round < kRounds; ++round)
            {
                int count = 0;
                // A thread goes on with the one or zero nodes it got instead of waiting for a
                // second: four threads holding one node each would otherwise wait for each other
                // forever.
                while (count < 2)
                {
                    AtomicNode* node = stack.Pop();
                    if (node == nullptr)
                        break;
                    const intptr_t index = reinterpret_cast<intptr_t>(node->GetData(0));
                    if (owners[index].exchange(t) != -1)
                        ++conflicts;
                    held[count++] = node;
                }
                for (int i = count - 1; i >= 0; --i)
                {
                    const intptr_t index = reinterpret_cast<intptr_t>(held[i]->GetData(0));
                    // The slot is cleared before the node goes back. After the push another thread
                    // may claim it at once, and a late -1 would wipe out that claim.
                    if (owners[index].exchange(-1) != t)
                        ++conflicts;
                    // In odd rounds the node taken first goes back as a chain of one, so both ways
                    // of pushing compete with Pop.
                    if (round % 2 == 0 || i != 0)
                    {
                        stack.Push(held[i]);
                    }
                    else
                    {
                        held[i]->Link(nullptr);
                        stack.PushAll(held[i], held[i]);
                    }
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(0, conflicts.load());
    // A corrupted stack may hold a cycle: stop at the first node seen twice.
    std::set<AtomicNode*> seen;
    for (AtomicNode* node = stack.PopAll(); node != nullptr && seen.insert(node).second; node = node->Next())
    {
    }
    // A lost node leaves fewer than four in the set.
    EXPECT_EQ(static_cast<size_t>(kNodes), seen.size());
}
}
