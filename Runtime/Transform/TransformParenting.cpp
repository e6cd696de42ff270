// Transform parenting, sibling order, destruction of transforms and path
// lookup: the restructurings of the hierarchy blocks that keep the chain,
// subtree sizes, free chain, owners and parent indices in step with the
// child lists, the hierarchy-change dispatch and the scene root lists.
#include "Runtime/Transform/Transform.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Transform/TransformMessages.h"
#include "Runtime/Transform/TransformWorldMath.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>

namespace
{
// Node links are int32_t with negative values meaning no node, so a block must not have more nodes
// than int32_t can number. SetParent clamps its doubled capacity to this: a need of 0x50000000
// nodes doubles to 0xA0000000 and is cut back here.
const uint32_t kMaxBlockCapacity = 0x7FFFFFFFu;
// Each path segment costs Transform::Find one nested call, so this bounds the stack a long path
// can use. The call numbered 2,001 returns null, which its callers see as a path that was not
// found.
const int kMaxFindDepth = 2000;
// One count for all Find calls in progress, whichever transform they run on.
// FindActiveTransformByPath calls back into Find, so a detour through it adds to the same count.
int s_FindDepth = 0;

// Counts the nested Find calls for as long as it lives.
struct FindDepthScope
{
    FindDepthScope() { ++s_FindDepth; }
    ~FindDepthScope() { --s_FindDepth; }
    // A copy would lower the count at its end without having raised it, so copying is ruled out.
    FindDepthScope(const FindDepthScope&) = delete;
    FindDepthScope& operator=(const FindDepthScope&) = delete;
};

// A null transform, or one without a game object, counts as not being destroyed. MayReparent
// relies on this when the new parent is null, which means becoming a root.
bool IsBeingDestroyed(const Transform* t)
{
    const GameObject* go = t != nullptr ? t->GetGameObjectPtr() : nullptr;
    return go != nullptr && go->IsBeingDestroyed();
}

// Null gives false here too: MayReparent passes m_Father and the new parent unchecked, and either
// may be null.
bool IsActivating(const Transform* t)
{
    const GameObject* go = t != nullptr ? t->GetGameObjectPtr() : nullptr;
    return go != nullptr && go->IsActivating();
}

// True while the object with id is still the one at expected; objects that
// were never registered cannot be looked up and count as alive.
bool StillAliveOrUnregistered(InstanceID id, const Object* expected)
{
    // The expected pointer is compared and never followed, so it may be stale. The id, however,
    // has to be read while the object is known to be alive, as SetParent does before it sends
    // anything.
    return id == kInstanceIDNone || FindObjectInRegistry(id) == expected;
}

// Null transforms and those without a game object are skipped silently. SetParent uses this: it
// nulls its pointer to an old parent that died and still makes the call.
void SendToGameObject(Transform* t, const MessageIdentifier& message)
{
    if (t != nullptr && t->GetGameObjectPtr() != nullptr)
        t->GetGameObjectPtr()->SendMessageAny(message, nullptr);
}
} // namespace

// The block surgery shared by the operations of this file.
struct TransformParenting
{
    // Takes the chain first ... last out of the depth-first order; first is
    // never node 0, so it always has a predecessor.
    static void UnlinkChain(TransformHierarchy& h, int32_t first, int32_t last)
    {
        // Links the neighbours to each other and closes both ends of the chain taken out; the
        // links inside it stay, so it can be spliced or freed as one piece. With the order 0 1 2
        // 3, taking out 1 to 2 links 0 with 3 and leaves 1 and 2 linked to each other.
        const int32_t before = h.prevNode[first];
        const int32_t after = h.nextNode[last];
        if (before >= 0)
            h.nextNode[before] = after;
        if (after >= 0)
            h.prevNode[after] = before;
        h.prevNode[first] = -1;
        h.nextNode[last] = -1;
    }

