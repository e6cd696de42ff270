/*
 * Checks the numbering, text lookup and thread behaviour of the shader tag registry. The fixture
 * fills the process-wide registry before each test and empties it afterwards, so each test starts
 * with the same ids taken. The exact numbers expected below depend on that, and on the order in
 * which a test interns its own strings.
 */
#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <thread>
#include <vector>

namespace
{
class ShaderTagsTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeShaderTags(); }
    void TearDown() override { CleanupShaderTags(); }
};
} // namespace

TEST_F(ShaderTagsTest, BuiltinTagsHoldFixedIdsAndCaseDoesNotMatter)
{
    // Ids follow interning order: the 17 built-in tags take 1 to 17, then the 14 light-mode names
    // add only the 9 that are not tags already, 18 to 26.
    const struct
    {
        const char* name;
        ShaderTagID id;
    } cases[] = {{"", 0},           {"<invalid>", 0},         {"<INVALID>", 0},   {"lightmode", 1},
                 {"LightMode", 1},  {"ShadowCaster", 2},      {"VERTEX", 4},      {"Vertex", 4},
                 {"True", 7},       {"RenderPipeline", 17},   {"always", 18},     {"NeverExecuted", 26}};
    for (const auto& c : cases)
        EXPECT_EQ(GetShaderTagID(c.name), c.id) << c.name;
    EXPECT_EQ(gShaderTagLightMode, 1);
    EXPECT_EQ(gShaderTagRenderPipeline, 17);
    EXPECT_EQ(gShaderLightModeTags[kPassLightModeVertex], gShaderTagVertex);
    EXPECT_EQ(gShaderLightModeTags[kPassLightModeShadowCollector], 3);
    EXPECT_EQ(gShaderLightModeTags[kPassLightModeNeverExecuted], 26);

    // The first other tag follows; the text kept is the first interned.
    EXPECT_EQ(GetShaderTagID("Opaque"), 27);
    EXPECT_EQ(GetShaderTagID("OPAQUE"), 27);
    EXPECT_EQ(GetShaderTagID("Opaque2"), 28);
    EXPECT_EQ(GetShaderTagName(27), "Opaque");
    EXPECT_EQ(GetShaderTagName(1), "LIGHTMODE");
    EXPECT_EQ(GetShaderTagName(4), "Vertex");
    EXPECT_EQ(GetShaderTagName(0), "");
    // Only 27 and 28 were handed out since setup, so 29 is still unknown; the bracket strings
    // below must come later, as they take new ids.
    EXPECT_EQ(GetShaderTagName(29), "<unknown tag>");
    EXPECT_EQ(GetShaderTagName(-3), "<unknown tag>");
    // Only ASCII letters fold: '[' (0x5B) and '{' (0x7B) stay apart.
    EXPECT_NE(GetShaderTagID("a["), GetShaderTagID("a{"));
}

TEST_F(ShaderTagsTest, CleanupClearsTheGlobals)
{
    GetShaderTagID("Transparent");
    CleanupShaderTags();
    EXPECT_EQ(gShaderTagQueue, 0);
    EXPECT_EQ(gShaderLightModeTags[kPassLightModeForwardBase], 0);
    // A tag interned while the registry is empty never takes id 0.
    EXPECT_EQ(GetShaderTagID("Early"), 1);
    EXPECT_EQ(GetShaderTagName(1), "Early");
    EXPECT_EQ(GetShaderTagID("<invalid>"), 0);
    // Removes "Early", which holds id 1, the id LightMode gets from the next call.
    CleanupShaderTags();
    InitializeShaderTags();
    EXPECT_EQ(gShaderTagQueue, 8);
    EXPECT_EQ(gShaderLightModeTags[kPassLightModeForwardBase], 19);
    EXPECT_EQ(GetShaderTagID("Transparent"), 27);
}

TEST_F(ShaderTagsTest, RacingThreadsAgreeOnEveryId)
{
    constexpr int kThreads = 8;
    constexpr int kNames = 200;
    std::vector<std::vector<ShaderTagID>> seen(kThreads, std::vector<ShaderTagID>(kNames));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &seen] {
            for (int n = 0; n < kNames; ++n)
            {
                // 11 and 200 share no factor, so each thread visits every name once; the offset
                // sets the threads apart, with thread 0 starting at name 0 and thread 1 at 17.
                const int name = (n * 11 + t * 17) % kNames;
                // Half the threads use upper case: the same tags.
                std::string text = "race_tag_" + std::to_string(name);
                if (t % 2)
                    for (char& c : text)
                        c = char(std::toupper(static_cast<unsigned char>(c)));
                seen[size_t(t)][size_t(name)] = GetShaderTagID(text.c_str());
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // The 200 names must fill ids 27 to 226 with no gap or repeat, so losing a race may not use up
    // an id.
    std::vector<bool> used(27 + kNames, false);
    for (int n = 0; n < kNames; ++n)
    {
        const ShaderTagID id = seen[0][size_t(n)];
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(seen[size_t(t)][size_t(n)], id);
        // Fatal checks, because the id is an index into used just below.
        ASSERT_GE(id, 27);
        ASSERT_LT(id, 27 + kNames);
        EXPECT_FALSE(used[size_t(id)]);
        used[size_t(id)] = true;
    }
}
