// A shadowed light's shadow-map set-up: the header that the shadow-map job
// fills on a worker (the casters with their shadow-caster parts, the caster
// bounds, the cascades or cube faces or spot view and their matrices), the
// split of the casters into draw jobs, the sort key of a caster's draws and
// the shadow constants the lighting passes read.
#pragma once

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GI/ShadowCasterCulling.h"
#include "Runtime/GI/ShadowSettings.h"
#include "Runtime/GfxDevice/GfxDeviceAsyncCommand.h"
#include "Runtime/Threads/JobGroupHandle.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

struct BuiltinShaderValues;
class CullResults;
struct ShadowCullingRecord;
class Shader;
class SharedLightData;
class SharedMaterialData;
struct CulledLight;
struct ShaderKeywordSet;
namespace ShaderLab
{
class Pass;
}

// One drawable part of a caster: a sub-mesh drawn with a material's
// shadow-caster pass.
struct ShadowCasterPart
{
    int32_t subMeshIndex = 0;
    int32_t subShaderIndex = 0;
    const Shader* shader = nullptr;
    const SharedMaterialData* material = nullptr;
};

// Light event pass masks: cube faces +X..-Z, directional cascades, spot.
enum ShadowPassMasks : uint32_t
{
    kShadowPassMaskPointFaces = 63u,
    kShadowPassMaskCascade0 = 64u,
    kShadowPassMaskCascades = 960u,
    kShadowPassMaskSpot = 1024u
};

// Reference counted (the job and the draw jobs hold it); holds a reference
// on the light's record until it is destroyed.
class ShadowMapJobHeader : public GfxDeviceAsyncCommand::Arg
{
public:
    ShadowMapJobHeader(MemLabel label, SharedLightData& light, const MinMaxAABB& receivers,
                       const ShadowCullData& cullData);
    ~ShadowMapJobHeader() override;

    SharedLightData* light;
    MinMaxAABB receiverBounds;
    int32_t shadowProjection = 1;
    int32_t width = 0;
    int32_t height = 0;
    bool isCube = false;
    int32_t resolutionShift = 0;
    int32_t customResolution = -1;
    float nearPlaneOffset = 0.0f;
    int32_t colorFormat = kShadowFormatShadowmap;
    int32_t depthFormat = 1;
    MinMaxAABB casterBounds;
    ShadowCullData cullData;
    dynamic_array<ShadowCaster> casters;
    dynamic_array<ShadowCasterPart> parts;
    int32_t lightType = 0;
    float range = 0.0f;
    int32_t shadowType = 0;
    float bias = 0.0f;
    float normalBias = 0.0f;
    Vector3f lightPosition = Vector3f(0, 0, 0);
    Vector3f lightDirection = Vector3f(0, 0, 1);
    Vector3f lightRight = Vector3f(1, 0, 0);
    Vector3f lightUp = Vector3f(0, 1, 0);
    RenderNodeQueue nodeQueue;
    // The splits, layout, split spheres and atlas matrices.
    ShadowCascadeSettings cascadeSettings;
    JobGroupHandle jobHandle;
    ShadowCascadeInfo cascades[4];
    int32_t fittedCascades = 0;
    Matrix4x4f cubeFaceViews[6];
    Matrix4x4f cubeFaceProjections[6];
    Vector3f cubeFaceDirections[6];
    Matrix4x4f spotView = Matrix4x4f::identity;
    Matrix4x4f spotProjection = Matrix4x4f::identity;
    bool useCascadedShadowMaps = false;
    bool hasShadows = false;
    bool hasSoftShadows = false;
    bool usesReversedZ = false;
    int32_t qualityShadows = 0;
    float qualityShadowDistance = 0.0f;
};

// What the header takes from the settings when it is scheduled.
struct ShadowMapSettings
{
    int32_t qualityShadows = 2;
    int32_t shadowProjection = 1;
    int32_t qualityCascades = 1;
    float qualityShadowDistance = 20.0f;
    float cascade2Split = 1.0f / 3.0f;
    Vector3f cascade4Split = Vector3f(1.0f / 15.0f, 0.2f, 7.0f / 15.0f);
    float nearPlaneOffset = 3.0f;
    // The quality level's shadow resolution (used when the light's is -1).
    int32_t qualityResolution = 3;
    bool useCascadedShadowMaps = false;
    bool hasShadows = true;
    bool hasSoftShadows = true;
};
// The current quality, tier and build settings.
ShadowMapSettings GetCurrentShadowMapSettings();

