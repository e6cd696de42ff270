// Programs whose variants are created by the OpenGL ES back end on Mesa's
// driver: a variant that does not compile is marked unsupported and the next
// best one is drawn with.
#include "Runtime/Shaders/ShaderLabProgram.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/Testing/ProgramTestingGLES.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>
#include <memory>

namespace
{
// Variants are built with this type and the fixture lists the same value as the only program type
// in the graphics caps, so the two uses have to change together.
const int32_t kProgramGLTestType = 4;

// Makes the base fixture's GL device both the current and the real device and installs the GLES
// program factory, so variants added to a Program go through the driver's compiler. The real
// device matters because a first variant that cannot run is only discarded on a real device.
class ShaderLabProgramGLTest : public ProgramTestGLES
{
protected:
    void SetUp() override
    {
        ProgramTestGLES::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the code below would go on to use a device that may not have been made.
        if (HasFatalFailure())
            return;
        BuiltinShaderParamNames::Initialize();
        InitializePropertyNameRegistry();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.gpuProgramTypes[0] = kProgramGLTestType;
        caps.gpuProgramTypeCount = 1;
        m_Device->SetRenderer(kGfxRendererOpenGLES3x);
        SetGfxDevice(m_Device.get());
        SetRealGfxDevice(m_Device.get());
        InstallGpuProgramFactoryGLES();
    }
    void TearDown() override
    {
        // Releasing the last reference destroys the program, which hands each variant to the
        // device, so this has to happen before the devices are cleared and the base fixture is
        // torn down.
        m_Program.reset();
        SetGpuProgramFactories(nullptr, nullptr);
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        ProgramTestGLES::TearDown();
    }

    // Returns an owning raw pointer that AddSubProgram is expected to take. The code size comes
    // from strlen, so the terminating zero is not part of the variant's code.
    ShaderLab::SubProgram* Variant(const char* glsl, const ShaderKeywordSet& keywords)
    {
        return new ShaderLab::SubProgram("GLProgramTest", kProgramGLTestType,
                                         reinterpret_cast<const uint8_t*>(glsl), std::strlen(glsl), &m_UsedNames,
                                         keywords);
    }

    // Variants keep a plain pointer to this list, so it must outlive them; being declared before
    // m_Program, it is also destroyed after it.
    GpuProgramNameList m_UsedNames{kMemShader};
    ShaderLab::ProgramHolder m_Program;
};
} // namespace

TEST_F(ShaderLabProgramGLTest, AVariantThatDoesNotCompileGivesWayToTheNextBest)
{
    ShaderKeywordSet broken;
    broken.Enable(20);
    m_Program.reset(ShaderLab::NewProgram(1, 1));
    // The order of these two calls matters: only the first variant offered is compiled on being
    // added. The broken one is therefore accepted uncompiled, which is why both are counted below.
    m_Program->AddSubProgram(Variant(kColouredQuadGLSL, ShaderKeywordSet()));
    m_Program->AddSubProgram(Variant(kSyntaxErrorGLSL, broken));
    ASSERT_EQ(m_Program->GetSubProgramCount(), 2);

    // The first variant was built at once, with what the driver reflected.
    ShaderLab::SubProgram* good = m_Program->GetSubProgram(0);
    ASSERT_NE(good->GetGpuProgram(), nullptr);
    EXPECT_TRUE(good->GetGpuProgram()->IsSupported());
    EXPECT_EQ(good->GetVertexInputMask(), (1u << kShaderChannelVertex) | (1u << kShaderChannelColor));
    // The source is freed once the GPU program exists.
    EXPECT_TRUE(good->GetCode().empty());
    EXPECT_EQ(m_Program->GetSubProgram(1)->GetGpuProgram(), nullptr);

    ShaderKeywordSet matched;
    int status = -1;
    {
        ConsoleCaptureGLES console;
        // For a request of keyword 20 the broken variant scores 1 (one match) and the plain one 0,
        // so the broken one is chosen and compiled here for the first time. The failing call still
        // returns that variant, not null; the status tells the caller it cannot be drawn with.
        EXPECT_EQ(m_Program->FindVariant(broken, &matched, &status), m_Program->GetSubProgram(1));
        EXPECT_TRUE(console.Contains("Note: Creation of internal variant of shader 'GLProgramTest' failed."));
    }
    EXPECT_EQ(status, ShaderLab::Program::kStatusUnsupported);
    EXPECT_EQ(matched, broken);
    ASSERT_NE(m_Program->GetSubProgram(1)->GetGpuProgram(), nullptr);
    EXPECT_FALSE(m_Program->GetSubProgram(1)->GetGpuProgram()->IsSupported());

    // The same request now skips the listed variant and settles for the plain one with score 0.
    // This works because the unsupported answer was not cached; a cached one would be returned
    // again.
    EXPECT_EQ(m_Program->FindVariant(broken, &matched, &status), good);
    EXPECT_EQ(status, ShaderLab::Program::kStatusOK);

    // The variants left unsupported are what removal drops.
    ShaderLab::ShaderKeywordSetList unsupported;
    m_Program->CollectUnsupportedVariants(unsupported);
    // Removal goes by keyword set and frees the broken variant, so pointers to it are dead from
    // here on, while good stays valid. It also empties the cache, so the last lookup below
    // searches afresh.
    m_Program->RemoveVariants(unsupported);
    ASSERT_EQ(m_Program->GetSubProgramCount(), 1);
    EXPECT_EQ(m_Program->GetSubProgram(0), good);
    EXPECT_EQ(m_Program->FindVariant(broken), good);
}

