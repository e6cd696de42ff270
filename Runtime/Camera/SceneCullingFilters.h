// The filters that reduce the renderer scene's nodes to index lists for a
// camera and for each shadowed light: visibility flags and masks, level of
// detail, culling planes, occlusion, per-layer cull distances and the
// shadow-caster rules, with the list operations the culling jobs call.
//
// Every filter is a pure function over read-only scene arrays that writes
// only the list it is given, so culling jobs run them on worker threads while
// the main thread waits.
#pragma once

#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <cstddef>
#include <cstdint>

// Node indices and their count; filters compact a list in place, keeping the
// order. The producers (CollectVisibleNodes, CullNodeRangeByPlanes and
// SplitByOcclusionFlag's second list) never write past capacity.
struct IndexList
{
    int32_t* indices = nullptr;
    int32_t size = 0;
    int32_t capacity = 0;

    IndexList() = default;
    IndexList(int32_t* data, int32_t count, int32_t cap) : indices(data), size(count), capacity(cap) {}
};

// Asks the occlusion-culling interface whether a node may be visible.
typedef bool (*OcclusionVisibilityQuery)(const void* occlusionData, int32_t nodeIndex, const AABB& bounds);
// A last, caller-supplied filter over the list.
typedef void (*CustomCullingCallback)(void* userData, const SceneNode* nodes, const AABB* bounds, IndexList& list);

struct SceneCullingParameters : CullingParameters
{
    // Indexed by a node's LOD data set; a node whose set or group lies
    // outside them is culled.
    const LODDataArray* lodDataArrays = nullptr;
    int32_t lodDataArrayCount = 0;
    // 0 without occlusion culling; 1 splits by the nodes' occlusion flag
    // (only flagged nodes go through the query, the others through the
    // planes); any other value sends the whole list to the query. This system
    // has no occlusion-culling interface, so cameras leave it 0.
    int32_t occlusionMode = 0;
    OcclusionVisibilityQuery occlusionQuery = nullptr;
    const void* occlusionData = nullptr;
    CustomCullingCallback customCull = nullptr;
    void* customCullUserData = nullptr;
};

// What the shadow-caster filters read of a shadowed light's set-up.
struct ShadowCullData
{
    float layerShadowDistances[32] = {};
    uint8_t sphericalDistances = 0;
    Vector3f cameraPosition = Vector3f(0, 0, 0);
    // The plane of the shadow distance: (normal, distance + offset).
    Vector3f shadowPlaneNormal = Vector3f(0, 0, 0);
    float shadowPlaneOffset = 0.0f;
    float shadowDistance = 0.0f;
    Vector3f shadowSphereCenter = Vector3f(0, 0, 0);
    float shadowSphereRadius = 0.0f;
    float shadowSphereSqrInnerRadius = 0.0f;
    uint8_t useSphereCulling = 0;

    // The camera as the shadow passes see it (PrepareShadowCullData of the
    // lighting subsystem fills these).
    Matrix4x4f cameraToWorld = Matrix4x4f::identity;
    Matrix4x4f clipToWorld = Matrix4x4f::identity;
    Matrix4x4f cullWorldToClip = Matrix4x4f::identity;
    Matrix4x4f worldToClip = Matrix4x4f::identity;
    Matrix4x4f standardProjection = Matrix4x4f::identity;
    Matrix4x4f cullingMatrix = Matrix4x4f::identity;
    uint32_t cullingMask = 0xFFFFFFFFu;
    Vector3f viewForward = Vector3f(0, 0, 1);
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    bool isOrthographic = false;
    float farPlaneOffset = 0.0f;
    // Left, right, bottom, top, near, far; points inside are on the positive
    // side.
    Plane shadowCullPlanes[6] = {};
    Plane cameraPlanes[6] = {};
    // The shadows fade out towards the edge of this sphere (stable fit) or
    // with the distance from the camera (fadeDistance 1e15).
    Vector3f fadeCenter = Vector3f(0, 0, 0);
    float fadeDistance = 0.0f;
    float fadeDistanceSquared = 0.0f;
    bool isSphereFade = false;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float nearClip = 0.0f;
    float farClip = 0.0f;
    float fieldOfView = 60.0f;
    float shadowDistanceFraction = 0.0f;
    const void* replacementShader = nullptr;
    int32_t replacementTag = -1;
    const SceneCullingParameters* sceneCullParameters = nullptr;
};

