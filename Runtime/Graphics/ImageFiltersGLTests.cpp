// Blits, cube rendering and GUI nine-slices on the OpenGL ES device on Mesa,
// through the project's built-in shaders (compiled by the back end from
// Tools/DataBuilder/BuiltinShaders): a point-filtered 2x2 texture copied into
// a 4x4 render texture fills each quadrant with its texel, and a camera
// rendered into a readable cubemap or a cube render texture leaves each face
// its own colour (which a cube blend then mixes face by face); a
// point-filtered nine-slice matches a reference worked out from its vertex
// table.
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/BlitTestShaders.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/DeviceMatrixUtilities.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/CubemapRendering.h"
#include "Runtime/Camera/ImageFilterLists.h"
#include "Runtime/Graphics/GUITexture.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/ImageFilters.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace W = ShaderAssetWriter;

using Bytes = std::array<uint8_t, 4>;

// Byte colours, exact through the float clear colour and back.
ColorRGBAf ToColor(const Bytes& bytes)
{
    // Dividing by 255 maps byte 255 to exactly 1.0, and a byte b stored as b / 255 rounds back to
    // b in an 8-bit target, which lets the face tests compare for equality.
    return ColorRGBAf(bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f);
}

// Neighbouring faces differ by 40 in red, 30 in green and 5 in blue, so a swapped or skipped face
// shows in the comparison. Face 0 is (10, 200, 0) and face 5 is (210, 50, 25). Faces 0 to 6 stay
// within a byte; red would wrap from face 7 on.
Bytes FaceBytes(int face)
{
    return {uint8_t(10 + 40 * face), uint8_t(200 - 30 * face), uint8_t(5 * face), 255};
}

// Each face rendered moves the camera's background on to the next face's.
int g_FacesRendered = 0;
// The counter is raised before use: after face 0 is drawn it sets face 1's colour. The call after
// the sixth face sets FaceBytes(6), which no test compares.
void NextFaceBackground(Camera& camera)
{
    camera.SetBackgroundColor(ToColor(FaceBytes(++g_FacesRendered)));
}

// Fixture that joins the camera test set-up to a real GLES device, with its own render buffer pool
// and a list of the objects it must destroy. The global hooks, pool and activator it replaces are
// put back or cleared in TearDown, so tests don't see each other's state.
class ImageFiltersGLTest : public CameraTestBase
{
protected:
    void SetUp() override
    {
        CameraTestBase::SetUp();
        m_GLES = std::make_unique<HeadlessGLESTestDevice>();
        m_Device = m_GLES->Get();
        ASSERT_NE(m_Device, nullptr);
        m_PreviousPool = GetRenderBufferManagerPtr();
        SetRenderBufferManager(&m_Pool);
        // Saved before any test changes the hooks: MakeFaceColoredCamera starts from this copy and
        // TearDown reinstalls it.
        m_SavedRenderHooks = GetCameraRenderHooks();
        // Render textures made active through the activator, as the player
        // installs it: the camera binds its target texture that way.
        SetRenderTextureActivator(&ActivateRenderTextureOnDevice);
        // A blit material cached earlier would be returned without looking up its shader again, so
        // the caches are emptied before this test's shaders are registered.
        ClearBlitMaterialCache();
        ClearCubemapMaterialCache();

        std::vector<BlitTestShaderName> shaders;
        for (const char* name : {"Hidden/BlitCopy", "Hidden/CubeBlend"})
        {
            Shader* shader = MakeBuiltinShader(name);
            ASSERT_NE(shader, nullptr) << name;
            // Checked here so that a shader the device can't use fails by name in the set-up,
            // rather than as wrong pixels in a later blit.
            ASSERT_TRUE(shader->IsSupported()) << name;
            shaders.push_back({shader, name});
        }
        // Blit materials are made from shaders found by name, so these must be registered before
        // the first blit. The GUI texture shader isn't in the list because its test hands the
        // material over directly.
        RegisterBlitTestShaders(m_Objects, shaders);
    }
    void TearDown() override
    {
        // Unbinds the test's target while the activator is still installed and before the render
        // textures are destroyed below.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        SetRenderTextureActivator(nullptr);
        SetGameManager(kScriptMapper, nullptr);
        // The cached materials use shaders that are about to be destroyed, so they must be
        // forgotten first.
        ClearBlitMaterialCache();
        ClearCubemapMaterialCache();
        SetCameraRenderHooks(&m_SavedRenderHooks);
        m_Pool.Cleanup();
        SetRenderBufferManager(m_PreviousPool);
        // Destroyed newest first, so a material goes before the shader it was made from.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        m_Objects.clear();
        CameraTestBase::TearDown();
        // The device goes last because textures and shaders destroyed above may still hold
        // resources on it.
        m_GLES.reset();
    }

