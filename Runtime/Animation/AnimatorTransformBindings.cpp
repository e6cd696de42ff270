/*
 * Connects the curves of a clip binding set to the transforms and properties they animate, and
 * writes evaluated values back through those connections. BuildControllerBindings resolves path
 * hashes, drops trailing constant curves on request, gathers records with their defaults and lays
 * them out in one block owned by the ControllerBindings. WriteTransformValues and
 * WriteBoundProperties then read value arrays in the order of those records. WatchBoundObjects is
 * a separate step after a build; from then on a destroyed object clears its own entries.
 * AvatarBindings do the same for humanoid bones, except that their build registers its own
 * watches.
 */
#include "Runtime/Animation/AnimatorTransformBindings.h"

#include "Runtime/Animation/Animus/AvatarConstant.h"
#include "Runtime/Animation/Animus/SkeletonPose.h"
#include "Runtime/Animation/ClipBindingSet.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Crc32.h"

#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

namespace animation
{
namespace
{
// Largest difference in a single component at which a constant curve still counts as equal to the
// value already there.
const float kTransformBindingsConstantTolerance = 1e-5f;
const float kTransformBindingsDegreesPerRadian = 57.295776f;
// Set together as soon as a binding has a transform; the scale bit joins them when a bound
// attribute is scale.
const uint32_t kTransformBindingsBoundBits = 3;
const uint32_t kTransformBindingsScaleBit = 8;

// Linear search in which the lowest node index wins. Gives -1 for a null skeleton, one without an
// ID table, or an unknown hash, and callers treat -1 as no node.
int32_t FindSkeletonNodeOfHash(const animus::Skeleton* skeleton, uint32_t hash)
{
    if (skeleton == nullptr || skeleton->m_ID.IsNull())
        return -1;
    for (uint32_t i = 0; i < skeleton->m_NodeCount; ++i)
        if (skeleton->m_ID[i] == hash)
            return int32_t(i);
    return -1;
}

// Walks depth first, a parent before its children and siblings in child order. Lookups that take
// the first entry of a path rely on this order when siblings share a name.
void CollectPathTransformsBelow(Transform& parent, uint32_t parentState, bool parentIsRoot,
                                const animus::Skeleton* skeleton, dynamic_array<PathTransform>& output)
{
    for (int i = 0; i < parent.GetChildrenCount(); ++i)
    {
        Transform* child = parent.GetChild(i);
        if (child == nullptr)
            continue;
        // The running state is handed down unfinished so that a child can extend it; the finished
        // CRC is taken separately for the entry's own path.
        const uint32_t state = ContinueTransformPathState(parentState, parentIsRoot, child->GetName());
        const uint32_t hash = CRC32End(state);
        output.push_back({child, hash, FindSkeletonNodeOfHash(skeleton, hash)});
        CollectPathTransformsBelow(*child, state, false, skeleton, output);
    }
}

// The skeleton nodes found structurally under transform, which plays node.
uint32_t ScoreSkeletonBelow(const animus::Skeleton& skeleton, int32_t node, Transform& transform, uint32_t state,
                            bool isRoot)
{
    // Counts matches over the whole subtree. A node whose parent did not match is not reached, so
    // a path hash found elsewhere in the hierarchy does not score.
    uint32_t matches = 0;
    // The search for each node starts at the child whose index is the number
    // of nodes matched so far at this level, not counting those further down.
    uint32_t levelMatches = 0;
    const int childCount = transform.GetChildrenCount();
    if (childCount == 0)
        return 0;
    for (uint32_t j = 0; j < skeleton.m_NodeCount; ++j)
    {
        if (skeleton.m_Node[j].m_ParentId != node)
            continue;
        // With three children and one match so far the search visits children 1, 2 and 0. When
        // children stand in node order the first try hits, and the wrap-around still finds them in
        // another order.
        const int start = int(levelMatches % uint32_t(childCount));
        for (int k = 0; k < childCount; ++k)
        {
            Transform* child = transform.GetChild((start + k) % childCount);
            if (child == nullptr)
                continue;
            const uint32_t childState = ContinueTransformPathState(state, isRoot, child->GetName());
            if (CRC32End(childState) == skeleton.m_ID[j])
            {
                // The total grows by the match and all matches beneath it, while levelMatches
                // grows by one, since it stands for a child position at this level.
                matches += 1 + ScoreSkeletonBelow(skeleton, int32_t(j), *child, childState, false);
                ++levelMatches;
                break;
            }
        }
    }
    return matches;
}

// Lists the transform itself first and then its descendants in depth-first order.
// FindBestCandidate depends on this both for its ties and for its early exit.
void CollectCandidates(Transform& transform, dynamic_array<Transform*>& output)
{
    output.push_back(&transform);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectCandidates(*child, output);
}

template<class Score>
Transform& FindBestCandidate(Transform& animatorTransform, Score score)
{
    dynamic_array<Transform*> candidates(kMemTempAlloc);
    CollectCandidates(animatorTransform, candidates);
    Transform* best = &animatorTransform;
    // Starting at 0 with a strict comparison means a candidate must score to replace the
    // animator's own transform, and that the earliest one wins a tie.
    uint32_t bestScore = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const uint32_t value = score(*candidates[i]);
        if (value > bestScore)
        {
            bestScore = value;
            best = candidates[i];
        }
        // No later candidate has enough transforms under it to do better.
        if (bestScore >= candidates.size() - i - 1)
            break;
    }
    return *best;
}

// A quaternion has four values; position, scale and Euler angles have three. KeptBindingCount
// steps through the packed constants by this count, so it must agree with what ReadLocalAttribute
// writes.
uint32_t TransformAttributeValueCount(uint32_t attribute)
{
    return attribute == kTransformBindingRotation ? 4u : 3u;
}

// The value of attribute from a local position, rotation and scale (Euler
// in degrees).
void ReadLocalAttribute(const Vector3f& p, const Quaternionf& q, const Vector3f& s, uint32_t attribute,
                        float* values)
{
    switch (attribute)
    {
        case kTransformBindingPosition:
            values[0] = p.x, values[1] = p.y, values[2] = p.z;
            break;
        case kTransformBindingRotation:
            values[0] = q.x, values[1] = q.y, values[2] = q.z, values[3] = q.w;
            break;
        case kTransformBindingScale:
            values[0] = s.x, values[1] = s.y, values[2] = s.z;
            break;
        default:
        {
            // Reached for Euler bindings: the angles are converted from radians, since the
            // constants they are compared with are in degrees.
            const Vector3f e = QuaternionToEuler(q) * kTransformBindingsDegreesPerRadian;
            values[0] = e.x, values[1] = e.y, values[2] = e.z;
            break;
        }
    }
}

// The transform's current value of attribute (Euler in degrees).
void ReadTransformAttribute(const Transform& transform, uint32_t attribute, float* values)
{
    ReadLocalAttribute(transform.GetLocalPosition(), transform.GetLocalRotation(), transform.GetLocalScale(),
                       attribute, values);
}

// A node's default local transform; false without one.
bool DefaultPoseOfNode(const animus::AvatarConstant& avatar, int32_t node, Vector3f& p, Quaternionf& q, Vector3f& s)
{
    // On failure the outputs are left as they were, so a caller can fill in fallback values
    // beforehand.
    const animus::SkeletonPose* pose = avatar.m_DefaultPose.Get();
    if (pose == nullptr || node < 0 || uint32_t(node) >= pose->m_X.count)
        return false;
    const animus::xform& x = pose->m_X[uint32_t(node)];
    p = Vector3f(x.t.x, x.t.y, x.t.z);
    q = Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w);
    s = Vector3f(x.s.x, x.s.y, x.s.z);
    return true;
}

