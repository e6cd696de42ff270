// Transform persistence: the stored bytes and type tree, tolerant reading and
// remapping, the load-time repairs with their messages, and the blocks built
// for loaded trees, damaged ones included (loops, deep chains, transforms
// missing from or claimed by the wrong child list).
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// The tests compare logged messages with these texts, so rewording one in the transform code means
// changing it here as well.
const char kCantBeLoaded[] = "CheckConsistency: Transform child can't be loaded";
const char kAnotherParent[] = "CheckConsistency: Transform child has another parent";
const char kMultiple[] =
    "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent";
const char kLoops[] = "CheckConsistency: Transform parent chain loops back on itself; the transform was made a root";
const char kMissing[] = "AwakeAfterLoad: Transform was missing from its parent's children; it was added to them";

// Little-endian stream building, independent of the writer.
struct Bytes
{
    std::vector<uint8_t> data;
    // One resize and copy a value.
    Bytes& Raw(const void* bytes, size_t size)
    {
        // The offset is taken before the resize and data() is asked for after it, because growing
        // the vector may move its storage.
        const size_t at = data.size();
        data.resize(at + size);
        std::memcpy(data.data() + at, bytes, size);
        return *this;
    }
    // Appends the value's memory as it stands, so T must be trivially copyable and the result is
    // little-endian only on a little-endian host. The width comes from T: Ref names int32_t and
    // int64_t explicitly and so gives 4 + 8 = 12 bytes with no padding between them.
    template<class T>
    Bytes& Put(T value)
    {
        return Raw(&value, sizeof(T));
    }
    // A reference outside a serialized file: the ID, then path ID 0.
    Bytes& Ref(InstanceID id) { return Put<int32_t>(id).Put<int64_t>(0); }
    // Ten floats, 40 bytes: rotation x, y, z, w, then position, then scale. The order is part of
    // the stored format.
    Bytes& Pose(Quaternionf r, Vector3f p, Vector3f s)
    {
        const float pose[] = {r.x, r.y, r.z, r.w, p.x, p.y, p.z, s.x, s.y, s.z};
        return Raw(pose, sizeof(pose));
    }
};

// Gives null an ID of its own, so lists that hold null entries can be compared entry by entry.
InstanceID IDOf(const Object* o)
{
    return o != nullptr ? o->GetInstanceID() : kInstanceIDNone;
}

// One call to GenerateInstanceID: the ID as it was passed in, before any mapping, and the flags
// that came with it.
struct Recorded
{
    InstanceID id;
    uint32_t metaFlags;
};

// Shows every reference; maps IDs through a table.
struct MapIDs : GenerateIDFunctor
{
    // Pairs of old and new ID. The first match wins and an ID without a pair comes back unchanged,
    // so an empty table turns the functor into a pure observer.
    std::vector<std::pair<InstanceID, InstanceID>> map;
    std::vector<Recorded> seen;
    InstanceID GenerateInstanceID(InstanceID id, uint32_t metaFlags) override
    {
        seen.push_back(Recorded{id, metaFlags});
        for (auto& entry : map)
        {
            if (entry.first == id)
                return entry.second;
        }
        return id;
    }
};

// Every object a test makes goes through Produce, which records its ID for TearDown. Load plays
// the part of a file: it sets the stored pose and the links of one transform without touching the
// other side, so tests can build contradictory trees and then run CheckConsistency or
// AwakeAfterLoad on them.
class TransformPersistenceTest : public ::testing::Test
{
protected:
    // Produce creates objects by their registered type, so the engine classes have to be started
    // before the first test runs.
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void TearDown() override
    {
        // Blocks first and roots before their children (the order of
        // creation), so that destroying a long chain never rebuilds or walks
        // the remaining tree.
        // Tests leave transforms whose links were read or remapped and never
        // checked, as loaded data is until it is awoken: the check settles
        // them first, so destruction never follows a link the other side has
        // not agreed to.
        // Neither pass destroys an object: the transforms are looked up once
        // for both.
        std::vector<Transform*> transforms;
        transforms.reserve(m_Created.size());
        for (InstanceID id : m_Created)
        {
            // An object the test has already destroyed is no longer found by its ID, and game
            // objects are passed over by the type check.
            if (Object* o = FindObjectInRegistry(id); o != nullptr && o->Is<Transform>())
                transforms.push_back(static_cast<Transform*>(o));
        }
        {
            // The capture covers only this pass, where settling deliberately damaged links can log
            // errors.
            LogCapture settling;
            for (Transform* transform : transforms)
                transform->CheckConsistency();
        }
        // Releasing one transform takes the block away from its whole tree, so later transforms of
        // the same tree usually arrive here without one.
        for (Transform* transform : transforms)
            Transform::ReleaseHierarchy(transform);
        // Looks each ID up afresh instead of using the pointers gathered above, which also brings
        // in the game objects.
        for (InstanceID id : m_Created)
        {
            if (Object* object = FindObjectInRegistry(id))
                DestroySingleObject(object);
        }
    }