struct ShadowCasterCullParameters
{
    const ShadowCullData* shadowCullData = nullptr;
    // Renderers that have a lightmap cast no realtime shadow.
    bool excludeLightmappedShadowCasters = false;
    uint32_t lightCullingMask = 0xFFFFFFFFu;
    // The point light's bounds, for FilterShadowCastersInSphere.
    Sphere lightBoundingSphere = Sphere(Vector3f(0, 0, 0), 0.0f);
    // The spot light's planes and projection times world-to-light matrix,
    // for FilterShadowCastersInSpotFrustum.
    const Plane* lightCullingPlanes = nullptr;
    int32_t lightCullingPlaneCount = 0;
    Matrix4x4f spotProjectionWorldToLight = Matrix4x4f::identity;
};

// Shadow-casting modes in bits 30-31 of a node's flags.
enum SceneNodeShadowCasting : uint32_t
{
    kSceneNodeShadowsOff = 0,
    kSceneNodeShadowsOn = 1,
    kSceneNodeShadowsTwoSided = 2,
    kSceneNodeShadowsOnly = 3
};
inline uint32_t GetSceneNodeShadowCasting(const SceneNode& node)
{
    return (node.flags & kSceneNodeCastShadowsMask) >> kSceneNodeCastShadowsShift;
}

// The node's layer is in the culling mask, its scene mask meets the
// parameters', it has a renderer and is not being removed, and (in a LOD
// group) its group's active levels include one of its own.
bool IsNodeVisibleToCamera(const SceneNode& node, const SceneCullingParameters& parameters);
// The node's layer cull distance d: 0 is no limit; spherical mode compares
// the squared distance from the camera to the bounds centre with d squared
// (inclusive); planar mode tests the bounds against (far-plane normal, d).
bool PassesLayerCullDistance(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters);

// Writes into out the indices in begin..end (end exclusive) of the nodes
// that are visible to the camera and not shadows-only.
void CollectVisibleNodes(const SceneCullingParameters& parameters, const SceneNode* nodes, int32_t begin, int32_t end,
                         IndexList& out);
// Writes into out the indices in begin..end whose bounds meet the planes.
void CullNodeRangeByPlanes(const SceneCullingParameters& parameters, const AABB* bounds, int32_t begin, int32_t end,
                           IndexList& out);
void CullNodeListByPlanes(const SceneCullingParameters& parameters, const AABB* bounds, IndexList& list);
// Keeps the nodes the query may see (all of them without a query).
void OcclusionCullNodeList(OcclusionVisibilityQuery query, const void* occlusionData, const AABB* bounds,
                           IndexList& list);
void FilterByLayerCullDistance(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds,
                               IndexList& list);
// Visible and within the layer distance; the camera form also drops
// shadows-only nodes.
void FilterVisibleAndNear(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds,
                          IndexList& list, bool cameraForm);
// Nodes with the occlusion flag stay in list; the others are appended to
// second.
void SplitByOcclusionFlag(const SceneNode* nodes, IndexList& list, IndexList& second);
// The bounds of the listed nodes; an empty list gives the inverted box
// (+infinity, -infinity).
MinMaxAABB ComputeNodeListBounds(const AABB* bounds, const IndexList& list);

// The whole scene culling of a range as a camera job runs it: visible nodes,
// then planes (and occlusion when asked for), layer distances and the custom
// callback. scratch (capacity at least the range) holds the nodes that skip
// the occlusion query in mode 1; without it mode 1 queries every node.
void CullSceneNodeRange(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds,
                        int32_t begin, int32_t end, IndexList& out, IndexList* scratch);

// A node that casts shadows for the light: casting on, not being removed, no
// lightmap when lightmapped casters are excluded (index 0xFFFF is not
// lightmapped, 0xFFFE is lightmapped without a lightmap), its layer in the
// light's mask, and within its layer's shadow distance (0 = no limit; a
// sphere around the camera in spherical mode, else the shadow plane at that
// distance plus the plane offset).
bool IsShadowCaster(const ShadowCasterCullParameters& parameters, const SceneNode& node, const AABB& bounds);
void FilterShadowCasters(const ShadowCasterCullParameters& parameters, const SceneNode* nodes, const AABB* bounds,
                         IndexList& list);
// Casters whose bounds meet the light's bounding sphere.
void FilterShadowCastersInSphere(const ShadowCasterCullParameters& parameters, const SceneNode* nodes,
                                 const AABB* bounds, IndexList& list);
// Casters whose bounds meet the light's planes and whose local bounds meet
// the planes of the spot's projection in the renderer's own space.
void FilterShadowCastersInSpotFrustum(const ShadowCasterCullParameters& parameters, const SceneNode* nodes,
                                      const AABB* bounds, IndexList& list);
// Whether bounds may receive shadows: inside the shadow sphere's inner
// radius or meeting the sphere when the sphere is used, else in front of the
// shadow-distance plane.
bool IsInShadowReceiverRegion(const ShadowCullData& data, const AABB& bounds);
