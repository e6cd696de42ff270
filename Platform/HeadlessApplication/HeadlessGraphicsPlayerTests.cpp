// The player with graphics: how the command line chooses them, the OpenGL ES
// device on Mesa in the shell's main display (made, run with every frame
// presented, torn down), and ./play.sh on the sample in both modes.
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/EAGLDrawable.h"
#include "Platform/EAGL/GLESShellHooks.h"
#include "Classes/DorodAppController.h"
#include "Classes/DorodPlayerRun.h"
#include "Classes/UI/DorodView.h"
#include "Classes/Dorod/DisplaySurface.h"
#include "Platform/HeadlessApplication/HeadlessApplication.h"
#include "Platform/HeadlessApplication/HeadlessGLES.h"
#include "Platform/HeadlessApplication/HeadlessSharedSamplePlays.h"
#include "Platform/HeadlessApplication/Testing/HeadlessPlayerTestFixture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <GLES3/gl3.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
TEST(HeadlessGraphicsOptions, GraphicsAreOnUnlessBatchModeOrNoGraphicsIsGiven)
{
    struct Row
    {
        std::vector<const char*> arguments;
        bool graphics;
    } rows[] = {
        {{}, true},
        {{"-frames", "3"}, true},
        {{"-batchmode"}, false},
        {{"-nographics"}, false},
        {{"-NOGRAPHICS", "-frames", "3"}, false},
        {{"-batchmode", "-nographics"}, false},
        // A value is not the option.
        {{"-data-folder", "nographics"}, true},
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
        EXPECT_EQ(options.graphics, row.graphics);
    }
    SetupArgv(oldArgc, oldArgv);
}

// What the child saw of the device while the player ran.
struct GraphicsRunSeen
{
    bool glesDevice = false;
    bool direct = false;
    int renderer = 0;
    int contextLevel = 0;
    int selectedAPI = 0;
    bool renderingReady = false;
    bool backBufferBound = false;
    bool displayPairBound = false;
    int msaaSamples = 0;
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    uint64_t presentedAtQuit = 0;
    bool insideFrameAtQuit = true;
    GLenum errorAtQuit = GL_NO_ERROR;
    int playerSettingsWidth = 0;
    int playerSettingsHeight = 0;
};
GraphicsRunSeen g_GraphicsRunSeen;

void LookAtTheDeviceAtGraphicsStart()
{
    GfxDevice* device = GetGfxDevice();
    g_GraphicsRunSeen.glesDevice = dynamic_cast<GfxDeviceGLES*>(device) != nullptr;
    g_GraphicsRunSeen.direct = device != nullptr && GetRealGfxDevice() == device && GetGfxDeviceCreationMode() == 0;
    if (device == nullptr)
        return;
    g_GraphicsRunSeen.renderer = device->GetRenderer();
    g_GraphicsRunSeen.contextLevel = device->GetContextLevel();
    g_GraphicsRunSeen.selectedAPI = GetSelectedRenderingAPI();
    g_GraphicsRunSeen.renderingReady = IsHeadlessGLESRenderingReady();
    RenderSurfaceBase* back = device->GetBackBufferColorSurface();
    g_GraphicsRunSeen.backBufferBound = back != nullptr && device->GetActiveRenderColorSurface(0) == back;
    if (const DorodDisplaySurfaceGLES* surface = DorodGetMainDisplaySurfaceGLES())
    {
        g_GraphicsRunSeen.msaaSamples = surface->msaaSamples;
        g_GraphicsRunSeen.displayPairBound =
            surface->msaaFB != 0 && device->GetActiveRenderColorSurface(0) == surface->dorodColorBuffer;
    }
    if (back != nullptr)
    {
        g_GraphicsRunSeen.backBufferWidth = back->width;
        g_GraphicsRunSeen.backBufferHeight = back->height;
    }
}

void LookAtTheDeviceAtQuit()
{
    if (const EAGLDrawableLayer* layer = GetHeadlessGLESLayer())
        g_GraphicsRunSeen.presentedAtQuit = layer->GetPresentedFrameCount();
    if (GfxDevice* device = GetGfxDevice())
        g_GraphicsRunSeen.insideFrameAtQuit = device->IsInsideFrame();
    g_GraphicsRunSeen.errorAtQuit = glGetError();
    if (const PlayerSettings* settings = GetPlayerSettingsPtr())
    {
        g_GraphicsRunSeen.playerSettingsWidth = settings->defaultScreenWidth;
        g_GraphicsRunSeen.playerSettingsHeight = settings->defaultScreenHeight;
    }
}

