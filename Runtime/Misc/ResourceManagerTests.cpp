/*
 * Tests the resource manager's stored layout, path lookups, typed lookups and dependency walk. The
 * fixture makes a fresh manager for each test, and the tests fill it either through AddResource
 * and AddDependencies or from a byte stream put together by hand, so reading and writing are
 * compared with bytes the serializer did not make. The preload tests give the walk a loader that
 * notes the IDs asked for and loads nothing, which makes the order of the requests the result
 * under test.
 */
#include "Runtime/Misc/ResourceManager.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClassesForTests();
        m_Manager = static_cast<ResourceManager*>(Object::Produce(
            TypeOf<ResourceManager>(), TypeOf<ResourceManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // A fatal failure in SetUp makes gtest skip the test body, so the bodies use m_Manager
        // without a check.
        ASSERT_NE(m_Manager, nullptr);
    }
    void TearDown() override { DestroySingleObject(m_Manager); }

    // Renders the range as "path#id" strings in iteration order, so one comparison covers the
    // stored key, the object's ID and the order of entries that share a key. An empty range gives
    // an empty vector.
    std::vector<std::string> Keys(const core::string& path) const
    {
        std::vector<std::string> keys;
        ResourceManager::Range range = m_Manager->GetPathRange(path);
        for (ResourceManager::Iterator i = range.first; i != range.second; ++i)
            keys.push_back(std::string(i->first.c_str()) + "#" + std::to_string(i->second.GetInstanceID()));
        return keys;
    }

    ResourceManager* m_Manager = nullptr;
};

// Builds a stream by hand from little-endian 32-bit words. Strings and references are made of the
// same words, so data stays a multiple of four long between calls.
struct ResourceBytes
{
    std::vector<uint8_t> data;
    // v little-endian at at, in one store.
    static void Put(uint8_t* at, uint32_t v)
    {
        // Shifts take the bytes from the value, not from memory, so the result does not depend on
        // the host's byte order: 200000 is 0x00030D40 and is stored as 40 0D 03 00.
        const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                                  static_cast<uint8_t>(v >> 24)};
        std::memcpy(at, bytes, 4);
    }
    void U32(uint32_t v)
    {
        // Kept as an offset because resize may move the buffer; the pointer is taken after it.
        const size_t at = data.size();
        data.resize(at + 4);
        Put(data.data() + at, v);
    }
    // A reference takes 12 bytes: the ID in the 32-bit m_FileID, then the 64-bit m_PathID as two
    // zero words. The streamed read gives the first word back as the instance ID, which the
    // GetInstanceID checks rely on.
    void Ref(uint32_t id)
    {
        U32(id);
        U32(0);
        U32(0);
    }
    // The length leaves out the padding: "textures/logo" has 13 characters and takes 4 + 13 + 3 =
    // 20 bytes.
    void Str(const std::string& s)
    {
        U32(static_cast<uint32_t>(s.size()));
        data.insert(data.end(), s.begin(), s.end());
        while (data.size() % 4 != 0)
            data.push_back(0);
    }
};

// The stored layout as nodes (depth, name, type), written out by hand.
struct Node
{
    int depth;
    const char* name;
    const char* type;
};
// Listed parent before children, the order in which Flatten visits the tree; a node belongs to the
// nearest earlier one that is one level less deep. A field renamed, moved or retyped in Transfer
// makes the comparison fail.
const Node kLayout[] = {
    {0, "Base", "ResourceManager"},
    {1, "m_Container", "map"},
    {2, "Array", "Array"},
    {3, "size", "int"},
    {3, "data", "pair"},
    {4, "first", "string"},
    {5, "Array", "Array"},
    {6, "size", "int"},
    {6, "data", "char"},
    {4, "second", "PPtr<Object>"},
    {5, "m_FileID", "int"},
    {5, "m_PathID", "SInt64"},
    {1, "m_DependentAssets", "vector"},
    {2, "Array", "Array"},
    {3, "size", "int"},
    {3, "data", "ResourceManager_Dependency"},
    {4, "m_Object", "PPtr<Object>"},
    {5, "m_FileID", "int"},
    {5, "m_PathID", "SInt64"},
    {4, "m_Dependencies", "vector"},
    {5, "Array", "Array"},
    {6, "size", "int"},
    {6, "data", "PPtr<Object>"},
    {7, "m_FileID", "int"},
    {7, "m_PathID", "SInt64"},
};

// Preorder walk that writes each node as "depth name type", so the root gives "0 Base
// ResourceManager". It recurses once per level, and the layout is only eight levels deep.
void Flatten(TypeTreeIterator node, int depth, std::vector<std::string>& out)
{
    out.push_back(std::to_string(depth) + " " + node.Name() + " " + node.Type());
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        Flatten(child, depth + 1, out);
}

