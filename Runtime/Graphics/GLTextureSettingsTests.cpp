/*
 * Checks the sampler settings record from raw field values through to what a device receives and
 * what is stored. Tests change a record and the process-wide capability flags, anisotropy mode or
 * current device, then look at the sampling parameters, the log or the serialized bytes. Because
 * that state is shared, the fixture saves the flags it touches and forces anisotropy mode 1 before
 * and after each test. Serialization tests wrap the record in a small holder object, so reads
 * through a type tree meet the settings as a named child rather than as the root.
 */
#include "Runtime/Graphics/GLTextureSettings.h"

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/Testing/TolerantReadTestHelpers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// The fallback test counts warnings by this text, so rewording the message in the settings code
// turns that count into 0.
const char kSamplerMirrorOnceWarning[] =
    "Using mirror once texture wrap mode which is not supported by the platform. Using mirror wrap mode instead, "
    "check SystemInfo.supportsTextureWrapMirrorOnce before using.\n";

// The stored form of older data: one wrap mode for all directions.
struct SamplerSettingsVersion1
{
    // Same type name as the current record reports in its type tree, so old data differs from it
    // by version and fields, not by type.
    static const char* GetTypeString() { return "GLTextureSettings"; }
    template<class T>
    void Transfer(T& transfer)
    {
        // The current record is version 2 in the type tree test; this lower number marks the data
        // as needing the upgrade.
        transfer.SetVersion(1);
        transfer.Transfer(filter, "m_FilterMode");
        transfer.Transfer(aniso, "m_Aniso");
        transfer.Transfer(bias, "m_MipBias");
        transfer.Transfer(wrap, "m_WrapMode");
    }
    // The upgrade test expects exactly these values back, with the single wrap mode 1 repeated in
    // all three directions.
    int32_t filter = 2, aniso = 5;
    float bias = -0.5f;
    int32_t wrap = 1;
};

// Static because GetType returns its address; both instantiations of the holder share it.
TypeRecord gSamplerHolderRecord;

// An object holding one settings record, as a texture does.
template<class Settings>
struct SamplerSettingsHolder
{
    const TypeRecord* GetType() const
    {
        // Assigned on each call, so the name is in place whichever holder asks first. Both
        // instantiations write the same value.
        gSamplerHolderRecord.className = "Texture2D";
        return &gSamplerHolderRecord;
    }
    template<class T>
    void Transfer(T& transfer)
    {
        // The name is the same for every Settings type, so old and current data line up by name
        // when one is read into the other.
        transfer.Transfer(settings, "m_TextureSettings");
    }
    Settings settings;
};

// Wraps both records in holders and reads one into the other through the stored side's own tree.
// The target starts from the caller's values, and the result is copied back because the holder has
// its own copy. The template parameter lets one helper serve both the current form and version 1.
template<class Stored>
void SamplerReadTolerantly(Stored& storedSettings, GLTextureSettings& into)
{
    SamplerSettingsHolder<Stored> stored;
    stored.settings = storedSettings;
    SamplerSettingsHolder<GLTextureSettings> target;
    target.settings = into;
    ReadTolerantlyFromOwnTree(stored, target);
    into = target.settings;
}

// Keeps the device flags and the process-wide limits each test changes.
class GLTextureSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        m_Npot = caps.npotSupport;
        m_MirrorOnce = caps.hasMirrorOnce;
        m_HalfFilter = caps.hasHalfFloatFiltering;
        m_FloatFilter = caps.hasFloatFiltering;
        // With these two values the wrap modes pass through unchanged, so a test that wants a
        // fallback has to switch it on itself.
        caps.npotSupport = 2;
        caps.hasMirrorOnce = true;
        // Forced, because a test may have changed the limits while the mode stayed 1; an unforced
        // call with the same mode would leave those limits in place.
        SetAnisotropicTexturesMode(1, true);
    }
    void TearDown() override
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.npotSupport = m_Npot;
        caps.hasMirrorOnce = m_MirrorOnce;
        caps.hasHalfFloatFiltering = m_HalfFilter;
        caps.hasFloatFiltering = m_FloatFilter;
        // The mode is not saved in SetUp, so it goes back to 1 rather than to an earlier value.
        SetAnisotropicTexturesMode(1, true);
    }
    int m_Npot = 0;
    bool m_MirrorOnce = false, m_HalfFilter = false, m_FloatFilter = false;
};
} // namespace

