/*
 * Turns the scene's lights into one camera's list of culled lights, partly on the calling thread
 * and partly in jobs. CullLights gathers spot and point light records into one LightCullBlock,
 * appends the directional lights to the result at once and lets registered callbacks add lights of
 * their own. Jobs then test the gathered spheres against the culling planes and compute screen
 * rectangles, a combine step packs their lists, and a last job appends the local lights, gives out
 * shadow indices and frees the block. The block holds a reference on each gathered record, so
 * lights can change meanwhile.
 */
#include "Runtime/GI/LightCulling.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/GI/Light.h"
#include "Runtime/GI/ShadowCasterCulling.h"
#include "Runtime/GI/ShadowSettings.h"
#include "Runtime/GI/SceneLightList.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace
{
constexpr int32_t kLightCullGranularity = 16;
constexpr float kNearPlaneFactor = 1.001f;
constexpr float kFarPlaneFactor = 0.999f;
constexpr float kSphereDepthFactor = 1.27f;
const char kUnsupportedLightType[] = "Unsupported light type";

// Rounds value up by clearing its low bits, so alignment must be a power of two: 20 with 16 gives
// 35 & ~15 = 32, while 32 stays 32.
size_t AlignUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

// Intensity times a weighted brightness of the colour. Intensity 2 with colour (1, 0.5, 0) gives 2
// * (0.3 + 0.295) = 1.19.
float ImportanceBase(const SharedLightData& light)
{
    const ColorRGBAf& c = light.m_Color;
    return light.m_Intensity * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
}

// Tests the value 8 in the lightmapping mask: a mask of 12 passes, a mask of 7 does not.
bool MaskBit3(const SharedLightData& light)
{
    return (uint32_t(light.m_BakingOutput.lightmappingMask) & 8u) != 0;
}

// The record fields every culled light copies.
void CopyRecordFields(const SharedLightData& light, CulledLight& out)
{
    out.light = const_cast<SharedLightData*>(&light);
    out.bakeMode = GetLightBakeMode(light);
    out.lightmappingMask = light.m_BakingOutput.lightmappingMask;
    out.probeOcclusionLightIndex = light.m_BakingOutput.probeOcclusionLightIndex;
    out.occlusionMaskChannel = light.m_BakingOutput.occlusionMaskChannel;
    out.cullingMask = light.m_CullingMask;
    out.hasCookie = light.hasCookie ? 1 : 0;
    out.cookieTexture = light.cookieInfo;
    out.renderMode = light.m_RenderMode;
    out.type = light.m_Type;
    out.baked = light.m_Lightmapping == 2 ? 1 : 0;
    out.sortIntensity = ImportanceBase(light);
    // -1 means no shadow index; AssignShadowIndices replaces it later for the lights that qualify.
    out.shadowIndex = -1;
}

bool CastsShadowType(const SharedLightData& light)
{
    return light.m_Shadows.m_Type != 0;
}
} // namespace

// One camera's culling: the header the callbacks see, the per-light arrays
// and the jobs' bookkeeping, all in one temporary allocation.
struct LightCullBlock
{
    LightCullingInput header;
    CullResults* results = nullptr;
    const CameraCullingParameters* camera = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
    int32_t eyeCount = 1;
    Matrix4x4f eyes[2];

    SharedLightData** records = nullptr;
    // Each record's type, so that the passes by type read no record of the
    // other type.
    int32_t* types = nullptr;
    Sphere* spheres = nullptr;
    float* fades = nullptr;
    // eyeCount rectangles per light, side by side: with two eyes, light 3 owns entries 6 and 7.
    // Entries of lights that fail the sphere test are never written.
    Rectf* rects = nullptr;
    // One bit per eye whose rectangle is not empty; 0 means the light covers nothing on screen in
    // either eye.
    uint32_t* bits = nullptr;
    // Indices into the per-light arrays. While the culling jobs run, each range writes from its
    // own start; CombineLightCullResults then closes the gaps.
    int32_t* visible = nullptr;
    int32_t visibleCount = 0;
    // The near list, followed by the visible lights with empty rectangles
    // (the off-screen list).
    int32_t* nearList = nullptr;
    int32_t nearCount = 0;
    LightCullingOutput* additional = nullptr;
    // How many lights the callbacks supplied, spot lights at 0 and point lights at 1.
    int32_t additionalCounts[2] = {0, 0};

