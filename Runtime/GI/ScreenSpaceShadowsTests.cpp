/*
 * Checks the parts of the collection that need no drawing: pass choice, the soft filtering and
 * inverse projection tests, the keyword sets around the collection, and the warning. Sub-shaders
 * are built in memory from lists of tag values, so an expected pass number is a position in such a
 * list. The warning test gathers log entries through a callback into a shared list, which it
 * clears before registering and counts after unregistering.
 */
#include "Runtime/GI/ScreenSpaceShadows.h"

#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A sub-shader of passes tagged "ShadowmapFilter" with the given values
// (an empty value: no tag).
struct ScreenSpaceTestSubShader
{
    ShaderLab::SubShader sub;
    explicit ScreenSpaceTestSubShader(std::initializer_list<const char*> values)
    {
        for (const char* value : values)
        {
            ShaderLab::Pass* pass = new ShaderLab::Pass(ShaderLab::kPassKindNormal);
            if (value[0] != '\0')
                pass->tags[GetShaderTagID("ShadowmapFilter")] = GetShaderTagID(value);
            // Untagged passes are pushed as well, which keeps list position and pass index the
            // same.
            sub.passes.push_back(pass);
        }
    }
};

// Shared state because the callback has no parameter through which a test could hand it a list.
std::vector<std::string> s_ScreenSpaceMessages;
void CollectScreenSpaceMessage(const LogEntry& entry, LogType, bool)
{
    s_ScreenSpaceMessages.push_back(entry.message);
}
} // namespace

TEST(ScreenSpaceShadowsTest, PassChoice)
{
    ScreenSpaceTestSubShader full({"", "HardShadow_FORCE_INV_PROJECTION_IN_PS", "PCF_SOFT",
                                   "PCF_SOFT_FORCE_INV_PROJECTION_IN_PS"});
    ScreenSpaceTestSubShader noInverseSoft({"", "HardShadow_FORCE_INV_PROJECTION_IN_PS", "PCF_SOFT"});
    struct Case
    {
        const ShaderLab::SubShader* sub;
        bool soft, inverse;
        int pass;
    };
    const Case cases[] = {
        {&full.sub, false, false, 0},
        {&full.sub, false, true, 1},
        {&full.sub, true, false, 2},
        {&full.sub, true, true, 3},
        // A custom projection without the soft inverse pass falls back to
        // the plain soft one.
        {&noInverseSoft.sub, true, true, 2},
        {nullptr, true, true, 0},
    };
    // The streamed flags tell the cases apart when one fails, as they share one check.
    for (const Case& c : cases)
        EXPECT_EQ(ChooseScreenSpaceShadowPass(c.sub, c.soft, c.inverse), c.pass) << c.soft << c.inverse;

    Matrix4x4f perspective;
    perspective.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    Matrix4x4f ortho;
    ortho.SetOrtho(-1, 1, -1, 1, 0.3f, 100.0f);
    Matrix4x4f scaledOrtho = ortho;
    // Element 15 is the bottom right one in row or column order, so the bottom row becomes (0, 0,
    // 0, 2), which fails the exact comparison.
    scaledOrtho[15] = 2.0f;
    EXPECT_FALSE(ScreenSpaceShadowsNeedInverseProjection(true, perspective));
    EXPECT_TRUE(ScreenSpaceShadowsNeedInverseProjection(false, perspective));
    EXPECT_FALSE(ScreenSpaceShadowsNeedInverseProjection(false, ortho));
    EXPECT_TRUE(ScreenSpaceShadowsNeedInverseProjection(false, scaledOrtho));

    // Forced hard shadows take the hard pass even for a soft light.
    GraphicsCaps caps;
    caps.softShadowFiltering = true;
    caps.forceHardShadows = false;
    // The one passing set of inputs. Each check after it changes a single input from this: the
    // light type, the quality level, forced hard shadows, then the missing filtering support.
    EXPECT_TRUE(ScreenSpaceSoftShadowFiltering(true, true, 2, 2, 20.0f, caps));
    EXPECT_FALSE(ScreenSpaceSoftShadowFiltering(true, true, 1, 2, 20.0f, caps));
    EXPECT_FALSE(ScreenSpaceSoftShadowFiltering(true, true, 2, 1, 20.0f, caps));
    caps.forceHardShadows = true;
    EXPECT_FALSE(ScreenSpaceSoftShadowFiltering(true, true, 2, 2, 20.0f, caps));
    caps.forceHardShadows = false;
    caps.softShadowFiltering = false;
    EXPECT_FALSE(ScreenSpaceSoftShadowFiltering(true, true, 2, 2, 20.0f, caps));
}

TEST(ScreenSpaceShadowsTest, KeywordsOfTheCollectionAndOfTheLightingPasses)
{
    struct Case
    {
        int shadowType, projection;
        bool splitSpheres, soft;
    };
    // Both shadow types are paired with both projections, so split spheres must follow the
    // projection and soft must follow the type.
    const Case cases[] = {{2, 1, true, true}, {2, 0, false, true}, {1, 1, true, false}, {1, 0, false, false}};
    for (const Case& c : cases)
    {
        ShaderKeywordSet keywords;
        // Start from keywords the collection has to clear; with an empty set those checks would
        // pass even if nothing were disabled.
        keywords.Enable(kKeywordShadowsScreen);
        keywords.Enable(kKeywordShadowsCube);
        keywords.Enable(kKeywordShadowsSoft);
        keywords.Enable(kKeywordShadowsSplitSpheres);
        // Belongs to neither function, so it must survive both calls.
        keywords.Enable(kKeywordShadowsSingleCascade);
        SetScreenSpaceCollectKeywords(keywords, c.shadowType, c.projection);
        EXPECT_TRUE(keywords.IsEnabled(kKeywordShadowsDepth));
        EXPECT_FALSE(keywords.IsEnabled(kKeywordShadowsScreen));
        EXPECT_FALSE(keywords.IsEnabled(kKeywordShadowsCube));
        EXPECT_FALSE(keywords.IsEnabled(kKeywordShadowsSoft));
        EXPECT_EQ(keywords.IsEnabled(kKeywordShadowsSplitSpheres), c.splitSpheres);
        // Works on the set the collection left, so the depth keyword has to be undone here.
        SetScreenSpaceLightingKeywords(keywords, c.shadowType, c.projection);
        EXPECT_TRUE(keywords.IsEnabled(kKeywordShadowsScreen));
        EXPECT_FALSE(keywords.IsEnabled(kKeywordShadowsDepth));
        EXPECT_EQ(keywords.IsEnabled(kKeywordShadowsSoft), c.soft);
        EXPECT_EQ(keywords.IsEnabled(kKeywordShadowsSplitSpheres), c.splitSpheres);
        EXPECT_TRUE(keywords.IsEnabled(kKeywordShadowsSingleCascade));
    }
}

TEST(ScreenSpaceShadowsTest, DisabledMessageOnceAProcess)
{
    s_ScreenSpaceMessages.clear();
    ASSERT_TRUE(RegisterLogEntryCallback(&CollectScreenSpaceMessage));
    for (int i = 0; i < 5; ++i)
        ReportScreenSpaceShadowsDisabled();
    UnregisterLogEntryCallback(&CollectScreenSpaceMessage);
    int count = 0;
    // Other log entries may be in the list, so only those holding the message text are counted.
    for (const std::string& message : s_ScreenSpaceMessages)
        count += message.find("Screenspace cascaded shadow map support is disabled in graphics settings") !=
                         std::string::npos
                     ? 1
                     : 0;
    // Nothing else in this program reports it.
    EXPECT_EQ(count, 1);
}