    template<class T>
    T* Produce()
    {
        // No ID is asked for, so the one the object was given is read back and recorded.
        Object* object =
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        EXPECT_NE(object, nullptr);
        m_Created.push_back(object->GetInstanceID());
        return static_cast<T*>(object);
    }

    // The order of the result is the order of creation, which TearDown relies on: a test that
    // builds a long chain should use the first element as the root.
    std::vector<Transform*> MakeTransforms(size_t count)
    {
        std::vector<Transform*> out;
        out.reserve(count);
        m_Created.reserve(m_Created.size() + count);
        for (size_t i = 0; i < count; ++i)
            out.push_back(Produce<Transform>());
        return out;
    }

    // Loads the links as a file would give them (no game object, identity
    // pose unless given).
    void Load(Transform* t, const std::vector<InstanceID>& children, InstanceID father,
              Quaternionf r = Quaternionf::identity, Vector3f p = Vector3f::zero, Vector3f s = Vector3f::one)
    {
        // The layout of Bytes::Ref and Bytes::Pose, written in place into
        // one buffer for every load: a deep chain loads a hundred thousand
        // of these, and this file is compiled unoptimised, where growing a
        // vector a field at a time costs more than reading the stream.
        std::vector<uint8_t>& bytes = m_LoadBytes;
        // Owner reference 12, pose 40, child count 4, 12 for each child, father 12. Two children
        // make 12 + 40 + 4 + 24 + 12 = 92 bytes. Shrinking a vector keeps its capacity, so a later
        // load of the same size or less allocates nothing.
        bytes.resize(12 + 40 + 4 + 12 * children.size() + 12);
        uint8_t* at = bytes.data();
        // Copies with memcpy because the fields are not aligned: the path ID of the first
        // reference starts at byte 4. Taking the value by reference keeps an array an array, so
        // the pose counts as 40 bytes and not as the size of a pointer.
        const auto put = [&at](const auto& value) {
            std::memcpy(at, &value, sizeof(value));
            at += sizeof(value);
        };
        // The casts fix the stored widths, since put writes as many bytes as its argument's type
        // has.
        const auto ref = [&put](InstanceID id) {
            put(static_cast<int32_t>(id));
            put(static_cast<int64_t>(0));
        };
        ref(kInstanceIDNone);
        const float pose[] = {r.x, r.y, r.z, r.w, p.x, p.y, p.z, s.x, s.y, s.z};
        put(pose);
        // The count must be a 32-bit value directly before the elements; a plain size() would
        // write eight bytes on a 64-bit build and shift all that follows.
        put(static_cast<uint32_t>(children.size()));
        for (InstanceID id : children)
            ref(id);
        ref(father);
        // Ties the size formula above to what was really written: a field added to one and not the
        // other fails here.
        ASSERT_EQ(at, bytes.data() + bytes.size());
        // The reader must consume the whole stream; a shorter count means that it and this layout
        // disagree about a field.
        EXPECT_EQ(ReadStreamed(*t, bytes), bytes.size());
    }

    // IDs instead of pointers, so an entry may outlive its object. Kept in creation order for
    // TearDown.
    std::vector<InstanceID> m_Created;
    std::vector<uint8_t> m_LoadBytes;
};

// Null entries stay in the result at their positions, as the ID for none, so tests can tell an
// entry that was dropped from one that reads as null.
std::vector<InstanceID> ChildIDs(const Transform* t)
{
    std::vector<InstanceID> out;
    for (int i = 0; i < t->GetChildrenCount(); ++i)
        out.push_back(IDOf(t->GetChild(i)));
    return out;
}

