// Materials: the saved-property operations, building from the shader's
// defaults, the getters' messages, keywords, tags, instantiation, the shared
// data's copy on write and its hashes, passes applied on the recording
// device, and the stored form read by both readers and written back.
#include "Runtime/Shaders/Material.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/SavedMaterialPropertiesTransfer.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderLabProgram.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Crc32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace ShaderLab;

namespace
{
// Turns a property name into the index that the sheets and the saved maps use as their key. A name
// is registered when it is first seen, so the order of first calls decides how the indices
// compare. The tests on sorting depend on this: they ask for names in reverse order on purpose.
int32_t Id(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property.index;
}

// ---- Saved properties ---------------------------------------------------------

class SavedMaterialPropertiesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
};

TEST_F(SavedMaterialPropertiesTest, AssignWritesOnlyWhatTheSheetDeclaresWithThatType)
{
    // The sheet plays the part of the shader's declarations: one float, one vector and one
    // texture. "_Glossiness" is left out, so the assignment has a saved value with nowhere to go.
    ShaderPropertySheet sheet(kMemShader);
    sheet.SetFloat(Id("_Cutoff"), 0, 0.5f);
    const float black[4] = {0, 0, 0, 0};
    sheet.SetVector(Id("_Color"), black);
    // Adding the texture also gives the sheet a companion vector "_MainTex_ST"; the check at the
    // end finds it although nothing here adds it by name.
    sheet.AddTextureProperty(TexturePropertyName(Id("_MainTex")), nullptr);

    DorodPropertySheet saved;
    saved.GetFloat(Id("_Cutoff")) = 0.25f;
    saved.GetFloat(Id("_Glossiness")) = 0.75f;
    // A colour saved under a float's name is not a float.
    saved.GetColor(Id("_Cutoff")) = ColorRGBAf(9, 9, 9, 9);
    saved.GetColor(Id("_Color")) = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    // Scale and offset reach the sheet packed in one vector, scale first: (2, 3) and (0.5, 0.25)
    // become "_MainTex_ST" = (2, 3, 0.5, 0.25).
    saved.GetTexEnv(Id("_MainTex")).m_Scale = Vector2f(2, 3);
    saved.GetTexEnv(Id("_MainTex")).m_Offset = Vector2f(0.5f, 0.25f);
    saved.AssignDefinedPropertiesTo(sheet);

    EXPECT_EQ(sheet.GetFloatAt(sheet.FindPropertyIndex(Id("_Cutoff"), kShaderPropFloat)), 0.25f);
    // A saved value without a declaration is skipped, not added to the sheet. It also stays in the
    // saved map, so it is not lost if a later shader declares it.
    EXPECT_EQ(sheet.FindPropertyIndex(Id("_Glossiness"), kShaderPropFloat), -1);
    EXPECT_EQ(saved.m_Floats.at(Id("_Glossiness")), 0.75f);
    float color[4];
    sheet.GetVectorAt(sheet.FindPropertyIndex(Id("_Color"), kShaderPropVector), color);
    EXPECT_EQ(color[2], 0.3f);
    // The lookup goes by name and type together. The colour saved as "_Cutoff" has neither
    // overwritten the float nor created a vector of that name.
    EXPECT_EQ(sheet.FindPropertyIndex(Id("_Cutoff"), kShaderPropVector), -1);
    float st[4];
    std::memcpy(st, sheet.GetValueData(sheet.FindPropertyIndex(Id("_MainTex_ST"), kShaderPropVector)), 16);
    EXPECT_EQ(st[0], 2.0f);
    EXPECT_EQ(st[1], 3.0f);
    EXPECT_EQ(st[2], 0.5f);
    EXPECT_EQ(st[3], 0.25f);
}

TEST_F(SavedMaterialPropertiesTest, NewShaderPropertiesAreAddedOnceWithTheirDefaults)
{
    ShaderPropertySheet sheet(kMemShader);
    const float white[4] = {1, 1, 1, 1};
    sheet.SetVector(Id("_Color"), white);
    sheet.SetFloat(Id("_Cutoff"), 0, 0.5f);
    sheet.AddTextureProperty(TexturePropertyName(Id("_MainTex")), nullptr);
    const float scale[2] = {2, 2}, offset[2] = {0.5f, 0};
    // Only "_MainTex" gets its own scale and offset. "_BumpMap" keeps the sheet's defaults, so the
    // two textures show both sources: (2, 2) with (0.5, 0) against scale 1 with offset 0.
    sheet.SetTextureScaleOffsetByName(TexturePropertyName(Id("_MainTex")), scale, offset);
    sheet.AddTextureProperty(TexturePropertyName(Id("_BumpMap")), nullptr);

    DorodPropertySheet saved;
    saved.GetFloat(Id("_Cutoff")) = 0.1f;
    // The result tells whether anything was added. The first call adds "_Color" and both textures
    // but leaves the saved "_Cutoff" at 0.1 instead of the sheet's 0.5; the second finds every
    // name present and returns false.
    EXPECT_TRUE(saved.AddNewShaderProperties(sheet));
    EXPECT_FALSE(saved.AddNewShaderProperties(sheet));

    EXPECT_EQ(saved.m_Floats.at(Id("_Cutoff")), 0.1f); // kept
    ASSERT_EQ(saved.m_Colors.size(), 1u);               // no companion vectors
    EXPECT_EQ(saved.m_Colors.at(Id("_Color")).a, 1.0f);
    const DorodTexEnv& main = saved.m_TexEnvs.at(Id("_MainTex"));
    EXPECT_EQ(main.m_Scale.x, 2.0f);
    EXPECT_EQ(main.m_Offset.x, 0.5f);
    EXPECT_EQ(main.m_Offset.y, 0.0f);
    EXPECT_EQ(main.m_Texture.id, kInstanceIDNone);
    const DorodTexEnv& bump = saved.m_TexEnvs.at(Id("_BumpMap"));
    EXPECT_EQ(bump.m_Scale.y, 1.0f);
    EXPECT_EQ(bump.m_Offset.x, 0.0f);
}

