/*
 * Copies an object, or a game object with its whole subtree, in stages: empty copies first, then
 * their data, then the name and placement, and the awake last. ProduceClones creates the copies
 * and records a source-to-clone ID pair for each in a TempRemapTable, which it sorts because later
 * lookups search by halving. CloneObjectCore streams each source's data into its copy and
 * redirects references through that table, so links within the copied set lead to copies and other
 * links stay as they were. AwakeClones can run code that destroys objects, so everything needed
 * afterwards is looked up again by ID. The entry points at the end differ in parenting, in
 * placement and in whether they awake the copies.
 */
#include "Runtime/BaseClasses/CloneObject.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Transform/TransformMessages.h"
#include "Runtime/Transform/TransformWorldMath.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>

namespace
{
// The transfer words of the copy: the writer leaves owner links out; the
// reader and the reference pass also carry bits 7 and 28, which only mark
// the transfer as a clone's to the classes that look at them.
constexpr uint32_t kCloneWriteFlags = kIgnoreOwnerReferences;
constexpr uint32_t kCloneReadFlags = 0x80u | kIgnoreOwnerReferences | 0x10000000u;
constexpr uint32_t kCloneRemapFlags = 0x80u | kIgnoreOwnerReferences;
constexpr int kCloneAwakeMode = 4;
constexpr size_t kInitialPairCount = 64;
// The scratch arrays of a hierarchy copy stay on the stack up to about
// 2,000 bytes each.
constexpr size_t kStackTransformSlots = 249;
// 499 four-byte indices take 1,996 bytes; 249 eight-byte pointers take 1,992.
constexpr size_t kStackIndexSlots = 499;

void LogCloneError(const char* message, InstanceID id)
{
    LogString(message, __FILE__, __LINE__, kLogModeError, id);
}

// A scratch array of count elements: on the stack up to N, else TempAlloc.
template<class T, size_t N>
class ScratchArray
{
public:
    // The elements are left unset, so the caller fills them before reading. With N = 249, a count
    // of 249 stays on the stack and 250 goes to the heap. A failed allocation leaves a null
    // pointer, which IsValid reports and which has to be checked before use.
    explicit ScratchArray(size_t count) : m_Data(m_Local), m_OnHeap(count > N)
    {
        if (m_OnHeap)
            m_Data = static_cast<T*>(MemoryAllocate(count * sizeof(T), 16, kMemTempAlloc, kAllocateOptionNone,
                                                    __FILE__, __LINE__));
    }
    ~ScratchArray()
    {
        if (m_OnHeap)
            MemoryFree(m_Data, kMemTempAlloc);
    }
    // A copy would point into the other object's local array, or free the same heap memory twice.
    ScratchArray(const ScratchArray&) = delete;
    ScratchArray& operator=(const ScratchArray&) = delete;

