/*
 * Checks that an avatar constant is consistent before its indices are used, and builds the map
 * from one skeleton's nodes to another's by ID. Validation runs from the ground up: skeletons
 * first, then the pose and map sizes that depend on their node counts, then each stored index
 * against the count it points into. The first broken rule ends the run, with its place and reason
 * written to the caller's string. Absent parts count as having zero nodes, so indices into them
 * may only be -1.
 */
#include "Runtime/Animation/Animus/AvatarConstant.h"

#include "Runtime/Utilities/StringFormat.h"

namespace animus
{
namespace
{
// Each check returns true when its rule holds and otherwise returns through Fail, so calls can be
// chained with || and the message always belongs to the first failure.
class AvatarChecker
{
public:
    explicit AvatarChecker(core::string& field) : m_Field(field) {}

    // Always returns false, so a check can report and leave in one statement. A negative index
    // drops the brackets: "m_DefaultPose: ..." as against "m_HumanSkeletonIndexArray[1]: 9 is
    // neither -1 nor below the avatar skeleton node count 5".
    [[gnu::noinline, gnu::cold]] bool Fail(const char* where, int64_t index, const char* rule)
    {
        m_Field = index >= 0 ? Format("%s[%lld]: %s", where, (long long)index, rule) : Format("%s: %s", where, rule);
        return false;
    }

    // An index that is -1 (none) or below bound.
    bool Index(const char* where, int64_t index, int64_t value, uint32_t bound, const char* what)
    {
        // The comparison is made in 64 bits, so an unsigned entry of 4294967295 stays a large
        // number and is rejected instead of passing as -1. With a bound of 0 only -1 is accepted.
        if (value == -1 || (value >= 0 && value < int64_t(bound)))
            return true;
        return Fail(where, index, Format("%lld is neither -1 nor below the %s count %u", (long long)value, what, bound).c_str());
    }

    bool Skeleton(const char* where, const animus::Skeleton* skeleton)
    {
        // A skeleton is optional, so null passes; what depends on it is then checked against zero
        // nodes.
        if (skeleton == nullptr)
            return true;
        const uint32_t count = skeleton->m_NodeCount;
        // One null pointer out of two is the state the reading code leaves when the stored counts
        // differed. Nodes are also required whenever the count is not zero, since the loop below
        // reads them.
        if (skeleton->m_Node.IsNull() != skeleton->m_ID.IsNull() || (count != 0 && skeleton->m_Node.IsNull()))
            return Fail(where, -1, "its m_Node and m_ID counts differ");
        for (uint32_t i = 0; i < count; ++i)
        {
            const Node& node = skeleton->m_Node.Get()[i];
            // Parents must come before their children, so a single forward pass can rely on a
            // parent being done and no cycle is possible. Node 0 can only have -1; node 3 may name
            // 0, 1 or 2. More than one root is accepted.
            if (node.m_ParentId != -1 && (node.m_ParentId < 0 || uint32_t(node.m_ParentId) >= i))
                return Fail(where, i, Format("parent %d is neither -1 nor below the node's own index", node.m_ParentId).c_str());
            if (!Index(where, i, node.m_AxesId, skeleton->m_AxesArray.count, "axes"))
                return false;
        }
        return true;
    }

    bool Pose(const char* where, const SkeletonPose* pose, const animus::Skeleton* skeleton)
    {
        // A pose without a skeleton must be empty, and an empty pose for a skeleton with nodes
        // fails; only a null pose is exempt.
        const uint32_t nodes = skeleton != nullptr ? skeleton->m_NodeCount : 0;
        if (pose == nullptr || pose->m_X.count == nodes)
            return true;
        return Fail(where, -1, Format("%u transforms for %u skeleton nodes", pose->m_X.count, nodes).c_str());
    }

    bool Length(const char* where, uint32_t count, uint32_t nodes, const char* what)
    {
        if (count == 0 || count == nodes)
            return true;
        // The plural s comes from the format, so callers pass the singular: "3 entries for 5
        // avatar skeleton nodes".
        return Fail(where, -1, Format("%u entries for %u %ss", count, nodes, what).c_str());
    }

    template <class T>
    bool Indices(const char* where, const BlobArray<T>& array, uint32_t bound, const char* what)
    {
        for (uint32_t i = 0; i < array.count; ++i)
            if (!Index(where, i, int64_t(array[i]), bound, what))
                return false;
        return true;
    }

