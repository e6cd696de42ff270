/*
 * Checks the GLES wrapper's texture work against a live GL context: format tables, storage,
 * uploads, sampling, copies, deletion, sparse textures and refused arguments. The fixture
 * initialises a wrapper and keeps a copy of its loaded function table. Tests then install
 * counting, recording or fake tables built from that copy, to see which GL calls the wrapper
 * makes. Results are read back with raw GL, so the wrapper's mirrored state is compared with the
 * driver instead of with itself. Tests edit the shared capability record to steer the wrapper. It
 * is saved after the context is set up and put back in teardown.
 */
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"

#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/FormatTableGLES.h"
#include "Runtime/GfxDevice/opengles/FunctionTableTestingGLES.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
// One RGBA texel in the byte order of GL_RGBA with GL_UNSIGNED_BYTE. A vector of these is
// contiguous at 4 bytes a texel, so its data goes straight into uploads and comes straight out of
// glReadPixels.
typedef std::array<uint8_t, 4> TexelGLES;

// Asks GL itself, not the wrapper's mirror. A query that raises an error writes nothing, so -1
// comes back and can be told from a real 0.
GLint TexturesGetInteger(GLenum parameter)
{
    GLint value = -1;
    glGetIntegerv(parameter, &value);
    return value;
}

// GL may hold more than one error flag and each glGetError call clears just one, so a single call
// is not enough to start from a clean state.
void DrainTexturesErrors()
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

// The tolerance is inclusive and applies to each channel on its own: with tolerance 1, 99 matches
// 100 but 98 does not. The tests use it where filtering or decoding may round differently.
bool TexelNear(const TexelGLES& a, const TexelGLES& b, int tolerance)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])) > tolerance)
            return false;
    return true;
}

// Goes through std::to_string because a uint8_t sent to a stream prints as a character, which
// would make failure messages unreadable.
std::string TexelText(const TexelGLES& t)
{
    return std::to_string(t[0]) + "," + std::to_string(t[1]) + "," + std::to_string(t[2]) + "," +
           std::to_string(t[3]);
}

// Reads a level (and layer, for 3D and array textures; attachTarget is the
// face target for cube maps) back through a framebuffer, with raw GL so
// that the wrapper's mirror plays no part in the oracle.
std::vector<TexelGLES> ReadTexturesLevel(GLuint texture, GLenum attachTarget, int level, int layer, int width,
                                         int height)
{
    // A temporary framebuffer is made for each read. Binding 0 at the end is not a restore: a
    // caller that had its own framebuffer bound must bind it again.
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // A layer of 0 or more attaches by layer and ignores attachTarget, so such callers pass 0 for
    // it. A layer of -1 selects the 2D path, for plain 2D textures and single cube faces.
    if (layer >= 0)
        glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture, level, layer);
    else
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, attachTarget, texture, level);
    // Zero-filled so that a read that fails compares as transparent black and not as leftover
    // memory.
    std::vector<TexelGLES> texels(static_cast<size_t>(width * height), TexelGLES{0, 0, 0, 0});
    // EXPECT and not ASSERT, because gtest's fatal assertions need a function returning void.
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // RGBA rows are multiples of 4 bytes, so the default pack alignment adds no padding. Rows come
    // in the order they were uploaded, which lets callers compare directly with their source
    // vector.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return texels;
}

// A null length array tells GL that the source is null-terminated. A compile failure is recorded
// as a test failure but the shader name is still returned; the caller owns it and must delete it.
GLuint CompileTexturesShader(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_EQ(ok, GL_TRUE);
    return shader;
}

// One full-target triangle sampling unit 0 at the uniform coordinate.
const char* const kTexturesSampleVertex = "#version 300 es\n"
                                          "void main() {\n"
                                          "  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));\n"
                                          "  gl_Position = vec4(p, 0.0, 1.0);\n"
                                          "}\n";
// The coordinate is a uniform, so it does not change across the target and its derivatives are
// zero. Sampling therefore counts as magnification: level 0 is read with the magnification filter.
const char* const kTexturesSampleFragment = "#version 300 es\n"
                                            "precision highp float;\n"
                                            "uniform highp sampler2D u_Texture;\n"
                                            "uniform vec2 u_Coord;\n"
                                            "out vec4 o_Color;\n"
                                            "void main() { o_Color = texture(u_Texture, u_Coord); }\n";

// A wrapper at ES 3.1 on the fixture's context, with Mesa's capabilities as
// the detection found them, and the first reset done.
class TexturesGLESTest : public GLESTestContext
{
protected:
    // The order matters: the context must exist before the wrapper is initialised, and the
    // capability record is saved before a line below or a test changes it.
    void SetUp() override
    {
        GLESTestContext::SetUp();
        // A fatal failure in the base class returns only from that function, so it has to be
        // checked here before a context that may not exist is used.
        if (HasFatalFailure())
            return;
        m_SavedCaps = GetGraphicsCaps();
        int level = kContextLevelES31;
        api.Init(m_Context, level);
        // Several tests expect ES 3.1 features, so a wrapper that ended up at another level stops
        // the test here.
        ASSERT_EQ(level, kContextLevelES31);
        GraphicsCaps& caps = GetGraphicsCaps();
        // The unit count comes from the driver but is capped at 32, and must be in the record
        // before the reset below runs.
        caps.maxTexUnits = std::min<int>(TexturesGetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32);
        // The tests take immutable storage and the maximum mip level as given and switch them off
        // themselves to reach the other paths, so both must be there at the start.
        ASSERT_TRUE(caps.gles.hasTextureStorage);
        ASSERT_TRUE(caps.hasMipMaxLevel);
        // A copy of the table by value: replacing the wrapper's table later does not alter it, so
        // it can always be wrapped again or put back.
        m_Loaded = api.gl;
        api.ResetState({{0, api.GetCurrentContextId()}, {0, api.GetCurrentContextId()}});
        // Errors raised during setup would otherwise surface in the first glGetError check of a
        // test and be blamed on the wrong call.
        DrainTexturesErrors();
        // With alignment 1 rows have no padding, so tests can give byte counts as width x height x
        // texel size. The one test that sets another alignment puts 1 back.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    // The program is deleted before the base class teardown, while the context is still in use.
    // Restoring the capability record keeps one test's switches from leaking into the next.
    void TearDown() override
    {
        if (m_Program != 0)
            glDeleteProgram(m_Program);
        GetGraphicsCaps() = m_SavedCaps;
        GLESTestContext::TearDown();
    }

    // The format table again after a change of the capability record.
    void RebuildTables() { api.m_Translate->Build(GetGraphicsCaps(), api.GetLevel()); }

    // Fills level 0 only; further levels have storage but undefined contents until a test uploads
    // or generates them. An empty vector skips the upload. When data is given the format must take
    // 4 bytes a texel, since the size passed is the texel count times 4.
    uint32_t MakeTexture2D(int format, int mips, int width, int height, const std::vector<TexelGLES>& level0)
    {
        const uint32_t texture = api.CreateTexture(GL_TEXTURE_2D, format, mips, width, height, 1);
        EXPECT_NE(texture, 0u);
        if (!level0.empty())
            api.UploadTextureLevel(texture, GL_TEXTURE_2D, 0, format, 0, width, height, 1,
                                   static_cast<uint32_t>(level0.size() * 4), level0.data());
        return texture;
    }

    // Samples texture on unit 0 at (u, v) into a 1 x 1 target.
    TexelGLES Sample(uint32_t texture, float u, float v)
    {
        // The program is built on the first call and kept for the later samples of the same test;
        // TearDown deletes it.
        if (m_Program == 0)
        {
            m_Program = glCreateProgram();
            const GLuint vs = CompileTexturesShader(GL_VERTEX_SHADER, kTexturesSampleVertex);
            const GLuint fs = CompileTexturesShader(GL_FRAGMENT_SHADER, kTexturesSampleFragment);
            glAttachShader(m_Program, vs);
            glAttachShader(m_Program, fs);
            glLinkProgram(m_Program);
            // Deleting an attached shader only marks it. GL frees it when the program goes, so
            // nothing else has to remember the two names.
            glDeleteShader(vs);
            glDeleteShader(fs);
            GLint linked = 0;
            glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
            EXPECT_EQ(linked, GL_TRUE);
        }
        GLuint target = 0;
        glGenTextures(1, &target);
        // Setting up the target needs the active unit's 2D binding. It is saved and put back with
        // raw GL, so the wrapper's mirror of that unit stays true without being told.
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, target);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 1, 1);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        glViewport(0, 0, 1, 1);
        // The reset culls back faces with clockwise fronts.
        api.SetCullMode(0);
        // Bound through the wrapper so that its mirror follows. Unit 0 still holds the texture
        // when the function returns, and an earlier sampler object on unit 0 takes part in the
        // sampling.
        api.BindTexture(0, texture, GL_TEXTURE_2D);
        glUseProgram(m_Program);
        glUniform1i(glGetUniformLocation(m_Program, "u_Texture"), 0);
        glUniform2f(glGetUniformLocation(m_Program, "u_Coord"), u, v);
        // No vertex buffer is needed: vertex ids 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3),
        // a triangle that covers the whole viewport.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glUseProgram(0);
        TexelGLES texel{0, 0, 0, 0};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &target);
        return texel;
    }

    // Binds through the wrapper on the active unit, leaving the texture bound there, then asks GL
    // directly. The query does not pass through the wrapper's function table, so a counting table
    // does not see it.
    GLint TextureParameter(uint32_t texture, GLenum target, GLenum parameter)
    {
        api.BindTexture(api.m_State.activeTextureUnit, texture, target);
        GLint value = -1;
        glGetTexParameteriv(target, parameter, &value);
        return value;
    }

    // The tests also look into its state mirror, probe table and translation tables, not just its
    // results.
    CallWrapperGLES api;
    // The driver's functions as Init loaded them; the base for each counting, recording or fake
    // table.
    FunctionTableGLES m_Loaded;
    GraphicsCaps m_SavedCaps;
    // 0 until the first Sample call of the test.
    GLuint m_Program = 0;
};