// The display takes the view's size: each side given, else a given device
// profile's screen (points times scale), else the player settings' default
// screen size.
TEST_F(HeadlessPlayerTest, WithGraphicsTheGLESDeviceRunsDirectInTheDisplayAndPresentsEveryFrame)
{
    ASSERT_TRUE(WriteTestDataFolderInChild(m_Data, TestDataFolderLayout()));
    const std::string profile = m_Root + "/tablet.txt";
    {
        std::ofstream file(profile);
        file << "screenWidth=200\nscreenHeight=150\nscreenScale=2\n";
    }
    struct Row
    {
        int width;
        int height;
        bool profile;
        // 0: the player settings' side.
        int expectedWidth, expectedHeight;
    } rows[] = {{0, 0, false, 0, 0}, {320, 200, false, 320, 200}, {0, 0, true, 400, 300}, {0, 64, true, 400, 64}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.width << " x " << row.height << (row.profile ? " profile" : ""));
        HeadlessApplicationOptions options;
        if (row.profile)
            options.deviceProfile = profile.c_str();
        options.dataFolder = m_Data.c_str();
        options.frames = 5;
        options.fixedStep = 0.02;
        options.graphics = true;
        options.screenWidth = row.width;
        options.screenHeight = row.height;
        ChildProcessResult result = RunInChildProcess([options, row] {
            GlobalCallbacks::Get().engineGraphicsInitialized.Register(&LookAtTheDeviceAtGraphicsStart);
            GlobalCallbacks::Get().playerQuit.Register(&LookAtTheDeviceAtQuit);
            const char* argv[] = {"dorod-player"};
            HeadlessRunSummary summary;
            CHILD_CHECK(DorodRunPlayer(options, 1, argv, &summary) == 0, 10);
            const GraphicsRunSeen& seen = g_GraphicsRunSeen;
            // Renderer 11 direct at level 2 (OpenGL ES 3.0), the shell having
            // selected API 3.
            CHILD_CHECK(seen.glesDevice && seen.direct, 11);
            CHILD_CHECK(seen.renderer == kGfxRendererOpenGLES3x && seen.contextLevel == kContextLevelES30, 12);
            CHILD_CHECK(seen.selectedAPI == 3, 13);
            // The creation notice bound the display's back buffer.
            // The creation notice bound what the display renders into: at the
            // data's quality level (antiAliasing 2) its two-sample pair, of
            // the back buffer's size.
            CHILD_CHECK(seen.renderingReady && seen.displayPairBound && seen.msaaSamples == 2 && !seen.backBufferBound,
                        14);
            const int width = row.expectedWidth > 0 ? row.expectedWidth : seen.playerSettingsWidth;
            const int height = row.expectedHeight > 0 ? row.expectedHeight : seen.playerSettingsHeight;
            CHILD_CHECK(summary.displayWidth == width && summary.displayHeight == height, 15);
            CHILD_CHECK(seen.backBufferWidth == width && seen.backBufferHeight == height, 15);
            // Each frame was ended and presented, but the start's first,
            // which only fills the surface: five callbacks after the start's
            // two frames.
            CHILD_CHECK(summary.frames == 7 && summary.framesPresented == 6 && seen.presentedAtQuit == 6, 16);
            CHILD_CHECK(!seen.insideFrameAtQuit, 17);
            CHILD_CHECK(seen.errorAtQuit == GL_NO_ERROR, 18);
            // Shutdown took the device, the display and the shell's hooks.
            CHILD_CHECK(!IsGfxDevice() && GetRealGfxDevice() == nullptr, 19);
            CHILD_CHECK(GetHeadlessGLESLayer() == nullptr && GetHeadlessGLESMainContext() == nullptr, 20);
            CHILD_CHECK(!IsHeadlessGLESRenderingReady() && EAGLContext::CurrentContext() == nullptr, 21);
            return 0;
        });
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_NE(result.output.find("OPENGL LOG: Creating OpenGL ES 3.0 graphics device ; Context level  <OpenGL ES "
                                     "3.0> ; Context handle "),
                  std::string::npos)
            << result.output;
        EXPECT_NE(result.output.find("Presented 6 frames in the "), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("intialization failed"), std::string::npos) << result.output;
    }
}

