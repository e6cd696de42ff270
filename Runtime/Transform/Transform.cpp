/*
 * Keeps a tree of transforms whose local poses live in the objects' own fields until a block
 * exists, then in a TransformHierarchy shared by the whole tree. The father and child links decide
 * the shape: a block is filled by walking them in pre-order, on first use or when a tree that has
 * a block is relinked. A setter writes the pose, marks the subtree for the systems concerned, then
 * either sends messages and queues the block at once or leaves pending flags for a later delivery.
 * Rebuilding, resizing and message receivers can replace the block, so hierarchy and nodeIndex
 * must be read again after any of these.
 */
#include "Runtime/Transform/Transform.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Transform/TransformMessages.h"
#include "Runtime/Transform/TransformWorldMath.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>

DOROD_IMPLEMENT_OBJECT(Transform)

namespace
{
// Sets changed both ways, so callers may pass it uninitialized. The comparison is exact, without a
// tolerance: a NaN component compares unequal even to itself and so counts as a change each time,
// while -0 over 0 does not.
void StorePosition(LocalPose& pose, const Vector3f& v, bool& changed)
{
    changed = pose.position[0] != v.x || pose.position[1] != v.y || pose.position[2] != v.z;
    pose.position[0] = v.x;
    pose.position[1] = v.y;
    pose.position[2] = v.z;
}

// Compares components, not orientations: q and -q turn a vector the same way, yet storing one over
// the other counts as a change. The callers pass a quaternion that has gone through
// NormalizeRotation.
void StoreRotation(LocalPose& pose, const Quaternionf& q, bool& changed)
{
    changed = pose.rotation[0] != q.x || pose.rotation[1] != q.y || pose.rotation[2] != q.z || pose.rotation[3] != q.w;
    pose.rotation[0] = q.x;
    pose.rotation[1] = q.y;
    pose.rotation[2] = q.z;
    pose.rotation[3] = q.w;
}

void StoreScale(LocalPose& pose, const Vector3f& v, bool& changed)
{
    changed = pose.scale[0] != v.x || pose.scale[1] != v.y || pose.scale[2] != v.z;
    pose.scale[0] = v.x;
    pose.scale[1] = v.y;
    pose.scale[2] = v.z;
}

LocalPose PoseFromFields(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    return LocalPose{{position.x, position.y, position.z, 0.0f},
                     {rotation.x, rotation.y, rotation.z, rotation.w},
                     {scale.x, scale.y, scale.z, 0.0f}};
}

// One step of a pre-order walk kept off the machine stack, so that deep
// trees cannot overflow it.
struct WalkFrame
{
    Transform* transform;
    // Index of the child to enter next. Once it reaches the child count, GetChild returns null and
    // the frame is popped.
    int nextChild;
};
} // namespace

// A new transform has no block: hierarchy is null and nodeIndex is kNoNode, and the two are set
// and cleared together. Until a block is built, the identity pose in the three m_Local fields is
// the real one.
Transform::Transform(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , hierarchy(nullptr)
    , nodeIndex(kNoNode)
    , m_LocalRotation(Quaternionf::identity)
    , m_LocalPosition(Vector3f::zero)
    , m_LocalScale(Vector3f::one)
    , m_Children(label)
    , m_Father(nullptr)
    , scene(nullptr)
{
    sceneRootLink.owner = this;
}

void Transform::InitializeClass()
{
}

void Transform::CleanupClass()
{
}

// Returns null for a negative or too large index. The tree walks depend on that null to learn that
// a transform has no more children.
Transform* Transform::GetChild(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Children.size())
        return nullptr;
    return m_Children[static_cast<size_t>(index)];
}

// Climbs the father links, not the block, so it also works for trees without one. The argument
// must not be null.
Transform* Transform::FindRoot(Transform* transform)
{
    while (transform->m_Father != nullptr)
        transform = transform->m_Father;
    return transform;
}

