// Render textures on the recording device: creation against capability
// profiles (sizes, cubes, halving, samples, formats, native depth,
// memoryless), the setters refused while created, release of the active
// texture, the adjustments kept after release, memory accounting, the
// serialized form and the clamping after load.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureCopy.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// A capable device: every render-texture format, full non-power-of-two
// support, 2D arrays and cube arrays, multisampling with the given masks.
GraphicsCaps CapableProfile()
{
    // Starts from the null device's defaults, so a capability not named below keeps the value it
    // has there.
    GraphicsCaps caps = GfxDeviceNull::GetDefaultCaps();
    std::fill(std::begin(caps.supportsRenderTextureFormat), std::end(caps.supportsRenderTextureFormat), true);
    std::fill(std::begin(caps.supportsRandomWriteFormat), std::end(caps.supportsRandomWriteFormat), true);
    caps.maxRenderTextureSize = 4096;
    caps.npotRenderTextureSupport = 2;
    // SmallProfile clears these same two bits; the array cases of the creation test rely on the
    // difference.
    caps.shaderCaps |= 0x400u | 0x2000u;
    caps.hasMultiSample = true;
    caps.hasMipmappedRenderTextures = true;
    caps.hasNativeDepthTexture = true;
    caps.hasNativeShadowMap = true;
    caps.hasMemorylessSurfaces = true;
    caps.hasMemorylessMultiSampleSurfaces = true;
    // 1, 2 and 4 samples for every colour and depth format.
    std::fill(std::begin(caps.supportedSampleCounts), std::end(caps.supportedSampleCounts), uint64_t(0x16));
    return caps;
}

// A small device: 2048 at most, no non-power-of-two render textures, no
// multisampling, no native depth.
GraphicsCaps SmallProfile()
{
    // Starts from the capable profile, so what is not taken away below stays supported. All
    // render-texture formats do, for instance, which keeps a format error from hiding the refusal
    // a case is after.
    GraphicsCaps caps = CapableProfile();
    caps.maxRenderTextureSize = 2048;
    // With 0 a size such as 300 x 200 is refused, while 4096 x 4096 can still be halved to the
    // maximum.
    caps.npotRenderTextureSupport = 0;
    caps.hasMultiSample = false;
    caps.hasNativeDepthTexture = false;
    caps.hasNativeShadowMap = false;
    caps.shaderCaps &= ~(0x400u | 0x2000u);
    caps.hasRenderToCubemap = false;
    return caps;
}

// Gives each test the capable profile and a recording device, and puts the process-wide state back
// afterwards. Tests may change GetGraphicsCaps() freely, since the destructor restores the copy
// taken before the first change.
class RenderTextureTest : public testing::Test
{
protected:
    RenderTextureTest() : recording(null)
    {
        StartEngineClassesForTests();
        // Has to come before the profile is installed, or the destructor would restore the profile
        // instead of the real caps.
        savedCaps = GetGraphicsCaps();
        GetGraphicsCaps() = CapableProfile();
        SetGfxDevice(&recording);
    }
    ~RenderTextureTest() override
    {
        // The objects go while the recording device is still set, because many tests leave their
        // textures created.
        for (Object* object : objects)
            DestroyObjectHighLevel(object);
        // Undoes the colour space test, which installs a query and leaves its removal to this
        // destructor.
        SetActiveColorSpaceQuery(nullptr);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = savedCaps;
    }

