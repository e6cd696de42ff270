// Camera capture over the capture stand-in: the preset and frame-rate
// choices, permission, set-up and tear-down, and frames that become GL
// textures registered with the graphics device.
#include "Classes/Dorod/CameraCaptureController.h"

#include "Classes/DorodAppController.h"
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Platform/Metal/MetalShell.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Testing/LogCapture.h"

#include <GLES3/gl3.h>

#include <cmath>

namespace
{
// The four presets the picker can choose by width, plus the high one it falls back to.
const std::vector<std::string> kAllPresets = {avf::AVCaptureSessionPreset352x288, avf::AVCaptureSessionPreset640x480,
                                              avf::AVCaptureSessionPreset1280x720, avf::AVCaptureSessionPreset1920x1080,
                                              avf::AVCaptureSessionPresetHigh};

// Gives each test a GL context, the OpenGL ES path of the texture code, granted camera permission
// and a fresh controller. Frames go through the headless main queue, so a test sees one only after
// it has drained that queue.
class CameraCaptureTest : public GLESTestContext
{
protected:
    void SetUp() override
    {
        GLESTestContext::SetUp();
        ResetHeadlessMainRunLoop();
        avf::SetMainQueueDispatcher(&DispatchAsyncMain);
        // 3 is one of the two values for which the sampling code treats handles as GL names and
        // sets their filters.
        SetSelectedRenderingAPI(3);
        DorodSetAVCaptureAuthorizationStatus(3);
        m_Controller = std::make_shared<CameraCaptureController>();
    }
    void TearDown() override
    {
        // Stop releases the textures and the cache, so it comes while the GL context and the
        // selected API are still in place. It is harmless for tests that never set up this
        // controller or have already stopped it.
        m_Controller->Stop();
        m_Controller.reset();
        // Runs what is still queued before the dispatcher is taken away, so that no block is left
        // over for a later test.
        GetHeadlessMainQueue().Drain();
        avf::SetMainQueueDispatcher(nullptr);
        SetSelectedRenderingAPI(0);
        DorodSetAVCaptureAuthorizationStatus(0);
        GLESTestContext::TearDown();
    }

    // Each pair in ranges is the lowest and the highest rate in frames a second, in the order in
    // which the picker will see them. An empty list gives a device with a format but no ranges;
    // lockable set to false makes the device refuse its configuration lock.
    static std::shared_ptr<avf::CaptureDevice> MakeDevice(std::vector<std::string> presets, std::vector<std::pair<double, double>> ranges,
                                                          bool lockable = true)
    {
        auto device = std::make_shared<avf::CaptureDevice>();
        device->supportedPresets = std::move(presets);
        device->activeFormat = std::make_shared<avf::CaptureDeviceFormat>();
        for (const auto& [low, high] : ranges)
            device->activeFormat->videoSupportedFrameRateRanges.push_back(avf::MakeFrameRateRange(low, high));
        device->lockable = lockable;
        return device;
    }