TEST_F(ResourceManagerTest, LayoutAndStreamedBytes)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    // Runs the manager's own transfer code against the generator, which leaves the layout in tree.
    // The tolerant reader further down is set up with the same tree.
    m_Manager->VirtualRedirectTransfer(generator);
    std::vector<std::string> nodes, expected;
    Flatten(tree.Root(), 0, nodes);
    for (const Node& node : kLayout)
        expected.push_back(std::to_string(node.depth) + " " + node.name + " " + node.type);
    EXPECT_EQ(nodes, expected);

    // Two entries under one key (file order kept), records stored out of
    // order: they read sorted by object.
    ResourceBytes in;
    in.U32(3);
    in.Str("textures/logo");
    in.Ref(20);
    in.Str("prefabs/enemy");
    in.Ref(30);
    in.Str("textures/logo");
    in.Ref(10);
    in.U32(2);
    in.Ref(30);
    in.U32(1);
    in.Ref(32);
    in.Ref(20);
    in.U32(2);
    in.Ref(22);
    in.Ref(24);
    // The read has to use up the whole stream, 172 bytes: 4 for the entry count, 3 * 32 for the
    // entries, 4 for the record count, then records of 28 and 40.
    EXPECT_EQ(ReadStreamed(*m_Manager, in.data), in.data.size());
    EXPECT_EQ(Keys("textures/logo"), (std::vector<std::string>{"textures/logo#20", "textures/logo#10"}));
    ASSERT_EQ(m_Manager->GetDependentAssets().size(), 2u);
    EXPECT_EQ(m_Manager->GetDependentAssets()[0].m_Object.GetInstanceID(), 20);
    EXPECT_EQ(m_Manager->GetDependentAssets()[1].m_Object.GetInstanceID(), 30);

    // The written order is the order in memory. "prefabs/enemy" moves ahead of "textures/logo" by
    // key, the two logo entries stay 20 before 10 because equal keys keep insertion order whatever
    // their IDs, and record 20 comes before 30.
    ResourceBytes out;
    out.U32(3);
    out.Str("prefabs/enemy");
    out.Ref(30);
    out.Str("textures/logo");
    out.Ref(20);
    out.Str("textures/logo");
    out.Ref(10);
    out.U32(2);
    out.Ref(20);
    out.U32(2);
    out.Ref(22);
    out.Ref(24);
    out.Ref(30);
    out.U32(1);
    out.Ref(32);
    EXPECT_EQ(WriteStreamed(*m_Manager), out.data);

    // The tolerant reader reads the same and sorts as well.
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(in.data.data(), in.data.data() + in.data.size());
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    // A second, empty manager, so nothing left over from the streamed read can make the comparison
    // pass.
    ResourceManager* other = static_cast<ResourceManager*>(Object::Produce(
        TypeOf<ResourceManager>(), TypeOf<ResourceManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    other->VirtualRedirectTransfer(reader);
    reader.End();
    EXPECT_EQ(WriteStreamed(*other), out.data);
    DestroySingleObject(other);
}

// The lookup compares keys only, so the IDs need not belong to real objects.
TEST_F(ResourceManagerTest, PathLookups)
{
    m_Manager->AddResource("textures/logo", 2);
    m_Manager->AddResource("prefabs/enemy", 4);
    m_Manager->AddResource("Upper/Case", 6);
    m_Manager->AddResource("icons/ship", 8);
    m_Manager->AddResource("sons/\xC3\x89t\xC3\xA9", 10); // "sons/Été"
    m_Manager->AddResource("textures", 12);
    struct Case
    {
        const char* query;
        std::vector<std::string> found;
    };
    // The query is lowered but the stored key is not, so "Upper/Case" cannot be found by either
    // spelling. A match is of the whole key: no extension is dropped, "textures/log" finds
    // nothing, and "Textures" gives only its own entry, not those below it. Bytes outside "A" to
    // "Z" stay as they are, so the two cases of the accented letter are different keys.
    const Case cases[] = {
        {"Textures/Logo", {"textures/logo#2"}},
        {"textures/logo", {"textures/logo#2"}},
        {"TEXTURES/LOGO", {"textures/logo#2"}},
        {"Upper/Case", {}},
        {"upper/case", {}},
        {"icons/ship.png", {}},
        {"textures/log", {}},
        {"Textures", {"textures#12"}},
        {"sons/\xC3\x89t\xC3\xA9", {"sons/\xC3\x89t\xC3\xA9#10"}},
        {"sons/\xC3\xA9t\xC3\xA9", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Keys(c.query), c.found) << c.query;
}

TEST_F(ResourceManagerTest, FindResourceByPathAndType)
{
    Object* texture = Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), 0, kMemBaseObject, kCreateObjectDefault);
    Object* mesh = Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(mesh, nullptr);
    m_Manager->AddResource("prefabs/enemy", 98765); // never loads: skipped
    m_Manager->AddResource("prefabs/enemy", texture->GetInstanceID());
    m_Manager->AddResource("prefabs/enemy", mesh->GetInstanceID());

    // The mesh is the last of three entries, so the search has to go on past the ID that does not
    // load and past the texture, which has the wrong type.
    EXPECT_EQ(m_Manager->FindResource("Prefabs\\Enemy", TypeOf<Mesh>()), mesh);
    EXPECT_EQ(m_Manager->FindResource("prefabs/enemy", TypeOf<Texture2D>()), texture);
    // Both objects are an Object; the texture wins because its entry was added first.
    EXPECT_EQ(m_Manager->FindResource("prefabs/Enemy", TypeOf<Object>()), texture);
    EXPECT_EQ(m_Manager->FindResource("prefabs/enemy", TypeOf<MonoScript>()), nullptr);
    EXPECT_EQ(m_Manager->FindResource("prefabs/friend", TypeOf<Mesh>()), nullptr);
    DestroySingleObject(texture);
    DestroySingleObject(mesh);
}

