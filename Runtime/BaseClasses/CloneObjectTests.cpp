// Cloning: reference remapping inside and outside the copy, activation of
// inactive copies, large hierarchies (every invariant of the new block, also
// under a parent), world placement, names, the awake of every copy, and the
// block stream the data travels through.
#include "Runtime/BaseClasses/CloneObject.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Utilities/CoreString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
// A behaviour with references and data, cloned as its own class: its record
// is Behaviour's (so the class tests hold) with a factory of its own.
TypeRecord s_LinkType;

// Holds the ID, not a pointer, so an entry stays usable after an awake has destroyed its object.
struct AwakeCall
{
    InstanceID id;
    int mode;
};
// In awake order, filled by LinkBehaviour::AwakeAfterLoad. Tests that count entries clear it again
// once their sources are built, so that the entries left come from the clone.
std::vector<AwakeCall> g_Awakes;

class LinkBehaviour : public Behaviour
{
public:
    LinkBehaviour(MemLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_Text(label) {}
    // Stored as the factory of s_LinkType, so producing an object by that record makes a
    // LinkBehaviour and not a plain Behaviour.
    static Object* Create(MemLabel label, ObjectCreationMode mode)
    {
        return ObjectFactoryHelper<LinkBehaviour>::Create(label, mode);
    }
    // Answers the record of the test's own, which lets tests tell links from other components by
    // comparing with &s_LinkType.
    const TypeRecord* GetType() const override { return &s_LinkType; }

    // One field list serves the writer, the reader and the remapper, so the three passes visit the
    // same fields in the same order. The binary stream depends on that order. A field left out
    // here would keep its default in the copy, and a reference left out would not be redirected.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        TRANSFER(m_Value);
        TRANSFER(m_Text);
        TRANSFER(m_Sibling);
        TRANSFER(m_Child);
        TRANSFER(m_External);
        TRANSFER(m_DestroyOnAwake);
    }
    // These overrides send each pass to the Transfer above. Without them the base class's version
    // would run and the link's own fields would not take part.
    void VirtualRedirectTransfer(StreamedBinaryWriter& transfer) override { Transfer(transfer); }
    void VirtualRedirectTransfer(StreamedBinaryReader& transfer) override { Transfer(transfer); }
    void VirtualRedirectTransfer(PPtrRemapper& transfer) override { Transfer(transfer); }
    using Behaviour::VirtualRedirectTransfer;

    // The base runs first, then the call is recorded, and destruction comes last, so the record of
    // this awake exists whatever the destruction sets off.
    void AwakeAfterLoad(int mode) override
    {
        Behaviour::AwakeAfterLoad(mode);
        g_Awakes.push_back({GetInstanceID(), mode});
        // Awake code may destroy other copies; the queue skips them.
        if (m_DestroyOnAwake.GetInstanceID() != kInstanceIDNone)
            if (Object* victim = FindObjectInRegistry(m_DestroyOnAwake.GetInstanceID()))
                DestroySingleObject(victim);
    }
    // Nothing to join or leave. The tests read IsAddedToManager from Behaviour, which does not
    // depend on these bodies.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    int32_t m_Value = 0;
    core::string m_Text;
    PPtr<Object> m_Sibling;
    PPtr<Object> m_Child;
    PPtr<Object> m_External;
    // Remapped like the other references, so the copy of a link destroys the copy of the victim
    // while the source victim lives on. An empty reference destroys nothing.
    PPtr<Object> m_DestroyOnAwake;
};

// Counts calls, not nodes: OnStructure ignores the nodes and the count it is handed. The placement
// test sets it to zero after its own set-up.
int g_ChildrenChanged = 0;
void OnStructure(const TransformNodeRef*, uint32_t) { ++g_ChildrenChanged; }

