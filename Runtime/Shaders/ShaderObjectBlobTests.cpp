// Shader objects written with program data by the shader asset writer, read
// back by both readers: the running platform's blob lands in the shader and
// its passes' sub-programs become variants from their entries.
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderBinaryData.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderLabProgram.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Shaders/Testing/ShaderObjectWriter.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/LogStringOnce.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
namespace W = ShaderAssetWriter;

// Installs itself as both the main and the real graphics device for its lifetime, so shaders read
// meanwhile see the chosen renderer. Each instance restores the devices it found, so nested ones
// must be destroyed in reverse order of construction, as locals are.
class ObjectBlobDevice : public GfxDeviceNull
{
public:
    explicit ObjectBlobDevice(int renderer)
    {
        m_Renderer = GfxDeviceRenderer(renderer);
        // Both pointers are saved before the device installs itself; taken afterwards they would
        // point at this object, and the destructor would restore a dying device.
        m_PreviousMain = GetGfxDevice();
        m_PreviousReal = GetRealGfxDevice();
        SetGfxDevice(this);
        SetRealGfxDevice(this);
        GraphicsCaps& caps = GetGraphicsCaps();
        // Program type 4, the type of the OpenGL ES entries in these tests, is the single type
        // listed in the caps.
        caps.gpuProgramTypes[0] = 4;
        caps.gpuProgramTypeCount = 1;
    }
    ~ObjectBlobDevice() override
    {
        SetGfxDevice(m_PreviousMain);
        SetRealGfxDevice(m_PreviousReal);
    }

private:
    GfxDevice* m_PreviousMain;
    GfxDevice* m_PreviousReal;
};

// An OpenGL ES (or Metal) device that makes a program of every program text
// it is given, counting them.
class ProgramMakingDevice : public ObjectBlobDevice
{
public:
    explicit ProgramMakingDevice(int renderer = kGfxRendererOpenGLES3x) : ObjectBlobDevice(renderer) {}
    // The arguments are ignored, so a test can see that a program was asked for without compiling
    // any text.
    GpuProgram* CreateGpuProgram(int, const uint8_t*, size_t, GpuProgramCreateInfo&) override
    {
        ++created;
        return new GpuProgram();
    }
    int created = 0;
};

// Builds one blob entry with two channel bindings and one texture. The first test reads the pair
// {2, 13} back as attribute 1 of channel 2, and _MainTex as the single texture parameter.
W::ProgramEntry ObjectBlobEntry(uint32_t type, const std::string& code)
{
    W::ProgramEntry e;
    e.programType = type;
    e.code = code;
    e.bindings = {{0, 12}, {2, 13}};
    e.resources = {{"_MainTex", 0, 0, W::TextureExtra(2, 0)}};
    return e;
}

// One sub-shader, one pass whose vertex and fragment programs name entries 0
// and 1 of the blob.
SerializedShader ObjectBlobParsedForm()
{
    SerializedShader parsed;
    parsed.m_Name = "Test/Object";
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    // The mask has one bit for each slot that holds programs and must agree with the slots filled
    // below.
    pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
    for (uint32_t slot : {uint32_t(kProgramSlotVertex), uint32_t(kProgramSlotFragment)})
    {
        SerializedSubProgram& sub = pass.m_Programs[slot].m_SubPrograms.emplace_back();
        // Relies on the vertex and fragment slots being 1 and 2: 1 - 1 gives entry 0 and 2 - 1
        // gives entry 1.
        sub.m_BlobIndex = slot - 1;
        sub.m_GpuProgramType = 4;
    }
    return parsed;
}

