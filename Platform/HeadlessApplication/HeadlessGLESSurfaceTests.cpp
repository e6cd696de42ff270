// The OpenGL ES device's render surfaces on Mesa: storage from the
// render-texture and depth formats, shared storage under a second id,
// readbacks by table, multisample resolves with hand-worked coverage, grabs,
// uploads through the fallback chain and sparse textures.
#include "Platform/HeadlessApplication/HeadlessGLES.h"

#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/FunctionTableTestingGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/Testing/ProgramTestingGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <GLES3/gl3.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Checks what the device's surface calls do by making real GL objects in a headless context and
// then asking both the device's records and GL itself about them. The fixture builds a fresh
// device for each test and puts the global graphics state back afterwards. A typical test makes a
// surface, makes it the active render target, clears or draws into it and reads it back into an
// Image, since readbacks and grabs take their pixels from the active target. Tests that call GL
// directly invalidate the device's state before they use the device again. Surfaces are destroyed
// by hand, usually after the back buffer has become the target again, and many tests end by
// checking that no GL error is pending.
const char* const kOutOfBoundsSurfaceTest = "Reading pixels out of bounds of the current active render texture";

// Owns one OpenGL ES 3 device per test together with the global state it needs. The helpers
// shorten the three steps the tests repeat: making a colour surface, making it the target and
// finding its texture record.
class HeadlessGLESSurfaceTest : public ::testing::Test
{
protected:
    // Order matters here: the caps are copied before a device exists, and the factory and the
    // headless context are installed before the device is created from them. A failed assertion
    // leaves m_Device null, which TearDown allows for.
    void SetUp() override
    {
        PrepareGLESTestEnvironment();
        // The caps are one global object that device creation and several tests change, so a full
        // copy is kept to put back at the end.
        m_SavedCaps = std::make_unique<GraphicsCaps>(GetGraphicsCaps());
        CreateTextureIdMap();
        InstallGfxDeviceFactoryGLES();
        HeadlessGLESOptions options;
        options.selectedAPI = 3;
        // The back buffer is 32 x 16, larger than the surfaces the tests make, so a readback of
        // the wrong target would not meet the same bounds.
        options.width = 32;
        options.height = 16;
        InstallHeadlessGLES(options);
        m_Device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
    }
    // Undoes SetUp: the device goes while its context is still installed, then the factory, the
    // context and the global device pointer, and the saved caps come last so that nothing before
    // them can alter the restored values.
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            // The device's memory belongs to the kMemGfxDevice label, so it is destroyed in two
            // steps, an explicit destructor call and then MemoryFree with that label, instead of
            // by delete.
            m_Device->~GfxDeviceGLES();
            MemoryFree(m_Device, kMemGfxDevice);
        }
        RemoveGfxDeviceFactoryGLES();
        UninstallHeadlessGLES();
        SetRealGfxDevice(nullptr);
        GetGraphicsCaps() = *m_SavedCaps;
    }
    // Makes a 2D colour surface of depth 1. The id decides the kind of storage the tests see: a
    // created id gives a texture with a record, while the default TextureID() is used for
    // multisampled surfaces, which are renderbuffers. The caller destroys the result.
    RenderSurfaceHandle Color(TextureID id, int width, int height, int renderTextureFormat, int samples = 1,
                              uint32_t flags = 0)
    {
        return m_Device->CreateRenderColorSurface(id, width, height, samples, 1, renderTextureFormat, kTexDim2D, flags);
    }
    // Makes the surface the only colour target, with no depth surface named, and fits the viewport
    // to it. The viewport must follow the target because a draw maps NDC -1 to 1 onto it.
    void Target(RenderSurfaceHandle color)
    {
        RenderTargetSetup setup;
        setup.color[0] = color.object;
        setup.colorCount = 1;
        m_Device->SetRenderTargetsImpl(setup);
        m_Device->SetViewport(RectInt{0, 0, color.object->width, color.object->height});
    }
    // Looks the record up by the surface's texture id and gives null when the device has none. The
    // record belongs to the device, so values needed after the surface is destroyed must be copied
    // out first.
    TextureRecordGLES* Record(RenderSurfaceHandle handle) { return m_Device->FindTextureRecord(handle.object->textureID); }

    // Holds the caps as they were before the device was created; TearDown copies them back over
    // the global object.
    std::unique_ptr<GraphicsCaps> m_SavedCaps;
    // Owned by the fixture. It may be null after a failed creation, and the OpenGL ES 2 test
    // replaces it, so TearDown frees whatever device is here at the end.
    GfxDeviceGLES* m_Device = nullptr;
};

// A program that draws its three corners in red, without vertex input.
GLuint MakeRedTriangleProgramSurfaceTest(const float corners[6])
{
    // The corners are written into the source as constants and picked by gl_VertexID, so a draw of
    // three vertices needs no buffer or attribute. %f prints a decimal point even for whole
    // numbers (-3 becomes -3.000000), which GLSL ES needs for a float literal.
    char vertex[512];
    std::snprintf(vertex, sizeof(vertex),
                  "#version 300 es\n"
                  "const vec2 p[3] = vec2[3](vec2(%f, %f), vec2(%f, %f), vec2(%f, %f));\n"
                  "void main() { gl_Position = vec4(p[gl_VertexID], 0.0, 1.0); }\n",
                  corners[0], corners[1], corners[2], corners[3], corners[4], corners[5]);
    const char* fragment = "#version 300 es\nprecision mediump float;\nout vec4 c;\n"
                           "void main() { c = vec4(1.0, 0.0, 0.0, 1.0); }\n";
    // Compile status is not queried here; a shader that does not compile makes the link fail, and
    // the check of GL_LINK_STATUS below reports it.
    const auto compile = [](GLenum kind, const char* source) {
        GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    GLuint program = glCreateProgram();
    GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL only marks an attached shader for deletion, so the program keeps working and the shaders
    // go when the caller deletes the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    return program;
}
} // namespace

