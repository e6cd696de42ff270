// The OpenGL ES device on Mesa, made by the engine's factory in the headless
// shell's main display: its level and log line, its refusal without a
// context, the context table, a frame presented through the shell, plug-in
// checks, buffers and texture records. What GL holds is read back with glGet.
#include "Platform/HeadlessApplication/HeadlessGLES.h"

#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/EAGLDrawable.h"
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/ScreenCapture.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"
#include "Runtime/GfxDevice/opengles/FunctionTableTestingGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsPluginInterface.h"
#include "Runtime/GfxDevice/PluginInterfaceRegistry.h"
#include "Runtime/Misc/PluginRegistry.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/Testing/ProgramTestingGLES.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <GLES3/gl3.h>
#include <png.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Starts real OpenGL ES devices in the headless shell's display and checks them from both sides:
// what the device reports, and what GL holds. The fixture prepares the factory and an event
// recorder, but each test installs the shell and creates its device itself, because some need
// another API level or no shell at all. Control runs from the shell's options through the factory
// to the device, which calls back into the shell's hooks for its context and its presents.
// Capabilities, hooks, the event sender and the installed device are process-wide, so TearDown
// destroys the device first, then the shell with its context, and restores the capabilities last.
struct DeviceEventRecordGLES
{
    int renderer;
    int event;
};
// The event sender is a plain function, so it reaches the running test's list through this
// pointer. It is null outside a test, and events that arrive then are dropped.
std::vector<DeviceEventRecordGLES>* s_DeviceEventsGLES = nullptr;
void RecordDeviceEventGLES(void*, int renderer, int event)
{
    if (s_DeviceEventsGLES != nullptr)
        s_DeviceEventsGLES->push_back({renderer, event});
}

// Replaces the process's command line for the length of a scope. The old count and pointer are
// read in the initialiser list, before the body installs the new ones, and the argument array is a
// member so that it lives as long as it is installed.
class CommandLineScopeGLESDevice
{
public:
    explicit CommandLineScopeGLESDevice(std::vector<const char*> arguments)
        : m_OldArgc(GetArgc()), m_OldArgv(GetArgv()), m_Arguments(std::move(arguments))
    {
        // Takes the program name's place at index 0, so the first real argument is at index 1. The
        // insertion may move the array, which is why its address is taken only afterwards.
        m_Arguments.insert(m_Arguments.begin(), "test");
        SetupArgv(static_cast<int>(m_Arguments.size()), m_Arguments.data());
    }
    ~CommandLineScopeGLESDevice() { SetupArgv(m_OldArgc, m_OldArgv); }

private:
    int m_OldArgc;
    const char* const* m_OldArgv;
    std::vector<const char*> m_Arguments;
};

// Reads one integer of GL state. A name GL refuses leaves the value at 0 and an error in GL's
// queue, where a test's closing glGetError check finds it.
GLint GetIntegerGLES(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Holds at most one factory-made device at a time. A test that wants a second one calls
// DestroyDevice first, and also uninstalls the shell when the new device needs another API, since
// a display already made keeps its context.
class HeadlessGLESDeviceTest : public ::testing::Test
{
protected:
    // Neither the shell nor a device is made here, so a test can still choose the API or see
    // creation fail without a shell.
    void SetUp() override
    {
        PrepareGLESTestEnvironment();
        m_SavedCaps = std::make_unique<GraphicsCaps>(GetGraphicsCaps());
        CreateTextureIdMap();
        InstallGfxDeviceFactoryGLES();
        SetGfxDeviceEventSender(&RecordDeviceEventGLES);
        s_DeviceEventsGLES = &m_Events;
    }
    void TearDown() override
    {
        // Goes first, while the context and the event sender still exist: the destructor needs the
        // one for its GL objects and sends the shutdown event through the other into m_Events.
        DestroyDevice();
        // The list is a member of the fixture, so the global pointer to it must not outlive the
        // test.
        s_DeviceEventsGLES = nullptr;
        SetGfxDeviceEventSender(nullptr);
        RemoveGfxDeviceFactoryGLES();
        UninstallHeadlessGLES();
        SetRealGfxDevice(nullptr);
        GetGraphicsCaps() = *m_SavedCaps;
    }
    // The default display is 32 x 16, not square, so a width and height that were swapped would
    // show.
    void InstallShell(int api, int width = 32, int height = 16, bool keepFrames = false)
    {
        HeadlessGLESOptions options;
        options.selectedAPI = api;
        options.width = width;
        options.height = height;
        options.keepFrames = keepFrames;
        InstallHeadlessGLES(options);
    }
    // The device of the engine's factory for renderer 11.
    GfxDeviceGLES* Create(GfxDeviceRenderer renderer = kGfxRendererOpenGLES3x)
    {
        // A failed creation leaves null here, and DestroyDevice then has nothing to do.
        m_Device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(renderer));
        return m_Device;
    }
    // Clearing the pointer makes a second call harmless, so a test may destroy its device early
    // and TearDown can still call this.
    void DestroyDevice()
    {
        if (m_Device == nullptr)
            return;
        m_Device->~GfxDeviceGLES();
        MemoryFree(m_Device, kMemGfxDevice);
        m_Device = nullptr;
    }
    // Installs the shell, then creates the device, in that order because the device asks the hooks
    // for its context. The reference is good until DestroyDevice.
    GfxDeviceGLES& StartDevice(int api = 3, int width = 32, int height = 16, bool keepFrames = false)
    {
        InstallShell(api, width, height, keepFrames);
        GfxDeviceGLES* device = Create();
        EXPECT_NE(device, nullptr);
        return *device;
    }

    std::unique_ptr<GraphicsCaps> m_SavedCaps;
    GfxDeviceGLES* m_Device = nullptr;
    std::vector<DeviceEventRecordGLES> m_Events;
};

