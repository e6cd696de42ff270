// Storing and restoring transforms, repairing what was loaded and building
// the blocks of loaded trees.
//
// The stored form keeps the tree as references between transforms, never as
// blocks, so every loaded tree gets its block when its first transform
// awakes. Loaded links are outside data: a file can name a father chain that
// loops, a child list entry that is null, names a transform of another
// parent or repeats one, or leave a transform out of its father's list. The
// repairs below make such a tree sound before any code that trusts the links
// (root search, counting, block filling) walks it, and every walk here is a
// loop, never recursion, so deep trees cannot overflow the stack.
#include "Runtime/Transform/Transform.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformSerializeTraits.h"
#include "Runtime/Transform/TransformWorldMath.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace
{
const char kChildCantBeLoaded[] = "CheckConsistency: Transform child can't be loaded";
const char kChildHasAnotherParent[] = "CheckConsistency: Transform child has another parent";
const char kChildLinkedMultipleTimes[] =
    "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent";
const char kFatherChainLoops[] =
    "CheckConsistency: Transform parent chain loops back on itself; the transform was made a root";
const char kMissingFromParent[] =
    "AwakeAfterLoad: Transform was missing from its parent's children; it was added to them";

// The stored owner links are read only when the transfer keeps them.
const uint32_t kChildrenMetaFlags = kHideInEditorMask | kStrongPPtrMask;

// Stamps that say "this transform reaches a root through a sound father
// chain" hold only for the generation they were made in. Every transfer that
// can change a transform's links starts a new generation (reading may run on
// the loading thread, hence atomic); a walk of a whole tree takes two values
// of its own (seen, seen and reported).
std::atomic<uint64_t> s_LinkGeneration{2};

uint64_t CurrentLinkGeneration()
{
    return s_LinkGeneration.load(std::memory_order_relaxed);
}

void StartLinkGeneration()
{
    s_LinkGeneration.fetch_add(2, std::memory_order_relaxed);
}

bool IsNotFinite(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7F800000u) == 0x7F800000u;
}

void ZeroIfNotFinite(float& value)
{
    if (IsNotFinite(value))
        value = 0.0f;
}

bool Contains(const dynamic_array<Transform*>& list, const Transform* item)
{
    for (const Transform* entry : list)
    {
        if (entry == item)
            return true;
    }
    return false;
}

void RemoveAll(dynamic_array<Transform*>& list, const Transform* item)
{
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] != item)
            list[kept++] = list[i];
    }
    list.resize_uninitialized(kept);
}

InstanceID IDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : kInstanceIDNone;
}
} // namespace

template<class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The block holds the live pose; the stored copy is brought up to date
    // so that a write always stores what the transform shows now.
    if constexpr (TransferFunction::IsWriting())
        StoreLocalPoseToFields();

    transfer.Transfer(m_LocalRotation, "m_LocalRotation", kTransformQuaternionOrVectorMask);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", kTransformQuaternionOrVectorMask);
    transfer.Transfer(m_LocalScale, "m_LocalScale", kTransformQuaternionOrVectorMask);

    // Owner links: copies of one object's data onto another leave them out.
    if (transfer.IgnoresOwnerReferences())
        return;

    if constexpr (TransferFunction::IsReading())
        StartLinkGeneration();

    dynamic_array<PPtr<Transform>> children(kMemTempAlloc);
    children.reserve(m_Children.size());
    for (Transform* child : m_Children)
        children.push_back(PPtr<Transform>(child));
    PPtr<Transform> father(m_Father);

    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.PushMetaFlag(kChildrenMetaFlags);
        transfer.Transfer(children, "m_Children");
        transfer.PopMetaFlag();
        const InstanceID fatherBefore = father.GetInstanceID();
        transfer.Transfer(father, "m_Father", kHideInEditorMask);

        // A remapper that only looks leaves every ID, and every link, alone.
        // A changed ID is resolved; anything but a transform becomes null.
        bool changed = false;
        for (size_t i = 0; i < children.size(); ++i)
        {
            if (children[i].GetInstanceID() != IDOf(m_Children[i]))
            {
                m_Children[i] = children[i].Get();
                changed = true;
            }
        }
        if (father.GetInstanceID() != fatherBefore)
        {
            m_Father = father.Get();
            changed = true;
        }
        if (changed)
            StartLinkGeneration();
    }
    else
    {
        transfer.Transfer(children, "m_Children", kChildrenMetaFlags);
        transfer.Align();
        transfer.Transfer(father, "m_Father", kHideInEditorMask);
        if constexpr (TransferFunction::IsReading())
        {
            // Null entries stay: CheckConsistency reports and drops them.
            m_Children.clear();
            m_Children.reserve(children.size());
            for (const PPtr<Transform>& child : children)
                m_Children.push_back(ResolvePPtrWhileReading(child, transfer));
            m_Father = ResolvePPtrWhileReading(father, transfer);
        }
    }
}
DOROD_IMPLEMENT_SERIALIZE(Transform)

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::identity;
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
}

