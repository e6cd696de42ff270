// A hierarchy block built directly over the TransformHierarchy layout, for
// tests and benchmarks of the code that walks the arrays. It has no owners
// and no dispatch queue slot: only poses, parents, the depth-first chain,
// subtree sizes, type flags and the change masks are real.
#pragma once

#include "Runtime/Transform/TransformHierarchy.h"

#include <cstdint>
#include <vector>

class TestHierarchyBlock
{
public:
    // parents[i] is the parent of node i (-1 for node 0); the nodes must be in
    // depth-first pre-order, so parents[i] is node i - 1 or one of its
    // ancestors. Every pose starts as the identity.
    explicit TestHierarchyBlock(const std::vector<int32_t>& parents)
        : m_Poses(parents.size())
        , m_Parents(parents)
        , m_SubtreeSizes(parents.size(), 1)
        , m_ChangeReceivers((parents.size() + 31) / 32, 0)
        , m_Owners(parents.size(), nullptr)
        , m_PendingFlags(parents.size(), 0)
        , m_TypeFlags(parents.size(), 0)
        , m_ChangedSystems(parents.size(), 0)
        , m_WatchingSystems(parents.size(), 0)
        , m_StructureWatchers(parents.size(), 0)
        , m_Next(parents.size())
        , m_Prev(parents.size())
    {
        const int32_t count = static_cast<int32_t>(parents.size());
        for (int32_t i = 0; i < count; ++i)
        {
            SetPose(i, Vector3f::zero, Quaternionf::identity, Vector3f::one);
            m_Next[i] = i + 1 < count ? i + 1 : -1;
            m_Prev[i] = i - 1;
            for (int32_t a = parents[i]; a >= 0; a = parents[a])
                ++m_SubtreeSizes[a];
        }
        m_Block = TransformHierarchy{};
        m_Block.capacity = static_cast<uint32_t>(count);
        m_Block.freeHead = -1;
        m_Block.localPoses = m_Poses.data();
        m_Block.parentIndex = m_Parents.data();
        m_Block.subtreeSize = m_SubtreeSizes.data();
        m_Block.changeReceivers = m_ChangeReceivers.data();
        m_Block.owners = m_Owners.data();
        m_Block.pendingFlags = m_PendingFlags.data();
        m_Block.queueSlot = -1;
        m_Block.changedSystems = m_ChangedSystems.data();
        m_Block.watchingSystems = m_WatchingSystems.data();
        m_Block.structureWatchers = m_StructureWatchers.data();
        m_Block.typeFlags = m_TypeFlags.data();
        m_Block.nextNode = m_Next.data();
        m_Block.prevNode = m_Prev.data();
    }

    // A chain of count nodes, each the child of the one before.
    static std::vector<int32_t> ChainParents(int count)
    {
        std::vector<int32_t> parents(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            parents[static_cast<size_t>(i)] = i - 1;
        return parents;
    }

    TestHierarchyBlock(const TestHierarchyBlock&) = delete;
    TestHierarchyBlock& operator=(const TestHierarchyBlock&) = delete;

    TransformHierarchy& Get() { return m_Block; }
    uint32_t Count() const { return m_Block.capacity; }

    void SetPose(int32_t node, const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
    {
        LocalPose& pose = m_Poses[static_cast<size_t>(node)];
        pose = LocalPose{{position.x, position.y, position.z, 0.0f},
                         {rotation.x, rotation.y, rotation.z, rotation.w},
                         {scale.x, scale.y, scale.z, 0.0f}};
    }

private:
    std::vector<LocalPose> m_Poses;
    std::vector<int32_t> m_Parents;
    std::vector<uint32_t> m_SubtreeSizes;
    std::vector<uint32_t> m_ChangeReceivers;
    std::vector<Transform*> m_Owners;
    std::vector<uint8_t> m_PendingFlags;
    std::vector<uint32_t> m_TypeFlags;
    std::vector<uint64_t> m_ChangedSystems;
    std::vector<uint64_t> m_WatchingSystems;
    std::vector<uint32_t> m_StructureWatchers;
    std::vector<int32_t> m_Next;
    std::vector<int32_t> m_Prev;
    TransformHierarchy m_Block;
};