TEST_F(HeadlessGLESDeviceTest, TheShellsAPIChoosesTheLevelAndTheDeviceLogsItsCreation)
{
    // The level is one below the selected API: 3 runs OpenGL ES 3.0, 4 runs 3.1 and 6 runs 3.1
    // AEP. The last one shows that only the context-level part of the line names AEP; the device
    // part still says 3.1.
    struct Row
    {
        int api;
        int level;
        const char* line;
    } rows[] = {
        {3, kContextLevelES30, "OPENGL LOG: Creating OpenGL ES 3.0 graphics device ; Context level  <OpenGL ES 3.0> ; "
                               "Context handle "},
        {4, kContextLevelES31, "OPENGL LOG: Creating OpenGL ES 3.1 graphics device ; Context level  <OpenGL ES 3.1> ; "
                               "Context handle "},
        {6, kContextLevelES31AEP, "OPENGL LOG: Creating OpenGL ES 3.1 graphics device ; Context level  <OpenGL ES "
                                  "3.1 AEP> ; Context handle "},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.api);
        InstallShell(row.api, 40, 24);
        // Has to exist before the device is created, as the line is written during creation.
        ConsoleCaptureGLES console;
        m_Events.clear();
        GfxDeviceGLES* device = Create();
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetContextLevel(), row.level);
        EXPECT_EQ(GetCurrentContextLevelGLES(), row.level);
        EXPECT_EQ(device->GetRenderer(), kGfxRendererOpenGLES3x);
        EXPECT_TRUE(console.Contains(row.line)) << (console.lines.empty() ? "" : console.lines.back());
        // Exactly one event so far, 0 for the start; destroying the device below adds the second,
        // 1 for the shutdown.
        ASSERT_EQ(m_Events.size(), 1u);
        EXPECT_EQ(m_Events[0].renderer, kGfxRendererOpenGLES3x);
        EXPECT_EQ(m_Events[0].event, 0);

        // The shell's display framebuffer is the master context's default
        // framebuffer, published as the back buffer of the screen's size.
        GLESDisplayFramebuffer display;
        ASSERT_TRUE(GetGLESDisplayFramebuffer(display));
        ContextTableGLES& contexts = device->GetContextTable();
        ASSERT_NE(contexts.GetMaster(), nullptr);
        // A context's handle in the table is its address as a 64-bit number.
        EXPECT_EQ(contexts.GetMasterHandle(), reinterpret_cast<uint64_t>(GetHeadlessGLESMainContext()));
        EXPECT_EQ(contexts.GetMaster()->framebuffers.GetDefaultFramebuffer().name, display.framebuffer);
        RenderSurfaceBase* back = device->GetBackBufferColorSurface();
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->backBuffer);
        EXPECT_EQ(back->width, 40);
        EXPECT_EQ(back->height, 24);
        EXPECT_EQ(device->GetActiveRenderColorSurface(0), back);
        // Framebuffer bindings wait until something needs them. The clear makes the pending one
        // reach GL, and only then does the query below have to show the display framebuffer.
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        EXPECT_EQ(static_cast<GLuint>(GetIntegerGLES(GL_DRAW_FRAMEBUFFER_BINDING)), display.framebuffer);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        DestroyDevice();
        ASSERT_EQ(m_Events.size(), 2u);
        EXPECT_EQ(m_Events[1].event, 1);
        // Needed in each round: installing again leaves an existing display as it is, so the next
        // row would otherwise run in this row's context.
        UninstallHeadlessGLES();
    }
}

// A stepped run must log the same bytes each time: the creation line then
// names the context by its place in the table, not by its address.
TEST_F(HeadlessGLESDeviceTest, TheCreationLineNamesTheFirstContextOneWhenTheLogMustRepeat)
{
    // The order matters for later tests: the second pass leaves the process-wide switch off.
    for (bool repeatable : {true, false})
    {
        SCOPED_TRACE(repeatable);
        SetRepeatableContextHandleInLogGLES(repeatable);
        InstallShell(3, 40, 24);
        ConsoleCaptureGLES console;
        GfxDeviceGLES* device = Create();
        ASSERT_NE(device, nullptr);
        // The log prints the handle as an int, so the address is cut down in the same way before
        // the two are compared.
        const int address = static_cast<int>(reinterpret_cast<uint64_t>(GetHeadlessGLESMainContext()));
        // If the address happened to read as 1, the two cases could not be told apart.
        ASSERT_NE(address, 1);
        std::string handle;
        for (const std::string& line : console.lines)
        {
            // The searched text is 17 characters long, so the handle starts at at + 17 and runs to
            // the line break. When the line has no break, the length comes out huge and substr
            // stops at the end of the string.
            const size_t at = line.find("; Context handle ");
            if (at != std::string::npos)
                handle = line.substr(at + 17, line.find_first_of("\r\n", at) - at - 17);
        }
        EXPECT_EQ(handle, std::to_string(repeatable ? 1 : address));
        DestroyDevice();
        UninstallHeadlessGLES();
    }
}