// Tests build sources with Node, AddLink and Produce, which note each object's ID themselves. A
// clone is made outside these helpers and has to be handed to Track, or TearDown does not know
// about it.
class CloneObjectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The engine classes start first, so that Behaviour's record is ready when it is copied.
        // The copy is by value: the changes below leave Behaviour's own record as it was.
        StartEngineClassesForTests();
        s_LinkType = *TypeOf<Behaviour>();
        s_LinkType.factory = &LinkBehaviour::Create;
        s_LinkType.className = "LinkBehaviour";
        // Cleared whatever Behaviour's record says, since links have to be producible.
        s_LinkType.isAbstract = 0;
    }

    // The list is global and would otherwise carry awakes over from the previous test.
    void SetUp() override { g_Awakes.clear(); }

    // Works from IDs and looks each one up at the last moment, so objects that are already gone,
    // whether destroyed by an awake or along with their owner, are passed over.
    void TearDown() override
    {
        // Newest first, so that components go before their game objects and
        // children before parents.
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
            if (Object* object = FindObjectInRegistry(*it))
                DestroySingleObject(object);
    }

    // The record, not T, decides which class is made, and the cast at the end is unchecked, so
    // type has to describe a T. AddLink passes s_LinkType for this reason.
    template<class T>
    T* Produce(const TypeRecord* type = TypeOf<T>())
    {
        Object* o = Object::Produce(type, type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        m_Created.push_back(o->GetInstanceID());
        return static_cast<T*>(o);
    }

    Transform* Node(const char* name, Transform* parent, bool active = true)
    {
        Transform* t = Produce<Transform>();
        GameObject* go = Produce<GameObject>();
        go->SetName(name);
        // The transform is the first component added and so has index 0, which is why the tests
        // look for links from index 1 on.
        go->AddComponentInternal(t);
        if (parent != nullptr)
        {
            EXPECT_TRUE(t->SetParent(parent, Transform::kLocalPositionStays));
        }
        // Activation comes after parenting. With active false the game object is simply never
        // activated.
        if (active)
            go->Activate();
        return t;
    }

    // Components keep the order in which they are added: after Node, the first link gets index 1
    // and the second index 2.
    LinkBehaviour* AddLink(Transform* t)
    {
        LinkBehaviour* link = Produce<LinkBehaviour>(&s_LinkType);
        t->GetGameObject().AddComponentInternal(link);
        return link;
    }

    // Every clone made by a test is destroyed with it: the copies of a
    // hierarchy are found through the clone's game objects.
    void Track(Object* clone)
    {
        // Starts at the clone's own transform, not at the root of its tree. For a clone made under
        // a parent this notes only the copied subtree, as the parent was already noted by Node.
        Transform* root = ObjectCast<Transform>(clone);
        if (root == nullptr)
            if (GameObject* go = ObjectCast<GameObject>(clone))
                root = go->QueryTransform();
        if (root == nullptr)
            if (Dorod::Component* c = ObjectCast<Dorod::Component>(clone))
                root = c->GetGameObjectPtr() != nullptr ? c->GetGameObject().QueryTransform() : nullptr;
        // No transform means an asset, which is noted alone, or null, which is ignored.
        if (root == nullptr)
        {
            if (clone != nullptr)
                m_Created.push_back(clone->GetInstanceID());
            return;
        }
        TrackTree(root);
    }
    // Notes a game object, then its components, then its children. TearDown runs backwards, so it
    // meets children first, then components, then the game object.
    void TrackTree(Transform* t)
    {
        GameObject& go = t->GetGameObject();
        m_Created.push_back(go.GetInstanceID());
        for (int i = 0; i < go.GetComponentCount(); ++i)
            m_Created.push_back(go.GetComponentAtIndex(i)->GetInstanceID());
        for (int i = 0; i < t->GetChildrenCount(); ++i)
            TrackTree(t->GetChild(i));
    }

    std::vector<InstanceID> m_Created;
};

// Parent before children, children in slot order. It appends without clearing, so callers pass an
// empty vector. The result serves as the expected node chain and also pairs a clone's nodes with
// the source's by position.
void PreOrder(Transform* t, std::vector<Transform*>& out)
{
    out.push_back(t);
    for (int i = 0; i < t->GetChildrenCount(); ++i)
        PreOrder(t->GetChild(i), out);
}

