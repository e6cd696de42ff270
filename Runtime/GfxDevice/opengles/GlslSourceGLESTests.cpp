#include "Runtime/GfxDevice/opengles/GlslSourceGLES.h"

#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string S(const core::string& text)
{
    return std::string(text.data(), text.size());
}

GlslStageTextsGLES SplitText(const std::string& code)
{
    GlslStageTextsGLES texts;
    SplitGlslProgramSourceGLES(code.data(), code.size(), texts);
    return texts;
}

TEST(GlslSourceGLES, StagesAreCutFromTheirBlocksAndGetTheCommonText)
{
    // No vertex block: the common text alone is the vertex stage.
    GlslStageTextsGLES texts = SplitText("#version 300 es\nvoid main() {}\n#ifdef FRAGMENT\nfrag();\n#endif\n");
    EXPECT_EQ(S(texts.vertex), "#version 300 es\nvoid main() {}");
    EXPECT_EQ(S(texts.fragment), "#version 300 es\nvoid main() {}\n\nfrag();");
    EXPECT_TRUE(texts.geometry.empty());

    // Two fragment blocks are joined in order; FRAGMENTS is not a fragment
    // block and stays in the common text.
    texts = SplitText("C\n#ifdef FRAGMENT\none\n#endif\n#ifdef FRAGMENTS\nx\n#endif\n#ifdef FRAGMENT\ntwo\n#endif\n");
    EXPECT_EQ(S(texts.fragment), "C\n#ifdef FRAGMENTS\nx\n#endif\n\none\n\ntwo");

    // A vertex block ends at the #endif that balances its own conditional.
    texts = SplitText("#ifdef VERTEX\n#if A\na();\n#endif\nb();\n#endif\ncommon();\n");
    EXPECT_EQ(S(texts.vertex), "common();\n\n#if A\na();\n#endif\nb();");
    EXPECT_EQ(S(texts.fragment), "common();");

    // A geometry block of one or two characters gets no common text; trimmed
    // it is empty, which means no geometry stage.
    texts = SplitText("common();\n#ifdef GEOMETRY\n\n#endif\n#ifdef HULL\nhull();\n#endif\n");
    EXPECT_TRUE(texts.geometry.empty());
    EXPECT_EQ(S(texts.hull), "common();\n\nhull();");
    EXPECT_TRUE(texts.domain.empty());

    texts = SplitText("");
    EXPECT_TRUE(texts.vertex.empty() && texts.fragment.empty());
    SplitGlslProgramSourceGLES(nullptr, 0, texts);
    EXPECT_TRUE(texts.vertex.empty());
}

TEST(GlslSourceGLES, TheHeaderHoldsVersionExtensionAndCommentLines)
{
    struct Case
    {
        const char* text;
        size_t header;
    };
    const Case cases[] = {
        {"#version 300 es\nvoid main", 16},
        {"  #version 300 es\r\n// note\n/* a\nb */#extension E : enable\nuniform", 58},
        // A block comment that opens inside a preprocessor line is skipped
        // whole, and the line goes on after it.
        {"#define A /* x\ny */ 1\nint", 22},
        {"/* never closed", 15},
        {"int a;", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitShaderHeaderGLES(core::string(c.text)), c.header);
    }
}