// Moves this transform, with its subtree, under parent, or makes it a root when parent is null. It
// is appended as the last child, so passing the current father moves it to the end of its
// siblings. No parenting message is sent from here; DeliverHierarchyMessages does that when given
// kParentingChanged.
void Transform::SetParentLink(Transform* parent)
{
    if (parent == nullptr && m_Father == nullptr)
        return;
    // The climb starts at parent itself, so it catches both parent == this and a parent further
    // down this subtree. It must come before any link is touched: a cycle would make FindRoot and
    // the pre-order walks run forever.
    for (Transform* ancestor = parent; ancestor != nullptr; ancestor = ancestor->m_Father)
    {
        if (ancestor == this)
        {
            LogString("A transform can not become a child of itself or of one of its children.", __FILE__, __LINE__,
                      kLogModeError, GetInstanceID());
            return;
        }
    }
    Transform* oldFather = m_Father;
    // Both blocks are remembered now because BuildTreeBlock overwrites the hierarchy pointer of
    // each transform it visits.
    TransformHierarchy* ownBlock = hierarchy;
    TransformHierarchy* parentBlock = parent != nullptr ? parent->hierarchy : nullptr;
    if (oldFather != nullptr)
    {
        dynamic_array<Transform*>& siblings = oldFather->m_Children;
        for (size_t i = 0; i < siblings.size(); ++i)
        {
            if (siblings[i] == this)
            {
                // Erasing keeps the order of the remaining siblings, which is also their order in
                // the next block built.
                siblings.erase(siblings.begin() + i);
                break;
            }
        }
    }
    m_Father = parent;
    if (parent != nullptr)
        parent->m_Children.push_back(this);

    // Trees without blocks build theirs when next used. Otherwise both trees
    // that now exist are rebuilt at once, carrying every node's state along,
    // before the blocks they came from go away.
    if (ownBlock == nullptr && parentBlock == nullptr)
        return;
    Transform* newRoot = FindRoot(this);
    if (oldFather != nullptr && ownBlock != nullptr)
    {
        Transform* oldRoot = FindRoot(oldFather);
        // When the move stays inside one tree, both roots are the same and the single build below
        // is enough. When a child is detached, the old tree is built here without it and the
        // detached subtree becomes a tree of its own below.
        if (oldRoot != newRoot)
            BuildTreeBlock(oldRoot);
    }
    BuildTreeBlock(newRoot);
    TransformHierarchy::Destroy(ownBlock);
    // For a move inside one tree both pointers name the same block, and without this test it would
    // be destroyed twice.
    if (parentBlock != ownBlock)
        TransformHierarchy::Destroy(parentBlock);
}

bool Transform::HandlesTransformChanged() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->WillHandleMessage(kOnTransformChanged);
}

// The id is used as a bit number, so id 5 would give 0x20. Ids outside 0 to 31 give an empty mask,
// since shifting a 32-bit value by 32 or more is undefined.
uint32_t Transform::GetMessageMask() const
{
    const int32_t id = kOnTransformChanged.messageID;
    if (id < 0 || id >= 32 || !HandlesTransformChanged())
        return 0;
    return 1u << id;
}

// Keeps the block's receiver bit in step with the mask. BuildTreeBlock copies that bit from block
// to block instead of asking the GameObject again, so a change not reported here would persist
// through rebuilds. Without a block there is nothing to update: the first build asks
// HandlesTransformChanged.
void Transform::MessageMaskChanged(uint32_t newMask)
{
    if (hierarchy == nullptr)
        return;
    const int32_t id = kOnTransformChanged.messageID;
    const bool receives = id >= 0 && id < 32 && (newMask & (1u << id)) != 0;
    hierarchy->SetChangeReceiver(nodeIndex, receives);
}

// Builds the block if needed. The result holds a raw block pointer and index, so it is valid only
// until the tree is rebuilt or its block resized; it is null with kNoNode if no block could be
// made.
TransformNodeRef Transform::GetTransformAccess()
{
    if (!EnsureHierarchy())
        return TransformNodeRef{nullptr, kNoNode};
    return TransformNodeRef{hierarchy, nodeIndex};
}

// Reads never build a block. While one exists the setters write only to it, so m_LocalPosition may
// be out of date and must not be read directly; the same holds for rotation and scale.
Vector3f Transform::GetLocalPosition() const
{
    return hierarchy != nullptr ? hierarchy->localPoses[nodeIndex].GetPosition() : m_LocalPosition;
}

