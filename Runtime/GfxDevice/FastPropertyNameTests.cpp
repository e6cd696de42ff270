#include "Runtime/GfxDevice/FastPropertyName.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace
{
// Ids asked for by a static constructor, before main: more than the 500 that
// an early-registration table of fixed size would hold.
constexpr int kStaticPropertyNameCount = 600;
struct StaticPropertyNames
{
    char texts[kStaticPropertyNameCount][24];
    FastPropertyName ids[kStaticPropertyNameCount];
    StaticPropertyNames()
    {
        for (int i = 0; i < kStaticPropertyNameCount; ++i)
        {
            std::snprintf(texts[i], sizeof(texts[i]), "_StaticName%03d", i);
            ids[i].Init(texts[i]);
        }
    }
};
StaticPropertyNames s_StaticPropertyNames;

// Every test starts from a registry made afresh, as the runtime makes it.
class FastPropertyNameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CleanupPropertyNameRegistry();
        InitializePropertyNameRegistry();
    }
};

TEST_F(FastPropertyNameTest, StaticRequestsGetTheirIdsInOrderRightAfterTheEmptyName)
{
    EXPECT_EQ(ShaderLab_Property("").index, 0);
    for (int i = 0; i < kStaticPropertyNameCount; ++i)
    {
        ASSERT_EQ(s_StaticPropertyNames.ids[i].index, i + 1) << i;
        ASSERT_STREQ(s_StaticPropertyNames.ids[i].GetName(), s_StaticPropertyNames.texts[i]);
    }
    // A new name comes after them; interning a known name again changes
    // nothing.
    EXPECT_EQ(ShaderLab_Property("_AfterTheStatics").index, kStaticPropertyNameCount + 1);
    EXPECT_EQ(ShaderLab_Property("_StaticName007").index, 8);
    EXPECT_EQ(ShaderLab_Property("").index, 0);
}

TEST_F(FastPropertyNameTest, BuiltinNamesGiveTaggedIdsIntoTheDeviceTables)
{
    const struct
    {
        const char* name;
        uint32_t id;
        const char* nameBack;
    } cases[] = {
        {"_Time", 0x40000000u + kShaderVecTime, "_Time"},
        {"dorod_MatrixV", 0x80000000u + kShaderMatView, "dorod_MatrixV"},
        {"white", 0xC0000000u, "white"},
        // An alias comes back under the table's plain name.
        {"glstate_light0_diffuse", 0x40000000u + kShaderVecLightColor0, "dorod_LightColor0"},
    };
    const int32_t before = ShaderLab_Property("_BeforeBuiltins").index;
    for (const auto& c : cases)
    {
        const FastPropertyName name = ShaderLab_Property(c.name);
        EXPECT_EQ(uint32_t(name.index), c.id) << c.name;
        EXPECT_STREQ(name.GetName(), c.nameBack) << c.name;
        // Asked again, the name is found in the registry with the same id.
        EXPECT_EQ(ShaderLab_Property(c.name), name) << c.name;
    }
    EXPECT_STREQ(FastPropertyName::GetName(int32_t(0x40000000u + kShaderVecTime)),
                 BuiltinShaderParamNames::GetVectorName(kShaderVecTime));
    // Built-in names take no place among the interned ids.
    EXPECT_EQ(ShaderLab_Property("_AfterBuiltins").index, before + 1);
}

TEST_F(FastPropertyNameTest, NoNameAndIdsNeverHandedOutReadAsNoninit)
{
    EXPECT_EQ(ShaderLab_Property("<noninit>").index, -1);
    EXPECT_EQ(ShaderLab_Property(nullptr).index, -1);
    const int32_t last = ShaderLab_Property("_LastInterned").index;
    const int32_t ids[] = {
        -1, last + 1, 0x3FFFFFFF,
        0x7FFFFFFF,                               // vector index past the table
        int32_t(0x80000000u + kBuiltinShaderMatrixCount), // matrix index past the table
        int32_t(0xC0000000u + kBuiltinShaderTextureCount), // texture index past the table
        int32_t(0xBFFFFFFFu),
    };
    for (int32_t id : ids)
        EXPECT_STREQ(FastPropertyName::GetName(id), "<noninit>") << std::hex << id;
    // Without a registry, interned ids have no names; built-in ones still do.
    CleanupPropertyNameRegistry();
    EXPECT_FALSE(IsPropertyNameRegistryCreated());
    EXPECT_STREQ(FastPropertyName::GetName(0), "<noninit>");
    EXPECT_STREQ(FastPropertyName::GetName(int32_t(0xC0000000u)), "white");
}

