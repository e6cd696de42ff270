// Quality settings: the default levels, validation, the level chosen from the
// "DorodGraphicsQuality" user default, what a level applies outside itself,
// and the transfers of the current and the older stored forms.
#include "Runtime/Camera/QualitySettings.h"

#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
// User defaults of the test's own.
class QualityTestShellServices : public DorodShellServices
{
public:
    // A missing key returns false and leaves value untouched, which is how a test stands for a
    // player who never chose a level.
    bool GetUserDefaultInt(const char* key, int32_t& value) override
    {
        auto found = m_Values.find(key);
        if (found == m_Values.end())
            return false;
        value = found->second;
        return true;
    }
    // Public so that a case can fill it directly. The std::string keys make lookups compare the
    // text, not the address of the literal.
    std::map<std::string, int32_t> m_Values;
};

// The hooks are plain function pointers and cannot carry captured state, so what they receive is
// recorded in these globals.
float s_AppliedLODBias = 0;
// Starts at -1, as do the two below, because 0 is a value a level can really apply.
int32_t s_AppliedMaximumLOD = -1;
int32_t s_AppliedAniso = -1;
int32_t s_AppliedTextureLimit = -1;

// Gives every test its own settings object and user defaults, and swaps the process-wide hooks for
// recording ones while the test runs.
class QualitySettingsTest : public ::testing::Test
{
protected:
    // Runs before the first fixture object is built, so the engine classes are started before the
    // m_Settings member is constructed.
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        SetDorodShellServices(&m_Services);
        // Must be copied before the recording hooks go in, since the getter returns a reference to
        // the live set and would otherwise show the test's own.
        m_SavedHooks = GetQualitySettingsApplyHooks();
        QualitySettingsApplyHooks hooks;
        hooks.setAnisotropicFiltering = [](int32_t mode) { s_AppliedAniso = mode; };
        hooks.setMasterTextureLimit = [](int32_t limit) { s_AppliedTextureLimit = limit; };
        hooks.setLODBias = [](float bias) { s_AppliedLODBias = bias; };
        hooks.setMaximumLODLevel = [](int32_t level) { s_AppliedMaximumLOD = level; };
        SetQualitySettingsApplyHooks(hooks);
    }
    void TearDown() override
    {
        // The fixture owns m_Services, so the global pointer is cleared before that object goes
        // away.
        SetDorodShellServices(nullptr);
        // The hooks the program's subsystems installed (textures, LOD
        // groups) come back for the tests after these.
        SetQualitySettingsApplyHooks(m_SavedHooks);
    }

    QualitySettingsApplyHooks m_SavedHooks;
    QualityTestShellServices m_Services;
    // Built before SetUp installs the recording hooks. That does no harm, because the constructor
    // only adds one default level and applies nothing.
    QualitySettings m_Settings{kMemDefault, kCreateObjectDefault};
};

TEST_F(QualitySettingsTest, ResetGivesTheSixStandardLevels)
{
    m_Settings.Reset();
    ASSERT_EQ(m_Settings.GetLevelCount(), 6);
    EXPECT_EQ(m_Settings.GetCurrentIndex(), 5);
    // The expected values are written out again here and not taken from the code under test, so
    // that an accidental edit to a default table fails.
    const char* names[6] = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    const float lodBias[6] = {0.3f, 0.4f, 0.7f, 1.0f, 1.5f, 2.0f};
    const int32_t budget[6] = {4, 16, 64, 256, 1024, 4096};
    for (int i = 0; i < 6; ++i)
    {
        const QualitySetting& level = m_Settings.GetLevels()[size_t(i)];
        EXPECT_EQ(std::string(level.name.c_str()), names[i]);
        EXPECT_EQ(level.lodBias, lodBias[i]);
        EXPECT_EQ(level.particleRaycastBudget, budget[i]);
    }
    // "High" in full.
    const QualitySetting& high = m_Settings.GetLevels()[3];
    // Mixes values from the default tables with ones that come only from the member initializers,
    // such as shadowProjection, shadowNearPlaneOffset and the asynchronous-upload fields, so both
    // sources are covered.
    EXPECT_TRUE(high.pixelLightCount == 2 && high.shadows == 2 && high.shadowResolution == 1 &&
                high.shadowProjection == 1 && high.shadowCascades == 2 && high.shadowDistance == 40 &&
                high.shadowNearPlaneOffset == 3 && high.shadowmaskMode == 1 && high.blendWeights == 2 &&
                high.textureQuality == 0 && high.anisotropicTextures == 1 && high.antiAliasing == 0 &&
                !high.softParticles && high.softVegetation && high.realtimeReflectionProbes &&
                high.billboardsFaceCameraPosition && high.vSyncCount == 1 && high.maximumLODLevel == 0 &&
                high.asyncUploadTimeSlice == 2 && high.asyncUploadBufferSize == 4 &&
                high.resolutionScalingFixedDPIFactor == 1.0f);
    // Exact comparison works because these literals round to the same floats as 1/3, 1/15 and 7/15
    // computed in the member initializers.
    EXPECT_EQ(high.shadowCascade2Split, 0.33333334f);
    EXPECT_EQ(high.shadowCascade4Split.x, 0.06666667f);
    EXPECT_EQ(high.shadowCascade4Split.z, 0.46666667f);
}

