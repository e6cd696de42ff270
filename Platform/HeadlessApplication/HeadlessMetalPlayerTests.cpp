// The player on the Metal device (-force-metal): the sample's level, direct
// and behind the render thread, with the device's and the client's creation
// lines, the camera's clear colour in the last presented drawable (draws
// are recorded, not rasterised, so the clear is what the bytes hold) and
// the draws the command buffers recorded, each through a pipeline of the
// shaders' Metal programs with their constants bound; and ./play.sh --gfx
// metal through the whole sample.
#include "Classes/Dorod/DisplaySurface.h"
#include "Classes/DorodAppController.h"
#include "Classes/DorodPlayerRun.h"
#include "Classes/UI/DorodView.h"
#include "Platform/HeadlessApplication/HeadlessApplication.h"
#include "Platform/HeadlessApplication/HeadlessMetal.h"
#include "Platform/HeadlessApplication/Testing/HeadlessPlayerTestFixture.h"
#include "Platform/Metal/Metal.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
TEST(HeadlessGraphicsOptions, ForceMetalAsksForTheMetalDevice)
{
    struct Row
    {
        std::vector<const char*> arguments;
        bool metal;
    } rows[] = {
        {{}, false},
        {{"-force-metal"}, true},
        {{"-FORCE-METAL", "-frames", "3"}, true},
        // A value is not the option.
        {{"-data-folder", "force-metal"}, false},
    };
    const int oldArgc = GetArgc();
    const char* const* oldArgv = GetArgv();
    for (Row& row : rows)
    {
        row.arguments.insert(row.arguments.begin(), "dorod-player");
        SCOPED_TRACE(row.arguments.size() > 1 ? row.arguments[1] : "(none)");
        SetupArgv(static_cast<int>(row.arguments.size()), row.arguments.data());
        HeadlessApplicationOptions options;
        EXPECT_TRUE(ParseHeadlessApplicationOptions(options));
        EXPECT_EQ(options.metal, row.metal);
    }
    SetupArgv(oldArgc, oldArgv);
}

struct MetalRunSeen
{
    int renderer = 0;
    int selectedAPI = 0;
    int creationMode = -1;
    bool realIsMetal = false;
    bool renderingReady = false;
    // The main display's Metal record over the layer, its engine colour
    // surface the device's main-screen surface.
    bool throughRecord = false;
    // The middle pixel of the last presented drawable (BGRA8), the
    // drawable's size and the presents so far.
    uint8_t pixel[4] = {};
    uint32_t width = 0, height = 0;
    uint64_t presented = 0;
    // The layer's hazards of the run up to the quit, before this test's own
    // read of the drawable (which the layer may count: the device can still
    // hold the drawable's texture in its last frame's records).
    uint64_t hazardsBeforeQuit = 0;
    // Draws in the committed render encoders; those after a pipeline with a
    // vertex and a fragment function and after a constant buffer bound at
    // vertex buffer index 0; those among them whose functions are the
    // shaders' Metal programs (the others are the device's clear quads);
    // pipelines set.
    std::atomic<uint64_t> draws{0};
    std::atomic<uint64_t> drawsThroughPipelines{0};
    std::atomic<uint64_t> drawsOfShaderPrograms{0};
    std::atomic<uint64_t> pipelines{0};
};
MetalRunSeen g_MetalRunSeen;

// On the committing thread (the render thread behind the client).
void CountRecordedDraws(mtl::CommandBuffer* commandBuffer, void*)
{
    for (const mtl::Ref<mtl::CommandEncoder>& encoder : commandBuffer->Encoders())
    {
        if (dynamic_cast<mtl::RenderCommandEncoder*>(encoder.Get()) == nullptr)
            continue;
        const mtl::RenderPipelineState* pipeline = nullptr;
        bool constants = false;
        for (const mtl::RecordedCall& call : encoder->Calls())
        {
            if (call.selector == "setRenderPipelineState:")
            {
                pipeline = call.objects.empty() ? nullptr
                                                : static_cast<const mtl::RenderPipelineState*>(call.objects[0].Get());
                ++g_MetalRunSeen.pipelines;
            }
            else if (call.selector == "setVertexBuffer:offset:atIndex:" && call.ints.size() >= 2 && call.ints[1] == 0)
                constants = !call.objects.empty() && call.objects[0];
            else if (call.selector.rfind("drawPrimitives:", 0) == 0 || call.selector.rfind("drawIndexedPrimitives:", 0) == 0)
            {
                ++g_MetalRunSeen.draws;
                if (pipeline == nullptr || !pipeline->vertexFunction || !pipeline->fragmentFunction || !constants)
                    continue;
                ++g_MetalRunSeen.drawsThroughPipelines;
                if (pipeline->vertexFunction->Name() == "xlatMtlMain" &&
                    pipeline->fragmentFunction->Name() == "xlatMtlMain")
                    ++g_MetalRunSeen.drawsOfShaderPrograms;
            }
        }
    }
}

