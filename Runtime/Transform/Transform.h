// The position, rotation and scale of a game object and its place in the
// hierarchy.
//
// The pose of a transform lives in its tree's TransformHierarchy block; the
// transform keeps the block and its node index, plus a stored copy of the
// local pose that is authoritative only while it has no block (after loading,
// before the first use). Getters and setters work on the block.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

class MessageIdentifier;
class Scene;
class Transform;
struct MessageData;

// A transform's membership in its scene's list of root transforms; owner
// points back at the transform. Both links are null while it is in no list.
// The list itself belongs to the scene.
struct TransformSceneRootLink
{
    TransformSceneRootLink* previous = nullptr;
    TransformSceneRootLink* next = nullptr;
    Transform* owner = nullptr;
};

class Transform : public Dorod::Component
{
    DOROD_DECLARE_OBJECT(Transform, Dorod::Component)
public:
    // Node index of a transform without a block.
    static constexpr uint32_t kNoNode = 0xFFFFFFFFu;

    // Constructed by the class factory (or a subclass) under label, without a
    // block, with the identity pose; not registered. Main thread, or the
    // loading thread for mode 1.
    Transform(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    // A root leaves its scene's root list and, at node 0, frees its block;
    // the transform's block link is cleared. A transform destroyed while
    // still attached is first taken out of its parent quietly, and children
    // that are not being destroyed with it become roots with blocks of their
    // own, so that no transform or block keeps a link to a destroyed one.
    // Main thread.
    void CleanupBeforeDestroy() override;

    // The bit of "OnTransformChanged" when the game object handles it, else
    // 0. Main thread.
    uint32_t GetMessageMask() const override;
    // Sets or clears the node's receiver bit from the game object's new mask;
    // nothing without a block. Main thread.
    void MessageMaskChanged(uint32_t newMask) override;
    // Called after this transform took another's place on its game object;
    // nothing for a plain transform.
    virtual void ResetAfterReplacement() {}

    // The parent link and the child list. Main thread.
    Transform* GetParent() const { return m_Father; }
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    // Null for an index outside the child list.
    Transform* GetChild(int index) const;
    // Moves this transform under parent (null: a root), at the end of the
    // parent's children. Links only: no messages, no pose change, no
    // activation. Trees that had blocks are rebuilt into new blocks, every
    // node's pose and dispatch state carried along (hierarchy-change kind 1),
    // so that links and blocks never disagree. A parent that is this
    // transform or below it is refused with an error.
    void SetParentLink(Transform* parent);

    // The block and node index; null and kNoNode while there is none.
    TransformHierarchy* GetHierarchy() const { return hierarchy; }
    uint32_t GetNodeIndex() const { return nodeIndex; }
    // The block and node by which other subsystems read this transform,
    // building the block first when there is none ({null, kNoNode} when it
    // could not be built). Main thread.
    TransformNodeRef GetTransformAccess();

    // The local pose (from the stored copy while there is no block).
    Vector3f GetLocalPosition() const;
    Quaternionf GetLocalRotation() const;
    Vector3f GetLocalScale() const;

    // The local setters. Each builds the block when needed, stores the value
    // (rotations normalised: the identity for |q|^2 <= 1e-30), and when it
    // differs from the old value (exact comparison, so NaN always differs)
    // marks the subtree for the systems of the changed kinds. The notifying
    // ones then deliver "OnTransformChanged" (0x01 position, 0x02 rotation,
    // 0x0B scale; the combined setter 0x0B when the scale changed, else 0x03)
    // and queue the block with the change dispatch. Without a block (it
    // could not be made) only the stored copy changes. Main thread.
    void SetLocalPositionNotify(const Vector3f& position);
    void SetLocalRotationNotify(const Quaternionf& rotation);
    void SetLocalScaleNotify(const Vector3f& scale);
    void SetLocalPositionRotationScale(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // The quiet setters: they also mark the systems of extraSystems and leave
    // a pending flag (0x01, 0x02, 0x08) on the node, for the caller's later
    // DeliverChangeMessagesAndQueue or DeliverPendingChangeMessages.
    void SetLocalPosition(const Vector3f& position, uint64_t extraSystems = 0);
    void SetLocalRotation(const Quaternionf& rotation, uint64_t extraSystems = 0);
    void SetLocalScale(const Vector3f& scale, uint64_t extraSystems = 0);

    // Delivery for this node's subtree with flags, then queueing. Nothing
    // without a block. Main thread.
    void DeliverChangeMessagesAndQueue(uint32_t flags);
    // Queues the block, then delivers for every node of the subtree that has
    // pending flags p (flags (extraFlags & 0x3C0) | p), its own subtree taken
    // along. Nothing without a block. Main thread.
    void DeliverPendingChangeMessages(uint32_t extraFlags);
    // Delivery with flags; then with 0x80 the game object's activation is
    // re-evaluated and "OnTransformParentChanged" sent to the subtree, or
    // else with 0x200 "OnTransformChildrenChanged" goes to the parent's game
    // object. Main thread.
    void DeliverHierarchyMessages(uint32_t flags);
    // Sends message to this game object and then, pre-order in sibling order,
    // to the game objects of the whole subtree (transforms without one are
    // passed over, their children still reached). Children added or removed
    // by receivers are seen when their parent's list is read next. Main
    // thread.
    void SendMessageToHierarchy(const MessageIdentifier& message, MessageData* data);

    // Builds one block for this transform's whole tree when it has none,
    // under the label of the root's object, from the stored copies. Answers
    // whether the transform has a block afterwards. Main thread.
    bool EnsureHierarchy();
    // Copies the node's pose into the stored copy; nothing without a block.
    void StoreLocalPoseToFields();
    // The node index of the last node of this subtree in chain order (the
    // deepest last descendant). Needs a block.
    uint32_t GetLastDescendantIndex() const;
    // Makes room for count more nodes in the block: when the used nodes plus
    // count exceed the capacity, reallocates to twice that. Main thread.
    void ReserveHierarchyNodes(uint32_t count);
    // Moves the tree into a new block of capacity nodes (used nodes compacted
    // to 0 ... used - 1), queues it and tells the hierarchy-change systems
    // (kind 1). Nothing when the capacity is already that; a capacity below
    // the used nodes is logged and refused; on allocation failure the old
    // block stays. Main thread.
    void ReallocateHierarchy(uint32_t capacity);

    // ---- parenting block (TransformParenting.cpp) ----
    // Options of SetParent, a bit set.
    enum SetParentOption : uint32_t
    {
        // Keep the world position, rotation and scale.
        kWorldPositionStays = 1,
        // Keep the local values; the world placement follows the new parent.
        kLocalPositionStays = 2,
        // Only m_Father, the child lists and the scene root lists change: no
        // block update and no messages. The caller rebuilds the blocks.
        kLinksOnly = 8,
    };

    // Moves this transform with its subtree under newParent (null: it becomes
    // a root of its own block, joining a scene's root list), as the last
    // child. Refused (false) when this or the new parent's game object is
    // being destroyed, when the new parent is this transform or below it,
    // when a receiver of "OnBeforeTransformParentChanged" destroyed or moved
    // either of them, or when a block could not be had; refusals while a
    // parent's game object is activating log "Cannot change GameObject
    // hierarchy while activating or deactivating the parent.". Blocks grow
    // to twice the need. Sends the hierarchy changes and the transform
    // messages; receivers may destroy this transform. Main thread.
    bool SetParent(Transform* newParent, uint32_t options = kWorldPositionStays);
    // Moves this transform to position index among its parent's children;
    // an index past the end or negative means last. Nothing for a root.
    // Main thread.
    void MoveToSiblingIndex(int index);
    void SetSiblingIndex(int index) { MoveToSiblingIndex(index); }
    void SetAsFirstSibling() { MoveToSiblingIndex(0); }
    void SetAsLastSibling() { MoveToSiblingIndex(0x7FFFFFFF); }
    // The position among the parent's children; for a root its position in
    // its scene's root list, 0 when it is in none.
    int GetSiblingIndex() const;
    // For the transform of a game object being destroyed, before its objects
    // are: tells the hierarchy-change systems (kind 8), and takes the
    // subtree out of its parent (nodes freed, parent link cleared,
    // "OnTransformChildrenChanged" to the parent's game object). The
    // detached transforms keep their poses in their stored copies and no
    // link to the freed nodes. A root keeps its block until its clean-up.
    // Main thread.
    void RemoveFromParentForDestroy();
    // The topmost ancestor (this transform for a root).
    Transform* GetRoot();
    // The scene of this transform when it is linked as a root, else that of
    // its root; null when there is none.
    Scene* GetRootScene();
    // The scene of a linked root; null otherwise.
    Scene* GetScene() const { return scene; }
    bool IsSceneRoot() const { return sceneRootLink.next != nullptr; }
    // True when other is this transform or one of its ancestors.
    bool IsChildOf(const Transform* other) const;
    // The number of ancestors.
    int GetDepth() const;
    // The position of child in m_Children, or the number of children when
    // it is not there.
    size_t FindChildSlot(const Transform* child) const;
    // Resolves a "/"-separated path of names below this transform ("" this
    // transform, ".." the parent, a leading "/" from the active game
    // objects); among children of one name the first with a match wins.
    // With activeOnly, transforms of inactive game objects are passed over
    // at every level. Null when nothing matches, for a null path, and beyond
    // 2,000 nested lookups. Main thread.
    Transform* Find(const char* path, bool activeOnly = false);
    // ---- end of parenting block ----

    // ---- cloning block ----
    // Appends child to the child list, links only: for a cloned subtree
    // whose nodes and father link TransformHierarchy::RelinkClones already
    // set up under this transform. Main thread.
    void AppendClonedChild(Transform* child) { m_Children.push_back(child); }
    // ---- end of cloning block ----

    // World-space operations of TransformWorld.cpp: declarations below.
    // ---- world-space block ----
    // World values are composed from the local poses along the parent chain
    // on every call (TransformWorldMath); nothing is cached. Each builds the
    // block first when there is none; without one (it could not be built)
    // the transform answers and is set as a root from its stored copy. Main
    // thread.
    Vector3f GetPosition();
    Quaternionf GetRotation();
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation);
    // The diagonal of GetWorldScaleMatrix.
    Vector3f GetLossyScale();
    // The inverse world rotation times the product of the rotation-scale
    // matrices from the root down.
    Matrix3x3f GetWorldScaleMatrix();
    // The scale kind of the whole parent chain: kScaleUniform while every
    // local scale is uniform, else kScaleNonUniform; kScaleOddNegative for an
    // odd number of negative scale axes.
    enum ScaleFlags : int
    {
        kScaleUniform = 0x1,
        kScaleNonUniform = 0x2,
        kScaleOddNegative = 0x4
    };
    int GetScaleFlags() const;
    Matrix4x4f GetLocalToWorldMatrix();
    void GetLocalToWorldMatrix(Matrix4x4f& out);
    // Inverse scales of magnitude below 1e-9 count as 0, never infinity.
    Matrix4x4f GetWorldToLocalMatrix();
    Matrix4x4f GetLocalToWorldMatrixNoScale();
    Matrix4x4f GetWorldToLocalMatrixNoScale();
    Vector3f TransformPoint(const Vector3f& point);
    Vector3f TransformVector(const Vector3f& vector);
    Vector3f TransformDirection(const Vector3f& direction);
    Vector3f InverseTransformPoint(const Vector3f& point);
    Vector3f InverseTransformVector(const Vector3f& vector);
    Vector3f InverseTransformDirection(const Vector3f& direction);
    // The node's type flags combined with its ancestors'.
    uint32_t GetTransformType();

    // World setters: converted through the parent chain, stored, compared
    // and marked as the local setters do; the notifying ones deliver
    // "OnTransformChanged" (0x01 position; 0x02 rotation and RotateAroundAxis;
    // 0x03 both) and queue the block. The quiet ones only mark: no pending
    // flag, no delivery, no queueing. Rotations are normalised; a zero axis
    // turns by nothing. Main thread.
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void RotateAroundAxis(const Vector3f& axis, float angle);
    void SetPositionQuiet(const Vector3f& position);
    void SetRotationQuiet(const Quaternionf& rotation);
    // ---- end of world-space block ----

    // Persistence and load-time lifecycle of TransformPersistence.cpp.
    // ---- persistence block ----
    // The stored form: the base fields, "m_LocalRotation", "m_LocalPosition",
    // "m_LocalScale" (each marked as a transform quaternion or vector), then,
    // unless the transfer leaves owner references out, "m_Children" (aligned)
    // and "m_Father". Writing stores the current pose first; reading fills
    // only the stored copy and the links (a reference to anything but a
    // transform reads as null) and leaves the block to AwakeAfterLoad.
    // Reading may run on the loading thread; the other kinds on the main
    // thread.
    DOROD_DECLARE_SERIALIZE(Transform)
public:
    // Builds the block of a loaded tree when this transform has none, after
    // repairing the links it would be built from (loops in the father chain
    // are cut, child entries that are null, claim a child of another parent
    // or repeat one are dropped, a transform missing from its father's child
    // list is added, each with an error). Sets the node's receiver bit; for
    // mode 0 the stored copy becomes the node's pose and the loaded change
    // (0x10B) is delivered. Main thread.
    void AwakeAfterLoad(int awakeMode) override;
    // Repairs loaded data: non-finite pose floats become 0, the rotation is
    // normalised (the identity when too short), a father chain that loops is
    // cut at the transform where it closes (an error with that transform's
    // ID), this transform joins its father's child list when missing there,
    // and the child list loses null entries, children of other parents and
    // repeated entries, each with its error. Main thread.
    void CheckConsistency() override;
    // The stored copy becomes the identity pose; the block is not touched.
    void Reset() override;
    // Hands every node of transform's block back to its owner (pose into the
    // stored copy, no block) and destroys the block. Nothing for null or a
    // transform without a block. Main thread.
    static void ReleaseHierarchy(Transform* transform);

private:
    // Cuts a loop of the father chain above start (see CheckConsistency) and
    // remembers the transforms checked. Main thread.
    static void BreakFatherLoop(Transform* start);
    // Makes this transform's tree sound for building a block and answers its
    // root. Main thread.
    Transform* RepairTreeForBuild();
    // The check generation in which this transform was last found to reach
    // a root through a sound father chain (0: never).
    uint64_t m_LinkCheckStamp = 0;

public:
    // ---- end of persistence block ----

private:
    friend struct TransformHierarchy;
    // The root lists and the component replacement relink these fields.
    friend class Scene;
    friend class GameObject;
    // Parenting helpers of TransformParenting.cpp.
    friend struct TransformParenting;

    void BuildHierarchy();
    // Gives root's tree a new full block, each node's state copied from the
    // block its transform had (else from its stored copy), queues it and
    // sends hierarchy-change kind 1. The old blocks are the caller's to
    // free. When no block can be had, the tree is left without one (poses in
    // the stored copies) and the answer is false.
    static bool BuildTreeBlock(Transform* root);
    static Transform* FindRoot(Transform* transform);
    bool HandlesTransformChanged() const;
    // The marking and notification shared by the setters.
    void MarkChanged(uint64_t systems);
    void DeliverAndQueue(uint32_t flags);
    LocalPose* GetLocalPoseOrNull();

    TransformHierarchy* hierarchy;
    uint32_t nodeIndex;
    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    dynamic_array<Transform*> m_Children;
    Transform* m_Father;
    TransformSceneRootLink sceneRootLink;
    Scene* scene;
};

// ---- parenting block: lookups ----
// The transform of an active game object (tagged ones first, then the
// others, each in activation order) whose name is the path's first segment,
// followed by the rest of the path below it (active transforms only); a
// leading "/" asks for a root. A name must be followed by "/" or the end of
// the path. Null when nothing matches or for a null or empty path. Main
// thread.
Transform* FindActiveTransformByPath(const char* path);
// The names from the topmost ancestor below stop (the root when stop is
// null or not an ancestor) down to transform, joined with "/"; empty when
// transform is stop or null. Main thread.
core::string BuildTransformPath(const Transform* transform, const Transform* stop);
// ---- end of parenting block: lookups ----
