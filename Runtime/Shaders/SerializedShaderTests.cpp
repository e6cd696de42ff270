#include "Runtime/Shaders/SerializedShader.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The stored bytes of a shader, written out field by field: little-endian
// numbers, strings and vectors padded to 4 after themselves.
struct GoldenBytes
{
    std::vector<uint8_t> bytes;

    void Raw(const void* data, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    void I32(int32_t v) { Raw(&v, 4); }
    void U32(uint32_t v) { Raw(&v, 4); }
    void F32(float v) { Raw(&v, 4); }
    void I8(int8_t v) { Raw(&v, 1); }
    void U16(uint16_t v) { Raw(&v, 2); }
    void Pad()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    void Str(const char* text)
    {
        I32(static_cast<int32_t>(std::strlen(text)));
        Raw(text, std::strlen(text));
        Pad();
    }
    // A float value: the constant, then the property's name.
    void Value(float v, const char* property = "<noninit>")
    {
        F32(v);
        Str(property);
    }
    void EmptyVectors(int count)
    {
        for (int i = 0; i < count; ++i)
            I32(0);
    }
};

// The small shader every test here reads: two properties, one sub-shader with
// one tag map, one pass with a render state, one vertex and one fragment
// sub-program. duplicateName adds a second "_Color" entry (index 5) to the
// pass's name table.
// Where some counts of the small shader lie.
struct SmallShaderOffsets
{
    size_t props = 0, firstPropertyName = 0, subShaders = 0, nameIndices = 0;
};

std::vector<uint8_t> SmallShaderBytes(bool duplicateName = false, SmallShaderOffsets* offsets = nullptr)
{
    SmallShaderOffsets where;
    GoldenBytes g;
    g.Str("Small"); // m_Name

    // m_ParsedForm.m_PropInfo.m_Props
    where.props = g.bytes.size();
    g.I32(2);
    where.firstPropertyName = g.bytes.size();
    g.Str("_Color");
    g.Str("Tint");
    g.I32(0); // m_Attributes
    g.I32(0); // m_Type colour
    g.U32(0); // m_Flags
    g.F32(1.0f), g.F32(0.5f), g.F32(0.25f), g.F32(1.0f);
    g.Str(""), g.I32(1); // m_DefTexture
    g.Str("_MainTex");
    g.Str("Base (RGB)");
    g.I32(1), g.Str("NoScaleOffset");
    g.I32(4); // texture
    g.U32(0x20);
    g.F32(0), g.F32(0), g.F32(0), g.F32(0);
    g.Str("white"), g.I32(2);

    // m_SubShaders
    where.subShaders = g.bytes.size();
    g.I32(1);
    // m_Passes
    g.I32(1);
    // m_NameIndices in byte order of the names
    where.nameIndices = g.bytes.size();
    g.I32(duplicateName ? 4 : 3);
    g.Str("GOLDEN_ON"), g.I32(1);
    g.Str("_Color"), g.I32(0);
    if (duplicateName)
        g.Str("_Color"), g.I32(5);
    g.Str("_MainTex"), g.I32(2);
    g.I32(0); // m_Type
    // m_State
    g.Str("");
    for (int rt = 0; rt < 8; ++rt)
    {
        g.Value(rt == 0 ? 5.0f : 1.0f);  // srcBlend
        g.Value(rt == 0 ? 10.0f : 0.0f); // destBlend
        g.Value(1.0f), g.Value(0.0f), g.Value(0.0f), g.Value(0.0f);
        g.Value(15.0f); // colMask
    }
    g.I8(0), g.Pad(); // rtSeparateBlend
    g.Value(0);         // zClip
    g.Value(4.0f);      // zTest
    g.Value(0);         // zWrite
    g.Value(2.0f, "_Cull");
    for (int i = 0; i < 3; ++i) // offsetFactor, offsetUnits, alphaToMask
        g.Value(0);
    for (int i = 0; i < 12; ++i) // the three stencil ops
        g.Value(0);
    for (int i = 0; i < 6; ++i) // stencil masks and ref, fog start, end, density
        g.Value(0);
    for (int i = 0; i < 4; ++i) // fogColor
        g.Value(0);
    g.Str("<noninit>");
    g.I32(-1), g.I32(-1); // fogMode, gpuProgramID
    g.I32(0);             // m_Tags
    g.I32(0);             // m_LOD
    g.I8(0), g.Pad();     // lighting
    g.U32(0x6);           // m_ProgramMask: vertex and fragment

    // progVertex
    g.I32(1);
    g.U32(0); // m_BlobIndex
    g.I32(3), g.I8(0), g.I8(0), g.I8(2), g.I8(3), g.I8(3), g.I8(4), g.Pad();
    g.I32(13); // m_SourceMap
    g.I32(1), g.U16(1), g.Pad(); // m_KeywordIndices
    g.I8(3), g.I8(4), g.Pad();   // tier, program type
    g.I32(1), g.I32(0), g.I32(16), g.I32(0), g.I8(0), g.I8(4), g.Pad();
    g.EmptyVectors(6); // matrices, textures, buffers, constant buffers, bindings, UAVs
    g.I32(0);          // m_Samplers
    g.I32(1);          // m_ShaderRequirements
    // progFragment
    g.I32(1);
    g.U32(1);
    g.I32(0), g.I32(0); // no channels, m_SourceMap
    g.I32(0);           // no keywords
    g.I8(3), g.I8(4), g.Pad();
    g.I32(1), g.I32(0), g.I32(0), g.I32(0), g.I8(0), g.I8(4), g.Pad();
    g.I32(0);
    g.I32(1), g.I32(2), g.I32(0), g.I32(0), g.I8(2), g.Pad(); // _MainTex
    g.EmptyVectors(4);
    g.I32(1), g.U32(7), g.I32(1); // m_Samplers
    g.I32(1);
    g.EmptyVectors(3); // geometry, hull, domain
    g.I8(0), g.Pad();  // m_HasInstancingVariant
    g.Str(""), g.Str("FORWARD"), g.Str("");
    g.I32(0); // pass tags

    // the sub-shader's tags and LOD
    g.I32(2);
    g.Str("AnotherTag"), g.Str("");
    g.Str("GoldenTag"), g.Str("Yes");
    g.I32(100);

    g.Str("Test/Small");
    g.Str("");
    g.Str("Diffuse");
    g.I32(1), g.Str("A"), g.Str("B");
    g.I8(1), g.Pad(); // m_DisableNoSubshadersMessage

    g.EmptyVectors(5); // the platform tables
    g.I32(0);          // m_Dependencies
    g.I8(1), g.Pad();  // m_ShaderIsBaked
    if (offsets != nullptr)
        *offsets = where;
    return g.bytes;
}

// The first offset where two byte strings differ (the shorter's size when one
// is a prefix of the other), for readable failures.
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return i;
}

class SerializedShaderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        if (!IsShaderLabInitialized())
            InitializeShaderLab();
    }

    Shader* Make()
    {
        Object* object =
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault);
        EXPECT_NE(object, nullptr);
        m_Created.push_back(object);
        return static_cast<Shader*>(object);
    }
    void TearDown() override { DestroyMade(0); }
    // Destroys what Make gave from the first-th object on. Each shader's
    // destruction looks through every registered object for materials that
    // use it, so a test that makes hundreds destroys them as it goes.
    void DestroyMade(size_t first)
    {
        for (size_t i = first; i < m_Created.size(); ++i)
            DestroySingleObject(m_Created[i]);
        m_Created.resize(first);
    }

    static std::vector<uint8_t> Write(Shader& shader)
    {
        dynamic_array<uint8_t> bytes(kMemSerialization);
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWriter writer(0);
        writer.GetCachedWriter().InitWrite(sink);
        shader.VirtualRedirectTransfer(writer);
        writer.GetCachedWriter().CompleteWriting();
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    static void ReadStreamedObject(Shader& shader, const std::vector<uint8_t>& data)
    {
        dynamic_array<uint8_t> bytes(kMemSerialization);
        bytes.assign(data.data(), data.data() + data.size());
        MemoryCacheReader source(bytes);
        StreamedBinaryReader reader(0, kMemDefault);
        reader.GetCachedReader().InitRead(source, 0, data.size());
        shader.VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
    }
    template<class T>
    static void ReadSafe(T& object, const TypeTree& tree, const std::vector<uint8_t>& data)
    {
        dynamic_array<uint8_t> bytes(kMemSerialization);
        bytes.assign(data.data(), data.data() + data.size());
        MemoryCacheReader source(bytes);
        SafeBinaryReader reader(0, kMemDefault);
        reader.Init(tree, source, 0, bytes.size());
        reader.TransferRoot(object);
        reader.End();
    }
    static void Generate(Shader& shader, TypeTree& tree)
    {
        TypeTreeGenerator generator(0, tree);
        shader.VirtualRedirectTransfer(generator);
    }

    std::vector<Object*> m_Created;
};

// The child of node named name, or a null iterator.
TypeTreeIterator ShaderTreeChild(TypeTreeIterator node, const char* name)
{
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (std::strcmp(child.Name(), name) == 0)
            return child;
    return TypeTreeIterator();
}

