/*
 * Composes world-space values from the local poses along a node's parent chain, and converts world
 * values back into local ones. Queries toward world space start at the node and climb, applying
 * each ancestor's scale, rotation and translation in turn. Conversions out of world space must
 * undo the root first, so they run through ForEachRootFirst, which turns the upward parent links
 * into a downward order. The setters build on those conversions: they convert with the parent's
 * chain, store the local value, and mark the subtree only if the stored value differed. A changed
 * scale also refreshes the node's cached type flags.
 */
#include "Runtime/Transform/TransformWorldMath.h"

#include <cmath>

namespace TransformWorldMath
{
namespace
{
// An absolute tolerance on scale components, whatever their size.
const float kTypeEpsilon = 0.0001f;
// Compared with squared lengths, so it corresponds to a length of 1e-15.
const float kMinRotationSqrLength = 1e-30f;

// Ancestors gathered per pass of a root-first walk. Chains no deeper than this
// are walked twice; deeper ones take one more upward walk per block of this
// many levels, so the walk never allocates and never recurses.
const int kRootFirstBlock = 64;

// Calls visit(n) for every node of the chain from the root down to node.
template<typename Visit>
void ForEachRootFirst(const TransformHierarchy& hierarchy, int32_t node, Visit&& visit)
{
    // The first walk counts the depth and keeps the lowest 64 nodes at the same time. If the chain
    // fits, those are all of its nodes and no second climb over the parent links is needed. A
    // negative node gives depth 0 and no visits.
    const int32_t* parents = hierarchy.parentIndex;
    int32_t block[kRootFirstBlock];
    int depth = 0;
    for (int32_t n = node; n >= 0; n = parents[n])
    {
        if (depth < kRootFirstBlock)
            block[depth] = n;
        ++depth;
    }
    if (depth <= kRootFirstBlock)
    {
        for (int i = depth - 1; i >= 0; --i)
            visit(block[i]);
        return;
    }
    // The levels still to visit are the lowest `remaining` nodes of the chain;
    // each pass gathers the topmost block of them.
    int remaining = depth;
    // For a depth of 150, the first pass climbs 86 links and visits the top 64 nodes, the second
    // climbs 22 and visits the next 64, and the last starts at node itself and visits the
    // remaining 22.
    while (remaining > 0)
    {
        int take = remaining < kRootFirstBlock ? remaining : kRootFirstBlock;
        int32_t n = node;
        for (int i = 0; i < remaining - take; ++i)
            n = parents[n];
        for (int i = 0; i < take; ++i)
        {
            block[i] = n;
            n = parents[n];
        }
        // The block was filled while climbing, so reading it backwards gives the order from the
        // root side down.
        for (int i = take - 1; i >= 0; --i)
            visit(block[i]);
        remaining -= take;
    }
}

// Negates the components of v whose scale component is less than zero (a zero
// component, -0 included, does not negate).
Vector3f NegateMirrored(const Vector3f& v, const Vector3f& scale)
{
    return Vector3f(scale.x < 0.0f ? -v.x : v.x, scale.y < 0.0f ? -v.y : v.y, scale.z < 0.0f ? -v.z : v.z);
}

// R * diag(S).
Matrix3x3f RotationScaleMatrix(const LocalPose& pose)
{
    Matrix3x3f m;
    QuaternionToMatrix(pose.GetRotation(), m);
    // Scaling on the right of R multiplies whole columns: column c is the rotated local axis c,
    // stretched by scale[c].
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m.Get(r, c) *= pose.scale[c];
    return m;
}

// diag(S^-1) * R^T: the inverse of RotationScaleMatrix with the zero rule.
Matrix3x3f InverseRotationScaleMatrix(const LocalPose& pose)
{
    Matrix3x3f m;
    QuaternionToMatrix(pose.GetRotation(), m);
    // The transpose equals the inverse only for a unit rotation, which is why the setters
    // normalise what they store.
    m.Transpose();
    Vector3f inverseScale = InverseScaleSafe(pose.GetScale());
    // Here the scale is on the left, so it multiplies rows. A row whose scale component is below
    // the threshold becomes zero, and the product with the forward matrix is then not the identity
    // on that axis.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.Get(r, c) *= inverseScale[r];
    return m;
}

// [R * diag(S) | T] with bottom row (0, 0, 0, 1).
void LocalMatrix(const LocalPose& pose, Matrix4x4f& out)
{
    out.SetTRS(pose.GetPosition(), pose.GetRotation(), pose.GetScale());
}

// [diag(S^-1) * R^T | -diag(S^-1) * R^T * T].
void InverseLocalMatrix(const LocalPose& pose, Matrix4x4f& out)
{
    Matrix3x3f inverse = InverseRotationScaleMatrix(pose);
    // Undoing the translation comes before the inverse rotation and scale, so it has to pass
    // through them. With T = (10, 0, 0), no rotation and scale 2, the translation is -5, and the
    // point x = 14 maps to 7 - 5 = 2.
    Vector3f translation = -inverse.MultiplyVector3(pose.GetPosition());
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            out.Get(r, c) = inverse.Get(r, c);
        out.Get(3, c) = 0.0f;
    }
    out.SetPosition(translation);
    out.Get(3, 3) = 1.0f;
}

// The world rotation converted into the space below node (the root first).
Quaternionf InverseTransformRotation(const TransformHierarchy& hierarchy, int32_t node, Quaternionf rotation)
{
    const LocalPose* poses = hierarchy.localPoses;
    // Undoes the steps of GetRotation in reverse: there a level adjusts and then rotates, here it
    // rotates back and then adjusts. The adjustment of node itself is included, so a setter passes
    // the parent, not the node being set.
    ForEachRootFirst(hierarchy, node, [&](int32_t n) {
        rotation = AdjustRotationForMirror(Conjugate(poses[n].GetRotation()) * rotation, poses[n].GetScale());
    });
    return rotation;
}

// Writes even when the values compare equal, so -0 can replace 0 without a report. A NaN compares
// unequal to everything and is reported as a change each time.
bool StorePosition(LocalPose& pose, const Vector3f& position)
{
    bool changed = pose.position[0] != position.x || pose.position[1] != position.y || pose.position[2] != position.z;
    pose.position[0] = position.x;
    pose.position[1] = position.y;
    pose.position[2] = position.z;
    return changed;
}

// The comparison is by component: q and -q are the same rotation, yet swapping one for the other
// counts as a change.
bool StoreRotation(LocalPose& pose, const Quaternionf& rotation)
{
    bool changed = pose.rotation[0] != rotation.x || pose.rotation[1] != rotation.y || pose.rotation[2] != rotation.z ||
                   pose.rotation[3] != rotation.w;
    pose.rotation[0] = rotation.x;
    pose.rotation[1] = rotation.y;
    pose.rotation[2] = rotation.z;
    pose.rotation[3] = rotation.w;
    return changed;
}

// Leaves the type flags alone; the caller has to recompute them when this returns true.
bool StoreScale(LocalPose& pose, const Vector3f& scale)
{
    bool changed = pose.scale[0] != scale.x || pose.scale[1] != scale.y || pose.scale[2] != scale.z;
    pose.scale[0] = scale.x;
    pose.scale[1] = scale.y;
    pose.scale[2] = scale.z;
    return changed;
}
} // namespace