TEST_F(SavedMaterialPropertiesTest, MissingEntriesComeFromTheOtherAndSortingFollowsTheNames)
{
    // Interned in the reverse of name order.
    const int32_t b = Id("_SortB"), a = Id("_SortA");
    DorodPropertySheet saved;
    saved.GetFloat(b) = 2;
    DorodPropertySheet other;
    other.GetFloat(b) = 20;
    other.GetFloat(a) = 10;
    other.GetColor(a) = ColorRGBAf(1, 2, 3, 4);
    other.GetTexEnv(a).m_Scale = Vector2f(5, 5);
    // Merging fills gaps and never overwrites: "_SortB" keeps 2 although the other sheet has 20,
    // while "_SortA" is missing and takes 10. Colours and textures follow the same rule.
    saved.AddMissingFrom(other);
    EXPECT_EQ(saved.m_Floats.at(b), 2.0f);
    EXPECT_EQ(saved.m_Floats.at(a), 10.0f);
    EXPECT_EQ(saved.m_Colors.at(a).b, 3.0f);
    EXPECT_EQ(saved.m_TexEnvs.at(a).m_Scale.x, 5.0f);

    // The maps are keyed by index, and these indices can run against the alphabet, so a plain walk
    // of the map would not give name order. The sorted list compares the name text, which puts
    // "_SortA" first.
    const auto sorted = saved.SortedFloats();
    ASSERT_EQ(sorted.size(), 2u);
    EXPECT_EQ(sorted[0].first, a);
    EXPECT_EQ(sorted[1].first, b);
    // The inserting getters' defaults.
    DorodPropertySheet fresh;
    EXPECT_EQ(fresh.GetColor(a).a, 0.0f);
    EXPECT_EQ(fresh.GetTexEnv(a).m_Scale.x, 1.0f);
    EXPECT_EQ(fresh.GetFloat(a), 0.0f);
}

// ---- Materials over shaders with runtime forms --------------------------------

class MaterialFakeProgram : public GpuProgram
{
};

// Ignores the code bytes and hands back an empty program, so passes can be applied without a real
// compiler or driver.
GpuProgram* MaterialFakeFactory(int, const uint8_t*, size_t, GpuProgramCreateInfo&)
{
    return new MaterialFakeProgram();
}

// Replaces the service that turns a serialized program into a runtime one. The serialized input is
// not looked at: stage 1 gets the two bytes "vs", any other stage "fs", with the length passed as
// 2 so the terminator is left out. The type 4 given to the sub-program is the one that SetUp lists
// in the graphics caps; the two have to agree.
Program* MaterialProgram(const SerializedProgram&, int stage, int32_t, GpuProgramNameList*, const Shader*)
{
    Program* program = NewProgram(stage, 1, 1);
    const char* code = stage == 1 ? "vs" : "fs";
    SubProgram* sub = new SubProgram("MaterialShader", 4, reinterpret_cast<const uint8_t*>(code), 2, nullptr,
                                     ShaderKeywordSet());
    sub->GetParameters().Finalize();
    program->AddSubProgram(sub);
    return program;
}

// The shader that MaterialFindBuiltin returns for the error shader's name. It stays null unless a
// test sets it, and since a static outlives the fixture, TearDown has to clear it.
Shader* s_MaterialErrorShader = nullptr;
Shader* MaterialFindBuiltin(const char* name)
{
    return std::string(name) == "Internal-ErrorShader.shader" ? s_MaterialErrorShader : nullptr;
}

// Builds one declared property. Types that need fewer than four numbers use the first and leave
// the rest at 0, so Property("_ZWrite", kSerializedPropertyFloat, 1) has the default (1, 0, 0, 0).
SerializedProperty Property(const char* name, int type, float x, float y = 0, float z = 0, float w = 0)
{
    SerializedProperty p;
    p.m_Name = name;
    p.m_Type = type;
    p.m_DefValue[0] = x;
    p.m_DefValue[1] = y;
    p.m_DefValue[2] = z;
    p.m_DefValue[3] = w;
    return p;
}

// A null device that reports an OpenGL ES renderer and keeps the depth
// state it was last given.
class MaterialInnerDevice : public GfxDeviceNull
{
public:
    MaterialInnerDevice() { m_Renderer = kGfxRendererOpenGLES3x; }
    // Keeps the pointer and not a copy of the state. Tests compare these pointers to tell whether
    // two passes used the same state object, so they must not be replaced by a comparison of
    // contents.
    void SetDepthState(const DeviceDepthState* state) override { lastDepth = state; }
    const DeviceDepthState* lastDepth = nullptr;
};

// Surrounds each test with a complete fake renderer: fake programs, fixed graphics caps and a
// recording device over a null device. All of it is global state, so whatever SetUp changes must
// be put back in TearDown, or later tests would inherit it.
class MaterialTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        // The transfer fixture derives from this one and runs the same suite setup again, so the
        // initialization has to be guarded against a second call in one process.
        if (!IsShaderLabInitialized())
            InitializeShaderLab();
    }
    void SetUp() override
    {
        InstallProgramServices();
        // Starts from a copy of the installed services and replaces only the creation of programs,
        // so the other services keep their normal behaviour.
        ProgramServices services = GetProgramServices();
        services.create = &MaterialProgram;
        SetProgramServices(&services);
        // The caps are one global structure reached by reference. The whole structure is copied
        // before the first change, so TearDown can restore it without knowing which fields were
        // touched.
        m_SavedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.gpuProgramTypes[0] = 4;
        caps.gpuProgramTypeCount = 1;
        caps.activeTier = 1;
        caps.supportedShaderRequirements = 0x3;
        // The recording device is what the rendering code talks to; it passes the calls on to
        // m_Inner. That is why a test can apply a pass through m_Device and then read
        // m_Inner.lastDepth.
        SetRealGfxDevice(&m_Inner);
        SetGfxDevice(&m_Device);
        SetGpuProgramFactories(&MaterialFakeFactory, nullptr);
        m_Context.jobifiedRendering = false;
    }
    void TearDown() override
    {
        // The objects go first, while the error shader finder, the devices and the program
        // services are still installed. Destroying a shader makes its materials look for the error
        // shader, so removing the finder earlier would change what happens here.
        for (Object* object : m_Created)
            DestroySingleObject(object);
        Shader::DeleteDefaultParsedShader();
        Shader::SetBuiltinShaderFinder(nullptr);
        s_MaterialErrorShader = nullptr;
        SetMaterialTextureResolver(nullptr);
        SetGpuProgramFactories(nullptr, nullptr);
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        InstallProgramServices();
    }

    // A shader of one pass whose depth writes come from "_ZWrite", with the
    // floats "_ZWrite" (1) and "_Glossiness" (0.5), the colour "_Color"
    // (white) and the texture "_MainTex". Without buildForm the shader is
    // left as while it loads: no runtime form yet.
    Shader* MakeShader(const char* name, bool buildForm = true)
    {
        SerializedShader serialized;
        serialized.m_Name = name;
        // "_Glossiness" is declared as a range and "_ZWrite" as a plain float, yet both end up
        // among a material's saved floats. A change to these defaults has to be carried over to
        // the tests that expect 0.5 and white.
        serialized.m_PropInfo.m_Props.push_back(Property("_ZWrite", kSerializedPropertyFloat, 1));
        serialized.m_PropInfo.m_Props.push_back(Property("_Glossiness", kSerializedPropertyRange, 0.5f));
        serialized.m_PropInfo.m_Props.push_back(Property("_Color", kSerializedPropertyVector, 1, 1, 1, 1));
        SerializedProperty texture = Property("_MainTex", kSerializedPropertyTexture, 0);
        texture.m_DefTexture.m_DefaultName = "white";
        texture.m_DefTexture.m_TexDim = 2;
        serialized.m_PropInfo.m_Props.push_back(texture);
        SerializedPass pass;
        pass.m_Type = kPassTypeNormal;
        pass.m_State.zClip.val = 1.0f;
        pass.m_State.zWrite = SerializedShaderFloatValue(1.0f);
        // The name ties the depth write flag to a material property. It is what makes "_ZWrite" a
        // render-state property: setting it changes the state key and marks the hashes stale,
        // while "_Glossiness" and "_Color" do neither.
        pass.m_State.zWrite.name = Id("_ZWrite");
        pass.m_State.stencilReadMask.val = pass.m_State.stencilWriteMask.val = 255.0f;
        pass.m_State.stencilOp.comp.val = pass.m_State.stencilOpFront.comp.val =
            pass.m_State.stencilOpBack.comp.val = 8.0f;
        // The mask and the sub-program lists have to name the same two slots. The sub-programs can
        // stay empty because MaterialProgram never reads the serialized data it is given.
        pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
        pass.m_Programs[kProgramSlotVertex].m_SubPrograms.resize(1);
        pass.m_Programs[kProgramSlotFragment].m_SubPrograms.resize(1);
        SerializedSubShader sub;
        sub.m_Passes.push_back(pass);
        serialized.m_SubShaders.push_back(sub);

        Shader* shader = static_cast<Shader*>(
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
        // Registered before anything can fail, so the shader is destroyed even when a check below
        // reports an error.
        m_Created.push_back(shader);
        *shader->GetParsedForm() = serialized;
        shader->SetShaderIsBaked(true);
        // Building the form at once is the usual case. The other branch only awakes the shader,
        // which leaves GetShaderLabShader null until a test calls EnsureRuntimeForm itself.
        if (buildForm)
            EXPECT_TRUE(shader->EnsureRuntimeForm());
        else
            shader->AwakeOnLoadingThread();
        return shader;
    }
    // Hands the material to TearDown for destruction and returns it, so creation can be wrapped in
    // one expression. Pass each material only once, because an entry listed twice would be
    // destroyed twice.
    Material* Track(Material* material)
    {
        m_Created.push_back(material);
        return material;
    }
    Material* MakeMaterial(Shader* shader) { return Track(Material::CreateMaterial(shader, 0)); }

    // Members are constructed in the order they are declared, and m_Device is built over m_Inner,
    // so m_Inner has to stay above it.
    MaterialInnerDevice m_Inner;
    GfxDeviceRecording m_Device{m_Inner};
    GlobalShaderState m_Context{kMemShader};
    // Holds the shaders and materials that TearDown destroys. A test that destroys one of them
    // itself must erase it from here first.
    std::vector<Object*> m_Created;
    GraphicsCaps m_SavedCaps;
};

