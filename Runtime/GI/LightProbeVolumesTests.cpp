// Proxy volumes: probe counts per axis from the density and the custom
// counts (worked out by hand from the nearest-power-of-two rule), the grid
// box in corner mode, the automatic box from the renderers below a volume
// (with the unit box of a call that found nothing), the custom box's matrices
// carrying a grid point there and back, the device test by renderer id, and
// the manager's frame update and callbacks.
#include "Runtime/GI/LightProbeVolumes.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/ShaderStateTrackers.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
const float kLPPVTestInf = std::numeric_limits<float>::infinity();

void ExpectLPPVVector(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class LPPVRendererIdDevice : public GfxDeviceNull
{
public:
    explicit LPPVRendererIdDevice(const GraphicsCaps* caps) : GfxDeviceNull(caps) {}
    void SetRendererId(int id) { m_Renderer = GfxDeviceRenderer(id); }
};

class LightProbeVolumeTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void SetUp() override { SetGfxDevice(&m_Device); }

    void TearDown() override
    {
        for (GameObject* object : m_Objects)
            DestroyObjectHighLevel(object);
        for (Mesh* mesh : m_Meshes)
            DestroyObjectHighLevel(mesh);
        SetGfxDevice(nullptr);
    }

    Transform& MakeObject(const char* name, Transform* parent)
    {
        GameObject& object = CreateGameObject(name, "Transform", nullptr);
        Transform* transform = object.QueryComponent<Transform>();
        if (parent != nullptr)
            transform->SetParent(parent, Transform::kLocalPositionStays);
        else
            m_Objects.push_back(&object);
        return *transform;
    }

    // A mesh renderer of the given light-probe usage whose mesh has the given
    // local bounds.
    Transform& MakeRendererObject(const char* name, Transform* parent, const AABB& bounds, uint32_t usage = 2)
    {
        GameObject& object = CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        Mesh* mesh = static_cast<Mesh*>(
            Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Meshes.push_back(mesh);
        mesh->SetBounds(bounds);
        object.QueryComponent<MeshFilter>()->SetSharedMesh(mesh);
        object.QueryComponent<MeshRenderer>()->SetFlagField(kRendererLightProbeUsageMask,
                                                            kRendererLightProbeUsageShift, usage);
        Transform* transform = object.QueryComponent<Transform>();
        if (parent != nullptr)
            transform->SetParent(parent, Transform::kLocalPositionStays);
        else
            m_Objects.push_back(&object);
        return *transform;
    }

    GfxDeviceNull m_Device;
    std::vector<GameObject*> m_Objects;
    std::vector<Mesh*> m_Meshes;
};

TEST(LightProbeVolumeCounts, NearestPowerOfTwoWithTiesUpClampedAndFinite)
{
    struct Case
    {
        float size;
        float density;
        uint32_t count;
    };
    const Case cases[] = {
        {3, 1, 4},       // 3 is as near 2 as 4: the tie goes up
        {5, 1, 4},       // nearer 4 than 8
        {6, 1, 8},       // tie between 4 and 8
        {0, 1, 1},       // no probe still gives one
        {1, 1, 1},       // n = 1
        {2, 1, 2},       // n = 2
        {3, 5, 4},       // density clamped to 1
        {300, 0.001f, 4}, // density clamped to 0.01: n = 3
        {-4, 1, 1},      // a negative size counts nothing
        {1000, 1, 32},   // clamped to 32
        {3.0e38f, 1, 32},
        {kLPPVTestInf, 1, 1},                               // non-finite sizes count as 0
        {std::numeric_limits<float>::quiet_NaN(), 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeLightProbeVolumeAxisCount(c.size, c.density), c.count)
            << "size " << c.size << " density " << c.density;
}

TEST_F(LightProbeVolumeTest, ResolutionFromTheBoxOrTheCustomCountsAndTheDirtyFlagOnlyOnChange)
{
    Transform& transform = MakeObject("volume", nullptr);
    LightProbeVolume volume(&transform);
    volume.m_BoxMode = LightProbeVolume::kBoxCustom;
    volume.m_CustomSize = Vector3f(3, 5, 0);
    volume.m_ProbeDensity = 1;
    volume.UpdateBounds();
    volume.UpdateResolution();
    EXPECT_EQ(volume.m_Resolution[0], 4u);
    EXPECT_EQ(volume.m_Resolution[1], 4u);
    EXPECT_EQ(volume.m_Resolution[2], 1u);

    // The local scale enters the sizes in box mode 2 (6 → 8 probes).
    transform.SetLocalScale(Vector3f(2, 1, 1));
    volume.UpdateBounds();
    volume.UpdateResolution();
    EXPECT_EQ(volume.m_Resolution[0], 8u);

    volume.m_ResolutionMode = 1;
    volume.m_CustomResolution[0] = 40;
    volume.m_CustomResolution[1] = 0;
    volume.m_CustomResolution[2] = 7;
    volume.UpdateResolution();
    EXPECT_EQ(volume.m_Resolution[0], 32u);
    EXPECT_EQ(volume.m_Resolution[1], 1u);
    EXPECT_EQ(volume.m_Resolution[2], 7u);
    EXPECT_TRUE(volume.m_Dirty);

    // Same settings again: no change, no refill due.
    volume.m_Dirty = false;
    volume.UpdateBounds();
    volume.UpdateResolution();
    EXPECT_FALSE(volume.m_Dirty);

    // Outside refresh mode 0 a change never marks the volume.
    volume.m_RefreshMode = LightProbeVolume::kRefreshEveryFrame;
    volume.m_CustomResolution[2] = 3;
    volume.m_CustomSize = Vector3f(9, 9, 9);
    volume.UpdateBounds();
    volume.UpdateResolution();
    EXPECT_FALSE(volume.m_Dirty);
    EXPECT_EQ(volume.m_Resolution[2], 3u);
}

TEST_F(LightProbeVolumeTest, CornerModeWidensTheGridBoxSoTheOuterProbesLieOnTheFaces)
{
    Transform& transform = MakeObject("volume", nullptr);
    LightProbeVolume volume(&transform);
    volume.m_BoxExtents = Vector3f(1, 1, 1);
    volume.m_BoxCenter = Vector3f(0.5f, 0, 0);
    volume.m_Resolution[0] = 4;
    volume.m_Resolution[1] = 1;
    volume.m_Resolution[2] = 2;
    Vector3f center, extents;
    volume.m_ProbePositionMode = 0;
    volume.GetGridBox(center, extents);
    ExpectLPPVVector(center, Vector3f(0.5f, 0, 0));
    ExpectLPPVVector(extents, Vector3f(4.0f / 3.0f, 1, 2));
    // The four probes of the row sit at -1, -1/3, 1/3 and 1 (cell centres
    // of the widened box), the first and last on the faces.
    for (int i = 0; i < 4; ++i)
    {
        const float position = -extents.x + (2 * extents.x / 4) * (i + 0.5f);
        EXPECT_NEAR(position, -1.0f + i * (2.0f / 3.0f), 1e-5f);
    }
    volume.m_ProbePositionMode = 1;
    volume.GetGridBox(center, extents);
    ExpectLPPVVector(extents, Vector3f(1, 1, 1));
}

TEST_F(LightProbeVolumeTest, AutomaticBoxesFromTheRenderersBelowWithTheUnitBoxOfEmptyCalls)
{
    // No renderer anywhere: a unit box around the origin (local) or around
    // the volume's position (world).
    Transform& lone = MakeObject("lone", nullptr);
    lone.SetPosition(Vector3f(10, 0, 0));
    LightProbeVolume empty(&lone);
    empty.UpdateBounds();
    ExpectLPPVVector(empty.m_BoxCenter, Vector3f(0, 0, 0));
    ExpectLPPVVector(empty.m_BoxExtents, Vector3f(0.5f, 0.5f, 0.5f));
    ExpectLPPVVector(empty.m_LastWorldCenter, Vector3f(10, 0, 0));
    empty.m_BoxMode = LightProbeVolume::kBoxAutomaticWorld;
    empty.UpdateBounds();
    ExpectLPPVVector(empty.m_BoxCenter, Vector3f(10, 0, 0));
    ExpectLPPVVector(empty.m_BoxExtents, Vector3f(0.5f, 0.5f, 0.5f));

    // First child without renderer, second with one: the union of the
    // first child's unit box and the renderer's box. A renderer of another
    // usage or with no extent counts nothing.
    Transform& root = MakeObject("root", nullptr);
    root.SetPosition(Vector3f(0, 0, 5));
    MakeObject("first", &root);
    Transform& second = MakeRendererObject("second", &root, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    second.SetLocalPosition(Vector3f(3, 0, 0));
    MakeRendererObject("blended", &root, AABB(Vector3f(0, 0, 0), Vector3f(50, 50, 50)), 1);
    MakeRendererObject("flat", &root, AABB(Vector3f(40, 0, 0), Vector3f(0, 0, 0)));
    LightProbeVolume volume(&root);
    volume.UpdateBounds();
    // Local: x from -0.5 to 4, y and z from -1 to 1.
    ExpectLPPVVector(volume.m_BoxCenter, Vector3f(1.75f, 0, 0));
    ExpectLPPVVector(volume.m_BoxExtents, Vector3f(2.25f, 1, 1));
    ExpectLPPVVector(volume.m_LastWorldCenter, Vector3f(1.75f, 0, 5));
    EXPECT_TRUE(volume.m_Dirty);

    // World: the first child's unit box sits around its world position.
    volume.m_BoxMode = LightProbeVolume::kBoxAutomaticWorld;
    volume.UpdateBounds();
    ExpectLPPVVector(volume.m_BoxCenter, Vector3f(1.75f, 0, 5));
    ExpectLPPVVector(volume.m_BoxExtents, Vector3f(2.25f, 1, 1));

    // An unchanged box leaves the flag alone; a moved one sets it.
    volume.m_Dirty = false;
    volume.UpdateBounds();
    EXPECT_FALSE(volume.m_Dirty);
    second.SetLocalPosition(Vector3f(4, 0, 0));
    volume.UpdateBounds();
    EXPECT_TRUE(volume.m_Dirty);
}

TEST_F(LightProbeVolumeTest, CustomSizeFitsOnceAndTheMatricesCarryAGridPointThereAndBack)
{
    Transform& root = MakeObject("root", nullptr);
    MakeRendererObject("child", &root, AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 2)));
    LightProbeVolume volume(&root);
    volume.m_BoxMode = LightProbeVolume::kBoxCustom;
    volume.m_CustomSize = Vector3f(kLPPVTestInf, kLPPVTestInf, kLPPVTestInf);
    volume.UpdateBounds();
    ExpectLPPVVector(volume.m_CustomSize, Vector3f(2, 2, 4));
    ExpectLPPVVector(volume.m_CustomOrigin, Vector3f(1, 2, 3));
    ExpectLPPVVector(volume.m_BoxCenter, Vector3f(0, 0, 0));
    ExpectLPPVVector(volume.m_BoxExtents, Vector3f(1, 1, 2));
    // Fitted once: a later change of the renderers keeps the values.
    root.GetChild(0)->SetLocalPosition(Vector3f(9, 9, 9));
    volume.UpdateBounds();
    ExpectLPPVVector(volume.m_CustomOrigin, Vector3f(1, 2, 3));

    root.SetPosition(Vector3f(-3, 4, 1));
    root.SetLocalRotation(AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 0.5f)), 0.7f));
    root.SetLocalScale(Vector3f(2, 0.5f, 3));
    Matrix4x4f localToWorld;
    ASSERT_TRUE(volume.GetLocalToWorld(localToWorld));
    const Matrix4x4f worldToVolume = volume.GetWorldToVolume();
    // The box centre (0 in volume space) is the custom origin in the
    // transform's local space.
    ExpectLPPVVector(localToWorld.MultiplyPoint3(Vector3f(0, 0, 0)),
                     root.GetLocalToWorldMatrix().MultiplyPoint3(Vector3f(1, 2, 3)), 1e-4f);
    for (const Vector3f& point : {Vector3f(0.25f, -0.75f, 1.5f), Vector3f(-1, 1, -2), Vector3f(0, 0, 0)})
        ExpectLPPVVector(worldToVolume.MultiplyPoint3(localToWorld.MultiplyPoint3(point)), point, 1e-4f);

    volume.m_BoxMode = LightProbeVolume::kBoxAutomaticWorld;
    EXPECT_FALSE(volume.GetLocalToWorld(localToWorld));
    ExpectLPPVVector(localToWorld.MultiplyPoint3(Vector3f(1, 2, 3)), Vector3f(1, 2, 3));
}

