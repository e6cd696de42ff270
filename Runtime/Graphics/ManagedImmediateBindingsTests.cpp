// The managed GL, Graphics, Material.SetPass and ComputeBuffer over the
// engine's natives on the recording device: every name of the drawing and
// material bindings registered once, the immediate-mode draw with the pass
// state's mask, the projection the device takes, random-write targets, and
// compute-buffer data refused before a byte moves.
#include "Managed/DorodEngine/ComputeBuffer.h"
#include "Managed/DorodEngine/GL.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MaterialPropertyBlock.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/IntermediateRenderers.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/ScriptMeshDrawing.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/LastPassRecord.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;
using managedtesting::Raised;

// The add hook is a plain function without a context argument, so the map to fill reaches it
// through this global. It is null outside the one test that counts, and the hook then does
// nothing.
std::map<std::string, int>* s_ImmediateAdded = nullptr;
void CountImmediateAdded(const char* name)
{
    if (s_ImmediateAdded != nullptr)
        ++(*s_ImmediateAdded)[name];
}

// Fixture in which the engine draws to a recording device wrapped round a null device: nothing is
// rendered, and the tests read the calls back as text lines from the log. The current device, the
// graphics caps and the last pass record are globals, so they are set before each test and put
// back after it.
class ManagedImmediateBindings : public EngineScriptingTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        m_SavedCaps = GetGraphicsCaps();
        SetRealGfxDevice(&m_Inner);
        SetGfxDevice(&m_Device);
        GetLastPassRecord() = LastPassRecord{};
    }
    void TearDown() override
    {
        GetLastPassRecord() = LastPassRecord{};
        // The base clean-up runs while the recording device is still set, so whatever it destroys
        // still finds a device. The pointers are cleared afterwards, before the fixture's device
        // members go.
        EngineScriptingTest::TearDown();
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }
    // Gives the log lines that begin with prefix, in call order. rfind with position 0 can match
    // only at the start of a line, so text inside an argument is not taken for a call; a longer
    // call name with the same beginning does match.
    std::vector<std::string> Lines(const char* prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_Device.GetLog())
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        return lines;
    }
    // The object is not handed to the fixture: the caller either wraps it in Own or destroys it
    // itself.
    template <class T> T* Produce()
    {
        return static_cast<T*>(Object::Produce(TypeOf<T>(), TypeOf<T>(), 0, kMemBaseObject, kCreateObjectDefault));
    }

    // Declared before m_Device, which takes it in its initialiser: members are built in this order
    // and destroyed in reverse.
    GfxDeviceNull m_Inner;
    GfxDeviceRecording m_Device{m_Inner};
    GraphicsCaps m_SavedCaps;
};

