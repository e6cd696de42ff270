/*
 * Takes one shadow-casting light from culling results to a job that lists its casters and computes
 * its shadow matrices, and supplies the job split, sort keys and shader constants that go with
 * drawing them. ScheduleShadowMapJob waits for the light's caster culling, notifies listeners,
 * fills a ShadowMapJobHeader, extracts the render nodes into its queue and schedules
 * RunShadowMapJob. That job turns nodes into casters and parts, then computes the caster bounds,
 * then the matrices; each step reads what the one before wrote. The header is the shared state: it
 * carries its own copies of the settings and most light values, plus a reference on the light.
 */
#include "Runtime/GI/ShadowMapJob.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/RendererUpdateManager.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TransformState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <algorithm>
#include <cmath>

ShadowMapJobHeader::ShadowMapJobHeader(MemLabel label, SharedLightData& sourceLight, const MinMaxAABB& receivers,
                                       const ShadowCullData& cull)
    : GfxDeviceAsyncCommand::Arg(label)
    , light(&sourceLight)
    , receiverBounds(receivers)
    , cullData(cull)
    , casters(kMemTempJobAlloc)
    , parts(kMemTempJobAlloc)
    , nodeQueue(kMemTempJobAlloc)
{
    // The job still reads the near plane and the spot matrices through this pointer, so the header
    // keeps the light alive with a reference of its own, given back in the destructor.
    light->AddRef();
    for (Matrix4x4f& m : cascadeSettings.worldToShadow)
        m.SetZero();
    // These stay identity views with zero directions unless the light is a point light with at
    // least one caster; only then does CalculateShadowMapMatrices fill them.
    for (int f = 0; f < 6; ++f)
    {
        cubeFaceViews[f].SetIdentity();
        cubeFaceProjections[f].SetIdentity();
        cubeFaceDirections[f] = Vector3f(0, 0, 0);
    }
}

ShadowMapJobHeader::~ShadowMapJobHeader()
{
    light->Release();
}

// Copies the settings by value, so the header built from them does not depend on the managers
// later. Any of the three sources may be absent; its fields then keep the defaults of
// ShadowMapSettings.
ShadowMapSettings GetCurrentShadowMapSettings()
{
    ShadowMapSettings settings;
    if (const QualitySettings* quality = GetQualitySettingsPtr())
    {
        const QualitySetting& level = quality->GetCurrent();
        settings.qualityShadows = level.shadows;
        settings.shadowProjection = level.shadowProjection;
        settings.qualityCascades = level.shadowCascades;
        settings.qualityShadowDistance = level.shadowDistance;
        settings.cascade2Split = level.shadowCascade2Split;
        settings.cascade4Split = level.shadowCascade4Split;
        settings.nearPlaneOffset = level.shadowNearPlaneOffset;
        settings.qualityResolution = level.shadowResolution;
    }
    if (const GraphicsSettings* graphics = GetGraphicsSettings())
        settings.useCascadedShadowMaps = graphics->GetTierSettings().useCascadedShadowMaps;
    if (const BuildSettings* build = GetBuildSettings())
    {
        settings.hasShadows = build->GetHasShadows();
        settings.hasSoftShadows = build->GetHasSoftShadows();
    }
    return settings;
}