// The kept count over readers: read(i, attribute, values) gives binding i's
// current value, false when it has none (skipped over).
template<class Read>
uint32_t KeptBindingCount(const ClipBindingSet& set, Read read)
{
    // The animated bindings come first in the set and are kept without a test; the constant ones
    // follow, with their values packed one after another in constantValues.
    const uint32_t first = set.animatedTransformCount;
    uint32_t kept = first;
    uint32_t valueIndex = 0;
    for (uint32_t i = first; i < set.transformBindingCount; ++i)
    {
        const uint32_t attribute = set.transformBindings[i].attribute;
        const uint32_t count = TransformAttributeValueCount(attribute);
        // A binding whose values would run past the constants ends the scan, leaving the count
        // found so far.
        if (valueIndex + count > set.constantValueCount)
            break;
        const float* constant = set.constantValues + valueIndex;
        // Advanced before the reader is asked, so that a skipped binding does not shift the
        // constants of those after it.
        valueIndex += count;
        float current[4] = {};
        if (!read(i, attribute, current))
            continue;
        for (uint32_t k = 0; k < count; ++k)
            if (std::fabs(current[k] - constant[k]) > kTransformBindingsConstantTolerance)
            {
                // The result is a prefix length, so a differing binding also keeps the ones before
                // it. With two animated bindings and constants at 2 to 5, a difference at 4 alone
                // gives 5: bindings 2 and 3 stay and 5 is dropped.
                kept = i + 1;
                break;
            }
    }
    return kept;
}
} // namespace

// Extends a parent's running CRC by one path step. Children of the root start afresh without a
// slash, so the root's own name is not part of a path: Hips under the root hashes as "Hips", and
// Spine under it as "Hips/Spine".
uint32_t ContinueTransformPathState(uint32_t parentState, bool parentIsRoot, const char* childName)
{
    uint32_t state = parentState;
    if (parentIsRoot)
        state = CRC32Begin();
    else
        state = CRC32Update(state, "/", 1);
    return CRC32Update(state, childName, std::strlen(childName));
}

void CollectPathTransforms(Transform& root, const animus::Skeleton* skeleton, dynamic_array<PathTransform>& output)
{
    // The root is entered under hash 0, which is how a binding with path 0 finds it. Entries are
    // appended; the output is not cleared first.
    output.push_back({&root, 0u, FindSkeletonNodeOfHash(skeleton, 0u)});
    CollectPathTransformsBelow(root, CRC32Begin(), true, skeleton, output);
}

Transform& FindAvatarRoot(Transform& animatorTransform, const animus::Skeleton* skeleton)
{
    // Without nodes, parents or IDs there is nothing to score, so the animator's own transform
    // serves as the root.
    if (skeleton == nullptr || skeleton->m_NodeCount == 0 || skeleton->m_Node.IsNull() || skeleton->m_ID.IsNull())
        return animatorTransform;
    return FindBestCandidate(animatorTransform, [skeleton](Transform& candidate) {
        // The candidate stands in for node 0 and its name is not checked. Paths restart at it, so
        // the same skeleton can be found at any depth below the animator.
        return ScoreSkeletonBelow(*skeleton, 0, candidate, CRC32Begin(), true);
    });
}

