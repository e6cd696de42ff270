// How an animator links the bindings of its clips to the transforms and
// properties under it: transform path hashes, the search for the transform
// that plays the avatar's root, the controller bindings of a generic rig
// with a transform hierarchy (transform records, root indices, bound
// properties, captured defaults), the constant-curve optimisation and the
// writes of transform values.
//
// A path below a search root is the "/"-joined names of the transforms under
// the root (the root's own path is empty, hash 0), hashed with the standard
// CRC-32: a child's hash continues its parent's running state with "/" and
// its name, except directly under the root, where the state starts fresh.
//
// Main thread: binding resolves components and reads transforms. The built
// records are read afterwards by the evaluation.
#pragma once

#include "Runtime/Animation/IAnimationBinding.h"
#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

class Transform;
struct ClipBindingSet;

namespace animus
{
struct AvatarConstant;
struct Skeleton;
}

namespace animation
{
class GenericAnimationBindingCache;

// The running CRC state of child's path, from its parent's state; parentIsRoot
// starts the state fresh. The path hash is the state's complement.
uint32_t ContinueTransformPathState(uint32_t parentState, bool parentIsRoot, const char* childName);

struct PathTransform
{
    Transform* transform;
    uint32_t pathHash;
    // The skeleton node of the path hash, -1 for none (or no skeleton).
    int32_t skeletonNode;
};

// root and every transform below it, depth first in pre-order, with their
// path hashes below root and, given a skeleton, their nodes.
void CollectPathTransforms(Transform& root, const animus::Skeleton* skeleton, dynamic_array<PathTransform>& output);

// The transform that plays the skeleton's root: of animatorTransform and
// every transform below it, the one under which the most skeleton nodes are
// found structurally (the earlier on ties). animatorTransform without a
// skeleton or when no candidate scores above 0.
Transform& FindAvatarRoot(Transform& animatorTransform, const animus::Skeleton* skeleton);
// The same search for an avatar without transform hierarchy: a candidate
// scores one per direct child whose name's CRC-32 is in nameIDs.
Transform& FindAvatarRootByNames(Transform& animatorTransform, const uint32_t* nameIDs, uint32_t nameIDCount);

// Transform binding attributes.
enum TransformBindingAttribute : uint32_t
{
    kTransformBindingPosition = 1,
    kTransformBindingRotation = 2,
    kTransformBindingScale = 3,
    kTransformBindingEuler = 4,
};

// The number of set's transform bindings to keep when the bindings that
// only constant curves drive are dropped once the transforms already hold
// their values: 1 + the index of the last constant binding whose bound
// transform differs from its value by more than 1e-5 in a component (Euler
// bindings compared in degrees), or the first constant index when none
// differs. Bindings without a transform (null in boundTransforms, one per
// transform binding) are skipped over.
uint32_t ComputeKeptTransformBindingCount(const ClipBindingSet& set, Transform* const* boundTransforms);
// The same against an avatar's default pose (no transform hierarchy): each
// binding's current value is its path's skeleton node in the default pose;
// a path without a node is skipped over.
uint32_t ComputeKeptTransformBindingCount(const ClipBindingSet& set, const animus::AvatarConstant& avatar);

// The exposed transforms of an avatar without transform hierarchy: the
// direct children of avatarRoot whose name's CRC-32 is in the avatar's
// skeleton name IDs, each with the path hash of that index's node and the
// index as its node.
void CollectExposedTransforms(Transform& avatarRoot, const animus::AvatarConstant& avatar,
                              dynamic_array<PathTransform>& output);

struct TransformBindingRecord32
{
    uint32_t attribute;
    uint32_t reserved;
    Transform* transform;
    uint64_t reserved2[2];
};
static_assert(sizeof(TransformBindingRecord32) == 32, "one 32-byte record per transform binding");

// An array laid out inside a controller bindings block: its first element
// and count; the block owns the storage.
template<class T>
struct BindingBlockArray
{
    T* elements = nullptr;
    uint32_t count = 0;

    T* data() const { return elements; }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    T& operator[](size_t i) const { return elements[i]; }
    T* begin() const { return elements; }
    T* end() const { return elements + count; }
};

// The alignment of a controller bindings block.
constexpr size_t kControllerBindingsBlockAlignment = 64;

// What an animator binds of a controller's binding set. Its arrays live in
// one block of the bindings' own allocator (64-byte aligned), laid out and
// filled when built and freed whole when built again or destroyed; the
// transform records first, then the exposed transforms, the float and
// object-reference records, the default values of each kind and the
// per-node table.
struct ControllerBindings
{
    BindingBlockArray<TransformBindingRecord32> transformBindings;
    // Indices of the avatar root's own values among those of their kind; -1
    // when absent.
    int32_t rootPositionIndex = -1;
    int32_t rootRotationIndex = -1;
    int32_t rootScaleIndex = -1;
    BindingBlockArray<BoundCurve> floatBindings;
    BindingBlockArray<BoundCurve> objectBindings;
    // 3 when a transform binding is bound, plus 8 when a bound one is a
    // scale binding.
    uint32_t transformBits = 0;
    // Every constant transform binding was dropped by the optimisation.
    bool constantCurvesSkipped = false;
    // The transform bindings the optimisation dropped from the end of the
    // set's list; their values leave the animator's value table.
    uint32_t droppedTransformBindings = 0;
    // The values the bound objects held when bound, per kept binding of
    // each kind in order (rotations as quaternions, Euler bindings too).
    BindingBlockArray<Vector3f> defaultPositions;
    BindingBlockArray<Quaternionf> defaultRotations;
    BindingBlockArray<Vector3f> defaultScales;
    BindingBlockArray<float> defaultFloats;
    BindingBlockArray<InstanceID> defaultObjects;
    // Without a transform hierarchy: the exposed transforms, each with its
    // skeleton node and whether a scale curve drives that node or one of its
    // ancestors.
    struct ExposedTransform
    {
        Transform* transform;
        int32_t node;
        bool scale;
    };
    BindingBlockArray<ExposedTransform> exposedTransforms;
    // Given a skeleton: per node its position, rotation and scale value
    // indices among the values of their kind (three per node, -1 for
    // none), from the kept transform bindings that play a node (with a
    // hierarchy, those bound to a transform of the node's path).
    BindingBlockArray<int32_t> nodeValues;
    // The bound objects whose destruction clears them from these bindings
    // (WatchBoundObjects).
    dynamic_array<InstanceID> watchedObjects{kMemAnimation};
    // The block and the allocator it came from.
    void* block = nullptr;
    animus::memory::AnimusAllocator allocator{kMemAnimation};