    float nearDistance = 0.0f;
    float shadowDistance = 0.0f;
    bool useShadowSphere = false;
    Sphere shadowSphere = Sphere(Vector3f(0, 0, 0), 0.0f);
    bool assignShadowIndices = false;
    // Runs on from the directional lights to the local ones, so that the two groups never share an
    // index: two directional casters take 0 and 1, and the first local caster gets 2.
    int32_t nextShadowIndex = 0;
    // Where the local lights' shadow indices start, and the lists their
    // casters are culled from.
    int32_t firstLocalShadowIndex = 0;
    ShadowCasterSources casterSources;

    JobRange ranges[kMaxJobRanges];
    int32_t rangeCount = 0;
    int32_t rangeVisible[kMaxJobRanges] = {};
    int32_t rangeNear[kMaxJobRanges] = {};

    static LightCullBlock* Create(int32_t capacity, int32_t eyeCount);
    static void Destroy(LightCullBlock* block);
};

// Works out all offsets first, then allocates once and points the arrays into that memory. The
// arrays stay uninitialised, so entries from count upwards must not be read. Returns null when the
// allocation fails.
LightCullBlock* LightCullBlock::Create(int32_t capacity, int32_t eyeCount)
{
    const size_t n = size_t(std::max(capacity, 0));
    // The block itself sits at offset 0, which is why freeing the block pointer frees the arrays
    // too.
    size_t size = AlignUp(sizeof(LightCullBlock), 16);
    // Each array at the next 16-byte boundary.
    auto place = [&size](size_t bytes) {
        const size_t at = size;
        size = AlignUp(size + bytes, 16);
        return at;
    };
    const size_t recordsAt = place(n * sizeof(SharedLightData*));
    const size_t typesAt = place(n * sizeof(int32_t));
    const size_t spheresAt = place(n * sizeof(Sphere));
    const size_t fadesAt = place(n * sizeof(float));
    const size_t rectsAt = place(n * size_t(eyeCount) * sizeof(Rectf));
    const size_t bitsAt = place(n * sizeof(uint32_t));
    const size_t visibleAt = place(n * sizeof(int32_t));
    const size_t nearAt = place(n * sizeof(int32_t));
    const size_t additionalAt = place(sizeof(LightCullingOutput));

    uint8_t* memory = static_cast<uint8_t*>(MemoryAllocate(size, 16, kMemTempJobAlloc, 0, __FILE__, __LINE__));
    if (memory == nullptr)
        return nullptr;
    LightCullBlock* block = new (memory) LightCullBlock();
    block->capacity = int32_t(n);
    block->eyeCount = eyeCount;
    block->records = reinterpret_cast<SharedLightData**>(memory + recordsAt);
    block->types = reinterpret_cast<int32_t*>(memory + typesAt);
    block->spheres = reinterpret_cast<Sphere*>(memory + spheresAt);
    block->fades = reinterpret_cast<float*>(memory + fadesAt);
    block->rects = reinterpret_cast<Rectf*>(memory + rectsAt);
    block->bits = reinterpret_cast<uint32_t*>(memory + bitsAt);
    block->visible = reinterpret_cast<int32_t*>(memory + visibleAt);
    block->nearList = reinterpret_cast<int32_t*>(memory + nearAt);
    // Built in place inside the block's memory, so Destroy has to call its destructor by hand.
    block->additional = new (memory + additionalAt) LightCullingOutput();
    // The header points back into this same allocation, so a block must not be copied or moved.
    block->header.lights = block->records;
    block->header.spheres = block->spheres;
    block->header.block = block;
    return block;
}

void LightCullBlock::Destroy(LightCullBlock* block)
{
    if (block == nullptr)
        return;
    // Gives back the references taken in GatherSceneLights. Only the first count entries were ever
    // written; capacity may be larger.
    for (int32_t i = 0; i < block->count; ++i)
        if (block->records[i] != nullptr)
            block->records[i]->Release();
    // The output is reached through a member of the block, so it has to go before the block's own
    // destructor runs.
    block->additional->~LightCullingOutput();
    block->~LightCullBlock();
    MemoryFree(block, kMemTempJobAlloc);
}

// ---- gathering and the directional records

