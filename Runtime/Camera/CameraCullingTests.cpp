// Camera culling over the renderer scene: the visible sets against a brute
// force in double (clip-space corners) with the culling jobs on workers, the
// layer cull distances of both modes against a direct per-layer check, the
// shadow distance clamp, the per-type lists and the recursion guard.
#include "Runtime/Camera/CameraCulling.h"

#include "Classes/Dorod/ScreenManager.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Camera/GlobalCallbacks.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RendererTestFixture.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>

namespace
{
class CameraCullingTest : public RendererTestBase
{
protected:
    static void SetUpTestSuite()
    {
        RendererTestBase::SetUpTestSuite();
        if (GetJobWorkerThreadCount() == 0)
        {
            InitializeJobSystem(3);
            s_StartedJobSystem = true;
        }
    }
    static void TearDownTestSuite()
    {
        if (s_StartedJobSystem)
            DestroyJobSystem();
        s_StartedJobSystem = false;
    }

    void SetUp() override
    {
        RendererTestBase::SetUp();
        m_Screen = std::make_unique<ScreenManager>(800, 600);
        SetScreenManager(m_Screen.get());
        GameObject& gameObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
        m_GameObjects.push_back(gameObject.GetInstanceID());
        m_Camera = gameObject.QueryComponent<Camera>();
    }
    void TearDown() override
    {
        RendererTestBase::TearDown();
        SetScreenManager(nullptr);
    }

    // count renderers in the scene with the given bounds and layers.
    void MakeRenderers(const std::vector<AABB>& bounds, const std::vector<int>& layers)
    {
        m_Renderers.clear();
        for (size_t i = 0; i < bounds.size(); ++i)
            m_Renderers.push_back(MakeRendererInScene("r"));
        // Written after all are added: the scene's bounds are what culling
        // reads.
        RendererScene& scene = GetRendererScene();
        for (size_t i = 0; i < bounds.size(); ++i)
        {
            const int32_t handle = m_Renderers[i]->GetSceneHandle();
            ASSERT_GE(handle, 0);
            scene.GetBounds()[handle] = bounds[i];
            scene.GetNode(handle).layer = layers[i];
        }
    }

    // The visible renderers (by index into m_Renderers) of results.
    std::set<size_t> Visible(CullResults& results)
    {
        results.WaitForJobs();
        RendererScene& scene = GetRendererScene();
        std::set<size_t> visible;
        const CullingIndexBuffer& dynamic = results.sceneBuffers[1];
        for (uint32_t i = 0; i < dynamic.size; ++i)
        {
            const SceneNode& node = scene.GetDynamicNodes()[dynamic.data[i]];
            for (size_t r = 0; r < m_Renderers.size(); ++r)
                if (node.renderer == static_cast<BaseRenderer*>(m_Renderers[r]))
                    visible.insert(r);
        }
        return visible;
    }

    void PlaceCamera(const Vector3f& position, const Vector3f& eulerDegrees)
    {
        Transform& transform = *m_Camera->GetGameObject().QueryTransform();
        transform.SetPosition(position);
        const float k = 3.14159265f / 180.0f;
        transform.SetRotation(EulerToQuaternion(eulerDegrees * k));
    }

    // Whether the box may be seen: not all 8 corners outside one side of the
    // clip volume, in double.
    bool InFrustum(const AABB& box) const
    {
        const Matrix4x4f& m = m_Camera->GetWorldToClipMatrix();
        int outside[6] = {};
        for (int c = 0; c < 8; ++c)
        {
            const double p[3] = {box.m_Center.x + ((c & 1) ? box.m_Extent.x : -box.m_Extent.x),
                                 box.m_Center.y + ((c & 2) ? box.m_Extent.y : -box.m_Extent.y),
                                 box.m_Center.z + ((c & 4) ? box.m_Extent.z : -box.m_Extent.z)};
            double clip[4];
            for (int row = 0; row < 4; ++row)
                clip[row] = m.Get(row, 0) * p[0] + m.Get(row, 1) * p[1] + m.Get(row, 2) * p[2] + m.Get(row, 3);
            for (int axis = 0; axis < 3; ++axis)
            {
                outside[axis * 2] += clip[axis] < -clip[3];
                outside[axis * 2 + 1] += clip[axis] > clip[3];
            }
        }
        for (int side = 0; side < 6; ++side)
            if (outside[side] == 8)
                return false;
        return true;
    }