// Makes shader objects and feeds them serialized bytes through either reader. Objects come from
// Make, which records them, and TearDown destroys them, so a test never deletes a shader itself.
class ShaderObjectBlobTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        // Another test in the same process may have started the shader runtime already, or cleaned
        // it up again, so the state is asked for rather than assumed.
        if (!IsShaderLabInitialized())
            InitializeShaderLab();
    }
    void TearDown() override
    {
        // TearDown runs after the test body's locals are gone, so the shaders outlive the variants
        // that the tests hold in unique_ptrs.
        for (Object* object : m_Created)
            DestroySingleObject(object);
    }
    Shader* Make()
    {
        Object* object = Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Created.push_back(object);
        return static_cast<Shader*>(object);
    }
    // Reads the data in the class's own field order, with no description of the layout, so the
    // bytes must match the current Shader transfer exactly.
    static void ReadStreamed(Shader& shader, const std::vector<uint8_t>& data)
    {
        // The cache reader works on a dynamic_array, so the vector is copied. The copy is declared
        // before the readers and is therefore destroyed after them.
        dynamic_array<uint8_t> bytes(kMemSerialization);
        bytes.assign(data.data(), data.data() + data.size());
        MemoryCacheReader source(bytes);
        StreamedBinaryReader reader(0, kMemDefault);
        reader.GetCachedReader().InitRead(source, 0, data.size());
        shader.VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
    }
    // Reads the same bytes guided by a type tree. The tree is generated here from the current
    // class, so it describes the layout that the writer is expected to produce.
    void ReadSafe(Shader& shader, const std::vector<uint8_t>& data)
    {
        TypeTree tree;
        TypeTreeGenerator generator(0, tree);
        // A throwaway shader is run through the generator to fill the tree, which leaves the
        // shader under test untouched. TearDown destroys it with the others.
        Make()->VirtualRedirectTransfer(generator);
        dynamic_array<uint8_t> bytes(kMemSerialization);
        bytes.assign(data.data(), data.data() + data.size());
        MemoryCacheReader source(bytes);
        SafeBinaryReader reader(0, kMemDefault);
        reader.Init(tree, source, 0, bytes.size());
        reader.TransferRoot(shader);
        reader.End();
    }

    std::vector<Object*> m_Created;
};

// Copies the whole range, so zero bytes inside the blob are kept and two blobs can be compared as
// strings.
std::string ObjectBlobText(const dynamic_array<uint8_t>& blob)
{
    return std::string(blob.begin(), blob.end());
}
} // namespace

TEST_F(ShaderObjectBlobTest, BothReadersUnpackTheRunningPlatformsBlob)
{
    // The two blobs differ in entry count, program type and text, so picking the wrong platform's
    // blob cannot pass the comparison below.
    const std::vector<uint8_t> gles = W::WritePlatformBlob(
        {W::WriteProgramEntry(ObjectBlobEntry(4, "vertex and fragment")), W::WriteProgramEntry(ObjectBlobEntry(4, "second"))});
    const std::vector<uint8_t> metal = W::WritePlatformBlob({W::WriteProgramEntry(ObjectBlobEntry(23, "metal"))});
    // One asset carries both platforms: 9 holds the OpenGL ES blob and 14 the Metal blob. The
    // cases below expect each renderer to get its own.
    const std::vector<uint8_t> bytes =
        W::WriteShaderObject("Test/Object", ObjectBlobParsedForm(), W::CompressPlatformBlobs({{9, gles}, {14, metal}}));

    const struct
    {
        int renderer;
        const std::vector<uint8_t>* blob;
    } cases[] = {{kGfxRendererOpenGLES3x, &gles}, {kGfxRendererMetal, &metal}};
    for (const auto& c : cases)
    {
        // The device must be in place before the read, because the blob is chosen for the running
        // platform while the shader loads.
        ObjectBlobDevice device(c.renderer);
        for (bool safe : {false, true})
        {
            Shader* shader = Make();
            LogCapture log;
            if (safe)
                ReadSafe(*shader, bytes);
            else
                ReadStreamed(*shader, bytes);
            EXPECT_EQ(log.Count(), 0u) << "renderer " << c.renderer << (safe ? " safe" : " streamed");
            EXPECT_STREQ(shader->GetName(), "Test/Object");
            EXPECT_TRUE(shader->IsShaderBaked());
            // The shader holds the blob decompressed, byte for byte as it was before
            // CompressPlatformBlobs.
            EXPECT_EQ(ObjectBlobText(shader->GetBlob()), std::string(c.blob->begin(), c.blob->end()))
                << "renderer " << c.renderer << (safe ? " safe" : " streamed");
        }
    }

    // On OpenGL ES the pass's vertex program becomes the variant of entry 0.
    ObjectBlobDevice device(kGfxRendererOpenGLES3x);
    Shader* shader = Make();
    ReadStreamed(*shader, bytes);
    ASSERT_NE(shader->GetParsedForm(), nullptr);
    const SerializedPass& pass = shader->GetParsedForm()->m_SubShaders[0].m_Passes[0];
    // The caller owns the sub-program that CreateFromBinaryData returns, hence the unique_ptr.
    std::unique_ptr<ShaderLab::SubProgram> variant(
        Shader::CreateFromBinaryData(pass.m_Programs[kProgramSlotVertex].m_SubPrograms[0], nullptr, shader));
    ASSERT_TRUE(variant);
    // Blob index 0 selects the first entry; index 1 would have given the text "second".
    EXPECT_EQ(std::string(variant->GetCode().begin(), variant->GetCode().end()), "vertex and fragment");
    EXPECT_EQ(variant->GetShaderName(), "Test/Object");
    EXPECT_EQ(variant->GetChannelAttribute(2), 1);
    EXPECT_EQ(variant->GetParameters().GetTextureParams().size(), 1u);
}

