#include "Runtime/Allocator/AddressBitmap.h"

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstring>

namespace
{
struct Path
{
    uintptr_t window;
    unsigned root;   // bits 25-31
    unsigned second; // bits 18-24
    unsigned third;  // bits 13-17
    unsigned word;   // bits 9-12
    uint32_t mask;   // bit 4-8
};

inline Path PathOf(const void* ptr)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    Path path;
    path.window = address >> 32;
    path.root = (address >> 25) & 127;
    path.second = (address >> 18) & 127;
    path.third = (address >> 13) & 31;
    path.word = (address >> 9) & 15;
    path.mask = 1u << ((address >> 4) & 31);
    return path;
}
}

AddressBitmap::AddressBitmap()
{
    EnsureWindowTable();
}

AddressBitmap::~AddressBitmap()
{
    if (m_Windows != nullptr)
    {
        for (int w = 0; w < kWindowCount; ++w)
        {
            Root* root = m_Windows[w];
            if (root == nullptr)
                continue;
            for (SecondLevel* second : root->children)
            {
                if (second == nullptr)
                    continue;
                for (ThirdLevel* third : second->children)
                {
                    if (third == nullptr)
                        continue;
                    for (Leaf* leaf : third->children)
                        LowLevelAllocator::Free(leaf, sizeof(Leaf));
                    LowLevelAllocator::Free(third, sizeof(ThirdLevel));
                }
                LowLevelAllocator::Free(second, sizeof(SecondLevel));
            }
            LowLevelAllocator::Free(root, sizeof(Root));
        }
        LowLevelAllocator::Free(m_Windows, sizeof(Root*) * kWindowCount);
    }
    LowLevelAllocator::Free(m_SpareRoot, sizeof(Root));
    LowLevelAllocator::Free(m_SpareSecond, sizeof(SecondLevel));
    LowLevelAllocator::Free(m_SpareThird, sizeof(ThirdLevel));
    LowLevelAllocator::Free(m_SpareLeaf, sizeof(Leaf));
}

bool AddressBitmap::EnsureWindowTable()
{
    if (m_Windows != nullptr)
        return true;
    m_Windows = static_cast<Root**>(LowLevelAllocator::Calloc(kWindowCount, sizeof(Root*)));
    if (m_Windows == nullptr)
        return false;
    m_OverheadSize += sizeof(Root*) * kWindowCount;
    return true;
}

// An empty node is all zero, so a spare can be handed out as it is.
template <class Node>
Node* AddressBitmap::TakeNode(Node*& spare)
{
    if (spare != nullptr)
    {
        Node* node = spare;
        spare = nullptr;
        return node;
    }
    return static_cast<Node*>(LowLevelAllocator::Calloc(1, sizeof(Node)));
}

template <class Node>
void AddressBitmap::ReleaseNode(Node* node, Node*& spare)
{
    if (spare == nullptr)
        spare = node;
    else
        LowLevelAllocator::Free(node, sizeof(Node));
}

bool AddressBitmap::Reserve()
{
    if (!EnsureWindowTable())
        return false;
    if (m_SpareRoot == nullptr)
        m_SpareRoot = static_cast<Root*>(LowLevelAllocator::Calloc(1, sizeof(Root)));
    if (m_SpareSecond == nullptr)
        m_SpareSecond = static_cast<SecondLevel*>(LowLevelAllocator::Calloc(1, sizeof(SecondLevel)));
    if (m_SpareThird == nullptr)
        m_SpareThird = static_cast<ThirdLevel*>(LowLevelAllocator::Calloc(1, sizeof(ThirdLevel)));
    if (m_SpareLeaf == nullptr)
        m_SpareLeaf = static_cast<Leaf*>(LowLevelAllocator::Calloc(1, sizeof(Leaf)));
    return m_SpareRoot != nullptr && m_SpareSecond != nullptr && m_SpareThird != nullptr && m_SpareLeaf != nullptr;
}