// Records what the walk loads; classes come from a table.
class RecordingLoader : public ResourceObjectLoader
{
public:
    // An ID missing from the table answers null, the interface's answer for an unknown class.
    const TypeRecord* GetClassWithoutLoading(InstanceID id) override
    {
        auto found = classes.find(id);
        return found != classes.end() ? found->second : nullptr;
    }
    // Answers null even for known IDs, so the walk has to go on from the recorded dependencies
    // without a loaded object to look at.
    Object* Load(InstanceID id) override
    {
        loaded.push_back(id);
        return nullptr;
    }
    std::map<InstanceID, const TypeRecord*> classes;
    std::vector<InstanceID> loaded;
};

TEST_F(ResourceManagerTest, PreloadLoadsScriptsFirstThenDepthFirst)
{
    // A -> B, C; B -> D; D -> S (a script three levels down), T (a texture);
    // C -> A (a cycle). E has no record.
    const InstanceID A = 2, B = 4, C = 6, D = 8, S = 10, T = 12, E = 14;
    const InstanceID a[] = {B, C}, b[] = {D}, c[] = {A}, d[] = {S, T};
    // Added out of ID order (6, 2, 8, 4), so finding the records depends on AddDependencies
    // sorting them.
    m_Manager->AddDependencies(C, c, 1);
    m_Manager->AddDependencies(A, a, 2);
    m_Manager->AddDependencies(D, d, 2);
    m_Manager->AddDependencies(B, b, 1);

    RecordingLoader loader;
    loader.classes = {{A, TypeOf<Mesh>()}, {B, TypeOf<Mesh>()}, {C, TypeOf<Mesh>()}, {D, TypeOf<Mesh>()},
                      {S, TypeOf<MonoScript>()}, {T, TypeOf<Texture2D>()}};
    m_Manager->PreloadDependencies(A, loader);
    // The script pass loads S alone. The second pass then follows the lists: B, its D, D's S and
    // T, then C and C's A. S is asked for twice, once per pass. A is loaded because C lists it,
    // but its list is not followed again, which ends the cycle.
    EXPECT_EQ(loader.loaded, (std::vector<InstanceID>{S, B, D, S, T, C, A}));

    loader.loaded.clear();
    m_Manager->PreloadDependencies(E, loader);
    EXPECT_TRUE(loader.loaded.empty());
}

TEST_F(ResourceManagerTest, PreloadWalksAVeryLongChain)
{
    // Each record needs the next; a walk with a frame per edge would run out
    // of stack long before the end.
    const InstanceID kCount = 200000;
    // No container entries, then kCount - 1 records of 28 bytes (the record's
    // reference, a count of one, the next's reference), written in place: a
    // resize a value costs more than the walk under the thread sanitizer.
    ResourceBytes in;
    // Two counts of 4 bytes, then 199999 records of 28: 5599980 bytes.
    in.data.resize(8 + 28 * static_cast<size_t>(kCount - 1));
    uint8_t* at = in.data.data();
    auto put = [&at](uint32_t v) {
        ResourceBytes::Put(at, v);
        at += 4;
    };
    put(0);
    put(static_cast<uint32_t>(kCount - 1));
    // Stored from the highest ID down, so the records must be sorted by the read before the walk
    // can look them up.
    for (InstanceID id = kCount - 1; id >= 1; --id)
    {
        for (uint32_t v : {static_cast<uint32_t>(id), 0u, 0u, 1u, static_cast<uint32_t>(id + 1), 0u, 0u})
            put(v);
    }
    // The pointer must end exactly at the end of the buffer; otherwise the size worked out above
    // and the words written do not agree.
    ASSERT_EQ(at, in.data.data() + in.data.size());
    EXPECT_EQ(ReadStreamed(*m_Manager, in.data), in.data.size());
    RecordingLoader loader;
    m_Manager->PreloadDependencies(1, loader);
    // The start, 1, is not loaded since no record lists it; 2 to 200000 are loaded once each. The
    // class table is empty, so the script pass adds no loads of its own, and the walk stops at
    // 200000, which has no record.
    ASSERT_EQ(loader.loaded.size(), static_cast<size_t>(kCount - 1));
    EXPECT_EQ(loader.loaded.front(), 2);
    EXPECT_EQ(loader.loaded.back(), kCount);
}
} // namespace