TEST_F(LightProbeVolumeTest, VolumesNeedOneOfTheListedRenderersWith3DTexturesAndFloatTexels)
{
    GraphicsCaps caps = GfxDeviceNull::GetDefaultCaps();
    caps.has3DTexture = true;
    caps.supportsTextureFormat[6] = false;
    caps.supportsTextureFormat[20] = true;
    LPPVRendererIdDevice device(&caps);
    SetGfxDevice(&device);
    for (int id = 0; id < 24; ++id)
    {
        device.SetRendererId(id);
        const bool listed = id == 2 || id == 13 || id == 14 || id == 16 || id == 17 || id == 18 || id == 21;
        EXPECT_EQ(IsLightProbeVolumeSupported(), listed) << "renderer " << id;
    }
    device.SetRendererId(17);
    GetGraphicsCaps().supportsTextureFormat[20] = false;
    EXPECT_FALSE(IsLightProbeVolumeSupported());
    GetGraphicsCaps().supportsTextureFormat[6] = true;
    EXPECT_TRUE(IsLightProbeVolumeSupported());
    GetGraphicsCaps().has3DTexture = false;
    EXPECT_FALSE(IsLightProbeVolumeSupported());
    SetGfxDevice(&m_Device);
}

TEST_F(LightProbeVolumeTest, TheManagerUpdatesItsVolumesAndTellsRenderersToBlendWhenOff)
{
    // The engine's start-up made the manager through the render settings.
    LightProbeVolumeManager* manager = GetLightProbeVolumeManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->GetVolumes().empty());
    // No volumes: nothing at all happens.
    UpdateProbeVolumesForFrame();
    EXPECT_TRUE(manager->GetRenderData().empty());

    Transform& first = MakeObject("first", nullptr);
    Transform& second = MakeRendererObject("second", nullptr, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    LightProbeVolume a(&first);
    LightProbeVolume b(&second);
    b.m_RefreshMode = LightProbeVolume::kRefreshEveryFrame;
    manager->AddVolume(a);
    manager->AddVolume(b);
    UpdateProbeVolumesForFrame();
    EXPECT_EQ(a.m_Index, 0);
    EXPECT_EQ(b.m_Index, 1);
    // The null device takes no volumes: nothing refills, the dirty flags
    // stay, and every record is the default one.
    EXPECT_FALSE(manager->IsEnabled());
    EXPECT_TRUE(a.m_Dirty);
    ASSERT_EQ(manager->GetRenderData().size(), 2u);
    const ProbeVolumeRecord defaults = GetDefaultProbeVolumeRecord();
    for (const ProbeVolumeRecord& record : manager->GetRenderData())
    {
        EXPECT_EQ(record.texture, defaults.texture);
        EXPECT_EQ(record.texelValue, 1.0f);
        EXPECT_EQ(record.extents.x, kLPPVTestInf);
    }
    // A renderer of usage 2 on a volume's own game object still blends.
    EXPECT_EQ(GetProbeVolumeIndex(*second.GetGameObject().QueryComponent<MeshRenderer>()), -1);

    // New baked probes mark the volumes of refresh mode 0 only.
    a.m_Dirty = false;
    b.m_Dirty = false;
    GlobalCallbacks::Get().lightProbesUpdated.Invoke();
    EXPECT_TRUE(a.m_Dirty);
    EXPECT_FALSE(b.m_Dirty);

    manager->RemoveVolume(a);
    manager->RemoveVolume(b);
    EXPECT_TRUE(manager->GetVolumes().empty());
}
} // namespace