// Returns null, before a header is allocated, for invalid receiver bounds or when no format fits
// the device and light type. On success the caller holds a reference and has to Release it if the
// job is not scheduled.
ShadowMapJobHeader* CreateShadowMapJobHeader(SharedLightData& light, const MinMaxAABB& receivers,
                                             const ShadowCullData& cullData, const Vector2f& projectedSize,
                                             const ShadowMapSettings& settings, const GraphicsCaps& caps)
{
    if (!receivers.IsValid())
        return nullptr;
    ShadowMapFormats formats;
    if (!ChooseShadowMapFormats(caps, light.m_Type, formats))
        return nullptr;
    ShadowMapJobHeader* header = NewSharedObject<ShadowMapJobHeader>(kMemTempJobAlloc, light, receivers, cullData);
    if (header == nullptr)
        return nullptr;
    // A light resolution of -1 means the quality level decides. The shift runs the other way:
    // resolution 3 gives shift 0, resolution 0 gives shift 3, and values outside 0 to 3 are
    // clamped, so 5 also gives 0.
    const int resolution = light.m_Shadows.m_Resolution == -1 ? settings.qualityResolution : light.m_Shadows.m_Resolution;
    header->resolutionShift = std::clamp(3 - resolution, 0, 3);
    header->customResolution = light.m_Shadows.m_CustomResolution;
    header->shadowProjection = settings.shadowProjection;
    header->nearPlaneOffset = settings.nearPlaneOffset;
    header->colorFormat = formats.colorFormat;
    header->depthFormat = formats.depthFormat;
    header->isCube = formats.isCube;
    header->useCascadedShadowMaps = settings.useCascadedShadowMaps;
    header->hasShadows = settings.hasShadows;
    header->hasSoftShadows = settings.hasSoftShadows;
    header->qualityShadows = settings.qualityShadows;
    header->qualityShadowDistance = settings.qualityShadowDistance;
    header->usesReversedZ = caps.usesReversedDepth;

    const int size = CalculateShadowMapSize(caps, cullData.viewWidth, cullData.viewHeight, light.m_Type, projectedSize,
                                            header->resolutionShift, header->customResolution);
    const int cascadeCount = ChooseShadowCascadeCount(settings.useCascadedShadowMaps, settings.qualityCascades,
                                                      cullData.isOrthographic, light.m_Type);
    // Two cascades get a map half as high as it is wide: a size of 1024 becomes 1024 by 512. Other
    // counts keep it square. Width and height must be set before SetupShadowCascades, which takes
    // them as input.
    header->width = size;
    header->height = cascadeCount == 2 ? size / 2 : size;
    SetupShadowCascades(cascadeCount, cullData.nearClip, cullData.shadowDistance, settings.cascade2Split,
                        settings.cascade4Split, header->width, header->height, header->cascadeSettings);
    for (Matrix4x4f& m : header->cascadeSettings.worldToShadow)
        m.SetZero();

    // The light as the job reads it.
    header->lightType = light.m_Type;
    header->range = light.GetEffectiveRange();
    header->shadowType = light.m_Shadows.m_Type;
    header->bias = light.m_Shadows.m_Bias;
    header->normalBias = light.m_Shadows.m_NormalBias;
    header->lightPosition = light.GetPosition();
    // The three fallbacks are the unit z, x and y axes, so a degenerate light transform still
    // yields usable directions for the cascade fit.
    header->lightDirection = NormalizeSafe(light.GetDirection(), Vector3f(0, 0, 1));
    header->lightRight = NormalizeSafe(light.lightToWorld.GetAxisX(), Vector3f(1, 0, 0));
    header->lightUp = NormalizeSafe(light.lightToWorld.GetAxisY(), Vector3f(0, 1, 0));
    return header;
}

// Gathers two boxes in one pass: one around every caster that has bounds, and one around those
// that also meet the shadow cull planes. A directional light uses the second unless it is empty.
// With caster A inside the planes and B outside, the result is A's box; with both outside, it
// covers A and B. Other light types get the full box. Needs header.casters to be complete.
MinMaxAABB CalculateShadowCasterBounds(const ShadowMapJobHeader& header)
{
    MinMaxAABB all;
    MinMaxAABB inside;
    for (const ShadowCaster& caster : header.casters)
    {
        if (caster.bounds == nullptr)
            continue;
        const MinMaxAABB box(*caster.bounds);
        all.Encapsulate(box);
        if (header.lightType == kShadowLightDirectional &&
            IntersectAABBPlaneBounds(*caster.bounds, header.cullData.shadowCullPlanes, kPlaneFrustumCount))
            inside.Encapsulate(box);
    }
    return header.lightType == kShadowLightDirectional && inside.IsValid() ? inside : all;
}