    // Makes a named, sized texture and hands it to the fixture. It calls neither Create nor
    // AwakeAfterLoad, so a test decides on both. The size is passed on unchecked: tests use 0 and
    // -3 on purpose.
    RenderTexture* NewTexture(int width, int height)
    {
        RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(
            TypeOf<RenderTexture>(), TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        texture->SetName("rt");
        texture->SetWidth(width);
        texture->SetHeight(height);
        objects.push_back(texture);
        return texture;
    }

    // Declared before the recording device, which is constructed over it: members are built in
    // this order and destroyed in the reverse one.
    GfxDeviceNull null;
    GfxDeviceRecording recording;
    GraphicsCaps savedCaps;
    // Everything in here is destroyed by the fixture, so a test that destroyed one of these
    // objects itself would have it destroyed twice.
    std::vector<Object*> objects;
};

// Runs Create once for each row under the row's own caps. A refusal has to leave the texture not
// created, with the requested size untouched and one error that carries the texture's instance id.
TEST_F(RenderTextureTest, CreationAgainstTheCapabilityProfiles)
{
    struct Case
    {
        const char* name;
        GraphicsCaps (*profile)();
        int width, height;
        std::function<void(RenderTexture&)> setUp;
        bool created;
        const char* message; // error, warning or nothing
        // Checked for refused textures as well: there it is the requested size, and after halving
        // it is the reduced one.
        int expectedWidth, expectedHeight;
    };
    const auto none = [](RenderTexture&) {};
    const auto cube = [](RenderTexture& t) { t.SetDimension(kTexDimCUBE); };
    // With a maximum of 2048, 4096 x 4096 is halved once and created, while 3000 x 3000 is refused
    // and keeps its size. The row for missing cubemap support uses 128 x 128, a size that passes
    // the cube rules, so that only the missing support can refuse it.
    const Case cases[] = {
        {"zero width", CapableProfile, 0, 256, none, false,
         "RenderTexture.Create failed: width & height must be larger than 0", 0, 256},
        {"cube 100", CapableProfile, 100, 100, cube, false,
         "RenderTexture.Create failed: cube maps must be power of two and width must match height", 100, 100},
        {"cube 128 x 64", CapableProfile, 128, 64, cube, false,
         "RenderTexture.Create failed: cube maps must be power of two and width must match height", 128, 64},
        {"cube 128", CapableProfile, 128, 128, cube, true, nullptr, 128, 128},
        {"cube unsupported", SmallProfile, 128, 128, cube, false, "RenderTexture.Create failed: cubemap not supported.",
         128, 128},
        {"halved to the maximum", SmallProfile, 4096, 4096, none, true, nullptr, 2048, 2048},
        {"too large", SmallProfile, 3000, 3000, none, false, "RenderTexture.Create failed: requested size is too large.",
         3000, 3000},
        {"non-power-of-two unsupported", SmallProfile, 300, 200, none, false,
         "RenderTexture.Create failed: non-power-of-two sizes not supported.", 300, 200},
        {"non-power-of-two", CapableProfile, 300, 200, none, true, nullptr, 300, 200},
        {"format unsupported", [] {
             // Only format 2 is switched off, the one the row asks for, so nothing else can cause
             // the refusal.
             GraphicsCaps caps = CapableProfile();
             caps.supportsRenderTextureFormat[2] = false;
             return caps;
         },
         64, 64, [](RenderTexture& t) { t.SetColorFormat(2); }, false, "RenderTexture.Create failed: format unsupported - 2.",
         64, 64},
        {"random write format", [] {
             // Random write targets are made available first, so that the decision falls to the
             // format table. The row sets no colour format; the 0 in the message is the one a new
             // texture has.
             GraphicsCaps caps = CapableProfile();
             caps.maxRandomWriteTargets = 8;
             caps.supportsRandomWriteFormat[0] = false;
             return caps;
         },
         64, 64, [](RenderTexture& t) { t.SetCreationFlags(kRTFlagsDefault | kRTFlagRandomWrite); }, false,
         "RenderTexture.Create failed: format unsupported for random writes - 0.", 64, 64},
        {"2D array unsupported", SmallProfile, 64, 64, [](RenderTexture& t) { t.SetDimension(kTexDim2DArray); }, false,
         "RenderTexture.Create failed: 2DArray textures are not supported.", 64, 64},
        {"cube array unsupported", SmallProfile, 64, 64, [](RenderTexture& t) { t.SetDimension(kTexDimCubeArray); },
         false, "RenderTexture.Create failed: CubeArray textures are not supported.", 64, 64},
        {"volume unsupported", SmallProfile, 64, 64, [](RenderTexture& t) { t.SetDimension(kTexDim3D); }, false,
         "RenderTexture.Create failed: volume texture not supported.", 64, 64},
        {"max size too small", [] {
             // The limit itself is refused here: 64 x 64 could be halved five times to reach 2 x
             // 2, yet Create reports the maximum as too small.
             GraphicsCaps caps = CapableProfile();
             caps.maxRenderTextureSize = 2;
             return caps;
         },
         64, 64, none, false, "RenderTexture.Create failed: maxRenderTextureSize(2) is too small", 64, 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The caps are replaced as a whole for each row, so a capability that an earlier row
        // switched off does not leak into this one.
        GetGraphicsCaps() = c.profile();
        RenderTexture* texture = NewTexture(c.width, c.height);
        c.setUp(*texture);
        // Opened after the set-up, so that the entries counted below come from Create alone.
        LogCapture log;
        EXPECT_EQ(texture->Create(), c.created);
        EXPECT_EQ(texture->IsCreated(), c.created);
        // A row with a message expects it to be the sole entry and an error; a row without one
        // expects silence, also when the size was halved.
        if (c.message != nullptr)
        {
            const std::vector<CapturedLogEntry> entries = log.Entries();
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].message, c.message);
            EXPECT_EQ(entries[0].type, LogType_Error);
            EXPECT_EQ(entries[0].instanceID, texture->GetInstanceID());
        }
        else
            EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(texture->GetWidth(), c.expectedWidth);
        EXPECT_EQ(texture->GetHeight(), c.expectedHeight);
        if (c.created)
        {
            // The halved size has to reach the device surface and the descriptor, not just the
            // getters.
            EXPECT_EQ(texture->GetColorSurfaceHandle().object->width, c.expectedWidth);
            EXPECT_EQ(texture->GetRenderTextureDesc().width, c.expectedWidth);
        }
        // Also called on the textures that Create refused, for which it has to be harmless.
        texture->Release();
        EXPECT_FALSE(texture->IsCreated());
    }
}

// A refused Create must not lock the setters, which are closed only while a texture is created.
// Halving, on the other hand, changes the description itself, so Release does not bring the
// requested size back.
TEST_F(RenderTextureTest, AFailedSizeCanBeSetAgainAndTheHalvedSizeSurvivesRelease)
{
    RenderTexture* texture = NewTexture(0, 256);
    LogCapture log;
    EXPECT_FALSE(texture->Create());
    texture->SetWidth(256);
    EXPECT_TRUE(texture->Create());

    // Lowered only now, so that the first texture is created under the full limit of 4096 and the
    // second has to be halved from 4096 to 2048.
    GetGraphicsCaps().maxRenderTextureSize = 2048;
    RenderTexture* large = NewTexture(4096, 4096);
    ASSERT_TRUE(large->Create());
    large->Release();
    EXPECT_EQ(large->GetWidth(), 2048);
    EXPECT_EQ(large->GetHeight(), 2048);
    // The capture spans both textures: the one message belongs to the width of 0, and the retry
    // with 256 adds no second.
    EXPECT_EQ(log.Count(LogType_Error, "RenderTexture.Create failed: width & height must be larger than 0"), 1u);
}

// Asks for more samples than the device has, together with mip maps. Create lowers the samples and
// gives up the mip maps, because the result is still multisampled. The second texture has one
// sample and shows the mip maps and the depth texture that the first had to lose.
TEST_F(RenderTextureTest, SamplesStepDownToTheDeviceMasksAndTurnMipmapsOff)
{
    RenderTexture* texture = NewTexture(64, 64);
    // The capable profile's masks are 0x16, bits 1, 2 and 4, so there is no bit for 8 samples and
    // the count steps down to 4.
    texture->SetAntiAliasing(8);
    texture->SetMipMap(true);
    ASSERT_TRUE(texture->Create());
    const RenderSurfaceBase* color = texture->GetColorSurfaceHandle().object;
    EXPECT_EQ(color->samples, 4);
    EXPECT_EQ(color->flags & kRTSurfaceMipMap, 0u);
    // The request for mip maps is still in the calls above; the level count follows what was made,
    // one level.
    EXPECT_EQ(texture->GetMipmapCount(), 1);
    // Without auto-resolve the texture id sits on the resolved surface, which
    // has one sample; the multisampled depth is no texture.
    ASSERT_TRUE(texture->GetResolvedColorSurfaceHandle().IsValid());
    EXPECT_EQ(texture->GetResolvedColorSurfaceHandle().object->samples, 1);
    EXPECT_EQ(texture->GetResolvedColorSurfaceHandle().object->textureID, texture->GetTextureID());
    EXPECT_FALSE(color->textureID.IsValid());
    EXPECT_FALSE(texture->GetDepthHasTexture());

    // Without mip maps the level count is 1; with them and one sample,
    // floor(log2(64)) + 1.
    RenderTexture* mipped = NewTexture(64, 32);
    mipped->SetMipMap(true);
    ASSERT_TRUE(mipped->Create());
    // The larger side decides: 64, 32, 16, 8, 4, 2 and 1 are seven levels, whereas the height of
    // 32 alone would give six.
    EXPECT_EQ(mipped->GetMipmapCount(), 7);
    EXPECT_NE(mipped->GetColorSurfaceHandle().object->flags & kRTSurfaceMipMap, 0u);
    // With one sample the depth can be sampled too. It gets the secondary texture id, since the
    // main one belongs to the colour.
    EXPECT_TRUE(mipped->GetDepthHasTexture());
    EXPECT_EQ(mipped->GetDepthSurfaceHandle().object->textureID, mipped->GetSecondaryTextureID());
    // The lookup has to lead from the secondary id to the same object, not just from the main id.
    EXPECT_EQ(Texture::FindByTextureID(mipped->GetSecondaryTextureID()), mipped);
}