// Goes through the kinds of surface in turn: colour textures, a multisampled renderbuffer, a
// surface without storage, depth surfaces, shadow maps and a format that cannot be mapped. For
// each it compares the surface's own fields with the record or with what GL reports.
TEST_F(HeadlessGLESSurfaceTest, ColourAndDepthSurfacesTakeTheirFormatsSamplesAndStorage)
{
    // The sRGB flag changes the format only where there is an sRGB variant: format 0 turns from
    // UNorm to SRGB, while the float format 11 stays as it is with the same flag.
    struct Row
    {
        int renderTextureFormat;
        uint32_t flags;
        int graphicsFormat;
    } rows[] = {
        {0, 0, kFormatR8G8B8A8_UNorm},
        {0, kSurfaceSRGBGLES, kFormatR8G8B8A8_SRGB},
        {2, 0, kFormatR16G16B16A16_SFloat},
        {11, kSurfaceSRGBGLES, kFormatR32G32B32A32_SFloat},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.renderTextureFormat);
        RenderSurfaceHandle surface = Color(m_Device->CreateTextureID(), 8, 4, row.renderTextureFormat, 1, row.flags);
        ASSERT_TRUE(surface.IsValid());
        EXPECT_EQ(surface.object->format, row.graphicsFormat);
        EXPECT_EQ(surface.object->flags & kSurfaceNoStorageGLES, 0u);
        const TextureRecordGLES* record = Record(surface);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->format, row.graphicsFormat);
        EXPECT_EQ(record->width, 8);
        EXPECT_EQ(record->mipCount, 1);
        EXPECT_TRUE(glIsTexture(record->name));
        m_Device->DestroyRenderSurface(surface);
    }

    // Samples are clamped to the device's maximum; a multisampled surface is
    // a renderbuffer.
    GetGraphicsCaps().gles.maxSamples = 4;
    // Asks for 8 samples with the maximum set to 4 just above, so both the surface's field and
    // GL's own count must come out as 4.
    RenderSurfaceHandle multisampled = Color(TextureID(), 8, 8, 0, 8);
    EXPECT_EQ(multisampled.object->samples, 4);
    const RenderSurfaceGLES& gles = static_cast<const RenderSurfaceGLES&>(*multisampled.object);
    ASSERT_TRUE(glIsRenderbuffer(gles.renderbuffer));
    glBindRenderbuffer(GL_RENDERBUFFER, gles.renderbuffer);
    GLint samples = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
    EXPECT_EQ(samples, 4);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // The reference gles points into the surface that is about to be destroyed, so the GL name is
    // copied first to ask about it afterwards.
    const uint32_t renderbuffer = gles.renderbuffer;
    m_Device->DestroyRenderSurface(multisampled);
    EXPECT_FALSE(glIsRenderbuffer(renderbuffer));

    // No storage of its own: a record with a name, nothing allocated.
    RenderSurfaceHandle placeholder = Color(m_Device->CreateTextureID(), 8, 8, 0, 1, kSurfaceNoStorageGLES);
    // The record exists even without storage, so the id can be looked up; width 0 and no mips show
    // that nothing was allocated for the requested 8 x 8.
    const TextureRecordGLES* record = Record(placeholder);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->width, 0);
    EXPECT_EQ(record->mipCount, 0);
    m_Device->DestroyRenderSurface(placeholder);

    // Depth formats: 2 is packed depth and stencil; 0 has no buffer.
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(TextureID(), 8, 8, 1, 1, kDepthFormatDepthStencilGLES, kTexDim2D, 0);
    EXPECT_EQ(depth.object->format, kFormatD24S8);
    EXPECT_TRUE(glIsRenderbuffer(static_cast<RenderSurfaceGLES*>(depth.object)->renderbuffer));
    // Asking for no depth buffer still returns a surface object, so callers can pass it on and
    // must destroy it; the flag and the empty renderbuffer tell it apart from a real one.
    RenderSurfaceHandle none = m_Device->CreateRenderDepthSurface(TextureID(), 8, 8, 1, 1, kDepthFormatNoneGLES, kTexDim2D, 0);
    EXPECT_NE(none.object->flags & kSurfaceNoStorageGLES, 0u);
    EXPECT_FALSE(HasRenderbufferGLES(static_cast<RenderSurfaceGLES*>(none.object)->renderbuffer));
    // A shadow-map depth texture compares; the same without the flag does not.
    for (uint32_t flags : {static_cast<uint32_t>(kSurfaceShadowCompareGLES), 0u})
    {
        SCOPED_TRACE(flags);
        RenderSurfaceHandle shadow =
            m_Device->CreateRenderDepthSurface(m_Device->CreateTextureID(), 8, 8, 1, 1, kDepthFormatDepthGLES, kTexDim2D, flags);
        const TextureRecordGLES* shadowRecord = Record(shadow);
        ASSERT_NE(shadowRecord, nullptr);
        EXPECT_EQ(shadowRecord->format, kFormatD16);
        // Raw GL binding goes past the device's own tracking of what is bound, hence the
        // InvalidateState after the query.
        glBindTexture(GL_TEXTURE_2D, shadowRecord->name);
        // Starts at -1, which is neither GL_NONE nor GL_COMPARE_REF_TO_TEXTURE, so a query that
        // writes nothing cannot pass by accident.
        GLint compare = -1;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &compare);
        EXPECT_EQ(compare, flags != 0 ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_Device->InvalidateState();
        // New sampling parameters (a shadow map's bilinear filtering) keep
        // the comparison as the surface was made.
        GfxTextureSamplingParams bilinear;
        bilinear.filterMode = 1;
        // Sets sampling parameters that say nothing of comparison. The mode is read a second time
        // below because an update that wrote a default compare mode would switch off a shadow
        // map's comparison, or switch it on for the plain depth texture.
        m_Device->SetTextureParams(shadow.object->textureID, kTexDim2D, bilinear);
        glBindTexture(GL_TEXTURE_2D, shadowRecord->name);
        compare = -1;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &compare);
        EXPECT_EQ(compare, flags != 0 ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_Device->InvalidateState();
        m_Device->DestroyRenderSurface(shadow);
    }

    // A render-texture format without a graphics format leaves the surface
    // without storage, flagged so, and destroyable.
    {
        LogCapture log;
        // The surface handle is still valid although the format has no mapping, so callers have to
        // look at the flag, not the handle, to learn that there is no storage.
        RenderSurfaceHandle unknown = Color(m_Device->CreateTextureID(), 8, 8, 28);
        ASSERT_TRUE(unknown.IsValid());
        EXPECT_NE(unknown.object->flags & kSurfaceNoStorageGLES, 0u);
        EXPECT_TRUE(log.Contains(LogType_Error, "render-texture format 28"));
        m_Device->DestroyRenderSurface(unknown);
    }
    m_Device->DestroyRenderSurface(depth);
    m_Device->DestroyRenderSurface(none);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Two texture ids share one GL texture. Destroying a surface removes the record of its own id at
