// Laid-out text drawn on Mesa's OpenGL ES with the built-in text shader and
// the font's 8-bit alpha atlas, read back and compared with a reference made
// from FreeType's own bitmaps at the pen positions of a plain FreeType loop:
// once with the shader on a bare GL context, once through the engine (the
// text mesh cache's mesh, the font material's pass and the device's mesh
// drawing into a render texture).
#include "Modules/TextRendering/DynamicFontTestFixture.h"
#include "Modules/TextRendering/TextLayout.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Runtime/Camera/DeviceMatrixUtilities.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/DrawMeshRoutines.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Testing/LogCapture.h"

#include <GLES3/gl3.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace TextRendering;

namespace
{

// Lays out "Hello, world" at sizes 16 and 32, draws it into a 256 x 64 target and compares the
// coverage read back with an image composed from FreeType's glyph bitmaps. Both fixtures reduce
// their result to the same Coverage layout, so InkOf, ComposeReference and WritePng serve either
// path. In both tests the kerning pairs go into the font before layout, and the atlas is handed to
// the drawing after it, once the glyphs the text needs are there. Position is judged by ink boxes
// within one pixel, weight by total ink within one percent.
constexpr int kTargetWidth = 256, kTargetHeight = 64;
// Where the top left of the text block lands, in pixels with y upward.
constexpr float kLeft = 8.0f, kTop = 60.0f;

// Smallest rectangle around the pixels added so far. It starts inverted, with minimums at 2^30 and
// maximums at -2^30, so the first Add sets all four edges without a special case.
struct InkBox
{
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30); // inclusive; y upward
    // Testing x alone is enough because Add moves both axes together. The edges are inclusive, so
    // a single pixel has x0 == x1 and is not empty.
    bool Empty() const { return x1 < x0; }
    void Add(int x, int y)
    {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

// Alpha per pixel, row 0 at the bottom.
typedef std::vector<uint8_t> Coverage;

// Any alpha above 0 counts as ink, so even a faint filtered edge widens the box; the comparisons
// allow a pixel for that. The sum of alpha goes to total when the caller passes one.
InkBox InkOf(const Coverage& image, int64_t* total = nullptr)
{
    InkBox box;
    int64_t sum = 0;
    for (int y = 0; y < kTargetHeight; ++y)
        for (int x = 0; x < kTargetWidth; ++x)
            if (const uint8_t a = image[size_t(y) * kTargetWidth + x])
            {
                box.Add(x, y);
                sum += a;
            }
    if (total != nullptr)
        *total = sum;
    return box;
}

// Builds one stage's source from a file that holds both, by defining the stage's name. The define
// goes in after the first line because GLSL wants a #version directive ahead of other code.
std::string TextShaderSource(const char* stage)
{
    std::ifstream file(DOROD_TEXT_SHADER_FILE);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // When no newline is found, as with a file that did not open, npos + 1 wraps to 0 and the
    // define simply comes first.
    const size_t firstLine = text.find('\n') + 1;
    return text.substr(0, firstLine) + "#define " + stage + "\n" + text.substr(firstLine);
}

void WritePng(const Coverage& image, const std::string& name)
{
    // Rows bottom first, as the encoder expects.
    std::vector<uint8_t> rgba(image.size() * 4);
    for (size_t i = 0; i < image.size(); ++i)
    {
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = image[i];
        // Opaque alpha with the coverage as grey, so the picture shows the ink in any viewer;
        // storing the coverage as alpha would make blank areas transparent.
        rgba[i * 4 + 3] = 255;
    }
    std::vector<uint8_t> png;
    if (WritePNG(rgba.data(), kTargetWidth, kTargetHeight, kTargetWidth * 4, kTexFormatRGBA32, png,
                 &AppendImageBytes))
    {
        std::ofstream out(testing::TempDir() + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
}

// Draws layout vertices with raw GL calls, outside the engine's own drawing code. Each test gets a
// fresh context, program, framebuffer and FreeType face from SetUp; the atlas texture is made
// later by UploadAtlas, because its contents depend on the text laid out.
class TextDrawGLTest : public DynamicFontTest
{
protected:
    void SetUp() override
    {
        StartDevice(true);
        PrepareGLESTestEnvironment();
        m_Context = EAGLContext::Create(3);
        ASSERT_NE(m_Context, nullptr);
        // The context has to be current before BuildProgram and every GL call below it, since GL
        // calls act on the calling thread's current context.
        ASSERT_TRUE(EAGLContext::SetCurrentContext(m_Context));
        ASSERT_TRUE(BuildProgram());
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glGenRenderbuffers(1, &m_Color);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Color);
        // The format needs an alpha channel: Draw reads its coverage from there.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kTargetWidth, kTargetHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Color);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kTargetWidth, kTargetHeight);
        EXPECT_EQ(FT_Init_FreeType(&m_Library), 0);
        EXPECT_EQ(FT_New_Face(m_Library, DynamicFontTestFile(), 0, &m_Face), 0);
    }
    void TearDown() override
    {
        // The face goes before its library, because FT_Done_FreeType also destroys the faces still
        // open and would leave m_Face dangling.
        if (m_Face != nullptr)
            FT_Done_Face(m_Face);
        if (m_Library != nullptr)
            FT_Done_FreeType(m_Library);
        // gtest runs TearDown even after a fatal failure in SetUp. Without a context there is
        // nothing of GL to delete; with one, names still 0 are ignored by the glDelete calls.
        if (m_Context == nullptr)
            return;
        glDeleteTextures(1, &m_Texture);
        glDeleteRenderbuffers(1, &m_Color);
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteProgram(m_Program);
        EAGLContext::SetCurrentContext(nullptr);
        EAGLContext::Destroy(m_Context);
    }

    bool BuildProgram()
    {
        const GLenum stages[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
        const char* const names[2] = {"VERTEX", "FRAGMENT"};
        m_Program = glCreateProgram();
        for (int i = 0; i < 2; ++i)
        {
            const std::string source = TextShaderSource(names[i]);
            const char* text = source.c_str();
            const GLuint shader = glCreateShader(stages[i]);
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            GLint ok = 0;
            glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
            if (!ok)
                return false;
            glAttachShader(m_Program, shader);
            // An attached shader is only marked for deletion here and lives on until the program
            // lets go of it, so TearDown needs to delete just the program.
            glDeleteShader(shader);
        }
        // Attribute locations take effect at link time, so they are bound before glLinkProgram.
        // The numbers 0, 1 and 2 must match the glVertexAttribPointer calls in Draw.
        glBindAttribLocation(m_Program, 0, "in_POSITION0");
        glBindAttribLocation(m_Program, 1, "in_COLOR0");
        glBindAttribLocation(m_Program, 2, "in_TEXCOORD0");
        glLinkProgram(m_Program);
        GLint linked = 0;
        glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
        return linked != 0;
    }

    // The font's atlas as an 8-bit alpha texture.
    void UploadAtlas(Font& font)
    {
        // Call this after the text is laid out: layout is what puts the glyphs into the atlas, and
        // the texture here is a copy of the image at this moment.
        const Texture2D* texture = font.GetTexture2D();
        ASSERT_NE(texture, nullptr);
        ASSERT_NE(texture->GetImageData(), nullptr);
        // Drops the atlas of the previous font size. On the first call the name is 0, which GL
        // ignores.
        glDeleteTextures(1, &m_Texture);
        glGenTextures(1, &m_Texture);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_Texture);
        // Rows are one byte per texel with no padding. The default alignment of 4 would make GL
        // skip bytes after each row whose width is not a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, GLsizei(font.GetImpl().textureWidth),
                     GLsizei(font.GetImpl().textureHeight), 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                     texture->GetImageData()->GetImageData());
        // The default minifying filter expects mipmaps; with only level 0 uploaded the texture
        // would be incomplete and would not sample as the atlas.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // Draws vertices [first, first + 4 * quads) of the layout, alpha
    // composited over a cleared target, and answers the target's alpha.
    Coverage Draw(const std::vector<UIVertex>& vertices, size_t firstQuad, size_t quads)
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        // Alpha uses the factor GL_ONE for the source so that the target's alpha is the coverage
        // itself: 0.5 over a cleared pixel stays 0.5, where GL_SRC_ALPHA would store 0.25.
        // Overlapping glyphs combine as source-over, as ComposeReference does.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        std::vector<uint16_t> indices;
        // Two triangles per quad, from four consecutive vertices: quad 1 gives 4, 5, 6, 6, 7, 4.
        // The indices are absolute, which is why the whole vertex array is uploaded below even
        // when one quad is drawn. They are 16 bits wide, so vertex numbers must stay within 65535.
        for (size_t q = firstQuad; q < firstQuad + quads; ++q)
            for (int corner : {0, 1, 2, 2, 3, 0})
                indices.push_back(uint16_t(4 * q + size_t(corner)));
        glUseProgram(m_Program);
        // Layout units are pixels: the text block's top left at (kLeft, kTop).
        const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, kLeft, kTop, 0, 1};
        // Maps pixels to clip space, column by column: x = 8 becomes 8 * 2 / 256 - 1 = -0.9375 and
        // y = 60 becomes 60 * 2 / 64 - 1 = 0.875.
        const float pixels[16] = {2.0f / kTargetWidth, 0, 0, 0, 0, 2.0f / kTargetHeight, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
        // The shader declares each matrix as an array of four vec4 columns, hence glUniform4fv
        // with a count of 4 and the translation in the last four floats.
        glUniform4fv(glGetUniformLocation(m_Program, "hlslcc_mtx4x4dorod_ObjectToWorld"), 4, world);
        glUniform4fv(glGetUniformLocation(m_Program, "hlslcc_mtx4x4dorod_MatrixVP"), 4, pixels);
        glUniform1i(glGetUniformLocation(m_Program, "_MainTex"), 0);
        GLuint buffers[2];
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(UIVertex)), vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                              reinterpret_cast<const void*>(offsetof(UIVertex, position)));
        // Normalized, so a colour byte of 255 reaches the shader as 1.0.
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex),
                              reinterpret_cast<const void*>(offsetof(UIVertex, color)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                              reinterpret_cast<const void*>(offsetof(UIVertex, uv0)));
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        std::vector<uint8_t> rgba(size_t(kTargetWidth) * kTargetHeight * 4);
        // Rows come back bottom first, which is the row order of Coverage, so no flip is needed.
        glReadPixels(0, 0, kTargetWidth, kTargetHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        glDeleteBuffers(2, buffers);
        Coverage alpha(size_t(kTargetWidth) * kTargetHeight);
        for (size_t i = 0; i < alpha.size(); ++i)
            alpha[i] = rgba[i * 4 + 3];
        return alpha;
    }

