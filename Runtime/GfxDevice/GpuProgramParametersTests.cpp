/*
 * Checks the byte streams that GpuProgramParameters writes from property sheets and device
 * built-ins, word by word. A stream test adds its parameters, calls Finalize, without which the
 * writers refuse to write, fills m_Material and m_Global, and compares the output with a Words
 * sequence. WriteValues gives the complete stream, with a filler or default where a value is
 * missing, while WriteSheetValues gives a partial one from a single sheet. Both use the same
 * order: loose values, a section per constant buffer, textures, buffers, samplers. The reader
 * tests walk such bytes back into a device. Built-in values come from the null device that the
 * fixture installs globally.
 */
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Expected streams are written word by word from the stream's layout.
struct Words
{
    // Floats, headers and ids are all kept as 32-bit words, so one vector comparison checks the
    // stream bit for bit. The builders append and return the same object, so the order of a chain
    // is the order of the stream.
    std::vector<uint32_t> w;
    // Copies the float's bytes instead of converting its value: Bits(1.0f) is 0x3F800000, not 1.
    // It goes through memcpy because reading a float through an integer pointer is undefined in
    // C++.
    static uint32_t Bits(float f)
    {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        return b;
    }
    Words& U(uint32_t value) { w.push_back(value); return *this; }
    // A value's header has the element count in its upper half and the position in its lower half,
    // so H(4, 0) is 0x00040000. The position is the value's place in its sorted section, not a
    // byte offset, and has to stay below 0x10000 or it would run into the count.
    Words& H(uint32_t count, uint32_t position) { return U((count << 16) | position); }
    Words& F(float f) { return U(Bits(f)); }
    Words& V(float a, float b, float c, float d) { return F(a).F(b).F(c).F(d); }
    // Here n counts words, not elements: a missing vector takes Zeros(4), and a missing matrix
    // element after the first takes Zeros(16).
    Words& Zeros(int n) { for (int i = 0; i < n; ++i) U(0); return *this; }
    Words& Fill(int n, float f) { for (int i = 0; i < n; ++i) F(f); return *this; }
    Words& Identity() { return V(1, 0, 0, 0).V(0, 1, 0, 0).V(0, 0, 1, 0).V(0, 0, 0, 1); }
    // Closes a section of values. No header can be mistaken for it, because a header with a count
    // of at least one is 0x10000 or more.
    Words& End() { return U(0xFFFF); }
};

// Reads the bytes from the given offset as words. The offset must not exceed the size, since the
// subtraction is unsigned, and one to three bytes left over at the end are dropped by the
// division. A test that cares about the exact length therefore compares out.size() as well.
std::vector<uint32_t> AsWords(const dynamic_array<uint8_t>& bytes, size_t from = 0)
{
    std::vector<uint32_t> words((bytes.size() - from) / 4);
    std::memcpy(words.data(), bytes.data() + from, words.size() * 4);
    return words;
}

// Gives the integer by which the sheets, the patches and the name list refer to a property, so
// expectations can be written with names.
int32_t Id(const char* name)
{
    return ShaderLab_Property(name).index;
}

// Makes the fallback texture show its dimension in the stream: a 2D default reads 102 and a cube
// default 104. These differ from the ids the tests bind themselves, such as 7, 9 or 55.
TextureID DefaultTextureForTests(int dimension)
{
    return TextureID(uint32_t(100 + dimension));
}

// A null device installed as the main device, with known built-in values.
class GpuProgramParametersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BuiltinShaderParamNames::Initialize();
        // The device, like the default texture function below, is installed globally, so TearDown
        // has to clear both. The device is a member and is destroyed with the fixture, and the
        // global pointer must not outlive it.
        SetGfxDevice(&m_Device);
        SetDefaultTextureIDFunction(DefaultTextureForTests);
        // This has to be a reference: the values are written into the device's own storage, from
        // which the streams later take them.
        BuiltinShaderValues& builtins = m_Device.GetBuiltinParamValues();
        // Sixteen different numbers make a shifted or transposed element visible, since the stream
        // must carry 1 to 16 in storage order.
        for (int k = 0; k < 16; ++k)
            builtins.matrices[kShaderMatViewProj].m_Data[k] = float(k + 1);
        for (float& v : builtins.matrices[kShaderMatView].m_Data)
            v = 7.0f;
        // Eight consecutive vectors back the eight-element dorod_LightColor array. The first
        // component, 10 to 17, tells which element was copied.
        for (int k = 0; k < 8; ++k)
            builtins.vectors[kShaderVecLightColor0 + k] = Vector4f(float(10 + k), 0, 0, 0);
        builtins.vectors[kShaderVecTime] = Vector4f(0.5f, 1, 2, 3);
        // The first word is the texture id that ends up in a stream. The second word, the
        // dimension, is set just by the test that needs it.
        builtins.textures[0].words[0] = 55;
    }
    void TearDown() override
    {
        SetDefaultTextureIDFunction(nullptr);
        SetGfxDevice(nullptr);
    }

    GfxDeviceNull m_Device;
    ShaderPropertySheet m_Material{kMemShader};
    ShaderPropertySheet m_Global{kMemShader};
};