void GatherSceneLights(SceneLightList& list, const CameraCullingParameters& camera, uint32_t layerMask,
                       dynamic_array<Light*>& directional, LightCullBlock& block)
{
    // Every pending light transform at once: each light's record follows its
    // transform below without asking for it light by light.
    list.ProcessTransformChanges();
    list.ForEach([&](Light& light) {
        // The object's layer selects a bit of the camera's mask: layer 5 tests bit value 32. The &
        // 31 keeps the shift below the width of the mask.
        if ((camera.cullingMask & (1u << (light.GetGameObject().GetLayer() & 31u))) == 0)
            return;
        const SharedLightData& data = light.GetData();
        if (!LightContributes(data, layerMask))
            return;
        if (data.m_Type == kLightDirectional)
        {
            // Directional lights need no sphere test and are finished on the calling thread, so
            // the plain pointer is enough and no place in the block is used.
            directional.push_back(&light);
            return;
        }
        if (data.m_Type != kLightSpot && data.m_Type != kLightPoint)
        {
            LogString(kUnsupportedLightType, __FILE__, __LINE__, kLogModeError, int32_t(light.GetInstanceID()));
            return;
        }
        // The arrays were sized from the list's count before this walk; the check keeps a longer
        // walk from writing past them.
        if (block.count >= block.capacity)
            return;
        // The sphere is centred on the light, so a spot light needs more than its range to take in
        // the rim of its far end: range 10 with an inverse cosine of 1.25 gives radius 12.5.
        float radius = data.GetEffectiveRange();
        if (data.m_Type == kLightSpot)
            radius *= data.spotInverseCosine;
        SharedLightData* record = light.GetLightData();
        // The jobs read the record after this function returns. The extra reference keeps it alive
        // and makes the light copy it before its next write; LightCullBlock::Destroy releases it.
        record->AddRef();
        block.spheres[block.count] = Sphere(record->GetPosition(), radius);
        block.records[block.count] = record;
        block.types[block.count] = record->m_Type;
        ++block.count;
    });
}

namespace
{
CulledLight SetupDirectionalCulledLight(Light& light)
{
    // Current since the gathering processed the transforms.
    const SharedLightData& data = light.GetData();
    CulledLight out;
    CopyRecordFields(data, out);
    // A directional light's cookie is looked at anew each frame.
    FillLightTextureInfo(out.cookieTexture, PPtr<Texture>(data.m_Cookie).Get(), true);
    out.visible = 1;
    // The deferred paths draw the lights marked drawn: every light that
    // reaches the view.
    out.drawn = 1;
    out.castsShadows = 1;
    // The light reaches everywhere, so its bounds are infinite and its rectangles cover the full
    // view for both eyes.
    const float inf = std::numeric_limits<float>::infinity();
    out.worldBounds = AABB(Vector3f(0, 0, 0), Vector3f(inf, inf, inf));
    out.screenRect = Rectf(0, 0, 1, 1);
    out.secondScreenRect = Rectf(0, 0, 1, 1);
    out.offScreen = 0;
    out.fade = 1.0f;
    return out;
}
} // namespace

// Appends the main light first and then the others in list order: of three lights with main index
// 2, the order becomes 2, 0, 1. The list must be empty on entry, or firstIsMainLight would not
// describe its first entry.
void AddDirectionalCulledLights(const dynamic_array<Light*>& directional, CulledLightList& out)
{
    out.directionalShadows = false;
    out.directionalMaskBit3 = false;
    dynamic_array<const SharedLightData*> records(kMemTempAlloc);
    records.reserve(directional.size());
    for (Light* light : directional)
        records.push_back(light->GetLightData());
    // A negative result means that no light was chosen; all lights are then appended in their
    // given order.
    const int main = SelectMainLight(records.data(), int(records.size()));
    if (main >= 0)
    {
        out.Append(kCulledLightsDirectional, SetupDirectionalCulledLight(*directional[size_t(main)]));
        out.directionalMaskBit3 = MaskBit3(*records[size_t(main)]);
        out.firstIsMainLight = true;
    }
    else
    {
        out.firstIsMainLight = false;
    }
    for (size_t i = 0; i < directional.size(); ++i)
    {
        const SharedLightData& data = directional[i]->GetData();
        // Checked before the main light is skipped, so that its shadows count as well. Its mask
        // bit was already taken above.
        if (CastsShadowType(data))
            out.directionalShadows = true;
        if (int(i) == main)
            continue;
        out.Append(kCulledLightsDirectional, SetupDirectionalCulledLight(*directional[i]));
        out.directionalMaskBit3 = out.directionalMaskBit3 || MaskBit3(data);
    }
}

// Sets up the plane so that Dot(viewDirection, p) + distance is the depth of p in front of the
// camera. Looking along +z from z = 5, a point at z = 12 has depth -5 + 12 = 7. This is a true
// distance only for a view direction of unit length.
LightCullViewPlane GetLightCullViewPlane(const CameraCullingParameters& camera, uint32_t layerMask)
{
    LightCullViewPlane plane;
    plane.viewDirection = camera.viewDirection;
    plane.distance = -Dot(camera.viewDirection, camera.position);
    plane.farDistance = camera.farClipPlane;
    // With a shadow distance at or before the near plane nothing in view can receive shadows, and
    // SetupLocalCulledLight then turns them off for every local light.
    plane.shadowsPossible = camera.shadowDistance > camera.nearClipPlane ? 1 : 0;
    plane.layerMask = layerMask;
    return plane;
}