TEST_F(FastPropertyNameTest, ARequestAfterStartWithoutARegistryMakesIt)
{
    CleanupPropertyNameRegistry();
    const FastPropertyName name = ShaderLab_Property("_MadeOnDemand");
    EXPECT_TRUE(IsPropertyNameRegistryCreated());
    EXPECT_EQ(name.index, kStaticPropertyNameCount + 1);
    EXPECT_STREQ(name.GetName(), "_MadeOnDemand");
    EXPECT_EQ(s_StaticPropertyNames.ids[0].index, 1);
    EXPECT_EQ(uint32_t(ShaderLab_Property("_Time").index), 0x40000000u + kShaderVecTime);
}

TEST_F(FastPropertyNameTest, ThreadsInterningTheSameNamesAgreeOnOneIdEach)
{
    // A power of two, so that each thread's odd stride visits every name.
    constexpr int kNames = 256;
    constexpr int kThreads = 8;
    std::vector<std::string> texts;
    for (int i = 0; i < kNames; ++i)
        texts.push_back("_Raced" + std::to_string(i));
    // Each thread interns all names, in an order of its own.
    std::vector<std::vector<int32_t>> ids(kThreads, std::vector<int32_t>(kNames, -1));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < kNames; ++k)
            {
                const int i = (k * (2 * t + 1) + t) % kNames;
                FastPropertyName name;
                name.Init(texts[size_t(i)].c_str());
                ids[size_t(t)][size_t(i)] = name.index;
                // Readers run while others add.
                if (std::strcmp(FastPropertyName::GetName(name.index), texts[size_t(i)].c_str()) != 0)
                    ids[size_t(t)][size_t(i)] = -2;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    std::unordered_map<int32_t, int> seen;
    for (int i = 0; i < kNames; ++i)
    {
        const int32_t id = ids[0][size_t(i)];
        ASSERT_GT(id, kStaticPropertyNameCount) << texts[size_t(i)];
        for (int t = 1; t < kThreads; ++t)
            ASSERT_EQ(ids[size_t(t)][size_t(i)], id) << texts[size_t(i)];
        EXPECT_TRUE(seen.emplace(id, i).second) << "id " << id << " handed out twice";
    }
    // The ids are dense: the new names fill exactly the next kNames ids.
    EXPECT_EQ(ShaderLab_Property("_AfterTheRace").index, kStaticPropertyNameCount + 1 + kNames);
}

TEST_F(FastPropertyNameTest, NameHashesAreCrc32MaskedAndFindTheLastNameInByteOrder)
{
    // The CRC-32 check value of "123456789" is 0xCBF43926.
    EXPECT_EQ(ComputePropertyNameHash("123456789"), 0x0BF43926u);
    EXPECT_EQ(ComputePropertyNameHash(""), 0u);

    const int32_t mainTex = ShaderLab_Property("_MainTex").index;
    int32_t found = 7;
    FindPropertyIdByNameHash(ComputePropertyNameHash("_MainTex"), found);
    EXPECT_EQ(found, mainTex);
    FindPropertyIdByNameHash(ComputePropertyNameHash("_NeverInterned"), found);
    EXPECT_EQ(found, -1);

    // Two names with one 28-bit hash: the greater in byte order wins. The
    // CRC is linear, so names that differ in a few digits never collide:
    // random letters of random lengths do, soon enough.
    std::unordered_map<uint32_t, std::string> byHash;
    std::string first, second;
    std::mt19937 random(12345);
    for (int i = 0; i < 400000 && first.empty(); ++i)
    {
        std::string text = "_";
        const int length = 8 + int(random() % 5);
        for (int k = 0; k < length; ++k)
            text += char('a' + random() % 26);
        auto inserted = byHash.emplace(ComputePropertyNameHash(text.c_str()), text);
        if (!inserted.second)
        {
            first = inserted.first->second;
            second = text;
        }
    }
    ASSERT_FALSE(first.empty());
    const int32_t firstId = ShaderLab_Property(first.c_str()).index;
    const int32_t secondId = ShaderLab_Property(second.c_str()).index;
    FindPropertyIdByNameHash(ComputePropertyNameHash(first.c_str()), found);
    EXPECT_EQ(found, first > second ? firstId : secondId) << first << " " << second;
}
} // namespace