// The node at a path of field names separated by '/', from the root.
TypeTreeIterator ShaderTreeNode(const TypeTree& tree, const std::string& path)
{
    TypeTreeIterator node = tree.Root();
    size_t start = 0;
    while (!node.IsNull() && start <= path.size())
    {
        const size_t end = path.find('/', start);
        const std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        node = ShaderTreeChild(node, name.c_str());
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return node;
}

// What the golden shader holds once read, by either reader.
void ExpectSmallShader(Shader& shader, int keyword)
{
    EXPECT_STREQ(shader.GetName(), "Small");
    const SerializedShader* form = shader.GetParsedForm();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->m_PropInfo.m_Props.size(), 2u);
    const SerializedProperty& tex = form->m_PropInfo.m_Props[1];
    EXPECT_EQ(tex.m_Name, "_MainTex");
    ASSERT_EQ(tex.m_Attributes.size(), 1u);
    EXPECT_EQ(tex.m_Attributes[0], "NoScaleOffset");
    EXPECT_EQ(tex.m_Type, kSerializedPropertyTexture);
    EXPECT_EQ(tex.m_Flags, 0x20u);
    EXPECT_EQ(tex.m_DefTexture.m_DefaultName, "white");
    EXPECT_EQ(tex.m_DefTexture.m_TexDim, 2);
    EXPECT_FLOAT_EQ(form->m_PropInfo.m_Props[0].m_DefValue[2], 0.25f);

    ASSERT_EQ(form->m_SubShaders.size(), 1u);
    const SerializedSubShader& sub = form->m_SubShaders[0];
    EXPECT_EQ(sub.m_LOD, 100);
    ASSERT_EQ(sub.m_Tags.tags.size(), 2u);
    EXPECT_EQ(sub.m_Tags.tags.at(GetShaderTagID("GoldenTag")), GetShaderTagID("Yes"));
    EXPECT_EQ(sub.m_Tags.tags.at(GetShaderTagID("AnotherTag")), 0);

    ASSERT_EQ(sub.m_Passes.size(), 1u);
    const SerializedPass& pass = sub.m_Passes[0];
    EXPECT_EQ(pass.m_Name, "FORWARD");
    EXPECT_EQ(pass.m_State.rtBlend[0].srcBlend.val, 5.0f);
    EXPECT_EQ(pass.m_State.rtBlend[0].destBlend.val, 10.0f);
    EXPECT_EQ(pass.m_State.rtBlend[0].srcBlend.name, -1);
    EXPECT_EQ(pass.m_State.zTest.val, 4.0f);
    EXPECT_STREQ(FastPropertyName::GetName(pass.m_State.culling.name), "_Cull");
    EXPECT_EQ(pass.m_State.fogMode, -1);
    EXPECT_EQ(pass.m_State.gpuProgramID, -1);

    ASSERT_EQ(pass.m_Programs[kProgramSlotVertex].m_SubPrograms.size(), 1u);
    const SerializedSubProgram& vs = pass.m_Programs[kProgramSlotVertex].m_SubPrograms[0];
    ASSERT_EQ(vs.m_Channels.m_Channels.size(), 3u);
    EXPECT_EQ(vs.m_Channels.m_Channels[2].source, 3);
    EXPECT_EQ(vs.m_Channels.m_Channels[2].target, 4);
    EXPECT_EQ(vs.m_Channels.m_SourceMap, 13);
    EXPECT_EQ(vs.m_ShaderHardwareTier, 3);
    EXPECT_EQ(vs.m_GpuProgramType, 4);
    ASSERT_EQ(vs.m_VectorParams.size(), 1u);
    EXPECT_EQ(vs.m_VectorParams[0].m_Name, "_Color");
    EXPECT_EQ(vs.m_VectorParams[0].m_Index, 16);
    EXPECT_TRUE(vs.m_KeywordSet.IsEnabled(keyword));
    EXPECT_EQ(vs.m_KeywordSet.Count(), 1);
    EXPECT_EQ(vs.m_ShaderRequirements, 1);

    const SerializedSubProgram& fs = pass.m_Programs[kProgramSlotFragment].m_SubPrograms.at(0);
    EXPECT_EQ(fs.m_BlobIndex, 1u);
    EXPECT_EQ(fs.m_VectorParams.at(0).m_Name, "_Color");
    EXPECT_EQ(fs.m_TextureParams.at(0).m_Name, "_MainTex");
    EXPECT_EQ(fs.m_TextureParams.at(0).m_Dim, 2);
    EXPECT_EQ(fs.m_Samplers.at(0).sampler, 7u);
    EXPECT_TRUE(fs.m_KeywordSet.IsEmpty());
    EXPECT_TRUE(pass.m_Programs[kProgramSlotGeometry].m_SubPrograms.empty());

    EXPECT_EQ(form->m_Name, "Test/Small");
    EXPECT_EQ(form->m_FallbackName, "Diffuse");
    ASSERT_EQ(form->m_Dependencies.size(), 1u);
    EXPECT_EQ(form->m_Dependencies[0].to, "B");
    EXPECT_TRUE(form->m_DisableNoSubshadersMessage);
    EXPECT_TRUE(shader.IsShaderBaked());
    EXPECT_TRUE(shader.GetDependencies().empty());
}

// The stored form of a version-1 render state: one blend state directly
// under the state, no rtBlend nodes.
struct RenderStateVersion1
{
    static const char* GetTypeString() { return "SerializedShaderState"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(m_Name);
        TRANSFER(srcBlend);
        TRANSFER(colMask);
        TRANSFER(zTest);
        TRANSFER(fogMode);
    }
    core::string m_Name;
    SerializedShaderFloatValue srcBlend{5.0f};
    SerializedShaderFloatValue colMask{7.0f};
    SerializedShaderFloatValue zTest{3.0f};
    int32_t fogMode = 2;
};

TypeRecord gRenderStateHolderRecord;

template<class State>
struct RenderStateHolder
{
    const TypeRecord* GetType() const
    {
        gRenderStateHolderRecord.className = "StateHolder";
        return &gRenderStateHolderRecord;
    }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(state, "m_State");
    }
    State state;
};
} // namespace

