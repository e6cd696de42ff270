/*
 * Checks shader and program handling and the texture blitter against a live GL context, looking
 * both at the wrapper's mirror m_State and at GL's own answers. The fixtures build on
 * ProgramTestGLES, which supplies m_Api, m_Device, m_Bindings and the texture and target helpers;
 * the source-building and region tests need no fixture. Some tests swap in a function table that
 * counts calls or injects faults, and those that count put the real table back afterwards. The
 * pixel tests follow one path: make a texture and a target, Init, blit, then compare the pixels
 * read back.
 */
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"

#include "Runtime/GfxDevice/opengles/FunctionTableTestingGLES.h"
#include "Runtime/GfxDevice/opengles/ProgramSeamsGLES.h"
#include "Runtime/GfxDevice/opengles/Testing/ProgramTestingGLES.h"
#include "Runtime/GfxDevice/opengles/TextureBlitterGLES.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
const GLuint kNoNameShaderTestGLES = 0xFFFFFFFFu;

const char* const kGoodVertexShaderTest = "#version 300 es\nin vec4 p;\nvoid main() { gl_Position = p; }\n";
const char* const kGoodFragmentShaderTest =
    "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
// The compile test searches the driver's log for the name undeclared, so renaming the variable
// here breaks that check.
const char* const kBrokenFragmentShaderTest = "#version 300 es\nvoid main() { undeclared = 1; }\n";

class ShaderOperationsGLESTest : public ProgramTestGLES
{
};

// The good vertex shader passes the check and keeps its name; the broken fragment shader must lose
// its name and leave the driver's text on the console.
TEST_F(ShaderOperationsGLESTest, AFailedCompilePrintsTheDriverLogAndComesBackWithoutAName)
{
    CallWrapperGLES& api = *m_Api;
    GLuint good = api.CompileShader(0, kGoodVertexShaderTest);
    EXPECT_TRUE(api.CheckShaderCompiled(good));
    EXPECT_NE(good, kNoNameShaderTestGLES);
    api.DeleteShader(good);
    EXPECT_EQ(good, kNoNameShaderTestGLES);
    api.DeleteShader(good); // a second delete is ignored

    ConsoleCaptureGLES console;
    LogCapture log;
    GLuint broken = api.CompileShader(4, kBrokenFragmentShaderTest);
    EXPECT_FALSE(api.CheckShaderCompiled(broken));
    EXPECT_EQ(broken, kNoNameShaderTestGLES);
    ASSERT_FALSE(console.lines.empty());
    EXPECT_TRUE(console.Contains("undeclared")) << console.lines[0];
    // The first newline must be the last character, which shows that a log of several lines was
    // split before printing.
    for (const std::string& line : console.lines)
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "one log line per print";
    // The driver's text goes through ConsolePrintf, so the log capture stays empty when there is
    // an info log.
    EXPECT_EQ(log.Count(), 0u);

    // Stage 6 is one past the last entry of the stage table.
    EXPECT_EQ(api.CompileShader(6, kGoodVertexShaderTest), 0u);
}

TEST_F(ShaderOperationsGLESTest, EmptyInfoLogsGiveTheNoLogMessages)
{
    CallWrapperGLES& api = *m_Api;
    FaultFunctionTableGLES fault(api.gl);
    // With the info logs reported as empty, both checks have to take their no-log branch.
    fault.SetEmptyInfoLogs();
    api.SetFunctionTable(fault.Table());
    LogCapture log;
    GLuint broken = api.CompileShader(4, kBrokenFragmentShaderTest);
    EXPECT_FALSE(api.CheckShaderCompiled(broken));
    EXPECT_EQ(broken, kNoNameShaderTestGLES);
    EXPECT_EQ(log.Count(LogType_Error, "GLSL compilation failed, no infolog provided"), 1u);

    // Five zeros attach nothing, so the program has no stage to link and the check is expected to
    // fail.
    GLuint program = api.CreateProgram(0, 0, 0, 0, 0);
    api.LinkProgram(program);
    EXPECT_FALSE(api.CheckProgramLinked(program));
    EXPECT_EQ(program, kNoNameShaderTestGLES);
    EXPECT_EQ(log.Count(LogType_Error, "-------- GLSL link failed, no info log provided."), 1u);
}