TEST_F(MaterialTest, ANewMaterialIsBuiltFromTheShaderDefaults)
{
    Material* material = MakeMaterial(MakeShader("Test/Built"));
    ASSERT_TRUE(material->IsBuilt());
    EXPECT_EQ(material->GetFloat(Id("_Glossiness")), 0.5f);
    EXPECT_EQ(material->GetColor(Id("_Color")).g, 1.0f);
    EXPECT_TRUE(material->HasProperty(Id("_MainTex")));
    // Two floats are saved: "_ZWrite" and "_Glossiness", since a range is stored as a float.
    EXPECT_EQ(material->GetSavedProperties().m_Floats.size(), 2u);
    EXPECT_EQ(material->GetSavedProperties().m_Colors.size(), 1u); // not the texture's companions
    EXPECT_EQ(material->GetSavedProperties().m_TexEnvs.size(), 1u);
    EXPECT_STREQ(material->GetName(), "Test/Built");
    EXPECT_EQ(material->GetCustomRenderQueue(), -1);
    EXPECT_EQ(material->GetLightmapFlags(), 4u);
    EXPECT_EQ(material->GetSharedMaterialData()->materialID, material->GetInstanceID());
    // The memory figure includes the built property sheet. Dropping the sheet must make it
    // smaller, which shows that invalidating releases the storage and does not just set a flag.
    const uint64_t built = material->GetRuntimeMemoryBytes();
    material->InvalidateBuiltProperties();
    EXPECT_LT(material->GetRuntimeMemoryBytes(), built);
}

TEST_F(MaterialTest, WithoutShaderTheErrorShaderIsUsedAndNothingIsReported)
{
    Shader* error = MakeShader("Hidden/Error");
    s_MaterialErrorShader = error;
    Shader::SetBuiltinShaderFinder(&MaterialFindBuiltin);
    ASSERT_EQ(Shader::GetErrorShader(), error);

    // The capture starts only after the shader is set up, so it counts nothing but what the
    // material itself logs.
    LogCapture log;
    Material* material = MakeMaterial(nullptr);
    EXPECT_EQ(material->GetShader(), error);
    EXPECT_TRUE(material->IsBuilt());
    // The same reads on a material with an ordinary shader each log an error, as the next test
    // shows. While the error shader is in use they return the default quietly, so one broken
    // shader does not flood the log with follow-up messages.
    EXPECT_EQ(material->GetFloat(Id("_Missing")), 0.0f);
    float st[4];
    material->GetTextureScaleAndOffset(Id("_Missing"), st);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(MaterialTest, MissingPropertiesAreReportedWithTheirDefaults)
{
    Material* material = MakeMaterial(MakeShader("Test/Messages"));
    LogCapture log;
    EXPECT_EQ(material->GetFloat(Id("_Nope")), 0.0f);
    const ColorRGBAf color = material->GetColor(Id("_Nope"));
    EXPECT_EQ(color.a, 0.0f);
    EXPECT_EQ(material->GetTextureInstanceID(Id("_Nope")), kInstanceIDNone);
    float st[4] = {};
    material->GetTextureScaleAndOffset(Id("_Nope"), st);
    EXPECT_EQ(st[0], 1.0f);
    EXPECT_EQ(st[1], 1.0f);
    EXPECT_EQ(st[2], 0.0f);
    EXPECT_EQ(st[3], 0.0f);
    EXPECT_EQ(log.Count(LogType_Error, "Material doesn't have a float or range property '_Nope'"), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "Material doesn't have a color property '_Nope'"), 1u);
    // Two messages, because both the instance ID getter and the scale and offset getter look for
    // the texture. With one for the float and one for the colour this gives the total of 4 below.
    EXPECT_EQ(log.Count(LogType_Error, "Material doesn't have a texture property '_Nope'"), 2u);
    ASSERT_EQ(log.Count(), 4u);
    // The message carries the material's instance ID, so the log entry can be traced to the object
    // it came from.
    EXPECT_EQ(log.Entries()[0].instanceID, int32_t(material->GetInstanceID()));

    // A texture the sheet holds: its "_ST" vector.
    material->SetTextureScaleAndOffset(Id("_MainTex"), Vector2f(2, 4), Vector2f(0.5f, 0.25f));
    // Reads back (2, 4, 0.5, 0.25): index 1 is the scale's y and index 3 the offset's y. The
    // setter has to update the sheet and the saved entry together, or a rebuild would bring back
    // the old scale.
    material->GetTextureScaleAndOffset(Id("_MainTex"), st);
    EXPECT_EQ(st[1], 4.0f);
    EXPECT_EQ(st[3], 0.25f);
    EXPECT_EQ(material->GetSavedProperties().m_TexEnvs.at(Id("_MainTex")).m_Scale.y, 4.0f);
}

