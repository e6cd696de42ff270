// The reflection-probe manager on the OpenGL ES device on Mesa. The scene is
// a six-sided skybox of six colours, so every cube face a probe renders has
// one colour known beforehand (the sky's in the face's direction); the
// manager's filters run through the project's "Hidden/CubeBlur" and
// "Hidden/CubeCopy". Beside the rendering: the job tables of time slicing,
// repeated requests, bounces, the realtime-GI wait and the quality switch;
// the resolution limits; and an unregistered probe.
#include "Runtime/GI/ReflectionProbes.h"

#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/BlitTestShaders.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/ReflectionProbeContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/CubemapRendering.h"
#include "Runtime/Graphics/ImageFilters.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SkyboxDrawing.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace W = ShaderAssetWriter;
using Bytes = std::array<uint8_t, 4>;

// The sky's colour of each cube face, in face order +X, -X, +Y, -Y, +Z, -Z,
// and the six-sided skybox's texture that shows it.
struct ProbeSkyFace
{
    const char* texture;
    Bytes colour;
};
const ProbeSkyFace kProbeSkyFaces[6] = {
    {"_LeftTex", {40, 40, 200, 255}},  {"_RightTex", {200, 200, 40, 255}}, {"_UpTex", {40, 200, 200, 255}},
    {"_DownTex", {200, 40, 200, 255}}, {"_FrontTex", {200, 40, 40, 255}},  {"_BackTex", {40, 200, 40, 255}},
};

bool g_ProbeConverged = true;

// The quality level's shadow distance each face render saw.
std::vector<float> g_ProbeShadowDistances;
void RecordProbeShadowDistance(Camera&)
{
    if (const QualitySettings* quality = GetQualitySettings())
        g_ProbeShadowDistances.push_back(quality->GetShadowDistance());
}
bool ProbeTestConverged()
{
    return g_ProbeConverged;
}

class ReflectionProbesGLTest : public CameraTestBase
{
protected:
    // One device for the suite; the skybox's vertex buffers, which it keeps
    // on the device, go with it.
    static void SetUpTestSuite()
    {
        CameraTestBase::SetUpTestSuite();
        s_GLES = new HeadlessGLESTestDevice();
    }
    static void TearDownTestSuite()
    {
        ReleaseSkyboxBuffers();
        delete s_GLES;
        s_GLES = nullptr;
    }

    void SetUp() override
    {
        CameraTestBase::SetUp();
        m_Device = s_GLES->Get();
        ASSERT_NE(m_Device, nullptr);
        m_PreviousPool = GetRenderBufferManagerPtr();
        SetRenderBufferManager(&m_Pool);
        SetRenderTextureActivator(&ActivateRenderTextureOnDevice);
        ClearBlitMaterialCache();
        ClearCubemapMaterialCache();
        std::vector<BlitTestShaderName> shaders;
        for (const char* name : {"Hidden/BlitCopy", "Hidden/CubeBlur", "Hidden/CubeCopy"})
        {
            Shader* shader = MakeBuiltinShader(name);
            ASSERT_NE(shader, nullptr) << name;
            ASSERT_TRUE(shader->IsSupported()) << name;
            shaders.push_back({shader, name});
        }
        RegisterBlitTestShaders(m_Objects, shaders);

        m_Settings = Make<RenderSettings>();
        ASSERT_TRUE(SetGameManager(kRenderSettings, m_Settings));
        m_Settings->SetReflectionBounces(1);
        MakeSky();
        m_Quality = Make<QualitySettings>();
        m_Quality->GetCurrentWritable().realtimeReflectionProbes = true;
        ASSERT_TRUE(SetGameManager(kQualitySettingsManager, m_Quality));
        m_Time = Make<TimeManager>();
        ASSERT_TRUE(SetGameManager(kTimeManager, m_Time));
        m_Time->SetFrameCount(10);
        m_PreviousConverged = ReflectionProbes::SetRealtimeGIConvergedTest(&ProbeTestConverged);
        g_ProbeConverged = true;

        // A fresh manager for every test.
        DestroyReflectionProbes();
        CreateReflectionProbes();
        m_Manager = GetReflectionProbes();
        ASSERT_NE(m_Manager, nullptr);
    }
    void TearDown() override
    {
        for (ReflectionProbeDesc* probe : m_Probes)
            m_Manager->UnregisterProbe(*probe);
        // The device goes with the test: so do the pool's textures and the
        // hidden camera.
        m_Manager->ReleaseFreePoolEntries(true);
        if (Camera* camera = m_Manager->HasHiddenCamera() ? m_Manager->GetHiddenCamera() : nullptr)
            DestroyGameObjectHierarchy(&camera->GetGameObject());
        DestroyReflectionProbes();
        CreateReflectionProbes();
        ReflectionProbes::SetRealtimeGIConvergedTest(m_PreviousConverged);
        SetGameManager(kTimeManager, nullptr);
        SetGameManager(kQualitySettingsManager, nullptr);
        SetGameManager(kRenderSettings, nullptr);
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        SetRenderTextureActivator(nullptr);
        SetGameManager(kScriptMapper, nullptr);
        ClearBlitMaterialCache();
        ClearCubemapMaterialCache();
        m_Pool.Cleanup();
        SetRenderBufferManager(m_PreviousPool);
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        m_Objects.clear();
        CameraTestBase::TearDown();
    }