// Invalid values have to be refused with one message each and leave the whole descriptor as it
// was. Format 7 is valid, but reads back as the default format of the device.
TEST_F(RenderTextureTest, ColourFormatsAndInvalidValues)
{
    RenderTexture* texture = NewTexture(64, 64);
    texture->SetColorFormat(7);
    EXPECT_EQ(texture->GetColorFormat(), recording.GetDefaultRTFormat());
    struct Case
    {
        std::function<void(RenderTexture&)> call;
        const char* message;
        // Some setters log without an object, and their entries then carry instance id 0; the
        // anti-aliasing and dimension messages name the texture.
        bool withInstance;
    };
    // Depth format 3 is one above the highest, 2, and the smallest allowed sample count is 1, so 0
    // is refused. Dimensions 1 and 7 are not among the five that the message lists.
    const Case cases[] = {
        {[](RenderTexture& t) { t.SetColorFormat(28); }, "Invalid RenderTextureFormat!", false},
        {[](RenderTexture& t) { t.SetColorFormat(-1); }, "Invalid RenderTextureFormat!", false},
        {[](RenderTexture& t) { t.SetDepthFormat(3); }, "Invalid DepthBufferFormat!", false},
        {[](RenderTexture& t) { t.SetAntiAliasing(0); }, "Invalid antiAliasing value (must be at least 1)", true},
        {[](RenderTexture& t) { t.SetDimension(1); },
         "Setting unsupported RenderTexture dimension 1 (only 2D, Cube, 3D, 2DArray, CubeArray are supported)", true},
        {[](RenderTexture& t) { t.SetDimension(7); },
         "Setting unsupported RenderTexture dimension 7 (only 2D, Cube, 3D, 2DArray, CubeArray are supported)", true},
    };
    // Held by value: a reference would follow the texture's own record and the comparison at the
    // end could not fail.
    const RenderTextureDescriptor before = texture->GetRenderTextureDesc();
    for (const Case& c : cases)
    {
        LogCapture log;
        c.call(*texture);
        const std::vector<CapturedLogEntry> entries = log.Entries();
        ASSERT_EQ(entries.size(), 1u) << c.message;
        EXPECT_EQ(entries[0].message, c.message);
        EXPECT_EQ(entries[0].instanceID, c.withInstance ? texture->GetInstanceID() : 0);
    }
    EXPECT_EQ(std::memcmp(&before, &texture->GetRenderTextureDesc(), sizeof(before)), 0);
}

// While the surfaces exist, the description has to keep matching them, so a setter may only log
// one error and return. The same setter is tried again after Release to show that the refusal is
// not permanent.
TEST_F(RenderTextureTest, SettersAreRefusedWhileCreated)
{
    RenderTexture* texture = NewTexture(64, 64);
    ASSERT_TRUE(texture->Create());
    // Taken after Create, which may itself adjust the description, so that a difference found
    // later can only come from a setter.
    const RenderTextureDescriptor before = texture->GetRenderTextureDesc();
    struct Case
    {
        std::function<void(RenderTexture&)> call;
        const char* message;
    };
    const Case cases[] = {
        {[](RenderTexture& t) { t.SetWidth(32); }, "Setting width of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetHeight(32); }, "Setting height of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetAntiAliasing(2); },
         "Setting anti-aliasing of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetVolumeDepth(2); },
         "Setting volume depth of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetDimension(4); },
         "Setting dimension of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetColorFormat(2); },
         "Setting color format of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetDepthFormat(1); },
         "Setting depth format of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetMipMap(true); },
         "Setting mipmap mode of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetAutoGenerateMips(false); },
         "Setting mipmap generation of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetSRGBReadWrite(true); },
         "Setting sRGB mode of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetRenderTextureDesc(RenderTextureDescriptor()); },
         "Setting render texture desc of already created render texture is not supported!"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        c.call(*texture);
        EXPECT_EQ(log.Count(LogType_Error, c.message), 1u) << c.message;
        // The total count catches a setter that logs a second, different message beside the
        // expected one.
        EXPECT_EQ(log.Count(), 1u) << c.message;
    }
    EXPECT_EQ(std::memcmp(&before, &texture->GetRenderTextureDesc(), sizeof(before)), 0);
    // Released, the same setter works.
    texture->Release();
    texture->SetWidth(32);
    EXPECT_EQ(texture->GetWidth(), 32);
}

// Colour format 1 stands for a native depth texture: the depth surface is what gets sampled, so
// one without depth makes no sense. Create turns depth format 0 into 1, the 16-bit one, and warns
// instead of failing.
TEST_F(RenderTextureTest, NativeDepthWithoutADepthBufferGetsSixteenBits)
{
    RenderTexture* texture = NewTexture(64, 64);
    texture->SetColorFormat(1);
    texture->SetDepthFormat(0);
    LogCapture log;
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(log.Count(LogType_Warning, "RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth "
                                         "buffer. Changing to a 16 bit depth buffer."),
              1u);
    EXPECT_EQ(texture->GetDepthFormat(), 1);
    // The colour surface still exists as an object, but has neither storage nor a texture id.
    EXPECT_NE(texture->GetColorSurfaceHandle().object->flags & kRTSurfaceNoStorage, 0u);
    EXPECT_FALSE(texture->GetColorSurfaceHandle().object->textureID.IsValid());
    // The main id sits on the depth surface here, unlike a colour texture with sampled depth,
    // where the depth uses the secondary id.
    EXPECT_EQ(texture->GetDepthSurfaceHandle().object->textureID, texture->GetTextureID());
    // The colour of a native depth texture costs nothing: 64 x 64 x 2 bytes.
    EXPECT_EQ(texture->GetGPUMemorySize(), 64u * 64u * 2u);
    texture->Release();
    // The forced depth format stays after release.
    EXPECT_EQ(texture->GetDepthFormat(), 1);
}