// once, but the GL name is deleted only with the last surface that uses it, whichever was made
// first.
TEST_F(HeadlessGLESSurfaceTest, AnAliasKeepsTheTextureAliveUntilTheLastSurfaceGoes)
{
    const TextureID first = m_Device->CreateTextureID();
    const TextureID second = m_Device->CreateTextureID();
    RenderSurfaceHandle original = Color(first, 8, 8, 0);
    // Copied by value because the first id's record is gone after the original is destroyed, while
    // the name is still needed for the glIsTexture checks.
    const uint32_t name = Record(original)->name;
    RenderSurfaceHandle alias = CreateRenderSurfaceAlias(*m_Device, second, original.object);
    ASSERT_TRUE(alias.IsValid());
    ASSERT_NE(m_Device->FindTextureRecord(second), nullptr);
    EXPECT_EQ(m_Device->FindTextureRecord(second)->name, name);

    m_Device->DestroyRenderSurface(original);
    EXPECT_EQ(m_Device->FindTextureRecord(first), nullptr);
    EXPECT_TRUE(glIsTexture(name));
    ASSERT_NE(m_Device->FindTextureRecord(second), nullptr);

    m_Device->DestroyRenderSurface(alias);
    EXPECT_EQ(m_Device->FindTextureRecord(second), nullptr);
    EXPECT_FALSE(glIsTexture(name));
}

