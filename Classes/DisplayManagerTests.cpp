// The display manager over the stand-in's screens: the engine's table as
// screens connect and disconnect (holes kept and reused, a ninth screen left
// out), the size questions and their unknown handles, the first question
// about an external display making its window and view, the assertions, and
// the script lines that connect and disconnect screens; on Mesa, an external
// display's own surface record, its present and its teardown.
#include "Classes/DisplayManager.h"

#include "Classes/Dorod/DisplaySurface.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/EAGLDrawable.h"
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Platform/HeadlessApplication/HeadlessGLES.h"
#include "Platform/HeadlessApplication/HeadlessMetal.h"
#include "Platform/Metal/Metal.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <GLES3/gl3.h>

#include "Classes/Dorod/DorodDisplayList.h"
#include "Classes/Dorod/DorodPlayerLoopServices.h"
#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/DorodAppController.h"
#include "Managed/DorodEngine/Display.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
#include "Platform/HeadlessApplication/HeadlessScreen.h"
#include "Platform/HeadlessApplication/InputScript.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_DisplayManagerFailures;
void RecordDisplayManagerFailure(const char*, const char*, int, const char* description)
{
    g_DisplayManagerFailures.emplace_back(description);
}

class DisplayManagerTest : public ::testing::Test
{
protected:
    DisplayManagerTest()
    {
        g_DisplayManagerFailures.clear();
        m_Previous = SetHeadlessAssertionHandler(&RecordDisplayManagerFailure);
        ResetHeadlessScreens();
        SetHeadlessMainScreenSize(640, 1136, 2.0f);
        DorodResetDisplayList();
        DorodInstallDisplayManager();
        DisplayManager::Instance().UpdateDisplayListInDorod();
        DorodTakeDisplayListChanged();
    }
    ~DisplayManagerTest() override
    {
        DorodUninstallDisplayManager();
        ResetHeadlessScreens();
        SetHeadlessAssertionHandler(m_Previous);
    }

    static const void* HandleAt(int index)
    {
        const DorodDisplayEntry* entry = DorodGetDisplaySystemRenderingSize(index);
        return entry != nullptr ? entry->handle : nullptr;
    }

    HeadlessAssertionHandler m_Previous = nullptr;
};

TEST_F(DisplayManagerTest, TheTableKeepsHolesReusesThemAndListsAtMostEight)
{
    HeadlessScreen* main = HeadlessMainScreen();
    EXPECT_EQ(DorodDisplayListCount(), 1);
    EXPECT_EQ(HandleAt(0), main);
    EXPECT_TRUE(DorodIsDisplayActive(0));
    EXPECT_FALSE(DorodIsDisplayActive(1));

    HeadlessScreen* a = HeadlessConnectScreen(1920, 1080, 1.0f);
    HeadlessScreen* b = HeadlessConnectScreen(1280, 720, 1.0f);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(DorodTakeDisplayListChanged());
    EXPECT_EQ(DisplayManager::Instance().DisplayCount(), 3);
    EXPECT_EQ(DorodDisplayManagerDisplayCount(), 1) << "the loop's count comes from the controller's hooks";
    EXPECT_EQ(HandleAt(1), a);
    EXPECT_EQ(HandleAt(2), b);

    // The second of three goes: a hole at 1, the third stays at 2.
    ASSERT_TRUE(HeadlessDisconnectScreen(1));
    EXPECT_FALSE(DisplayManager::Instance().DisplayAvailable(a));
    EXPECT_EQ(DorodDisplayListCount(), 3);
    EXPECT_EQ(DorodGetDisplaySystemRenderingSize(1), nullptr);
    EXPECT_EQ(HandleAt(2), b);
    // A screen connected afterwards takes the hole.
    HeadlessScreen* c = HeadlessConnectScreen(800, 600, 2.0f);
    EXPECT_EQ(HandleAt(1), c);
    EXPECT_EQ(DorodDisplayListCount(), 3);

    // Up to nine screens: every one has a connection, eight are listed.
    std::vector<HeadlessScreen*> more;
    for (int i = 0; i < 6; ++i)
        more.push_back(HeadlessConnectScreen(100 + i, 100, 1.0f));
    EXPECT_EQ(DisplayManager::Instance().DisplayCount(), 9);
    EXPECT_EQ(DorodDisplayListCount(), 8);
    EXPECT_EQ(HandleAt(7), more[4]);
    EXPECT_TRUE(DisplayManager::Instance().DisplayAvailable(more[5]));
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(HandleAt(i), more[5]) << i;
    // A listed screen going (c, the stand-in's third, listed at 1) makes
    // room for the one left out.
    ASSERT_EQ(HeadlessScreens()[2], c);
    ASSERT_TRUE(HeadlessDisconnectScreen(2));
    EXPECT_EQ(HandleAt(1), more[5]);
    EXPECT_EQ(HandleAt(2), b);
}