// A sprite program: object-to-world and view-projection, colour, renderer
// colour, flip, external-alpha switch, main and alpha textures.
void BuildSprite(GpuProgramParameters& params, GpuProgramNameList* names = nullptr)
{
    // A buffer index of -1 makes a parameter loose, that is, in no constant buffer. An array size
    // of 0 declares a single value, which the stream writes with a count of 1. The matrices are
    // added first here but come last in the stream, after the scalars and the vectors.
    params.AddMatrixParam("dorod_ObjectToWorld", 0, 0, kShaderParamFloat, 4, 4, -1, 1, names);
    params.AddMatrixParam("dorod_MatrixVP", 64, 0, kShaderParamFloat, 4, 4, -1, 1, names);
    params.AddVectorParam("_Color", 128, 0, kShaderParamFloat, 4, -1, names);
    params.AddVectorParam("_RendererColor", 144, 0, kShaderParamFloat, 4, -1, names);
    // With two components this sorts ahead of the four-component colours, although it is added
    // after them. It still takes four words of data in the stream.
    params.AddVectorParam("_Flip", 160, 0, kShaderParamFloat, 2, -1, names);
    params.AddVectorParam("_EnableExternalAlpha", 176, 0, kShaderParamFloat, 1, -1, names);
    params.AddTextureParam("_MainTex", 0, 0, kTexDim2D, names);
    params.AddTextureParam("_AlphaTex", 1, 1, kTexDim2D, names);
    params.Finalize();
}

// Keeps every texture and sampler binding call it is given.
class BindingCaptureDevice : public GfxDeviceNull
{
public:
    void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) override
    {
        // The entries are copied because the pointer is only known to be good during the call.
        // Every call adds its own inner vector, so a test can tell one call of 20 entries from
        // several smaller ones.
        textureCalls.emplace_back(textures, textures + count);
        // Passing the call on lets the base class record the textures too, which GetBoundTextures
        // reports later.
        GfxDeviceNull::SetTextures(stage, count, textures);
    }
    void SetTextureSamplerHandles(ShaderType, int count, const uint64_t* handles) override
    {
        samplerCalls.emplace_back(handles, handles + count);
    }

    std::vector<std::vector<GfxTextureParam>> textureCalls;
    std::vector<std::vector<uint64_t>> samplerCalls;
};
} // namespace

TEST_F(GpuProgramParametersTest, EmptyProgramWritesTheSixteenByteStream)
{
    GpuProgramParameters params;
    params.Finalize();
    // Even with nothing declared there are four words: the end of the loose values, a texture
    // count of 0, the end of the buffers and a sampler count of 0.
    EXPECT_EQ(params.GetValueStreamSizeEstimate(), 16);
    dynamic_array<uint8_t> out;
    // Both sheets may be null, as may the patch lists and the missing-texture flag when the caller
    // does not want them.
    params.WriteValues(nullptr, nullptr, out, 0, nullptr, nullptr);
    EXPECT_EQ(AsWords(out), (Words().End().U(0).U(0xFFFFFFFF).U(0).w));
    dynamic_array<uint8_t> partial;
    params.WriteSheetValues(m_Material, partial);
    EXPECT_EQ(AsWords(partial), (Words().End().U(0).U(0xFFFFFFFF).U(0).w));
}

