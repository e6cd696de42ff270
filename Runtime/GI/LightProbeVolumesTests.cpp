// Proxy volumes: probe counts per axis from the density and the custom
// counts (worked out by hand from the nearest-power-of-two rule), the grid
// box in corner mode, the automatic box from the renderers below a volume
// (with the unit box of a call that found nothing), the custom box's matrices
// carrying a grid point there and back, the device test by renderer id, and
// the manager's frame update and callbacks.
#include "Runtime/GI/LightProbeVolumes.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/LightProbeSampling.h"
#include "Runtime/Camera/ShaderStateTrackers.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// Infinity plays three parts below: a size that must count as 0, a custom size that asks for a
// fit, and the extents of the default record.
const float kLPPVTestInf = std::numeric_limits<float>::infinity();

// Uses EXPECT, so one wrong component still lets the other two report. The tolerance is absolute:
// the matrix checks pass 1e-4 because rounding adds up over rotation, scale and inversion.
void ExpectLPPVVector(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A null device that can pose as another renderer. The id goes straight into the inherited
// m_Renderer, so the device test sees a different platform while drawing stays a no-op.
class LPPVRendererIdDevice : public GfxDeviceNull
{
public:
    explicit LPPVRendererIdDevice(const GraphicsCaps* caps) : GfxDeviceNull(caps) {}
    // The cast takes plain integers, so a test can walk through ids whether or not the enumeration
    // has a name for them.
    void SetRendererId(int id) { m_Renderer = GfxDeviceRenderer(id); }
};

// Base fixture: each test runs on the null device and builds its scene through the two Make
// helpers, which record what TearDown has to destroy. Volumes are locals of the tests and hold
// plain pointers to transforms that live until TearDown.
class LightProbeVolumeTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void SetUp() override { SetGfxDevice(&m_Device); }

    void TearDown() override
    {
        // Game objects go before the meshes, so no mesh filter still refers to a mesh being
        // destroyed. The device is cleared last, so both loops run with a device set.
        for (GameObject* object : m_Objects)
            DestroyObjectHighLevel(object);
        for (Mesh* mesh : m_Meshes)
            DestroyObjectHighLevel(mesh);
        SetGfxDevice(nullptr);
    }

    // Only roots enter m_Objects; a child is left to the destruction of its root, which keeps
    // TearDown from handling it twice. Keeping the local position places a new child on its
    // parent: under a root at (0, 0, 5) it lands at world (0, 0, 5), where keeping the world
    // position would give it a local z of -5.
    Transform& MakeObject(const char* name, Transform* parent)
    {
        // The component names form a variable argument list, and the null pointer ends it.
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
        // The mesh has no vertices; its bounds are set directly because they are all that the box
        // computation needs. AABB takes centre and half sizes, so extents of (1, 1, 2) describe a
        // box of 2 x 2 x 4.
        mesh->SetBounds(bounds);
        object.QueryComponent<MeshFilter>()->SetSharedMesh(mesh);
        // The usage is a bit field within the renderer's flags, hence mask and shift. Usage 2
        // makes a renderer count towards a volume's box; 1 is the blended-probe usage.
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

// The product of size and density is rounded to a power of two. The two density rows depend on the
// clamp: unclamped, 3 * 5 = 15 would give 16 and 300 * 0.001 = 0.3 would give 1, where both expect
// 4. The 3.0e38 row is finite but far outside uint32_t, so the limit of 32 has to apply before any
// conversion to an integer, which would be undefined.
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
    // At density 1 the sizes 3, 5 and 0 are the probe numbers before rounding: 3 ties up to 4, 5
    // goes down to 4, and the flat axis still gets one probe.
    volume.m_CustomSize = Vector3f(3, 5, 0);
    volume.m_ProbeDensity = 1;
    // The box is resolved before the counts, the same order as in a frame update; after a change
    // of scale both calls are needed again.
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

    // Custom counts are clamped to 1..32 but not rounded to a power of two: 40 becomes 32, 0
    // becomes 1 and 7 stays 7.
    volume.m_ResolutionMode = 1;
    volume.m_CustomResolution[0] = 40;
    volume.m_CustomResolution[1] = 0;
    volume.m_CustomResolution[2] = 7;
    volume.UpdateResolution();
    EXPECT_EQ(volume.m_Resolution[0], 32u);
    EXPECT_EQ(volume.m_Resolution[1], 1u);
    EXPECT_EQ(volume.m_Resolution[2], 7u);
    // A new record starts with the flag set and neither update clears it. The test therefore
    // clears it by hand before it checks what an unchanged update does.
    EXPECT_TRUE(volume.m_Dirty);

    // Same settings again: no change, no refill due.
    volume.m_Dirty = false;
    volume.UpdateBounds();
    volume.UpdateResolution();
    EXPECT_FALSE(volume.m_Dirty);

    // Outside refresh mode 0 a change never marks the volume.
    volume.m_RefreshMode = LightProbeVolume::kRefreshEveryFrame;
    // Both the count and the size change here, and the new count is still taken over (3 below).
    // The refresh mode holds back only the flag, not the resolved state.
    volume.m_CustomResolution[2] = 3;
    volume.m_CustomSize = Vector3f(9, 9, 9);
    volume.UpdateBounds();
    volume.UpdateResolution();
    EXPECT_FALSE(volume.m_Dirty);
    EXPECT_EQ(volume.m_Resolution[2], 3u);
}

// The box and counts are written directly, without UpdateBounds, to test the widening alone. Per
// axis the factor is n / (n - 1): 4 probes give 4/3 and 2 give 2. A single probe would divide by
// zero, so that axis keeps its extent of 1. The centre does not move.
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
        // The widened row is 8/3 long, so a cell is 2/3 wide and the first centre lies at -4/3 +
        // 1/3 = -1. Positions here are relative to the box centre, so its 0.5 offset is left out.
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
    // The offset of 10 tells the two automatic modes apart: the local box stays centred on 0 and
    // only its world copy moves to 10, while the world box is centred on 10 itself.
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
    // The root has neither rotation nor scale, so the world box differs from the local one only by
    // this offset in z.
    root.SetPosition(Vector3f(0, 0, 5));
    MakeObject("first", &root);
    Transform& second = MakeRendererObject("second", &root, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    second.SetLocalPosition(Vector3f(3, 0, 0));
    // Either of the next two renderers would show up at once if counted: this one would stretch
    // the box to 50 on each side, and the flat one would pull its x range out to 40.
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
    // An infinite custom size stands for a box not yet fitted. The update replaces it with the
    // renderers' box as full size and origin.
    volume.m_CustomSize = Vector3f(kLPPVTestInf, kLPPVTestInf, kLPPVTestInf);
    volume.UpdateBounds();
    ExpectLPPVVector(volume.m_CustomSize, Vector3f(2, 2, 4));
    ExpectLPPVVector(volume.m_CustomOrigin, Vector3f(1, 2, 3));
    // In box mode 2 the offset lives in the custom origin and enters through the matrix, so the
    // resolved centre stays 0. Adding it here as well would shift the grid twice.
    ExpectLPPVVector(volume.m_BoxCenter, Vector3f(0, 0, 0));
    ExpectLPPVVector(volume.m_BoxExtents, Vector3f(1, 1, 2));
    // Fitted once: a later change of the renderers keeps the values.
    root.GetChild(0)->SetLocalPosition(Vector3f(9, 9, 9));
    volume.UpdateBounds();
    ExpectLPPVVector(volume.m_CustomOrigin, Vector3f(1, 2, 3));

    // Rotation together with uneven scale makes the order of the matrix product visible: the
    // custom origin has to be applied in local space, before the transform. The axis is normalized
    // because an axis-angle quaternion needs a unit axis.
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
    // Carrying points there and back checks that the two matrices are inverses; the comparison
    // above is what ties them to the right place in the world.
    for (const Vector3f& point : {Vector3f(0.25f, -0.75f, 1.5f), Vector3f(-1, 1, -2), Vector3f(0, 0, 0)})
        ExpectLPPVVector(worldToVolume.MultiplyPoint3(localToWorld.MultiplyPoint3(point)), point, 1e-4f);

    volume.m_BoxMode = LightProbeVolume::kBoxAutomaticWorld;
    // False means that the box is already in world space. The output is still written, as the
    // identity, so a caller may use it either way.
    EXPECT_FALSE(volume.GetLocalToWorld(localToWorld));
    ExpectLPPVVector(localToWorld.MultiplyPoint3(Vector3f(1, 2, 3)), Vector3f(1, 2, 3));
}

TEST_F(LightProbeVolumeTest, VolumesNeedOneOfTheListedRenderersWith3DTexturesAndFloatTexels)
{
    GraphicsCaps caps = GfxDeviceNull::GetDefaultCaps();
    // Only format 20 is on while the ids vary, so the renderer id alone decides the result in the
    // loop. The steps after it keep id 17 and vary the caps: either float format is enough, but 3D
    // textures are required.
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
    // The caps are changed through the global accessor, which reads the current device, and not
    // through the local copy the device was built from.
    GetGraphicsCaps().supportsTextureFormat[20] = false;
    EXPECT_FALSE(IsLightProbeVolumeSupported());
    GetGraphicsCaps().supportsTextureFormat[6] = true;
    EXPECT_TRUE(IsLightProbeVolumeSupported());
    GetGraphicsCaps().has3DTexture = false;
    EXPECT_FALSE(IsLightProbeVolumeSupported());
    // The device is a local that dies with this test, so the fixture's device must be current
    // again before TearDown destroys objects.
    SetGfxDevice(&m_Device);
}

TEST_F(LightProbeVolumeTest, TheManagerUpdatesItsVolumesAndTellsRenderersToBlendWhenOff)
{
    // The engine's start-up made the manager through the render settings.
    LightProbeVolumeManager* manager = GetLightProbeVolumeManager();
    ASSERT_NE(manager, nullptr);
    // The manager is global and outlives each test, so every test that registers a volume has to
    // remove it again; this one relies on an empty list.
    ASSERT_TRUE(manager->GetVolumes().empty());
    // No volumes: nothing at all happens, the last frame's records and
    // flag stay as they were.
    const size_t recordsBefore = manager->GetRenderData().size();
    const bool enabledBefore = manager->IsEnabled();
    UpdateProbeVolumesForFrame();
    EXPECT_EQ(manager->GetRenderData().size(), recordsBefore);
    EXPECT_EQ(manager->IsEnabled(), enabledBefore);

    Transform& first = MakeObject("first", nullptr);
    Transform& second = MakeRendererObject("second", nullptr, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    LightProbeVolume a(&first);
    LightProbeVolume b(&second);
    b.m_RefreshMode = LightProbeVolume::kRefreshEveryFrame;
    manager->AddVolume(a);
    manager->AddVolume(b);
    UpdateProbeVolumesForFrame();
    // The index is the position in registration order, and it is also the position of the volume's
    // entry in the render data.
    EXPECT_EQ(a.m_Index, 0);
    EXPECT_EQ(b.m_Index, 1);
    // The null device takes no volumes: nothing refills, the dirty flags
    // stay, and every record is the default one.
    EXPECT_FALSE(manager->IsEnabled());
    // The flag outlasts frames in which volumes are off, so the refill is still due once the
    // manager is enabled.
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
    // Nobody calls the manager directly here; the global callback has to reach it.
    GlobalCallbacks::Get().lightProbesUpdated.Invoke();
    EXPECT_TRUE(a.m_Dirty);
    EXPECT_FALSE(b.m_Dirty);

    // The manager keeps plain pointers and both volumes are locals, so leaving them registered
    // would leave dangling pointers for the next frame update.
    manager->RemoveVolume(a);
    manager->RemoveVolume(b);
    EXPECT_TRUE(manager->GetVolumes().empty());
}

// Baked probes at (8, 0, 0), (0, 8, 0), (0, 0, 8) and the origin in one
// cell; probe p's coefficient k is p + k / 100, and (with occlusion) its
// channel 1 reads 0.25 p. Inside the cell the weights are x / 8, y / 8,
// z / 8 and the rest, worked out by hand.
class LightProbeVolumeRefillTest : public LightProbeVolumeTest
{
protected:
    // Replaces the base set-up instead of calling it: these tests need a device with a listed
    // renderer id, 3D textures and float formats, or no volume would be filled. The caps are
    // complete before the device is built from them.
    void SetUp() override
    {
        m_Caps = GfxDeviceNull::GetDefaultCaps();
        m_Caps.has3DTexture = true;
        m_Caps.supportsTextureFormat[6] = true;
        m_Caps.supportsTextureFormat[20] = true;
        m_RendererDevice = std::make_unique<LPPVRendererIdDevice>(&m_Caps);
        m_RendererDevice->SetRendererId(17);
        SetGfxDevice(m_RendererDevice.get());
    }
    void TearDown() override
    {
        // The settings are unregistered before they are destroyed, and the probes they refer to go
        // after them. The base class comes last because it clears the device. A test that cleans
        // up by itself sets both pointers to null so that nothing is destroyed twice.
        if (m_Settings != nullptr)
        {
            SetGameManager(kLightmapSettings, nullptr);
            DestroySingleObject(m_Settings);
        }
        if (m_Probes != nullptr)
            DestroySingleObject(m_Probes);
        LightProbeVolumeTest::TearDown();
    }

    void InstallProbes(bool withOcclusion)
    {
        m_Probes = static_cast<LightProbes*>(
            Object::Produce(TypeOf<LightProbes>(), TypeOf<LightProbes>(), 0, kMemBaseObject, kCreateObjectDefault));
        dynamic_array<Vector3f> positions(kMemDefault);
        for (const Vector3f& p : m_Corners)
            positions.push_back(p);
        dynamic_array<LightProbeTetrahedron> cells(kMemDefault);
        LightProbeTetrahedron cell;
        for (int i = 0; i < 4; ++i)
        {
            // One tetrahedron uses all four probes. A neighbour of -1 means there is no cell
            // behind that face, so the walk has nowhere else to go.
            cell.indices[i] = i;
            cell.neighbours[i] = -1;
        }
        ASSERT_TRUE(SetInnerCellMatrix(cell, m_Corners));
        cells.push_back(cell);
        dynamic_array<SphericalHarmonicsL2> coefficients(kMemDefault);
        dynamic_array<LightProbeOcclusion> occlusion(kMemDefault);
        for (int p = 0; p < 4; ++p)
        {
            SphericalHarmonicsL2 sh;
            // The value tells which probe and which coefficient it came from: probe 2, coefficient
            // 10 reads 2.10. A mixed-up index therefore shows in the result.
            for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
                sh.sh[k] = float(p) + float(k) / 100.0f;
            coefficients.push_back(sh);
            LightProbeOcclusion o;
            for (int i = 0; i < 4; ++i)
            {
                o.lightIndices[i] = -1;
                o.occlusion[i] = 1.0f;
                o.channels[i] = -1;
            }
            // Only the first slot names a light, and its channel 1 holds 0, 0.25, 0.5 and 0.75 for
            // the four probes. The unused slots have index -1, so the other channels read 1, as do
            // all four when no occlusion is installed.
            o.lightIndices[0] = 3;
            o.occlusion[0] = 0.25f * float(p);
            o.channels[0] = 1;
            if (withOcclusion)
                occlusion.push_back(o);
        }
        ASSERT_TRUE(m_Probes->SetProbes(positions, cells, coefficients, occlusion));
        m_Settings = static_cast<LightmapSettings*>(Object::Produce(
            TypeOf<LightmapSettings>(), TypeOf<LightmapSettings>(), 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(SetGameManager(kLightmapSettings, m_Settings));
        m_Settings->m_LightProbes = m_Probes;
        // With a scale of 1 the baked coefficients reach the texels unchanged, which the expected
        // values depend on.
        m_Settings->m_GISettings.m_IndirectOutputScale = 1.0f;
    }

    // The four texels of a probe at position, as the layout stores them.
    void ExpectProbeTexels(const float* texels, uint32_t X, uint32_t Y, uint32_t x, uint32_t y, uint32_t z,
                           const Vector3f& position, bool rotated, bool withOcclusion)
    {
        // Barycentric weights of the one cell: (2, 4, 0) gives 0.25, 0.5, 0 and 0.25. They hold
        // only inside the cell, where no coordinate is negative and the sum is at most 8.
        const float w[4] = {position.x / 8, position.y / 8, position.z / 8,
                            1 - (position.x + position.y + position.z) / 8};
        float expected[4][4];
        for (int c = 0; c < 3; ++c)
        {
            auto coefficient = [&](int k) {
                float sum = 0;
                for (int p = 0; p < 4; ++p)
                    sum += w[p] * (float(p) + float(9 * c + k) / 100.0f);
                return sum;
            };
            // Each colour has nine coefficients in a row, so colour c starts at 9 * c. A texel
            // stores coefficients 3, 1, 2 and then 0 minus 6. At the origin only probe 3 counts,
            // so red reads 3.03, 3.01, 3.02 and 3.00 - 3.06 = -0.06.
            const float values[4] = {coefficient(3), coefficient(1), coefficient(2), coefficient(0) - coefficient(6)};
            for (int i = 0; i < 4; ++i)
                expected[c][i] = values[i];
        }
        float occlusion1 = 0;
        for (int p = 0; p < 4; ++p)
            occlusion1 += w[p] * 0.25f * float(p);
        const float occlusion[4] = {1, withOcclusion ? occlusion1 : 1, 1, 1};
        for (int i = 0; i < 4; ++i)
            expected[3][i] = occlusion[i];
        // A texture row holds four blocks of X texels: red, green, blue, occlusion. With X = 4 and
        // Y = 2, probe (1, 1, 1) starts its row at 16 * (1 + 2) = 48, and its blue texel is 48 + 8
        // + 1 = 57, or float 228.
        const uint32_t row = 4 * X * (y + Y * z);
        for (uint32_t t = 0; t < 4; ++t)
        {
            const float* texel = texels + size_t(row + t * X + x) * 4;
            for (int i = 0; i < 4; ++i)
            {
                // In the rotated layout each value sits one place to the right and the last wraps
                // to the front: place 0 holds expected value 3 and place 1 holds value 0.
                const float want = rotated ? expected[t][(i + 3) % 4] : expected[t][i];
                EXPECT_NEAR(texel[i], want, 1e-4f) << "probe " << x << "," << y << "," << z << " texel " << t;
            }
        }
    }

    const Vector3f m_Corners[4] = {Vector3f(8, 0, 0), Vector3f(0, 8, 0), Vector3f(0, 0, 8), Vector3f(0, 0, 0)};
    GraphicsCaps m_Caps;
    // Destroyed with the fixture, after TearDown has cleared the global device pointer.
    std::unique_ptr<LPPVRendererIdDevice> m_RendererDevice;
    LightProbes* m_Probes = nullptr;
    LightmapSettings* m_Settings = nullptr;
};

TEST_F(LightProbeVolumeRefillTest, TexelsHoldTheWalkAndInterpolationAtEveryGridPointInBothLayouts)
{
    struct Case
    {
        bool rotated;
        bool withOcclusion;
        int positionMode;
    };
    for (const Case& c : {Case{false, true, 1}, Case{true, true, 1}, Case{false, false, 0}})
    {
        InstallProbes(c.withOcclusion);
        // Turning format 6 off leaves format 20 as the float format, which is the case that stores
        // the texels rotated.
        GetGraphicsCaps().supportsTextureFormat[6] = !c.rotated;
        // A custom box rotated, scaled and moved: the grid points reach the
        // probes through the volume's matrix.
        Transform& transform = MakeObject("volume", nullptr);
        // Position, rotation and scale keep the whole box inside the probes' cell, with positive
        // coordinates and a sum below 8; outside it the expected weights would not hold.
        transform.SetPosition(Vector3f(1.5f, 1, 0.5f));
        transform.SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.3f));
        transform.SetLocalScale(Vector3f(0.5f, 1, 1));
        LightProbeVolume volume(&transform);
        volume.m_BoxMode = LightProbeVolume::kBoxCustom;
        volume.m_CustomSize = Vector3f(2, 1, 1);
        volume.m_CustomOrigin = Vector3f(0.5f, 0.25f, 0.5f);
        volume.m_ResolutionMode = 1;
        volume.m_CustomResolution[0] = 4;
        volume.m_CustomResolution[1] = 2;
        volume.m_CustomResolution[2] = 2;
        volume.m_ProbePositionMode = c.positionMode;
        // The four calls build on each other: the box, the counts, textures of that size, then the
        // texels at the grid points.
        volume.UpdateBounds();
        volume.UpdateResolution();
        volume.EnsureTextures();
        volume.FillCoefficientTexture();
        EXPECT_EQ(volume.m_LastRefillJobCount, 1u);
        Texture3D* texture = volume.GetCoefficientTexture(volume.m_CurrentTexture);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetDataWidth(), 16);
        EXPECT_EQ(texture->GetDataHeight(), 2);
        EXPECT_EQ(texture->GetDepth(), 2);
        EXPECT_EQ(texture->GetHideFlags(), 61);
        EXPECT_EQ(texture->GetName(), std::string("LPPV_SHCoefficients"));
        Vector3f center, extents;
        volume.GetGridBox(center, extents);
        Matrix4x4f localToWorld;
        ASSERT_TRUE(volume.GetLocalToWorld(localToWorld));
        const float* texels = reinterpret_cast<const float*>(texture->GetPixelData());
        for (uint32_t z = 0; z < 2; ++z)
            for (uint32_t y = 0; y < 2; ++y)
                for (uint32_t x = 0; x < 4; ++x)
                {
                    // Repeats the grid in volume space: a cell is the box length over the count,
                    // which for the two cells in y and z is just the extent. With cell-centred
                    // probes the x extent is 1 and the points lie at -0.75, -0.25, 0.25 and 0.75.
                    const Vector3f local(center.x - extents.x + (x + 0.5f) * 2 * extents.x / 4,
                                         center.y - extents.y + (y + 0.5f) * extents.y,
                                         center.z - extents.z + (z + 0.5f) * extents.z);
                    ExpectProbeTexels(texels, 4, 2, x, y, z, localToWorld.MultiplyPoint3(local), c.rotated,
                                      c.withOcclusion);
                }
        // The record names the refilled texture and the box's matrix.
        ProbeVolumeRecord record;
        volume.FillRenderData(record);
        EXPECT_EQ(record.texture, texture->GetTextureID().m_ID);
        // One over the texture width, 4 texels for each of the 4 probes in x.
        EXPECT_EQ(record.texelValue, 1.0f / 16.0f);
        EXPECT_EQ(record.perPixel, 1);
        // The record has no destructor and holds its textures by id, so the test destroys them
        // itself.
        for (int slot = 0; slot < 2; ++slot)
            if (Texture3D* made = volume.GetCoefficientTexture(slot))
                DestroySingleObject(made);
        SetGameManager(kLightmapSettings, nullptr);
        DestroySingleObject(m_Settings);
        DestroySingleObject(m_Probes);
        m_Settings = nullptr;
        m_Probes = nullptr;
    }
}

TEST_F(LightProbeVolumeRefillTest, JobsOf64TexturesInTurnRemadeOnResizeAndARefusedTextureKeepsTheDefault)
{
    InstallProbes(true);
    Transform& transform = MakeObject("volume", nullptr);
    transform.SetPosition(Vector3f(1, 1, 1));
    LightProbeVolume volume(&transform);
    volume.m_BoxMode = LightProbeVolume::kBoxCustom;
    volume.m_CustomSize = Vector3f(1, 1, 1);
    volume.m_ResolutionMode = 1;
    struct Case
    {
        uint32_t x, y, z, jobs;
    };
    // Jobs are the grid points over 64, rounded up: 1 x 5 x 13 = 65 needs a second job for one
    // point, and 8 x 8 x 8 = 512 needs 8. UpdateBounds is not called, so the box has no extent and
    // all points fall on (1, 1, 1); the job count depends on the grid alone.
    for (const Case& c : {Case{1, 1, 1, 1}, Case{4, 4, 4, 1}, Case{8, 4, 2, 1}, Case{8, 8, 1, 1}, Case{1, 5, 13, 2},
                          Case{8, 8, 8, 8}})
    {
        volume.m_CustomResolution[0] = c.x;
        volume.m_CustomResolution[1] = c.y;
        volume.m_CustomResolution[2] = c.z;
        volume.UpdateResolution();
        volume.EnsureTextures();
        volume.FillCoefficientTexture();
        EXPECT_EQ(volume.m_LastRefillJobCount, c.jobs) << c.x << "x" << c.y << "x" << c.z;
    }
    // 1 x 1 x 1 already checked above lands at the box centre: the 8^3 grid
    // replaced by 4^3 swaps both textures for 16 x 4 x 4 ones.
    const InstanceID before[2] = {volume.m_CoefficientTextures[0], volume.m_CoefficientTextures[1]};
    const int current = volume.m_CurrentTexture;
    volume.m_CustomResolution[0] = volume.m_CustomResolution[1] = volume.m_CustomResolution[2] = 4;
    volume.UpdateResolution();
    volume.EnsureTextures();
    for (int slot = 0; slot < 2; ++slot)
    {
        EXPECT_NE(volume.m_CoefficientTextures[slot], before[slot]);
        // The old texture must be gone from the registry, not just replaced in the slot, or each
        // change of resolution would leave two hidden textures behind.
        EXPECT_EQ(FindObjectInRegistry(before[slot]), nullptr);
        ASSERT_NE(volume.GetCoefficientTexture(slot), nullptr);
        EXPECT_EQ(volume.GetCoefficientTexture(slot)->GetDataWidth(), 16);
    }
    volume.FillCoefficientTexture();
    EXPECT_NE(volume.m_CurrentTexture, current);

    // The other texture loses its texels (not readable once uploaded): the
    // refill is skipped, logged once, and the current one stays.
    Texture3D* other = volume.GetCoefficientTexture(volume.m_CurrentTexture + 1);
    // Marking alone keeps the texels; the upload that follows drops them. The null check below
    // confirms it before the refill is tried.
    other->MarkNoLongerReadable();
    other->UploadTexture();
    ASSERT_EQ(other->GetPixelData(), nullptr);
    const int kept = volume.m_CurrentTexture;
    LogCapture log;
    // Two tries with one logged error show that the report is made once per volume. The slot also
    // stays, so rendering keeps the last filled texture.
    volume.FillCoefficientTexture();
    volume.FillCoefficientTexture();
    EXPECT_EQ(volume.m_CurrentTexture, kept);
    EXPECT_EQ(log.Count(LogType_Error, "Light probe proxy volume could not create its coefficient texture; it "
                                       "keeps the default probe volume."),
              1u);
    for (int slot = 0; slot < 2; ++slot)
        DestroySingleObject(volume.GetCoefficientTexture(slot));
}

TEST_F(LightProbeVolumeRefillTest, AnEnabledManagerRefillsDueVolumesAndAnswersTheirRenderers)
{
    InstallProbes(true);
    GraphicsSettings* savedSettings = GetGraphicsSettings();
    GraphicsSettings* graphics = static_cast<GraphicsSettings*>(
        Object::Produce(TypeOf<GraphicsSettings>(), TypeOf<GraphicsSettings>(), 0, kMemBaseObject,
                        kCreateObjectDefault));
    ASSERT_NE(graphics, nullptr);
    // All tiers are switched on, so the result does not depend on which one is active.
    for (int tier = 0; tier < 3; ++tier)
        graphics->GetTierSettingsWritable(tier).enableLPPV = true;
    ASSERT_TRUE(SetGameManager(kGraphicsSettingsManager, graphics));

    LightProbeVolumeManager* manager = GetLightProbeVolumeManager();
    ASSERT_NE(manager, nullptr);
    // The box runs from 0.5 to 1.5 on each axis, inside the probes' cell. Size 1 at the default
    // density 0.5 gives one probe per axis, so the whole refill is a single job.
    Transform& owner = MakeRendererObject("owner", nullptr, AABB(Vector3f(1, 1, 1), Vector3f(0.5f, 0.5f, 0.5f)));
    Transform& plain = MakeRendererObject("plain", nullptr, AABB(Vector3f(1, 1, 1), Vector3f(0.5f, 0.5f, 0.5f)));
    LightProbeVolume volume(&owner);
    manager->AddVolume(volume);
    UpdateProbeVolumesForFrame();
    EXPECT_TRUE(manager->IsEnabled());
    EXPECT_FALSE(volume.m_Dirty);
    EXPECT_EQ(volume.m_LastRefillJobCount, 1u);
    ASSERT_EQ(manager->GetRenderData().size(), 1u);
    Texture3D* texture = volume.GetCoefficientTexture(volume.m_CurrentTexture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(manager->GetRenderData()[0].texture, texture->GetTextureID().m_ID);
    EXPECT_EQ(GetProbeVolumeIndex(*owner.GetGameObject().QueryComponent<MeshRenderer>()), 0);
    // This renderer has the same usage and bounds but no volume on its object, so lying inside the
    // box is not enough.
    EXPECT_EQ(GetProbeVolumeIndex(*plain.GetGameObject().QueryComponent<MeshRenderer>()), -1);
    // Their render nodes: the owner's points at the volume, the other falls
    // back to blended probes; a camera's culling keeps a copy of the records.
    for (Transform* object : {&owner, &plain})
    {
        MeshRenderer& renderer = *object->GetGameObject().QueryComponent<MeshRenderer>();
        BaseRendererNode node{};
        BaseRenderer::FillRenderNodeCommon(renderer, 0.0f, node);
        // Runs after the common fill, whose flags it corrects: a renderer without a volume drops
        // from usage 2 to 1, and its index of -1 is stored unsigned as 0xFFFFFFFF.
        BaseRenderer::FillNodeLightProbes(renderer, node, LightProbeData());
        const uint32_t usage = (node.flags & kRendererLightProbeUsageMask) >> kRendererLightProbeUsageShift;
        EXPECT_EQ(node.lightProbeProxyVolumeIndex, object == &owner ? 0u : 0xFFFFFFFFu);
        EXPECT_EQ(usage, object == &owner ? 2u : 1u);
        ReleaseRenderNodeReferences(node);
    }
    {
        CullResults results;
        const SharedRenderData* data = results.GetSharedRenderData();
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->probeVolumes.size(), 1u);
        EXPECT_EQ(data->probeVolumes[0].texture, texture->GetTextureID().m_ID);
    }

    // An unchanged automatic volume is not refilled; the next frame's
    // records name the same texture.
    const int current = volume.m_CurrentTexture;
    // The first frame cleared the flag and neither box nor counts have changed, so the current
    // slot stays. In the every-frame mode below the refill no longer depends on the flag.
    UpdateProbeVolumesForFrame();
    EXPECT_EQ(volume.m_CurrentTexture, current);
    // Every-frame volumes refill into the other texture each frame.
    volume.m_RefreshMode = LightProbeVolume::kRefreshEveryFrame;
    UpdateProbeVolumesForFrame();
    EXPECT_NE(volume.m_CurrentTexture, current);

    // The volume leaves the manager before its textures are destroyed, so no frame update can meet
    // a half-dismantled record.
    manager->RemoveVolume(volume);
    for (int slot = 0; slot < 2; ++slot)
        if (Texture3D* made = volume.GetCoefficientTexture(slot))
            DestroySingleObject(made);
    // The saved settings are registered again before the temporary ones are destroyed, so the
    // global slot does not point at a dead object and later tests find the original tiers.
    SetGameManager(kGraphicsSettingsManager, savedSettings);
    DestroySingleObject(graphics);
}
} // namespace