// Every invariant of the block that holds root's tree, against the child
// lists: one chain in pre-order from node 0, subtree sizes, parent indices,
// owner links, and the free chain covering the rest.
void ExpectSoundBlock(Transform* anyNode)
{
    // Climbs to the root, so for a clone under a parent the parent's nodes are checked as well. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    Transform* root = anyNode->GetRoot();
    TransformHierarchy* h = root->GetHierarchy();
    ASSERT_NE(h, nullptr);
    std::vector<Transform*> order;
    PreOrder(root, order);
    ASSERT_EQ(root->GetNodeIndex(), 0u);
    ASSERT_EQ(h->parentIndex[0], -1);
    ASSERT_EQ(h->subtreeSize[0], order.size());
    // n is a node index followed through nextNode, while i is the position in pre-order. The two
    // may differ, because a node's place in the block need not match its place in the tree.
    int32_t n = 0;
    std::set<int32_t> used;
    for (size_t i = 0; i < order.size(); ++i)
    {
        // A value of -1 here means the chain ended before every transform was met. Stopping also
        // keeps the negative index out of the arrays below.
        ASSERT_GE(n, 0);
        Transform* t = order[i];
        ASSERT_EQ(h->owners[n], t);
        ASSERT_EQ(t->GetHierarchy(), h);
        ASSERT_EQ(t->GetNodeIndex(), static_cast<uint32_t>(n));
        // Walks the subtree again for each node, which is slow on deep trees but takes the
        // expected size from the child lists alone.
        std::vector<Transform*> sub;
        PreOrder(t, sub);
        EXPECT_EQ(h->subtreeSize[n], sub.size());
        if (t->GetParent() != nullptr)
        {
            EXPECT_EQ(h->parentIndex[n], static_cast<int32_t>(t->GetParent()->GetNodeIndex()));
            EXPECT_EQ(t->GetParent()->GetChild(static_cast<int>(t->GetParent()->FindChildSlot(t))), t);
        }
        // The root has no predecessor in the tree, so its prevNode is not looked at.
        if (i > 0)
        {
            EXPECT_EQ(h->prevNode[n], static_cast<int32_t>(order[i - 1]->GetNodeIndex()));
        }
        used.insert(n);
        n = h->nextNode[n];
    }
    // After the last transform the chain has to end. A further node would be one that no child
    // list knows.
    EXPECT_EQ(n, -1);
    size_t freeCount = 0;
    // The bound on freeCount ends the loop even if the free chain runs in a circle.
    for (int32_t f = h->freeHead; f >= 0 && freeCount <= h->capacity; f = h->nextNode[f], ++freeCount)
    {
        EXPECT_EQ(used.count(f), 0u);
    }
    // Each node is either used or free. With a capacity of 4 and 3 transforms, exactly 1 node has
    // to be on the free chain. A node used twice counts once in the set and makes the sum fall
    // short.
    EXPECT_EQ(freeCount + used.size(), h->capacity);
}

// An eps of 0 demands equal values. It is used where data is copied and not computed.
void ExpectNear(const Vector3f& a, const Vector3f& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

Quaternionf AboutZ(float degrees)
{
    const float half = degrees * 3.14159265358979f / 360.0f;
    return Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half));
}
} // namespace

