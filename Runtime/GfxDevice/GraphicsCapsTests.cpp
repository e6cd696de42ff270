/*
 * Checks the graphics capability record and the API requirement messages against a small invented
 * format world instead of the real format table. The fixture installs that world through
 * SetGraphicsFormatTables before each of its tests and removes it afterwards; the tests write
 * formatUsage words by hand and then read back queries, derived tables and flags. Larger checks
 * are rows of a local Case table run through one loop, so a new situation often needs just a new
 * row. The two requirement tests use no format tables, and the final one changes the global device
 * and colour-space query and resets them at its end.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A small format world: 10 -> 20 -> 30 -> end, 40 <-> 41 (a broken table that
// loops), 50 with no fallback. Legacy texture format i maps to graphics
// format i + 1 for i < 60, render-texture format i to i + 100.
int32_t TestFallback(int32_t format)
{
    switch (format)
    {
    case 10: return 20;
    case 20: return 30;
    case 40: return 41;
    case 41: return 40;
    default: return 0;
    }
}
// Numbers outside 0 to 59 give 0, the "no format" value: 59 maps to 60, while 60 maps to nothing.
int32_t TestFromTextureFormat(int32_t i)
{
    return i >= 0 && i < 60 ? i + 1 : 0;
}
// The results run from 100 to 127 and don't meet the 1 to 60 of the texture mapping, so a usage
// word set for one legacy table can't switch on an entry of the other.
int32_t TestFromRenderTextureFormat(int32_t i)
{
    return i >= 0 && i < 28 ? i + 100 : 0;
}
// The members are filled by position and the three functions share one signature, so swapping two
// of them would still compile and show up as wrong results in the tests.
const GraphicsFormatTables kTestTables = {TestFallback, TestFromTextureFormat, TestFromRenderTextureFormat};

class GraphicsCapsTest : public ::testing::Test
{
protected:
    void SetUp() override { SetGraphicsFormatTables(&kTestTables); }
    // Back to no tables, so a test outside this fixture doesn't run with the invented mapping.
    void TearDown() override { SetGraphicsFormatTables(nullptr); }
    // GoogleTest builds a new fixture object for each test, so each one starts from default
    // capabilities and may overwrite them freely.
    GraphicsCaps caps;
};

TEST_F(GraphicsCapsTest, DefaultsBeforeAnyBackEnd)
{
    EXPECT_EQ(1u, caps.shaderCaps);
    EXPECT_EQ(2, caps.activeTier);
    EXPECT_EQ(4u, caps.defaultStreamChannelMask);
    EXPECT_FLOAT_EQ(16.0f, caps.videoMemoryMB);
    EXPECT_EQ(8, caps.maxTexUnits);
    EXPECT_EQ(256, caps.maxTextureSize);
    EXPECT_EQ(128, caps.maxRenderTextureSize);
    EXPECT_TRUE(caps.hasBlendMinMax);
    EXPECT_TRUE(caps.hasNativeShadowMap);
    EXPECT_FALSE(caps.usesOpenGLDepth);
    EXPECT_FALSE(caps.usesReversedDepth);
    for (int i = 0; i < kGraphicsCapsRenderTextureFormatCount; ++i)
    {
        // Render-texture formats 7 and 9 start as supported without any usage word.
        // DerivedTablesFollowTheUsageWords relies on 7 being on at first to show that it can be
        // switched off.
        EXPECT_EQ(i == 7 || i == 9, caps.supportsRenderTextureFormat[i]) << i;
        EXPECT_TRUE(caps.supportsRandomWriteFormat[i]) << i;
    }
    for (uint64_t mask : caps.supportedSampleCounts)
        EXPECT_EQ(~0ull, mask);
    for (bool supported : caps.supportsTextureFormat)
        EXPECT_FALSE(supported);
}

TEST_F(GraphicsCapsTest, UsageBitsOfTheGeneralUsages)
{
    // Usage n owns bit n + 3, so usage 2 is 1 << 5 = 32.
    EXPECT_EQ(1u << 3, GetFormatUsageBit(0));
    EXPECT_EQ(1u << 4, GetFormatUsageBit(1));
    EXPECT_EQ(1u << 5, GetFormatUsageBit(2));
    EXPECT_EQ(1u << 6, GetFormatUsageBit(3));
    // An unknown usage yields an empty mask, which no usage word can match. By the n + 3 rule
    // alone, -1 would land on bit 2.
    EXPECT_EQ(0u, GetFormatUsageBit(4));
    EXPECT_EQ(0u, GetFormatUsageBit(-1));
}

TEST_F(GraphicsCapsTest, CompatibleFormatWalksTheFallbackChain)
{
    // Format 10 itself has no usage, so a result of 20 or 30 can only come from walking the chain.
    // 20 lacks random write, which forces that search on to 30.
    caps.formatUsage[20] = kFormatUsageSample;
    caps.formatUsage[30] = kFormatUsageSample | kFormatUsageRandomWrite;
    // Format 0 stays 0 even when its usage word claims the bit.
    caps.formatUsage[0] = kFormatUsageSample;

    struct Case
    {
        int32_t format;
        uint32_t bit;
        int32_t expected;
    };
    const Case cases[] = {
        {0, kFormatUsageSample, 0},
        {10, kFormatUsageSample, 20},
        {20, kFormatUsageSample, 20},
        {10, kFormatUsageRandomWrite, 30},
        {10, kFormatUsageRender, 0},   // the whole chain lacks the bit
        {50, kFormatUsageSample, 0},   // no fallback
        {40, kFormatUsageSample, 0},   // a looping chain ends as "none"
        {-1, kFormatUsageSample, 0},
        {kGraphicsCapsFormatCount, kFormatUsageSample, 0},
        {100000, kFormatUsageSample, 0},
    };
    // For 40 the walk meets 41 and then 40 again. GetCompatibleFormat has to give up by itself
    // there, as a walk that stops only at 0 would hang the test.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, caps.GetCompatibleFormat(c.format, c.bit)) << c.format << " bit " << c.bit;
    // The sampling shortcut must agree with the row {10, kFormatUsageSample, 20} above.
    EXPECT_EQ(20, caps.GetCompatibleFormatForSampling(10));
}

TEST_F(GraphicsCapsTest, SupportQueriesByMode)
{
    caps.formatUsage[20] = kFormatUsageSample | GetFormatUsageBit(2);
    caps.formatUsage[50] = kFormatUsageRandomWrite;

    // Selects the query method a row calls; kUsage2 and kUsage0 go through the general
    // IsFormatSupported with that usage number.
    enum Query
    {
        kSampling,
        kRandomWrite,
        kUsage2,
        kUsage0
    };
    struct Case
    {
        Query query;
        int32_t format;
        int mode;
        bool expected;
    };
    const Case cases[] = {
        // Mode 0: the format's own bit only.
        {kSampling, 10, 0, false},
        {kSampling, 20, 0, true},
        // Mode 1: a supported format along the chain counts.
        {kSampling, 10, 1, true},
        {kUsage2, 10, 1, true},
        {kUsage0, 10, 1, false},
        // Mode 2 never looks at the chain, but a format with the bit is
        // supported in every mode.
        {kSampling, 10, 2, false},
        {kSampling, 20, 2, true},
        {kRandomWrite, 50, 0, true},
        {kRandomWrite, 10, 1, false},
        {kSampling, 0, 1, false},
        {kSampling, -5, 1, false},
        {kSampling, 500, 0, false},
    };
    // Trace for {kSampling, 10, 1}: 10 lacks the bit, its chain leads to 20, which has it, so the
    // answer is true. With mode 0 or 2 the same format is refused.
    for (const Case& c : cases)
    {
        bool actual = false;
        switch (c.query)
        {
        case kSampling: actual = caps.IsFormatSupportedForSampling(c.format, c.mode); break;
        case kRandomWrite: actual = caps.IsFormatSupportedForRandomWrite(c.format, c.mode); break;
        case kUsage2: actual = caps.IsFormatSupported(c.format, 2, c.mode); break;
        case kUsage0: actual = caps.IsFormatSupported(c.format, 0, c.mode); break;
        }
        EXPECT_EQ(c.expected, actual) << "query " << c.query << " format " << c.format << " mode " << c.mode;
    }
    // A usage outside 0..3 is never supported.
    caps.formatUsage[20] = ~0u;
    // With all bits of the word set, a refusal can only come from the usage number itself.
    EXPECT_FALSE(caps.IsFormatSupported(20, 4, 0));
    EXPECT_FALSE(caps.IsFormatSupported(20, -1, 1));
}

TEST_F(GraphicsCapsTest, DerivedTablesFollowTheUsageWords)
{
    // Index 1 + 5 = 6 is where the test mapping sends texture format 5; the entries below use i +
    // 100 in the same way.
    caps.formatUsage[1 + 5] = kFormatUsageSample;     // texture format 5
    caps.formatUsage[100 + 2] = kFormatUsageRender;   // render-texture format 2
    caps.formatUsage[100 + 7] = kFormatUsageSample;   // format 7 loses its default
    caps.formatUsage[100 + 3] = kFormatUsageRandomWrite;
    // The update has to overwrite rather than add: render-texture entry 7 and all random-write
    // entries start as true, yet only entries 2 and 3 respectively may be true afterwards.
    caps.UpdateFormatSupportTables();
    for (int i = 0; i < kGraphicsCapsTextureFormatCount; ++i)
        EXPECT_EQ(i == 5, caps.supportsTextureFormat[i]) << i;
    for (int i = 0; i < kGraphicsCapsRenderTextureFormatCount; ++i)
    {
        EXPECT_EQ(i == 2, caps.supportsRenderTextureFormat[i]) << i;
        EXPECT_EQ(i == 3, caps.supportsRandomWriteFormat[i]) << i;
    }
}

TEST_F(GraphicsCapsTest, WithoutFormatTablesNothingIsDerivedAndNoChainIsWalked)
{
    // Undoes the installation from SetUp for this test; TearDown then sets null a second time.
    SetGraphicsFormatTables(nullptr);
    caps.formatUsage[20] = kFormatUsageSample;
    // Format 20 has the bit, but the step from 10 to 20 needs the fallback function, so the search
    // ends as none.
    EXPECT_EQ(0, caps.GetCompatibleFormat(10, kFormatUsageSample));
    // Entries 7 and 9 are true by default, so finding all of them false shows that the update
    // clears them even without tables.
    caps.UpdateFormatSupportTables();
    for (bool supported : caps.supportsRenderTextureFormat)
        EXPECT_FALSE(supported);
}

// Lives at namespace scope because the callback is a plain function with no argument that could
// carry the count.
int s_CapsChangedCount = 0;
void CountCapsChanged()
{
    ++s_CapsChangedCount;
}

// Lighting needs shader bit 0x80, the depth target and enough memory. Shading needs these plus
// four render targets and, on renderer 16, the full Metal feature family. The rows probe both
// sides of each limit.
TEST_F(GraphicsCapsTest, DeferredSupportByShaderBitsMemoryTargetsAndRenderer)
{
    struct Case
    {
        uint32_t shaderCaps;
        bool depthRenderTexture;
        int memoryMB;
        int maxMRTs;
        int renderer;
        bool metalFamily;
        bool lighting;
        bool shading;
    };
    const Case cases[] = {
        {0x80, true, 0, 4, 11, false, true, true},     // unknown memory counts as enough
        {0x80, true, 449, 4, 11, false, false, false}, // 449 MB is not enough
        {0x80, true, 450, 4, 11, false, true, true},
        {0x80, true, 1024, 3, 11, false, true, false}, // shading needs four targets
        {0x7F, true, 1024, 8, 11, false, false, false},
        {0x80, false, 1024, 8, 11, false, false, false},
        {0x80, true, 1024, 8, 16, false, true, false}, // Metal needs its GPU family
        {0x80, true, 1024, 8, 16, true, true, true},
    };
    GlobalCallbacks::Get().didChangeGraphicsCaps.Register(CountCapsChanged);
    s_CapsChangedCount = 0;
    for (const Case& c : cases)
    {
        // A new record for each row keeps the result of one row from leaking into the next.
        GraphicsCaps local;
        local.shaderCaps = c.shaderCaps;
        // Entry 1 stands for the depth render texture that the deferred check depends on.
        local.supportsRenderTextureFormat[1] = c.depthRenderTexture;
        local.maxMRTs = c.maxMRTs;
        local.metalHasFullFeatureFamily = c.metalFamily;
        local.UpdateDeferredSupport(c.renderer, c.memoryMB);
        EXPECT_EQ(c.lighting, local.hasDeferredLighting) << c.memoryMB << " " << c.renderer;
        EXPECT_EQ(c.shading, local.hasDeferredShading) << c.memoryMB << " " << c.renderer;
    }
    // One notification is expected for each row, including those where both answers are false, so
    // the count is 8.
    EXPECT_EQ(static_cast<int>(sizeof(cases) / sizeof(cases[0])), s_CapsChangedCount);
    // A failed EXPECT doesn't leave the test, so this line is still reached and the counter
    // doesn't stay registered for later tests.
    GlobalCallbacks::Get().didChangeGraphicsCaps.Unregister(CountCapsChanged);
}

TEST_F(GraphicsCapsTest, ClearStringsEmptiesTheFiveTexts)
{
    // Each text gets a value first, since a default-constructed string would pass the checks
    // without any clearing.
    caps.rendererString = "Mesa";
    caps.vendorString = "v";
    caps.driverVersionString = "3.0";
    caps.fixedVersionString = "OpenGL 3.0";
    caps.driverLibraryString = "n/a";
    caps.ClearStrings();
    EXPECT_TRUE(caps.rendererString.empty());
    EXPECT_TRUE(caps.vendorString.empty());
    EXPECT_TRUE(caps.driverVersionString.empty());
    EXPECT_TRUE(caps.fixedVersionString.empty());
    EXPECT_TRUE(caps.driverLibraryString.empty());
}

TEST(GraphicsAPIRequirements, MessagesByRendererLevelAndVersion)
{
    struct Case
    {
        int renderer;
        int level;
        int major;
        int minor;
        bool linearSupported;
        // 1 asks for linear rendering; with 0 or -1 a device that lacks it still passes.
        int colorSpace;
        const char* expected;
    };
    // Versions compare by major number first and then by minor: 2.9 fails a demand for 3.0
    // although its minor is larger. Version 0.0 at level 2 gets a text of its own.
    const Case cases[] = {
        {11, 2, 3, 0, true, 0, ""},
        {11, 2, 2, 9, true, 0,
         "OpenGL ES 3.0 is required. Your GPU (TestGPU) or OpenGL ES drivers only supports OpenGL 2.9"},
        {11, 2, 0, 0, true, 0, "Your GPU (TestGPU) or driver doesn't support OpenGL ES 3"},
        {8, 1, 2, 0, true, 0, ""},
        {8, 1, 1, 9, true, 0,
         "OpenGL ES 2.0 is required. Your GPU (TestGPU) or OpenGL ES drivers only supports OpenGL 1.9"},
        {11, 3, 3, 1, true, 0, ""},
        {11, 4, 3, 0, true, 0,
         "OpenGL ES 3.1 is required. Your GPU (TestGPU) or OpenGL ES drivers only supports OpenGL 3.0"},
        {11, 7, 0, 0, true, 0, ""}, // other levels pass
        {17, 5, 3, 2, true, 0, ""},
        {17, 5, 3, 1, true, 0,
         "OpenGL 3.2 is required. Your GPU (TestGPU) or OpenGL drivers only supports OpenGL 3.1"},
        {16, 0, 0, 0, true, 0, ""}, // Metal has no version check
        // Linear rendering comes first, on every renderer but the null one.
        {16, 0, 0, 0, false, 1, "Your GPU (TestGPU) or driver doesn't support linear rendering"},
        {11, 2, 3, 0, false, 1, "Your GPU (TestGPU) or driver doesn't support linear rendering"},
        {4, 0, 0, 0, false, 1, ""},
        {11, 2, 3, 0, false, 0, ""},
        {11, 2, 3, 0, false, -1, ""},
    };
    for (const Case& c : cases)
    {
        GraphicsCaps caps;
        caps.rendererString = "TestGPU";
        caps.rendererLevel = c.level;
        caps.apiMajorVersion = c.major;
        caps.apiMinorVersion = c.minor;
        caps.hasSRGBReadWrite = c.linearSupported;
        // Both sides become std::string, so the comparison is by content and a failure prints the
        // two texts.
        EXPECT_EQ(std::string(c.expected),
                  std::string(CheckGraphicsAPIRequirements(caps, c.renderer, c.colorSpace).c_str()))
            << "renderer " << c.renderer << " level " << c.level << " " << c.major << "." << c.minor;
    }
}
TEST(GraphicsAPIRequirements, TheNullDevicePassesEvenWithoutLinearRendering)
{
    // No device yet counts as the null device; so does the installed null
    // device. Only a real renderer is held to the linear-rendering check.
    const GraphicsCaps saved = GetGraphicsCaps();
    // The one-argument check is given no colour space, so the setting has to come from this query.
    // Linear is the setting that a record without sRGB support fails on a real renderer.
    SetActiveColorSpaceQuery([] { return static_cast<int>(kLinearColorSpace); });
    // An assertion rather than an expectation: with a device left over, the next check wouldn't
    // exercise the no-device case.
    ASSERT_EQ(nullptr, GetGfxDevice());
    GraphicsCaps caps;
    caps.rendererString = "TestGPU";
    caps.hasSRGBReadWrite = false;
    EXPECT_TRUE(CheckGraphicsAPIRequirements(caps).empty());
    {
        GfxDeviceNull device;
        // The device is a local object, so it has to be uninstalled before its scope ends;
        // otherwise the global pointer would outlive it.
        SetGfxDevice(&device);
        EXPECT_TRUE(CheckGraphicsAPIRequirements(caps).empty());
        SetGfxDevice(nullptr);
    }
    // The same project on an OpenGL ES device is refused.
    EXPECT_EQ(std::string("Your GPU (TestGPU) or driver doesn't support linear rendering"),
              std::string(CheckGraphicsAPIRequirements(caps, 11, GetActiveColorSpace()).c_str()));
    // The query is removed and the saved record is written back through the returned reference, so
    // later tests see the capabilities from before.
    SetActiveColorSpaceQuery(nullptr);
    GetGraphicsCaps() = saved;
}
} // namespace
