/*
 * Finds the renderers that can throw shadows into the camera's view.
 * CalculateShadowCasterCullPlanes opens the camera frustum towards the light, and
 * SetupLightShadowCulling stores those planes in a light's own parameters. CullShadowCasterLights
 * then starts parallel range jobs for a light, and a final step packs their results into its
 * record. AssignCasterCascades uses the same plane routine to sort casters into cascades. Running
 * jobs point into the records of CullResults and into the source lists, so neither may move until
 * they finish.
 */
#include "Runtime/GI/ShadowCasterCulling.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/Threads/JobSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
// Camera planes in the order left, right, bottom, top, near, far, and the
// clip-space direction of each.
const Vector3f kCasterPlaneDirections[6] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0), Vector3f(0, -1, 0),
                                            Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1)};
const uint8_t kNoShadowCasterPlaneSkipped[6] = {0, 0, 0, 0, 0, 0};
// The side planes going round the frustum: left, bottom, right, top.
const int kCasterSideCycle[4] = {kPlaneFrustumLeft, kPlaneFrustumBottom, kPlaneFrustumRight, kPlaneFrustumTop};

// Shared inputs for the silhouette edges of one CalculateShadowCasterCullPlanes call. planes and
// out point at arrays owned by that call or its caller, and count is also advanced by the loop
// that writes the camera planes.
struct CasterPlaneBuilder
{
    bool isOrthographic;
    const Plane* planes;
    const Matrix4x4f* clipToWorld;
    Vector3f cameraPosition;
    bool directional;
    // The direction the light travels when directional, otherwise the light's position.
    Vector3f lightVector;
    float nearFraction;
    float farFraction;
    Plane* out;
    int count;

    // Takes a clip-space point to the world, then slides it along the ray from a perspective
    // camera: with farFraction 0.25, a far corner 1000 units away ends up 250 away.
    Vector3f EdgePoint(const Vector3f& clip) const
    {
        const Vector4f h = clipToWorld->MultiplyVector4(Vector4f(clip.x, clip.y, clip.z, 1.0f));
        Vector3f p = std::fabs(h.w) <= 1e-7f ? Vector3f(0, 0, 0) : Vector3f(h.x / h.w, h.y / h.w, h.z / h.w);
        if (!isOrthographic)
            p = cameraPosition + (p - cameraPosition) * (clip.z < 0.0f ? nearFraction : farFraction);
        return p;
    }

    // The plane through the edge between planes a and b, running along c.
    void AddSilhouetteEdgePlane(int a, int b, const Vector3f& c)
    {
        if (count >= kMaxShadowCasterCullPlanes)
            return;
        // The two directions add up to the middle of their shared edge on the clip cube: left (-1,
        // 0, 0) and bottom (0, -1, 0) give (-1, -1, 0). Stepping by c either way reaches its
        // corners, here (-1, -1, -1) and (-1, -1, 1) for the far direction.
        const Vector3f middle = kCasterPlaneDirections[a] + kCasterPlaneDirections[b];
        const Vector3f end1 = EdgePoint(middle - c);
        const Vector3f end2 = EdgePoint(middle + c);
        Vector3f n;
        if (directional)
        {
            const Vector3f edge = end2 - end1;
            const float length = Magnitude(edge);
            // A collapsed edge becomes a zero vector, which makes the cross product zero and drops
            // the plane below.
            const Vector3f e = length < 1e-5f ? Vector3f(0, 0, 0) : edge / length;
            n = Cross(e, lightVector);
            if (Magnitude(n) < 0.001f)
                return;
        }
        else
        {
            n = Cross(end2 - end1, lightVector - end1);
            if (Magnitude(n) < 1e-5f)
                return;
        }
        n = Normalize(n);
        // Camera normals point inwards, so agreeing with their sum keeps the frustum on the
        // positive side.
        if (Dot(n, planes[a].normal + planes[b].normal) < 0.0f)
            n = -n;
        out[count++] = Plane(n, -Dot(n, end1));
    }
};
} // namespace

