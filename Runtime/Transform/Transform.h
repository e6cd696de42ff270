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

    // Leaves the parent's child list and detaches the children (which become
    // roots with blocks of their own), so that no transform or block keeps a
    // link to a destroyed one. Main thread.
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

private:
    friend struct TransformHierarchy;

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