    T* data() { return m_Data; }
    bool IsValid() const { return m_Data != nullptr; }

private:
    T m_Local[N];
    T* m_Data;
    bool m_OnHeap;
};

// The registry lock for the production of the copies.
struct ScopedRegistryLock
{
    ScopedRegistryLock() { LockObjectRegistry(); }
    ~ScopedRegistryLock() { UnlockObjectRegistry(); }
    ScopedRegistryLock(const ScopedRegistryLock&) = delete;
    ScopedRegistryLock& operator=(const ScopedRegistryLock&) = delete;
};

// A new, empty object of exactly source's class with a fresh run-time ID,
// registered under the lock the caller holds. A script component is given
// its source's script and a managed instance through the scripting bridge
// before its data is copied.
Object* ProduceCloneOf(const Object& source)
{
    // The creation mode is the one that takes no lock, because the caller already holds the
    // registry lock. Passing the source's own type record keeps a derived class intact.
    Object* clone = Object::Produce(nullptr, source.GetType(), kInstanceIDNone, kMemBaseObject,
                                    kCreateObjectDefaultNoLock);
    if (clone == nullptr)
    {
        LogCloneError("The object could not be cloned: its class cannot be created.", source.GetInstanceID());
        return nullptr;
    }
    if (clone->Is<MonoBehaviour>())
    {
        const ComponentScriptServices& scripts = GetComponentScriptServices();
        // Without a scripting bridge the pointer is null and the component gets no script at this
        // point.
        if (scripts.setupBehaviourClone != nullptr)
            scripts.setupBehaviourClone(static_cast<MonoBehaviour*>(clone), static_cast<const MonoBehaviour*>(&source));
    }
    return clone;
}

// The copy of one game object with its components, attached quietly (no
// awake, no message). Answers the copy of sourceTransform (null when the
// game object has none or it could not be made). The caller holds the
// registry lock.
Transform* CloneGameObjectAndComponents(GameObject& source, const Transform* sourceTransform, TempRemapTable& table)
{
    Object* produced = Object::Produce(TypeOf<GameObject>(), TypeOf<GameObject>(), kInstanceIDNone, kMemBaseObject,
                                       kCreateObjectDefaultNoLock);
    GameObject* clone = static_cast<GameObject*>(produced);
    if (clone == nullptr)
    {
        LogCloneError("The game object could not be cloned.", source.GetInstanceID());
        return nullptr;
    }
    // Recorded before the components, so references to the game object itself are redirected too.
    table.Add(source.GetInstanceID(), clone->GetInstanceID());
    // The data pass in CloneObjectCore skips game objects, so whatever is not copied here does not
    // reach the clone.
    clone->CopyNameLayerTagActive(source);

    Transform* cloneTransform = nullptr;
    const int count = source.GetComponentCount();
    for (int i = 0; i < count; ++i)
    {
        Dorod::Component* component = source.GetComponentAtIndex(i);
        if (component == nullptr)
            continue;
        Object* copy = ProduceCloneOf(*component);
        // A component that cannot be created is left out and the rest are still copied. It gets no
        // pair in the table, so references to it keep pointing at the source's component.
        if (copy == nullptr)
            continue;
        Dorod::Component* copiedComponent = static_cast<Dorod::Component*>(copy);
        clone->AppendComponentQuietly(copiedComponent);
        table.Add(component->GetInstanceID(), copy->GetInstanceID());
        if (component == sourceTransform)
            cloneTransform = static_cast<Transform*>(copy);
    }
    return cloneTransform;
}

// Copies root's subtree into a new block (no parent) or into parent's block
// as parent's last child, one game object with its components per node.
bool CloneHierarchy(Transform& root, Transform* parent, TempRemapTable& table)
{
    if (!root.EnsureHierarchy() || (parent != nullptr && !parent->EnsureHierarchy()))
    {
        LogCloneError("The hierarchy could not be cloned: its transform block could not be built.",
                      root.GetInstanceID());
        return false;
    }
    // The size includes the root itself: a node with two leaf children gives 3. It is read ahead
    // of the reservation because the reservation needs it.
    const uint32_t count = root.GetHierarchy()->subtreeSize[root.GetNodeIndex()];
    // Growing the parent's block may move the source too when both are in
    // one tree, so the source block is read afterwards.
    if (parent != nullptr)
        parent->ReserveHierarchyNodes(count);

    TransformHierarchy& source = *root.GetHierarchy();
    const int32_t sourceRoot = static_cast<int32_t>(root.GetNodeIndex());

    TransformHierarchy* destination = nullptr;
    int32_t parentLast = -1;
    {
        ScopedRegistryLock lock;
        destination = parent != nullptr ? parent->GetHierarchy() : TransformHierarchy::Create(count, kMemTransform);
        if (destination == nullptr)
            return false;
        // Taken before the new nodes are linked: it marks the place in the chain where the copied
        // run will be inserted.
        if (parent != nullptr)
            parentLast = static_cast<int32_t>(parent->GetLastDescendantIndex());

        // Both arrays are indexed by node slot, not by position in the subtree, so they are sized
        // by capacity. sourceTransforms is looked up by destination slot, sourceToNew by source
        // slot, with -1 for nodes outside the copied subtree.
        ScratchArray<Transform*, kStackTransformSlots> sourceTransforms(destination->capacity);
        ScratchArray<int32_t, kStackIndexSlots> sourceToNew(source.capacity);
        if (!sourceTransforms.IsValid() || !sourceToNew.IsValid())
        {
            // A block created above belongs to this function until it succeeds and must be
            // released on each failure. The parent's block is in use by others and is left alone.
            if (parent == nullptr)
                TransformHierarchy::Destroy(destination);
            return false;
        }
        std::fill(sourceTransforms.data(), sourceTransforms.data() + destination->capacity, nullptr);
        std::fill(sourceToNew.data(), sourceToNew.data() + source.capacity, -1);

        const int32_t first = TransformHierarchy::CopyNodes(*destination, source, sourceRoot, count,
                                                            TransformHierarchy::kCloneNodes, 0);
        if (first < 0)
        {
            if (parent == nullptr)
                TransformHierarchy::Destroy(destination);
            return false;
        }

        // One pass in chain order: the copies are produced, and get their
        // IDs, node by node, each game object before its components.
        int32_t last = first;
        // Both chains advance in step, so s and d stay counterparts. A parent has to come before
        // its children, since a child's parent is looked up in sourceToNew. With source slots 5,
        // 2, 7 copied to 0, 1, 2, a node 7 whose parent is 5 finds sourceToNew[5] = 0 and gets
        // parent 0.
        for (int32_t d = first, s = sourceRoot, i = 0; i < static_cast<int32_t>(count);
             ++i, s = source.nextNode[s], d = destination->nextNode[d])
        {
            Transform* sourceTransform = source.owners[s];
            sourceTransforms.data()[d] = sourceTransform;
            sourceToNew.data()[s] = d;
            Transform* clone = nullptr;
            // A transform without a game object is copied alone; its pair still goes into the
            // table so that references to it can be redirected.
            if (GameObject* gameObject = sourceTransform->GetGameObjectPtr())
                clone = CloneGameObjectAndComponents(*gameObject, sourceTransform, table);
            else if (Object* lone = ProduceCloneOf(*sourceTransform))
            {
                clone = static_cast<Transform*>(lone);
                table.Add(sourceTransform->GetInstanceID(), clone->GetInstanceID());
            }
            destination->owners[d] = clone;
            // The copied root is the exception: its source parent lies outside the subtree, so it
            // takes the new parent's slot, or -1 when it heads its own block.
            if (d == first)
                destination->parentIndex[d] = parent != nullptr ? static_cast<int32_t>(parent->GetNodeIndex()) : -1;
            else
                destination->parentIndex[d] = sourceToNew.data()[source.parentIndex[s]];
            last = d;
        }

        // Runs after the loop because it needs both slot maps complete and the owners in place.
        TransformHierarchy::RelinkClones(*destination, sourceTransforms.data(), sourceToNew.data(), source.capacity,
                                         first);
        if (parent != nullptr)
        {
            if (Transform* newRoot = destination->owners[first])
                parent->AppendClonedChild(newRoot);
            // Inserts the run from first to last behind the parent's former last descendant. The
            // sizes then grow by count; a stale size would make a later clone of the parent copy
            // too few nodes.
            TransformHierarchy::SpliceAfter(*destination, parentLast, first, last);
            TransformHierarchy::AddToSubtreeSizes(*destination, static_cast<int32_t>(parent->GetNodeIndex()),
                                                  static_cast<int32_t>(count));
        }
    }
    GetTransformChangeDispatch().QueueHierarchy(*destination);
    return true;
}

// A component stands for its whole game object: cloning one copies its siblings and the subtree
// below as well, and CloneObjectCore later picks the matching component out of the table. The
// parent has no effect on a source without a transform.
bool ProduceClones(Object& source, Transform* parent, TempRemapTable& table)
{
    table.Reserve(kInitialPairCount);
    GameObject* gameObject = ObjectCast<GameObject>(&source);
    if (gameObject == nullptr)
        if (Dorod::Component* component = ObjectCast<Dorod::Component>(&source))
            gameObject = component->GetGameObjectPtr();

    // Turns false only when the hierarchy copy fails. In the other branches a copy that could not
    // be made shows up as a missing pair.
    bool produced = true;
    if (gameObject != nullptr)
    {
        if (Transform* root = gameObject->QueryTransform())
            produced = CloneHierarchy(*root, parent, table);
        else
        {
            // Taken per branch because CloneHierarchy acquires the lock itself, after it has built
            // and grown the transform blocks.
            ScopedRegistryLock lock;
            CloneGameObjectAndComponents(*gameObject, nullptr, table);
        }
    }
    else
    {
        ScopedRegistryLock lock;
        if (Object* clone = ProduceCloneOf(source))
            table.Add(source.GetInstanceID(), clone->GetInstanceID());
    }
    // Find gives wrong answers on an unsorted table, so this comes before any reference is
    // remapped.
    table.Sort();
    return produced;
}

// Copies source's data onto clone through the block stream, then points
// the clone's references at the copies.
void CopyObjectData(Object& source, Object& clone, BlockMemoryCacheWriter& blocks, PPtrRemapper& remapper)
{
    StreamedBinaryWriter writer(kCloneWriteFlags);
    // One block writer serves the objects in turn; each read below starts at offset 0 and covers
    // the length just written.
    writer.GetCachedWriter().InitWrite(blocks);
    source.VirtualRedirectTransfer(writer);
    // On failure the clone stays as it was produced, without the source's data, and the caller
    // goes on with the next pair.
    if (!writer.GetCachedWriter().CompleteWriting())
    {
        LogCloneError("The object's data could not be copied to its clone: out of memory.", source.GetInstanceID());
        return;
    }

    MemoryCacherReadBlocks stream(blocks.GetBlocks(), blocks.GetBlockCount(), BlockMemoryCacheWriter::kBlockSize,
                                  blocks.GetFileLength());
    StreamedBinaryReader reader(kCloneReadFlags, clone.GetMemoryLabel());
    reader.GetCachedReader().InitRead(stream, 0, blocks.GetFileLength());
    clone.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();

    // After the read the clone still holds the source's references. With pairs 10 to -20 and 12 to
    // -22, a reference to 12 becomes -22, while one to 50, which was not copied, stays 50.
    clone.VirtualRedirectTransfer(remapper);
}

// Names pile up: "Lamp" becomes "Lamp(Clone)", and a clone of that "Lamp(Clone)(Clone)". The entry
// points call this for the returned object only, so copied children keep their names.
void AppendCloneToName(Object& clone)
{
    core::string name(clone.GetName());
    name.append("(Clone)");
    clone.SetName(name.c_str());
}
} // namespace