TEST_F(ShaderObjectBlobTest, LargeTablesAndBlobsLoadAsSmallOnes)
{
    // Program text LZ4 cannot shrink below a few kilobytes, and tables of
    // more platforms than a shader usually has: both readers give the
    // running platform's blob whole.
    std::string code;
    // A fixed seed makes the same text on every run. The top byte of the state picks one of 90
    // characters from '!' to 'z': the first step gives state 87628868, whose top byte is 5, so the
    // text starts with '&'.
    uint32_t state = 12345;
    for (int i = 0; i < 9000; ++i)
    {
        state = state * 1664525u + 1013904223u;
        code.push_back(char('!' + (state >> 24) % 90));
    }
    const std::vector<uint8_t> large = W::WritePlatformBlob({W::WriteProgramEntry(ObjectBlobEntry(4, code))});
    const std::vector<uint8_t> small = W::WritePlatformBlob({W::WriteProgramEntry(ObjectBlobEntry(4, "small"))});
    // With 0 the running platform is alone in the tables; with 40, platforms 100 to 139 come first
    // and platform 9 sits at index 40, so the lookup must search past the front and use that
    // entry's own offset and lengths.
    for (int others : {0, 40})
    {
        std::vector<std::pair<uint32_t, std::vector<uint8_t>>> platforms;
        for (int i = 0; i < others; ++i)
            platforms.push_back({uint32_t(100 + i), small});
        platforms.push_back({9, large});
        const W::PlatformTables tables = W::CompressPlatformBlobs(platforms);
        // Guards the test data itself: if the text compressed to 4096 bytes or fewer, the large
        // case would no longer be exercised.
        ASSERT_GT(tables.compressedBlob.size(), 4096u);
        const std::vector<uint8_t> bytes = W::WriteShaderObject("Test/Object", ObjectBlobParsedForm(), tables);
        ObjectBlobDevice device(kGfxRendererOpenGLES3x);
        for (bool safe : {false, true})
        {
            Shader* shader = Make();
            LogCapture log;
            if (safe)
                ReadSafe(*shader, bytes);
            else
                ReadStreamed(*shader, bytes);
            EXPECT_EQ(log.Count(), 0u) << others << (safe ? " safe" : " streamed");
            EXPECT_EQ(ObjectBlobText(shader->GetBlob()), std::string(large.begin(), large.end()))
                << others << (safe ? " safe" : " streamed");
            EXPECT_TRUE(shader->IsShaderBaked());
        }
    }
}