    std::shared_ptr<CameraCaptureController> m_Controller;
};

TEST_F(CameraCaptureTest, PresetsFollowTheNearestSettableWidth)
{
    struct Case
    {
        int32_t width;
        std::vector<std::string> settable;
        const char* preset;
    };
    const std::vector<std::string> without1280 = {avf::AVCaptureSessionPreset352x288, avf::AVCaptureSessionPreset640x480,
                                                  avf::AVCaptureSessionPreset1920x1080};
    // 1000 is 360 from 640 and 280 from 1280, so 1280 wins. 960 lies 320 from both and keeps the
    // earlier row. With 1280 not settable, a width of 1280 is 640 away from both 640 and 1920, and
    // again the earlier row stays. 4000 is beyond the table and takes its widest row.
    const Case cases[] = {
        {1000, kAllPresets, avf::AVCaptureSessionPreset1280x720},
        {960, kAllPresets, avf::AVCaptureSessionPreset640x480},
        {0, kAllPresets, avf::AVCaptureSessionPreset352x288},
        {4000, kAllPresets, avf::AVCaptureSessionPreset1920x1080},
        {1280, without1280, avf::AVCaptureSessionPreset640x480},
        // Nearer -10000 than any row: no choice, the high preset (no overflow).
        {-2147483647, kAllPresets, avf::AVCaptureSessionPresetHigh},
    };
    for (const Case& c : cases)
    {
        // A new controller for each case, so that no session or preset is carried over. It has to
        // come from make_shared because InitCapture hands out a weak pointer to itself.
        auto controller = std::make_shared<CameraCaptureController>();
        ASSERT_TRUE(controller->InitCapture(MakeDevice(c.settable, {{2, 30}}), c.width, 100, 30.0f));
        EXPECT_EQ(controller->captureSession()->GetSessionPreset(), c.preset) << c.width;
        controller->Stop();
    }
}

TEST_F(CameraCaptureTest, NoSettablePresetLogsAndTakesTheHighOne)
{
    LogCapture log;
    // The width matches the 640 row exactly, but the device supports only the high preset, so
    // every row is refused.
    ASSERT_TRUE(m_Controller->InitCapture(MakeDevice({avf::AVCaptureSessionPresetHigh}, {{2, 30}}), 640, 480, 30.0f));
    EXPECT_EQ(m_Controller->captureSession()->GetSessionPreset(), avf::AVCaptureSessionPresetHigh);
    const auto entries = log.Entries();
    // One entry in all also shows that the frame-rate choice was silent: 30 lies within the range
    // of 2 to 30.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "Cannot pick capture preset");
    // 126 is the number passed to LogString in the picker, not a position taken from the source,
    // so both must be changed together.
    EXPECT_EQ(entries[0].line, 126);
}

TEST_F(CameraCaptureTest, FrameRatesPickTheNearestRangeAndSetTheDevice)
{
    struct Case
    {
        float fps;
        std::vector<std::pair<double, double>> ranges;
        double minDuration; // seconds, 0 for the device left alone
        double maxDuration;
        double outputMinDuration; // 0 when the output's is left alone
        bool logged;
    };
    // 30 lies in both ranges at distance 0, and the first one stays. 120 is 90 from the first
    // range and 60 from the second. 1 is below both, 1 away from the first and 29 from the second.
    // The expected durations are the ends of the chosen range turned upside down: 30 to 60 fps
    // gives 1/60 s and 1/30 s.
    const Case cases[] = {
        {30.0f, {{2, 30}, {30, 60}}, 1.0 / 30, 1.0 / 2, 0, false},
        {120.0f, {{2, 30}, {30, 60}}, 1.0 / 60, 1.0 / 30, 0, false},
        {1.0f, {{2, 30}, {30, 60}}, 1.0 / 30, 1.0 / 2, 0, false},
        // NaN compares with nothing: the first range, logged.
        {std::nanf(""), {{2, 30}, {30, 60}}, 1.0 / 30, 1.0 / 2, 0, true},
        // No ranges: logged; the output's minimum duration is 1 / fps.
        {25.0f, {}, 0, 0, 1.0 / 25, true},
        // No ranges and a rate that truncates to 0 or is not finite: left alone.
        {0.5f, {}, 0, 0, 0, true},
        {-30.0f, {}, 0, 0, 0, true},
        {std::numeric_limits<float>::infinity(), {}, 0, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        auto device = MakeDevice(kAllPresets, c.ranges);
        auto controller = std::make_shared<CameraCaptureController>();
        ASSERT_TRUE(controller->InitCapture(device, 640, 480, c.fps));
        // A device whose durations were not touched is expected to read as 0 seconds.
        EXPECT_NEAR(CMTimeGetSeconds(device->GetActiveMinFrameDuration()), c.minDuration, 1e-6) << c.fps;
        EXPECT_NEAR(CMTimeGetSeconds(device->GetActiveMaxFrameDuration()), c.maxDuration, 1e-6) << c.fps;
        // The rate is applied in one of two places: a chosen range sets the device and leaves the
        // output alone, while the output is used only when there is no range.
        EXPECT_NEAR(CMTimeGetSeconds(controller->captureOutput()->minFrameDuration), c.outputMinDuration, 1e-9) << c.fps;
        // The durations may be changed only between lock and unlock, and the lock must be given
        // back whichever branch was taken.
        EXPECT_EQ(device->GetUnlockedChanges(), 0);
        EXPECT_FALSE(device->IsLocked());
        // The log depends on the picker finding no nearest range, not on the result: the NaN case
        // logs and still sets the device from the first range.
        EXPECT_EQ(log.Count(LogType_Error, "Cannot pick frame rate range"), c.logged ? 1u : 0u) << c.fps;
        controller->Stop();
    }
}

TEST_F(CameraCaptureTest, PermissionAndAnUnlockableDevice)
{
    struct Case
    {
        int authorization; // 0 not determined, 1 restricted, 2 denied, 3 authorized
        bool setUp;
    };
    // Only restricted and denied stop the set-up. A status not yet determined lets it go ahead,
    // like an authorized one.
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{3, true}})
    {
        DorodSetAVCaptureAuthorizationStatus(c.authorization);
        auto controller = std::make_shared<CameraCaptureController>();
        EXPECT_EQ(controller->InitCapture(MakeDevice(kAllPresets, {{2, 30}}), 640, 480, 30.0f), c.setUp) << c.authorization;
        // A refused permission returns before anything is built, so the session pointer shows how
        // far the set-up came.
        EXPECT_EQ(controller->captureSession() != nullptr, c.setUp);
        controller->Stop();
    }
    DorodSetAVCaptureAuthorizationStatus(3);
    // Permission is granted again first, so the refusal here comes from the missing device input.
    EXPECT_FALSE(m_Controller->InitCapture(nullptr, 640, 480, 30.0f));
    // Stop has to cope with a set-up that broke off before the session existed; the same
    // controller is then used again below.
    m_Controller->Stop();