Quaternionf Transform::GetLocalRotation() const
{
    return hierarchy != nullptr ? hierarchy->localPoses[nodeIndex].GetRotation() : m_LocalRotation;
}

Vector3f Transform::GetLocalScale() const
{
    return hierarchy != nullptr ? hierarchy->localPoses[nodeIndex].GetScale() : m_LocalScale;
}

// Builds the block on demand, so null means that building failed, and the setters then write to
// the fields instead. The pointer goes stale as soon as the block is replaced, which a message
// receiver can cause.
LocalPose* Transform::GetLocalPoseOrNull()
{
    return EnsureHierarchy() ? &hierarchy->localPoses[nodeIndex] : nullptr;
}

// Needs a block. The whole subtree is marked because the world pose of each descendant depends on
// this node's local pose.
void Transform::MarkChanged(uint64_t systems)
{
    TransformWorldMath::MarkSubtreeChanged(*hierarchy, nodeIndex, systems);
}

void Transform::DeliverAndQueue(uint32_t flags)
{
    TransformHierarchy::DeliverChangeMessages(*hierarchy, static_cast<int32_t>(nodeIndex), flags);
    // A receiver may have moved this tree into another block (or released
    // it), so the block is looked up again.
    if (hierarchy != nullptr)
        GetTransformChangeDispatch().QueueHierarchy(*hierarchy);
}

// Writes the pose and sends the change messages before returning. An equal value ends early, with
// no marks, no messages and no queueing. Without a block the value is stored silently.
void Transform::SetLocalPositionNotify(const Vector3f& position)
{
    LocalPose* pose = GetLocalPoseOrNull();
    if (pose == nullptr)
    {
        m_LocalPosition = position;
        return;
    }
    bool changed;
    StorePosition(*pose, position, changed);
    if (!changed)
        return;
    // The marks are set before delivery, because a receiver may replace the block and the marks
    // have to be in the old one for a rebuild to copy them.
    MarkChanged(hierarchy->positionSystems);
    DeliverAndQueue(kPositionChanged);
}

void Transform::SetLocalRotationNotify(const Quaternionf& rotation)
{
    const Quaternionf normalized = TransformWorldMath::NormalizeRotation(rotation);
    LocalPose* pose = GetLocalPoseOrNull();
    if (pose == nullptr)
    {
        m_LocalRotation = normalized;
        return;
    }
    bool changed;
    StoreRotation(*pose, normalized, changed);
    if (!changed)
        return;
    // Position systems are included because turning a node swings its children around it, so their
    // world positions change although their local ones do not.
    MarkChanged(hierarchy->positionSystems | hierarchy->rotationSystems);
    DeliverAndQueue(kRotationChanged);
}

void Transform::SetLocalScaleNotify(const Vector3f& scale)
{
    LocalPose* pose = GetLocalPoseOrNull();
    if (pose == nullptr)
    {
        m_LocalScale = scale;
        return;
    }
    bool changed;
    StoreScale(*pose, scale, changed);
    if (!changed)
        return;
    // The type flags derive from the scale and are refreshed before messages go out, so that a
    // receiver reading the block finds both in agreement.
    hierarchy->typeFlags[nodeIndex] = TransformWorldMath::ComputeTransformType(scale);
    // Scaling also moves children: under an unrotated parent at the origin with scale 2, a child
    // at local x = 1 lands at x = 2.
    MarkChanged(hierarchy->positionSystems | hierarchy->rotationSystems | hierarchy->scaleSystems);
    DeliverAndQueue(kPositionChanged | kRotationChanged | kScaleChanged);
}