Vector3f InverseScaleSafe(const Vector3f& scale)
{
    // A scale of (2, 0, -4) gives (0.5, 0, -0.25). The sign survives, so an inverse also undoes a
    // mirror.
    return Vector3f(std::fabs(scale.x) < kMinInvertibleScale ? 0.0f : 1.0f / scale.x,
                    std::fabs(scale.y) < kMinInvertibleScale ? 0.0f : 1.0f / scale.y,
                    std::fabs(scale.z) < kMinInvertibleScale ? 0.0f : 1.0f / scale.z);
}

Quaternionf AdjustRotationForMirror(const Quaternionf& q, const Vector3f& scale)
{
    bool sx = std::signbit(scale.x);
    bool sy = std::signbit(scale.y);
    bool sz = std::signbit(scale.z);
    // A mirror along one axis reverses the sense of turns about the other two: scale (-1, 1, 1)
    // negates y and z and keeps x. With (-1, -1, 1) x and y are negated, and with three negative
    // components nothing is. The w component is kept in each case.
    return Quaternionf(sy != sz ? -q.x : q.x, sx != sz ? -q.y : q.y, sx != sy ? -q.z : q.z, q.w);
}

Quaternionf NormalizeRotation(const Quaternionf& q)
{
    float sqrLength = SqrMagnitude(q);
    // Written as a negated greater-than so that a NaN length, which fails every comparison, also
    // ends in the identity.
    if (!(sqrLength > kMinRotationSqrLength))
        return Quaternionf::identity;
    return q / std::sqrt(sqrLength);
}

