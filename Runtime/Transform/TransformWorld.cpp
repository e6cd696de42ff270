// Transform's world-space operations: each forwards to TransformWorldMath on
// the transform's node and, for the notifying setters, ends in the delivery
// and queueing that the local setters use.
#include "Runtime/Transform/Transform.h"

#include "Runtime/Transform/TransformWorldMath.h"
#include "Runtime/Utilities/Math/Matrix3x3f.h"

#include <cmath>

namespace
{
// The node to walk. A transform whose block could not be built is seen as a
// one-node tree of its stored local pose, so that it answers as a root
// instead of walking nothing.
class WorldNode
{
public:
    // With a block, the wrapper only points at it and the pose arguments go unread. Without one,
    // it builds a hierarchy of capacity 1 whose arrays are its own members.
    WorldNode(TransformNodeRef ref, const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
    {
        if (ref.hierarchy != nullptr)
        {
            m_Hierarchy = ref.hierarchy;
            m_Node = ref.nodeIndex;
            return;
        }
        m_Pose = LocalPose{{position.x, position.y, position.z, 0.0f},
                           {rotation.x, rotation.y, rotation.z, rotation.w},
                           {scale.x, scale.y, scale.z, 0.0f}};
        m_Single = TransformHierarchy{};
        m_Single.capacity = 1;
        m_Single.freeHead = -1;
        m_Single.localPoses = &m_Pose;
        // m_Parent stays -1, the value that ends a parent walk, so a query stops after this single
        // node.
        m_Single.parentIndex = &m_Parent;
        m_Single.typeFlags = &m_TypeFlags;
        m_Single.queueSlot = -1;
        m_TypeFlags = TransformWorldMath::ComputeTransformType(scale);
        m_Hierarchy = &m_Single;
        m_Node = 0;
    }
    // m_Single holds pointers to m_Pose, m_Parent and m_TypeFlags, and m_Hierarchy may point at
    // m_Single, so a copy would keep pointers into the object it came from. NodeOf can still
    // return by value because C++17 builds the result directly in the caller's variable.
    WorldNode(const WorldNode&) = delete;
    WorldNode& operator=(const WorldNode&) = delete;

    // Const, so the one-node tree can reach only the queries. The world setters take a non-const
    // hierarchy and go on to read subtree arrays that the constructor does not fill.
    const TransformHierarchy& Hierarchy() const { return *m_Hierarchy; }
    uint32_t Node() const { return m_Node; }

private:
    TransformHierarchy* m_Hierarchy;
    uint32_t m_Node;
    TransformHierarchy m_Single;
    LocalPose m_Pose;
    int32_t m_Parent = -1;
    uint32_t m_TypeFlags = 0;
};

// The local pose is read on every call, though it matters only when the access comes back without
// a block.
WorldNode NodeOf(Transform& transform)
{
    return WorldNode(transform.GetTransformAccess(), transform.GetLocalPosition(), transform.GetLocalRotation(),
                     transform.GetLocalScale());
}
} // namespace

Vector3f Transform::GetPosition()
{
    WorldNode w = NodeOf(*this);
    return TransformWorldMath::GetPosition(w.Hierarchy(), w.Node());
}

Quaternionf Transform::GetRotation()
{
    WorldNode w = NodeOf(*this);
    return TransformWorldMath::GetRotation(w.Hierarchy(), w.Node());
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation)
{
    WorldNode w = NodeOf(*this);
    TransformWorldMath::GetPositionAndRotation(w.Hierarchy(), w.Node(), position, rotation);
}

Vector3f Transform::GetLossyScale()
{
    WorldNode w = NodeOf(*this);
    return TransformWorldMath::GetLossyScale(w.Hierarchy(), w.Node());
}

// Walks the Transform parents instead of the block, so it needs no node access. Mirrors cancel in
// pairs: a scale of (-1, 1, 1) under a parent of (-2, 2, 2) counts two negatives and yields
// kScaleUniform alone.
int Transform::GetScaleFlags() const
{
    int negatives = 0;
    bool uniform = true;
    for (const Transform* t = this; t != nullptr; t = t->GetParent())
    {
        const Vector3f s = t->GetLocalScale();
        negatives += (s.x < 0.0f) + (s.y < 0.0f) + (s.z < 0.0f);
        const float ax = std::fabs(s.x), ay = std::fabs(s.y), az = std::fabs(s.z);
        // The tolerance follows the largest magnitude: for (1000, 1000.0005, 1000) it is 0.001 and
        // the scale passes as uniform. An all-zero scale has tolerance 0 and still passes, because
        // the comparison below is strict.
        const float tolerance = 1e-6f * std::max(ax, std::max(ay, az));
        // One uneven level settles the answer for the whole chain. A parent of (2, 1, 1) over a
        // child of (0.5, 1, 1) stays non-uniform even though the products are even.
        if (std::fabs(ax - ay) > tolerance || std::fabs(ax - az) > tolerance)
            uniform = false;
    }
    return (uniform ? kScaleUniform : kScaleNonUniform) | ((negatives & 1) != 0 ? kScaleOddNegative : 0);
}

Matrix3x3f Transform::GetWorldScaleMatrix()
{
    WorldNode w = NodeOf(*this);
    return TransformWorldMath::GetWorldScaleMatrix(w.Hierarchy(), w.Node());
}

Matrix4x4f Transform::GetLocalToWorldMatrix()
{
    Matrix4x4f m;
    GetLocalToWorldMatrix(m);
    return m;
}

// The overload returning a matrix goes through this one, so a change to the walk here reaches
// both.
void Transform::GetLocalToWorldMatrix(Matrix4x4f& out)
{
    WorldNode w = NodeOf(*this);
    TransformWorldMath::GetLocalToWorldMatrix(w.Hierarchy(), w.Node(), out);
}

Matrix4x4f Transform::GetWorldToLocalMatrix()
{
    WorldNode w = NodeOf(*this);
    Matrix4x4f m;
    TransformWorldMath::GetWorldToLocalMatrix(w.Hierarchy(), w.Node(), m);
    return m;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale()
{
    WorldNode w = NodeOf(*this);
    Matrix4x4f m;
    TransformWorldMath::GetLocalToWorldMatrixNoScale(w.Hierarchy(), w.Node(), m);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale()
{
    WorldNode w = NodeOf(*this);
    Matrix4x4f m;
    TransformWorldMath::GetWorldToLocalMatrixNoScale(w.Hierarchy(), w.Node(), m);
    return m;
}

Vector3f Transform::TransformPoint(const Vector3f& point)
{
    WorldNode w = NodeOf(*this);
    return TransformWorldMath::TransformPoint(w.Hierarchy(), w.Node(), point);
}

Vector3f Transform::TransformVector(const Vector3f& vector)
{
    WorldNode w = NodeOf(*this);
    return TransformWorldMath::TransformVector(w.Hierarchy(), w.Node(), vector);
}

Vector3f Transform::TransformDirection(const Vector3f& direction)
{
    WorldNode w = NodeOf(*this);
    return TransformWorldMath::TransformDirection(w.Hierarchy(), w.Node(), direction);
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point)
{
    WorldNode w = NodeOf(*this);
    return TransformWorldMath::InverseTransformPoint(w.Hierarchy(), w.Node(), point);
}

Vector3f Transform::InverseTransformVector(const Vector3f& vector)
{
    WorldNode w = NodeOf(*this);
    return TransformWorldMath::InverseTransformVector(w.Hierarchy(), w.Node(), vector);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction)
{
    WorldNode w = NodeOf(*this);
    return TransformWorldMath::InverseTransformDirection(w.Hierarchy(), w.Node(), direction);
}

uint32_t Transform::GetTransformType()
{
    TransformNodeRef ref = GetTransformAccess();
    // Without a block the transform counts as a root, so its own local scale alone decides the
    // type.
    if (ref.hierarchy == nullptr)
        return TransformWorldMath::ComputeTransformType(GetLocalScale());
    return TransformHierarchy::GetCombinedTransformType(*ref.hierarchy, static_cast<int32_t>(ref.nodeIndex));
}

// World and local position coincide for a root, which is why the branch without a block can hand
// the value to the local setter unchanged.
void Transform::SetPosition(const Vector3f& position)
{
    TransformNodeRef ref = GetTransformAccess();
    if (ref.hierarchy == nullptr)
    {
        SetLocalPositionNotify(position);
        return;
    }
    // An equal local position returns false, and then nothing is delivered or queued.
    if (TransformWorldMath::SetPosition(*ref.hierarchy, ref.nodeIndex, position))
        DeliverChangeMessagesAndQueue(kPositionChanged);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    TransformNodeRef ref = GetTransformAccess();
    if (ref.hierarchy == nullptr)
    {
        SetLocalRotationNotify(rotation);
        return;
    }
    if (TransformWorldMath::SetRotation(*ref.hierarchy, ref.nodeIndex, rotation))
        DeliverChangeMessagesAndQueue(kRotationChanged);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    TransformNodeRef ref = GetTransformAccess();
    if (ref.hierarchy == nullptr)
    {
        // The current local scale is passed back in because this setter takes all three parts of
        // the pose.
        SetLocalPositionRotationScale(position, rotation, GetLocalScale());
        return;
    }
    // Both flags go out when either part changed; the returned bool does not tell which one did.
    if (TransformWorldMath::SetPositionAndRotation(*ref.hierarchy, ref.nodeIndex, position, rotation))
        DeliverChangeMessagesAndQueue(kPositionChanged | kRotationChanged);
}

void Transform::RotateAroundAxis(const Vector3f& axis, float angle)
{
    TransformNodeRef ref = GetTransformAccess();
    if (ref.hierarchy == nullptr)
    {
        // As a root, the world rotation is the local one.
        Quaternionf turn = Quaternionf::identity;
        // The axis may have any length above the threshold: (0, 3, 0) has squared length 9 and is
        // divided by 3. A shorter axis leaves turn as the identity, the same cutoff that
        // TransformWorldMath::RotateAroundAxis applies.
        float sqrLength = SqrMagnitude(axis);
        if (sqrLength > 1e-30f)
            turn = AxisAngleToQuaternion(axis / std::sqrt(sqrLength), angle);
        // The turn stands on the left so that it acts about the world axis; on the right it would
        // act about the transform's own axis.
        SetLocalRotationNotify(turn * GetLocalRotation());
        return;
    }
    if (TransformWorldMath::RotateAroundAxis(*ref.hierarchy, ref.nodeIndex, axis, angle))
        DeliverChangeMessagesAndQueue(kRotationChanged);
}

// The result is dropped, so no message is delivered and nothing is queued from here.
// TransformWorldMath::SetPosition still marks the subtree's changed bits when the local value
// differs.
void Transform::SetPositionQuiet(const Vector3f& position)
{
    TransformNodeRef ref = GetTransformAccess();
    if (ref.hierarchy == nullptr)
    {
        SetLocalPosition(position);
        return;
    }
    TransformWorldMath::SetPosition(*ref.hierarchy, ref.nodeIndex, position);
}

// Quiet in the same sense as SetPositionQuiet: the change bits are marked for a changed value,
// while delivery and queueing are left out.
void Transform::SetRotationQuiet(const Quaternionf& rotation)
{
    TransformNodeRef ref = GetTransformAccess();
    if (ref.hierarchy == nullptr)
    {
        SetLocalRotation(rotation);
        return;
    }
    TransformWorldMath::SetRotation(*ref.hierarchy, ref.nodeIndex, rotation);
}
