// Graphics settings: built-in feature materials by mode and pass count, the
// kinds' numbering, shader defines per platform with the keyword sets' word
// counts, the light options that recompute lights only on a change, the
// older files' light rule, and the transfers of every field.
#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
int s_PassCountCalls = 0;
// SetUp does not reset this one, so a test that asks for materials sets it first.
int s_PassCount = 0;
int CountTestShaderPasses(const Shader&)
{
    ++s_PassCountCalls;
    return s_PassCount;
}
int s_LightRecomputes = 0;
void RecomputeTestLights()
{
    ++s_LightRecomputes;
}

// Installs counting callbacks for each test and owns the objects the test makes. The settings
// under test are a plain member, so they go away with the fixture.
class GraphicsSettingsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        SetBuiltinShaderPassCountFunction(&CountTestShaderPasses);
        SetApplyLightIntensityOptionsFunction(&RecomputeTestLights);
        s_PassCountCalls = 0;
        s_LightRecomputes = 0;
    }
    void TearDown() override
    {
        // These pointers are global and outlast the fixture, so they are cleared to keep later
        // tests from calling into these counters.
        SetBuiltinShaderPassCountFunction(nullptr);
        SetApplyLightIntensityOptionsFunction(nullptr);
        // Instance IDs are kept instead of pointers, so each object is looked up at the moment it
        // is destroyed.
        for (InstanceID id : m_Objects)
            DestroySingleObject(ResolveInstanceID(id));
    }
    Shader* MakeShader()
    {
        // The shader is produced bare, with no source; its pass count comes from
        // CountTestShaderPasses.
        Object* shader = Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemShader, kCreateObjectDefault);
        m_Objects.push_back(shader->GetInstanceID());
        return static_cast<Shader*>(shader);
    }

    GraphicsSettings m_Settings{kMemDefault, kCreateObjectDefault};
    std::vector<InstanceID> m_Objects;
};

TEST_F(GraphicsSettingsTest, BuiltinMaterialsNeedAModeAndEnoughPasses)
{
    Shader* shader = MakeShader();
    BuiltinShaderSettings& deferred = m_Settings.GetBuiltinShaderSettingsWritable(kBuiltinShaderDeferred);
    deferred.m_Shader = shader;

    deferred.m_Mode = 0;
    EXPECT_EQ(m_Settings.GetBuiltinShaderMaterial(kBuiltinShaderDeferred, 2), nullptr);
    // A count of zero shows that the mode is tested before the shader is looked at, even though a
    // valid shader is set.
    EXPECT_EQ(s_PassCountCalls, 0);

    deferred.m_Mode = 1;
    // One pass against a minimum of two: no material, and the error is logged exactly once with
    // the minimum filled in.
    s_PassCount = 1;
    {
        LogCapture log;
        EXPECT_EQ(m_Settings.GetBuiltinShaderMaterial(kBuiltinShaderDeferred, 2), nullptr);
        EXPECT_EQ(log.Count(LogType_Error, "This custom render path shader needs to have at least 2 passes."), 1u);
    }
    s_PassCount = 2;
    Material* material = m_Settings.GetBuiltinShaderMaterial(kBuiltinShaderDeferred, 2);
    ASSERT_NE(material, nullptr);
    // The settings hold only a reference to the material, so the fixture has to destroy it.
    m_Objects.push_back(material->GetInstanceID());
    EXPECT_EQ(material->GetShaderInstanceID(), shader->GetInstanceID());
    EXPECT_EQ(material->GetHideFlags(), 61);
    // A second request returns the same object from the slot instead of making another.
    EXPECT_EQ(m_Settings.GetBuiltinShaderMaterial(kBuiltinShaderDeferred, 2), material);
    // A kind outside 0..7 reads the deferred settings.
    EXPECT_EQ(&m_Settings.GetBuiltinShaderSettings(9), &m_Settings.GetBuiltinShaderSettings(kBuiltinShaderDeferred));
    EXPECT_EQ(&m_Settings.GetBuiltinShaderSettings(-1), &deferred);

    // The slot follows a new shader.
    Shader* other = MakeShader();
    deferred.m_Shader = other;
    // The material keeps its identity while its shader changes, so pointers handed out earlier
    // stay good.
    EXPECT_EQ(m_Settings.GetBuiltinShaderMaterial(kBuiltinShaderDeferred, 2), material);
    EXPECT_EQ(material->GetShaderInstanceID(), other->GetInstanceID());
}

