/*
 * Checks the shader keyword registry and the 256-bit keyword sets against exact indices, texts and
 * log messages. The registry is shared by the whole process, so the fixture registers the 32
 * built-in keywords before a test and empties the registry after it; a test can then count on its
 * first new name getting index 32. The test of the plain set operations runs without the fixture,
 * since it passes raw indices and looks up no name.
 */
#include "Runtime/Shaders/ShaderKeywords.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
class ShaderKeywordsTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterBuiltinShaderKeywords(); }
    void TearDown() override { ShaderKeywordMap::Cleanup(); }
};
} // namespace

TEST_F(ShaderKeywordsTest, BuiltinKeywordsHoldFixedIndicesAndNewOnesFollow)
{
    const struct
    {
        const char* name;
        int index;
    } cases[] = {{"SPOT", 0}, {"SHADOWS_SHADOWMASK", 15}, {"FOG_EXP2", 18}, {"DOROD_HDR_ON", 22},
                 {"EDITOR_VISUALIZATION", 31}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(ShaderKeywordMap::Create(c.name), c.index) << c.name;
        EXPECT_STREQ(ShaderKeywordMap::GetName(c.index), c.name);
    }
    // Built-ins take 0 to 31, so the first new name gets 32, and asking again returns the same
    // index rather than 33.
    EXPECT_EQ(ShaderKeywordMap::Create("MY_KEYWORD"), 32);
    EXPECT_EQ(ShaderKeywordMap::Create("MY_KEYWORD"), 32);
    // Letter case matters.
    EXPECT_EQ(ShaderKeywordMap::Create("my_keyword"), 33);
    EXPECT_STREQ(ShaderKeywordMap::GetName(34), "");
    EXPECT_STREQ(ShaderKeywordMap::GetName(-1), "");
    EXPECT_EQ(ShaderKeywordMap::Create(""), kInvalidShaderKeyword);
}

TEST_F(ShaderKeywordsTest, NamesGivenWithTheirLengthReadOnlyTheirOwnBytes)
{
    // Names lying in place in stored data, followed by other bytes.
    const char stored[] = "MY_KEYWORDFOG_EXP2XYZ";
    // Skips the ten letters of MY_KEYWORD and stops before XYZ, which leaves FOG_EXP2, a built-in.
    EXPECT_EQ(ShaderKeywordMap::Create(stored + 10, 8), 18);
    EXPECT_EQ(ShaderKeywordMap::Create(stored, 10), 32);
    EXPECT_STREQ(ShaderKeywordMap::GetName(32), "MY_KEYWORD");
    EXPECT_EQ(ShaderKeywordMap::Create("MY_KEYWORD"), 32);
    // A prefix of a registered name is a name of its own.
    EXPECT_EQ(ShaderKeywordMap::Create(stored, 2), 33);
    EXPECT_STREQ(ShaderKeywordMap::GetName(33), "MY");
    // A NUL byte ends the name, as it ends the NUL-terminated text.
    const char withNul[] = {'S', 'P', 'O', 'T', '\0', 'X'};
    EXPECT_EQ(ShaderKeywordMap::Create(withNul, sizeof(withNul)), 0);
    EXPECT_EQ(ShaderKeywordMap::Create(stored, 0), kInvalidShaderKeyword);
    EXPECT_EQ(ShaderKeywordMap::Create(withNul + 4, 2), kInvalidShaderKeyword);
    EXPECT_EQ(ShaderKeywordMap::Create(nullptr, 4), kInvalidShaderKeyword);
    // 32 built-ins plus MY_KEYWORD and MY make 34: the repeated, empty and null names added
    // nothing.
    EXPECT_EQ(ShaderKeywordMap::GetCount(), 34);
}

TEST_F(ShaderKeywordsTest, ParsingSkipsEmptyPiecesAndNamesComeBackInByteOrder)
{
    ShaderKeywordSet set;
    // A bit set beforehand shows that parsing clears the set instead of adding to it.
    set.Enable(3);
    ParseShaderKeywords("  FOG_EXP   _EMISSION  ", set);
    ShaderKeywordSet expected;
    expected.Enable(17);
    expected.Enable(19);
    EXPECT_EQ(set, expected);

    set.Enable(1);
    std::string text;
    ShaderKeywordSetToString(set, text);
    // Upper-case letters sort before the underscore.
    EXPECT_EQ(text, "DIRECTIONAL FOG_EXP _EMISSION");
    ShaderKeywordSetToString(ShaderKeywordSet(), text);
    EXPECT_EQ(text, "");

    // A text past the stack buffer parses the same way.
    std::string longText(2500, ' ');
    // The leading spaces are empty pieces, so exactly two keywords must come out; a parser that
    // cut the text at 2500 bytes would find none.
    longText += "LONG_TEXT_KEYWORD SPOT";
    ParseShaderKeywords(longText.c_str(), set);
    EXPECT_EQ(set.Count(), 2);
    EXPECT_TRUE(set.IsEnabled(0));
    EXPECT_TRUE(set.IsEnabled(ShaderKeywordMap::Create("LONG_TEXT_KEYWORD")));
    ParseShaderKeywords(nullptr, set);
    EXPECT_TRUE(set.IsEmpty());
}