TEST_F(ManagedImmediateBindings, EveryNameResolvesAndIsRegisteredOnce)
{
    const char* const names[] = {
        "DorodEngine.Graphics::Internal_DrawMeshMatrix(DorodEngine.Internal_DrawMeshMatrixArguments&,"
        "DorodEngine.MaterialPropertyBlock,DorodEngine.Material,DorodEngine.Mesh,DorodEngine.Camera)",
        "DorodEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2(DorodEngine.Mesh,System.Int32,"
        "DorodEngine.Matrix4x4&)",
        "DorodEngine.Graphics::DrawProceduralIndirect(DorodEngine.MeshTopology,DorodEngine.ComputeBuffer,System.Int32)",
        "DorodEngine.Graphics::Internal_GetMaxDrawMeshInstanceCount()",
        "DorodEngine.Graphics::Blit(DorodEngine.Texture,DorodEngine.RenderTexture)",
        "DorodEngine.Graphics::INTERNAL_CALL_Internal_BlitMaterial(DorodEngine.Texture,DorodEngine.RenderTexture,"
        "DorodEngine.Material,System.Int32,System.Boolean,DorodEngine.Vector2&,DorodEngine.Vector2&)",
        "DorodEngine.Graphics::Internal_BlitMultiTap(DorodEngine.Texture,DorodEngine.RenderTexture,"
        "DorodEngine.Material,DorodEngine.Vector2[])",
        "DorodEngine.Graphics::Internal_SetNullRT()",
        "DorodEngine.Graphics::Internal_SetRTSimple(DorodEngine.RenderBuffer&,DorodEngine.RenderBuffer&,System.Int32,"
        "DorodEngine.CubemapFace,System.Int32)",
        "DorodEngine.Graphics::ClearRandomWriteTargets()",
        "DorodEngine.Graphics::Internal_SetRandomWriteTargetBuffer(System.Int32,DorodEngine.ComputeBuffer,"
        "System.Boolean)",
        "DorodEngine.GL::Vertex3(System.Single,System.Single,System.Single)",
        "DorodEngine.GL::TexCoord2(System.Single,System.Single)",
        "DorodEngine.GL::MultiTexCoord2(System.Int32,System.Single,System.Single)",
        "DorodEngine.GL::BeginInternal(System.Int32)",
        "DorodEngine.GL::End()",
        "DorodEngine.GL::PushMatrix()",
        "DorodEngine.GL::PopMatrix()",
        "DorodEngine.GL::LoadIdentity()",
        "DorodEngine.GL::LoadOrtho()",
        "DorodEngine.GL::INTERNAL_CALL_LoadProjectionMatrix(DorodEngine.Matrix4x4&)",
        "DorodEngine.GL::INTERNAL_CALL_GetGPUProjectionMatrix(DorodEngine.Matrix4x4&,System.Boolean,"
        "DorodEngine.Matrix4x4&)",
        "DorodEngine.GL::INTERNAL_CALL_Internal_Clear(System.Boolean,System.Boolean,DorodEngine.Color&,System.Single)",
        "DorodEngine.GL::ClearWithSkybox(System.Boolean,DorodEngine.Camera)",
        "DorodEngine.Material::get_shader()",
        "DorodEngine.Material::set_shader(DorodEngine.Shader)",
        "DorodEngine.Material::SetFloatImpl(System.Int32,System.Single)",
        "DorodEngine.Material::SetIntImpl(System.Int32,System.Int32)",
        "DorodEngine.Material::INTERNAL_CALL_SetColorImpl(DorodEngine.Material,System.Int32,DorodEngine.Color&)",
        "DorodEngine.Material::INTERNAL_CALL_SetVectorImpl(DorodEngine.Material,System.Int32,DorodEngine.Vector4&)",
        "DorodEngine.Material::INTERNAL_CALL_SetMatrixImpl(DorodEngine.Material,System.Int32,DorodEngine.Matrix4x4&)",
        "DorodEngine.Material::SetTextureImpl(System.Int32,DorodEngine.Texture)",
        "DorodEngine.Material::SetBufferImpl(System.Int32,DorodEngine.ComputeBuffer)",
        "DorodEngine.Material::INTERNAL_CALL_GetColorImpl(DorodEngine.Material,System.Int32,DorodEngine.Color&)",
        "DorodEngine.Material::GetTextureImpl(System.Int32)",
        "DorodEngine.Material::INTERNAL_CALL_GetTextureScaleAndOffsetImpl(DorodEngine.Material,System.Int32,"
        "DorodEngine.Vector4&)",
        "DorodEngine.Material::INTERNAL_CALL_SetTextureOffsetImpl(DorodEngine.Material,System.Int32,"
        "DorodEngine.Vector2&)",
        "DorodEngine.Material::HasProperty(System.Int32)",
        "DorodEngine.Material::get_passCount()",
        "DorodEngine.Material::SetPass(System.Int32)",
        "DorodEngine.Material::Internal_CreateWithShader(DorodEngine.Material,DorodEngine.Shader)",
        "DorodEngine.Material::Internal_CreateWithMaterial(DorodEngine.Material,DorodEngine.Material)",
        "DorodEngine.Material::EnableKeyword(System.String)",
        "DorodEngine.Material::DisableKeyword(System.String)",
        "DorodEngine.Shader::Find(System.String)",
        "DorodEngine.Shader::get_isSupported()",
        "DorodEngine.Shader::PropertyToID(System.String)",
        "DorodEngine.MaterialPropertyBlock::InitBlock()",
        "DorodEngine.MaterialPropertyBlock::DestroyBlock()",
        "DorodEngine.MaterialPropertyBlock::SetTextureImpl(System.Int32,DorodEngine.Texture)",
        "DorodEngine.MaterialPropertyBlock::INTERNAL_CALL_SetColorImpl(DorodEngine.MaterialPropertyBlock,"
        "System.Int32,DorodEngine.Color&)",
        "DorodEngine.ComputeBuffer::InitBuffer(DorodEngine.ComputeBuffer,System.Int32,System.Int32,"
        "DorodEngine.ComputeBufferType)",
        "DorodEngine.ComputeBuffer::DestroyBuffer(DorodEngine.ComputeBuffer)",
        "DorodEngine.ComputeBuffer::InternalSetData(System.Array,System.Int32,System.Int32,System.Int32,System.Int32)",
        "DorodEngine.ComputeBuffer::CopyCount(DorodEngine.ComputeBuffer,DorodEngine.ComputeBuffer,System.Int32)",
        "DorodEngine.PropertyNameUtils::PropertyNameFromString_Injected(System.String,DorodEngine.PropertyName&)",
    };
    std::map<std::string, int> added;
    s_ImmediateAdded = &added;
    // The hook sees only what is added while it is set, so the count covers this one run of
    // RegisterAllInternalCalls, whatever was registered before. Hook and pointer are cleared
    // before the map goes out of scope.
    SetScriptingInternalCallAddHook(&CountImmediateAdded);
    RegisterAllInternalCalls();
    SetScriptingInternalCallAddHook(nullptr);
    s_ImmediateAdded = nullptr;
    for (const char* signature : names)
    {
        EXPECT_NE(ScriptingResolveInternalCall(signature), nullptr) << signature;
        // A native may be added under its bare name or with its argument list, so both forms are
        // summed: for DorodEngine.GL::End, the entries DorodEngine.GL::End and
        // DorodEngine.GL::End(). The parenthesis in the prefix keeps out longer names with the
        // same beginning. Two overloads would count as 2, so a name listed above must have a
        // single one.
        const std::string bare(signature, std::strchr(signature, '(') - signature);
        int count = added[bare];
        for (const auto& entry : added)
            if (entry.first != bare && entry.first.rfind(bare + "(", 0) == 0)
                count += entry.second;
        EXPECT_EQ(count, 1) << bare;
    }
    // Null names: -1 as a shader property, 0 as a property name.
    EXPECT_EQ(Shader_o::PropertyToID(nullptr), -1);
    typedef int32_t (*NameFn)(vo::Vo2ZozString*, int32_t*);
    const NameFn fromString = reinterpret_cast<NameFn>(const_cast<void*>(
        ScriptingResolveInternalCall("DorodEngine.PropertyNameUtils::PropertyNameFromString_Injected")));
    // Starts at a value other than the expected 0, so that reading 0 afterwards shows the result
    // was written.
    int32_t written = 7;
    EXPECT_EQ(fromString(nullptr, &written), 0);
    EXPECT_EQ(written, 0);
}