TEST_F(GraphicsSettingsTest, ShaderDefinesFollowThePlatformAndTheStoredWordCount)
{
    PlatformShaderDefines entry;
    entry.shaderPlatform = 11;
    entry.definesTier[1].bits = 0x5;
    m_Settings.GetShaderDefinesPerShaderCompiler().push_back(entry);
    // No entry exists for platform 9, so the current defines keep their initial zeros.
    m_Settings.SelectShaderDefinesForDevice(9);
    EXPECT_EQ(m_Settings.GetCurrentShaderDefines().shaderPlatform, 0);
    EXPECT_EQ(m_Settings.GetCurrentShaderDefines().definesTier[1].bits, 0u);
    m_Settings.SelectShaderDefinesForDevice(11);
    EXPECT_EQ(m_Settings.GetCurrentShaderDefines().definesTier[1].bits, 0x5u);

    // Laid out by hand: platform 3; tier 1 with two words, tier 2 with none,
    // tier 3 with one.
    const uint32_t words[] = {3, 2, 0xAA, 0xBB, 0, 1, 0x77};
    std::vector<uint8_t> bytes(sizeof(words));
    std::memcpy(bytes.data(), words, sizeof(words));
    PlatformShaderDefines read;
    // Nonzero starting values tell a set that was left alone from one that was cleared to 0.
    read.definesTier[0].bits = 0x10;
    read.definesTier[1].bits = 0x20;
    // All 28 bytes are consumed: the two words of tier 1 are read past even though they are not
    // used, which is what lets tier 3 find its 0x77.
    EXPECT_EQ(ReadStreamed(read, bytes), bytes.size());
    EXPECT_EQ(read.shaderPlatform, 3);
    EXPECT_EQ(read.definesTier[0].bits, 0x10u);
    EXPECT_EQ(read.definesTier[1].bits, 0x20u);
    EXPECT_EQ(read.definesTier[2].bits, 0x77u);
}

// Reads the way a file with a type tree is read: it generates the tree from stored, writes stored
// as plain bytes, then lets the tolerant reader match the two against the fields of into. Stored
// may be a different type, which lets a test imitate an older layout.
template<class Stored>
void ReadGraphicsTolerantly(Stored& stored, GraphicsSettings& into)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(stored);
    const std::vector<uint8_t> written = WriteStreamed(stored);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(written.data(), written.data() + written.size());
    // The reader works from bytes through this source, so both must stay alive until End.
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    reader.TransferRoot(into);
    reader.End();
}

TEST_F(GraphicsSettingsTest, LightOptionsRecomputeOnlyOnAChange)
{
    GraphicsSettings source(kMemDefault, kCreateObjectDefault);
    source.SetLightsUseLinearIntensity(true);
    // The setter above has already recomputed once, so the counter starts again before the reads.
    s_LightRecomputes = 0;
    const std::vector<uint8_t> bytes = WriteStreamed(source);
    // m_Settings starts with the option off and the bytes hold it on, which is one change. Reading
    // the same bytes again finds equal values and adds nothing.
    ReadStreamed(m_Settings, bytes);
    EXPECT_EQ(s_LightRecomputes, 1);
    ReadStreamed(m_Settings, bytes);
    EXPECT_EQ(s_LightRecomputes, 1);
    source.SetLightsUseColorTemperature(true);
    s_LightRecomputes = 0;
    // Linear intensity is already on in m_Settings, so colour temperature is the only change and
    // the count is 1, not 2.
    ReadStreamed(m_Settings, WriteStreamed(source));
    EXPECT_EQ(s_LightRecomputes, 1);
    EXPECT_TRUE(m_Settings.GetLightsUseColorTemperature());
}