TEST_F(QualitySettingsTest, ValidationRoundsAntiAliasingAndCascades)
{
    struct Case
    {
        int32_t antiAliasing, expectedAntiAliasing, cascades, expectedCascades;
    };
    // Each row pairs an independent anti-aliasing case with a cascade case. Sample counts round
    // down, as 6 to 4, and are capped at 8; cascades turn 0 into 1, 3 into 2 and 9 into 4.
    const Case cases[] = {{1, 0, 0, 1}, {3, 2, 3, 2}, {6, 4, 4, 4}, {16, 8, 9, 4}, {-5, 0, 2, 2}};
    for (const Case& c : cases)
    {
        QualitySetting level;
        level.antiAliasing = c.antiAliasing;
        level.shadowCascades = c.cascades;
        // Below the lower limit, so validation has to raise it to 0.01; the LOD level of 9 on the
        // next line has to come down to 7.
        level.lodBias = 0.0f;
        level.maximumLODLevel = 9;
        level.Validate();
        EXPECT_EQ(level.antiAliasing, c.expectedAntiAliasing) << c.antiAliasing;
        EXPECT_EQ(level.shadowCascades, c.expectedCascades) << c.cascades;
        EXPECT_EQ(level.lodBias, 0.01f);
        EXPECT_EQ(level.maximumLODLevel, 7);
    }
    // An empty list gets "High".
    m_Settings.GetLevelsWritable().clear();
    // An index that no longer fits once the list is refilled with one level. The expected 0 shows
    // that the index is clamped after the refill.
    m_Settings.SetCurrentIndexRaw(4);
    m_Settings.CheckConsistency();
    // Asserted, not just expected, because the next check indexes the list.
    ASSERT_EQ(m_Settings.GetLevelCount(), 1);
    EXPECT_EQ(std::string(m_Settings.GetLevels()[0].name.c_str()), "High");
    EXPECT_EQ(m_Settings.GetCurrentIndex(), 0);
}

TEST_F(QualitySettingsTest, TheUserDefaultPicksTheLevelClampedToTheList)
{
    struct Case
    {
        bool stored;
        int32_t value;
        int32_t loaded;
        int32_t expected;
    };
    // The columns are stored, value, loaded and expected. A stored 9 is cut to 5 and a stored -3
    // raised to 0. With no stored value the loaded index is used and clamped as well, so 7 also
    // gives 5. The value column is ignored when stored is false.
    const Case cases[] = {{true, 9, 2, 5}, {true, -3, 2, 0}, {false, 0, 2, 2}, {false, 0, 7, 5}, {true, 3, 0, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.stored << " " << c.value << " " << c.loaded);
        // Removes the key left by the case before, which would otherwise reach the cases that
        // expect none.
        m_Services.m_Values.clear();
        if (c.stored)
            m_Services.m_Values["DorodGraphicsQuality"] = c.value;
        m_Settings.Reset();
        // Has to come after Reset, which sets the index to 5.
        m_Settings.SetCurrentIndexRaw(c.loaded);
        m_Settings.AwakeAfterLoad(0);
        EXPECT_EQ(m_Settings.GetCurrentIndex(), c.expected);
        // Applied outside the object.
        EXPECT_EQ(s_AppliedLODBias, m_Settings.GetCurrent().lodBias);
        // Compared with the level that was finally chosen, so applying before the index is clamped
        // and stored would show up here.
        EXPECT_EQ(s_AppliedAniso, m_Settings.GetCurrent().anisotropicTextures);
        EXPECT_EQ(s_AppliedTextureLimit, m_Settings.GetCurrent().textureQuality);
    }

    // The stripped maximum wins over a lower level maximum.
    m_Settings.GetCurrentWritable().maximumLODLevel = 1;
    // The last case left level 3 current. Its maximum is now 1 and the stripped one 2, so the hook
    // must receive 2.
    m_Settings.SetStrippedMaximumLODLevel(2);
    m_Settings.ApplySettings();
    EXPECT_EQ(s_AppliedMaximumLOD, 2);
}