TEST_F(GpuProgramParametersTest, SpriteCompleteStreamGoldenBytesAndPatches)
{
    GpuProgramNameList names(kMemGfxDevice);
    GpuProgramParameters params;
    BuildSprite(params, &names);

    // Object-to-world is a per-draw matrix only; view-projection is both.
    EXPECT_EQ(params.GetBuiltinMatrixParam(kShaderInstanceMatM).index, 0);
    // The table's index is the offset given when the matrix was added, 64 here. A matrix the
    // program does not declare reads -1, since 0 is a valid offset.
    EXPECT_EQ(params.GetBuiltinMatrixParam(kShaderInstanceMatVP).index, 64);
    EXPECT_EQ(params.GetBuiltinMatrixParam(kShaderInstanceMatV).index, -1);
    EXPECT_EQ(params.GetValueParams().size(), 5u);
    // The scalar is _EnableExternalAlpha. The two-component _Flip counts as a vector, and the
    // matrix count leaves out object-to-world, which is not a value.
    EXPECT_EQ(params.GetScalarCount(), 1);
    EXPECT_EQ(params.GetVectorCount(), 3);
    EXPECT_EQ(params.GetMatrixCount(), 1);
    // Built-in names are not collected: the four values and two textures.
    std::vector<int32_t> collected(names.begin(), names.end());
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces. The names are expected in the order added, not in the sorted order of the stream.
    EXPECT_EQ(collected, (std::vector<int32_t>{Id("_Color"), Id("_RendererColor"), Id("_Flip"),
                                               Id("_EnableExternalAlpha"), Id("_MainTex"), Id("_AlphaTex")}));
    // 8 + 3 * 20 + 68 + 4 loose, two textures, and the three counts.
    EXPECT_EQ(params.GetValueStreamSizeEstimate(), 176);

    float color[4] = {1, 0.5f, 0.25f, 1};
    float white[4] = {1, 1, 1, 1};
    m_Material.SetFloat(Id("_EnableExternalAlpha"), 0, 1.0f);
    m_Material.SetVector(Id("_Color"), color);
    m_Material.SetTextureID(Id("_MainTex"), TextureID(7), kTexDim2D);
    // The colour is set in the global sheet alone, so the stream has to fall back to it, and the
    // value then needs a patch where a material value does not.
    m_Global.SetVector(Id("_RendererColor"), white);

    dynamic_array<uint8_t> out;
    out.resize_initialized(8, 0xAB); // the stream is appended
    GpuProgramPatchLists patches;
    bool missingTexture = false;
    params.WriteValues(&m_Material, &m_Global, out, 1000, &patches, &missingTexture);

    Words expected;
    expected.H(1, 0).U(0x3F800000)                                     // _EnableExternalAlpha
        .H(1, 1).Zeros(4)                                               // _Flip, missing
        .H(1, 2).U(0x3F800000).U(0x3F000000).U(0x3E800000).U(0x3F800000) // _Color
        .H(1, 3).U(0x3F800000).U(0x3F800000).U(0x3F800000).U(0x3F800000) // _RendererColor
        .H(1, 4)                                                        // dorod_MatrixVP
        .U(0x3F800000).U(0x40000000).U(0x40400000).U(0x40800000)
        .U(0x40A00000).U(0x40C00000).U(0x40E00000).U(0x41000000)
        .U(0x41100000).U(0x41200000).U(0x41300000).U(0x41400000)
        .U(0x41500000).U(0x41600000).U(0x41700000).U(0x41800000)
        .End()
        .U(2).U(0).U(0).U(7).U(1).U(1).U(102) // textures; _AlphaTex gets the 2D default
        .U(0xFFFFFFFF)                        // no buffers
        .U(0);                                // no samplers
    ASSERT_EQ(out.size(), 8u + 176u);
    EXPECT_EQ(out[0], 0xAB);
    EXPECT_EQ(AsWords(out, 8), expected.w);

    // Material values get no patch; the missing flip, the global colour and
    // the built-in matrix do, at their data positions; the missing texture
    // sets the flag and has none.
    EXPECT_TRUE(missingTexture);
    EXPECT_TRUE(patches.floats.empty());
    ASSERT_EQ(patches.vectors.size(), 2u);
    // A patch position is the given base, plus the bytes already in the output, plus the data's
    // offset in the new stream. The scalar takes 8 bytes and the header of _Flip 4 more, which
    // gives 1000 + 8 + 12 and points past the header.
    EXPECT_EQ(patches.vectors[0].position, 1000u + 8 + 12);
    EXPECT_EQ(patches.vectors[0].nameId, Id("_Flip"));
    // An offset of -1 says that no sheet held the value when the stream was written.
    EXPECT_EQ(patches.vectors[0].sourceOffset, -1);
    // The data of _Flip ends at 28, _Color fills 28 to 48 with its header, and the header of
    // _RendererColor ends at 52.
    EXPECT_EQ(patches.vectors[1].position, 1000u + 8 + 52);
    EXPECT_EQ(patches.vectors[1].sourceOffset, m_Global.GetValueOffset(0));
    EXPECT_EQ(patches.vectors[1].availableCount, 1);
    EXPECT_EQ(patches.vectors[1].declaredCount, 1);
    ASSERT_EQ(patches.matrices.size(), 1u);
    // The colour's data ends at 68 and the matrix header at 72. For a built-in the source offset
    // is its index in the device's table, not an offset into a sheet.
    EXPECT_EQ(patches.matrices[0].position, 1000u + 8 + 72);
    EXPECT_EQ(patches.matrices[0].sourceOffset, kShaderMatViewProj);
    EXPECT_EQ(patches.vectorValueCount, 2);
    EXPECT_EQ(patches.matrixValueCount, 1);
    EXPECT_TRUE(patches.textures.empty());
    EXPECT_EQ(patches.texturePatchCount, 0);

    // The partial stream of the material: only what it holds.
    dynamic_array<uint8_t> partial;
    params.WriteSheetValues(m_Material, partial);
    Words sheet;
    // The positions stay those of the complete stream. _Color keeps 2 although _Flip, position 1,
    // is left out, so a reader can match both streams against the same parameter list.
    sheet.H(1, 0).F(1.0f).H(1, 2).V(1, 0.5f, 0.25f, 1).End().U(1).U(0).U(0).U(7).U(0xFFFFFFFF).U(0);
    EXPECT_EQ(AsWords(partial), sheet.w);
}

