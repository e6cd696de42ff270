// Object copy through a memory buffer, collection of referenced IDs, the
// engine's rename list and conversions to a class, on the engine's own
// classes.
#include "Runtime/Serialize/SerializedObjectCopy.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Serialize/IDCollector.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
class SerializedObjectCopyTest : public testing::Test
{
protected:
    void SetUp() override { StartEngineClassesForTests(); }
};
} // namespace

TEST_F(SerializedObjectCopyTest, CopyingKeepsTheDestinationsOwner)
{
    GameObject& a = CreateGameObject("A", "Transform", nullptr);
    GameObject& b = CreateGameObject("B", "Transform", nullptr);
    a.SetLayer(5);
    Transform* ta = a.QueryTransform();
    Transform* tb = b.QueryTransform();
    ta->SetLocalPosition(Vector3f(1, 2, 3));

    LogCapture log;
    CopySerializedData(a, b);
    EXPECT_EQ(b.GetLayer(), 5u);
    EXPECT_STREQ(b.GetName(), "A");
    // The component list is an owner link: b keeps its own transform.
    EXPECT_EQ(b.QueryTransform(), tb);

    CopySerializedData(*ta, *tb);
    EXPECT_EQ(tb->GetLocalPosition().y, 2.0f);
    EXPECT_EQ(tb->GetGameObjectPtr(), &b);
    EXPECT_EQ(log.Count(LogType_Error, "Source and Destination Types do not match"), 0u);

    DestroyGameObjectHierarchy(&a);
    DestroyGameObjectHierarchy(&b);
}

TEST_F(SerializedObjectCopyTest, CopyingOntoAnotherClassChangesNothing)
{
    GameObject& a = CreateGameObject("A", "Transform", nullptr);
    GameObject& b = CreateGameObject("B", "Transform", nullptr);
    Transform* tb = b.QueryTransform();
    tb->SetLocalPosition(Vector3f(4, 5, 6));
    LogCapture log;
    CopySerializedData(a, *tb);
    EXPECT_EQ(log.Count(LogType_Error, "Source and Destination Types do not match"), 1u);
    EXPECT_EQ(tb->GetLocalPosition().x, 4.0f);
    EXPECT_EQ(tb->GetGameObjectPtr(), &b);
    DestroyGameObjectHierarchy(&a);
    DestroyGameObjectHierarchy(&b);
}

TEST_F(SerializedObjectCopyTest, BuffersRoundTripAndShortBuffersAreReported)
{
    GameObject& a = CreateGameObject("Source", "Transform", nullptr);
    GameObject& b = CreateGameObject("B", "Transform", nullptr);
    a.SetLayer(9);
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    LogCapture log;
    ASSERT_TRUE(WriteObjectToBuffer(a, buffer, kIgnoreOwnerReferences));
    // Layer (4 bytes), then the name: count 6, "Source", 2 bytes of padding.
    ASSERT_GE(buffer.size(), 16u);
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(buffer[4], 6);
    EXPECT_EQ(std::memcmp(buffer.data() + 8, "Source", 6), 0);
    EXPECT_TRUE(ReadObjectFromBuffer(b, buffer, kIgnoreOwnerReferences));
    EXPECT_STREQ(b.GetName(), "Source");
    EXPECT_EQ(log.Count(), 0u);

    buffer.resize_uninitialized(6);
    EXPECT_FALSE(ReadObjectFromBuffer(b, buffer, kIgnoreOwnerReferences));
    EXPECT_EQ(log.Count(LogType_Error, "Error while reading serialized data."), 1u);
    DestroyGameObjectHierarchy(&a);
    DestroyGameObjectHierarchy(&b);
}

TEST_F(SerializedObjectCopyTest, CollectionFollowsOwningReferencesThroughCyclesOnce)
{
    // A chain of game objects, each transform the child of the next: owning
    // links go game object -> transform -> children and back to the game
    // object, so every object is reachable from the top and from the bottom.
    const int kDepth = 2000;
    std::vector<GameObject*> chain;
    for (int i = 0; i < kDepth; ++i)
        chain.push_back(&CreateGameObject("Link", "Transform", nullptr));
    // Linked from the top down, so that each call moves one transform (from
    // the bottom up every call would carry the chain built so far), keeping
    // the local values (keeping the world placement walks up to the top each
    // time): every transform is at the origin either way.
    for (int i = kDepth - 2; i >= 0; --i)
        chain[i]->QueryTransform()->SetParent(chain[i + 1]->QueryTransform(), Transform::kLocalPositionStays);

    std::set<InstanceID> ids;
    CollectReferencedIDs(chain.back()->GetInstanceID(), ids);
    EXPECT_EQ(ids.size(), static_cast<size_t>(2 * kDepth));
    EXPECT_EQ(ids.count(chain.front()->QueryTransform()->GetInstanceID()), 1u);

    // From a leaf only its own pair is owned (the father link is not).
    std::set<InstanceID> leaf;
    CollectReferencedIDs(chain.front()->QueryTransform()->GetInstanceID(), leaf);
    EXPECT_EQ(leaf.size(), 2u);

    // IDs that name nothing are left out.
    std::set<InstanceID> none;
    CollectReferencedIDs(-123456, none);
    EXPECT_TRUE(none.empty());
    DestroyGameObjectHierarchy(chain.back());
}

TEST_F(SerializedObjectCopyTest, TheEngineRenamesAreRegisteredAtStartUp)
{
    size_t count = 0;
    const char* const* names = FindFieldRenames("PhysicsManager", "m_DefaultSolverVelocityIterations", count);
    ASSERT_EQ(count, 2u);
    EXPECT_STREQ(names[0], "m_SolverVelocityIterationCount");
    EXPECT_STREQ(names[1], "m_SolverVelocityIterations");
    names = FindFieldRenames("RectTransform", "m_AnchoredPosition", count);
    ASSERT_EQ(count, 1u);
    EXPECT_STREQ(names[0], "m_Position");

    // The joint rename reaches every class derived from Joint2D.
    dynamic_array<const TypeRecord*> joints(kMemTempAlloc);
    FindAllDerivedClasses(FindTypeByName("Joint2D"), joints, false);
    EXPECT_GT(joints.size(), 3u);
    for (const TypeRecord* joint : joints)
    {
        FindFieldRenames(joint->className, "m_EnableCollision", count);
        EXPECT_EQ(count, 1u) << joint->className;
    }
    FindFieldRenames("Rigidbody2D", "m_EnableCollision", count);
    EXPECT_EQ(count, 0u);
}

TEST_F(SerializedObjectCopyTest, AStoredClassIDConvertsToItsTypeRecord)
{
    // {"Base": {"t": "int" 4}}: class ID 4 is the transform.
    TypeTree tree;
    TypeTreeIterator child = tree.AddChild(tree.Root());
    tree.SetName(tree.Root(), "Base");
    tree.SetTypeName(tree.Root(), "Test");
    tree.SetName(child, "t");
    tree.SetTypeName(child, "UInt16");
    tree.GetNode(child).m_ByteSize = 2;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.push_back(4);
    bytes.push_back(0);
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    reader.BeginTransfer("Base", "Test", nullptr, true);
    ConversionFunction conversion = nullptr;
    ASSERT_EQ(reader.BeginTransfer("t", "Type*", &conversion, false), -1);
    ASSERT_NE(conversion, nullptr);
    const TypeRecord* type = nullptr;
    conversion(&type, reader);
    EXPECT_EQ(type, TypeOf<Transform>());
    reader.EndTransfer();
    reader.EndTransfer();
    reader.End();
}