TEST_F(CloneObjectTest, InternalReferencesPointAtTheCopiesAndExternalOnesStay)
{
    Transform* outside = Node("Outside", nullptr);
    Transform* ship = Node("Ship", nullptr);
    Transform* gun = Node("Gun", ship);
    // The sibling is added before the link, so the copies are expected at indices 1 and 2, and the
    // component count of 3 includes the transform.
    LinkBehaviour* sibling = AddLink(ship);
    LinkBehaviour* link = AddLink(ship);
    link->m_Value = 42;
    // Longer than a block: the stream crosses block boundaries.
    link->m_Text = core::string(std::string(700, 'x').c_str());
    link->m_Sibling = sibling;
    link->m_Child = gun;
    link->m_External = outside;

    // Cloning the game object and cloning one of its components copy the
    // same hierarchy; the answer is the copy of what was asked for.
    for (Object* source : {static_cast<Object*>(&ship->GetGameObject()), static_cast<Object*>(link)})
    {
        Object* clone = CloneObject(source);
        ASSERT_NE(clone, nullptr);
        Track(clone);
        ASSERT_EQ(clone->GetType(), source->GetType());
        GameObject* go = ObjectCast<GameObject>(clone);
        if (go == nullptr)
            go = static_cast<Dorod::Component*>(clone)->GetGameObjectPtr();
        ASSERT_NE(go, &ship->GetGameObject());
        // Only the game object at the top gets the suffix, also when a component was asked for.
        // The child below is still plain "Gun".
        EXPECT_STREQ(go->GetName(), "Ship(Clone)");
        ASSERT_EQ(go->GetComponentCount(), 3);
        Transform* cloneShip = go->QueryTransform();
        ASSERT_EQ(cloneShip->GetChildrenCount(), 1);
        Transform* cloneGun = cloneShip->GetChild(0);
        EXPECT_STREQ(cloneGun->GetGameObject().GetName(), "Gun");
        EXPECT_NE(cloneGun, gun);

        LinkBehaviour* cloneSibling = static_cast<LinkBehaviour*>(go->GetComponentAtIndex(1));
        LinkBehaviour* cloneLink = static_cast<LinkBehaviour*>(go->GetComponentAtIndex(2));
        // Both copies are LinkBehaviours, so the type check above could not tell a wrong answer,
        // the sibling's copy, from the right one.
        if (source == link)
        {
            EXPECT_EQ(clone, cloneLink);
        }
        EXPECT_EQ(cloneLink->GetGameObjectPtr(), go);
        EXPECT_EQ(cloneLink->m_Value, 42);
        EXPECT_EQ(std::string(cloneLink->m_Text.c_str()), std::string(700, 'x'));
        EXPECT_EQ(cloneLink->m_Sibling.GetInstanceID(), cloneSibling->GetInstanceID());
        EXPECT_EQ(cloneLink->m_Child.GetInstanceID(), cloneGun->GetInstanceID());
        // The outside transform has no pair in the clone's table, so the reference keeps its ID.
        EXPECT_EQ(cloneLink->m_External.GetInstanceID(), outside->GetInstanceID());
        // The source is untouched.
        EXPECT_EQ(link->m_Sibling.GetInstanceID(), sibling->GetInstanceID());
        EXPECT_STREQ(ship->GetGameObject().GetName(), "Ship");
        ExpectSoundBlock(cloneShip);
        EXPECT_EQ(cloneShip->GetParent(), nullptr);
    }
}

TEST_F(CloneObjectTest, InactiveSourceGivesInactiveCloneWhoseBehavioursWaitForActivation)
{
    Transform* active = Node("On", nullptr);
    Transform* inactive = Node("Off", nullptr, false);
    AddLink(active);
    AddLink(inactive);

    GameObject* onClone = static_cast<GameObject*>(CloneObject(&active->GetGameObject()));
    GameObject* offClone = static_cast<GameObject*>(CloneObject(&inactive->GetGameObject()));
    ASSERT_NE(onClone, nullptr);
    ASSERT_NE(offClone, nullptr);
    Track(onClone);
    Track(offClone);

    EXPECT_TRUE(onClone->IsActive());
    EXPECT_TRUE(static_cast<Behaviour*>(onClone->GetComponentAtIndex(1))->IsAddedToManager());
    EXPECT_FALSE(offClone->IsActive());
    // The clone is inactive by its own state and not merely through a parent.
    EXPECT_FALSE(offClone->IsSelfActive());
    Behaviour* waiting = static_cast<Behaviour*>(offClone->GetComponentAtIndex(1));
    EXPECT_FALSE(waiting->IsAddedToManager());
    // Activating the clone is enough to add its behaviour, so the earlier awake left it ready to
    // be added.
    offClone->Activate();
    EXPECT_TRUE(waiting->IsAddedToManager());
}