    // Puts the detached chain first ... last (count nodes) at the front of
    // the free chain. The owners are cleared so that no free node names a
    // transform.
    static void PushFree(TransformHierarchy& h, int32_t first, int32_t last, uint32_t count)
    {
        int32_t n = first;
        for (uint32_t i = 0; i < count && n >= 0; ++i, n = h.nextNode[n])
            h.owners[n] = nullptr;
        // The old free chain is hung behind the new nodes, in both directions. Pushing 2-3 onto
        // the free chain 5-6 gives 2-3-5-6 with freeHead 2.
        h.nextNode[last] = h.freeHead;
        if (h.freeHead >= 0)
            h.prevNode[h.freeHead] = last;
        h.prevNode[first] = -1;
        h.freeHead = first;
    }

    // The last node of node's subtree, walked along the chain (for subtrees
    // whose child lists no longer describe them).
    static int32_t LastOfSubtree(const TransformHierarchy& h, int32_t node)
    {
        // In depth-first order a subtree of size d fills d consecutive links, so its last node is
        // d - 1 steps on: two steps for a size of 3. This needs the size of the node and the chain
        // behind it to be intact, so call it before unlinking.
        int32_t last = node;
        for (uint32_t i = 1; i < h.subtreeSize[node] && h.nextNode[last] >= 0; ++i)
            last = h.nextNode[last];
        return last;
    }

    static void EraseChild(Transform* parent, Transform* child)
    {
        // The last child comes off without a search; for others FindChildSlot walks the list. A
        // child that is not in the list leaves it unchanged, because the slot then equals the
        // size.
        dynamic_array<Transform*>& children = parent->m_Children;
        if (!children.empty() && children.back() == child)
        {
            children.pop_back();
            return;
        }
        const size_t slot = parent->FindChildSlot(child);
        if (slot < children.size())
            children.erase(children.begin() + slot);
    }

    // Takes t's subtree out of its parent's child list and block (nodes freed,
    // sizes of the ancestors reduced), tells the parent's chain (kind 2) and
    // clears t's parent link. The subtree keeps its poses in the stored
    // copies and no link into the block, so that no transform points at a
    // free node. No message.
    static void DetachFromParent(Transform* t)
    {
        Transform* parent = t->m_Father;
        if (parent == nullptr)
            return;
        EraseChild(parent, t);
        TransformHierarchy* h = t->hierarchy;
        // The block is touched only if both transforms share it and the index lies inside it. Node
        // 0 is excluded because UnlinkChain needs a predecessor. In the other cases just the child
        // list and the parent link change.
        if (h != nullptr && h == parent->hierarchy && t->nodeIndex < h->capacity && t->nodeIndex != 0)
        {
            // Index, size and last node are taken now, since DropBlockLinks resets t's own
            // hierarchy and nodeIndex. The local h keeps the block reachable for the steps after
            // that.
            const int32_t c = static_cast<int32_t>(t->nodeIndex);
            const uint32_t d = h->subtreeSize[c];
            const int32_t last = LastOfSubtree(*h, c);
            // Must come before PushFree: the poses are copied out of nodes that are about to
            // become free.
            DropBlockLinks(t);
            UnlinkChain(*h, c, last);
            // Starts at the parent, so the parent and its ancestors lose d while the detached
            // nodes keep their own sizes.
            TransformHierarchy::AddToSubtreeSizes(*h, static_cast<int32_t>(parent->nodeIndex), -static_cast<int32_t>(d));
            PushFree(*h, c, last, d);
            // Told after unlinking, resizing and freeing, when the chain and the sizes agree
            // again.
            GetTransformHierarchyChangeDispatch().DispatchToAncestors(*h, static_cast<int32_t>(parent->nodeIndex),
                                                                      kHierarchyChangeChildren);
        }
        t->m_Father = nullptr;
    }

    // Stores the poses of t's subtree into the stored copies and clears their
    // block links, before their nodes are freed or their block goes.
    static void DropBlockLinks(Transform* t)
    {
        // An explicit stack instead of recursion, so a very deep hierarchy cannot exhaust the call
        // stack. The walk follows the child lists and not the block's chain, so it reaches exactly
        // the transforms still listed below t.
        dynamic_array<Transform*> stack(kMemTempAlloc);
        stack.push_back(t);
        while (!stack.empty())
        {
            Transform* x = stack.back();
            stack.pop_back();
            // The pose is copied while the link to the node still stands; clearing the link first
            // would leave nothing to copy from.
            x->StoreLocalPoseToFields();
            x->hierarchy = nullptr;
            x->nodeIndex = Transform::kNoNode;
            for (Transform* child : x->m_Children)
                stack.push_back(child);
        }
    }