// A version-10 file with both light options set.
struct GraphicsSettingsVersion10
{
    bool linear = true;
    bool temperature = true;
    // Answers with the real class, so the stand-alone struct is presented as stored
    // GraphicsSettings data.
    const TypeRecord* GetType() const { return TypeOf<GraphicsSettings>(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Only the two light options are stored, so the other fields are absent from the tree and
        // the tolerant reader has to do without them.
        transfer.SetVersion(10);
        transfer.Transfer(linear, "m_LightsUseLinearIntensity");
        transfer.Transfer(temperature, "m_LightsUseColorTemperature");
        transfer.Align();
    }
};

TEST_F(GraphicsSettingsTest, VersionTenFilesLeaveTheLightOptionsOff)
{
    GraphicsSettingsVersion10 stored;
    ReadGraphicsTolerantly(stored, m_Settings);
    // Both options were stored as true, so finding them off shows that the version rule dropped
    // them, not that the data was missing.
    EXPECT_FALSE(m_Settings.GetLightsUseLinearIntensity());
    EXPECT_FALSE(m_Settings.GetLightsUseColorTemperature());
}

TEST_F(GraphicsSettingsTest, TransfersGiveBackEveryField)
{
    Shader* shader = MakeShader();
    GraphicsSettings source(kMemDefault, kCreateObjectDefault);
    // These two kinds trade places between the stored order and the enum. Giving them different
    // modes, 0 and 2, makes a mix-up of names and kinds fail the checks.
    source.GetBuiltinShaderSettingsWritable(kBuiltinShaderLegacyDeferred).m_Mode = 0;
    source.GetBuiltinShaderSettingsWritable(kBuiltinShaderScreenSpaceShadows).m_Mode = 2;
    source.GetBuiltinShaderSettingsWritable(kBuiltinShaderLensFlare).m_Shader = shader;
    source.GetAlwaysIncludedShaders().push_back(PPtr<Shader>(shader));
    source.GetTierSettingsWritable(1).renderingPath = 3;
    source.GetTierSettingsWritable(2).useHDR = true;
    source.GetTierSettingsWritable(0).realtimeGICPUUsage = 50;
    PlatformShaderDefines defines;
    defines.shaderPlatform = 5;
    // Sets the highest and the lowest of the 32 bits, so a set that lost either end would show.
    defines.definesTier[2].bits = 0x80000001u;
    source.GetShaderDefinesPerShaderCompiler().push_back(defines);
    source.SetLightsUseLinearIntensity(true);

    // The stored order of the built-in settings differs from the kinds'.
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(source);
    TypeTreeIterator child = tree.Root().FirstChild();
    EXPECT_EQ(tree.Root().GetNode().m_Version, 12);
    // Two steps on from the first child is stored position 2, while the kind of that setting is 3.
    EXPECT_STREQ(child.NextSibling().NextSibling().Name(), "m_ScreenSpaceShadows");

    // Shared by both reads below. A failed ASSERT in here leaves only the lambda, so the test
    // itself carries on.
    auto check = [&](GraphicsSettings& read) {
        EXPECT_EQ(read.GetBuiltinShaderSettings(kBuiltinShaderLegacyDeferred).m_Mode, 0);
        EXPECT_EQ(read.GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows).m_Mode, 2);
        // Left untouched in the source, so it should come back as the initial mode 1.
        EXPECT_EQ(read.GetBuiltinShaderSettings(kBuiltinShaderDeferred).m_Mode, 1);
        EXPECT_EQ(read.GetBuiltinShaderSettings(kBuiltinShaderLensFlare).m_Shader.GetInstanceID(),
                  shader->GetInstanceID());
        ASSERT_EQ(read.GetAlwaysIncludedShaders().size(), 1u);
        EXPECT_EQ(read.GetTierSettingsWritable(1).renderingPath, 3);
        EXPECT_TRUE(read.GetTierSettingsWritable(2).useHDR);
        EXPECT_EQ(read.GetTierSettingsWritable(0).realtimeGICPUUsage, 50);
        ASSERT_EQ(read.GetShaderDefinesPerShaderCompiler().size(), 1u);
        EXPECT_EQ(read.GetShaderDefinesPerShaderCompiler()[0].definesTier[2].bits, 0x80000001u);
        EXPECT_TRUE(read.GetLightsUseLinearIntensity());
        // The axis was not changed either; this checks that the initial direction survives being
        // stored.
        EXPECT_EQ(read.GetTransparencySortAxis().z, 1.0f);
    };
    GraphicsSettings streamed(kMemDefault, kCreateObjectDefault);
    // The streamed read relies on field order alone, while the tolerant read below matches fields
    // through the type tree; the same source must come back through both.
    ReadStreamed(streamed, WriteStreamed(source));
    check(streamed);
    GraphicsSettings tolerant(kMemDefault, kCreateObjectDefault);
    ReadGraphicsTolerantly(source, tolerant);
    check(tolerant);
}

TEST_F(GraphicsSettingsTest, ClassSetUpProvidesTheRenderManager)
{
    // Nothing in this test installs a manager; it comes from the class start-up that
    // SetUpTestSuite runs, which calls InitializeClass.
    EXPECT_NE(GetRenderManagerPtr(), nullptr);
}
} // namespace