TEST_F(QualitySettingsTest, VSyncCountChangesReapplyTheScreenOnlyOnAChange)
{
    ScreenManagerIPhone screen(640, 480);
    // The test's screen is a local object, so the earlier manager is kept and put back before this
    // one is destroyed.
    ScreenManager* previous = GetScreenManagerPtr();
    SetScreenManager(&screen);
    m_Settings.Reset();
    const int32_t current = m_Settings.GetCurrent().vSyncCount;
    // Sets the value already stored, so SetVSyncCount returns early and the screen must have no
    // pending request.
    m_Settings.SetVSyncCount(current);
    EXPECT_FALSE(screen.ApplyPendingResolution());
    // Picks a valid count that differs from the current one whatever the default is. Reset leaves
    // "Ultra" current with a count of 1, so here it sets 0.
    m_Settings.SetVSyncCount(current == 0 ? 2 : 0);
    EXPECT_TRUE(screen.ApplyPendingResolution());
    // The request repeats the present size, so applying it leaves the width as it was.
    EXPECT_EQ(screen.GetWidth(), 640);
    SetScreenManager(previous);

    m_Settings.SetShadowDistance(-4);
    EXPECT_EQ(m_Settings.GetShadowDistance(), 0.0f);
}

// Reads bytes written from source's own tree through the tolerant reader.
template<class Stored>
void ReadQualityTolerantly(Stored& stored, QualitySettings& into)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(stored);
    const std::vector<uint8_t> written = WriteStreamed(stored);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    // The streamed writer returns a std::vector while the cache reader is given a dynamic_array,
    // hence the copy.
    bytes.assign(written.data(), written.data() + written.size());
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    reader.TransferRoot(into);
    reader.End();
}

TEST_F(QualitySettingsTest, CurrentFormRoundTripsThroughBothReaders)
{
    m_Settings.Reset();
    // Neither the 5 set by Reset nor the 0 of a new object, so an index that was not transferred
    // is noticed. The stripped maximum of 1 likewise differs from its initial 0.
    m_Settings.SetCurrentIndexRaw(3);
    m_Settings.SetStrippedMaximumLODLevel(1);
    m_Settings.GetLevelsWritable()[2].name = core::string("Custom");
    m_Settings.GetLevelsWritable()[2].antiAliasing = 8;
    m_Settings.GetLevelsWritable()[4].shadowCascade4Split = Vector3f(0.1f, 0.2f, 0.3f);

    // Used for both readers, so they are held to the same result. A failed assertion leaves only
    // this lambda, and the test goes on to the other reader.
    auto check = [](const QualitySettings& read) {
        ASSERT_EQ(read.GetLevelCount(), 6);
        EXPECT_EQ(read.GetCurrentIndex(), 3);
        EXPECT_EQ(read.GetStrippedMaximumLODLevel(), 1);
        EXPECT_EQ(std::string(read.GetLevels()[2].name.c_str()), "Custom");
        EXPECT_EQ(read.GetLevels()[2].antiAliasing, 8);
        EXPECT_EQ(read.GetLevels()[4].shadowCascade4Split.y, 0.2f);
        EXPECT_EQ(read.GetLevels()[5].particleRaycastBudget, 4096);
        EXPECT_TRUE(read.GetLevels()[3].billboardsFaceCameraPosition);
        EXPECT_EQ(read.GetLevels()[3].vSyncCount, 1);
    };
    // A new object holds a single level, so finding six proves that the list was read.
    QualitySettings streamed(kMemDefault, kCreateObjectDefault);
    ReadStreamed(streamed, WriteStreamed(m_Settings));
    check(streamed);
    QualitySettings tolerant(kMemDefault, kCreateObjectDefault);
    ReadQualityTolerantly(m_Settings, tolerant);
    check(tolerant);
}

