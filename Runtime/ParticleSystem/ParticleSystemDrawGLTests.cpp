// A particle system drawn by a camera on Mesa's OpenGL ES, the whole way the
// player takes: four particles placed with SetParticles, the camera's cull,
// the renderer's batch step and geometry jobs, its render node and the
// built-in "Particles/Default" shader (texture times vertex colour, alpha
// blended) over the white texture. The orthographic camera sees 64 × 64
// units on a 64 × 64 target, one unit a pixel, so each particle covers the
// pixels whose centres lie inside its square: there its colour blended over
// the clear colour in 8 bits (within 1), everywhere else the clear colour.
// The legacy emitter and renderer draw the same four.
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ParticleSystem/EllipsoidParticleEmitter.h"
#include "Runtime/ParticleSystem/ParticleRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Side of the target in pixels and, through the orthographic size of half this value, the height
// of the view in world units. The mask test's columns and rows 17, 32 and 47 are written out for
// 64 and don't follow a change here.
constexpr int kDrawSize = 64;

// One square of the expected picture: its centre and its full side in world units. The tests feed
// the same table to the engine and to the oracle, so both sides start from equal numbers.
struct DrawnParticle
{
    float x, y, size;
    ColorRGBA32 color;
};

// Whole-unit edges; the last one half transparent over the clear colour
// and over the green one.
const DrawnParticle kDrawnParticles[4] = {{-16, -16, 8, {255, 0, 0, 255}},
                                          {10, -12, 10, {0, 255, 0, 255}},
                                          {-10, 14, 6, {0, 0, 255, 255}},
                                          {14, -6, 12, {255, 255, 255, 128}}};
// The cameras' background 0.2, 0.4, 0.6 in 8 bits: 0.2 × 255 = 51, 0.4 × 255 = 102, 0.6 × 255 =
// 153. The float colours in the tests have to change together with it.
const uint8_t kDrawClear[3] = {51, 102, 153};

// Gives each test its own GLES device, built-in textures and 64 × 64 target, and worker threads if
// none run yet. What a test creates goes into m_Objects, which TearDown destroys while the device
// still exists.
class ParticleSystemDrawGLTest : public ::testing::Test
{
protected:
    // Runs once, ahead of the suite's first test: Make and CreateGameObject need the engine's
    // classes registered.
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        // The device comes first, since the built-in textures and the target below are created on
        // it.
        m_GLES = std::make_unique<HeadlessGLESTestDevice>();
        m_Device = m_GLES->Get();
        // A fatal failure in SetUp makes gtest skip the test's body, though TearDown still runs.
        ASSERT_NE(m_Device, nullptr);
        // Workers that already run are left alone. The flag records that this fixture started
        // them, so that TearDown stops only its own.
        if (GetJobWorkerThreadCount() == 0)
        {
            InitializeJobSystem(2);
            m_StartedJobs = true;
        }
        // Installed before the first RenderTexture is activated, so that SetActive reaches the
        // device.
        SetRenderTextureActivator(&ActivateRenderTextureOnDevice);
        CreateBuiltinTextures();
        m_Target = Make<RenderTexture>();
        m_Target->SetWidth(kDrawSize);
        m_Target->SetHeight(kDrawSize);
        m_Target->SetColorFormat(0);
        m_Target->SetDepthFormat(2);
        // Size and formats are set before Create, which builds the surfaces from them. The depth
        // surface matters to the mask test, which reads stencil bits back from it.
        ASSERT_TRUE(m_Target->Create());
    }
    void TearDown() override
    {
        // Geometry jobs read the particle storage, so they have to end before the systems are
        // destroyed below.
        GetParticleSystemManager().WaitForGeometry();
        // Unbinds the target, which is itself one of the objects about to be destroyed.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        // Newest first, so that users go before what they use: game objects before their material,
        // the material before its shader, and the target, made in SetUp, last.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectHighLevel(*it);
        SetRenderTextureActivator(nullptr);
        // The next test's device gets textures of its own.
        DestroyBuiltinTexturesForTests();
        // Stopping the workers waits until the objects that might still use them are gone.
        if (m_StartedJobs)
            DestroyJobSystem();
        // The device goes last, after the textures and the target that live on it.
        m_GLES.reset();
    }

    // Creates an engine object of class T and hands its ownership to m_Objects, so a test must not
    // destroy the result itself. Objects that come from CreateMaterial or CreateGameObject bypass
    // this and are pushed by hand.
    template <class T>
    T* Make()
    {
        // The cast is unchecked and relies on Produce being asked for exactly T.
        T* object = static_cast<T*>(
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(object);
        return object;
    }

    std::unique_ptr<HeadlessGLESTestDevice> m_GLES;
    // Borrowed from m_GLES and valid until TearDown resets that pointer.
    GfxDeviceGLES* m_Device = nullptr;
    RenderTexture* m_Target = nullptr;
    // In order of creation, which the reverse walk in TearDown depends on.
    std::vector<Object*> m_Objects;
    bool m_StartedJobs = false;
};

