// The temporary render-texture pool: requests relative to a 1136 x 640
// camera, cube and anti-aliasing refusals, reuse by the match rule (the
// flipped projection takes part, the mip-map bit and the sampling mode do
// not), the names, collection by age and after a scene load, the sRGB bit by
// colour space, and the release message.
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureBindings.h"
#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/Graphics/StereoRenderTexture.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Misc/SceneLoadingHooks.h"
#include "Runtime/Serialize/LoadSceneOperation.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The camera is a public member that starts null, so a test begins without a current camera and
// chooses when relative sizes become resolvable.
class CurrentCameraManager : public RenderManager
{
public:
    Camera* GetCurrentCamera() const override { return camera; }
    Camera* camera = nullptr;
};

int s_ColorSpace = 0;
// The query is installed as a plain function pointer and cannot carry state, so the value travels
// through s_ColorSpace; SetUp puts it back to 0 for each test.
int TestColorSpace()
{
    return s_ColorSpace;
}

// Compared with the logged errors by the release test, so a change to the pool's wording has to be
// made here too.
const char kNotTemp[] = "Attempting to release RenderTexture that were not gotten as a temp buffer";

// Googletest builds a new fixture for each test, so every test starts with an empty pool whose
// created count is 0. The globals that SetUp replaces are put back in TearDown.
class RenderBufferPoolTest : public CameraTestBase
{
protected:
    void SetUp() override
    {
        CameraTestBase::SetUp();
        SetGfxDevice(&device);
        // GetGraphicsCaps returns the one global record by reference. This copy is taken before
        // the first change, so TearDown can write the whole record back, including what single
        // tests altered.
        savedCaps = GetGraphicsCaps();
        // A device that renders every format at any size up to 4096.
        GraphicsCaps& caps = GetGraphicsCaps();
        std::fill(std::begin(caps.supportsRenderTextureFormat), std::end(caps.supportsRenderTextureFormat), true);
        caps.npotRenderTextureSupport = 2;
        caps.maxRenderTextureSize = 4096;
        caps.shaderCaps |= 0x400u;
        // The expected relative sizes all come from this screen: 0 gives 1136 x 640 and -2 gives
        // 568 x 320.
        UseScreen(1136, 640);
        savedManager = GetRenderManagerPtr();
        SetRenderManager(&manager);
        s_ColorSpace = 0;
        SetActiveColorSpaceQuery(&TestColorSpace);
    }
    void TearDown() override
    {
        // The textures are destroyed while the device and the changed caps are still in place. The
        // pool member itself is destroyed only after TearDown, when no device is set any more.
        pool.Cleanup();
        GetGraphicsCaps() = savedCaps;
        SetActiveColorSpaceQuery(nullptr);
        SetRenderManager(savedManager);
        SetGfxDevice(nullptr);
        CameraTestBase::TearDown();
    }

    // Sets the size alone and leaves the other fields at their defaults, so two calls with the
    // same size are equal requests and a test changes only the field it is about.
    static RenderTextureDescriptor Desc(int width, int height)
    {
        RenderTextureDescriptor desc;
        desc.width = width;
        desc.height = height;
        return desc;
    }
    // Takes the descriptor by value because GetTempBuffer writes the resolved size and flags back
    // into it. Tests that check what was written back call the pool directly with their own
    // descriptor.
    RenderTexture* Get(RenderTextureDescriptor desc) { return pool.GetTempBuffer(desc); }
    // Looks the texture up by instance id, since a pointer to a destroyed texture must not be
    // touched. Callers therefore take the id before the step that may destroy it.
    static bool Alive(InstanceID id) { return ObjectCast<RenderTexture>(FindObjectInRegistry(id)) != nullptr; }

    // Members are destroyed in reverse order, so the pool goes before the manager and the device
    // declared above it.
    GfxDeviceNull device;
    GraphicsCaps savedCaps;
    CurrentCameraManager manager;
    RenderManager* savedManager = nullptr;
    RenderBufferPool pool;
};

TEST_F(RenderBufferPoolTest, RelativeSizesFollowTheCurrentCamera)
{
    manager.camera = MakeCamera();
    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    };
    // Zero takes the camera's side and -n divides it: 1136 / 3 gives 378 and 640 / 7 gives 91. A
    // division that reaches 0, such as 1136 / 2000, is raised to 1, and INT32_MIN ends at 1 as
    // well. A positive side next to a zero one is dropped, so 256 x 0 gives the full 1136 x 640;
    // two positive sides stay as they are.
    const Case cases[] = {
        {0, 0, 1136, 640},       {-2, -2, 568, 320}, {256, 0, 1136, 640}, {0, 100, 1136, 640},
        {-3, -7, 378, 91},       {-2000, -1000, 1, 1}, {INT32_MIN, 0, 1, 640}, {300, 200, 300, 200},
    };
    for (const Case& c : cases)
    {
        RenderTextureDescriptor desc = Desc(c.width, c.height);
        RenderTexture* texture = pool.GetTempBuffer(desc);
        ASSERT_NE(texture, nullptr) << c.width << " x " << c.height;
        // The caller's descriptor must hold the resolved size too, not just the texture, because
        // callers read the real size from it afterwards.
        EXPECT_EQ(desc.width, c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(desc.height, c.expectedHeight) << c.width << " x " << c.height;
        EXPECT_EQ(texture->GetWidth(), c.expectedWidth);
        EXPECT_EQ(texture->GetHeight(), c.expectedHeight);
    }
}