// Returns how many planes it wrote: first the camera planes that still bound the casters, then
// planes through silhouette edges. An orthographic view lit straight along its viewing direction
// keeps just the far plane and gains four from the far end's edges, five in all, open towards the
// light.
int CalculateShadowCasterCullPlanes(bool isOrthographic, const Plane cameraPlanes[6], const Matrix4x4f& clipToWorld,
                                    const Vector3f& cameraPosition, int lightType, const Vector3f& lightVector,
                                    Plane outPlanes[kMaxShadowCasterCullPlanes], const uint8_t skipMask[6],
                                    float nearFraction, float farFraction)
{
    const bool directional = lightType == kShadowLightDirectional;
    bool facing[6];
    bool usable[6];
    Plane planes[6];
    CasterPlaneBuilder builder{isOrthographic, planes, &clipToWorld, cameraPosition, directional, lightVector,
                               nearFraction, farFraction, outPlanes, 0};
    for (int i = 0; i < 6; ++i)
    {
        planes[i] = cameraPlanes[i];
        bool candidate;
        if (directional)
        {
            // Light leaves the frustum through a plane whose inward normal opposes it, and casters
            // must still be inside that one. A plane where light enters is dropped, since a caster
            // may stand before it.
            facing[i] = Dot(planes[i].normal, lightVector) < 0.0f;
            usable[i] = true;
            candidate = facing[i];
        }
        else
        {
            const float s = planes[i].distance + Dot(planes[i].normal, lightVector);
            // A light clearly behind the plane may have casters there too, so the plane goes.
            // Fewer planes keep more casters, not fewer.
            if (s <= -0.01f)
            {
                facing[i] = false;
                usable[i] = false;
                candidate = false;
            }
            else
            {
                // Between -0.01 and 0.01 the plane is kept but takes no part in edges. At s =
                // -0.005 its distance grows by 0.005, which puts the light right on it.
                facing[i] = true;
                usable[i] = s >= 0.01f;
                candidate = true;
                // Just outside: through the light instead.
                if (s < 0.0f)
                    planes[i].distance -= s;
            }
        }
        if (candidate && skipMask[i] == 0 && builder.count < kMaxShadowCasterCullPlanes)
            outPlanes[builder.count++] = planes[i];
    }
    // The side edges, from the near to the far end.
    for (int k = 0; k < 4; ++k)
    {
        const int a = kCasterSideCycle[k];
        const int b = kCasterSideCycle[(k + 1) % 4];
        // An edge lies on the silhouette when one neighbour is kept and the other dropped.
        if (skipMask[a] == 0 && facing[a] != facing[b] && usable[a] && usable[b])
            builder.AddSilhouetteEdgePlane(a, b, kCasterPlaneDirections[kPlaneFrustumFar]);
    }
    // The edges of the near and far ends, each running towards the next side.
    for (int a : {int(kPlaneFrustumNear), int(kPlaneFrustumFar)})
    {
        if (skipMask[a] != 0)
            continue;
        for (int k = 0; k < 4; ++k)
        {
            // The edge runs along the next side's direction: near with left follows bottom, so its
            // ends are the corners (-1, 1, -1) and (-1, -1, -1).
            const int b = kCasterSideCycle[k];
            if (facing[a] != facing[b] && usable[a] && usable[b])
                builder.AddSilhouetteEdgePlane(a, b, kCasterPlaneDirections[kCasterSideCycle[(k + 1) % 4]]);
        }
    }
    return builder.count;
}

bool ExcludesLightmappedCasters(const SharedLightData& light, bool shadowMaskMode)
{
    if (shadowMaskMode && light.m_BakingOutput.occlusionMaskChannel != -1)
        return true;
    return GetLightBakeMode(light) != 0;
}