void CalculateShadowMapMatrices(ShadowMapJobHeader& header)
{
    ShadowCascadeSettings& settings = header.cascadeSettings;
    // Every slot gets the unshadowed matrix first, so a header without casters, which returns just
    // below, still has defined matrices. A point light also keeps them, since its results go to
    // the cube face arrays.
    for (Matrix4x4f& m : settings.worldToShadow)
        m = GetUnshadowedShadowMatrix(header.usesReversedZ);
    header.fittedCascades = 0;
    if (header.casters.empty())
        return;
    const float nearPlane = header.light->m_Shadows.m_NearPlane;
    if (header.lightType == kShadowLightDirectional)
    {
        ShadowCascadeFitInput input;
        input.cullData = &header.cullData;
        input.shadowProjection = header.shadowProjection;
        input.lightRight = header.lightRight;
        input.lightUp = header.lightUp;
        input.lightForward = header.lightDirection;
        input.casterBounds = header.casterBounds;
        input.receiverBounds = header.receiverBounds;
        input.nearPlaneOffset = header.nearPlaneOffset;
        input.reversedDepth = header.usesReversedZ;
        header.fittedCascades = settings.columns * settings.rows;
        // Every cascade is fitted before the next two calls, because both the caster assignment
        // and the atlas matrices work from header.cascades.
        for (int k = 0; k < settings.cascadeCount; ++k)
            FitShadowCascade(input, k, settings, header.cascades[k]);
        AssignCasterCascades(header.casters.data(), int32_t(header.casters.size()), header.cascades,
                             settings.cascadeCount, header.lightRight, header.lightUp, header.lightDirection,
                             header.cullData, header.shadowProjection);
        CalculateShadowAtlasMatrices(header.cascades, header.usesReversedZ, settings);
    }
    else if (header.lightType == kShadowLightPoint)
    {
        for (int f = 0; f < 6; ++f)
        {
            CalculatePointLightFace(f, header.lightPosition, header.range, nearPlane, header.cubeFaceViews[f],
                                    header.cubeFaceProjections[f]);
            // Row 2 of a view matrix is the view's z axis in world space, and a view looks down
            // its negative z, hence the sign. An identity view has row (0, 0, 1) and so direction
            // (0, 0, -1).
            header.cubeFaceDirections[f] = -header.cubeFaceViews[f].GetRow(2).xyz();
        }
    }
    else
    {
        // Any type that is neither directional nor point is handled as a spot light, with a single
        // matrix in slot 0. The world-to-light matrix and cotangent come from the light itself,
        // not from a copy in the header.
        CalculateSpotShadowMatrices(header.light->worldToLight, header.light->spotCotangent, header.range, nearPlane,
                                    header.usesReversedZ, header.spotView, header.spotProjection,
                                    settings.worldToShadow[0]);
    }
}

// ---- draw jobs

ShadowDrawJobSplit SplitShadowDrawJobs(int32_t casterCount, int32_t deviceJobLimit, int32_t passCount)
{
    // One job per started block of 128 casters, capped by the device limit but at least one. With
    // 300 casters, (300 + 127) / 128 gives 3; with a limit of 8 and 2 passes that makes 6 jobs in
    // total. A limit of 0 gives one job per pass. Without casters or passes the default split is
    // returned.
    ShadowDrawJobSplit split;
    if (casterCount <= 0 || passCount <= 0)
        return split;
    const int32_t wanted = (casterCount + 127) / 128;
    // A device that reports no jobs still draws on the calling thread.
    split.jobsPerPass = std::max(1, std::min(deviceJobLimit, wanted));
    split.total = split.jobsPerPass * passCount;
    return split;
}

void GetShadowDrawJobChunk(int32_t casterCount, int32_t jobs, int32_t job, int32_t& first, int32_t& count)
{
    // Treating fewer than one job as one avoids a division by zero. Chunks are equal except the
    // last, which takes the remainder: 10 casters over 3 jobs give 0 to 2, 3 to 5 and 6 to 9. The
    // job index must lie between 0 and jobs - 1 for the chunks to cover the list.
    jobs = std::max(jobs, 1);
    const int32_t per = casterCount / jobs;
    first = per * job;
    count = job == jobs - 1 ? casterCount - first : per;
}