TEST_F(ShaderLabProgramGLTest, AFirstVariantThatDoesNotCompileIsNotKept)
{
    ShaderKeywordSet other;
    other.Enable(21);
    m_Program.reset(ShaderLab::NewProgram(1, 1));
    {
        ConsoleCaptureGLES console;
        m_Program->AddSubProgram(Variant(kVaryingMismatchGLSL, ShaderKeywordSet()));
    }
    // Not compiled on being added, although it becomes the only variant kept: the immediate build
    // goes to the first variant offered, not to the first one that survives.
    m_Program->AddSubProgram(Variant(kColouredQuadGLSL, other));
    ASSERT_EQ(m_Program->GetSubProgramCount(), 1);
    ShaderLab::ShaderKeywordSetList unsupported;
    m_Program->CollectUnsupportedVariants(unsupported);
    // The list holds one element, the set with no keywords; it is not an empty list.
    EXPECT_EQ(unsupported, ShaderLab::ShaderKeywordSetList{ShaderKeywordSet()});

    // The survivor is created when first chosen, even for a request that
    // lacks its keyword (it is the only variant left).
    ShaderLab::SubProgram* only = m_Program->GetSubProgram(0);
    EXPECT_EQ(only->GetGpuProgram(), nullptr);
    int status = -1;
    // The variant needs keyword 21, which the request lacks, so it scores -16 and still wins for
    // want of another. The request equals the unsupported set, but skipping goes by a variant's
    // keywords, not by the requested ones.
    EXPECT_EQ(m_Program->FindVariant(ShaderKeywordSet(), nullptr, &status), only);
    EXPECT_EQ(status, ShaderLab::Program::kStatusOK);
    ASSERT_NE(only->GetGpuProgram(), nullptr);
    EXPECT_TRUE(only->GetGpuProgram()->IsSupported());
}

