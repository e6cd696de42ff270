// Line strips drawn on Mesa's OpenGL ES: the engine widens a line with
// corners and caps and a loop with corners into their strips, which are
// drawn as triangle strips into a 128 x 128 target and read back. Every
// pixel matches the image Tools/line_geometry_reference.py draws of the
// region such a line covers (the segments' bodies between their offset
// lines, fans of the full width about the inner corners, caps of the half
// width about the ends), except those whose centre lies on an edge.
#include "Runtime/Camera/LineGeometry.h"

#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/Camera/LineRasterReferenceData.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
const char* const kLineRasterVertexSource = "#version 300 es\n"
                                            "in vec3 position;\n"
                                            "void main() { gl_Position = vec4(position.xy / 64.0, 0.0, 1.0); }\n";
const char* const kLineRasterFragmentSource = "#version 300 es\n"
                                              "precision mediump float;\n"
                                              "out vec4 result;\n"
                                              "void main() { result = vec4(1.0); }\n";

GLuint CompileLineRasterStage(GLenum stage, const char* source)
{
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_EQ(ok, GL_TRUE);
    return shader;
}

// The engine's strip of one case, in the plain 24-byte layout.
std::vector<uint8_t> BuildLineRasterStrip(const LineRasterCase& c)
{
    LineParameters parameters(kMemTempAlloc);
    parameters.numCornerVertices = c.corners;
    parameters.numCapVertices = c.caps;
    parameters.alignment = 1;
    parameters.widthMultiplier = c.width;
    std::vector<Vector3f> points;
    for (int i = 0; i < c.pointCount; ++i)
        points.push_back(Vector3f(c.points[i][0], c.points[i][1], c.points[i][2]));
    const uint64_t count = CalculateLineVertexCount(points.size(), c.loop, c.corners, c.caps);
    EXPECT_EQ(count, uint64_t(c.vertexCount));
    std::vector<uint8_t> vertices(size_t(count) * kLineVertexStridePlain);
    EXPECT_TRUE(BuildLineStrip(vertices.data(), parameters, Matrix4x4f::identity, Matrix4x4f::identity,
                                  points.data(), c.pointCount + (c.loop ? 1 : 0), c.loop));
    return vertices;
}

class LineRasterGLTest : public GLESTestContext
{
};

TEST_F(LineRasterGLTest, StripsOfCornersCapsAndALoopCoverThePixelsOfTheReference)
{
    GLuint framebuffer = 0, renderbuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kLineRasterSize, kLineRasterSize);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, kLineRasterSize, kLineRasterSize);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    GLuint program = glCreateProgram();
    const GLuint vertex = CompileLineRasterStage(GL_VERTEX_SHADER, kLineRasterVertexSource);
    const GLuint fragment = CompileLineRasterStage(GL_FRAGMENT_SHADER, kLineRasterFragmentSource);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, 0, "position");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_EQ(linked, GL_TRUE);
    glUseProgram(program);

    GLuint vao = 0, buffer = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    for (const LineRasterCase& c : kLineRasterCases)
    {
        const std::vector<uint8_t> strip = BuildLineRasterStrip(c);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(strip.size()), strip.data(), GL_STREAM_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kLineVertexStridePlain, nullptr);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, c.vertexCount);
    }
    std::vector<uint8_t> pixels(size_t(kLineRasterSize) * kLineRasterSize * 4);
    glReadPixels(0, 0, kLineRasterSize, kLineRasterSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    int covered = 0, open = 0;
    std::string mismatches;
    for (int row = 0; row < kLineRasterSize; ++row)
        for (int col = 0; col < kLineRasterSize; ++col)
        {
            const char expected = kLineRasterImage[row][col];
            const uint8_t red = pixels[(size_t(row) * kLineRasterSize + size_t(col)) * 4];
            covered += expected == '#' ? 1 : 0;
            open += expected == '?' ? 1 : 0;
            if (expected == '?')
                continue;
            if ((expected == '#' ? 255 : 0) != red)
                mismatches += " (" + std::to_string(col) + ", " + std::to_string(row) + ")";
        }
    EXPECT_TRUE(mismatches.empty()) << "pixels unlike the reference:" << mismatches;
    // The image is the lines, and the open pixels a thin rim of them.
    EXPECT_GT(covered, 2000);
    EXPECT_LT(open, covered / 20);

    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vao);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    glDeleteProgram(program);
    glDeleteRenderbuffers(1, &renderbuffer);
    glDeleteFramebuffers(1, &framebuffer);
}
} // namespace
