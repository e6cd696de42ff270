// The player on the sample with a lower rendering resolution asked for
// between frames, as a game script's Screen call does: the frames render
// into a target of that size, which the blitter scales into the layer.
#include "Classes/Dorod/DisplaySurface.h"
#include "Classes/Dorod/ScreenManager.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Classes/DorodPlayerRun.h"
#include "Classes/Plugins/PluginListeners.h"
#include "Platform/EAGL/EAGLDrawable.h"
#include "Platform/HeadlessApplication/HeadlessApplication.h"
#include "Platform/HeadlessApplication/HeadlessGLES.h"
#include "Platform/HeadlessApplication/Testing/HeadlessPlayerTestFixture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kResTestNativeW = 640, kResTestNativeH = 1136, kResTestLowW = 320, kResTestLowH = 568;
// Presents (from 1) at whose resolve the requests are made, the target read
// back and the run ended.
constexpr int kResTestRequestAt = 20, kResTestTargetReadAt = 30, kResTestNativeAgainAt = 40, kResTestFrames = 60;

std::vector<unsigned char> ReadResolutionTestFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteResolutionTestFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bool(out);
}

// The width and height in a PNG's IHDR chunk (big-endian after the
// signature and the chunk's length and type).
bool ReadResolutionTestPNGSize(const std::vector<unsigned char>& bytes, unsigned& width, unsigned& height)
{
    if (bytes.size() < 24 || bytes[0] != 0x89 || std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR")
        return false;
    auto be32 = [&](size_t at) {
        return (unsigned(bytes[at]) << 24) | (unsigned(bytes[at + 1]) << 16) | (unsigned(bytes[at + 2]) << 8) |
               unsigned(bytes[at + 3]);
    };
    width = be32(16);
    height = be32(20);
    return true;
}

// What the render delegate saw, per resolved frame, and the pictures it kept.
struct ResolutionSeen
{
    bool request = false;
    std::string lines;
    std::vector<uint8_t> target;
    std::vector<uint8_t> layerImage;
};
ResolutionSeen g_ResolutionSeen;

// Told of every resolved frame of the main display before its copy into the
// layer: the number of the present it is about to be, the rendering
// resolution, the record's target size and whether it has a target
// framebuffer. It makes the requests, reads the target back and, a frame
// later, takes the layer's picture of that frame.
class ResolutionProbeDelegate : public RenderPluginDelegate
{
public:
    uint32_t implementedRenderHandlers() const override { return kOnFrameResolved; }
    void mainDisplayInited(DorodDisplaySurfaceBase*) override {}
    void onFrameResolved() override
    {
        EAGLDrawableLayer* layer = GetHeadlessGLESLayer();
        DorodDisplaySurfaceGLES* surface = DorodGetMainDisplaySurfaceGLES();
        if (layer == nullptr || surface == nullptr)
            return;
        layer->SetKeepsFrames(true);
        const int present = static_cast<int>(layer->GetPresentedFrameCount()) + 1;
        int32_t width = 0, height = 0;
        DorodGetRenderingResolution(&width, &height);
        char line[160];
        std::snprintf(line, sizeof(line), "frame %d rendering %d %d target %u %u fb %d\n", present, width, height,
                      surface->targetWidth, surface->targetHeight, surface->targetFB != 0 ? 1 : 0);
        g_ResolutionSeen.lines += line;

        if (present == kResTestTargetReadAt && surface->targetFB != 0)
        {
            GLint read = 0;
            glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, surface->targetFB);
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            g_ResolutionSeen.target.assign(size_t(surface->targetWidth) * surface->targetHeight * 4, 0);
            glReadPixels(0, 0, GLsizei(surface->targetWidth), GLsizei(surface->targetHeight), GL_RGBA,
                         GL_UNSIGNED_BYTE, g_ResolutionSeen.target.data());
            glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
        }
        if (present == kResTestTargetReadAt + 1)
            g_ResolutionSeen.layerImage = layer->GetFrameImage();
        if (!g_ResolutionSeen.request)
            return;
        ScreenManager* screen = GetScreenManagerPtr();
        if (screen == nullptr)
            return;
        if (present == kResTestRequestAt)
            screen->RequestResolution(kResTestLowW, kResTestLowH, -1, -1);
        if (present == kResTestNativeAgainAt)
            screen->RequestResolution(0, 0, -1, -1);
    }
};

// The sample for kResTestFrames stepped frames with every fifth frame captured into
// folder; with request, 320 x 568 asked for at kResTestRequestAt and the native size
// again at kResTestNativeAgainAt. The child writes the target read back and the
// layer's picture of the same frame beside the captures.
ChildProcessResult PlayTheSampleAskingForAResolution(const std::string& folder, bool request)
{
    HeadlessApplicationOptions options;
    options.dataFolder = DOROD_SAMPLE_DATA_FOLDER;
    options.fixedStep = 0.0333;
    options.graphics = true;
    options.frames = kResTestFrames;
    options.pngFolder = folder.c_str();
    options.pngEvery = 5;
    return RunInChildProcess([options, folder, request] {
        g_ResolutionSeen.request = request;
        DorodSetRenderDelegate(std::make_shared<ResolutionProbeDelegate>());
        const char* argv[] = {"dorod-player"};
        CHILD_CHECK(DorodRunPlayer(options, 1, argv, nullptr) == 0, 10);
        DorodSetRenderDelegate(nullptr);
        std::printf("%s", g_ResolutionSeen.lines.c_str());
        CHILD_CHECK(WriteResolutionTestFile(folder + "/target.rgba", g_ResolutionSeen.target), 11);
        CHILD_CHECK(WriteResolutionTestFile(folder + "/layer.rgba", g_ResolutionSeen.layerImage), 12);
        std::fflush(stdout);
        return 0;
    });
}