// Two requests that Create corrects instead of refusing: memoryless colour with random writes,
// which is dropped with a warning, and memoryless multisampling on a texture with one sample,
// which is dropped silently.
TEST_F(RenderTextureTest, MemorylessBitsThatCannotWorkAreDropped)
{
    RenderTexture* random = NewTexture(64, 64);
    random->SetCreationFlags(kRTFlagsDefault | kRTFlagRandomWrite);
    random->SetMemorylessMode(kRTMemorylessColor | kRTMemorylessDepth);
    LogCapture log;
    ASSERT_TRUE(random->Create());
    EXPECT_EQ(log.Count(LogType_Warning, "RenderTexture.Create: enableRandomWrite and RenderTextureMemoryless.Color are "
                                         "not compatible, excluding RenderTextureMemoryles.Color."),
              1u);
    // Only the colour bit is taken away. The stored mode changes with it, and the two surfaces
    // below have to agree with that mode.
    EXPECT_EQ(random->GetMemorylessMode(), int(kRTMemorylessDepth));
    EXPECT_NE(random->GetDepthSurfaceHandle().object->flags & kRTSurfaceMemoryless, 0u);
    EXPECT_EQ(random->GetColorSurfaceHandle().object->flags & kRTSurfaceMemoryless, 0u);

    // Forgets the warning of the first texture, so that the count of 0 at the end speaks for the
    // second alone.
    log.Clear();
    RenderTexture* single = NewTexture(64, 64);
    single->SetMemorylessMode(kRTMemorylessMSAA);
    ASSERT_TRUE(single->Create());
    EXPECT_EQ(single->GetMemorylessMode(), 0);
    EXPECT_EQ(log.Count(), 0u);
}

// Release on the active texture has to switch to the back buffer, or the device would go on
// drawing into surfaces that are gone. Both the engine's view, null, and the device's view, a back
// buffer surface, are checked.
TEST_F(RenderTextureTest, ReleasingTheActiveTextureMakesTheBackBufferActive)
{
    RenderTexture* texture = NewTexture(64, 64);
    // No Create call comes first: SetActive has to succeed on a texture that is not yet created.
    ASSERT_TRUE(RenderTexture::SetActive(texture, 0, -1, 0, 0));
    ASSERT_EQ(RenderTexture::GetActive(0), texture);
    LogCapture log;
    texture->Release();
    EXPECT_EQ(log.Count(LogType_Error, "Releasing render texture that is set to be RenderTexture.active!"), 1u);
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
    EXPECT_TRUE(recording.GetActiveRenderColorSurface(0)->backBuffer);
    EXPECT_FALSE(texture->IsCreated());
}

// The total rises by exactly the computed size on Create and falls back on Release.
// GetRuntimeMemorySize works from the description and gives its answer before Create, while
// GetGPUMemorySize is 0 once the texture is released.
TEST_F(RenderTextureTest, MemoryIsCountedWhileCreated)
{
    // The total is shared by all render textures, so the test compares differences and not
    // absolute values.
    const uint64_t start = RenderTexture::GetTotalGPUMemory();
    RenderTexture* texture = NewTexture(64, 32);
    texture->SetColorFormat(2); // 8 bytes a pixel
    texture->SetDepthFormat(2);
    texture->SetAntiAliasing(2);
    // (64 x 32 x 8 + 64 x 32 x 4) x 2 samples.
    const uint64_t expected = (64u * 32u * 8u + 64u * 32u * 4u) * 2u;
    // Colour takes 16384 bytes and depth 8192 for one sample, 24576 together; two samples make
    // 49152.
    EXPECT_EQ(texture->GetRuntimeMemorySize(), expected);
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(RenderTexture::GetTotalGPUMemory() - start, expected);
    texture->Release();
    EXPECT_EQ(RenderTexture::GetTotalGPUMemory(), start);
    EXPECT_EQ(texture->GetGPUMemorySize(), 0u);

    RenderTexture* cube = NewTexture(16, 16);
    cube->SetDimension(kTexDimCUBE);
    // Without a depth buffer the size comes from the colour alone: 1024 bytes a face, 6144 for six
    // faces, and 2048 more for the mip maps.
    cube->SetDepthFormat(0);
    cube->SetMipMap(true);
    // 16 x 16 x 4 x 6 faces, plus a third for the mips.
    EXPECT_EQ(cube->GetRuntimeMemorySize(), 6144u + 2048u);
}

// ReleaseAll works without a list from the caller, so the textures are awoken first, which
// NewTexture leaves out.
TEST_F(RenderTextureTest, ReleaseAllReleasesEveryAwokenTexture)
{
    RenderTexture* a = NewTexture(16, 16);
    RenderTexture* b = NewTexture(32, 32);
    a->AwakeAfterLoad(4);
    b->AwakeAfterLoad(4);
    ASSERT_TRUE(a->Create() && b->Create());
    // One of the two is made the active target on purpose: a plain Release of it would log an
    // error, and ReleaseAll has to avoid that.
    RenderTexture::SetActive(b, 0, -1, 0, 0);
    LogCapture log;
    RenderTexture::ReleaseAll();
    EXPECT_FALSE(a->IsCreated());
    EXPECT_FALSE(b->IsCreated());
    // The back buffer was made active first: no message.
    EXPECT_EQ(log.Count(), 0u);
}

// A request for sRGB is honoured only if the active colour space is 1 and the format, once
// resolved, is not the default HDR format. The flag on the colour surface and the stored colour
// space have to tell the same story.
TEST_F(RenderTextureTest, TheSRGBSurfaceFollowsTheColourSpaceAndTheDefaultHDRFormat)
{
    SetActiveColorSpaceQuery([] { return 1; });
    // Asked of the device, so that the third row names the HDR format directly while the second
    // reaches it through 9.
    const int hdr = recording.GetDefaultHDRRTFormat();
    struct Case
    {
        int format;
        bool srgb;
    };
    // The resolved format is compared: 9 resolves to the default HDR format.
    const Case cases[] = {{0, true}, {9, false}, {hdr, false}};
    for (const Case& c : cases)
    {
        RenderTexture* texture = NewTexture(16, 16);
        texture->SetColorFormat(c.format);
        texture->SetSRGBReadWrite(true);
        ASSERT_TRUE(texture->Create());
        EXPECT_EQ((texture->GetColorSurfaceHandle().object->flags & kRTSurfaceSRGB) != 0, c.srgb) << c.format;
        EXPECT_EQ(texture->GetStoredColorSpace(), c.srgb ? 1 : 0) << c.format;
    }
    // With colour space 0 the same request on the same kind of texture is ignored. The query stays
    // installed until the fixture removes it.
    SetActiveColorSpaceQuery([] { return 0; });
    RenderTexture* gamma = NewTexture(16, 16);
    gamma->SetSRGBReadWrite(true);
    ASSERT_TRUE(gamma->Create());
    EXPECT_EQ(gamma->GetColorSurfaceHandle().object->flags & kRTSurfaceSRGB, 0u);
}