Transform& FindAvatarRootByNames(Transform& animatorTransform, const uint32_t* nameIDs, uint32_t nameIDCount)
{
    if (nameIDs == nullptr || nameIDCount == 0)
        return animatorTransform;
    // Scores direct children by the hash of the bare name, not of a path, so deeper descendants
    // add nothing to a candidate's score.
    return FindBestCandidate(animatorTransform, [nameIDs, nameIDCount](Transform& candidate) {
        uint32_t score = 0;
        for (int i = 0; i < candidate.GetChildrenCount(); ++i)
        {
            Transform* child = candidate.GetChild(i);
            if (child == nullptr)
                continue;
            const char* name = child->GetName();
            const uint32_t hash = ComputeCRC32(name, std::strlen(name));
            for (uint32_t k = 0; k < nameIDCount; ++k)
                if (nameIDs[k] == hash)
                    ++score;
        }
        return score;
    });
}

// Compares the constants with what the transforms hold now. boundTransforms needs an entry for
// each transform binding of the set; a null entry is passed over and does not by itself keep its
// binding.
uint32_t ComputeKeptTransformBindingCount(const ClipBindingSet& set, Transform* const* boundTransforms)
{
    return KeptBindingCount(set, [boundTransforms](uint32_t i, uint32_t attribute, float* values) {
        if (boundTransforms[i] == nullptr)
            return false;
        ReadTransformAttribute(*boundTransforms[i], attribute, values);
        return true;
    });
}

// The same count for an avatar without a transform hierarchy: the constants are compared with the
// default pose of the node each path names, and a path without a node is passed over.
uint32_t ComputeKeptTransformBindingCount(const ClipBindingSet& set, const animus::AvatarConstant& avatar)
{
    const animus::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    return KeptBindingCount(set, [&set, &avatar, skeleton](uint32_t i, uint32_t attribute, float* values) {
        const int32_t node = skeleton != nullptr ? animus::SkeletonFindNode(*skeleton, set.transformBindings[i].path) : -1;
        Vector3f p, scale;
        Quaternionf q;
        if (!DefaultPoseOfNode(avatar, node, p, q, scale))
            return false;
        ReadLocalAttribute(p, q, scale, attribute, values);
        return true;
    });
}

void CollectExposedTransforms(Transform& avatarRoot, const animus::AvatarConstant& avatar,
                              dynamic_array<PathTransform>& output)
{
    const animus::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const animus::BlobArray<uint32_t>& names = avatar.m_SkeletonNameIDArray;
    // Looks at direct children only, matched by bare name: without a hierarchy the exposed
    // transforms are expected right under the root.
    for (int i = 0; i < avatarRoot.GetChildrenCount(); ++i)
    {
        Transform* child = avatarRoot.GetChild(i);
        if (child == nullptr)
            continue;
        const char* name = child->GetName();
        const uint32_t hash = ComputeCRC32(name, std::strlen(name));
        for (uint32_t k = 0; k < names.count; ++k)
            if (names[k] == hash)
            {
                // The node of the name's index: the binding paths carry that
                // node's path hash.
                const bool hasNode = skeleton != nullptr && k < skeleton->m_NodeCount && !skeleton->m_ID.IsNull();
                // The node is the name's index even when the skeleton has no such node, so users
                // of skeletonNode must check it against the node count. The hash is 0 in that
                // case.
                output.push_back({child, hasNode ? skeleton->m_ID.Get()[k] : 0u, int32_t(k)});
                break;
            }
    }
}

