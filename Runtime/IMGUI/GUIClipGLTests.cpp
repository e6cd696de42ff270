// The clip shader on Mesa's OpenGL ES: a quad drawn in the local coordinates
// of a clip area, through the area's projection and clip texture matrix and
// the clip texture's pixels, shows ink exactly inside the visible rectangle.
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/GfxDevice/ShaderSourceStages.h"
#include "Runtime/IMGUI/GUIClip.h"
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
// Width and height differ, so a mix-up of the two axes shows in the result.
const int kGUIClipGLWidth = 64;
const int kGUIClipGLHeight = 32;

std::string GUIClipGLStage(const char* stage, const std::string& text)
{
    core::string common;
    core::string body = ExtractDefineBlocks(core::string(stage), core::string(text.c_str()), &common);
    core::string rest;
    const char* other = std::string(stage) == "VERTEX" ? "FRAGMENT" : "VERTEX";
    // Called for its rest output alone: the text left over from the first call is stripped of the
    // other stage's block. What is compiled is the shared text followed by this stage's own block.
    ExtractDefineBlocks(core::string(other), common, &rest);
    return std::string(rest.c_str()) + body.c_str();
}

GLuint GUIClipGLCompile(GLenum kind, const std::string& source, std::string& failure)
{
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // A failure is added to the caller's text and the shader is still returned, so the caller can
    // go on and delete it as usual. The log buffer starts zeroed and is a valid string even if
    // nothing is written to it.
    if (!ok)
    {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        failure += log;
    }
    return shader;
}

class GUIClipGLTest : public GLESTestContext
{
};

