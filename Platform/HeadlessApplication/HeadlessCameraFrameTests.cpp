// The render step of the player on the sample: a frame of the level, on the
// OpenGL ES device behind a recording device, renders the level's camera
// with its viewport, matrices, scissored clear and background colour; a
// frame of the menu draws its overlay canvas after the camera, and the
// canvases' default material has the Data folder's "UI/Default".
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasManager.h"
#include "Classes/DorodPlayerRun.h"
#include "Platform/HeadlessApplication/HeadlessApplication.h"
#include "Platform/HeadlessApplication/Testing/HeadlessPlayerTestFixture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
GfxDeviceRecording* g_FrameRecorder = nullptr;
std::vector<std::string> g_LastFrameCalls;

void WrapTheDevice()
{
    if (GfxDevice* device = GetGfxDevice())
    {
        g_FrameRecorder = NewGfxDevice<GfxDeviceRecording>(*device);
        SetGfxDevice(g_FrameRecorder);
    }
}

bool StartsWith(const std::string& line, const char* name)
{
    const std::string prefix = std::string(name) + "(";
    return line.compare(0, prefix.size(), prefix) == 0;
}

// The camera calls of the last whole frame: between the last two presents.
void TakeTheLastFrame()
{
    if (g_FrameRecorder == nullptr)
        return;
    const std::vector<std::string>& log = g_FrameRecorder->GetLog();
    std::vector<size_t> presents;
    for (size_t i = 0; i < log.size(); ++i)
        if (StartsWith(log[i], "PresentFrame"))
            presents.push_back(i);
    if (presents.size() < 2)
        return;
    for (size_t i = presents[presents.size() - 2] + 1; i <= presents.back(); ++i)
        for (const char* name : {"SetViewport", "SetProjectionMatrix", "SetViewMatrix", "SetScissorRect", "Clear",
                                 "DisableScissor", "BeginFrame", "EndFrame", "PresentFrame"})
            if (StartsWith(log[i], name))
                g_LastFrameCalls.push_back(log[i]);
}

// The listed canvases as the last camera starts rendering: name, render mode,
// the driven root rectangle's size, the scale factor and the position.
std::string g_LastCanvases;

void NoteTheCanvases(Camera&)
{
    g_LastCanvases.clear();
    for (UI::Canvas* canvas : UI::GetCanvasManager().GetCanvases())
    {
        Transform* transform = canvas->GetTransformPtr();
        if (transform == nullptr || !transform->Is<UI::RectTransform>())
            continue;
        UI::RectTransform& rect = *static_cast<UI::RectTransform*>(transform);
        const Vector3f position = rect.GetPosition();
        char line[256];
        std::snprintf(line, sizeof(line), "canvas: %s mode %d size %g %g scale %g at %g %g\n",
                      canvas->GetName(), int(canvas->GetRenderMode()), rect.GetSizeDelta().x, rect.GetSizeDelta().y,
                      canvas->GetScaleFactor(), position.x, position.y);
        g_LastCanvases += line;
    }
}

// The shader of the canvases' default material, asked as the player quits.
std::string g_UIMaterialShader;

void NoteTheUIMaterial()
{
    Material* material = UI::GetDefaultCanvasMaterial();
    const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    g_UIMaterialShader = shader != nullptr ? shader->GetName() : "none";
}

// The player on the sample for frames stepped frames behind the recording
// device; the child prints the camera calls of its last whole frame
// ("call: ..."), the canvases as its last camera began ("canvas: ...") and
// the default UI material's shader ("ui material: ...").
ChildProcessResult PlayTheSampleRecorded(int frames)
{
    HeadlessApplicationOptions options;
    options.dataFolder = DOROD_SAMPLE_DATA_FOLDER;
    options.inputScript = DOROD_SAMPLE_INPUT_SCRIPT;
    options.fixedStep = 0.0333;
    options.graphics = true;
    options.frames = frames;
    return RunInChildProcess([options] {
        GlobalCallbacks::Get().engineGraphicsInitialized.Register(&WrapTheDevice);
        GlobalCallbacks::Get().playerQuit.Register(&TakeTheLastFrame);
        GlobalCallbacks::Get().playerQuit.Register(&NoteTheUIMaterial);
        GlobalCallbacks::Get().cameraRenderStarted.Register(&NoteTheCanvases);
        const char* argv[] = {"dorod-player"};
        HeadlessRunSummary summary;
        CHILD_CHECK(DorodRunPlayer(options, 1, argv, &summary) == 0, 10);
        for (const std::string& line : g_LastFrameCalls)
            std::printf("call: %s\n", line.c_str());
        std::printf("%s", g_LastCanvases.c_str());
        std::printf("ui material: %s\n", g_UIMaterialShader.c_str());
        std::fflush(stdout);
        return 0;
    });
}

