// Every GLSL text of the project's built-in shaders compiles and links on the
// test context (Mesa), split into stages the way the OpenGL ES back end
// splits them and with its attribute locations bound, and draws the colour
// its description promises.
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/GfxDevice/ShaderSourceStages.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"

#include <GLES3/gl3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
namespace W = ShaderAssetWriter;

std::string BuiltinStage(const char* stage, const std::string& text)
{
    core::string common;
    core::string body = ExtractDefineBlocks(core::string(stage), core::string(text.c_str()), &common);
    // Only these two stages exist; the rest is the text all stages share.
    core::string rest;
    const char* other = std::string(stage) == "VERTEX" ? "FRAGMENT" : "VERTEX";
    ExtractDefineBlocks(core::string(other), common, &rest);
    return std::string(rest.c_str()) + body.c_str();
}

// The compile log, or "" when the shader compiled.
std::string CompileBuiltinShader(GLuint shader, const std::string& source)
{
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return std::string();
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    return std::string("compile: ") + log;
}

class BuiltinShaderGLTest : public GLESTestContext
{
};
} // namespace

TEST_F(BuiltinShaderGLTest, EveryVariantCompilesAndLinks)
{
    const std::string folder = DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders";
    const std::vector<std::string> paths = W::ListShaderDescriptions(folder);
    ASSERT_GE(paths.size(), 6u);
    static const char* const kAttributeNames[8] = {"in_POSITION0", "in_NORMAL0",   "in_COLOR0",    "in_TEXCOORD0",
                                                   "in_TEXCOORD1", "in_TEXCOORD2", "in_TEXCOORD3", "in_TANGENT0"};
    for (const std::string& path : paths)
    {
        W::ShaderDescription description;
        ASSERT_TRUE(W::ReadShaderDescription(path, description)) << path;
        for (const auto& sub : description.subShaders)
            for (const auto& pass : sub.passes)
                for (const auto& variant : pass.variants)
                {
                    const std::string where = description.name + " / " + variant.file;
                    GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
                    GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
                    EXPECT_EQ(CompileBuiltinShader(vertex, BuiltinStage("VERTEX", variant.code)), "") << where;
                    EXPECT_EQ(CompileBuiltinShader(fragment, BuiltinStage("FRAGMENT", variant.code)), "") << where;
                    GLuint program = glCreateProgram();
                    glAttachShader(program, vertex);
                    glAttachShader(program, fragment);
                    const auto bindings = W::GlslChannelBindings(variant.code);
                    for (const auto& binding : bindings)
                        glBindAttribLocation(program, binding.second - 12, kAttributeNames[binding.first]);
                    glLinkProgram(program);
                    GLint linked = 0;
                    glGetProgramiv(program, GL_LINK_STATUS, &linked);
                    char log[2048] = {};
                    glGetProgramInfoLog(program, sizeof(log), nullptr, log);
                    EXPECT_TRUE(linked) << where << ": " << log;
                    // The bindings the entry records are the locations the
                    // linked program uses.
                    for (const auto& binding : bindings)
                        EXPECT_EQ(glGetAttribLocation(program, kAttributeNames[binding.first]),
                                  GLint(binding.second - 12))
                            << where;
                    glDeleteProgram(program);
                    glDeleteShader(vertex);
                    glDeleteShader(fragment);
                    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << where;
                }
    }
}