    // Taking the array by reference keeps its length in the type, so all N slots are checked, and
    // slots not in use must hold -1.
    template <uint32_t N>
    bool Indices(const char* where, const int32_t (&array)[N], uint32_t bound, const char* what)
    {
        for (uint32_t i = 0; i < N; ++i)
            if (!Index(where, i, array[i], bound, what))
                return false;
        return true;
    }

private:
    // Written only by Fail, so the caller's string keeps its old content when everything passes.
    core::string& m_Field;
};

uint32_t NodeCount(const Skeleton* skeleton)
{
    return skeleton != nullptr ? skeleton->m_NodeCount : 0;
}
} // namespace

// The output needs room for from.m_NodeCount entries. From IDs 102, 103, 104 to IDs 100 to 104
// gives 2, 3, 4; the other way round gives -1, -1, 0, 1, 2. The time taken grows with the product
// of both node counts.
void SkeletonBuildIndexArray(int32_t* indices, const Skeleton& from, const Skeleton& to)
{
    for (uint32_t i = 0; i < from.m_NodeCount; ++i)
    {
        indices[i] = -1;
        for (uint32_t j = 0; j < to.m_NodeCount; ++j)
            if (to.m_ID.Get()[j] == from.m_ID.Get()[i])
            {
                indices[i] = int32_t(j);
                // Stops at the first match, so with duplicate IDs the lowest index wins.
                break;
            }
    }
}

// Returns true when all rules hold; otherwise field names the first one broken.
bool ValidateAvatarConstant(const AvatarConstant& constant, core::string& field)
{
    AvatarChecker check(field);
    const Skeleton* avatar = constant.m_AvatarSkeleton.Get();
    const Skeleton* rootMotion = constant.m_RootMotionSkeleton.Get();
    const Human* human = constant.m_Human.Get();
    const Skeleton* humanSkeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    const uint32_t avatarNodes = NodeCount(avatar);
    const uint32_t humanNodes = NodeCount(humanSkeleton);

    // The skeletons go first because every later check uses their node counts as a bound.
    if (!check.Skeleton("m_AvatarSkeleton", avatar) || !check.Skeleton("m_RootMotionSkeleton", rootMotion) ||
        !check.Skeleton("m_Human.m_Skeleton", humanSkeleton))
        return false;
    if (!check.Pose("m_AvatarSkeletonPose", constant.m_AvatarSkeletonPose.Get(), avatar) ||
        !check.Pose("m_DefaultPose", constant.m_DefaultPose.Get(), avatar) ||
        !check.Pose("m_RootMotionSkeletonPose", constant.m_RootMotionSkeletonPose.Get(), rootMotion) ||
        (human != nullptr && !check.Pose("m_Human.m_SkeletonPose", human->m_SkeletonPose.Get(), humanSkeleton)))
        return false;
    // The maps indexed by a skeleton's nodes are empty or cover them all.
    if (!check.Length("m_HumanSkeletonReverseIndexArray", constant.m_HumanSkeletonReverseIndexArray.count, avatarNodes,
                      "avatar skeleton node") ||
        !check.Length("m_RootMotionSkeletonIndexArray", constant.m_RootMotionSkeletonIndexArray.count,
                      NodeCount(rootMotion), "root-motion skeleton node"))
        return false;
    // Each map is bounded by the skeleton its values point into, not the one it is indexed by: the
    // reverse map has one entry per avatar node but holds human nodes.
    if (!check.Indices("m_HumanSkeletonIndexArray", constant.m_HumanSkeletonIndexArray, avatarNodes, "avatar skeleton node") ||
        !check.Indices("m_HumanSkeletonReverseIndexArray", constant.m_HumanSkeletonReverseIndexArray, humanNodes,
                       "human skeleton node") ||
        !check.Index("m_RootMotionBoneIndex", -1, constant.m_RootMotionBoneIndex, avatarNodes, "avatar skeleton node") ||
        !check.Indices("m_RootMotionSkeletonIndexArray", constant.m_RootMotionSkeletonIndexArray, avatarNodes,
                       "avatar skeleton node"))
        return false;
    if (human == nullptr)
        return true;
    // Collider indices are bounded by the human's own collider count, so without colliders all of
    // them must be -1.
    if (!check.Indices("m_Human.m_HumanBoneIndex", human->m_HumanBoneIndex, humanNodes, "human skeleton node") ||
        !check.Indices("m_Human.m_ColliderIndex", human->m_ColliderIndex, human->m_ColliderArray.count, "collider"))
        return false;
    // Either hand may be absent; one that is present indexes the human skeleton, not the avatar's.
    if (const Hand* hand = human->m_LeftHand.Get())
        if (!check.Indices("m_Human.m_LeftHand.m_HandBoneIndex", hand->m_HandBoneIndex, humanNodes, "human skeleton node"))
            return false;
    if (const Hand* hand = human->m_RightHand.Get())
        if (!check.Indices("m_Human.m_RightHand.m_HandBoneIndex", hand->m_HandBoneIndex, humanNodes, "human skeleton node"))
            return false;
    return true;
}
} // namespace animus