bool AddressBitmap::Register(const void* ptr)
{
    Path path = PathOf(ptr);
    if (path.window >= static_cast<uintptr_t>(kWindowCount))
        return false;
    if (!EnsureWindowTable())
        return false;

    // Every missing node is had first, so that a refusal leaves the tree as it was.
    Root* root = m_Windows[path.window];
    SecondLevel* second = root != nullptr ? root->children[path.root] : nullptr;
    ThirdLevel* third = second != nullptr ? second->children[path.second] : nullptr;
    Leaf* leaf = third != nullptr ? third->children[path.third] : nullptr;
    if (leaf != nullptr && (leaf->bits[path.word] & path.mask) != 0)
        return true;

    Root* newRoot = root == nullptr ? TakeNode(m_SpareRoot) : nullptr;
    SecondLevel* newSecond = second == nullptr ? TakeNode(m_SpareSecond) : nullptr;
    ThirdLevel* newThird = third == nullptr ? TakeNode(m_SpareThird) : nullptr;
    Leaf* newLeaf = leaf == nullptr ? TakeNode(m_SpareLeaf) : nullptr;
    if ((root == nullptr && newRoot == nullptr) || (second == nullptr && newSecond == nullptr) ||
        (third == nullptr && newThird == nullptr) || (leaf == nullptr && newLeaf == nullptr))
    {
        if (newRoot != nullptr)
            ReleaseNode(newRoot, m_SpareRoot);
        if (newSecond != nullptr)
            ReleaseNode(newSecond, m_SpareSecond);
        if (newThird != nullptr)
            ReleaseNode(newThird, m_SpareThird);
        if (newLeaf != nullptr)
            ReleaseNode(newLeaf, m_SpareLeaf);
        return false;
    }

    if (newRoot != nullptr)
    {
        root = m_Windows[path.window] = newRoot;
        m_OverheadSize += kRootNodeOverhead;
    }
    if (newSecond != nullptr)
    {
        second = root->children[path.root] = newSecond;
        m_OverheadSize += kSecondLevelNodeOverhead;
    }
    if (newThird != nullptr)
    {
        third = second->children[path.second] = newThird;
        m_OverheadSize += kThirdLevelNodeOverhead;
    }
    if (newLeaf != nullptr)
    {
        leaf = third->children[path.third] = newLeaf;
        m_OverheadSize += kLeafNodeOverhead;
    }
    leaf->bits[path.word] |= path.mask;
    ++leaf->count;
    ++third->count;
    ++second->count;
    ++root->count;
    ++m_Count;
    return true;
}

bool AddressBitmap::Unregister(const void* ptr)
{
    Path path = PathOf(ptr);
    if (path.window >= static_cast<uintptr_t>(kWindowCount) || m_Windows == nullptr)
        return false;
    Root* root = m_Windows[path.window];
    SecondLevel* second = root != nullptr ? root->children[path.root] : nullptr;
    ThirdLevel* third = second != nullptr ? second->children[path.second] : nullptr;
    Leaf* leaf = third != nullptr ? third->children[path.third] : nullptr;
    if (leaf == nullptr || (leaf->bits[path.word] & path.mask) == 0)
        return false;

    leaf->bits[path.word] &= ~path.mask;
    --m_Count;
    if (--leaf->count == 0)
    {
        third->children[path.third] = nullptr;
        ReleaseNode(leaf, m_SpareLeaf);
        m_OverheadSize -= kLeafNodeOverhead;
    }
    if (--third->count == 0)
    {
        second->children[path.second] = nullptr;
        ReleaseNode(third, m_SpareThird);
        m_OverheadSize -= kThirdLevelNodeOverhead;
    }
    if (--second->count == 0)
    {
        root->children[path.root] = nullptr;
        ReleaseNode(second, m_SpareSecond);
        m_OverheadSize -= kSecondLevelNodeOverhead;
    }
    if (--root->count == 0)
    {
        m_Windows[path.window] = nullptr;
        ReleaseNode(root, m_SpareRoot);
        m_OverheadSize -= kRootNodeOverhead;
    }
    return true;
}

bool AddressBitmap::IsTrackable(const void* ptr)
{
    return PathOf(ptr).window < static_cast<uintptr_t>(kWindowCount);
}

void AddressBitmap::LogUntrackable(const void* ptr)
{
    char message[160];
    snprintf(message, sizeof(message),
             "Memory block at %p lies outside the address range that the allocator can track; the block is refused.", ptr);
    LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeErrorWithPlace, 0, 0, nullptr);
}

bool AddressBitmap::Contains(const void* ptr) const
{
    Path path = PathOf(ptr);
    if (path.window >= static_cast<uintptr_t>(kWindowCount) || m_Windows == nullptr)
        return false;
    const Root* root = m_Windows[path.window];
    if (root == nullptr)
        return false;
    const SecondLevel* second = root->children[path.root];
    if (second == nullptr)
        return false;
    const ThirdLevel* third = second->children[path.second];
    if (third == nullptr)
        return false;
    const Leaf* leaf = third->children[path.third];
    return leaf != nullptr && (leaf->bits[path.word] & path.mask) != 0;
}