TEST_F(MaterialTest, SetFloatOnAnUnbuiltMaterialSurvivesARebuildAndASave)
{
    Shader* shader = MakeShader("Test/Unbuilt");
    Material* material = MakeMaterial(shader);
    // As read from a file that lacked the property: unbuilt, not saved.
    material->GetSavedProperties().m_Floats.erase(Id("_Glossiness"));
    material->GetSavedProperties().m_Colors.erase(Id("_Color"));
    // Erasing the saved entries does not touch a sheet that is already built. Only after this call
    // is the material really without the two values.
    material->InvalidateBuiltProperties();
    ASSERT_FALSE(material->IsBuilt());

    // There is no sheet to write to at this point and no saved entry to update, so the setter has
    // to create the saved entry. Otherwise the value would vanish when the sheet is built later.
    material->SetFloat(Id("_Glossiness"), 0.75f);
    material->SetColor(Id("_Color"), ColorRGBAf(0.25f, 0, 0, 1));
    EXPECT_EQ(material->GetSavedProperties().m_Floats.at(Id("_Glossiness")), 0.75f);
    EXPECT_EQ(material->GetSavedProperties().m_Colors.at(Id("_Color")).r, 0.25f);

    // Forces the next getter to build the sheet again. The results 0.75 and 0.25 differ from the
    // shader's defaults, 0.5 and 1, so they can only come from the saved values.
    material->InvalidateBuiltProperties();
    EXPECT_EQ(material->GetFloat(Id("_Glossiness")), 0.75f);
    EXPECT_EQ(material->GetColor(Id("_Color")).r, 0.25f);

    Material* copy = Track(Material::CreateEmpty(4, kMemMaterial));
    // Writing and reading back shows that the values are part of the stored form too and not just
    // of this object.
    ReadStreamed(*copy, WriteStreamed(*material));
    copy->AwakeAfterLoad(0);
    EXPECT_EQ(copy->GetFloat(Id("_Glossiness")), 0.75f);
    EXPECT_EQ(copy->GetColor(Id("_Color")).r, 0.25f);
}

// The textures the resolver knows: instance ID 9001 is texture 77.
bool MaterialTestResolveTexture(InstanceID id, ShaderTextureSource& source)
{
    if (id != InstanceID(9001))
        return false;
    source.textureID = source.resolvedTextureID = TextureID(77);
    return true;
}

TEST_F(MaterialTest, ATextureSetBeforeTheShaderFormExistsIsBoundOnceItIsBuilt)
{
    SetMaterialTextureResolver(&MaterialTestResolveTexture);
    Shader* shader = MakeShader("Test/Loading", false);
    ASSERT_EQ(shader->GetShaderLabShader(), nullptr);
    Material* material = MakeMaterial(shader);
    ASSERT_FALSE(material->IsBuilt());
    ShaderTextureSource source;
    // The resolver is called by hand to fill the source that SetTexture receives. Later it runs a
    // second time through the material, when only the saved instance ID is left to go by.
    MaterialTestResolveTexture(InstanceID(9001), source);
    material->SetTexture(Id("_MainTex"), InstanceID(9001), &source);
    // Setting no texture under a name that has no entry must not create one, or the saved data
    // would gain empty entries.
    material->SetTexture(Id("_NoneSet"), kInstanceIDNone);
    EXPECT_EQ(material->GetSavedProperties().m_TexEnvs.count(Id("_NoneSet")), 0u);

    ASSERT_TRUE(shader->EnsureRuntimeForm());
    // Applying the pass builds the material on demand, now that the shader has its form. During
    // that build the saved instance ID 9001 is resolved to texture 77, which the sheet check below
    // reads back.
    EXPECT_GE(material->SetPass(0, m_Context), 0);
    ASSERT_TRUE(material->IsBuilt());
    EXPECT_EQ(material->GetTextureInstanceID(Id("_MainTex")), InstanceID(9001));
    const ShaderPropertySheet& sheet = material->GetSharedMaterialData()->properties;
    const int texture = sheet.FindPropertyIndex(Id("_MainTex"), kShaderPropTexture);
    ASSERT_GE(texture, 0);
    ShaderTextureValue value;
    // The sheet returns values as raw bytes, so the structure is copied out instead of being read
    // through a cast pointer.
    std::memcpy(&value, sheet.GetValueData(texture), sizeof(value));
    EXPECT_EQ(value.textureID.m_ID, 77u);
    // The saved entry has the plain scale and offset.
    const DorodTexEnv& saved = material->GetSavedProperties().m_TexEnvs.at(Id("_MainTex"));
    EXPECT_EQ(saved.m_Scale.x, 1.0f);
    EXPECT_EQ(saved.m_Offset.y, 0.0f);
}

TEST_F(MaterialTest, KeywordTogglesThatChangeNothingLeaveTheHashesCurrent)
{
    Material* material = MakeMaterial(MakeShader("Test/Keywords"));
    material->EnableKeyword("MAT_B");
    material->EnableKeyword("MAT_A");
    // The keywords were enabled as B, then A. The string comes back in name order, so the order of
    // the calls does not show.
    EXPECT_EQ(material->GetShaderKeywords(), "MAT_A MAT_B");
    EXPECT_EQ(material->TryAcquireSharedMaterialData(), nullptr); // stale
    // TryAcquire refuses stale data by returning null, while Acquire brings the hashes up to date.
    // Each successful acquire takes a reference that has to be released, even when the data itself
    // is not needed.
    material->AcquireSharedMaterialData()->Release();

    struct Case
    {
        bool enable;
        const char* keyword;
        bool marks;
    };
    // The rows depend on each other. "MAT_A" and "MAT_B" are on at the start, so enabling A and
    // disabling C change nothing; disabling B is a real change, and only because of it is enabling
    // B in the last row a change as well.
    const Case cases[] = {{true, "MAT_A", false}, {false, "MAT_C", false}, {false, "MAT_B", true}, {true, "MAT_B", true}};
    for (const Case& c : cases)
    {
        if (c.enable)
            material->EnableKeyword(c.keyword);
        else
            material->DisableKeyword(c.keyword);
        SharedMaterialData* data = material->TryAcquireSharedMaterialData();
        EXPECT_EQ(data == nullptr, c.marks) << c.keyword;
        if (data != nullptr)
            data->Release();
        // Makes the hashes current again before the next row. Without it, a row that marks them
        // would make the following one look as if it had marked them too.
        material->AcquireSharedMaterialData()->Release();
    }
    EXPECT_TRUE(material->IsKeywordEnabled("MAT_B"));
    EXPECT_EQ(material->GetShaderKeywords(), "MAT_A MAT_B");
}

