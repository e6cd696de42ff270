// Light-probe proxy volumes: a box of regularly spaced probe points that a
// group of renderers reads per pixel instead of one blended probe each.
// `LightProbeVolume` is the record a volume component registers with the
// global `LightProbeVolumeManager`; no component type makes one in this
// engine, so the list stays empty unless a caller (a test, a later
// component) registers records. Main thread only.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Camera/LightProbeSampling.h"
#include "Runtime/Camera/ShaderStateTrackers.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>
#include <vector>

class Texture3D;
class Transform;
class BaseRenderer;

class LightProbeVolume
{
public:
    enum BoxMode : int32_t
    {
        kBoxAutomaticLocal = 0,
        kBoxAutomaticWorld = 1,
        kBoxCustom = 2,
    };
    enum RefreshMode : int32_t
    {
        kRefreshAutomatic = 0,
        kRefreshEveryFrame = 1,
        kRefreshViaScripting = 2,
    };

    // The transform of the volume's game object; it must outlive the record.
    explicit LightProbeVolume(Transform* transform);

    // The resolved box (local or world per box mode, half sizes as extents)
    // from the renderers below the volume or the custom size, carried into
    // world space; in refresh mode 0 a changed world box sets the dirty flag.
    void UpdateBounds();
    // The probe counts per axis (1..32) from the density or the custom
    // counts; in refresh mode 0 a change sets the dirty flag.
    void UpdateResolution();
    // The box the probe grid spans: in corner mode each extent widened by
    // n / (n - 1) so that the outermost probes lie on the box faces.
    void GetGridBox(Vector3f& center, Vector3f& extents) const;
    // Box modes 0 and 2: the transform's matrix (mode 2 with the custom
    // origin's translation on the right) and true; mode 1: identity, false.
    bool GetLocalToWorld(Matrix4x4f& out) const;
    Matrix4x4f GetWorldToVolume() const;
    // The per-frame record; the default one while no coefficient texture
    // resolves.
    void FillRenderData(ProbeVolumeRecord& out) const;

    // Both coefficient textures at 4X x Y x Z, remade when the resolution
    // changed or the object is gone.
    void EnsureTextures();
    // A hidden "LPPV_SHCoefficients" texture of four floats a texel for the
    // current resolution, bilinear, clamped and readable; null when the
    // texture layer refuses the size (it logs why).
    Texture3D* CreateCoefficientTexture(const char* name) const;
    // Switches to the other texture and fills it with the baked probes at
    // every grid point, 64 probes a worker job; waits for the jobs. A
    // texture without texel storage is not filled (logged once a volume)
    // and the current texture stays.
    void FillCoefficientTexture();
    // Sends the current texture's texels to the device, no mip levels.
    void UploadCurrentTexture();
    Texture3D* GetCoefficientTexture(int slot) const;

    Transform* GetTransform() const { return m_Transform; }

    // Settings a volume component would own.
    int32_t m_BoxMode = kBoxAutomaticLocal;
    int32_t m_ResolutionMode = 0;
    int32_t m_RefreshMode = kRefreshAutomatic;
    uint32_t m_CustomResolution[3] = {4, 4, 4};
    float m_ProbeDensity = 0.5f;
    Vector3f m_CustomSize = Vector3f(1, 1, 1);
    Vector3f m_CustomOrigin = Vector3f(0, 0, 0);
    // 0: probes on the cell corners; other values: at the cell centres.
    int32_t m_ProbePositionMode = 1;

    // Resolved state the manager keeps.
    Vector3f m_BoxCenter = Vector3f(0, 0, 0);
    Vector3f m_BoxExtents = Vector3f(0, 0, 0);
    Vector3f m_LastWorldCenter = Vector3f(0, 0, 0);
    Vector3f m_LastWorldExtents = Vector3f(0, 0, 0);
    uint32_t m_Resolution[3] = {1, 1, 1};
    int16_t m_Index = 0;
    bool m_Dirty = true;
    InstanceID m_CoefficientTextures[2] = {InstanceID(), InstanceID()};
    int32_t m_CurrentTexture = 0;
    // The number of worker jobs the last refill ran (0 before any).
    uint32_t m_LastRefillJobCount = 0;

private:
    void ComputeCustomSizeFromRenderers();

    Transform* m_Transform;
    bool m_ReportedMissingStorage = false;
};

// One grid point of a refill: its world position and the texel indices of
// its red, green, blue and occlusion values.
struct ProbeTexelTarget
{
    Vector3f position;
    uint32_t texels[4];
};

// One worker job of a refill: up to 64 grid points, the probe data copied
// for the job, the walk's starting cell and the texel storage (four floats
// a texel) it writes.
struct LightProbeVolumeJobChunk
{
    LightProbeContext context;
    int32_t startCell = -1;
    std::vector<ProbeTexelTarget> targets;
    float* texels = nullptr;
    // Without four-float support every texel's values move one place right.
    bool rotated = false;
};
void FillProbeTexelsJob(void* chunks, uint32_t index);

// The probe count of one axis from its size and the (clamped) density: the
// nearest power of two (ties to the larger), 1..32. A non-finite size counts
// as 0.
uint32_t ComputeLightProbeVolumeAxisCount(float size, float density);

// Renderer ids 2, 13, 14, 16, 17, 18 and 21 with 3D textures and four-float
// texture formats (6 or 20). Our OpenGL ES device (11) is not among them.
bool IsLightProbeVolumeSupported();

class LightProbeVolumeManager
{
public:
    LightProbeVolumeManager();

    // Registration of a volume record (appended, in order) and its removal.
    void AddVolume(LightProbeVolume& volume);
    void RemoveVolume(LightProbeVolume& volume);
    const dynamic_array<LightProbeVolume*>& GetVolumes() const { return m_Volumes; }

    // Once per frame before culling: the enabled flag for the frame, then
    // every volume's box and resolution and its render record. With no
    // volumes nothing happens, not even the enabled flag.
    void Update();
    void UpdateVolume(LightProbeVolume& volume, int index);
    // Baked probes changed: volumes of refresh mode 0 refill.
    void OnLightProbesUpdated();

    bool IsEnabled() const { return m_Enabled; }
    const dynamic_array<ProbeVolumeRecord>& GetRenderData() const { return m_RenderData; }

    // The volume index of a renderer, or -1: the manager must be enabled, the
    // renderer's light-probe usage 2 and its game object (else the game
    // object its volume override names) must carry a registered volume.
    int GetVolumeIndex(const BaseRenderer& renderer) const;

private:
    int FindVolumeOfGameObject(InstanceID gameObject) const;

    dynamic_array<LightProbeVolume*> m_Volumes;
    dynamic_array<ProbeVolumeRecord> m_RenderData;
    bool m_Enabled = false;
};

// The global manager, made and destroyed by the render settings' class
// callbacks (each does nothing when already done); null outside.
void CreateLightProbeVolumeManager();
void DestroyLightProbeVolumeManager();
LightProbeVolumeManager* GetLightProbeVolumeManager();