// A readback must fit both the source target and the destination image, and a refused one must
// leave the image untouched and log exactly one error. The clear colour gives a different byte per
// channel, so swapped channels show up: 0.25 x 255 = 63.75 is stored as 64, 0.5 as 128 and 0.75 x
// 255 = 191.25 as 191.
TEST_F(HeadlessGLESSurfaceTest, ReadbackChecksBothRectanglesAndReadsWhatWasCleared)
{
    RenderSurfaceHandle surface = Color(m_Device->CreateTextureID(), 8, 4, 0);
    Target(surface);
    m_Device->Clear(kGfxClearColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);

    // TextureFormat 4: RGBA32.
    Image image(6, 3, 4);
    // The target is 8 x 4 and the image 6 x 3. The first row fits exactly, 2 + 6 = 8 and 1 + 3 =
    // 4; moving x to 3 gives 9 and fails. On the image side 3 + 4 = 7 is past 6 columns, and 2 + 2
    // = 4 is past 3 rows.
    struct Row
    {
        const char* what;
        int x, y, width, height, destinationX, destinationY;
        bool ok;
    } rows[] = {
        {"in bounds", 2, 1, 6, 3, 0, 0, true},
        {"one pixel wider than the target", 3, 1, 6, 3, 0, 0, false},
        {"a negative origin", -1, 0, 2, 2, 0, 0, false},
        {"a destination offset past the image", 0, 0, 4, 2, 3, 0, false},
        {"a destination row past the image", 0, 0, 2, 2, 0, 2, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Refills all three rows with a byte the clear colour does not produce, so pixels left
        // from an earlier row of the table cannot pass for freshly read ones, and a refused read
        // can be seen to have written nothing.
        std::memset(image.GetImageData(), 0xEE, static_cast<size_t>(image.GetRowBytes()) * 3);
        LogCapture log;
        EXPECT_EQ(m_Device->ReadbackImageGLES(image, row.x, row.y, row.width, row.height, row.destinationX,
                                              row.destinationY),
                  row.ok);
        // Counted, not just searched for, so that a refusal reported twice would fail as well.
        EXPECT_EQ(log.Count(LogType_Error, kOutOfBoundsSurfaceTest), row.ok ? 0u : 1u);
        const uint8_t* pixel = image.GetRowPtr(0);
        if (row.ok)
        {
            EXPECT_EQ(pixel[0], 64);
            EXPECT_EQ(pixel[1], 128);
            EXPECT_EQ(pixel[2], 191);
            EXPECT_EQ(pixel[3], 255);
        }
        else
        {
            EXPECT_EQ(pixel[0], 0xEE) << "nothing written";
        }
    }

    // The device entry reads with the caller's stride.
    std::vector<uint8_t> rows2(2 * 40, 0);
    // Each row holds 8 x 4 = 32 bytes of pixels within a stride of 40. Byte 40 + 7 * 4 + 2 = 70 is
    // the blue of the last pixel in the second row, which is right only if the stride was
    // honoured.
    ASSERT_TRUE(m_Device->ReadbackImage(rows2.data(), 40, 0, 0, 8, 2, 4));
    EXPECT_EQ(rows2[40 + 7 * 4 + 2], 191);
    // One pixel wider than the 8-pixel target, so this entry applies the bounds check too.
    EXPECT_FALSE(m_Device->ReadbackImage(rows2.data(), 40, 0, 0, 9, 2, 4));

    // Images of other layouts are read through a converting buffer: RGB24
    // (TextureFormat 3) and ARGB32 (5).
    Image rgb(2, 2, 3);
    ASSERT_TRUE(m_Device->ReadbackImageGLES(rgb, 0, 0, 2, 2, 0, 0));
    // Bytes 3 to 5 are the second pixel of a 3-byte layout. With four bytes per pixel left in
    // place, byte 3 would be the first pixel's alpha, 255.
    EXPECT_EQ(rgb.GetRowPtr(1)[3], 64);
    EXPECT_EQ(rgb.GetRowPtr(1)[4], 128);
    EXPECT_EQ(rgb.GetRowPtr(1)[5], 191);
    Image argb(2, 2, 5);
    ASSERT_TRUE(m_Device->ReadbackImageGLES(argb, 0, 0, 2, 2, 0, 0));
    // Alpha comes first in this layout, so the pixel reads 255, 64, 128, 191.
    EXPECT_EQ(argb.GetRowPtr(0)[0], 255);
    EXPECT_EQ(argb.GetRowPtr(0)[1], 64);
    EXPECT_EQ(argb.GetRowPtr(0)[3], 191);

    // A surface without format reads as RGBA8.
    surface.object->format = 0;
    uint8_t pixel[4] = {};
    EXPECT_TRUE(m_Device->ReadbackImage(pixel, 4, 0, 0, 1, 1, 4));
    EXPECT_EQ(surface.object->format, kFormatR8G8B8A8_UNorm);
    EXPECT_EQ(pixel[1], 128);
    m_Device->DestroyRenderSurface(surface);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Reads a half-float target into float images and a float target into a half image. The clear
// values are sums of small powers of two, exact in both precisions, so the comparisons can be for
// equality.
TEST_F(HeadlessGLESSurfaceTest, HalfAndFloatTargetsReadIntoEachOthersImages)
{
    const float clear[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // Half: 0.25 = 0x3400, 0.5 = 0x3800, 0.75 = 0x3A00, 1 = 0x3C00.
    const uint16_t halves[4] = {0x3400, 0x3800, 0x3A00, 0x3C00};

    RenderSurfaceHandle half = Color(m_Device->CreateTextureID(), 4, 4, 2);
    Target(half);
    m_Device->Clear(kGfxClearColor, ColorRGBAf(clear[0], clear[1], clear[2], clear[3]), 1.0f, 0);
    Image floats(2, 2, 20);
    // Starts at (1, 1) in a 4 x 4 target. The check then looks at the second pixel of the second
    // row, so both the row step and the pixel step of the converted image are covered.
    ASSERT_TRUE(m_Device->ReadbackImageGLES(floats, 1, 1, 2, 2, 0, 0));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(reinterpret_cast<const float*>(floats.GetRowPtr(1))[4 + c], clear[c]) << c;
    // ARGBFloat (TextureFormat 6) holds alpha first, as the engine's pixel
    // code reads it: the same pixel, turned.
    Image argbFloats(2, 2, 6);
    ASSERT_TRUE(m_Device->ReadbackImageGLES(argbFloats, 1, 1, 2, 2, 0, 0));
    // Four floats on is the second pixel. Its order is alpha, red, green, blue: 1, 0.25, 0.5,
    // 0.75.
    const float* turned = reinterpret_cast<const float*>(argbFloats.GetRowPtr(1)) + 4;
    EXPECT_EQ(turned[0], clear[3]);
    EXPECT_EQ(turned[1], clear[0]);
    EXPECT_EQ(turned[2], clear[1]);
    EXPECT_EQ(turned[3], clear[2]);

    RenderSurfaceHandle full = Color(m_Device->CreateTextureID(), 4, 4, 11);
    Target(full);
    m_Device->Clear(kGfxClearColor, ColorRGBAf(clear[0], clear[1], clear[2], clear[3]), 1.0f, 0);
    Image halfImage(2, 2, 17);
    ASSERT_TRUE(m_Device->ReadbackImageGLES(halfImage, 0, 0, 2, 2, 0, 0));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(reinterpret_cast<const uint16_t*>(halfImage.GetRowPtr(1))[4 + c], halves[c]) << c;

    m_Device->DestroyRenderSurface(half);
    m_Device->DestroyRenderSurface(full);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Draws an edge through the middle of a pixel column into a 4-sample target and follows the same
// picture through three paths: an explicit resolve, a direct readback and a full-size grab. The
// first is checked by value and the other two must match it byte for byte.
TEST_F(HeadlessGLESSurfaceTest, AFourSampleTargetResolvesToTheMeanOfItsCoveredSamples)
{
    if (GetGraphicsCaps().gles.maxSamples < 4 || !GetGraphicsCaps().gles.hasFramebufferBlit)
        GTEST_SKIP() << "no 4-sample framebuffers";
    RenderSurfaceHandle multisampled = Color(TextureID(), 4, 4, 0, 4);
    RenderSurfaceHandle resolved = Color(m_Device->CreateTextureID(), 4, 4, 0);
    Target(multisampled);
    m_Device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // Everything left of x = 2.5 pixels (NDC 0.25): columns 0 and 1 are
    // covered, column 2 is cut through its middle, where the standard
    // 4-sample pattern (x offsets 0.375, 0.875, 0.125, 0.625) has two
    // samples on each side.
    const float corners[6] = {-3.0f, -1.0f, 0.25f, -1.0f, 0.25f, 3.0f};
    GLuint program = MakeRedTriangleProgramSurfaceTest(corners);
    glUseProgram(program);
    // The draw goes past the device, so state that could discard or mix the red is set by hand;
    // the triangle's winding does not matter with culling off.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glUseProgram(0);
    glDeleteProgram(program);
    // Program, capabilities and colour mask were all changed behind the device's back, so it must
    // not rely on what it last set before it resolves.
    m_Device->InvalidateState();

    m_Device->ResolveColorSurface(multisampled, resolved);
    Target(resolved);
    Image image(4, 4, 4);
    ASSERT_TRUE(m_Device->ReadbackImageGLES(image, 0, 0, 4, 4, 0, 0));
    // At 4 bytes per pixel, indices 0, 4, 8 and 12 are the red of columns 0 to 3.
    const uint8_t* row = image.GetRowPtr(1);
    EXPECT_EQ(row[0], 255) << "a covered pixel is exact";
    EXPECT_EQ(row[4], 255);
    // Two samples of 255 and two of 0 average to 127.5, which may be stored as 127 or 128, hence
    // the tolerance of 1.
    EXPECT_NEAR(row[8], 127.5, 1.0) << "two of four samples";
    EXPECT_EQ(row[12], 0);

    // Reading the multisampled target itself resolves into a temporary.
    Target(multisampled);
    Image direct(4, 4, 4);
    ASSERT_TRUE(m_Device->ReadbackImageGLES(direct, 0, 0, 4, 4, 0, 0));
    EXPECT_EQ(std::memcmp(direct.GetImageData(), image.GetImageData(), 4 * 4 * 4), 0);

    // A full-size grab of the same format resolves straight into the
    // destination.
    RenderSurfaceHandle grabbed = Color(m_Device->CreateTextureID(), 4, 4, 0);
    m_Device->GrabIntoRenderTexture(grabbed, RenderSurfaceHandle(), 0, 0, 4, 4);
    Target(grabbed);
    Image grab(4, 4, 4);
    ASSERT_TRUE(m_Device->ReadbackImageGLES(grab, 0, 0, 4, 4, 0, 0));
    EXPECT_EQ(std::memcmp(grab.GetImageData(), image.GetImageData(), 4 * 4 * 4), 0);

    // The back buffer takes over as target first, so that none of the surfaces is the active one
    // when it is destroyed.
    Target(RenderSurfaceHandle(m_Device->GetBackBufferColorSurface()));
    for (RenderSurfaceHandle* handle : {&multisampled, &resolved, &grabbed})
        m_Device->DestroyRenderSurface(*handle);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The source is red with a green upper-right quarter from (4, 4) on. A 4 x 4 grab from (2, 2)
// moves source pixel (2, 2) to (0, 0) and (5, 5) to (3, 3), so those two corners show red and
// green if the offset was applied on both axes.
TEST_F(HeadlessGLESSurfaceTest, AGrabCopiesARectangleOfTheActiveTarget)
{
    RenderSurfaceHandle source = Color(m_Device->CreateTextureID(), 8, 8, 0);
    RenderSurfaceHandle destination = Color(m_Device->CreateTextureID(), 4, 4, 0);
    Target(destination);
    m_Device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    Target(source);
    m_Device->Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    // The scissor confines the second clear to the 4 x 4 quarter at (4, 4). It is switched off
    // again below so that later clears cover whole targets.
    m_Device->SetScissorRect(RectInt{4, 4, 4, 4});
    m_Device->Clear(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    m_Device->DisableScissor();

    m_Device->GrabIntoRenderTexture(destination, RenderSurfaceHandle(), 2, 2, 4, 4);
    {
        LogCapture log;
        // 6 + 4 = 10 reaches past the 8-pixel source, so the grab is refused with an error. The
        // readback follows it on purpose: had it copied anyway, the destination's first pixel
        // would have turned from red to green.
        m_Device->GrabIntoRenderTexture(destination, RenderSurfaceHandle(), 6, 6, 4, 4);
        EXPECT_TRUE(log.Contains(LogType_Error, "GrabIntoRenderTexture"));
    }
    Target(destination);
    Image image(4, 4, 4);
    ASSERT_TRUE(m_Device->ReadbackImageGLES(image, 0, 0, 4, 4, 0, 0));
    // The rectangle's lower-left quarter was red, its upper-right green.
    EXPECT_EQ(image.GetRowPtr(0)[0], 255);
    EXPECT_EQ(image.GetRowPtr(0)[1], 0);
    EXPECT_EQ(image.GetRowPtr(3)[3 * 4 + 0], 0);
    EXPECT_EQ(image.GetRowPtr(3)[3 * 4 + 1], 255);
    Target(RenderSurfaceHandle(m_Device->GetBackBufferColorSurface()));
    m_Device->DestroyRenderSurface(source);
    m_Device->DestroyRenderSurface(destination);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Counts the GL calls of a grab as well as checking its pixels, because both paths give the right
// picture and only the counts show whether the extra copy was avoided.
TEST_F(HeadlessGLESSurfaceTest, AGrabOfAWholeMultisampledTargetResolvesStraightIntoTheDestination)
{
    RenderSurfaceHandle source = Color(TextureID(), 4, 4, 0, 4);
    // With a single sample there would be nothing to resolve and the expected counts would not
    // apply, so the test stops here in that case.
    ASSERT_GT(source.object->samples, 1);
    Target(source);
    m_Device->Clear(kGfxClearColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
    struct Row
    {
        const char* what;
        int x, y, width, height;
        uint32_t blits, copies;
    } rows[] = {
        {"the whole target, of the same format: one resolve, no copy", 0, 0, 4, 4, 1, 0},
        {"a rectangle: resolved into a temporary, then copied", 1, 1, 2, 2, 1, 1},
    };
    CallWrapperGLES& api = m_Device->GetCallWrapper();
    // Taken by value, so it stays whole while counting tables are put in its place, and it serves
    // both to build them and to restore the original.
    const FunctionTableGLES loaded = api.gl;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        RenderSurfaceHandle destination = Color(m_Device->CreateTextureID(), 4, 4, 0);
        Target(destination);
        // Cleared to zero in all channels, alpha included, so that a pixel the grab did not write
        // can be told from the source, whose alpha is 255.
        m_Device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        Target(source);
        m_Device->Clear(kGfxClearColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
        {
            // Built anew for each row, so counts start from zero, and installed only around the
            // grab, so the clears and the readback are not counted.
            CountingFunctionTableGLES counting(loaded);
            api.SetFunctionTable(counting.Table());
            m_Device->GrabIntoRenderTexture(destination, RenderSurfaceHandle(), row.x, row.y, row.width, row.height);
            // The loaded table goes back before the counting one leaves its scope, since the
            // device goes on making GL calls.
            api.SetFunctionTable(loaded);
            EXPECT_EQ(counting.Count(kGLESSlot_glBlitFramebuffer), row.blits);
            EXPECT_EQ(counting.Count(kGLESSlot_glCopyTexSubImage2D), row.copies);
        }
        Target(destination);
        Image image(4, 4, 4);
        ASSERT_TRUE(m_Device->ReadbackImageGLES(image, 0, 0, 4, 4, 0, 0));
        const uint8_t* grabbed = image.GetRowPtr(0);
        EXPECT_EQ(grabbed[0], 64);
        EXPECT_EQ(grabbed[1], 128);
        EXPECT_EQ(grabbed[2], 191);
        EXPECT_EQ(grabbed[3], 255);
        // Outside a grabbed rectangle the destination keeps its clear.
        EXPECT_EQ(image.GetRowPtr(3)[3 * 4 + 3], row.width == 4 ? 255 : 0);
        Target(RenderSurfaceHandle(m_Device->GetBackBufferColorSurface()));
        m_Device->DestroyRenderSurface(destination);
    }
    m_Device->DestroyRenderSurface(source);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The source holds half floats and the destination 8-bit values, so a grab has to convert as it
// copies: 0.25 must arrive as 64, not as raw half bits. Both the direct path and the one through a
// temporary are covered.
TEST_F(HeadlessGLESSurfaceTest, AGrabFromAHalfFloatTargetConvertsIntoAnRGBA8Texture)
{
    RenderSurfaceHandle source = Color(m_Device->CreateTextureID(), 4, 4, 2);
    Target(source);
    m_Device->Clear(kGfxClearColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
    struct Row
    {
        const char* what;
        int x, y, width, height;
    } rows[] = {
        {"the whole target, resolved straight into the destination", 0, 0, 4, 4},
        {"a rectangle, through a temporary", 1, 1, 2, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        RenderSurfaceHandle destination = Color(m_Device->CreateTextureID(), 4, 4, 0);
        Target(source);
        m_Device->GrabIntoRenderTexture(destination, RenderSurfaceHandle(), row.x, row.y, row.width, row.height);
        Target(destination);
        Image image(4, 4, 4);
        // The destination is not cleared in this test, so only the grabbed size is read back and
        // checked.
        ASSERT_TRUE(m_Device->ReadbackImageGLES(image, 0, 0, row.width, row.height, 0, 0));
        // Points at the last pixel of the grabbed area: row 3, byte 12 for the whole target, and
        // row 1, byte 4 for the 2 x 2 rectangle.
        const uint8_t* pixel = image.GetRowPtr(row.height - 1) + (row.width - 1) * 4;
        EXPECT_EQ(pixel[0], 64);
        EXPECT_EQ(pixel[1], 128);
        EXPECT_EQ(pixel[2], 191);
        EXPECT_EQ(pixel[3], 255);
        Target(RenderSurfaceHandle(m_Device->GetBackBufferColorSurface()));
        m_Device->DestroyRenderSurface(destination);
    }
    m_Device->DestroyRenderSurface(source);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Swaps the fixture's device for an OpenGL ES 2 one. Core ES 2 has no GL_PACK_ROW_LENGTH, so
// glReadPixels cannot skip the gap between rows of a wider stride; the test checks that the gap
// survives and that the pixels are still right.
TEST_F(HeadlessGLESSurfaceTest, AnOpenGLES2DeviceReadsTheBackBufferRowByRowIntoAWiderStride)
{
    m_Device->~GfxDeviceGLES();
    MemoryFree(m_Device, kMemGfxDevice);
    // Cleared at once so that the fixture does not hold a freed device; TearDown later frees the
    // replacement created below. The factory from SetUp stays installed and serves this device
    // too.
    m_Device = nullptr;
    UninstallHeadlessGLES();
    HeadlessGLESOptions options;
    options.selectedAPI = 2;
    options.width = 8;
    options.height = 4;
    InstallHeadlessGLES(options);
    m_Device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES20));
    ASSERT_NE(m_Device, nullptr);
    // Makes sure the context really is at the ES 2 level, as the test would otherwise pass without
    // covering that path.
    ASSERT_EQ(m_Device->GetContextLevel(), kContextLevelES20);
    m_Device->Clear(kGfxClearColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
    // Rows of 5 pixels with 12 bytes between them that must stay as they are.
    const int stride = 5 * 4 + 12;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * 3, 0xEE);
    // Fits the 8 x 4 back buffer exactly at the top, 1 + 3 = 4, and ends at column 7 of 8. Each
    // row takes 20 bytes of its 32-byte stride, so bytes 20 to 31 must keep 0xEE.
    ASSERT_TRUE(m_Device->ReadbackImage(pixels.data(), stride, 2, 1, 5, 3, 4));
    for (int line = 0; line < 3; ++line)
    {
        SCOPED_TRACE(line);
        const uint8_t* row = pixels.data() + line * stride;
        EXPECT_EQ(row[0], 64);
        // Byte 18 is the blue of the fifth and last pixel, right in front of the gap.
        EXPECT_EQ(row[4 * 4 + 2], 191);
        EXPECT_EQ(row[5 * 4], 0xEE);
        EXPECT_EQ(row[stride - 1], 0xEE);
    }
    // 4 + 5 = 9 is past 8 columns and 2 + 3 = 5 past 4 rows.
    EXPECT_FALSE(m_Device->ReadbackImage(pixels.data(), stride, 4, 2, 5, 3, 4)) << "past the right and top";
    uint8_t shot[4 * 4 * 4] = {};
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, 4, 4, shot));
    // The screenshot is tightly packed, so byte 61 is the green of the last of its 16 pixels.
    EXPECT_EQ(shot[15 * 4 + 1], 128);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Clears a depth renderbuffer to 0.25, resolves it into a depth texture and reads the value back
// from the texture's own framebuffer.
TEST_F(HeadlessGLESSurfaceTest, DepthIsResolvedIntoADepthTextureByFramebufferBlit)
{
    if (!GetGraphicsCaps().gles.hasFramebufferBlit)
        GTEST_SKIP() << "no framebuffer blits";
    RenderSurfaceHandle color = Color(m_Device->CreateTextureID(), 4, 4, 0);
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(TextureID(), 4, 4, 1, 1, kDepthFormatDepthStencilGLES, kTexDim2D, 0);
    RenderSurfaceHandle resolved =
        m_Device->CreateRenderDepthSurface(m_Device->CreateTextureID(), 4, 4, 1, 1, kDepthFormatDepthStencilGLES, kTexDim2D, 0);
    ASSERT_EQ(resolved.object->flags & kSurfaceNoStorageGLES, 0u);
    // Built by hand because Target sets no depth surface, and the resolve needs one in the active
    // setup.
    RenderTargetSetup setup;
    setup.color[0] = color.object;
    setup.colorCount = 1;
    setup.depth = depth.object;
    m_Device->SetRenderTargetsImpl(setup);
    m_Device->SetViewport(RectInt{0, 0, 4, 4});
    m_Device->Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0, 0, 0, 1), 0.25f, 0);
    // The depth surface is not an argument; the call gets the colour surface, and the depth comes
    // from the setup that is active at this point, so the targets must not change in between.
    m_Device->ResolveDepthIntoTexture(color, resolved);

    // The resolved texture's depth, read through its own framebuffer.
    const ContextObjectGLES framebuffer =
        m_Device->GetSurfaceFramebufferGLES(static_cast<RenderSurfaceGLES&>(*resolved.object));
    ASSERT_NE(framebuffer.name, 0u);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer.name);
    GLuint value = 0;
    // The packed type keeps depth in the upper 24 bits and stencil in the lower 8, so the shift by
    // 8 leaves depth alone. 0.25 x 16777215 is about 4194304, well within the tolerance.
    glReadPixels(2, 2, 1, 1, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, &value);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_NEAR(static_cast<double>(value >> 8) / 16777215.0, 0.25, 1e-4);
    // The read framebuffer was bound directly, so the device has to set its own binding again
    // before it changes targets.
    m_Device->InvalidateState();

    Target(RenderSurfaceHandle(m_Device->GetBackBufferColorSurface()));
    for (RenderSurfaceHandle* handle : {&color, &depth, &resolved})
        m_Device->DestroyRenderSurface(*handle);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// An upload in a format that cannot be sampled is stored in the compatible one, and the record
// names the stored format, not the requested one. Code that computes sizes from a record therefore
// gets those of the decompressed data.
TEST_F(HeadlessGLESSurfaceTest, ACompressedFormatTheDeviceCannotSampleIsDecompressedWithAWarning)
{
    InstallGraphicsFormatTables();
    GraphicsCaps& caps = GetGraphicsCaps();
    const int etc2 = kFormatRGBA_ETC2_UNorm;
    // Takes the sampling bit away by hand, so the fallback is used even where the driver can
    // sample ETC2. TearDown restores the caps.
    caps.formatUsage[etc2] &= ~kFormatUsageSample;
    // Asks the same question of the caps that the upload has to answer, so the test does not fix a
    // particular fallback; the two assertions make sure that there is one and that it differs.
    const int stored = caps.GetCompatibleFormat(etc2, kFormatUsageSample);
    ASSERT_NE(stored, 0);
    ASSERT_NE(stored, etc2);
    // One 4 x 4 ETC2 block of 16 bytes: alpha 255 everywhere, colour black.
    uint8_t block[16] = {0xFF, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const TextureID texture = m_Device->CreateTextureID();
    // The warning is looked for in the console output, with the format printed as its number, and
    // not through LogCapture as the errors in other tests are.
    ConsoleCaptureGLES console;
    m_Device->UploadTexture2D(texture, kTexDim2D, block, sizeof(block), 4, 4, etc2, 1, 0, 0);
    char line[96];
    std::snprintf(line, sizeof(line), "WARNING: %d format is not supported, decompressing texture", etc2);
    EXPECT_TRUE(console.Contains(line));
    const TextureRecordGLES* record = m_Device->FindTextureRecord(texture);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->format, stored);
    EXPECT_EQ(record->width, 4);

    // A supported format keeps its own, without the warning.
    ConsoleCaptureGLES quiet;
    const uint8_t texels[4 * 4 * 4] = {};
    const TextureID plain = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(plain, kTexDim2D, texels, sizeof(texels), 4, 4, kFormatR8G8B8A8_UNorm, 1, 0, 0);
    EXPECT_EQ(m_Device->FindTextureRecord(plain)->format, kFormatR8G8B8A8_UNorm);
    EXPECT_FALSE(quiet.Contains("decompressing"));
    m_Device->DeleteTexture(texture);
    m_Device->DeleteTexture(plain);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Support is switched off in the caps, so the refusal does not depend on the driver. The tile
// sizes start at 0 so that the 1 x 1 result shows that the call wrote them even though it refused.
TEST_F(HeadlessGLESSurfaceTest, SparseTexturesAreRefusedWithATileOfOnePixel)
{
    GetGraphicsCaps().sparseTextureSupport = 0;
    const TextureID texture = m_Device->CreateTextureID();
    int tileWidth = 0;
    int tileHeight = 0;
    LogCapture log;
    m_Device->CreateSparseTexture(texture, 256, 256, kFormatR8G8B8A8_UNorm, 1, tileWidth, tileHeight);
    EXPECT_EQ(tileWidth, 1);
    EXPECT_EQ(tileHeight, 1);
    EXPECT_TRUE(log.Contains(LogType_Error, "sparse textures are not supported on this device"));
    // Without a sparse record a tile upload does nothing.
    const uint8_t tile[16] = {};
    // The refused creation left no sparse record for this id, so the upload has to return before
    // it reaches GL; the error check after it would show a stray call.
    m_Device->UploadSparseTextureTile(texture, 0, 0, 0, tile, sizeof(tile), 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    m_Device->DeleteTexture(texture);
}

// Covers surfaces around GL objects that the device did not create. First a placeholder without
// any object, then a surface around the test's own renderbuffer, which is afterwards given a
// texture name and an id of its own.
TEST_F(HeadlessGLESSurfaceTest, DisplaySurfacesWrapTheShellsObjectsWithoutStorage)
{
    DisplaySurfaceDescGLES desc;
    desc.width = 32;
    desc.height = 16;
    // More than is expected of a device, to show the limits: the placeholder ignores it and has 1
    // sample, while the wrapped surface gets the device's maximum, and at least 1 where that is 0.
    desc.samples = 64;
    desc.backBuffer = true;
    RenderSurfaceGLES* placeholder = CreateDisplaySurfaceGLES(*m_Device, true, desc);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->flags, kSurfaceNoStorageGLES);
    EXPECT_EQ(placeholder->samples, 1);
    EXPECT_TRUE(placeholder->backBuffer);
    ASSERT_NE(placeholder->sharedCount, nullptr);

    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    // Null is passed for the surface, and the call returns one. The graphics format is worked out
    // from the GL format, GL_RGBA8 here.
    RenderSurfaceGLES* color = SetupDisplaySurfaceGLES(*m_Device, nullptr, true, kTexDim2D, TextureID(), renderbuffer,
                                                       GL_RGBA8, 0, desc);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->format, kFormatR8G8B8A8_UNorm);
    EXPECT_EQ(color->renderbuffer, renderbuffer);
    EXPECT_EQ(color->samples, std::max(1, GetGraphicsCaps().gles.maxSamples));

    GLuint name = 0;
    glGenTextures(1, &name);
    // Registration makes a new id, stores it in the surface and adds a record with the given GL
    // name; the width of 32 comes from the description, not from GL.
    const TextureID texture = RegisterSystemTextureGLES(*m_Device, color, name, desc);
    ASSERT_TRUE(texture.IsValid());
    EXPECT_EQ(color->textureID, texture);
    const TextureRecordGLES* record = m_Device->FindTextureRecord(texture);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, name);
    EXPECT_EQ(record->width, 32);
    EXPECT_EQ(record->format, kFormatR8G8B8A8_UNorm);
    EXPECT_FALSE(RegisterSystemTextureGLES(*m_Device, nullptr, 0, desc).IsValid()) << "nothing to do";

    // Drops the device's record before the GL texture is deleted below, so that no id is left
    // pointing at a dead name.
    m_Device->UnregisterNativeTexture(texture);
    for (RenderSurfaceGLES* surface : {placeholder, color})
    {
        // These surfaces do not go through DestroyRenderSurface, so the share count, a separate
        // allocation, is freed by hand, and before the surface because it is reached through it.
        MemoryFree(surface->sharedCount, kMemGfxDevice);
        m_Device->DeallocRenderSurface(surface);
    }
    // The test generated both names itself, so it deletes them itself, once nothing of the device
    // refers to them.
    glDeleteTextures(1, &name);
    glDeleteRenderbuffers(1, &renderbuffer);
}