TEST_F(HeadlessGLESDeviceTest, RendererEightRunsAnOpenGLES2DeviceWithoutVertexArrays)
{
    // Both halves have to agree: the shell's API 2 makes an OpenGL ES 2 context, and the renderer
    // passed to Create asks for the matching device.
    InstallShell(2);
    ConsoleCaptureGLES console;
    GfxDeviceGLES* device = Create(kGfxRendererOpenGLES20);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(GetHeadlessGLESMainContext()->API(), 2);
    EXPECT_EQ(device->GetContextLevel(), kContextLevelES20);
    EXPECT_EQ(device->GetRenderer(), kGfxRendererOpenGLES20);
    EXPECT_TRUE(console.Contains("OPENGL LOG: Creating OpenGL ES 2.0 graphics device ; Context level  <OpenGL ES 2.0> ;"));
    const ContextRecordGLES* master = device->GetContextTable().GetMaster();
    ASSERT_NE(master, nullptr);
    // Vertex array objects are not in core OpenGL ES 2, so the master context's record keeps name
    // 0 and the mark for no context.
    EXPECT_EQ(master->defaultVertexArray.name, 0u);
    EXPECT_EQ(master->defaultVertexArray.contextId, kNoContextIdGLES);
    // A whole frame runs through the shell so that the error check at the end would notice a call
    // an OpenGL ES 2 context does not accept.
    device->BeginFrame();
    device->Clear(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    device->EndFrame();
    device->PresentBackBuffer();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HeadlessGLESDeviceTest, UnderForceClampedTheLevelStringSaysNoExtensions)
{
    // Must stand before Create, which reads the option while the device works out its level
    // string.
    CommandLineScopeGLESDevice clamped({"-force-clamped"});
    InstallShell(3);
    ConsoleCaptureGLES console;
    ASSERT_NE(Create(), nullptr);
    EXPECT_TRUE(console.Contains("Context level  <OpenGL ES 3.0 (no extensions)> ; Context handle "));
}

TEST_F(HeadlessGLESDeviceTest, EngineDeviceCreationInstallsTheDeviceOfTheShellsAPIOrNothing)
{
    // CreateGfxDevice takes no renderer; it chooses one from this process-wide selection.
    SetSelectedRenderingAPI(3);
    // Without the shell the device cannot start: nothing is installed.
    EXPECT_EQ(CreateGfxDevice(0), nullptr);
    EXPECT_EQ(GetGfxDevice(), nullptr);
    EXPECT_EQ(GetRealGfxDevice(), nullptr);

    InstallShell(3);
    GfxDevice* device = CreateGfxDevice(0);
    // Put back before the first assertion that can leave the test, so a failure does not pass the
    // selection on to later tests.
    SetSelectedRenderingAPI(0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(GetGfxDevice(), device);
    EXPECT_EQ(GetRealGfxDevice(), device);
    ASSERT_NE(dynamic_cast<GfxDeviceGLES*>(device), nullptr);
    EXPECT_EQ(device->GetContextLevel(), kContextLevelES30);
    // This device was not made through the fixture's Create, so m_Device is null and TearDown will
    // not free it; the engine's own clean-up has to.
    CleanupGfxDevice();
    EXPECT_EQ(GetGfxDevice(), nullptr);
    // Two events in all, from the device that started. The earlier refused creation added none.
    ASSERT_EQ(m_Events.size(), 2u);
    EXPECT_EQ(m_Events[0].event, 0);
    EXPECT_EQ(m_Events[1].event, 1);
}

// The callback gets only the event number, so the numbers it hears are kept in a global that the
// test empties before it registers.
std::vector<int32_t> s_PluginHeardEventsGLES;
void PluginHearsDeviceEventGLES(int32_t event)
{
    s_PluginHeardEventsGLES.push_back(event);
}

// A native plug-in that found the graphics interface through the registry
// hears the device start and shut down, and sees its renderer meanwhile.
TEST_F(HeadlessGLESDeviceTest, APluginsDeviceEventCallbackHearsInitialiseAndShutdown)
{
    RegisterGraphicsPluginInterface();
    const GraphicsPluginInterface* graphics = static_cast<const GraphicsPluginInterface*>(
        GetPluginInterfaceTable()->FindInterfaceByWords(0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull));
    ASSERT_NE(graphics, nullptr);
    // No real device is installed yet, and the interface then reports the null renderer.
    EXPECT_EQ(graphics->QueryRendererId(), int32_t(kGfxRendererNull));
    // Takes the place of the fixture's recorder, so the events of this test go to the registered
    // callbacks and not to m_Events. TearDown removes the sender.
    SetGfxDeviceEventSender(&BroadcastGraphicsDeviceEvent);
    s_PluginHeardEventsGLES.clear();
    graphics->AddDeviceEventCallback(&PluginHearsDeviceEventGLES);
    GfxDeviceGLES& device = StartDevice(3);
    // The renderer the plug-in sees is that of the installed real device, so the device is
    // installed by hand before the query.
    SetRealGfxDevice(&device);
    EXPECT_EQ(graphics->QueryRendererId(), int32_t(kGfxRendererOpenGLES3x));
    EXPECT_EQ(s_PluginHeardEventsGLES, (std::vector<int32_t>{0}));
    // Taken out before the device is destroyed, so that the global does not point at freed memory
    // while the shutdown event is sent.
    SetRealGfxDevice(nullptr);
    DestroyDevice();
    EXPECT_EQ(s_PluginHeardEventsGLES, (std::vector<int32_t>{0, 1}));
    // The registration is process-wide; left in place, it would go on hearing the devices of later
    // tests.
    graphics->RemoveDeviceEventCallback(&PluginHearsDeviceEventGLES);
}

// Shared-exponent textures are core from OpenGL ES 3 on.
TEST_F(HeadlessGLESDeviceTest, SharedExponentTexturesFollowTheContextLevel)
{
    StartDevice(3);
    EXPECT_TRUE(GetGraphicsCaps().hasRGB9e5Textures);
    DestroyDevice();
    // The display keeps the context it was made with, so it has to go before the shell can offer
    // an OpenGL ES 2 one. The second creation then fills in the capabilities again, this time
    // without the format.
    UninstallHeadlessGLES();
    InstallShell(2);
    ASSERT_NE(Create(kGfxRendererOpenGLES20), nullptr);
    EXPECT_FALSE(GetGraphicsCaps().hasRGB9e5Textures);
}

TEST_F(HeadlessGLESDeviceTest, WithoutAContextCreationAnswersNullAndSendsNoEvent)
{
    // No shell at all: the hooks answer no context.
    {
        LogCapture log;
        EXPECT_EQ(Create(), nullptr);
        EXPECT_TRUE(log.Contains(LogType_Error, "made no GL context current"));
    }
    // A shell that claims success but leaves no context current.
    static const GLESShellHooks kNoContextHooks = {
        [](int) { return true; },       [] { return 0; },  [] {}, [] {},
        [](bool*) { return false; }, [] { return 3; }};
    SetGLESShellHooks(&kNoContextHooks);
    // The device looks for a current context after the hook has answered true. One left over on
    // this thread would let creation go on.
    EAGLContext::SetCurrentContext(nullptr);
    {
        LogCapture log;
        EXPECT_EQ(Create(), nullptr);
        EXPECT_TRUE(log.Contains(LogType_Error, "made no GL context current"));
    }
    SetGLESShellHooks(nullptr);
    // Covers both attempts: a start that fails sends neither a start nor a shutdown event.
    EXPECT_TRUE(m_Events.empty());
}

TEST_F(HeadlessGLESDeviceTest, ActiveContextOneSelectsTheMasterAndANewContextGetsItsOwnRecord)
{
    GfxDeviceGLES& device = StartDevice();
    ContextTableGLES& contexts = device.GetContextTable();
    ContextRecordGLES* master = contexts.GetMaster();
    ASSERT_EQ(contexts.GetContextCount(), 1u);
    // Each context's own default vertex array is the one bound.
    ASSERT_NE(master->defaultVertexArray.name, 0u);
    // GL keeps this binding per context, so the query also shows that the main context is the
    // current one.
    EXPECT_EQ(static_cast<GLuint>(GetIntegerGLES(GL_VERTEX_ARRAY_BINDING)), master->defaultVertexArray.name);

    // Made outside the shell, so the device's table does not know it until SetActiveContext hands
    // it over.
    EAGLContext* other = EAGLContext::Create(3);
    ASSERT_NE(other, nullptr);
    // The context is made current on the thread first, and the device is told afterwards. The
    // device sets up the new record with GL calls, and these go to whichever context is current.
    ASSERT_TRUE(EAGLContext::SetCurrentContext(other));
    device.SetActiveContext(other);
    EXPECT_EQ(contexts.GetContextCount(), 2u);
    EXPECT_EQ(contexts.GetCurrentHandle(), reinterpret_cast<uint64_t>(other));
    // Going over to another context changes the current record, not the master.
    EXPECT_EQ(contexts.GetMaster(), master);
    // The other context's default framebuffer is its own framebuffer 0.
    EXPECT_EQ(contexts.GetCurrent()->framebuffers.GetDefaultFramebuffer().name, 0u);

    // Handle 1 with contexts known: the master again, no new record.
    ASSERT_TRUE(EAGLContext::SetCurrentContext(GetHeadlessGLESMainContext()));
    // The handle is a marker and not an address. With contexts already in the table it selects the
    // master, so the count stays at 2.
    device.SetActiveContext(reinterpret_cast<void*>(kCurrentThreadContextHandleGLES));
    EXPECT_EQ(contexts.GetCurrent(), master);
    EXPECT_EQ(contexts.GetContextCount(), 2u);
    EXPECT_EQ(device.GetCallWrapper().GetCurrentContextId(), reinterpret_cast<uint64_t>(GetHeadlessGLESMainContext()));
    EXPECT_EQ(static_cast<GLuint>(GetIntegerGLES(GL_VERTEX_ARRAY_BINDING)), master->defaultVertexArray.name);
    // Destroyed only after the main context is current again, so the thread is not left on a
    // context that is gone.
    EAGLContext::Destroy(other);
}

TEST_F(HeadlessGLESDeviceTest, TheShellsPlainBackBufferRecordsSetTheBackBufferSize)
{
    GfxDeviceGLES& device = StartDevice();
    // The shell hands the device records of its own kind (the device looks
    // a registered pair up by their buffers), holding no GL objects here.
    RenderSurfaceGLES color = {};
    color.width = 20;
    color.height = 10;
    color.colorSurface = true;
    // A copy, so both records have the same 20 x 10 size; only the flag telling colour from depth
    // differs.
    RenderSurfaceGLES depth = color;
    depth.colorSurface = false;
    device.SetBackBufferColorDepthSurface(&color, &depth);
    ASSERT_NE(device.GetBackBufferColorSurface(), nullptr);
    // The size now comes from the records and no longer from the shell's 32 x 16 display. The
    // framebuffer cache's default height below follows as well.
    EXPECT_EQ(device.GetBackBufferColorSurface()->width, 20);
    EXPECT_TRUE(device.GetBackBufferDepthSurface()->backBuffer);
    EXPECT_EQ(device.GetContextTable().GetCurrentFramebufferCache()->GetDefaultHeight(), 10);
}

TEST_F(HeadlessGLESDeviceTest, AProgramsUniformBlocksLiveInTheDevicesConstantBuffersWhileItIsStarted)
{
    GfxDeviceGLES& device = StartDevice();
    // The seam through which programs reach the device's constant buffers exists only between the
    // device's start and its destruction; the last check sees it gone.
    ASSERT_NE(GetUniformBlockCacheSeamGLES(), nullptr);
    {
        // The program lives in an inner scope so that it is destroyed before the device whose
        // buffers it uses.
        GpuProgramCreateInfo info;
        GpuProgramNameList names;
        info.nameList = &names;
        info.shaderName = "Blocks";
        GlslGpuProgramGLES program(2, reinterpret_cast<const uint8_t*>(kUniformBlockGLSL),
                                   std::strlen(kUniformBlockGLSL), info);
        ASSERT_TRUE(program.IsSupported());
        ASSERT_NE(info.builtParameters, nullptr);
        // Without this flag the test would pass with no check made if the program reported no
        // block of that name.
        bool found = false;
        for (const ConstantBuffer& block : info.builtParameters->GetConstantBuffers())
        {
            if (block.nameId != ShaderLab_Property("PerMaterial").index)
                continue;
            found = true;
            // A block is looked up by name and size together, and a negative index means that
            // there is none.
            const int index = device.GetConstantBuffers().FindBlock(block.nameId, block.size);
            ASSERT_GE(index, 0);
            EXPECT_EQ(device.GetConstantBuffers().GetBlock(index).size, static_cast<uint32_t>(block.size));
        }
        EXPECT_TRUE(found);
    }
    DestroyDevice();
    EXPECT_EQ(GetUniformBlockCacheSeamGLES(), nullptr);
}

TEST_F(HeadlessGLESDeviceTest, TheContextLeavesTheThreadOnDetachAndComesBackOnAttach)
{
    GfxDeviceGLES& device = StartDevice();
    // A GL context can be current on only one thread at a time, so this thread has to let go
    // before the other can attach. The other thread detaches before it ends for the same reason,
    // or the attach after the join could not succeed.
    device.DetachContextFromThread();
    EXPECT_EQ(EAGLContext::CurrentContext(), nullptr);
    std::thread([&device] {
        device.AttachContextToThread();
        EXPECT_EQ(EAGLContext::CurrentContext(), GetHeadlessGLESMainContext());
        device.DetachContextFromThread();
    }).join();
    device.AttachContextToThread();
    EXPECT_EQ(EAGLContext::CurrentContext(), GetHeadlessGLESMainContext());
}

TEST_F(HeadlessGLESDeviceTest, AFrameClearedAndPresentedReachesTheShellsFrameImage)
{
    // The last argument makes the shell keep each presented frame in the layer, which is where the
    // test reads the picture from.
    GfxDeviceGLES& device = StartDevice(3, 8, 4, true);
    // A blend state that writes no colour must not mask the clear, and is
    // bound again after it.
    GfxBlendState noWrites;
    noWrites.renderTargetWriteMask = 0;
    device.SetBlendState(device.CreateBlendState(noWrites));

    device.BeginFrame();
    EXPECT_TRUE(device.IsInsideFrame());
    device.SetViewport(RectInt{0, 0, 8, 4});
    device.Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    // The mask has to be off again here although the clear did write colour: the device opens it
    // for the clear, then puts the blend state's mask back.
    EXPECT_EQ(mask[0], GL_FALSE);
    EXPECT_EQ(mask[3], GL_FALSE);

    // 8 x 4 pixels of 4 bytes, 128 in all.
    std::vector<uint8_t> captured(8 * 4 * 4, 0);
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, 8, 4, captured.data()));
    device.EndFrame();
    EXPECT_FALSE(device.IsInsideFrame());
    device.PresentBackBuffer();

    EAGLDrawableLayer* layer = GetHeadlessGLESLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetPresentedFrameCount(), 1u);
    const std::vector<uint8_t>& image = layer->GetFrameImage();
    ASSERT_EQ(image.size(), 8u * 4u * 4u);
    for (size_t i = 0; i < image.size(); i += 4)
    {
        EXPECT_EQ(image[i + 0], 255);
        EXPECT_EQ(image[i + 1], 0);
        EXPECT_EQ(image[i + 3], 255);
    }
    // The capture before the present and the layer's image after it hold the same bytes. The frame
    // has a single colour, so this says nothing about the order of the rows.
    EXPECT_EQ(captured, image);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HeadlessGLESDeviceTest, ARequestedScreenshotIsTakenBeforeThePresentTopRowFirst)
{
    GfxDeviceGLES& device = StartDevice(3, 8, 4, true);
    ScreenManagerIPhone screen(8, 4);
    // The capture runs inside the present and works with the installed screen manager and device,
    // so both are set here and taken out again before the local screen goes away.
    SetScreenManager(&screen);
    SetGfxDevice(&device);
    if (GetFileSystem() == nullptr)
        CreateFileSystem();
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the X
    // characters.
    char pattern[] = "/tmp/dorod-glescapture-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string directory = pattern;
    SetScreenCaptureDocumentsPath(directory.c_str());
    InitializeScreenCaptureModule();
    // Only records the request. The picture is taken inside PresentBackBuffer, after which nothing
    // is pending.
    ASSERT_TRUE(RequestScreenshot("frame.png", 0));

    // Red below, the screen's top row green.
    device.BeginFrame();
    device.SetViewport(RectInt{0, 0, 8, 4});
    device.Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    // GL counts rows from the bottom, so y = 3 with height 1 is the top one of four rows. The PNG
    // stores its top row first, so green must come back as row 0 and red as rows 1 to 3.
    device.SetScissorRect(RectInt{0, 3, 8, 1});
    device.Clear(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    device.DisableScissor();
    device.EndFrame();
    device.PresentBackBuffer();
    EXPECT_FALSE(IsScreenshotPending());
    // Clean-up waits for the file.
    CleanupScreenCaptureModule();
    SetScreenCaptureDocumentsPath("");
    SetGfxDevice(nullptr);
    SetScreenManager(nullptr);

    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (directory + "/frame.png").c_str()));
    // The file has no alpha, so a pixel is 3 bytes and the whole picture 8 x 4 x 3 = 96. Pixel (x,
    // y) starts at (y * 8 + x) * 3 below.
    EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
    ASSERT_EQ(image.width, 8u);
    ASSERT_EQ(image.height, 4u);
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 lets libpng use tightly packed rows, which the index computation below
    // relies on.
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    // Removed before the pixels are compared, once the file has been read into memory.
    std::system(("rm -rf '" + directory + "'").c_str());
    for (size_t y = 0; y < 4; ++y)
        for (size_t x = 0; x < 8; ++x)
        {
            const uint8_t* p = rgb.data() + (y * 8 + x) * 3;
            EXPECT_EQ(p[0], y == 0 ? 0 : 255) << x << "," << y;
            EXPECT_EQ(p[1], y == 0 ? 255 : 0) << x << "," << y;
            EXPECT_EQ(p[2], 0);
        }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HeadlessGLESDeviceTest, InitLeavesTheDefaultStateAndTheStereoBuffersInPlace)
{
    GfxDeviceGLES& device = StartDevice();
    // The default objects: cull back, no depth test writes, no blending.
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);
    EXPECT_EQ(GetIntegerGLES(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);
    EXPECT_EQ(device.GetCurrentEye(), 2);
    EXPECT_EQ(device.GetActiveEyeMask(), 3);

    // The per-eye scale and offset of both stereo blocks, and the eye
    // indices.
    ConstantBufferSetGLES& buffers = device.GetConstantBuffers();
    // Each row holds the left eye's four numbers and then the right eye's, scale first and offset
    // after it. In the second block each eye covers half the width, and the right one starts at
    // 0.5, so its x = 1 lands at 1 x 0.5 + 0.5 = 1.
    struct Row
    {
        const char* name;
        float scaleOffset[8];
    } rows[] = {{"DorodStereoGlobals", {1, 1, 0, 0, 1, 1, 0, 0}},
                {"DorodStereoGlobals_LeftRight", {0.5f, 1, 0, 0, 0.5f, 1, 0.5f, 0}}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const int index = buffers.FindBlock(ShaderLab_Property(row.name).index, 1088);
        ASSERT_GE(index, 0);
        float values[8];
        // The eight floats take 32 bytes and end the block exactly: 1056 + 32 = 1088, the size
        // used in the look-up.
        std::memcpy(values, buffers.GetBlock(index).data + 1056, sizeof(values));
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(values[i], row.scaleOffset[i]) << i;
    }
    const int right = buffers.FindBlock(ShaderLab_Property("DorodEyeIndex_Right").index, 16);
    ASSERT_GE(right, 0);
    int32_t eye = 0;
    std::memcpy(&eye, buffers.GetBlock(right).data, sizeof(eye));
    EXPECT_EQ(eye, 1);
    const int combined = buffers.FindBlock(ShaderLab_Property("DorodStereoEyeIndex").index, 16);
    ASSERT_GE(combined, 0);
    // The combined block does not copy the eye's data. Its entry for eye 1 points at the right
    // eye's own block, so the addresses are compared and not the contents.
    EXPECT_EQ(buffers.GetBlock(combined).alternatives[1], &buffers.GetBlock(right));
}