// Loaded data has not passed the setters, so AwakeAfterLoad has to bring it into range: sizes and
// volume depth to at least 1, samples to between 1 and 32.
TEST_F(RenderTextureTest, AwakeAfterLoadClampsTheDescription)
{
    struct Case
    {
        int antiAliasing, expected;
    };
    // 0 and -5 are raised to 1, 64 is lowered to 32, and 8 lies inside the range and stays.
    for (const Case& c : {Case{0, 1}, Case{64, 32}, Case{-5, 1}, Case{8, 8}})
    {
        RenderTexture* texture = NewTexture(0, -3);
        // A changed copy that is written back over the texture's record below. SetAntiAliasing
        // would refuse 0 with an error, so the setters cannot produce this state.
        RenderTextureDescriptor desc = texture->GetRenderTextureDesc();
        desc.antiAliasing = c.antiAliasing;
        desc.volumeDepth = 0;
        desc.dimension = kTexDimCUBE;
        desc.colorFormat = 1;
        desc.flags |= kRTFlagMipMap;
        // Bypass the setters as a loaded file does.
        std::memcpy(const_cast<RenderTextureDescriptor*>(&texture->GetRenderTextureDesc()), &desc, sizeof(desc));
        texture->AwakeAfterLoad(0);
        EXPECT_EQ(texture->GetAntiAliasing(), c.expected);
        // The sizes 0 and -3 given to NewTexture both end as 1; zero and negative values are
        // treated alike.
        EXPECT_EQ(texture->GetWidth(), 1);
        EXPECT_EQ(texture->GetHeight(), 1);
        EXPECT_EQ(texture->GetVolumeDepth(), 1);
        // The mip map bit was set in the descriptor above, so it must have been dropped on
        // awakening.
        EXPECT_EQ(texture->GetCreationFlags() & kRTFlagMipMap, 0u);
        EXPECT_EQ(texture->GetSettings().m_WrapU, 1);
    }
}

// A sheet entry is made in both cases; what differs is the texture id it holds. Memoryless colour
// keeps no contents to sample from, so its entry holds an invalid id.
TEST_F(RenderTextureTest, APropertySheetBindsTheTextureUnlessItsColourIsMemoryless)
{
    RenderTexture* texture = NewTexture(32, 32);
    ShaderPropertySheet sheet(kMemDefault);
    const TexturePropertyName name(0x7101);
    texture->SetToPropertySheet(sheet, name);
    ShaderTextureValue value{};
    ASSERT_TRUE(sheet.FindTexture(name.nameId, value));
    // The id is already there although Create was not called.
    EXPECT_EQ(value.textureID, texture->GetTextureID());

    RenderTexture* memoryless = NewTexture(32, 32);
    memoryless->SetMemorylessMode(kRTMemorylessColor);
    // A second name, so that the first entry is not replaced.
    const TexturePropertyName other(0x7102);
    memoryless->SetToPropertySheet(sheet, other);
    // The variable still holds the valid id of the first texture, so the check below passes only
    // if the lookup overwrites it.
    ASSERT_TRUE(sheet.FindTexture(other.nameId, value));
    EXPECT_FALSE(value.textureID.IsValid());
}

// ---- Serialized form -----------------------------------------------------------------

struct Bytes
{
    // The bytes built so far. The appending calls return the object itself, so a record can be
    // written as one chain in the order of its fields.
    std::vector<uint8_t> data;
    Bytes& I32(int32_t value)
    {
        uint8_t raw[4];
        // Copies the value in the byte order of the machine that runs the test.
        std::memcpy(raw, &value, 4);
        data.insert(data.end(), raw, raw + 4);
        return *this;
    }
    // Appends the bit pattern of the float and does no conversion to an integer: -0.5f goes in as
    // its four raw bytes.
    Bytes& F32(float value)
    {
        int32_t bits;
        std::memcpy(&bits, &value, 4);
        return I32(bits);
    }
    Bytes& U8(uint8_t value)
    {
        data.push_back(value);
        return *this;
    }
    // Pads with zeros to the next multiple of 4, counted from the start of the buffer. A length of
    // 4 bytes and the two letters of "rt" make 6 bytes, so two zeros follow; at a multiple of 4
    // nothing is added.
    Bytes& Align()
    {
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
};

// Feeds raw bytes to an object through the same transfer that loading uses, without
// AwakeAfterLoad, so a test can look at the values before they are clamped.
void ReadStreamed(Object& object, const std::vector<uint8_t>& data)
{
    // The memory reader works on this array, so both are locals that outlive the read, which ends
    // with End().
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data.data(), data.data() + data.size());
    MemoryCacheReader source(bytes);
    StreamedBinaryReader reader(0, kMemDefault);
    reader.GetCachedReader().InitRead(source, 0, data.size());
    object.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

// Reads a record put together by hand, checks the fields, then writes the texture again and
// expects the identical bytes, padding included. In between, a damaged copy of the record shows
// what happens to a bad depth format.
TEST_F(RenderTextureTest, TheSerializedFormReadsAndWritesTheSameBytes)
{
    // The record is 64 bytes: 8 for the name, 20 for five integers, 4 for the flags with padding,
    // 24 for the sampler settings and 8 for dimension and volume depth.
    Bytes b;
    b.I32(2).U8('r').U8('t').Align();                     // name
    b.I32(128).I32(64).I32(4).I32(1).I32(2);              // width, height, samples, depth, colour format
    b.U8(1).U8(0).U8(1).Align();                          // mip map, no generation, sRGB
    b.I32(2).I32(3).F32(-0.5f).I32(1).I32(0).I32(2);      // sampler settings
    b.I32(kTexDim2DArray).I32(3);                         // dimension, volume depth

    // The size 1 x 1 differs from the record's 128 x 64, so the checks below cannot pass on old
    // values.
    RenderTexture* texture = NewTexture(1, 1);
    // Random write is not part of the record. It is set beforehand to show that reading changes
    // just the flag bits it has values for.
    texture->SetCreationFlags(kRTFlagsDefault | kRTFlagRandomWrite);
    ReadStreamed(*texture, b.data);
    EXPECT_STREQ(texture->GetName(), "rt");
    EXPECT_EQ(texture->GetWidth(), 128);
    EXPECT_EQ(texture->GetHeight(), 64);
    EXPECT_EQ(texture->GetAntiAliasing(), 4);
    EXPECT_EQ(texture->GetDepthFormat(), 1);
    EXPECT_EQ(texture->GetColorFormat(), 2);
    // Bits 0 and 2 set, bit 1 cleared; the others (4 and 7) untouched.
    EXPECT_EQ(texture->GetCreationFlags(), kRTFlagMipMap | kRTFlagSRGB | kRTFlagRandomWrite | kRTFlagFlipped);
    EXPECT_EQ(texture->GetSettings().m_WrapW, 2);
    EXPECT_EQ(texture->GetDimension(), kTexDim2DArray);
    EXPECT_EQ(texture->GetVolumeDepth(), 3);

    // A depth format no device knows, read from a file, is refused when the
    // texture is created.
    std::vector<uint8_t> hostile = b.data;
    const int32_t badDepth = 7;
    // The name takes 8 bytes, and width, height and samples 12 more, so the depth format starts at
    // byte 20.
    std::memcpy(hostile.data() + 8 + 12, &badDepth, 4);
    RenderTexture* bad = NewTexture(1, 1);
    ReadStreamed(*bad, hostile);
    bad->AwakeAfterLoad(0);
    // AwakeAfterLoad does not clamp the depth format: 7 is still there, and the refusal is left to
    // Create.
    ASSERT_EQ(bad->GetDepthFormat(), 7);
    {
        LogCapture log;
        EXPECT_FALSE(bad->Create());
        EXPECT_EQ(log.Count(LogType_Error, "Invalid DepthBufferFormat!"), 1u);
        EXPECT_FALSE(bad->IsCreated());
    }

    dynamic_array<uint8_t> written(kMemSerialization);
    MemoryCacheWriter sink(written);
    StreamedBinaryWriter writer(0);
    writer.GetCachedWriter().InitWrite(sink);
    static_cast<Object&>(*texture).VirtualRedirectTransfer(writer);
    // Has to come before the comparison, since the cached writer may still hold bytes that have
    // not reached the array.
    writer.GetCachedWriter().CompleteWriting();
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), b.data);
}