namespace
{
// What BuildControllerBindings gathers before it lays it out.
struct BuiltControllerBindings
{
    dynamic_array<TransformBindingRecord32> transformBindings{kMemTempAlloc};
    dynamic_array<ControllerBindings::ExposedTransform> exposedTransforms{kMemTempAlloc};
    dynamic_array<BoundCurve> floatBindings{kMemTempAlloc};
    dynamic_array<BoundCurve> objectBindings{kMemTempAlloc};
    // The defaults are split by kind, in the order of the records of that kind, so a value index
    // picks both the evaluated value and its default.
    dynamic_array<Vector3f> defaultPositions{kMemTempAlloc};
    dynamic_array<Quaternionf> defaultRotations{kMemTempAlloc};
    dynamic_array<Vector3f> defaultScales{kMemTempAlloc};
    dynamic_array<float> defaultFloats{kMemTempAlloc};
    dynamic_array<InstanceID> defaultObjects{kMemTempAlloc};
    // Three slots per skeleton node for position, rotation and scale. A slot holds the index into
    // the values of its kind, or -1 when no binding plays it.
    dynamic_array<int32_t> nodeValues{kMemTempAlloc};
};

// The block's arrays are freed with it, never destroyed one by one.
static_assert(std::is_trivially_destructible_v<TransformBindingRecord32> &&
                  std::is_trivially_destructible_v<ControllerBindings::ExposedTransform> &&
                  std::is_trivially_destructible_v<BoundCurve> && std::is_trivially_destructible_v<Vector3f> &&
                  std::is_trivially_destructible_v<Quaternionf>,
              "controller bindings block elements");

// Rounds the offset up to the alignment, returns that place and moves past the bytes. From offset
// 13, an alignment of 8 and 12 bytes give place 16 and leave the offset at 28.
size_t ReserveInBlock(size_t& offset, size_t align, size_t bytes)
{
    offset = (offset + align - 1) / align * align;
    const size_t at = offset;
    offset += bytes;
    return at;
}

// An empty array takes no bytes, though its alignment may still move the offset.
template<class T>
size_t ReserveArray(size_t& offset, const dynamic_array<T>& source)
{
    return ReserveInBlock(offset, alignof(T), sizeof(T) * source.size());
}

template<class T>
void FillArray(char* block, size_t at, const dynamic_array<T>& source, BindingBlockArray<T>& target)
{
    target.count = uint32_t(source.size());
    target.elements = source.empty() ? nullptr : reinterpret_cast<T*>(block + at);
    // Copy-constructs into raw memory, so at must be the place ReserveArray returned for this same
    // source.
    for (size_t i = 0; i < source.size(); ++i)
        new (target.elements + i) T(source[i]);
}

// One 64-byte aligned block for every array, filled in place; nothing bound
// when it cannot be had.
void LayOutControllerBindings(const BuiltControllerBindings& built, ControllerBindings& bindings)
{
    // The first pass only measures. Each place is kept and used again in the filling pass, so an
    // array added here needs its reservation, its FillArray call and its reset in
    // ReleaseControllerBindings.
    size_t offset = 0;
    const size_t transforms = ReserveArray(offset, built.transformBindings);
    const size_t exposed = ReserveArray(offset, built.exposedTransforms);
    const size_t floats = ReserveArray(offset, built.floatBindings);
    const size_t objects = ReserveArray(offset, built.objectBindings);
    const size_t positions = ReserveArray(offset, built.defaultPositions);
    const size_t rotations = ReserveArray(offset, built.defaultRotations);
    const size_t scales = ReserveArray(offset, built.defaultScales);
    const size_t floatDefaults = ReserveArray(offset, built.defaultFloats);
    const size_t objectDefaults = ReserveArray(offset, built.defaultObjects);
    const size_t nodes = ReserveArray(offset, built.nodeValues);
    // Nothing was gathered, so no block is allocated and the arrays stay empty as the release left
    // them.
    if (offset == 0)
        return;
    char* block = static_cast<char*>(bindings.allocator.Allocate(offset, kControllerBindingsBlockAlignment));
    if (block == nullptr)
    {
        // These were set while gathering, before the block was asked for. They are taken back so
        // that they do not describe records that were not stored.
        bindings.rootPositionIndex = bindings.rootRotationIndex = bindings.rootScaleIndex = -1;
        bindings.transformBits = 0;
        bindings.constantCurvesSkipped = false;
        return;
    }
    bindings.block = block;
    FillArray(block, transforms, built.transformBindings, bindings.transformBindings);
    FillArray(block, exposed, built.exposedTransforms, bindings.exposedTransforms);
    FillArray(block, floats, built.floatBindings, bindings.floatBindings);
    FillArray(block, objects, built.objectBindings, bindings.objectBindings);
    FillArray(block, positions, built.defaultPositions, bindings.defaultPositions);
    FillArray(block, rotations, built.defaultRotations, bindings.defaultRotations);
    FillArray(block, scales, built.defaultScales, bindings.defaultScales);
    FillArray(block, floatDefaults, built.defaultFloats, bindings.defaultFloats);
    FillArray(block, objectDefaults, built.defaultObjects, bindings.defaultObjects);
    FillArray(block, nodes, built.nodeValues, bindings.nodeValues);
}
} // namespace

// Returns the bindings to their empty state, ready for another build. Both the build and the
// destructor go through here.
void ReleaseControllerBindings(ControllerBindings& bindings)
{
    // Comes before the block is freed, because the destroy callback walks the arrays inside it.
    StopWatchingBoundObjects(bindings);
    if (bindings.block != nullptr)
        bindings.allocator.Deallocate(bindings.block);
    bindings.block = nullptr;
    // The arrays are views into the block and would dangle if they kept their pointers.
    bindings.transformBindings = {};
    bindings.exposedTransforms = {};
    bindings.floatBindings = {};
    bindings.objectBindings = {};
    bindings.defaultPositions = {};
    bindings.defaultRotations = {};
    bindings.defaultScales = {};
    bindings.defaultFloats = {};
    bindings.defaultObjects = {};
    bindings.nodeValues = {};
    bindings.rootPositionIndex = bindings.rootRotationIndex = bindings.rootScaleIndex = -1;
    bindings.transformBits = 0;
    bindings.constantCurvesSkipped = false;
    bindings.droppedTransformBindings = 0;
}