// Every transform of the tree below root (through the child lists) has a
// node of root's block, in depth-first order, with the right parent index
// and subtree size; the block is full.
void ExpectSoundBlock(Transform* root, size_t expectedCount)
{
    TransformHierarchy* h = root->GetHierarchy();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(root->GetNodeIndex(), 0u);
    EXPECT_EQ(h->capacity, expectedCount);
    EXPECT_EQ(h->subtreeSize[0], expectedCount);
    // The walk keeps its own stack of a transform and the index of its next child, so its depth is
    // not limited by the call stack.
    std::vector<std::pair<Transform*, int>> stack{{root, 0}};
    uint32_t next = 0;
    // Node indices of the transforms still open, pushed and popped in step with the stack.
    std::vector<uint32_t> firstNode;
    while (!stack.empty())
    {
        Transform* t = stack.back().first;
        int childIndex = stack.back().second;
        // The index is 0 only on the first visit, because it is raised before a child is pushed. A
        // leaf is entered and closed in the same pass.
        if (childIndex == 0)
        {
            ASSERT_EQ(t->GetHierarchy(), h);
            // This also ends the walk on looped links: a transform met a second time has an index
            // below next, and the assertion leaves the function.
            ASSERT_EQ(t->GetNodeIndex(), next);
            EXPECT_EQ(h->owners[next], t);
            EXPECT_EQ(h->parentIndex[next],
                      t->GetParent() != nullptr ? static_cast<int32_t>(t->GetParent()->GetNodeIndex()) : -1);
            firstNode.push_back(next);
            ++next;
        }
        if (childIndex < t->GetChildrenCount())
        {
            // Raised before the push, after which back() would be the child's entry.
            ++stack.back().second;
            // Both sides of the link must agree, not just the parent's list.
            EXPECT_EQ(t->GetChild(childIndex)->GetParent(), t);
            stack.push_back({t->GetChild(childIndex), 0});
            continue;
        }
        // All nodes numbered since this one was entered belong to its subtree. For 0 -> {1 -> {2,
        // 3}, 4}, node 1 closes when next is 4, which gives 4 - 1 = 3.
        EXPECT_EQ(h->subtreeSize[firstNode.back()], next - firstNode.back());
        firstNode.pop_back();
        stack.pop_back();
    }
    EXPECT_EQ(next, expectedCount);
}

// One line per node: level, name, type, byte size and the meta flags in hex, so a whole tree can
// be compared as a list of strings.
std::vector<std::string> TreeLines(const TypeTree& tree)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < tree.Nodes().size(); ++i)
    {
        TypeTreeIterator it(&tree, i);
        const TypeTreeNode& node = it.GetNode();
        char meta[16];
        snprintf(meta, sizeof(meta), "%x", node.m_MetaFlag);
        lines.push_back(std::to_string(node.m_Level) + " " + it.Name() + " " + it.Type() + " " +
                        std::to_string(node.m_ByteSize) + " " + meta);
    }
    return lines;
}
} // namespace

TEST_F(TransformPersistenceTest, WritesTheBytesWorkedOutByHandWithAndWithoutOwnerLinks)
{
    std::vector<Transform*> t = MakeTransforms(3);
    Transform* father = t[0];
    Transform* self = t[1];
    Transform* child = t[2];
    child->SetParentLink(self);
    self->SetParentLink(father);
    // The block holds the pose; the write must store it, not the stale copy.
    self->SetLocalPositionRotationScale(Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(4, 5, 6));
    // The position is set twice so that the two can be told apart: 1, 2, 3 in the stream would be
    // an outdated value.
    self->SetLocalPositionNotify(Vector3f(7, 8, 9));

    Bytes full;
    // 12 + 40 + 4 + 12 + 12 = 80 bytes: no owner, the pose, one child, the father.
    full.Ref(kInstanceIDNone)
        .Pose(Quaternionf(0, 0, 0, 1), Vector3f(7, 8, 9), Vector3f(4, 5, 6))
        .Put<uint32_t>(1)
        .Ref(child->GetInstanceID())
        .Ref(father->GetInstanceID());
    EXPECT_EQ(WriteStreamed(*self), full.data);

    Bytes poseOnly;
    poseOnly.Pose(Quaternionf(0, 0, 0, 1), Vector3f(7, 8, 9), Vector3f(4, 5, 6));
    // The flag drops the owner, the children with their count, and the father alike; only the 40
    // bytes of the pose remain.
    EXPECT_EQ(WriteStreamed(*self, kIgnoreOwnerReferences), poseOnly.data);
}

