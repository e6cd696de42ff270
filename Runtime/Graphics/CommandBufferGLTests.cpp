// A command buffer run on the OpenGL ES device on Mesa: it takes a
// temporary, clears it, blits it into a render texture through the
// project's built-in copy shader (compiled by the back end from
// Tools/DataBuilder/BuiltinShaders) and gives the temporary back. The pixels
// read back are the clear colour, worked out by hand.
#include "Platform/HeadlessApplication/HeadlessGLES.h"

#include "Platform/EAGL/Testing/GLESTestContext.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/CommandBufferExecute.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/ImageFilters.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <GLES3/gl3.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace
{
namespace W = ShaderAssetWriter;

// The temporary and the target share this size, so the blit maps pixel to pixel and needs no
// filtering.
constexpr int kCommandTargetSize = 4;

// A built-in shader with its GLSL blob, as the data builder writes it.
Shader* MakeBuiltinShaderFromSource(const char* file)
{
    char path[1024];
    std::snprintf(path, sizeof(path), "%s/Tools/DataBuilder/BuiltinShaders/%s", DOROD_SHADERS_SOURCE_ROOT, file);
    W::ShaderDescription description;
    // Null means that the description could not be read; SetUp turns it into a failed assertion.
    if (!W::ReadShaderDescription(path, description))
        return nullptr;
    Shader* shader = static_cast<Shader*>(
        Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
    // The parsed form and the program blob must come from the same description, so both are built
    // here from one read of the source.
    W::BuildSerializedShader(description, *shader->GetParsedForm());
    std::vector<std::vector<uint8_t>> entries;
    for (const W::ProgramEntry& entry : W::BuildProgramEntries(description))
        entries.push_back(W::WriteProgramEntry(entry));
    const std::vector<uint8_t> blob = W::WritePlatformBlob(entries);
    shader->GetBlob().assign(blob.data(), blob.data() + blob.size());
    shader->SetShaderIsBaked(true);
    return shader;
}

// SetUp builds a whole device, shader registry and target for each test, and TearDown takes them
// apart. GoogleTest runs TearDown even after a failed assertion in SetUp, which is why the
// pointers start null and are tested before they are destroyed.
class CommandBufferGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClassesForTests();
        PrepareGLESTestEnvironment();
        InstallGraphicsFormatTables();
        // A copy taken before the device is created; TearDown writes it back so that later tests
        // do not see this device's caps.
        m_SavedCaps = GetGraphicsCaps();
        CreateTextureIdMap();
        InstallGfxDeviceFactoryGLES();
        HeadlessGLESOptions options;
        options.selectedAPI = 3;
        options.width = 16;
        options.height = 16;
        // The factory and the headless platform have to be in place before CreateRealGfxDevice is
        // called.
        InstallHeadlessGLES(options);
        m_Device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
        SetRealGfxDevice(m_Device);
        SetGfxDevice(m_Device);
        // The test runs no frame loop, so the flag is set by hand and cleared again just before
        // the device is destroyed.
        m_Device->SetInsideFrame(true);
        InstallGpuProgramFactoryGLES();
        // TearDown does not shut ShaderLab down, so a later test in the same process may find it
        // already initialized.
        if (!IsShaderLabInitialized())
            InitializeShaderLab();
        InstallCommandBufferExecution();
        // Drops any blit material left by an earlier test, which would refer to that test's
        // shader.
        ClearBlitMaterialCache();

        m_Copy = MakeBuiltinShaderFromSource("Hidden-BlitCopy.shader");
        ASSERT_NE(m_Copy, nullptr);
        // Checking the runtime form and the support here makes a shader failure show up as such,
        // not as wrong pixels in the test.
        ASSERT_TRUE(m_Copy->EnsureRuntimeForm());
        ASSERT_TRUE(m_Copy->IsSupported());
        m_Mapper = static_cast<ScriptMapper*>(Object::Produce(TypeOf<ScriptMapper>(), TypeOf<ScriptMapper>(), 0,
                                                              kMemBaseObject, kCreateObjectDefault));
        // The test's blit names no material, so the copy shader has to be available under its
        // built-in name.
        ASSERT_TRUE(m_Mapper->AddShader(PPtr<Shader>(m_Copy), "Hidden/BlitCopy"));
        ASSERT_TRUE(SetGameManager(kScriptMapper, m_Mapper));
        // The fixture's own pool stands in for the installed one, so the count of taken textures
        // covers this test alone.
        m_PreviousPool = GetRenderBufferManagerPtr();
        SetRenderBufferManager(&m_Pool);

        m_Target = static_cast<RenderTexture*>(Object::Produce(
            TypeOf<RenderTexture>(), TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Target->SetWidth(kCommandTargetSize);
        m_Target->SetHeight(kCommandTargetSize);
        m_Target->SetColorFormat(kRTFormatARGB32);
        m_Target->SetDepthFormat(0);
        ASSERT_TRUE(m_Target->Create());
    }
    void TearDown() override
    {
        // Unbinds the target before the pool and the texture itself are destroyed.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        m_Pool.Cleanup();
        SetRenderBufferManager(m_PreviousPool);
        // Cached materials go before the shader they use.
        ClearBlitMaterialCache();
        if (m_Target != nullptr)
            DestroyObjectHighLevel(m_Target);
        // The manager slot is emptied first, so it never points at a destroyed mapper.
        SetGameManager(kScriptMapper, nullptr);
        if (m_Mapper != nullptr)
            DestroySingleObject(m_Mapper);
        if (m_Copy != nullptr)
            DestroySingleObject(m_Copy);
        SetGpuProgramFactories(nullptr, nullptr);
        if (m_Device != nullptr)
        {
            m_Device->SetInsideFrame(false);
            SetGfxDevice(nullptr);
            // Destructor and memory release are separate steps here, and the memory goes back
            // under the kMemGfxDevice label.
            m_Device->~GfxDeviceGLES();
            MemoryFree(m_Device, kMemGfxDevice);
        }
        RemoveGfxDeviceFactoryGLES();
        UninstallHeadlessGLES();
        SetRealGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    GraphicsCaps m_SavedCaps;
    GfxDeviceGLES* m_Device = nullptr;
    Shader* m_Copy = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    RenderBufferPool m_Pool;
    RenderBufferManager* m_PreviousPool = nullptr;
    RenderTexture* m_Target = nullptr;
    GlobalShaderState m_Context{kMemShader};
};
} // namespace

TEST_F(CommandBufferGLTest, ATemporaryClearedAndBlittedIntoATargetReadsBackAsTheClearColour)
{
    const int32_t tempName = ShaderLab_Property("_CommandGLTemp").index;
    RenderTextureDescriptor descriptor;
    descriptor.width = kCommandTargetSize;
    descriptor.height = kCommandTargetSize;
    descriptor.colorFormat = kRTFormatARGB32;
    descriptor.depthFormat = 0;
    const float scale[2] = {1, 1};
    const float offset[2] = {0, 0};
    RenderingCommandBuffer* buffer = CreateRenderingCommandBuffer(kMemDefault, "gl");
    // These calls only record; nothing is drawn until Execute. The clear to black below therefore
    // comes after the recording but takes effect before the commands.
    buffer->GetTemporaryRT(tempName, descriptor, 0, false);
    buffer->SetRenderTarget(CommandBufferTarget::Temporary(tempName), 0, -1, 0);
    buffer->ClearRenderTarget(kGfxClearAll, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
    buffer->Blit(CommandBufferTarget::Temporary(tempName), CommandBufferTarget::Listed(m_Target->GetInstanceID()),
                 kInstanceIDNone, -1, scale, offset);
    buffer->ReleaseTemporaryRT(tempName);

    // The target starts black.
    ASSERT_TRUE(RenderTexture::SetActive(m_Target, 0, -1, 0, 0));
    // If the blit did nothing, the readback would give black and the comparison would fail.
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);

    LogCapture log;
    buffer->Execute(m_Context, nullptr, 0, nullptr);
    // GoogleTest evaluates the streamed message only when the check fails, so Entries()[0] is not
    // touched while the log is empty.
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
    // Shows that ReleaseTemporaryRT gave the texture back to the pool during execution.
    EXPECT_EQ(m_Pool.GetTakenCount(), 0u);
    EXPECT_TRUE(buffer->GetTempRTs().empty());
    // The back buffer is bound again afterwards.
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);

    // 0.25, 0.5, 0.75 round to 64, 128, 191 in every pixel.
    ASSERT_TRUE(RenderTexture::SetActive(m_Target, 0, -1, 0, 0));
    std::vector<uint8_t> pixels(kCommandTargetSize * kCommandTargetSize * 4, 0);
    ASSERT_TRUE(
        m_Device->ReadbackImage(pixels.data(), kCommandTargetSize * 4, 0, 0, kCommandTargetSize, kCommandTargetSize, 4));
    // 0.25 * 255 = 63.75, 0.5 * 255 = 127.5 and 0.75 * 255 = 191.25; alpha 1 gives 255.
    const uint8_t expected[4] = {64, 128, 191, 255};
    // Four bytes a pixel: byte 37 is channel 1 of pixel 9.
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(pixels[i], expected[i % 4]) << "pixel " << i / 4 << " channel " << i % 4;
    // GL keeps an error flag set until it is read, so this check also covers calls made earlier.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    buffer->ReleaseTemporaries();
    buffer->Release();
}