std::string ResolutionTestFrameLine(const std::string& output, int frame)
{
    const std::string key = "frame " + std::to_string(frame) + " ";
    const size_t at = output.find(key);
    return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
}

std::string ResolutionTestPNGName(int frame)
{
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%06d.png", frame);
    return name;
}

TEST_F(HeadlessPlayerTest, ARequestedHalfResolutionRendersAtThatSizeAndIsBlittedIntoTheNativeLayer)
{
    const std::string asked = m_Root + "/asked", plain = m_Root + "/plain";
    const ChildProcessResult run = PlayTheSampleAskingForAResolution(asked, true);
    ASSERT_EQ(run.status, 0) << run.output;
    const ChildProcessResult baseline = PlayTheSampleAskingForAResolution(plain, false);
    ASSERT_EQ(baseline.status, 0) << baseline.output;

    // The native size straight into the layer until the request, the target
    // of the asked size from the next frame on, the native size again after
    // the second request.
    const std::string native = "rendering 640 1136 target 640 1136 fb 0";
    const std::string low = "rendering 320 568 target 320 568 fb 1";
    for (const auto& [frame, expected] : std::vector<std::pair<int, std::string>>{
             {kResTestRequestAt, native}, {kResTestRequestAt + 1, low}, {kResTestTargetReadAt, low}, {kResTestNativeAgainAt, low},
             {kResTestNativeAgainAt + 1, native}, {kResTestFrames, native}})
        EXPECT_EQ(ResolutionTestFrameLine(run.output, frame), "frame " + std::to_string(frame) + " " + expected) << run.output;
    EXPECT_EQ(ResolutionTestFrameLine(baseline.output, kResTestTargetReadAt), "frame 30 " + native);

    // A capture reads the frame as rendered, before its copy into the
    // layer: of the target's size while the lower size is rendered, else of
    // the layer's.
    for (const std::string& folder : {asked, plain})
    {
        for (int frame = 5; frame <= kResTestFrames; frame += 5)
        {
            const bool low = folder == asked && frame > kResTestRequestAt && frame <= kResTestNativeAgainAt;
            unsigned width = 0, height = 0;
            ASSERT_TRUE(ReadResolutionTestPNGSize(ReadResolutionTestFile(folder + ResolutionTestPNGName(frame)), width, height))
                << folder << ResolutionTestPNGName(frame);
            EXPECT_EQ(width, unsigned(low ? kResTestLowW : kResTestNativeW)) << folder << ResolutionTestPNGName(frame);
            EXPECT_EQ(height, unsigned(low ? kResTestLowH : kResTestNativeH)) << folder << ResolutionTestPNGName(frame);
        }
    }
    // The same frames until the request, others while the lower size is
    // rendered. (After the native size is back the menu's own layout, which
    // followed the smaller screen, keeps the frames from matching a run
    // without the request byte for byte.)
    const auto png = [](const std::string& folder, int frame) { return ReadResolutionTestFile(folder + ResolutionTestPNGName(frame)); };
    EXPECT_TRUE(png(asked, kResTestRequestAt) == png(plain, kResTestRequestAt));
    EXPECT_FALSE(png(asked, kResTestTargetReadAt) == png(plain, kResTestTargetReadAt));

    // The layer's picture of frame 30 is the target's scaled 2x by the
    // blitter's bilinear filtering, worked out here from the texel centres
    // (clamped at the edges).
    const std::vector<unsigned char> target = ReadResolutionTestFile(asked + "/target.rgba");
    const std::vector<unsigned char> layer = ReadResolutionTestFile(asked + "/layer.rgba");
    ASSERT_EQ(target.size(), size_t(kResTestLowW) * kResTestLowH * 4);
    ASSERT_EQ(layer.size(), size_t(kResTestNativeW) * kResTestNativeH * 4);
    // The layer keeps its picture top row first, the read-back has GL's
    // bottom row first.
    const auto texel = [&](int x, int y, int c) {
        const size_t row = size_t(kResTestLowH - 1 - std::clamp(y, 0, kResTestLowH - 1));
        return double(target[(row * kResTestLowW + size_t(std::clamp(x, 0, kResTestLowW - 1))) * 4 + c]);
    };
    int wrong = 0, edges = 0;
    for (int y = 0; y < kResTestNativeH; ++y)
    {
        for (int x = 0; x < kResTestNativeW; ++x)
        {
            const double sx = (x + 0.5) / 2.0 - 0.5, sy = (y + 0.5) / 2.0 - 0.5;
            const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
            const double fx = sx - x0, fy = sy - y0;
            for (int c = 0; c < 3; ++c)
            {
                const double expected = (1 - fx) * (1 - fy) * texel(x0, y0, c) + fx * (1 - fy) * texel(x0 + 1, y0, c) +
                                        (1 - fx) * fy * texel(x0, y0 + 1, c) + fx * fy * texel(x0 + 1, y0 + 1, c);
                const double got = layer[(size_t(y) * kResTestNativeW + x) * 4 + c];
                if (std::fabs(got - expected) > 2.0 && wrong++ < 8)
                    ADD_FAILURE() << "pixel " << x << " " << y << " channel " << c << ": " << got << " not "
                                  << expected;
                // Where neighbouring texels differ the blend lies strictly
                // between them: what a nearest copy would not give.
                if (std::fabs(texel(x0, y0, c) - texel(x0 + 1, y0, c)) > 64.0)
                    ++edges;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(edges, 100);
}
} // namespace