TEST_F(TransformPersistenceTest, ReadsIntoTheStoredCopyAndLinksOnly)
{
    std::vector<Transform*> t = MakeTransforms(3);
    GameObject* notATransform = Produce<GameObject>();
    // One usable child, one object of the wrong class, and one ID that is assumed to belong to no
    // object.
    Load(t[1], {t[2]->GetInstanceID(), notATransform->GetInstanceID(), 999999}, t[0]->GetInstanceID(),
         Quaternionf(0, 1, 0, 0), Vector3f(1, 2, 3), Vector3f(2, 2, 2));

    // Reading must not build a block; the getters below therefore answer from the stored copy.
    EXPECT_EQ(t[1]->GetHierarchy(), nullptr);
    EXPECT_EQ(t[1]->GetParent(), t[0]);
    // Another class and an unknown ID both read as null.
    EXPECT_EQ(ChildIDs(t[1]), (std::vector<InstanceID>{t[2]->GetInstanceID(), 0, 0}));
    EXPECT_EQ(t[1]->GetLocalRotation(), Quaternionf(0, 1, 0, 0));
    EXPECT_EQ(t[1]->GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(t[1]->GetLocalScale(), Vector3f(2, 2, 2));
    // The null entries are the consistency check's to drop.
    t[1]->CheckConsistency();

    // A transform that has a block keeps it and its pose; only the stored
    // copy changes.
    TransformHierarchy* block = t[2]->GetTransformAccess().hierarchy;
    ASSERT_NE(block, nullptr);
    Bytes poseOnly;
    poseOnly.Pose(Quaternionf::identity, Vector3f(5, 5, 5), Vector3f::one);
    ReadStreamed(*t[2], poseOnly.data, kIgnoreOwnerReferences);
    EXPECT_EQ(t[2]->GetHierarchy(), block);
    // With a block present the getter answers from it, so the 5, 5, 5 just read stays hidden.
    // AwakeAfterLoad is what carries read data into the node.
    EXPECT_EQ(t[2]->GetLocalPosition(), Vector3f::zero);
}

TEST_F(TransformPersistenceTest, DestroyingReadDataWithNullChildrenBeforeItsCheckIsSafe)
{
    std::vector<Transform*> t = MakeTransforms(2);
    Transform* loaded = Produce<Transform>();
    // Children that never loaded read as null entries; the transform is
    // destroyed before anything checks it (a load that fails half-way).
    Load(loaded, {999999, t[1]->GetInstanceID(), 999998}, kInstanceIDNone, Quaternionf::identity, Vector3f::zero,
         Vector3f::one);
    // Makes sure the nulls really are in the list, on both sides of a valid child, before the
    // destruction has to step over them.
    ASSERT_EQ(ChildIDs(loaded), (std::vector<InstanceID>{0, t[1]->GetInstanceID(), 0}));
    DestroySingleObject(loaded);
    // This child never named the loaded transform as its father, so it has to come through with no
    // parent.
    EXPECT_EQ(t[1]->GetParent(), nullptr);
}

TEST_F(TransformPersistenceTest, TypeTreeHasThePoseFieldsAndTheLinks)
{
    Transform* t = Produce<Transform>();
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    static_cast<Object*>(t)->VirtualRedirectTransfer(generator);
    // Nodes below a field carry the field's meta flags as well.
    std::vector<std::string> lines = TreeLines(tree);
    ASSERT_FALSE(lines.empty());
    // The first 17 characters cover level, name and type; the root's size and flags are left open.
    EXPECT_EQ(lines[0].substr(0, 17), "0 Base Transform ");

    // Skips to the first pose field, so the nodes before it are not pinned by this test.
    size_t first = 0;
    while (first < lines.size() && lines[first].find(" m_LocalRotation ") == std::string::npos)
        ++first;
    ASSERT_LT(first, lines.size());
    // A size of -1 marks a field of variable length. A reference is 4 + 8 = 12 bytes, the same as
    // Bytes::Ref writes. The flags shown for m_Children are not all passed down: the field has
    // 4041, the nodes below it 41.
    const std::vector<std::string> expected = {
        "1 m_LocalRotation Quaternionf 16 200000",
        "2 x float 4 200000",
        "2 y float 4 200000",
        "2 z float 4 200000",
        "2 w float 4 200000",
        "1 m_LocalPosition Vector3f 12 200000",
        "2 x float 4 200000",
        "2 y float 4 200000",
        "2 z float 4 200000",
        "1 m_LocalScale Vector3f 12 200000",
        "2 x float 4 200000",
        "2 y float 4 200000",
        "2 z float 4 200000",
        "1 m_Children vector -1 4041",
        "2 Array Array -1 41",
        "3 size int 4 41",
        "3 data PPtr<Transform> 12 41",
        "4 m_FileID int 4 41",
        "4 m_PathID SInt64 8 41",
        "1 m_Father PPtr<Transform> 12 1",
        "2 m_FileID int 4 1",
        "2 m_PathID SInt64 8 1",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end()), expected);

    TypeTree poseOnly;
    TypeTreeGenerator poseGenerator(kIgnoreOwnerReferences, poseOnly);
    static_cast<Object*>(t)->VirtualRedirectTransfer(poseGenerator);
    std::vector<std::string> poseLines = TreeLines(poseOnly);
    ASSERT_FALSE(poseLines.empty());
    EXPECT_EQ(poseLines.back(), "2 z float 4 200000");
    // The root, 1 + 4 nodes for the rotation, and 1 + 3 each for position and scale: 1 + 5 + 4 + 4
    // = 14.
    EXPECT_EQ(poseLines.size(), 14u);
}