// ---- Texture copy --------------------------------------------------------------------

class TextureCopyTest : public RenderTextureTest
{
protected:
    // Makes a readable texture that the fixture destroys. The defaults give a full mip chain and
    // one image; more images stand one after the other in the same pixel block. The pixels are
    // undefined for a test until Fill has run.
    Texture2D* New2D(int width, int height, TextureFormat format = kTexFormatRGBA32, bool mips = true, int images = 1)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(
            TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        objects.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(width, height, format, mips ? Texture2D::kMipmapMask : 0, images));
        return texture;
    }
    // Fills every byte of the texture's pixels with seed + index.
    static void Fill(Texture2D& texture, uint8_t seed)
    {
        TextureImageData* image = texture.GetImageDataForWriting();
        uint8_t* data = image->GetImageData(0);
        // The loop runs over the whole pixel block, mip maps and further images included. The cast
        // wraps at 256: with a seed of 200 the byte at index 56 is 0.
        for (uint64_t i = 0; i < image->GetPixelByteCount(); ++i)
            data[i] = static_cast<uint8_t>(seed + i);
    }
    // Points straight into the texture's pixels, so a test that needs the old values has to copy
    // them before the next copy call.
    static const uint8_t* Pixels(const Texture2D& texture) { return texture.GetImageData()->GetImageData(0); }
    size_t DeviceCalls(const std::string& call) const
    {
        size_t count = 0;
        // The bracket is part of the comparison: without it a search for CopyTexture would also
        // count the CopyTextureElement and CopyTextureRegion lines. A log line shorter than the
        // name just compares as different.
        for (const std::string& line : recording.GetLog())
            count += line.compare(0, call.size() + 1, call + "(") == 0 ? 1 : 0;
        return count;
    }
};