// A header for light over receivers (none for empty receivers or a light
// without a shadow map format): its size, formats, cascade splits and light
// values, with no casters yet; released with Release. projectedSize is the
// culled light's screen rect size (viewport units).
ShadowMapJobHeader* CreateShadowMapJobHeader(SharedLightData& light, const MinMaxAABB& receivers,
                                             const ShadowCullData& cullData, const Vector2f& projectedSize,
                                             const ShadowMapSettings& settings, const GraphicsCaps& caps);

// The shadow-map job's body once the casters and their bounds are in: the
// unshadowed atlas, then a directional light's cascades with the casters'
// cascade masks and the atlas matrices, a point light's six faces, or a spot
// light's view and world-to-shadow matrix. Nothing without casters.
void CalculateShadowMapMatrices(ShadowMapJobHeader& header);
// The caster bounds of the header's casters: for a directional light the
// union of those meeting the camera's shadow culling planes (all of them
// when none does); for other lights the union of all.
MinMaxAABB CalculateShadowCasterBounds(const ShadowMapJobHeader& header);

// ---- draw jobs

// How a light's casters are split into draw jobs: jobs per pass (at least
// one, at most the device's limit, about 128 casters each) and the total
// over the passes.
struct ShadowDrawJobSplit
{
    int32_t jobsPerPass = 0;
    int32_t total = 0;
};
ShadowDrawJobSplit SplitShadowDrawJobs(int32_t casterCount, int32_t deviceJobLimit, int32_t passCount);
// Job j of jobs over casterCount casters: count / jobs each, the last one
// the remainder.
void GetShadowDrawJobChunk(int32_t casterCount, int32_t jobs, int32_t job, int32_t& first, int32_t& count);

// The 64-bit draw key of one part of a caster: two-sided, material sort id,
// the node's 16-bit value, sub-mesh, then its first sub-mesh in a static
// batch or else its depth (z / w of cullWorldToClip at the bounds centre,
// clamped to 0..1, times 16383).
uint64_t MakeShadowDrawKey(bool twoSided, uint32_t materialSortID, uint32_t nodeValue, uint32_t subMesh,
                           bool staticBatch, uint32_t firstSubMesh, const Matrix4x4f& cullWorldToClip,
                           const Vector3f& boundsCentre);

// ---- shadow constants

// (1, s1, s2, s3): how much larger cascade k's texels are than cascade 0's,
// from the lengths of the atlas matrices' first columns.
Vector4f CalculateShadowCascadeScales(const Matrix4x4f worldToShadow[4]);
// The built-in shadow constants of a rendered map: world-to-shadow of
// cascades 1 to 3 (0 is the render loop's), split near and far distances,
// split spheres and their squared radii, cascade scales; and
// "SHADOWS_SINGLE_CASCADE" exactly for fewer than two cascades.
void SetupShadowConstants(const Matrix4x4f worldToShadow[4], int cascadeCount, const float splitDistances[5],
                          const Vector4f splitSpheres[4], BuiltinShaderValues& builtins, ShaderKeywordSet& keywords);

// ---- scheduling

// Tells the culling listeners about the light's culled casters (the static
// and dynamic lists), brings the renderers they moved up to date (after every
// light's caster culling) and hands each renderer type's callbacks that
// type's casters among sources with the camera's culling parameters and the
// light's world-to-light matrix.
void NotifyShadowCasterListeners(CullResults& cullResults, const ShadowCullingRecord& record,
                                 const SharedLightData& light, const ShadowCasterSources& sources);

// The light's shadow-map job for receivers: waits for the light's caster
// culling, prepares the render nodes of its casters and schedules
// RunShadowMapJob on header->jobHandle. None for empty receivers, a light
// without caster culling or casters, or no shadow-map format.
ShadowMapJobHeader* ScheduleShadowMapJob(CullResults& cullResults, const CulledLight& culledLight,
                                         const MinMaxAABB& receiverBounds);
// The job body: each node's parts from its materials' shadow-caster passes
// (of the camera's replacement shader when it has one), one caster per node
// with parts, the caster bounds and CalculateShadowMapMatrices.
void RunShadowMapJob(void* header);
// The shadow-caster pass of a shader's sub-shader (its runtime form through
// the render loops' services): null when the sub-shader casts no shadows.
ShaderLab::Pass* FindShadowMapCasterPass(const Shader* shader, int subShader, int& passIndex);
