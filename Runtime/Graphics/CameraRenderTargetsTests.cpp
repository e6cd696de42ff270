// The copy of a stack's final target into its intermediate texture, as the
// installed camera hook does it on the recording device.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Graphics/RenderTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Binds on the device as the player's start-up makes SetActive do.
void ActivateOnDevice(RenderTexture* texture, int mipLevel, int face, uint32_t flags)
{
    RenderTexture::SetActive(texture, mipLevel, face, 0, flags);
}

// Each test runs against a recording device laid over a null device, so that calls can be read
// back as text lines without real graphics.
class CameraRenderTargetsTest : public testing::Test
{
protected:
    CameraRenderTargetsTest() : recording(null)
    {
        StartEngineClassesForTests();
        SetGfxDevice(&recording);
        SetRenderTextureActivator(&ActivateOnDevice);
    }
    // The order matters: the active target is unbound before its texture can be destroyed, and the
    // textures are destroyed while the device is still set.
    ~CameraRenderTargetsTest() override
    {
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        SetRenderTextureActivator(nullptr);
        for (Object* object : objects)
            DestroyObjectHighLevel(object);
        SetGfxDevice(nullptr);
    }
    // The fixture owns the texture and destroys it. It has a size but no surfaces until the test
    // calls Create.
    RenderTexture* NewTexture(int width, int height)
    {
        RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(
            TypeOf<RenderTexture>(), TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        texture->SetWidth(width);
        texture->SetHeight(height);
        objects.push_back(texture);
        return texture;
    }
    // The opening bracket is part of the match, so asking for Clear compares the six characters of
    // "Clear(" and does not pick up a longer name that starts the same way.
    std::vector<std::string> Calls(const std::string& name) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : recording.GetLog())
            if (line.compare(0, name.size() + 1, name + "(") == 0)
                lines.push_back(line);
        return lines;
    }

    // Declared before the recording device because that one is built on it: members are
    // constructed in this order and destroyed in reverse.
    GfxDeviceNull null;
    GfxDeviceRecording recording;
    std::vector<Object*> objects;
};
} // namespace

TEST_F(CameraRenderTargetsTest, TheFinalTextureIsGrabbedStraightIntoTheIntermediateAndTheActiveTargetComesBack)
{
    const CameraRenderHooks& hooks = GetCameraRenderHooks();
    ASSERT_NE(hooks.grabFinalTarget, nullptr);
    RenderTexture* finalTexture = NewTexture(64, 64);
    RenderTexture* intermediate = NewTexture(64, 64);
    RenderTexture* active = NewTexture(32, 32);
    ASSERT_TRUE(finalTexture->Create() && intermediate->Create() && active->Create());

    // Both rounds start by binding the same target and emptying the log, so that creation and the
    // first bind are not counted and the restore is checked afresh.
    for (bool clearDepth : {false, true})
    {
        SCOPED_TRACE(clearDepth);
        RenderTexture::SetActive(active, 0, -1, 0);
        recording.ClearLog();
        // Both textures were made alike, so their sample counts agree and the hook takes the
        // straight path without a temporary.
        hooks.grabFinalTarget(finalTexture->GetInstanceID(), intermediate->GetInstanceID(), RectInt{8, 4, 16, 12},
                              clearDepth);
        const std::vector<std::string> grabs = Calls("GrabIntoRenderTexture");
        ASSERT_EQ(grabs.size(), 1u);
        EXPECT_NE(grabs[0].find("8, 4, 16, 12"), std::string::npos) << grabs[0];
        // Depth and stencil only, depth 1, stencil 0.
        const std::vector<std::string> clears = Calls("Clear");
        ASSERT_EQ(clears.size(), clearDepth ? 1u : 0u);
        if (clearDepth)
        {
            EXPECT_EQ(clears[0].compare(0, 8, "Clear(6,"), 0) << clears[0];
        }
        EXPECT_EQ(RenderTexture::GetActive(0), active);
    }
    // An intermediate that is no render texture, or an empty rectangle: nothing.
    recording.ClearLog();
    // The depth clear is asked for on purpose in both calls: the empty log then shows that the
    // early return skips it together with the copy.
    hooks.grabFinalTarget(finalTexture->GetInstanceID(), kInstanceIDNone, RectInt{0, 0, 16, 16}, true);
    hooks.grabFinalTarget(finalTexture->GetInstanceID(), intermediate->GetInstanceID(), RectInt{0, 0, 0, 16}, true);
    EXPECT_TRUE(Calls("GrabIntoRenderTexture").empty());
    EXPECT_TRUE(Calls("Clear").empty());
}

namespace
{
// Hands out one texture and notes the request and its return.
class OneTexturePool : public RenderBufferManager
{
public:
    // The pool does not own the texture; the fixture destroys it.
    explicit OneTexturePool(RenderTexture* texture) : m_Texture(texture) {}
    RenderTexture* GetTempBuffer(RenderTextureDescriptor& descriptor) override
    {
        requested = descriptor;
        ++requests;
        return m_Texture;
    }
    // Only the return of the texture that was handed out counts, so a wrong pointer leaves
    // released at 0.
    void ReleaseTempBuffer(RenderTexture* texture) override { released += texture == m_Texture ? 1 : 0; }
    RenderTextureDescriptor requested;
    int requests = 0;
    int released = 0;

private:
    RenderTexture* m_Texture;
};
} // namespace

// The none id stands for the back buffer, which forces the path through a temporary. The pool
// below records what size and format the hook asks for and whether the texture is given back.
TEST_F(CameraRenderTargetsTest, TheBackBufferIsGrabbedThroughATemporaryOfTheRectanglesSize)
{
    const CameraRenderHooks& hooks = GetCameraRenderHooks();
    ASSERT_NE(hooks.grabFinalTarget, nullptr);
    RenderTexture* intermediate = NewTexture(64, 64);
    RenderTexture* temporary = NewTexture(16, 12);
    ASSERT_TRUE(intermediate->Create() && temporary->Create());
    OneTexturePool pool(temporary);
    // The pool lives on this test's stack, so the saved one is put back right after the call,
    // before any assertion can leave the test early.
    RenderBufferManager* savedPool = GetRenderBufferManagerPtr();
    SetRenderBufferManager(&pool);
    // With the intermediate bound beforehand, the last check proves that the hook undid its own
    // bind of the back buffer.
    RenderTexture::SetActive(intermediate, 0, -1, 0);
    recording.ClearLog();

    hooks.grabFinalTarget(kInstanceIDNone, intermediate->GetInstanceID(), RectInt{8, 4, 16, 12}, false);
    SetRenderBufferManager(savedPool);
    // The rectangle's size, no depth, the intermediate's colour format, one
    // sample for the back buffer; returned afterwards.
    EXPECT_EQ(pool.requests, 1);
    EXPECT_EQ(pool.requested.width, 16);
    EXPECT_EQ(pool.requested.height, 12);
    EXPECT_EQ(pool.requested.depthFormat, 0);
    EXPECT_EQ(pool.requested.colorFormat, intermediate->GetColorFormat());
    EXPECT_EQ(pool.requested.antiAliasing, 1);
    EXPECT_EQ(pool.released, 1);
    ASSERT_EQ(Calls("GrabIntoRenderTexture").size(), 1u);
    EXPECT_EQ(RenderTexture::GetActive(0), intermediate);
}