    // The scene a transform that just left oldParent joins as a root.
    static Scene* SceneAfterLeaving(Transform* oldParent)
    {
        // Asks the old parent and not the transform itself, whose parent link is already cleared
        // when SetParent calls this. If the old tree's root is in no scene, or there was no old
        // parent, the active scene is used, which may be null.
        Scene* found = nullptr;
        if (oldParent != nullptr)
            found = oldParent->IsSceneRoot() ? oldParent->scene : oldParent->GetRoot()->scene;
        return found != nullptr ? found : GetActiveSceneIfAny();
    }

    // Steps 2 to 4 of SetParent; logs the activation refusal.
    static bool MayReparent(Transform* t, Transform* newParent)
    {
        // SetParent runs this before and after its first message. Destruction and cycles are
        // refused silently, an activation pass with an error. The parents are checked for
        // activation, not t's own game object. IsChildOf counts a transform as its own child, so
        // the last test also refuses making t its own parent.
        if (IsBeingDestroyed(t) || IsBeingDestroyed(newParent))
            return false;
        if (IsActivating(t->m_Father) || IsActivating(newParent))
        {
            LogString("Cannot change GameObject hierarchy while activating or deactivating the parent.", __FILE__,
                      __LINE__, kLogModeError, t->GetInstanceID());
            return false;
        }
        return newParent == nullptr || !newParent->IsChildOf(t);
    }
};