TEST_F(GLTextureSettingsTest, ClampAndFormatFallbacks)
{
    GLTextureSettings s;
    // Filter 7 comes down to 2, wrap -1 goes up to 0 and wrap 9 comes down to 3. Anisotropy 40 is
    // kept: it is limited only when the sampling parameters are made.
    s.m_FilterMode = 7;
    s.m_WrapU = -1;
    s.m_WrapV = 9;
    s.m_Aniso = 40;
    s.Clamp();
    EXPECT_EQ(s.m_FilterMode, 2);
    EXPECT_EQ(s.m_WrapU, 0);
    EXPECT_EQ(s.m_WrapV, 3);
    EXPECT_EQ(s.m_Aniso, 40);

    GraphicsCaps& caps = GetGraphicsCaps();
    // The two flags are set apart to show that each format looks at its own: the half format drops
    // to filter 0 while the float format keeps 1. Render texture formats go through a separate
    // function, where 2 and 15 drop and 11 and 0 do not.
    caps.hasHalfFloatFiltering = false;
    caps.hasFloatFiltering = true;
    const struct
    {
        int format;
        bool renderTexture;
        int filter;
    } cases[] = {
        {kTexFormatRGBAHalf, false, 0}, {kTexFormatRFloat, false, 1}, {kTexFormatRGBA32, false, 1},
        {2, true, 0}, {15, true, 0}, {11, true, 1}, {0, true, 1},
    };
    for (const auto& c : cases)
    {
        GLTextureSettings t;
        if (c.renderTexture)
            t.ApplyRenderTextureFormatFilterFallback(c.format);
        else
            t.ApplyFormatFilterFallback(c.format);
        EXPECT_EQ(t.m_FilterMode, c.filter) << c.format << " rt " << c.renderTexture;
    }
    // Now the float formats lose filtering as well.
    caps.hasFloatFiltering = false;
    GLTextureSettings f;
    f.ApplyFormatFilterFallback(kTexFormatRGBFloat);
    EXPECT_EQ(f.m_FilterMode, 0);
}

TEST_F(GLTextureSettingsTest, EffectiveStateLeavesTheRecordAlone)
{
    GLTextureSettings s;
    s.m_FilterMode = 2;
    s.m_Aniso = 4;
    s.m_MipBias = 0.25f;
    // With the first flag false, filter 2 is sent as 1; with it true, 2 goes through. Either way
    // the record keeps its 2.
    GfxTextureSamplingParams p = s.MakeSamplingParams(kTexDim2D, false, false);
    EXPECT_EQ(p.filterMode, 1);
    EXPECT_EQ(s.m_FilterMode, 2);
    EXPECT_EQ(p.mipBias, 0.25f);
    EXPECT_EQ(s.MakeSamplingParams(kTexDim2D, true, false).filterMode, 2);

    // Anisotropy against the limits of each mode.
    const struct
    {
        // Mode 2 has limits 9 to 16, so 4 is raised to 9 and 30 cut to 16. Filter 0 or a stored
        // level of 0 sends 1 even there, so the minimum does not override them. Mode 1 leaves 4
        // alone and cuts 30 to 16, and mode 0 brings 8 down to 1.
        int mode, aniso, filter, sent;
    } anisoCases[] = {
        {2, 4, 1, 9}, {2, 30, 1, 16}, {2, 4, 0, 1}, {2, 0, 2, 1}, {1, 4, 1, 4}, {1, 30, 1, 16}, {0, 8, 2, 1},
    };
    for (const auto& c : anisoCases)
    {
        SetAnisotropicTexturesMode(c.mode);
        GLTextureSettings t;
        t.m_Aniso = c.aniso;
        t.m_FilterMode = c.filter;
        EXPECT_EQ(t.MakeSamplingParams(kTexDim2D, true, false).anisoLevel, c.sent)
            << "mode " << c.mode << " aniso " << c.aniso << " filter " << c.filter;
    }

    // Non-power-of-two 2D textures clamp under restricted support only.
    GraphicsCaps& caps = GetGraphicsCaps();
    // Value 1 is the restricted support, under which the 2D case below sends wrap 1 in all three
    // directions.
    caps.npotSupport = 1;
    GLTextureSettings w;
    w.m_WrapU = 0;
    w.m_WrapV = 2;
    w.m_WrapW = 7;
    p = w.MakeSamplingParams(kTexDim2D, true, true);
    EXPECT_TRUE(p.wrapU == 1 && p.wrapV == 1 && p.wrapW == 1);
    // The 3D texture keeps its modes under the same restriction. The stored 7 is sent as 3, but
    // the range limit works on the parameters, so the record still holds 7.
    p = w.MakeSamplingParams(kTexDim3D, true, true);
    EXPECT_TRUE(p.wrapU == 0 && p.wrapV == 2 && p.wrapW == 3);
    EXPECT_EQ(w.m_WrapW, 7);
    caps.npotSupport = 2;
    EXPECT_EQ(w.MakeSamplingParams(kTexDim2D, true, true).wrapV, 2);
}