TEST(GlslSourceGLES, FragmentPrecisionIsAddedAfterTheHeaderOnESLevelsOnly)
{
    struct Case
    {
        const char* text;
        int level;
        bool highp;
        const char* expected;
    };
    const Case cases[] = {
        {"#version 300 es\n// c\nout vec4 o;", kContextLevelES30, true,
         "#version 300 es\n// c\nprecision highp float;\nout vec4 o;"},
        {"#version 100\nvoid main(){}", kContextLevelES20, false, "#version 100\nprecision mediump float;\nvoid main(){}"},
        {"#version 300 es\nprecision mediump float;\nout vec4 o;", kContextLevelES31AEP, true,
         "#version 300 es\nprecision mediump float;\nout vec4 o;"},
        {"#version 150\nout vec4 o;", kContextLevelGL45, true, "#version 150\nout vec4 o;"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        core::string text(c.text);
        AddFragmentPrecisionGLES(text, c.level, c.highp);
        EXPECT_EQ(S(text), c.expected);
    }
    // The Adreno line goes after the header too, so before the precision.
    core::string text("#version 300 es\nout vec4 o;");
    AddFragmentPrecisionGLES(text, kContextLevelES30, true);
    AddAdrenoES3DefineGLES(text);
    EXPECT_EQ(S(text), "#version 300 es\n#define DOROD_ADRENO_ES3 1\nprecision highp float;\nout vec4 o;");
}

TEST(GlslSourceGLES, TheExternalImageExtensionLineIsRemoved)
{
    core::string text("#version 100\n#extension GL_A : enable\n#extension GL_OES_EGL_image_external : require\nx");
    RemoveExternalImageExtensionGLES(text);
    EXPECT_EQ(S(text), "#version 100\n#extension GL_A : enable\n\nx");
    text = "#extension GL_OES_EGL_image_external : require";
    RemoveExternalImageExtensionGLES(text);
    EXPECT_EQ(S(text), "");
    text = "#version 100\nuniform samplerExternalOES s;";
    RemoveExternalImageExtensionGLES(text);
    EXPECT_EQ(S(text), "#version 100\nuniform samplerExternalOES s;");
}

TEST(GlslSourceGLES, ClipDistancesAreTheOrOfTheNumbersAfterEachMarker)
{
    EXPECT_EQ(ScanClipDistancesGLES(core::string("HLSLcc_ClipDistances_1 a HLSLcc_ClipDistances_6;")), 7u);
    EXPECT_EQ(ScanClipDistancesGLES(core::string("HLSLcc_ClipDistances_ HLSLcc_ClipDistances_99999999999")), 0u);
    EXPECT_EQ(ScanClipDistancesGLES(core::string("")), 0u);
}

TEST(GlslSourceGLES, AttributesAreBoundPerChannelAtTheChannelsRank)
{
    // Both position names: the first binds at 0, the second is listed and
    // not bound; texture coordinate 0 is the second channel read: location 1.
    GlslAttributeBindingGLES plan = PlanGlslAttributeBindingGLES(
        core::string("in vec4 _glesVertex; in vec4 in_POSITION0; in vec2 in_TEXCOORD0;"), 15);
    EXPECT_EQ(plan.locationCount, 2);
    EXPECT_STREQ(GetGlslVertexAttributeNameGLES(plan.rowOfLocation[0]), "_glesVertex");
    EXPECT_STREQ(GetGlslVertexAttributeNameGLES(plan.rowOfLocation[1]), "in_TEXCOORD0");
    EXPECT_EQ(plan.channelMask, (1u << 0) | (1u << 3));
    EXPECT_EQ(plan.duplicateRows, 1u << 1);
    EXPECT_FALSE(plan.tooMany);

    // Names in comments and inside longer identifiers do not count.
    plan = PlanGlslAttributeBindingGLES(
        core::string("// in_NORMAL0\n/* _glesColor */ in vec4 in_POSITION0x; in vec4 my_glesVertex; in vec4 in_COLOR0;"),
        15);
    EXPECT_EQ(plan.locationCount, 1);
    EXPECT_EQ(plan.channelMask, 1u << 2);
    EXPECT_EQ(plan.duplicateRows, 0u);

    // Past the device's limit binding stops.
    plan = PlanGlslAttributeBindingGLES(core::string("in_POSITION0 in_NORMAL0 in_TANGENT0"), 2);
    EXPECT_TRUE(plan.tooMany);
    EXPECT_EQ(plan.locationCount, 2);

    EXPECT_EQ(GetGlslVertexAttributeChannelGLES(17), 7);
    EXPECT_EQ(GetGlslVertexAttributeNameGLES(18), nullptr);
    EXPECT_EQ(GetGlslVertexAttributeChannelGLES(-1), -1);
}
} // namespace