namespace
{
// Borrowed pointers; the test that fills the map destroys the shaders.
std::map<std::string, Shader*> s_GLBuiltinShaders;
Shader* GLTestFindBuiltinShader(const char* name)
{
    const auto it = s_GLBuiltinShaders.find(name);
    return it != s_GLBuiltinShaders.end() ? it->second : nullptr;
}

// A shader object from a description, with its blob; the test destroys it.
Shader* GLTestShader(const ShaderAssetWriter::ShaderDescription& description)
{
    namespace W = ShaderAssetWriter;
    Shader* shader = static_cast<Shader*>(
        Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
    // The parsed form and the blob below come from the same description because the form's
    // variants are created from the blob's data.
    W::BuildSerializedShader(description, *shader->GetParsedForm());
    std::vector<std::vector<uint8_t>> entries;
    for (const W::ProgramEntry& entry : W::BuildProgramEntries(description))
        entries.push_back(W::WriteProgramEntry(entry));
    const std::vector<uint8_t> blob = W::WritePlatformBlob(entries);
    shader->GetBlob().assign(blob.data(), blob.data() + blob.size());
    shader->SetShaderIsBaked(true);
    return shader;
}
} // namespace

TEST_F(ShaderLabProgramGLTest, BuiltinShadersRunOnMesaAndOneThatDoesNotCompileDrawsAsTheErrorShader)
{
    namespace W = ShaderAssetWriter;
    StartEngineClassesForTests();
    // The initialised state outlives a single test, so an earlier one may already have set it up.
    if (!IsShaderLabInitialized())
        InitializeShaderLab();
    std::vector<Shader*> shaders;
    Shader::SetBuiltinShaderFinder(&GLTestFindBuiltinShader);
    W::ShaderDescription errorDescription;
    {
        ConsoleCapture console;
        for (const std::string& path :
             W::ListShaderDescriptions(DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders"))
        {
            W::ShaderDescription description;
            ASSERT_TRUE(W::ReadShaderDescription(path, description)) << path;
            Shader* shader = GLTestShader(description);
            shaders.push_back(shader);
            if (description.name == "Internal-ErrorShader.shader")
            {
                errorDescription = description;
                // Registered before its runtime form is built, so the finder can already return it
                // from then on.
                s_GLBuiltinShaders[description.name] = shader;
            }
            EXPECT_TRUE(shader->EnsureRuntimeForm()) << description.name;
            const ShaderLab::Program* vertex =
                shader->GetShaderLabShader()->GetSubShader(0).GetPass(0)->state.GetProgram(ShaderLab::kShaderStageVertex);
            ASSERT_NE(vertex, nullptr) << description.name;
            // No lookup is needed first, since adding a stage's first variant creates its GPU
            // program.
            ASSERT_NE(vertex->GetSubProgram(0)->GetGpuProgram(), nullptr) << description.name;
            EXPECT_TRUE(vertex->GetSubProgram(0)->GetGpuProgram()->IsSupported()) << description.name;
        }
        EXPECT_EQ(console.Text(), "");
    }
    // Also guards the indexing into the copied description's sub-shaders further down.
    ASSERT_FALSE(errorDescription.name.empty());
    Shader* error = Shader::GetErrorShader();
    ASSERT_NE(error, nullptr);
    ASSERT_EQ(error->GetShaderLabShader(), Shader::GetDefaultParsedShader());

    // The error shader's pass with GLSL the driver refuses: its only variant
    // is dropped, and the pass (no light mode) takes its sub-shader with it;
    // the shader draws with the error shader's form.
    W::ShaderDescription broken = errorDescription;
    broken.name = "Test/DoesNotCompile";
    broken.subShaders[0].passes[0].variants[0].code = kSyntaxErrorGLSL;
    Shader* shader = GLTestShader(broken);
    shaders.push_back(shader);
    {
        ConsoleCapture console;
        EXPECT_FALSE(shader->EnsureRuntimeForm());
        // Searched for as a substring, so other console output around it does not matter.
        EXPECT_NE(console.Text().find("WARNING: Shader Unsupported: 'Test/DoesNotCompile' - Pass '' has no vertex "
                                      "shader\nERROR: Shader Shader is not supported on this GPU (none of "
                                      "subshaders/fallbacks are suitable)WARNING: Shader Unsupported: "
                                      "'Test/DoesNotCompile' - Setting to default shader.\n"),
                  std::string::npos)
            << console.Text();
    }
    EXPECT_FALSE(shader->IsSupported());
    // The same form by pointer, not an equal copy.
    EXPECT_EQ(shader->GetShaderLabShader(), error->GetShaderLabShader());

    Shader::DeleteDefaultParsedShader();
    // The finder and its map are cleared before the shaders are destroyed, so no lookup can return
    // a dead object.
    Shader::SetBuiltinShaderFinder(nullptr);
    s_GLBuiltinShaders.clear();
    for (Shader* made : shaders)
        DestroySingleObject(made);
}