namespace
{
// Draws a full-target quad with a built-in shader's variant into a 4x4 RGBA8
// target and answers the centre pixel. Every vertex has colour vertexColor
// and texture coordinate (0.5, 0.5); _MainTex is a 1x1 texture of texel;
// the matrices are identity; the named uniforms take their values (vec4,
// or float from the first value when components is 1).
struct BuiltinDrawUniform
{
    const char* name;
    float value[4];
    int components = 4;
};
// Every vertex's normal is (0, 0, 1).

bool DrawBuiltinQuad(const std::string& glsl, const float vertexColor[4], const uint8_t texel[4],
                     const std::vector<BuiltinDrawUniform>& uniforms, uint8_t pixel[4], std::string& failure)
{
    GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
    failure = CompileBuiltinShader(vertex, BuiltinStage("VERTEX", glsl)) +
              CompileBuiltinShader(fragment, BuiltinStage("FRAGMENT", glsl));
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    static const char* const kNames[8] = {"in_POSITION0", "in_NORMAL0",   "in_COLOR0",    "in_TEXCOORD0",
                                          "in_TEXCOORD1", "in_TEXCOORD2", "in_TEXCOORD3", "in_TANGENT0"};
    const auto bindings = W::GlslChannelBindings(glsl);
    for (const auto& binding : bindings)
        glBindAttribLocation(program, binding.second - 12, kNames[binding.first]);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
        failure += "link failed";

    GLuint framebuffer, color, texture, buffer;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glViewport(0, 0, 4, 4);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);

    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Position (4), colour (4), texture coordinate (2), normal (3) per vertex.
    float vertices[6][13];
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (int v = 0; v < 6; ++v)
    {
        const float row[13] = {corners[v][0], corners[v][1], 0, 1, vertexColor[0], vertexColor[1], vertexColor[2],
                               vertexColor[3], 0.5f, 0.5f, 0, 0, 1};
        std::copy(row, row + 13, vertices[v]);
    }
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
    const size_t offsets[8] = {0, 10, 4, 8, 0, 0, 0, 0};
    const int sizes[8] = {4, 3, 4, 2, 0, 0, 0, 0};
    for (const auto& binding : bindings)
    {
        const GLuint location = binding.second - 12;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, sizes[binding.first], GL_FLOAT, GL_FALSE, sizeof(vertices[0]),
                              reinterpret_cast<const void*>(offsets[binding.first] * sizeof(float)));
    }

    glUseProgram(program);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUniform4fv(glGetUniformLocation(program, "hlslcc_mtx4x4dorod_ObjectToWorld"), 4, identity);
    glUniform4fv(glGetUniformLocation(program, "hlslcc_mtx4x4dorod_MatrixVP"), 4, identity);
    glUniform4fv(glGetUniformLocation(program, "hlslcc_mtx4x4dorod_WorldToObject"), 4, identity);
    glUniform4fv(glGetUniformLocation(program, "hlslcc_mtx4x4dorod_WorldToLight"), 4, identity);
    const float noScale[4] = {1, 1, 0, 0};
    glUniform4fv(glGetUniformLocation(program, "_MainTex_ST"), 1, noScale);
    glUniform1i(glGetUniformLocation(program, "_MainTex"), 0);
    for (const BuiltinDrawUniform& uniform : uniforms)
        if (uniform.components == 1)
            glUniform1fv(glGetUniformLocation(program, uniform.name), 1, uniform.value);
        else
            glUniform4fv(glGetUniformLocation(program, uniform.name), 1, uniform.value);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        failure += "GL error " + std::to_string(error);

    for (const auto& binding : bindings)
        glDisableVertexAttribArray(binding.second - 12);
    glUseProgram(0);
    glDeleteBuffers(1, &buffer);
    glDeleteTextures(1, &texture);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &color);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return failure.empty();
}
} // namespace