// Draws a white quad covering local (-20, -20) to (200, 200) of the clip
// area through the clip shader and reads the target back (RGBA8, bottom row
// first).
std::vector<uint8_t> DrawGUIClipQuad(const GUIClipEntry& entry, const Matrix4x4f& guiMatrix, const Rectf& visible,
                                     std::string& failure)
{
    std::ifstream in(DOROD_IMGUI_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Hidden-Internal-GUITextureClip.glsl",
                     std::ios::binary);
    const std::string glsl((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as an empty string. This return comes before the first GL
    // object is made, so there is nothing to delete.
    if (glsl.empty())
    {
        failure = "no shader source";
        return {};
    }
    GLuint vertex = GUIClipGLCompile(GL_VERTEX_SHADER, GUIClipGLStage("VERTEX", glsl), failure);
    GLuint fragment = GUIClipGLCompile(GL_FRAGMENT_SHADER, GUIClipGLStage("FRAGMENT", glsl), failure);
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Locations take effect at the next link, so these calls have to come before glLinkProgram.
    // The numbers match the attribute pointers set further down.
    glBindAttribLocation(program, 0, "in_POSITION0");
    glBindAttribLocation(program, 1, "in_COLOR0");
    glBindAttribLocation(program, 2, "in_TEXCOORD0");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
        failure += "link failed";

    GLuint framebuffer, color, textures[2], buffer;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kGUIClipGLWidth, kGUIClipGLHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glViewport(0, 0, kGUIClipGLWidth, kGUIClipGLHeight);
    // Cleared to transparent black, so a pixel the clip rejects reads back as four zeros.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    // A source alpha of 0 leaves the cleared pixel as it is and an alpha of 1 replaces it, so the
    // target has no in-between values.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // _MainTex white; the clip texture 16 x 16, opaque inside a transparent
    // border, point-sampled and clamped, as GetGUIClipTexture makes it.
    glGenTextures(2, textures);
    const uint8_t white[4] = {255, 255, 255, 255};
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    uint8_t clipPixels[16 * 16];
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            clipPixels[y * 16 + x] = (x == 0 || y == 0 || x == 15 || y == 15) ? 0 : 255;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 16, 16, 0, GL_ALPHA, GL_UNSIGNED_BYTE, clipPixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Position (4), colour (4, halved: full intensity), uv (2).
    const float x0 = -20.0f, y0 = -20.0f, x1 = 200.0f, y1 = 200.0f;
    // Two triangles. For an area with its origin at (-2, 10), as in the test below, they span
    // screen x -22 to 198 and y -10 to 210 and so cover the whole target. The edges of the ink
    // therefore come from the clip texture and not from the quad.
    const float corners[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
    float vertices[6][10];
    for (int v = 0; v < 6; ++v)
    {
        const float row[10] = {corners[v][0], corners[v][1], 0, 1, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
        std::copy(row, row + 10, vertices[v]);
    }
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
    for (GLuint location = 0; location < 3; ++location)
        glEnableVertexAttribArray(location);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(vertices[0]), nullptr);
    // Byte offsets into a row of ten floats: the colour follows 4 floats, 16 bytes, and the uv
    // follows 8 floats, 32 bytes.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(vertices[0]), reinterpret_cast<const void*>(16));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(vertices[0]), reinterpret_cast<const void*>(32));

    // Must precede the glUniform calls, which write to the program in use.
    glUseProgram(program);
    const Matrix4x4f identity = Matrix4x4f().SetIdentity();
    const Matrix4x4f projection =
        ComputeGUIClipProjection(entry, guiMatrix, float(kGUIClipGLWidth), float(kGUIClipGLHeight), 1.0f);
    Matrix4x4f clipMatrix;
    if (!ComputeGUIClipTextureMatrix(visible, clipMatrix))
        failure += "empty visible rectangle";
    // Each matrix is sent as an array of four vec4. A name the program does not have gives
    // location -1, which GL ignores without an error, so a misspelt name shows up as wrong pixels.
    glUniform4fv(glGetUniformLocation(program, "hlslcc_mtx4x4dorod_ObjectToWorld"), 4, identity.GetPtr());
    glUniform4fv(glGetUniformLocation(program, "hlslcc_mtx4x4dorod_MatrixVP"), 4, projection.GetPtr());
    glUniform4fv(glGetUniformLocation(program, "hlslcc_mtx4x4dorod_GUIClipTextureMatrix"), 4, clipMatrix.GetPtr());
    // The sampler values are the texture units chosen above: 0 for the white texture, 1 for the
    // clip texture.
    glUniform1i(glGetUniformLocation(program, "_MainTex"), 0);
    glUniform1i(glGetUniformLocation(program, "_GUIClipTexture"), 1);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    std::vector<uint8_t> pixels(size_t(kGUIClipGLWidth) * kGUIClipGLHeight * 4);
    // Reads from the bound framebuffer, so it has to come before the clean-up below. The call
    // waits until the drawing is finished.
    glReadPixels(0, 0, kGUIClipGLWidth, kGUIClipGLHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (glGetError() != GL_NO_ERROR)
        failure += "GL error";

    // The test draws twice in one context, so the attribute arrays, program, blending and
    // framebuffer binding are put back before the next draw.
    for (GLuint location = 0; location < 3; ++location)
        glDisableVertexAttribArray(location);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glDeleteBuffers(1, &buffer);
    glDeleteTextures(2, textures);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &color);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return pixels;
}
} // namespace

TEST_F(GUIClipGLTest, InkShowsExactlyInsideTheVisibleRectangle)
{
    // A screen area (8, 4, 40, 20) and inside it a window pushed partly off
    // its left edge, scrolled: the visible part is screen x 8 to 30, y 10 to
    // 24 (worked by hand: the window spans x -2 to 30 and y 10 to 34).
    GUIClipState clip;
    GUIEvent event(0);
    event.SetType(8);
    clip.BeginOnGUI(event);
    Vector2f scroll(0.0f, 0.0f);
    clip.Push(event, Rectf(8.0f, 4.0f, 40.0f, 20.0f), scroll, Vector2f(0.0f, 0.0f));
    Vector2f windowScroll(0.0f, 0.0f);
    // The window's left edge falls at 8 - 10 = -2 and is cut to 8, which turns windowScroll into
    // (-10, 0). The entry becomes (8, 10, 22, 14) on the screen, and its visible rectangle is (10,
    // 0, 22, 14) in local coordinates.
    clip.Push(event, Rectf(-10.0f, 6.0f, 32.0f, 24.0f), windowScroll, Vector2f(0.0f, 0.0f));
    // Written as numbers and not read from the clip state, so an error in Push cannot move the
    // expectation along with the result. Right and bottom are exclusive.
    const int left = 8, right = 30, top = 10, bottom = 24;

    std::string failure;
    const std::vector<uint8_t> first = DrawGUIClipQuad(clip.GetTop(), clip.GetMatrix(), clip.GetVisibleRect(), failure);
    ASSERT_EQ(failure, "");
    // Must be an ASSERT, since the loop below indexes the pixels without checking.
    ASSERT_EQ(first.size(), size_t(kGUIClipGLWidth) * kGUIClipGLHeight * 4);
    int ink = 0;
    for (int row = 0; row < kGUIClipGLHeight; ++row)
    {
        // Read back bottom row first; GUI y runs downwards from the top.
        const int y = kGUIClipGLHeight - 1 - row;
        for (int x = 0; x < kGUIClipGLWidth; ++x)
        {
            const uint8_t* p = &first[(size_t(row) * kGUIClipGLWidth + size_t(x)) * 4];
            const bool inside = x >= left && x < right && y >= top && y < bottom;
            if (inside)
            {
                EXPECT_EQ(int(p[0]), 255) << x << ", " << y;
                EXPECT_EQ(int(p[3]), 255) << x << ", " << y;
                ++ink;
            }
            else
                EXPECT_EQ(int(p[0]) + int(p[1]) + int(p[2]) + int(p[3]), 0) << x << ", " << y;
        }
    }
    // Shows that the whole 22 by 14 area, 308 pixels, lies on the target and was visited by the
    // loop.
    EXPECT_EQ(ink, (right - left) * (bottom - top));

    // The same frame again is byte-identical.
    const std::vector<uint8_t> second =
        DrawGUIClipQuad(clip.GetTop(), clip.GetMatrix(), clip.GetVisibleRect(), failure);
    // The second draw builds its GL objects afresh, so a difference here would point to state left
    // behind by the first.
    EXPECT_EQ(first, second);
}