// Works in phases: check, announce, reserve memory, change, notify. Blocks are created or grown
// before any child list changes, so a failure there leaves the parent as it was. With kLinksOnly
// just the child lists, the parent link and the scene root lists change, with no messages, block
// work or dispatch. Once the move is made the result is true, even if a receiver destroys this
// transform afterwards.
bool Transform::SetParent(Transform* newParent, uint32_t options)
{
    Transform* oldParent = m_Father;
    if (newParent == oldParent)
        return true;
    if (!TransformParenting::MayReparent(this, newParent))
        return false;

    const bool linksOnly = (options & kLinksOnly) != 0;
    // Both ids are taken before the first message, because afterwards the pointers may be stale
    // and must not be followed to get them.
    const InstanceID selfID = GetInstanceID();
    const InstanceID newParentID = newParent != nullptr ? newParent->GetInstanceID() : kInstanceIDNone;
    if (!linksOnly)
    {
        SendMessageToHierarchy(kOnBeforeTransformParentChanged, nullptr);
        // The receivers may have destroyed or moved either transform: the
        // move goes on only from the state that was checked.
        if (!StillAliveOrUnregistered(selfID, this) ||
            (newParent != nullptr && !StillAliveOrUnregistered(newParentID, newParent)))
            return false;
        // A receiver has already moved this transform. The call succeeds if it ended up under the
        // requested parent and fails otherwise; either way no second move is made.
        if (m_Father != oldParent)
            return m_Father == newParent;
        // The receivers may also have marked a game object for destruction or put newParent below
        // this transform, so the earlier answer no longer counts.
        if (!TransformParenting::MayReparent(this, newParent))
            return false;
    }

    // Everything that can fail is had before anything changes.
    TransformHierarchy* created = nullptr;
    if (!linksOnly)
    {
        if (!EnsureHierarchy() || (newParent != nullptr && !newParent->EnsureHierarchy()))
        {
            LogString("Transform::SetParent: the transform hierarchy could not be built; the parent is unchanged.",
                      __FILE__, __LINE__, kLogModeError, selfID);
            return false;
        }
        // Nodes to move, this transform included. Within one block no new nodes are needed, so the
        // room is checked only when the block changes.
        const uint32_t moved = hierarchy->subtreeSize[nodeIndex];
        if (newParent == nullptr)
        {
            // A new root gets a block of exactly its own size: a subtree of three nodes gets
            // capacity 3 and no free node. There is an old parent here, since null to null has
            // already returned.
            created = TransformHierarchy::Create(moved, GetMemoryLabel());
            if (created == nullptr)
                return false;
        }
        else if (oldParent == nullptr || newParent->hierarchy != hierarchy)
        {
            // Added in 64 bits so that neither the sum nor its double can wrap. One node joining a
            // full block of one needs 2 and asks for 4, so the next two single nodes fit without
            // growing.
            const uint64_t needed = static_cast<uint64_t>(moved) + newParent->hierarchy->subtreeSize[0];
            if (needed > newParent->hierarchy->capacity)
            {
                const uint64_t doubled = needed * 2;
                newParent->ReallocateHierarchy(doubled > kMaxBlockCapacity ? kMaxBlockCapacity
                                                                           : static_cast<uint32_t>(doubled));
            }
            // Read again through newParent, as growing may have replaced the block. The growth
            // call's success is judged by the room that is there now.
            const TransformHierarchy& target = *newParent->hierarchy;
            if (static_cast<uint64_t>(target.capacity) - target.subtreeSize[0] < moved)
            {
                LogString("Transform::SetParent: the new parent's hierarchy has no room for the transform; the parent "
                          "is unchanged.",
                          __FILE__, __LINE__, kLogModeError, selfID);
                return false;
            }
        }
    }

    const bool keepWorld = !linksOnly && (options & kWorldPositionStays) != 0;
    // Taken from the old block while the old parents still apply; after the move the same local
    // pose would give another world pose.
    Vector3f worldPosition = Vector3f::zero;
    Quaternionf worldRotation = Quaternionf::identity;
    Matrix3x3f worldRotationAndScale;
    if (keepWorld)
    {
        TransformWorldMath::GetPositionAndRotation(*hierarchy, nodeIndex, worldPosition, worldRotation);
        worldRotationAndScale = TransformWorldMath::GetWorldRotationAndScale(*hierarchy, nodeIndex);
    }
    // A rect transform also keeps its rectangle's size and its pivot's world
    // position, read before the parent rectangle changes under it.
    UI::RectTransform* rectTransform =
        !linksOnly && GetType() == TypeOf<UI::RectTransform>() ? static_cast<UI::RectTransform*>(this) : nullptr;
    Vector2f rectSize = Vector2f::zero;
    Vector3f rectWorldPosition = Vector3f::zero;
    if (rectTransform != nullptr)
        rectTransform->GetSizeAndWorldPosition(rectSize, rectWorldPosition);

    // The child leaves the old list before the end of the new parent's subtree is looked up. With
    // g holding p and p holding x, moving x up to g must give p as the node to splice behind; with
    // x still listed, the answer would be x itself.
    if (oldParent != nullptr)
        TransformParenting::EraseChild(oldParent, this);
    int32_t after = -1;
    if (newParent != nullptr)
    {
        // Looked up before this transform joins the list, for the same reason: it must not be
        // found as its own predecessor.
        if (!linksOnly)
            after = static_cast<int32_t>(newParent->GetLastDescendantIndex());
        newParent->m_Children.push_back(this);
    }
    m_Father = newParent;

    if (!linksOnly)
    {
        // Block, index and size are held in locals because RelinkOwners moves this transform's own
        // link to the new place, while the old nodes still have to be unlinked and freed.
        TransformHierarchy* old = hierarchy;
        const int32_t c = static_cast<int32_t>(nodeIndex);
        const uint32_t d = old->subtreeSize[c];
        const int32_t last = static_cast<int32_t>(GetLastDescendantIndex());
        uint32_t kind = kHierarchyChangeReparentedToOtherBlock;
        if (newParent != nullptr && oldParent != nullptr && newParent->hierarchy == old)
        {
            // Inside one block nothing is copied and the nodes keep their indices. Ancestors
            // common to both places lose d and get it back: moving 3 nodes deeper in a tree of 6
            // takes the root from 6 to 3 and back to 6.
            TransformParenting::UnlinkChain(*old, c, last);
            TransformHierarchy::AddToSubtreeSizes(*old, static_cast<int32_t>(oldParent->nodeIndex),
                                                  -static_cast<int32_t>(d));
            TransformHierarchy::SpliceAfter(*old, after, c, last);
            TransformHierarchy::AddToSubtreeSizes(*old, static_cast<int32_t>(newParent->nodeIndex),
                                                  static_cast<int32_t>(d));
            TransformHierarchy::RelinkOwners(*old, c);
            kind = kHierarchyChangeReparented;
        }
        else
        {
            TransformHierarchy& target = newParent != nullptr ? *newParent->hierarchy : *created;
            // The nodes are copied while the old chain still runs through them; only then are they
            // unlinked and freed.
            const int32_t first = TransformHierarchy::CopyNodes(target, *old, c, d, TransformHierarchy::kMoveNodes, 0);
            if (oldParent != nullptr)
            {
                // With an old parent the old block lives on for the others, so just the moved
                // nodes go to its free chain. Without one, this transform was the block's root and
                // the whole block goes at the end.
                TransformParenting::UnlinkChain(*old, c, last);
                TransformHierarchy::AddToSubtreeSizes(*old, static_cast<int32_t>(oldParent->nodeIndex),
                                                      -static_cast<int32_t>(d));
                TransformParenting::PushFree(*old, c, last, d);
            }
            if (newParent != nullptr)
            {
                // The end of the copied chain is found by walking the target, because this
                // transform's nodeIndex still names a node of the old block until RelinkOwners has
                // run.
                TransformHierarchy::SpliceAfter(target, after, first, TransformParenting::LastOfSubtree(target, first));
                TransformHierarchy::AddToSubtreeSizes(target, static_cast<int32_t>(newParent->nodeIndex),
                                                      static_cast<int32_t>(d));
            }
            TransformHierarchy::RelinkOwners(target, first);
            // Comes after RelinkOwners, when the moved transforms no longer point into the old
            // block.
            if (oldParent == nullptr)
                TransformHierarchy::Destroy(old);
        }

        // Read before the first notification below, while the old parent is still known to be
        // alive.
        const InstanceID oldParentID = oldParent != nullptr ? oldParent->GetInstanceID() : kInstanceIDNone;
        Transform* newParentAlive = newParent;
        TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
        const uint64_t kinds = (1u << kTransformChangePosition) | (1u << kTransformChangeRotation) |
                               (1u << kTransformChangeScale) | (1u << kTransformChangeParent);
        TransformWorldMath::MarkSubtreeChanged(*hierarchy, nodeIndex, dispatch.GetCombinedMask(kinds));
        dispatch.QueueHierarchy(*hierarchy);
        if (keepWorld)
        {
            // Needs the new chain and parent in place, since the local pose is worked out against
            // them. Under an unrotated, unscaled parent at x = 10, a kept world x of 15 becomes a
            // local x of 5.
            TransformWorldMath::SetWorldPositionRotationAndScale(*hierarchy, nodeIndex, worldPosition, worldRotation,
                                                                 worldRotationAndScale);
            if (rectTransform != nullptr)
            {
                rectTransform->RestoreWorldRect(rectWorldPosition, rectSize, true);
                // The restore notifies, and its receivers may destroy any of
                // the three: the rest goes on with those still alive.
                if (!StillAliveOrUnregistered(selfID, this))
                    return true;
                if (oldParent != nullptr && !StillAliveOrUnregistered(oldParentID, oldParent))
                    oldParent = nullptr;
                if (newParent != nullptr && !StillAliveOrUnregistered(newParentID, newParent))
                    newParentAlive = nullptr;
            }
            // The pose has been written again since the first queueing. The null check matters
            // because a receiver of the rect's restore may have taken the block away.
            if (hierarchy != nullptr)
                dispatch.QueueHierarchy(*hierarchy);
        }

        TransformHierarchyChangeDispatch& structure = GetTransformHierarchyChangeDispatch();
        if (hierarchy != nullptr)
            structure.DispatchToSubtree(*hierarchy, static_cast<int32_t>(nodeIndex), kind);
        if (oldParent != nullptr && oldParent->hierarchy != nullptr)
            structure.DispatchToAncestors(*oldParent->hierarchy, static_cast<int32_t>(oldParent->nodeIndex),
                                          kHierarchyChangeChildren);
        if (newParentAlive != nullptr && newParentAlive->hierarchy != nullptr)
            structure.DispatchToAncestors(*newParentAlive->hierarchy,
                                          static_cast<int32_t>(newParentAlive->nodeIndex), kHierarchyChangeChildren);

        // Sent once lists and blocks agree, so receivers see the new hierarchy. The parents'
        // messages follow, the old parent's first.
        DeliverHierarchyMessages(kPositionChanged | kRotationChanged | kScaleChanged | kParentingChanged);
        // Receivers may destroy any of the three; each is looked up again.
        if (oldParent != nullptr && !StillAliveOrUnregistered(oldParentID, oldParent))
            oldParent = nullptr;
        SendToGameObject(oldParent, kOnTransformChildrenChanged);
        if (newParent != nullptr && StillAliveOrUnregistered(newParentID, newParent))
            SendToGameObject(newParent, kOnTransformChildrenChanged);
        if (!StillAliveOrUnregistered(selfID, this))
            return true;
        // The old parent is followed once more below to find its scene, so it has to be known
        // alive after the last message too.
        if (oldParent != nullptr && !StillAliveOrUnregistered(oldParentID, oldParent))
            oldParent = nullptr;
    }

    // A root that gained a parent leaves its scene's list. A transform that lost its parent joins
    // one, unless it is persistent or a receiver has given it a parent in the meantime. Links-only
    // moves take this step too.
    if (oldParent == nullptr && newParent != nullptr)
        Scene::RemoveRootTransform(this);
    else if (newParent == nullptr && m_Father == nullptr && !IsPersistent())
    {
        if (Scene* scene = TransformParenting::SceneAfterLeaving(oldParent))
            scene->AddRootTransform(this);
    }
    return true;
}