TEST_F(DisplayManagerTest, SizeQuestionsMakeAnExternalDisplayReadyAndLeaveUnknownHandlesAlone)
{
    struct Case
    {
        const char* what;
        const void* display;
    };
    int notAScreen = 0;
    const Case unknown[] = {{"null", nullptr}, {"not a screen", &notAScreen}};
    for (const Case& c : unknown)
    {
        int32_t width = -7, height = -9;
        DorodDisplaySystemSize(const_cast<void*>(c.display), &width, &height);
        EXPECT_EQ(width, -7) << c.what;
        EXPECT_EQ(height, -9) << c.what;
        DorodGetRenderingBufferSize(const_cast<void*>(c.display), &width, &height);
        EXPECT_EQ(width, -7) << c.what;
        EXPECT_EQ(height, -9) << c.what;
    }

    // The main display: the view's scale times its layer's points.
    int32_t width = 0, height = 0;
    DorodGetRenderingBufferSize(HeadlessMainScreen(), &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 1136);

    HeadlessScreen* external = HeadlessConnectScreen(1366, 768, 2.0f);
    DisplayConnection* connection = DisplayManager::Instance().Display(external);
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(external->preferredModeTaken);
    EXPECT_EQ(external->overscanCompensation, 2);
    EXPECT_FALSE(connection->HasView()) << "nothing is made before the engine asks";
    const DorodDisplayEntry* entry = DorodGetDisplaySystemRenderingSize(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(connection->HasWindow());
    EXPECT_TRUE(connection->HasView());
    EXPECT_TRUE(connection->ViewRenders());
    EXPECT_TRUE(connection->WindowVisible());
    EXPECT_EQ(entry->renderingWidth, 1366);
    EXPECT_EQ(entry->renderingHeight, 768);
    connection->ShouldShowWindow(false);
    EXPECT_FALSE(connection->WindowVisible());

    // A resolution request waits for the next present.
    connection->RequestRenderingResolution(683.5f, 384.0f);
    EXPECT_TRUE(connection->NeedRecreateSurface());
    EXPECT_EQ(connection->RequestedRenderingWidth(), 683.5f);
    EXPECT_TRUE(g_DisplayManagerFailures.empty());
}

TEST_F(DisplayManagerTest, ProgrammingErrorsGoToTheAssertionHandler)
{
    DisplayManager& first = DisplayManager::Instance();
    EXPECT_EQ(&DisplayManager::Initialize(), &first);
    DisplayManager::Instance().MainDisplay()->CreateView(true);
    const std::vector<std::string> expected = {
        "[DisplayManager Initialize] called after creating handler",
        "DisplayConnection for mainScreen should be created with createWithWindow:andView:"};
    EXPECT_EQ(g_DisplayManagerFailures, expected);

    LogCapture log;
    EXPECT_EQ(HeadlessConnectScreen(0, 100, 1.0f), nullptr);
    EXPECT_EQ(HeadlessConnectScreen(100, 100, 8.0f), nullptr);
    EXPECT_FALSE(HeadlessDisconnectScreen(0));
    EXPECT_FALSE(HeadlessDisconnectScreen(5));
    EXPECT_EQ(log.Count(), 4u);
    EXPECT_EQ(DisplayManager::Instance().DisplayCount(), 1);
}

// The platform-event step hands the managed displays the table's handles,
// in table order with the hole kept, once per change.
class DisplaysUpdatedTest : public events_test::ManagedTest
{
protected:
    void SetUp() override
    {
        ManagedTest::SetUp();
        ResetHeadlessScreens();
        DorodResetDisplayList();
        DorodInstallDisplayManager();
    }
    void TearDown() override
    {
        DorodUninstallDisplayManager();
        ResetHeadlessScreens();
    }
};

TEST_F(DisplaysUpdatedTest, TheManagedListFollowsTheTable)
{
    HeadlessScreen* a = HeadlessConnectScreen(1920, 1080, 1.0f);
    HeadlessScreen* b = HeadlessConnectScreen(1280, 720, 1.0f);
    ASSERT_TRUE(HeadlessDisconnectScreen(1));
    DorodAppDeliverPlatformEvents();
    vo::Array<DorodEngine::Display_o*>* displays = DorodEngine::Display_o::get_displays();
    ASSERT_EQ(vo::ArrayLength(displays), 3u);
    EXPECT_EQ(displays->Data()[0]->nativeDisplay, reinterpret_cast<intptr_t>(HeadlessMainScreen()));
    EXPECT_EQ(displays->Data()[1]->nativeDisplay, 0) << "the hole left by " << a;
    EXPECT_EQ(displays->Data()[2]->nativeDisplay, reinterpret_cast<intptr_t>(b));
    EXPECT_EQ(DorodEngine::Display_o::get_main(), displays->Data()[0]);
    // Nothing changed: the list stays the one sent.
    DorodAppDeliverPlatformEvents();
    EXPECT_EQ(DorodEngine::Display_o::get_displays(), displays);
}

TEST(DisplayScriptLines, ScreensConnectAndDisconnectByScript)
{
    LogCapture log;
    InputScript script;
    const int skipped = script.Parse("3 screen connect 1920 1080 2\n"
                                     "4 screen disconnect 1\n"
                                     "5 screen connect 0 1080 1\n"
                                     "5 screen connect 1920 1080 9\n"
                                     "5 screen connect 1920 1080\n"
                                     "5 screen disconnect 0\n"
                                     "5 screen flip\n",
                                     "screens.txt");
    EXPECT_EQ(skipped, 5);
    EXPECT_EQ(log.Count(), 5u);
    std::vector<const InputScriptEvent*> events;
    script.GetEventsOfFrame(3, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->type, InputScriptEvent::kScreen);
    EXPECT_TRUE(events[0]->down);
    EXPECT_EQ(events[0]->x, 1920.0f);
    EXPECT_EQ(events[0]->y, 1080.0f);
    EXPECT_EQ(events[0]->z, 2.0f);
    events.clear();
    script.GetEventsOfFrame(4, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0]->down);
    EXPECT_EQ(events[0]->finger, 1);
}