TEST_F(HeadlessGLESDeviceTest, TheDevicesStateCallsReachGLThroughTheRenderStateCache)
{
    GfxDeviceGLES& device = StartDevice();
    CallWrapperGLES& api = device.GetCallWrapper();
    // A copy of the real entry points. The counting table is built over it, and it goes back into
    // the wrapper afterwards.
    const FunctionTableGLES loaded = api.gl;
    GfxBlendState additive;
    additive.srcBlend = 1;
    additive.dstBlend = 1;
    const DeviceBlendState* blend = device.CreateBlendState(additive);
    device.SetBlendState(blend);
    {
        // The same object again makes no GL call.
        CountingFunctionTableGLES counting(loaded);
        api.SetFunctionTable(counting.Table());
        device.SetBlendState(blend);
        EXPECT_EQ(counting.Total(), 0u);
        // Must happen before the counting object's scope ends, or the wrapper would go on calling
        // through a table that no longer exists.
        api.SetFunctionTable(loaded);
    }
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);

    // The global depth bias adds to the raster object's.
    GfxRasterState raster;
    // The object's own 2 and the global 1 have to add up to the 3 units GL reports below.
    raster.depthBias = 2;
    device.SetGlobalDepthBias(1.0f, 0.0f);
    device.SetRasterState(device.CreateRasterState(raster));
    GLfloat units = 0.0f;
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    EXPECT_EQ(units, 3.0f);
    EXPECT_EQ(glIsEnabled(GL_POLYGON_OFFSET_FILL), GL_TRUE);
    float bias = 0.0f, slope = 0.0f;
    device.GetGlobalDepthBias(bias, slope);
    EXPECT_EQ(bias, 1.0f);

    // Viewport and scissor reach GL through the current context's cache,
    // with the pending binding at the next clear.
    device.SetViewport(RectInt{1, 2, 3, 4});
    device.SetScissorRect(RectInt{2, 3, 4, 5});
    // With no flags nothing is cleared; the call is here because it sends the waiting viewport and
    // scissor to GL.
    device.Clear(0, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    GLint viewport[4] = {};
    GLint scissor[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<GLint>(scissor, scissor + 4), (std::vector<GLint>{2, 3, 4, 5}));
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_TRUE);
    EXPECT_TRUE(device.IsScissorEnabled());
}

