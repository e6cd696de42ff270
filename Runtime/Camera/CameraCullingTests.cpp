// Camera culling over the renderer scene: no box that meets the frustum
// culled, against an exact box-frustum test in double, with the culling jobs
// on workers; the layer cull distances of both modes against a direct
// per-layer check, the shadow distance clamp, the per-type lists and the
// recursion guard.
#include "Runtime/Camera/CameraCulling.h"

#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RendererTestFixture.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include <glm/glm.hpp>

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
        m_Screen = std::make_unique<ScreenManagerIPhone>(800, 600);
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

    // Whether the box meets the camera's frustum, exactly in double: the
    // frustum is the convex solid -w <= x, y, z <= w of the world-to-clip
    // matrix, and two convex solids are apart exactly when one of the
    // separating axis candidates parts them: the box's three face normals,
    // the frustum's six plane normals, and the cross products of the box's
    // three edge directions with the frustum's six (the near and far
    // rectangles' two, the four side edges).
    bool InFrustum(const AABB& box) const { return BoxMeetsFrustum(m_Camera->GetWorldToClipMatrix(), box); }

    static bool BoxMeetsFrustum(const Matrix4x4f& worldToClip, const AABB& box)
    {
        const glm::dmat4 m = ToGlmMatrix(worldToClip);
        const glm::dmat4 clipToWorld = glm::inverse(m);
        glm::dvec3 corners[8];
        for (int c = 0; c < 8; ++c)
        {
            const glm::dvec4 p = clipToWorld * glm::dvec4((c & 1) ? 1.0 : -1.0, (c & 2) ? 1.0 : -1.0,
                                                          (c & 4) ? 1.0 : -1.0, 1.0);
            corners[c] = glm::dvec3(p) / p.w;
        }
        std::vector<glm::dvec3> axes = {glm::dvec3(1, 0, 0), glm::dvec3(0, 1, 0), glm::dvec3(0, 0, 1)};
        // Plane k of the clip volume: row 3 plus or minus row k.
        const glm::dvec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
        for (int k = 0; k < 3; ++k)
        {
            const glm::dvec4 row(m[0][k], m[1][k], m[2][k], m[3][k]);
            axes.push_back(glm::dvec3(row3 + row));
            axes.push_back(glm::dvec3(row3 - row));
        }
        const glm::dvec3 edges[6] = {corners[1] - corners[0], corners[2] - corners[0], corners[4] - corners[0],
                                     corners[5] - corners[1], corners[6] - corners[2], corners[7] - corners[3]};
        for (int b = 0; b < 3; ++b)
            for (const glm::dvec3& edge : edges)
            {
                glm::dvec3 unit(0.0);
                unit[b] = 1.0;
                const glm::dvec3 axis = glm::cross(unit, edge);
                if (glm::length(axis) > 1e-12 * glm::length(edge))
                    axes.push_back(axis);
            }
        const glm::dvec3 centre(box.m_Center.x, box.m_Center.y, box.m_Center.z);
        const glm::dvec3 extent(box.m_Extent.x, box.m_Extent.y, box.m_Extent.z);
        for (const glm::dvec3& axis : axes)
        {
            const double boxCentre = glm::dot(centre, axis);
            const double boxRadius =
                extent.x * std::fabs(axis.x) + extent.y * std::fabs(axis.y) + extent.z * std::fabs(axis.z);
            double low = glm::dot(corners[0], axis), high = low;
            for (const glm::dvec3& corner : corners)
            {
                low = std::min(low, glm::dot(corner, axis));
                high = std::max(high, glm::dot(corner, axis));
            }
            if (boxCentre + boxRadius < low || boxCentre - boxRadius > high)
                return false;
        }
        return true;
    }

    static glm::dmat4 ToGlmMatrix(const Matrix4x4f& matrix)
    {
        glm::dmat4 result;
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                result[column][row] = matrix.Get(row, column);
        return result;
    }

    static bool s_StartedJobSystem;
    std::unique_ptr<ScreenManager> m_Screen;
    Camera* m_Camera = nullptr;
    std::vector<RecordingTestRenderer*> m_Renderers;
};
bool CameraCullingTest::s_StartedJobSystem = false;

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