Vector3f GetPosition(const TransformHierarchy& hierarchy, uint32_t node)
{
    const LocalPose* poses = hierarchy.localPoses;
    const int32_t* parents = hierarchy.parentIndex;
    Vector3f position = poses[node].GetPosition();
    // Starts at the parent, since the node's own rotation and scale do not move its origin. A
    // local position of (1, 0, 0) under an unrotated parent at (10, 0, 0) with scale 2 gives (12,
    // 0, 0).
    for (int32_t a = parents[node]; a >= 0; a = parents[a])
        position = poses[a].GetPosition() + RotateVectorByQuat(poses[a].GetRotation(), Scale(poses[a].GetScale(), position));
    return position;
}

Quaternionf GetRotation(const TransformHierarchy& hierarchy, uint32_t node)
{
    const LocalPose* poses = hierarchy.localPoses;
    const int32_t* parents = hierarchy.parentIndex;
    Quaternionf rotation = poses[node].GetRotation();
    // The child's rotation is adjusted before the parent's is applied, because the parent's scale
    // acts inside the parent's rotation.
    for (int32_t a = parents[node]; a >= 0; a = parents[a])
        rotation = poses[a].GetRotation() * AdjustRotationForMirror(rotation, poses[a].GetScale());
    return rotation;
}

// Gives the results of GetPosition and GetRotation in one climb. The two loops and this one must
// stay in step.
void GetPositionAndRotation(const TransformHierarchy& hierarchy, uint32_t node, Vector3f& position, Quaternionf& rotation)
{
    const LocalPose* poses = hierarchy.localPoses;
    const int32_t* parents = hierarchy.parentIndex;
    Vector3f p = poses[node].GetPosition();
    Quaternionf q = poses[node].GetRotation();
    for (int32_t a = parents[node]; a >= 0; a = parents[a])
    {
        Quaternionf parentRotation = poses[a].GetRotation();
        Vector3f parentScale = poses[a].GetScale();
        p = poses[a].GetPosition() + RotateVectorByQuat(parentRotation, Scale(parentScale, p));
        q = parentRotation * AdjustRotationForMirror(q, parentScale);
    }
    position = p;
    rotation = q;
}

Matrix3x3f GetWorldRotationAndScale(const TransformHierarchy& hierarchy, uint32_t node)
{
    const LocalPose* poses = hierarchy.localPoses;
    const int32_t* parents = hierarchy.parentIndex;
    Matrix3x3f world = RotationScaleMatrix(poses[node]);
    // Each ancestor multiplies from the left, so the finished product reads root first. It stays a
    // matrix because an uneven scale above a rotated child can produce shear, which a rotation and
    // three scale factors cannot hold.
    for (int32_t a = parents[node]; a >= 0; a = parents[a])
        world = RotationScaleMatrix(poses[a]) * world;
    return world;
}