TEST_F(SerializedShaderTest, GoldenShaderReadByBothReadersAndWrittenBack)
{
    const int keyword = ShaderKeywordMap::Create("GOLDEN_ON");
    const std::vector<uint8_t> golden = SmallShaderBytes();

    LogCapture log;
    Shader* streamed = Make();
    ReadStreamedObject(*streamed, golden);
    ExpectSmallShader(*streamed, keyword);

    // Whatever blob the object holds and whatever its baked flag, the writer
    // stores empty tables and 1.
    streamed->GetBlob().push_back(0xAB);
    streamed->SetShaderIsBaked(false);
    const std::vector<uint8_t> written = Write(*streamed);
    EXPECT_TRUE(written == golden) << "first difference at " << FirstDifference(written, golden) << " of "
                                   << written.size() << " / " << golden.size();

    TypeTree tree;
    Generate(*streamed, tree);
    Shader* tolerant = Make();
    ReadSafe(*tolerant, tree, golden);
    ExpectSmallShader(*tolerant, keyword);
    const std::vector<uint8_t> again = Write(*tolerant);
    EXPECT_TRUE(again == golden) << "first difference at " << FirstDifference(again, golden);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(SerializedShaderTest, TypeTreeDescribesTheStoredLayout)
{
    Shader* shader = Make();
    TypeTree tree;
    Generate(*shader, tree);
    EXPECT_STREQ(tree.Root().Type(), "Shader");

    const uint32_t kAlign = kAlignBytesFlag;
    const struct
    {
        const char* path;
        const char* type;
        int version;
        uint32_t flagsSet;
    } cases[] = {
        {"m_Name/Array", "Array", 1, kHideInEditorMask},
        {"m_ParsedForm", "SerializedShader", 1, kAnyChildUsesAlignBytesFlag},
        {"m_ParsedForm/m_SubShaders", "vector", 1, kAlign},
        {"m_ParsedForm/m_SubShaders/Array/data/m_Passes/Array/data/m_State", "SerializedShaderState", 2, 0},
        {"m_ParsedForm/m_SubShaders/Array/data/m_Passes/Array/data/m_State/rtBlend7/colMask/name", "string", 1, 0},
        {"m_ParsedForm/m_SubShaders/Array/data/m_Passes/Array/data/m_State/rtSeparateBlend", "bool", 1, kAlign},
        {"m_ParsedForm/m_SubShaders/Array/data/m_Passes/Array/data/m_State/lighting", "bool", 1, kAlign},
        {"m_ParsedForm/m_SubShaders/Array/data/m_Passes/Array/data/m_NameIndices/Array/data/second", "int", 1, 0},
        {"m_ParsedForm/m_SubShaders/Array/data/m_Passes/Array/data/m_Tags/tags/Array/data/first", "string", 1, 0},
        {"m_ParsedForm/m_SubShaders/Array/data/m_Passes/Array/data/progDomain/m_SubPrograms/Array/data",
         "SerializedSubProgram", 2, 0},
        {"m_ParsedForm/m_SubShaders/Array/data/m_Passes/Array/data/progVertex/m_SubPrograms/Array/data/"
         "m_GpuProgramType",
         "SInt8", 1, kAlign},
        {"m_ParsedForm/m_SubShaders/Array/data/m_Passes/Array/data/progVertex/m_SubPrograms/Array/data/"
         "m_KeywordIndices/Array/data",
         "UInt16", 1, 0},
        {"m_ParsedForm/m_SubShaders/Array/data/m_Passes/Array/data/progVertex/m_SubPrograms/Array/data/"
         "m_Channels/m_Channels",
         "vector", 1, kAlign},
        {"m_ParsedForm/m_SubShaders/Array/data/m_Passes/Array/data/progVertex/m_SubPrograms/Array/data/"
         "m_ConstantBuffers/Array/data/m_VectorParams/Array/data/m_Dim",
         "SInt8", 1, kAlign},
        {"m_ParsedForm/m_SubShaders/Array/data/m_Passes/Array/data/m_HasInstancingVariant", "bool", 1, kAlign},
        {"m_ParsedForm/m_PropInfo/m_Props/Array/data/m_DefValue[3]", "float", 1, 0},
        {"m_ParsedForm/m_PropInfo/m_Props/Array/data/m_DefTexture/m_TexDim", "int", 1, 0},
        {"m_ParsedForm/m_DisableNoSubshadersMessage", "bool", 1, kAlign},
        {"compressedBlob/Array/data", "UInt8", 1, 0},
        {"decompressedLengths", "vector", 1, kAlign},
        {"m_Dependencies/Array/data", "PPtr<Shader>", 1, 0},
        {"m_Dependencies/Array/data/m_PathID", "SInt64", 1, 0},
        {"m_ShaderIsBaked", "bool", 1, kAlign},
    };
    for (const auto& c : cases)
    {
        const TypeTreeIterator node = ShaderTreeNode(tree, c.path);
        ASSERT_FALSE(node.IsNull()) << c.path;
        EXPECT_STREQ(node.Type(), c.type) << c.path;
        EXPECT_EQ(node.GetNode().m_Version, c.version) << c.path;
        EXPECT_EQ(node.GetNode().m_MetaFlag & c.flagsSet, c.flagsSet) << c.path;
    }
    // Maps carry no alignment of their own.
    const TypeTreeIterator map = ShaderTreeNode(tree, "m_ParsedForm/m_SubShaders/Array/data/m_Tags/tags");
    ASSERT_FALSE(map.IsNull());
    EXPECT_EQ(map.GetNode().m_MetaFlag & kAlignBytesFlag, 0u);
    // The fields of the object in stored order.
    std::vector<std::string> fields;
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        fields.push_back(child.Name());
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Name", "m_ParsedForm", "platforms", "offsets", "compressedLengths",
                                                "decompressedLengths", "compressedBlob", "m_Dependencies",
                                                "m_ShaderIsBaked"}));
}