TEST_F(RenderBufferPoolTest, NamesCountTheCreatedTexturesWithTheirSize)
{
    manager.camera = MakeCamera();
    RenderTexture* first = Get(Desc(0, 0));
    RenderTexture* second = Get(Desc(-2, -2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The number is the created count after this texture, so it starts at 1, and the size is the
    // resolved one: the request was 0 x 0.
    EXPECT_STREQ(first->GetName(), "TempBuffer 1 1136x640");
    EXPECT_STREQ(second->GetName(), "TempBuffer 2 568x320");
    EXPECT_EQ(first->GetHideFlags(), 61);
    EXPECT_EQ(pool.GetCreatedCount(), 2);
}

TEST_F(RenderBufferPoolTest, RefusedRequestsGiveNullAndCreateNothing)
{
    // Captures from the start to show that a refusal is silent: the caller learns of it by the
    // null result alone.
    LogCapture log;
    RenderTextureDescriptor cube100 = Desc(100, 100);
    cube100.dimension = kTexDimCUBE;
    RenderTextureDescriptor cube128x64 = Desc(128, 64);
    cube128x64.dimension = kTexDimCUBE;
    RenderTextureDescriptor cubeRelative = Desc(0, 0);
    cubeRelative.dimension = kTexDimCUBE;
    RenderTextureDescriptor noSamples = Desc(64, 64);
    noSamples.antiAliasing = 0;

    // Relies on the camera still being null, so it has to come before the assignment below.
    EXPECT_EQ(Get(Desc(0, 0)), nullptr); // no current camera
    manager.camera = MakeCamera();
    // A cube is refused at 100 x 100, which is square but not a power of two, and at 128 x 64,
    // which is not square. The relative cube resolves to the camera's 1136 x 640 and fails for the
    // same reason, while 128 x 128 is accepted further down.
    EXPECT_EQ(Get(cube100), nullptr);
    EXPECT_EQ(Get(cube128x64), nullptr);
    EXPECT_EQ(Get(cubeRelative), nullptr);
    EXPECT_EQ(Get(noSamples), nullptr);
    // A refusal comes before the count goes up, so it leaves no gap in the numbers used for the
    // names.
    EXPECT_EQ(pool.GetCreatedCount(), 0);
    EXPECT_EQ(log.Count(), 0u);

    RenderTextureDescriptor cube128 = Desc(128, 128);
    cube128.dimension = kTexDimCUBE;
    RenderTexture* texture = Get(cube128);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDimension(), kTexDimCUBE);
}

TEST_F(RenderBufferPoolTest, AReleasedTextureServesTheSameRequestAgain)
{
    RenderTexture* texture = Get(Desc(64, 32));
    ASSERT_NE(texture, nullptr);
    pool.ReleaseTempBuffer(texture);
    // The same pointer and a created count still at 1 show that the free texture was taken over
    // and not made again.
    EXPECT_EQ(Get(Desc(64, 32)), texture);
    EXPECT_EQ(pool.GetCreatedCount(), 1);
    // Taken again, the same request gets a new texture.
    RenderTexture* other = Get(Desc(64, 32));
    EXPECT_NE(other, texture);
    EXPECT_EQ(pool.GetCreatedCount(), 2);
}

TEST_F(RenderBufferPoolTest, TheMipMapBitAndSamplingModeDoNotPreventReuse)
{
    RenderTextureDescriptor first = Desc(64, 64);
    first.samplingMode = 0;
    RenderTexture* texture = Get(first);
    pool.ReleaseTempBuffer(texture);

    RenderTextureDescriptor second = Desc(64, 64);
    // The mip-map bit and the sampling mode change together, so the texture comes back only if the
    // match ignores both of them.
    second.flags = kRTDescMipMap;
    second.samplingMode = 2;
    EXPECT_EQ(Get(second), texture);
}

TEST_F(RenderBufferPoolTest, EveryMatchedFieldAndFlagKeepsTexturesApart)
{
    // One field or flag changed from the base gets a texture of its own; a
    // flipped texture never serves a request that is not flipped.
    struct Case
    {
        // Names the changed field in the failure message, since all cases share the same
        // assertions.
        const char* what;
        void (*change)(RenderTextureDescriptor&);
    };
    const Case cases[] = {
        {"flipped projection", [](RenderTextureDescriptor& d) { d.flags |= kRTDescFlippedProjection; }},
        {"width", [](RenderTextureDescriptor& d) { d.width = 65; }},
        {"height", [](RenderTextureDescriptor& d) { d.height = 65; }},
        {"volumeDepth", [](RenderTextureDescriptor& d) { d.volumeDepth = 2; }},
        {"depthFormat", [](RenderTextureDescriptor& d) { d.depthFormat = 2; }},
        {"colorFormat", [](RenderTextureDescriptor& d) { d.colorFormat = 2; }},
        {"dimension", [](RenderTextureDescriptor& d) { d.dimension = 5; }},
        {"usage", [](RenderTextureDescriptor& d) { d.usage = 2; }},
        {"antiAliasing", [](RenderTextureDescriptor& d) { d.antiAliasing = 4; }},
        {"memorylessMode", [](RenderTextureDescriptor& d) { d.memorylessMode = 1; }},
        {"flag 0x10", [](RenderTextureDescriptor& d) { d.flags |= 0x10; }},
        {"flag 0x40", [](RenderTextureDescriptor& d) { d.flags |= 0x40; }},
        {"flag 0x100", [](RenderTextureDescriptor& d) { d.flags |= 0x100; }},
    };
    for (const Case& c : cases)
    {
        RenderTextureDescriptor changed = Desc(64, 64);
        c.change(changed);
        // Base and changed texture are held at the same time, so the second request cannot be
        // served by the first texture.
        RenderTexture* base = Get(Desc(64, 64));
        RenderTexture* other = Get(changed);
        ASSERT_NE(base, nullptr) << c.what;
        ASSERT_NE(other, nullptr) << c.what;
        // Now the changed texture is the only free one. If the match overlooked the field, the
        // next base request would receive it.
        pool.ReleaseTempBuffer(other);
        // Only the base's own kind comes back for the base request.
        RenderTexture* again = Get(Desc(64, 64));
        EXPECT_NE(again, other) << c.what;
        pool.ReleaseTempBuffer(again);
        pool.ReleaseTempBuffer(base);
        // With all three textures free, the changed request still has to pick out its own, which
        // shows that the field separates in both directions.
        EXPECT_EQ(Get(changed), other) << c.what;
        // Empties the pool between the cases; otherwise base textures left from one case would
        // serve the requests of the next.
        pool.Cleanup();
    }
}

TEST_F(RenderBufferPoolTest, AFlippedTextureIsHandedOutUnflipped)
{
    RenderTextureDescriptor flipped = Desc(32, 32);
    flipped.flags = kRTDescFlippedProjection;
    RenderTexture* texture = Get(flipped);
    // Plays the part of a user who leaves the texture flipped. The state belongs to the texture
    // and would pass to the next user if handing it out did not reset it.
    texture->SetFlippedState(true);
    EXPECT_TRUE(texture->IsFlipped());
    pool.ReleaseTempBuffer(texture);
    RenderTexture* again = Get(flipped);
    ASSERT_EQ(again, texture);
    EXPECT_FALSE(again->IsFlipped());
    EXPECT_EQ(again->GetSettings().m_FilterMode, 1);
    EXPECT_EQ(again->GetSettings().m_WrapU, 1);
}

TEST_F(RenderBufferPoolTest, FreeTexturesGoAtTheSixteenthCollectionAfterTheirRelease)
{
    RenderTexture* texture = Get(Desc(16, 16));
    // Asked for while the first is still taken, so this is a second texture, and it stays taken
    // through all the collections.
    RenderTexture* held = Get(Desc(16, 16));
    const InstanceID id = texture->GetInstanceID();
    const InstanceID heldID = held->GetInstanceID();
    pool.ReleaseTempBuffer(texture);
    for (int frame = 1; frame <= 15; ++frame)
        pool.GarbageCollect(15);
    // After 15 collections the texture has been free for 15 frames, which is not yet longer than
    // the age of 15. The next collection makes it 16 and destroys it.
    EXPECT_TRUE(Alive(id));
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    pool.GarbageCollect(15);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    // A taken texture never ages out.
    EXPECT_TRUE(Alive(heldID));
}

TEST_F(RenderBufferPoolTest, ASceneLoadCollectsEveryFreeTexture)
{
    RenderTexture* freed = Get(Desc(8, 8));
    RenderTexture* held = Get(Desc(8, 8));
    const InstanceID freedID = freed->GetInstanceID();
    pool.ReleaseTempBuffer(freed);
    // With age 0 a texture released just before goes in this very collection, without waiting for
    // further frames. The held one is not in the free list and stays.
    pool.GarbageCollect(0);
    EXPECT_FALSE(Alive(freedID));
    EXPECT_TRUE(Alive(held->GetInstanceID()));
}

TEST_F(RenderBufferPoolTest, TheSceneLoadHookCollectsTheInstalledPool)
{
    RenderBufferManager* previous = GetRenderBufferManagerPtr();
    // The hook takes no argument and reaches the pool through the render-buffer slot, so the
    // fixture's pool has to be installed there first.
    SetRenderBufferManager(&pool);
    InstallSceneLoadingPlayerHooks();
    RenderTexture* freed = Get(Desc(8, 8));
    const InstanceID freedID = freed->GetInstanceID();
    pool.ReleaseTempBuffer(freed);
    ASSERT_NE(GetSceneLoadingPlayerHooks().releaseTemporaryRenderTextures, nullptr);
    GetSceneLoadingPlayerHooks().releaseTemporaryRenderTextures();
    EXPECT_FALSE(Alive(freedID));
    RemoveSceneLoadingPlayerHooks();
    // The earlier pool goes back into the slot before the fixture's pool is destroyed, so the slot
    // is not left pointing at it.
    SetRenderBufferManager(previous);
}

TEST_F(RenderBufferPoolTest, AFreeTextureDestroyedElsewhereIsSkipped)
{
    RenderTexture* texture = Get(Desc(8, 8));
    pool.ReleaseTempBuffer(texture);
    // Destroys the texture behind the pool's back. The free entry holds an instance id and not a
    // pointer, so the pool can find out that the object is gone.
    DestroySingleObject(texture);
    RenderTexture* fresh = Get(Desc(8, 8));
    ASSERT_NE(fresh, nullptr);
    // The size matches the dead entry, yet a second texture is created, because an entry without
    // an object cannot serve a request.
    EXPECT_EQ(pool.GetCreatedCount(), 2);
    pool.GarbageCollect(0);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
}

TEST_F(RenderBufferPoolTest, CleanupDestroysTakenAndFreeTextures)
{
    RenderTexture* freed = Get(Desc(8, 8));
    const InstanceID freedID = freed->GetInstanceID();
    // The first texture is still taken here, so this request creates another one instead of
    // sharing it.
    const InstanceID heldID = Get(Desc(8, 8))->GetInstanceID();
    pool.ReleaseTempBuffer(freed);
    // Cleanup also destroys textures that callers still hold. Their pointers are dead afterwards,
    // which is why it belongs at shutdown and in TearDown.
    pool.Cleanup();
    EXPECT_FALSE(Alive(freedID));
    EXPECT_FALSE(Alive(heldID));
    EXPECT_EQ(pool.GetTakenCount(), 0u);
}

TEST_F(RenderBufferPoolTest, ReleasingWhatThePoolDidNotHandOutIsLogged)
{
    LogCapture log;
    // Releasing null is allowed and silent, so callers need no check of their own.
    pool.ReleaseTempBuffer(nullptr);
    EXPECT_EQ(log.Count(), 0u);

    // A texture made through the object system and never handed out by the pool. The pool does not
    // take it over on release, so the test destroys it itself.
    RenderTexture* stranger = static_cast<RenderTexture*>(Object::Produce(
        TypeOf<RenderTexture>(), TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    pool.ReleaseTempBuffer(stranger);
    EXPECT_EQ(log.Count(LogType_Error, kNotTemp), 1u);
    DestroySingleObject(stranger);

    RenderTexture* texture = Get(Desc(8, 8));
    pool.ReleaseTempBuffer(texture);
    EXPECT_EQ(log.Count(LogType_Error, kNotTemp), 1u);
    // After the first release the texture is no longer among the taken ones, so a second release
    // counts as foreign and is logged. The free count stays at 1; a second entry would let two
    // callers receive the same texture.
    pool.ReleaseTempBuffer(texture);
    EXPECT_EQ(log.Count(LogType_Error, kNotTemp), 2u);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
}

TEST_F(RenderBufferPoolTest, TheSRGBBitFollowsTheColourSpace)
{
    // The null device's default format is 0 and its default HDR format 2.
    struct Case
    {
        int colorSpace, colorFormat;
        bool kept;
    };
    // In colour space 0 the bit is dropped for both formats tried. In colour space 1 the format
    // decides: 0, 4 and 7 keep it, while 2 and 9 lose it.
    const Case cases[] = {
        {0, 0, false}, {0, 7, false}, {1, 0, true}, {1, 7, true}, {1, 9, false}, {1, 2, false}, {1, 4, true},
    };
    for (const Case& c : cases)
    {
        s_ColorSpace = c.colorSpace;
        RenderTextureDescriptor desc = Desc(8, 8);
        desc.colorFormat = c.colorFormat;
        desc.flags = kRTDescSRGB;
        // Called on the pool directly because the bit is cleared in the caller's descriptor, which
        // Get would hide behind its copy.
        ASSERT_NE(pool.GetTempBuffer(desc), nullptr);
        EXPECT_EQ((desc.flags & kRTDescSRGB) != 0, c.kept) << c.colorSpace << " " << c.colorFormat;
        // The format itself stays as requested.
        EXPECT_EQ(desc.colorFormat, c.colorFormat);
    }
}

// Needs no fixture: the camera, the colour space query and the pool play no part, as the colour
// space is passed in as an argument.
TEST(RenderBufferDescriptor, TheConvenienceRequestBuildsItsFlagsAndDimension)
{
    struct Case
    {
        uint32_t creationFlags;
        int colourSpace, dimension, flags;
    };
    // The flags start at 0x82, and colour space 0 adds 0x4. Creation bits 0x2, 0x4 and 0x10 add
    // 0x20, 0x40 and 0x10, so 0x16 in colour space 0 gives 0x86 + 0x70 = 0xF6. Bits 0x1 and 0x20
    // change only the dimension, to 4 and 5; with both set, 0x1 wins.
    const Case cases[] = {
        {0x0, 1, 2, 0x82},   {0x0, 0, 2, 0x86},   {0x1, 1, 4, 0x82},  {0x20, 1, 5, 0x82},
        {0x21, 1, 4, 0x82},  {0x10, 1, 2, 0x92},  {0x4, 1, 2, 0xC2},  {0x2, 1, 2, 0xA2},
        {0x16, 0, 2, 0xF6},
    };
    for (const Case& c : cases)
    {
        const RenderTextureDescriptor desc = MakeTempBufferDescriptor(10, 20, 1, 3, c.creationFlags, 1, c.colourSpace, 2, 0);
        EXPECT_EQ(desc.dimension, c.dimension) << c.creationFlags;
        EXPECT_EQ(desc.flags, c.flags) << c.creationFlags;
        EXPECT_EQ(desc.samplingMode, 2);
        EXPECT_EQ(desc.usage, 0);
        EXPECT_EQ(desc.width, 10);
        EXPECT_EQ(desc.height, 20);
        EXPECT_EQ(desc.antiAliasing, 2);
        EXPECT_EQ(desc.colorFormat, 3);
        EXPECT_EQ(desc.depthFormat, 1);
    }
}
} // namespace

namespace
{
// Binding targets on the recording device. Render textures have no surfaces
// yet, so every request binds the back buffer.
class RenderTextureActiveTest : public RenderBufferPoolTest
{
protected:
    void SetUp() override
    {
        RenderBufferPoolTest::SetUp();
        // Replaces the null device that the base SetUp has just installed, so it must follow that
        // call. The base TearDown clears the device for both fixtures.
        SetGfxDevice(&recording);
    }
    // Returns the log lines that begin with the given call name, in the order they were recorded,
    // so a test can check both how often a call was made and its arguments.
    std::vector<std::string> Lines(const std::string& call) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : recording.GetLog())
            if (line.compare(0, call.size(), call) == 0)
                lines.push_back(line);
        return lines;
    }
    // Wraps the null device of the base class, which is constructed before this member and
    // destroyed after it, so the reference stays valid.
    GfxDeviceRecording recording{device};
};

TEST_F(RenderTextureActiveTest, TheBackBufferGetsTheScreenViewportAndNoFlip)
{
    // A texture that is created on demand and then cannot be created (its
    // format is gone) binds the back buffer like no texture.
    RenderTextureDescriptor flipped = Desc(64, 64);
    flipped.flags = kRTDescFlippedProjection | kRTDescCreatedOnDemand;
    RenderTexture* texture = Get(flipped);
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->IsCreated());
    // Switched off only after the request, so that the pool hands the texture out and its creation
    // fails later, inside SetActive.
    GetGraphicsCaps().supportsRenderTextureFormat[0] = false;
    // The cast gives both list elements the same type; a bare nullptr would keep the list's type
    // from being deduced.
    for (RenderTexture* target : {static_cast<RenderTexture*>(nullptr), texture})
    {
        LogCapture log;
        recording.ClearLog();
        // Asks for mip level 3, but the back buffer is bound at level 0, as the recorded target
        // shows.
        EXPECT_TRUE(RenderTexture::SetActive(target, 3, -1, 0, 0));
        const std::vector<std::string> targets = Lines("SetRenderTargetsImpl");
        ASSERT_EQ(targets.size(), 1u);
        EXPECT_NE(targets[0].find("mip 0"), std::string::npos) << targets[0];
        const std::vector<std::string> viewports = Lines("SetViewport");
        ASSERT_EQ(viewports.size(), 1u);
        // The viewport is the screen's 1136 x 640 even when the 64 x 64 texture was asked for,
        // since its surface was never bound. The texture's flipped flag has no effect either.
        EXPECT_NE(viewports[0].find("(0 0 1136 640)"), std::string::npos) << viewports[0];
        const std::vector<std::string> inverts = Lines("SetInvertProjectionMatrix");
        ASSERT_EQ(inverts.size(), 1u);
        EXPECT_NE(inverts[0].find("false"), std::string::npos) << inverts[0];
    }
    // Flag bit 0 keeps the viewport.
    recording.ClearLog();
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0x1);
    EXPECT_TRUE(Lines("SetViewport").empty());
}