// Measures how far along L a cylinder of radius R around the ray from c stays in touch with the
// frustum: the distance to the first plane it leaves through, plus a share of R for the slant.
// Without such a plane ahead the result is 0.
float CalculateCasterExtrusion(float R, const Vector3f& L, const Vector3f& c, const Plane planes[6])
{
    float best = 0.0f;
    int bestPlane = -1;
    for (int i = 0; i < 6; ++i)
    {
        const float along = Dot(planes[i].normal, L);
        if (!(along < 0.0f) || std::fabs(along) <= 1e-6f)
            continue;
        const float t = planes[i].GetDistanceToPoint(c) / -along;
        if (t > 0.0f && (bestPlane < 0 || t < best))
        {
            best = t;
            bestPlane = i;
        }
    }
    if (bestPlane < 0)
        return 0.0f;
    // The sine of the ray's angle to the plane; rounding may push it past 1.
    const float s = std::min(std::fabs(planes[bestPlane].GetDistanceToPoint(c)) / (best + 1e-4f), 0.9999f);
    // The fraction is the tangent of the angle. For a plane 10 away met at 45 degrees, best is
    // about 14.14 and the tangent about 1, so the result is about 14.14 + R. The small terms keep
    // both divisors off zero.
    return best + R / (s / std::sqrt(1.0f - s * s) + 1e-4f);
}

bool CapsuleInsideSphere(const Vector3f& p0, const Vector3f& p1, float R, const Vector3f& q, float r)
{
    const float r2 = r * r;
    return r2 > R * R + SqrMagnitude(q - p0) && r2 > R * R + SqrMagnitude(q - p1);
}

namespace
{
// reach is the box's half size along the normal. With normal (0, 1, 0), extent (1, 1, 1) and the
// centre 3 behind, -3 + 1 is below zero, so the box is outside.
bool AABBOutsideCasterPlane(const AABB& box, const Plane& plane)
{
    const Vector3f& e = box.GetExtent();
    const float reach = std::fabs(plane.normal.x) * e.x + std::fabs(plane.normal.y) * e.y +
                        std::fabs(plane.normal.z) * e.z;
    return plane.GetDistanceToPoint(box.GetCenter()) + reach < 0.0f;
}
} // namespace