uint64_t MakeShadowDrawKey(bool twoSided, uint32_t materialSortID, uint32_t nodeValue, uint32_t subMesh,
                           bool staticBatch, uint32_t firstSubMesh, const Matrix4x4f& cullWorldToClip,
                           const Vector3f& boundsCentre)
{
    // The low 16 bits order parts that agree in everything above. Static batches use their first
    // sub-mesh there and leave the sub-mesh field 0; other parts use their depth.
    uint64_t low;
    if (staticBatch)
        low = firstSubMesh & 0xFFFFu;
    else
    {
        const Vector4f clip = cullWorldToClip.MultiplyVector4(Vector4f(boundsCentre.x, boundsCentre.y, boundsCentre.z, 1.0f));
        float depth = clip.w != 0.0f ? clip.z / clip.w : 0.0f;
        // Written as a negated comparison so that a NaN depth also becomes 0; a plain depth < 0
        // test would let it through to the integer conversion.
        if (!(depth > 0.0f))
            depth = 0.0f;
        // With depth limited to 0 to 1, the product fits 14 bits: 0.5 becomes 8191 and 1.0 becomes
        // 16383, so nearer casters get smaller values where the depth is not reversed.
        depth = std::min(depth, 1.0f);
        low = uint64_t(depth * 16383.0f) & 0x3FFFu;
    }
    // Layout from the top: bit 63 two-sided, bits 40 to 62 material, 24 to 39 node value, 16 to 23
    // sub-mesh, 0 to 15 the low part. In ascending order two-sided casters therefore come after
    // all others, and equal materials stay together. Each field is masked so that a large value
    // cannot spill into its neighbour. One-sided material 5, node value 0, sub-mesh 1 and depth
    // 0.5 give (5 << 40) | (1 << 16) | 8191.
    return (uint64_t(twoSided ? 1u : 0u) << 63) | (uint64_t(materialSortID & 0x7FFFFFu) << 40) |
           (uint64_t(nodeValue & 0xFFFFu) << 24) | (uint64_t((staticBatch ? 0u : subMesh) & 0xFFu) << 16) | low;
}

// ---- shadow constants

namespace
{
// Indices into the vectors and matrices arrays of BuiltinShaderValues. The split spheres take four
// slots, 55 to 58, so the radii follow at 59; the matrix index is that of cascade 0, with cascade
// k at 6 + k.
constexpr int kShadowVecLightSplitsNear = 53;
constexpr int kShadowVecLightSplitsFar = 54;
constexpr int kShadowVecSplitSpheres0 = 55;
constexpr int kShadowVecSplitSqRadii = 59;
constexpr int kShadowVecCascadeScales = 60;
constexpr int kShadowMatWorldToShadowFirst = 6;

// The length of the first column tells how far shadow coordinates move for one world unit along x,
// which makes it a measure of a cascade's scale.
float ShadowColumnLength(const Matrix4x4f& m)
{
    const Vector4f c = m.GetColumn(0);
    return std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z + c.w * c.w);
}
} // namespace