TEST_F(RenderTextureActiveTest, ARenderTextureSurfaceGetsItsOwnViewportAndItsFlip)
{
    RenderTextureDescriptor flipped = Desc(64, 32);
    flipped.flags = kRTDescFlippedProjection;
    RenderTexture* texture = Get(flipped);
    ASSERT_NE(texture, nullptr);
    // The colour surface is made by hand on the recording device, so the test can bind it through
    // the array form of SetActive, independent of the texture's own surfaces.
    RenderSurfaceHandle color = recording.CreateRenderColorSurface(texture->GetTextureID(), 64, 32, 1, 1, 0, kTexDim2D, 0);
    ASSERT_TRUE(color.IsValid());
    RenderSurfaceBase* colors[] = {color.object};
    RenderTexture* textures[] = {texture};
    for (bool openGLCoords : {false, true})
    {
        GetGraphicsCaps().usesOpenGLTextureCoords = openGLCoords;
        recording.ClearLog();
        EXPECT_TRUE(RenderTexture::SetActive(1, colors, nullptr, textures, 2, -1, 0, 0));
        const std::vector<std::string> targets = Lines("SetRenderTargetsImpl");
        ASSERT_EQ(targets.size(), 1u);
        // Without mip maps the level is 0.
        EXPECT_NE(targets[0].find("mip 0"), std::string::npos) << targets[0];
        const std::vector<std::string> viewports = Lines("SetViewport");
        ASSERT_EQ(viewports.size(), 1u);
        EXPECT_NE(viewports[0].find("(0 0 64 32)"), std::string::npos) << viewports[0];
        const std::vector<std::string> inverts = Lines("SetInvertProjectionMatrix");
        ASSERT_EQ(inverts.size(), 1u);
        // The descriptor asks for a flipped projection, but the device is told to invert only when
        // its texture coordinates do not follow OpenGL.
        EXPECT_NE(inverts[0].find(openGLCoords ? "false" : "true"), std::string::npos) << inverts[0];
    }
    GetGraphicsCaps().usesOpenGLTextureCoords = false;
    // Back to the back buffer before the surface is destroyed, so the device does not keep a
    // destroyed surface as its active target.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    recording.DestroyRenderSurface(color);
}