// Does nothing for roots. The index is read as unsigned, so negative values become huge and mean
// the last place: among three siblings both -1 and 7 give slot 2. A valid index that is already
// held returns without a message, while -1 on the last sibling goes through and notifies.
void Transform::MoveToSiblingIndex(int index)
{
    Transform* parent = m_Father;
    if (parent == nullptr)
        return;
    dynamic_array<Transform*>& siblings = parent->m_Children;
    const size_t wanted = static_cast<uint32_t>(index);
    if (wanted < siblings.size() && siblings[wanted] == this)
        return;
    // The size still counts this transform, so size - 1 is the end of the list once it has been
    // erased, and the insertion below stays in range.
    const size_t slot = wanted < siblings.size() ? wanted : siblings.size() - 1;
    TransformParenting::EraseChild(parent, this);
    siblings.insert(siblings.begin() + slot, this);

    TransformHierarchy* h = hierarchy;
    if (h != nullptr && h == parent->hierarchy)
    {
        const int32_t c = static_cast<int32_t>(nodeIndex);
        const int32_t last = static_cast<int32_t>(GetLastDescendantIndex());
        // The node before a first child is the parent; otherwise it is the last descendant of the
        // sibling in front. Subtree sizes stay untouched, because the parent does not change.
        const int32_t after =
            slot == 0 ? static_cast<int32_t>(parent->nodeIndex) : static_cast<int32_t>(siblings[slot - 1]->GetLastDescendantIndex());
        TransformParenting::UnlinkChain(*h, c, last);
        TransformHierarchy::SpliceAfter(*h, after, c, last);
        GetTransformHierarchyChangeDispatch().DispatchToAncestors(*h, static_cast<int32_t>(parent->nodeIndex),
                                                                  kHierarchyChangeChildren);
        TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
        TransformWorldMath::MarkSubtreeChanged(*h, nodeIndex,
                                               dispatch.GetCombinedMask(1u << kTransformChangeSiblingOrder));
        dispatch.QueueHierarchy(*h);
    }
    DeliverHierarchyMessages(kSiblingOrderChanged);
}