    static bool s_StartedJobSystem;
    std::unique_ptr<ScreenManager> m_Screen;
    Camera* m_Camera = nullptr;
    std::vector<RecordingTestRenderer*> m_Renderers;
};
bool CameraCullingTest::s_StartedJobSystem = false;

// Boxes farther than this from a clip side are decided the same way by the
// float planes and the double corners.
bool NearAnySide(const Matrix4x4f& m, const AABB& box)
{
    for (int c = 0; c < 8; ++c)
    {
        const Vector3f p(box.m_Center.x + ((c & 1) ? box.m_Extent.x : -box.m_Extent.x),
                         box.m_Center.y + ((c & 2) ? box.m_Extent.y : -box.m_Extent.y),
                         box.m_Center.z + ((c & 4) ? box.m_Extent.z : -box.m_Extent.z));
        double clip[4];
        for (int row = 0; row < 4; ++row)
            clip[row] = double(m.Get(row, 0)) * p.x + double(m.Get(row, 1)) * p.y + double(m.Get(row, 2)) * p.z +
                        m.Get(row, 3);
        for (int axis = 0; axis < 3; ++axis)
            if (std::fabs(std::fabs(clip[axis]) - std::fabs(clip[3])) < 1e-2 * (1.0 + std::fabs(clip[3])))
                return true;
    }
    return false;
}

std::vector<AABB> RandomBoxes(std::mt19937& random, size_t count, float spread, float maxExtent)
{
    std::uniform_real_distribution<float> position(-spread, spread);
    std::uniform_real_distribution<float> extent(0.01f, maxExtent);
    std::vector<AABB> boxes;
    for (size_t i = 0; i < count; ++i)
        boxes.push_back(AABB(Vector3f(position(random), position(random), position(random)),
                             Vector3f(extent(random), extent(random), extent(random))));
    return boxes;
}

int g_TypeCallbackCount = 0;
int g_TypeCallbackRenderers = 0;
Camera* g_RecursiveCamera = nullptr;
bool g_InnerValid = true;

void CountTypeCallback(BaseRenderer* const*, int count, const CameraCullingParameters&, const Matrix4x4f&)
{
    ++g_TypeCallbackCount;
    g_TypeCallbackRenderers += count;
}

void CullAgainFromTypeCallback(BaseRenderer* const*, int, const CameraCullingParameters&, const Matrix4x4f&)
{
    CullResults inner;
    g_RecursiveCamera->Cull(inner, 0);
    g_InnerValid = inner.isValid;
}
} // namespace

TEST_F(CameraCullingTest, VisibleSetsMatchTheClipSpaceBruteForceWithJobs)
{
    std::mt19937 random(17);
    // Enough renderers for several scene-culling ranges.
    const std::vector<AABB> boxes = RandomBoxes(random, 1200, 40.0f, 3.0f);
    MakeRenderers(boxes, std::vector<int>(boxes.size(), 0));
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
    std::uniform_real_distribution<float> offset(-10.0f, 10.0f);
    for (int trial = 0; trial < 8; ++trial)
    {
        SCOPED_TRACE(trial);
        m_Camera->SetOrthographic(trial % 2 == 1);
        m_Camera->SetOrthographicSize(12.0f);
        m_Camera->SetFar(45.0f);
        PlaceCamera(Vector3f(offset(random), offset(random), offset(random)),
                    Vector3f(angle(random) / 4, angle(random), 0));
        CullResults results;
        m_Camera->Cull(results, 0);
        ASSERT_TRUE(results.isValid);
        const std::set<size_t> visible = Visible(results);
        size_t compared = 0;
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            if (NearAnySide(m_Camera->GetWorldToClipMatrix(), boxes[i]))
                continue;
            ++compared;
            EXPECT_EQ(visible.count(i) == 1, InFrustum(boxes[i])) << "box " << i;
        }
        EXPECT_GT(compared, boxes.size() / 2);
        EXPECT_FALSE(visible.empty());
    }
}

