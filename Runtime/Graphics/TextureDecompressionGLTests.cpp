// The ETC, ETC2 and EAC decoders against Mesa's: blocks of every mode are
// uploaded as compressed textures into the GLES 3 test context of the
// software rasteriser, fetched texel by texel into a framebuffer and read
// back.

#include "Runtime/Graphics/TextureDecompression.h"

#include "Platform/EAGL/Testing/GLESTestContext.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// The program that copies texel (x, y) of texture unit 0 to pixel (x, y),
// made in the current GLES 3 context.
class ETCOracleContext
{
public:
    // Needs a current GLES 3 context. Failures are stored in m_Error for the fixture to assert on;
    // a link failure replaces an earlier compile message.
    ETCOracleContext()
    {
        // Vertex numbers 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3): one triangle
        // that covers the whole viewport without any vertex buffer.
        const char* vertex = "#version 300 es\n"
                             "void main() {\n"
                             "  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));\n"
                             "  gl_Position = vec4(p, 0.0, 1.0);\n"
                             "}\n";
        // texelFetch reads one texel with no filtering or wrapping. gl_FragCoord lies at pixel
        // centres, such as 2.5, and the conversion to ivec2 drops the half, so pixel 2 reads texel
        // 2.
        const char* fragment = "#version 300 es\n"
                               "precision highp float;\n"
                               "uniform highp sampler2D tex;\n"
                               "out vec4 color;\n"
                               "void main() { color = texelFetch(tex, ivec2(gl_FragCoord.xy), 0); }\n";
        m_Program = glCreateProgram();
        const GLuint vertexShader = Compile(GL_VERTEX_SHADER, vertex);
        const GLuint fragmentShader = Compile(GL_FRAGMENT_SHADER, fragment);
        glAttachShader(m_Program, vertexShader);
        glAttachShader(m_Program, fragmentShader);
        glLinkProgram(m_Program);
        // A shader deleted while attached is only marked for deletion and lives on until the
        // program goes.
        glDeleteShader(vertexShader);
        glDeleteShader(fragmentShader);
        GLint linked = 0;
        glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
        if (!linked)
            m_Error = "the texel copy program does not link";
        // The draw has no attributes, so this vertex array stays empty and is there only to be
        // bound.
        glGenVertexArrays(1, &m_VertexArray);
    }

    // The context must still be current here, which is why the fixture resets this object before
    // its base tears down.
    ~ETCOracleContext()
    {
        glDeleteVertexArrays(1, &m_VertexArray);
        glDeleteProgram(m_Program);
    }

    const std::string& Error() const { return m_Error; }

    // The RGBA pixels Mesa decodes from data of glFormat, first row first;
    // empty when GL reports an error.
    std::vector<uint8_t> Decode(GLenum glFormat, int width, int height, const std::vector<uint8_t>& data)
    {
        GLuint texture = 0, target = 0, framebuffer = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The default minifying filter expects mipmaps, and a texture with only level 0 would be
        // incomplete and could not be fetched from.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, glFormat, width, height, 0, GLsizei(data.size()), data.data());
        glGenTextures(1, &target);
        // Binding the target displaces the compressed texture from the unit. It has to be bound
        // again before the draw, or the shader would sample the image it is rendering to.
        glBindTexture(GL_TEXTURE_2D, target);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        {
            glViewport(0, 0, width, height);
            glUseProgram(m_Program);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture);
            glUniform1i(glGetUniformLocation(m_Program, "tex"), 0);
            glBindVertexArray(m_VertexArray);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            // Rows need no flipping: the first uploaded row is texel row 0, it is drawn to pixel
            // row 0, and glReadPixels starts from that row.
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        }
        // One check at the end covers the GL calls above. The empty result then fails the size
        // assertion in the tests before any pixels are compared.
        if (glGetError() != GL_NO_ERROR)
            pixels.clear();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &target);
        glDeleteTextures(1, &texture);
        return pixels;
    }

private:
    GLuint Compile(GLenum kind, const char* source)
    {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint compiled = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (!compiled)
            m_Error = "a texel copy shader does not compile";
        return shader;
    }

    GLuint m_Program = 0;
    GLuint m_VertexArray = 0;
    std::string m_Error;
};