// Sets one bit per cascade a caster may shadow. Stable fit starts from no bits and adds them by a
// sphere test, other fits start from the valid cascades, and the planes can then only take bits
// away.
void AssignCasterCascades(ShadowCaster* casters, int32_t casterCount, const ShadowCascadeInfo* cascades,
                          int cascadeCount, const Vector3f& lightRight, const Vector3f& lightUp,
                          const Vector3f& lightForward, const ShadowCullData& cullData, int shadowProjection)
{
    const bool stable = shadowProjection == 1;
    // Here cascadeMask keeps whatever the caller put there.
    if (cascadeCount <= 1 && !stable)
        return;
    cascadeCount = std::clamp(cascadeCount, 1, 4);
    Vector4f lightSpheres[4];
    Plane cascadePlanes[4][kMaxShadowCasterCullPlanes];
    int cascadePlaneCounts[4] = {0, 0, 0, 0};
    int all = 0;
    for (int k = 0; k < cascadeCount; ++k)
    {
        const ShadowCascadeInfo& cascade = cascades[k];
        // Its sphere stays unset, which is why the loops below check valid again before they read
        // it.
        if (!cascade.valid)
            continue;
        all |= 1 << k;
        const Vector3f& centre = cascade.splitSphereCenter;
        lightSpheres[k] = Vector4f(Dot(centre, lightRight), Dot(centre, lightUp), Dot(centre, lightForward),
                                   cascade.splitSphereRadius);
        if (cascadeCount > 1)
        {
            Plane planes[6];
            std::copy(cullData.cameraPlanes, cullData.cameraPlanes + 6, planes);
            planes[kPlaneFrustumNear].distance += cascade.splitNear - cullData.nearClip;
            // The far plane faces back to the camera, so a smaller distance pulls it nearer: a
            // split at 30 with a shadow distance of 100 adds -70.
            planes[kPlaneFrustumFar].distance += cascade.splitFar - cullData.shadowDistance;
            // With four cascades, k = 0 gives {1, 1, 1, 1, 1, 0}. Sides skipped here still form
            // silhouette edges with the ends that stay.
            const uint8_t skip[6] = {1, 1, 1, 1, uint8_t(k == 0 ? 1 : 0), uint8_t(k == cascadeCount - 1 ? 1 : 0)};
            const float nearFraction = cullData.projectionNear > 0.0f ? cascade.splitNear / cullData.projectionNear : 1.0f;
            // EdgePoint uses this to move far corners to the split: 50 out of 200 gives 0.25. A
            // distance of zero or less falls back to 1 rather than dividing by it.
            const float farFraction = cullData.projectionFar > 0.0f ? cascade.splitFar / cullData.projectionFar : 1.0f;
            cascadePlaneCounts[k] = CalculateShadowCasterCullPlanes(
                cullData.isOrthographic, planes, cullData.clipToWorld, cullData.cameraPosition, kShadowLightDirectional,
                lightForward, cascadePlanes[k], skip, nearFraction, farFraction);
        }
    }
    for (int32_t i = 0; i < casterCount; ++i)
    {
        ShadowCaster& caster = casters[i];
        int mask = all;
        if (caster.bounds == nullptr)
        {
            caster.cascadeMask = mask;
            continue;
        }
        const AABB& bounds = *caster.bounds;
        if (stable)
        {
            mask = 0;
            const float R = Magnitude(bounds.GetExtent());
            const Vector3f& c = bounds.GetCenter();
            const float t = CalculateCasterExtrusion(R, lightForward, c, cullData.cameraPlanes);
            const Vector3f end = c + lightForward * t;
            for (int k = 0; k < cascadeCount; ++k)
            {
                if (!cascades[k].valid)
                    continue;
                const Vector4f& sphere = lightSpheres[k];
                const float dx = Dot(lightRight, c) - sphere.x;
                const float dy = Dot(lightUp, c) - sphere.y;
                const float rr = (R + sphere.w) * (R + sphere.w);
                const float across = dx * dx + dy * dy;
                // The swept sphere must pass within the summed radii and not start beyond the
                // cascade's sphere. With R 1, radius 4, dx 3 and dy 0, rr is 25 and across 9, so
                // the centre may lie up to 4 past sphere.z. The first test also keeps the square
                // root's argument from going negative.
                if (across <= rr && Dot(lightForward, c) <= sphere.z + std::sqrt(rr - across))
                {
                    mask |= 1 << k;
                    // Later cascades are not tried after this, so their bits stay clear.
                    if (CapsuleInsideSphere(c, end, R, cascades[k].splitSphereCenter, cascades[k].splitSphereRadius))
                        break;
                }
            }
        }
        if (cascadeCount > 1)
            for (int k = 0; k < cascadeCount; ++k)
            {
                if (!cascades[k].valid || (mask & (1 << k)) == 0)
                    continue;
                for (int p = 0; p < cascadePlaneCounts[k]; ++p)
                    if (AABBOutsideCasterPlane(bounds, cascadePlanes[k][p]))
                    {
                        mask &= ~(1 << k);
                        break;
                    }
            }
        caster.cascadeMask = mask;
    }
}

// ---- the caster culling jobs