// Writes all three parts before marking and sending once, so receivers never see a half-updated
// pose and get one delivery instead of three.
void Transform::SetLocalPositionRotationScale(const Vector3f& position, const Quaternionf& rotation,
                                              const Vector3f& scale)
{
    const Quaternionf normalized = TransformWorldMath::NormalizeRotation(rotation);
    LocalPose* pose = GetLocalPoseOrNull();
    if (pose == nullptr)
    {
        m_LocalPosition = position;
        m_LocalRotation = normalized;
        m_LocalScale = scale;
        return;
    }
    bool positionChanged, rotationChanged, scaleChanged;
    StorePosition(*pose, position, positionChanged);
    StoreRotation(*pose, normalized, rotationChanged);
    StoreScale(*pose, scale, scaleChanged);
    if (!positionChanged && !rotationChanged && !scaleChanged)
        return;
    // Position systems are marked whichever part changed, since each part can move something in
    // the subtree. The other masks are added only when needed: a pure move leaves rotationSystems
    // and scaleSystems unmarked.
    uint64_t systems = hierarchy->positionSystems;
    if (rotationChanged || scaleChanged)
        systems |= hierarchy->rotationSystems;
    if (scaleChanged)
    {
        systems |= hierarchy->scaleSystems;
        hierarchy->typeFlags[nodeIndex] = TransformWorldMath::ComputeTransformType(scale);
    }
    MarkChanged(systems);
    // The message flags are coarser than the system masks: a pure move still reports position and
    // rotation together.
    DeliverAndQueue(scaleChanged ? (kPositionChanged | kRotationChanged | kScaleChanged)
                                 : (kPositionChanged | kRotationChanged));
}

// The deferred form: it marks the systems at once but leaves messages and queueing to a later
// DeliverPendingChangeMessages on this transform or an ancestor. That lets many nodes be written
// before any receiver runs. extraSystems adds further systems to the marks, but an unchanged
// position returns first and marks none of them.
void Transform::SetLocalPosition(const Vector3f& position, uint64_t extraSystems)
{
    LocalPose* pose = GetLocalPoseOrNull();
    if (pose == nullptr)
    {
        m_LocalPosition = position;
        return;
    }
    bool changed;
    StorePosition(*pose, position, changed);
    if (!changed)
        return;
    MarkChanged(hierarchy->positionSystems | extraSystems);
    hierarchy->pendingFlags[nodeIndex] |= kPositionChanged;
}

void Transform::SetLocalRotation(const Quaternionf& rotation, uint64_t extraSystems)
{
    const Quaternionf normalized = TransformWorldMath::NormalizeRotation(rotation);
    LocalPose* pose = GetLocalPoseOrNull();
    if (pose == nullptr)
    {
        m_LocalRotation = normalized;
        return;
    }
    bool changed;
    StoreRotation(*pose, normalized, changed);
    if (!changed)
        return;
    MarkChanged(hierarchy->positionSystems | hierarchy->rotationSystems | extraSystems);
    // Or-ed in, so a move and a turn of the same node before delivery go out together.
    hierarchy->pendingFlags[nodeIndex] |= kRotationChanged;
}

void Transform::SetLocalScale(const Vector3f& scale, uint64_t extraSystems)
{
    LocalPose* pose = GetLocalPoseOrNull();
    if (pose == nullptr)
    {
        m_LocalScale = scale;
        return;
    }
    bool changed;
    StoreScale(*pose, scale, changed);
    if (!changed)
        return;
    hierarchy->typeFlags[nodeIndex] = TransformWorldMath::ComputeTransformType(scale);
    MarkChanged(hierarchy->positionSystems | hierarchy->rotationSystems | hierarchy->scaleSystems | extraSystems);
    hierarchy->pendingFlags[nodeIndex] |= kScaleChanged;
}

// Sends exactly the flags given, without checking that a pose differs. It never builds a block and
// does nothing without one.
void Transform::DeliverChangeMessagesAndQueue(uint32_t flags)
{
    if (hierarchy == nullptr)
        return;
    DeliverAndQueue(flags);
}