// For a child this is its slot in the parent's list, for a listed root its place in the scene's
// root list, found by counting. A root in no list gives 0.
int Transform::GetSiblingIndex() const
{
    if (m_Father != nullptr)
        return static_cast<int>(m_Father->FindChildSlot(this));
    if (scene == nullptr || sceneRootLink.next == nullptr)
        return 0;
    int index = 0;
    for (Transform* root = scene->GetFirstRoot(); root != nullptr && root != this; root = Scene::GetNextRoot(root))
        ++index;
    return index;
}

// The dispatch comes first, while the subtree is still linked into its block. The parent is kept
// in a local because detaching clears m_Father. For a root just the dispatch happens; its block
// stays until CleanupBeforeDestroy.
void Transform::RemoveFromParentForDestroy()
{
    if (hierarchy != nullptr)
        GetTransformHierarchyChangeDispatch().DispatchToSubtree(*hierarchy, static_cast<int32_t>(nodeIndex),
                                                                kHierarchyChangeWillDestroy);
    Transform* parent = m_Father;
    if (parent == nullptr)
        return;
    TransformParenting::DetachFromParent(this);
    SendToGameObject(parent, kOnTransformChildrenChanged);
}

void Transform::CleanupBeforeDestroy()
{
    // Every transform that has a block link points at a used node of a live
    // block: detaching and destroying drop the links of the subtrees they
    // free.
    dynamic_array<Transform*> children(kMemTempAlloc);
    // Emptying the list first keeps DetachFromParent below from walking into the children, which
    // by then may be roots with blocks of their own; DropBlockLinks would cut those links.
    children.swap(m_Children);
    for (Transform* child : children)
    {
        // Read data may hold null entries (references to objects that were
        // never loaded) until it is checked.
        if (child == nullptr || child->m_Father != this)
            continue;
        child->m_Father = nullptr;
        // Such a child gets its own cleanup, so it needs neither a block nor a scene, only to stop
        // pointing into the block that is going away.
        if (IsBeingDestroyed(child))
        {
            if (child->hierarchy != nullptr)
                TransformParenting::DropBlockLinks(child);
            continue;
        }
        // A child that outlives this transform becomes a root with a block of
        // its own, built from its nodes while they still exist.
        if (child->hierarchy != nullptr)
            BuildTreeBlock(child);
        if (!child->IsPersistent())
        {
            // This transform still has its parent here, so the scene of the whole tree is found
            // even from the middle of it. After DetachFromParent that way up would be cut.
            Scene* leftScene = GetRootScene();
            if (leftScene == nullptr)
                leftScene = GetActiveSceneIfAny();
            if (leftScene != nullptr)
                leftScene->AddRootTransform(child);
        }
    }

    TransformParenting::DetachFromParent(this);
    Scene::RemoveRootTransform(this);
    // Detaching has already cleared the link of a transform that shared its parent's block, so
    // this applies to the root of a block, which takes the block with it.
    if (hierarchy != nullptr && nodeIndex == 0)
        TransformHierarchy::Destroy(hierarchy);
    hierarchy = nullptr;
    nodeIndex = kNoNode;
    Super::CleanupBeforeDestroy();
}