TEST_F(SerializedShaderTest, ReadersKeepExactCountsAndFirstNames)
{
    ShaderKeywordMap::Create("GOLDEN_ON");
    // A name met twice in a pass's table keeps its first index.
    Shader* shader = Make();
    ReadStreamedObject(*shader, SmallShaderBytes(true));
    const SerializedPass& pass = shader->GetParsedForm()->m_SubShaders.at(0).m_Passes.at(0);
    EXPECT_EQ(pass.m_NameIndices.size(), 3u);
    EXPECT_EQ(pass.m_NameIndices.at("_Color"), 0);
    EXPECT_EQ(pass.m_Programs[kProgramSlotVertex].m_SubPrograms.at(0).m_VectorParams.at(0).m_Name, "_Color");

    // A vector read into one that held more elements holds exactly the stored
    // count; one that keeps its size keeps its capacity.
    SerializedProperties props;
    props.m_Props.resize(8);
    SerializedProperties three;
    three.m_Props.resize(3);
    const std::vector<uint8_t> stored = WriteStreamed(three);
    ReadStreamed(props, stored);
    EXPECT_EQ(props.m_Props.size(), 3u);
    EXPECT_EQ(props.m_Props.capacity(), 3u);
    props.m_Props.reserve(10);
    ReadStreamed(props, stored);
    EXPECT_EQ(props.m_Props.capacity(), 10u);

    // One-byte fields are sign-extended: 0xFF is -1.
    SerializedSubProgram program;
    std::vector<uint8_t> bytes = WriteStreamed(program);
    // m_BlobIndex, m_Channels (count, source map), m_KeywordIndices, tier.
    const size_t typeOffset = 4 + 8 + 4 + 1;
    EXPECT_EQ(bytes[typeOffset], 0);
    bytes[typeOffset] = 0xFF;
    bytes[typeOffset - 1] = 0xFE;
    SerializedSubProgram read;
    ReadStreamed(read, bytes);
    EXPECT_EQ(read.m_GpuProgramType, -1);
    EXPECT_EQ(read.m_ShaderHardwareTier, -2);
    // A sub-program without parameters writes eight empty vectors.
    EXPECT_EQ(bytes.size(), 4u + 8u + 4u + 4u + 8u * 4u + 4u);
}

TEST_F(SerializedShaderTest, RestoringNamesAnswersEveryStoredIndex)
{
    // A table as a writer numbers it (0 to count - 1) and as stored data may
    // hold it: an index two names share, one beyond the count, one no name
    // has.
    SerializedPass pass;
    pass.m_NameIndices = {{"_A", 0}, {"_B", 0}, {"RESTORED_KEYWORD", 1}, {"_Far", 7}, {"_Low", -5}};
    pass.m_ProgramMask = 1u << kProgramSlotVertex;
    SerializedSubProgram& program = pass.m_Programs[kProgramSlotVertex].m_SubPrograms.emplace_back();
    const struct
    {
        int32_t index;
        const char* stored;
        const char* restored;
    } cases[] = {{0, "x", "_A"}, {7, "x", "_Far"}, {-5, "x", "_Low"}, {3, "kept", "kept"}, {-1, "own", "own"},
                 {1, "x", "RESTORED_KEYWORD"}, {99, "kept", "kept"}};
    for (const auto& c : cases)
    {
        VectorParameter& p = program.m_VectorParams.emplace_back();
        p.m_Name = c.stored;
        p.m_NameIndex = c.index;
    }
    program.m_KeywordIndices = {1, 4, 7};
    // A sub-program of an absent stage is left alone.
    SerializedSubProgram& absent = pass.m_Programs[kProgramSlotFragment].m_SubPrograms.emplace_back();
    absent.m_VectorParams.emplace_back().m_NameIndex = 0;

    pass.RestoreNames();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(program.m_VectorParams[i].m_Name, cases[i].restored) << cases[i].index;
    EXPECT_EQ(absent.m_VectorParams[0].m_Name, "");
    // Index 4 has no name; 7 names a keyword of its own.
    ShaderKeywordSet expected;
    expected.Enable(ShaderKeywordMap::Create("RESTORED_KEYWORD"));
    expected.Enable(ShaderKeywordMap::Create("_Far"));
    EXPECT_EQ(program.m_KeywordSet, expected);
}