TEST_F(TransformPersistenceTest, TolerantReaderReadsWhatTheWriterWrote)
{
    std::vector<Transform*> t = MakeTransforms(4);
    t[2]->SetParentLink(t[1]);
    t[3]->SetParentLink(t[1]);
    t[1]->SetParentLink(t[0]);
    // The rotation already has length one (0.36 + 0.64), and every component that differs from its
    // default helps to show a field read from the wrong place.
    t[1]->SetLocalPositionRotationScale(Vector3f(1, -2, 3), Quaternionf(0.6f, 0, 0, 0.8f), Vector3f(1, 2, 3));

    // The tree comes from the same transform and the same flags as the bytes, so it describes
    // exactly what was written.
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    static_cast<Object*>(t[1])->VirtualRedirectTransfer(generator);
    std::vector<uint8_t> written = WriteStreamed(*t[1]);

    Transform* copy = Produce<Transform>();
    // The reader works on this array, so it has to stay alive and unchanged until the reading has
    // ended.
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(written.data(), written.data() + written.size());
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    static_cast<Object*>(copy)->VirtualRedirectTransfer(reader);
    reader.End();

    EXPECT_EQ(copy->GetLocalPosition(), Vector3f(1, -2, 3));
    EXPECT_EQ(copy->GetLocalRotation(), Quaternionf(0.6f, 0, 0, 0.8f));
    EXPECT_EQ(copy->GetLocalScale(), Vector3f(1, 2, 3));
    // The links are one-sided here: the father lists the original and not the copy, and the
    // children name the original. TearDown settles that before it destroys anything.
    EXPECT_EQ(copy->GetParent(), t[0]);
    EXPECT_EQ(ChildIDs(copy), (std::vector<InstanceID>{t[2]->GetInstanceID(), t[3]->GetInstanceID()}));
}

TEST_F(TransformPersistenceTest, RemapperShowsLinksWithTheirFlagsAndResolvesNewIDs)
{
    std::vector<Transform*> t = MakeTransforms(5);
    GameObject* other = Produce<GameObject>();
    t[2]->SetParentLink(t[1]);
    t[3]->SetParentLink(t[1]);
    t[1]->SetParentLink(t[0]);

    MapIDs look;
    // The last argument decides whether the returned IDs are written back. With false the links
    // are only shown.
    PPtrRemapper looking(look, 0, false);
    static_cast<Object*>(t[1])->VirtualRedirectTransfer(looking);
    // Owner, two children and father, in the order in which they are stored.
    ASSERT_EQ(look.seen.size(), 4u);
    // The owner game object (none here), the children with the array's
    // flags, the father with its own.
    EXPECT_EQ(look.seen[1].id, t[2]->GetInstanceID());
    EXPECT_EQ(look.seen[1].metaFlags, 0x41u);
    EXPECT_EQ(look.seen[2].id, t[3]->GetInstanceID());
    EXPECT_EQ(look.seen[2].metaFlags, 0x41u);
    EXPECT_EQ(look.seen[3].id, t[0]->GetInstanceID());
    EXPECT_EQ(look.seen[3].metaFlags, 0x1u);

    MapIDs remap;
    // The first child gets a new transform, the father a game object. The second child has no pair
    // and must keep its ID.
    remap.map = {{t[2]->GetInstanceID(), t[4]->GetInstanceID()}, {t[0]->GetInstanceID(), other->GetInstanceID()}};
    PPtrRemapper writing(remap, 0, true);
    static_cast<Object*>(t[1])->VirtualRedirectTransfer(writing);
    EXPECT_EQ(ChildIDs(t[1]), (std::vector<InstanceID>{t[4]->GetInstanceID(), t[3]->GetInstanceID()}));
    // A game object cannot be a father: the link becomes null.
    EXPECT_EQ(t[1]->GetParent(), nullptr);

    MapIDs ownerless;
    PPtrRemapper skipping(ownerless, kIgnoreOwnerReferences, false);
    static_cast<Object*>(t[3])->VirtualRedirectTransfer(skipping);
    // This transform still has a father, so an empty record shows that the link was skipped and
    // not merely absent.
    EXPECT_TRUE(ownerless.seen.empty());
}