TEST_F(CloneObjectTest, EveryCopyIsAwokenOnceWithModeFourAndLosesItsHideFlags)
{
    Transform* root = Node("Root", nullptr);
    Transform* a = Node("A", root);
    Transform* b = Node("B", a);
    // One link on the root, one on A and two on B: four copies are expected, and four awakes.
    std::vector<LinkBehaviour*> links{AddLink(root), AddLink(a), AddLink(b), AddLink(b)};
    root->GetGameObject().SetHideFlags(3);
    b->GetGameObject().SetHideFlags(3);
    // Confirms that flags set on a game object reach its components. Otherwise the zero flags
    // expected on the copied components would prove nothing.
    ASSERT_EQ(links[3]->GetHideFlags(), 3);
    g_Awakes.clear();

    GameObject* clone = static_cast<GameObject*>(CloneObject(&root->GetGameObject()));
    ASSERT_NE(clone, nullptr);
    Track(clone);

    std::vector<Dorod::Component*> copies;
    std::vector<Transform*> order;
    PreOrder(clone->QueryTransform(), order);
    for (Transform* t : order)
    {
        EXPECT_EQ(t->GetGameObject().GetHideFlags(), 0);
        for (int i = 0; i < t->GetGameObject().GetComponentCount(); ++i)
        {
            Dorod::Component* c = t->GetGameObject().GetComponentAtIndex(i);
            EXPECT_EQ(c->GetHideFlags(), 0);
            if (c->GetType() == &s_LinkType)
                copies.push_back(c);
        }
    }
    ASSERT_EQ(copies.size(), 4u);
    // The total matters besides the count per copy below: with four copies seen once each, a fifth
    // entry would mean that some other link was awoken.
    ASSERT_EQ(g_Awakes.size(), 4u);
    for (Dorod::Component* c : copies)
    {
        int seen = 0;
        for (const AwakeCall& call : g_Awakes)
        {
            if (call.id == c->GetInstanceID())
            {
                ++seen;
                EXPECT_EQ(call.mode, 4);
            }
        }
        EXPECT_EQ(seen, 1);
    }
    // The copies are active game objects and roots join the active lists.
    EXPECT_TRUE(clone->GetActiveListNode().IsInList());
}

TEST_F(CloneObjectTest, CopyDestroyedByAnEarlierAwakeIsSkippedAndAnswersNull)
{
    Transform* root = Node("Root", nullptr);
    // Made first, so it has the higher ID and is awoken after the killer.
    LinkBehaviour* victim = AddLink(root);
    LinkBehaviour* killer = AddLink(root);
    killer->m_DestroyOnAwake = victim;
    g_Awakes.clear();

    // Asks for the very component whose copy gets destroyed, so the answer has to be null although
    // the rest of the hierarchy was cloned.
    Object* clone = CloneObject(victim);
    EXPECT_EQ(clone, nullptr);
    ASSERT_EQ(g_Awakes.size(), 1u);
    // The surviving copies are the clone game object's.
    GameObject* cloneGo = nullptr;
    // With a null answer, the one recorded awake, that of the killer's copy, is the only way to
    // reach the surviving copies and have them tracked.
    if (Dorod::Component* c = ObjectCast<Dorod::Component>(FindObjectInRegistry(g_Awakes[0].id)))
        cloneGo = c->GetGameObjectPtr();
    ASSERT_NE(cloneGo, nullptr);
    Track(cloneGo);
    // The transform and the killer's copy remain of three components.
    EXPECT_EQ(cloneGo->GetComponentCount(), 2);
}