    EAGLContext* m_Context = nullptr;
    GLuint m_Program = 0, m_Framebuffer = 0, m_Color = 0, m_Texture = 0;
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
};

// The reference: FreeType's bitmaps, each glyph's ink box, placed at the pen
// of a plain advance-and-kerning loop on the baseline one ascent below the top.
struct ReferenceText
{
    Coverage image = Coverage(size_t(kTargetWidth) * kTargetHeight, 0);
    std::vector<InkBox> glyphs; // per character; empty for blanks
};

// Sets each glyph at a whole-pixel pen and records both the composed image and a box per
// character. Kerning is added before a glyph is placed, its advance afterwards.
ReferenceText ComposeReference(FT_Face face, const std::string& text, int size)
{
    ReferenceText out;
    // The size is in 1/64 points, and at 72 dpi a point is one pixel. The width of 0 means the
    // same as the height.
    FT_Set_Char_Size(face, 0, size * 64, 72, 72);
    const float ascent = std::floor(float(face->size->metrics.ascender) / 64.0f + 0.5f);
    const int baseline = int(kTop - ascent);
    float pen = 0.0f;
    FT_UInt previous = 0;
    for (char ch : text)
    {
        const FT_UInt glyph = FT_Get_Char_Index(face, FT_ULong(uint8_t(ch)));
        // Blanks are not kerned, and previous keeps the last visible glyph across them. In "Hello,
        // world" the w is therefore kerned against the comma, not against the space.
        if (previous != 0 && ch != ' ')
        {
            FT_Vector delta{0, 0};
            FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &delta);
            pen += std::floor(float(delta.x) / 64.0f + 0.5f);
        }
        // Loading a glyph reuses the face's single slot, so the bitmap has to be consumed before
        // the next load.
        FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_RENDER);
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        InkBox box;
        // bitmap_top counts from the baseline up to the upper edge of the top row, so the row's
        // own pixel is one lower: with a baseline at 45 and bitmap_top 12, the first row is y =
        // 56, and later rows count down from there.
        const int left = int(kLeft + pen) + face->glyph->bitmap_left, top = baseline + face->glyph->bitmap_top - 1;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column)
                if (const uint8_t a = bitmap.buffer[row * unsigned(bitmap.pitch) + column])
                {
                    const int x = left + int(column), y = top - int(row);
                    // The box takes ink outside the target too; only the image is clipped.
                    box.Add(x, y);
                    if (x >= 0 && x < kTargetWidth && y >= 0 && y < kTargetHeight)
                    {
                        uint8_t& d = out.image[size_t(y) * kTargetWidth + x];
                        // Source-over on alpha alone: a = 128 over d = 128 gives 128 + 128 * 127 /
                        // 255 = 191 in integer arithmetic.
                        d = uint8_t(a + d * (255 - a) / 255);
                    }
                }
        // Blanks push an empty box, so that an index into glyphs stays an index into the text.
        out.glyphs.push_back(box);
        FT_Fixed advance = 0;
        FT_Get_Advance(face, glyph, FT_LOAD_NO_HINTING, &advance);
        // The advance is 16.16 fixed point and is rounded to whole pixels: 9.6 moves the pen by
        // 10, 9.3 by 9.
        pen += std::floor(float(advance) / 65536.0f + 0.5f);
        previous = ch == ' ' ? previous : glyph;
    }
    return out;
}