TEST_F(RenderTextureActiveTest, GetActiveFindsTheTextureRegisteredForTheBoundSurface)
{
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
    RenderTexture* texture = Get(Desc(8, 8));
    const RenderSurfaceBase* color = recording.GetActiveRenderColorSurface(0);
    ASSERT_NE(color, nullptr);
    // Ties the back buffer's surface to the texture. GetActive goes from the bound surface to the
    // texture registered for it, so the texture's own surfaces are not needed here.
    RenderTexture::RegisterSurface(color, texture);
    EXPECT_EQ(RenderTexture::GetActive(0), texture);
    // Without this the back buffer would go on leading to this texture after the pool has
    // destroyed it.
    RenderTexture::UnregisterSurface(color);
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
}

TEST_F(RenderTextureActiveTest, LeavingAMultisampledTargetResolvesItUnlessItAsksNotTo)
{
    GetGraphicsCaps().hasMultiSample = true;
    std::fill(std::begin(GetGraphicsCaps().supportedSampleCounts), std::end(GetGraphicsCaps().supportedSampleCounts),
              uint64_t(0x16));
    struct Case
    {
        int32_t flags;
        uint32_t setActiveFlags;
        size_t resolves;
    };
    // 0x100 on the texture and 0x20 on the binding keep the resolve out.
    const Case cases[] = {{0, 0, 1}, {kRTDescNoAutoResolve, 0, 0}, {0, 0x20, 0}};
    for (const Case& c : cases)
    {
        RenderTextureDescriptor desc = Desc(32, 32);
        desc.antiAliasing = 4;
        desc.flags = c.flags;
        RenderTexture* texture = Get(desc);
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(texture->IsCreated());
        // Flag 0x100 also means no resolved surface at all.
        EXPECT_EQ(texture->GetResolvedColorSurfaceHandle().IsValid(), (c.flags & kRTDescNoAutoResolve) == 0);
        // Binds the texture before the log is cleared, so what is counted next comes from leaving
        // it alone.
        RenderTexture::SetActive(texture, 0, -1, 0, 0);
        recording.ClearLog();
        RenderTexture::SetActive(nullptr, 0, -1, 0, c.setActiveFlags);
        EXPECT_EQ(Lines("ResolveColorSurface").size(), c.resolves) << c.flags << " " << c.setActiveFlags;
        // Bound again it is not resolved; with flag 0x2 it is.
        RenderTexture::SetActive(texture, 0, -1, 0, 0);
        recording.ClearLog();
        // Flag 0x2 asks for a resolve although the target does not change. It is combined with the
        // case's own flag to show that 0x20 on the binding and 0x100 on the texture still prevent
        // it.
        RenderTexture::SetActive(texture, 0, -1, 0, 0x2 | c.setActiveFlags);
        EXPECT_EQ(Lines("ResolveColorSurface").size(), c.resolves) << c.flags;
        recording.ClearLog();
        RenderTexture::SetActive(texture, 0, -1, 0, 0);
        EXPECT_TRUE(Lines("ResolveColorSurface").empty());
        // Leaves the target before its release, so the pool does not get back a texture that is
        // still bound. The third case has the same descriptor as the first and is served by that
        // case's texture.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0x20);
        pool.ReleaseTempBuffer(texture);
    }
}