// One row for each way a copy can be refused. Each has to return false, log its one error and
// leave both the device log and the destination's pixels alone.
TEST_F(TextureCopyTest, EveryRefusalLogsItsMessageAndCopiesNothing)
{
    Texture2D* a = New2D(16, 16);
    Texture2D* b = New2D(16, 16);
    Texture2D* small = New2D(8, 8);
    Texture2D* single = New2D(16, 16, kTexFormatRGBA32, false);
    RenderTexture* cube = NewTexture(16, 16);
    cube->SetDimension(kTexDimCUBE);
    cube->SetMipMap(true);
    // Matches the cube in size, mip maps and number of elements, six each, so that the dimension
    // is the only difference left to complain about.
    RenderTexture* array = NewTexture(16, 16);
    array->SetDimension(kTexDim2DArray);
    array->SetVolumeDepth(6);
    array->SetMipMap(true);
    RenderTexture* depth = NewTexture(16, 16);
    depth->SetColorFormat(1);
    RenderTexture* depthTarget = NewTexture(16, 16);
    depthTarget->SetColorFormat(1);
    // Its mips are 16, 8, 4, 2 and 1 wide, and the height stays 1 throughout, which the last row
    // needs.
    Texture2D* flat = New2D(16, 1);
    Texture2D* flatTarget = New2D(2, 1, kTexFormatRGBA32, false);
    struct Case
    {
        const char* message;
        std::function<bool()> call;
        // The object whose instance id the entry has to carry, mostly the source and for a bad
        // destination index or mip the destination. Null stands for id 0, also where the other
        // texture is a valid one.
        const Object* about;
    };
    // The rows fix the limits. Five mips have the indices 0 to 4, so 5 is refused, and six faces
    // end at 5. A region 4 wide at x = 6 of an 8 wide mip would end at 10. Depth textures refuse a
    // part of a subresource, here 8 of 16 columns.
    const Case cases[] = {
        {"Graphics.CopyTexture called with null source texture", [&] { return CopyTexture(nullptr, a); }, nullptr},
        {"Graphics.CopyTexture called with null destination texture", [&] { return CopyTexture(a, nullptr); }, nullptr},
        {"Graphics.CopyTexture called with mismatching texture types (src=4 dst=2)", [&] { return CopyTexture(cube, a); },
         cube},
        {"Graphics.CopyTexture called with mismatching texture types (src=4 dst=5)",
         [&] { return CopyTexture(cube, array); }, cube},
        {"Graphics.CopyTexture called with mismatching texture sizes (src 16x16x1 dst 8x8x1)",
         [&] { return CopyTexture(a, small); }, a},
        {"Graphics.CopyTexture called with mismatching mip counts (src 5 dst 1)", [&] { return CopyTexture(a, single); },
         a},
        {"Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture.",
         [&] { return CopyTexture(a, a); }, a},
        {"Graphics.CopyTexture called with invalid source mip level (got 5, have 5 mips)",
         [&] { return CopyTextureElementMip(a, 0, 5, b, 0, 0); }, a},
        {"Graphics.CopyTexture called with invalid destination mip level (got -1, have 5 mips)",
         [&] { return CopyTextureElementMip(a, 0, 0, b, 0, -1); }, b},
        {"Graphics.CopyTexture called with invalid source element index (got 6, have 6 elements/layers)",
         [&] { return CopyTextureElementMip(cube, 6, 0, cube, 0, 0); }, cube},
        {"Graphics.CopyTexture called with invalid destination element index (got 1, have 1 elements/layers)",
         [&] { return CopyTextureElementMip(a, 0, 0, b, 1, 0); }, b},
        {"Graphics.CopyTexture called with identical source and destination element (srcElement 1, srcMip 0, "
         "dstElement 1, dstMip 0).",
         [&] { return CopyTextureElementMip(cube, 1, 0, cube, 1, 0); }, cube},
        {"Graphics.CopyTexture called with mismatching mip counts (src 5 dst 1)",
         [&] { return CopyTextureElement(a, 0, single, 0); }, a},
        {"Graphics.CopyTexture called with mismatching sizes (src 16x16 dst 8x8)",
         [&] { return CopyTextureElementMip(a, 0, 0, small, 0, 0); }, a},
        {"Graphics.CopyTexture called with negative region coordinate or size (srcX 0, srcY 0, srcWidth -1, srcHeight "
         "1, dstX 0, dstY 0)",
         [&] { return CopyTextureRegion(a, 0, 0, 0, 0, -1, 1, b, 0, 0, 0, 0); }, a},
        // A 4 x 4 region at (2, 2) of a 4 x 4 mip (mip 2 of 16 x 16).
        {"Graphics.CopyTexture called with region not fitting in source element (srcX 2, srcY 2, srcWidth 4, "
         "srcHeight 4, srcMip 2)",
         [&] { return CopyTextureRegion(a, 0, 2, 2, 2, 4, 4, b, 0, 0, 0, 0); }, a},
        {"Graphics.CopyTexture called with region not fitting in destination element (dstX 6, dstY 0, srcWidth 4, "
         "srcHeight 4, dstMip 1)",
         [&] { return CopyTextureRegion(a, 0, 0, 0, 0, 4, 4, b, 0, 1, 6, 0); }, a},
        {"Graphics.CopyTexture called with depth resource with region not fitting whole subresource",
         [&] { return CopyTextureRegion(depth, 0, 0, 0, 0, 8, 16, depthTarget, 0, 0, 0, 0); }, depth},
        // Mip 3 of 16 x 1 is 2 x 1, mip 4 is 1 x 1: never 0.
        {"Graphics.CopyTexture called with mismatching sizes (src 1x1 dst 2x1)",
         [&] { return CopyTextureElementMip(flat, 0, 4, flatTarget, 0, 0); }, flat},
    };
    // Gives the destination known bytes, so that a copy made in spite of the refusal would show in
    // the last check.
    Fill(*b, 7);
    const std::vector<uint8_t> before(Pixels(*b), Pixels(*b) + b->GetImageData()->GetPixelByteCount());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // Drops what the device recorded earlier, so that the counts below belong to this call.
        recording.ClearLog();
        LogCapture log;
        EXPECT_FALSE(c.call());
        const std::vector<CapturedLogEntry> entries = log.Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].message, c.message);
        EXPECT_EQ(entries[0].type, LogType_Error);
        EXPECT_EQ(entries[0].instanceID, c.about != nullptr ? c.about->GetInstanceID() : 0);
        // The three names are counted separately, since DeviceCalls matches whole names.
        EXPECT_EQ(DeviceCalls("CopyTexture") + DeviceCalls("CopyTextureElement") + DeviceCalls("CopyTextureRegion"), 0u);
    }
    EXPECT_EQ(std::vector<uint8_t>(Pixels(*b), Pixels(*b) + before.size()), before);
}