TEST_F(HeadlessGLESDeviceTest, PluginRenderingReportsGLErrorsAndRestoresTheDeviceState)
{
    GfxDeviceGLES& device = StartDevice();
    {
        LogCapture log;
        // A second begin without an end between them is accepted without a log entry.
        device.BeginPluginRendering();
        device.BeginPluginRendering();
        EXPECT_EQ(log.Count(), 0u);
    }
    // A plug-in that leaves an error and turns culling off behind the device.
    glBindTexture(0x1234, 0);
    // Made directly in GL, so the device's state cache still believes that culling is on. The end
    // of plug-in rendering therefore cannot trust the cache and has to set the state anew.
    glDisable(GL_CULL_FACE);
    {
        LogCapture log;
        // Takes the waiting GL error out of the queue and logs it as the plug-in's, then restores
        // the state. The 0x1234 bound above is no texture target, which GL records as
        // GL_INVALID_ENUM; the final glGetError shows that the queue is empty again.
        device.EndPluginRendering();
        ASSERT_GE(log.Count(), 1u);
        const CapturedLogEntry entry = log.Entries()[0];
        EXPECT_EQ(entry.message, "OPENGL NATIVE PLUG-IN ERROR: GL_INVALID_ENUM: enum argument out of range");
        EXPECT_EQ(entry.line, 373);
    }
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HeadlessGLESDeviceTest, TheShellsContextCheckDecidesWhetherAnInvalidStateIsHandled)
{
    GfxDeviceGLES& device = StartDevice();
    EXPECT_TRUE(device.IsValidState());
    EXPECT_TRUE(device.HandleInvalidState());
    const GLESShellHooks* none = nullptr;
    SetGLESShellHooks(none);
    // With no hooks installed nobody can vouch for the context, so the answer is false although
    // the context itself has not changed.
    EXPECT_FALSE(device.HandleInvalidState());
}

TEST_F(HeadlessGLESDeviceTest, AContextTheShellMadeAgainResetsTheBuffersWithoutTouchingTheOldOnes)
{
    GfxDeviceGLES& device = StartDevice();
    GfxBufferDesc desc;
    desc.size = 16;
    desc.mode = kGfxBufferModeDynamic;
    GfxBuffer* buffer = device.CreateBuffer(desc);
    const uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Gives the buffer a GL object before the reset, so there is an old name for the device to
    // forget.
    device.UpdateBuffer(buffer, bytes, sizeof(bytes));
    (void)device.GetDynamicVBO();

    // A shell whose context was made again (the same one stands in for it).
    // Only the context check is asked during the reset.
    static const GLESShellHooks kRecreated = {[](int) { return false; }, [] { return 1; }, [] {}, [] {},
                                              [](bool* recreated) {
                                                  *recreated = true;
                                                  return true;
                                              },
                                              [] { return 3; }};
    // The check hook reports both a usable context and that it was made again; the second answer
    // is what starts the reset.
    SetGLESShellHooks(&kRecreated);
    EXPECT_TRUE(device.HandleInvalidState());
    SetGLESShellHooks(nullptr);
    // Puts the shell's real hooks back. The display made at the start is still there and is kept,
    // so the device goes on in the same context.
    InstallShell(3);

    // The device works on: a master context again, buffers written anew.
    ASSERT_NE(device.GetContextTable().GetMaster(), nullptr);
    EXPECT_EQ(device.GetContextTable().GetContextCount(), 1u);
    // The engine's buffer object survives the reset, but its GL name is dropped. The next update
    // makes a new one.
    EXPECT_EQ(device.GetNativeVertexBufferPointer(buffer), nullptr);
    device.UpdateBuffer(buffer, bytes, sizeof(bytes));
    const GLuint name = static_cast<GLuint>(reinterpret_cast<uintptr_t>(device.GetNativeVertexBufferPointer(buffer)));
    ASSERT_NE(name, 0u);
    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, name);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // At least 16, since the device may allocate more storage than was asked for.
    EXPECT_GE(size, 16);
    device.DeleteBuffer(buffer);
}