    // The built-in shader of that name with its GLSL blob, as the data
    // builder writes it ("Hidden/BlitCopy" from Hidden-BlitCopy.shader).
    Shader* MakeBuiltinShader(const std::string& name)
    {
        std::string file = name;
        // The name must contain a slash, as find's result is used as an index unchecked. The first
        // slash alone is replaced: "Hidden/CubeBlend" reads Hidden-CubeBlend.shader.
        file[file.find('/')] = '-';
        // Made through Make, so TearDown destroys the shader even when loading fails and null is
        // returned.
        Shader* shader = Make<Shader>();
        return W::LoadShaderFromDescription(
                   DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/" + file + ".shader", *shader)
                   ? shader
                   : nullptr;
    }

    // Produces an engine object and hands its ownership to the fixture: tests must not destroy the
    // result themselves.
    template<class T>
    T* Make()
    {
        T* object = static_cast<T*>(
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(object);
        return object;
    }
    RenderTexture* MakeTarget(int size)
    {
        RenderTexture* texture = Make<RenderTexture>();
        texture->SetWidth(size);
        texture->SetHeight(size);
        texture->SetColorFormat(kRTFormatARGB32);
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value. On failure the texture is still returned.
        EXPECT_TRUE(texture->Create());
        return texture;
    }
    RenderTexture* MakeCubeTarget(int size)
    {
        RenderTexture* texture = Make<RenderTexture>();
        texture->SetWidth(size);
        texture->SetHeight(size);
        // Size, dimension and format are set before Create, which builds the surfaces from them.
        texture->SetDimension(kTexDimCUBE);
        texture->SetColorFormat(kRTFormatARGB32);
        EXPECT_TRUE(texture->Create());
        return texture;
    }
    // One face of a cube render texture, read back.
    std::vector<uint8_t> ReadFace(RenderTexture* cube, int face, int size)
    {
        // The face stays bound after the call, so a later Read without a new SetActive reads this
        // same face.
        EXPECT_TRUE(RenderTexture::SetActive(cube, 0, face, 0, 0));
        return Read(size);
    }
    // The bound target's size x size pixels, RGBA bytes bottom row first.
    std::vector<uint8_t> Read(int size)
    {
        // Rows are tightly packed at size * 4 bytes, so pixel (x, y) starts at byte (y * size + x)
        // * 4.
        std::vector<uint8_t> pixels(size_t(size * size * 4), 0);
        EXPECT_TRUE(m_Device->ReadbackImage(pixels.data(), size * 4, 0, 0, size, size, 4));
        return pixels;
    }
    // Exact comparison, alpha included. The buffer must hold at least count * 4 bytes.
    static void ExpectEveryPixel(const uint8_t* pixels, int count, const Bytes& expected)
    {
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(pixels[i * 4 + c], expected[size_t(c)]) << "pixel " << i << " channel " << c;
    }
    // A camera that clears to a different colour for each face it renders. Its first background is
    // face 0's, and the hook then advances it, so the expected colours rely on faces being
    // rendered in order from 0 to 5.
    Camera* MakeFaceColoredCamera()
    {
        Camera* camera = MakeCamera();
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ToColor(FaceBytes(0)));
        // The counter is global and keeps its value between tests, so it restarts with each camera
        // made here.
        g_FacesRendered = 0;
        // Starting from the saved hooks keeps the other entries as they were; one is replaced, as
        // a callback that runs once per rendered face.
        CameraRenderHooks hooks = m_SavedRenderHooks;
        hooks.clearCameraIntermediateRenderers = &NextFaceBackground;
        SetCameraRenderHooks(&hooks);
        return camera;
    }

    std::unique_ptr<HeadlessGLESTestDevice> m_GLES;
    GfxDeviceGLES* m_Device = nullptr;
    RenderBufferPool m_Pool;
    RenderBufferManager* m_PreviousPool = nullptr;
    CameraRenderHooks m_SavedRenderHooks;
    // In order of creation, which TearDown relies on when it destroys them backwards.
    std::vector<Object*> m_Objects;
    GlobalShaderState m_Context{kMemShader};
};
} // namespace