void BuildControllerBindings(const ClipBindingSet& set, Transform& avatarRoot, GenericAnimationBindingCache& cache,
                             bool optimizeConstantCurves, ControllerBindings& bindings,
                             const animus::AvatarConstant* optimizedAvatar, const AvatarBindings* humanBones,
                             const animus::Skeleton* skeleton)
{
    // Drops an earlier build along with its watches, so WatchBoundObjects has to be called again
    // after each build.
    ReleaseControllerBindings(bindings);
    // Gathered first, then laid out in the block.
    BuiltControllerBindings built;
    // An avatar without hierarchy brings its own skeleton, which replaces the one passed in.
    if (optimizedAvatar != nullptr)
        skeleton = optimizedAvatar->m_AvatarSkeleton.Get();
    dynamic_array<PathTransform> transforms(kMemTempAlloc);
    if (optimizedAvatar != nullptr)
        CollectExposedTransforms(avatarRoot, *optimizedAvatar, transforms);
    else
        CollectPathTransforms(avatarRoot, skeleton, transforms);
    // The first entry of a path wins. The pointer refers into transforms, which is complete by now
    // and does not grow again.
    auto entryOfPath = [&transforms](uint32_t hash) -> const PathTransform* {
        for (const PathTransform& entry : transforms)
            if (entry.pathHash == hash)
                return &entry;
        return nullptr;
    };
    auto transformOfPath = [&entryOfPath](uint32_t hash) -> Transform* {
        const PathTransform* entry = entryOfPath(hash);
        return entry != nullptr ? entry->transform : nullptr;
    };
    // Without an ID table no node can be matched, so the node table stays empty.
    const uint32_t tableNodes = skeleton != nullptr && !skeleton->m_ID.IsNull() ? skeleton->m_NodeCount : 0;
    built.nodeValues.resize_initialized(size_t(tableNodes) * 3, -1);

    // Without a hierarchy no transform record is bound: the skeleton pose
    // carries the transform values, and their defaults are the avatar's.
    dynamic_array<Transform*> bound(kMemTempAlloc);
    for (uint32_t i = 0; i < set.transformBindingCount; ++i)
    {
        Transform* transform = optimizedAvatar != nullptr ? nullptr : transformOfPath(set.transformBindings[i].path);
        // Transforms that the humanoid bones drive are not bound a second time here. Their records
        // remain, with a null transform, so that the value indices after them do not move.
        if (transform != nullptr && humanBones != nullptr)
            for (Transform* bone : humanBones->transforms)
                if (bone == transform)
                {
                    transform = nullptr;
                    break;
                }
        // Pushed for null too: bound is indexed by binding number, here and in
        // ComputeKeptTransformBindingCount.
        bound.push_back(transform);
    }
    // Bindings from this number on get no record. Without the optimization, or with no transform
    // bindings, the full count stays.
    uint32_t kept = set.transformBindingCount;
    if (optimizeConstantCurves && set.transformBindingCount > 0)
        kept = optimizedAvatar != nullptr ? ComputeKeptTransformBindingCount(set, *optimizedAvatar)
                                          : ComputeKeptTransformBindingCount(set, bound.data());
    const animus::Skeleton* avatarSkeleton =
        optimizedAvatar != nullptr ? optimizedAvatar->m_AvatarSkeleton.Get() : nullptr;
    if (optimizedAvatar != nullptr)
    {
        // A node is marked for scale when a scale curve names it; the mark
        // passes down to its descendants (parents come first in node order).
        const uint32_t nodeCount = avatarSkeleton != nullptr ? avatarSkeleton->m_NodeCount : 0;
        dynamic_array<uint8_t> marks(kMemTempAlloc);
        marks.resize_initialized(nodeCount, 0);
        for (uint32_t i = 0; i < set.transformBindingCount && nodeCount > 0; ++i)
            if (set.transformBindings[i].attribute == kTransformBindingScale)
            {
                const int32_t node = animus::SkeletonFindNode(*avatarSkeleton, set.transformBindings[i].path);
                if (node >= 0 && uint32_t(node) < nodeCount)
                    marks[uint32_t(node)] = 1;
            }
        for (uint32_t n = 0; n < nodeCount && !avatarSkeleton->m_Node.IsNull(); ++n)
        {
            const int32_t parent = avatarSkeleton->m_Node.Get()[n].m_ParentId;
            // Passing marks down takes one sweep: a scale curve on node 1 marks its child 2, and
            // node 2 then marks its own child 5.
            if (parent >= 0 && uint32_t(parent) < n && marks[uint32_t(parent)] != 0)
                marks[n] = 1;
        }
        for (const PathTransform& entry : transforms)
        {
            // The range check matters because an exposed entry's node is an index into the name
            // list, which may be longer than the skeleton.
            const bool scale = entry.skeletonNode >= 0 && uint32_t(entry.skeletonNode) < nodeCount &&
                               marks[uint32_t(entry.skeletonNode)] != 0;
            built.exposedTransforms.push_back({entry.transform, entry.skeletonNode, scale});
        }
    }

    // Each kind counts separately because its values lie in an array of their own. Position,
    // rotation, position, scale get the indices 0, 0, 1, 0.
    int32_t positions = 0, rotations = 0, scales = 0;
    for (uint32_t i = 0; i < kept; ++i)
    {
        TransformBindingRecord32 record = {};
        record.attribute = set.transformBindings[i].attribute;
        record.transform = bound[i];
        int32_t index = -1;
        int32_t* rootIndex = nullptr;
        switch (record.attribute)
        {
            case kTransformBindingPosition:
                index = positions++;
                rootIndex = &bindings.rootPositionIndex;
                break;
            case kTransformBindingRotation:
            case kTransformBindingEuler:
                // Euler bindings share the rotation counter, since their evaluated values are
                // written as quaternions too.
                index = rotations++;
                rootIndex = &bindings.rootRotationIndex;
                break;
            case kTransformBindingScale:
                index = scales++;
                rootIndex = &bindings.rootScaleIndex;
                break;
            default:
                break;
        }
        // The node the binding plays: its transform's, or without a
        // hierarchy its path's.
        if (tableNodes > 0 && index >= 0)
        {
            int32_t node = -1;
            // A positive tableNodes implies that skeleton is not null.
            if (optimizedAvatar != nullptr)
                node = animus::SkeletonFindNode(*skeleton, set.transformBindings[i].path);
            else if (record.transform != nullptr)
                if (const PathTransform* entry = entryOfPath(set.transformBindings[i].path))
                    node = entry->skeletonNode;
            // The slot order within a node is position 0, rotation or Euler 1, scale 2.
            const int32_t kind = record.attribute == kTransformBindingPosition ? 0
                                 : record.attribute == kTransformBindingScale  ? 2
                                                                                : 1;
            // The rotation of node 4 lands in slot 4 * 3 + 1 = 13. If two bindings play the same
            // node and kind, the later one stays.
            if (node >= 0 && uint32_t(node) < tableNodes)
                built.nodeValues[size_t(node) * 3 + size_t(kind)] = index;
        }
        if (record.transform != nullptr)
        {
            bindings.transformBits |= kTransformBindingsBoundBits;
            if (record.attribute == kTransformBindingScale)
                bindings.transformBits |= kTransformBindingsScaleBit;
            // Notes which values move the avatar root itself, as opposed to a transform below it.
            if (record.transform == &avatarRoot && rootIndex != nullptr)
                *rootIndex = index;
            // The default is the value the transform holds at build time. An Euler binding stores
            // its default as a quaternion among the rotations.
            if (record.attribute == kTransformBindingPosition)
                built.defaultPositions.push_back(record.transform->GetLocalPosition());
            else if (record.attribute == kTransformBindingScale)
                built.defaultScales.push_back(record.transform->GetLocalScale());
            else
                built.defaultRotations.push_back(record.transform->GetLocalRotation());
        }
        else
        {
            // An unbound record still adds a default, or the later ones would no longer line up
            // with their indices. These neutral values stand when the avatar has no pose for the
            // node.
            Vector3f p(0.0f, 0.0f, 0.0f), scale(1.0f, 1.0f, 1.0f);
            Quaternionf q(0.0f, 0.0f, 0.0f, 1.0f);
            if (optimizedAvatar != nullptr && avatarSkeleton != nullptr)
                DefaultPoseOfNode(*optimizedAvatar, animus::SkeletonFindNode(*avatarSkeleton, set.transformBindings[i].path),
                                  p, q, scale);
            if (record.attribute == kTransformBindingPosition)
                built.defaultPositions.push_back(p);
            else if (record.attribute == kTransformBindingScale)
                built.defaultScales.push_back(scale);
            else
                built.defaultRotations.push_back(q);
        }
        built.transformBindings.push_back(record);
    }
    // True when the optimization was on and no constant binding had to be kept; a single differing
    // constant makes it false.
    bindings.constantCurvesSkipped = optimizeConstantCurves && kept == set.animatedTransformCount;
    bindings.droppedTransformBindings = set.transformBindingCount - kept;

    for (uint32_t i = 0; i < set.floatBindingCount; ++i)
    {
        BoundCurve curve;
        if (Transform* target = transformOfPath(set.floatBindings[i].path))
            cache.BindFloatCurve(set.floatBindings[i], *target, curve);
        // Stored even when no target was found, so that entry i keeps matching float value i. An
        // unbound curve gets 0 as its default.
        built.floatBindings.push_back(curve);
        built.defaultFloats.push_back(curve.kind != kBoundCurveNone ? GenericAnimationBindingCache::GetBoundFloat(curve)
                                                                       : 0.0f);
    }
    for (uint32_t i = 0; i < set.objectBindingCount; ++i)
    {
        BoundCurve curve;
        if (Transform* target = transformOfPath(set.objectBindings[i].path))
            cache.BindObjectCurve(set.objectBindings[i], *target, curve);
        // As with the floats, an unbound curve keeps its place, here with no object as the
        // default.
        built.objectBindings.push_back(curve);
        built.defaultObjects.push_back(
            curve.kind != kBoundCurveNone ? GenericAnimationBindingCache::GetBoundObject(curve) : kInstanceIDNone);
    }
    // Comes last, because the block is sized from the finished arrays.
    LayOutControllerBindings(built, bindings);
}

