// Every GLSL text of the project's built-in shaders compiles and links on the
// test context (Mesa), split into stages the way the OpenGL ES back end
// splits them and with its attribute locations bound.
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/GfxDevice/ShaderSourceStages.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"

#include <GLES3/gl3.h>

#include <gtest/gtest.h>

#include <string>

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