// The five ways a colour block can be coded. The values also enter the seed of the first test, so
// reordering them changes its random blocks.
enum ETCOracleMode
{
    kETCOracleIndividual,
    kETCOracleDifferential,
    kETCOracleT,
    kETCOracleH,
    kETCOraclePlanar,
};

// Bits are numbered as in a big-endian 64-bit word: bit 63 is the top bit of byte 0. Bit 33 is in
// byte 7 - 33 / 8 = 3 under mask 0x02.
inline void ETCOracleSetBit(uint8_t* block, int bit, int value)
{
    uint8_t& byte = block[7 - bit / 8];
    const uint8_t mask = uint8_t(1u << (bit % 8));
    byte = value ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
}

inline int ETCOracleGetBit(const uint8_t* block, int bit)
{
    return (block[7 - bit / 8] >> (bit % 8)) & 1;
}

// Reads the bit at high and the one below it as a number from 0 to 3.
inline int ETCOracleTwoBits(const uint8_t* block, int high)
{
    return (ETCOracleGetBit(block, high) << 1) | ETCOracleGetBit(block, high - 1);
}

// Makes a 5-bit base (top bits topBits.., the free bit top) and its 3-bit
// difference (sign bit sign) overflow, keeping the bits the mode reads:
// the sum of the two 2-bit fields at a and b decides which way.
void ETCOracleForceOverflow(uint8_t* block, int top, int count, int sign, int a, int b)
{
    // Let x and y be the fields at a and b. Setting the top three base bits gives 28 + x, and a
    // clear sign adds y, which passes 31 exactly when x + y is at least 4. Otherwise the base is x
    // and the difference y - 4, which falls below 0. So x = 3, y = 2 gives 33, and x = 1, y = 2
    // gives -1. The bits of x and y are never changed.
    const bool high = ETCOracleTwoBits(block, a) + ETCOracleTwoBits(block, b) >= 4;
    for (int i = 0; i < count; ++i)
        ETCOracleSetBit(block, top - i, high ? 1 : 0);
    ETCOracleSetBit(block, sign, high ? 0 : 1);
}

// Keeps base + difference in range: the base's top bit follows the
// difference's sign.
void ETCOracleForceInRange(uint8_t* block, int top, int sign)
{
    // With a clear sign the base is at most 15 and the sum at most 15 + 3 = 18. With a set sign
    // the base is at least 16 and the sum at least 16 - 4 = 12. Both stay within 0 to 31.
    ETCOracleSetBit(block, top, ETCOracleGetBit(block, sign));
}

// Rewrites the random bits of an 8-byte colour block so that it decodes in
// mode; the bits the mode reads stay random.
void ETCOracleForceMode(uint8_t* block, ETCOracleMode mode)
{
    // Bit 33 selects between individual colours and base plus difference. The other modes are
    // signalled by overflow in the second form, so they need it set.
    ETCOracleSetBit(block, 33, mode == kETCOracleIndividual ? 0 : 1);
    switch (mode)
    {
        case kETCOracleIndividual: break;
        case kETCOracleDifferential:
            ETCOracleForceInRange(block, 63, 58);
            ETCOracleForceInRange(block, 55, 50);
            ETCOracleForceInRange(block, 47, 42);
            break;
        // Red is tested first, then green, then blue, and the first overflow picks the mode. T
        // therefore needs only red to overflow, H needs red in range first, and planar needs both
        // red and green in range.
        case kETCOracleT:
            ETCOracleForceOverflow(block, 63, 3, 58, 60, 57);
            break;
        case kETCOracleH:
            ETCOracleForceInRange(block, 63, 58);
            ETCOracleForceOverflow(block, 55, 3, 50, 52, 49);
            break;
        case kETCOraclePlanar:
            ETCOracleForceInRange(block, 63, 58);
            ETCOracleForceInRange(block, 55, 50);
            ETCOracleForceOverflow(block, 47, 3, 42, 44, 41);
            break;
    }
}

struct ETCOracleCase
{
    const char* name;
    TextureFormat format;
    GLenum glFormat;
    int blockBytes;
    ETCOracleMode mode;
    // Set for punch-through formats, where bit 33 is the opaque flag instead of the mode selector
    // and both of its values need testing.
    bool randomOpaqueBit;
};