Matrix3x3f GetWorldScaleMatrix(const TransformHierarchy& hierarchy, uint32_t node)
{
    Matrix3x3f inverseRotation;
    QuaternionToMatrix(GetRotation(hierarchy, node), inverseRotation);
    inverseRotation.Transpose();
    // Taking the world rotation out on the left leaves scale and shear in the node's own axes.
    // This costs two climbs of the chain.
    return inverseRotation * GetWorldRotationAndScale(hierarchy, node);
}

Vector3f GetLossyScale(const TransformHierarchy& hierarchy, uint32_t node)
{
    Matrix3x3f m = GetWorldScaleMatrix(hierarchy, node);
    // The off-diagonal shear is dropped. A child of scale 1 turned 90 degrees about z under a
    // parent of (2, 1, 1) reports (1, 2, 1); turned 45 degrees it reports (1.5, 1.5, 1), and the
    // off-diagonal terms of -0.5 are lost.
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

void GetLocalToWorldMatrix(const TransformHierarchy& hierarchy, uint32_t node, Matrix4x4f& out)
{
    const LocalPose* poses = hierarchy.localPoses;
    const int32_t* parents = hierarchy.parentIndex;
    LocalMatrix(poses[node], out);
    Matrix4x4f parent;
    for (int32_t a = parents[node]; a >= 0; a = parents[a])
    {
        LocalMatrix(poses[a], parent);
        MultiplyMatrices3x4(parent, out, out);
    }
}

void GetWorldToLocalMatrix(const TransformHierarchy& hierarchy, uint32_t node, Matrix4x4f& out)
{
    const LocalPose* poses = hierarchy.localPoses;
    const int32_t* parents = hierarchy.parentIndex;
    // The inverse of a product reverses its order, so the ancestors' inverses join on the right
    // and the climb can still start at the node. A point multiplied by the result meets the root's
    // inverse first.
    InverseLocalMatrix(poses[node], out);
    Matrix4x4f parent;
    for (int32_t a = parents[node]; a >= 0; a = parents[a])
    {
        InverseLocalMatrix(poses[a], parent);
        MultiplyMatrices3x4(out, parent, out);
    }
    // Sets the bottom row explicitly, so the result does not depend on what the 3x4 products leave
    // there.
    out.Get(3, 0) = 0.0f;
    out.Get(3, 1) = 0.0f;
    out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
}

void GetLocalToWorldMatrixNoScale(const TransformHierarchy& hierarchy, uint32_t node, Matrix4x4f& out)
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(hierarchy, node, position, rotation);
    out.SetTR(position, rotation);
}

void GetWorldToLocalMatrixNoScale(const TransformHierarchy& hierarchy, uint32_t node, Matrix4x4f& out)
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(hierarchy, node, position, rotation);
    Matrix3x3f inverse;
    QuaternionToMatrix(rotation, inverse);
    inverse.Transpose();
    out = Matrix4x4f(inverse);
    // Has to follow the assignment above, which overwrites the whole matrix. The pair forms R^T
    // and -R^T * position, the inverse of a rotation followed by a translation.
    out.SetPosition(-inverse.MultiplyVector3(position));
}

Vector3f TransformPoint(const TransformHierarchy& hierarchy, uint32_t node, const Vector3f& point)
{
    const LocalPose* poses = hierarchy.localPoses;
    const int32_t* parents = hierarchy.parentIndex;
    Vector3f p = point;
    // Unlike GetPosition, this starts at the node itself, whose scale and rotation do act on a
    // point in its local space. The point (0, 0, 0) therefore gives the node's world position.
    for (int32_t n = static_cast<int32_t>(node); n >= 0; n = parents[n])
        p = poses[n].GetPosition() + RotateVectorByQuat(poses[n].GetRotation(), Scale(poses[n].GetScale(), p));
    return p;
}