// Reads a buffer's bytes back through GL.
std::vector<uint8_t> ReadBufferGLES(GLuint name, size_t size)
{
    std::vector<uint8_t> bytes(size, 0);
    // The copy-read target is used so that the vertex and index buffer bindings the device depends
    // on stay as they are.
    glBindBuffer(GL_COPY_READ_BUFFER, name);
    const void* mapped = glMapBufferRange(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(size), GL_MAP_READ_BIT);
    // If the mapping fails, the zeros stay and the caller's comparison fails instead of the copy
    // reading through a null pointer.
    if (mapped != nullptr)
        std::memcpy(bytes.data(), mapped, size);
    glUnmapBuffer(GL_COPY_READ_BUFFER);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return bytes;
}

TEST_F(HeadlessGLESDeviceTest, BuffersAreWrittenByMappingOrUpdateAndReadBackAsWritten)
{
    GfxDeviceGLES& device = StartDevice();
    // The loop overwrites this capability to force the staged path, so the real value is kept and
    // put back after each row's writes.
    const bool canMap = GetGraphicsCaps().gles.hasMapBufferRange;
    ASSERT_TRUE(canMap);
    struct Row
    {
        GfxBufferMode mode;
        bool mapping;
    } rows[] = {{kGfxBufferModeImmutable, true},
                {kGfxBufferModeDynamic, true},
                {kGfxBufferModeStreamOut, true},
                // Without buffer mapping the writes go through a CPU copy.
                {kGfxBufferModeImmutable, false},
                {kGfxBufferModeDynamic, false}};
    for (const Row& row : rows)
    {
        const GfxBufferMode mode = row.mode;
        SCOPED_TRACE(testing::Message() << mode << (row.mapping ? " mapped" : " staged"));
        GetGraphicsCaps().gles.hasMapBufferRange = row.mapping;
        GfxBufferDesc desc;
        desc.size = 64;
        desc.mode = mode;
        GfxBuffer* buffer = device.CreateBuffer(desc);
        ASSERT_NE(buffer, nullptr);
        // The pattern i * 3 + 1 runs from 1 to 190 over the 64 bytes. It fits a byte without
        // wrapping, so each position has its own value and a half written at the wrong offset is
        // noticed.
        std::vector<uint8_t> expected(64);
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = static_cast<uint8_t>(i * 3 + 1);
        // Only this combination is written whole through UpdateBuffer. The others, the staged
        // immutable buffer among them, are written in two halves between BeginBufferWrite and
        // EndBufferWrite.
        if (mode == kGfxBufferModeImmutable && row.mapping)
        {
            device.UpdateBuffer(buffer, expected.data(), expected.size());
            // More than the buffer holds is refused and changes nothing.
            LogCapture log;
            std::vector<uint8_t> tooMuch(65, 0xEE);
            // 65 bytes into a 64-byte buffer. The 0xEE filler would show in the final read-back if
            // any of it got through.
            device.UpdateBuffer(buffer, tooMuch.data(), tooMuch.size());
            EXPECT_TRUE(log.Contains(LogType_Error, "do not fit"));
        }
        else
        {
            // The first half, then the rest at its offset.
            for (size_t offset : {size_t(0), size_t(32)})
            {
                uint8_t* pointer = static_cast<uint8_t*>(device.BeginBufferWrite(buffer, offset, 32));
                ASSERT_NE(pointer, nullptr);
                std::memcpy(pointer, expected.data() + offset, 32);
                device.EndBufferWrite(buffer, 32);
            }
            if (row.mapping)
            {
                // A write past the end is refused.
                LogCapture log;
                // 48 + 32 = 80 goes past the 64 bytes, so no pointer is handed out and no
                // EndBufferWrite follows.
                EXPECT_EQ(device.BeginBufferWrite(buffer, 48, 32), nullptr);
                EXPECT_TRUE(log.Contains(LogType_Error, "outside the 64-byte buffer"));
            }
        }
        GetGraphicsCaps().gles.hasMapBufferRange = canMap;
        const GLuint name = static_cast<GLuint>(reinterpret_cast<uintptr_t>(device.GetNativeVertexBufferPointer(buffer)));
        ASSERT_NE(name, 0u);
        // Compared after the refused writes, so it also proves that they left the contents alone.
        EXPECT_EQ(ReadBufferGLES(name, expected.size()), expected);
        device.DeleteBuffer(buffer);
    }
    EXPECT_NE(dynamic_cast<GenericDynamicVBO*>(&device.GetDynamicVBO()), nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The texels of level 0 of a 2D texture, read through a framebuffer.
std::vector<uint8_t> ReadTextureGLES(GLuint texture, int width, int height)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    GLint previous = 0;
    // Only the read binding is changed and put back. The draw framebuffer, which the device tracks
    // for itself, is not touched.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<uint8_t> texels(static_cast<size_t>(width * height * 4), 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &framebuffer);
    return texels;
}

// The device hands a GL name out as a pointer, and this turns it back into a number. A texture it
// does not know gives null and so 0, which is never the name of a texture object.
GLuint TextureNameGLES(GfxDevice& device, TextureID texture)
{
    return static_cast<GLuint>(reinterpret_cast<uintptr_t>(device.GetNativeTexturePointer(texture)));
}

TEST_F(HeadlessGLESDeviceTest, CopyTextureCopiesBetweenEqualBlockSizesAndRefusesOtherGroups)
{
    GfxDeviceGLES& device = StartDevice();
    // Only the first two texels have values, (10, 20, 30, 40) and (50, 60, 70, 80); the other
    // fourteen are zero.
    const uint8_t texels[4 * 4 * 4] = {10, 20, 30, 40, 50, 60, 70, 80};
    const TextureID source = device.CreateTextureID();
    const TextureID sameBlock = device.CreateTextureID();
    const TextureID compressed = device.CreateTextureID();
    device.UploadTexture2D(source, kTexDim2D, texels, sizeof(texels), 4, 4, kFormatR8G8B8A8_UNorm, 1, 0, 0);
    // Null data makes the storage without filling it. The format differs from the source's, but
    // both use 4 bytes per texel, and the copy goes by block size.
    device.UploadTexture2D(sameBlock, kTexDim2D, nullptr, 0, 4, 4, kFormatR8G8B8A8_SRGB, 1, 0, 0);
    device.UploadTexture2D(compressed, kTexDim2D, nullptr, 0, 4, 4, kFormatRGB_DXT1_UNorm, 1, 0, 0);
    ASSERT_NE(TextureNameGLES(device, source), 0u);
    ASSERT_NE(TextureNameGLES(device, sameBlock), 0u);
    EXPECT_EQ(ReadTextureGLES(TextureNameGLES(device, source), 4, 4),
              std::vector<uint8_t>(texels, texels + sizeof(texels)));

    {
        LogCapture log;
        device.CopyTexture(source, compressed);
        // 32856 is GL_RGBA8, the source's internal format. Its block is 4 bytes against 8 for the
        // compressed destination, so the copy is refused.
        EXPECT_TRUE(log.Contains(LogType_Error, "Graphics.CopyTexture can only copy between same texture format "
                                                "groups (OpenGL internal formats: src=32856, blockSize=4 ; dst="));
        EXPECT_TRUE(log.Contains(LogType_Error, ", blockSize=8)"));
    }
    {
        LogCapture log;
        // An ID that was made but never uploaded has no GL texture behind it, and the message
        // names the source as the missing side.
        device.CopyTexture(device.CreateTextureID(), sameBlock);
        EXPECT_TRUE(log.Contains(LogType_Error, "Graphics.CopyTexture could not find source GL texture object."));
    }
    {
        LogCapture log;
        device.CopyTexture(source, sameBlock);
        EXPECT_EQ(log.Count(), 0u);
    }
    // The same bytes come back from the sRGB texture, so the copy moves them raw, without a colour
    // conversion.
    EXPECT_EQ(ReadTextureGLES(TextureNameGLES(device, sameBlock), 4, 4),
              std::vector<uint8_t>(texels, texels + sizeof(texels)));

    // A region: the source's texels (1, 0) and (2, 0) to (0, 3) and (1, 3)
    // of a cleared destination.
    const TextureID region = device.CreateTextureID();
    const std::vector<uint8_t> zeros(sizeof(texels), 0);
    device.UploadTexture2D(region, kTexDim2D, zeros.data(), zeros.size(), 4, 4, kFormatR8G8B8A8_UNorm, 1, 0, 0);
    device.CopyTextureRegion(source, 0, 0, 1, 0, 2, 1, region, 0, 0, 0, 3);
    std::vector<uint8_t> expected = zeros;
    // Row 3 starts at byte 3 x 16 = 48. The 8 bytes copied are the source's second and third
    // texels, (50, 60, 70, 80) and zeros.
    std::memcpy(&expected[3 * 16], texels + 4, 8);
    EXPECT_EQ(ReadTextureGLES(TextureNameGLES(device, region), 4, 4), expected);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HeadlessGLESDeviceTest, DeleteTextureUnbindsEveryUnitSoANewTextureOfTheSameNameIsBound)
{
    GfxDeviceGLES& device = StartDevice();
    const uint8_t texels[4] = {1, 2, 3, 4};
    const TextureID first = device.CreateTextureID();
    device.UploadTexture2D(first, kTexDim2D, texels, sizeof(texels), 1, 1, kFormatR8G8B8A8_UNorm, 1, 0, 0);
    const GLuint name = TextureNameGLES(device, first);
    GfxTextureParam params[2];
    // One texture on two bind points, 0 and 3, which become texture units 0 and 3. Deleting it has
    // to clear both.
    params[0].textureID = first;
    params[0].bindPoint = 0;
    params[1].textureID = first;
    params[1].bindPoint = 3;
    device.SetTextures(kShaderFragment, 2, params);
    for (int unit : {0, 3})
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_EQ(static_cast<GLuint>(GetIntegerGLES(GL_TEXTURE_BINDING_2D)), name) << unit;
    }

    device.DeleteTexture(first);
    EXPECT_EQ(device.GetNativeTexturePointer(first), nullptr);
    EXPECT_EQ(FindNativeTexture(first), nullptr);
    // If the cache still held the old name for a unit, binding a new texture that was given the
    // same name would look like no change and be skipped, while GL itself has already unbound the
    // deleted one.
    for (const DeviceTextureUnitGLES& unit : device.GetRenderStateCache().GetBindings().units)
        EXPECT_NE(unit.name, name);

    // GL hands the name out again; binding the new texture must reach GL.
    const TextureID second = device.CreateTextureID();
    device.UploadTexture2D(second, kTexDim2D, texels, sizeof(texels), 1, 1, kFormatR8G8B8A8_UNorm, 1, 0, 0);
    params[0].textureID = second;
    params[1].textureID = second;
    device.SetTextures(kShaderFragment, 2, params);
    for (int unit : {0, 3})
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_EQ(static_cast<GLuint>(GetIntegerGLES(GL_TEXTURE_BINDING_2D)), TextureNameGLES(device, second)) << unit;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HeadlessGLESDeviceTest, APluginTextureUpdateWritesTheTexelsItsCallbackHandsOver)
{
    GfxDeviceGLES& device = StartDevice();
    const TextureID texture = device.CreateTextureID();
    device.UploadTexture2D(texture, kTexDim2D, nullptr, 0, 2, 1, kFormatR8G8B8A8_UNorm, 1, 0, 0);
    static const uint8_t kTexels[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    // Static because the callback is a plain function pointer: its lambda may not capture
    // anything, and so can reach only static storage.
    static std::vector<int> s_Events;
    s_Events.clear();
    PluginTextureUpdateGLES update;
    update.textureID = texture;
    device.IssuePluginTextureUpdate(
        [](int eventID, void* record) {
            s_Events.push_back(eventID);
            PluginTextureUpdateGLES& r = *static_cast<PluginTextureUpdateGLES*>(record);
            // Event 7 asks for the texels, with the record describing the texture: 2 x 1 at 4
            // bytes each makes 8 bytes per row. Event 8 follows once the upload is done. The data
            // is handed over only when the description is right, so a wrong one fails the
            // read-back.
            if (eventID == 7 && r.width == 2 && r.height == 1 && r.bytesPerRow == 8)
                r.data = const_cast<uint8_t*>(kTexels);
        },
        update);
    EXPECT_EQ(s_Events, (std::vector<int>{7, 8}));
    EXPECT_EQ(ReadTextureGLES(TextureNameGLES(device, texture), 2, 1), std::vector<uint8_t>(kTexels, kTexels + 8));

    // An unknown texture calls nothing.
    s_Events.clear();
    update.textureID = device.CreateTextureID();
    device.IssuePluginTextureUpdate([](int eventID, void*) { s_Events.push_back(eventID); }, update);
    EXPECT_TRUE(s_Events.empty());
}

TEST_F(HeadlessGLESDeviceTest, ARegisteredNativeTextureIsTheDevicesUntilUnregisteredAndStaysAlive)
{
    GfxDeviceGLES& device = StartDevice();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 1, 1);
    glBindTexture(GL_TEXTURE_2D, 0);
    const TextureID texture = device.CreateTextureID();
    // The texture is made by the test directly in GL; registering it ties the existing name to an
    // engine ID.
    device.RegisterNativeTexture(texture, reinterpret_cast<void*>(static_cast<uintptr_t>(name)));
    EXPECT_EQ(TextureNameGLES(device, texture), name);
    ASSERT_NE(device.FindTextureRecord(texture), nullptr);
    EXPECT_EQ(device.FindTextureRecord(texture)->target, static_cast<uint32_t>(GL_TEXTURE_2D));
    device.UnregisterNativeTexture(texture);
    EXPECT_EQ(device.GetNativeTexturePointer(texture), nullptr);
    // Unregistering only forgets the link. The name stays alive and belongs to the test, which
    // deletes it itself.
    EXPECT_EQ(glIsTexture(name), GL_TRUE);
    glDeleteTextures(1, &name);
}
} // namespace