Transform* Transform::GetRoot()
{
    Transform* t = this;
    while (t->m_Father != nullptr)
        t = t->m_Father;
    return t;
}

Scene* Transform::GetRootScene()
{
    if (IsSceneRoot())
        return scene;
    return GetRoot()->scene;
}

// A transform counts as a child of itself, which MayReparent needs to refuse cycles. A null
// argument gives false.
bool Transform::IsChildOf(const Transform* other) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
    {
        if (t == other)
            return true;
    }
    return false;
}

int Transform::GetDepth() const
{
    int depth = 0;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        ++depth;
    return depth;
}

// Returns the number of children when there is no match, so callers compare the result with the
// size before using it as a slot.
size_t Transform::FindChildSlot(const Transform* child) const
{
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (m_Children[i] == child)
            return i;
    }
    return m_Children.size();
}

// Resolves one segment and hands the rest of the path to the transform it led to. An empty path
// means this transform, which is why "a/" finds the same as "a".
Transform* Transform::Find(const char* path, bool activeOnly)
{
    if (path == nullptr)
        return nullptr;
    FindDepthScope depth;
    if (s_FindDepth > kMaxFindDepth)
        return nullptr;
    if (path[0] == '\0')
        return this;
    // A leading slash leaves this transform's hierarchy altogether; activeOnly plays no part
    // there, as that lookup goes through active game objects.
    if (path[0] == '/')
        return FindActiveTransformByPath(path);

    const char* slash = strchr(path, '/');
    const size_t length = slash != nullptr ? static_cast<size_t>(slash - path) : strlen(path);
    // Only exactly two dots go up, so a child named ".x" is still found by name. The step up
    // ignores activeOnly.
    if (length == 2 && path[0] == '.' && path[1] == '.')
    {
        if (m_Father == nullptr)
            return nullptr;
        return slash == nullptr ? m_Father : m_Father->Find(slash + 1, activeOnly);
    }
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i];
        if (activeOnly && (child->GetGameObjectPtr() == nullptr || !child->GetGameObjectPtr()->IsActive()))
            continue;
        const char* name = child->GetName();
        if (strlen(name) != length || memcmp(name, path, length) != 0)
            continue;
        if (slash == nullptr)
            return child;
        // A matching name whose rest fails is not the end: with two children named "a", the path
        // "a/b" goes on to the second if the first has no "b".
        if (Transform* found = child->Find(slash + 1, activeOnly))
            return found;
    }
    return nullptr;
}