TEST_F(ManagedImmediateBindings, ImmediateQuadsUseThePassStateMask)
{
    // The arguments are the material, the mask and the shader. The ids are plain numbers with no
    // objects made for them; the mask 9 is what has to come out in ImmediateBegin.
    SetLastPassRecord(InstanceID(2), 9, InstanceID(4));
    m_Device.ClearLog();
    GL_o::PushMatrix();
    GL_o::LoadOrtho();
    // Script modes are mapped to the device's own numbers: here 7 arrives as 2, and further down 1
    // arrives as 3 and 4 as 0.
    GL_o::Begin(7);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners)
    {
        GL_o::TexCoord2(c[0], c[1]);
        GL_o::Vertex3(c[0], c[1], 0.0f);
    }
    GL_o::End();
    GL_o::PopMatrix();
    ASSERT_EQ(Lines("ImmediateBegin").size(), 1u) << m_Device.GetLogText();
    EXPECT_EQ(Lines("ImmediateBegin")[0], "ImmediateBegin(2, 9)");
    EXPECT_EQ(Lines("ImmediateVertex").size(), 4u);
    // The third vertex is the corner (1, 1); TexCoord2 supplies 0 as the third coordinate.
    EXPECT_EQ(Lines("ImmediateTexCoordAll")[2], "ImmediateTexCoordAll(1, 1, 0)");
    EXPECT_EQ(Lines("ImmediateEnd").size(), 1u);

    // Modes outside the table raise and begin nothing.
    for (int32_t mode : {3, 6})
    {
        m_Device.ClearLog();
        EXPECT_EQ(Raised([&] { GL_o::Begin(mode); }), "DorodEngine.DorodException: Invalid mode for GL.Begin");
        EXPECT_TRUE(Lines("ImmediateBegin").empty());
    }

    // Before any SetPass the mask is 0; once the recorded shader is
    // destroyed it is -1.
    GetLastPassRecord() = LastPassRecord{};
    // The log is not cleared between the next two draws, so the final comparison covers their
    // order as well: mask 0 first, then all bits set, which is logged unsigned as 4294967295.
    m_Device.ClearLog();
    GL_o::Begin(1);
    GL_o::End();
    Shader* shader = Produce<Shader>();
    SetLastPassRecord(InstanceID(2), 9, shader->GetInstanceID());
    DestroySingleObject(shader);
    EXPECT_EQ(GetLastPassRecord().material, InstanceID(2)) << "the material stays recorded";
    GL_o::Begin(4);
    GL_o::End();
    EXPECT_EQ(Lines("ImmediateBegin"),
              (std::vector<std::string>{"ImmediateBegin(3, 0)", "ImmediateBegin(0, " + std::to_string(~0u) + ")"}));
}