    Shader* MakeBuiltinShader(const std::string& name)
    {
        std::string file = name;
        file[file.find('/')] = '-';
        Shader* shader = Make<Shader>();
        return W::LoadShaderFromDescription(
                   DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/" + file + ".shader", *shader)
                   ? shader
                   : nullptr;
    }

    template<class T>
    T* Make()
    {
        T* object = static_cast<T*>(
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(object);
        return object;
    }

    void MakeSky()
    {
        Shader* sky = Make<Shader>();
        ASSERT_TRUE(W::LoadShaderFromDescription(
            DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Skybox-6Sided.shader", *sky));
        ASSERT_TRUE(sky->IsSupported());
        Material* material = Material::CreateMaterial(sky, 0);
        m_Objects.push_back(material);
        for (const ProbeSkyFace& face : kProbeSkyFaces)
        {
            Texture2D* texture = Make<Texture2D>();
            ASSERT_TRUE(texture->InitTexture(1, 1, kTexFormatRGBA32, 0));
            const ColorRGBA32 colour(face.colour[0], face.colour[1], face.colour[2], face.colour[3]);
            texture->SetPixels32(0, &colour, 1);
            texture->Apply(false, false);
            FastPropertyName name;
            name.Init(face.texture);
            ShaderTextureSource source;
            texture->FillShaderTextureSource(source);
            material->SetTexture(name.index, texture->GetInstanceID(), &source);
        }
        m_Settings->SetSkyboxMaterial(PPtr<Material>(material->GetInstanceID()));
    }

    // A registered probe on its own game object at the origin.
    ReflectionProbeDesc& MakeProbe(int type = 0, int resolution = 16)
    {
        GameObject& object = CreateGameObject("Probe", "Transform", nullptr);
        m_GameObjects.push_back(&object);
        auto probe = std::make_unique<ReflectionProbeDesc>();
        probe->instanceID = object.GetInstanceID();
        probe->gameObject = object.GetInstanceID();
        probe->type = type;
        probe->resolution = resolution;
        probe->hdr = false;
        probe->clearFlags = kCameraClearSkybox;
        m_Manager->RegisterProbe(*probe);
        m_Probes.push_back(probe.get());
        m_ProbeStore.push_back(std::move(probe));
        return *m_Probes.back();
    }

    // One frame of the manager's per-frame work, then the next frame.
    bool Frame()
    {
        const bool finished = m_Manager->ProcessJobs();
        m_Time->SetFrameCount(m_Time->GetFrameCount() + 1);
        return finished;
    }

    std::vector<uint8_t> ReadFace(RenderTexture* texture, int face, int mip)
    {
        const int size = std::max(1, texture->GetWidth() >> mip);
        EXPECT_TRUE(RenderTexture::SetActive(texture, mip, face, 0, 0));
        std::vector<uint8_t> pixels(size_t(size * size * 4), 0);
        EXPECT_TRUE(m_Device->ReadbackImage(pixels.data(), size * 4, 0, 0, size, size, 4));
        return pixels;
    }

    static HeadlessGLESTestDevice* s_GLES;
    GfxDeviceGLES* m_Device = nullptr;
    RenderBufferPool m_Pool;
    RenderBufferManager* m_PreviousPool = nullptr;
    RenderSettings* m_Settings = nullptr;
    QualitySettings* m_Quality = nullptr;
    TimeManager* m_Time = nullptr;
    ReflectionProbes* m_Manager = nullptr;
    ReflectionProbes::RealtimeGIConvergedTest* m_PreviousConverged = nullptr;
    std::vector<Object*> m_Objects;
    std::vector<ReflectionProbeDesc*> m_Probes;
    std::vector<std::unique_ptr<ReflectionProbeDesc>> m_ProbeStore;
};

HeadlessGLESTestDevice* ReflectionProbesGLTest::s_GLES = nullptr;

int ChannelDistance(const uint8_t* pixel, const Bytes& colour)
{
    int d = 0;
    for (int c = 0; c < 3; ++c)
        d += std::abs(int(pixel[c]) - int(colour[size_t(c)]));
    return d;
}
} // namespace

TEST_F(ReflectionProbesGLTest, ACubeProbeRendersEachFaceFromTheSkyItLooksAtAndFiltersItsMips)
{
    ReflectionProbeDesc& probe = MakeProbe(0, 16);
    probe.shadowDistance = 33.0f;
    m_Quality->GetCurrentWritable().shadowDistance = 70.0f;
    CameraRenderHooks savedHooks = GetCameraRenderHooks();
    CameraRenderHooks hooks = savedHooks;
    hooks.clearCameraIntermediateRenderers = &RecordProbeShadowDistance;
    SetCameraRenderHooks(&hooks);
    g_ProbeShadowDistances.clear();
    LogCapture log;
    EXPECT_EQ(m_Manager->RefreshProbe(probe, 0, kInstanceIDNone, false), 10);
    // Faces, first mip, the rest: one step a frame.
    EXPECT_FALSE(Frame());
    SetCameraRenderHooks(&savedHooks);
    // The faces rendered with the probe's shadow distance, then the level's
    // came back.
    EXPECT_EQ(g_ProbeShadowDistances, std::vector<float>(6, 33.0f));
    EXPECT_EQ(m_Quality->GetCurrent().shadowDistance, 70.0f);
    EXPECT_FALSE(Frame());
    EXPECT_TRUE(Frame());
    ASSERT_TRUE(probe.textureReady);
    EXPECT_EQ(probe.finishFrame, 12);
    EXPECT_FALSE(probe.refreshScheduled);
    EXPECT_FALSE(probe.rendering);
    RenderTexture* texture = probe.realtimeTexture;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(m_Manager->GetProbeTexture(probe), texture);
    EXPECT_EQ(texture->GetHideFlags(), 61);
    EXPECT_STREQ(texture->GetName(), "Probe");
    ASSERT_EQ(texture->GetMipmapCount(), 5);

    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        const std::vector<uint8_t> top = ReadFace(texture, face, 0);
        for (int i = 0; i < 16 * 16; ++i)
            ASSERT_LE(ChannelDistance(&top[size_t(i) * 4], kProbeSkyFaces[face].colour), 3) << "texel " << i;
        // The filtered levels: the centre of the first keeps to its face's
        // colour; the smallest mixes in the neighbouring faces.
        const std::vector<uint8_t> first = ReadFace(texture, face, 1);
        const uint8_t* centre = &first[size_t(4 * 8 + 4) * 4];
        int nearest = 0;
        for (int other = 1; other < 6; ++other)
            if (ChannelDistance(centre, kProbeSkyFaces[other].colour) <
                ChannelDistance(centre, kProbeSkyFaces[nearest].colour))
                nearest = other;
        EXPECT_EQ(nearest, face);
        const std::vector<uint8_t> last = ReadFace(texture, face, 4);
        EXPECT_GT(ChannelDistance(last.data(), kProbeSkyFaces[face].colour), 20);
    }

    // The published entry points at the probe's own cube, bounded by its box.
    const dynamic_array<ReflectionProbeShaderData>& data = m_Manager->GetProbeShaderData();
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].texture.m_ID, texture->GetTextureID().m_ID);
    EXPECT_EQ(data[0].probeInstanceID, probe.instanceID);
    EXPECT_EQ(data[0].valid, 1);
    ASSERT_EQ(m_Manager->GetProbeBounds().size(), 1u);
    EXPECT_EQ(m_Manager->GetProbeBounds()[0].halfExtents, Vector3f(5, 5, 5));
    // The hidden camera: made once, disabled, of its own type.
    Camera* camera = m_Manager->GetHiddenCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ(camera->GetGameObject().GetName(), "Reflection Probes Camera");
    EXPECT_EQ(camera->GetGameObject().GetHideFlags(), 61);
    EXPECT_FALSE(camera->GetEnabled());
    EXPECT_EQ(camera->GetCameraKind(), 16u);
    EXPECT_EQ(m_Manager->GetHiddenCamera(), camera);
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(ReflectionProbesGLTest, ACubeProbeSeesTheSceneObjectsInFrontOfTheSky)
{
    // An orange wall of one colour two units along +Z, 5 x 5 (it fills the
    // middle of that face and reaches no other face's middle), under a probe that clears to a solid colour
    // (the wall's shader writes no depth, so a sky would be drawn over it):
    // the other faces see the background.
    Shader* unlit = MakeBuiltinShader("Unlit/Color");
    ASSERT_NE(unlit, nullptr);
    ASSERT_TRUE(unlit->IsSupported());
    Material* paint = Material::CreateMaterial(unlit, 0);
    m_Objects.push_back(paint);
    FastPropertyName color;
    color.Init("_Color");
    const Bytes orange = {250, 130, 20, 255};
    paint->SetColor(color.index, ColorRGBAf(250 / 255.0f, 130 / 255.0f, 20 / 255.0f, 1.0f));
    Mesh* mesh = Make<Mesh>();
    const Vector3f corners[4] = {Vector3f(-2.5f, -2.5f, 2), Vector3f(2.5f, -2.5f, 2), Vector3f(2.5f, 2.5f, 2), Vector3f(-2.5f, 2.5f, 2)};
    ASSERT_TRUE(mesh->SetVertices(corners, 4));
    mesh->SetSubMeshCount(1);
    const int32_t indices[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(mesh->SetIndices(0, indices, 6, kPrimitiveTriangles, true));
    mesh->RecalculateBounds();
    GameObject& wall = CreateGameObject("Wall", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    m_GameObjects.push_back(&wall);
    wall.QueryComponent<MeshFilter>()->SetSharedMesh(mesh);
    MeshRenderer* renderer = wall.QueryComponent<MeshRenderer>();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(paint->GetInstanceID(), 0);

    // The renderers' matrices and bounds, as the frame brings them up to
    // date before culling.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->UpdateAllRenderers();
    ReflectionProbeDesc& probe = MakeProbe(0, 16);
    probe.clearFlags = kCameraClearSolidColor;
    probe.backgroundColor = ColorRGBAf(40 / 255.0f, 60 / 255.0f, 80 / 255.0f, 1.0f);
    const Bytes background = {40, 60, 80, 255};
    LogCapture log;
    m_Manager->RefreshProbe(probe, 0, kInstanceIDNone, false);
    while (!Frame())
        ASSERT_LT(m_Time->GetFrameCount(), 20);
    RenderTexture* texture = probe.realtimeTexture;
    ASSERT_NE(texture, nullptr);
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        const std::vector<uint8_t> top = ReadFace(texture, face, 0);
        const Bytes& expected = face == 4 ? orange : background;
        // The face's centre, away from its edges where the wall's rim may
        // meet the neighbouring faces.
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x)
                ASSERT_LE(ChannelDistance(&top[size_t(y * 16 + x) * 4], expected), 3) << "texel " << x << ", " << y;
    }
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(ReflectionProbesGLTest, ACardProbeRendersItsViewOnce)
{
    // Facing +Z, the card looks back along -Z.
    ReflectionProbeDesc& probe = MakeProbe(1, 16);
    LogCapture log;
    m_Manager->RefreshProbe(probe, 2, kInstanceIDNone, false);
    const uint32_t renders = m_Manager->GetProbeRenderCount();
    EXPECT_TRUE(Frame());
    EXPECT_EQ(m_Manager->GetProbeRenderCount(), renders + 1);
    ASSERT_TRUE(probe.textureReady);
    RenderTexture* texture = probe.realtimeTexture;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDimension(), kTexDim2D);
    // Card probes are not published.
    EXPECT_EQ(probe.index, 0);
    EXPECT_TRUE(m_Manager->GetProbeShaderData().empty());
    const std::vector<uint8_t> pixels = ReadFace(texture, 0, 0);
    for (int i = 0; i < 16 * 16; ++i)
        ASSERT_LE(ChannelDistance(&pixels[size_t(i) * 4], kProbeSkyFaces[5].colour), 3) << "texel " << i;
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(ReflectionProbesGLTest, RefreshJobsSpreadOverFramesAsTheirSlicingSays)
{
    struct Case
    {
        const char* name;
        int slicing;
        int bounces;
        // Frames until the finish, and finishes and face renders by then.
        int frames;
        uint32_t finishes;
        uint32_t renders;
    };
    const Case cases[] = {
        {"all faces at once", 0, 1, 3, 1, 1},
        {"individual faces", 1, 1, 8, 1, 6},
        {"no slicing", 2, 1, 1, 1, 1},
        {"no slicing, three bounces", 2, 3, 1, 3, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Settings->SetReflectionBounces(c.bounces);
        ReflectionProbeDesc& probe = MakeProbe(0, 16);
        const uint32_t finishes = m_Manager->GetFinishCount();
        const uint32_t renders = m_Manager->GetProbeRenderCount();
        const int32_t asked = m_Time->GetFrameCount();
        EXPECT_EQ(m_Manager->RefreshProbe(probe, c.slicing, kInstanceIDNone, false), asked);
        EXPECT_EQ(probe.refreshScheduled, true);
        // A second request while it is pending answers the first frame and
        // queues nothing.
        m_Time->SetFrameCount(asked + 1);
        const size_t steps = m_Manager->GetStepJobCount();
        const size_t ordered = m_Manager->GetOrderedJobCount();
        EXPECT_EQ(m_Manager->RefreshProbe(probe, c.slicing, kInstanceIDNone, false), asked);
        EXPECT_EQ(m_Manager->GetStepJobCount(), steps);
        EXPECT_EQ(m_Manager->GetOrderedJobCount(), ordered);
        int frames = 0;
        while (!probe.textureReady && frames < 20)
        {
            Frame();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(m_Manager->GetFinishCount() - finishes, c.finishes);
        EXPECT_EQ(m_Manager->GetProbeRenderCount() - renders, c.renders);
        EXPECT_EQ(m_Manager->GetStepJobCount() + m_Manager->GetOrderedJobCount(), 0u);
        // The pool entry went back free and is taken again by the next
        // refresh of the same kind.
        ASSERT_EQ(m_Manager->GetPool().size(), 1u);
        EXPECT_TRUE(m_Manager->GetPool()[0]->free);
        m_Manager->UnregisterProbe(probe);
    }
}

TEST_F(ReflectionProbesGLTest, WholeRefreshesWaitForRealtimeGIAndEveryJobForTheQualitySwitch)
{
    ReflectionProbeDesc& waiting = MakeProbe(0, 16);
    waiting.refreshMode = 0;
    ReflectionProbeDesc& everyFrame = MakeProbe(0, 16);
    everyFrame.refreshMode = 1;
    g_ProbeConverged = false;
    m_Manager->RefreshProbe(waiting, 2, kInstanceIDNone, false);
    m_Manager->RefreshProbe(everyFrame, 2, kInstanceIDNone, false);
    // A second whole refresh of the same probe is not queued twice.
    m_Manager->RefreshProbe(waiting, 2, kInstanceIDNone, true);
    EXPECT_EQ(m_Manager->GetOrderedJobCount(), 2u);
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(everyFrame.textureReady);
    EXPECT_FALSE(waiting.textureReady);
    EXPECT_EQ(m_Manager->GetOrderedJobCount(), 1u);

    // With realtime probes off in the quality level nothing runs.
    g_ProbeConverged = true;
    m_Quality->GetCurrentWritable().realtimeReflectionProbes = false;
    m_Manager->RefreshProbe(everyFrame, 0, kInstanceIDNone, true);
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(waiting.textureReady);
    EXPECT_EQ(m_Manager->GetOrderedJobCount(), 1u);
    EXPECT_EQ(m_Manager->GetStepJobCount(), 3u);
    m_Quality->GetCurrentWritable().realtimeReflectionProbes = true;
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(waiting.textureReady);
    EXPECT_EQ(m_Manager->GetStepJobCount(), 2u);
}

TEST_F(ReflectionProbesGLTest, ProbeTexturesKeepToTheCubemapResolutionLimits)
{
    struct Case
    {
        int resolution;
        int expected;
        const char* warning;
    };
    const Case cases[] = {
        {8, 16, "The minimum cubemap resolution is 16. The reflection probe 'Probe' will use this resolution "
                "instead when baking the cubemap."},
        {16, 16, nullptr},
        {2048, 2048, nullptr},
        {4096, 2048, "The maximum cubemap resolution is 2048. The reflection probe 'Probe' will use this resolution "
                     "instead when baking the cubemap."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.resolution);
        ReflectionProbeDesc& probe = MakeProbe(0, c.resolution);
        LogCapture log;
        bool hdr = true;
        RenderTexture* texture = m_Manager->CreateProbeTexture(probe, hdr);
        ASSERT_NE(texture, nullptr);
        EXPECT_FALSE(hdr);
        EXPECT_EQ(texture->GetWidth(), c.expected);
        EXPECT_EQ(texture->GetHeight(), c.expected);
        EXPECT_EQ(texture->GetDimension(), kTexDimCUBE);
        DestroySingleObject(texture);
        if (c.warning == nullptr)
            EXPECT_EQ(log.Count(), 0u);
        else
        {
            ASSERT_EQ(log.Count(), 1u);
            EXPECT_EQ(log.Entries()[0].type, LogType_Warning);
            EXPECT_EQ(log.Entries()[0].message, c.warning);
            EXPECT_EQ(log.Entries()[0].instanceID, probe.instanceID);
        }
    }
}

TEST_F(ReflectionProbesGLTest, AnUnregisteredProbeIsWarnedAboutAndLeftAsItWas)
{
    ReflectionProbeDesc& probe = MakeProbe(0, 16);
    m_Manager->UnregisterProbe(probe);
    {
        LogCapture log;
        EXPECT_EQ(m_Manager->RefreshProbe(probe, 0, kInstanceIDNone, false), -1);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].type, LogType_Warning);
        EXPECT_EQ(log.Entries()[0].message, "Attempting to update a disabled Reflection Probe. Action will be ignored.");
        EXPECT_EQ(log.Entries()[0].instanceID, probe.instanceID);
    }
    EXPECT_FALSE(probe.refreshScheduled);
    EXPECT_FALSE(probe.rendering);
    EXPECT_EQ(m_Manager->GetStepJobCount(), 0u);
    // Registered again, its first refresh is a new one, not taken for the
    // ignored request.
    m_Manager->RegisterProbe(probe);
    m_Time->SetFrameCount(20);
    EXPECT_EQ(m_Manager->RefreshProbe(probe, 0, kInstanceIDNone, false), 20);
    EXPECT_EQ(m_Manager->GetStepJobCount(), 3u);
}

namespace
{
// Asks for a refresh from inside a probe's render, as a script's render
// callback might.
ReflectionProbeDesc* g_RecursiveProbe = nullptr;
void RefreshFromInsideARender(Camera&)
{
    if (g_RecursiveProbe != nullptr && GetReflectionProbes() != nullptr)
        GetReflectionProbes()->RefreshProbe(*g_RecursiveProbe, 0, kInstanceIDNone, true);
}
} // namespace

TEST_F(ReflectionProbesGLTest, PublishedDataAndRecursiveRequests)
{
    // Without probes: empty arrays and two unbounded default entries of the
    // black cube while the default reflection does not resolve.
    m_Manager->SetDefaultReflection(InstanceID(-424242), 1.0f);
    EXPECT_TRUE(m_Manager->GetProbeShaderData().empty());
    const ReflectionProbeData* defaults = m_Manager->GetDefaultProbeData();
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(defaults[i].texture.m_ID, GetBuiltinBlackCubeTextureID().m_ID);
        EXPECT_TRUE(std::isinf(defaults[i].extents.x) && std::isinf(defaults[i].extents.z));
        EXPECT_EQ(defaults[i].center, Vector3f(0, 0, 0));
    }
    ReflectionProbeContext context;
    FillReflectionProbeContext(context);
    EXPECT_TRUE(context.sky.isFallback);
    EXPECT_EQ(context.defaultRecord.probe0.texture, uint32_t(GetBuiltinBlackCubeTextureID().m_ID));

    // A cube of the scene's own is the default, with its decode values.
    Cubemap* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, 0));
    cube->Apply(false, false);
    m_Manager->SetDefaultReflection(cube->GetInstanceID(), 0.5f);
    FillReflectionProbeContext(context);
    EXPECT_FALSE(context.sky.isFallback);
    EXPECT_EQ(context.sky.texture, uint32_t(cube->GetTextureID().m_ID));
    EXPECT_FLOAT_EQ(context.sky.decodeValues.x, m_Manager->GetDefaultDecodeValues(cube).x);

    // Cube probes are indexed in registration order, cards get 0.
    ReflectionProbeDesc& card = MakeProbe(1, 16);
    ReflectionProbeDesc& first = MakeProbe(0, 16);
    ReflectionProbeDesc& second = MakeProbe(0, 16);
    second.boxOffset = Vector3f(1, 2, 3);
    second.boxSize = Vector3f(-4, 2, 6);
    m_Manager->UpdateProbeData();
    EXPECT_EQ(card.index, 0);
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(second.index, 1);
    ASSERT_EQ(m_Manager->GetProbeBounds().size(), 2u);
    EXPECT_EQ(m_Manager->GetProbeBounds()[1].center, Vector3f(1, 2, 3));
    EXPECT_EQ(m_Manager->GetProbeBounds()[1].halfExtents, Vector3f(2, 1, 3));
    // Not refreshed yet: the black cube.
    EXPECT_EQ(m_Manager->GetProbeShaderData()[0].texture.m_ID, GetBuiltinBlackCubeTextureID().m_ID);
    FillReflectionProbeContext(context);
    EXPECT_EQ(context.probes.size(), 2u);

    // A mode out of range yields no texture, with its error.
    {
        LogCapture log;
        first.mode = 7;
        EXPECT_EQ(m_Manager->GetProbeTexture(first), nullptr);
        ASSERT_GE(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "Unknown probe mode: 7");
        EXPECT_EQ(log.Entries()[0].type, LogType_Error);
        first.mode = 1;
    }

    // A refresh asked for while a probe renders is refused with its warning.
    CameraRenderHooks saved = GetCameraRenderHooks();
    CameraRenderHooks hooks = saved;
    hooks.clearCameraIntermediateRenderers = &RefreshFromInsideARender;
    SetCameraRenderHooks(&hooks);
    g_RecursiveProbe = &second;
    m_Manager->RefreshProbe(first, 2, kInstanceIDNone, false);
    {
        LogCapture log;
        EXPECT_TRUE(Frame());
        EXPECT_GE(log.Count(), 1u);
        EXPECT_EQ(log.Count(LogType_Warning, "Reflection Probe 'Probe' cannot schedule a refresh at this point. "
                                             "Recursive rendering has been detected."),
                  log.Count());
    }
    g_RecursiveProbe = nullptr;
    SetCameraRenderHooks(&saved);
    EXPECT_EQ(m_Manager->GetStepJobCount(), 0u);

    // The active scene changing releases the free pool entries.
    EXPECT_EQ(m_Manager->GetPool().size(), 1u);
    GlobalCallbacks::Get().activeSceneChanged.Invoke(nullptr, nullptr);
    EXPECT_TRUE(m_Manager->GetPool().empty());
}