TEST_F(ImageFiltersGLTest, APointFilteredTwoByTwoTextureFillsTheQuadrantsOfAFourByFourTarget)
{
    // Bottom row first: red, green; then blue, white.
    const ColorRGBA32 texels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    Texture2D* source = Make<Texture2D>();
    ASSERT_TRUE(source->InitTexture(2, 2, kTexFormatRGBA32, 0));
    // Filter mode 0 is point sampling; a bilinear filter would mix neighbouring texels across the
    // quadrant edges and break the exact comparison.
    source->SetFilterMode(0);
    source->SetPixels32(0, texels, 4);
    source->Apply(false, false);
    RenderTexture* destination = MakeTarget(4);

    LogCapture log;
    const float scale[2] = {1.0f, 1.0f};
    const float offset[2] = {0.0f, 0.0f};
    ImageFilters::Blit(m_Context, source, destination, 0, scale, offset, false);
    // Read takes its pixels from the bound target, so the destination is bound explicitly whatever
    // the blit left active.
    ASSERT_TRUE(RenderTexture::SetActive(destination, 0, -1, 0, 0));
    const std::vector<uint8_t> pixels = Read(4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Integer halving maps two pixels to one texel on each axis: pixel (3, 1) gives texel
            // 1, green, and pixel (1, 2) gives texel 2, blue.
            const ColorRGBA32& texel = texels[(y / 2) * 2 + x / 2];
            const uint8_t* got = &pixels[size_t((y * 4 + x) * 4)];
            EXPECT_EQ((Bytes{got[0], got[1], got[2], got[3]}), (Bytes{texel.r, texel.g, texel.b, texel.a}))
                << "pixel " << x << ", " << y;
        }
    // The streamed message is evaluated only when the check fails, so Entries()[0] isn't read on
    // an empty log.
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ImageFiltersGLTest, ACameraRenderedIntoAReadableCubemapLeavesEachFaceInItsPixels)
{
    Camera* camera = MakeFaceColoredCamera();
    Cubemap* cubemap = Make<Cubemap>();
    ASSERT_TRUE(cubemap->InitTexture(4, 4, kTexFormatRGBA32, 0));

    LogCapture log;
    // 63 has bits 0 to 5 set, one for each face.
    ASSERT_TRUE(RenderCameraToCubemap(*camera, cubemap, 63, nullptr, nullptr, 1));
    ASSERT_NE(cubemap->GetImageData(), nullptr);
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        // Compares the cubemap's own image data, without a device readback here; 16 is the 4 x 4
        // pixels of a face.
        ExpectEveryPixel(cubemap->GetImageData()->GetImageData(face), 16, FaceBytes(face));
    }
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The u (or v) at a pixel centre: linear between the nine-slice's columns
// (or rows) of positions and texture coordinates.
float GUINineSliceCoordinate(float p, const float positions[4], const float coords[4])
{
    // Positions may run downwards, as the rows do, hence min and max. Zero-width slices are
    // skipped to avoid dividing by zero, and a point outside the table gives -1. For p 0.5 between
    // rows 1 and 0, with v from 0.75 to 1, the result is 0.75 + 0.25 * (-0.5 / -1) = 0.875.
    for (int i = 0; i < 3; ++i)
    {
        const float a = positions[i], b = positions[i + 1];
        if ((p >= std::min(a, b)) && (p <= std::max(a, b)) && a != b)
            return coords[i] + (coords[i + 1] - coords[i]) * (p - a) / (b - a);
    }
    return -1.0f;
}