TEST_F(ManagedImmediateBindings, SetPassChecksThePassAndRecordsTheState)
{
    Material* material = Own(Material::CreateMaterial(nullptr, 0));
    material->SetName("ring");
    auto* self = static_cast<Material_o*>(GetOrCreateScriptingWrapper(material));
    const int32_t passCount = self->get_passCount();
    // These are the two values just outside the valid range 0 to passCount - 1. The count is read
    // from the material, so the test does not depend on what a material made without a shader
    // falls back to.
    for (int32_t pass : {-1, passCount})
    {
        LogCapture log;
        EXPECT_FALSE(self->SetPass(pass));
        EXPECT_EQ(log.Count(LogType_Error, "Trying to access pass " + std::to_string(pass) +
                                               ", but material 'ring' subshader (0) has only " +
                                               std::to_string(passCount) + " valid passes."),
                  1u);
    }
    EXPECT_EQ(GetLastPassRecord().material, kInstanceIDNone) << "a refused pass records nothing";
}

TEST_F(ManagedImmediateBindings, SetPassRefusesAPassTheQualityLevelLeavesOut)
{
    QualitySettings* previous = GetQualitySettingsPtr();
    QualitySettings& settings = *static_cast<QualitySettings*>(
        ObjectFactoryHelper<QualitySettings>::Create(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceIDAndRegister(&settings);
    Own(&settings);
    // softVegetation is changed on the current level further down, so there must be at least one
    // level.
    if (settings.GetLevelCount() == 0)
        QualitySettings::InitializeDefaults(settings.GetLevelsWritable());
    ASSERT_TRUE(SetGameManager(kQualitySettingsManager, &settings));
    // Puts the earlier quality settings back when the test's scope ends, also when a failed ASSERT
    // returns early, so that later tests do not see the ones made here.
    struct RestoreQualitySettings
    {
        QualitySettings* previous;
        ~RestoreQualitySettings() { SetGameManager(kQualitySettingsManager, previous); }
    } restore{previous};
    // ShaderLab is shared by the whole process and may already have been started by another test.
    if (!IsShaderLabInitialized())
        InitializeShaderLab();

    // A shader whose second pass asks for soft vegetation.
    Shader* shader = Own(static_cast<Shader*>(
        Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault)));
    SerializedSubShader sub;
    // Both passes are alike but for the tag. The mask names the vertex and fragment slots and each
    // of these gets one sub-program, so mask and program lists agree.
    for (const char* options : {"", "SoftVegetation"})
    {
        SerializedPass pass;
        pass.m_Type = kPassTypeNormal;
        pass.m_State.zClip.val = 1.0f;
        pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
        pass.m_Programs[kProgramSlotVertex].m_SubPrograms.resize(1);
        pass.m_Programs[kProgramSlotFragment].m_SubPrograms.resize(1);
        if (options[0] != 0)
            pass.m_State.m_Tags.tags[GetShaderTagID("RequireOptions")] = GetShaderTagID(options);
        sub.m_Passes.push_back(pass);
    }
    // The parsed form is filled by hand in place of a loaded asset. It has to be complete before
    // EnsureRuntimeForm, which builds the form that the material's passes come from.
    shader->GetParsedForm()->m_SubShaders.push_back(sub);
    shader->GetParsedForm()->m_Name = "Test/Vegetation";
    shader->SetShaderIsBaked(true);
    ASSERT_TRUE(shader->EnsureRuntimeForm());
    Material* material = Own(Material::CreateMaterial(shader, 0));
    auto* self = static_cast<Material_o*>(GetOrCreateScriptingWrapper(material));
    // With two passes index 1 is in range, so the refusal below comes from the quality level and
    // not from the index check.
    ASSERT_EQ(self->get_passCount(), 2);

    settings.GetCurrentWritable().softVegetation = false;
    SetLastPassRecord(kInstanceIDNone, 0, kInstanceIDNone);
    EXPECT_FALSE(self->SetPass(1));
    EXPECT_EQ(GetLastPassRecord().material, kInstanceIDNone) << "a pass left out records nothing";
    settings.GetCurrentWritable().softVegetation = true;
    // The return value is not compared; the material in the record is what shows that the pass was
    // let through.
    self->SetPass(1);
    EXPECT_EQ(GetLastPassRecord().material, material->GetInstanceID());
}

TEST_F(ManagedImmediateBindings, GpuProjectionFollowsTheClipSpaceFlag)
{
    // A perspective of 90 degrees, aspect 1, near 1, far 3.
    Matrix4x4_v p{};
    // m22 = -(far + near) / (far - near) = -4 / 2 = -2, and m23 = -2 * far * near / (far - near) =
    // -6 / 2 = -3. A point on the near plane, z = -1, gets depth (2 - 3) / 1 = -1, and one on the
    // far plane, z = -3, gets (6 - 3) / 3 = 1.
    p.m00 = 1.0f;
    p.m11 = 1.0f;
    p.m22 = -2.0f;
    p.m23 = -3.0f;
    p.m32 = -1.0f;
    // Held off so that the expected rows are those of a depth that grows from near to far.
    GetGraphicsCaps().usesReversedDepth = false;
    struct Case
    {
        bool openGL;
        bool intoTexture;
        float m11, m22, m23;
    } cases[] = {
        {true, false, 1.0f, -2.0f, -3.0f},
        {true, true, 1.0f, -2.0f, -3.0f},
        // z' = (z + w) / 2: row 2 is half of row 2 plus half of row 3.
        {false, false, 1.0f, -1.5f, -1.5f},
        {false, true, -1.0f, -1.5f, -1.5f},
    };
    // Without OpenGL depth, m22 = -2 / 2 - 1 / 2 = -1.5 and m23 = -3 / 2 + 0 = -1.5. The near
    // plane then gives (1.5 - 1.5) / 1 = 0 and the far plane (4.5 - 1.5) / 3 = 1. m11 changes sign
    // only when such a device draws into a texture, which flips the image vertically.
    for (const Case& c : cases)
    {
        GetGraphicsCaps().usesOpenGLDepth = c.openGL;
        const Matrix4x4_v m = GL_o::GetGPUProjectionMatrix(p, c.intoTexture);
        // The inputs and results are exact in binary floating point, so they can be compared
        // without a tolerance.
        EXPECT_EQ(m.m00, 1.0f);
        EXPECT_EQ(m.m11, c.m11) << c.openGL << c.intoTexture;
        EXPECT_EQ(m.m22, c.m22) << c.openGL << c.intoTexture;
        EXPECT_EQ(m.m23, c.m23) << c.openGL << c.intoTexture;
        EXPECT_EQ(m.m32, -1.0f);
    }
    GL_o::ClearWithSkybox(true, nullptr);
}

TEST_F(ManagedImmediateBindings, RandomWriteTargetsCheckTheIndexAndTheCounter)
{
    // With 8 targets the indices 0 to 7 are valid, so -1 and 8 are the nearest wrong ones on
    // either side. The limit is repeated in the error text.
    GetGraphicsCaps().maxRandomWriteTargets = 8;
    GetGraphicsCaps().shaderCaps |= 0x4000;
    ComputeBuffer_o* buffer = NewComputeBuffer(4, 4, 4);
    ComputeBuffer* native = reinterpret_cast<ComputeBuffer*>(buffer->m_Ptr);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(Raised([&] { Graphics_o::SetRandomWriteTarget(-1, buffer); }),
              "System.IndexOutOfRangeException: index must be positive");
    EXPECT_EQ(Raised([&] { Graphics_o::SetRandomWriteTarget(8, buffer); }),
              "System.IndexOutOfRangeException: index (8) must be less than the number of random write targets (8)");
    // Called at the native's own address, so that the null buffer reaches the check there. Index 1
    // is in range, which leaves the buffer as the one thing to refuse.
    typedef void (*SetFn)(int32_t, vo::Vo2ZozObject*, int32_t);
    const SetFn set = reinterpret_cast<SetFn>(
        const_cast<void*>(ScriptingResolveInternalCall("DorodEngine.Graphics::Internal_SetRandomWriteTargetBuffer")));
    EXPECT_EQ(Raised([&] { set(1, nullptr, 0); }), "System.NullReferenceException: GetRef");

    m_Device.ClearLog();
    Graphics_o::SetRandomWriteTarget(1, buffer, true);
    Graphics_o::SetRandomWriteTarget(2, buffer);
    const std::string log = m_Device.GetLogText();
    const std::string handle = std::to_string(native->GetBufferHandle());
    EXPECT_NE(log.find("SetRandomWriteTargetBuffer(1, " + handle + ")"), std::string::npos) << log;
    EXPECT_NE(log.find("SetRandomWriteTargetBuffer(2, " + handle + ")"), std::string::npos) << log;
    // Only the second call resets the counter, before it binds.
    const size_t first = log.find("SetRandomWriteTargetBuffer(1");
    // find gives the first mention of a counter. A log without one passes; otherwise it has to
    // come after the bind at index 1, the call whose third argument is true.
    const size_t counter = log.find("Counter");
    EXPECT_TRUE(counter == std::string::npos || counter > first) << log;
    Graphics_o::ClearRandomWriteTargets();
    buffer->Release();
}

TEST_F(ManagedImmediateBindings, ComputeDataIsCheckedAgainstTheArray)
{
    GetGraphicsCaps().shaderCaps |= 0x4000;
    // 8 elements of 4 bytes, twice the 4 integers in data, so the array is the tighter limit in
    // the count cases.
    ComputeBuffer_o* buffer = NewComputeBuffer(8, 4, 0);
    auto* data = vo::Array<int32_t>::New(4);
    // In the rows with 0x40000000, multiplying by the size 4 gives 2^32, which is 0 in 32 bits: a
    // check on the wrapped product would let them through. Start 3 with count 2 ends at 5, one
    // past the array's 4 elements. In the last row 1 * 8 bytes fit both array and buffer, so what
    // is left to refuse is the mismatch with 4-byte integers.
    struct Case
    {
        int32_t start, destination, count, size;
        const char* names;
    } cases[] = {
        {-1, 0, 1, 4, "managedBufferStartIndex"},
        {0, -1, 1, 4, "computeBufferStartIndex"},
        {0, 0, -1, 4, "count"},
        {0, 0, 1, -4, "elemSize"},
        {0, 0, 1, 0, "elemSize"},
        {0, 0, 0x40000000, 4, "count"},
        {0, 0x40000000, 1, 4, "computeBufferStartIndex"},
        {3, 0, 2, 4, "count"},
        {0, 0, 5, 4, "count"},
        {0, 0, 1, 8, "System.ArgumentException"},
    };
    for (const Case& c : cases)
    {
        m_Device.ClearLog();
        const std::string raised =
            Raised([&] { buffer->InternalSetData(data, c.start, c.destination, c.count, c.size); });
        // The type must be ArgumentException itself, since ArgumentOutOfRangeException starts
        // differently. The text must then name the offending argument; in the last row names holds
        // the type again, so no argument is asked for there.
        EXPECT_EQ(raised.rfind("System.ArgumentException", 0), 0u) << c.start << " " << c.count << " " << c.size;
        EXPECT_NE(raised.find(c.names), std::string::npos) << raised;
        EXPECT_EQ(m_Device.GetLogText().find("UpdateBuffer"), std::string::npos);
    }
    // In range: accepted.
    EXPECT_EQ(Raised([&] { buffer->InternalSetData(data, 1, 2, 3, 4); }), "");
    // Release takes the native buffer away from the managed object, so even a call with valid
    // ranges now fails on the missing reference.
    buffer->Release();
    EXPECT_EQ(Raised([&] { buffer->InternalSetData(data, 0, 0, 1, 4); }), "System.NullReferenceException: GetRef");
}

TEST_F(ManagedImmediateBindings, DrawMeshQueuesOneRendererAndNoneWithoutAMesh)
{
    Mesh* mesh = Own(Produce<Mesh>());
    auto* wrapper = static_cast<Mesh_o*>(GetOrCreateScriptingWrapper(mesh));
    Matrix4x4_v identity{};
    identity.m00 = identity.m11 = identity.m22 = identity.m33 = 1.0f;
    // Compared as a difference, since renderers queued earlier may still be counted.
    const int before = GetMeshIntermediateRendererCount();
    Graphics_o::DrawMesh(nullptr, identity, nullptr, 0, nullptr, 0, nullptr);
    EXPECT_EQ(GetMeshIntermediateRendererCount(), before);
    Graphics_o::DrawMesh(wrapper, identity, nullptr, 3, nullptr, 0, nullptr);
    EXPECT_EQ(GetMeshIntermediateRendererCount(), before + 1);

    // For one camera with a block: the record's layer, the material and the
    // block's values by their hash reach the camera's queued renderer.
    Camera* camera = Own(Produce<Camera>());
    Material* material = Own(Material::CreateMaterial(nullptr, 0));
    MaterialPropertyBlock_o* block = NewMaterialPropertyBlock();
    block->SetColor(Shader_o::PropertyToID(vo::StringNew("_Color")), Color_v{1.0f, 0.5f, 0.25f, 1.0f});
    // m_Ptr leads to the block's native property sheet. It is read for its hash and belongs to the
    // block, so it is not used after Finalize below.
    auto* sheet = reinterpret_cast<ShaderPropertySheet*>(block->m_Ptr);
    Graphics_o::DrawMesh(wrapper, identity, static_cast<Material_o*>(GetOrCreateScriptingWrapper(material)), 5,
                         static_cast<Camera_o*>(GetOrCreateScriptingWrapper(camera)), 0, block);
    // A draw for one camera goes to that camera's own list, which has to hold exactly this one:
    // the earlier draw without a camera is not in it.
    IntermediateRenderers* queued = GetCameraIntermediateRenderers(int32_t(camera->GetInstanceID()), false);
    ASSERT_NE(queued, nullptr);
    ASSERT_EQ(queued->GetCount(), 1);
    const IntermediateRenderer* renderer = queued->GetRenderer(0);
    EXPECT_EQ(renderer->GetLayer(), 5u);
    EXPECT_EQ(renderer->GetMaterial(), material->GetInstanceID());
    ASSERT_NE(renderer->GetOwnProperties(), nullptr);
    EXPECT_EQ(renderer->GetOwnProperties()->GetFullHash(), sheet->ComputeHash());
    // The queued renderers were made from this test's mesh and material, so they are dropped
    // before those go.
    GetIntermediateRendererManager()->ClearAllIntermediateRenderers();
    block->Finalize();

    EXPECT_EQ(Raised([] { Graphics_o::DrawMeshNow(nullptr, Matrix4x4_v{}); }).rfind("System.ArgumentNullException", 0),
              0u);
    LogCapture log;
    Graphics_o::DrawProceduralIndirect(0, nullptr, 0);
    EXPECT_EQ(log.Count(LogType_Error, "Graphics.DrawProceduralIndirect with null buffer"), 1u);
}

// Script passes its record by reference and the native reads the same bytes through its own
// struct, so a field at another offset would be read as a different one. The static_asserts stop
// the build on a mismatch; a field added to one struct has to be added to the other at the same
// place.
TEST(ManagedImmediateRecord, TheManagedAndNativeDrawMeshRecordsShareTheirLayout)
{
    static_assert(sizeof(Internal_DrawMeshMatrixArguments_v) == sizeof(Internal_DrawMeshMatrixArguments));
    static_assert(offsetof(Internal_DrawMeshMatrixArguments_v, layer) == offsetof(Internal_DrawMeshMatrixArguments, layer));
    static_assert(offsetof(Internal_DrawMeshMatrixArguments_v, submeshIndex) ==
                  offsetof(Internal_DrawMeshMatrixArguments, subMeshIndex));
    static_assert(offsetof(Internal_DrawMeshMatrixArguments_v, matrix) == offsetof(Internal_DrawMeshMatrixArguments, matrix));
    static_assert(offsetof(Internal_DrawMeshMatrixArguments_v, castShadows) ==
                  offsetof(Internal_DrawMeshMatrixArguments, castShadows));
    static_assert(offsetof(Internal_DrawMeshMatrixArguments_v, receiveShadows) ==
                  offsetof(Internal_DrawMeshMatrixArguments, receiveShadows));
    static_assert(offsetof(Internal_DrawMeshMatrixArguments_v, reflectionProbeAnchorInstanceID) ==
                  offsetof(Internal_DrawMeshMatrixArguments, reflectionProbeAnchorInstanceID));
    static_assert(offsetof(Internal_DrawMeshMatrixArguments_v, useLightProbes) ==
                  offsetof(Internal_DrawMeshMatrixArguments, useLightProbes));
    // RenderBuffer_v has no native struct beside it here, so its layout is pinned by numbers, with
    // the pointer in the second 8 bytes.
    static_assert(sizeof(RenderBuffer_v) == 16 && offsetof(RenderBuffer_v, m_BufferPtr) == 8);
    // Equal sizes would still hold if both structs grew together; the fixed 88 catches that.
    EXPECT_EQ(sizeof(Internal_DrawMeshMatrixArguments), 88u);
}
} // namespace