// GLES 3 has no ETC1 format of its own, so format 34 is checked through the ETC2 one with the two
// modes ETC1 knows. Punch-through has no individual case because its bit 33 no longer selects that
// mode.
const ETCOracleCase kETCOracleCases[] = {
    {"ETC1 individual", 34, GL_COMPRESSED_RGB8_ETC2, 8, kETCOracleIndividual, false},
    {"ETC1 differential", 34, GL_COMPRESSED_RGB8_ETC2, 8, kETCOracleDifferential, false},
    {"ETC2 individual", 45, GL_COMPRESSED_RGB8_ETC2, 8, kETCOracleIndividual, false},
    {"ETC2 differential", 45, GL_COMPRESSED_RGB8_ETC2, 8, kETCOracleDifferential, false},
    {"ETC2 T", 45, GL_COMPRESSED_RGB8_ETC2, 8, kETCOracleT, false},
    {"ETC2 H", 45, GL_COMPRESSED_RGB8_ETC2, 8, kETCOracleH, false},
    {"ETC2 planar", 45, GL_COMPRESSED_RGB8_ETC2, 8, kETCOraclePlanar, false},
    {"punch-through differential", 46, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 8, kETCOracleDifferential, true},
    {"punch-through T", 46, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 8, kETCOracleT, true},
    {"punch-through H", 46, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 8, kETCOracleH, true},
    {"punch-through planar", 46, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 8, kETCOraclePlanar, true},
    {"RGBA individual", 47, GL_COMPRESSED_RGBA8_ETC2_EAC, 16, kETCOracleIndividual, false},
    {"RGBA differential", 47, GL_COMPRESSED_RGBA8_ETC2_EAC, 16, kETCOracleDifferential, false},
    {"RGBA T", 47, GL_COMPRESSED_RGBA8_ETC2_EAC, 16, kETCOracleT, false},
    {"RGBA H", 47, GL_COMPRESSED_RGBA8_ETC2_EAC, 16, kETCOracleH, false},
    {"RGBA planar", 47, GL_COMPRESSED_RGBA8_ETC2_EAC, 16, kETCOraclePlanar, false},
};

// Random blocks of one mode for a width x height image. In RGBA blocks the
// EAC half stays wholly random (every table, multiplier and base) except
// that the first blocks take the extreme bases with the largest multiplier,
// where the sums clamp.
std::vector<uint8_t> ETCOracleBlocks(const ETCOracleCase& c, int width, int height, uint32_t seed)
{
    // The standard fixes the sequence of mt19937 for a given seed, so a failing block can be
    // reproduced by running the test again.
    std::mt19937 random(seed);
    const int count = ((width + 3) / 4) * ((height + 3) / 4);
    std::vector<uint8_t> data(size_t(count) * c.blockBytes);
    for (uint8_t& byte : data)
        byte = uint8_t(random());
    for (int i = 0; i < count; ++i)
    {
        uint8_t* block = data.data() + size_t(i) * c.blockBytes;
        // The colour half is the last 8 bytes: bytes 8 to 15 of an RGBA block, after the alpha
        // half, and the whole of an 8-byte block.
        uint8_t* color = block + c.blockBytes - 8;
        // Read before the mode is forced, because that step sets bit 33 and the random value would
        // be lost.
        const int opaque = ETCOracleGetBit(color, 33);
        ETCOracleForceMode(color, c.mode);
        if (c.randomOpaqueBit)
            ETCOracleSetBit(color, 33, opaque);
        // Two random 12-bit colours match only once in 4096 blocks, so the case is forced in the
        // first two. It must follow ETCOracleForceMode; the bits copied do not disturb the mode,
        // since H is decided before blue is tested.
        if (c.mode == kETCOracleH && i < 2)
        {
            // Two equal colours, where the order bit of the distance is set.
            const int first[12] = {62, 61, 60, 59, 58, 57, 56, 52, 51, 49, 48, 47};
            // Copies the scattered bits of the first colour onto the second, which fills bits 46
            // down to 35 without gaps. For k = 7, bit 52 goes to bit 39.
            for (int k = 0; k < 12; ++k)
                ETCOracleSetBit(color, 46 - k, ETCOracleGetBit(color, first[k]));
        }
        if (c.blockBytes == 16 && i < 4)
        {
            // Byte 0 is the alpha base, alternating between 0 and 255. The high half of byte 1 is
            // the multiplier, set to 15, while the low half keeps its random table number.
            block[0] = (i & 1) ? 255 : 0;
            block[1] = uint8_t(0xF0 | (block[1] & 0x0F));
        }
    }
    return data;
}