TEST_F(GLTextureSettingsTest, MirrorOnceFallsBackWithOneWarningAndReachesTheDevice)
{
    GfxDeviceNull inner;
    GfxDeviceRecording device(inner);
    SetGfxDevice(&device);
    // After the device exists: creating one fills the capability record.
    GetGraphicsCaps().hasMirrorOnce = false;
    GLTextureSettings s;
    s.m_WrapU = 3;
    s.m_WrapW = 3;
    s.m_Aniso = 3;
    LogCapture log;
    s.Apply(TextureID(7), kTexDim2D, true, false);
    // The device is a local object, so the global pointer is cleared before it goes out of scope.
    SetGfxDevice(nullptr);
    // Two directions ask for mirror once, yet one call gives one warning.
    EXPECT_EQ(log.Count(LogType_Warning, kSamplerMirrorOnceWarning), 1u);
    EXPECT_EQ(log.Count(), 1u);
    ASSERT_EQ(device.GetLog().size(), 1u);
    // U and W were changed from 3 to 2; V was never set and shows its default 0.
    EXPECT_NE(device.GetLog()[0].find("filter 1 wrap 2/0/2 aniso 3"), std::string::npos) << device.GetLog()[0];

    GetGraphicsCaps().hasMirrorOnce = true;
    EXPECT_EQ(s.MakeSamplingParams(kTexDim2D, true, false).wrapU, 3);
    EXPECT_EQ(log.Count(), 1u);
    // Without a device nothing is sent and nothing fails.
    s.Apply(TextureID(7), kTexDim2D, true, false);
}

TEST_F(GLTextureSettingsTest, AnisoLimitsAreStoredAsGivenAndMisuseIsLogged)
{
    LogCapture log;
    // Both limits are out of range, 0 below 1 and 20 above 16. Each is logged as an error and
    // still stored unchanged.
    SetAnisoLimits(0, 20);
    int lo = -1, hi = -1;
    GetAnisoLimits(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 20);
    EXPECT_EQ(log.Count(LogType_Error, "gUserMinAniso < 1"), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "gUserMaxAniso > 16"), 1u);

    EXPECT_TRUE(SetAnisotropicTexturesMode(2));
    GetAnisoLimits(lo, hi);
    EXPECT_TRUE(lo == 9 && hi == 16);
    EXPECT_EQ(GetAnisotropicTexturesMode(), 2);
    // The same mode again changes nothing, unless forced.
    SetAnisoLimits(3, 4);
    // False means the mode was already 2, so the hand-set limits 3 and 4 survive; forcing it
    // brings back 9 and 16.
    EXPECT_FALSE(SetAnisotropicTexturesMode(2));
    GetAnisoLimits(lo, hi);
    EXPECT_TRUE(lo == 3 && hi == 4);
    EXPECT_TRUE(SetAnisotropicTexturesMode(2, true));
    GetAnisoLimits(lo, hi);
    EXPECT_TRUE(lo == 9 && hi == 16);
    EXPECT_TRUE(SetAnisotropicTexturesMode(0));
    GetAnisoLimits(lo, hi);
    EXPECT_TRUE(lo == 1 && hi == 1);
}

TEST_F(GLTextureSettingsTest, SerializedFormAndVersionOneUpgrade)
{
    GLTextureSettings written;
    written.m_FilterMode = 0;
    written.m_Aniso = 9;
    written.m_MipBias = 1.5f;
    written.m_WrapU = 1;
    written.m_WrapV = 2;
    written.m_WrapW = 3;
    // Six 4-byte fields in order.
    const std::vector<uint8_t> data = WriteStreamed(written);
    ASSERT_EQ(data.size(), 24u);
    // Anisotropy is the second field, so it starts at byte 4, and the W wrap mode is the sixth, at
    // byte 20. A small value is seen in the first byte of its field because the low byte comes
    // first.
    EXPECT_EQ(data[4], 9);
    EXPECT_EQ(data[20], 3);
    GLTextureSettings read;
    ReadStreamed(read, data);
    EXPECT_TRUE(read.m_FilterMode == 0 && read.m_Aniso == 9 && read.m_MipBias == 1.5f && read.m_WrapU == 1 &&
                read.m_WrapV == 2 && read.m_WrapW == 3);

    SamplerSettingsHolder<GLTextureSettings> holder;
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(holder);
    // The holder is the root, so its first child is the settings record.
    TypeTreeIterator node = tree.Root().FirstChild();
    EXPECT_EQ(node.GetNode().m_Version, 2);
    EXPECT_STREQ(node.Type(), "GLTextureSettings");

    // Tolerant reads: the current form by name, and version 1's one wrap mode.
    GLTextureSettings current;
    SamplerReadTolerantly(written, current);
    EXPECT_TRUE(current.m_WrapU == 1 && current.m_WrapV == 2 && current.m_WrapW == 3 && current.m_Aniso == 9);

    SamplerSettingsVersion1 old;
    GLTextureSettings upgraded;
    SamplerReadTolerantly(old, upgraded);
    EXPECT_TRUE(upgraded.m_FilterMode == 2 && upgraded.m_Aniso == 5 && upgraded.m_MipBias == -0.5f);
    EXPECT_TRUE(upgraded.m_WrapU == 1 && upgraded.m_WrapV == 1 && upgraded.m_WrapW == 1);
}