void Transform::BreakFatherLoop(Transform* start)
{
    const uint64_t generation = CurrentLinkGeneration();

    // Brent's cycle search along m_Father: constant memory, a number of
    // steps proportional to the chain, and it stops early at a root or at a
    // transform already found sound in this generation.
    Transform* tortoise = start;
    Transform* hare = start->m_Father;
    uint64_t power = 1;
    uint64_t length = 1;
    while (hare != nullptr && hare != tortoise && hare->m_LinkCheckStamp != generation)
    {
        if (power == length)
        {
            tortoise = hare;
            power *= 2;
            length = 0;
        }
        hare = hare->m_Father;
        ++length;
    }

    if (hare != nullptr && hare == tortoise)
    {
        // A loop of `length` transforms: find where the chain from start
        // enters it and cut the link there.
        Transform* first = start;
        Transform* ahead = start;
        for (uint64_t i = 0; i < length; ++i)
            ahead = ahead->m_Father;
        while (first != ahead)
        {
            first = first->m_Father;
            ahead = ahead->m_Father;
        }
        Transform* father = first->m_Father;
        RemoveAll(father->m_Children, first);
        first->m_Father = nullptr;
        LogString(kFatherChainLoops, __FILE__, __LINE__, kLogModeError, first->GetInstanceID());
    }

    for (Transform* t = start; t != nullptr && t->m_LinkCheckStamp != generation; t = t->m_Father)
        t->m_LinkCheckStamp = generation;
}

void Transform::CheckConsistency()
{
    Super::CheckConsistency();

    ZeroIfNotFinite(m_LocalRotation.x);
    ZeroIfNotFinite(m_LocalRotation.y);
    ZeroIfNotFinite(m_LocalRotation.z);
    ZeroIfNotFinite(m_LocalRotation.w);
    ZeroIfNotFinite(m_LocalPosition.x);
    ZeroIfNotFinite(m_LocalPosition.y);
    ZeroIfNotFinite(m_LocalPosition.z);
    ZeroIfNotFinite(m_LocalScale.x);
    ZeroIfNotFinite(m_LocalScale.y);
    ZeroIfNotFinite(m_LocalScale.z);

    Quaternionf& q = m_LocalRotation;
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length < 0.00001f)
        q = Quaternionf::identity;
    else
        q = Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);

    // A loop must be cut first: every later step and the block building
    // follow the father chain.
    BreakFatherLoop(this);

    if (m_Father != nullptr && !Contains(m_Father->m_Children, this))
        m_Father->m_Children.push_back(this);

    // The repairs of the child list in one pass, in list order. Repeats are
    // found by sorting a copy of the entries, so that long lists do not cost
    // a quadratic search: each child keeps its first entry, which reports the
    // repeats once.
    struct Entry
    {
        Transform* child;
        size_t index;
    };
    const size_t count = m_Children.size();
    dynamic_array<Entry> sorted(kMemTempAlloc);
    sorted.reserve(count);
    for (size_t i = 0; i < count; ++i)
        sorted.push_back(Entry{m_Children[i], i});
    std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
        return a.child != b.child ? std::less<Transform*>()(a.child, b.child) : a.index < b.index;
    });
    // 0: a single entry, 1: the first of several, 2: a later repeat.
    dynamic_array<uint8_t> role(kMemTempAlloc);
    role.resize_initialized(count, 0);
    for (size_t i = 1; i < count; ++i)
    {
        if (sorted[i].child == sorted[i - 1].child)
        {
            role[sorted[i].index] = 2;
            if (role[sorted[i - 1].index] == 0)
                role[sorted[i - 1].index] = 1;
        }
    }

    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            LogString(kChildCantBeLoaded, __FILE__, __LINE__, kLogModeError, GetInstanceID());
            continue;
        }
        if (child->m_Father != this)
        {
            LogString(kChildHasAnotherParent, __FILE__, __LINE__, kLogModeError, child->GetInstanceID());
            continue;
        }
        if (role[i] == 2)
            continue;
        if (role[i] == 1)
            LogString(kChildLinkedMultipleTimes, __FILE__, __LINE__, kLogModeError, child->GetInstanceID());
        m_Children[kept++] = child;
    }
    m_Children.resize_uninitialized(kept);
}