// "" when equal, else the first pixel that differs.
std::string ETCOracleFirstDifference(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& mesa, int width)
{
    // Both images must have the same length, which the tests ensure before calling. At width 6,
    // byte offset 40 is pixel 10 and is reported as 4, 1.
    for (size_t p = 0; p + 3 < ours.size(); p += 4)
    {
        if (std::equal(ours.begin() + p, ours.begin() + p + 4, mesa.begin() + p))
            continue;
        char text[160];
        snprintf(text, sizeof(text), "pixel %d, %d: ours %d %d %d %d, Mesa's %d %d %d %d", int(p / 4) % width,
                 int(p / 4) / width, ours[p], ours[p + 1], ours[p + 2], ours[p + 3], mesa[p], mesa[p + 1],
                 mesa[p + 2], mesa[p + 3]);
        return text;
    }
    return "";
}

class TextureDecompressionGL : public GLESTestContext
{
protected:
    void SetUp() override
    {
        GLESTestContext::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it is checked
        // again here before any GL call is made without a context.
        ASSERT_FALSE(HasFatalFailure());
        m_Oracle = std::make_unique<ETCOracleContext>();
        ASSERT_EQ(m_Oracle->Error(), "");
    }
    void TearDown() override
    {
        // The destructor deletes GL objects, so it has to run while the base still holds the
        // context.
        m_Oracle.reset();
        GLESTestContext::TearDown();
    }

    std::unique_ptr<ETCOracleContext> m_Oracle;
};
} // namespace

TEST_F(TextureDecompressionGL, EveryModeOfEveryKindDecodesAsMesaDoes)
{
    for (const ETCOracleCase& c : kETCOracleCases)
    {
        SCOPED_TRACE(c.name);
        const int width = 32, height = 32;
        // A 32 x 32 image holds 64 blocks. The modes number fewer than 31, so format * 31 + mode
        // gives each pair its own seed.
        const std::vector<uint8_t> data = ETCOracleBlocks(c, width, height, uint32_t(c.format * 31 + c.mode));
        const std::vector<uint8_t> expected = m_Oracle->Decode(c.glFormat, width, height, data);
        ASSERT_EQ(expected.size(), size_t(width) * height * 4);
        // The fill value makes pixels that the decoder failed to write show up as differences.
        std::vector<uint8_t> ours(expected.size(), 0xCD);
        ASSERT_TRUE(DecompressTextureImage(c.format, width, height, data.data(), data.size(), width, height,
                                           ours.data()));
        EXPECT_EQ(ETCOracleFirstDifference(ours, expected, width), "");
    }
}

// At 6 x 6 the right and bottom blocks keep two columns or rows; at 5 x 3 the second block keeps
// one column and three rows; at 1 x 1 a single pixel of the block survives.
TEST_F(TextureDecompressionGL, ImagesOfPartialBlocksDecodeAsMesaDoes)
{
    // 6 x 6 and 5 x 3: the edge blocks are cut at the destination.
    const int sizes[][2] = {{6, 6}, {5, 3}, {1, 1}};
    for (const ETCOracleCase& c : kETCOracleCases)
    {
        for (const auto& size : sizes)
        {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
            const int width = size[0], height = size[1];
            const std::vector<uint8_t> data = ETCOracleBlocks(c, width, height, uint32_t(width * 7 + c.format));
            const std::vector<uint8_t> expected = m_Oracle->Decode(c.glFormat, width, height, data);
            ASSERT_EQ(expected.size(), size_t(width) * height * 4);
            std::vector<uint8_t> ours(expected.size(), 0xCD);
            // The destination is exactly as large as the image, so the partial blocks have to be
            // cut for the rows to line up with Mesa's.
            ASSERT_TRUE(DecompressTextureImage(c.format, width, height, data.data(), data.size(), width, height,
                                               ours.data()));
            EXPECT_EQ(ETCOracleFirstDifference(ours, expected, width), "");
        }
    }
}