    // 29.97 on a device that cannot be locked: its own rate, the preset still
    // chosen, frames still arrive.
    auto device = MakeDevice(kAllPresets, {{2, 30}}, false);
    ASSERT_TRUE(m_Controller->InitCapture(device, 640, 480, 29.97f));
    // The refused lock skips the whole rate block, including the fallback on the output, so
    // neither duration is ever set.
    EXPECT_FALSE(CMTIME_IS_VALID(device->GetActiveMinFrameDuration()));
    EXPECT_FALSE(CMTIME_IS_VALID(m_Controller->captureOutput()->minFrameDuration));
    EXPECT_EQ(m_Controller->captureSession()->GetSessionPreset(), avf::AVCaptureSessionPreset640x480);
    WebCamCaptureRecord record;
    m_Controller->SetUserData(&record);
    m_Controller->Start();
    // Delivering only queues the frame for the controller; the record changes when the queue is
    // drained on the next line.
    ASSERT_TRUE(m_Controller->captureSession()->DeliverFrame());
    GetHeadlessMainQueue().Drain();
    EXPECT_EQ(record.newFrame, 1u);
}

TEST_F(CameraCaptureTest, FramesBecomeTexturesRegisteredWithTheDevice)
{
    // The recording device writes down the calls it receives, which lets the test look for the
    // texture registration as text. The former device is kept to be put back at the end, because
    // these two live on the stack of this test.
    GfxDeviceNull null;
    GfxDeviceRecording recording(null);
    GfxDevice* previous = GetGfxDevice();
    SetGfxDevice(&recording);

    auto device = MakeDevice(kAllPresets, {{2, 30}});
    ASSERT_TRUE(m_Controller->InitCapture(device, 352, 288, 30.0f));
    EXPECT_TRUE(m_Controller->captureOutput()->alwaysDiscardsLateVideoFrames);
    // The numeric value of kCVPixelFormatType_32BGRA, the format InitCapture sets on the output.
    EXPECT_EQ(m_Controller->captureOutput()->pixelFormat, 1111970369u);
    WebCamCaptureRecord record;
    // A recognisable id, looked for again in the recorded RegisterNativeTexture call.
    record.textureID = TextureID(77);
    m_Controller->SetUserData(&record);
    // The size stays 0 after set-up, since it is taken from the frames and not from the requested
    // 352 by 288.
    EXPECT_EQ(m_Controller->GetWidth(), 0u);
    EXPECT_FALSE(m_Controller->captureSession()->DeliverFrame()); // not running yet

    m_Controller->Start();
    // A texture of the test's own is bound before the frames arrive, so that a binding not
    // restored by the sampling code would show up below.
    GLuint bound = 0;
    glGenTextures(1, &bound);
    glBindTexture(GL_TEXTURE_2D, bound);
    // The second frame takes the path the first can't: the old texture is released and the cache
    // flushed before the new one is made.
    for (int frame = 0; frame < 2; ++frame)
    {
        ASSERT_TRUE(m_Controller->captureSession()->DeliverFrame());
        GetHeadlessMainQueue().Drain();
    }
    EXPECT_EQ(m_Controller->GetWidth(), 352u);
    EXPECT_EQ(m_Controller->GetHeight(), 288u);
    // Still 1 after two frames, because newFrame is a mark and not a counter.
    EXPECT_EQ(record.newFrame, 1u);
    ASSERT_NE(record.nativeTexture, 0);
    EXPECT_EQ(CMVideoSamplingCurrentTexture(&m_Controller->GetSampling()), record.nativeTexture);
    EXPECT_EQ(recording.GetLogText().find("RegisterNativeTexture(tex 77, ptr)") != std::string::npos, true) << recording.GetLogText();

    // The previous binding is back; the frame's texture filters linearly and
    // clamps; its pixels are the second frame's.
    GLint now = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &now);
    EXPECT_EQ(static_cast<GLuint>(now), bound);
    const GLuint name = static_cast<GLuint>(record.nativeTexture);
    // Reading texture parameters needs the texture bound, which is why the check of the restored
    // binding comes first.
    glBindTexture(GL_TEXTURE_2D, name);
    GLint minFilter = 0, wrapS = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
    // OpenGL ES has no call that reads a texture's pixels directly, so the texture is attached to
    // a framebuffer and read from there.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // glReadPixels delivers red first although the frame is stored as BGRA, so blue is expected in
    // rgba[2] and red in rgba[0].
    uint8_t rgba[4] = {};
    glReadPixels(10, 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Frame 1 of the pattern at (10, 20): blue 10 + 1, green 20, red 16.
    EXPECT_EQ(rgba[0], 16);
    EXPECT_EQ(rgba[1], 20);
    EXPECT_EQ(rgba[2], 11);
    EXPECT_EQ(rgba[3], 255);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &bound);

    m_Controller->Stop();
    // The getters must show an emptied controller, with the session and device gone and both
    // sampling handles null and not dangling.
    EXPECT_EQ(m_Controller->captureSession(), nullptr);
    EXPECT_EQ(m_Controller->captureDevice(), nullptr);
    EXPECT_EQ(m_Controller->GetSampling().cvTextureCache, nullptr);
    EXPECT_EQ(m_Controller->GetSampling().cvTextureCacheTexture, nullptr);
    // Comes before the end of the scope, where the recording device is destroyed and a pointer
    // left to it would dangle.
    SetGfxDevice(previous);
}
// On Metal a frame's texture is an MTLTexture over the frame's own bytes;
// the next frame replaces it.
TEST(CMVideoSamplingMetal, FramesBecomeMetalTexturesOverTheirBytes)
{
    mtl::MetalProfile profile;
    profile.hasDevice = true;
    // The profile must be in place and the shell reset before the sampling is created, because
    // creating the cache asks the shell for its Metal device.
    mtl::SetMetalProfile(profile);
    DorodResetMetalShellForTests();
    SetSelectedRenderingAPI(4);
    CMVideoSampling sampling;
    CMVideoSamplingCreate(&sampling);
    ASSERT_NE(sampling.cvTextureCache, nullptr);
    // Two shades make the frames distinguishable: after the second round the texture must show 90,
    // not the 40 of the frame it replaced.
    for (uint8_t shade : {40, 90})
    {
        avf::CMSampleBuffer sample;
        sample.imageBuffer = std::make_shared<avf::CVPixelBuffer>();
        sample.imageBuffer->width = 4;
        sample.imageBuffer->height = 2;
        // 4 pixels of 4 bytes make a row of 16, and 2 rows make the 32 bytes assigned below, so
        // index 31 is the last byte of the image.
        sample.imageBuffer->bytesPerRow = 16;
        sample.imageBuffer->bytes.assign(32, shade);
        uint64_t width = 0, height = 0;
        const intptr_t handle = CMVideoSamplingTextureFromSampleBuffer(&sampling, sample, &width, &height);
        EXPECT_EQ(width, 4u);
        EXPECT_EQ(height, 2u);
        // With Metal selected the handle is the texture's address, so it can be turned back into a
        // pointer.
        auto* texture = reinterpret_cast<mtl::Texture*>(handle);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetPixelFormat(), mtl::kPixelFormatBGRA8Unorm);
        // Equal addresses prove that the texture shares the frame's memory and that nothing was
        // copied.
        EXPECT_EQ(texture->LevelBytes(0, 0), sample.imageBuffer->BaseAddress());
        EXPECT_EQ(texture->LevelBytes(0, 0)[31], shade);
        EXPECT_EQ(CMVideoSamplingCurrentTexture(&sampling), handle);
    }
    // Released while Metal is still selected and its device exists; only then are the API, profile
    // and shell put back for other tests.
    CMVideoSamplingRelease(&sampling);
    EXPECT_EQ(sampling.cvTextureCache, nullptr);
    SetSelectedRenderingAPI(0);
    mtl::SetMetalProfile(mtl::MetalProfile());
    DorodResetMetalShellForTests();
}
} // namespace