void LookAtTheMetalDeviceAtGraphicsStart()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    g_MetalRunSeen.renderer = device->GetRenderer();
    g_MetalRunSeen.selectedAPI = GetSelectedRenderingAPI();
    g_MetalRunSeen.creationMode = GetGfxDeviceCreationMode();
    g_MetalRunSeen.realIsMetal = dynamic_cast<GfxDeviceMetal*>(GetRealGfxDevice()) != nullptr;
    g_MetalRunSeen.renderingReady = IsHeadlessMetalRenderingReady();
    const DorodDisplaySurfaceMTL* record = DorodGetMainDisplaySurfaceMTL();
    // The record draws into the rendering view's layer, and the device into
    // the record's command queue.
    DorodView* view = SharedAppController != nullptr ? SharedAppController->dorodView() : nullptr;
    const mtl::MetalLayer* viewLayer = view != nullptr ? view->layer().metalLayer() : nullptr;
    g_MetalRunSeen.throughRecord = record != nullptr && viewLayer != nullptr && record->layer == viewLayer &&
                                   GetHeadlessMetalLayer() == viewLayer &&
                                   DorodGetMetalCommandQueue() == record->commandQueue &&
                                   record->dorodColorBuffer != nullptr &&
                                   DorodGetMainScreenSurface() == record->dorodColorBuffer &&
                                   DorodGetMainScreenDepthSurface() == record->dorodDepthBuffer;
}

void LookAtTheDrawableAtQuit()
{
    // What the render thread queued has run and the GPU has presented it.
    if (GfxDevice* device = GetGfxDevice())
    {
        device->AcquireThreadOwnership();
        device->ReleaseThreadOwnership();
    }
    mtl::WaitUntilGpuIdle();
    g_MetalRunSeen.hazardsBeforeQuit = mtl::GetHazardCount();
    const mtl::MetalLayer* layer = GetHeadlessMetalLayer();
    if (layer == nullptr)
        return;
    g_MetalRunSeen.presented = layer->PresentedCount();
    const mtl::Ref<mtl::Texture> texture = layer->LastPresentedTexture();
    if (!texture)
        return;
    g_MetalRunSeen.width = texture->Width();
    g_MetalRunSeen.height = texture->Height();
    const mtl::Region region = mtl::Region::Make2D(texture->Width() / 2, texture->Height() / 2, 1, 1);
    texture->GetBytes(g_MetalRunSeen.pixel, 4, region, 0);
}