TEST_F(ImageFiltersGLTest, APointFilteredNineSliceKeepsItsBorderTexelsAndStretchesTheRest)
{
    // A 4 x 4 texture of distinct texels, point filtered.
    ColorRGBA32 texels[16];
    // Red encodes the column and green the row in steps of 60, so with a tolerance of 1 a wrong
    // texel can't pass for its neighbour.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            texels[row * 4 + column] = ColorRGBA32(uint8_t(column * 60), uint8_t(row * 60), 200, 255);
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0));
    texture->SetFilterMode(0);
    texture->SetPixels32(0, texels, 16);
    texture->Apply(false, false);
    Shader* shader = MakeBuiltinShader("Hidden/Internal-GUITexture");
    ASSERT_NE(shader, nullptr);
    Material* material = Material::CreateMaterial(shader, 0);
    // CreateMaterial bypasses Make, so the material is added by hand. Coming after the shader, it
    // is destroyed before it.
    m_Objects.push_back(material);

    RenderTexture* target = Make<RenderTexture>();
    target->SetWidth(20);
    target->SetHeight(12);
    target->SetColorFormat(kRTFormatARGB32);
    ASSERT_TRUE(target->Create());
    ASSERT_TRUE(RenderTexture::SetActive(target, 0, -1, 0, 0));
    // With an identity world matrix and a pixel matrix the size of the target, one unit of the
    // rectangle is one pixel and pixel centres lie at + 0.5.
    m_Device->SetWorldMatrix(Matrix4x4f::identity);
    LoadPixelMatrix(Rectf(0, 0, 20, 12), *m_Device, true);

    LogCapture log;
    // Colours are halved for the GUI shader: 128 is full intensity.
    DrawGUITexture(Rectf(0, 0, 20, 12), texture, 1, 1, 1, 1, ColorRGBA32(128, 128, 128, 128), material, 1.0f, -1);
    std::vector<uint8_t> pixels(20 * 12 * 4, 0);
    ASSERT_TRUE(m_Device->ReadbackImage(pixels.data(), 20 * 4, 0, 0, 20, 12, 4));

    // The reference from the vertex table: columns 0, 1, 19, 20 with u 0,
    // 1/4, 3/4, 1; rows (bottom edge first) 12, 11, 1, 0 with v 0, 1/4, 3/4, 1.
    const float xs[4] = {0, 1, 19, 20}, us[4] = {0, 0.25f, 0.75f, 1};
    const float ys[4] = {12, 11, 1, 0}, vs[4] = {0, 0.25f, 0.75f, 1};
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
        {
            const float u = GUINineSliceCoordinate(x + 0.5f, xs, us);
            const float v = GUINineSliceCoordinate(y + 0.5f, ys, vs);
            // The table spans the whole target, so every centre finds a slice. Column x 9 has u
            // 0.486 and takes texel column 1, x 10 has u 0.514 and takes column 2; no centre falls
            // on a texel edge. The min keeps a coordinate of exactly 1 inside the texture.
            const ColorRGBA32& texel = texels[std::min(3, int(v * 4)) * 4 + std::min(3, int(u * 4))];
            const uint8_t* got = &pixels[size_t((y * 20 + x) * 4)];
            EXPECT_NEAR(got[0], texel.r, 1) << x << ", " << y;
            EXPECT_NEAR(got[1], texel.g, 1) << x << ", " << y;
            EXPECT_NEAR(got[2], texel.b, 1) << x << ", " << y;
        }
    // The corner pixels keep their corner texels.
    EXPECT_NEAR(pixels[0], texels[12].r, 1);
    // The first pixel read has v 0.875, texel row 3, so green is 180; a vertically flipped draw
    // would give 0 here.
    EXPECT_NEAR(pixels[1], texels[12].g, 1);
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ImageFiltersGLTest, ACameraRenderedIntoACubeRenderTextureLeavesEachFaceItsColour)
{
    Camera* camera = MakeFaceColoredCamera();
    RenderTexture* cube = MakeCubeTarget(4);
    ASSERT_TRUE(cube->IsCreated());

    LogCapture log;
    ASSERT_TRUE(RenderCameraToCubemap(*camera, cube, 63, nullptr, nullptr, 1));
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        // The temporary vector from ReadFace lives until the end of the full expression, so the
        // pointer stays valid throughout the call.
        ExpectEveryPixel(ReadFace(cube, face, 4).data(), 16, FaceBytes(face));
    }
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ImageFiltersGLTest, ACubeBlendMixesTwoCubeRenderTexturesFaceByFace)
{
    Camera* camera = MakeFaceColoredCamera();
    RenderTexture* a = MakeCubeTarget(4);
    ASSERT_TRUE(RenderCameraToCubemap(*camera, a, 63, nullptr, nullptr, 1));
    // b: every face cleared to one colour.
    const Bytes other = {250, 0, 100, 255};
    RenderTexture* b = MakeCubeTarget(4);
    for (int face = 0; face < 6; ++face)
    {
        // Clear acts on the bound face, so each face is bound in turn.
        ASSERT_TRUE(RenderTexture::SetActive(b, 0, face, 0, 0));
        m_Device->Clear(kGfxClearColor, ToColor(other), 1.0f, 0);
    }
    RenderTexture* destination = MakeCubeTarget(4);

    LogCapture log;
    ASSERT_TRUE(CubemapBlend(a, b, destination, 0.25f));
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        const std::vector<uint8_t> pixels = ReadFace(destination, face, 4);
        const Bytes from = FaceBytes(face);
        for (int i = 0; i < 16; ++i)
            for (int c = 0; c < 4; ++c)
            {
                // a + (b - a) / 4, within a step of rounding.
                const float expected = from[size_t(c)] + (other[size_t(c)] - from[size_t(c)]) * 0.25f;
                EXPECT_NEAR(pixels[size_t(i * 4 + c)], expected, 1.0f) << "pixel " << i << " channel " << c;
            }
    }
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
