/*
 * Reduces a scene's nodes to lists of node indices, for a camera or for a shadowed light.
 * CullSceneNodeRange is the camera path: it collects the nodes whose flags, masks and level of
 * detail fit, cuts them by planes or an occlusion query, then applies layer distances and a
 * caller's callback. The shadow filters take a list already filled and run IsShadowCaster on it,
 * some with the light's own shape added. Nodes and bounds are parallel arrays, so one index must
 * mean the same node in both. Filters that only drop entries do so in place through
 * CompactIndexList, which allocates nothing.
 */
#include "Runtime/Camera/SceneCullingFilters.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/Geometry/Intersection.h"

namespace
{
// Keeps the entries of list for which keep(index) holds, in order.
template <typename Keep>
void CompactIndexList(IndexList& list, Keep keep)
{
    // kept never runs ahead of i, so a write lands on a slot already read. With {4, 7, 9} and 7
    // rejected, 9 moves to slot 1 and the size becomes 2; what lies past it is stale.
    int32_t kept = 0;
    for (int32_t i = 0; i < list.size; ++i)
    {
        const int32_t index = list.indices[i];
        if (keep(index))
            list.indices[kept++] = index;
    }
    list.size = kept;
}

// The renderer has a lightmap of its own (the renderer's indices 0xFFFF and
// 0xFFFE mean none).
bool SceneCullingHasLightmap(const BaseRenderer& renderer)
{
    return renderer.GetLightmapIndex() < 0xFFFEu;
}
} // namespace

bool IsNodeVisibleToCamera(const SceneNode& node, const SceneCullingParameters& parameters)
{
    // The mask keeps the shift in 0 to 31, as a shift by 32 or more is undefined for a 32-bit
    // value.
    if ((parameters.cullingMask & (1u << (uint32_t(node.layer) & 31u))) == 0)
        return false;
    if ((node.sceneMask & parameters.sceneMask) == 0)
        return false;
    if (node.renderer == nullptr || (node.flags & kSceneNodePendingRemoval) != 0)
        return false;
    const uint32_t group = node.flags & kSceneNodeLODIndexMask;
    if (group == 0)
        return true;
    // This has to come before the array is indexed. With the default count of 0 a node in a group
    // is culled here and the null array pointer is not touched.
    if (int32_t(node.lodDataSet) >= parameters.lodDataArrayCount)
        return false;
    const LODDataArray& data = parameters.lodDataArrays[node.lodDataSet];
    if (group >= data.count)
        return false;
    return (data.masks[group] & node.lodMask) != 0;
}

bool PassesLayerCullDistance(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters)
{
    const float d = parameters.layerFarCullDistances[uint32_t(node.layer) & 31u];
    // Only the centre counts, not the extents: a large box whose centre lies past d is dropped
    // even when its near side is within d. Comparing squares saves the root; with d = 10 a centre
    // 6 and 8 away on two axes gives 100 <= 100 and is kept.
    if (parameters.layerCull == kLayerCullSpherical)
        return d == 0.0f || SqrMagnitude(parameters.lodParameters.cameraPosition - bounds.m_Center) <= d * d;
    if (parameters.layerCull == kLayerCullPlanar)
    {
        if (d == 0.0f)
            return true;
        const Plane plane(parameters.cullingPlanes[kPlaneFrustumFar].normal, d);
        return IntersectAABBPlaneBounds(bounds, &plane, 1);
    }
    return true;
}

void CollectVisibleNodes(const SceneCullingParameters& parameters, const SceneNode* nodes, int32_t begin, int32_t end,
                         IndexList& out)
{
    out.size = 0;
    // A full list ends the loop and the remaining nodes are left out without notice, so out needs
    // room for end - begin entries.
    for (int32_t i = begin; i < end && out.size < out.capacity; ++i)
    {
        const SceneNode& node = nodes[i];
        if (GetSceneNodeShadowCasting(node) != kSceneNodeShadowsOnly && IsNodeVisibleToCamera(node, parameters))
            out.indices[out.size++] = i;
    }
}