// The level at frame 65 (the input script loads it at frame 52) clears with its purple
// background (0.2, 0, 0.4): in BGRA8, 0.4 * 255 = 102 and 0.2 * 255 = 51.
TEST_F(HeadlessPlayerTest, OnMetalTheLevelsClearColourReachesTheDrawableDirectAndBehindTheRenderThread)
{
    struct Row
    {
        const char* threading;
        int creationMode;
        bool clientLine;
    } rows[] = {{"-force-gfx-direct", 0, false}, {"-force-gfx-mt", 1, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.threading);
        HeadlessApplicationOptions options;
        options.dataFolder = DOROD_SAMPLE_DATA_FOLDER;
        options.inputScript = DOROD_SAMPLE_INPUT_SCRIPT;
        options.fixedStep = 0.0333;
        options.graphics = true;
        options.metal = true;
        options.frames = 65;
        ChildProcessResult result = RunInChildProcess([options, row] {
            const char* argv[] = {"dorod-player", row.threading};
            SetupArgv(2, argv);
            GlobalCallbacks::Get().engineGraphicsInitialized.Register(&LookAtTheMetalDeviceAtGraphicsStart);
            GlobalCallbacks::Get().playerQuit.Register(&LookAtTheDrawableAtQuit);
            mtl::SetCommitObserver(&CountRecordedDraws, nullptr);
            HeadlessRunSummary summary;
            CHILD_CHECK(DorodRunPlayer(options, 2, argv, &summary) == 0, 10);
            mtl::SetCommitObserver(nullptr, nullptr);
            const MetalRunSeen& seen = g_MetalRunSeen;
            CHILD_CHECK(seen.renderer == kGfxRendererMetal && seen.selectedAPI == 4 && seen.realIsMetal, 11);
            CHILD_CHECK(seen.creationMode == row.creationMode, 12);
            CHILD_CHECK(seen.renderingReady && seen.throughRecord, 13);
            CHILD_CHECK(seen.width == 640 && seen.height == 1136, 14);
            CHILD_CHECK(summary.displayWidth == 640 && summary.displayHeight == 1136, 14);
            CHILD_CHECK(seen.presented > 0 && summary.framesPresented == seen.presented, 15);
            std::printf("pixel %d %d %d %d\n", seen.pixel[0], seen.pixel[1], seen.pixel[2], seen.pixel[3]);
            std::printf("hazards before the quit %llu\n", static_cast<unsigned long long>(seen.hazardsBeforeQuit));
            std::printf("draws %llu through pipelines %llu, of the shaders %llu, pipelines set %llu\n",
                        static_cast<unsigned long long>(seen.draws.load()),
                        static_cast<unsigned long long>(seen.drawsThroughPipelines.load()),
                        static_cast<unsigned long long>(seen.drawsOfShaderPrograms.load()),
                        static_cast<unsigned long long>(seen.pipelines.load()));
            // The scenes' sprites, meshes and text are drawn, every draw
            // through a pipeline with its constants, most of them with the
            // shaders' own Metal programs.
            CHILD_CHECK(seen.draws > 0 && seen.drawsThroughPipelines == seen.draws, 18);
            CHILD_CHECK(seen.drawsOfShaderPrograms * 2 > seen.draws, 19);
            // Shutdown took the device and gave the layer back its lack of
            // a device.
            CHILD_CHECK(!IsGfxDevice() && GetRealGfxDevice() == nullptr, 16);
            CHILD_CHECK(GetHeadlessMetalLayer() == nullptr && !mtl::GetMetalProfile().hasDevice, 17);
            CHILD_CHECK(DorodGetMainDisplaySurfaceMTL() == nullptr, 17);
            return 0;
        });
        ASSERT_EQ(result.status, 0) << result.output;
        EXPECT_NE(result.output.find("pixel 102 0 51 255\n"), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("Initializing Metal device caps: Apple A9 GPU\n"), std::string::npos)
            << result.output;
        EXPECT_EQ(result.output.find("GfxDevice: creating device client; threaded=1\n") != std::string::npos,
                  row.clientLine)
            << result.output;
        EXPECT_EQ(result.output.find("OPENGL LOG"), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("intialization failed"), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("Metal: "), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("Shader Unsupported"), std::string::npos) << result.output;
        // No CPU access of the run met bytes an unfinished command buffer used.
        EXPECT_NE(result.output.find("hazards before the quit 0\n"), std::string::npos) << result.output;
    }
}

// The whole sample through ./play.sh --gfx metal behind the render thread:
// the game ends as on the other devices, every frame capture holds a clear.
TEST_F(HeadlessPlayerTest, PlayScriptRunsTheSampleToItsEndOnTheMetalDevice)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string player = DOROD_PLAYER_PROGRAM;
    const std::string build = player.substr(0, player.rfind('/'));
    const std::string out = m_Root + "/play.txt";
    const std::string command = "'" DOROD_PLAY_SCRIPT "' --build '" + build +
                                "' --fixed-step 0.0333 --frames quit --gfx metal --png-dir '" + m_Root +
                                "/png' --png-every 60 -- -force-gfx-mt > '" + out + "' 2>&1";
    const int status = system(command.c_str());
    std::string output;
    if (FILE* file = fopen(out.c_str(), "rb"))
    {
        char buffer[4096];
        size_t read = 0;
        while ((read = fread(buffer, 1, sizeof(buffer), file)) > 0)
            output.append(buffer, read);
        fclose(file);
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("Played 6911 frames, 20 scenes loaded, "), std::string::npos) << output;
    EXPECT_NE(output.find("Initializing Metal device caps: Apple A9 GPU\n"), std::string::npos) << output;
    EXPECT_NE(output.find("GfxDevice: creating device client; threaded=1\n"), std::string::npos) << output;
    EXPECT_NE(output.find(" frames in the 640 x 1136 display\n"), std::string::npos) << output;
    // Every shader of the sample has its Metal programs.
    EXPECT_EQ(output.find("Shader Unsupported"), std::string::npos) << output;
    EXPECT_EQ(output.find("Metal layer hazard"), std::string::npos) << output;
    for (const char* name : {"frame-000060.png", "frame-000120.png", "frame-000180.png"})
    {
        FILE* file = fopen((m_Root + "/png/" + name).c_str(), "rb");
        EXPECT_NE(file, nullptr) << name;
        if (file != nullptr)
            fclose(file);
    }
}
} // namespace