// The device's compute entry points reach its compute object: a compute
// buffer made through the device is registered with it, a program made from
// GLSL text dispatches, and the values read back through the device are the
// ones worked out by hand. At level 2 there is no compute: nothing is made.
TEST_F(HeadlessGLESDeviceTest, ComputeEntryPointsDispatchThroughTheDevicesComputeObject)
{
    static const char kTwiceIndexKernel[] = R"(#version 310 es
layout(local_size_x = 4) in;
layout(std430, binding = 0) buffer data {
    uint values[];
};
void main()
{
    values[gl_GlobalInvocationID.x] = 2u * gl_GlobalInvocationID.x;
}
)";
    GfxDeviceGLES& device = StartDevice(4);
    ASSERT_EQ(device.GetContextLevel(), kContextLevelES31);
    ASSERT_NE(device.GetCompute(), nullptr);

    GfxBufferDesc desc;
    // Room for ten 32-bit values, two more than the dispatch will write.
    desc.size = 40;
    desc.target = kGfxBufferTargetCompute;
    desc.id = device.CreateComputeBufferID();
    GfxBuffer* buffer = device.CreateBuffer(desc);
    ASSERT_NE(buffer, nullptr);
    const std::vector<uint32_t> filler(10, 0xFFFFFFFFu);
    // The filler marks the values that the shader does not reach.
    device.SetComputeBufferData(desc.id, filler.data(), 40, 0);
    EXPECT_NE(device.GetNativeComputeBufferPointer(desc.id), nullptr);

    ComputeProgram* program =
        device.CreateComputeProgram(reinterpret_cast<const uint8_t*>(kTwiceIndexKernel), sizeof(kTwiceIndexKernel) - 1);
    ASSERT_NE(program, nullptr);
    ComputeResourcesGLES resources;
    resources.randomWrites.push_back({desc.id, TextureID(), 0u, -1, -1});
    device.GetCompute()->UpdateComputeResources(resources);
    // Two groups of 4 invocations give the indices 0 to 7, so the first eight values become 0, 2,
    // ... 14 and the last two keep the filler.
    device.DispatchComputeProgram(program, 2, 1, 1);
    std::vector<uint32_t> values(10, 0);
    device.GetComputeBufferData(desc.id, values.data(), 40, 0);
    EXPECT_EQ(values, (std::vector<uint32_t>{0, 2, 4, 6, 8, 10, 12, 14, 0xFFFFFFFFu, 0xFFFFFFFFu}));

    device.SetRandomWriteTargetBuffer(1, desc.id);
    EXPECT_TRUE(device.HasRandomWriteTargets());
    device.ClearRandomWriteTargets();
    EXPECT_FALSE(device.HasRandomWriteTargets());
    device.DestroyComputeProgram(program);
    // DestroyComputeProgram takes the pointer by reference and sets it to null.
    EXPECT_EQ(program, nullptr);
    device.DeleteBuffer(buffer);
    device.FreeComputeBufferID(desc.id);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    DestroyDevice();
    // The shell goes too, not just the device: the second half needs a context of a lower level,
    // and a display that still existed would keep the old one.
    UninstallHeadlessGLES();

    GfxDeviceGLES& level2 = StartDevice(3);
    ASSERT_EQ(level2.GetContextLevel(), kContextLevelES30);
    EXPECT_EQ(level2.CreateComputeProgram(reinterpret_cast<const uint8_t*>(kTwiceIndexKernel),
                                          sizeof(kTwiceIndexKernel) - 1),
              nullptr);
}