TempRemapTable::TempRemapTable() : m_Pairs(kMemTempAlloc)
{
}

// Pairs added after this call need another sort before Find is used.
void TempRemapTable::Sort()
{
    std::sort(m_Pairs.begin(), m_Pairs.end(),
              [](const TempRemapPair& a, const TempRemapPair& b) { return a.source < b.source; });
}

InstanceID TempRemapTable::Find(InstanceID source) const
{
    // The search stops at the first source not below the wanted ID, so equality must still be
    // tested: with sources 4, 8 and 12, a search for 9 stops at 12 and answers none.
    const TempRemapPair* found = std::lower_bound(
        m_Pairs.begin(), m_Pairs.end(), source, [](const TempRemapPair& pair, InstanceID id) { return pair.source < id; });
    return found != m_Pairs.end() && found->source == source ? found->clone : kInstanceIDNone;
}

// An ID without a pair is returned unchanged, which keeps references to objects outside the copied
// set, such as shared assets, pointing at the originals.
InstanceID RemapFunctorTempRemapTable::GenerateInstanceID(InstanceID id, uint32_t)
{
    if (id == kInstanceIDNone)
        return id;
    const InstanceID clone = m_Table->Find(id);
    return clone != kInstanceIDNone ? clone : id;
}

Object* CloneObjectCore(Object* source, Transform* parent, TempRemapTable& table)
{
    if (source == nullptr)
    {
        LogCloneError("The object to clone is null.", kInstanceIDNone);
        return nullptr;
    }
    const InstanceID sourceID = source->GetInstanceID();
    if (!ProduceClones(*source, parent, table))
        return nullptr;

    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    RemapFunctorTempRemapTable functor(table);
    PPtrRemapper remapper(functor, kCloneRemapFlags);
    // The pairs come in order of source ID, not hierarchy order. That does no harm, because all
    // copies exist by now and references are redirected by ID.
    for (const TempRemapPair& pair : table)
    {
        Object* original = ResolveInstanceID(pair.source);
        Object* clone = FindObjectInRegistry(pair.clone);
        if (original == nullptr || clone == nullptr)
            continue;
        // Game objects and plain transforms were copied with the hierarchy.
        const TypeRecord* type = original->GetType();
        // The types are compared exactly, so a rect transform does not match and has its own data
        // streamed.
        if (type == TypeOf<Transform>() || type == TypeOf<GameObject>())
            continue;
        CopyObjectData(*original, *clone, blocks, remapper);
    }
    return FindObjectInRegistry(table.Find(sourceID));
}