TEST_F(CloneObjectTest, LargeTreesGiveSoundBlocksWithAndWithoutParent)
{
    // 300 nodes: more than the scratch arrays keep on the stack.
    std::mt19937 random(7);
    Transform* root = Node("N0", nullptr);
    std::vector<Transform*> nodes{root};
    for (int i = 1; i < 300; ++i)
    {
        // Picks among the nodes made so far, so a parent exists before its child. The fixed seed
        // makes the tree the same from run to run.
        Transform* parent = nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(random)];
        Transform* t = Node(("N" + std::to_string(i)).c_str(), parent);
        // Gives each node a position of its own, so that swapped data would show: node 10 gets
        // (10, 3, -10).
        t->SetLocalPosition(Vector3f(float(i), float(i % 7), -float(i)));
        nodes.push_back(t);
    }
    Transform* holder = Node("Holder", nullptr);
    // Gives the holder a child beforehand, so the clone has to join a block already in use and
    // come after an existing sibling.
    Node("HolderChild", holder);

    GameObject* free = static_cast<GameObject*>(CloneObject(&root->GetGameObject()));
    ASSERT_NE(free, nullptr);
    Track(free);
    GameObject* under = static_cast<GameObject*>(CloneObjectUnderParent(&root->GetGameObject(), holder, false));
    ASSERT_NE(under, nullptr);
    Track(under);

    std::vector<Transform*> sourceOrder;
    PreOrder(root, sourceOrder);
    for (GameObject* clone : {free, under})
    {
        // For the clone under the holder this covers 302 nodes: the 300 copies, the holder and its
        // first child.
        ExpectSoundBlock(clone->QueryTransform());
        std::vector<Transform*> order;
        PreOrder(clone->QueryTransform(), order);
        ASSERT_EQ(order.size(), 300u);
        // Starts at 1 because the top copy's name carries the suffix and so differs from the
        // source's.
        for (size_t i = 1; i < order.size(); ++i)
        {
            EXPECT_STREQ(order[i]->GetGameObject().GetName(), sourceOrder[i]->GetGameObject().GetName());
            ExpectNear(order[i]->GetLocalPosition(), sourceOrder[i]->GetLocalPosition(), 0.0f);
            EXPECT_NE(order[i], sourceOrder[i]);
        }
    }
    // A clone without a parent gets a block of exactly its own size. The other clone lives in the
    // holder's block, so its capacity is not compared.
    EXPECT_EQ(free->QueryTransform()->GetHierarchy()->capacity, 300u);
    EXPECT_EQ(holder->GetChildrenCount(), 2);
    EXPECT_EQ(holder->GetChild(1), under->QueryTransform());
    EXPECT_EQ(under->QueryTransform()->GetParent(), holder);
    ExpectSoundBlock(root);
}