void CullNodeRangeByPlanes(const SceneCullingParameters& parameters, const AABB* bounds, int32_t begin, int32_t end,
                           IndexList& out)
{
    out.size = 0;
    for (int32_t i = begin; i < end && out.size < out.capacity; ++i)
        if (IntersectAABBPlaneBounds(bounds[i], parameters.cullingPlanes, parameters.cullingPlaneCount))
            out.indices[out.size++] = i;
}

void CullNodeListByPlanes(const SceneCullingParameters& parameters, const AABB* bounds, IndexList& list)
{
    if (parameters.cullingPlaneCount <= 0)
        return;
    // The blocks live on the stack and are sized for kMaxCullingPlanes, so cullingPlaneCount must
    // not exceed it. They are built once and serve the whole list.
    OptimizedPlaneBlock blocks[GetOptimizedPlaneBlockCount(CullingParameters::kMaxCullingPlanes)];
    const int padded = PrepareOptimizedPlanes(parameters.cullingPlanes, parameters.cullingPlaneCount, blocks);
    CompactIndexList(list, [&](int32_t i) { return IntersectAABBOptimizedPlanes(bounds[i], blocks, padded); });
}

void OcclusionCullNodeList(OcclusionVisibilityQuery query, const void* occlusionData, const AABB* bounds,
                           IndexList& list)
{
    if (query == nullptr)
        return;
    CompactIndexList(list, [&](int32_t i) { return query(occlusionData, i, bounds[i]); });
}

void FilterByLayerCullDistance(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds,
                               IndexList& list)
{
    if (parameters.layerCull != kLayerCullPlanar && parameters.layerCull != kLayerCullSpherical)
        return;
    CompactIndexList(list, [&](int32_t i) { return PassesLayerCullDistance(nodes[i], bounds[i], parameters); });
}

void FilterVisibleAndNear(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds,
                          IndexList& list, bool cameraForm)
{
    CompactIndexList(list, [&](int32_t i) {
        const SceneNode& node = nodes[i];
        if (cameraForm && GetSceneNodeShadowCasting(node) == kSceneNodeShadowsOnly)
            return false;
        return IsNodeVisibleToCamera(node, parameters) && PassesLayerCullDistance(node, bounds[i], parameters);
    });
}

void SplitByOcclusionFlag(const SceneNode* nodes, IndexList& list, IndexList& second)
{
    // Entries without the flag go to the end of second, which is not reset here. With nodes 1 and
    // 3 flagged, {0, 1, 2, 3} becomes {1, 3} and second gains 0 and 2. It needs room for them, as
    // an entry that does not fit ends up in neither list.
    int32_t kept = 0;
    for (int32_t i = 0; i < list.size; ++i)
    {
        const int32_t index = list.indices[i];
        if (nodes[index].dynamicOccludee != 0)
            list.indices[kept++] = index;
        else if (second.size < second.capacity)
            second.indices[second.size++] = index;
    }
    list.size = kept;
}

MinMaxAABB ComputeNodeListBounds(const AABB* bounds, const IndexList& list)
{
    MinMaxAABB result;
    for (int32_t i = 0; i < list.size; ++i)
    {
        const AABB& b = bounds[list.indices[i]];
        result.Encapsulate(b.m_Center - b.m_Extent);
        result.Encapsulate(b.m_Center + b.m_Extent);
    }
    return result;
}

void CullSceneNodeRange(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds,
                        int32_t begin, int32_t end, IndexList& out, IndexList* scratch)
{
    CollectVisibleNodes(parameters, nodes, begin, end, out);
    if (parameters.occlusionMode == 0 || parameters.occlusionQuery == nullptr)
    {
        CullNodeListByPlanes(parameters, bounds, out);
    }
    else if (parameters.occlusionMode == 1 && scratch != nullptr)
    {
        // SplitByOcclusionFlag appends, so indices left from an earlier range have to go first.
        scratch->size = 0;
        SplitByOcclusionFlag(nodes, out, *scratch);
        OcclusionCullNodeList(parameters.occlusionQuery, parameters.occlusionData, bounds, out);
        CullNodeListByPlanes(parameters, bounds, *scratch);
        // The split only moved these entries out of the list, so they fit back in. Flagged nodes
        // now come first, and the indices may no longer be in ascending order.
        for (int32_t i = 0; i < scratch->size && out.size < out.capacity; ++i)
            out.indices[out.size++] = scratch->indices[i];
    }
    else
    {
        // No plane test runs on this path; the query alone decides, even for nodes outside the
        // planes.
        OcclusionCullNodeList(parameters.occlusionQuery, parameters.occlusionData, bounds, out);
    }
    FilterByLayerCullDistance(parameters, nodes, bounds, out);
    // Runs last, so the callback sees only nodes that passed the other filters, and what it leaves
    // in out is the result.
    if (parameters.customCull != nullptr)
        parameters.customCull(parameters.customCullUserData, nodes, bounds, out);
}