// Each channel is 0 or 255, values that RGBA8 holds exactly, so uploads and nearest sampling can
// be compared for equality without a tolerance.
const TexelGLES kTexturesRed = {255, 0, 0, 255};
const TexelGLES kTexturesGreen = {0, 255, 0, 255};
const TexelGLES kTexturesBlue = {0, 0, 255, 255};
const TexelGLES kTexturesWhite = {255, 255, 255, 255};
} // namespace

// ---- Format table ------------------------------------------------------------

TEST(FormatTableGLESTest, RowsFollowTheLevelAndTheCapabilities)
{
    // The first five fields are what goes into the table build, the context level, three
    // capabilities and the format number; the last four are the row expected out of it.
    struct Case
    {
        int level;
        bool storage;
        bool swizzle;
        bool depth24;
        int format;
        uint32_t internalFormat;
        uint32_t externalFormat;
        uint32_t type;
        // 1 in the rows here whose format can use immutable storage, 0 in the others, including
        // formats with no GL form.
        uint32_t flags;
    };
    // Rows that differ in a single input show what it decides: format 88 falls from 24 to 16 bits
    // of depth without depth24, and format 8 keeps its formats but loses the flag without storage.
    // Half floats need a different type constant at ES 2.0 than at ES 3.0. Compressed rows have no
    // transfer format or type.
    const Case cases[] = {
        {kContextLevelES30, true, true, true, 8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1},
        {kContextLevelES30, false, true, true, 8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 0},
        // sRGB: sized formats but at ES 2.0 without storage.
        {kContextLevelES30, true, true, true, 4, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 1},
        {kContextLevelES20, false, false, false, 4, GL_SRGB_ALPHA_EXT, GL_RGBA, GL_UNSIGNED_BYTE, 0},
        {kContextLevelES20, true, false, false, 3, GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE, 1},
        {kContextLevelES20, false, false, false, 47, GL_RGB16F, GL_RGB, GL_HALF_FLOAT_OES, 0},
        {kContextLevelES30, true, true, true, 47, GL_RGB16F, GL_RGB, GL_HALF_FLOAT, 1},
        {kContextLevelES30, true, true, true, 37, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, 1},
        // Alpha: red with swizzle, else GL_ALPHA without storage.
        {kContextLevelES30, true, true, true, 61, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1},
        {kContextLevelES30, true, false, true, 61, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0},
        {kContextLevelES20, false, false, false, 66, GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0},
        {kContextLevelES20, true, false, false, 66, GL_BGRA8_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 1},
        {kContextLevelGL45, true, false, true, 66, GL_RGBA8, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 1},
        // Integer transfer formats for integer internal formats.
        {kContextLevelES30, true, true, true, 57, GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV, 1},
        {kContextLevelES30, true, true, true, 70, GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, 1},
        {kContextLevelES30, true, true, true, 75, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 1},
        {kContextLevelES30, true, true, true, 88, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 1},
        {kContextLevelES30, true, true, false, 88, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 1},
        {kContextLevelES20, false, false, false, 117, GL_ETC1_RGB8_OES, 0, 0, 0},
        {kContextLevelES30, true, true, true, 117, GL_COMPRESSED_RGB8_ETC2, 0, 0, 1},
        {kContextLevelES30, true, true, true, 135, GL_COMPRESSED_RGBA_ASTC_8x8_KHR, 0, 0, 1},
        {kContextLevelES30, true, true, true, 138, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, 0, 0, 1},
        {kContextLevelES30, true, true, true, 143, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 1},
        {kContextLevelES30, true, true, true, 58, 0, 0, 0, 0},
        {kContextLevelES30, true, true, true, 145, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // A copy, so the shared record stays as it was for the other tests.
        GraphicsCaps caps = GetGraphicsCaps();
        caps.gles.hasTextureStorage = c.storage;
        caps.gles.hasTextureSwizzle = c.swizzle;
        caps.gles.has24BitDepth = c.depth24;
        // Pinned to fixed values so that the expected rows do not depend on what the driver
        // reports.
        caps.gles.hasPackedDepthStencil = true;
        caps.gles.hasNVDepthNonLinear = false;
        caps.hasSRGBReadWrite = false;
        // The build writes into the caller's array, which must have room for the full count of
        // formats. Rows are then found by format number.
        std::vector<FormatDescGLES> rows(kTranslationGraphicsFormatCountGLES);
        BuildFormatTableGLES(caps, c.level, rows.data());
        const FormatDescGLES& row = rows[c.format];
        EXPECT_EQ(row.internalFormat, c.internalFormat) << "format " << c.format << " level " << c.level;
        EXPECT_EQ(row.externalFormat, c.externalFormat) << "format " << c.format << " level " << c.level;
        EXPECT_EQ(row.type, c.type) << "format " << c.format << " level " << c.level;
        EXPECT_EQ(row.flags, c.flags) << "format " << c.format << " level " << c.level;
    }
}

TEST(FormatTableGLESTest, EveryUncompressedRowIsAValidCombinationOnES3)
{
    // The transfer format and type of every row with storage must be one GL
    // accepts for its internal format: an ES 3 context tells.
    // (Checked by the upload test over the whole table below.)
    GraphicsCaps caps = GetGraphicsCaps();
    caps.gles.hasTextureStorage = true;
    std::vector<FormatDescGLES> rows(kTranslationGraphicsFormatCountGLES);
    BuildFormatTableGLES(caps, kContextLevelES30, rows.data());
    // Walks the whole table, so a newly added format is covered without a new case. A row without
    // a GL form or with a compressed format must have transfer format 0; each other row must have
    // one.
    for (int format = 0; format < kTranslationGraphicsFormatCountGLES; ++format)
    {
        const bool compressed = IsCompressedFormat(static_cast<uint32_t>(format));
        if (rows[format].internalFormat == 0 || compressed)
            EXPECT_EQ(rows[format].externalFormat, 0u) << format;
        else
            EXPECT_NE(rows[format].externalFormat, 0u) << format;
    }
}

TEST(FormatTableGLESTest, GraphicsFormatOfGLFormat)
{
    // An unlisted GL format gives 8, the same answer as GL_RGBA8, so a result of 8 does not prove
    // that the format was known. The mapping is not a strict inverse of the table either: format
    // 117 can be stored as GL_COMPRESSED_RGB8_ETC2, yet that GL format maps back to 119.
    const std::pair<uint32_t, int> cases[] = {
        {GL_RGBA8, 8},
        {GL_SRGB_EXT, 8}, // not listed
        {0x1234, 8},
        {GL_SRGB8, 3},
        {GL_SRGB_ALPHA_EXT, 4},
        {GL_SRGB8_ALPHA8, 4},
        {GL_RGB565, 53},
        {GL_ALPHA8_EXT, 61},
        {GL_BGRA8_EXT, 66},
        {GL_DEPTH_COMPONENT16_NONLINEAR_NV, 87},
        {GL_DEPTH24_STENCIL8, 89},
        {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 98},
        {GL_COMPRESSED_SIGNED_RED_RGTC1_EXT, 8}, // not listed
        {GL_COMPRESSED_RGB8_ETC2, 119},
        {GL_ETC1_RGB8_OES, 117},
        {GL_COMPRESSED_SIGNED_RG11_EAC, 127},
        {GL_COMPRESSED_RGBA_ASTC_8x8_KHR, 135},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, 138},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CallWrapperGLES::GetGraphicsFormatFromGLFormat(c.first), c.second) << std::hex << c.first;
}

// ---- Storage --------------------------------------------------------------