namespace
{
// One slice of a source list, and of that list's index buffer at the same offset, so parallel
// slices write to separate places. kept and bounds are the slice's results for the combine step.
struct CasterCullRange
{
    int32_t list;
    int32_t start;
    int32_t count;
    int32_t kept;
    MinMaxAABB bounds;
};

// One light's culling: its ranges over every list, freed by the combine.
struct CasterCullJob
{
    const SceneCullingParameters* parameters;
    ShadowCasterCullParameters filter;
    // Lives in the job because filter.lightCullingPlanes points at it for spot lights.
    Plane spotPlanes[kPlaneFrustumCount];
    int32_t lightType;
    ShadowCasterSources sources;
    ShadowCullingRecord* record;
    int32_t rangeCount;
    CasterCullRange ranges[kShadowCasterSourceCount * kMaxJobRanges];
};

void CullShadowCasterRangeJob(void* userData, uint32_t index)
{
    CasterCullJob& job = *static_cast<CasterCullJob*>(userData);
    CasterCullRange& range = job.ranges[index];
    const SceneNode* nodes = job.sources.nodes[range.list];
    const AABB* bounds = job.sources.bounds[range.list];
    CullingIndexBuffer& buffer = job.record->buffers[range.list];
    IndexList list(buffer.data + range.start, 0, range.count);
    // Planes first, then visibility and layer distances, then the caster rules.
    CullNodeRangeByPlanes(*job.parameters, bounds, range.start, range.start + range.count, list);
    FilterVisibleAndNear(*job.parameters, nodes, bounds, list, false);
    if (job.lightType == kShadowLightSpot)
        FilterShadowCastersInSpotFrustum(job.filter, nodes, bounds, list);
    else if (job.lightType == kShadowLightPoint)
        FilterShadowCastersInSphere(job.filter, nodes, bounds, list);
    else if (job.lightType == kShadowLightDirectional)
        FilterShadowCasters(job.filter, nodes, bounds, list);
    else
        list.size = 0;
    range.kept = list.size;
    range.bounds = ComputeNodeListBounds(bounds, list);
}

void CombineShadowCasterRanges(void* userData)
{
    CasterCullJob* job = static_cast<CasterCullJob*>(userData);
    ShadowCullingRecord& record = *job->record;
    MinMaxAABB merged;
    int32_t sizes[kShadowCasterSourceCount] = {};
    for (int32_t r = 0; r < job->rangeCount; ++r)
    {
        const CasterCullRange& range = job->ranges[r];
        CullingIndexBuffer& buffer = record.buffers[range.list];
        // Ranges of a list come in order: move each behind the previous.
        if (sizes[range.list] != range.start)
            std::memmove(buffer.data + sizes[range.list], buffer.data + range.start,
                         size_t(range.kept) * sizeof(int32_t));
        // With ranges at 0 and 100 keeping 30 and 20, the second moves from 100 to 30 and the size
        // ends at 50.
        sizes[range.list] += range.kept;
        if (range.kept > 0)
            merged.Encapsulate(range.bounds);
    }
    for (int l = 0; l < kShadowCasterSourceCount; ++l)
        record.buffers[l].size = uint32_t(sizes[l]);
    record.casterBounds = merged;
    job->~CasterCullJob();
    MemoryFree(job, kMemTempJobAlloc);
}
} // namespace

ShadowCasterSources GetSceneShadowCasterSources()
{
    ShadowCasterSources sources;
    RendererScene* scene = GetRendererScenePtr();
    if (scene == nullptr)
        return sources;
    sources.nodes[0] = scene->GetStaticNodes();
    sources.bounds[0] = scene->GetStaticBounds();
    sources.counts[0] = int32_t(scene->GetStaticObjectCount());
    sources.nodes[1] = scene->GetDynamicNodes();
    sources.bounds[1] = scene->GetDynamicBounds();
    sources.counts[1] = int32_t(scene->GetDynamicObjectCount());
    sources.nodes[2] = scene->GetIntermediateNodes();
    sources.bounds[2] = scene->GetIntermediateBounds();
    sources.counts[2] = int32_t(scene->GetIntermediateCount());
    return sources;
}

// The planes copied from scene are replaced by the light's own, which let in casters outside the
// view whose shadows fall into it. The copy has to come first, or it would undo the rest.
void SetupLightShadowCulling(const SharedLightData& light, const ShadowCullData& cullData,
                             const SceneCullingParameters& scene, SceneCullingParameters& out)
{
    out = scene;
    const bool directional = light.m_Type == kShadowLightDirectional;
    const Vector3f lightVector = directional ? NormalizeSafe(light.GetDirection()) : light.GetPosition();
    Plane planes[kMaxShadowCasterCullPlanes];
    const int count = CalculateShadowCasterCullPlanes(cullData.isOrthographic, cullData.cameraPlanes,
                                                      cullData.clipToWorld, cullData.cameraPosition, light.m_Type,
                                                      lightVector, planes, kNoShadowCasterPlaneSkipped, 1.0f,
                                                      cullData.shadowDistanceFraction);
    out.cullingPlaneCount = count;
    for (int i = 0; i < count; ++i)
        out.cullingPlanes[i] = planes[i];
    out.cullingMask = cullData.cullingMask;
    out.lodParameters.cameraPosition = cullData.cameraPosition;
}