Vector4f CalculateShadowCascadeScales(const Matrix4x4f worldToShadow[4])
{
    // The small term on both sides prevents a division by zero; if all matrices are zero, every
    // ratio comes out as 1. Column lengths of 0.1 for cascade 0 and 0.05 for cascade 1 give a
    // scale of about 2 for cascade 1, while cascade 0 is 1 by definition.
    const float first = ShadowColumnLength(worldToShadow[0]) + 1e-6f;
    float s[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (int k = 1; k < 4; ++k)
        s[k] = first / (ShadowColumnLength(worldToShadow[k]) + 1e-6f);
    return Vector4f(s[0], s[1], s[2], s[3]);
}

void SetupShadowConstants(const Matrix4x4f worldToShadow[4], int cascadeCount, const float splitDistances[5],
                          const Vector4f splitSpheres[4], BuiltinShaderValues& builtins, ShaderKeywordSet& keywords)
{
    // Starts at cascade 1 and so writes matrix slots 7 to 9; slot 6, that of cascade 0, is not
    // touched here.
    for (int k = 1; k < 4; ++k)
        builtins.matrices[kShadowMatWorldToShadowFirst + k] = worldToShadow[k];
    // Five distances bound four cascades: cascade k runs from entry k to entry k + 1, so the near
    // and far vectors are the same list shifted by one.
    builtins.vectors[kShadowVecLightSplitsNear] =
        Vector4f(splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]);
    builtins.vectors[kShadowVecLightSplitsFar] =
        Vector4f(splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]);
    for (int k = 0; k < 4; ++k)
        builtins.vectors[kShadowVecSplitSpheres0 + k] = splitSpheres[k];
    // The w components are copied unchanged, so the spheres must arrive with w already holding
    // what this slot is meant to carry.
    builtins.vectors[kShadowVecSplitSqRadii] =
        Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w);
    builtins.vectors[kShadowVecCascadeScales] = CalculateShadowCascadeScales(worldToShadow);
    builtins.dirty = true;
    // The keyword is set or cleared explicitly in both cases, because the set passed in may still
    // carry the choice made for an earlier light.
    if (cascadeCount < 2)
        keywords.Enable(kKeywordShadowsSingleCascade);
    else
        keywords.Disable(kKeywordShadowsSingleCascade);
}

// ---- scheduling

ShaderLab::Pass* FindShadowMapCasterPass(const Shader* shader, int subShader, int& passIndex)
{
    // passIndex is 0 on each early null return, so callers have to test the returned pass, not the
    // index. Null results from a missing parsed form, a sub-shader index out of range, or a
    // sub-shader that casts no shadows.
    passIndex = 0;
    const ShaderLab::ParsedShader* form = GetRenderShaderForm(shader);
    if (form == nullptr || subShader < 0 || subShader >= form->GetSubShaderCount())
        return nullptr;
    const ShaderLab::SubShader& sub = form->GetSubShader(subShader);
    if (!sub.castsShadows)
        return nullptr;
    // The sub-shader's recorded caster pass is preferred; only when that index is out of range
    // does the general search run and write passIndex itself.
    if (sub.shadowCasterPass >= 0 && sub.shadowCasterPass < sub.GetPassCount())
    {
        passIndex = sub.shadowCasterPass;
        return sub.GetPass(sub.shadowCasterPass);
    }
    return Shader::FindShadowCasterPass(form, passIndex);
}

namespace
{
// The shader a material draws with: the render loops' description of it,
// else the record's own.
const Shader* ShadowMapMaterialShader(const SharedMaterialData* material)
{
    if (material == nullptr)
        return nullptr;
    // The record's own shader is the fallback in three cases: no describe callback is set, the
    // callback returns false, or it reports no shader.
    const RenderLoopServices& services = GetRenderLoopServices();
    RenderMaterialInfo info;
    if (services.describeMaterial != nullptr && services.describeMaterial(material, info) && info.shader != nullptr)
        return info.shader;
    return material->shader;
}
} // namespace