    ControllerBindings() = default;
    // Stops watching (the watch refers to this record's address) and frees
    // the block.
    ~ControllerBindings();
    ControllerBindings(const ControllerBindings&) = delete;
    ControllerBindings& operator=(const ControllerBindings&) = delete;
};

// Which transform plays which node of a humanoid avatar's skeleton, for a
// rig with a transform hierarchy: the human bones' nodes (those of the
// avatar's human skeleton index array) and the first bone's node with its
// ancestors; each bound to the transform of the node's path under the avatar
// root, with the local position and rotation it held when bound.
struct AvatarBindings
{
    // One per skeleton node; null for a node no transform plays.
    dynamic_array<Transform*> transforms{kMemAnimation};
    dynamic_array<Vector3f> bindPositions{kMemAnimation};
    dynamic_array<Quaternionf> bindRotations{kMemAnimation};
    // 3 when any node is bound.
    uint32_t flags = 0;
    // The bound transforms whose destruction clears them from here.
    dynamic_array<InstanceID> watchedObjects{kMemAnimation};

    AvatarBindings() = default;
    // Stops watching: the watch refers to this record's address.
    ~AvatarBindings();
    AvatarBindings(const AvatarBindings&) = delete;
    AvatarBindings& operator=(const AvatarBindings&) = delete;
};

// Builds bindings for a humanoid avatar (nothing bound for one without a
// human) and watches the bound transforms; what bindings held goes first.
void BuildAvatarBindings(Transform& avatarRoot, const animus::AvatarConstant& avatar, AvatarBindings& bindings);
void ReleaseAvatarBindings(AvatarBindings& bindings);
// Writes the captured local position and rotation into every bound
// transform from node 1 on.
void WriteAvatarBindPose(const AvatarBindings& bindings);

// Builds bindings of set under avatarRoot: each transform binding takes the
// first transform (depth first) of its path hash; float and object bindings
// whose path names a transform bind through cache; with
// optimizeConstantCurves the constant bindings that the transforms already
// hold are dropped. Then the defaults are captured. What bindings held
// before is released first (its watch included). Given optimizedAvatar (an
// animator without transform hierarchy), the float and object bindings bind
// to the exposed transforms by their nodes' path hashes, no transform record
// is bound (root indices -1), the transform defaults and the constant
// comparison come from the avatar's default pose, and the exposed transforms
// are kept with their scale marks. Given humanBones (a humanoid rig), a
// transform that plays a human bone is left out of the transform records'
// binding: the human pose drives it. Given skeleton (the avatar's, for a
// rig with a hierarchy; the optimised avatar's is taken otherwise), the
// per-node value table is filled.
void BuildControllerBindings(const ClipBindingSet& set, Transform& avatarRoot, GenericAnimationBindingCache& cache,
                             bool optimizeConstantCurves, ControllerBindings& bindings,
                             const animus::AvatarConstant* optimizedAvatar = nullptr,
                             const AvatarBindings* humanBones = nullptr, const animus::Skeleton* skeleton = nullptr);

// Writes transform values from per-kind value arrays: each record takes the
// next value of its kind; a record without a transform, or whose transform
// is excluded, still takes its value. extraSystems are the change bits to
// pass on.
void WriteTransformValues(const ControllerBindings& bindings, const Vector3f* positions, const Quaternionf* rotations,
                          const Vector3f* scales, const Transform* excluded, uint64_t extraSystems);

// Writes every bound float property from floats and every bound object
// reference from objects (one value per binding, in order); the floats and
// then the references count as one sequence of changed values, and each run
// of consecutive changed values of one target tells it once (NotifyAnimated),
// unchanged values in between not ending the run. Unbound entries still take
// their value.
void WriteBoundProperties(const ControllerBindings& bindings, const float* floats, const InstanceID* objects);

// Registers on every bound transform and property target a destruction
// callback that clears it from bindings; the record must stay where it is
// until StopWatchingBoundObjects (or its destructor).
void WatchBoundObjects(ControllerBindings& bindings);
void StopWatchingBoundObjects(ControllerBindings& bindings);
// Stops watching and frees the block: no records, no defaults.
void ReleaseControllerBindings(ControllerBindings& bindings);

// Clears every record and bound property that refers to object (a bound
// object is going away).
void ClearBoundObject(ControllerBindings& bindings, const Object* object);
} // namespace animation