// A test hook with fixed answers: 10 20 30 40 for the back buffer or a free texture, otherwise the
// left half of the target, so each recorded viewport shows which way it was found.
bool CameraViewport(const RenderTexture* target, bool poolFree, int width, int height, RectInt& viewport)
{
    // A camera whose normalized rectangle is the left half of its target.
    if (target == nullptr || poolFree)
        viewport = RectInt{10, 20, 30, 40};
    else
        viewport = RectInt{0, 0, width / 2, height};
    // True means that the viewport was filled in; a hook returns false when no camera is
    // rendering.
    return true;
}

TEST_F(RenderTextureActiveTest, ARenderingCameraGivesTheViewportUnlessAFreeTextureIsBound)
{
    RenderTextureCameraHooks hooks;
    hooks.viewportWhileRendering = &CameraViewport;
    SetRenderTextureCameraHooks(&hooks);
    SetRenderBufferManager(&pool);
    RenderTexture* texture = Get(Desc(64, 32));
    ASSERT_NE(texture, nullptr);
    struct Case
    {
        bool texture;
        int targetState;
        const char* viewport;
    };
    // In the first row the hook would answer 10 20 30 40, but the texture's full size is expected,
    // so SetActive must not use the hook's rectangle for a free texture. In the second the hook
    // halves the width, 64 / 2 = 32.
    const Case cases[] = {
        {true, 0, "(0 0 64 32)"},   // a free texture: its own size
        {true, 1, "(0 0 32 32)"},   // the camera renders into its target
        {false, 0, "(10 20 30 40)"}, // the back buffer: the camera's pixel rectangle
    };
    for (const Case& c : cases)
    {
        // The pool's state decides whether the bound texture counts as free (0) or as the camera's
        // target (1).
        pool.SetCameraTargetState(c.targetState);
        recording.ClearLog();
        RenderTexture::SetActive(c.texture ? texture : nullptr, 0, -1, 0, 0);
        const std::vector<std::string> viewports = Lines("SetViewport");
        ASSERT_EQ(viewports.size(), 1u);
        EXPECT_NE(viewports[0].find(c.viewport), std::string::npos) << viewports[0] << " " << c.viewport;
    }
    pool.SetCameraTargetState(0);
    SetRenderBufferManager(nullptr);
    // The hooks are a local of this test and are taken out before it ends, so that later bindings
    // do not reach CameraViewport.
    SetRenderTextureCameraHooks(nullptr);
}