// Entry point of the job; userData is the header. It appends to the header's casters and parts and
// writes its matrices, so the header must stay alive and be left alone by others until the job is
// done.
void RunShadowMapJob(void* userData)
{
    ShadowMapJobHeader& header = *static_cast<ShadowMapJobHeader*>(userData);
    const Shader* replacement = static_cast<const Shader*>(header.cullData.replacementShader);
    RenderNodeQueue& queue = header.nodeQueue;
    for (size_t i = 0; i < queue.size(); ++i)
    {
        const BaseRendererNode& node = queue[i];
        // Each caster owns the half-open range firstPart to endPart in the shared parts list. If 4
        // parts exist and a node has three materials of which the second has no caster pass, the
        // range is 4 to 6.
        const int32_t firstPart = int32_t(header.parts.size());
        for (int32_t j = 0; j < node.materialCount; ++j)
        {
            const SharedMaterialData* material = node.materials != nullptr ? node.materials[j].sharedData : nullptr;
            // A replacement shader wins over every material, including an empty slot. In that case
            // the part is kept with a null material; without a replacement, an empty slot is
            // skipped.
            const Shader* shader = replacement != nullptr ? replacement : ShadowMapMaterialShader(material);
            if (shader == nullptr)
                continue;
            const ShaderLab::ParsedShader* form = GetRenderShaderForm(shader);
            const int subShader = form != nullptr ? form->activeSubShader : 0;
            int passIndex = 0;
            if (FindShadowMapCasterPass(shader, subShader, passIndex) == nullptr)
                continue;
            ShadowCasterPart part;
            const int32_t subMeshCount = node.staticBatchSubMeshCount;
            // A static batch counts from its first sub-mesh, and surplus materials repeat the last
            // one: first sub-mesh 10 with 2 sub-meshes and 3 materials gives 10, 11, 11. Other
            // nodes use the material index directly.
            part.subMeshIndex = subMeshCount > 0 ? node.staticBatchFirstSubMesh + std::min(j, subMeshCount - 1) : j;
            part.subShaderIndex = subShader;
            part.shader = shader;
            part.material = material;
            header.parts.push_back(part);
        }
        // A node without any casting material adds no caster, so caster indices can differ from
        // queue indices; nodeIndex leads back to the node.
        if (int32_t(header.parts.size()) == firstPart)
            continue;
        ShadowCaster caster;
        // Points into the queue's own node, so the queue must not be resized or reordered while
        // the casters are in use.
        caster.bounds = &node.worldBounds;
        caster.nodeIndex = int32_t(i);
        // Bit k stands for cascade k. Starting with bit 0 lets point and spot casters belong to
        // the single pass 0; only the directional path goes on to assign cascades.
        caster.cascadeMask = 1;
        caster.firstPart = firstPart;
        caster.endPart = int32_t(header.parts.size());
        header.casters.push_back(caster);
    }
    // The bounds come first because the directional fit reads header.casterBounds.
    header.casterBounds = CalculateShadowCasterBounds(header);
    CalculateShadowMapMatrices(header);
}

void NotifyShadowCasterListeners(CullResults& cullResults, const ShadowCullingRecord& record,
                                 const SharedLightData& light, const ShadowCasterSources& sources)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    CullingOutput output;
    // Buffer 0 holds the static renderers and buffer 1 the dynamic ones. A buffer without data is
    // reported with count 0, whatever its size field says.
    output.staticRenderers.indices = record.buffers[0].data;
    output.staticRenderers.count = record.buffers[0].data != nullptr ? record.buffers[0].size : 0;
    output.dynamicRenderers.indices = record.buffers[1].data;
    output.dynamicRenderers.count = record.buffers[1].data != nullptr ? record.buffers[1].size : 0;
    callbacks.afterCulling.Invoke(output);

    // What the listeners moved is brought up to date. The update writes the
    // scene's bounds, which the other lights' caster culling reads: those
    // jobs finish first.
    for (ShadowCullingRecord& other : cullResults.shadowCullingRecords)
        WaitForJobGroup(other.job);
    RendererScene& scene = GetRendererScene();
    GetRendererUpdateManager().UpdateAll(scene);

    // Collecting renderers is only worth it if some type has a listener; this return also comes
    // before the scene is locked against adding and removing.
    bool anyType = false;
    for (int type = 0; type < int(kRendererTypeCount); ++type)
        anyType |= callbacks.rendererTypeCallbacks[type].GetNumRegistered() != 0;
    if (!anyType)
        return;
    dynamic_array<BaseRenderer*> renderers(kMemTempAlloc);
    // The renderers stay in place while the callbacks run.
    scene.SetPreventAddRemoveRenderer(true);
    for (int type = 0; type < int(kRendererTypeCount); ++type)
    {
        if (callbacks.rendererTypeCallbacks[type].GetNumRegistered() == 0)
            continue;
        renderers.clear();
        for (int l = 0; l < kShadowCasterSourceCount && l < kCullingSourceCount; ++l)
        {
            const CullingIndexBuffer& buffer = record.buffers[l];
            if (sources.nodes[l] == nullptr || buffer.data == nullptr)
                continue;
            for (uint32_t i = 0; i < buffer.size; ++i)
            {
                const int32_t index = buffer.data[i];
                // Indices outside the source's node range are skipped before the node is touched;
                // nodes without a renderer or already pending removal are dropped next.
                if (index < 0 || index >= sources.counts[l])
                    continue;
                const SceneNode& node = sources.nodes[l][index];
                if (node.renderer != nullptr && (node.flags & kSceneNodePendingRemoval) == 0 &&
                    int(node.renderer->GetRendererType()) == type)
                    renderers.push_back(node.renderer);
            }
        }
        if (!renderers.empty())
            callbacks.rendererTypeCallbacks[type].Invoke(renderers.data(), int(renderers.size()),
                                                         cullResults.cameraCullingParameters, light.worldToLight);
    }
    // Pairs with the call above the loop. A return added between the two would leave the scene
    // locked.
    scene.SetPreventAddRemoveRenderer(false);
}

