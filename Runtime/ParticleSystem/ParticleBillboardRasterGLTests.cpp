// Billboards of the engine drawn on Mesa's OpenGL ES: four particles, each
// its own colour (one half transparent), built by the billboard routine with
// the shared quad index list, drawn into a 64 x 64 target with alpha
// blending and read back. Each pixel whose centre lies inside a particle's
// square (one unit a pixel, whole-unit edges) has its colour blended over
// the clear colour in 8 bits (within 1); every other pixel the clear colour.
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"

#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The 32 in the vertex shader and in the pixel check is half of this, so all three must change
// together.
constexpr int kSize = 64;

// Dividing by 32 maps -32..32 onto clip space, making one unit one pixel: x = -16 becomes -0.5,
// which the viewport puts at pixel edge 16.
const char* const kVertexSource = "#version 300 es\n"
                                  "in vec3 position;\n"
                                  "in vec4 color;\n"
                                  "out vec4 vColor;\n"
                                  "void main() { vColor = color; gl_Position = vec4(position.xy / 32.0, 0.0, 1.0); }\n";
const char* const kFragmentSource = "#version 300 es\n"
                                    "precision mediump float;\n"
                                    "in vec4 vColor;\n"
                                    "out vec4 result;\n"
                                    "void main() { result = vColor; }\n";

// Uses EXPECT because ASSERT can't be used in a function that returns a value. A failed compile is
// recorded and the shader name still returned; the caller deletes it.
GLuint Compile(GLenum stage, const char* source)
{
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_EQ(ok, GL_TRUE);
    return shader;
}

// Centre and full edge length of a square, in pixels from the middle of the target.
struct Placed
{
    float x, y, size;
    ColorRGBA32 color;
};

// The half sizes 4, 5, 3 and 6 are whole, so edges fall between pixel centres. The squares don't
// overlap and lie inside the target, which the coverage total at the end relies on.
const Placed kParticles[4] = {{-16, -16, 8, {255, 0, 0, 255}},
                              {10, -12, 10, {0, 255, 0, 255}},
                              {-10, 14, 6, {0, 0, 255, 255}},
                              {15, 15, 12, {255, 255, 255, 128}}};
const uint8_t kClear[4] = {51, 102, 153, 255};

class ParticleBillboardRasterGLTest : public GLESTestContext
{
};