Transform* Transform::RepairTreeForBuild()
{
    // At most two rounds: the second runs only after transforms missing from
    // their fathers' lists were added, and then reaches this one.
    for (int round = 0; round < 2; ++round)
    {
        BreakFatherLoop(this);
        Transform* root = this;
        while (root->m_Father != nullptr)
            root = root->m_Father;

        // Walk the tree through the child lists and drop every entry that
        // would break the block: the walk is then exactly the tree of father
        // links below root. The walk's own generation marks the transforms
        // reached (seen, or seen and reported as repeated).
        StartLinkGeneration();
        const uint64_t seen = CurrentLinkGeneration();
        const uint64_t reported = seen + 1;
        dynamic_array<Transform*> pending(kMemTempAlloc);
        root->m_LinkCheckStamp = seen;
        pending.push_back(root);
        while (!pending.empty())
        {
            Transform* x = pending.back();
            pending.pop_back();
            dynamic_array<Transform*>& children = x->m_Children;
            size_t kept = 0;
            for (size_t i = 0; i < children.size(); ++i)
            {
                Transform* child = children[i];
                if (child == nullptr)
                {
                    LogString(kChildCantBeLoaded, __FILE__, __LINE__, kLogModeError, x->GetInstanceID());
                    continue;
                }
                if (child->m_Father != x)
                {
                    LogString(kChildHasAnotherParent, __FILE__, __LINE__, kLogModeError, child->GetInstanceID());
                    continue;
                }
                if (child->m_LinkCheckStamp == seen || child->m_LinkCheckStamp == reported)
                {
                    if (child->m_LinkCheckStamp == seen)
                        LogString(kChildLinkedMultipleTimes, __FILE__, __LINE__, kLogModeError,
                                  child->GetInstanceID());
                    child->m_LinkCheckStamp = reported;
                    continue;
                }
                child->m_LinkCheckStamp = seen;
                children[kept++] = child;
                pending.push_back(child);
            }
            children.resize_uninitialized(kept);
        }

        if (m_LinkCheckStamp == seen || m_LinkCheckStamp == reported)
            return root;

        // Not reached: some transform of the chain up to root is missing
        // from its father's list. Each link whose father was reached but
        // whose child was not is such a one.
        for (Transform* t = this; t->m_Father != nullptr; t = t->m_Father)
        {
            const uint64_t fatherStamp = t->m_Father->m_LinkCheckStamp;
            const bool fatherReached = fatherStamp == seen || fatherStamp == reported;
            const bool reached = t->m_LinkCheckStamp == seen || t->m_LinkCheckStamp == reported;
            if (fatherReached && !reached)
            {
                t->m_Father->m_Children.push_back(t);
                LogString(kMissingFromParent, __FILE__, __LINE__, kLogModeError, t->GetInstanceID());
                break;
            }
        }
    }
    Transform* root = this;
    while (root->m_Father != nullptr)
        root = root->m_Father;
    return root;
}

void Transform::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);

    if (hierarchy == nullptr)
    {
        RepairTreeForBuild();
        BuildHierarchy();
    }

    if (hierarchy != nullptr)
        hierarchy->SetChangeReceiver(nodeIndex, HandlesTransformChanged());

    if (awakeMode == 0 && hierarchy != nullptr)
    {
        LocalPose& pose = hierarchy->localPoses[nodeIndex];
        pose = LocalPose{{m_LocalPosition.x, m_LocalPosition.y, m_LocalPosition.z, 0.0f},
                         {m_LocalRotation.x, m_LocalRotation.y, m_LocalRotation.z, m_LocalRotation.w},
                         {m_LocalScale.x, m_LocalScale.y, m_LocalScale.z, 0.0f}};
        hierarchy->typeFlags[nodeIndex] = TransformWorldMath::ComputeTransformType(m_LocalScale);
        MarkChanged(hierarchy->positionSystems | hierarchy->rotationSystems | hierarchy->scaleSystems);
        DeliverAndQueue(kLoadedChange | kPositionChanged | kRotationChanged | kScaleChanged);
    }

    // An awoken root joins the scene being integrated, else the active one.
    // Persistent objects belong to no scene.
    if (sceneRootLink.next == nullptr && m_Father == nullptr && !IsPersistent())
    {
        if (Scene* target = GetSceneForAwokenRoot())
            target->AddRootTransform(this);
    }
}

void Transform::ReleaseHierarchy(Transform* transform)
{
    if (transform == nullptr || transform->hierarchy == nullptr)
        return;
    TransformHierarchy* h = transform->hierarchy;
    // Bounded by the node count, so a damaged chain cannot loop.
    uint32_t remaining = h->subtreeSize[0];
    for (int32_t n = 0; n >= 0 && remaining > 0; n = h->nextNode[n], --remaining)
    {
        Transform* owner = h->owners[n];
        if (owner == nullptr || owner->hierarchy != h)
            continue;
        owner->StoreLocalPoseToFields();
        owner->hierarchy = nullptr;
        owner->nodeIndex = kNoNode;
    }
    TransformHierarchy::Destroy(h);
}