TEST_F(CloneObjectTest, CloneUnderParentPlacesInWorldOrLocalSpace)
{
    Transform* parent = Node("Parent", nullptr);
    // The parent's scale is uniform, so the source's uneven scale can be reproduced exactly under
    // the rotated parent.
    parent->SetLocalPositionRotationScale(Vector3f(1, 2, 3), AboutZ(90), Vector3f(2, 2, 2));
    Transform* source = Node("Source", nullptr);
    source->SetLocalPositionRotationScale(Vector3f(5, 0, 0), AboutZ(30), Vector3f(1, 3, 1));

    TransformHierarchyChangeDispatch& structure = GetTransformHierarchyChangeDispatch();
    TransformHierarchyChangeSystemHandle handle = structure.RegisterSystem(kHierarchyChangeChildren, &OnStructure);
    ASSERT_NE(handle, kInvalidHierarchyChangeSystem);
    // Interest is set for the parent's node, the one whose child list changes when a clone is
    // added.
    structure.SetSystemInterested(*parent->GetHierarchy(), parent->GetNodeIndex(), handle, true);
    g_ChildrenChanged = 0;

    // World position stays: world values equal the source's (a root, so
    // its local values are its world values).
    Transform* stays = ObjectCast<Transform>(CloneObjectUnderParent(source, parent, true));
    ASSERT_NE(stays, nullptr);
    Track(stays);
    EXPECT_EQ(g_ChildrenChanged, 1);
    EXPECT_EQ(stays->GetParent(), parent);
    // To stay at (5, 0, 0) the clone needs local position (-1, -2, -1.5): times 2 is (-2, -4, -3),
    // turned 90 degrees is (4, -2, -3), plus (1, 2, 3) is (5, 0, 0).
    ExpectNear(stays->GetPosition(), Vector3f(5, 0, 0));
    const Quaternionf r = stays->GetRotation();
    const Quaternionf e = AboutZ(30);
    // A quaternion and its negative are the same rotation, so the absolute dot product is
    // compared. It is 1 when two unit quaternions agree.
    EXPECT_NEAR(std::fabs(r.x * e.x + r.y * e.y + r.z * e.z + r.w * e.w), 1.0f, 1e-4f);
    ExpectNear(stays->GetLossyScale(), Vector3f(1, 3, 1));
    EXPECT_STREQ(stays->GetGameObject().GetName(), "Source(Clone)");

    // Local values stay: the clone follows the parent. Local (5, 0, 0) under
    // the parent: scaled by 2, turned 90 degrees about z, moved by (1, 2, 3).
    Transform* local = ObjectCast<Transform>(CloneObjectUnderParent(source, parent, false));
    ASSERT_NE(local, nullptr);
    Track(local);
    EXPECT_EQ(g_ChildrenChanged, 2);
    EXPECT_EQ(parent->GetChild(parent->GetChildrenCount() - 1), local);
    ExpectNear(local->GetLocalPosition(), Vector3f(5, 0, 0), 0.0f);
    ExpectNear(local->GetLocalScale(), Vector3f(1, 3, 1), 0.0f);
    ExpectNear(local->GetPosition(), Vector3f(1, 12, 3));
    ExpectSoundBlock(parent);
    // The dispatch outlives the test, so the handler is taken out before the clones and sources
    // are destroyed.
    structure.UnregisterSystem(handle);

    // Under an unrotated parent with a zero scale axis the clone's scale on
    // that axis is 0, not infinite.
    Transform* flat = Node("Flat", nullptr);
    flat->SetLocalScaleNotify(Vector3f(2, 0, 1));
    Transform* upright = Node("Upright", nullptr);
    upright->SetLocalScaleNotify(Vector3f(1, 3, 1));
    // Keeping world scale (1, 3, 1) means dividing by the parent's (2, 0, 1): x gives 0.5 and z
    // gives 1, while y would divide 3 by 0 and is expected as 0.
    Transform* squashed = ObjectCast<Transform>(CloneObjectUnderParent(upright, flat, true));
    ASSERT_NE(squashed, nullptr);
    Track(squashed);
    const Vector3f scale = squashed->GetLocalScale();
    EXPECT_TRUE(std::isfinite(scale.x) && std::isfinite(scale.y) && std::isfinite(scale.z));
    EXPECT_NEAR(scale.x, 0.5f, 1e-6f);
    EXPECT_EQ(scale.y, 0.0f);
    EXPECT_NEAR(scale.z, 1.0f, 1e-6f);
}

TEST_F(CloneObjectTest, InstantiatePlacesTheRootInWorldSpace)
{
    Transform* root = Node("Ship", nullptr);
    // The source has a placement of its own, to show that the requested one replaces it. Adding
    // the rotations would give 135 degrees and move the wing elsewhere.
    root->SetLocalPositionRotationScale(Vector3f(9, 9, 9), AboutZ(45), Vector3f(1, 1, 1));
    Transform* child = Node("Wing", root);
    child->SetLocalPosition(Vector3f(1, 0, 0));

    GameObject* clone =
        static_cast<GameObject*>(InstantiateObject(&root->GetGameObject(), Vector3f(10, 0, 0), AboutZ(90)));
    ASSERT_NE(clone, nullptr);
    Track(clone);
    Transform* t = clone->QueryTransform();
    ExpectNear(t->GetPosition(), Vector3f(10, 0, 0));
    // The child's (1, 0, 0) turned 90 degrees about z.
    ExpectNear(t->GetChild(0)->GetPosition(), Vector3f(10, 1, 0));
    EXPECT_STREQ(clone->GetName(), "Ship(Clone)");
    ExpectNear(root->GetPosition(), Vector3f(9, 9, 9), 0.0f);
}