// The font's kerning table for the pairs of text at size, from FreeType, as
// the builder stores it.
void StoreFreeTypeKerning(Font& font, FT_Face face, const std::string& text, int size)
{
    std::vector<KerningPair>& pairs = font.GetImpl().m_KerningValues;
    FT_Set_Char_Size(face, 0, size * 64, 72, 72);
    // Takes every ordered pair of characters, not just neighbours, which also covers pairs that
    // meet across a blank such as the comma and w. Repeated letters yield the same pair several
    // times; the duplicates go below.
    for (char a : text)
        for (char b : text)
        {
            FT_Vector delta{0, 0};
            FT_Get_Kerning(face, FT_Get_Char_Index(face, FT_ULong(a)), FT_Get_Char_Index(face, FT_ULong(b)),
                           FT_KERNING_DEFAULT, &delta);
            // Pairs without kerning are left out. The others are stored in pixels: a delta of -64
            // becomes -1.0.
            if (delta.x != 0)
                pairs.push_back(KerningPair{uint16_t(a), uint16_t(b), float(delta.x) / 64.0f});
        }
    const auto key = [](const KerningPair& x) { return std::make_pair(x.first, x.second); };
    // std::unique drops only adjacent equals, so the sort by (first, second) has to come before
    // it.
    std::sort(pairs.begin(), pairs.end(), [&](const KerningPair& x, const KerningPair& y) { return key(x) < key(y); });
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [&](const KerningPair& x, const KerningPair& y) { return key(x) == key(y); }),
                pairs.end());
}