TEST_F(SerializedShaderTest, WritingRebuildsNamesAndOrdersTags)
{
    const int low = ShaderKeywordMap::Create("NAMES_LOW");
    const int high = ShaderKeywordMap::Create("NAMES_HIGH");
    ASSERT_LT(low, high);
    SerializedPass pass;
    pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
    SerializedSubProgram vs;
    vs.m_VectorParams.resize(1);
    vs.m_VectorParams[0].m_Name = "_Tint";
    vs.m_ConstantBuffers.resize(1);
    vs.m_ConstantBuffers[0].m_Name = "UnityPerDraw";
    vs.m_ConstantBuffers[0].m_MatrixParams.resize(1);
    vs.m_ConstantBuffers[0].m_MatrixParams[0].m_Name = "_World";
    vs.m_ConstantBufferBindings.resize(1);
    vs.m_ConstantBufferBindings[0].m_Name = "UnityPerDraw";
    vs.m_KeywordSet.Enable(high);
    vs.m_KeywordSet.Enable(low);
    SerializedSubProgram fs;
    fs.m_VectorParams.resize(1);
    fs.m_VectorParams[0].m_Name = "_Tint";
    fs.m_BufferParams.resize(1);
    fs.m_BufferParams[0].m_Name = "_Data";
    pass.m_Programs[kProgramSlotVertex].m_SubPrograms.push_back(vs);
    pass.m_Programs[kProgramSlotFragment].m_SubPrograms.push_back(fs);
    // Ids interned in the opposite order of their names.
    pass.m_Tags.tags[GetShaderTagID("ZuluTagName")] = GetShaderTagID("first");
    pass.m_Tags.tags[GetShaderTagID("AlphaTagName")] = 0;

    const std::vector<uint8_t> bytes = WriteStreamed(pass);
    const std::map<core::string, int32_t> expected = {
        {"_Tint", 0}, {"UnityPerDraw", 1}, {"_World", 2}, {"NAMES_LOW", 3}, {"NAMES_HIGH", 4}, {"_Data", 5}};
    EXPECT_EQ(pass.m_NameIndices, expected);
    const SerializedSubProgram& written = pass.m_Programs[kProgramSlotVertex].m_SubPrograms[0];
    EXPECT_EQ(written.m_ConstantBufferBindings[0].m_NameIndex, 1);
    EXPECT_EQ(written.m_KeywordIndices, (std::vector<uint16_t>{3, 4}));
    EXPECT_EQ(pass.m_Programs[kProgramSlotFragment].m_SubPrograms[0].m_VectorParams[0].m_NameIndex, 0);

    // The tag map is the last field: "AlphaTagName" with "" comes first.
    GoldenBytes tail;
    tail.I32(2);
    tail.Str("AlphaTagName"), tail.Str("");
    tail.Str("ZuluTagName"), tail.Str("first");
    ASSERT_GE(bytes.size(), tail.bytes.size());
    EXPECT_TRUE(std::equal(tail.bytes.begin(), tail.bytes.end(), bytes.end() - tail.bytes.size()));

    SerializedPass read;
    read.m_Tags.tags[GetShaderTagID("KeptTag")] = 0;
    ReadStreamed(read, bytes);
    EXPECT_EQ(read.m_Tags.tags.size(), 3u);
    EXPECT_EQ(read.m_Tags.tags.at(GetShaderTagID("AlphaTagName")), 0);
    const SerializedSubProgram& back = read.m_Programs[kProgramSlotVertex].m_SubPrograms.at(0);
    EXPECT_EQ(back.m_ConstantBuffers.at(0).m_MatrixParams.at(0).m_Name, "_World");
    EXPECT_EQ(back.m_KeywordSet, vs.m_KeywordSet);
    EXPECT_EQ(read.m_Programs[kProgramSlotFragment].m_SubPrograms.at(0).m_BufferParams.at(0).m_Name, "_Data");
}

TEST_F(SerializedShaderTest, VersionOneRenderStateIsUpgraded)
{
    RenderStateHolder<RenderStateVersion1> stored;
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(stored);
    const std::vector<uint8_t> bytes = WriteStreamed(stored);

    RenderStateHolder<SerializedShaderState> target;
    target.state.rtSeparateBlend = true;
    target.state.rtBlend[1].srcBlend.val = 9.0f;
    ReadSafe(target, tree, bytes);
    const SerializedShaderState& state = target.state;
    EXPECT_EQ(state.rtBlend[0].srcBlend.val, 5.0f);
    EXPECT_EQ(state.rtBlend[0].colMask.val, 7.0f);
    EXPECT_EQ(state.rtBlend[0].destBlend.val, 0.0f);
    EXPECT_FALSE(state.rtSeparateBlend);
    EXPECT_EQ(state.rtBlend[1].srcBlend.val, 9.0f);
    EXPECT_EQ(state.rtBlend[7].colMask.val, 15.0f);
    EXPECT_EQ(state.zTest.val, 3.0f);
    EXPECT_EQ(state.fogMode, 2);
    EXPECT_EQ(state.gpuProgramID, -1);

    // Version-2 data never looks for the older fields.
    RenderStateHolder<SerializedShaderState> current;
    current.state.rtBlend[0].srcBlend.val = 6.0f;
    current.state.rtSeparateBlend = true;
    TypeTree currentTree;
    TypeTreeGenerator currentGenerator(0, currentTree);
    currentGenerator.TransferRoot(current);
    RenderStateHolder<SerializedShaderState> again;
    ReadSafe(again, currentTree, WriteStreamed(current));
    EXPECT_EQ(again.state.rtBlend[0].srcBlend.val, 6.0f);
    EXPECT_TRUE(again.state.rtSeparateBlend);
}