// A version-1 level: vSync as the bool "syncToVBL".
struct QualityLevelVersion1
{
    // Not one of the standard names, so a test can tell whether the upgrade renamed the level.
    core::string name = core::string("Old");
    bool syncToVBL = true;
    static const char* GetTypeString() { return "QualitySetting"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Marks the level as old enough for the syncToVBL conversion. The other level fields are
        // missing from this layout and keep what the destination has.
        transfer.SetVersion(1);
        transfer.Transfer(name, "name", kAlignBytesFlag);
        transfer.Transfer(syncToVBL, "syncToVBL");
        transfer.Align();
    }
};

// Version 4: the list, with the current level in m_DefaultMobileQuality.
struct QualitySettingsVersion4
{
    dynamic_array<QualityLevelVersion1> levels;
    int32_t mobileQuality = 1;
    // Reports the real settings type, so the stored root is identified as QualitySettings although
    // this struct is unrelated to it.
    const TypeRecord* GetType() const { return TypeOf<QualitySettings>(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Version 4 skips the conversion of the six separate fields and takes only the one for the
        // current index and the names.
        transfer.SetVersion(4);
        transfer.Transfer(levels, "m_QualitySettings", kAlignBytesFlag);
        transfer.Transfer(mobileQuality, "m_DefaultMobileQuality");
    }
};

// Version 2: the six legacy fields, shadow projection from before its time.
struct QualitySettingsVersion2
{
    QualitySetting fields[6];
    const TypeRecord* GetType() const { return TypeOf<QualitySettings>(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Version 2 runs through every settings-level conversion: the separate fields, the forced
        // shadow projection, then the index and names. The levels inside still write their own
        // current version, so syncToVBL plays no part.
        transfer.SetVersion(2);
        const char* names[6] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
        for (int i = 0; i < 6; ++i)
            transfer.Transfer(fields[i], names[i]);
    }
};

TEST_F(QualitySettingsTest, OlderFormsAreConverted)
{
    QualitySettingsVersion4 version4;
    version4.levels.resize_initialized(6);
    // One level differs from the rest, which shows that the bool is converted for each level and
    // not once for the list.
    version4.levels[4].syncToVBL = false;
    QualitySettings fromVersion4(kMemDefault, kCreateObjectDefault);
    ReadQualityTolerantly(version4, fromVersion4);
    ASSERT_EQ(fromVersion4.GetLevelCount(), 6);
    // The 1 comes from mobileQuality; the default of 2 would mean the field was not found.
    EXPECT_EQ(fromVersion4.GetCurrentIndex(), 1);
    // Every stored name was "Old", so the standard names here come from the upgrade of a six-level
    // list.
    EXPECT_EQ(std::string(fromVersion4.GetLevels()[0].name.c_str()), "Very Low");
    EXPECT_EQ(std::string(fromVersion4.GetLevels()[5].name.c_str()), "Ultra");
    EXPECT_EQ(fromVersion4.GetLevels()[0].vSyncCount, 1);
    EXPECT_EQ(fromVersion4.GetLevels()[4].vSyncCount, 0);

    // Five levels keep their names.
    version4.levels.resize_initialized(5);
    QualitySettings fiveLevels(kMemDefault, kCreateObjectDefault);
    ReadQualityTolerantly(version4, fiveLevels);
    EXPECT_EQ(std::string(fiveLevels.GetLevels()[0].name.c_str()), "Old");

    QualitySettingsVersion2 version2;
    for (int i = 0; i < 6; ++i)
    {
        // The values 10 to 15 differ from each other and from the default counts of 0 to 4, so a
        // field that is skipped or read into the wrong position is caught.
        version2.fields[i].pixelLightCount = 10 + i;
        // Stored as 1 on purpose: the 0 expected below can then only come from the conversion
        // overriding what was read.
        version2.fields[i].shadowProjection = 1;
    }
    QualitySettings fromVersion2(kMemDefault, kCreateObjectDefault);
    ReadQualityTolerantly(version2, fromVersion2);
    ASSERT_EQ(fromVersion2.GetLevelCount(), 6);
    // Absent m_DefaultMobileQuality: level 2.
    EXPECT_EQ(fromVersion2.GetCurrentIndex(), 2);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(fromVersion2.GetLevels()[size_t(i)].pixelLightCount, 10 + i);
        EXPECT_EQ(fromVersion2.GetLevels()[size_t(i)].shadowProjection, 0);
    }
    // All six fields were stored with the default name "Very Low", so "High" shows that the
    // renaming also runs for lists rebuilt from the separate fields.
    EXPECT_EQ(std::string(fromVersion2.GetLevels()[3].name.c_str()), "High");
}
} // namespace