// A texture written at random positions gets the barrier of each later use
// once: sampled by a draw (texture fetch, issued by the draw's barrier pass),
// uploaded (texture update, left pending) and read by a depth resolve
// (framebuffer, issued at once). The write marks are the compute side's
// counter, so the barriers are counted there; glMemoryBarrier is counted
// through the counting table.
TEST_F(HeadlessGLESDeviceTest, ATextureWrittenAtRandomGetsTheBarrierOfEachLaterUseOnce)
{
    GfxDeviceGLES& device = StartDevice(4);
    ASSERT_EQ(device.GetContextLevel(), kContextLevelES31);
    ComputeGLES* compute = device.GetCompute();
    ASSERT_NE(compute, nullptr);
    if (!ComputeGLES::HasCompute())
        GTEST_SKIP() << "no compute";
    // A first pass moves the counter off zero, as the dispatch that wrote
    // the texture would have.
    device.BeforeDrawCall();

    const TextureID texture = device.CreateTextureID();
    device.UploadTexture2D(texture, kTexDim2D, nullptr, 0, 4, 4, kFormatR8G8B8A8_UNorm, 1, 0, 0);
    TextureRecordGLES* record = device.FindTextureRecord(texture);
    ASSERT_NE(record, nullptr);
    // Stands in for a shader's write: the record says that the texture was written at the present
    // counter value, so its next use needs a barrier.
    record->lastWriteCounter = compute->GetBarrierCounter();

    CallWrapperGLES& api = device.GetCallWrapper();
    const FunctionTableGLES loaded = api.gl;
    CountingFunctionTableGLES counting(loaded);
    GfxTextureParam param;
    param.textureID = texture;
    param.bindPoint = 0;
    uint32_t barriers[2] = {};
    for (uint32_t& count : barriers)
    {
        counting.Reset();
        // Installed only around the two calls of interest, and taken out before the count is read,
        // so barriers from other work do not count.
        api.SetFunctionTable(counting.Table());
        device.SetTextures(kShaderFragment, 1, &param);
        device.BeforeDrawCall();
        api.SetFunctionTable(loaded);
        count = counting.Count(kGLESSlot_glMemoryBarrier);
    }
    // The first use after the write issues the barrier. It covers that write, so the same use a
    // second time finds nothing to wait for.
    EXPECT_EQ(barriers[0], 1u);
    EXPECT_EQ(barriers[1], 0u);
    EXPECT_EQ(compute->GetPendingBarrierBits() & GL_TEXTURE_FETCH_BARRIER_BIT, 0u);

    // An upload after another write: the texture-update bit waits in the
    // pending bits.
    record->lastWriteCounter = compute->GetBarrierCounter();
    device.UploadTexture2D(texture, kTexDim2D, nullptr, 0, 4, 4, kFormatR8G8B8A8_UNorm, 1, 0, 0);
    EXPECT_NE(compute->GetPendingBarrierBits() & GL_TEXTURE_UPDATE_BARRIER_BIT, 0u);
    device.DeleteTexture(texture);

    // A depth resolve into a written depth texture: the framebuffer barrier
    // once.
    RenderSurfaceHandle depth =
        device.CreateRenderDepthSurface(device.CreateTextureID(), 4, 4, 1, 1, kDepthFormatDepthStencilGLES, kTexDim2D, 0);
    ASSERT_TRUE(depth.IsValid());
    TextureRecordGLES* depthRecord = device.FindTextureRecord(depth.object->textureID);
    ASSERT_NE(depthRecord, nullptr);
    // The depth texture has a record of its own, so it needs its own write mark; the colour
    // texture's history has no bearing on it.
    depthRecord->lastWriteCounter = compute->GetBarrierCounter();
    const RenderSurfaceHandle back(device.GetBackBufferColorSurface());
    for (uint32_t& count : barriers)
    {
        counting.Reset();
        api.SetFunctionTable(counting.Table());
        // Unlike the draw, the resolve issues its barrier inside the call, so no BeforeDrawCall is
        // needed for the count to see it.
        device.ResolveDepthIntoTexture(back, depth);
        api.SetFunctionTable(loaded);
        count = counting.Count(kGLESSlot_glMemoryBarrier);
    }
    EXPECT_EQ(barriers[0], 1u);
    EXPECT_EQ(barriers[1], 0u);
    device.DestroyRenderSurface(depth);
    while (glGetError() != GL_NO_ERROR)
    {
    }
}