// The caller's pointer is passed by reference because it is rewritten at the end, and it can come
// back null. The table must be the one filled while producing this clone.
void AwakeClones(Object*& clone, TempRemapTable& table)
{
    const InstanceID cloneID = clone != nullptr ? clone->GetInstanceID() : kInstanceIDNone;
    InstanceID gameObjectID = kInstanceIDNone;
    if (Transform* transform = ObjectCast<Transform>(clone))
        if (GameObject* gameObject = transform->GetGameObjectPtr())
            gameObjectID = gameObject->GetInstanceID();

    AwakeFromLoadQueue queue(kMemTempAlloc, table.size());
    for (const TempRemapPair& pair : table)
    {
        if (Object* copy = FindObjectInRegistry(pair.clone))
        {
            // A copy starts without hide flags, whatever its source had.
            copy->SetHideFlags(0);
            queue.Add(copy);
        }
    }
    // Called once after the whole table is queued, so the first awake already finds the data of
    // the other copies in place.
    queue.AwakeFromLoad(kCloneAwakeMode, false);

    // An awake may have destroyed the clone, or replaced a transform clone
    // by another transform: the answer is looked up again.
    if (gameObjectID != kInstanceIDNone)
    {
        GameObject* gameObject = ObjectCast<GameObject>(FindObjectInRegistry(gameObjectID));
        clone = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    }
    else
        clone = FindObjectInRegistry(cloneID);
}