Vector3f TransformVector(const TransformHierarchy& hierarchy, uint32_t node, const Vector3f& vector)
{
    const LocalPose* poses = hierarchy.localPoses;
    const int32_t* parents = hierarchy.parentIndex;
    Vector3f v = vector;
    // The same steps as TransformPoint without the translations, so the result depends on scale
    // but not on where the nodes are.
    for (int32_t n = static_cast<int32_t>(node); n >= 0; n = parents[n])
        v = RotateVectorByQuat(poses[n].GetRotation(), Scale(poses[n].GetScale(), v));
    return v;
}

Vector3f TransformDirection(const TransformHierarchy& hierarchy, uint32_t node, const Vector3f& direction)
{
    const LocalPose* poses = hierarchy.localPoses;
    const int32_t* parents = hierarchy.parentIndex;
    // The node's own scale takes no part, not even its sign, while the ancestors contribute only
    // their mirroring. The length is kept under unit rotations: with no rotation, a parent of (-3,
    // 1, 1) turns (1, 0, 0) into (-1, 0, 0).
    Vector3f d = RotateVectorByQuat(poses[node].GetRotation(), direction);
    for (int32_t a = parents[node]; a >= 0; a = parents[a])
        d = RotateVectorByQuat(poses[a].GetRotation(), NegateMirrored(d, poses[a].GetScale()));
    return d;
}

Vector3f InverseTransformPoint(const TransformHierarchy& hierarchy, uint32_t node, const Vector3f& point)
{
    const LocalPose* poses = hierarchy.localPoses;
    Vector3f p = point;
    ForEachRootFirst(hierarchy, static_cast<int32_t>(node), [&](int32_t n) {
        const LocalPose& pose = poses[n];
        // Each level subtracts the translation, rotates back and then divides by the scale, the
        // reverse of TransformPoint. An axis with zero scale gives 0, since its original
        // coordinate cannot be recovered.
        p = Scale(InverseScaleSafe(pose.GetScale()), RotateVectorByQuat(Conjugate(pose.GetRotation()), p - pose.GetPosition()));
    });
    return p;
}

Vector3f InverseTransformVector(const TransformHierarchy& hierarchy, uint32_t node, const Vector3f& vector)
{
    const LocalPose* poses = hierarchy.localPoses;
    Vector3f v = vector;
    ForEachRootFirst(hierarchy, static_cast<int32_t>(node), [&](int32_t n) {
        const LocalPose& pose = poses[n];
        v = Scale(InverseScaleSafe(pose.GetScale()), RotateVectorByQuat(Conjugate(pose.GetRotation()), v));
    });
    return v;
}

Vector3f InverseTransformDirection(const TransformHierarchy& hierarchy, uint32_t node, const Vector3f& direction)
{
    const LocalPose* poses = hierarchy.localPoses;
    const int32_t self = static_cast<int32_t>(node);
    Vector3f d = direction;
    ForEachRootFirst(hierarchy, self, [&](int32_t n) {
        d = RotateVectorByQuat(Conjugate(poses[n].GetRotation()), d);
        // The node itself is skipped because TransformDirection leaves its scale out too. Negating
        // twice by the same scale restores the vector, so the same helper serves both ways.
        if (n != self)
            d = NegateMirrored(d, poses[n].GetScale());
    });
    return d;
}

void InverseTransformPositionAndRotation(const TransformHierarchy& hierarchy, uint32_t node, Vector3f& position,
                                         Quaternionf& rotation)
{
    const LocalPose* poses = hierarchy.localPoses;
    Vector3f p = position;
    Quaternionf q = rotation;
    // Both values are worked on as copies and written back after the walk, which handles position
    // and rotation of a level together and thereby visits the chain once for both.
    ForEachRootFirst(hierarchy, static_cast<int32_t>(node), [&](int32_t n) {
        const LocalPose& pose = poses[n];
        Quaternionf inverseRotation = Conjugate(pose.GetRotation());
        Vector3f scale = pose.GetScale();
        p = Scale(InverseScaleSafe(scale), RotateVectorByQuat(inverseRotation, p - pose.GetPosition()));
        q = AdjustRotationForMirror(inverseRotation * q, scale);
    });
    position = p;
    rotation = q;
}