TEST_F(MaterialTest, TagOverridesAndShaderAssignment)
{
    Shader* shader = MakeShader("Test/Tags");
    Material* material = MakeMaterial(shader);
    const ShaderTagID queueTag = GetShaderTagID("MatQueue");
    material->SetTag(queueTag, GetShaderTagID("Late"));
    // This override is there for the end of the test: assigning another shader has to remove it.
    material->SetTag(gShaderTagRenderType, GetShaderTagID("Opaque"));
    EXPECT_EQ(material->GetTag(queueTag), GetShaderTagID("Late"));
    material->SetTag(queueTag, GetShaderTagID("Later"));
    EXPECT_EQ(material->GetTag(queueTag), GetShaderTagID("Later"));
    material->SetTag(queueTag, GetShaderTagID(""));
    EXPECT_EQ(material->GetTag(queueTag), 0);

    material->SetCustomRenderQueue(3000);
    // Assigning a shader resets what was overridden for the old one: the custom queue goes from
    // 3000 back to -1 and the render type tag is gone.
    material->SetShader(MakeShader("Test/Other"));
    EXPECT_EQ(material->GetCustomRenderQueue(), -1);
    EXPECT_EQ(material->GetTag(gShaderTagRenderType), 0);
}

TEST_F(MaterialTest, InstancesAreMadeOncePerRenderer)
{
    Material* material = MakeMaterial(MakeShader("Test/Instances"));
    material->SetName("M");
    material->SetFloat(Id("_Glossiness"), 0.25f);
    material->EnableKeyword("MAT_INST");
    // Only the instance ID of the owner is used here, so plain empty materials can stand in for
    // renderers.
    Material* rendererA = Track(Material::CreateEmpty(4, kMemMaterial));
    Material* rendererB = Track(Material::CreateEmpty(4, kMemMaterial));

    // The first request by a renderer makes a copy that records the renderer as its owner. It
    // carries the values and keywords along but has shared data of its own, so editing the copy
    // cannot reach the source.
    Material* copy = Track(Material::GetInstantiatedMaterial(material, *rendererA, false));
    ASSERT_NE(copy, material);
    EXPECT_STREQ(copy->GetName(), "M (Instance)");
    EXPECT_EQ(copy->GetOwner(), rendererA->GetInstanceID());
    EXPECT_EQ(copy->GetFloat(Id("_Glossiness")), 0.25f);
    EXPECT_TRUE(copy->IsKeywordEnabled("MAT_INST"));
    EXPECT_EQ(copy->GetSharedMaterialData()->materialID, copy->GetInstanceID());
    EXPECT_NE(copy->GetSharedMaterialData(), material->GetSharedMaterialData());

    // The owner asking again gets the same object back. This result is not tracked: it is already
    // in m_Created and would be destroyed twice.
    EXPECT_EQ(Material::GetInstantiatedMaterial(copy, *rendererA, false), copy);
    // A material owned by one renderer is copied when another asks for it. The suffix is added to
    // the name of the copy, which is why it appears twice.
    Material* again = Track(Material::GetInstantiatedMaterial(copy, *rendererB, false));
    EXPECT_STREQ(again->GetName(), "M (Instance) (Instance)");
}

TEST_F(MaterialTest, AHeldSnapshotIsNeverWrittenAndStaleDataIsRefused)
{
    Material* material = MakeMaterial(MakeShader("Test/Snapshot"));
    // Plays a render job that keeps a reference while the material goes on changing.
    SharedMaterialData* job = material->AcquireSharedMaterialData();
    const int gloss = job->properties.FindPropertyIndex(Id("_Glossiness"), kShaderPropFloat);
    material->SetFloat(Id("_Glossiness"), 0.9f);
    // The write found the data in use by someone else and went to a new copy. The job still reads
    // the shader's default 0.5, and the next acquire returns a different object holding 0.9.
    EXPECT_EQ(job->properties.GetFloatAt(gloss), 0.5f);
    SharedMaterialData* next = material->AcquireSharedMaterialData();
    EXPECT_NE(next, job);
    // The index is looked up again because it belongs to one sheet; the one found in the job's
    // snapshot is not assumed to fit the copy.
    EXPECT_EQ(next->properties.GetFloatAt(next->properties.FindPropertyIndex(Id("_Glossiness"), kShaderPropFloat)),
              0.9f);
    next->Release();
    job->Release();

    // A render-state property marks the hashes stale; a plain one does not.
    material->SetFloat(Id("_Glossiness"), 0.1f);
    SharedMaterialData* ready = material->TryAcquireSharedMaterialData();
    ASSERT_NE(ready, nullptr);
    ready->Release();
    material->SetFloat(Id("_ZWrite"), 0.0f);
    EXPECT_EQ(material->TryAcquireSharedMaterialData(), nullptr);
    SharedMaterialData* rebuilt = material->AcquireSharedMaterialData();
    EXPECT_FALSE(rebuilt->HashesStale());
    rebuilt->Release();
}