TEST_F(RenderBufferPoolTest, TheScriptRequestCopiesItsDescriptorAndCreatesUnlessOnDemand)
{
    SetRenderBufferManager(&pool);
    RegisterInternalCalls_RenderTextures();
    for (const char* name : {"DorodEngine.RenderTexture::INTERNAL_CALL_GetTemporary_Internal",
                             "DorodEngine.RenderTexture::ReleaseTemporary", "DorodEngine.RenderTexture::get_active"})
        EXPECT_NE(ScriptingResolveInternalCall(name), nullptr) << name;

    manager.camera = MakeCamera();
    // Mixes a divided side with a full one: 1136 / 2 = 568 by 640.
    RenderTextureDescriptor relative = Desc(-2, 0);
    RenderTexture* texture = GetTemporaryRenderTextureFromScript(relative);
    ASSERT_NE(texture, nullptr);
    // The pool writes resolved sizes into the descriptor it is given, so the script entry must
    // pass a copy. Otherwise a script that reuses its record would ask for a fixed size the next
    // time.
    EXPECT_EQ(relative.width, -2) << "the script's record stays as it is";
    EXPECT_EQ(texture->GetWidth(), 568);
    EXPECT_EQ(texture->GetHeight(), 640);
    EXPECT_TRUE(texture->IsCreated());

    RenderTextureDescriptor onDemand = Desc(16, 16);
    onDemand.flags = 0xA6;
    RenderTexture* later = GetTemporaryRenderTextureFromScript(onDemand);
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(later->IsCreated());
    SetRenderBufferManager(nullptr);
    // With the slot empty the script gets null. The texture taken above still belongs to the pool
    // and is destroyed by its Cleanup in TearDown.
    EXPECT_EQ(GetTemporaryRenderTextureFromScript(onDemand), nullptr);
}