TEST_F(ShaderOperationsGLESTest, AFailedLinkOfTheCurrentProgramUnbindsItBeforeDeletion)
{
    CallWrapperGLES& api = *m_Api;
    // v is a vec2 here and a vec3 in the fragment shader: each stage compiles by itself, and the
    // mismatch shows only at link time.
    GLuint vertex = api.CompileShader(0, "#version 300 es\nout vec2 v;\nvoid main() { v = vec2(0.0); gl_Position = vec4(0.0); }\n");
    GLuint fragment = api.CompileShader(
        4, "#version 300 es\nprecision mediump float;\nin vec3 v;\nout vec4 c;\nvoid main() { c = vec4(v, 1.0); }\n");
    ASSERT_TRUE(api.CheckShaderCompiled(vertex));
    ASSERT_TRUE(api.CheckShaderCompiled(fragment));
    GLuint program = api.CreateProgram(vertex, 0, 0, 0, fragment);
    GLint attached = 0;
    glGetProgramiv(program, GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 2);
    api.LinkProgram(program);
    // Passing true sets the mirror's tessellation flag as well, so the test can see that deletion
    // clears both fields.
    api.UseProgram(program, true);

    LogCapture log;
    // CheckProgramLinked overwrites program with 0xFFFFFFFF, so the name is kept here for the
    // glIsProgram query.
    const GLuint failed = program;
    EXPECT_FALSE(api.CheckProgramLinked(program));
    EXPECT_EQ(program, kNoNameShaderTestGLES);
    EXPECT_TRUE(log.Contains(LogType_Error, "-------- GLSL link error: "));
    EXPECT_EQ(api.m_State.program, 0u);
    EXPECT_FALSE(api.m_State.programHasTessellation);
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0) << "a current program would only be flagged for deletion";
    EXPECT_EQ(glIsProgram(failed), GL_FALSE);
    api.DeleteShader(vertex);
    api.DeleteShader(fragment);
}

TEST_F(ShaderOperationsGLESTest, AComputeProgramIsLinkedByItsCreation)
{
    CallWrapperGLES& api = *m_Api;
    GLuint compute = api.CompileShader(5, "#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() {}\n");
    ASSERT_TRUE(api.CheckShaderCompiled(compute));
    // There is no LinkProgram call here: CreateComputeProgram has already linked, so the status
    // can be checked at once.
    GLuint program = api.CreateComputeProgram(compute);
    EXPECT_TRUE(api.CheckProgramLinked(program));
    api.DeleteProgram(program);
    api.DeleteShader(compute);
}

TEST(TextureBlitterGLESSources, FollowTheContextLevel)
{
    struct Case
    {
        int level;
        const char* versionLine;
        bool legacy;
    };
    // The ES 2.0 sources start with a bare newline instead of a version directive, and are the one
    // case expected to use the attribute and gl_FragColor forms.
    for (const Case& c : {Case{kContextLevelES20, "\n", true}, Case{kContextLevelES30, "#version 300 es\n", false},
                          Case{kContextLevelES31AEP, "#version 300 es\n", false},
                          Case{kContextLevelGL45, "#version 150\n", false}})
    {
        SCOPED_TRACE(c.level);
        core::string vertex, fragment;
        TextureBlitterGLES::BuildSources(c.level, false, false, vertex, fragment);
        const std::string v = vertex.c_str(), f = fragment.c_str();
        // rfind with position 0 can match only at the start of the text, so this is a starts-with
        // test.
        EXPECT_EQ(v.rfind(c.versionLine, 0), 0u);
        EXPECT_EQ(f.rfind(c.versionLine, 0), 0u);
        // Comparing the search result with c.legacy checks both directions: the define must be
        // there for ES 2.0 and absent for the other levels.
        EXPECT_EQ(v.find("#define ATTRIBUTE_IN attribute") != std::string::npos, c.legacy);
        EXPECT_EQ(f.find("#define FRAG_COLOR gl_FragColor") != std::string::npos, c.legacy);
        EXPECT_EQ(f.find("out vec4 fragColor") == std::string::npos, c.legacy);
        EXPECT_NE(f.find("FRAG_COLOR = vec4(c.rgb, 1.0);"), std::string::npos);
    }
    core::string vertex, fragment;
    // With both flags on, the colour goes through LinearToSRGB while the source alpha is passed on
    // unconverted.
    TextureBlitterGLES::BuildSources(kContextLevelES30, true, true, vertex, fragment);
    EXPECT_NE(std::string(fragment.c_str()).find("FRAG_COLOR = vec4(LinearToSRGB(c.rgb), c.a);"), std::string::npos);
    EXPECT_NE(std::string(fragment.c_str()).find("vec3 LinearToSRGB(vec3 c)"), std::string::npos);
}

