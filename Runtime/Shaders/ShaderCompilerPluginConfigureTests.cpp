// The shader-compiler-extension configuration after the runtime
// initialisation: reserved keywords against keyword sets in every word, the
// two masks of the object, and the plug-in records' masks by bit.
#include "Runtime/Shaders/ShaderCompilerPluginConfigure.h"

#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

namespace
{
// The record list belongs to the process, not to a test, so it is emptied after each one. Reserved
// keywords and the object's two masks are not put back, so the tests must not assume that these
// start out clear.
class ShaderCompilerPluginTest : public testing::Test
{
protected:
    // The configuration object and the list are null until the initialisations have run, so this
    // has to come before any test body.
    static void SetUpTestSuite() { RegisterRuntimeInitializeAndCleanup::ExecuteInitializations(); }
    void TearDown() override { TruncateShaderCompilerPlugins(0); }
};

TEST_F(ShaderCompilerPluginTest, ReservedKeywordsAreFoundInAnyWordOfASet)
{
    DorodShaderCompilerExtPluginConfigure* configure = GetShaderCompilerExtPluginConfigure();
    ASSERT_NE(configure, nullptr);
    IDorodShaderCompilerExtPluginConfigure& plugin = *configure;
    EXPECT_EQ(plugin.ReserveShaderKeyword(nullptr), kInvalidShaderKeyword);
    const int reserved = plugin.ReserveShaderKeyword("PLUGIN_RESERVED_A");
    ASSERT_TRUE(ShaderKeywordSet::IsValidIndex(reserved));
    EXPECT_EQ(ShaderKeywordMap::Create("PLUGIN_RESERVED_A"), reserved) << "the map's own index";
    EXPECT_TRUE(configure->reservedKeywords.IsEnabled(reserved));

    ShaderKeywordSet set;
    EXPECT_FALSE(HasPluginShaderKeywords(set));
    set.Enable(reserved);
    EXPECT_TRUE(HasPluginShaderKeywords(set));
    // Every other bit of all four words, and none of them reserved.
    ShaderKeywordSet others;
    for (int i = 0; i < kMaxShaderKeywords; ++i)
        if (!configure->reservedKeywords.IsEnabled(i))
            others.Enable(i);
    EXPECT_FALSE(HasPluginShaderKeywords(others));
    // A reserved bit in the last word.
    configure->reservedKeywords.Enable(255);
    ShaderKeywordSet last;
    last.Enable(255);
    EXPECT_TRUE(HasPluginShaderKeywords(last));
    // The object outlives this test, so the bit set by hand is taken back.
    configure->reservedKeywords.Disable(255);

    plugin.OrFirstMask(0x5);
    plugin.OrFirstMask(0x2);
    plugin.OrSecondMask(0x80000000u);
    // Masks only gather bits, 0x5 | 0x2 = 0x7, and nothing resets them, so the comparison looks at
    // this test's bits alone.
    EXPECT_EQ(configure->firstMask & 0x7u, 0x7u);
    EXPECT_EQ(configure->secondMask & 0x80000000u, 0x80000000u);
}

TEST_F(ShaderCompilerPluginTest, MasksAnswerByTheLowFiveBitsOfTheValue)
{
    // With no record in the list, even bit 0 answers false.
    EXPECT_FALSE(AnyShaderPluginMaskA(0));
    EXPECT_FALSE(AnyShaderPluginMaskB(0));
    ASSERT_TRUE(AddShaderCompilerPlugin(ShaderCompilerPluginRecord{1u << 3, 0}));
    ASSERT_TRUE(AddShaderCompilerPlugin(ShaderCompilerPluginRecord{0, 1u << 31}));
    struct MaskCase
    {
        uint32_t value;
        bool a, b;
    };
    // 35 & 31 = 3 and 63 & 31 = 31, so these repeat the answers for 3 and 31; bit 4 is in neither
    // record.
    const MaskCase cases[] = {{3, true, false}, {35, true, false}, {31, false, true}, {63, false, true}, {4, false, false}};
    for (const MaskCase& c : cases)
    {
        EXPECT_EQ(AnyShaderPluginMaskA(c.value), c.a) << c.value;
        EXPECT_EQ(AnyShaderPluginMaskB(c.value), c.b) << c.value;
    }
}
} // namespace