// A failed decompression costs the shader its blob but not its parsed form. Variants can still be
// asked for and come back without code, with a warning.
TEST_F(ShaderObjectBlobTest, ABadTableLeavesTheShaderWithoutProgramData)
{
    ObjectBlobDevice device(kGfxRendererOpenGLES3x);
    W::PlatformTables tables =
        W::CompressPlatformBlobs({{9, W::WritePlatformBlob({W::WriteProgramEntry(ObjectBlobEntry(4, "code"))})}});
    tables.decompressedLengths[0] += 8; // more than the entry decompresses to
    const std::vector<uint8_t> bytes = W::WriteShaderObject("Test/Object", ObjectBlobParsedForm(), tables);
    Shader* shader = Make();
    LogCapture log;
    ReadStreamed(*shader, bytes);
    // No partly decompressed data is kept, and the error names the shader.
    EXPECT_TRUE(shader->GetBlob().empty());
    EXPECT_TRUE(log.Contains(LogType_Error, "Shader 'Test/Object': its program blob did not decompress"));
    // Drops the load error, so that the count below covers the variant's creation alone.
    log.Clear();
    const SerializedPass& pass = shader->GetParsedForm()->m_SubShaders[0].m_Passes[0];
    std::unique_ptr<ShaderLab::SubProgram> variant(
        Shader::CreateFromBinaryData(pass.m_Programs[kProgramSlotVertex].m_SubPrograms[0], nullptr, shader));
    // Absent blob data still gives a sub-program, not null; callers that need code must look at
    // GetCode as well as the pointer.
    ASSERT_TRUE(variant);
    EXPECT_TRUE(variant->GetCode().empty());
    EXPECT_EQ(log.Count(LogType_Warning, "Failed to find expected binary shader data in 'Test/Object'."), 1u);
}