TEST(TextureBlitterGLESRegion, OffsetAndScaleAreTheRegionOverTheSourceSize)
{
    float uv[4];
    // The offsets are 128 / 512 = 0.25 and 64 / 256 = 0.25, the scales 256 / 512 = 0.5 and 128 /
    // 256 = 0.5.
    TextureBlitterGLES::RegionOffsetAndScale(512, 256, 128, 64, 256, 128, uv);
    EXPECT_FLOAT_EQ(uv[0], 0.25f);
    EXPECT_FLOAT_EQ(uv[1], 0.25f);
    EXPECT_FLOAT_EQ(uv[2], 0.5f);
    EXPECT_FLOAT_EQ(uv[3], 0.5f);
    // A source size of 0 must give zeros; an infinity or NaN from a division by zero would make
    // the sum differ from 0.
    TextureBlitterGLES::RegionOffsetAndScale(0, 0, 1, 1, 1, 1, uv);
    EXPECT_EQ(uv[0] + uv[1] + uv[2] + uv[3], 0.0f);
}

class TextureBlitterGLESTest : public ProgramTestGLES
{
protected:
    // The blitter releases its program and buffers before the base class's TearDown runs, while
    // m_Api can still be used.
    void TearDown() override
    {
        m_Blitter.Destroy();
        ProgramTestGLES::TearDown();
    }
    TextureBlitterGLES m_Blitter;
};

TEST_F(TextureBlitterGLESTest, PointSampledBlitGivesTheTexels)
{
    // Four RGBA texels with different alpha values, so that a lost alpha or a swapped texel
    // changes the comparison.
    const uint8_t texels[16] = {255, 0, 0, 10, 0, 255, 0, 20, 0, 0, 255, 30, 255, 255, 255, 40};
    const GLuint texture = MakeTexture(2, 2, texels);
    MakeTarget(2, 2);
    ASSERT_TRUE(m_Blitter.Init(*m_Device, true, false));
    m_Blitter.BlitFull(*m_Device, texture, GL_TEXTURE_2D);
    EXPECT_EQ(ReadPixels(), std::vector<uint8_t>(texels, texels + 16));
    EXPECT_EQ(m_Api->m_State.program, m_Blitter.GetProgram());

    // A later Init keeps the first program (alpha kept, no sRGB).
    const GLuint program = m_Blitter.GetProgram();
    // The flags are the opposite of the first call's, so a rebuilt program would show as a new
    // name or as alpha 255 in the second read-back.
    EXPECT_TRUE(m_Blitter.Init(*m_Device, false, true));
    EXPECT_EQ(m_Blitter.GetProgram(), program);
    m_Blitter.BlitFull(*m_Device, texture, GL_TEXTURE_2D);
    EXPECT_EQ(ReadPixels(), std::vector<uint8_t>(texels, texels + 16));
}