TEST_F(RenderBufferPoolTest, AStereoPairTakesOneOrTwoEyesFromThePoolAndGivesThemBack)
{
    SetRenderBufferManager(&pool);
    const char kTwice[] = "StereoRenderTexture already allocated.";
    const char kNotAllocated[] = "Can't release a temp StereoRenderTexture that is not allocated.";
    {
        StereoRenderTexture single;
        EXPECT_TRUE(single.IsNull());
        LogCapture log;
        // Releasing before any allocation logs an error and gives nothing to the pool.
        single.Release();
        EXPECT_EQ(log.Count(LogType_Error, kNotAllocated), 1u);
        EXPECT_EQ(pool.GetFreeCount(), 0u);

        single.Allocate(Desc(16, 16));
        RenderTexture* left = single.GetEye(0);
        ASSERT_NE(left, nullptr);
        // Without per-eye usage both eyes share one texture, so only one is taken from the pool.
        EXPECT_EQ(single.GetEye(1), left);
        // A second allocation is refused with an error and keeps the first texture. Taking a new
        // one would lose the old, which would then stay taken.
        single.Allocate(Desc(32, 32));
        EXPECT_EQ(log.Count(LogType_Error, kTwice), 1u);
        EXPECT_EQ(single.GetEye(0), left);
        EXPECT_EQ(pool.GetTakenCount(), 1u);
        single.Release();
        EXPECT_TRUE(single.IsNull());
        EXPECT_EQ(pool.GetFreeCount(), 1u);
    }
    {
        RenderTextureDescriptor perEye = Desc(16, 16);
        // With usage 1 each eye gets a texture of its own.
        perEye.usage = 1;
        StereoRenderTexture pair;
        pair.Allocate(perEye);
        ASSERT_NE(pair.GetEye(1), nullptr);
        EXPECT_NE(pair.GetEye(0), pair.GetEye(1));
        EXPECT_EQ(pool.GetTakenCount(), 2u);
        // Destruction gives both back.
    }
    EXPECT_EQ(pool.GetTakenCount(), 0u);
    // Three textures: the shared one from the first block and the two eyes. The shared one has the
    // same size but could not serve an eye, because usage takes part in the match.
    EXPECT_EQ(pool.GetFreeCount(), 3u);
    // The slot is emptied only after both pairs have gone out of scope, since the destructor still
    // gives its textures back to the pool.
    SetRenderBufferManager(nullptr);
}