TEST_F(TransformPersistenceTest, CheckConsistencyRepairsThePose)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        Quaternionf rotation;
        Vector3f position;
        Vector3f scale;
        Quaternionf expectedRotation;
        Vector3f expectedPosition;
        Vector3f expectedScale;
    };
    // The third row covers the most: (0, 3, 0, 4) has length 5 and becomes (0, 0.6, 0, 0.8); a NaN
    // or infinite component becomes 0 while its neighbours keep their values, and that holds for
    // scale too, where the result is 0 and not 1. A rotation of zero, NaN or almost no length ends
    // as the identity.
    const Case cases[] = {
        {Quaternionf(0, 0, 0, 0), Vector3f::zero, Vector3f::one, Quaternionf::identity, Vector3f::zero, Vector3f::one},
        {Quaternionf(0, 0, 0, 2), Vector3f::zero, Vector3f::one, Quaternionf::identity, Vector3f::zero, Vector3f::one},
        {Quaternionf(0, 3, 0, 4), Vector3f(1, nan, 3), Vector3f(inf, 2, -inf), Quaternionf(0, 0.6f, 0, 0.8f),
         Vector3f(1, 0, 3), Vector3f(0, 2, 0)},
        {Quaternionf(nan, 0, 0, 0), Vector3f::zero, Vector3f::one, Quaternionf::identity, Vector3f::zero,
         Vector3f::one},
        {Quaternionf(0, 0, 0, 0.000001f), Vector3f::zero, Vector3f::one, Quaternionf::identity, Vector3f::zero,
         Vector3f::one},
    };
    for (const Case& c : cases)
    {
        Transform* t = Produce<Transform>();
        Load(t, {}, kInstanceIDNone, c.rotation, c.position, c.scale);
        LogCapture log;
        t->CheckConsistency();
        // Pose repairs are silent, unlike repairs of the child list.
        EXPECT_EQ(log.Count(), 0u);
        Quaternionf q = t->GetLocalRotation();
        // Normalising rounds, so the rotation gets a tolerance; a NaN that survived would still
        // fail, as no comparison with it holds. Position and scale are kept or set to zero and can
        // be compared exactly.
        EXPECT_NEAR(q.x, c.expectedRotation.x, 1e-6f);
        EXPECT_NEAR(q.y, c.expectedRotation.y, 1e-6f);
        EXPECT_NEAR(q.z, c.expectedRotation.z, 1e-6f);
        EXPECT_NEAR(q.w, c.expectedRotation.w, 1e-6f);
        EXPECT_EQ(t->GetLocalPosition(), c.expectedPosition);
        EXPECT_EQ(t->GetLocalScale(), c.expectedScale);
    }
}

TEST_F(TransformPersistenceTest, CheckConsistencyRepairsChildListsWithTheirMessages)
{
    std::vector<Transform*> t = MakeTransforms(5);
    Transform* parent = t[0];
    Transform* a = t[1];
    Transform* b = t[2];
    Transform* stranger = t[3];
    Transform* strangersFather = t[4];
    const InstanceID missing = 999999;
    // a twice more, b, a null (unknown ID), a child of another parent.
    Load(parent, {a->GetInstanceID(), missing, a->GetInstanceID(), stranger->GetInstanceID(), b->GetInstanceID(),
                  a->GetInstanceID()},
         kInstanceIDNone);
    // The children's side of each link. Only a and b confirm the parent; the stranger names a
    // father whose own list is empty.
    Load(a, {}, parent->GetInstanceID());
    Load(b, {}, parent->GetInstanceID());
    Load(stranger, {}, strangersFather->GetInstanceID());
    Load(strangersFather, {}, kInstanceIDNone);

    LogCapture log;
    parent->CheckConsistency();
    std::vector<CapturedLogEntry> entries = log.Entries();
    // Three entries for four bad links: the two extra links to a share one message. It also comes
    // first, although the null stands before the second a in the list.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].message, kMultiple);
    EXPECT_EQ(entries[0].instanceID, a->GetInstanceID());
    EXPECT_EQ(entries[1].message, kCantBeLoaded);
    // A null entry has no object to point at, so the message carries the parent's ID.
    EXPECT_EQ(entries[1].instanceID, parent->GetInstanceID());
    EXPECT_EQ(entries[2].message, kAnotherParent);
    EXPECT_EQ(entries[2].instanceID, stranger->GetInstanceID());
    for (const CapturedLogEntry& e : entries)
        EXPECT_EQ(e.type, LogType_Error);
    // The first link to a is the one kept, and the survivors stay in their order.
    EXPECT_EQ(ChildIDs(parent), (std::vector<InstanceID>{a->GetInstanceID(), b->GetInstanceID()}));

    // The stranger joins the list of the father it names, silently.
    log.Clear();
    // Checked from the child's side, the missing entry is added without a message. AwakeAfterLoad
    // without such a check reports kMissing instead.
    stranger->CheckConsistency();
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(ChildIDs(strangersFather), (std::vector<InstanceID>{stranger->GetInstanceID()}));
    for (Transform* x : t)
        x->AwakeAfterLoad(0);
    ExpectSoundBlock(parent, 3);
    ExpectSoundBlock(strangersFather, 2);
}