TEST(ShaderKeywordSetTest, WordOperationsIgnoreInvalidIndices)
{
    ShaderKeywordSet a, b;
    a.Enable(0);
    // Index 255 is the highest valid one: 255 >> 6 is word 3 and 255 & 63 is bit 63. Index 64
    // below is bit 0 of word 1.
    a.Enable(255);
    b.Enable(64);
    b.Enable(kInvalidShaderKeyword);
    b.Enable(256);
    EXPECT_EQ(b.Count(), 1);
    EXPECT_FALSE(b.IsEnabled(256));
    ShaderKeywordSet c = a | b;
    EXPECT_EQ(c.words[0], 1u);
    EXPECT_EQ(c.words[1], 1u);
    EXPECT_EQ(c.words[3], uint64_t(1) << 63);
    EXPECT_NE(c, a);
    EXPECT_NE(c.Hash(), a.Hash());
    // Taking away b's only bit must give a back, in value and in hash, since equal sets have to
    // hash alike.
    c.Disable(64);
    EXPECT_EQ(c, a);
    EXPECT_EQ(c.Hash(), a.Hash());
}

TEST_F(ShaderKeywordsTest, FullRegistryLogsOnceAndIgnoresTheKeyword)
{
    // Fills the 224 free slots with K1032 to K1255. Four digits in each name keep byte order the
    // same as number order, which the sorted list checked below relies on.
    for (int i = 32; i < kMaxShaderKeywords; ++i)
        ASSERT_EQ(ShaderKeywordMap::Create(("K" + std::to_string(1000 + i)).c_str()), i);
    LogCapture capture;
    EXPECT_EQ(ShaderKeywordMap::Create("ONE_TOO_MANY"), kInvalidShaderKeyword);
    EXPECT_EQ(ShaderKeywordMap::Create("ONE_TOO_MANY"), kInvalidShaderKeyword);
    ASSERT_EQ(capture.Count(), 1u);
    const std::vector<CapturedLogEntry> entries = capture.Entries();
    const std::string& message = entries[0].message;
    EXPECT_EQ(entries[0].type, LogType_Error);
    // rfind with position 0 can match at the very start alone, so a result of 0 is a prefix test.
    EXPECT_EQ(message.rfind("Maximum number (256) of shader keywords exceeded, keyword ONE_TOO_MANY will be "
                            "ignored.\nYou will have to delete some shaders or make them use less keywords.\n"
                            "Keywords used in project now: DIRECTIONAL DIRECTIONAL_COOKIE DIRLIGHTMAP_COMBINED DOROD_HDR_ON",
                            0),
              0u);
    EXPECT_NE(message.find(" K1255 LIGHTMAP_ON"), std::string::npos);
    EXPECT_EQ(ShaderKeywordMap::Create("ANOTHER"), kInvalidShaderKeyword);
    EXPECT_EQ(capture.Count(), 2u);
    // A name given with its length is named by its own bytes alone.
    EXPECT_EQ(ShaderKeywordMap::Create("IN_PLACE_AND_MORE", 8), kInvalidShaderKeyword);
    ASSERT_EQ(capture.Count(), 3u);
    EXPECT_EQ(capture.Entries()[2].message.rfind("Maximum number (256) of shader keywords exceeded, keyword IN_PLACE will "
                                                 "be ignored.",
                                                 0),
              0u);
    EXPECT_STREQ(ShaderKeywordMap::GetName(255), "K1255");
    // Data naming endless distinct keywords past the limit: the reports stop
    // at 1024 names, so the record of what was reported stays bounded.
    for (int i = 0; i < 1100; ++i)
        ShaderKeywordMap::Create(("EXTRA" + std::to_string(i)).c_str());
    // ONE_TOO_MANY, ANOTHER and IN_PLACE were reported already, so EXTRA0 to EXTRA1020 bring the
    // count to 1024 and the last 79 names are refused silently.
    EXPECT_EQ(capture.Count(), 1024u);

    // The ignored keyword switches nothing on.
    ShaderKeywordSet set;
    ParseShaderKeywords("ONE_TOO_MANY SPOT", set);
    EXPECT_EQ(set.Count(), 1);
    EXPECT_TRUE(set.IsEnabled(0));
}

TEST_F(ShaderKeywordsTest, RacingThreadsGetOneIndexPerNameWithinTheLimit)
{
    constexpr int kThreads = 8;
    constexpr int kNames = 300; // more than fit: the race at the limit is exercised too
    std::vector<std::vector<int>> seen(kThreads, std::vector<int>(kNames));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &seen] {
            for (int n = 0; n < kNames; ++n)
            {
                // 7 and 300 share no factor, so a thread's 300 steps reach each name exactly once,
                // in an order shifted by 13 per thread. Thread 2 starts at 26, then 33, 40 and so
                // on.
                const int name = (n * 7 + t * 13) % kNames;
                // A thread writes to its own row of seen, sized beforehand, so the threads share
                // no element and need no lock.
                seen[size_t(t)][size_t(name)] = ShaderKeywordMap::Create(("RACE_" + std::to_string(name)).c_str());
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(ShaderKeywordMap::GetCount(), kMaxShaderKeywords);
    std::set<int> indices;
    int registered = 0;
    for (int n = 0; n < kNames; ++n)
    {
        const int index = seen[0][size_t(n)];
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(seen[size_t(t)][size_t(n)], index) << n;
        if (index == kInvalidShaderKeyword)
            continue;
        ++registered;
        EXPECT_GE(index, 32);
        EXPECT_LT(index, kMaxShaderKeywords);
        EXPECT_TRUE(indices.insert(index).second) << index;
        EXPECT_EQ(ShaderKeywordMap::GetName(index), "RACE_" + std::to_string(n));
    }
    // Of the 300 names 224 fit beside the built-ins; the other 76 must be refused in every thread
    // alike.
    EXPECT_EQ(registered, kMaxShaderKeywords - 32);
}