void MarkSubtreeChanged(TransformHierarchy& hierarchy, uint32_t node, uint64_t mask)
{
    uint64_t marked = 0;
    int32_t n = static_cast<int32_t>(node);
    // The subtree is the subtreeSize[node] nodes of the chain from node; the
    // end-of-chain test keeps a short chain from being overrun.
    for (uint32_t i = 0, count = hierarchy.subtreeSize[node]; i < count && n >= 0; ++i)
    {
        // Only systems watching the node are marked: mask 6 with watching bits 3 adds bit 2 alone.
        // Earlier marks survive because the bits are combined with OR.
        uint64_t bits = mask & hierarchy.watchingSystems[n];
        hierarchy.changedSystems[n] |= bits;
        marked |= bits;
        n = hierarchy.nextNode[n];
    }
    // Gathered from the bits actually marked, so a mask that no node in the subtree watches leaves
    // changedAny as it was.
    hierarchy.changedAny |= marked;
}

bool SetPosition(TransformHierarchy& hierarchy, uint32_t node, const Vector3f& position)
{
    int32_t parent = hierarchy.parentIndex[node];
    // Converts into the parent's space, not the node's own. Under an unrotated parent at (10, 0,
    // 0) with scale 2, the world position (14, 0, 0) is stored as (2, 0, 0). An axis the parent
    // scales to zero stores 0, so the requested coordinate is not reached there.
    Vector3f local = parent >= 0 ? InverseTransformPoint(hierarchy, static_cast<uint32_t>(parent), position) : position;
    if (!StorePosition(hierarchy.localPoses[node], local))
        return false;
    MarkSubtreeChanged(hierarchy, node, hierarchy.positionSystems);
    return true;
}

bool SetRotation(TransformHierarchy& hierarchy, uint32_t node, const Quaternionf& rotation)
{
    int32_t parent = hierarchy.parentIndex[node];
    Quaternionf local = parent >= 0 ? InverseTransformRotation(hierarchy, parent, rotation) : rotation;
    // Normalised before the comparison, so that the value compared is the value stored. Rounding
    // in the conversion can make a rotation that was read back and set again count as changed.
    if (!StoreRotation(hierarchy.localPoses[node], NormalizeRotation(local)))
        return false;
    // Position systems are included because turning a node moves its descendants.
    MarkSubtreeChanged(hierarchy, node, hierarchy.positionSystems | hierarchy.rotationSystems);
    return true;
}

bool SetPositionAndRotation(TransformHierarchy& hierarchy, uint32_t node, const Vector3f& position,
                            const Quaternionf& rotation)
{
    Vector3f localPosition = position;
    Quaternionf localRotation = rotation;
    int32_t parent = hierarchy.parentIndex[node];
    if (parent >= 0)
        InverseTransformPositionAndRotation(hierarchy, static_cast<uint32_t>(parent), localPosition, localRotation);
    LocalPose& pose = hierarchy.localPoses[node];
    // The two stores are separate statements on purpose of order: joined by a short-circuiting
    // operator, a changed position would skip storing the rotation.
    bool positionChanged = StorePosition(pose, localPosition);
    bool rotationChanged = StoreRotation(pose, NormalizeRotation(localRotation));
    if (!positionChanged && !rotationChanged)
        return false;
    MarkSubtreeChanged(hierarchy, node, hierarchy.positionSystems | (rotationChanged ? hierarchy.rotationSystems : 0));
    return true;
}

bool RotateAroundAxis(TransformHierarchy& hierarchy, uint32_t node, const Vector3f& axis, float angle)
{
    Quaternionf turn = Quaternionf::identity;
    float sqrLength = SqrMagnitude(axis);
    if (sqrLength > kMinRotationSqrLength)
        turn = AxisAngleToQuaternion(axis / std::sqrt(sqrLength), angle);
    // Reads the world rotation, turns it from the left and sends it back through SetRotation,
    // which does the conversion, normalising and marking. Even an identity turn takes this path
    // and can report a change from rounding.
    return SetRotation(hierarchy, node, turn * GetRotation(hierarchy, node));
}