TEST_F(CameraCullingTest, LayerCullDistancesMatchADirectPerLayerCheckInBothModes)
{
    std::mt19937 random(5);
    // Small boxes in front of the camera (looking down +z from the origin).
    std::uniform_real_distribution<float> xy(-4.0f, 4.0f);
    std::uniform_real_distribution<float> z(1.0f, 95.0f);
    std::vector<AABB> boxes;
    std::vector<int> layers;
    for (int i = 0; i < 600; ++i)
    {
        boxes.push_back(AABB(Vector3f(xy(random), xy(random), z(random)), Vector3f(0.001f, 0.001f, 0.001f)));
        layers.push_back(i % 4);
    }
    MakeRenderers(boxes, layers);
    PlaceCamera(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    m_Camera->SetFar(90.0f);
    float distances[32] = {};
    distances[1] = 20.0f;
    distances[2] = 50.0f;
    // Layer 0 and 3: 0, the far clip plane (planar) or no limit (spherical).
    m_Camera->SetLayerCullDistances(distances);
    const Vector3f forward = m_Camera->GetCameraToWorldMatrix().GetAxisZ() * -1.0f;
    for (bool spherical : {false, true})
    {
        SCOPED_TRACE(spherical ? "spherical" : "planar");
        m_Camera->SetLayerCullSpherical(spherical);
        CullResults results;
        m_Camera->Cull(results, 0);
        const std::set<size_t> visible = Visible(results);
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            const Vector3f c = boxes[i].m_Center;
            const double limit = distances[layers[i]];
            bool expected = InFrustum(boxes[i]);
            if (spherical)
            {
                const double d = std::sqrt(double(c.x) * c.x + double(c.y) * c.y + double(c.z) * c.z);
                if (limit != 0 && std::fabs(d - limit) < 1e-2)
                    continue;
                expected = expected && (limit == 0 || d <= limit);
            }
            else
            {
                const double along = double(Dot(c, forward));
                const double planeAt = limit != 0 ? limit : 90.0;
                if (std::fabs(along - planeAt) < 1e-2)
                    continue;
                expected = expected && along <= planeAt;
            }
            EXPECT_EQ(visible.count(i) == 1, expected) << "box " << i << " layer " << layers[i];
        }
    }
}