// Sends what the deferred setters left in this subtree, following the depth-first chain. A node
// without pending flags is stepped over even if extraFlags is set: those bits accompany a delivery
// but never cause one.
void Transform::DeliverPendingChangeMessages(uint32_t extraFlags)
{
    if (hierarchy == nullptr)
        return;
    // Queued before any receiver runs. If one then replaces the block, BuildTreeBlock or
    // ReallocateHierarchy queues the new block itself.
    GetTransformChangeDispatch().QueueHierarchy(*hierarchy);
    // Only bits 6 to 9 of the caller's flags are let through; the rest of what is sent comes from
    // each node's own pending flags.
    const uint32_t passedFlags = extraFlags & 0x3C0u;
    TransformHierarchy* h = hierarchy;
    int32_t n = static_cast<int32_t>(nodeIndex);
    // The chain continues past this subtree into the rest of the tree, so the count of nodes left
    // is what stops the walk at the right place.
    uint32_t remaining = h->subtreeSize[n];
    while (remaining > 0 && n >= 0)
    {
        if (h->pendingFlags[n] == 0)
        {
            n = h->nextNode[n];
            --remaining;
            continue;
        }
        TransformHierarchy::DeliverChangeMessages(*h, n, passedFlags | h->pendingFlags[n]);
        if (hierarchy != h)
        {
            // A receiver moved the tree to another block (or released it).
            // Nodes already delivered have no pending flags left, so a walk
            // from this node of the new block finds exactly those still due.
            h = hierarchy;
            if (h == nullptr)
                return;
            n = static_cast<int32_t>(nodeIndex);
            remaining = h->subtreeSize[n];
            continue;
        }
        // The delivery covered n's subtree: step past it.
        uint32_t covered = h->subtreeSize[n];
        // With 5 nodes remaining and a delivered subtree of 3, the chain advances 3 nodes and 2
        // remain. The limit keeps the unsigned subtraction below from wrapping if a receiver made
        // the subtree larger. The links are followed one by one, as chain neighbours need not have
        // adjacent indices.
        if (covered > remaining)
            covered = remaining;
        for (uint32_t i = 0; i < covered && n >= 0; ++i)
            n = h->nextNode[n];
        remaining -= covered;
    }
}

// Sends the block's change messages first, then the message for the structural change. With both
// flags set, the parenting branch wins and the father gets no children-changed message from here.
void Transform::DeliverHierarchyMessages(uint32_t flags)
{
    if (hierarchy != nullptr)
        TransformHierarchy::DeliverChangeMessages(*hierarchy, static_cast<int32_t>(nodeIndex), flags);
    if ((flags & kParentingChanged) != 0)
    {
        if (GameObject* gameObject = GetGameObjectPtr())
            gameObject->ReevaluateActivation();
        // Goes to the whole subtree, since a new father changes the ancestors of each descendant
        // as well. Activation is re-evaluated first, so receivers run with it up to date.
        SendMessageToHierarchy(kOnTransformParentChanged, nullptr);
    }
    else if ((flags & kSiblingOrderChanged) != 0)
    {
        if (m_Father != nullptr && m_Father->GetGameObjectPtr() != nullptr)
            m_Father->GetGameObjectPtr()->SendMessageAny(kOnTransformChildrenChanged, nullptr);
    }
}

// Visits in pre-order, so a father receives the message before its children. A transform without a
// GameObject is passed over, but its children are still visited.
void Transform::SendMessageToHierarchy(const MessageIdentifier& message, MessageData* data)
{
    dynamic_array<WalkFrame> stack(kMemTempAlloc);
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessageAny(message, data);
    stack.push_back(WalkFrame{this, 0});
    while (!stack.empty())
    {
        WalkFrame& frame = stack.back();
        Transform* child = frame.transform->GetChild(frame.nextChild);
        if (child == nullptr)
        {
            stack.pop_back();
            continue;
        }
        // Advanced before the push below, because push_back may move the stack's storage and leave
        // frame dangling.
        ++frame.nextChild;
        if (GameObject* gameObject = child->GetGameObjectPtr())
            gameObject->SendMessageAny(message, data);
        stack.push_back(WalkFrame{child, 0});
    }
}

bool Transform::EnsureHierarchy()
{
    if (hierarchy == nullptr)
        BuildHierarchy();
    return hierarchy != nullptr;
}

void Transform::BuildHierarchy()
{
    Transform* root = FindRoot(this);
    TransformHierarchy* oldBlock = root->hierarchy;
    if (BuildTreeBlock(root))
        TransformHierarchy::Destroy(oldBlock);
}