// With a leading slash the first segment must name a transform without a parent; otherwise any
// active game object of that name will do, at any depth. Tagged objects are searched before
// untagged ones, and the rest of the path passes through active children only.
Transform* FindActiveTransformByPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    const bool absolute = path[0] == '/';
    if (absolute)
        ++path;
    if (path[0] == '\0')
        return nullptr;
    GameObjectListNode* lists[2] = {GetActiveTaggedGameObjects(), GetActiveUntaggedGameObjects()};
    for (GameObjectListNode* head : lists)
    {
        if (head == nullptr)
            continue;
        // The list is circular and its head carries no object, so coming back to the head ends the
        // walk.
        for (GameObjectListNode* node = head->next; node != nullptr && node != head; node = node->next)
        {
            GameObject* go = node->gameObject;
            if (go == nullptr)
                continue;
            const char* name = go->GetName();
            const size_t length = strlen(name);
            // The name must be the whole first segment, not only its start.
            if (strncmp(path, name, length) != 0 || (path[length] != '\0' && path[length] != '/'))
                continue;
            // For "Root/a/b" and the name "Root" this is "/a/b", and after the separator "a/b", a
            // path relative to the object found.
            const char* rest = path + length;
            if (*rest == '/')
                ++rest;
            Transform* transform = go->QueryTransform();
            if (transform == nullptr || (absolute && transform->GetParent() != nullptr))
                continue;
            if (*rest == '\0')
                return transform;
            if (Transform* found = transform->Find(rest, true))
                return found;
        }
    }
    return nullptr;
}

// The stop transform itself is left out: for b in Root/a/b, stopping at Root gives "a/b". A stop
// that is not an ancestor is ignored and the path starts at the root. A null transform, or one
// equal to stop, gives an empty path.
core::string BuildTransformPath(const Transform* transform, const Transform* stop)
{
    core::string path;
    if (transform == nullptr || transform == stop)
        return path;
    if (stop != nullptr && !transform->IsChildOf(stop))
        stop = nullptr;
    dynamic_array<const Transform*> chain(kMemTempAlloc);
    for (const Transform* t = transform; t != nullptr && t != stop; t = t->GetParent())
        chain.push_back(t);
    // The chain was collected from the leaf upwards, so it is read backwards; the leaf at index 0
    // gets no slash after it.
    for (size_t i = chain.size(); i-- > 0;)
    {
        path += chain[i]->GetName();
        if (i > 0)
            path += "/";
    }
    return path;
}