TEST_F(CameraCullingTest, ShadowDistanceIsClampedToTheFarPlane)
{
    GameManager* savedManager = GetGameManager(kQualitySettingsManager);
    QualitySettings& settings = *static_cast<QualitySettings*>(
        ObjectFactoryHelper<QualitySettings>::Create(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceIDAndRegister(&settings);
    m_Objects.push_back(settings.GetInstanceID());
    if (settings.GetLevelCount() == 0)
        QualitySettings::InitializeDefaults(settings.GetLevelsWritable());
    ASSERT_TRUE(SetGameManager(kQualitySettingsManager, &settings));
    QualitySettings* quality = GetQualitySettingsPtr();
    quality->GetCurrentWritable().shadowDistance = 500.0f;
    m_Camera->SetFar(100.0f);
    CullResults results;
    m_Camera->Cull(results, 0);
    ASSERT_TRUE(results.isValid);
    EXPECT_EQ(results.cameraCullingParameters.shadowDistance, 100.0f);
    EXPECT_EQ(results.shadowCullData.shadowDistance, 100.0f);
    quality->GetCurrentWritable().shadowDistance = 30.0f;
    CullResults nearer;
    m_Camera->Cull(nearer, 0);
    EXPECT_EQ(nearer.cameraCullingParameters.shadowDistance, 30.0f);
    SetGameManager(kQualitySettingsManager, savedManager);
}

TEST_F(CameraCullingTest, TypeListsOnlyForListenedTypesAndRecursionFromACallbackIsRefused)
{
    MakeRenderers({AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, -10), Vector3f(1, 1, 1)),
                   AABB(Vector3f(1, 0, 20), Vector3f(1, 1, 1))},
                  {0, 0, 0});
    PlaceCamera(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    {
        // Nobody listens: the list stays empty though two are visible.
        CullResults results;
        m_Camera->Cull(results, 0);
        EXPECT_EQ(Visible(results).size(), 2u);
        EXPECT_TRUE(results.GetVisibleList(kRendererUnknown).empty());
    }
    RendererTypeCallbackArray& list = GlobalCallbacks::Get().rendererTypeCallbacks[kRendererUnknown];
    g_TypeCallbackCount = 0;
    g_TypeCallbackRenderers = 0;
    list.Register(&CountTypeCallback);
    {
        CullResults results;
        m_Camera->Cull(results, 0);
        EXPECT_EQ(results.GetVisibleList(kRendererUnknown).size(), 2u);
        EXPECT_EQ(g_TypeCallbackCount, 1);
        EXPECT_EQ(g_TypeCallbackRenderers, 2);
    }
    list.Unregister(&CountTypeCallback);

    g_RecursiveCamera = m_Camera;
    g_InnerValid = true;
    list.Register(&CullAgainFromTypeCallback);
    {
        LogCapture log;
        CullResults results;
        m_Camera->Cull(results, 0);
        EXPECT_TRUE(results.isValid);
        EXPECT_FALSE(g_InnerValid);
        EXPECT_EQ(log.Count(LogType_Error, kRecursiveCullingError), 1u);
        EXPECT_FALSE(m_Camera->IsCulling());
    }
    list.Unregister(&CullAgainFromTypeCallback);
    // The guard is clear afterwards: the next cull works.
    CullResults after;
    m_Camera->Cull(after, 0);
    EXPECT_TRUE(after.isValid);
}

TEST_F(CameraCullingTest, ADisabledCameraIsCulledOnlyWithTheExplicitBit)
{
    m_Camera->SetEnabled(false);
    CullResults managed;
    m_Camera->Cull(managed, 0);
    EXPECT_FALSE(managed.isValid);
    CullResults explicitRender;
    m_Camera->StandaloneCull(kInstanceIDNone, nullptr, explicitRender);
    EXPECT_TRUE(explicitRender.isValid);
    m_Camera->SetEnabled(true);
}

TEST_F(CameraCullingTest, TheSharedRenderDataHoldsTheNodesOfTheVisibleRenderers)
{
    MakeRenderers({AABB(Vector3f(0, 0, -10), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1))}, {0, 0});
    PlaceCamera(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    CullResults results;
    m_Camera->Cull(results, 0);
    SharedRenderData* shared = results.GetSharedRenderData();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(results.GetSharedRenderData(), shared);
    EXPECT_EQ(shared->nodeQueue.nodeCount, 1);
    EXPECT_TRUE(shared->reflectionProbeVisible.empty());
}

TEST_F(CameraCullingTest, TheActiveLightsThatReachTheCameraAreItsVisibleLights)
{
    PlaceCamera(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    m_Camera->SetFar(50.0f);
    {
        CullResults none;
        m_Camera->Cull(none, 0);
        EXPECT_EQ(none.visibleLights.total, 0);
        EXPECT_EQ(none.hasVisibleLights, 0);
    }
    // A point light in front of the camera and one far behind it.
    std::vector<SharedLightData*> lights;
    for (float z : {10.0f, -500.0f})
    {
        SharedLightData* light = NewSharedObject<SharedLightData>(kMemDefault);
        light->m_Type = kLightPoint;
        light->m_Range = 5.0f;
        light->SetTransformMatrices(Vector3f(0, 0, z), Quaternionf::identity);
        light->ComputeDerivedValues();
        RegisterActiveLight(light);
        lights.push_back(light);
    }
    CullResults results;
    m_Camera->Cull(results, 0);
    EXPECT_EQ(results.visibleLights.total, 1);
    EXPECT_EQ(results.hasVisibleLights, 1);
    ASSERT_EQ(results.visibleLights.lights.size(), 1u);
    EXPECT_EQ(results.visibleLights.lights[0].light, lights[0]);
    for (SharedLightData* light : lights)
    {
        UnregisterActiveLight(light);
        light->ReleaseThreadSafe();
    }
}