TEST_F(TexturesGLESTest, TheLevelRuleDropsLevelsBelowTheBlockSize)
{
    // 256 x 256 ASTC 8 x 8 with 9 levels: L = 4, 6 levels sampled.
    CountingFunctionTableGLES c(m_Loaded);
    // The counting table forwards to the loaded functions, so the textures are really made while
    // the calls are counted.
    api.SetFunctionTable(c.Table());
    uint32_t texture = api.GenTexture();
    // The sides run 256, 128, 64, 32, 16, 8, 4, 2, 1. The first six are at least one 8 x 8 block
    // wide, so 6 is returned although 9 were asked for.
    EXPECT_EQ(api.CreateTextureStorage(texture, GL_TEXTURE_2D, kFormatRGBA_ASTC8X8_UNorm, 9, 256, 256, 1), 6);
    EXPECT_EQ(c.Count(kGLESSlot_glTexStorage2D), 1u);
    EXPECT_EQ(c.Count(kGLESSlot_glCompressedTexImage2D), 0u);
    EXPECT_EQ(c.Count(kGLESSlot_glGenerateMipmap), 0u);
    // The storage still has all nine levels; the maximum level of 5, the last of the six, is what
    // keeps sampling away from the smaller ones.
    EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_LEVELS), 9);
    EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL), 5);

    // ETC2 (4 x 4 blocks): 16 x 16 with 5 levels keeps 3; below L, one.
    uint32_t etc = api.GenTexture();
    // 16, 8 and 4 are at least one block wide, 2 and 1 are not: three levels, so the maximum level
    // is 2.
    EXPECT_EQ(api.CreateTextureStorage(etc, GL_TEXTURE_2D, kFormatRGB_ETC2_UNorm, 5, 16, 16, 1), 3);
    EXPECT_EQ(TextureParameter(etc, GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL), 2);
    uint32_t small = api.GenTexture();
    // Even level 0 is smaller than a block here. One level is kept all the same, as a texture
    // needs at least one.
    EXPECT_EQ(api.CreateTextureStorage(small, GL_TEXTURE_2D, kFormatRGB_ETC2_UNorm, 2, 2, 2, 1), 1);
    // Uncompressed formats keep every level.
    uint32_t plain = api.GenTexture();
    EXPECT_EQ(api.CreateTextureStorage(plain, GL_TEXTURE_2D, kFormatR8G8B8A8_UNorm, 9, 256, 256, 1), 9);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Without a maximum level the storage itself has the sampled levels.
    GetGraphicsCaps().hasMipMaxLevel = false;
    uint32_t noMax = api.GenTexture();
    c.Reset();
    // The return value is the same 6 as before, but with no maximum level to hide the small levels
    // they must not be allocated at all.
    EXPECT_EQ(api.CreateTextureStorage(noMax, GL_TEXTURE_2D, kFormatRGBA_ASTC8X8_UNorm, 9, 256, 256, 1), 6);
    EXPECT_EQ(TextureParameter(noMax, GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_LEVELS), 6);
    // The loop goes over pointers because DeleteTexture overwrites the variable that holds the
    // name.
    for (uint32_t* name : {&texture, &etc, &small, &plain, &noMax})
        api.DeleteTexture(*name);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TexturesGLESTest, AnImmutableTextureKeepsItsStorage)
{
    // Three levels: 4 x 4, 2 x 2 and 1 x 1.
    uint32_t texture = MakeTexture2D(kFormatR8G8B8A8_UNorm, 3, 4, 4, {});
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    // Asks for another size and level count on purpose. GL refuses to define the storage of an
    // immutable texture twice, so the wrapper has to notice before it calls.
    api.CreateTextureStorage(texture, GL_TEXTURE_2D, kFormatR8G8B8A8_UNorm, 1, 8, 8, 1);
    EXPECT_EQ(c.Count(kGLESSlot_glTexStorage2D), 0u);
    EXPECT_EQ(c.Count(kGLESSlot_glTexParameteri), 0u);
    // A single parameter query is what the wrapper spends to find this out; it sets no parameter.
    EXPECT_EQ(c.Count(kGLESSlot_glGetTexParameteriv), 1u);
    // Still the three levels of the first call, not the one level of the second.
    EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_LEVELS), 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    api.DeleteTexture(texture);
}