TEST_F(ParticleBillboardRasterGLTest, FourParticlesCoverTheirSquaresInTheirColours)
{
    ParticleSystemModules* modules = nullptr;
    ParticleSystemParticles* particles = nullptr;
    CreateParticleSystemData(modules, particles);
    particles->SetSize(4);
    for (size_t i = 0; i < 4; ++i)
    {
        const Placed& p = kParticles[i];
        const float position[3] = {p.x, p.y, 0.0f};
        for (int k = 0; k < 3; ++k)
        {
            // Particle data is held as one array per axis, so each component is written
            // separately.
            particles->position[k][i] = position[k];
            particles->velocity[k][i] = 0.0f;
            particles->animatedVelocity[k][i] = 0.0f;
        }
        particles->startSize[0][i] = p.size;
        // No rotation keeps the quads aligned with the pixel grid, as the inside test below
        // expects.
        particles->rotation[2][i] = 0.0f;
        particles->color[i] = p.color;
        particles->randomSeed[i] = uint32_t(i);
        particles->agePercent[i] = 10.0f;
        particles->invStartLifetime[i] = 1.0f;
    }
    ParticleGeometryJobData record = ParticleGeometryJobData();
    // With identity matrices, simulation, world and camera space coincide, so the positions above
    // are also the coordinates that get drawn.
    record.worldToCamera = record.cameraToWorld = record.simulationToWorld = Matrix4x4f::identity;
    record.simulationToCamera = record.systemRotation = Matrix4x4f::identity;
    record.viewDepthRow[2] = 1.0f;
    record.sizeLimits[3] = -1.0f;
    record.emitterScale = Vector3f(1, 1, 1);
    record.sheetFlags = 1u | (1u << kParticleSheetTilesYShift);
    record.settings.renderAlignment = kParticleAlignWorld;
    record.particles = particles;
    record.modules = modules;
    ColorRGBA32 colors[4];
    ParticleGeometryScratch scratch;
    scratch.count = scratch.padded = 4;
    // The scratch only points at this local array, so colors must stay alive until the quads are
    // built.
    scratch.colors = colors;
    SetupParticleGeometryJob(record, scratch);
    // Four particles with four corners each, at 36 bytes a vertex; the same 36 is the stride given
    // to the attributes below.
    std::vector<uint8_t> vertices(16 * 36);
    BuildBillboardQuads(vertices.data(), record, scratch);
    // Six indices a particle, for two triangles that share corners.
    std::vector<uint16_t> indices(4 * 6);
    FillParticleQuadIndices(indices.data(), uint32_t(indices.size()));
    // The vertex bytes are complete by now, and record still points at the released data, so it
    // must not be used past here.
    ReleaseParticleSystemData(modules, particles);

    GLuint framebuffer = 0, renderbuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // Eight bits a channel, so blending results are rounded to the same steps that the expected
    // values use.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, kSize, kSize);
    glClearColor(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    GLuint program = glCreateProgram();
    const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexSource);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentSource);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute locations take effect only at link time, so both bindings must precede
    // glLinkProgram; 0 and 1 are the slots enabled below.
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "color");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_EQ(linked, GL_TRUE);
    glUseProgram(program);
    GLuint vao = 0, buffers[2] = {};
    glGenVertexArrays(1, &vao);
    // Bound before the buffers because the vertex array object records the index buffer binding
    // and the attribute pointers.
    glBindVertexArray(vao);
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size()), vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 36, nullptr);
    // The colour is four bytes at offset 24, normalized so that 255 reaches the shader as 1.0.
    // Bytes 12 to 23 of each vertex are not read.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 36, reinterpret_cast<const void*>(24));
    glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    // Rows arrive bottom first, matching y pointing up, so row 0 is y = -31.5. A row is 256 bytes,
    // which needs no padding at the default pack alignment.
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL errors stay pending until queried, so this also catches one raised by an earlier call in
    // the test.
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    std::string mismatches;
    int covered = 0;
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col)
        {
            // Pixel centre in particle units: column 12 gives -19.5, inside the red square's -20
            // to -12, while column 11 gives -20.5 and is outside.
            const float cx = float(col) + 0.5f - 32.0f, cy = float(row) + 0.5f - 32.0f;
            int expected[3] = {kClear[0], kClear[1], kClear[2]};
            for (const Placed& p : kParticles)
            {
                const float h = p.size * 0.5f;
                // Strict comparisons are enough, since centres end in .5 and edges are whole, so
                // the two are never equal.
                if (cx > p.x - h && cx < p.x + h && cy > p.y - h && cy < p.y + h)
                {
                    const uint8_t c[3] = {p.color.r, p.color.g, p.color.b};
                    // The same blend as the GL function set above. For white at alpha 128 over the
                    // clear colour, red is (255 * 128 + 51 * 127) / 255 = 153.4, so 153.
                    for (int k = 0; k < 3; ++k)
                        expected[k] = int(std::lround((c[k] * p.color.a + expected[k] * (255 - p.color.a)) / 255.0));
                    ++covered;
                }
            }
            const uint8_t* got = &pixels[(size_t(row) * kSize + size_t(col)) * 4];
            // Alpha is not compared. The break lists a pixel once even if several channels differ.
            for (int k = 0; k < 3; ++k)
                if (std::abs(int(got[k]) - expected[k]) > 1)
                {
                    mismatches += " (" + std::to_string(col) + ", " + std::to_string(row) + ")";
                    break;
                }
        }
    EXPECT_TRUE(mismatches.empty()) << "pixels unlike the squares:" << mismatches;
    // Counted from the expected squares, not from the image: 64 + 100 + 36 + 144 = 344. It shows
    // that the comparison really visited every covered pixel.
    EXPECT_EQ(covered, 8 * 8 + 10 * 10 + 6 * 6 + 12 * 12);

    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao);
    // A shader still attached is only marked here and is freed once the program holding it goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    glDeleteProgram(program);
    glDeleteRenderbuffers(1, &renderbuffer);
    glDeleteFramebuffers(1, &framebuffer);
}
} // namespace