// Puts the clone at the source's world pose. A source without a parent at x = 5 keeps local x = 5
// when copied, so under an unrotated, unscaled parent at x = 10 it would appear at 15; this moves
// it back to 5. Objects without a transform are left alone.
void CopyWorldTransform(Object& source, Object& clone)
{
    Transform* from = GetTransformOf(&source);
    Transform* to = GetTransformOf(&clone);
    if (from == nullptr || to == nullptr)
        return;
    const TransformNodeRef fromNode = from->GetTransformAccess();
    const TransformNodeRef toNode = to->GetTransformAccess();
    if (fromNode.hierarchy == nullptr || toNode.hierarchy == nullptr)
        return;

    const Vector3f position = from->GetPosition();
    const Quaternionf rotation = from->GetRotation();
    // The full 3x3 matrix is carried over because nested rotation and uneven scale can produce a
    // skew that a rotation and a scale vector cannot express.
    const Matrix3x3f rotationAndScale =
        TransformWorldMath::GetWorldRotationAndScale(*fromNode.hierarchy, fromNode.nodeIndex);

    UI::RectTransform* rectFrom = from->GetType() == TypeOf<UI::RectTransform>() ? static_cast<UI::RectTransform*>(from) : nullptr;
    UI::RectTransform* rectTo = ObjectCast<UI::RectTransform>(to);
    if (rectFrom != nullptr && rectTo != nullptr)
    {
        Vector2f size;
        Vector3f worldPosition;
        // The source's rectangle is restored after the general placement, so its size and world
        // position have the last word.
        rectFrom->GetSizeAndWorldPosition(size, worldPosition);
        TransformWorldMath::SetWorldPositionRotationAndScale(*toNode.hierarchy, toNode.nodeIndex, position, rotation,
                                                             rotationAndScale);
        rectTo->RestoreWorldRect(worldPosition, size, false);
        return;
    }
    TransformWorldMath::SetWorldPositionRotationAndScale(*toNode.hierarchy, toNode.nodeIndex, position, rotation,
                                                         rotationAndScale);
}