bool IsShadowCaster(const ShadowCasterCullParameters& parameters, const SceneNode& node, const AABB& bounds)
{
    if (GetSceneNodeShadowCasting(node) == kSceneNodeShadowsOff)
        return false;
    // A renderer removed while the scene is locked may be freed already.
    if (node.renderer == nullptr || (node.flags & kSceneNodePendingRemoval) != 0)
        return false;
    if (parameters.excludeLightmappedShadowCasters && SceneCullingHasLightmap(*node.renderer))
        return false;
    const uint32_t layer = uint32_t(node.layer) & 31u;
    if ((parameters.lightCullingMask & (1u << layer)) == 0)
        return false;
    const ShadowCullData& data = *parameters.shadowCullData;
    const float d = data.layerShadowDistances[layer];
    if (d == 0.0f)
        return true;
    if (data.sphericalDistances)
        return SqrMagnitude(data.cameraPosition - bounds.m_Center) <= d * d;
    const Plane plane(data.shadowPlaneNormal, d + data.shadowPlaneOffset);
    return IntersectAABBPlaneBounds(bounds, &plane, 1);
}

void FilterShadowCasters(const ShadowCasterCullParameters& parameters, const SceneNode* nodes, const AABB* bounds,
                         IndexList& list)
{
    CompactIndexList(list, [&](int32_t i) { return IsShadowCaster(parameters, nodes[i], bounds[i]); });
}

void FilterShadowCastersInSphere(const ShadowCasterCullParameters& parameters, const SceneNode* nodes,
                                 const AABB* bounds, IndexList& list)
{
    CompactIndexList(list, [&](int32_t i) {
        return IsShadowCaster(parameters, nodes[i], bounds[i]) &&
               IntersectAABBSphere(bounds[i], parameters.lightBoundingSphere);
    });
}

void FilterShadowCastersInSpotFrustum(const ShadowCasterCullParameters& parameters, const SceneNode* nodes,
                                      const AABB* bounds, IndexList& list)
{
    CompactIndexList(list, [&](int32_t i) {
        const SceneNode& node = nodes[i];
        // IsShadowCaster comes first because it rejects nodes without a usable renderer, which the
        // lines below dereference.
        if (!IsShadowCaster(parameters, node, bounds[i]) ||
            !IntersectAABBPlaneBounds(bounds[i], parameters.lightCullingPlanes, parameters.lightCullingPlaneCount))
            return false;
        Plane localPlanes[kPlaneFrustumCount];
        // Projection times world-to-light times the renderer's world matrix leads from its own
        // space to clip space, so the extracted planes lie in that own space. The local box can
        // fit a rotated renderer more tightly than its world box, so this can drop casters the
        // world test let through.
        ExtractProjectionPlanes(parameters.spotProjectionWorldToLight * node.renderer->GetCachedWorldMatrix(),
                                localPlanes);
        return IntersectAABBPlaneBounds(node.renderer->GetCachedLocalAABB(), localPlanes, kPlaneFrustumCount);
    });
}

bool IsInShadowReceiverRegion(const ShadowCullData& data, const AABB& bounds)
{
    if (data.useSphereCulling)
    {
        // A centre strictly inside the inner radius settles it without looking at the extents.
        if (SqrMagnitude(data.shadowSphereCenter - bounds.m_Center) < data.shadowSphereSqrInnerRadius)
            return true;
        return IntersectAABBSphere(bounds, Sphere(data.shadowSphereCenter, data.shadowSphereRadius));
    }
    const Plane plane(data.shadowPlaneNormal, data.shadowDistance + data.shadowPlaneOffset);
    return IntersectAABBPlaneBounds(bounds, &plane, 1);
}