TEST_F(TextureBlitterGLESTest, ARepeatedBlitBindsOnlyWhatChanged)
{
    const uint8_t red[4] = {255, 0, 0, 255};
    const uint8_t green[4] = {0, 255, 0, 255};
    const GLuint first = MakeTexture(1, 1, red);
    const GLuint second = MakeTexture(1, 1, green);
    MakeTarget(1, 1);
    ASSERT_TRUE(m_Blitter.Init(*m_Device, true, false));
    // This first blit fills the mirror and the attribute records; the next one is measured against
    // them.
    m_Blitter.BlitFull(*m_Device, first, GL_TEXTURE_2D);

    const FunctionTableGLES real = m_Api->gl;
    CountingFunctionTableGLES counting(real);
    m_Api->SetFunctionTable(counting.Table());
    // Cleared beforehand, so that finding it set after the blit proves that BindProgramAndStage
    // ran even though glUseProgram was skipped.
    m_Bindings->stateChanged = false;
    m_Blitter.BlitFull(*m_Device, first, GL_TEXTURE_2D);
    EXPECT_EQ(ReadPixels(), std::vector<uint8_t>(red, red + 4));
    EXPECT_EQ(counting.Count(kGLESSlot_glUseProgram), 0u);
    EXPECT_EQ(counting.Count(kGLESSlot_glActiveTexture), 0u);
    EXPECT_EQ(counting.Count(kGLESSlot_glBindTexture), 0u);
    EXPECT_EQ(counting.Count(kGLESSlot_glEnableVertexAttribArray), 0u);
    EXPECT_EQ(counting.Count(kGLESSlot_glVertexAttribPointer), 0u);
    EXPECT_EQ(counting.Count(kGLESSlot_glBindBuffer), 2u) << "the index buffer, then 0 after the draw";
    EXPECT_EQ(counting.Count(kGLESSlot_glDrawElements), 1u);
    EXPECT_TRUE(m_Bindings->stateChanged) << "the program bind went through the device record";

    // Another texture on the unit is bound, and drawn.
    counting.Reset();
    // Only the texture name differs from the mirror now, so a single glBindTexture is expected and
    // the program stays as it is.
    m_Blitter.BlitFull(*m_Device, second, GL_TEXTURE_2D);
    EXPECT_EQ(counting.Count(kGLESSlot_glBindTexture), 1u);
    EXPECT_EQ(counting.Count(kGLESSlot_glUseProgram), 0u);
    EXPECT_EQ(m_Bindings->units[0].name, second);
    EXPECT_EQ(ReadPixels(), std::vector<uint8_t>(green, green + 4));
    // The real table goes back before counting leaves its scope.
    m_Api->SetFunctionTable(real);
}

// The buffer objects of the blitter: deleting one unbinds it wherever the
// mirror holds it, so that a buffer later given the same name is bound and
// pointed at afresh.
TEST_F(TextureBlitterGLESTest, ADeletedBufferLeavesNoBindingOrAttributeRecordBehind)
{
    CallWrapperGLES& api = *m_Api;
    const float data[4] = {1, 2, 3, 4};
    uint32_t buffer = api.CreateBufferObject(kBufferTargetArray, sizeof(data), data, GL_STATIC_DRAW);
    ASSERT_NE(buffer, 0u);
    const uint32_t name = buffer;
    // The buffer is placed in an attribute record, a uniform slot and the index binding, three
    // separate places that deletion has to clear.
    api.EnableVertexAttribute(0, buffer, 0, 4, 0, 0);
    api.BindUniformBuffer(5, buffer);
    api.BindIndexBuffer(buffer);
    api.DeleteBufferObject(buffer);
    EXPECT_EQ(buffer, 0xFFFFFFFFu);
    GLint bound = -1;
    // Asks GL itself, as the mirror alone could show 0 while the context still held the buffer.
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 5, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(api.m_State.uniformBuffers[5], 0u);
    EXPECT_EQ(api.m_State.buffers[kBufferTargetElementArray], 0u);
    EXPECT_EQ(api.m_State.attributes[0].buffer, 0u);

    uint32_t again = api.CreateBufferObject(kBufferTargetArray, sizeof(data), data, GL_STATIC_DRAW);
    const FunctionTableGLES real = api.gl;
    CountingFunctionTableGLES counting(real);
    api.SetFunctionTable(counting.Table());
    // Every argument but the buffer equals the earlier call. If GL reuses the name and the old
    // record had survived, the wrapper would take this for a repeat and skip the pointer call.
    api.EnableVertexAttribute(0, again, 0, 4, 0, 0);
    EXPECT_EQ(counting.Count(kGLESSlot_glVertexAttribPointer), 1u) << (again == name ? "the name was reused" : "");
    api.SetFunctionTable(real);
    GLint attributeBuffer = -1;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &attributeBuffer);
    EXPECT_EQ(attributeBuffer, GLint(again));
    api.DeleteBufferObject(again);
    // The first delete leaves no name behind, so the second must do nothing.
    api.DeleteBufferObject(again);
}