// Each variant of a pass is an OpenGL ES 3 sub-program in the vertex slot
// (its GLSL text holds both stages), and a Metal vertex sub-program beside
// it with a Metal fragment sub-program in the fragment slot; each device
// makes variants of its own programs from its platform's blob, and none of
// the other's.
TEST_F(ShaderObjectBlobTest, EveryBuiltinShaderLoadsWithItsPrograms)
{
    const std::vector<std::string> paths =
        W::ListShaderDescriptions(DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders");
    // An empty or misplaced folder would let the loops below pass without testing anything.
    ASSERT_GE(paths.size(), 6u);
    // The two loops share one body, so each shader file is tried on both renderers.
    for (const std::string& path : paths)
    for (int renderer : {int(kGfxRendererOpenGLES3x), int(kGfxRendererMetal)})
    {
        ObjectBlobDevice device(renderer);
        const bool metal = renderer == kGfxRendererMetal;
        W::ShaderDescription description;
        ASSERT_TRUE(W::ReadShaderDescription(path, description)) << path;
        // The bytes are built without regard to the renderer: the same asset must serve both
        // devices.
        const std::vector<uint8_t> bytes = W::BuildShaderObjectBytes(description);
        for (bool safe : {false, true})
        {
            Shader* shader = Make();
            LogCapture log;
            if (safe)
                ReadSafe(*shader, bytes);
            else
                ReadStreamed(*shader, bytes);
            // Stops the test here on a failed load, since the parsed form is dereferenced just
            // below.
            ASSERT_NE(shader->GetParsedForm(), nullptr);
            EXPECT_FALSE(shader->GetBlob().empty()) << description.name;
            const SerializedShader& parsed = *shader->GetParsedForm();
            EXPECT_EQ(parsed.m_Name, description.name.c_str());
            ASSERT_EQ(parsed.m_SubShaders.size(), description.subShaders.size()) << description.name;
            ASSERT_EQ(parsed.m_PropInfo.m_Props.size(), description.properties.size()) << description.name;
            for (size_t s = 0; s < parsed.m_SubShaders.size(); ++s)
            {
                const auto& passes = parsed.m_SubShaders[s].m_Passes;
                ASSERT_EQ(passes.size(), description.subShaders[s].passes.size()) << description.name;
                for (size_t p = 0; p < passes.size(); ++p)
                {
                    const auto& variants = description.subShaders[s].passes[p].variants;
                    const auto& vertexSubs = passes[p].m_Programs[kProgramSlotVertex].m_SubPrograms;
                    const auto& fragmentSubs = passes[p].m_Programs[kProgramSlotFragment].m_SubPrograms;
                    // The vertex slot holds an OpenGL ES and Metal pair for each variant and the
                    // fragment slot one Metal program. With 3 variants that is 6 and 3; variant 2
                    // then has its vertex programs at 4 and 5 and its fragment program at 2.
                    ASSERT_EQ(vertexSubs.size(), 2 * variants.size()) << description.name;
                    ASSERT_EQ(fragmentSubs.size(), variants.size()) << description.name;
                    EXPECT_EQ(passes[p].m_ProgramMask, (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment));
                    for (size_t v = 0; v < variants.size(); ++v)
                    {
                        const SerializedSubProgram& gles = vertexSubs[2 * v];
                        const SerializedSubProgram& metalVertex = vertexSubs[2 * v + 1];
                        const SerializedSubProgram& metalFragment = fragmentSubs[v];
                        EXPECT_EQ(gles.m_GpuProgramType, 4);
                        EXPECT_EQ(metalVertex.m_GpuProgramType, 23);
                        EXPECT_EQ(metalFragment.m_GpuProgramType, 24);
                        // All three are requested on either device. Programs of the other platform
                        // must come back null, and the empty log checked after the loops shows
                        // that this refusal is silent.
                        std::unique_ptr<ShaderLab::SubProgram> glesVariant(
                            Shader::CreateFromBinaryData(gles, nullptr, shader));
                        std::unique_ptr<ShaderLab::SubProgram> vertexVariant(
                            Shader::CreateFromBinaryData(metalVertex, nullptr, shader));
                        std::unique_ptr<ShaderLab::SubProgram> fragmentVariant(
                            Shader::CreateFromBinaryData(metalFragment, nullptr, shader));
                        EXPECT_EQ(bool(glesVariant), !metal) << description.name;
                        EXPECT_EQ(bool(vertexVariant), metal) << description.name;
                        EXPECT_EQ(bool(fragmentVariant), metal) << description.name;
                        if (!metal)
                        {
                            ASSERT_TRUE(glesVariant) << description.name;
                            // The GLSL text must come through the blob unchanged, exactly as the
                            // description gave it.
                            EXPECT_EQ(std::string(glesVariant->GetCode().begin(), glesVariant->GetCode().end()),
                                      variants[v].code)
                                << description.name << " pass " << p;
                            EXPECT_EQ(glesVariant->GetChannelAttribute(0), 0) << description.name;
                            // The checks after this concern Metal programs, whose pointers are
                            // null on this device.
                            continue;
                        }
                        ASSERT_TRUE(vertexVariant && fragmentVariant) << description.name;
                        // Metal programs carry their constant buffer, bound at
                        // buffer index 0, with the built-in matrices the GLSL
                        // text reads (kind 0: the world matrix); the position
                        // reaches attribute 0.
                        const std::string vertexCode(vertexVariant->GetCode().begin(), vertexVariant->GetCode().end());
                        EXPECT_NE(vertexCode.find("vertex Mtl_VertexOut xlatMtlMain("), std::string::npos)
                            << description.name;
                        const std::string fragmentCode(fragmentVariant->GetCode().begin(),
                                                       fragmentVariant->GetCode().end());
                        EXPECT_NE(fragmentCode.find("fragment Mtl_FragmentOut xlatMtlMain("), std::string::npos)
                            << description.name;
                        const GpuProgramParameters& vertexParameters = vertexVariant->GetParameters();
                        ASSERT_EQ(vertexParameters.GetConstantBuffers().size(), 1u) << description.name;
                        EXPECT_EQ(vertexParameters.GetConstantBuffers()[0].bindIndex, 0) << description.name;
                        // Shaders whose GLSL does not name the world matrix need no such
                        // parameter, so its index is checked just for those that do.
                        if (variants[v].code.find("hlslcc_mtx4x4dorod_ObjectToWorld") != std::string::npos)
                        {
                            EXPECT_GE(vertexParameters.GetBuiltinMatrixParam(0).index, 0) << description.name;
                        }
                        EXPECT_EQ(vertexVariant->GetChannelAttribute(0), 0) << description.name;
                        EXPECT_EQ(fragmentVariant->GetParameters().GetConstantBuffers()[0].bindIndex, 0)
                            << description.name;
                    }
                }
            }
            EXPECT_EQ(log.Count(), 0u) << description.name << (safe ? " safe" : " streamed") << " on renderer "
                                       << renderer;
        }
    }

    // The sprite shader's state: alpha blending without depth writes, in the
    // transparent queue.
    W::ShaderDescription sprites;
    // Uses the description directly: the parsed form is built in memory, without writing or
    // reading an asset.
    ASSERT_TRUE(W::ReadShaderDescription(DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Sprites-Default.shader", sprites));
    SerializedShader parsed;
    W::BuildSerializedShader(sprites, parsed);
    const SerializedPass& pass = parsed.m_SubShaders[0].m_Passes[0];
    // State values are held as floats, modes and switches included, so they are compared with
    // float constants.
    EXPECT_EQ(pass.m_State.rtBlend[0].srcBlend.val, 5.0f);
    EXPECT_EQ(pass.m_State.rtBlend[0].destBlend.val, 10.0f);
    EXPECT_EQ(pass.m_State.zWrite.val, 0.0f);
    EXPECT_EQ(pass.m_State.zTest.val, 4.0f);
    EXPECT_EQ(pass.m_State.culling.val, 0.0f);
    // Tags are stored as a map from name ID to value ID, so the value "Transparent" is looked up
    // in the same registry as the key "Queue".
    EXPECT_EQ(parsed.m_SubShaders[0].m_Tags.tags.at(GetShaderTagID("Queue")), GetShaderTagID("Transparent"));
}

TEST_F(ShaderObjectBlobTest, TheTextureLimitWarningIsLoggedOnce)
{
    ObjectBlobDevice device(kGfxRendererOpenGLES3x);
    // Set after the device is made and one below the 32 textures added later, so the test sits
    // just past the limit.
    GetGraphicsCaps().maxTextureParameters = 31;
    // A message already logged once in this process would be held back, and the count of 1 below
    // would fail.
    ClearLogStringOnceMessages();
    Shader* shader = Make();
    // No asset is read in this test, so the name that the warning prints is set by hand.
    shader->SetName("Test/Limits");
    SerializedSubProgram ssp;
    ssp.m_GpuProgramType = 4;
    for (int i = 0; i < 32; ++i)
    {
        TextureParameter& texture = ssp.m_TextureParams.emplace_back();
        texture.m_Name = ("_Tex" + std::to_string(i)).c_str();
        texture.m_Index = i;
        texture.m_Dim = 2;
    }
    LogCapture log;
    // Every attempt is refused with null, so there is nothing to delete, while the warning appears
    // for the first one alone.
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_EQ(Shader::CreateFromBinaryData(ssp, nullptr, shader), nullptr);
    EXPECT_EQ(log.Count(LogType_Warning, "Shader 'Test/Limits' uses 32 texture parameters, more than the 31 supported "
                                         "by the current graphics device."),
              1u);
    EXPECT_EQ(log.Count(), 1u);
    // The log entry carries the shader's instance ID, which ties the message to the object.
    EXPECT_EQ(log.Entries()[0].instanceID, shader->GetInstanceID());
}

TEST_F(ShaderObjectBlobTest, BuiltinRuntimeFormsHoldTheirProgramsPerStage)
{
    // The shader runtime's start-up installed the program code: passes get
    // real programs with every variant of the blob, the first one created;
    // on OpenGL ES the vertex program holds the fragment stage, on Metal
    // each stage has its own.
    for (int renderer : {int(kGfxRendererOpenGLES3x), int(kGfxRendererMetal)})
    {
    SCOPED_TRACE(renderer);
    const bool metal = renderer == kGfxRendererMetal;
    ProgramMakingDevice device(renderer);
    const std::vector<std::string> paths =
        W::ListShaderDescriptions(DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders");
    // Captures console text as well as log entries, so output that takes either route fails the
    // checks at the end.
    ConsoleCapture console;
    LogCapture log;
    for (const std::string& path : paths)
    {
        W::ShaderDescription description;
        ASSERT_TRUE(W::ReadShaderDescription(path, description)) << path;
        Shader* shader = Make();
        ReadStreamed(*shader, W::BuildShaderObjectBytes(description));
        // The device counts over all the shaders of this loop, so the difference from here gives
        // the programs of this shader.
        const int createdBefore = device.created;
        // Building the runtime form creates the passes' programs; everything checked below depends
        // on it.
        ASSERT_TRUE(shader->EnsureRuntimeForm()) << description.name;
        const ShaderLab::ParsedShader* form = shader->GetShaderLabShader();
        ASSERT_EQ(form->GetSubShaderCount(), int(description.subShaders.size())) << description.name;
        int passes = 0;
        for (int s = 0; s < form->GetSubShaderCount(); ++s)
        {
            const ShaderLab::SubShader& sub = form->GetSubShader(s);
            ASSERT_EQ(sub.GetPassCount(), int(description.subShaders[size_t(s)].passes.size())) << description.name;
            // The pass counter runs on across sub-shaders, as the total is compared with the
            // device's count afterwards.
            for (int p = 0; p < sub.GetPassCount(); ++p, ++passes)
            {
                const ShaderLab::ShaderState& state = sub.GetPass(p)->state;
                const ShaderLab::Program* vertex = state.GetProgram(ShaderLab::kShaderStageVertex);
                ASSERT_NE(vertex, nullptr) << description.name;
                EXPECT_EQ(vertex->GetStage(), int(ShaderLab::kShaderStageVertex));
                // All variants are present as sub-programs, though a GPU program is expected just
                // for the first; the count of created programs below confirms that the others
                // wait.
                EXPECT_EQ(vertex->GetSubProgramCount(),
                          int(description.subShaders[size_t(s)].passes[size_t(p)].variants.size()))
                    << description.name;
                EXPECT_NE(vertex->GetSubProgram(0)->GetGpuProgram(), nullptr) << description.name;
                const ShaderLab::Program* fragment = state.GetProgram(ShaderLab::kShaderStageFragment);
                if (metal)
                {
                    ASSERT_NE(fragment, nullptr) << description.name;
                    EXPECT_EQ(fragment->GetSubProgramCount(), vertex->GetSubProgramCount()) << description.name;
                    EXPECT_NE(fragment->GetSubProgram(0)->GetGpuProgram(), nullptr) << description.name;
                }
                else
                    EXPECT_EQ(fragment, nullptr) << description.name;
                EXPECT_FALSE(state.unsupported);
                EXPECT_TRUE(sub.GetPass(p)->IsSupported(description.name.c_str())) << description.name;
            }
        }
        // One program for each stage of each pass, however many variants there are: a shader with
        // 3 passes makes 3 on OpenGL ES and 6 on Metal.
        EXPECT_EQ(device.created - createdBefore, metal ? 2 * passes : passes) << description.name;
    }
    EXPECT_EQ(console.Text(), "");
    EXPECT_EQ(log.Count(), 0u);
    }
}