Object* CloneObject(Object* source)
{
    TempRemapTable table;
    Object* clone = CloneObjectCore(source, nullptr, table);
    if (clone == nullptr)
        return nullptr;
    // Named before the awake, so code run by the awake already sees the final name.
    AppendCloneToName(*clone);
    AwakeClones(clone, table);
    return clone;
}

Object* CloneObjectUnderParent(Object* source, Transform* parent, bool worldPositionStays)
{
    if (parent == nullptr)
    {
        LogCloneError("The parent to clone under is null.", source != nullptr ? source->GetInstanceID() : 0);
        return nullptr;
    }
    // Kept because the pointer may be stale once the clones have been awakened.
    const InstanceID parentID = parent->GetInstanceID();
    TempRemapTable table;
    Object* clone = CloneObjectCore(source, parent, table);
    if (clone == nullptr)
        return nullptr;
    AppendCloneToName(*clone);
    // Comes before the awake so that awake code finds the clone in its final place. The source
    // cannot be null here, since CloneObjectCore would have answered null.
    if (worldPositionStays)
        CopyWorldTransform(*source, *clone);
    AwakeClones(clone, table);

    // The awake may have destroyed the parent.
    Transform* liveParent = ObjectCast<Transform>(FindObjectInRegistry(parentID));
    if (liveParent != nullptr && liveParent->GetHierarchy() != nullptr)
    {
        // Listeners are told after the awake, when the new child is fully set up: first the
        // ancestors' change dispatch, then the message to the parent's own game object.
        GetTransformHierarchyChangeDispatch().DispatchToAncestors(
            *liveParent->GetHierarchy(), static_cast<int32_t>(liveParent->GetNodeIndex()), kHierarchyChangeChildren);
        if (GameObject* gameObject = liveParent->GetGameObjectPtr())
            gameObject->SendMessageAny(kOnTransformChildrenChanged, nullptr);
    }
    return clone;
}

// The copies are left dormant: the caller has to pass the same table to AwakeClones when it has
// finished changing them, as InstantiateObject does. Without a transform the position and rotation
// are ignored.
Object* InstantiateObjectNoAwake(Object* source, const Vector3f& position, const Quaternionf& rotation,
                                 TempRemapTable& table)
{
    Object* clone = CloneObjectCore(source, nullptr, table);
    if (clone == nullptr)
        return nullptr;
    AppendCloneToName(*clone);
    if (Transform* transform = GetTransformOf(clone))
    {
        // A rect transform derives its local pose from its anchors: they are
        // applied first so that the placement below is not undone.
        if (transform->GetType() == TypeOf<UI::RectTransform>())
            transform->AwakeAfterLoad(0);
        transform->SetPosition(position);
        transform->SetRotation(rotation);
    }
    return clone;
}

Object* InstantiateObject(Object* source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable table;
    Object* clone = InstantiateObjectNoAwake(source, position, rotation, table);
    if (clone == nullptr)
        return nullptr;
    AwakeClones(clone, table);
    return clone;
}
