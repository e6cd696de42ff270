// What a culling pass reads of its camera: the level-of-detail block, the
// culling planes, masks and per-layer distances. Cameras fill it before
// their culling jobs start; the jobs only read it.
#pragma once

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstddef>
#include <cstdint>

// The camera values that level-of-detail selection needs.
struct LODParameters
{
    int32_t isOrthographic = 0;
    Vector3f cameraPosition = Vector3f(0, 0, 0);
    // Degrees.
    float fieldOfView = 60.0f;
    float orthoSize = 5.0f;
    int32_t cameraPixelHeight = 0;
};

// How per-layer cull distances apply: off, against a plane parallel to the
// far plane, or as a distance from the camera position.
enum LayerCullMode : int32_t
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2
};

// The order of the six frustum planes in every plane array.
enum FrustumPlaneIndex
{
    kPlaneFrustumLeft = 0,
    kPlaneFrustumRight,
    kPlaneFrustumBottom,
    kPlaneFrustumTop,
    kPlaneFrustumNear,
    kPlaneFrustumFar,
    kPlaneFrustumCount
};

// One camera's level-of-detail state for one group manager: per LOD group
// slot the mask of the levels drawn and the fade value.
struct LODDataArray
{
    const uint8_t* masks = nullptr;
    const float* fades = nullptr;
    size_t count = 0;
};

// The scene mask of a camera not restricted to one scene: bit 63 only.
constexpr uint64_t kNoSceneCullingMask = uint64_t(1) << 63;

struct CullingParameters
{
    static constexpr int kMaxCullingPlanes = 10;

    LODParameters lodParameters;
    Plane cullingPlanes[kMaxCullingPlanes] = {};
    int32_t cullingPlaneCount = 0;
    uint32_t cullingMask = 0;
    uint64_t sceneMask = kNoSceneCullingMask;
    // Planar cameras store the base distance plus each layer's distance, so
    // that the plane of layer i is (far-plane normal, distance i); spherical
    // ones the raw distances. 0 is no limit.
    float layerFarCullDistances[32] = {};
    int32_t layerCull = kLayerCullNone;

    // Copies the LOD block and up to kMaxCullingPlanes planes (a larger count
    // is cut to that), stores the mask, resets the scene mask to the no-scene
    // value and the layer-cull mode to none.
    void SetCullingPlanes(const LODParameters& lod, uint32_t mask, const Plane* planes, int planeCount)
    {
        lodParameters = lod;
        cullingPlaneCount = planeCount < 0 ? 0 : (planeCount > kMaxCullingPlanes ? kMaxCullingPlanes : planeCount);
        for (int i = 0; i < cullingPlaneCount; ++i)
            cullingPlanes[i] = planes[i];
        cullingMask = mask;
        sceneMask = kNoSceneCullingMask;
        layerCull = kLayerCullNone;
    }
};