TEST_F(CloneObjectTest, AnAssetIsCopiedAloneWithItsName)
{
    Material* material = Produce<Material>();
    material->SetName("Hull");
    // Taken once the source exists, so a rise of exactly one means that no game object or
    // transform was made along with the copy.
    const size_t before = GetRegisteredObjectCount();
    Object* clone = CloneObject(material);
    ASSERT_NE(clone, nullptr);
    Track(clone);
    EXPECT_EQ(GetRegisteredObjectCount(), before + 1);
    EXPECT_EQ(clone->GetType(), TypeOf<Material>());
    EXPECT_STREQ(clone->GetName(), "Hull(Clone)");
    EXPECT_STREQ(material->GetName(), "Hull");
}

TEST(BlockMemoryCacheWriterTest, KeepsBlocksForTheLengthAndReadsBackAcrossThem)
{
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    // Locking block 4 of an empty writer creates the blocks before it as well, hence five blocks
    // with one of them locked.
    writer.LockBlock(4, &start, &end);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(end - start, 256);
    EXPECT_EQ(writer.GetBlockCount(), 5u);
    EXPECT_EQ(writer.GetLockedBlockCount(), 1);
    writer.UnlockBlock(4);
    for (size_t b = 0; b < 2; ++b)
    {
        writer.LockBlock(b, &start, &end);
        // The cast keeps the low 8 bits, so the byte at stream position p is p modulo 256 and both
        // blocks hold the same pattern.
        for (int i = 0; i < 256; ++i)
            start[i] = static_cast<uint8_t>(b * 256 + i);
        writer.UnlockBlock(b);
    }
    // 300 bytes fill one block of 256 and 44 bytes of a second, so the other three blocks are
    // dropped.
    ASSERT_TRUE(writer.CompleteWriting(300));
    EXPECT_EQ(writer.GetBlockCount(), 2u);
    EXPECT_EQ(writer.GetFileLength(), 300u);
    // A length that is an exact multiple still keeps one block more: 512 / 256 + 1 = 3.
    ASSERT_TRUE(writer.CompleteWriting(512));
    EXPECT_EQ(writer.GetBlockCount(), 3u);
    // Sets the length back to 300, which the reader below takes as the end of the stream.
    ASSERT_TRUE(writer.CompleteWriting(300));

    MemoryCacherReadBlocks reader(writer.GetBlocks(), writer.GetBlockCount(), 256, writer.GetFileLength());
    uint8_t bytes[60] = {};
    // Crosses a block boundary and the end: 6 bytes come from block 0 (250 to 255), 44 from block
    // 1 (256 to 299), and the last 10 of the 60 lie past the end. The array starts zeroed, so an
    // untouched byte can be told from the 44 that the block holds at position 300.
    reader.DirectRead(bytes, 250, sizeof(bytes));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(bytes[i], static_cast<uint8_t>(250 + i));
    // Past the stream's end nothing is read.
    EXPECT_EQ(bytes[50], 0);
    // The last block is cut to the stream's length: 300 - 256 = 44 bytes, not the whole 256.
    reader.LockBlock(1, &start, &end);
    EXPECT_EQ(end - start, 44);
    // Block 2 would start at 512, past the end. The lock before left start non-null, so the null
    // comes from this call.
    reader.LockBlock(2, &start, &end);
    EXPECT_EQ(start, nullptr);
}