// What the child saw of the contexts when the engine's graphics started: the
// selected API, and whether the main display's context shares the objects of
// the main context the selection made (and is of its API).
int g_SelectedAPIAtGraphicsStart = -1;
bool g_DisplaySharesTheMainContext = false;
// And whether the main display draws into the rendering view's layer.
bool g_DisplayDrawsIntoTheViewsLayer = false;
void LookAtTheContextsAtGraphicsStart()
{
    g_SelectedAPIAtGraphicsStart = GetSelectedRenderingAPI();
    DorodView* view = SharedAppController != nullptr ? SharedAppController->dorodView() : nullptr;
    g_DisplayDrawsIntoTheViewsLayer =
        view != nullptr && GetHeadlessGLESLayer() != nullptr && view->layer().eaglLayer() == GetHeadlessGLESLayer();
    const EAGLContext* main = DorodGetMainGLESContext();
    const EAGLContext* display = GetHeadlessGLESMainContext();
    g_DisplaySharesTheMainContext = main != nullptr && display != nullptr && main != display &&
                                    main->Sharegroup() == display->Sharegroup() && main->API() == display->API();
}

// The rendering API comes from the build settings' list, the first entry the
// device can make: no Metal here, so a list naming Metal first runs on
// OpenGL ES 3, one that names none of the three on OpenGL ES 2, and Metal
// alone ends the graphics stage with its fatal line.
TEST_F(HeadlessPlayerTest, TheBuildListChoosesTheRenderingAPI)
{
    const struct
    {
        std::vector<int32_t> apis;
        int selected;
        const char* deviceLine;
    } cases[] = {
        {{16, 11}, 3, "OPENGL LOG: Creating OpenGL ES 3.0 graphics device"},
        {{}, 2, "OPENGL LOG: Creating OpenGL ES 2.0 graphics device"},
        {{21, 99}, 2, "OPENGL LOG: Creating OpenGL ES 2.0 graphics device"},
        {{16}, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.apis));
        TestDataFolderLayout layout;
        layout.graphicsAPIs = c.apis;
        ASSERT_TRUE(WriteTestDataFolderInChild(m_Data, layout));
        HeadlessApplicationOptions options;
        options.dataFolder = m_Data.c_str();
        options.frames = 3;
        options.fixedStep = 0.02;
        options.graphics = true;
        const int selected = c.selected;
        ChildProcessResult result = RunInChildProcess([options, selected] {
            GlobalCallbacks::Get().engineGraphicsInitialized.Register(&LookAtTheContextsAtGraphicsStart);
            const char* argv[] = {"dorod-player"};
            HeadlessRunSummary summary;
            const int status = DorodRunPlayer(options, 1, argv, &summary);
            if (selected == 0)
            {
                CHILD_CHECK(status == 1 && g_SelectedAPIAtGraphicsStart == -1, 10);
                CHILD_CHECK(DorodGetMainGLESContext() == nullptr, 11);
                // The views' layer class where no API was selected.
                const HeadlessLayerClass* plain = DorodRenderingView::layerClass();
                CHILD_CHECK(plain != nullptr && std::strcmp(plain->name, "CALayer") == 0, 15);
                return 0;
            }
            CHILD_CHECK(status == 0 && summary.framesPresented == 4, 12);
            CHILD_CHECK(g_SelectedAPIAtGraphicsStart == selected && g_DisplaySharesTheMainContext, 13);
            const HeadlessLayerClass* eagl = DorodRenderingView::layerClass();
            CHILD_CHECK(eagl != nullptr && std::strcmp(eagl->name, "CAEAGLLayer") == 0, 16);
            CHILD_CHECK(g_DisplayDrawsIntoTheViewsLayer, 17);
            // The run gave its main context back.
            CHILD_CHECK(DorodGetMainGLESContext() == nullptr && GetSelectedRenderingAPI() == selected, 14);
            return 0;
        });
        EXPECT_EQ(result.status, 0) << result.output;
        if (c.deviceLine != nullptr)
        {
            EXPECT_NE(result.output.find(c.deviceLine), std::string::npos) << result.output;
            EXPECT_EQ(result.output.find("intialization failed"), std::string::npos) << result.output;
        }
        else
        {
            EXPECT_NE(result.output.find("   gfx device intialization failed\n"), std::string::npos) << result.output;
            EXPECT_EQ(result.output.find("OPENGL LOG: Creating"), std::string::npos) << result.output;
        }
    }
}

std::vector<std::string> SplitPlayLogLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(WithoutRunVaryingLines(text));
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Two stepped runs on the default device log the same bytes, the device's
// creation line included: it names the first context 1, not by its address.
TEST_F(HeadlessPlayerTest, TwoSteppedRunsOnTheGLESDeviceLogTheSameBytes)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const ChildProcessResult first = RunPlayScript(m_Root, "--frames 30");
    const ChildProcessResult second = RunPlayScript(m_Root, "--frames 30");
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_NE(first.output.find("Creating OpenGL ES 3.0 graphics device ; Context level  <OpenGL ES 3.0> ; Context "
                                "handle 1\n"),
              std::string::npos)
        << first.output;
    EXPECT_EQ(WithoutRunVaryingLines(first.output), WithoutRunVaryingLines(second.output));
}

