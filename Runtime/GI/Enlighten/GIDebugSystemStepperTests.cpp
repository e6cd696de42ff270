// The GI debug view's stepper: the input-workspace texture size worked out
// by hand, which update counts change which texture keys, emission half
// floats shown as clamped bytes, stepping that wraps both ways over the
// mapping's renderers, and a texture rebuilt only when its key changes.
#include "Runtime/GI/Enlighten/GIDebugSystemStepper.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// For 99 points the root is cut to 9 and 99 / 9 + 1 gives 12 rows, 108 texels in all. The check on
// w * h holds the rule that matters to a caller: every point has a texel.
TEST(GIDebugSystemStepper, InputWorkspaceTexturesAreNearlySquare)
{
    struct Case
    {
        int points, width, height;
    };
    // 10: 3 wide, 10 / 3 + 1 = 4 high (two texels left over); 16: 4 by 5.
    const Case cases[] = {{10, 3, 4}, {16, 4, 5}, {1, 1, 2}, {2, 1, 3}, {99, 9, 12}};
    for (const Case& c : cases)
    {
        int32_t w = 0, h = 0;
        ASSERT_TRUE(GIInputWorkspaceTextureSize(c.points, w, h)) << c.points;
        EXPECT_EQ(w, c.width) << c.points;
        EXPECT_EQ(h, c.height) << c.points;
        EXPECT_GE(w * h, c.points);
    }
    int32_t w = 0, h = 0;
    EXPECT_FALSE(GIInputWorkspaceTextureSize(0, w, h));
    EXPECT_FALSE(GIInputWorkspaceTextureSize(-3, w, h));
}