// Processing the queued shader changes, or destroying a shader, only points
// the materials at the error shader: what a script set on a material alone
// (values the shader does not declare) stays, and only the hashes are
// computed again before the next use.
TEST_F(MaterialTest, ReplacingShadersKeepsTheValuesScriptsSet)
{
    Shader* error = MakeShader("Hidden/Error");
    s_MaterialErrorShader = error;
    Shader::SetBuiltinShaderFinder(&MaterialFindBuiltin);
    ASSERT_EQ(Shader::GetErrorShader(), error);

    // Runs the same checks for both ways in which materials get repointed; the trace names the one
    // that failed.
    for (const bool destroyShader : {false, true})
    {
        SCOPED_TRACE(destroyShader ? "shader destroyed" : "queued changes processed");
        Shader* shader = MakeShader("Test/Replaced");
        Material* material = MakeMaterial(shader);
        const float vector[4] = {1, 2, 3, 4};
        float matrix[16] = {};
        matrix[5] = 7;
        // The shader declares none of the "_Script" names. "_Glossiness" is declared, but gets a
        // value other than its default 0.5, so a silent reset would show.
        material->SetVector(Id("_ScriptVector"), vector);
        material->SetMatrix(Id("_ScriptMatrix"), matrix);
        material->SetFloat(Id("_ScriptFloat"), 0.25f);
        material->SetFloat(Id("_Glossiness"), 0.75f);

        if (destroyShader)
        {
            // The test destroys this shader itself, so it must leave the list before TearDown
            // walks it.
            m_Created.erase(std::find(m_Created.begin(), m_Created.end(), shader));
            DestroySingleObject(shader);
            EXPECT_EQ(material->GetSharedMaterialData()->shader, error);
        }
        else
        {
            // Another shader falls back to the error shader.
            RecordShaderUsingErrorShader(MakeShader("Test/Failing")->GetInstanceID());
            Shader::ProcessPendingShaderChanges();
            // The shader that failed is a different one, so this material keeps its own. Only a
            // material whose shader is gone or failing moves to the error shader.
            EXPECT_EQ(material->GetSharedMaterialData()->shader, shader);
        }
        // The sheet is kept in place and not thrown away for a rebuild; that is how the values
        // survive. Only the hashes need new work, as the next line checks.
        EXPECT_TRUE(material->IsBuilt());
        EXPECT_TRUE(material->GetSharedMaterialData()->HashesStale());

        // A vector can be read as a colour: (1, 2, 3, 4) gives 3 for blue.
        EXPECT_EQ(material->GetColor(Id("_ScriptVector")).b, 3.0f);
        EXPECT_EQ(material->GetFloat(Id("_ScriptFloat")), 0.25f);
        EXPECT_EQ(material->GetFloat(Id("_Glossiness")), 0.75f);
        SharedMaterialData* data = material->AcquireSharedMaterialData();
        const int at = data->properties.FindPropertyIndex(Id("_ScriptMatrix"), kShaderPropMatrix);
        ASSERT_GE(at, 0);
        float read[16];
        std::memcpy(read, data->properties.GetValueData(at), sizeof(read));
        EXPECT_EQ(read[5], 7.0f);
        EXPECT_FALSE(data->HashesStale());
        data->Release();
    }

    // The error shader itself destroyed: no material keeps a pointer to it.
    Material* fallback = MakeMaterial(nullptr);
    ASSERT_EQ(fallback->GetSharedMaterialData()->shader, error);
    m_Created.erase(std::find(m_Created.begin(), m_Created.end(), error));
    // Cleared before the shader is destroyed, so the finder cannot hand back the object that is
    // going away. With no error shader left to turn to, the material's pointer becomes null.
    s_MaterialErrorShader = nullptr;
    DestroySingleObject(error);
    EXPECT_EQ(fallback->GetSharedMaterialData()->shader, nullptr);
}

TEST_F(MaterialTest, SetPassUsesTheStateKeyOfTheRenderStateValues)
{
    Material* material = MakeMaterial(MakeShader("Test/Pass"));
    ASSERT_EQ(material->GetPassCount(), 1);
    material->EnableKeyword("MAT_PASS");
    // The material's keyword "MAT_PASS" is needed only while the pass is chosen. The context is
    // shared by everything drawn with it, so it has to come out with the keywords it went in with.
    const ShaderKeywordSet before = m_Context.keywords;

    // Empties the log so that the text printed on a failure covers this pass alone.
    m_Device.ClearLog();
    EXPECT_GE(material->SetPass(0, m_Context), 0);
    EXPECT_EQ(m_Context.keywords, before);
    const uint32_t writingKey = material->GetSharedMaterialData()->stateKey;
    const DeviceDepthState* writing = m_Inner.lastDepth;
    ASSERT_NE(writing, nullptr) << m_Device.GetLogText();

    // Not a render-state property: the same key and states.
    material->SetColor(Id("_Color"), ColorRGBAf(0, 1, 0, 1));
    material->SetPass(0, m_Context);
    EXPECT_EQ(material->GetSharedMaterialData()->stateKey, writingKey);
    EXPECT_EQ(m_Inner.lastDepth, writing);

    // The pass takes its depth write flag from this property, so going from 1 to 0 gives another
    // key, and with it another state object on the device.
    material->SetFloat(Id("_ZWrite"), 0.0f);
    material->SetPass(0, m_Context);
    EXPECT_NE(material->GetSharedMaterialData()->stateKey, writingKey);
    const DeviceDepthState* notWriting = m_Inner.lastDepth;
    EXPECT_NE(notWriting, writing);
    EXPECT_EQ(m_Context.keywords, before);

    // Out of range: nothing applied.
    EXPECT_EQ(material->SetPass(3, m_Context), -1);
    // The shader has a single sub-shader with a single pass. Pass 3 is refused above, and here the
    // pass is valid but the third argument is out of range.
    EXPECT_EQ(material->SetPass(0, m_Context, 2), -1);
}

TEST_F(MaterialTest, TheCRCCoversShaderKeywordsAndSavedValuesInOrder)
{
    Material* material = MakeMaterial(nullptr);
    // Removes every saved value, so that the single float added next is all the checksum has to
    // cover. The key 7 is used as a bare number, since the checksum works on indices and not on
    // names.
    material->GetSavedProperties().Clear();
    material->GetSavedProperties().GetFloat(7) = 0.5f;
    // Laid out by hand: shader 0, no keywords, one float.
    uint8_t bytes[4 + 32 + 8] = {};
    const int32_t id = 7;
    const float value = 0.5f;
    // The offset 36 is 4 bytes for the shader plus 32 for the keywords, all of them zero here. The
    // index takes bytes 36 to 39 and the value 40 to 43, which fills the 44 bytes.
    std::memcpy(bytes + 36, &id, 4);
    std::memcpy(bytes + 40, &value, 4);
    EXPECT_EQ(material->ComputeCRC(), ComputeCRC32(bytes, sizeof(bytes)));
    material->GetSavedProperties().GetFloat(7) = 0.25f;
    EXPECT_NE(material->ComputeCRC(), ComputeCRC32(bytes, sizeof(bytes)));
}

// ---- The stored form --------------------------------------------------------------