TEST_F(ParticleSystemDrawGLTest, FourParticlesPlacedByScriptCoverTheirSquaresInTheirColours)
{
    Shader* shader = Make<Shader>();
    ASSERT_TRUE(ShaderAssetWriter::LoadShaderFromDescription(
        DOROD_PARTICLES_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Particles-Default.shader", *shader));
    ASSERT_TRUE(shader->IsSupported());
    Material* material = Material::CreateMaterial(shader, 0);
    m_Objects.push_back(material);
    // A white texel leaves the product of texture and vertex colour equal to the particle's
    // colour, so the oracle can work from the table alone.
    material->SetTexture(ShaderLab_Property("_MainTex").index, GetBuiltinWhiteTexture()->GetInstanceID());

    // The class names form a variadic list that the closing nullptr ends.
    GameObject& holder = CreateGameObject("camera", "Transform", "Camera", nullptr);
    m_Objects.push_back(&holder);
    Camera* camera = holder.QueryComponent<Camera>();
    // Puts the particles, at z = 0, 10 units in front of the camera and so between the near plane
    // at 0.3 and the far plane at 100.
    holder.QueryTransform()->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(kDrawSize * 0.5f);
    camera->SetNear(0.3f);
    camera->SetFar(100.0f);
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
    camera->SetTargetTexture(m_Target->GetInstanceID());

    // Only ParticleSystem is named, yet the renderer is fetched from the same object below: adding
    // the system brings its renderer along.
    GameObject& go = CreateGameObject("particles", "Transform", "ParticleSystem", nullptr);
    m_Objects.push_back(&go);
    ParticleSystem& system = *go.QueryComponent<ParticleSystem>();
    ParticleSystemRenderer& renderer = *go.QueryComponent<ParticleSystemRenderer>();
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(material->GetInstanceID(), 0);
    // With world space the records' positions are the coordinates the oracle compares against,
    // with no object transform in between.
    system.GetMainSettings().moveWithTransform = kSimulationSpaceWorld;
    // Zeroed first, so that fields the loop doesn't set stay 0, among them position[2], which
    // keeps the four in one plane.
    ParticleSystemParticleRecord records[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        const DrawnParticle& p = kDrawnParticles[i];
        records[i].position[0] = p.x;
        records[i].position[1] = p.y;
        records[i].startSize[0] = records[i].startSize[1] = records[i].startSize[2] = p.size;
        // Copies the colour's four bytes unchanged, with no conversion in between; this relies on
        // the record holding its channels in the same order.
        std::memcpy(&records[i].color, &p.color, 4);
        records[i].randomSeed = uint32_t(i + 1);
        records[i].startLifetime = 10.0f;
        // Half of the lifetime is left, so each particle counts as living; no simulation step runs
        // before the draw.
        records[i].remainingLifetime = 5.0f;
    }
    system.SetParticlesForScripts(records, 4, 4);
    ASSERT_EQ(system.GetParticleCount(), 4u);
    // What the frame's post-update does for a system with a renderer.
    system.PostUpdate();
    // Follows PostUpdate, which sets the renderer's bounds, and precedes Render, whose cull needs
    // them up to date.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->UpdateAllRenderers();

    camera->Render(kCameraRenderSetViewport, kInstanceIDNone, nullptr);
    // Lets the geometry jobs finish before the picture and the draw data are examined.
    GetParticleSystemManager().WaitForGeometry();
    // Makes the target current again, because the readback takes its pixels from the active
    // surface.
    ASSERT_TRUE(RenderTexture::SetActive(m_Target, 0, -1, 0, 0));
    std::vector<uint8_t> pixels(size_t(kDrawSize) * kDrawSize * 4, 0);
    // Rows are 64 × 4 = 256 bytes apart, four bytes to a pixel.
    ASSERT_TRUE(m_Device->ReadbackImage(pixels.data(), kDrawSize * 4, 0, 0, kDrawSize, kDrawSize, 4));
    // Tells a batch that lost particles apart from one that drew them in the wrong place or
    // colour.
    EXPECT_EQ(renderer.GetDrawData().particleCount, 4);

    // The oracle: each pixel's centre (x + 0.5 − 32, y + 0.5 − 32), bottom
    // row first, blended in drawing order in 8 bits.
    int wrong = 0;
    for (int y = 0; y < kDrawSize; ++y)
        for (int x = 0; x < kDrawSize; ++x)
        {
            // Each pixel starts as the clear colour and takes the particles in table order, which
            // matters where the white square overlaps the green one.
            double expected[3] = {double(kDrawClear[0]), double(kDrawClear[1]), double(kDrawClear[2])};
            const double cx = x + 0.5 - kDrawSize / 2, cy = y + 0.5 - kDrawSize / 2;
            for (const DrawnParticle& p : kDrawnParticles)
            {
                const double h = p.size / 2;
                // The edges lie on whole units and the centres on halves, so no centre falls on an
                // edge. The red square at −16 with side 8 spans −20 to −12 and covers columns 12
                // to 19.
                if (std::fabs(cx - p.x) >= h || std::fabs(cy - p.y) >= h)
                    continue;
                const double a = p.color.a / 255.0;
                const uint8_t c[3] = {p.color.r, p.color.g, p.color.b};
                // Rounded after each particle, as an 8-bit target stores it. White at alpha 128
                // over the clear red of 51 gives 255 × 0.502 + 51 × 0.498 = 153.4, so 153; over
                // the green square's red of 0 it gives 128.
                for (int k = 0; k < 3; ++k)
                    expected[k] = std::round(c[k] * a + expected[k] * (1.0 - a));
            }
            const uint8_t* got = &pixels[(size_t(y) * kDrawSize + x) * 4];
            // The count goes up for each wrong channel, but only the first ten are printed; the
            // check after the loops fails on the total.
            for (int k = 0; k < 3; ++k)
                if (std::fabs(double(got[k]) - expected[k]) > 1.0 && ++wrong <= 10)
                    ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << k << ": " << int(got[k])
                                  << ", expected " << expected[k];
        }
    EXPECT_EQ(wrong, 0);
}

// The legacy components on the same camera and shader: an emitter holding the
// same four particles and its renderer's camera-facing quads.
TEST_F(ParticleSystemDrawGLTest, LegacyParticlesCoverTheirSquaresInTheirColours)
{
    Shader* shader = Make<Shader>();
    ASSERT_TRUE(ShaderAssetWriter::LoadShaderFromDescription(
        DOROD_PARTICLES_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Particles-Default.shader", *shader));
    Material* material = Material::CreateMaterial(shader, 0);
    m_Objects.push_back(material);
    material->SetTexture(ShaderLab_Property("_MainTex").index, GetBuiltinWhiteTexture()->GetInstanceID());

    GameObject& holder = CreateGameObject("camera", "Transform", "Camera", nullptr);
    m_Objects.push_back(&holder);
    Camera* camera = holder.QueryComponent<Camera>();
    holder.QueryTransform()->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(kDrawSize * 0.5f);
    camera->SetNear(0.3f);
    camera->SetFar(100.0f);
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
    camera->SetTargetTexture(m_Target->GetInstanceID());

    // Unlike the ParticleSystem object above, this one names its emitter and its renderer
    // separately.
    GameObject& go = CreateGameObject("motes", "Transform", "EllipsoidParticleEmitter", "ParticleRenderer", nullptr);
    m_Objects.push_back(&go);
    auto& emitter = *go.QueryComponent<EllipsoidParticleEmitter>();
    auto& renderer = *go.QueryComponent<ParticleRenderer>();
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(material->GetInstanceID(), 0);
    // The view is 64 wide: no particle here reaches the size limit.
    renderer.m_MaxParticleSize = 1.0f;
    // Emission is off so that the four particles pushed below are the only ones.
    emitter.m_Emit = false;
    LegacyParticleInfo& info = emitter.GetInfo();
    info.useWorldSpace = true;
    // The bounds are built by hand, since no emitter update runs here: emptied first, then grown
    // by each position, so nothing from before widens them.
    info.ResetBounds();
    for (const DrawnParticle& d : kDrawnParticles)
    {
        LegacyParticle p{};
        p.position = Vector3f(d.x, d.y, 0.0f);
        p.size = d.size;
        p.energy = p.startEnergy = 1.0f;
        p.color = d.color;
        // Pushed in table order, the order in which the oracle blends.
        emitter.GetParticles().push_back(p);
        info.GrowBounds(p.position);
    }
    // GrowBounds saw only the centres; this supplies the size around them. 12 is the largest size
    // in the table and has to follow it.
    info.maxEmitterParticleSize = 12.0f;
    renderer.BoundsChanged();
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->UpdateAllRenderers();
    // The centres run from x = −16 to 14, half of which is 15, so an extent above 16 shows that
    // the particle size went into the bounds as well.
    EXPECT_GT(renderer.GetCachedWorldAABB().GetExtent().x, 16.0f);

    camera->Render(kCameraRenderSetViewport, kInstanceIDNone, nullptr);
    ASSERT_TRUE(RenderTexture::SetActive(m_Target, 0, -1, 0, 0));
    std::vector<uint8_t> pixels(size_t(kDrawSize) * kDrawSize * 4, 0);
    ASSERT_TRUE(m_Device->ReadbackImage(pixels.data(), kDrawSize * 4, 0, 0, kDrawSize, kDrawSize, 4));
    // The same oracle as in the test above, so both particle paths are held to one picture.
    int wrong = 0;
    for (int y = 0; y < kDrawSize; ++y)
        for (int x = 0; x < kDrawSize; ++x)
        {
            double expected[3] = {double(kDrawClear[0]), double(kDrawClear[1]), double(kDrawClear[2])};
            const double cx = x + 0.5 - kDrawSize / 2, cy = y + 0.5 - kDrawSize / 2;
            for (const DrawnParticle& p : kDrawnParticles)
            {
                const double h = p.size / 2;
                if (std::fabs(cx - p.x) >= h || std::fabs(cy - p.y) >= h)
                    continue;
                const double a = p.color.a / 255.0;
                const uint8_t c[3] = {p.color.r, p.color.g, p.color.b};
                for (int k = 0; k < 3; ++k)
                    expected[k] = std::round(c[k] * a + expected[k] * (1.0 - a));
            }
            const uint8_t* got = &pixels[(size_t(y) * kDrawSize + x) * 4];
            for (int k = 0; k < 3; ++k)
                if (std::fabs(double(got[k]) - expected[k]) > 1.0 && ++wrong <= 10)
                    ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << k << ": " << int(got[k])
                                  << ", expected " << expected[k];
        }
    EXPECT_EQ(wrong, 0);
}
} // namespace

// The sprite-mask stencils on Mesa: the left half of the target holds
// stencil 1, written by a quad through the built-in
// "Hidden/Internal-StencilWrite" under a replace-with-1 state of the test's
// own; a white particle 30 across at the centre (pixels 17 to 46 both ways)
// then draws with each mask interaction: 0 over both halves, 1 (visible
// inside the mask) only left of x = 32, 2 (outside) only right of it. The
// particle's stencil states, made as at the graphics start-up, only test:
// the stencil read back is 1 on the left and 0 on the right afterwards.
TEST_F(ParticleSystemDrawGLTest, MaskInteractionsDrawInsideOrOutsideTheStencilledHalf)
{
    Shader* particleShader = Make<Shader>();
    ASSERT_TRUE(ShaderAssetWriter::LoadShaderFromDescription(
        DOROD_PARTICLES_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Particles-Default.shader", *particleShader));
    Shader* stencilShader = Make<Shader>();
    ASSERT_TRUE(ShaderAssetWriter::LoadShaderFromDescription(
        DOROD_PARTICLES_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Hidden-Internal-StencilWrite.shader",
        *stencilShader));
    ASSERT_TRUE(particleShader->IsSupported());
    ASSERT_TRUE(stencilShader->IsSupported());
    Material* material = Material::CreateMaterial(particleShader, 0);
    m_Objects.push_back(material);
    material->SetTexture(ShaderLab_Property("_MainTex").index, GetBuiltinWhiteTexture()->GetInstanceID());
    Material* stencilMaterial = Material::CreateMaterial(stencilShader, 0);
    m_Objects.push_back(stencilMaterial);

    GameObject& holder = CreateGameObject("camera", "Transform", "Camera", nullptr);
    m_Objects.push_back(&holder);
    Camera* camera = holder.QueryComponent<Camera>();
    holder.QueryTransform()->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(kDrawSize * 0.5f);
    camera->SetNear(0.3f);
    camera->SetFar(100.0f);
    // The test clears and marks the target itself.
    camera->SetClearFlags(kCameraClearNothing);
    camera->SetTargetTexture(m_Target->GetInstanceID());

    GameObject& go = CreateGameObject("particles", "Transform", "ParticleSystem", nullptr);
    m_Objects.push_back(&go);
    ParticleSystem& system = *go.QueryComponent<ParticleSystem>();
    ParticleSystemRenderer& renderer = *go.QueryComponent<ParticleSystemRenderer>();
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(material->GetInstanceID(), 0);
    system.GetMainSettings().moveWithTransform = kSimulationSpaceWorld;
    // The position stays at zero, so the square is centred on the boundary between columns 31 and
    // 32, where the mask ends.
    ParticleSystemParticleRecord record = {};
    record.startSize[0] = record.startSize[1] = record.startSize[2] = 30.0f;
    const ColorRGBA32 white = {255, 255, 255, 255};
    std::memcpy(&record.color, &white, 4);
    record.randomSeed = 1u;
    record.startLifetime = 10.0f;
    record.remainingLifetime = 5.0f;
    system.SetParticlesForScripts(&record, 1, 1);
    ASSERT_EQ(system.GetParticleCount(), 1u);

    // What the engine's graphics start-up does for the particle renderer.
    ParticleSystemRenderer::CreateStencilStates();
    // The reference value isn't part of this state: it comes with SetStencilState below, and the
    // replace operation writes it.
    GfxStencilState markState;
    markState.stencilEnable = 1;
    markState.stencilPassOpFront = markState.stencilPassOpBack = 2; // replace
    const DeviceStencilState* mark = m_Device->CreateStencilState(markState);
    ASSERT_NE(mark, nullptr);

    struct Case
    {
        int mask;
        int fromX, toX; // the particle's columns drawn, [fromX, toX)
    };
    // The mask's edge at column 32 cuts the particle's 30 columns into [17, 32) and [32, 47), 15
    // on each side.
    const Case cases[] = {{0, 17, 47}, {1, 17, 32}, {2, 32, 47}};
    for (const Case& c : cases)
    {
        // Adds the mask value to each failure message of this round.
        SCOPED_TRACE(c.mask);
        renderer.SetMaskInteraction(c.mask);
        ASSERT_TRUE(RenderTexture::SetActive(m_Target, 0, -1, 0, 0));
        // Repeated for each case, since the round before leaves its particle in the colour and its
        // mark in the stencil. The camera clears nothing, so what is written here is still there
        // when it draws.
        m_Device->Clear(kGfxClearAll, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f), 1.0f, 0);
        // The left half in clip space, under identity matrices.
        m_Device->SetProjectionMatrix(Matrix4x4f::identity);
        m_Device->SetViewMatrix(Matrix4x4f::identity);
        m_Device->SetWorldMatrix(Matrix4x4f::identity);
        stencilMaterial->SetPass(0, GetGlobalShaderState());
        // Set after SetPass, so that the test's state is the one in force for the quad; the 1 is
        // the reference that gets written.
        m_Device->SetStencilState(mark, 1);
        m_Device->ImmediateBegin(kPrimitiveTriangles);
        // Two triangles over x from −1 to 0 and the full height. In clip space that is half of the
        // width, columns 0 to 31.
        const float quad[6][2] = {{-1, -1}, {0, -1}, {0, 1}, {-1, -1}, {0, 1}, {-1, 1}};
        for (const auto& v : quad)
            m_Device->ImmediateVertex(v[0], v[1], 0.0f);
        m_Device->ImmediateEnd();

        system.PostUpdate();
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->UpdateAllRenderers();
        camera->Render(kCameraRenderSetViewport, kInstanceIDNone, nullptr);
        GetParticleSystemManager().WaitForGeometry();
        ASSERT_TRUE(RenderTexture::SetActive(m_Target, 0, -1, 0, 0));
        std::vector<uint8_t> pixels(size_t(kDrawSize) * kDrawSize * 4, 0);
        ASSERT_TRUE(m_Device->ReadbackImage(pixels.data(), kDrawSize * 4, 0, 0, kDrawSize, kDrawSize, 4));
        std::vector<uint32_t> depthStencil(size_t(kDrawSize) * kDrawSize, 0);
        // glReadPixels takes its data from the read framebuffer, while SetActive bound the target
        // for drawing. The draw binding is therefore looked up and bound for reading too; 0 would
        // mean that no framebuffer object is bound.
        GLint target = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        ASSERT_NE(target, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(target));
        glReadPixels(0, 0, kDrawSize, kDrawSize, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, depthStencil.data());
        // OpenGL ES leaves reading depth and stencil to extensions. Where the driver refuses, the
        // buffer would keep its zeros, and this stops the test before they are taken for stencil
        // values.
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The raw GL call above changed a binding without the device knowing, so its record of the
        // state is dropped before the next round draws.
        m_Device->InvalidateState();

        int wrongColour = 0, wrongStencil = 0;
        for (int y = 0; y < kDrawSize; ++y)
            for (int x = 0; x < kDrawSize; ++x)
            {
                // The rows are the same in each case; only the columns depend on the mask
                // interaction.
                const bool lit = y >= 17 && y < 47 && x >= c.fromX && x < c.toX;
                const uint8_t* got = &pixels[(size_t(y) * kDrawSize + x) * 4];
                // The particle is opaque white, so a covered channel is 255 whatever lay beneath
                // and no blending has to be worked out.
                for (int k = 0; k < 3; ++k)
                    if (std::abs(int(got[k]) - (lit ? 255 : int(kDrawClear[k]))) > 1 && ++wrongColour <= 5)
                        ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << k << ": " << int(got[k]);
                // The packed 24_8 format holds depth in the upper 24 bits and stencil in the
                // lowest 8.
                const uint32_t stencil = depthStencil[size_t(y) * kDrawSize + x] & 0xFFu;
                // Expected over the whole target in each case, under the particle too: a particle
                // state that wrote to the stencil would show up here.
                if (stencil != (x < 32 ? 1u : 0u) && ++wrongStencil <= 5)
                    ADD_FAILURE() << "stencil at " << x << ", " << y << ": " << stencil;
            }
        EXPECT_EQ(wrongColour, 0);
        EXPECT_EQ(wrongStencil, 0);
    }
    // Pairs with CreateStencilStates above: the states belong to this test's device, which
    // TearDown destroys.
    ParticleSystemRenderer::ForgetStencilStates();
}