// In the player suite, whose runs start from a process that has not started
// the engine itself.
TEST_F(HeadlessPlayerTest, AFrameOfTheLevelRendersItsCameraInOrder)
{
    ChildProcessResult result = PlayTheSampleRecorded(65);
    ASSERT_EQ(result.status, 0) << result.output;
    // Frame 65 is in the level: the input script loaded it at frame 52 and
    // its shield ring was made; the script leaves it at frame 120.
    ASSERT_NE(result.output.find("ShieldRing: ring of"), std::string::npos) << result.output;
    std::vector<std::string> calls;
    for (size_t at = result.output.find("call: "); at != std::string::npos; at = result.output.find("call: ", at))
    {
        const size_t end = result.output.find('\n', at);
        calls.push_back(result.output.substr(at + 6, end - at - 6));
        at = end;
    }
    // The level's orthographic camera (near 0.3, far 100, at z -10) on the
    // 640 x 1136 display, its size widened by its rig from 5 toward 6: the
    // projection's y scale is 1 / size and its x scale 1 / (size * 640 /
    // 1136); depth -2 / 99.7 and -(100.3 / 99.7). It clears colour, depth and
    // stencil with its purple background (0.2, 0, 0.4) inside its whole pixel
    // rectangle, then the frame ends.
    ASSERT_GE(calls.size(), 8u) << result.output;
    const std::string projection = "SetProjectionMatrix([";
    const auto projectionAt = std::find_if(calls.begin(), calls.end(), [&](const std::string& line) {
        return line.compare(0, projection.size(), projection) == 0;
    });
    ASSERT_NE(projectionAt, calls.end()) << result.output;
    float scaleX = 0, scaleY = 0;
    ASSERT_EQ(std::sscanf(projectionAt->c_str(), "SetProjectionMatrix([%f 0 0 -0; 0 %f 0 -0;", &scaleX, &scaleY), 2)
        << *projectionAt;
    EXPECT_GT(1.0f / scaleY, 5.0f) << *projectionAt;
    EXPECT_LT(1.0f / scaleY, 6.0f) << *projectionAt;
    EXPECT_NEAR(scaleX, scaleY * 1136.0f / 640.0f, 1e-4f) << *projectionAt;
    EXPECT_NE(projectionAt->find("0 0 -0.0200602 -1.00602; 0 0 0 1])"), std::string::npos) << *projectionAt;
    const std::vector<std::string> expected = {
        "SetViewport((0 0 640 1136))",
        *projectionAt,
        "SetViewMatrix([1 0 0 0; 0 1 0 0; 0 0 -1 -10; 0 0 0 1])",
        "SetScissorRect((0 0 640 1136))",
        "Clear(7, (0.2 0 0.4 1), 1, 0)",
        "DisableScissor()",
    };
    size_t at = 0;
    for (const std::string& line : expected)
    {
        while (at < calls.size() && calls[at] != line)
            ++at;
        ASSERT_LT(at, calls.size()) << "missing, or out of order: " << line << "\n" << result.output;
    }
    EXPECT_EQ(calls.back().compare(0, 13, "PresentFrame("), 0) << calls.back();
}

// The menu at frame 20: its overlay canvas is listed, driven over the whole
// 640 x 1136 display (its scaler's 320 x 568 at scale factor 2, centred), and
// drawn after the camera:
// the overlay pass clears the stencil once after the camera's clear. The
// default UI material has its shader from the Data folder, not the error
// shader.
TEST_F(HeadlessPlayerTest, TheMenuCanvasIsAnOverlayOverTheDisplayDrawnAfterTheCamera)
{
    ChildProcessResult result = PlayTheSampleRecorded(35);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("ui material: UI/Default\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("canvas: Menu Canvas mode 0 size 320 568 scale 2 at 320 568\n"), std::string::npos)
        << result.output;
    const size_t camera = result.output.find("call: Clear(7, (0 0 0.2 1), 1, 0)");
    ASSERT_NE(camera, std::string::npos) << result.output;
    const size_t overlay = result.output.find("call: Clear(4, ", camera);
    ASSERT_NE(overlay, std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("call: Clear(4, ", overlay + 1), std::string::npos) << result.output;
}
} // namespace