TEST_F(TexturesGLESTest, WithoutStorageLevelZeroIsDefinedAndCompressedLevelsWaitForData)
{
    // The record must change before the rebuild: the format rows carry a storage flag that is
    // worked out from it.
    GetGraphicsCaps().gles.hasTextureStorage = false;
    RebuildTables();
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());

    // RGBA8: level 0 with null data, the rest generated; uploads then read
    // back as given.
    uint32_t texture = api.CreateTexture(GL_TEXTURE_2D, kFormatR8G8B8A8_UNorm, 2, 2, 2, 1);
    ASSERT_NE(texture, 0u);
    // Two levels but one image call: level 1 comes from the mipmap generation counted next.
    EXPECT_EQ(c.Count(kGLESSlot_glTexImage2D), 1u);
    EXPECT_EQ(c.Count(kGLESSlot_glGenerateMipmap), 1u);
    EXPECT_EQ(c.Count(kGLESSlot_glTexStorage2D), 0u);
    const std::vector<TexelGLES> texels = {kTexturesRed, kTexturesGreen, kTexturesBlue, kTexturesWhite};
    // 16 bytes are 2 x 2 texels of 4 bytes. The four colours differ, so a swapped row or column
    // would show.
    api.UploadTextureLevel(texture, GL_TEXTURE_2D, 0, kFormatR8G8B8A8_UNorm, 0, 2, 2, 1, 16, texels.data());
    EXPECT_EQ(ReadTexturesLevel(texture, GL_TEXTURE_2D, 0, -1, 2, 2), texels);

    // ETC2: nothing is defined without data, and no mip levels are made.
    c.Reset();
    // Without storage a compressed texture is only a name at this point, which is still a success
    // and not 0.
    uint32_t etc = api.CreateTexture(GL_TEXTURE_2D, kFormatRGB_ETC2_UNorm, 3, 16, 16, 1);
    ASSERT_NE(etc, 0u);
    EXPECT_EQ(c.Count(kGLESSlot_glCompressedTexImage2D), 0u);
    EXPECT_EQ(c.Count(kGLESSlot_glGenerateMipmap), 0u);
    // 16 x 16 texels are 4 x 4 blocks of 4 x 4 texels, 16 blocks of 8 bytes, which gives the 128
    // bytes passed below.
    const std::vector<uint8_t> blocks(16 * 8, 0);
    api.UploadTextureLevel(etc, GL_TEXTURE_2D, 0, kFormatRGB_ETC2_UNorm, 0, 16, 16, 1, 128, blocks.data());
    // The first upload must define the level with a full image call, since there is nothing yet
    // that a sub-image call could write into.
    EXPECT_EQ(c.Count(kGLESSlot_glCompressedTexImage2D), 1u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Layered compressed textures cannot be made level by level.
    LogCapture log;
    // Clears the counts of the uploads above, so that the sum below speaks only of the two refused
    // textures.
    c.Reset();
    // 0 is the failure result for both layered targets, and the refusal comes before a 3D image or
    // storage call is made.
    EXPECT_EQ(api.CreateTexture(GL_TEXTURE_2D_ARRAY, kFormatRGB_ETC2_UNorm, 1, 16, 16, 2), 0u);
    EXPECT_EQ(api.CreateTexture(GL_TEXTURE_3D, kFormatRGBA_ASTC4X4_UNorm, 1, 16, 16, 2), 0u);
    EXPECT_TRUE(log.Contains(LogType_Error, "compressed 3D and array textures need immutable texture storage"));
    EXPECT_EQ(c.Count(kGLESSlot_glTexImage3D) + c.Count(kGLESSlot_glTexStorage3D) +
                  c.Count(kGLESSlot_glCompressedTexSubImage3D),
              0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    api.DeleteTexture(texture);
    api.DeleteTexture(etc);
}

namespace
{
// Target, level and internal format of each recorded image call. It sits at namespace scope
// because a lambda stored in a GL function pointer cannot capture anything.
std::vector<std::array<GLint, 3>> s_TexturesImages;
// The real functions, for the recording lambda to pass its calls on to.
FunctionTableGLES s_TexturesForward;
} // namespace

TEST_F(TexturesGLESTest, AtES2WithoutStorageLevelsTakeTheTransferFormat)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // Level, storage and maximum level are changed together before the rebuild, so that the format
    // rows and the wrapper's own checks describe the same ES 2.0 device.
    caps.gles.level = kContextLevelES20;
    caps.gles.hasTextureStorage = false;
    caps.hasMipMaxLevel = false;
    RebuildTables();
    // Must be filled before the recording table is installed, as the lambda forwards through it.
    s_TexturesForward = m_Loaded;
    // The list outlives the test, so entries of an earlier run have to go first.
    s_TexturesImages.clear();
    FunctionTableGLES recording = m_Loaded;
    recording.glTexImage2D = [](GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border,
                                GLenum format, GLenum type, const void* data) {
        // Records and then forwards, so the texture really exists and the error check at the end
        // means something.
        s_TexturesImages.push_back({static_cast<GLint>(target), level, internalFormat});
        s_TexturesForward.glTexImage2D(target, level, internalFormat, w, h, border, format, type, data);
    };
    // The counter wraps the recorder, which lets one creation be both counted and recorded.
    CountingFunctionTableGLES c(recording);
    api.SetFunctionTable(c.Table());
    uint32_t texture = api.CreateTexture(GL_TEXTURE_CUBE_MAP, kFormatR8G8B8A8_UNorm, 1, 2, 2, 1);
    // One call for each cube face. The check is fatal because the loop below indexes six entries.
    ASSERT_EQ(s_TexturesImages.size(), 6u);
    for (int face = 0; face < 6; ++face)
    {
        // ES 2.0 wants the internal format to equal the transfer format, hence the unsized GL_RGBA
        // and not GL_RGBA8. The six face targets are consecutive values, so adding the face number
        // gives each one.
        const std::array<GLint, 3> expected = {static_cast<GLint>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, GL_RGBA};
        EXPECT_EQ(s_TexturesImages[face], expected) << face;
    }
    // No base or maximum level on ES 2.0 without the maximum-level extension.
    EXPECT_EQ(c.Count(kGLESSlot_glTexParameteri), 2u);
    // Without storage there is no immutable texture to ask about, so the query seen in the storage
    // path is skipped.
    EXPECT_EQ(c.Count(kGLESSlot_glGetTexParameteriv), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    api.SetFunctionTable(m_Loaded);
    api.DeleteTexture(texture);
}

// ---- Uploads ----------------------------------------------------------------

TEST_F(TexturesGLESTest, LevelUploadsOfEachDimensionReadBack)
{
    // The last field is the cube face or array slice that the upload is aimed at; the 3D case
    // uploads its whole depth and does not use it.
    struct Case
    {
        GLenum target;
        int depth;
        int faceOrSlice;
    };
    // Slices other than 0 prove that the index is not dropped. The cube map array has 12 layers,
    // two cubes of six faces, and layer 7 is the second face of the second cube.
    const Case cases[] = {
        {GL_TEXTURE_2D, 1, 0},       {GL_TEXTURE_CUBE_MAP, 1, 3}, {GL_TEXTURE_2D_ARRAY, 3, 2},
        {GL_TEXTURE_3D, 2, 0},       {GL_TEXTURE_CUBE_MAP_ARRAY, 12, 7},
    };
    const std::vector<TexelGLES> slice = {kTexturesRed, kTexturesGreen, kTexturesBlue, kTexturesWhite};
    for (const Case& c : cases)
    {
        uint32_t texture = api.CreateTexture(c.target, kFormatR8G8B8A8_UNorm, 1, 2, 2, c.depth);
        ASSERT_NE(texture, 0u) << c.target;
        if (c.target == GL_TEXTURE_3D)
        {
            // The whole volume at once: slice 1 is the reverse of slice 0.
            std::vector<TexelGLES> volume = slice;
            // Reversing slice 0 keeps the same four colours in other places, so a slice read twice
            // or in the wrong order cannot pass.
            volume.insert(volume.end(), slice.rbegin(), slice.rend());
            // 32 bytes: two slices of 2 x 2 texels of 4 bytes.
            api.UploadTextureLevel(texture, c.target, 0, kFormatR8G8B8A8_UNorm, 0, 2, 2, 2, 32, volume.data());
            EXPECT_EQ(ReadTexturesLevel(texture, 0, 0, 0, 2, 2), slice);
            EXPECT_EQ(ReadTexturesLevel(texture, 0, 0, 1, 2, 2), std::vector<TexelGLES>(slice.rbegin(), slice.rend()));
        }
        else
        {
            api.UploadTextureLevel(texture, c.target, c.faceOrSlice, kFormatR8G8B8A8_UNorm, 0, 2, 2, 1, 16,
                                   slice.data());
            // The read back must attach the same way as the target demands: 2D and cube faces by
            // target with layer -1, array slices by layer.
            if (c.target == GL_TEXTURE_2D)
                EXPECT_EQ(ReadTexturesLevel(texture, GL_TEXTURE_2D, 0, -1, 2, 2), slice);
            else if (c.target == GL_TEXTURE_CUBE_MAP)
                EXPECT_EQ(ReadTexturesLevel(texture, GL_TEXTURE_CUBE_MAP_POSITIVE_X + c.faceOrSlice, 0, -1, 2, 2),
                          slice);
            else
                EXPECT_EQ(ReadTexturesLevel(texture, 0, 0, c.faceOrSlice, 2, 2), slice) << c.target;
        }
        // Checked inside the loop so that an error is tied to the target that raised it.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.target;
        api.DeleteTexture(texture);
    }
}

TEST_F(TexturesGLESTest, RegionUploadsChangeOnlyTheirRegion)
{
    // White everywhere first, so that a write outside the region shows as a coloured texel.
    std::vector<TexelGLES> base(16, kTexturesWhite);
    uint32_t texture = MakeTexture2D(kFormatR8G8B8A8_UNorm, 1, 4, 4, base);
    const std::vector<TexelGLES> region = {kTexturesRed, kTexturesGreen, kTexturesBlue, kTexturesRed};
    // Level 0, offset (1, 2, 0), extent 2 x 2 x 1, 16 bytes.
    api.UploadTextureRegion(texture, GL_TEXTURE_2D, kFormatR8G8B8A8_UNorm, 0, 1, 2, 0, 2, 2, 1, 16, region.data());
    std::vector<TexelGLES> expected = base;
    // Texel (x, y) is at y * 4 + x. The region's first row lands in row 2 at indices 9 and 10, its
    // second row in row 3 at 13 and 14.
    expected[2 * 4 + 1] = kTexturesRed;
    expected[2 * 4 + 2] = kTexturesGreen;
    expected[3 * 4 + 1] = kTexturesBlue;
    expected[3 * 4 + 2] = kTexturesRed;
    EXPECT_EQ(ReadTexturesLevel(texture, GL_TEXTURE_2D, 0, -1, 4, 4), expected);

    // A region of an array slice goes through the 3D call.
    uint32_t array = api.CreateTexture(GL_TEXTURE_2D_ARRAY, kFormatR8G8B8A8_UNorm, 1, 2, 2, 2);
    // Offset (1, 0, 1) and extent 1 x 2 x 1: a column one texel wide in slice 1. Its 8 bytes take
    // only the first two colours of the region.
    api.UploadTextureRegion(array, GL_TEXTURE_2D_ARRAY, kFormatR8G8B8A8_UNorm, 0, 1, 0, 1, 1, 2, 1, 8,
                            region.data());
    // Only the column at x = 1, texels 1 and 3, is compared. The rest of the slice was never
    // uploaded and has no defined contents.
    const std::vector<TexelGLES> slice1 = ReadTexturesLevel(array, 0, 0, 1, 2, 2);
    EXPECT_EQ(slice1[1], kTexturesRed);
    EXPECT_EQ(slice1[3], kTexturesGreen);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    api.DeleteTexture(texture);
    api.DeleteTexture(array);
}

TEST_F(TexturesGLESTest, ACompressedLevelSamplesAsItsBlockSays)
{
    // One ETC2 block in individual mode: base colours 0xF, 0x0, 0x8 (255, 0,
    // 136), table 0 and every pixel index 0 (+2): (255, 2, 138).
    const uint8_t block[8] = {0xFF, 0x00, 0x88, 0x00, 0x00, 0x00, 0x00, 0x00};
    uint32_t texture = api.CreateTexture(GL_TEXTURE_2D, kFormatRGB_ETC2_UNorm, 1, 4, 4, 1);
    api.UploadTextureLevel(texture, GL_TEXTURE_2D, 0, kFormatRGB_ETC2_UNorm, 0, 4, 4, 1, 8, block);
    // ETC2 cannot be rendered to, so the framebuffer read back is no use here and the texture is
    // sampled by a shader instead. All texels of the block are equal, so the exact coordinate and
    // filter do not matter.
    const TexelGLES texel = Sample(texture, 0.4f, 0.6f);
    // Red would be 255 + 2 and is clamped to 255. Alpha is 255 because the format has none.
    EXPECT_TRUE(TexelNear(texel, TexelGLES{255, 2, 138, 255}, 1)) << TexelText(texel);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    api.DeleteTexture(texture);

    // Slices and regions of a compressed array go through the 3D calls.
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    uint32_t array = api.CreateTexture(GL_TEXTURE_2D_ARRAY, kFormatRGB_ETC2_UNorm, 1, 4, 4, 2);
    ASSERT_NE(array, 0u);
    // Slice 1 is written as a level upload and slice 0 as a region. The region covers a whole 4 x
    // 4 block, the smallest piece a compressed format can replace.
    api.UploadTextureLevel(array, GL_TEXTURE_2D_ARRAY, 1, kFormatRGB_ETC2_UNorm, 0, 4, 4, 1, 8, block);
    api.UploadTextureRegion(array, GL_TEXTURE_2D_ARRAY, kFormatRGB_ETC2_UNorm, 0, 0, 0, 0, 4, 4, 1, 8, block);
    // One 3D call for each of the two uploads, and no 2D call, which could not address a slice.
    EXPECT_EQ(c.Count(kGLESSlot_glCompressedTexSubImage3D), 2u);
    EXPECT_EQ(c.Count(kGLESSlot_glCompressedTexSubImage2D), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    api.DeleteTexture(array);
}

TEST_F(TexturesGLESTest, GenerateMipmapsAveragesACheckerIntoLevelOne)
{
    // Red alternates 0 and 200 (a checker); green is 40 b + {0, 8} over the
    // 2 x 2 block b, so each level-1 texel is (100, 40 b + 4, 0, 255).
    std::vector<TexelGLES> level0(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Blocks are numbered by rows: texel (3, 1) is in block 1 and texel (0, 2) in block 2.
            // The green step of 40 makes each block's mean different, so swapped texels in level 1
            // would be noticed.
            const int b = (y / 2) * 2 + x / 2;
            level0[y * 4 + x] = {static_cast<uint8_t>((x + y) % 2 != 0 ? 200 : 0),
                                 static_cast<uint8_t>(40 * b + ((x + y) % 2 != 0 ? 8 : 0)), 0, 255};
        }
    uint32_t texture = MakeTexture2D(kFormatR8G8B8A8_UNorm, 3, 4, 4, level0);
    api.GenerateMipmaps(texture, GL_TEXTURE_2D, kFormatR8G8B8A8_UNorm);
    // Level 1 is read from the framebuffer and not sampled, as the sampling helper would only see
    // level 0.
    const std::vector<TexelGLES> level1 = ReadTexturesLevel(texture, GL_TEXTURE_2D, 1, -1, 2, 2);
    for (int b = 0; b < 4; ++b)
        EXPECT_TRUE(TexelNear(level1[b], TexelGLES{100, static_cast<uint8_t>(40 * b + 4), 0, 255}, 1))
            << b << ": " << TexelText(level1[b]);
    const std::vector<TexelGLES> level2 = ReadTexturesLevel(texture, GL_TEXTURE_2D, 2, -1, 1, 1);
    // Green is the mean of the four level-1 values 4, 44, 84 and 124, 256 / 4 = 64; red is 100 in
    // all four.
    EXPECT_TRUE(TexelNear(level2[0], TexelGLES{100, 64, 0, 255}, 1)) << TexelText(level2[0]);

    // Compressed formats are never filtered down by GL.
    LogCapture log;
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    // The texture itself is still RGBA8. The refusal goes by the format passed in, so no
    // compressed texture is needed.
    api.GenerateMipmaps(texture, GL_TEXTURE_2D, kFormatRGB_ETC2_UNorm);
    EXPECT_EQ(c.Count(kGLESSlot_glGenerateMipmap), 0u);
    EXPECT_TRUE(log.Contains(LogType_Error, "compressed format"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    api.DeleteTexture(texture);
}

// ---- Sampling -----------------------------------------------------------------

TEST_F(TexturesGLESTest, EachWrapModeSamplesOutsideTheUnitRange)
{
    // Four texels A B C D at u = 0.125, 0.375, 0.625, 0.875.
    const TexelGLES A = kTexturesRed, B = kTexturesGreen, C = kTexturesBlue, D = kTexturesWhite;
    // One row of four solid colours: with nearest filtering the colour returned tells which texel
    // the wrapped coordinate hit.
    uint32_t texture = MakeTexture2D(kFormatR8G8B8A8_UNorm, 1, 4, 1, {A, B, C, D});
    // Mesa 22 lists GL_EXT_texture_mirror_clamp_to_edge on ES yet refuses
    // its wrap mode; the mirror-once rows then only show the fallback.
    api.BindTexture(0, texture, GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRROR_CLAMP_TO_EDGE_EXT);
    // Reading the error does two jobs: it tells whether the driver took the mode, and it clears
    // the flag so the check at the end of the test does not trip over it.
    const bool driverMirrorsOnce = glGetError() == GL_NO_ERROR;
    // mirrorOnce is the capability the wrapper is told about, which need not agree with what the
    // driver does.
    struct Case
    {
        int wrap;
        bool mirrorOnce;
        float u;
        TexelGLES expected;
    };
    // The texel hit is the wrapped u times 4, rounded down: 0.3 gives 1.2 and so B, 0.7 gives 2.8
    // and so C, and clamping to the upper edge gives the last texel, D. Both signs are used
    // because mirror and mirror once differ only outside -1 to 1.
    const Case cases[] = {
        {0, true, 1.3f, B},  // repeat: 0.3
        {1, true, 1.3f, D},  // clamp: 1
        {2, true, 1.3f, C},  // mirror: 0.7
        {2, true, -0.3f, B}, // mirror: 0.3
        {3, true, -0.3f, B}, // mirror once: |u| = 0.3
        {3, true, -1.3f, D}, // mirror once: |u| clamped to 1
        {3, false, -1.3f, C}, // without mirror once, mirror: 0.7
        {1, true, -0.3f, A}, // clamp: 0
    };
    for (const Case& c : cases)
    {
        // Leaves out just the rows that need the driver to mirror once; the fallback row for wrap
        // 3 still runs.
        if (c.mirrorOnce && c.wrap == 3 && !driverMirrorsOnce)
            continue;
        GetGraphicsCaps().hasMirrorOnce = c.mirrorOnce;
        // Filter 0 is nearest, which keeps the colours unmixed and allows an exact comparison. The
        // same wrap goes to all three axes, but only u leaves the unit range.
        SamplerStateGLES state = {2, 0, c.wrap, c.wrap, c.wrap, 0, 0.0f, 0, 0, 1};
        // ApplySamplerState is given a target and not a texture, so the right one has to be bound
        // first.
        api.BindTexture(0, texture, GL_TEXTURE_2D);
        api.ApplySamplerState(GL_TEXTURE_2D, state, 1);
        EXPECT_EQ(Sample(texture, c.u, 0.5f), c.expected) << "wrap " << c.wrap << " at " << c.u;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    api.DeleteTexture(texture);
}

namespace
{
// Parameter and value of each recorded call, in the order sent. At namespace scope for the same
// reason as the image list above: the lambda cannot capture.
std::vector<std::pair<GLenum, GLint>> s_TexturesParameters;
} // namespace

TEST_F(TexturesGLESTest, MirrorOnceIsSentOnlyWhereTheRecordHasIt)
{
    FunctionTableGLES recording = m_Loaded;
    // Does not forward to GL, so the mode can be checked even on a driver that would reject it,
    // and no texture has to be bound.
    recording.glTexParameteri = [](GLenum, GLenum parameter, GLint value) {
        s_TexturesParameters.emplace_back(parameter, value);
    };
    api.SetFunctionTable(recording);
    for (bool mirrorOnce : {true, false})
    {
        GetGraphicsCaps().hasMirrorOnce = mirrorOnce;
        // Each pass looks at indices 0 to 2, so the calls of the pass before must be gone.
        s_TexturesParameters.clear();
        // Three different wraps, 3, 0 and 1, for S, T and R, so that two mixed-up axes would be
        // caught.
        api.ApplySamplerState(GL_TEXTURE_2D, SamplerStateGLES{2, 0, 3, 0, 1, 0, 0.0f, 0, 0, 1}, 1);
        const GLint expected = mirrorOnce ? GL_MIRROR_CLAMP_TO_EDGE_EXT : GL_MIRRORED_REPEAT;
        // Fatal, since the next lines index the first three entries. They also pin the order: the
        // wraps are sent first, as S, T, R.
        ASSERT_GE(s_TexturesParameters.size(), 3u);
        EXPECT_EQ(s_TexturesParameters[0], std::make_pair(static_cast<GLenum>(GL_TEXTURE_WRAP_S), expected));
        EXPECT_EQ(s_TexturesParameters[1], std::make_pair(static_cast<GLenum>(GL_TEXTURE_WRAP_T), GL_REPEAT));
        EXPECT_EQ(s_TexturesParameters[2], std::make_pair(static_cast<GLenum>(GL_TEXTURE_WRAP_R), GL_CLAMP_TO_EDGE));
    }
    api.SetFunctionTable(m_Loaded);
}

TEST_F(TexturesGLESTest, BilinearSamplingAtAMidpointGivesTheMean)
{
    // The texel centres lie at u = 0.25 and 0.75, so u = 0.5 weighs both equally: (200 + 0) / 2 =
    // 100, (0 + 100) / 2 = 50, (100 + 50) / 2 = 75.
    uint32_t texture = MakeTexture2D(kFormatR8G8B8A8_UNorm, 1, 2, 1, {TexelGLES{200, 0, 100, 255}, {0, 100, 50, 255}});
    // Filter 1 is bilinear; wrap 1 clamps.
    SamplerStateGLES state = {2, 1, 1, 1, 1, 0, 0.0f, 0, 0, 1};
    api.BindTexture(0, texture, GL_TEXTURE_2D);
    api.ApplySamplerState(GL_TEXTURE_2D, state, 1);
    EXPECT_TRUE(TexelNear(Sample(texture, 0.5f, 0.5f), TexelGLES{100, 50, 75, 255}, 1));
    api.DeleteTexture(texture);
}

TEST_F(TexturesGLESTest, SamplerStateSetsTheTextureParameters)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The decode and anisotropy expectations below have no fallback, so a driver without these
    // extensions ends the test here.
    ASSERT_TRUE(caps.hasAnisoFilter);
    ASSERT_TRUE(caps.gles.hasSRGBDecode);
    // An sRGB format, because the decode parameter only has meaning for those.
    uint32_t texture = MakeTexture2D(kFormatR8G8B8A8_SRGB, 1, 2, 2, {});
    struct Case
    {
        SamplerStateGLES state;
        int decode;
        GLint minFilter;
        GLint magFilter;
        GLint compareMode;
        GLint srgbDecode;
    };
    // In the state the second value is the filter, the next three are the wraps, then come
    // anisotropy and LOD bias. The eighth tells whether there are mipmaps: without them filter 2
    // minifies with plain GL_LINEAR. A last value of 0 turns depth comparison on. The decode
    // argument is separate from the state.
    const Case cases[] = {
        // Trilinear without mipmaps minifies linearly.
        {{2, 2, 0, 0, 0, 0, 0.0f, 0, 0, 1}, 1, GL_LINEAR, GL_LINEAR, GL_NONE, GL_DECODE_EXT},
        {{2, 2, 0, 0, 0, 0, 0.0f, 1, 0, 1}, 1, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_NONE, GL_DECODE_EXT},
        {{2, 1, 0, 0, 0, 0, 0.0f, 1, 0, 0}, 0, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_COMPARE_REF_TO_TEXTURE,
         GL_SKIP_DECODE_EXT},
        {{2, 0, 0, 0, 0, 0, 0.0f, 1, 0, 1}, 1, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, GL_NONE, GL_DECODE_EXT},
    };
    for (const Case& c : cases)
    {
        api.BindTexture(0, texture, GL_TEXTURE_2D);
        api.ApplySamplerState(GL_TEXTURE_2D, c.state, c.decode);
        EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), c.minFilter);
        EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), c.magFilter);
        EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE), c.compareMode);
        EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT), c.srgbDecode);
    }
    // Holds after the last case too, where comparison is off: the function stays GL_LEQUAL
    // whatever the compare mode.
    EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC), GL_LEQUAL);

    // Anisotropy is clamped to the maximum; the LOD bias is desktop GL's only.
    CountingFunctionTableGLES counting(m_Loaded);
    api.SetFunctionTable(counting.Table());
    // An anisotropy of 1000 is chosen to exceed the maximum, and the bias of 1.5 is there to see
    // that it is not sent.
    const SamplerStateGLES aniso = {2, 2, 0, 0, 0, 1000, 1.5f, 1, 0, 1};
    api.BindTexture(0, texture, GL_TEXTURE_2D);
    api.ApplySamplerState(GL_TEXTURE_2D, aniso, 1);
    // The bias would be a float parameter, so a count of 0 shows that it was left out.
    EXPECT_EQ(counting.Count(kGLESSlot_glTexParameterf), 0u);
    GLfloat anisotropy = 0;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    EXPECT_EQ(anisotropy, static_cast<float>(caps.maxAnisoLevel));

    // Out-of-range modes are refused whole.
    LogCapture log;
    counting.Reset();
    // Filter 3 is one past trilinear; the next call has a wrap T of 4, one past mirror once, with
    // its other values valid.
    api.ApplySamplerState(GL_TEXTURE_2D, SamplerStateGLES{2, 3, 0, 0, 0, 0, 0.0f, 0, 0, 1}, 1);
    api.ApplySamplerState(GL_TEXTURE_2D, SamplerStateGLES{2, 0, 0, 4, 0, 0, 0.0f, 0, 0, 1}, 1);
    // No parameter at all was sent, so the modes are checked before the first call and a refused
    // state does not leave the texture half changed.
    EXPECT_EQ(counting.Count(kGLESSlot_glTexParameteri), 0u);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    api.DeleteTexture(texture);
}

