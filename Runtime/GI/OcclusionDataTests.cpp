// The occlusion data's scene table: lookups by all four identifier words
// and the total renderer count, on an empty table and on two scenes; the
// light texture's name interned by the start-up.
#include "Runtime/GI/OcclusionData.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"

#include <gtest/gtest.h>

namespace
{
TEST(OcclusionData, ScenesAreFoundByAllFourWordsAndTheirRenderersSummed)
{
    OcclusionData data;
    const uint32_t first[4] = {1, 2, 3, 4};
    EXPECT_EQ(OcclusionData::FindScene(data, first), nullptr) << "empty table";
    EXPECT_EQ(OcclusionData::GetTotalRendererCount(data), 0);

    data.scenes.push_back(OcclusionScene{0, 12, 0, 0, {1, 2, 3, 4}});
    data.scenes.push_back(OcclusionScene{12, 30, 0, 0, {1, 2, 3, 5}});
    const uint32_t second[4] = {1, 2, 3, 5};
    const OcclusionScene* found = OcclusionData::FindScene(data, second);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->indexRenderers, 12);
    EXPECT_EQ(OcclusionData::FindScene(data, first), &data.scenes[0]);
    // Each word counts.
    for (int word = 0; word < 4; ++word)
    {
        uint32_t other[4] = {1, 2, 3, 4};
        other[word] += 100;
        EXPECT_EQ(OcclusionData::FindScene(data, other), nullptr) << "word " << word;
    }
    EXPECT_EQ(OcclusionData::GetTotalRendererCount(data), 42);
}

TEST(OcclusionData, TheLightTextureNameIsInternedAtStartUp)
{
    StartEngineClassesForTests();
    EXPECT_STREQ(GetLightTexture0PropertyName().GetName(), "_LightTexture0");
    EXPECT_EQ(GetLightTexture0PropertyName(), ShaderLab_Property("_LightTexture0"));
}
} // namespace