// Each count is raised by one on its own, and the key must change exactly when the flag says so.
// Types 5 and 0 follow neither count.
TEST(GIDebugSystemStepper, TextureKeysFollowTheCountOfTheirData)
{
    const Hash128 system(1, 2, 3, 4);
    struct Case
    {
        int type;
        bool followsAlbedo, followsOutput;
    };
    const Case cases[] = {{1, true, false}, {2, true, false}, {3, false, true}, {4, false, true},
                          {7, false, true}, {5, false, false}, {0, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        const Hash128 key = GIDebugTextureKey(system, c.type, 10, 20);
        EXPECT_EQ(key, GIDebugTextureKey(system, c.type, 10, 20));
        EXPECT_EQ(key != GIDebugTextureKey(system, c.type, 11, 20), c.followsAlbedo);
        EXPECT_EQ(key != GIDebugTextureKey(system, c.type, 10, 21), c.followsOutput);
        // Only the last word of the GUID differs, so a key that ignored part of it would be caught
        // here.
        EXPECT_NE(key, GIDebugTextureKey(Hash128(1, 2, 3, 5), c.type, 10, 20));
        EXPECT_NE(key, GIDebugTextureKey(system, c.type + 100, 10, 20));
    }
}

TEST(GIDebugSystemStepper, EmissionHalfFloatsBecomeClampedBytes)
{
    // 0.5, 2, -1, 1; 0, NaN, 0.25, 65504 as half-float bits.
    const uint16_t halves[8] = {0x3800, 0x4000, 0xBC00, 0x3C00, 0x0000, 0x7E00, 0x3400, 0x7BFF};
    ColorRGBA32 out[2];
    GIDebugHalfTexelsToColor32(halves, 2, out);
    // 0.5 * 255 + 0.5 is exactly 128 and 0.25 * 255 + 0.5 = 64.25 is cut to 64. 2 and 65504 are
    // held at 255, while -1 and NaN become 0.
    EXPECT_EQ(out[0], ColorRGBA32(128, 255, 0, 255));
    EXPECT_EQ(out[1], ColorRGBA32(0, 0, 64, 255));
}

// A runtime that builds a 2 x 2 texture and counts its builds.
int g_StepperBuilds = 0;
// Both counts only grow, and tests compare results before and after a rise, so their starting
// values do not matter.
uint32_t g_StepperAlbedoCount = 0;
uint32_t g_StepperOutputCount = 0;
// The arguments are ignored: the number of calls is what shows whether a refresh decided to
// rebuild. The new texture belongs to the caller.
Texture* StepperBuild(const Hash128&, int32_t)
{
    ++g_StepperBuilds;
    Texture2D* texture = static_cast<Texture2D*>(
        Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    return texture;
}
uint32_t StepperAlbedo()
{
    return g_StepperAlbedoCount;
}
uint32_t StepperOutput()
{
    return g_StepperOutputCount;
}

// Sets up a mapping of three renderers, each with a system of its own. Renderer i uses system i,
// and that system's hash starts with i + 1, so a shown system tells which entry was picked.
class GIDebugStepperTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        m_Settings = static_cast<LightmapSettings*>(Object::Produce(
            TypeOf<LightmapSettings>(), TypeOf<LightmapSettings>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // The stepper finds the mapping through the registered lightmap settings, so without this
        // a step would return early and change nothing.
        ASSERT_TRUE(SetGameManager(kLightmapSettings, m_Settings));
        EnlightenSceneMapping& mapping = m_Settings->m_EnlightenSceneMapping;
        for (int i = 0; i < 3; ++i)
        {
            GameObject& object = CreateGameObject("lit", "Transform", "MeshRenderer", nullptr);
            m_Objects.push_back(&object);
            EnlightenSystemInformation system;
            system.inputSystemHash = Hash128(uint32_t(i + 1), 0, 0, 7);
            mapping.m_Systems.push_back(system);
            EnlightenRendererInformation info;
            info.renderer = PPtr<Object>(object.QueryComponent<MeshRenderer>()->GetInstanceID());
            info.systemId = i;
            mapping.m_Renderers.push_back(info);
        }
    }
    // The settings leave the manager slot before they are destroyed, so nothing can look up a dead
    // object through it.
    void TearDown() override
    {
        SetGIDebugSystemTextures(GIDebugSystemTextures());
        SetGameManager(kLightmapSettings, nullptr);
        DestroySingleObject(m_Settings);
        for (GameObject* object : m_Objects)
            DestroyGameObjectHierarchy(object);
    }
    InstanceID RendererOf(int i) const
    {
        return m_Objects[size_t(i)]->QueryComponent<MeshRenderer>()->GetInstanceID();
    }

    LightmapSettings* m_Settings = nullptr;
    std::vector<GameObject*> m_Objects;
};
} // namespace

TEST_F(GIDebugStepperTest, SteppingWrapsAtBothEndsOfTheMappingsRenderers)
{
    GIDebugSystemStepper stepper;
    struct Case
    {
        int from, delta, to;
    };
    // Three renderers. 1 + 4 becomes 1 + 1 = 2, 1 - 5 becomes 1 - 2 = -1 and wraps to 2, and a
    // full round of 3 comes back to its start.
    const Case cases[] = {{2, 1, 0}, {0, -1, 2}, {0, 1, 1}, {1, 4, 2}, {1, -5, 2}, {0, 3, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " + " << c.delta);
        stepper.systemIndex = uint32_t(c.from);
        GIDebugStepperStep(stepper, c.delta);
        EXPECT_EQ(stepper.systemIndex, uint32_t(c.to));
        EXPECT_EQ(InstanceID(stepper.state), RendererOf(c.to));
        EXPECT_EQ(stepper.shownSystem, Hash128(uint32_t(c.to + 1), 0, 0, 7));
    }
    // An entry whose renderer is gone keeps the renderer shown before.
    DestroyGameObjectHierarchy(m_Objects[0]);
    // Taken off the list so that TearDown does not destroy it a second time. The mapping still has
    // its entry, which is the situation under test.
    m_Objects.erase(m_Objects.begin());
    // One step on from the last entry wraps to entry 0, whose renderer has just been destroyed:
    // the index moves there, the ID stays.
    stepper.systemIndex = 2;
    const uint32_t shown = stepper.state;
    GIDebugStepperStep(stepper, 1);
    EXPECT_EQ(stepper.systemIndex, 0u);
    EXPECT_EQ(stepper.state, shown);
}

TEST_F(GIDebugStepperTest, TexturesAreRebuiltOnlyWhenTheirDataWasUpdated)
{
    GIDebugSystemStepper stepper;
    GIDebugStepperStep(stepper, 1);
    // Without a runtime nothing is built (the process's runtime, when there
    // is one, is put back at the end).
    const GIDebugSystemTextures runtimeTextures = SetGIDebugSystemTextures(GIDebugSystemTextures());
    // Returns before the key is touched, so the first row of the table below still finds no key
    // and has to build.
    GIDebugStepperRefreshTexture(stepper);
    EXPECT_EQ(stepper.texture, nullptr);
    GIDebugSystemTextures textures;
    textures.build = &StepperBuild;
    textures.albedoUpdateCount = &StepperAlbedo;
    textures.outputUpdateCount = &StepperOutput;
    SetGIDebugSystemTextures(textures);
    g_StepperBuilds = 0;
    struct Case
    {
        uint32_t kind;
        bool albedoApplied, outputUploaded;
        int builds;
    };
    // Irradiance (3) follows the uploads, albedo (1) the albedo applications.
    const Case cases[] = {{3, false, false, 1}, {3, false, false, 0}, {3, true, false, 0}, {3, false, true, 1},
                          {1, false, false, 1}, {1, false, true, 0},  {1, true, false, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.albedoApplied << " " << c.outputUploaded);
        stepper.textureKind = c.kind;
        g_StepperAlbedoCount += c.albedoApplied ? 1 : 0;
        g_StepperOutputCount += c.outputUploaded ? 1 : 0;
        // Set back in each row, so that the number checked is this refresh's own and not a running
        // total.
        g_StepperBuilds = 0;
        GIDebugStepperRefreshTexture(stepper);
        EXPECT_EQ(g_StepperBuilds, c.builds);
        EXPECT_NE(stepper.texture, nullptr);
    }
    // The refresh destroys a texture only when it replaces it, so the last one is still owned by
    // the local stepper and has to be freed here.
    DestroySingleObject(static_cast<Texture*>(stepper.texture));
    SetGIDebugSystemTextures(runtimeTextures);
}