TEST_F(TransformPersistenceTest, LoadedTreeGetsOneDepthFirstBlockAndTheLoadedChange)
{
    // 0 -> {1 -> {2, 3}, 4}, loaded in a shuffled order.
    std::vector<Transform*> t = MakeTransforms(5);
    Load(t[0], {t[1]->GetInstanceID(), t[4]->GetInstanceID()}, kInstanceIDNone);
    Load(t[1], {t[2]->GetInstanceID(), t[3]->GetInstanceID()}, t[0]->GetInstanceID());
    Load(t[2], {}, t[1]->GetInstanceID(), Quaternionf::identity, Vector3f(2, 0, 0));
    Load(t[3], {}, t[1]->GetInstanceID(), Quaternionf::identity, Vector3f(3, 0, 0), Vector3f(2, 2, 2));
    Load(t[4], {}, t[0]->GetInstanceID());
    for (int i : {3, 0, 4, 1, 2})
        t[static_cast<size_t>(i)]->CheckConsistency();
    LogCapture log;
    // Starts with a leaf, so the block has to be built from the root that the leaf leads to and
    // not from the transform being awoken.
    for (int i : {3, 0, 4, 1, 2})
        t[static_cast<size_t>(i)]->AwakeAfterLoad(0);
    EXPECT_EQ(log.Count(), 0u);
    ExpectSoundBlock(t[0], 5);
    // The transforms were numbered in depth-first order, so each one's position in the vector is
    // its expected node index.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(t[i]->GetNodeIndex(), i);
    EXPECT_EQ(t[3]->GetLocalPosition(), Vector3f(3, 0, 0));
    // The scale read for this transform was 2, 2, 2. Further down, a scale of -1, 1, 1 gives 6 on
    // node 2, so the type has to be worked out again when new data arrives.
    EXPECT_EQ(t[3]->GetHierarchy()->typeFlags[3], 1u);

    // Data read onto a transform that has its node reaches the node in mode
    // 0, and then writing and releasing store it.
    Bytes poseOnly;
    poseOnly.Pose(Quaternionf::identity, Vector3f(9, 9, 9), Vector3f(-1, 1, 1));
    // Changes the stored copy only; the call to AwakeAfterLoad after it brings the pose into the
    // node.
    ReadStreamed(*t[2], poseOnly.data, kIgnoreOwnerReferences);
    t[2]->AwakeAfterLoad(0);
    EXPECT_EQ(t[2]->GetLocalPosition(), Vector3f(9, 9, 9));
    EXPECT_EQ(t[2]->GetHierarchy()->typeFlags[2], 6u);

    // Called on a leaf, yet the whole tree loses its block, as the loop below checks.
    Transform::ReleaseHierarchy(t[4]);
    for (Transform* x : t)
    {
        EXPECT_EQ(x->GetHierarchy(), nullptr);
        EXPECT_EQ(x->GetNodeIndex(), Transform::kNoNode);
    }
    // With the block gone the getters read the stored copy, so the release must have written the
    // node's pose back first.
    EXPECT_EQ(t[2]->GetLocalPosition(), Vector3f(9, 9, 9));
    EXPECT_EQ(t[2]->GetLocalScale(), Vector3f(-1, 1, 1));
}

TEST_F(TransformPersistenceTest, ResetRestoresTheIdentityAndLeavesTheBlock)
{
    Transform* t = Produce<Transform>();
    Load(t, {}, kInstanceIDNone, Quaternionf(0, 1, 0, 0), Vector3f(1, 2, 3), Vector3f(2, 2, 2));
    // There is no block yet, so Reset works on the stored copy that the getters read.
    t->Reset();
    EXPECT_EQ(t->GetLocalRotation(), Quaternionf::identity);
    EXPECT_EQ(t->GetLocalPosition(), Vector3f::zero);
    EXPECT_EQ(t->GetLocalScale(), Vector3f::one);

    // From here on the transform has a block and its pose lives there; the second Reset must
    // change neither.
    t->SetLocalPositionNotify(Vector3f(4, 4, 4));
    TransformHierarchy* block = t->GetHierarchy();
    t->Reset();
    EXPECT_EQ(t->GetHierarchy(), block);
    EXPECT_EQ(t->GetLocalPosition(), Vector3f(4, 4, 4));
}