// Fifty parameters: arrays cut and padded, built-in vectors, matrices and
// textures, missing values, the three kinds of constant buffer, buffers and
// samplers.
// A material property without a texture binds the built-in texture its
// default names ("white"), unless the device has none of that dimension
// ("bump" here): then the dimension's default, as for no default at all.
TEST_F(GpuProgramParametersTest, UnsetMaterialTextureTakesItsBuiltinDefault)
{
    GpuProgramParameters params;
    params.AddTextureParam("_MainTex", 0, 0, kTexDim2D, nullptr);
    params.AddTextureParam("_BumpMap", 1, 1, kTexDim2D, nullptr);
    params.AddTextureParam("_Plain", 2, 2, kTexDim2D, nullptr);
    params.Finalize();
    // The default texture's dimension must match the parameter's before it can be used, so the
    // built-in one is declared 2D here.
    m_Device.GetBuiltinParamValues().textures[0].words[1] = kTexDim2D;
    const struct
    {
        const char* name;
        const char* defaultName;
    } properties[] = {{"_MainTex", "white"}, {"_BumpMap", "bump"}, {"_Plain", nullptr}};
    for (const auto& property : properties)
    {
        ShaderTexturePropertyDefault serializedDefault;
        serializedDefault.dimension = kTexDim2D;
        serializedDefault.defaultTextureName = property.defaultName;
        // Adds the property with a default but no texture of its own, which is the state under
        // test. Leaving the property out altogether would be a different case.
        m_Material.AddTextureProperty(TexturePropertyName(Id(property.name), -1, -1), &serializedDefault);
    }

    dynamic_array<uint8_t> out;
    params.WriteValues(&m_Material, &m_Global, out, 0, nullptr, nullptr);
    Words expected;
    // Three entries of two bind points and an id. "white" finds the built-in texture 55, while
    // "bump" and the property without a default name both end at 102.
    expected.U(3).U(0).U(0).U(55).U(1).U(1).U(102).U(2).U(2).U(102);
    const std::vector<uint32_t> words = AsWords(out);
    // The texture section is searched for as a run of words, so the test does not depend on what
    // stands before or after it.
    EXPECT_NE(std::search(words.begin(), words.end(), expected.w.begin(), expected.w.end()), words.end());
}

