// Drawing from managed code on the OpenGL ES device on Mesa: a quad built by
// script and queued with Graphics.DrawMesh for an orthographic camera shows
// its material's colour where it covers the camera's render texture; and a
// GL line across the middle of a 64 x 64 render texture under LoadOrtho,
// drawn with the pass of the project's built-in vertex-colour shader that
// Material.SetPass applied, colours the one row it crosses (32 from the top) and nothing else.
#include "Managed/DorodEngine/Color.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/GL.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Material.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Transform/Transform.h"
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using namespace DorodEngine;

// Side of the square render texture in pixels. The row, sample and corner numbers in both tests
// are worked out for 64 and have to change with it.
constexpr int kDrawingGLSize = 64;

class ManagedDrawingGL : public EngineScriptingTest
{
protected:
    // The device comes first, because the shader is checked and the render texture created against
    // it. A failed ASSERT returns from SetUp at once and leaves the later pointers null.
    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        m_GLES = std::make_unique<HeadlessGLESTestDevice>();
        m_Device = m_GLES->Get();
        ASSERT_NE(m_Device, nullptr);
        m_Shader = static_cast<Shader*>(
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(ShaderAssetWriter::LoadShaderFromDescription(
            DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Internal-Colored.shader", *m_Shader));
        ASSERT_TRUE(m_Shader->IsSupported());
        m_Texture = static_cast<RenderTexture*>(Object::Produce(
            TypeOf<RenderTexture>(), TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Texture->SetWidth(kDrawingGLSize);
        m_Texture->SetHeight(kDrawingGLSize);
        m_Texture->SetColorFormat(0);
        m_Texture->SetDepthFormat(2);
        ASSERT_TRUE(m_Texture->Create());
        // The texture stays the active target for the test body, so GL drawing and Read work on it
        // without further set-up.
        ASSERT_TRUE(RenderTexture::SetActive(m_Texture, 0, -1, 0, 0));
    }
    // googletest runs TearDown even after a fatal failure in SetUp, hence the null checks. The
    // base class cleans up first, while the device still exists; the texture is made inactive
    // before it is destroyed, and the device goes last.
    void TearDown() override
    {
        EngineScriptingTest::TearDown();
        if (m_Texture != nullptr)
        {
            RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
            DestroyObjectHighLevel(m_Texture);
        }
        if (m_Shader != nullptr)
            DestroySingleObject(m_Shader);
        m_GLES.reset();
    }
    // RGBA bytes, bottom row first.
    std::vector<uint8_t> Read()
    {
        // A row is 64 * 4 = 256 bytes and the whole image 16384. The buffer starts zeroed, so
        // after a failed readback the callers compare zeros. EXPECT is used because ASSERT needs a
        // function that returns void.
        std::vector<uint8_t> pixels(kDrawingGLSize * kDrawingGLSize * 4, 0);
        EXPECT_TRUE(m_Device->ReadbackImage(pixels.data(), kDrawingGLSize * 4, 0, 0, kDrawingGLSize, kDrawingGLSize, 4));
        return pixels;
    }

    Shader* LoadShader(const char* path)
    {
        Shader* shader = static_cast<Shader*>(
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
        Own(shader);
        EXPECT_TRUE(ShaderAssetWriter::LoadShaderFromDescription(path, *shader)) << path;
        return shader;
    }

    std::unique_ptr<HeadlessGLESTestDevice> m_GLES;
    GfxDeviceGLES* m_Device = nullptr;
    Shader* m_Shader = nullptr;
    RenderTexture* m_Texture = nullptr;
};

TEST_F(ManagedDrawingGL, AQueuedQuadShowsItsMaterialColourWhereItCovers)
{
    ScreenManagerIPhone screen(kDrawingGLSize, kDrawingGLSize);
    SetScreenManager(&screen);
    SetRenderTextureActivator(&ActivateRenderTextureOnDevice);
    // The quad's texture is the builtin white one.
    CreateBuiltinTextures();
    Shader* sprite = LoadShader(DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Sprites-Default.shader");
    ASSERT_TRUE(sprite->IsSupported());

    // The camera sees -1 to 1 in x and y; the quad covers -0.5 to 0.5, the
    // middle 32 x 32 pixels.
    GameObject& holder = CreateGameObject("camera", "Transform", "Camera", nullptr);
    Own(&holder);
    Camera* camera = holder.QueryComponent<Camera>();
    // The quad lies at z = 0, 10 units ahead of the camera and so between the near plane at 0.3
    // and the far plane at 100.
    holder.QueryTransform()->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    camera->SetNear(0.3f);
    camera->SetFar(100.0f);
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.2f, 1.0f));
    camera->SetTargetTexture(m_Texture->GetInstanceID());

    Mesh_o* mesh = NewMesh();
    Own(GetCachedPtrFromScriptingWrapper(mesh));
    auto* vertices = vo::Array<Vector3_v>::New(4);
    // The corners run round the quad, so triangles 0 1 2 and 0 2 3 share the diagonal from corner
    // 0 to corner 2 and cover the square once.
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i)
        vertices->Data()[i] = Vector3_v{corners[i][0], corners[i][1], 0.0f};
    mesh->set_vertices(vertices);
    // White vertices and a white texture leave the tint as it is, so the pixels can be compared
    // with the material's colour directly.
    auto* white = vo::Array<Color32_v>::New(4);
    for (int i = 0; i < 4; ++i)
        white->Data()[i] = Color32_v{255, 255, 255, 255};
    mesh->set_colors32(white);
    auto* triangles = vo::Array<int32_t>::New(6);
    const int32_t indices[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(triangles->Data(), indices, sizeof(indices));
    mesh->set_triangles(triangles);
    Material_o* material = NewMaterial(static_cast<Shader_o*>(GetOrCreateScriptingWrapper(sprite)));
    Own(GetCachedPtrFromScriptingWrapper(material));
    material->set_color(Color_v{0.25f, 0.5f, 0.75f, 1.0f});
    material->set_mainTexture(static_cast<Texture_o*>(GetOrCreateScriptingWrapper(GetBuiltinWhiteTexture())));
    Matrix4x4_v identity{};
    identity.m00 = identity.m11 = identity.m22 = identity.m33 = 1.0f;
    // This only queues the quad for the one camera. The pixels appear when that camera renders
    // below, so mesh and material have to live until then.
    Graphics_o::DrawMesh(mesh, identity, material, 0, static_cast<Camera_o*>(GetOrCreateScriptingWrapper(camera)), 0,
                         nullptr);
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->UpdateAllRenderers();
    camera->Render(kCameraRenderSetViewport, kInstanceIDNone, nullptr);
    // Render may leave another target active, so the texture is activated again for the readback
    // to take its pixels.
    ASSERT_TRUE(RenderTexture::SetActive(m_Texture, 0, -1, 0, 0));
    const std::vector<uint8_t> pixels = Read();
    SetRenderTextureActivator(nullptr);
    SetScreenManager(nullptr);

    // In gamma space the colour's bytes are 0.25, 0.5 and 0.75 of 255.
    const int expected[4] = {64, 128, 191, 255};
    // At 32 pixels per unit the quad covers pixels 16 to 47 both ways. The samples at 18, 27, 36
    // and 45 stay clear of its edges. 0.25 * 255 = 63.75 becomes 64, and the tolerance of 1 allows
    // for either rounding.
    for (int y = 18; y < 46; y += 9)
        for (int x = 18; x < 46; x += 9)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(int(pixels[size_t((y * kDrawingGLSize + x) * 4 + c)]), expected[c], 1)
                    << x << ", " << y << " channel " << c;
    // The first and last pixels of the bottom and top rows. Only blue is read: the clear colour
    // gives 0.2 * 255 = 51, against 191 from the quad.
    for (const int corner : {0, kDrawingGLSize - 1, kDrawingGLSize * (kDrawingGLSize - 1), kDrawingGLSize * kDrawingGLSize - 1})
        EXPECT_EQ(int(pixels[size_t(corner * 4 + 2)]), 51) << "corner " << corner << " keeps the clear colour";
}

TEST_F(ManagedDrawingGL, ALineAcrossTheMiddleColoursRow32AndNothingElse)
{
    Material_o* material = NewMaterial(static_cast<Shader_o*>(GetOrCreateScriptingWrapper(m_Shader)));
    Own(GetCachedPtrFromScriptingWrapper(material));
    GL_o::Clear(true, true, Color_v{0.0f, 0.0f, 1.0f, 1.0f});
    // LoadOrtho replaces the current matrices; the push and pop around the draw bring the earlier
    // ones back.
    GL_o::PushMatrix();
    ASSERT_TRUE(material->SetPass(0));
    GL_o::LoadOrtho();
    GL_o::Begin(1);
    // LoadOrtho maps 0 to 1 onto the whole texture, so y = 0.5 is height 32 of 64, the border
    // between two pixel rows. The check on row 32 below pins which of the two is filled.
    GL_o::Vertex3(0.0f, 0.5f, 0.0f);
    GL_o::Vertex3(1.0f, 0.5f, 0.0f);
    GL_o::End();
    GL_o::PopMatrix();

    const std::vector<uint8_t> pixels = Read();
    std::vector<int> lit(kDrawingGLSize, 0);
    for (int y = 0; y < kDrawingGLSize; ++y)
        for (int x = 0; x < kDrawingGLSize; ++x)
        {
            const uint8_t* p = &pixels[size_t((y * kDrawingGLSize + x) * 4)];
            // Any change from the blue background counts as lit. Read gives the bottom row first,
            // so buffer row 31 becomes 63 - 31 = 32 from the top. A lit pixel must have full red
            // as well as blue; its green is not compared.
            if (p[0] != 0 || p[1] != 0 || p[2] != 255)
            {
                // Rows counted from the top, as an image shows them.
                ++lit[size_t(kDrawingGLSize - 1 - y)];
                EXPECT_EQ(int(p[0]), 255) << x << ", " << y;
                EXPECT_EQ(int(p[2]), 255) << x << ", " << y;
            }
        }
    for (int y = 0; y < kDrawingGLSize; ++y)
    {
        if (y != 32)
        {
            EXPECT_EQ(lit[size_t(y)], 0) << "row " << y;
        }
    }
    // The line ends on the texture's edge: all but perhaps its last pixel.
    EXPECT_GE(lit[32], kDrawingGLSize - 1);
}
} // namespace