// Checks the layout twice per size: glyph by glyph for position, then as a whole for the amount of
// ink and the reported extents. Character i is taken to be quad i, blanks included, which is how
// drawn boxes are paired with reference boxes.
TEST_F(TextDrawGLTest, HelloWorldDrawsAsFreeTypeRendersIt)
{
    const std::string text = "Hello, world";
    for (int size : {16, 32})
    {
        SCOPED_TRACE(size);
        Font* font = DynamicFont(size);
        StoreFreeTypeKerning(*font, m_Face, text, size);
        NativeTextGenerator generator;
        TextGenerationRequest request;
        // Far wider than twelve characters at size 32, so the line does not wrap. The pivot (0, 1)
        // puts the block's top left at the layout origin, which Draw then moves to (kLeft, kTop).
        request.extents = Vector2f(1000, 1000);
        request.pivot = Vector2f(0, 1);
        const std::vector<uint16_t> units = Utf16(text);
        int32_t errors = 0;
        ASSERT_TRUE(generator.Populate(units.data(), int32_t(units.size()), font, request, errors));
        ASSERT_EQ(errors, 0);
        // Only the first vertexCount entries belong to this text, so just those are copied.
        const std::vector<UIVertex> vertices(generator.vertices.begin(),
                                             generator.vertices.begin() + generator.vertexCount);
        UploadAtlas(*font);

        const ReferenceText reference = ComposeReference(m_Face, text, size);
        bool failed = false;
        for (size_t i = 0; i < text.size(); ++i)
        {
            // Drawing one quad at a time keeps neighbouring glyphs out of the measured box.
            const InkBox drawn = InkOf(Draw(vertices, i, 1));
            const InkBox& expected = reference.glyphs[i];
            // A blank must draw nothing and a visible character must draw something; past this
            // check both boxes are either usable or skipped.
            ASSERT_EQ(drawn.Empty(), expected.Empty()) << i << " '" << text[i] << "'";
            if (expected.Empty())
                continue;
            const int worst = std::max({std::abs(drawn.x0 - expected.x0), std::abs(drawn.x1 - expected.x1),
                                        std::abs(drawn.y0 - expected.y0), std::abs(drawn.y1 - expected.y1)});
            EXPECT_LE(worst, 1) << i << " '" << text[i] << "' drawn " << drawn.x0 << "," << drawn.y0 << " .. "
                                << drawn.x1 << "," << drawn.y1 << " expected " << expected.x0 << "," << expected.y0
                                << " .. " << expected.x1 << "," << expected.y1;
            failed = failed || worst > 1;
        }

        const Coverage whole = Draw(vertices, 0, text.size());
        int64_t drawnInk = 0, expectedInk = 0;
        const InkBox drawnBox = InkOf(whole, &drawnInk);
        InkOf(reference.image, &expectedInk);
        ASSERT_GT(expectedInk, 0);
        // Filtering may spread ink over neighbouring pixels but roughly keeps its sum, so this
        // catches text that is too light or too heavy even when its boxes match. An expected sum
        // of 50000 allows 500 either way.
        EXPECT_NEAR(double(drawnInk), double(expectedInk), 0.01 * double(expectedInk));
        failed = failed || std::abs(double(drawnInk - expectedInk)) > 0.01 * double(expectedInk);
        // Nothing outside the text block the layout reports (its size from
        // the top left), give or take a pixel of filtering.
        const Vector2f block = generator.extents;
        ASSERT_GT(block.x, 0.0f);
        // With kLeft = 8 and kTop = 60, ink may start at x = 7 and reach y = 61. A block 19 high
        // would allow it down to 60 - 19 - 1 = 40.
        EXPECT_GE(drawnBox.x0, int(kLeft) - 1);
        EXPECT_LE(drawnBox.x1, int(std::ceil(kLeft + block.x)) + 1);
        EXPECT_GE(drawnBox.y0, int(std::floor(kTop - block.y)) - 1);
        EXPECT_LE(drawnBox.y1, int(kTop) + 1);
        // HasFailure covers the whole test, so once size 16 has failed the images of size 32 are
        // written as well. A failed ASSERT leaves the test before this point and writes none.
        if (failed || HasFailure())
        {
            WritePng(whole, "text-drawn-" + std::to_string(size) + ".png");
            WritePng(reference.image, "text-reference-" + std::to_string(size) + ".png");
        }
    }
}

} // namespace