// The sample to its end through ./play.sh: on the OpenGL ES device by
// default, on the null device with --gfx null; the game's log is the same,
// the graphics run adding only the device's lines. The unloading and summary
// lines count objects, and only the drawing loads the sprites' built-in
// material and shader, so those lines are left out of the comparison; so are
// the GUI overlay's event lines, which log the first frames that had GUI
// events (every frame with a repaint, only the tapped ones without).
TEST_F(HeadlessPlayerTest, PlayScriptRunsTheSampleOnTheGLESDeviceAndWithGfxNullOnTheNullDevice)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    // The OpenGL ES run is the one the cull check reads too; the null run
    // plays over its persistent folder, which the logs name.
    const GlesSamplePlay& play = SharedGlesSamplePlay();
    const ChildProcessResult& gles = play.result;
    const ChildProcessResult null = RunPlayScript(m_Root, "--frames quit --gfx null", play.persistentFolder);
    ASSERT_EQ(gles.status, 0) << gles.output;
    ASSERT_EQ(null.status, 0) << null.output;
    for (const ChildProcessResult* run : {&gles, &null})
        EXPECT_NE(run->output.find("Played 6911 frames, 20 scenes loaded, "), std::string::npos) << run->output;
    EXPECT_NE(gles.output.find("OPENGL LOG: Creating OpenGL ES 3.0 graphics device"), std::string::npos)
        << gles.output;
    // All but the start's first frame, which only fills the surface.
    EXPECT_NE(gles.output.find("Presented 6910 frames in the 640 x 1136 display\n"), std::string::npos) << gles.output;
    EXPECT_EQ(null.output.find("OPENGL LOG"), std::string::npos) << null.output;
    EXPECT_EQ(null.output.find("Presented "), std::string::npos) << null.output;

    // The run's kill lines carry the stage score at each kill, which
    // follows the frames the tube's contacts land on, and the two devices
    // land some of them on other frames (in the showcase's and the last
    // run's boss intro a pooled enemy is hit three times and explodes on the
    // drawing device only): the kill, hit and explosion lines are left out
    // with the counts, and so are the drops of the ships' hits and the
    // options collected, and the missiles' targets (the ship a draw of the
    // shared random picks, whose sequence the hits' drops move).
    auto counted = [](const std::string& line) {
        auto starts = [&line](const char* prefix) { return line.rfind(prefix, 0) == 0; };
        return starts("Unloading ") || starts("Played ") || starts("GUIOverlay: frame ") || starts("KillLogger: ") ||
               starts("GameEntity: group bonus ") || starts("GameAudio: play event:/enemy/hit") ||
               starts("sound event:/enemy/hit") || starts("GameAudio: sound event:/enemy/explode") ||
               starts("sound event:/enemy/explode") || starts("GameAudio: released event:/enemy/explode") ||
               starts("HitDropper: ") || starts("OptionSatellite: collected by ") ||
               starts("Missile Launcher(Clone): missile ") ||
               starts("GameSound: stop now event:/enemy/explode") || starts("GameSound: stop event:/enemy/explode");
    };
    // The sample bakes multithreaded rendering: the null device runs behind
    // the device client, whose creation notice is one of the device's lines.
    EXPECT_NE(null.output.find("GfxDevice: creating device client; threaded=0\n"), std::string::npos) << null.output;
    std::vector<std::string> nullLines;
    for (const std::string& line : SplitPlayLogLines(null.output))
        if (!counted(line) && line.compare(0, 33, "GfxDevice: creating device client") != 0)
            nullLines.push_back(line);
    const std::set<std::string> inNull(nullLines.begin(), nullLines.end());
    std::vector<std::string> shared;
    for (const std::string& line : SplitPlayLogLines(gles.output))
    {
        if (!counted(line) && inNull.count(line) != 0)
            shared.push_back(line);
    }
    EXPECT_EQ(shared, nullLines) << gles.output;

    const ChildProcessResult wrong = RunPlayScript(m_Root, "--gfx vulkan");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.output.find("play: --gfx needs 'gles', 'metal' or 'null', not 'vulkan'"), std::string::npos)
        << wrong.output;
}
} // namespace