class MaterialBytes
{
public:
    // Writes the lowest byte first whatever machine the test runs on: 0x01020304 becomes 04 03 02
    // 01.
    MaterialBytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_Bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    // Copies the float's bits into an integer without converting the value, then writes them in
    // the same byte order.
    MaterialBytes& F32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    MaterialBytes& U8(uint8_t v)
    {
        m_Bytes.push_back(v);
        return *this;
    }
    // Pads with zeros up to a multiple of four, counted from the start of the buffer. It adds
    // nothing when the size already fits.
    MaterialBytes& Align()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    // Writes the length, the characters without a terminator, and the padding. "Small" takes 12
    // bytes: 4 for the length 5, 5 characters and 3 zeros. The padding is not part of the length.
    MaterialBytes& Str(const char* text)
    {
        const size_t n = std::strlen(text);
        U32(uint32_t(n));
        m_Bytes.insert(m_Bytes.end(), text, text + n);
        return Align();
    }
    // An object reference takes 12 bytes: the 32-bit ID and eight zero bytes.
    MaterialBytes& Reference(int32_t id) { return U32(uint32_t(id)).U32(0).U32(0); }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

// A small material: no shader, two keywords, queue 2450, two tags (one with
// an empty value), one disabled pass, one texture, two floats, one colour,
// each map in name order.
std::vector<uint8_t> SmallMaterialBytes()
{
    // The calls must follow the order in which the material stores its fields, which is the order
    // of the name list checked in the first transfer test.
    MaterialBytes b;
    b.Str("Small");
    b.Reference(0);
    b.Str("KW_A KW_B");
    b.U32(6);
    // The two flags take one byte each and share a single padding of two bytes, so Align comes
    // after both and not between them.
    b.U8(1).U8(0).Align();
    b.U32(2450);
    // A map is written as its count followed by its pairs. Here it is 2, then two strings for each
    // pair.
    b.U32(2).Str("MatEmpty").Str("").Str("RenderType").Str("Opaque");
    b.U32(1).Str("MatSkipped");
    b.U32(1).Str("_MainTex").Reference(31).F32(2).F32(3).F32(0.5f).F32(0.25f);
    b.U32(2).Str("_Alpha").F32(1.5f).Str("_Beta").F32(-2);
    b.U32(1).Str("_Tint").F32(0.25f).F32(0.5f).F32(0.75f).F32(1);
    return b.Bytes();
}

// Used after both readers, so that they are held to the same result. A failed ASSERT leaves only
// this function; the calling test continues with its next line.
void ExpectSmallMaterial(const Material& material)
{
    EXPECT_STREQ(material.GetName(), "Small");
    EXPECT_EQ(material.GetShaderInstanceID(), kInstanceIDNone);
    EXPECT_EQ(material.GetShaderKeywords(), "KW_A KW_B");
    EXPECT_EQ(material.GetLightmapFlags(), 6u);
    EXPECT_TRUE(material.GetEnableInstancingVariants());
    EXPECT_FALSE(material.GetDoubleSidedGI());
    EXPECT_EQ(material.GetCustomRenderQueue(), 2450);
    EXPECT_EQ(material.GetTag(gShaderTagRenderType), GetShaderTagID("Opaque"));
    const SharedMaterialData* data = material.GetSharedMaterialData();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->tags.size(), 2u);
    // The empty value keeps its pair, with value 0.
    bool emptyKept = false;
    for (const auto& pair : data->tags)
        emptyKept |= pair.first == GetShaderTagID("MatEmpty") && pair.second == 0;
    EXPECT_TRUE(emptyKept);
    ASSERT_EQ(data->disabledPasses.size(), 1u);
    EXPECT_EQ(data->disabledPasses[0], GetShaderTagID("MatSkipped"));
    const DorodPropertySheet& saved = material.GetSavedProperties();
    const DorodTexEnv& main = saved.m_TexEnvs.at(Id("_MainTex"));
    EXPECT_EQ(main.m_Texture.id, InstanceID(31));
    EXPECT_EQ(main.m_Scale.y, 3.0f);
    EXPECT_EQ(main.m_Offset.x, 0.5f);
    EXPECT_EQ(saved.m_Floats.at(Id("_Alpha")), 1.5f);
    EXPECT_EQ(saved.m_Floats.at(Id("_Beta")), -2.0f);
    EXPECT_EQ(saved.m_Colors.at(Id("_Tint")).b, 0.75f);
}

class MaterialTransferTest : public MaterialTest
{
protected:
    // Reads bytes whose layout is described by a tree, which need not match what the material
    // would write today. Fields are matched through the tree, so this way can also read older
    // layouts, unlike ReadStreamed, which gets no description.
    static void ReadTolerant(Material& material, const TypeTree& tree, const std::vector<uint8_t>& bytes)
    {
        dynamic_array<uint8_t> data(kMemSerialization);
        data.assign(bytes.data(), bytes.data() + bytes.size());
        MemoryCacheReader source(data);
        SafeBinaryReader reader(0, kMemDefault);
        reader.Init(tree, source, 0, data.size());
        reader.TransferRoot(material);
        reader.End();
    }
    // A registered material that was never built (no shader).
    Material* Blank() { return Track(static_cast<Material*>(Object::Produce(TypeOf<Material>(), TypeOf<Material>(), 0, kMemMaterial, kCreateObjectDefault))); }
};

TEST_F(MaterialTransferTest, HandLaidBytesReadByBothReadersAndWriteBackTheSame)
{
    // "_Beta" interned before "_Alpha": the file keeps name order anyway.
    Id("_Beta");
    Id("_Alpha");
    const std::vector<uint8_t> bytes = SmallMaterialBytes();

    Material* streamed = Blank();
    // The returned count equals the full size, so the reader has neither stopped early nor skipped
    // a field at the end.
    EXPECT_EQ(ReadStreamed(*streamed, bytes), bytes.size());
    ExpectSmallMaterial(*streamed);
    EXPECT_EQ(WriteStreamed(*streamed), bytes);

    Material* tolerant = Blank();
    // Tags the data replaces.
    tolerant->AcquireSharedMaterialData()->Release();
    // The small material has exactly two tags. If the reader added to the existing map instead of
    // replacing it, this third tag would make the count check fail.
    tolerant->SetTag(GetShaderTagID("MatStale"), GetShaderTagID("Yes"));
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    // Lets the material describe its own current layout, so the tree fits the bytes laid out by
    // hand.
    tolerant->VirtualRedirectTransfer(generator);
    ReadTolerant(*tolerant, tree, bytes);
    ExpectSmallMaterial(*tolerant);
    EXPECT_EQ(WriteStreamed(*tolerant), bytes);

    // The tree: version 6 and 3, the vectors flagged.
    TypeTreeIterator root = tree.Root();
    EXPECT_EQ(root.GetNode().m_Version, 6);
    TypeTreeIterator field = root.FirstChild();
    std::vector<std::string> names;
    for (; !field.IsNull(); field = field.NextSibling())
        names.push_back(field.Name());
    const std::vector<std::string> expected = {"m_Name",
                                               "m_Shader",
                                               "m_ShaderKeywords",
                                               "m_LightmapFlags",
                                               "m_EnableInstancingVariants",
                                               "m_DoubleSidedGI",
                                               "m_CustomRenderQueue",
                                               "stringTagMap",
                                               "disabledShaderPasses",
                                               "m_SavedProperties"};
    EXPECT_EQ(names, expected);

    // Awake parses the keywords.
    streamed->AwakeAfterLoad(0);
    EXPECT_TRUE(streamed->IsKeywordEnabled("KW_A"));
    EXPECT_TRUE(streamed->IsKeywordEnabled("KW_B"));
}

TEST_F(MaterialTransferTest, RepeatedNamesKeepTheFirstValue)
{
    MaterialBytes b;
    // The same fields as in the small material, with empty keywords and -1 as the queue.
    b.Str("Twice").Reference(0).Str("").U32(4).U8(0).U8(0).Align().U32(uint32_t(-1));
    b.U32(2).Str("MatTwice").Str("One").Str("MatTwice").Str("Two");
    // This zero is the count of disabled passes and the next one that of the textures. Empty lists
    // still need their count, because a reader without a tree goes purely by position.
    b.U32(0);
    b.U32(0);
    b.U32(2).Str("_Twice").F32(1).Str("_Twice").F32(2);
    b.U32(0);
    Material* material = Blank();
    ReadStreamed(*material, b.Bytes());
    // The stored maps may hold a name more than once, but the material keeps one value for each.
    // The first wins, 1 and not 2, so overwriting on insert would change what such files load as.
    EXPECT_EQ(material->GetSavedProperties().m_Floats.at(Id("_Twice")), 1.0f);
    EXPECT_EQ(material->GetTag(GetShaderTagID("MatTwice")), GetShaderTagID("One"));
}