TEST_F(GpuProgramParametersTest, FiftyParameterCompleteStreamGoldenBytes)
{
    GpuProgramParameters params;
    // The instancing and the plain buffer pass the same last argument, so that flag alone does not
    // set them apart. The device-supplied buffer is the one that passes true.
    int instancing = params.AddConstantBuffer("DorodInstancing_Props", 70, 1, false);
    int stereo = params.AddConstantBuffer("DorodStereoGlobals", 160, 2, true);
    int props = params.AddConstantBuffer("Props", 120, 3, false);
    params.AddVectorParam("_InstColor", 0, 4, kShaderParamFloat, 4, instancing, nullptr);
    params.AddVectorParam("_InstScale", 64, 4, kShaderParamFloat, 1, instancing, nullptr);
    params.AddMatrixParam("dorod_StereoMatrixVP", 0, 2, kShaderParamFloat, 4, 4, stereo, 1, nullptr);
    params.AddVectorParam("dorod_StereoWorldSpaceCameraPos", 128, 2, kShaderParamFloat, 4, stereo, nullptr);
    // The six values of this buffer are added nearly in reverse, so that the sorted section
    // expected below cannot come from the order of the calls.
    params.AddMatrixParam("_P5", 48, 0, kShaderParamFloat, 4, 4, props, 1, nullptr);
    params.AddVectorParam("_P4", 32, 0, kShaderParamFloat, 4, props, nullptr);
    params.AddVectorParam("_P3", 16, 0, kShaderParamFloat, 2, props, nullptr);
    params.AddVectorParam("_P0", 0, 0, kShaderParamFloat, 1, props, nullptr);
    params.AddVectorParam("_P1", 4, 0, kShaderParamInt, 1, props, nullptr);
    params.AddVectorParam("_P2", 8, 0, kShaderParamFloat, 1, props, nullptr);

    // This goes to the per-draw matrix table and not to the values, which is why the count below
    // adds one to reach fifty.
    params.AddMatrixParam("dorod_WorldToObject", 0, 0, kShaderParamFloat, 4, 4, -1, 1, nullptr);
    // A built-in stands between plain matrices to show that it keeps its place among them: it
    // takes position 35, right after _M2.
    const char* matrices[] = {"_M0", "_M1", "_M2", "dorod_MatrixV", "_M3", "_M4", "_M5"};
    for (const char* name : matrices)
        params.AddMatrixParam(name, 0, std::strcmp(name, "_M2") == 0 ? 2 : 0, kShaderParamFloat, 4, 4, -1, 1, nullptr);
    char name[16];
    for (int i = 0; i < 14; ++i)
    {
        std::snprintf(name, sizeof(name), "_V%d", i);
        // _V5 declares four elements and later gets two, so it is padded. _V7 declares two and
        // gets five, so it is cut.
        int arraySize = i == 5 ? 4 : (i == 7 ? 2 : 0);
        params.AddVectorParam(name, 0, arraySize, kShaderParamFloat, i == 1 ? 3 : 4, -1, nullptr);
    }
    params.AddVectorParam("dorod_LightColor", 0, 8, kShaderParamFloat, 4, -1, nullptr);
    params.AddVectorParam("_Time", 0, 0, kShaderParamFloat, 4, -1, nullptr);
    for (int i = 0; i < 16; ++i)
    {
        std::snprintf(name, sizeof(name), "_S%d", i);
        params.AddVectorParam(name, 0, i == 3 ? 3 : 0, kShaderParamFloat, 1, -1, nullptr);
    }
    params.AddTextureParam("_MainTex", 0, 0, kTexDim2D, nullptr);
    params.AddTextureParam("_Cube", 1, 1, kTexDimCUBE, nullptr);
    params.AddTextureParam("white", 2, 2, kTexDim2D, nullptr);
    params.AddBufferParam("_Buf0", 0, nullptr);
    params.AddBufferParam("_Buf1", 1, nullptr);
    params.AddBufferParam("_Buf2", 2, nullptr);
    params.AddSampler(3, 1);
    params.AddSampler(5, 2);
    params.Finalize();

    size_t valueCount = params.GetValueParams().size();
    for (const ConstantBuffer& buffer : params.GetConstantBuffers())
        valueCount += buffer.values.size();
    ASSERT_EQ(valueCount + 1, 50u); // world-to-object is no value
    EXPECT_EQ(params.GetConstantBuffers()[size_t(instancing)].kind, kConstantBufferInstancing);
    EXPECT_EQ(params.GetConstantBuffers()[size_t(stereo)].kind, kConstantBufferDeviceSupplied);
    EXPECT_EQ(params.GetConstantBuffers()[size_t(props)].kind, kConstantBufferPlain);
    // The declared 70 bytes are rounded up to the next multiple of 16.
    EXPECT_EQ(params.GetConstantBuffers()[size_t(instancing)].size, 80);
    // Loose 136 + 496 + 540 + 4, buffers 4 + 4 + 136, textures 36, samplers
    // 16, buffers 60, counts 12.
    EXPECT_EQ(params.GetValueStreamSizeEstimate(), 1444);

    // Stops one short, so _S15 stays unset and has to come out as zero. The vector loop below
    // leaves out _V13 in the same way.
    for (int i = 0; i < 15; ++i)
    {
        std::snprintf(name, sizeof(name), "_S%d", i);
        if (i == 3)
        {
            float values[2] = {3.0f, 3.5f};
            m_Material.SetArrayProperty(Id(name), kShaderPropFloat, values, 2);
        }
        else
            m_Material.SetFloat(Id(name), 0, float(i));
    }
    for (int i = 0; i < 13; ++i)
    {
        std::snprintf(name, sizeof(name), "_V%d", i);
        float base = float(i);
        float values[5][4];
        for (int e = 0; e < 5; ++e)
            for (int c = 0; c < 4; ++c)
                values[e][c] = base * float(e + 1) + 0.25f * float(c);
        // Each number names its source. Element e of vector i starts at i * (e + 1), so the second
        // element of _V5 begins with 10, and each component adds 0.25.
        int count = i == 5 ? 2 : (i == 7 ? 5 : 1);
        m_Material.SetArrayProperty(Id(name), kShaderPropVector, values, count);
    }
    auto filled = [](float v) {
        std::vector<float> m(16, v);
        return m;
    };
    m_Material.SetMatrix(Id("_M0"), filled(1).data());
    m_Global.SetMatrix(Id("_M1"), filled(2).data());
    m_Material.SetMatrix(Id("_M3"), filled(4).data());
    m_Material.SetMatrix(Id("_M4"), filled(5).data());
    m_Material.SetMatrix(Id("_M5"), filled(6).data());
    m_Material.SetFloat(Id("_P0"), 0, 0.25f);
    m_Global.SetFloat(Id("_P2"), 0, 0.75f);
    float p3[4] = {9, 8, 7, 6};
    m_Material.SetVector(Id("_P3"), p3);
    m_Material.SetMatrix(Id("_P5"), filled(3).data());
    float inst[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    m_Material.SetArrayProperty(Id("_InstColor"), kShaderPropVector, inst, 2);
    m_Material.SetTextureID(Id("_MainTex"), TextureID(7), kTexDim2D);
    m_Material.SetTextureID(Id("_Cube"), TextureID(8), kTexDim2D); // wrong dimension
    m_Material.SetBuffer(Id("_Buf0"), 11);
    m_Global.SetBuffer(Id("_Buf1"), 22);

    dynamic_array<uint8_t> out;
    params.WriteValues(&m_Material, &m_Global, out, 0, nullptr, nullptr);

    // Built up in the order the writer must follow. The positions run on from 0 to 38 through
    // scalars, vectors and matrices, and start again at 0 in each constant buffer.
    Words e;
    // Scalars in the order added.
    for (int i = 0; i < 16; ++i)
    {
        if (i == 3)
            e.H(3, 3).F(3.0f).F(3.5f).U(0);
        else if (i == 15)
            e.H(1, 15).U(0);
        else
            e.H(1, uint32_t(i)).F(float(i));
    }
    // The three-component vector first, then the four-component ones.
    e.H(1, 16).V(1, 1.25f, 1.5f, 1.75f);
    // _V1 is absent because it has three components and was written before these. The others keep
    // the order in which they were added.
    const int order[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    uint32_t position = 17;
    for (int i : order)
    {
        float b = float(i);
        if (i == 5)
            e.H(4, position).V(5, 5.25f, 5.5f, 5.75f).V(10, 10.25f, 10.5f, 10.75f).Zeros(8);
        else if (i == 7)
            e.H(2, position).V(7, 7.25f, 7.5f, 7.75f).V(14, 14.25f, 14.5f, 14.75f);
        else if (i == 13)
            e.H(1, position).Zeros(4);
        else
            e.H(1, position).V(b, b + 0.25f, b + 0.5f, b + 0.75f);
        ++position;
    }
    e.H(8, 30);
    for (int k = 0; k < 8; ++k)
        e.V(float(10 + k), 0, 0, 0);
    e.H(1, 31).V(0.5f, 1, 2, 3);
    // Matrices: material, global, missing array (identity then zeros),
    // built-in view, material.
    e.H(1, 32).Fill(16, 1).H(1, 33).Fill(16, 2).H(2, 34).Identity().Zeros(16).H(1, 35).Fill(16, 7);
    e.H(1, 36).Fill(16, 4).H(1, 37).Fill(16, 5).H(1, 38).Fill(16, 6).End();
    // The instancing and device-supplied buffers are empty; the plain one is
    // sorted: three scalars, the two-component vector, the vector, the matrix.
    e.End().End();
    // _P3 declares two components but all four of the sheet's floats are written. _P1 and _P4 are
    // in neither sheet and become zeros.
    e.H(1, 0).F(0.25f).H(1, 1).U(0).H(1, 2).F(0.75f).H(1, 3).V(9, 8, 7, 6).H(1, 4).Zeros(4).H(1, 5).Fill(16, 3).End();
    // Textures: the material's, the cube default for a wrong dimension, the
    // built-in white texture.
    e.U(3).U(0).U(0).U(7).U(1).U(1).U(104).U(2).U(2).U(55);
    // A pair per buffer, bind point and then handle: 11 from the material, 22 from the global
    // sheet and 0 for the one nobody set. The last word closes the list, since no count precedes
    // it.
    e.U(0).U(11).U(1).U(22).U(2).U(0).U(0xFFFFFFFF);
    e.U(2).U(1).U(3).U(2).U(5); // sampler words, low half first in memory

    // Smaller than the estimate of 1444. A buffer is estimated at 20 bytes but written as 8, which
    // accounts for 3 * 12 = 36, so the estimate is room to reserve and not the exact length.
    EXPECT_EQ(out.size(), 1408u);
    EXPECT_EQ(AsWords(out), e.w);

    // The partial stream of the material sends the instancing buffer (the two
    // elements it holds), never the device-supplied one.
    dynamic_array<uint8_t> partial;
    params.WriteSheetValues(m_Material, partial);
    std::vector<uint32_t> words = AsWords(partial);
    Words instancingSection;
    // The colour has position 1 because the scalar _InstScale sorts before it, though the material
    // does not hold that one. The two end words close the instancing section and the empty
    // device-supplied one.
    instancingSection.H(2, 1).V(1, 2, 3, 4).V(5, 6, 7, 8).End().End();
    EXPECT_NE(std::search(words.begin(), words.end(), instancingSection.w.begin(), instancingSection.w.end()),
              words.end());
    Words tail;
    // The partial stream leaves out the cube texture of the wrong dimension and the built-in one
    // instead of writing defaults. Buffers not in the sheet are dropped too, and the sampler count
    // is 0 although the program has two.
    tail.U(1).U(0).U(0).U(7).U(0).U(11).U(0xFFFFFFFF).U(0);
    // Without this check the subtraction below could point before the start of the words.
    ASSERT_GE(words.size(), tail.w.size());
    EXPECT_TRUE(std::equal(tail.w.begin(), tail.w.end(), words.end() - long(tail.w.size())));
}

TEST_F(GpuProgramParametersTest, ShortArrayIsPaddedInCompleteAndSentShortInPartial)
{
    GpuProgramParameters params;
    params.AddVectorParam("_Arr", 0, 4, kShaderParamFloat, 4, -1, nullptr);
    params.Finalize();
    float values[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    m_Material.SetArrayProperty(Id("_Arr"), kShaderPropVector, values, 2);
    dynamic_array<uint8_t> complete, partial;
    params.WriteValues(&m_Material, nullptr, complete, 0, nullptr, nullptr);
    params.WriteSheetValues(m_Material, partial);
    // The complete stream announces the declared four elements and zeroes the last two. The
    // partial one announces the two it carries, so whatever reads it can leave the rest alone.
    EXPECT_EQ(AsWords(complete),
              (Words().H(4, 0).V(1, 2, 3, 4).V(5, 6, 7, 8).Zeros(8).End().U(0).U(0xFFFFFFFF).U(0).w));
    EXPECT_EQ(AsWords(partial), (Words().H(2, 0).V(1, 2, 3, 4).V(5, 6, 7, 8).End().U(0).U(0xFFFFFFFF).U(0).w));
}

TEST_F(GpuProgramParametersTest, BuiltinMatrixTableAndConstantBufferWord)
{
    GpuProgramParameters params;
    // A size of 130 becomes 144, which appears in the upper half of the buffer word below. The
    // lower half holds the low 16 bits of the buffer's name id.
    int buffer = params.AddConstantBuffer("PerDraw", 130, 0, false);
    GpuProgramNameList names(kMemGfxDevice);
    params.AddMatrixParam("dorod_ObjectToWorld", 0, 0, kShaderParamFloat, 4, 4, buffer, 3, &names);
    params.AddMatrixParam("dorod_MatrixV", 64, 0, kShaderParamFloat, 4, 4, buffer, 1, &names);
    params.Finalize();
    const BuiltinMatrixParam& m = params.GetBuiltinMatrixParam(kShaderInstanceMatM);
    EXPECT_EQ(m.index, 0);
    EXPECT_EQ(m.rowCount, 4);
    EXPECT_EQ(m.flag, 1); // bit 1 of the flags
    EXPECT_EQ(uint32_t(m.bufferWord), (uint32_t(Id("PerDraw")) & 0xFFFF) | (144u << 16));
    EXPECT_EQ(params.GetBuiltinMatrixParam(kShaderInstanceMatV).index, 64);
    // The view matrix is in the per-draw table and also a value of the buffer, while
    // object-to-world is in the table alone.
    ASSERT_EQ(params.GetConstantBuffers()[0].values.size(), 1u);
    EXPECT_EQ(params.GetConstantBuffers()[0].values[0].nameId, Id("dorod_MatrixV"));
    EXPECT_TRUE(names.empty()); // neither is a plain name
}

TEST_F(GpuProgramParametersTest, ValueCacheOffsetsAndNaNFill)
{
    GpuProgramParameters params;
    int buffer = params.AddConstantBuffer("CB", 64, 0, false);
    params.AddVectorParam("_A", 0, 0, kShaderParamFloat, 3, -1, nullptr);
    params.AddMatrixParam("_B", 0, 2, kShaderParamFloat, 4, 4, -1, 1, nullptr);
    params.AddVectorParam("_C", 0, 0, kShaderParamFloat, 1, buffer, nullptr);
    params.Finalize();
    GpuProgramValueCache cache;
    params.BuildValueCache(cache);
    // The cache packs floats by the declared component count: 3 for _A, then 2 * 16 for _B, so _C
    // starts at 35. Loose values come before those in constant buffers.
    EXPECT_EQ(std::vector<int32_t>(cache.offsets.begin(), cache.offsets.end()), (std::vector<int32_t>{0, 3, 35}));
    ASSERT_EQ(cache.values.size(), 36u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(cache.values.data()) % 16, 0u);
    uint32_t bits;
    // The bits are compared because a NaN is unequal to itself, so comparing the floats would fail
    // even for the right filler.
    std::memcpy(&bits, &cache.values[35], 4);
    EXPECT_EQ(bits, 0x7FC00000u);
}

TEST_F(GpuProgramParametersTest, ReadersHandTheSectionsToTheDevice)
{
    GpuProgramParameters params;
    params.AddTextureParam("_MainTex", 3, 4, kTexDim2D, nullptr);
    params.AddSampler(6, 7);
    params.Finalize();
    m_Material.SetTextureID(Id("_MainTex"), TextureID(9), kTexDim2D);
    dynamic_array<uint8_t> out;
    params.WriteValues(&m_Material, nullptr, out, 0, nullptr, nullptr);

    GfxDeviceNull inner;
    GfxDeviceRecording device(inner);
    // The readers take a position and return the one after their section. The caller has to step
    // over the value and buffer sections itself, here four bytes each as both are empty.
    const uint8_t* position = out.data() + 4; // past the empty loose section
    position = ReadTextureBindings(position, device, kShaderFragment);
    position += 4; // the buffer section's end
    position = ReadSamplerBindings(position, device, kShaderFragment);
    // Ending exactly at the end of the stream shows that no section was read too short or too
    // long.
    EXPECT_EQ(position, out.data() + out.size());
    std::string log = device.GetLogText();
    EXPECT_NE(log.find("SetTextures"), std::string::npos) << log;
    EXPECT_NE(log.find("SetTextureSamplerHandles"), std::string::npos) << log;
}

TEST_F(GpuProgramParametersTest, ReadersBindAWholeSectionInOneCall)
{
    // More entries than a stage has texture units on small devices: the
    // readers must not split or drop any of them.
    const int kCount = 20;
    GpuProgramParameters params;
    for (int i = 0; i < kCount; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "_Tex%d", i);
        // Texture, bind point and sampler get separate number ranges (200, 0 and 40 upwards), so a
        // mix-up of two fields cannot pass unnoticed.
        params.AddTextureParam(name, i, 40 + i, kTexDim2D, nullptr);
        params.AddSampler(i, 60 + i);
        m_Material.SetTextureID(Id(name), TextureID(uint32_t(200 + i)), kTexDim2D);
    }
    params.Finalize();
    dynamic_array<uint8_t> out;
    params.WriteValues(&m_Material, nullptr, out, 0, nullptr, nullptr);

    BindingCaptureDevice device;
    const uint8_t* position = ReadTextureBindings(out.data() + 4, device, kShaderFragment);
    position = ReadSamplerBindings(position + 4, device, kShaderFragment);
    EXPECT_EQ(position, out.data() + out.size());

    ASSERT_EQ(device.textureCalls.size(), 1u);
    ASSERT_EQ(device.textureCalls[0].size(), size_t(kCount));
    ASSERT_EQ(device.samplerCalls.size(), 1u);
    ASSERT_EQ(device.samplerCalls[0].size(), size_t(kCount));
    for (int i = 0; i < kCount; ++i)
    {
        const GfxTextureParam& bound = device.textureCalls[0][i];
        EXPECT_EQ(bound.bindPoint, i);
        EXPECT_EQ(bound.samplerBindPoint, 40 + i);
        EXPECT_EQ(bound.textureID.m_ID, uint32_t(200 + i));
        // A sampler entry is one 64-bit handle with the first argument of AddSampler in the upper
        // half and the second in the lower half.
        EXPECT_EQ(device.samplerCalls[0][i], (uint64_t(i) << 32) | uint64_t(60 + i));
    }
    int kept = 0;
    device.GetBoundTextures(kShaderFragment, kept);
    EXPECT_EQ(kept, kCount);
}

TEST(GpuProgramParameters, GlslArrayNames)
{
    struct Case
    {
        const char* name;
        int arraySize;
        bool endsWithZero;
        // A trailing "[0]" makes an array even at size 1, but not when no name comes before it. A
        // size above 1 is enough without the suffix, and another index such as "[1]" does not
        // count.
        bool isArray;
    } cases[] = {{"a[0]", 1, true, true}, {"[0]", 1, false, false}, {"_Colors", 4, false, true},
                 {"_Color", 1, false, false}, {"_C[1]", 0, false, false}};
    for (const Case& c : cases)
    {
        // Starts as the opposite of the expected answer, so the check below fails if the function
        // leaves the flag unwritten.
        bool endsWithZero = !c.endsWithZero;
        EXPECT_EQ(IsGlslArrayUniform(c.name, int(std::strlen(c.name)), c.arraySize, endsWithZero), c.isArray) << c.name;
        EXPECT_EQ(endsWithZero, c.endsWithZero) << c.name;
    }
}

TEST_F(GpuProgramParametersTest, OversizedArraysAndUnfinalizedWritesAreRefused)
{
    LogCapture log;
    GpuProgramParameters params;
    // The count has 16 bits in the header, so 65535 is the most it can hold. The size is cut when
    // the parameter is added, before Finalize.
    params.AddVectorParam("_Huge", 0, 100000, kShaderParamFloat, 4, -1, nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "GPU program parameter (_Huge) declares 100000 array elements; capped to 65535."),
              1u);
    dynamic_array<uint8_t> out;
    params.WriteValues(nullptr, nullptr, out, 0, nullptr, nullptr);
    params.WriteSheetValues(m_Material, out);
    // Both writers return without appending anything, and each logs the error once, which makes
    // the two messages counted below.
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(log.Count(LogType_Error, "GPU program parameters are written before they are finalized; nothing written."),
              2u);
    params.Finalize();
    // The capped array's 65535 elements of 16 bytes, its header, the end of the loose values and
    // the last three words of the stream.
    EXPECT_EQ(params.GetValueStreamSizeEstimate(), 65535 * 16 + 4 + 4 + 12);
    params.WriteValues(nullptr, nullptr, out, 0, nullptr, nullptr);
    ASSERT_EQ(out.size(), size_t(params.GetValueStreamSizeEstimate()));
    uint32_t header;
    std::memcpy(&header, out.data(), 4);
    // A count of 65535 in the upper half and position 0 in the lower half.
    EXPECT_EQ(header, 0xFFFF0000u);
}