// Asks the callbacks for spot lights first and then for point lights, all into one shared list.
// The two counts become the group sizes from which BuildLocalCulledLights finds where each type
// starts, so the order of the two passes matters.
void InvokeLightCullingCallbacks(LightCullBlock& block, CullResults& results)
{
    const LightCullingCallbackArray& callbacks = GlobalCallbacks::Get().lightCulling;
    const int32_t types[2] = {kLightSpot, kLightPoint};
    for (int t = 0; t < 2; ++t)
    {
        // A reference, so the callbacks' additions are counted straight into the block.
        int32_t& slot = block.additionalCounts[t];
        callbacks.Invoke(block.header, results, *block.additional, slot, types[t]);
    }
    CulledLightList& additional = block.additional->lights;
    additional.groupSizes[kCulledLightsSpot] = block.additionalCounts[0];
    additional.groupSizes[kCulledLightsPoint] = block.additionalCounts[1];
}

// ---- screen rectangles

int BuildLightVolumeFaces(int32_t type, const Vector3f& position, float range, float spotCotangent,
                          const Matrix4x4f& lightToWorld, Vector3f* points, int* counts)
{
    // A point light is bounded by the cube around its sphere: six quads, 24 points.
    if (type == kLightPoint)
    {
        const Vector3f c = position;
        const float r = range;
        const Vector3f corner[8] = {
            c + Vector3f(-r, -r, -r), c + Vector3f(r, -r, -r), c + Vector3f(r, r, -r), c + Vector3f(-r, r, -r),
            c + Vector3f(-r, -r, r),  c + Vector3f(r, -r, r),  c + Vector3f(r, r, r),  c + Vector3f(-r, r, r)};
        static const int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                         {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
        for (int f = 0; f < 6; ++f)
        {
            for (int v = 0; v < 4; ++v)
                points[f * 4 + v] = corner[kFaces[f][v]];
            counts[f] = 4;
        }
        return 6;
    }
    if (type != kLightSpot)
        return 0;
    // Entry 0 is the tip and entries 1 to 4 are the corners of the base, as the faces below use
    // them. The result is one quad and four triangles, 16 points in all.
    Vector3f pyramid[5];
    CalculatePyramidPoints(lightToWorld, range, spotCotangent, pyramid);
    int at = 0;
    for (int v = 1; v <= 4; ++v)
        points[at++] = pyramid[v];
    counts[0] = 4;
    for (int s = 0; s < 4; ++s)
    {
        points[at++] = pyramid[0];
        points[at++] = pyramid[1 + s];
        // The modulo closes the ring: the last side, s = 3, joins corner 4 to corner 1.
        points[at++] = pyramid[1 + (s + 1) % 4];
        counts[1 + s] = 3;
    }
    return 5;
}

// Clips the light's volume against each eye's view and stores the bounds of what remains. Returns
// one bit per eye with a non-empty rectangle, or 0 for types without a volume, in which case rects
// is left unwritten.
uint32_t ComputeLightScreenRect(const SharedLightData& light, const Matrix4x4f* worldToClip, int eyeCount,
                                Rectf* rects)
{
    Vector3f points[kLightVolumeMaxPoints];
    int counts[kLightVolumeMaxFaces];
    const int polygons = BuildLightVolumeFaces(light.m_Type, light.GetPosition(), light.m_Range, light.spotCotangent,
                                               light.lightToWorld, points, counts);
    if (polygons == 0)
        return 0;

    uint32_t bits = 0;
    for (int eye = 0; eye < eyeCount; ++eye)
    {
        MinMaxAABB box;
        CalculateClippedPolygonsNDCBounds(points, counts, polygons, worldToClip[eye], box);
        const float minX = box.m_Min.x, minY = box.m_Min.y, maxX = box.m_Max.x, maxY = box.m_Max.y;
        // An eye that sees nothing, or only a sliver without width or height, gets a zero
        // rectangle and no bit.
        if (maxX > minX && maxY > minY)
        {
            // Maps clip space from -1..1 to 0..1: bounds from -0.5 to 0.5 give a start of 0.25 and
            // a size of 0.5.
            rects[eye] = Rectf((minX + 1.0f) * 0.5f, (minY + 1.0f) * 0.5f, (maxX - minX) * 0.5f, (maxY - minY) * 0.5f);
            bits |= 1u << eye;
        }
        else
        {
            rects[eye] = Rectf(0, 0, 0, 0);
        }
    }
    return bits;
}

// ---- the jobs

namespace
{
// Sorts one range of spheres into visible, near and dropped. It writes only to its own range's
// slots and its own two counters, so the ranges can run side by side without locks.
void CullLightsJob(void* userData, uint32_t index)
{
    LightCullBlock& block = *static_cast<LightCullBlock*>(userData);
    const JobRange& range = block.ranges[index];
    const Plane* planes = block.header.scene->cullingPlanes;
    const int planeCount = block.header.scene->cullingPlaneCount;
    int32_t* visible = block.visible + range.start;
    int32_t* nearList = block.nearList + range.start;
    int32_t visibleCount = 0;
    int32_t nearCount = 0;
    for (int32_t i = range.start; i < range.start + range.count; ++i)
    {
        block.bits[i] = 0;
        block.fades[i] = 1.0f;
        const Sphere& sphere = block.spheres[i];
        const float d = CalculateSmallestPlaneViolation(sphere.center, planes, planeCount);
        const float r = sphere.radius;
        // The sphere reaches into the volume bounded by the planes. Passing here is not final: an
        // empty rectangle later moves the light to the off-screen list.
        if (d < r)
        {
            visible[visibleCount++] = i;
            const SharedLightData* record = block.records[i];
            if (record != nullptr && (block.types[i] == kLightSpot || block.types[i] == kLightPoint))
                block.bits[i] =
                    ComputeLightScreenRect(*record, block.eyes, block.eyeCount, block.rects + size_t(i) * size_t(block.eyeCount));
        }
        else if (d < 2.0f * r)
        {
            nearList[nearCount++] = i;
            // Fades from 1 at the planes' edge to 0 one radius further out: with r = 10 and d = 15
            // the fade is 0.5. A radius of 0 never gets here, so the division is by a positive
            // number.
            block.fades[i] = 1.0f - (d - r) / r;
        }
    }
    block.rangeVisible[index] = visibleCount;
    block.rangeNear[index] = nearCount;
}

// Packs the ranges' lists into one run each. With ranges starting at 0 and 16 that found 5 and 3
// lights, the second range's entries move from 16 to 5 and the total is 8. Needs every culling job
// to have finished.
void CombineLightCullResults(void* userData)
{
    LightCullBlock& block = *static_cast<LightCullBlock*>(userData);
    int32_t visibleCount = 0;
    int32_t nearCount = 0;
    for (int32_t r = 0; r < block.rangeCount; ++r)
    {
        const int32_t start = block.ranges[r].start;
        std::copy(block.visible + start, block.visible + start + block.rangeVisible[r], block.visible + visibleCount);
        std::copy(block.nearList + start, block.nearList + start + block.rangeNear[r], block.nearList + nearCount);
        visibleCount += block.rangeVisible[r];
        nearCount += block.rangeNear[r];
    }
    block.visibleCount = visibleCount;
    block.nearCount = nearCount;
}

bool IntersectsShadowSphere(const LightCullBlock& block, const AABB& bounds)
{
    return IntersectAABBSphere(bounds, block.shadowSphere);
}

// Fills one spot or point light, used for gathered and callback-supplied lights alike. rects needs
// a second entry only when secondRect is set. The result may come back not visible even when
// visible was passed as true.
CulledLight SetupLocalCulledLight(const LightCullBlock& block, const Sphere& sphere, const Rectf* rects,
                                  bool secondRect, bool visible, const SharedLightData& record, float fade)
{
    CulledLight out;
    CopyRecordFields(record, out);
    out.visible = visible ? 1 : 0;
    out.hasSecondRect = secondRect ? 1 : 0;
    out.screenRect = rects[0];
    if (secondRect)
        out.secondScreenRect = rects[1];
    out.fade = fade;
    out.boundingSphere = sphere;
    out.position = record.GetPosition();
    out.range = record.GetEffectiveRange();
    out.offScreen = visible ? 0 : 1;

    const LightCullViewPlane& plane = block.header.viewPlane;
    // Depth of the sphere's centre along the view direction; the tests below compare depths only.
    const float c = Dot(plane.viewDirection, sphere.center) + plane.distance;
    const float r = sphere.radius;
    const float nearPlane = block.nearDistance * kNearPlaneFactor;
    const float farPlane = plane.farDistance * kFarPlaneFactor;
    float nearest;
    if (record.m_Type != kLightSpot)
    {
        out.worldBounds = AABB(sphere.center, Vector3f(r, r, r));
        // The depth at which the light's volume begins. With c = 10 and r = 4 it is 6, so a shadow
        // distance of 5 rules shadows out.
        nearest = c - r;
        // The two flags tell whether the volume reaches the near plane and the far plane. The
        // factors widen the test, so a light that barely misses a plane still counts as touching
        // it.
        out.insideVolume[0] = c - kSphereDepthFactor * r <= nearPlane ? 1 : 0;
        out.insideVolume[1] = c + kSphereDepthFactor * r >= farPlane ? 1 : 0;
    }
    else
    {
        Vector3f points[5];
        CalculatePyramidPoints(record.lightToWorld, record.m_Range, record.spotCotangent, points);
        float minDepth = std::numeric_limits<float>::infinity();
        float maxDepth = -std::numeric_limits<float>::infinity();
        MinMaxAABB box;
        for (const Vector3f& p : points)
        {
            const float depth = Dot(plane.viewDirection, p) + plane.distance;
            minDepth = std::min(minDepth, depth);
            maxDepth = std::max(maxDepth, depth);
            box.Encapsulate(p);
        }
        out.insideVolume[0] = minDepth <= nearPlane ? 1 : 0;
        out.insideVolume[1] = maxDepth >= farPlane ? 1 : 0;
        // The pyramid and the sphere both enclose the light, so the later of their two starting
        // depths is the tighter one.
        nearest = std::max(minDepth, c - r);
        // The sphere may have passed the planes while the light itself starts beyond the far
        // plane. The entry is still returned, but marked not visible and without rectangles.
        if (nearest > plane.farDistance)
        {
            out.visible = 0;
            out.screenRect = Rectf(0, 0, 0, 0);
            if (secondRect)
                out.secondScreenRect = Rectf(0, 0, 0, 0);
        }
        out.worldBounds = AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
    }

    out.castsShadows = 0;
    if (nearest < block.shadowDistance && plane.shadowsPossible != 0)
    {
        // Only says that shadows could matter in this view. Whether the light has shadows turned
        // on is checked in AssignShadowIndices.
        out.castsShadows = out.visible;
        if (out.visible != 0 && block.useShadowSphere)
        {
            // The cheap sphere against sphere test runs first; the box test is reached only when
            // the spheres touch. Both must pass for the light to keep its shadows.
            const Vector3f delta = sphere.center - block.shadowSphere.center;
            const float reach = r + block.shadowSphere.radius;
            if (!(Dot(delta, delta) <= reach * reach && IntersectsShadowSphere(block, out.worldBounds)))
                out.castsShadows = 0;
        }
    }
    out.drawn = out.visible;
    return out;
}

} // namespace

// Builds a culled light from a record that a callback supplies, with the same tests as for
// gathered lights. It relies on the eyes, planes and distances that CullLights puts into the block
// before the callbacks run. On false, out may already have been overwritten and must not be used.
bool SetupSuppliedCulledLight(const LightCullingInput& input, const SharedLightData& record, CulledLight& out)
{
    const LightCullBlock* block = input.block;
    if (block == nullptr || input.scene == nullptr || (record.m_Type != kLightSpot && record.m_Type != kLightPoint))
        return false;
    float radius = record.GetEffectiveRange();
    if (record.m_Type == kLightSpot)
        radius *= record.spotInverseCosine;
    const Sphere sphere(record.GetPosition(), radius);
    const float d = CalculateSmallestPlaneViolation(sphere.center, input.scene->cullingPlanes,
                                                    input.scene->cullingPlaneCount);
    // Supplied lights have no near list: a light whose sphere lies outside is rejected rather than
    // faded.
    if (!(d < radius))
        return false;
    Rectf rects[2] = {Rectf(0, 0, 0, 0), Rectf(0, 0, 0, 0)};
    if (ComputeLightScreenRect(record, block->eyes, block->eyeCount, rects) == 0)
        return false;
    out = SetupLocalCulledLight(*block, sphere, rects, block->eyeCount == 2, true, record, 1.0f);
    return out.visible != 0;
}

// Returns the light's record with one reference that the caller must release, or null when the id
// is none or finds no light.
SharedLightData* AcquireLightRecord(InstanceID id)
{
    Light* light = id != kInstanceIDNone ? PPtr<Light>(id).Get() : nullptr;
    if (light == nullptr)
        return nullptr;
    // Must come before the record is fetched: a refresh that writes may first give the light a new
    // record, and a pointer taken earlier would then be the old one.
    light->RefreshDerivedData();
    SharedLightData* record = light->GetLightData();
    if (record != nullptr)
        record->AddRef();
    return record;
}

namespace
{
// Numbers the entries from begin up to end in list order and leaves next behind the last index
// used. Others get -1, so the indices have no gaps: caster, no caster, caster gives 0, -1, 1.
void AssignShadowIndices(CulledLightList& list, int32_t begin, int32_t end, int32_t& next)
{
    for (int32_t i = begin; i < end; ++i)
    {
        CulledLight& light = list.lights[size_t(i)];
        if (light.visible != 0 && light.castsShadows != 0 && light.light != nullptr && CastsShadowType(*light.light))
            light.shadowIndex = next++;
        else
            light.shadowIndex = -1;
    }
}

// Last step of the culling. It appends spot lights and then point lights, each type followed by
// the callbacks' lights of that type, and after these the off-screen lights. It owns the block and
// frees it at the end.
void BuildLocalCulledLights(void* userData)
{
    LightCullBlock& block = *static_cast<LightCullBlock*>(userData);
    CulledLightList& out = block.results->visibleLights;
    const CulledLightList& additional = block.additional->lights;
    out.localMaskBit3 = false;
    const bool twoEyes = block.eyeCount == 2;
    const Rectf zero[2] = {Rectf(0, 0, 0, 0), Rectf(0, 0, 0, 0)};
    // Lights without a rectangle are added behind the near ones. A light is in the visible or the
    // near list, never in both, so the two together fit into nearList.
    int32_t offScreenCount = block.nearCount;

    const int32_t types[2] = {kLightSpot, kLightPoint};
    const int groups[2] = {kCulledLightsSpot, kCulledLightsPoint};
    const int otherGroups[2] = {kCulledLightsSpotOther, kCulledLightsPointOther};
    // Everything before this entry is a directional light that already has its shadow index.
    const int32_t localStart = int32_t(out.lights.size());
    for (int t = 0; t < 2; ++t)
    {
        for (int32_t v = 0; v < block.visibleCount; ++v)
        {
            const int32_t i = block.visible[v];
            if (block.types[i] != types[t] || block.records[i] == nullptr)
                continue;
            const SharedLightData* record = block.records[i];
            if (block.bits[i] != 0)
            {
                out.Append(groups[t], SetupLocalCulledLight(block, block.spheres[i],
                                                            block.rects + size_t(i) * size_t(block.eyeCount), twoEyes,
                                                            true, *record, 1.0f));
                out.localMaskBit3 = out.localMaskBit3 || MaskBit3(*record);
            }
            else
            {
                // The light passed the sphere test, so it is listed as off-screen at full
                // strength, unlike the near lights with their falling fade.
                block.fades[i] = 1.0f;
                block.nearList[offScreenCount++] = i;
            }
        }
        const int32_t start = additional.GroupStart(groups[t]);
        for (int32_t a = 0; a < additional.groupSizes[groups[t]]; ++a)
        {
            const size_t at = size_t(start + a);
            // Guards against callbacks whose counts do not match the lights they added: entries
            // past the end or of the other type are skipped.
            if (at < additional.lights.size() && additional.lights[at].type == types[t])
                out.Append(groups[t], additional.lights[at]);
        }
    }
    // Taken before the off-screen lights are added, which keeps them out of the shadow numbering.
    const int32_t visibleEnd = int32_t(out.lights.size());
    for (int t = 0; t < 2; ++t)
    {
        for (int32_t o = 0; o < offScreenCount; ++o)
        {
            const int32_t i = block.nearList[o];
            if (block.types[i] != types[t] || block.records[i] == nullptr)
                continue;
            const SharedLightData* record = block.records[i];
            out.Append(otherGroups[t],
                       SetupLocalCulledLight(block, block.spheres[i], zero, false, false, *record, block.fades[i]));
        }
    }
    if (block.assignShadowIndices)
    {
        AssignShadowIndices(out, localStart, visibleEnd, block.nextShadowIndex);
        // The spot and point lights' casters, now that they are known.
        CullShadowCasterLights(block.firstLocalShadowIndex, block.nextShadowIndex, block.casterSources,
                               *block.results);
    }
    // Has to stay last: the steps above read the records, lists and caster sources that the block
    // holds.
    LightCullBlock::Destroy(&block);
}

void AssembleAfterCallbacksOnly(void* userData)
{
    BuildLocalCulledLights(userData);
}
} // namespace

// Takes over the block: it is freed here or by the last job, so the caller must not touch it
// afterwards. The group in jobs[3] culls and combines, and jobs[2] waits for it before building
// the list.
void ScheduleLightCullJob(LightCullBlock* block, CullResults& results)
{
    if (block->count == 0)
    {
        // Only callback-supplied records, if any: the assembly alone.
        if (block->additional->lights.lights.empty())
            LightCullBlock::Destroy(block);
        else
            ScheduleJob(results.jobs[2], &AssembleAfterCallbacksOnly, block);
        return;
    }
    block->rangeCount = SplitJobRanges(block->ranges, block->count, kLightCullGranularity);
    ScheduleParallelJobAfter(results.jobs[3], &CullLightsJob, block, block->rangeCount, JobGroupHandle(),
                             &CombineLightCullResults);
    ScheduleJobAfter(results.jobs[2], &BuildLocalCulledLights, block, results.jobs[3]);
}

// Runs the calling thread's part and schedules the rest. When it returns, the directional lights
// are in the list, while the spot and point lights follow once the job in jobs[2] is done.
void CullLights(SceneLightList* list, CullResults& results)
{
    CulledLightList& out = results.visibleLights;
    out.Clear();
    const bool hasCallbacks = GlobalCallbacks::Get().lightCulling.GetNumRegistered() != 0;
    // Callbacks can supply lights without any in the scene, so an empty list alone is no reason to
    // stop.
    if ((list == nullptr || list->IsEmpty()) && !hasCallbacks)
    {
        out.firstIsMainLight = false;
        out.directionalShadows = false;
        return;
    }
    const CameraCullingParameters& camera = results.cameraCullingParameters;
    const SceneCullingParameters& scene = results.sceneCullingParameters;
    // Runs before the block is filled, because the block copies its shadow sphere from the data
    // prepared here.
    if (results.shadowsWanted != 0)
    {
        const QualitySettings* shadowQuality = GetQualitySettingsPtr();
        PrepareShadowCullData(camera, camera.culling.lodParameters.fieldOfView,
                              camera.culling.lodParameters.isOrthographic != 0, results.replacementShader,
                              int32_t(results.replacementTag), &scene,
                              shadowQuality != nullptr ? shadowQuality->GetCurrent().shadowProjection : 1,
                              camera.shadowDistance, results.shadowCullData);
    }
    const int eyeCount = results.stereo != 0 ? 2 : 1;
    const int32_t capacity = list != nullptr ? int32_t(list->GetCount()) : 0;
    LightCullBlock* block = LightCullBlock::Create(capacity, eyeCount);
    if (block == nullptr)
        return;
    block->results = &results;
    block->camera = &camera;
    block->header.scene = &scene;
    block->header.camera = &camera;
    if (eyeCount == 2)
    {
        block->eyes[0] = camera.stereoCulling[0];
        block->eyes[1] = camera.stereoCulling[1];
    }
    else
    {
        block->eyes[0] = camera.worldToClip;
    }
    const QualitySettings* quality = GetQualitySettingsPtr();
    block->header.shadowsEnabled = quality != nullptr && quality->GetCurrent().shadows != 0 ? 1 : 0;
    block->nearDistance = camera.nearClipPlane;
    block->shadowDistance = camera.shadowDistance;
    block->useShadowSphere = results.shadowCullData.useSphereCulling != 0;
    block->shadowSphere = Sphere(results.shadowCullData.shadowSphereCenter, results.shadowCullData.shadowSphereRadius);
    // Indices are given out only when the quality settings allow shadows and this camera's culling
    // asked for them.
    block->assignShadowIndices = block->header.shadowsEnabled != 0 && results.shadowsWanted != 0;

    const uint32_t layerMask = scene.cullingMask;
    dynamic_array<Light*> directional(kMemTempAlloc);
    if (list != nullptr)
        GatherSceneLights(*list, camera, layerMask, directional, *block);
    block->header.lightCount = block->count;
    out.lights.reserve(directional.size() + size_t(block->count));
    AddDirectionalCulledLights(directional, out);
    // The list holds nothing but directional lights at this point, so the whole of it is numbered,
    // starting at 0.
    if (block->assignShadowIndices)
        AssignShadowIndices(out, 0, int32_t(out.lights.size()), block->nextShadowIndex);
    // Must be set before the callbacks run, since SetupSuppliedCulledLight reads it through the
    // header.
    block->header.viewPlane = GetLightCullViewPlane(camera, layerMask);
    InvokeLightCullingCallbacks(*block, results);
    if (block->assignShadowIndices)
    {
        // Every light that may get a shadow index has its record's place:
        // the records do not move while their culling jobs run.
        results.shadowCullingRecords.reserve(out.lights.size() + size_t(block->count) +
                                             block->additional->lights.lights.size());
        block->casterSources = GetSceneShadowCasterSources();
        // Saved before the job is scheduled: the job moves nextShadowIndex on and then culls
        // casters for the indices between the two.
        block->firstLocalShadowIndex = block->nextShadowIndex;
        // The directional lights' casters, beside the renderers' culling.
        CullShadowCasterLights(0, block->nextShadowIndex, block->casterSources, results);
    }
    ScheduleLightCullJob(block, results);
}

// Culls against the current scene's list. CullLights accepts a null list, so no check is needed
// here.
void CullSceneLights(CullResults& results)
{
    CullLights(GetSceneLightList(), results);
}