TEST_F(TextureBlitterGLESTest, WithoutKeepAlphaTheAlphaIsOne)
{
    // The source alpha of 7 is far from 255, so keeping it by mistake would show.
    const uint8_t texels[4] = {100, 150, 200, 7};
    const GLuint texture = MakeTexture(1, 1, texels);
    MakeTarget(1, 1);
    ASSERT_TRUE(m_Blitter.Init(*m_Device, false, false));
    m_Blitter.BlitFull(*m_Device, texture, GL_TEXTURE_2D);
    EXPECT_EQ(ReadPixels(), (std::vector<uint8_t>{100, 150, 200, 255}));
}

TEST_F(TextureBlitterGLESTest, ABilinearSampleAtTheMidpointIsTheMeanOfTheTexels)
{
    // One pixel samples u = 0.5, half-way between the centres of the texels.
    const uint8_t texels[8] = {0, 40, 200, 255, 200, 120, 0, 255};
    const GLuint texture = MakeTexture(2, 1, texels, GL_LINEAR);
    MakeTarget(1, 1);
    ASSERT_TRUE(m_Blitter.Init(*m_Device, true, false));
    m_Blitter.BlitFull(*m_Device, texture, GL_TEXTURE_2D);
    const std::vector<uint8_t> pixel = ReadPixels();
    // The means are (0 + 200) / 2 = 100, (40 + 120) / 2 = 80 and (200 + 0) / 2 = 100; a difference
    // of 1 is allowed for the driver's rounding.
    const int expected[4] = {100, 80, 100, 255};
    for (int i = 0; i < 4; ++i)
        EXPECT_LE(std::abs(int(pixel[size_t(i)]) - expected[i]), 1) << i;
}

TEST_F(TextureBlitterGLESTest, BlitRegionDrawsTheRegionIntoTheDestinationAndRestoresViewportAndScissor)
{
    // 4 x 1 source; its texels 2 and 3 go to pixels 2 and 3 of row 1.
    const uint8_t texels[16] = {10, 0, 0, 255, 20, 0, 0, 255, 30, 0, 0, 255, 40, 0, 0, 255};
    const GLuint texture = MakeTexture(4, 1, texels);
    MakeTarget(4, 2);
    ASSERT_TRUE(m_Blitter.Init(*m_Device, true, false));
    RectInt scissor;
    scissor.x = 0;
    scissor.y = 0;
    // A 1 x 1 scissor at the origin would cut away the whole destination if it stayed on during
    // the draw.
    scissor.width = 1;
    scissor.height = 1;
    m_Device->SetScissorRect(scissor);
    const RectInt viewport = m_Device->GetViewport();

    RectInt destination;
    destination.x = 2;
    destination.y = 1;
    destination.width = 2;
    destination.height = 1;
    m_Blitter.BlitRegion(*m_Device, 4, 1, texture, GL_TEXTURE_2D, 2, 0, 2, 1, destination);
    const std::vector<uint8_t> pixels = ReadPixels();
    std::vector<uint8_t> expected(32, 0);
    // Pixel (2, 1) of the 4-wide target starts at byte (1 * 4 + 2) * 4 = 24 and pixel (3, 1) at
    // 28; their alpha bytes are 27 and 31.
    expected[24] = 30;
    expected[27] = 255;
    expected[28] = 40;
    expected[31] = 255;
    EXPECT_EQ(pixels, expected) << "the scissor is off for the draw, the destination is the viewport";

    EXPECT_EQ(m_Device->GetViewport(), viewport);
    EXPECT_TRUE(m_Device->IsScissorEnabled());
    EXPECT_EQ(m_Device->GetScissorRect(), scissor);
    GLint glViewportNow[4] = {};
    // The device's record could be right while GL still has the 2 x 1 viewport, so the width is
    // read from GL too.
    glGetIntegerv(GL_VIEWPORT, glViewportNow);
    EXPECT_EQ(glViewportNow[2], 4);
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_TRUE);
}