// The counterpart of the refusals: calls at the edge of what is allowed. They have to succeed
// silently, and the name and number of the device calls show which path each one took.
TEST_F(TextureCopyTest, AcceptedCopiesReachTheDevice)
{
    RenderTexture* cube = NewTexture(16, 16);
    cube->SetDimension(kTexDimCUBE);
    Texture2D* a = New2D(16, 16);
    Texture2D* b = New2D(16, 16);
    Texture2D* flat = New2D(16, 1);
    Texture2D* flatTarget = New2D(2, 1, kTexFormatRGBA32, false);
    RenderTexture* depth = NewTexture(16, 16);
    depth->SetColorFormat(1);
    RenderTexture* depthTarget = NewTexture(16, 16);
    depthTarget->SetColorFormat(1);
    struct Case
    {
        const char* what;
        std::function<bool()> call;
        const char* deviceCall;
        size_t count;
    };
    // Copying within one texture is fine as long as the elements differ. An element with five mips
    // becomes five device calls. A region of width 0 at x = 8 ends exactly at the edge of the 8
    // wide mip and still fits. A region that covers a whole depth texture goes to the device as an
    // element copy.
    const Case cases[] = {
        {"element 1 of a cubemap onto element 0", [&] { return CopyTextureElementMip(cube, 1, 0, cube, 0, 0); },
         "CopyTextureElement", 1},
        {"a whole texture", [&] { return CopyTexture(a, b); }, "CopyTexture", 1},
        {"an element with its five mips", [&] { return CopyTextureElement(a, 0, b, 0); }, "CopyTextureElement", 5},
        {"a region of width 0 at the mip's width", [&] { return CopyTextureRegion(a, 0, 1, 8, 0, 0, 4, b, 0, 1, 0, 0); },
         "CopyTextureRegion", 1},
        {"mip 3 of 16 x 1 onto a 2 x 1 texture", [&] { return CopyTextureElementMip(flat, 0, 3, flatTarget, 0, 0); },
         "CopyTextureElement", 1},
        {"a whole-size region of a depth texture", [&] {
             return CopyTextureRegion(depth, 0, 0, 0, 0, 16, 16, depthTarget, 0, 0, 0, 0);
         },
         "CopyTextureElement", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        recording.ClearLog();
        LogCapture log;
        EXPECT_TRUE(c.call());
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(DeviceCalls(c.deviceCall), c.count);
    }
}

// Readable textures hold pixels in main memory beside those on the device, and a copy has to
// change both alike. Region, whole texture and single mip are checked byte by byte, then two
// formats whose data sizes differ.
TEST_F(TextureCopyTest, TheReadablePixelsFollowTheCopy)
{
    // A region between two readable RGBA32 textures changes exactly the
    // rectangle: a 2 x 3 block from (1, 0) of the source to (4, 5).
    Texture2D* source = New2D(8, 8, kTexFormatRGBA32, false);
    Texture2D* destination = New2D(8, 8, kTexFormatRGBA32, false);
    Fill(*source, 1);
    Fill(*destination, 200);
    // All 256 bytes of the destination, taken before the copy; the pixels outside the rectangle
    // are compared with these.
    const std::vector<uint8_t> before(Pixels(*destination), Pixels(*destination) + 8 * 8 * 4);
    ASSERT_TRUE(CopyTextureRegion(source, 0, 0, 1, 0, 2, 3, destination, 0, 0, 4, 5));
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            // The 2 x 3 block lands on columns 4 and 5 and rows 5 to 7, so it ends exactly at the
            // last row.
            const bool inside = x >= 4 && x < 6 && y >= 5 && y < 8;
            const int at = (y * 8 + x) * 4;
            // The source byte that belongs to this pixel, used only inside the rectangle. For (4,
            // 5) it is pixel (1, 0) of the source, byte 4.
            const int from = ((y - 5) * 8 + (x - 4 + 1)) * 4;
            for (int channel = 0; channel < 4; ++channel)
            {
                // Fill gave the source the value 1 + index, so the expected byte follows from the
                // offset: 5 for the first channel at (4, 5). The source itself is not read.
                const uint8_t expected = inside ? static_cast<uint8_t>(1 + from + channel) : before[at + channel];
                EXPECT_EQ(Pixels(*destination)[at + channel], expected) << x << "," << y;
            }
        }
    }

    // A whole copy of textures with six images mirrors the sixth image too.
    Texture2D* faces = New2D(4, 4, kTexFormatRGBA32, true, 6);
    Texture2D* facesTarget = New2D(4, 4, kTexFormatRGBA32, true, 6);
    Fill(*faces, 3);
    // A different seed from the source's, so the two blocks start out unequal and the comparison
    // proves a copy.
    Fill(*facesTarget, 0);
    ASSERT_TRUE(CopyTexture(faces, facesTarget));
    const uint64_t bytes = faces->GetImageData()->GetPixelByteCount();
    EXPECT_EQ(std::memcmp(Pixels(*faces), Pixels(*facesTarget), bytes), 0);

    // An element and mip: mip 1 of the source into mip 1 of the target only.
    Texture2D* mipped = New2D(4, 4);
    Texture2D* mippedTarget = New2D(4, 4);
    Fill(*mipped, 9);
    Fill(*mippedTarget, 100);
    // The mips lie one after the other: 64 bytes for 4 x 4, 16 for 2 x 2 and 4 for 1 x 1, 84 in
    // all.
    const std::vector<uint8_t> old(Pixels(*mippedTarget), Pixels(*mippedTarget) + 4 * 4 * 4 + 2 * 2 * 4 + 4);
    ASSERT_TRUE(CopyTextureElementMip(mipped, 0, 1, mippedTarget, 0, 1));
    // Mip 0 before the copied range and mip 2 behind it, from byte 80, have to keep their old
    // bytes; only bytes 64 to 79 come from the source.
    EXPECT_EQ(std::memcmp(Pixels(*mippedTarget), old.data(), 64), 0);
    EXPECT_EQ(std::memcmp(Pixels(*mippedTarget) + 64, Pixels(*mipped) + 64, 16), 0);
    EXPECT_EQ(std::memcmp(Pixels(*mippedTarget) + 80, old.data() + 80, 4), 0);

    // Different formats of one size: the data sizes differ and nothing is
    // copied, not even on the device.
    Texture2D* rgb = New2D(4, 4, kTexFormatRGB24, false);
    // 16 pixels take 48 bytes with three channels and 64 with four, the two sizes named in the
    // messages.
    Texture2D* rgba = New2D(4, 4, kTexFormatRGBA32, false);
    recording.ClearLog();
    LogCapture log;
    EXPECT_FALSE(CopyTexture(rgb, rgba));
    EXPECT_EQ(log.Count(LogType_Error, "Graphics.CopyTexture called with mismatching texture data sizes, perhaps "
                                       "formats are incompatible? (srcsize=48 dstsize=64)"),
              1u);
    // The element copy has a size check and a message of its own, so it is tried separately from
    // the whole copy.
    EXPECT_FALSE(CopyTextureElementMip(rgb, 0, 0, rgba, 0, 0));
    EXPECT_EQ(log.Count(LogType_Error, "Graphics.CopyTexture called with mismatching mip data sizes, perhaps formats "
                                       "are incompatible? (srcsize=48 dstsize=64)"),
              1u);
    EXPECT_EQ(DeviceCalls("CopyTexture") + DeviceCalls("CopyTextureElement"), 0u);
}

// Compressed data is stored in blocks, and a region copy does not touch it in main memory. The
// call still returns true, because the device copy is made, and logs a warning.
TEST_F(TextureCopyTest, ARegionOfCompressedTexturesWarnsOnceAndCopiesOnTheDeviceOnly)
{
    // Makes the compressed format usable, so that InitTexture accepts it. The fixture restores the
    // caps afterwards.
    std::fill(std::begin(GetGraphicsCaps().supportsTextureFormat), std::end(GetGraphicsCaps().supportsTextureFormat),
              true);
    const TextureFormat kDXT5 = 12;
    Texture2D* source = New2D(8, 8, kDXT5, false);
    Texture2D* destination = New2D(8, 8, kDXT5, false);
    Fill(*source, 1);
    Fill(*destination, 50);
    // DXT5 stores a block of 4 x 4 pixels in 16 bytes, so 8 x 8 pixels are four blocks or 64
    // bytes.
    const std::vector<uint8_t> before(Pixels(*destination), Pixels(*destination) + 64);
    recording.ClearLog();
    LogCapture log;
    EXPECT_TRUE(CopyTextureRegion(source, 0, 0, 0, 0, 4, 4, destination, 0, 0, 4, 4));
    const std::vector<CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, LogType_Warning);
    EXPECT_EQ(entries[0].message, "Graphics.CopyTexture with a region will not copy readable texture data for "
                                  "compressed formats (source texture format 12)");
    // The device got the region, while the bytes in main memory below stay as they were: after
    // such a copy the two differ.
    EXPECT_EQ(DeviceCalls("CopyTextureRegion"), 1u);
    EXPECT_EQ(std::vector<uint8_t>(Pixels(*destination), Pixels(*destination) + 64), before);
}
} // namespace