// The first size question about an external display on a running OpenGL ES
// device makes its record at the native size (a context of the main one's
// share group, the main context current again); each present of the main
// display presents it too and then applies a resolution request; a
// disconnect sends the cameras drawing into it back to the default target
// and takes its objects down.
TEST_F(DisplayManagerTest, AnExternalDisplayGetsItsOwnSurfacePresentedAfterTheMainOne)
{
    StartEngineClassesForTests();
    PrepareGLESTestEnvironment();
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    CreateTextureIdMap();
    InstallGfxDeviceFactoryGLES();
    HeadlessGLESOptions options;
    options.selectedAPI = 3;
    options.width = 64;
    options.height = 48;
    InstallHeadlessGLES(options);
    SetHeadlessGLESDisplayBuilder(&DorodMainDisplayGLESBuilder());
    GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
    ASSERT_NE(device, nullptr);
    SetRealGfxDevice(device);
    SetGfxDevice(device);
    HeadlessGLESGfxInited();
    LogCapture log;
    EAGLContext* mainContext = DorodGetMainDisplayContextGLES();
    ASSERT_NE(mainContext, nullptr);

    HeadlessScreen* external = HeadlessConnectScreen(96, 40, 1.0f);
    DisplayConnection* connection = DisplayManager::Instance().Display(external);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->Surface(), nullptr);
    int32_t width = 0, height = 0;
    DorodGetRenderingBufferSize(external, &width, &height);
    EXPECT_EQ(width, 96);
    EXPECT_EQ(height, 40);
    auto* surface = static_cast<DorodDisplaySurfaceGLES*>(connection->Surface());
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->context, nullptr);
    EXPECT_NE(surface->context, mainContext);
    EXPECT_EQ(surface->context->Sharegroup(), mainContext->Sharegroup());
    EXPECT_EQ(EAGLContext::CurrentContext(), mainContext);
    EXPECT_EQ(surface->systemWidth, 96u);
    EXPECT_EQ(surface->targetHeight, 40u);
    ASSERT_NE(surface->dorodColorBuffer, nullptr);
    {
        EAGLContextSetCurrentAutoRestore current(*surface);
        glBindFramebuffer(GL_FRAMEBUFFER, surface->systemFB);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    }
    // A second question builds nothing new.
    const uint32_t systemFB = surface->systemFB;
    DorodDisplaySystemSize(external, &width, &height);
    EXPECT_EQ(surface->systemFB, systemFB);

    // A request waits for the present, which follows the main display's.
    connection->RequestRenderingResolution(48.7f, 20.2f);
    EXPECT_EQ(surface->targetWidth, 96u);
    DorodGLESPresentFrame();
    EXPECT_EQ(surface->layer->GetPresentedFrameCount(), 1u);
    EXPECT_EQ(GetHeadlessGLESLayer()->GetPresentedFrameCount(), 1u);
    EXPECT_EQ(surface->targetWidth, 48u);
    EXPECT_EQ(surface->targetHeight, 20u);
    EXPECT_FALSE(connection->NeedRecreateSurface());
    EXPECT_EQ(connection->RequestedRenderingWidth(), 48.0f);
    EXPECT_EQ(EAGLContext::CurrentContext(), mainContext);

    // A camera drawing into the display's buffers draws into the default
    // target once it is disconnected.
    Camera* camera = static_cast<Camera*>(
        Object::Produce(TypeOf<Camera>(), TypeOf<Camera>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(camera, nullptr);
    camera->Reset();
    RenderSurfaceBase* colors[1] = {surface->dorodColorBuffer};
    camera->SetTargetBuffers(1, colors, surface->dorodDepthBuffer);
    ASSERT_EQ(camera->GetTargetColorBuffer(0), surface->dorodColorBuffer);
    ASSERT_TRUE(HeadlessDisconnectScreen(1));
    EXPECT_EQ(DisplayManager::Instance().Display(external), nullptr);
    EXPECT_EQ(camera->GetTargetColorBuffer(0), nullptr);
    EXPECT_EQ(camera->GetTargetDepthBuffer(), nullptr);
    EXPECT_EQ(EAGLContext::CurrentContext(), mainContext);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(g_DisplayManagerFailures.empty());

    // One still connected when the run ends: its engine surfaces go with the
    // main display's, before the device; its own objects after.
    HeadlessScreen* staying = HeadlessConnectScreen(32, 32, 1.0f);
    DorodDisplaySystemSize(staying, &width, &height);
    DisplayConnection* stayingConnection = DisplayManager::Instance().Display(staying);
    ASSERT_NE(stayingConnection, nullptr);
    ASSERT_NE(stayingConnection->Surface(), nullptr);
    EXPECT_NE(stayingConnection->Surface()->dorodColorBuffer, nullptr);

    DestroySingleObject(camera);
    DorodDestroyDisplaySurfaces();
    EXPECT_EQ(stayingConnection->Surface()->dorodColorBuffer, nullptr);
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
    device->~GfxDeviceGLES();
    MemoryFree(device, kMemGfxDevice);
    RemoveGfxDeviceFactoryGLES();
    UninstallHeadlessGLES();
    SetHeadlessGLESDisplayBuilder(nullptr);
    GetGraphicsCaps() = savedCaps;
}
// On the Metal layer the first size question about an external display
// makes its Metal record at the native size (its own layer, the shell's
// device, two queues) with the frame's proxy linked; every present of the
// device presents it after the main display, a frame drawn into it reaching
// its layer; a resolution request takes effect after that present and the
// smaller target is then copied into the drawable; a disconnect takes the
// record down.
TEST_F(DisplayManagerTest, AnExternalMetalDisplayGetsARecordAndIsPresentedWithTheMainOne)
{
    StartEngineClassesForTests();
    mtl::MetalProfile profile;
    profile.hasDevice = true;
    profile.featureSets = mtl::FeatureSetsOfFamily(3);
    mtl::SetMetalProfile(profile);
    SetSelectedRenderingAPI(4);
    mtl::AutoreleasePool pool;
    GfxDevice* device = CreateGfxDeviceMetal();
    ASSERT_NE(device, nullptr);
    SetRealGfxDevice(device);
    SetGfxDevice(device);
    InitRenderingMTL();
    SetHeadlessMetalDisplayBuilder(&DorodMainDisplayMTLBuilder());
    ASSERT_TRUE(HeadlessMetalBuildBackBuffer());
    LogCapture log;

    HeadlessScreen* external = HeadlessConnectScreen(96, 40, 1.0f);
    DisplayConnection* connection = DisplayManager::Instance().Display(external);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->Surface(), nullptr);
    int32_t width = 0, height = 0;
    DorodGetRenderingBufferSize(external, &width, &height);
    EXPECT_EQ(width, 96);
    EXPECT_EQ(height, 40);
    EXPECT_TRUE(connection->WindowVisible());
    DorodDisplaySurfaceMTL* surface = connection->SurfaceMTL();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->api, 4);
    ASSERT_NE(surface->layer, nullptr);
    EXPECT_NE(surface->layer, DorodGetMainDisplaySurfaceMTL()->layer);
    EXPECT_EQ(surface->device, DorodGetMetalDevice());
    EXPECT_NE(surface->commandQueue, nullptr);
    EXPECT_NE(surface->drawableCommandQueue, nullptr);
    EXPECT_EQ(surface->systemWidth, 96u);
    EXPECT_EQ(surface->targetHeight, 40u);
    ASSERT_NE(surface->drawableProxyRT[0], nullptr);
    EXPECT_EQ(surface->drawableProxyRT[0]->Width(), 96u);
    // The frame's proxy stands in for the drawable.
    EXPECT_NE(surface->systemColorRB, nullptr);
    ASSERT_NE(surface->dorodColorBuffer, nullptr);
    // The other kind's accessor is a programming error.
    EXPECT_EQ(connection->SurfaceGLES(), nullptr);
    EXPECT_EQ(g_DisplayManagerFailures, std::vector<std::string>{"_surface->api != apiMetal"});
    g_DisplayManagerFailures.clear();

    // A frame drawn into the display (the engine's cameras do the same)
    // takes its drawable and is shown once the device presents.
    auto drawInto = [&](const ColorRGBAf& color) {
        RenderTargetSetup setup;
        setup.color[0] = surface->dorodColorBuffer;
        setup.colorCount = 1;
        setup.depth = surface->dorodDepthBuffer;
        device->SetRenderTargets(setup);
        device->Clear(1, color, 1.0f, 0);
        device->PresentBackBuffer();
        mtl::WaitUntilGpuIdle();
    };
    auto shownPixel = [&]() {
        mtl::Ref<mtl::Texture> shown = surface->layer->LastPresentedTexture();
        uint32_t pixel = 0;
        if (shown)
            std::memcpy(&pixel, shown->LevelBytes(0, 0) + (20 * 96 + 50) * 4, 4);
        return pixel;
    };
    drawInto(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(surface->layer->PresentedCount(), 1u);
    EXPECT_EQ(shownPixel(), 0xFFFF0000u); // BGRA8: red

    // A request waits for the present; the frame after draws into the
    // 48 x 20 target, which the present copies into the 96 x 40 drawable.
    connection->RequestRenderingResolution(48.7f, 20.2f);
    EXPECT_EQ(surface->targetWidth, 96u);
    device->PresentBackBuffer();
    mtl::WaitUntilGpuIdle();
    EXPECT_EQ(surface->targetWidth, 48u);
    EXPECT_EQ(surface->targetHeight, 20u);
    EXPECT_EQ(connection->RequestedRenderingWidth(), 48.0f);
    ASSERT_NE(surface->targetColorRT, nullptr);
    const uint64_t presented = surface->layer->PresentedCount();
    drawInto(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(surface->layer->PresentedCount(), presented + 1);
    EXPECT_EQ(shownPixel(), 0xFF0000FFu); // blue

    ASSERT_TRUE(HeadlessDisconnectScreen(1));
    EXPECT_EQ(DisplayManager::Instance().Display(external), nullptr);
    device->PresentBackBuffer();
    // One still connected when the run ends loses its engine surfaces with
    // the main display's, before the device.
    HeadlessScreen* staying = HeadlessConnectScreen(32, 32, 1.0f);
    DorodDisplaySystemSize(staying, &width, &height);
    DisplayConnection* stayingConnection = DisplayManager::Instance().Display(staying);
    ASSERT_NE(stayingConnection, nullptr);
    ASSERT_NE(stayingConnection->SurfaceMTL(), nullptr);
    DorodDestroyDisplaySurfaces();
    EXPECT_EQ(stayingConnection->Surface()->dorodColorBuffer, nullptr);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(g_DisplayManagerFailures.empty());

    DorodUninstallDisplayManager();
    mtl::WaitUntilGpuIdle();
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
    device->~GfxDevice();
    MemoryFree(device, kMemGfxDevice);
    SetHeadlessMetalDisplayBuilder(nullptr);
    SetSelectedRenderingAPI(0);
    mtl::ResetMetalLayerForTests();
    DorodResetMetalShellForTests();
    mtl::SetMetalProfile(mtl::MetalProfile());
}
// Behind the render thread the external Metal display is made on the main
// thread while the render thread runs the frames (the displays' frame start,
// present and end), a resolution request is applied after a present there,
// and a disconnect takes it out of the frames and down.
TEST_F(DisplayManagerTest, AnExternalMetalDisplayComesAndGoesWhileTheRenderThreadPresents)
{
    StartEngineClassesForTests();
    mtl::MetalProfile profile;
    profile.hasDevice = true;
    profile.featureSets = mtl::FeatureSetsOfFamily(3);
    mtl::SetMetalProfile(profile);
    SetSelectedRenderingAPI(4);
    mtl::AutoreleasePool pool;
    InstallGfxDeviceFactoryMetal();
    GfxThreadingInputs inputs;
    inputs.modeOverride = 1;
    inputs.renderer = kGfxRendererMetal;
    InstallGfxDeviceClientFactory();
    GfxDevice* device = CreateClientGfxDevice(kGfxRendererMetal, DecideGfxThreadingMode(inputs).creationFlags);
    ASSERT_NE(device, nullptr);
    auto* client = dynamic_cast<GfxDeviceClient*>(device);
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->GetWorker() != nullptr && client->GetWorker()->HasThread());
    SetGfxDevice(device);
    device->AcquireThreadOwnership();
    InitRenderingMTL();
    device->ReleaseThreadOwnership();
    SetHeadlessMetalDisplayBuilder(&DorodMainDisplayMTLBuilder());
    ASSERT_TRUE(HeadlessMetalBuildBackBuffer());
    LogCapture log;
    auto runFrames = [&](int frames) {
        for (int i = 0; i < frames; ++i)
            device->PresentBackBuffer();
        // The render thread has run them once the device comes back.
        device->AcquireThreadOwnership();
        device->ReleaseThreadOwnership();
    };

    runFrames(2);
    HeadlessScreen* external = HeadlessConnectScreen(96, 40, 1.0f);
    int32_t width = 0, height = 0;
    DorodGetRenderingBufferSize(external, &width, &height);
    EXPECT_EQ(width, 96);
    DisplayConnection* connection = DisplayManager::Instance().Display(external);
    ASSERT_NE(connection, nullptr);
    DorodDisplaySurfaceMTL* surface = connection->SurfaceMTL();
    ASSERT_NE(surface, nullptr);
    runFrames(3);
    connection->RequestRenderingResolution(48.0f, 20.0f);
    runFrames(2);
    EXPECT_FALSE(connection->NeedRecreateSurface());
    EXPECT_EQ(surface->targetWidth, 48u);
    EXPECT_NE(surface->targetColorRT, nullptr);
    device->PresentBackBuffer();
    ASSERT_TRUE(HeadlessDisconnectScreen(1));
    EXPECT_EQ(DisplayManager::Instance().Display(external), nullptr);
    runFrames(2);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(g_DisplayManagerFailures.empty());

    DorodDestroyDisplaySurfaces();
    DorodUninstallDisplayManager();
    SetGfxDevice(nullptr);
    device->~GfxDevice();
    MemoryFree(device, kMemGfxDevice);
    SetRealGfxDevice(nullptr);
    SetGfxDeviceClientFactory(nullptr);
    SetGfxDeviceCreationMode(0);
    RemoveGfxDeviceFactoryMetal();
    SetHeadlessMetalDisplayBuilder(nullptr);
    SetSelectedRenderingAPI(0);
    mtl::WaitUntilGpuIdle();
    mtl::ResetMetalLayerForTests();
    DorodResetMetalShellForTests();
    mtl::SetMetalProfile(mtl::MetalProfile());
}
} // namespace