// Handles lights whose shadowIndex is from first up to but not including end, and returns while
// jobs may still run; record.job is the handle to wait on.
void CullShadowCasterLights(int32_t first, int32_t end, const ShadowCasterSources& sources, CullResults& results)
{
    if (first >= end || results.renderingPath == 0)
        return;
    bool anyNodes = false;
    for (int l = 0; l < kShadowCasterSourceCount; ++l)
        anyNodes |= sources.counts[l] > 0 && sources.nodes[l] != nullptr && sources.bounds[l] != nullptr;
    if (!anyNodes)
        return;
    dynamic_array<ShadowCullingRecord>& records = results.shadowCullingRecords;
    // Growing past the reserved capacity would move records that running
    // jobs write.
    const int32_t capacity = int32_t(records.capacity());
    if (end > capacity)
        end = capacity;
    if (int32_t(records.size()) < end)
        records.resize_initialized(size_t(end));
    const CulledLightList& lights = results.visibleLights;
    const bool shadowMaskMode = results.lightmapFlag != 0;
    for (size_t i = 0; i < lights.lights.size(); ++i)
    {
        const CulledLight& culled = lights.lights[i];
        if (culled.shadowIndex < first || culled.shadowIndex >= end || culled.light == nullptr)
            continue;
        const SharedLightData& light = *culled.light;
        ShadowCullingRecord& record = records[size_t(culled.shadowIndex)];
        record.lightIndex = int32_t(i);
        record.casterBounds = MinMaxAABB();
        SetupLightShadowCulling(light, results.shadowCullData, results.sceneCullingParameters,
                                record.cullingParameters);

        void* memory = MemoryAllocate(sizeof(CasterCullJob), 16, kMemTempJobAlloc, 0, __FILE__, __LINE__);
        if (memory == nullptr)
            continue;
        CasterCullJob* job = new (memory) CasterCullJob();
        job->parameters = &record.cullingParameters;
        job->filter.shadowCullData = &results.shadowCullData;
        job->filter.excludeLightmappedShadowCasters = ExcludesLightmappedCasters(light, shadowMaskMode);
        job->filter.lightCullingMask = results.shadowCullData.cullingMask & light.m_CullingMask;
        job->filter.lightBoundingSphere = Sphere(light.GetPosition(), light.m_Range);
        job->lightType = light.m_Type;
        if (light.m_Type == kShadowLightSpot)
        {
            Matrix4x4f projection, flip;
            projection.SetPerspectiveCotan(light.spotCotangent, 0.0001f, light.m_Range);
            // The projection looks down -z and the light's space along +z, so z is turned round
            // before projecting.
            flip.SetScale(Vector3f(1, 1, -1));
            job->filter.spotProjectionWorldToLight = projection * flip * light.worldToLight;
            ExtractProjectionPlanes(job->filter.spotProjectionWorldToLight, job->spotPlanes);
            job->filter.lightCullingPlanes = job->spotPlanes;
            job->filter.lightCullingPlaneCount = kPlaneFrustumCount;
        }
        job->sources = sources;
        job->record = &record;
        job->rangeCount = 0;
        for (int l = 0; l < kShadowCasterSourceCount; ++l)
        {
            const int32_t count = sources.nodes[l] != nullptr && sources.bounds[l] != nullptr ? sources.counts[l] : 0;
            if (count <= 0 || !AllocateCullingIndexBuffer(record.buffers[l], uint32_t(count)))
                continue;
            JobRange split[kMaxJobRanges];
            // Ranges are added in rising order within each list, which the packing in the combine
            // step relies on.
            const int32_t n = SplitJobRanges(split, count, kShadowCasterCullMinimumPerJob);
            for (int32_t r = 0; r < n; ++r)
                job->ranges[job->rangeCount++] = CasterCullRange{l, split[r].start, split[r].count, 0, MinMaxAABB()};
        }
        // No combine step will run to free the job, so it is freed here and the handle reset.
        if (job->rangeCount == 0)
        {
            job->~CasterCullJob();
            MemoryFree(job, kMemTempJobAlloc);
            record.job = JobGroupHandle();
            continue;
        }
        // From here the combine step owns the job and may already have freed it, so it must not be
        // touched again.
        ScheduleParallelJob(record.job, &CullShadowCasterRangeJob, job, job->rangeCount, &CombineShadowCasterRanges);
    }
}
