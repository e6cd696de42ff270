/*
 * Builds the registry's stored bytes by hand and puts them through ScriptMapper's transfer with
 * the writer, both readers, the type tree generator and the remapper. Each test makes its shaders
 * first, because their instance IDs go into the expected bytes and the lookup order depends on
 * them. The fixture keeps a list of what it made and destroys the remainder after each test. The
 * lookups then show which shader answers when names repeat, shaders are hidden or destroyed, or a
 * name is a legacy one.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Shader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The stored registry written out by hand: the count, then per entry the
// reference (the instance ID as m_FileID, m_PathID 0) and the padded name;
// then m_PreloadShaders and its padding.
struct MapperBytes
{
    std::vector<uint8_t> bytes;
    // Copies the value as it lies in memory, so integers get the byte order of the machine running
    // the test.
    void Raw(const void* data, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    void I32(int32_t v) { Raw(&v, 4); }
    // "A" takes 4 + 8 + 4 + 1 = 17 bytes and three zeros, 20 in all; "Twin" fills 20 without
    // padding.
    void Entry(InstanceID id, const char* name)
    {
        I32(id);
        const int64_t path = 0;
        Raw(&path, 8);
        I32(static_cast<int32_t>(std::strlen(name)));
        Raw(name, std::strlen(name));
        // Padding is measured on the whole buffer, not on the name. That works because the count
        // is 4 bytes and each entry ends on a multiple of 4.
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    void Preload(bool preload)
    {
        bytes.push_back(preload ? 1 : 0);
        // Three zeros are enough only because the flag byte starts on a multiple of 4, which also
        // holds for an empty buffer.
        bytes.insert(bytes.end(), 3, 0);
    }
};

class ScriptMapperTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    template<class T>
    T* Make()
    {
        Object* object = Object::Produce(TypeOf<T>(), TypeOf<T>(), 0, kMemBaseObject, kCreateObjectDefault);
        EXPECT_NE(object, nullptr);
        // Listing the object here is what gets it destroyed at teardown, so tests need not clean
        // up, even when an ASSERT leaves them early.
        m_Created.push_back(object);
        return static_cast<T*>(object);
    }
    // Two shaders, the one with the lower instance ID first.
    std::pair<Shader*, Shader*> MakeOrderedPair()
    {
        Shader* a = Make<Shader>();
        Shader* b = Make<Shader>();
        // Creation order is not relied on to give ascending IDs; the tests on equal names need to
        // know which shader is the lower one.
        if (b->GetInstanceID() < a->GetInstanceID())
            std::swap(a, b);
        return {a, b};
    }
    // Takes the object off the list first, or TearDown would destroy it a second time. The object
    // must come from Make and still be listed, as the result of find is erased unchecked.
    void Destroy(Object* object)
    {
        m_Created.erase(std::find(m_Created.begin(), m_Created.end(), object));
        DestroySingleObject(object);
    }
    void TearDown() override
    {
        for (Object* object : m_Created)
            DestroySingleObject(object);
    }

    static std::vector<uint8_t> Write(ScriptMapper& mapper, uint32_t flags = 0)
    {
        dynamic_array<uint8_t> bytes(kMemSerialization);
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWriter writer(flags);
        writer.GetCachedWriter().InitWrite(sink);
        mapper.VirtualRedirectTransfer(writer);
        // Writing is completed before the bytes are copied out, so the result holds everything the
        // transfer wrote.
        writer.GetCachedWriter().CompleteWriting();
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    // Reads into an existing mapper. The array and the source are declared before the reader and
    // so outlive it.
    static void Read(ScriptMapper& mapper, const std::vector<uint8_t>& data, uint32_t flags = 0)
    {
        dynamic_array<uint8_t> bytes(kMemSerialization);
        bytes.assign(data.data(), data.data() + data.size());
        MemoryCacheReader source(bytes);
        StreamedBinaryReader reader(flags, kMemDefault);
        reader.GetCachedReader().InitRead(source, 0, data.size());
        mapper.VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
    }
    // Reads by way of a type tree generated from the same mapper, so the described layout is the
    // current one and no conversion is tested.
    static void ReadSafe(ScriptMapper& mapper, const std::vector<uint8_t>& data, uint32_t flags = 0)
    {
        TypeTree tree;
        // The tree is generated with flags 0, whatever flags the reader itself is given.
        TypeTreeGenerator generator(0, tree);
        mapper.VirtualRedirectTransfer(generator);
        dynamic_array<uint8_t> bytes(kMemSerialization);
        bytes.assign(data.data(), data.data() + data.size());
        MemoryCacheReader source(bytes);
        SafeBinaryReader reader(flags, kMemDefault);
        reader.Init(tree, source, 0, bytes.size());
        mapper.VirtualRedirectTransfer(reader);
        reader.End();
    }

    std::vector<Object*> m_Created;
};
} // namespace

TEST_F(ScriptMapperTest, LookupsByName)
{
    Shader* legacyDiffuse = Make<Shader>();
    Shader* sprites = Make<Shader>();
    // In each pair the first has the lower ID, so an expected result tells which of two equal
    // names was chosen.
    const auto twin = MakeOrderedPair();
    const auto pair = MakeOrderedPair();
    const auto hiddenPair = MakeOrderedPair();
    Shader* gone = Make<Shader>();
    Shader* goneSpecular = Make<Shader>();
    Shader* legacySpecular = Make<Shader>();
    // "Twin" has 61 on its higher ID and must give the lower one; "Pair" has 60 there and must
    // still give the higher one. With 61 on both, as in "Hidden Pair", the lower ID answers.
    twin.second->SetHideFlags(61);
    hiddenPair.first->SetHideFlags(61);
    hiddenPair.second->SetHideFlags(61);
    // Some of 61's bits are not enough to give way.
    pair.second->SetHideFlags(60);

    MapperBytes stored;
    stored.I32(13);
    stored.Entry(legacyDiffuse->GetInstanceID(), "Legacy Shaders/Diffuse");
    stored.Entry(sprites->GetInstanceID(), "Sprites/Default");
    // The same shader again: the first name stays.
    stored.Entry(sprites->GetInstanceID(), "Another Name");
    // The higher ID is stored first, so the ascending order checked below cannot come from the
    // stored order.
    stored.Entry(twin.second->GetInstanceID(), "Twin");
    stored.Entry(twin.first->GetInstanceID(), "Twin");
    stored.Entry(pair.first->GetInstanceID(), "Pair");
    stored.Entry(pair.second->GetInstanceID(), "Pair");
    stored.Entry(hiddenPair.first->GetInstanceID(), "Hidden Pair");
    stored.Entry(hiddenPair.second->GetInstanceID(), "Hidden Pair");
    stored.Entry(gone->GetInstanceID(), "Gone");
    stored.Entry(goneSpecular->GetInstanceID(), "Specular");
    stored.Entry(legacySpecular->GetInstanceID(), "Legacy Shaders/Specular");
    // No object is made for this ID. The entry still counts in the registry, but its name finds
    // nothing.
    stored.Entry(123456789, "Never Loaded");
    stored.Preload(true);

    for (bool tolerant : {false, true})
    {
        ScriptMapper* mapper = Make<ScriptMapper>();
        if (tolerant)
            ReadSafe(*mapper, stored.bytes);
        else
            Read(*mapper, stored.bytes);
        EXPECT_TRUE(mapper->GetPreloadShaders());
        // 13 stored entries less the repeated reference to sprites leave 12; the reference without
        // an object is kept.
        EXPECT_EQ(mapper->GetObjectToName().size(), 12u);
        // Equal names in ascending instance-ID order.
        const ScriptMapper::NameRange twins = mapper->GetShadersNamed("Twin");
        // An ASSERT, because the next check dereferences the first element of the range.
        ASSERT_EQ(std::distance(twins.first, twins.second), 2);
        EXPECT_EQ(twins.first->second.GetInstanceID(), twin.first->GetInstanceID());
    }

    ScriptMapper* mapper = Make<ScriptMapper>();
    Read(*mapper, stored.bytes);
    // Destroyed after the read, so the registry still holds both references when the lookups run.
    Destroy(gone);
    Destroy(goneSpecular);
    // Names are matched with their case. "Diffuse" is not stored, yet it reaches "Legacy
    // Shaders/Diffuse" through the legacy name, and so does the same name with a leading space.
    const struct
    {
        const char* name;
        Shader* expected;
    } cases[] = {
        {"Legacy Shaders/Diffuse", legacyDiffuse},
        {"Diffuse", legacyDiffuse},
        {" Diffuse", legacyDiffuse},
        {"diffuse", nullptr},
        {"Sprites/Default", sprites},
        {"sprites/default", nullptr},
        {"Another Name", nullptr},
        {"Twin", twin.first},
        {"Pair", pair.second},
        {"Hidden Pair", hiddenPair.first},
        {"Gone", nullptr},
        // Only a destroyed shader has the name: the legacy name answers.
        {"Specular", legacySpecular},
        {"Never Loaded", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapper->FindShader(c.name), c.expected) << '"' << c.name << '"';
    // This lookup does not fall back to the legacy name, unlike FindShader with the same text.
    EXPECT_EQ(mapper->FindShaderByName("Diffuse"), nullptr);
    // A rename is not always a prefix: the second name changes its last part instead. A name that
    // is already in the new form has no rename.
    EXPECT_STREQ(FindLegacyShaderRename("Transparent/Cutout/Soft Edge Unlit"),
                 "Legacy Shaders/Transparent/Cutout/Soft Edge Unlit");
    EXPECT_STREQ(FindLegacyShaderRename("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"),
                 "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass");
    EXPECT_EQ(FindLegacyShaderRename("Legacy Shaders/Diffuse"), nullptr);
}

TEST_F(ScriptMapperTest, StoredFormAndTheSkipRule)
{
    const auto shaders = MakeOrderedPair();
    ScriptMapper* mapper = Make<ScriptMapper>();
    // Added with the higher ID first, so the written order below shows sorting by reference and
    // not by insertion.
    EXPECT_TRUE(mapper->AddShader(shaders.second, "B"));
    EXPECT_TRUE(mapper->AddShader(shaders.first, "A"));
    // A reference already registered is refused and keeps its name, which the expected bytes
    // confirm with "A".
    EXPECT_FALSE(mapper->AddShader(shaders.first, "C"));

    // Written in key order of the references.
    MapperBytes full;
    full.I32(2);
    full.Entry(shaders.first->GetInstanceID(), "A");
    full.Entry(shaders.second->GetInstanceID(), "B");
    full.Preload(false);
    EXPECT_EQ(Write(*mapper), full.bytes);

    // kSkipSelectedFields leaves the registry out unless shaders preload.
    MapperBytes skipped;
    // Just four bytes remain: the preload flag is stored even when the registry is not.
    skipped.Preload(false);
    EXPECT_EQ(Write(*mapper, kSkipSelectedFields), skipped.bytes);
    ScriptMapper* empty = Make<ScriptMapper>();
    // The reader gets the same flag as the writer did, since these bytes start with the preload
    // flag and not with an entry count.
    Read(*empty, skipped.bytes, kSkipSelectedFields);
    EXPECT_TRUE(empty->GetObjectToName().empty());
    EXPECT_EQ(empty->FindShader("A"), nullptr);
    ReadSafe(*empty, skipped.bytes, kSkipSelectedFields);
    EXPECT_TRUE(empty->GetObjectToName().empty());

    // The type tree names the same fields.
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    mapper->VirtualRedirectTransfer(generator);
    // Flattens the tree to "name:type", with ":align" where the node carries the align flag, so
    // names, types, order and padding are compared at once.
    std::vector<std::string> nodes;
    for (const TypeTreeNode& node : tree.Nodes())
        nodes.push_back(std::string(tree.GetString(node.m_NameStrOffset)) + ":" + tree.GetString(node.m_TypeStrOffset) +
                        ((node.m_MetaFlag & kAlignBytesFlag) != 0 ? ":align" : ""));
    // The string's array is aligned but the map's is not, which matches the padding MapperBytes
    // puts after names alone.
    const std::vector<std::string> expected = {
        "Base:ScriptMapper", "m_Shaders:NameToObjectMap", "m_ObjectToName:map", "Array:Array", "size:int",
        "data:pair", "first:PPtr<Shader>", "m_FileID:int", "m_PathID:SInt64", "second:string", "Array:Array:align",
        "size:int", "data:char", "m_PreloadShaders:bool:align"};
    EXPECT_EQ(nodes, expected);

    mapper->SetPreloadShaders(true);
    std::vector<uint8_t> preloaded = full.bytes;
    // The flag is the first of the last four bytes: in these 48 bytes it is at index 44, followed
    // by three bytes of padding.
    preloaded[preloaded.size() - 4] = 1;
    EXPECT_EQ(Write(*mapper, kSkipSelectedFields), preloaded);
}

TEST_F(ScriptMapperTest, RemappingRebuildsTheIndex)
{
    const auto shaders = MakeOrderedPair();
    ScriptMapper* mapper = Make<ScriptMapper>();
    mapper->AddShader(shaders.first, "First");
    mapper->AddShader(shaders.second, "Second");

    // Exchanges two IDs and leaves others alone. Each new key is then one the map already holds,
    // so replacing keys one at a time could lose an entry.
    struct Swap : GenerateIDFunctor
    {
        InstanceID a, b;
        InstanceID GenerateInstanceID(InstanceID id, uint32_t) override { return id == a ? b : id == b ? a : id; }
    } swap;
    swap.a = shaders.first->GetInstanceID();
    swap.b = shaders.second->GetInstanceID();
    PPtrRemapper remapper(swap, 0);
    mapper->VirtualRedirectTransfer(remapper);
    // Finding the shader by name after the swap requires the name index to follow the changed
    // references.
    EXPECT_EQ(mapper->FindShader("First"), shaders.second);
    EXPECT_EQ(mapper->FindShader("Second"), shaders.first);
    // The lower ID now carries "Second", so the map itself is in the order of the new keys.
    EXPECT_EQ(mapper->GetObjectToName().begin()->second, "Second");
}