bool SetWorldPositionRotationAndScale(TransformHierarchy& hierarchy, uint32_t node, const Vector3f& position,
                                      const Quaternionf& rotation, const Matrix3x3f& worldRotationAndScale)
{
    const int32_t parent = hierarchy.parentIndex[node];
    Vector3f localPosition = position;
    Quaternionf localRotation = rotation;
    if (parent >= 0)
        InverseTransformPositionAndRotation(hierarchy, static_cast<uint32_t>(parent), localPosition, localRotation);
    // Normalised here and not just in the store, because the scale step below uses the transpose
    // of this rotation as its inverse.
    localRotation = NormalizeRotation(localRotation);

    LocalPose& pose = hierarchy.localPoses[node];
    bool positionChanged = StorePosition(pose, localPosition);
    bool rotationChanged = StoreRotation(pose, localRotation);
    if (positionChanged || rotationChanged)
        MarkSubtreeChanged(hierarchy, node, hierarchy.positionSystems | (rotationChanged ? hierarchy.rotationSystems : 0));

    // The local scale is the diagonal of R_l^-1 * P^-1 * W, with P^-1 the
    // ancestors' inverses applied root first.
    Matrix3x3f local = worldRotationAndScale;
    if (parent >= 0)
    {
        const LocalPose* poses = hierarchy.localPoses;
        ForEachRootFirst(hierarchy, parent, [&](int32_t n) { local = InverseRotationScaleMatrix(poses[n]) * local; });
    }
    Matrix3x3f inverseLocalRotation;
    QuaternionToMatrix(localRotation, inverseLocalRotation);
    inverseLocalRotation.Transpose();
    local = inverseLocalRotation * local;
    // Only the diagonal is kept, so shear that the local pose cannot express is lost. With no
    // rotations, a world matrix of diag(6, 6, 6) under a parent of scale 2 gives a local scale of
    // 3.
    Vector3f localScale(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2));
    bool scaleChanged = StoreScale(pose, localScale);
    if (scaleChanged)
    {
        // The flags are derived from the local scale and would be stale if it changed without
        // them.
        hierarchy.typeFlags[node] = ComputeTransformType(localScale);
        // Rotation systems are marked as well, since a sign change in this scale alters the
        // adjusted world rotations of the descendants.
        MarkSubtreeChanged(hierarchy, node,
                           hierarchy.positionSystems | hierarchy.rotationSystems | hierarchy.scaleSystems);
    }
    return positionChanged || rotationChanged || scaleChanged;
}

uint32_t ComputeTransformType(const Vector3f& scale)
{
    // Chained inequality yields the parity of the three sign bits: (-1, -1, 1) is even, (-1, -1,
    // -1) is odd.
    bool oddNegative = (std::signbit(scale.x) != std::signbit(scale.y)) != std::signbit(scale.z);
    // Signed values are compared, so (-1, -1, 1) is not uniform and yields the non-uniform flag
    // alone. A scale of (-2, -2, -2) is uniform but odd, misses the branch below and gets both
    // flags.
    bool uniform = std::fabs(scale.x - scale.y) <= kTypeEpsilon && std::fabs(scale.y - scale.z) <= kTypeEpsilon &&
                   std::fabs(scale.z - scale.x) <= kTypeEpsilon;
    if (uniform && !oddNegative)
    {
        bool scaled = std::fabs(scale.x - 1.0f) > kTypeEpsilon && std::fabs(scale.y - 1.0f) > kTypeEpsilon &&
                      std::fabs(scale.z - 1.0f) > kTypeEpsilon;
        return scaled ? kUniformScaleTransform : kNoScaleTransform;
    }
    return kNonUniformScaleTransform | (oddNegative ? kOddNegativeScaleTransform : 0u);
}
} // namespace TransformWorldMath