// Gives the tree under root a new block of exactly its size and points each transform at it. State
// is read from the blocks the transforms still point at, so the caller must keep those alive until
// this returns and free them itself. Returns false when no block could be created.
bool Transform::BuildTreeBlock(Transform* root)
{

    // Count the tree through the child lists, then fill the block in the
    // same pre-order.
    dynamic_array<WalkFrame> stack(kMemTempAlloc);
    uint32_t count = 1;
    stack.push_back(WalkFrame{root, 0});
    while (!stack.empty())
    {
        WalkFrame& frame = stack.back();
        Transform* child = frame.transform->GetChild(frame.nextChild);
        if (child == nullptr)
        {
            stack.pop_back();
            continue;
        }
        ++frame.nextChild;
        ++count;
        stack.push_back(WalkFrame{child, 0});
    }

    TransformHierarchy* h = TransformHierarchy::Create(count, root->GetMemoryLabel());
    if (h == nullptr)
    {
        // Without a new block every transform of the tree keeps its pose in
        // its stored copy and points at no block, so that none is left
        // pointing into a block its caller is about to free.
        stack.push_back(WalkFrame{root, 0});
        root->StoreLocalPoseToFields();
        root->hierarchy = nullptr;
        root->nodeIndex = kNoNode;
        while (!stack.empty())
        {
            WalkFrame& frame = stack.back();
            Transform* child = frame.transform->GetChild(frame.nextChild);
            if (child == nullptr)
            {
                stack.pop_back();
                continue;
            }
            ++frame.nextChild;
            child->StoreLocalPoseToFields();
            child->hierarchy = nullptr;
            child->nodeIndex = kNoNode;
            stack.push_back(WalkFrame{child, 0});
        }
        return false;
    }

    uint32_t next = 0;
    // The node of each transform on the stack, so that children find their
    // parent's node and subtree sizes close when a transform is left.
    dynamic_array<uint32_t> nodes(kMemTempAlloc);
    // Gives x the next index and fills its slot. Since numbers are handed out in visiting order, a
    // parent's index is always lower than those of its descendants.
    auto addNode = [&](Transform* x, int32_t parent) {
        const uint32_t k = next++;
        // Read before the two assignments below replace them; they are the only way back to the
        // old slot.
        TransformHierarchy* previous = x->hierarchy;
        const uint32_t previousNode = x->nodeIndex;
        x->hierarchy = h;
        x->nodeIndex = k;
        h->parentIndex[k] = parent;
        h->owners[k] = x;
        h->pendingFlags[k] = 0;
        if (previous != nullptr && previousNode < previous->capacity)
        {
            h->localPoses[k] = previous->localPoses[previousNode];
            h->typeFlags[k] = previous->typeFlags[previousNode];
            h->SetChangeReceiver(k, previous->IsChangeReceiver(previousNode));
            h->changedSystems[k] = previous->changedSystems[previousNode];
            h->watchingSystems[k] = previous->watchingSystems[previousNode];
            h->structureWatchers[k] = previous->structureWatchers[previousNode];
            // Collects the carried-over marks of all nodes into the block's summary, so changes
            // not yet handled remain visible there.
            h->changedAny |= h->changedSystems[k];
        }
        else
        {
            // A transform without an old slot starts from its stored fields, with type flags
            // computed from its scale and no system marked or watching.
            h->localPoses[k] = PoseFromFields(x->m_LocalPosition, x->m_LocalRotation, x->m_LocalScale);
            h->typeFlags[k] = TransformWorldMath::ComputeTransformType(x->m_LocalScale);
            h->SetChangeReceiver(k, x->HandlesTransformChanged());
            h->changedSystems[k] = 0;
            h->watchingSystems[k] = 0;
            h->structureWatchers[k] = 0;
        }
        nodes.push_back(k);
    };

    addNode(root, -1);
    stack.push_back(WalkFrame{root, 0});
    while (!stack.empty())
    {
        WalkFrame& frame = stack.back();
        Transform* child = frame.transform->GetChild(frame.nextChild);
        if (child == nullptr)
        {
            const uint32_t k = nodes.back();
            // Everything numbered since k lies in its subtree. For a root 0 with children 1 and 3,
            // where 2 is the child of 1, node 1 closes when next is 3 and gets 3 - 1 = 2; the root
            // closes at 4 and gets 4.
            h->subtreeSize[k] = next - k;
            nodes.pop_back();
            stack.pop_back();
            continue;
        }
        ++frame.nextChild;
        addNode(child, static_cast<int32_t>(nodes.back()));
        stack.push_back(WalkFrame{child, 0});
    }

    // The new block is full: its chain is 0 ... count - 1 as created.
    h->freeHead = -1;
    // Both dispatches wait until each slot and subtree size is filled in, so they are handed a
    // complete tree.
    GetTransformChangeDispatch().QueueHierarchy(*h);
    GetTransformHierarchyChangeDispatch().DispatchToSubtree(*h, 0, kHierarchyChangeBlockMoved);
    return true;
}