// Returns null when there is nothing to draw: invalid receivers, no light or shadow record, no
// usable format, or an empty node queue. Otherwise the header comes back with its job possibly
// still running, so casters and matrices may be read only after jobHandle has finished.
ShadowMapJobHeader* ScheduleShadowMapJob(CullResults& cullResults, const CulledLight& culledLight,
                                         const MinMaxAABB& receiverBounds)
{
    if (!receiverBounds.IsValid() || culledLight.light == nullptr || culledLight.shadowIndex < 0 ||
        size_t(culledLight.shadowIndex) >= cullResults.shadowCullingRecords.size())
        return nullptr;
    ShadowCullingRecord& record = cullResults.shadowCullingRecords[size_t(culledLight.shadowIndex)];
    // The culling job fills the record's index buffers, which both the notification and the
    // visible lists below read.
    WaitForJobGroup(record.job);
    NotifyShadowCasterListeners(cullResults, record, *culledLight.light, GetSceneShadowCasterSources());

    // A light with two screen rectangles takes the larger extent on each axis separately: 100 by
    // 50 and 80 by 90 give 100 by 90.
    Vector2f projected(culledLight.screenRect.width, culledLight.screenRect.height);
    if (culledLight.hasSecondRect)
        projected = Vector2f(std::max(projected.x, culledLight.secondScreenRect.width),
                             std::max(projected.y, culledLight.secondScreenRect.height));
    ShadowMapJobHeader* header = CreateShadowMapJobHeader(*culledLight.light, receiverBounds,
                                                          cullResults.shadowCullData, projected,
                                                          GetCurrentShadowMapSettings(), GetGraphicsCaps());
    if (header == nullptr)
        return nullptr;

    // Fetched anew instead of reusing the sources given to the notification, since listeners and
    // the renderer update have run in between.
    const ShadowCasterSources sources = GetSceneShadowCasterSources();
    RenderNodeVisibleList lists[kRenderNodeVisibleListCount];
    for (int l = 0; l < kRenderNodeVisibleListCount && l < kShadowCasterSourceCount; ++l)
    {
        if (sources.nodes[l] == nullptr || record.buffers[l].data == nullptr)
            continue;
        lists[l].indices = record.buffers[l].data;
        lists[l].count = int32_t(record.buffers[l].size);
        lists[l].sceneNodes = sources.nodes[l];
        if (cullResults.lodData.count > 0)
        {
            lists[l].lodData = &cullResults.lodData;
            lists[l].lodDataCount = 1;
        }
    }
    RenderNodeQueuePrepareContext* prepare = BeginPrepareRenderNodeQueue(header->nodeQueue, lists, 0);
    if (prepare == nullptr)
    {
        // From here on each failure path must release the header, which also lets go of its
        // reference on the light.
        header->Release();
        return nullptr;
    }
    EndPrepareRenderNodeQueue(prepare);
    // The node count is tested only after the prepare step has ended, as the queue is not complete
    // before that.
    if (header->nodeQueue.size() == 0)
    {
        header->Release();
        return nullptr;
    }
    // Scheduling comes last: the job works on the header and its queue, so everything it reads has
    // to be in place by now.
    ScheduleJob(header->jobHandle, &RunShadowMapJob, header);
    return header;
}