TEST_F(SerializedShaderTest, ReleasedFormWritesNothing)
{
    Shader* shader = Make();
    shader->SetName("Gone");
    shader->ReleaseSerializedForm();
    LogCapture log;
    EXPECT_TRUE(Write(*shader).empty());
    EXPECT_EQ(log.Count(LogType_Error,
                       "Shader 'Gone' cannot be written: its serialized form was released when the shader was built"),
              1u);
    // Reading gives it a form again.
    ShaderKeywordMap::Create("GOLDEN_ON");
    ReadStreamedObject(*shader, SmallShaderBytes());
    ASSERT_NE(shader->GetParsedForm(), nullptr);
    EXPECT_EQ(shader->GetParsedForm()->m_Name, "Test/Small");
}

TEST_F(SerializedShaderTest, RemappingVisitsOnlyTheDependencies)
{
    struct AddTen : GenerateIDFunctor
    {
        InstanceID GenerateInstanceID(InstanceID id, uint32_t) override
        {
            ++calls;
            return id + 10;
        }
        int calls = 0;
    } functor;
    Shader* shader = Make();
    shader->GetDependencies().push_back(PPtr<Shader>(InstanceID(4)));
    shader->GetDependencies().push_back(PPtr<Shader>(InstanceID(-6)));
    PPtrRemapper remapper(functor, 0);
    shader->VirtualRedirectTransfer(remapper);
    EXPECT_EQ(functor.calls, 2);
    EXPECT_EQ(shader->GetDependencies()[0].GetInstanceID(), 14);
    EXPECT_EQ(shader->GetDependencies()[1].GetInstanceID(), 4);
}

TEST_F(SerializedShaderTest, BindingsReadExactlyAndRefusePastTheData)
{
    // More bindings than the reader unpacks at a time, with signed bytes.
    ParserBindChannels stored;
    for (int i = 0; i < 70; ++i)
        stored.m_Channels.push_back(ShaderBindChannel{i % 2 == 0 ? -1 : i, 127 - i});
    stored.m_SourceMap = 0x5A;
    const std::vector<uint8_t> bytes = WriteStreamed(stored);

    ParserBindChannels read;
    read.m_Channels.resize(100);
    ReadStreamed(read, bytes);
    ASSERT_EQ(read.m_Channels.size(), 70u);
    EXPECT_EQ(read.m_Channels.capacity(), 70u);
    for (int i = 0; i < 70; ++i)
    {
        EXPECT_EQ(read.m_Channels[i].source, i % 2 == 0 ? -1 : i) << i;
        EXPECT_EQ(read.m_Channels[i].target, 127 - i) << i;
    }
    EXPECT_EQ(read.m_SourceMap, 0x5A);
    read.m_Channels.reserve(90);
    ReadStreamed(read, bytes);
    EXPECT_EQ(read.m_Channels.capacity(), 90u);

    // A count beyond the data, and bindings cut short by the object's end.
    std::vector<uint8_t> huge = bytes;
    const uint32_t count = 1000;
    std::memcpy(huge.data(), &count, 4);
    for (uint64_t range : {uint64_t(huge.size()), uint64_t(4 + 2 * 40)})
    {
        const std::vector<uint8_t>& data = range == huge.size() ? huge : bytes;
        LogCapture log;
        ParserBindChannels damaged;
        damaged.m_Channels.resize(3);
        ReadStreamed(damaged, data, 0, range);
        EXPECT_TRUE(damaged.m_Channels.empty()) << range;
        EXPECT_TRUE(log.Contains(LogType_Error, "corrupted")) << range;
    }
}

// A stored tag map: the count, then each name and value as a padded string.
std::vector<uint8_t> StoredTags(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<uint8_t> bytes;
    auto word = [&bytes](uint32_t value) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + 4);
    };
    auto text = [&](const std::string& t) {
        word(uint32_t(t.size()));
        bytes.insert(bytes.end(), t.begin(), t.end());
        bytes.resize((bytes.size() + 3) & ~size_t(3));
    };
    word(uint32_t(entries.size()));
    for (const auto& entry : entries)
    {
        text(entry.first);
        text(entry.second);
    }
    return bytes;
}