// Copies the pose back so that it survives losing the block. It must run before hierarchy is
// cleared, as without a block it does nothing.
void Transform::StoreLocalPoseToFields()
{
    if (hierarchy == nullptr)
        return;
    const LocalPose& pose = hierarchy->localPoses[nodeIndex];
    m_LocalPosition = pose.GetPosition();
    m_LocalRotation = pose.GetRotation();
    m_LocalScale = pose.GetScale();
}

// Follows the last child at each level, which leads to the final node of this subtree in
// pre-order. A leaf returns its own index, and a tree without a block gives kNoNode.
uint32_t Transform::GetLastDescendantIndex() const
{
    const Transform* t = this;
    while (!t->m_Children.empty())
        t = t->m_Children.back();
    return t->nodeIndex;
}

void Transform::ReserveHierarchyNodes(uint32_t count)
{
    if (!EnsureHierarchy())
        return;
    // The root's subtree size is the number of nodes in use. The sum is made in 64 bits so that a
    // large count cannot wrap to a small number and skip the growth.
    const uint64_t needed = static_cast<uint64_t>(hierarchy->subtreeSize[0]) + count;
    if (needed > hierarchy->capacity)
    {
        // Doubling leaves room for later additions: 10 nodes in use plus 6 requested in a block of
        // 12 needs 16 and asks for 32. The limit is the largest int32_t, the type of the block's
        // node links.
        const uint64_t doubled = needed * 2;
        ReallocateHierarchy(doubled > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<uint32_t>(doubled));
    }
}

// Moves the nodes to a block of the given capacity, which may be smaller than the present one as
// long as the nodes in use fit. If it is too small or the new block cannot be made, the old block
// stays in use.
void Transform::ReallocateHierarchy(uint32_t capacity)
{
    if (!EnsureHierarchy() || hierarchy->capacity == capacity)
        return;
    TransformHierarchy* old = hierarchy;
    const uint32_t used = old->subtreeSize[0];
    if (capacity < used)
    {
        char message[160];
        snprintf(message, sizeof(message),
                 "Transform::ReallocateHierarchy: %u nodes do not fit a capacity of %u; the block is kept.", used,
                 capacity);
        LogString(message, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    // Node 0 is the root, whose memory label is used for the new block. If it has no owner, the
    // old block's label serves instead.
    Transform* root = old->owners[0];
    TransformHierarchy* h = TransformHierarchy::Create(capacity, root != nullptr ? root->GetMemoryLabel() : old->label);
    if (h == nullptr)
        return;
    if (TransformHierarchy::CopyNodes(*h, *old, 0, used, TransformHierarchy::kMoveNodes, 0) != 0)
    {
        TransformHierarchy::Destroy(h);
        return;
    }
    // The owners are pointed at the new block before the old one is destroyed, so none is left
    // with a pointer to freed memory.
    TransformHierarchy::RelinkOwners(*h, 0);
    TransformHierarchy::Destroy(old);
    GetTransformChangeDispatch().QueueHierarchy(*h);
    GetTransformHierarchyChangeDispatch().DispatchToSubtree(*h, 0, kHierarchyChangeBlockMoved);
}

// Adds the two class hooks, both empty here, to the type description and hands it to
// RegisterEngineClass.
void RegisterClass_Transform()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Transform>(4, "Transform", "");
    desc.initializeClass = &Transform::InitializeClass;
    desc.cleanupClass = &Transform::CleanupClass;
    RegisterEngineClass(desc);
}