TEST_F(TexturesGLESTest, SamplerObjectsOverrideTheTexturesOwnState)
{
    const TexelGLES A = kTexturesRed, B = kTexturesGreen, C = kTexturesBlue, D = kTexturesWhite;
    uint32_t texture = MakeTexture2D(kFormatR8G8B8A8_UNorm, 1, 4, 1, {A, B, C, D});
    api.BindTexture(0, texture, GL_TEXTURE_2D);
    // The texture's own state is repeat with nearest filtering. This is what must show whenever no
    // sampler object is bound.
    api.ApplySamplerState(GL_TEXTURE_2D, SamplerStateGLES{2, 0, 0, 0, 0, 0, 0.0f, 0, 0, 1}, 1);
    // The arguments are the filter, the three wraps and the anisotropy.
    uint32_t clamp = api.CreateSampler(0, 1, 1, 1, 0);
    uint32_t mirror = api.CreateSampler(0, 2, 2, 2, 0);
    uint32_t anisotropic = api.CreateSampler(1, 0, 0, 0, 1000);
    ASSERT_NE(clamp, 0u);
    api.BindSampler(0, clamp);
    // At u = 1.3 each state hits another texel: clamp gives D, mirror gives C by way of 0.7, and
    // the texture's own repeat gives B by way of 0.3. The colour thus names the state in force.
    EXPECT_EQ(Sample(texture, 1.3f, 0.5f), D);
    api.BindSampler(0, mirror);
    EXPECT_EQ(Sample(texture, 1.3f, 0.5f), C);
    // Anisotropy is clamped to the driver's maximum.
    GLfloat anisotropy = 0;
    glGetSamplerParameterfv(anisotropic, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    EXPECT_EQ(anisotropy, static_cast<float>(GetGraphicsCaps().maxAnisoLevel));
    api.DeleteSampler(anisotropic);
    // Binding 0 takes the sampler object off the unit and lets the texture's own parameters count
    // again.
    api.BindSampler(0, 0);
    EXPECT_EQ(Sample(texture, 1.3f, 0.5f), B);

    api.DeleteSampler(clamp);
    // The caller's variable is overwritten with this marker, so a second delete through it can be
    // recognised.
    EXPECT_EQ(clamp, 0xFFFFFFFFu);
    // Deleting one sampler must leave the other one alive.
    EXPECT_FALSE(glIsSampler(mirror) == GL_FALSE);
    api.DeleteSampler(mirror);
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    uint32_t none = 0;
    // Both values that stand for no sampler, 0 and the marker left in clamp, are skipped without a
    // call to GL.
    api.DeleteSampler(none);
    api.DeleteSampler(clamp);
    EXPECT_EQ(c.Count(kGLESSlot_glDeleteSamplers), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    api.DeleteTexture(texture);
}

// ---- Copies, deletion, targets ------------------------------------------------

TEST_F(TexturesGLESTest, CopyImageCopiesEachMipOfTheRegion)
{
    // Without image copies the first half of the test would have nothing to check.
    ASSERT_NE(GetGraphicsCaps().copyTextureSupport, 0);
    const std::vector<TexelGLES> level0 = {kTexturesRed, kTexturesGreen, kTexturesBlue, kTexturesWhite};
    uint32_t source = MakeTexture2D(kFormatR8G8B8A8_UNorm, 2, 2, 2, level0);
    // Level 1 is a single blue texel, unlike a mean of level 0, so the check of level 1 shows that
    // it was copied and not generated.
    api.UploadTextureLevel(source, GL_TEXTURE_2D, 0, kFormatR8G8B8A8_UNorm, 1, 1, 1, 1, 4, &kTexturesBlue);
    std::vector<TexelGLES> white(16, kTexturesWhite);
    uint32_t destination = MakeTexture2D(kFormatR8G8B8A8_UNorm, 2, 4, 4, white);
    // Both levels of the destination start white, so anything outside the copied corner must still
    // be white afterwards.
    api.UploadTextureLevel(destination, GL_TEXTURE_2D, 0, kFormatR8G8B8A8_UNorm, 1, 2, 2, 1, 16, white.data());

    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    // Levels 0 and 1 of the whole source into the corner of the destination.
    api.CopyImage(source, GL_TEXTURE_2D, 0, 0, 0, 0, destination, GL_TEXTURE_2D, 0, 0, 0, 0, 2, 2, 1, 1, 2);
    // One GL call for each mip, as glCopyImageSubData works on a single level.
    EXPECT_EQ(c.Count(kGLESSlot_glCopyImageSubData), 2u);
    const std::vector<TexelGLES> copied = ReadTexturesLevel(destination, GL_TEXTURE_2D, 0, -1, 4, 4);
    // The source's 2 x 2 texels appear where x and y are both below 2; the other 12 texels are
    // unchanged.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(copied[y * 4 + x], x < 2 && y < 2 ? level0[y * 2 + x] : kTexturesWhite) << x << "," << y;
    const std::vector<TexelGLES> copied1 = ReadTexturesLevel(destination, GL_TEXTURE_2D, 1, -1, 2, 2);
    // The 2 x 2 region shrinks to 1 x 1 at level 1, so only the first texel turns blue.
    EXPECT_EQ(copied1, (std::vector<TexelGLES>{kTexturesBlue, kTexturesWhite, kTexturesWhite, kTexturesWhite}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Without image copies nothing is called.
    GetGraphicsCaps().copyTextureSupport = 0;
    // The total below must count the refused copy alone.
    c.Reset();
    api.CopyImage(source, GL_TEXTURE_2D, 0, 0, 0, 0, destination, GL_TEXTURE_2D, 0, 0, 0, 0, 2, 2, 1, 1, 1);
    EXPECT_EQ(c.Total(), 0u);
    api.DeleteTexture(source);
    api.DeleteTexture(destination);
}

TEST_F(TexturesGLESTest, DeletingATextureLeavesZeroBoundWhereItWas)
{
    uint32_t texture = MakeTexture2D(kFormatR8G8B8A8_UNorm, 1, 2, 2, {});
    // DeleteTexture overwrites texture, so the GL name is kept here for the comparison after it.
    const uint32_t kept = texture;
    api.BindTexture(0, texture, GL_TEXTURE_2D);
    // Bound on two units on purpose: deletion has to clear each unit that holds the name, not just
    // the first one found.
    api.BindTexture(3, texture, GL_TEXTURE_2D);
    uint32_t cube = api.CreateTexture(GL_TEXTURE_CUBE_MAP, kFormatR8G8B8A8_UNorm, 1, 2, 2, 1);
    api.BindTexture(4, cube, GL_TEXTURE_CUBE_MAP);
    // Unit 5 holds neither texture, so deletion has to deal with units other than the active one
    // and still leave 5 active.
    api.ActiveTexture(5);
    DeviceBindingsGLES device;
    // Stands for a device that believes the texture is bound on unit 3. GL may hand out the
    // deleted name again, and a stale record would then take the new texture as already bound.
    device.units[3] = {texture, 0, GL_TEXTURE_2D};
    api.SetDeviceBindings(&device);

    api.DeleteTexture(texture);
    EXPECT_EQ(texture, 0xFFFFFFFFu);
    // The mirror and GL are both asked, as a mismatch between the two would make later binds go to
    // the wrong unit.
    EXPECT_EQ(api.m_State.activeTextureUnit, 5);
    EXPECT_EQ(TexturesGetInteger(GL_ACTIVE_TEXTURE), static_cast<GLint>(GL_TEXTURE0 + 5));
    for (int unit : {0, 3})
    {
        EXPECT_EQ(api.m_State.textureUnits[unit].name, 0u) << unit;
        // The name goes to 0 but the target stays, so the mirror still says which binding point of
        // the unit it speaks of.
        EXPECT_EQ(api.m_State.textureUnits[unit].target, static_cast<uint32_t>(GL_TEXTURE_2D)) << unit;
    }
    EXPECT_EQ(api.m_State.textureUnits[4].name, cube);
    // The device's record no longer takes the GL name as bound.
    EXPECT_NE(device.units[3].name, kept);
    // device is a local variable, so the wrapper must let go of the pointer before the test
    // returns.
    api.SetDeviceBindings(nullptr);

    api.DeleteTexture(cube);
    EXPECT_EQ(api.m_State.textureUnits[4].name, 0u);
    EXPECT_EQ(api.m_State.textureUnits[4].target, static_cast<uint32_t>(GL_TEXTURE_CUBE_MAP));
    EXPECT_EQ(api.m_State.activeTextureUnit, 5);
    // GL agrees with the mirror.
    glActiveTexture(GL_TEXTURE4);
    // Binding queries answer for the active unit, hence the raw switch to unit 4. The switch back
    // to 5 afterwards makes GL agree with the mirror again.
    EXPECT_EQ(TexturesGetInteger(GL_TEXTURE_BINDING_CUBE_MAP), 0);
    glActiveTexture(GL_TEXTURE5);

    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    uint32_t none = 0;
    // 0 and the marker left by the first deletion are both ignored without a single GL call.
    api.DeleteTexture(none);
    api.DeleteTexture(texture);
    EXPECT_EQ(c.Total(), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TexturesGLESTest, EveryOperationLeavesTheUnitsBindingAsItWas)
{
    // Unit 2 active, holding a cube map; each operation works on other
    // textures and must give the unit back as it found it.
    uint32_t held = api.CreateTexture(GL_TEXTURE_CUBE_MAP, kFormatR8G8B8A8_UNorm, 1, 2, 2, 1);
    api.BindTexture(2, held, GL_TEXTURE_CUBE_MAP);
    uint32_t work = MakeTexture2D(kFormatR8G8B8A8_UNorm, 2, 2, 2, {});
    // Bound again so that the loop starts from a known state even if making the other texture had
    // disturbed the unit.
    api.BindTexture(2, held, GL_TEXTURE_CUBE_MAP);
    const std::vector<TexelGLES> texels(4, kTexturesGreen);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    // Only names at this point: their storage comes from operations in the list below.
    uint32_t bufferTexture = api.GenTexture();
    uint32_t doomed = api.GenTexture();
    // The operations run in this order and build on each other: CreateTextureStorage gives doomed
    // its storage and the last one deletes it.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"CreateTexture",
         [&] {
             uint32_t t = api.CreateTexture(GL_TEXTURE_2D_ARRAY, kFormatR8G8B8A8_UNorm, 1, 2, 2, 2);
             api.DeleteTexture(t);
         }},
        {"CreateTextureStorage", [&] { api.CreateTextureStorage(doomed, GL_TEXTURE_3D, kFormatR8_UNorm, 1, 2, 2, 2); }},
        {"UploadTextureLevel",
         [&] { api.UploadTextureLevel(work, GL_TEXTURE_2D, 0, kFormatR8G8B8A8_UNorm, 0, 2, 2, 1, 16, texels.data()); }},
        {"UploadTextureRegion",
         [&] {
             api.UploadTextureRegion(work, GL_TEXTURE_2D, kFormatR8G8B8A8_UNorm, 0, 1, 1, 0, 1, 1, 1, 4, texels.data());
         }},
        {"GenerateMipmaps", [&] { api.GenerateMipmaps(work, GL_TEXTURE_2D, kFormatR8G8B8A8_UNorm); }},
        {"AttachTextureBuffer",
         [&] {
             // The buffer needs storage before it can be attached. It is made with raw GL and
             // unbound again, so only the attachment itself is the wrapper's work; 64 bytes hold
             // 16 RGBA8 texels.
             glBindBuffer(GL_TEXTURE_BUFFER, buffer);
             glBufferData(GL_TEXTURE_BUFFER, 64, nullptr, GL_STATIC_DRAW);
             glBindBuffer(GL_TEXTURE_BUFFER, 0);
             api.AttachTextureBuffer(bufferTexture, kFormatR8G8B8A8_UNorm, buffer);
         }},
        {"DeleteTexture", [&] { api.DeleteTexture(doomed); }},
    };
    for (const auto& operation : operations)
    {
        // A new counter for each operation, so the count of glActiveTexture belongs to it alone.
        CountingFunctionTableGLES c(m_Loaded);
        api.SetFunctionTable(c.Table());
        operation.second();
        EXPECT_EQ(api.m_State.activeTextureUnit, 2) << operation.first;
        EXPECT_EQ(api.m_State.textureUnits[2].name, held) << operation.first;
        EXPECT_EQ(api.m_State.textureUnits[2].target, static_cast<uint32_t>(GL_TEXTURE_CUBE_MAP)) << operation.first;
        // The operations may borrow the active unit and must then bind held again; they do not
        // switch to another unit.
        EXPECT_EQ(c.Count(kGLESSlot_glActiveTexture), 0u) << operation.first;
        EXPECT_EQ(TexturesGetInteger(GL_ACTIVE_TEXTURE), static_cast<GLint>(GL_TEXTURE2)) << operation.first;
        // The active unit is 2, so this query reads the unit under test and confirms the mirror
        // with GL's own answer.
        EXPECT_EQ(TexturesGetInteger(GL_TEXTURE_BINDING_CUBE_MAP), static_cast<GLint>(held)) << operation.first;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << operation.first;
    }
    api.SetFunctionTable(m_Loaded);
    api.DeleteTexture(work);
    api.DeleteTexture(bufferTexture);
    api.DeleteTexture(held);
    glDeleteBuffers(1, &buffer);
}

TEST_F(TexturesGLESTest, TargetsAndDimensions)
{
    const std::pair<int, GLenum> targets[] = {
        {2, GL_TEXTURE_2D},       {3, GL_TEXTURE_3D},          {4, GL_TEXTURE_CUBE_MAP},
        {5, GL_TEXTURE_2D_ARRAY}, {6, GL_TEXTURE_CUBE_MAP_ARRAY}, {7, GL_TEXTURE_BUFFER},
    };
    for (const auto& t : targets)
    {
        // Dimensions start at 2, so dimension d has its probe at index d - 2. As this is checked
        // on each turn, it also shows that probing one dimension leaves the probes of the later
        // ones in place.
        EXPECT_EQ(api.m_TargetProbes[t.first - 2], &ProbeTextureTargetsGLES) << t.first;
        EXPECT_EQ(api.GetTextureTarget(t.first, 1), t.second);
        // The probe ran once and left its place to one that does nothing.
        EXPECT_NE(api.m_TargetProbes[t.first - 2], &ProbeTextureTargetsGLES) << t.first;
        // The second call runs after the probe was replaced and must still give the same target.
        EXPECT_EQ(api.GetTextureTarget(t.first, 1), t.second);
        EXPECT_EQ(api.GetTextureDimension(t.second), t.first);
    }
    // 1 and 8 lie just outside the dimensions 2 to 7; an unknown dimension gives 0.
    EXPECT_EQ(api.GetTextureTarget(1, 1), 0u);
    EXPECT_EQ(api.GetTextureTarget(8, 1), 0u);
    // A single cube face is an upload target and not a texture's dimension, so it gives -1 like
    // other unknown targets.
    EXPECT_EQ(api.GetTextureDimension(GL_TEXTURE_CUBE_MAP_POSITIVE_X), -1);
    EXPECT_EQ(api.GetTextureDimension(GL_TEXTURE_EXTERNAL_OES), -1);
    // A shadow sampler has the dimension of its plain form, here 4 for a cube; a type that is not
    // a sampler gives -1.
    EXPECT_EQ(api.GetDimensionOfSamplerType(GL_SAMPLER_CUBE_SHADOW), 4);
    EXPECT_EQ(api.GetDimensionOfSamplerType(GL_FLOAT_VEC4), -1);
}

// ---- Sparse textures --------------------------------------------------------------

namespace
{
// The page size that the fake driver below answers. The test changes it, and the fake lambda can
// only reach it at namespace scope.
GLint s_TexturesPageSize = 128;
// All nine arguments of each page commitment call, in GL's order.
std::vector<std::array<GLint, 9>> s_TexturesCommits;
} // namespace

TEST_F(TexturesGLESTest, SparseTexturesAreRefusedOnThisDriverAndOffPageSizes)
{
    LogCapture log;
    int pageWidth = -1, pageHeight = -1, tail = -1;
    // Fatal, because the first part expects the refusal that goes with a driver without sparse
    // textures.
    ASSERT_EQ(GetGraphicsCaps().sparseTextureSupport, 0);
    EXPECT_FALSE(api.CreateSparseTexture(GL_TEXTURE_2D, kFormatR8G8B8A8_UNorm, 1, 1024, 1024, pageWidth, pageHeight,
                                         tail));
    EXPECT_TRUE(log.Contains(LogType_Error, "sparse textures are not supported"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A driver with sparse textures and 128 x 128 pages.
    GetGraphicsCaps().sparseTextureSupport = 1;
    // The rest of the table stays real; only the calls that a sparse texture needs are replaced,
    // so no sparse extension is touched.
    FunctionTableGLES fake = m_Loaded;
    // Gives the same number whatever is asked, so page width and height are both 128.
    fake.glGetInternalformativ = [](GLenum, GLenum, GLenum, GLsizei, GLint* value) { *value = s_TexturesPageSize; };
    fake.glTexStorage2D = [](GLenum, GLsizei, GLenum, GLsizei, GLsizei) {};
    fake.glTexParameteri = [](GLenum, GLenum, GLint) {};
    // Each texture parameter query made through the table answers 4, the level the test later
    // expects as the tail.
    fake.glGetTexParameteriv = [](GLenum, GLenum, GLint* value) { *value = 4; };
    fake.glTexPageCommitmentARB = [](GLenum target, GLint level, GLint x, GLint y, GLint z, GLsizei w, GLsizei h,
                                     GLsizei d, GLboolean commit) {
        s_TexturesCommits.push_back({static_cast<GLint>(target), level, x, y, z, w, h, d, commit});
    };
    api.SetFunctionTable(fake);
    // Removes the first refusal so that the count below finds only the new message.
    log.Clear();
    // 1000 is 7 x 128 + 104, not a whole number of pages; the height of 1024 is.
    EXPECT_FALSE(api.CreateSparseTexture(GL_TEXTURE_2D, kFormatR8G8B8A8_UNorm, 1, 1000, 1024, pageWidth, pageHeight,
                                         tail));
    EXPECT_EQ(log.Count(LogType_Error, "Sparse textures on OpenGL must be multiple of tile size. Tile size for this "
                                       "format is 128x128; trying to create texture of size 1000x1024"),
              1u);
    // The size is checked before pages are committed, so a refused texture leaves none behind.
    EXPECT_TRUE(s_TexturesCommits.empty());

    // 1024 x 512 with 11 levels: the tail from level 4 is committed.
    EXPECT_TRUE(api.CreateSparseTexture(GL_TEXTURE_2D, kFormatR8G8B8A8_UNorm, 11, 1024, 512, pageWidth, pageHeight,
                                        tail));
    EXPECT_EQ(tail, 4);
    // A single call is expected for the whole tail, levels 4 to 10, and none for the levels above
    // it.
    ASSERT_EQ(s_TexturesCommits.size(), 1u);
    // Level 4 of 1024 x 512 is 1024 / 16 = 64 by 512 / 16 = 32, with depth 1, from offset 0.
    const std::array<GLint, 9> expected = {GL_TEXTURE_2D, 4, 0, 0, 0, 64, 32, 1, GL_TRUE};
    EXPECT_EQ(s_TexturesCommits[0], expected);

    // A driver that answers no page size is refused, not divided by.
    s_TexturesPageSize = 0;
    EXPECT_FALSE(api.CreateSparseTexture(GL_TEXTURE_2D, kFormatR8G8B8A8_UNorm, 1, 1024, 1024, pageWidth, pageHeight,
                                         tail));
    // The page size and the list outlive the test, so both are put back for a repeated run.
    s_TexturesPageSize = 128;
    s_TexturesCommits.clear();
    api.SetFunctionTable(m_Loaded);
}

// ---- Bad arguments ----------------------------------------------------------------

TEST_F(TexturesGLESTest, BadArgumentsAreLoggedAndReachNoGL)
{
    uint32_t texture = MakeTexture2D(kFormatR8G8B8A8_UNorm, 1, 4, 4, {});
    // 64 bytes are exactly a 4 x 4 RGBA8 level, so the size cases below fail for their stated
    // count and not for a short buffer.
    const std::vector<uint8_t> bytes(64, 0);
    // Each case has one bad argument, several just past the limit: 4 mips where 4 x 4 has 3, 63
    // bytes where 64 are needed, 35 where a 3 x 3 region needs 36, and face 6 where faces run from
    // 0 to 5.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"format -1", [&] { api.CreateTextureStorage(texture, GL_TEXTURE_2D, -1, 1, 4, 4, 1); }},
        {"format 146", [&] { api.CreateTextureStorage(texture, GL_TEXTURE_2D, 146, 1, 4, 4, 1); }},
        {"format without GL form", [&] { api.CreateTextureStorage(texture, GL_TEXTURE_2D, 58, 1, 4, 4, 1); }},
        {"size 0", [&] { api.CreateTextureStorage(texture, GL_TEXTURE_2D, 8, 1, 0, 4, 1); }},
        {"no mips", [&] { api.CreateTextureStorage(texture, GL_TEXTURE_2D, 8, 0, 4, 4, 1); }},
        {"too many mips", [&] { api.CreateTextureStorage(texture, GL_TEXTURE_2D, 8, 4, 4, 4, 1); }},
        {"not a texture target", [&] { api.CreateTextureStorage(texture, GL_RENDERBUFFER, 8, 1, 4, 4, 1); }},
        {"too little data",
         [&] { api.UploadTextureLevel(texture, GL_TEXTURE_2D, 0, 8, 0, 4, 4, 1, 63, bytes.data()); }},
        {"no data", [&] { api.UploadTextureLevel(texture, GL_TEXTURE_2D, 0, 8, 0, 4, 4, 1, 64, nullptr); }},
        {"level -1", [&] { api.UploadTextureLevel(texture, GL_TEXTURE_2D, 0, 8, -1, 4, 4, 1, 64, bytes.data()); }},
        {"cube face 6",
         [&] { api.UploadTextureLevel(texture, GL_TEXTURE_CUBE_MAP, 6, 8, 0, 1, 1, 1, 64, bytes.data()); }},
        {"region too little data",
         [&] { api.UploadTextureRegion(texture, GL_TEXTURE_2D, 8, 0, 0, 0, 0, 3, 3, 1, 35, bytes.data()); }},
        {"region negative offset",
         [&] { api.UploadTextureRegion(texture, GL_TEXTURE_2D, 8, 0, -1, 0, 0, 1, 1, 1, 4, bytes.data()); }},
        {"mipmaps of format 200", [&] { api.GenerateMipmaps(texture, GL_TEXTURE_2D, 200); }},
        {"swizzle source 6", [&] { api.SetSwizzle(GL_TEXTURE_2D, 0, 1, 2, 6); }},
        {"sampler filter 5", [&] { EXPECT_EQ(api.CreateSampler(5, 0, 0, 0, 0), 0u); }},
    };
    for (const auto& c : cases)
    {
        // Log and counter are new for each case, so a message or call cannot be credited to the
        // wrong one.
        LogCapture log;
        CountingFunctionTableGLES counting(m_Loaded);
        api.SetFunctionTable(counting.Table());
        c.second();
        // Exactly one message: a refusal must not be silent, nor be reported again further down.
        EXPECT_EQ(log.Count(), 1u) << c.first;
        // The test for an empty log keeps the index from running past the end when the count above
        // has already failed.
        EXPECT_TRUE(log.Entries().empty() || log.Entries()[0].type == LogType_Error) << c.first;
        // Reading the unpack alignment is the only call before the checks.
        EXPECT_EQ(counting.Total() - counting.Count(kGLESSlot_glGetIntegerv), 0u) << c.first;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The unpack alignment counts: 3 x 3 RGB8 rows of 9 bytes padded to 12,
    // the last one not: 33 bytes.
    api.SetFunctionTable(m_Loaded);
    uint32_t rgb = MakeTexture2D(kFormatR8G8B8_UNorm, 1, 3, 3, {});
    // Set with raw GL, so the wrapper can only learn of it by asking GL.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    {
        LogCapture log;
        // 27 bytes is the unpadded size, 3 rows of 9. With alignment 4 GL would read 12 + 12 + 9 =
        // 33 bytes and run past the data.
        api.UploadTextureLevel(rgb, GL_TEXTURE_2D, 0, kFormatR8G8B8_UNorm, 0, 3, 3, 1, 27, bytes.data());
        EXPECT_TRUE(log.Contains(LogType_Error, "27 bytes of data for an image of 33 bytes"));
        log.Clear();
        // Exactly 33 bytes is enough: the last row needs no padding, so asking for 36 would be too
        // strict.
        api.UploadTextureLevel(rgb, GL_TEXTURE_2D, 0, kFormatR8G8B8_UNorm, 0, 3, 3, 1, 33, bytes.data());
        EXPECT_EQ(log.Count(), 0u);
    }
    // Back to the fixture's value.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    api.DeleteTexture(texture);
    api.DeleteTexture(rgb);
}

TEST_F(TexturesGLESTest, RenderbuffersTakeTheirFormatsFromTheTable)
{
    uint32_t half = api.CreateRenderbuffer(1, kFormatR16G16B16A16_SFloat, 2, 2);
    ASSERT_NE(half, 0u);
    // The format is asked from GL itself, which needs the renderbuffer bound; it is unbound again
    // before the wrapper deletes it.
    glBindRenderbuffer(GL_RENDERBUFFER, half);
    GLint internalFormat = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &internalFormat);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    EXPECT_EQ(internalFormat, GL_RGBA16F);
    api.DeleteRenderbuffer(half);

    LogCapture log;
    // Compressed formats cannot be rendered to. The refusal gives 0 and one message, and leaves no
    // GL error behind.
    EXPECT_EQ(api.CreateRenderbuffer(1, kFormatRGB_ETC2_UNorm, 2, 2), 0u);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