// Applies evaluated values to the bound transforms. The value arrays must hold an entry for each
// record of their kind, in record order and counting the unbound ones. A null excluded leaves no
// bound transform out.
void WriteTransformValues(const ControllerBindings& bindings, const Vector3f* positions, const Quaternionf* rotations,
                          const Vector3f* scales, const Transform* excluded, uint64_t extraSystems)
{
    size_t position = 0, rotation = 0, scale = 0;
    for (const TransformBindingRecord32& record : bindings.transformBindings)
    {
        Transform* transform = record.transform != excluded ? record.transform : nullptr;
        switch (record.attribute)
        {
            case kTransformBindingPosition:
                if (transform != nullptr)
                    transform->SetLocalPosition(positions[position], extraSystems);
                // Counted for excluded and unbound records as well. If the first of two position
                // records is excluded, the second still reads positions[1].
                ++position;
                break;
            case kTransformBindingRotation:
            case kTransformBindingEuler:
                if (transform != nullptr)
                    transform->SetLocalRotation(rotations[rotation], extraSystems);
                ++rotation;
                break;
            case kTransformBindingScale:
                if (transform != nullptr)
                    transform->SetLocalScale(scales[scale], extraSystems);
                ++scale;
                break;
            default:
                break;
        }
    }
}

namespace
{
// Tells a target once per run of consecutive changed values that belong to
// it: when a changed value belongs to another object than the previous
// changed one. Unchanged values between two of one target's changes do not
// end its run. lastChanged carries over from one sequence to the next.
template<class Write>
void WriteBoundRuns(const BindingBlockArray<BoundCurve>& curves, Object*& lastChanged, Write write)
{
    for (size_t i = 0; i < curves.size(); ++i)
    {
        const BoundCurve& curve = curves[i];
        // An unbound curve, or a write that reports no change, neither starts nor ends a run.
        if (curve.kind == kBoundCurveNone || !write(curve, i))
            continue;
        Object* target = curve.targetObject;
        if (target == nullptr)
            continue;
        // The previous target is told once its run is over, with the values of that run already
        // written. Changes on A, A, B, A tell A and then B here and leave the last A to the
        // caller.
        if (lastChanged != nullptr && target != lastChanged)
            GenericAnimationBindingCache::NotifyAnimated(*lastChanged);
        lastChanged = target;
    }
}
} // namespace