TEST_F(RenderBufferPoolTest, TheLowerResolutionBlitTextureLeavesTheNativeMapWhenDestroyed)
{
    LowerResBlitTexture* texture = static_cast<LowerResBlitTexture*>(Object::Produce(
        TypeOf<LowerResBlitTexture>(), TypeOf<LowerResBlitTexture>(), kInstanceIDNone, kMemBaseObject,
        kCreateObjectDefault));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 0);
    texture->SetSize(640, 360);
    texture->SetTexelSize(1.0f / 640, 1.0f / 360);
    EXPECT_EQ(texture->GetDataWidth(), 640);
    EXPECT_EQ(texture->GetDataHeight(), 360);
    // Taken before the texture is destroyed, as the last check needs the id when the object is
    // gone.
    const TextureID id = texture->GetTextureID();
    ASSERT_TRUE(id.IsValid());
    // Only the address of this variable matters, as a recognisable native pointer; its value is
    // not read.
    int native = 0;
    device.RegisterNativeTexture(id, &native);
    ASSERT_EQ(FindNativeTexture(id), &native);
    DestroySingleObject(texture);
    // Destroying the texture has to remove its entry, or the id would go on leading to a native
    // pointer whose texture no longer exists.
    EXPECT_EQ(FindNativeTexture(id), nullptr);
}
} // namespace