// A material of an older layout: saved properties of version 2 (names as a
// FastPropertyName record) and no tag map or disabled passes.
struct OldSavedProperties
{
    // The maps stay empty. Only their types matter: the generator turns them into the description
    // of the old layout.
    std::multimap<LegacySavedPropertyName, DorodTexEnv> texEnvs;
    std::multimap<LegacySavedPropertyName, float> floats;
    std::multimap<LegacySavedPropertyName, ColorRGBAf> colors;
    // Gives the type name of the saved properties, so the tree shows an older version of that type
    // and not some unrelated structure.
    static const char* GetTypeString() { return "DorodPropertySheet"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(texEnvs, "m_TexEnvs");
        transfer.Transfer(floats, "m_Floats");
        transfer.Transfer(colors, "m_Colors");
    }
};

// Describes the older material to the generator and is never filled with data. Reporting Material
// as its type lets it pass as the root object.
struct OldMaterialLayout
{
    core::string name;
    PPtr<Shader> shader;
    core::string keywords;
    OldSavedProperties saved;
    const TypeRecord* GetType() const { return TypeOf<Material>(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(shader, "m_Shader");
        transfer.Transfer(keywords, "m_ShaderKeywords");
        transfer.Transfer(saved, "m_SavedProperties");
    }
};

TEST_F(MaterialTransferTest, OldSavedPropertiesAndMissingTagsAreReadByTheTolerantReader)
{
    TypeTree tree;
    {
        OldMaterialLayout layout;
        TypeTreeGenerator generator(0, tree);
        generator.TransferRoot(layout);
    }
    MaterialBytes b;
    b.Str("Old").Reference(0).Str("KW_OLD");
    // The old name record contains just one string, so its bytes are the same as those of a plain
    // string. Only the tree tells the two layouts apart.
    b.U32(1).Str("_MainTex").Reference(5).F32(1).F32(1).F32(0).F32(0);
    b.U32(1).Str("_Alpha").F32(4);
    b.U32(1).Str("_Tint").F32(1).F32(0).F32(0).F32(1);

    Material* material = Blank();
    material->AcquireSharedMaterialData()->Release();
    material->SetTag(GetShaderTagID("MatStale"), GetShaderTagID("Yes"));
    // The value and the tag are set before reading so that the end of the test can tell a field
    // that was left alone from one that was reset.
    material->SetCustomRenderQueue(1234);
    ReadTolerant(*material, tree, b.Bytes());
    EXPECT_STREQ(material->GetName(), "Old");
    EXPECT_EQ(material->GetShaderKeywords(), "KW_OLD");
    EXPECT_EQ(material->GetSavedProperties().m_Floats.at(Id("_Alpha")), 4.0f);
    EXPECT_EQ(material->GetSavedProperties().m_Colors.at(Id("_Tint")).r, 1.0f);
    EXPECT_EQ(material->GetSavedProperties().m_TexEnvs.at(Id("_MainTex")).m_Texture.id, InstanceID(5));
    // Missing fields keep their values, except the tags and passes.
    EXPECT_EQ(material->GetCustomRenderQueue(), 1234);
    EXPECT_TRUE(material->GetSharedMaterialData()->tags.empty());
    EXPECT_TRUE(material->GetSharedMaterialData()->disabledPasses.empty());
}

class MaterialTestRemap : public GenerateIDFunctor
{
public:
    // Notes every ID it is given, then moves it up by 100, so 31 becomes 131. The empty reference
    // has to stay empty, or it would start to point at an object.
    InstanceID GenerateInstanceID(InstanceID id, uint32_t) override
    {
        seen.push_back(int32_t(id));
        return id == kInstanceIDNone ? id : InstanceID(int32_t(id) + 100);
    }
    std::vector<int32_t> seen;
};

TEST_F(MaterialTransferTest, TheRemapperVisitsTheShaderThenTheTexturesInIdOrder)
{
    Material* material = Blank();
    material->GetSavedProperties().GetTexEnv(Id("_RemapFirst")).m_Texture.id = InstanceID(8);
    material->GetSavedProperties().GetTexEnv(Id("_RemapSecond")).m_Texture.id = InstanceID(9);
    ReadStreamed(*material, SmallMaterialBytes()); // shader 0, texture 31
    // Reading replaced the whole set of textures, so this entry has to be added again.
    // "_RemapSecond" is not, which leaves three references to visit: the shader, "_MainTex" and
    // this one.
    material->GetSavedProperties().GetTexEnv(Id("_RemapFirst")).m_Texture.id = InstanceID(8);
    MaterialTestRemap functor;
    PPtrRemapper remapper(functor, 0);
    material->VirtualRedirectTransfer(remapper);
    ASSERT_EQ(functor.seen.size(), 3u);
    // The shader comes first and is visited even though its reference is empty.
    EXPECT_EQ(functor.seen[0], 0);
    EXPECT_EQ(material->GetSavedProperties().m_TexEnvs.at(Id("_MainTex")).m_Texture.id, InstanceID(131));
    EXPECT_EQ(material->GetSavedProperties().m_TexEnvs.at(Id("_RemapFirst")).m_Texture.id, InstanceID(108));

    MaterialTestRemap look;
    // The last argument turns off writing back. The functor still returns 231 for the texture, but
    // the material keeps 131.
    PPtrRemapper onlyLook(look, 0, false);
    material->VirtualRedirectTransfer(onlyLook);
    EXPECT_EQ(material->GetSavedProperties().m_TexEnvs.at(Id("_MainTex")).m_Texture.id, InstanceID(131));
}

TEST_F(MaterialTransferTest, WritingAnUnbuiltMaterialStoresTheShaderDefaults)
{
    Shader* shader = MakeShader("Test/Write");
    Material* material = MakeMaterial(shader);
    // With nothing saved and no sheet built, the shader is the only remaining source of values.
    // Writing has to gather them from there first, or the stored material would have no properties
    // at all.
    material->GetSavedProperties().Clear();
    material->InvalidateBuiltProperties();
    Material* read = Blank();
    ReadStreamed(*read, WriteStreamed(*material));
    EXPECT_EQ(read->GetSavedProperties().m_Floats.at(Id("_Glossiness")), 0.5f);
    EXPECT_EQ(read->GetSavedProperties().m_Colors.at(Id("_Color")).a, 1.0f);
    EXPECT_EQ(read->GetSavedProperties().m_TexEnvs.count(Id("_MainTex")), 1u);
    EXPECT_EQ(read->GetShaderInstanceID(), shader->GetInstanceID());
}
} // namespace