// A father chain that loops: 0 -> 1 -> 2 -> 0, each also listed by the
// father it names, plus 3 hanging off the loop.
TEST_F(TransformPersistenceTest, LoopingFatherChainIsCutAndEndsAsOneSoundTree)
{
    // Both routes must end alike, because AwakeAfterLoad may meet a loop that no check has cut.
    // Each round makes its own transforms, and the earlier ones stay until TearDown.
    for (bool checkFirst : {true, false})
    {
        SCOPED_TRACE(checkFirst ? "checked, then awoken" : "awoken without a check");
        std::vector<Transform*> t = MakeTransforms(4);
        Load(t[0], {t[2]->GetInstanceID()}, t[1]->GetInstanceID());
        Load(t[1], {t[0]->GetInstanceID()}, t[2]->GetInstanceID());
        Load(t[2], {t[1]->GetInstanceID(), t[3]->GetInstanceID()}, t[0]->GetInstanceID());
        Load(t[3], {}, t[2]->GetInstanceID());

        LogCapture log;
        if (checkFirst)
        {
            // Begins with 3, which is not part of the loop but whose father chain runs into it.
            for (size_t i : {3, 0, 1, 2})
                t[i]->CheckConsistency();
        }
        for (size_t i : {3, 0, 1, 2})
            t[i]->AwakeAfterLoad(0);
        ASSERT_EQ(log.Count(LogType_Error, kLoops), 1u);
        // One message in all: once the loop is cut, the remaining transforms find nothing more to
        // repair or report.
        EXPECT_EQ(log.Count(), 1u);

        // Exactly one transform became the root; its old father lost it.
        Transform* root = nullptr;
        for (Transform* x : t)
        {
            // The test does not fix which transform is cut; it looks for the one without a father
            // and fails if there is a second.
            if (x->GetParent() == nullptr)
            {
                EXPECT_EQ(root, nullptr);
                root = x;
            }
        }
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(log.Entries()[0].instanceID, root->GetInstanceID());
        // All four stay together. If 0 is the one cut, 1 loses it from its list and the tree is 0
        // -> 2 -> {1, 3}.
        ExpectSoundBlock(root, 4);
    }
}

TEST_F(TransformPersistenceTest, DeepChainLoadsWithoutRecursion)
{
    // Deep enough that a function calling itself once per level would be likely to exhaust the
    // stack.
    const size_t depth = 100000;
    std::vector<Transform*> t = MakeTransforms(depth);
    std::vector<InstanceID> children;
    for (size_t i = 0; i < depth; ++i)
    {
        children.clear();
        if (i + 1 < depth)
            children.push_back(t[i + 1]->GetInstanceID());
        Load(t[i], children, i > 0 ? t[i - 1]->GetInstanceID() : kInstanceIDNone);
    }
    LogCapture log;
    for (Transform* x : t)
        x->CheckConsistency();
    // The deepest transform is awoken first and has to bring in the whole chain; the one in the
    // middle then meets a block that already exists.
    t[depth - 1]->AwakeAfterLoad(0);
    t[depth / 2]->AwakeAfterLoad(0);
    EXPECT_EQ(log.Count(), 0u);
    // The root was never awoken itself, so its block can only come from the calls on its
    // descendants.
    TransformHierarchy* h = t[0]->GetHierarchy();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->capacity, depth);
    EXPECT_EQ(h->subtreeSize[0], depth);
    EXPECT_EQ(t[depth - 1]->GetHierarchy(), h);
    EXPECT_EQ(t[depth - 1]->GetNodeIndex(), depth - 1);
    EXPECT_EQ(h->parentIndex[depth - 1], static_cast<int32_t>(depth - 2));
    // In a chain, node i has itself and everything after it below: 100000 - 50000 = 50000.
    EXPECT_EQ(h->subtreeSize[depth / 2], depth - depth / 2);
}

TEST_F(TransformPersistenceTest, TransformOutsideItsRootsTreeStillGetsANode)
{
    // 1 names 0 as its father, but 0 lists 2, which names another father.
    std::vector<Transform*> t = MakeTransforms(4);
    Load(t[0], {t[2]->GetInstanceID()}, kInstanceIDNone);
    Load(t[1], {}, t[0]->GetInstanceID());
    Load(t[2], {}, t[3]->GetInstanceID());
    Load(t[3], {}, kInstanceIDNone);

    LogCapture log;
    // Only this transform is awoken, and no check has run on any of the four. Its root's list must
    // still be repaired on the way: 2 is dropped because it names another father, and 1 is added.
    t[1]->AwakeAfterLoad(0);
    EXPECT_EQ(log.Count(LogType_Error, kAnotherParent), 1u);
    EXPECT_EQ(log.Count(LogType_Error, kMissing), 1u);
    EXPECT_EQ(ChildIDs(t[0]), (std::vector<InstanceID>{t[1]->GetInstanceID()}));
    ExpectSoundBlock(t[0], 2);
    // The transform dropped above now joins the father it names, whose list was loaded empty, and
    // the two share a block of their own.
    t[2]->AwakeAfterLoad(0);
    ExpectSoundBlock(t[3], 2);
}
