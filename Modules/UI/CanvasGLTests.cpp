// Overlay canvases drawn on Mesa's OpenGL ES through the canvas frame cycle
// (root driving, renderer sync, batch and geometry jobs on workers, the
// overlay pass) and written to PNG by the screen-capture path: solid images
// land exactly on their rectangles, the clip edge cuts exactly, the canvas of
// higher sorting order draws on top, a canvas group at alpha 0.5 blends as
// a * src + (1 - a) * dst, the text's ink stays inside its layout rectangle
// with the coverage of the font atlas under its glyph quads, and two
// captures of the same frame are the same bytes. A frame run by the player
// loop draws a camera's sprite background with its camera canvas in front,
// under an overlay.
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasCameraBatches.h"
#include "Modules/UI/CanvasEmission.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Modules/UI/CanvasTestObjects.h"

#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Modules/TextRendering/DynamicFontTestFixture.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/PngDecoder.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenCapture.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace UI;

constexpr int kCanvasGLWidth = 128;
constexpr int kCanvasGLHeight = 64;
// The clear colour standing for the cameras' output: (51, 102, 153).
const ColorRGBAf kCanvasGLBackground(0.2f, 0.4f, 0.6f, 1.0f);

// Pixel rectangles, y upward from the bottom row: x0 <= x < x1, y0 <= y < y1.
struct CanvasGLBox
{
    int x0, y0, x1, y1;
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

const CanvasGLBox kRedImage = {10, 8, 40, 28};
const CanvasGLBox kGreenImage = {50, 8, 90, 28};
const float kGreenClipRight = 70.0f;
const CanvasGLBox kBlueImage = {30, 16, 60, 36};
const CanvasGLBox kHalfWhiteImage = {96, 8, 120, 28};
// The text's top left corner.
const float kTextLeft = 8.0f, kTextTop = 60.0f;

class CanvasGLTest : public DynamicFontTest
{
protected:
    void SetUp() override
    {
        m_GLES = std::make_unique<HeadlessGLESTestDevice>(kCanvasGLWidth, kCanvasGLHeight);
        m_Device = m_GLES->Get();
        ASSERT_NE(m_Device, nullptr);
        // The font atlas keeps its pixels, which the text check reads (the
        // device's capabilities are restored with it).
        GetGraphicsCaps().dynamicFontTexturesThroughImage = true;
        m_Screen = new ScreenManagerIPhone(kCanvasGLWidth, kCanvasGLHeight);
        SetScreenManager(m_Screen);
        InitializeJobSystem(2);
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
        m_Folder = testing::TempDir() + "canvas-gl-" + std::to_string(getpid());
        ASSERT_EQ(std::system(("mkdir -p '" + m_Folder + "'").c_str()), 0);
        SetScreenCaptureDocumentsPath(core::string(m_Folder.c_str()));

        Shader* shader = Produce<Shader>();
        ASSERT_TRUE(ShaderAssetWriter::LoadShaderFromDescription(
            std::string(DOROD_UI_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/UI-Default.shader"), *shader));
        ASSERT_TRUE(shader->IsSupported());
        m_Material = Material::CreateMaterial(shader, 0);
        ASSERT_NE(m_Material, nullptr);
        m_Created.push_back(m_Material->GetInstanceID());
        const ColorRGBA32 white[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
                                      {255, 255, 255, 255}};
        m_White = Produce<Texture2D>();
        ASSERT_TRUE(m_White->InitTexture(2, 2, kTexFormatRGBA32, 0));
        m_White->SetFilterMode(0);
        m_White->SetPixels32(0, white, 4);
        m_White->Apply(false, false);
    }

    void TearDown() override
    {
        m_Objects.DestroyAll();
        TextRendering::TextMeshGenerator::Flush();
        WaitForScreenshotWriter();
        SetScreenCaptureDocumentsPath(core::string());
        // Objects made on the device go before it.
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
            if (Object* object = FindObjectInRegistry(*it))
                DestroyObjectHighLevel(object);
        m_Created.clear();
        DestroyJobSystem();
        SetScreenManager(nullptr);
        delete m_Screen;
        std::system(("rm -rf '" + m_Folder + "'").c_str());
        m_GLES.reset();
    }

    GameObject* NewUIObject(GameObject* parent, const char* name) { return m_Objects.New(parent, name); }

    Canvas* NewOverlay(const char* name, int16_t order)
    {
        GameObject* go = NewUIObject(nullptr, name);
        Canvas* canvas = AddComponent<Canvas>(*go);
        canvas->SetRenderMode(kScreenSpaceOverlay);
        canvas->SetSortingOrder(order);
        return canvas;
    }

    // A white quad over the pixel rectangle box. The elements sit at the
    // root's origin, the display's centre, so the quad's corners are the
    // box less half the display.
    Mesh* NewBoxMesh(const CanvasGLBox& box)
    {
        Mesh* mesh = Produce<Mesh>();
        mesh->AwakeAfterLoad(4);
        const float cx = kCanvasGLWidth / 2.0f, cy = kCanvasGLHeight / 2.0f;
        const Vector3f positions[4] = {{box.x0 - cx, box.y0 - cy, 0},
                                       {box.x0 - cx, box.y1 - cy, 0},
                                       {box.x1 - cx, box.y1 - cy, 0},
                                       {box.x1 - cx, box.y0 - cy, 0}};
        const ColorRGBA32 colours[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
                                        {255, 255, 255, 255}};
        const float uvs[8] = {0, 0, 0, 1, 1, 1, 1, 0};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh->SetVertices(positions, 4));
        EXPECT_TRUE(mesh->SetColors32(colours, 4));
        EXPECT_TRUE(mesh->SetUVs(0, uvs, 2, 4));
        EXPECT_TRUE(mesh->SetIndices(0, indices, 6, kPrimitiveTriangles));
        mesh->RecalculateBounds();
        return mesh;
    }

    CanvasRenderer* NewElement(Canvas& canvas, const char* name, Mesh* mesh, Texture* texture,
                               const ColorRGBAf& colour)
    {
        CanvasRenderer* renderer = AddComponent<CanvasRenderer>(*NewUIObject(canvas.GetGameObjectPtr(), name));
        renderer->SetMesh(mesh);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(m_Material, 0);
        renderer->SetTexture(texture);
        renderer->SetColor(colour);
        return renderer;
    }

    // One frame as the player runs it for overlays: the cameras' output (the
    // clear), the canvas cycle, the overlay pass of display 0; then the
    // screen capture to name, decoded (RGBA, top row first).
    std::vector<uint8_t> CaptureFrame(const char* name, std::vector<uint8_t>* file)
    {
        m_Device->Clear(kGfxClearAll, kCanvasGLBackground, 1.0f, 0);
        CanvasManager& manager = GetCanvasManager();
        manager.UpdateCanvasRectTransforms();
        manager.WillRenderCanvases();
        manager.DrawOverlays(0);
        EXPECT_TRUE(RequestScreenshot(core::string(name), 0));
        CapturePendingScreenshot(*m_Device, kCanvasGLWidth, kCanvasGLHeight);
        return ReadCapture(name, file);
    }

    // The capture written to name, decoded (RGBA, top row first); empty,
    // with a failure, when there is none.
    std::vector<uint8_t> ReadCapture(const char* name, std::vector<uint8_t>* file)
    {
        WaitForScreenshotWriter();
        std::ifstream in(m_Folder + "/" + name, std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<uint8_t> rgba;
        ImageMemoryReader reader;
        reader.pointer = bytes.data();
        reader.remaining = bytes.size();
        PngDecoder decoder;
        decoder.SetSourceSize(bytes.size());
        decoder.SetSource(&ReadImageFromMemory, &reader);
        if (bytes.empty() || decoder.HasError() || decoder.GetWidth() != kCanvasGLWidth ||
            decoder.GetHeight() != kCanvasGLHeight)
        {
            ADD_FAILURE() << "no readable capture " << name;
            return rgba;
        }
        rgba.assign(size_t(kCanvasGLWidth) * kCanvasGLHeight * 4, 0);
        decoder.Decode(rgba.data(), kCanvasGLWidth * 4, false, kTexFormatRGBA32);
        if (file != nullptr)
            *file = bytes;
        return rgba;
    }

    std::unique_ptr<HeadlessGLESTestDevice> m_GLES;
    GfxDeviceGLES* m_Device = nullptr;
    ScreenManager* m_Screen = nullptr;
    std::string m_Folder;
    Material* m_Material = nullptr;
    Texture2D* m_White = nullptr;
    CanvasTestObjects m_Objects;
};

// The colour at column x, row y counted from the bottom.
std::vector<int> CanvasGLPixel(const std::vector<uint8_t>& rgba, int x, int y)
{
    const uint8_t* p = &rgba[(size_t(kCanvasGLHeight - 1 - y) * kCanvasGLWidth + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
}

// The sum of the font atlas' alpha (0 ... 1) over the texels that the text
// mesh's glyph quads show.
double CoverageUnderGlyphQuads(const TextRendering::Font& font, const Mesh& mesh)
{
    const Texture2D* atlas = font.GetTexture2D();
    if (atlas == nullptr || atlas->GetImageData() == nullptr || atlas->GetImageData()->GetImageData() == nullptr)
        return 0.0;
    const uint8_t* alpha = atlas->GetImageData()->GetImageData();
    const int width = int(font.GetImpl().textureWidth), height = int(font.GetImpl().textureHeight);
    const uint32_t count = mesh.GetVertexCount();
    std::vector<float> uv(size_t(count) * 2);
    mesh.ReadChannel(kShaderChannelTexCoord0, 2, uv.data());
    double total = 0.0;
    for (uint32_t q = 0; q + 3 < count; q += 4)
    {
        float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
        for (uint32_t k = q; k < q + 4; ++k)
        {
            u0 = std::min(u0, uv[k * 2]);
            u1 = std::max(u1, uv[k * 2]);
            v0 = std::min(v0, uv[k * 2 + 1]);
            v1 = std::max(v1, uv[k * 2 + 1]);
        }
        for (int y = int(std::lround(v0 * height)); y < int(std::lround(v1 * height)); ++y)
            for (int x = int(std::lround(u0 * width)); x < int(std::lround(u1 * width)); ++x)
                if (x >= 0 && y >= 0 && x < width && y < height)
                    total += alpha[size_t(y) * size_t(width) + size_t(x)] / 255.0;
    }
    return total;
}

TEST_F(CanvasGLTest, OverlayCanvasesReadBackFromTheCapturedFrameAsWorkedOutByHand)
{
    Canvas* lower = NewOverlay("lower", 0);
    Canvas* upper = NewOverlay("upper", 1);
    Canvas* faded = NewOverlay("faded", 2);
    AddComponent<CanvasGroup>(*faded->GetGameObjectPtr())->SetAlpha(0.5f);

    NewElement(*lower, "red", NewBoxMesh(kRedImage), m_White, ColorRGBAf(1, 0, 0, 1));
    CanvasRenderer* green = NewElement(*lower, "green", NewBoxMesh(kGreenImage), m_White, ColorRGBAf(0, 1, 0, 1));
    const float cx = kCanvasGLWidth / 2.0f, cy = kCanvasGLHeight / 2.0f;
    // Canvas space, like the quads: everything left of x 70 and the whole
    // height.
    green->EnableRectClipping(Rectf(-cx, -cy, kGreenClipRight, kCanvasGLHeight));
    NewElement(*upper, "blue", NewBoxMesh(kBlueImage), m_White, ColorRGBAf(0, 0, 1, 1));
    NewElement(*faded, "half white", NewBoxMesh(kHalfWhiteImage), m_White, ColorRGBAf(1, 1, 1, 1));

    // The text's quads are laid out with y downward from its top left.
    TextRendering::Font* font = DynamicFont(16);
    ASSERT_NE(font, nullptr);
    const std::u16string text = u"Hi";
    TextRendering::TextMeshSettings settings;
    TextRendering::TextMeshGenerator* generated = TextRendering::TextMeshGenerator::Get(
        reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()), font, settings);
    ASSERT_NE(generated, nullptr);
    ASSERT_NE(generated->GetMesh(), nullptr);
    ASSERT_NE(font->GetTexture2D(), nullptr);
    CanvasRenderer* label = NewElement(*lower, "label", generated->GetMesh(),
                                       const_cast<Texture2D*>(font->GetTexture2D()), ColorRGBAf(1, 1, 1, 1));
    auto* labelTransform = static_cast<RectTransform*>(label->GetGameObjectPtr()->QueryTransform());
    labelTransform->SetAnchoredPosition(Vector2f(kTextLeft - cx, kTextTop - cy));
    labelTransform->SetLocalScale(Vector3f(1, -1, 1));
    const Rectf textRect = generated->GetTextRect();
    ASSERT_GT(textRect.width, 4.0f);

    GetCanvasManager().SortCanvases();
    std::vector<uint8_t> firstFile, secondFile;
    const std::vector<uint8_t> first = CaptureFrame("canvas-first.png", &firstFile);
    ASSERT_FALSE(first.empty());

    const std::vector<int> background = {51, 102, 153};
    int ink = 0, strayInk = 0;
    double drawnCoverage = 0.0;
    for (int y = 0; y < kCanvasGLHeight; ++y)
        for (int x = 0; x < kCanvasGLWidth; ++x)
        {
            const std::vector<int> got = CanvasGLPixel(first, x, y);
            std::vector<int> expected = background;
            bool known = true;
            if (kBlueImage.Contains(x, y))
                expected = {0, 0, 255}; // the upper canvas over the lower
            else if (kRedImage.Contains(x, y))
                expected = {255, 0, 0};
            else if (kGreenImage.Contains(x, y) && float(x) + 0.5f < kGreenClipRight)
                expected = {0, 255, 0};
            else if (kHalfWhiteImage.Contains(x, y))
            {
                // 0.5 * 255 + 0.5 * (51, 102, 153) within 1 per channel.
                const int half[3] = {153, 178, 204};
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(got[size_t(c)], half[c], 1) << "half-alpha pixel " << x << ", " << y;
                continue;
            }
            else if (y >= kTextTop - textRect.height - 2 && y < kTextTop + 1)
                known = false; // the text's rows: checked below
            if (known)
            {
                EXPECT_EQ(got, expected) << "pixel " << x << ", " << y;
                continue;
            }
            if (got == background)
                continue;
            const bool insideText = x >= kTextLeft - 1 && x < kTextLeft + textRect.width + 1;
            (insideText ? ink : strayInk) += 1;
            // The coverage a the blend leaves in red: 51 + a * (255 - 51).
            drawnCoverage += double(got[0] - background[0]) / double(255 - background[0]);
            // White ink over the background: every channel at least the
            // background's.
            for (int c = 0; c < 3; ++c)
                EXPECT_GE(got[size_t(c)], background[size_t(c)]) << "ink at " << x << ", " << y;
        }
    EXPECT_GT(ink, 20);
    EXPECT_EQ(strayInk, 0);
    // The glyph quads map the atlas texel for pixel: the drawn coverage is
    // the atlas' coverage under the quads' texture rectangles.
    const double atlasCoverage = CoverageUnderGlyphQuads(*font, *generated->GetMesh());
    ASSERT_GT(atlasCoverage, 10.0);
    EXPECT_NEAR(drawnCoverage, atlasCoverage, 0.01 * atlasCoverage);

    const std::vector<uint8_t> second = CaptureFrame("canvas-second.png", &secondFile);
    EXPECT_EQ(firstFile, secondFile);
}

// The level's part of a frame: an orthographic camera (one unit a pixel,
// cleared to the background) draws a yellow sprite and, in front of it at
// plane distance 5, its camera canvas' magenta image; an overlay's cyan
// image goes over both. The frame runs as the player runs it, through the
// player loop's steps (canvas updates, emission to the on-screen cameras,
// the render step of the display) and the capture taken as the frame is
// presented.
const CanvasGLBox kSpriteBox = {0, 0, 100, 40};
const CanvasGLBox kCameraCanvasImage = {20, 20, 60, 50};
const CanvasGLBox kOverlayImage = {80, 30, 110, 60};

TEST_F(CanvasGLTest, ACameraDrawsItsSpriteAndCameraCanvasUnderTheOverlaysInAPlayerFrame)
{
    // The player's frame machinery for this test, put back as it was at the
    // end: a render manager, the emission sink, the default steps in their
    // slots and the screen-capture module.
    struct PlayerFrameMachinery
    {
        PlayerFrameMachinery() : sink(GetCanvasBatchSink()), slots(GetPlayerLoopCallbacks())
        {
            if (GetRenderManagerPtr() == nullptr)
            {
                manager.reset(CreateRenderManager());
                SetRenderManager(manager.get());
            }
            SetCanvasBatchSink(&QueueCanvasBatchForCamera);
            InitializeDefaultPlayerLoopCallbacks();
            InitializeScreenCaptureModule();
            SetFrameRenderingEnabled(true);
        }
        ~PlayerFrameMachinery()
        {
            PlayerLoopClearIntermediateRenderers();
            CleanupScreenCaptureModule();
            GetPlayerLoopCallbacks() = slots;
            SetCanvasBatchSink(sink);
            if (manager != nullptr)
                SetRenderManager(nullptr);
        }
        std::unique_ptr<RenderManager> manager;
        CanvasBatchSink sink;
        PlayerLoopCallbacks slots;
    } machinery;

    GameObject& cameraObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
    m_Created.push_back(cameraObject.GetInstanceID());
    cameraObject.QueryTransform()->SetPosition(Vector3f(0, 0, -10));
    Camera* camera = cameraObject.QueryComponent<Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(kCanvasGLHeight / 2.0f);
    camera->SetNear(0.3f);
    camera->SetFar(100.0f);
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(kCanvasGLBackground);

    // A 1 x 1 unit sprite from its bottom left corner, stretched over the
    // box; the camera's centre is the display's.
    Shader* spriteShader = Produce<Shader>();
    ASSERT_TRUE(ShaderAssetWriter::LoadShaderFromDescription(
        std::string(DOROD_UI_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Sprites-Default.shader"), *spriteShader));
    Material* spriteMaterial = Material::CreateMaterial(spriteShader, 0);
    ASSERT_NE(spriteMaterial, nullptr);
    m_Created.push_back(spriteMaterial->GetInstanceID());
    Sprite* sprite = Produce<Sprite>();
    sprite->Reset();
    sprite->AwakeAfterLoad(4);
    sprite->Initialize(m_White, Rectf(0, 0, 2, 2), Vector2f(0, 0), 0, kSpriteMeshTypeFullRect, Vector4f(0, 0, 0, 0),
                       false, 2.0f, -1.0f);
    GameObject& spriteObject = CreateGameObject("background", "Transform", "SpriteRenderer", nullptr);
    m_Created.push_back(spriteObject.GetInstanceID());
    const float cx = kCanvasGLWidth / 2.0f, cy = kCanvasGLHeight / 2.0f;
    spriteObject.QueryTransform()->SetPosition(Vector3f(kSpriteBox.x0 - cx, kSpriteBox.y0 - cy, 0));
    spriteObject.QueryTransform()->SetLocalScale(
        Vector3f(float(kSpriteBox.x1 - kSpriteBox.x0), float(kSpriteBox.y1 - kSpriteBox.y0), 1));
    SpriteRenderer* spriteRenderer = spriteObject.QueryComponent<SpriteRenderer>();
    spriteRenderer->SetSprite(sprite->GetInstanceID());
    spriteRenderer->SetMaterialCount(1);
    spriteRenderer->SetMaterial(spriteMaterial->GetInstanceID(), 0);
    spriteRenderer->SetColor(ColorRGBAf(1, 1, 0, 1));

    // The camera canvas scales by twice the orthographic size over the pixel
    // height, 1: its units are pixels, about the display's centre.
    Canvas* cameraCanvas = AddComponent<Canvas>(*NewUIObject(nullptr, "camera canvas"));
    cameraCanvas->SetRenderMode(kScreenSpaceCamera);
    cameraCanvas->SetCamera(camera->GetInstanceID());
    cameraCanvas->SetPlaneDistance(5.0f);
    NewElement(*cameraCanvas, "magenta", NewBoxMesh(kCameraCanvasImage), m_White, ColorRGBAf(1, 0, 1, 1));
    Canvas* overlay = NewOverlay("overlay", 0);
    NewElement(*overlay, "cyan", NewBoxMesh(kOverlayImage), m_White, ColorRGBAf(0, 1, 1, 1));

    std::vector<uint8_t> firstFile, secondFile;
    const auto PlayerFrame = [&](const char* name, std::vector<uint8_t>* file) {
        EXPECT_TRUE(RequestScreenshot(core::string(name), 0));
        PlayerLoop();
        // A deferred present happens at the start of the next frame.
        if (IsFrameAwaitingPresentation())
            PresentRenderedFrame();
        return ReadCapture(name, file);
    };
    const std::vector<uint8_t> first = PlayerFrame("player-first.png", &firstFile);
    ASSERT_FALSE(first.empty());
    EXPECT_NEAR(cameraCanvas->GetTransformPtr()->GetPosition().z, -5.0f, 1e-4f);

    size_t wrong = 0;
    for (int y = 0; y < kCanvasGLHeight; ++y)
        for (int x = 0; x < kCanvasGLWidth; ++x)
        {
            std::vector<int> expected = {51, 102, 153};
            if (kOverlayImage.Contains(x, y))
                expected = {0, 255, 255};
            else if (kCameraCanvasImage.Contains(x, y))
                expected = {255, 0, 255};
            else if (kSpriteBox.Contains(x, y))
                expected = {255, 255, 0};
            const std::vector<int> got = CanvasGLPixel(first, x, y);
            if (got != expected && wrong++ < 10)
                ADD_FAILURE() << "pixel " << x << ", " << y << ": " << got[0] << " " << got[1] << " " << got[2]
                              << " for " << expected[0] << " " << expected[1] << " " << expected[2];
        }
    EXPECT_EQ(wrong, 0u);

    // The next frame of the same scene gives the same file.
    PlayerFrame("player-second.png", &secondFile);
    EXPECT_EQ(firstFile, secondFile);

    // The scene goes while the render manager is there.
    m_Objects.DestroyAll();
    for (InstanceID id : {spriteObject.GetInstanceID(), cameraObject.GetInstanceID()})
        if (Object* object = FindObjectInRegistry(id))
            DestroyGameObjectHierarchy(static_cast<GameObject*>(object));
}
} // namespace