void WriteBoundProperties(const ControllerBindings& bindings, const float* floats, const InstanceID* objects)
{
    // The floats and then the object references, as one sequence.
    Object* lastChanged = nullptr;
    // Either array may be null, and its curves are then skipped. When a run of floats and the
    // first changed reference share a target, that target is told once for both.
    if (floats != nullptr)
        WriteBoundRuns(bindings.floatBindings, lastChanged, [floats](const BoundCurve& curve, size_t i) {
            return GenericAnimationBindingCache::SetBoundFloat(curve, floats[i]);
        });
    if (objects != nullptr)
        WriteBoundRuns(bindings.objectBindings, lastChanged, [objects](const BoundCurve& curve, size_t i) {
            return GenericAnimationBindingCache::SetBoundObject(curve, objects[i]);
        });
    // The last run has no successor to end it, so its target is told here; if nothing changed,
    // nobody is.
    if (lastChanged != nullptr)
        GenericAnimationBindingCache::NotifyAnimated(*lastChanged);
}

ControllerBindings::~ControllerBindings()
{
    // Registered callbacks carry this object's address, so they have to be removed before it goes
    // away.
    ReleaseControllerBindings(*this);
}

namespace
{
void OnBoundObjectEvent(void* userData, Object* sender, int eventKind)
{
    // Event kind 2: the object is being destroyed.
    if (eventKind != 2 || sender == nullptr)
        return;
    ControllerBindings& bindings = *static_cast<ControllerBindings*>(userData);
    // Clears the pointers while the object still exists, so that later writes pass over its
    // entries.
    ClearBoundObject(bindings, sender);
    dynamic_array<InstanceID>& watched = bindings.watchedObjects;
    for (size_t i = 0; i < watched.size(); ++i)
        if (watched[i] == sender->GetInstanceID())
        {
            // The order of the watched list has no meaning, so the last ID fills the gap. An ID is
            // listed at most once, which lets the loop stop here.
            watched[i] = watched.back();
            watched.pop_back();
            break;
        }
}

void WatchBoundObject(ControllerBindings& bindings, Object* object)
{
    if (object == nullptr)
        return;
    // The ID is kept instead of the pointer, so that StopWatchingBoundObjects can tell whether the
    // object still exists.
    const InstanceID id = object->GetInstanceID();
    // An object often has several curves. One registration is enough, because ClearBoundObject
    // clears all its entries at once.
    for (InstanceID watched : bindings.watchedObjects)
        if (watched == id)
            return;
    bindings.watchedObjects.push_back(id);
    GetEventManager().AddEvent(*object, &OnBoundObjectEvent, &bindings);
}
} // namespace

// Call this after BuildControllerBindings. The address of bindings is handed to the event manager,
// so the object must stay where it is until StopWatchingBoundObjects has run.
void WatchBoundObjects(ControllerBindings& bindings)
{
    for (const TransformBindingRecord32& record : bindings.transformBindings)
        WatchBoundObject(bindings, record.transform);
    for (const ControllerBindings::ExposedTransform& exposed : bindings.exposedTransforms)
        WatchBoundObject(bindings, exposed.transform);
    for (const BoundCurve& curve : bindings.floatBindings)
        WatchBoundObject(bindings, curve.targetObject);
    for (const BoundCurve& curve : bindings.objectBindings)
        WatchBoundObject(bindings, curve.targetObject);
}

void StopWatchingBoundObjects(ControllerBindings& bindings)
{
    // An ID that is no longer in the registry belongs to an object that is gone and is skipped.
    // Removal names the same callback and user data as the registration did.
    for (InstanceID id : bindings.watchedObjects)
        if (Object* object = FindObjectInRegistry(id))
            GetEventManager().RemoveEvent(*object, &OnBoundObjectEvent, &bindings);
    bindings.watchedObjects.clear();
}

// Entries are emptied in place and not removed, because the writers match values to records by
// position.
void ClearBoundObject(ControllerBindings& bindings, const Object* object)
{
    for (TransformBindingRecord32& record : bindings.transformBindings)
        if (record.transform == object)
            record.transform = nullptr;
    for (ControllerBindings::ExposedTransform& exposed : bindings.exposedTransforms)
        if (exposed.transform == object)
            exposed.transform = nullptr;
    auto clear = [object](const BindingBlockArray<BoundCurve>& curves) {
        for (BoundCurve& curve : curves)
            if (curve.targetObject == object)
                curve = BoundCurve();
    };
    clear(bindings.floatBindings);
    clear(bindings.objectBindings);
}