// The culling may keep a box that does not meet the frustum (it tests the
// box against each plane alone, so boxes beside the frustum's edges and
// corners pass) but must never cull one that does, boxes across a clip side
// included: against the exact test in double, with a third of the boxes
// centred on the frustum's sides. The kept boxes that do not meet the
// frustum are reported.
TEST_F(CameraCullingTest, NoBoxMeetingTheFrustumIsCulledWithJobs)
{
    std::mt19937 random(17);
    // Enough renderers for several scene-culling ranges.
    const std::vector<AABB> boxes = RandomBoxes(random, 1200, 40.0f, 3.0f);
    MakeRenderers(boxes, std::vector<int>(boxes.size(), 0));
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
    std::uniform_real_distribution<float> offset(-10.0f, 10.0f);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_real_distribution<float> extent(0.01f, 3.0f);
    RendererScene& scene = GetRendererScene();
    size_t meeting = 0, acrossSides = 0, falsePositives = 0, kept = 0;
    for (int trial = 0; trial < 8; ++trial)
    {
        SCOPED_TRACE(trial);
        m_Camera->SetOrthographic(trial % 2 == 1);
        m_Camera->SetOrthographicSize(12.0f);
        m_Camera->SetFar(45.0f);
        PlaceCamera(Vector3f(offset(random), offset(random), offset(random)),
                    Vector3f(angle(random) / 4, angle(random), 0));
        // Every third box is moved onto a side of this camera's frustum: a
        // point of the clip volume's face, taken back to the world.
        const glm::dmat4 clipToWorld = glm::inverse(ToGlmMatrix(m_Camera->GetWorldToClipMatrix()));
        std::vector<AABB> trialBoxes = boxes;
        for (size_t i = 0; i < trialBoxes.size(); i += 3)
        {
            glm::dvec4 clip(unit(random), unit(random), unit(random), 1.0);
            const int side = int(i / 3) % 6;
            clip[side / 2] = (side % 2) != 0 ? 1.0 : -1.0;
            const glm::dvec4 world = clipToWorld * clip;
            trialBoxes[i] = AABB(Vector3f(float(world.x / world.w), float(world.y / world.w), float(world.z / world.w)),
                                 Vector3f(extent(random), extent(random), extent(random)));
        }
        for (size_t i = 0; i < trialBoxes.size(); ++i)
            scene.GetBounds()[m_Renderers[i]->GetSceneHandle()] = trialBoxes[i];

        CullResults results;
        m_Camera->Cull(results, 0);
        ASSERT_TRUE(results.isValid);
        const std::set<size_t> visible = Visible(results);
        kept += visible.size();
        for (size_t i = 0; i < trialBoxes.size(); ++i)
        {
            const bool meets = InFrustum(trialBoxes[i]);
            meeting += meets ? 1 : 0;
            acrossSides += meets && (i % 3) == 0 ? 1 : 0;
            if (meets)
                EXPECT_EQ(visible.count(i), 1u) << "box " << i << " meets the frustum and was culled";
            else
                falsePositives += visible.count(i);
        }
    }
    // A box centred on a side holds a point of the frustum: every one meets
    // it, and so do some of the others.
    EXPECT_EQ(acrossSides, (boxes.size() + 2) / 3 * 8);
    EXPECT_GT(meeting, acrossSides);
    // What the plane-by-plane test keeps beyond the exact set: a few boxes
    // beside the frustum's edges, far fewer than it culls.
    std::printf("culling kept %zu boxes, %zu of them meeting the frustum, %zu false positives\n", kept, meeting,
                falsePositives);
    RecordProperty("falsePositives", int(falsePositives));
    EXPECT_LT(falsePositives, (boxes.size() * 8 - meeting) / 10);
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

namespace
{
// A light culling that sees one point light, appended by a job that culling
// must wait for.
SharedLightData* s_CulledPoint = nullptr;
int s_LightCullingCalls = 0;

void AppendPointLight(void* userData)
{
    CullResults& results = *static_cast<CullResults*>(userData);
    CulledLight light;
    light.light = s_CulledPoint;
    light.type = kLightPoint;
    results.visibleLights.Append(kCulledLightsPoint, light);
}

void CullOnePointLight(CullResults& results)
{
    ++s_LightCullingCalls;
    results.visibleLights.Clear();
    ScheduleJob(results.jobs[2], &AppendPointLight, &results);
}
} // namespace

TEST_F(CameraCullingTest, TheLightCullingSeamFillsTheVisibleLightsBeforeCullingReturns)
{
    PlaceCamera(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    {
        CullResults none;
        m_Camera->Cull(none, 0);
        EXPECT_EQ(none.visibleLights.total, 0);
        EXPECT_EQ(none.hasVisibleLights, 0);
    }
    const LightCullingServices previous = GetLightCullingServices();
    s_CulledPoint = NewSharedObject<SharedLightData>(kMemDefault);
    s_LightCullingCalls = 0;
    LightCullingServices services;
    services.cullLights = &CullOnePointLight;
    SetLightCullingServices(&services);
    {
        CullResults results;
        m_Camera->Cull(results, 0);
        EXPECT_EQ(s_LightCullingCalls, 1);
        EXPECT_EQ(results.hasVisibleLights, 1);
        ASSERT_EQ(results.visibleLights.lights.size(), 1u);
        EXPECT_EQ(results.visibleLights.lights[0].light, s_CulledPoint);
        // The list holds its own reference until the results go.
        EXPECT_EQ(s_CulledPoint->GetRefCount(), 2);
    }
    EXPECT_EQ(s_CulledPoint->GetRefCount(), 1);
    SetLightCullingServices(&previous);
    s_CulledPoint->ReleaseThreadSafe();
    s_CulledPoint = nullptr;
}