TEST_F(SerializedShaderTest, TagMapsReadAsTheirNameMap)
{
    // A name stored twice keeps its first value; names that give the same
    // id ("" and "<invalid>" are both no tag) are set in name order. (The
    // tag table is the process's and ignores case: a text first interned
    // here fixes its spelling for every later test, so these texts are
    // this test's own.)
    const std::vector<uint8_t> stored = StoredTags({{"TagMapQueue", "TagMapGeometry"},
                                                    {"TagMapRenderType", "TagMapOpaque"},
                                                    {"TagMapQueue", "TagMapTransparent"},
                                                    {"<invalid>", "TagMapSecond"},
                                                    {"", "TagMapFirst"},
                                                    {"LongerThanFifteenCharacters", "AlsoAValueOfSomeLength"}});
    SerializedTagMap read;
    EXPECT_EQ(ReadStreamed(read, stored), stored.size());
    EXPECT_EQ(read.tags.size(), 4u);
    EXPECT_EQ(read.tags.at(GetShaderTagID("TagMapQueue")), GetShaderTagID("TagMapGeometry"));
    EXPECT_EQ(read.tags.at(GetShaderTagID("TagMapRenderType")), GetShaderTagID("TagMapOpaque"));
    EXPECT_EQ(read.tags.at(0), GetShaderTagID("TagMapSecond"));
    EXPECT_EQ(read.tags.at(GetShaderTagID("LongerThanFifteenCharacters")), GetShaderTagID("AlsoAValueOfSomeLength"));

    // Many entries, each its own tag.
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 40; ++i)
        many.emplace_back("TagMapTag" + std::to_string(i), "TagMapValue" + std::to_string(i));
    SerializedTagMap large;
    ReadStreamed(large, StoredTags(many));
    ASSERT_EQ(large.tags.size(), 40u);
    EXPECT_EQ(large.tags.at(GetShaderTagID("TagMapTag39")), GetShaderTagID("TagMapValue39"));

    // A count past the data and a map cut inside an entry: reported, and the
    // tags the map held are left as they were.
    std::vector<uint8_t> huge = stored;
    const uint32_t count = 5000;
    std::memcpy(huge.data(), &count, 4);
    for (uint64_t range : {uint64_t(huge.size()), uint64_t(30)})
    {
        LogCapture log;
        SerializedTagMap damaged;
        damaged.tags[GetShaderTagID("TagMapKept")] = GetShaderTagID("Yes");
        ReadStreamed(damaged, range == huge.size() ? huge : stored, 0, range);
        ASSERT_EQ(damaged.tags.size(), 1u) << range;
        EXPECT_EQ(damaged.tags.at(GetShaderTagID("TagMapKept")), GetShaderTagID("Yes"));
        EXPECT_TRUE(log.Contains(LogType_Error, "corrupted")) << range;
    }
}

TEST_F(SerializedShaderTest, UnsetPropertyNamesReadWhateverTheirPadding)
{
    // "<noninit>" is id -1 with the writer's zero padding and with any
    // other, and the values after it are read from their own bytes.
    SerializedStencilOp stored;
    FastPropertyName cull;
    cull.Init("_Cull");
    stored.pass.val = 1.0f;
    stored.pass.name = -1;
    stored.fail.val = 2.0f;
    stored.fail.name = cull.index;
    stored.zFail.val = 3.0f;
    stored.zFail.name = -1;
    stored.comp.val = 4.0f;
    stored.comp.name = -1;
    std::vector<uint8_t> bytes = WriteStreamed(stored);
    // val, count, 9 name bytes, then the padding.
    ASSERT_EQ(bytes[4 + 4 + 9], 0);
    for (uint8_t padding : {uint8_t(0), uint8_t(0xAB)})
    {
        for (size_t at = 4 + 4 + 9; at < 4 + 4 + 12; ++at)
            bytes[at] = padding;
        SerializedStencilOp read;
        read.pass.name = 7;
        EXPECT_EQ(ReadStreamed(read, bytes), bytes.size());
        EXPECT_EQ(read.pass.val, 1.0f);
        EXPECT_EQ(read.pass.name, -1) << int(padding);
        EXPECT_EQ(read.fail.val, 2.0f);
        EXPECT_EQ(read.fail.name, cull.index);
        EXPECT_EQ(read.zFail.name, -1);
        EXPECT_EQ(read.comp.val, 4.0f);
        EXPECT_EQ(read.comp.name, -1);
    }
}

TEST_F(SerializedShaderTest, TruncatedAndCorruptDataIsReported)
{
    ShaderKeywordMap::Create("GOLDEN_ON");
    SmallShaderOffsets where;
    const std::vector<uint8_t> golden = SmallShaderBytes(false, &where);
    Shader* probe = Make();
    TypeTree tree;
    Generate(*probe, tree);

    // Every cut of the data, by both readers: reported, never a read outside.
    for (size_t cut = 0; cut < golden.size(); cut += 3)
    {
        const size_t made = m_Created.size();
        const std::vector<uint8_t> part(golden.begin(), golden.begin() + static_cast<ptrdiff_t>(cut));
        LogCapture log;
        Shader* streamed = Make();
        ReadStreamedObject(*streamed, part);
        EXPECT_GE(log.Count(), 1u) << "streamed cut " << cut;
        log.Clear();
        Shader* tolerant = Make();
        ReadSafe(*tolerant, tree, part);
        // Only the tolerant reader finds the last bool without its padding.
        if (cut < golden.size() - 3)
        {
            EXPECT_GE(log.Count(), 1u) << "tolerant cut " << cut;
        }
        DestroyMade(made);
    }

    // Counts far beyond the data: the properties, the first string, the
    // sub-shaders and the pass's name table.
    for (size_t offset : {where.props, where.firstPropertyName, where.subShaders, where.nameIndices})
    {
        std::vector<uint8_t> bad = golden;
        const int32_t huge = 0x7FFFFFF0;
        std::memcpy(&bad[offset], &huge, 4);
        LogCapture log;
        Shader* streamed = Make();
        ReadStreamedObject(*streamed, bad);
        EXPECT_TRUE(log.Contains(LogType_Error, "corrupted")) << offset;
        log.Clear();
        Shader* tolerant = Make();
        ReadSafe(*tolerant, tree, bad);
        EXPECT_GE(log.Count(), 1u) << offset;
    }
}