namespace
{
// The counterpart of OnBoundObjectEvent for humanoid bones: it nulls the transform but leaves the
// node's bind position and rotation, which are not used without it.
void OnAvatarBoundTransformEvent(void* userData, Object* sender, int eventKind)
{
    if (eventKind != 2 || sender == nullptr)
        return;
    AvatarBindings& bindings = *static_cast<AvatarBindings*>(userData);
    for (Transform*& transform : bindings.transforms)
        if (transform == sender)
            transform = nullptr;
    dynamic_array<InstanceID>& watched = bindings.watchedObjects;
    for (size_t i = 0; i < watched.size(); ++i)
        if (watched[i] == sender->GetInstanceID())
        {
            watched[i] = watched.back();
            watched.pop_back();
            break;
        }
}
} // namespace

AvatarBindings::~AvatarBindings()
{
    // The watches hold the address of this object and must not outlive it.
    ReleaseAvatarBindings(*this);
}

void ReleaseAvatarBindings(AvatarBindings& bindings)
{
    // Goes by ID like StopWatchingBoundObjects, so transforms destroyed in the meantime are passed
    // over.
    for (InstanceID id : bindings.watchedObjects)
        if (Object* object = FindObjectInRegistry(id))
            GetEventManager().RemoveEvent(*object, &OnAvatarBoundTransformEvent, &bindings);
    bindings.watchedObjects.clear();
    bindings.transforms.clear();
    bindings.bindPositions.clear();
    bindings.bindRotations.clear();
    bindings.flags = 0;
}

void BuildAvatarBindings(Transform& avatarRoot, const animus::AvatarConstant& avatar, AvatarBindings& bindings)
{
    // Done before the checks, so an avatar without a human skeleton leaves the bindings empty, not
    // as an earlier build set them.
    ReleaseAvatarBindings(bindings);
    const animus::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const animus::Human* human = avatar.m_Human.Get();
    const animus::Skeleton* humanSkeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    if (skeleton == nullptr || skeleton->m_NodeCount == 0 || skeleton->m_Node.IsNull() || humanSkeleton == nullptr ||
        humanSkeleton->m_NodeCount == 0)
        return;
    const uint32_t nodeCount = skeleton->m_NodeCount;
    // Marks the avatar nodes that need a transform: those the human skeleton maps to, and the
    // chain from the first bone up to the top.
    dynamic_array<uint8_t> needed(kMemTempAlloc);
    needed.resize_initialized(nodeCount, 0);
    const animus::BlobArray<int32_t>& humanNodes = avatar.m_HumanSkeletonIndexArray;
    for (uint32_t i = 0; i < humanNodes.count; ++i)
        if (humanNodes[i] >= 0 && uint32_t(humanNodes[i]) < nodeCount)
            needed[uint32_t(humanNodes[i])] = 1;
    // The first bone's node and every node above it.
    const int32_t firstBone = human->m_HumanBoneIndex[0];
    // Two steps lead to the avatar node: the bone gives an index into the human skeleton, and the
    // index array turns that into a node of the avatar skeleton. Either one out of range gives no
    // chain.
    int32_t node = firstBone >= 0 && uint32_t(firstBone) < humanNodes.count ? humanNodes[uint32_t(firstBone)] : -1;
    // The guard allows at most nodeCount steps, so parent links that form a loop cannot hold the
    // walk forever.
    for (uint32_t guard = 0; node >= 0 && uint32_t(node) < nodeCount && guard < nodeCount; ++guard)
    {
        needed[uint32_t(node)] = 1;
        node = skeleton->m_Node.Get()[node].m_ParentId;
    }

    dynamic_array<PathTransform> transforms(kMemTempAlloc);
    CollectPathTransforms(avatarRoot, skeleton, transforms);
    // The three arrays are indexed by avatar node and sized to all nodes. A node that is not
    // needed or not found keeps a null transform.
    bindings.transforms.resize_initialized(nodeCount, nullptr);
    bindings.bindPositions.resize_initialized(nodeCount, Vector3f(0.0f, 0.0f, 0.0f));
    bindings.bindRotations.resize_initialized(nodeCount, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    for (const PathTransform& entry : transforms)
    {
        if (entry.skeletonNode < 0 || uint32_t(entry.skeletonNode) >= nodeCount || !needed[uint32_t(entry.skeletonNode)])
            continue;
        const uint32_t n = uint32_t(entry.skeletonNode);
        // The first transform of a path plays its node.
        if (bindings.transforms[n] != nullptr)
            continue;
        // The local position and rotation at build time become the bind pose that
        // WriteAvatarBindPose restores.
        bindings.transforms[n] = entry.transform;
        bindings.bindPositions[n] = entry.transform->GetLocalPosition();
        bindings.bindRotations[n] = entry.transform->GetLocalRotation();
        // Stays 0 when no needed node found a transform.
        bindings.flags = 3;
        // The walk lists a transform once, so no search for duplicates is needed before
        // registering it.
        bindings.watchedObjects.push_back(entry.transform->GetInstanceID());
        GetEventManager().AddEvent(*entry.transform, &OnAvatarBoundTransformEvent, &bindings);
    }
}

// Puts the humanoid bones back to the position and rotation they had at the build; scale is not
// touched.
void WriteAvatarBindPose(const AvatarBindings& bindings)
{
    // Starts at 1, so node 0 keeps its current place. Nodes without a transform, or whose
    // transform was destroyed, are passed over.
    for (size_t n = 1; n < bindings.transforms.size(); ++n)
        if (Transform* transform = bindings.transforms[n])
        {
            transform->SetLocalPosition(bindings.bindPositions[n]);
            transform->SetLocalRotation(bindings.bindRotations[n]);
        }
}
} // namespace animation