TEST_F(BuiltinShaderGLTest, EachShaderDrawsWhatItDescribes)
{
    const std::string folder = DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders";
    const float vertexColor[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    const uint8_t texel[4] = {128, 255, 255, 255};
    // Worked out by hand: texel / 255 times the vertex colour and tints.
    const struct
    {
        const char* file;
        std::vector<BuiltinDrawUniform> uniforms;
        uint8_t expected[4];
    } cases[] = {
        {"Internal-ErrorShader.glsl", {}, {255, 0, 255, 255}},
        {"VertexColor.glsl", {}, {64, 128, 191, 255}},
        // 0.502 * 0.25, 1 * 0.5 * 0.5, 1 * 0.75 * 0.5, 1.
        {"Sprites-Default.glsl",
         {{"_Color", {1, 0.5f, 1, 1}}, {"_RendererColor", {1, 1, 0.5f, 1}}, {"_Flip", {1, 1, 1, 1}}},
         {32, 64, 96, 255}},
        // The flash off is the sprite's colour; half towards black halves it
        // (0.125 * 0.5, 0.25 * 0.5, 0.375 * 0.5); a full red flash is red,
        // the alpha kept.
        {"Sprites-Flash.glsl",
         {{"_Color", {1, 0.5f, 1, 1}}, {"_RendererColor", {1, 1, 0.5f, 1}}, {"_Flip", {1, 1, 1, 1}},
          {"_FlashColor", {0, 0, 0, 1}}, {"_FlashAmount", {0, 0, 0, 0}, 1}},
         {32, 64, 96, 255}},
        {"Sprites-Flash.glsl",
         {{"_Color", {1, 0.5f, 1, 1}}, {"_RendererColor", {1, 1, 0.5f, 1}}, {"_Flip", {1, 1, 1, 1}},
          {"_FlashColor", {0, 0, 0, 1}}, {"_FlashAmount", {0.5f, 0, 0, 0}, 1}},
         {16, 32, 48, 255}},
        {"Sprites-Flash.glsl",
         {{"_Color", {1, 0.5f, 1, 1}}, {"_RendererColor", {1, 1, 0.5f, 1}}, {"_Flip", {1, 1, 1, 1}},
          {"_FlashColor", {1, 0, 0, 1}}, {"_FlashAmount", {1, 0, 0, 0}, 1}},
         {255, 0, 0, 255}},
        // Texture times vertex colour: 0.502 * 0.25, 0.5, 0.75, 1.
        {"Skeleton.glsl", {}, {32, 128, 191, 255}},
        {"Particles.glsl", {}, {32, 128, 191, 255}},
        // Ghosts: texture fade 0 keeps the texture's colour, as above; 1 keeps
        // its coverage only (alpha 1: white), so the vertex colour shows; 0.5
        // halfway, (0.502 + 1) / 2 * 0.25, with _Color halving green and alpha.
        {"Skeleton-Ghost.glsl", {{"_Color", {1, 1, 1, 1}}, {"_TextureFade", {0, 0, 0, 0}, 1}}, {32, 128, 191, 255}},
        {"Skeleton-Ghost.glsl", {{"_Color", {1, 1, 1, 1}}, {"_TextureFade", {1, 0, 0, 0}, 1}}, {64, 128, 191, 255}},
        {"Skeleton-Ghost.glsl", {{"_Color", {1, 0.5f, 1, 0.5f}}, {"_TextureFade", {0.5f, 0, 0, 0}, 1}},
         {48, 64, 191, 128}},
        // The texture through _MainTex_ST: any scale and offset keep the one texel.
        {"Hidden-BlitCopy.glsl", {{"_MainTex_ST", {2, 2, 0.25f, 0.25f}}}, {128, 255, 255, 255}},
        // Twice the vertex colour: 0.502 * 0.5, 1 * 1, min(1, 1.5), min(1, 2).
        {"Hidden-Internal-GUITexture.glsl", {}, {64, 255, 255, 255}},
    };
    for (const auto& c : cases)
    {
        std::ifstream in(folder + "/" + c.file, std::ios::binary);
        const std::string glsl((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(glsl.empty()) << c.file;
        uint8_t pixel[4] = {};
        std::string failure;
        EXPECT_TRUE(DrawBuiltinQuad(glsl, vertexColor, texel, c.uniforms, pixel, failure)) << c.file << ": " << failure;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(int(pixel[i]), int(c.expected[i]), 2) << c.file << " channel " << i;
    }
}

// The lit material's passes at the quad's centre pixel: world position
// (0.25, 0.25, 0), normal (0, 0, 1), fog distance 1, albedo = the texel
// (0.502, 1, 1) times _Color; the values worked out by hand from the
// equations of Standard.shader. The attenuation texture samples the same
// texel: its alpha, 0.251, where the built-in attenuation texture keeps its
// values (an alpha format, or a red one swizzled into alpha).
TEST_F(BuiltinShaderGLTest, TheLitMaterialEvaluatesItsEquations)
{
    const std::string folder = DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders";
    W::ShaderDescription description;
    ASSERT_TRUE(W::ReadShaderDescription(folder + "/Standard.shader", description));
    ASSERT_EQ(description.subShaders.size(), 1u);
    ASSERT_EQ(description.subShaders[0].passes.size(), 6u);
    auto variant = [&](int pass, std::vector<std::string> keywords) -> std::string {
        for (const auto& v : description.subShaders[0].passes[size_t(pass)].variants)
            if (v.keywords == keywords)
                return v.code;
        ADD_FAILURE() << "no variant";
        return std::string();
    };
    const float vertexColor[4] = {1, 1, 1, 1};
    const uint8_t texel[4] = {128, 255, 255, 64};
    const struct
    {
        const char* label;
        int pass;
        std::vector<std::string> keywords;
        std::vector<BuiltinDrawUniform> uniforms;
        uint8_t expected[4];
    } cases[] = {
        // Main light (0.5, 0.25, 0.125) head on, harmonics (0.1, 0.2, 0.3)
        // from the constant, linear z and quadratic zz terms, emission 0.05
        // red: (0.502 x 0.6 + 0.05, 0.5 x 0.45, 1 x 0.425).
        {"base",
         0,
         {},
         {{"_Color", {1, 0.5f, 1, 1}},
          {"_EmissionColor", {0.05f, 0, 0, 1}},
          {"_WorldSpaceLightPos0", {0, 0, 1, 0}},
          {"_LightColor0", {0.5f, 0.25f, 0.125f, 1}},
          {"dorod_SHAr", {0, 0, 0, 0.1f}},
          {"dorod_SHAg", {0, 0, 0.2f, 0}},
          {"dorod_SHBb", {0, 0, 0.3f, 0}},
          {"dorod_SHC", {0.4f, 0.4f, 0.4f, 0}}},
         {90, 57, 108, 255}},
        // The same under a screen-space shadow mask of 0.502 (the texel's
        // red): only the main light's term is halved, (0.502 x (0.251 +
        // 0.1) + 0.05, 0.5 x (0.1255 + 0.2), 1 x (0.0628 + 0.3)).
        {"base in a screen-space shadow",
         0,
         {"SHADOWS_SCREEN"},
         {{"_Color", {1, 0.5f, 1, 1}},
          {"_EmissionColor", {0.05f, 0, 0, 1}},
          {"_WorldSpaceLightPos0", {0, 0, 1, 0}},
          {"_LightColor0", {0.5f, 0.25f, 0.125f, 1}},
          {"_ScreenParams", {4, 4, 1.25f, 1.25f}},
          {"dorod_SHAr", {0, 0, 0, 0.1f}},
          {"dorod_SHAg", {0, 0, 0.2f, 0}},
          {"dorod_SHBb", {0, 0, 0.3f, 0}},
          {"dorod_SHC", {0.4f, 0.4f, 0.4f, 0}}},
         {58, 42, 93, 255}},
        // One vertex light 2 above: n.d / |d| = 1, 1 / (1 + 4 x 0.25) = 0.5
        // of (0.4, 0.4, 0.4); linear fog (-0.5, 1) halfway to red:
        // (0.5 + 0.5 x 0.1004, 0.5 x 0.2, 0.5 x 0.2).
        {"base with a vertex light in linear fog",
         0,
         {"VERTEXLIGHT_ON", "FOG_LINEAR"},
         {{"_Color", {1, 1, 1, 1}},
          {"dorod_4LightPosX0", {0.25f, 0, 0, 0}},
          {"dorod_4LightPosY0", {0.25f, 0, 0, 0}},
          {"dorod_4LightPosZ0", {2, 0, 0, 0}},
          {"dorod_4LightAtten0", {0.25f, 0, 0, 0}},
          {"dorod_LightColor0", {0.4f, 0.4f, 0.4f, 1}},
          {"dorod_FogParams", {0, 0, -0.5f, 1}},
          {"dorod_FogColor", {1, 0, 0, 1}}},
         {140, 26, 26, 255}},
        // A point light right above, colour (1, 0.5, 0.25), attenuation
        // 0.251, exponential fog 2^-1: 0.5 x 0.251 x (0.502, 0.5, 0.25).
        {"added point light in exponential fog",
         1,
         {"POINT", "FOG_EXP"},
         {{"_Color", {1, 1, 1, 1}},
          {"_WorldSpaceLightPos0", {0.25f, 0.25f, 1, 1}},
          {"_LightColor0", {1, 0.5f, 0.25f, 1}},
          {"dorod_FogParams", {0, 1, 0, 0}}},
         {16, 16, 8, 0}},
        // A directional light at 60 degrees: n.l = 0.5 of (0.8, 0.8, 0.8).
        {"added directional light",
         1,
         {"DIRECTIONAL"},
         {{"_Color", {1, 1, 1, 1}},
          {"_WorldSpaceLightPos0", {0, 0.8660254f, 0.5f, 0}},
          {"_LightColor0", {0.8f, 0.8f, 0.8f, 1}}},
         {51, 102, 102, 0}},
        // A point light's caster 2 above: distance 2 x 1 / range 0.25 plus
        // the bias 0.1.
        {"point caster head on",
         2,
         {"SHADOWS_CUBE"},
         {{"_WorldSpaceLightPos0", {0.25f, 0.25f, 2, 1}},
          {"_LightPositionRange", {0.25f, 0.25f, 2, 0.25f}},
          {"dorod_LightShadowBias", {0.1f, 0, 0, 0}}},
         {153, 153, 153, 153}},
        // The light 1 to the side in the quad's plane, at right angles to
        // the normal at every corner: the normal bias 0.5 moves the whole
        // quad to z = -0.5, so the distance is
        // sqrt(1.25) x 0.25 + 0.1 = 0.3795.
        {"point caster edge on",
         2,
         {"SHADOWS_CUBE"},
         {{"_WorldSpaceLightPos0", {1.25f, 0.25f, 0, 1}},
          {"_LightPositionRange", {1.25f, 0.25f, 0, 0.25f}},
          {"dorod_LightShadowBias", {0.1f, 0, 0.5f, 0}}},
         {97, 97, 97, 97}},
        // The legacy deferred base pass: the normal (0, 0, 1) as n x 0.5 +
        // 0.5, no specular.
        {"deferred normals", 3, {}, {}, {128, 128, 255, 0}},
        // The final pass: the light buffer (the texel) keeps exp2(-light), so
        // red holds 1 - log2(0.502) = 0.994 and green and blue none; the
        // harmonics give green 0.2: (0.502 x 0.994 + 0.05, 0.5 x 0.2, 0);
        // linear fog (-0.5, 1) halfway to blue.
        {"deferred final",
         4,
         {},
         {{"_Color", {1, 0.5f, 1, 1}},
          {"_EmissionColor", {0.05f, 0, 0, 1}},
          {"_ScreenParams", {4, 4, 1.25f, 1.25f}},
          {"dorod_SHAg", {0, 0, 0.2f, 0}}},
         {140, 26, 0, 255}},
        // An HDR light buffer holds the light as it is: (0.502 x 0.502 +
        // 0.05, 0.5 x (1 + 0.2), 1 x 1).
        {"deferred final from an HDR light buffer",
         4,
         {"DOROD_HDR_ON"},
         {{"_Color", {1, 0.5f, 1, 1}},
          {"_EmissionColor", {0.05f, 0, 0, 1}},
          {"_ScreenParams", {4, 4, 1.25f, 1.25f}},
          {"dorod_SHAg", {0, 0, 0.2f, 0}}},
         {77, 153, 255, 255}},
        {"deferred final in linear fog",
         4,
         {"FOG_LINEAR"},
         {{"_Color", {1, 0.5f, 1, 1}},
          {"_EmissionColor", {0.05f, 0, 0, 1}},
          {"_ScreenParams", {4, 4, 1.25f, 1.25f}},
          {"dorod_SHAg", {0, 0, 0.2f, 0}},
          {"dorod_FogParams", {0, 0, -0.5f, 1}},
          {"dorod_FogColor", {0, 0, 1, 1}}},
         {70, 13, 128, 255}},
    };
    for (const auto& c : cases)
    {
        const std::string glsl = variant(c.pass, c.keywords);
        ASSERT_FALSE(glsl.empty()) << c.label;
        uint8_t pixel[4] = {};
        std::string failure;
        EXPECT_TRUE(DrawBuiltinQuad(glsl, vertexColor, texel, c.uniforms, pixel, failure)) << c.label << ": " << failure;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(int(pixel[i]), int(c.expected[i]), 2) << c.label << " channel " << i;
    }
}

// The legacy deferred lighting at the quad's centre pixel (uv 0.625 on a
// 4 x 4 target, the quad's point (0.25, 0.25, 0)): every texture is the
// texel (0.502, 1, 1, 0.251), so the depth reads 0.502, which _ZBufferParams
// (0, 0, 0, 1) takes to an eye depth of 1, and the normal is
// normalize(0.004, 1, 1); with the camera at (0, 0, -1) looking along z the
// surface is the quad's point. Values by hand.
TEST_F(BuiltinShaderGLTest, TheLegacyDeferredLightingLightsAsTheLitMaterial)
{
    const std::string folder = DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders";
    W::ShaderDescription description;
    ASSERT_TRUE(W::ReadShaderDescription(folder + "/Internal-PrePassLighting.shader", description));
    ASSERT_EQ(description.subShaders.size(), 1u);
    ASSERT_EQ(description.subShaders[0].passes.size(), 2u);
    auto variant = [&](int pass, std::vector<std::string> keywords) -> std::string {
        for (const auto& v : description.subShaders[0].passes[size_t(pass)].variants)
            if (v.keywords == keywords)
                return v.code;
        ADD_FAILURE() << "no variant";
        return std::string();
    };
    const std::vector<BuiltinDrawUniform> view = {{"_ScreenParams", {4, 4, 1.25f, 1.25f}},
                                                  {"_ZBufferParams", {0, 0, 0, 1}},
                                                  {"_WorldSpaceCameraPos", {0, 0, -1, 0}},
                                                  {"hlslcc_mtx4x4dorod_CameraToWorld[2]", {0, 0, 1, 0}}};
    auto with = [&](std::vector<BuiltinDrawUniform> extra) {
        extra.insert(extra.end(), view.begin(), view.end());
        return extra;
    };
    const float vertexColor[4] = {1, 1, 1, 1};
    const uint8_t texel[4] = {128, 255, 255, 64};
    const struct
    {
        const char* label;
        int pass;
        std::vector<std::string> keywords;
        std::vector<BuiltinDrawUniform> uniforms;
        uint8_t expected[4];
    } cases[] = {
        // A directional light along the normal: exp2(-(0.5, 0.25, 1)).
        {"directional",
         0,
         {"DIRECTIONAL"},
         with({{"_LightDir", {0, -0.7071068f, -0.7071068f, 0}}, {"_LightColor", {0.5f, 0.25f, 1, 1}}}),
         {180, 214, 128, 255}},
        // Under the screen-space mask of 0.502: exp2(-0.502 x (0.5, 0.25, 1)).
        {"directional in a screen-space shadow",
         0,
         {"DIRECTIONAL", "SHADOWS_SCREEN"},
         with({{"_LightDir", {0, -0.7071068f, -0.7071068f, 0}}, {"_LightColor", {0.5f, 0.25f, 1, 1}}}),
         {214, 234, 180, 255}},
        // A point light 2 in front of the surface, range 2 (_LightPos.w
        // 1 / 4): falloff at 1, the texel's 0.251, times the cosine 0.7071,
        // added.
        {"point, added",
         1,
         {"POINT", "DOROD_HDR_ON"},
         with({{"_LightPos", {0.25f, 0.25f, 2, 0.25f}}, {"_LightColor", {1, 1, 1, 1}}}),
         {45, 45, 45, 0}},
        // A spot light there pointing at the surface: the cookie's 0.251 too.
        {"spot, added",
         1,
         {"SPOT", "DOROD_HDR_ON"},
         with({{"_LightPos", {0.25f, 0.25f, 2, 0.25f}},
               {"_LightDir", {0, 0, -1, 0}},
               {"_LightColor", {1, 1, 1, 1}}}),
         {11, 11, 11, 0}},
        // Drawn as a full-screen quad, the point comes from the quad's
        // corners (each vertex's normal (0, 0, 1) here): the way from the
        // camera through (0, 0, 1) at eye depth 1 ends at the origin, 2.06
        // from the light, whose direction (0.123, 0.123, 0.985) meets the
        // normal at 0.784: 0.784 x 0.251.
        {"point, added, as a quad",
         1,
         {"POINT", "DOROD_HDR_ON"},
         with({{"_LightPos", {0.25f, 0.25f, 2, 0.25f}}, {"_LightColor", {1, 1, 1, 1}}, {"_LightAsQuad", {1, 0, 0, 0}, 1}}),
         {50, 50, 50, 0}},
        // The same spot turned away lights nothing.
        {"spot facing away",
         1,
         {"SPOT", "DOROD_HDR_ON"},
         with({{"_LightPos", {0.25f, 0.25f, 2, 0.25f}}, {"_LightDir", {0, 0, 1, 0}}, {"_LightColor", {1, 1, 1, 1}}}),
         {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        const std::string glsl = variant(c.pass, c.keywords);
        ASSERT_FALSE(glsl.empty()) << c.label;
        uint8_t pixel[4] = {};
        std::string failure;
        EXPECT_TRUE(DrawBuiltinQuad(glsl, vertexColor, texel, c.uniforms, pixel, failure)) << c.label << ": " << failure;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(int(pixel[i]), int(c.expected[i]), 2) << c.label << " channel " << i;
    }
}

// The deferred shading path's light pass lights the geometry buffer's albedo
// (the texel, 0.502, 1, 1) as the legacy light buffer lights its normals
// (the same views, lights and texel as above, the light added): the falloff
// and cookie come from the path's textures, which the material does not
// shadow with defaults of its own, and under a full-screen quad the surface
// lies on the way through the quad's corners whatever the projection.
TEST_F(BuiltinShaderGLTest, TheDeferredShadingLightPassLightsAsTheLitMaterial)
{
    const std::string folder = DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders";
    W::ShaderDescription description;
    ASSERT_TRUE(W::ReadShaderDescription(folder + "/Internal-DeferredShading.shader", description));
    for (const auto& property : description.properties)
    {
        EXPECT_NE(property.name, "_LightTexture0");
        EXPECT_NE(property.name, "_LightTextureB0");
    }
    ASSERT_EQ(description.subShaders.size(), 1u);
    auto variant = [&](std::vector<std::string> keywords) -> std::string {
        for (const auto& v : description.subShaders[0].passes[0].variants)
            if (v.keywords == keywords)
                return v.code;
        ADD_FAILURE() << "no variant";
        return std::string();
    };
    const std::vector<BuiltinDrawUniform> view = {{"_ScreenParams", {4, 4, 1.25f, 1.25f}},
                                                  {"_ZBufferParams", {0, 0, 0, 1}},
                                                  {"_WorldSpaceCameraPos", {0, 0, -1, 0}},
                                                  {"hlslcc_mtx4x4dorod_CameraToWorld[2]", {0, 0, 1, 0}}};
    auto with = [&](std::vector<BuiltinDrawUniform> extra) {
        extra.insert(extra.end(), view.begin(), view.end());
        return extra;
    };
    const float vertexColor[4] = {1, 1, 1, 1};
    const uint8_t texel[4] = {128, 255, 255, 64};
    const struct
    {
        const char* label;
        std::vector<std::string> keywords;
        std::vector<BuiltinDrawUniform> uniforms;
        uint8_t expected[4];
    } cases[] = {
        // Along the normal: the albedo times (0.5, 0.25, 1).
        {"directional",
         {"DIRECTIONAL"},
         with({{"_LightDir", {0, -0.7071068f, -0.7071068f, 0}}, {"_LightColor", {0.5f, 0.25f, 1, 1}}}),
         {64, 64, 255, 255}},
        // Under the screen-space mask of 0.502.
        {"directional in a screen-space shadow",
         {"DIRECTIONAL", "SHADOWS_SCREEN"},
         with({{"_LightDir", {0, -0.7071068f, -0.7071068f, 0}}, {"_LightColor", {0.5f, 0.25f, 1, 1}}}),
         {32, 32, 128, 255}},
        // The falloff texture's 0.251 times the cosine 0.7071: 0.177.
        {"point",
         {"POINT"},
         with({{"_LightPos", {0.25f, 0.25f, 2, 0.25f}}, {"_LightColor", {1, 1, 1, 1}}}),
         {23, 45, 45, 255}},
        // The cookie's 0.251 too: 0.0445.
        {"spot",
         {"SPOT"},
         with({{"_LightPos", {0.25f, 0.25f, 2, 0.25f}},
               {"_LightDir", {0, 0, -1, 0}},
               {"_LightColor", {1, 1, 1, 1}}}),
         {6, 11, 11, 255}},
        // As a quad (identity matrices here, the corners' normal (0, 0, 1)):
        // the origin, 0.784 x 0.251 = 0.197.
        {"point as a quad",
         {"POINT"},
         with({{"_LightPos", {0.25f, 0.25f, 2, 0.25f}}, {"_LightColor", {1, 1, 1, 1}}, {"_LightAsQuad", {1, 0, 0, 0}, 1}}),
         {25, 50, 50, 255}},
        {"spot facing away",
         {"SPOT"},
         with({{"_LightPos", {0.25f, 0.25f, 2, 0.25f}}, {"_LightDir", {0, 0, 1, 0}}, {"_LightColor", {1, 1, 1, 1}}}),
         {0, 0, 0, 255}},
    };
    for (const auto& c : cases)
    {
        const std::string glsl = variant(c.keywords);
        ASSERT_FALSE(glsl.empty()) << c.label;
        uint8_t pixel[4] = {};
        std::string failure;
        EXPECT_TRUE(DrawBuiltinQuad(glsl, vertexColor, texel, c.uniforms, pixel, failure)) << c.label << ": " << failure;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(int(pixel[i]), int(c.expected[i]), 2) << c.label << " channel " << i;
    }
}