// The same text through the engine's path: the text mesh cache's mesh drawn
// with the built-in "GUI/Text" material's pass by the device's mesh drawing,
// under a pixel matrix, into a 256 x 64 render texture read back from the
// OpenGL ES device.
class TextDrawDeviceTest : public DynamicFontTest
{
protected:
    void SetUp() override
    {
        m_GLES = std::make_unique<HeadlessGLESTestDevice>();
        m_Device = m_GLES->Get();
        ASSERT_NE(m_Device, nullptr);
        ASSERT_EQ(FT_Init_FreeType(&m_Library), 0);
        ASSERT_EQ(FT_New_Face(m_Library, DynamicFontTestFile(), 0, &m_Face), 0);
    }
    void TearDown() override
    {
        // The order matters from here on: the cached meshes are dropped and the render texture is
        // deactivated before the objects are destroyed, and the device itself goes last.
        TextMeshGenerator::Flush();
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        if (m_Face != nullptr)
            FT_Done_Face(m_Face);
        if (m_Library != nullptr)
            FT_Done_FreeType(m_Library);
        // Newest first, so the materials are gone before the shader they were created from.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        // The fonts' textures go while their device still lives.
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
            if (Object* object = FindObjectInRegistry(*it))
                DestroyObjectHighLevel(object);
        m_Created.clear();
        m_GLES.reset();
    }
    template<class T>
    T* Make()
    {
        T* object = static_cast<T*>(
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // The fixture keeps the object and destroys it in TearDown; the caller must not.
        m_Objects.push_back(object);
        return object;
    }

    // The mesh drawn with material at the text block's top left (kLeft,
    // kTop): layout space runs y downward, the target y upward.
    Coverage DrawThroughDevice(Mesh& mesh, Material& material)
    {
        m_Device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        LoadPixelMatrix(Rectf(0, 0, kTargetWidth, kTargetHeight), *m_Device, true);
        Matrix4x4f placement;
        placement.SetIdentity();
        // Turns layout y into target y as 60 - y, so a point 10 below the block's top lands on row
        // 50.
        placement.Get(1, 1) = -1.0f;
        placement.Get(0, 3) = kLeft;
        placement.Get(1, 3) = kTop;
        // The pass has to be set before the draw. Its result is the set of vertex channels handed
        // on to the mesh drawing, with -1 as failure.
        const int channels = material.SetPass(0, m_Context);
        EXPECT_NE(channels, -1);
        DrawMeshImmediate(uint32_t(channels), mesh, -1, placement);
        std::vector<uint8_t> rgba(size_t(kTargetWidth) * kTargetHeight * 4);
        EXPECT_TRUE(m_Device->ReadbackImage(rgba.data(), kTargetWidth * 4, 0, 0, kTargetWidth, kTargetHeight, 4));
        // White text over black: red is the coverage (alpha blends with itself).
        Coverage coverage(size_t(kTargetWidth) * kTargetHeight);
        for (size_t i = 0; i < coverage.size(); ++i)
            coverage[i] = rgba[i * 4];
        return coverage;
    }

    std::unique_ptr<HeadlessGLESTestDevice> m_GLES;
    // Borrowed from m_GLES, and so valid only until TearDown resets that.
    GfxDeviceGLES* m_Device = nullptr;
    std::vector<Object*> m_Objects;
    GlobalShaderState m_Context{kMemShader};
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
};

// Runs the same text through the cache, a material and the device. The mesh is drawn whole, so the
// boxes compared are those of the full line and not of single glyphs.
TEST_F(TextDrawDeviceTest, AFontMaterialDrawsTheCachedTextMeshAsFreeTypeRendersIt)
{
    Shader* shader = Make<Shader>();
    ASSERT_TRUE(ShaderAssetWriter::LoadShaderFromDescription(DOROD_TEXT_SHADER_DESCRIPTION, *shader));
    ASSERT_TRUE(shader->IsSupported());
    RenderTexture* target = Make<RenderTexture>();
    target->SetWidth(kTargetWidth);
    target->SetHeight(kTargetHeight);
    target->SetColorFormat(kRTFormatARGB32);
    ASSERT_TRUE(target->Create());

    const std::string text = "Hello, world";
    for (int size : {16, 32})
    {
        SCOPED_TRACE(size);
        Font* font = DynamicFont(size);
        StoreFreeTypeKerning(*font, m_Face, text, size);
        const std::vector<uint16_t> units = Utf16(text);
        // The entry and its mesh belong to the cache, and are used only up to the Flush that ends
        // this iteration.
        TextMeshGenerator* entry = TextMeshGenerator::Get(units.data(), int32_t(units.size()), font, {});
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->GetMesh(), nullptr);
        // The atlas is complete once the text is laid out.
        Material* material = Material::CreateMaterial(shader, 0);
        ASSERT_NE(material, nullptr);
        m_Objects.push_back(material);
        material->SetTexture(ShaderLab_Property("_MainTex").index, font->GetTexture());
        ASSERT_TRUE(RenderTexture::SetActive(target, 0, -1, 0, 0));
        // Capturing starts after the setup, so only messages logged by the drawing count.
        LogCapture log;
        const Coverage drawn = DrawThroughDevice(*entry->GetMesh(), *material);
        // gtest evaluates the streamed message only when the comparison fails, and then there is
        // at least one entry to index.
        EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;

        const ReferenceText reference = ComposeReference(m_Face, text, size);
        int64_t drawnInk = 0, expectedInk = 0;
        const InkBox drawnBox = InkOf(drawn, &drawnInk);
        const InkBox expectedBox = InkOf(reference.image, &expectedInk);
        ASSERT_GT(expectedInk, 0);
        EXPECT_NEAR(double(drawnInk), double(expectedInk), 0.01 * double(expectedInk));
        // Nothing drawn beyond FreeType's ink, give or take a pixel.
        EXPECT_LE(std::abs(drawnBox.x0 - expectedBox.x0), 1);
        EXPECT_LE(std::abs(drawnBox.x1 - expectedBox.x1), 1);
        EXPECT_LE(std::abs(drawnBox.y0 - expectedBox.y0), 1);
        EXPECT_LE(std::abs(drawnBox.y1 - expectedBox.y1), 1);
        if (HasFailure())
        {
            WritePng(drawn, "text-device-" + std::to_string(size) + ".png");
            WritePng(reference.image, "text-device-reference-" + std::to_string(size) + ".png");
        }
        // Empties the cache before the next size builds its own mesh; entry must not be used after
        // this.
        TextMeshGenerator::Flush();
    }
}