// The ES 2.0 sources (attribute, varying, gl_FragColor) build and blit too.
class TextureBlitterES20GLESTest : public TextureBlitterGLESTest
{
protected:
    int Level() const override { return kContextLevelES20; }
};

TEST_F(TextureBlitterES20GLESTest, TheLegacySourcesBlitTheTexels)
{
    const uint8_t texels[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    const GLuint texture = MakeTexture(2, 1, texels);
    MakeTarget(2, 1);
    ASSERT_TRUE(m_Blitter.Init(*m_Device, true, false));
    m_Blitter.BlitFull(*m_Device, texture, GL_TEXTURE_2D);
    EXPECT_EQ(ReadPixels(), std::vector<uint8_t>(texels, texels + 8));
}

// A glShaderSource that hands the driver a text that does not compile.
decltype(&::glShaderSource) s_RealShaderSourceBlitTest = nullptr;
// Ignores the caller's text and passes its own. The table holds plain function pointers, so the
// real entry point has to be reached through a static that the test fills first.
void BrokenShaderSourceBlitTest(GLuint shader, GLsizei, const GLchar* const*, const GLint*)
{
    const char* broken = "#version 300 es\nvoid main() { broken }\n";
    s_RealShaderSourceBlitTest(shader, 1, &broken, nullptr);
}

TEST_F(TextureBlitterGLESTest, InitAnswersFalseWithTheLogWhenTheProgramDoesNotCompile)
{
    const FunctionTableGLES real = m_Api->gl;
    FunctionTableGLES broken = real;
    s_RealShaderSourceBlitTest = real.glShaderSource;
    broken.glShaderSource = BrokenShaderSourceBlitTest;
    m_Api->SetFunctionTable(broken);
    {
        // The captures live in their own scope, so they end before the later Init that is expected
        // to succeed.
        ConsoleCaptureGLES console;
        LogCapture log;
        EXPECT_FALSE(m_Blitter.Init(*m_Device, true, false));
        EXPECT_FALSE(console.lines.empty()) << "the driver's compile log";
        EXPECT_TRUE(log.Contains(LogType_Error, "does not compile"));
    }
    EXPECT_EQ(m_Blitter.GetProgram(), 0u);
    // Nothing was kept: a blit does nothing, and a later Init builds it.
    CountingFunctionTableGLES counting(real);
    m_Api->SetFunctionTable(counting.Table());
    const float full[4] = {0, 0, 1, 1};
    m_Blitter.Blit(*m_Device, 0, GL_TEXTURE_2D, full);
    // No GL call at all may be made, not even a bind, when there is no program.
    EXPECT_EQ(counting.Total(), 0u);
    m_Api->SetFunctionTable(real);
    EXPECT_TRUE(m_Blitter.Init(*m_Device, true, false));
    EXPECT_NE(m_Blitter.GetProgram(), 0u);
}

TEST_F(TextureBlitterGLESTest, DestroyDeletesTheProgramAndBuffers)
{
    ASSERT_TRUE(m_Blitter.Init(*m_Device, true, false));
    const GLuint program = m_Blitter.GetProgram();
    // The program is made current so that Destroy has to unbind it; otherwise GL would keep it
    // alive and glIsProgram would still answer true.
    m_Api->UseProgram(program, false);
    m_Blitter.Destroy();
    EXPECT_EQ(m_Blitter.GetProgram(), 0u);
    EXPECT_EQ(glIsProgram(program), GL_FALSE);
    EXPECT_EQ(m_Api->m_State.program, 0u);
    // A second Destroy, with nothing left to delete, has to be harmless, because TearDown calls it
    // once more.
    m_Blitter.Destroy();
}
} // namespace
