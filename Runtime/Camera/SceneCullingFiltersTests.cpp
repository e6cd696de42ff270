/*
 * Checks the filters that cut a scene's node list down to what a camera draws or a light casts
 * from, using hand-built nodes and boxes with known outcomes. The camera tests go from single-node
 * predicates to list collection and then a full cull with planes, layer distances, a callback and
 * an occlusion query. The shadow tests treat casters the same way and add the region that receives
 * shadows. Index lists are views over the caller's storage that filters compact in place, so
 * storage is refilled before reuse.
 */
#include "Runtime/Camera/SceneCullingFilters.h"

#include "Runtime/Camera/RendererTestFixture.h"
#include "Runtime/Geometry/Intersection.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Stands for a renderer where the filters only compare the pointer with null.
BaseRenderer* const kSceneFilterSomeRenderer = reinterpret_cast<BaseRenderer*>(uintptr_t(0x1000));

// The flags word holds the shadow mode, shifted up, and the LOD group in the low bits. The default
// group 0 with mask 0 describes a node outside LOD selection, which the plain case expects to be
// visible.
SceneNode MakeFilterNode(int32_t layer, uint32_t shadowMode = kSceneNodeShadowsOn, uint32_t lodGroup = 0,
                         uint8_t lodMask = 0)
{
    SceneNode node;
    node.renderer = kSceneFilterSomeRenderer;
    node.layer = layer;
    node.flags = (shadowMode << kSceneNodeCastShadowsShift) | lodGroup;
    node.lodMask = lodMask;
    return node;
}

std::vector<int32_t> ListOf(const IndexList& list)
{
    return std::vector<int32_t>(list.indices, list.indices + list.size);
}

// Parameters that see every layer, with no planes.
SceneCullingParameters AllLayersParameters()
{
    SceneCullingParameters p;
    p.cullingMask = 0xFFFFFFFFu;
    return p;
}
} // namespace

TEST(SceneCullingFilterTests, VisibilityFlagsMasksAndLevelsOfDetail)
{
    // LOD group 2's active levels: bit 1 (level 1) for the camera.
    const uint8_t lodMasks[3] = {0, 0, 2};
    const LODDataArray lodData = {lodMasks, nullptr, 3};
    SceneCullingParameters p = AllLayersParameters();
    p.cullingMask = ~(1u << 4);
    p.sceneMask = kNoSceneCullingMask | 1;
    p.lodDataArrays = &lodData;
    p.lodDataArrayCount = 1;

    std::vector<SceneNode> nodes;
    struct Case
    {
        const char* name;
        SceneNode node;
        bool visible;
    };
    SceneNode otherScene = MakeFilterNode(0);
    otherScene.sceneMask = 2;
    SceneNode noRenderer = MakeFilterNode(0);
    noRenderer.renderer = nullptr;
    SceneNode removed = MakeFilterNode(0);
    removed.flags |= kSceneNodePendingRemoval;
    SceneNode badSet = MakeFilterNode(0, kSceneNodeShadowsOn, 2, 2);
    badSet.lodDataSet = 1;
    // The LOD rows turn on a bit shared with group 2's mask of 2: 2 | 4 is 6 and 6 & 2 is
    // non-zero, so the node shows, while 1 | 4 is 5 and 5 & 2 is 0. Valid groups are 0 to 2 and
    // the one data set has index 0, so group 3 and set 1 hide their nodes.
    const Case cases[] = {
        {"plain", MakeFilterNode(0), true},
        {"layer outside the mask", MakeFilterNode(4), false},
        {"other scene", otherScene, false},
        {"no renderer", noRenderer, false},
        {"being removed", removed, false},
        {"shadows only", MakeFilterNode(0, kSceneNodeShadowsOnly), true},
        {"in the active level", MakeFilterNode(0, kSceneNodeShadowsOn, 2, 2 | 4), true},
        {"in another level", MakeFilterNode(0, kSceneNodeShadowsOn, 2, 1 | 4), false},
        {"group beyond the data", MakeFilterNode(0, kSceneNodeShadowsOn, 3, 0xFF), false},
        {"data set beyond the sets", badSet, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsNodeVisibleToCamera(c.node, p), c.visible) << c.name;
        nodes.push_back(c.node);
    }

    // The camera's collection also drops shadows-only nodes, within its range.
    std::vector<int32_t> storage(nodes.size());
    IndexList out(storage.data(), 0, int32_t(storage.size()));
    CollectVisibleNodes(p, nodes.data(), 0, int32_t(nodes.size()), out);
    EXPECT_EQ(ListOf(out), (std::vector<int32_t>{0, 6}));
    // Starting at 1 still reports absolute indices, and the result replaces the earlier content of
    // out instead of extending it.
    CollectVisibleNodes(p, nodes.data(), 1, int32_t(nodes.size()), out);
    EXPECT_EQ(ListOf(out), (std::vector<int32_t>{6}));
    // A list never grows past its capacity.
    IndexList small(storage.data(), 0, 1);
    CollectVisibleNodes(AllLayersParameters(), nodes.data(), 0, int32_t(nodes.size()), small);
    EXPECT_EQ(small.size, 1);
}

// Compares the filter with a direct computation over random cameras and boxes. Planar mode judges
// a box by its corners, spherical mode by its centre alone.
TEST(SceneCullingFilterTests, LayerCullDistancesMatchADirectFarCheck)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int mode : {int(kLayerCullPlanar), int(kLayerCullSpherical)})
    {
        for (int trial = 0; trial < 40; ++trial)
        {
            const Vector3f position(u(rng) * 10, u(rng) * 10, u(rng) * 10);
            const Vector3f direction = Normalize(Vector3f(u(rng), u(rng), u(rng)));
            float raw[4] = {0.0f, 5.0f, 12.0f, 30.0f};
            SceneCullingParameters p = AllLayersParameters();
            p.lodParameters.cameraPosition = position;
            p.cullingPlanes[kPlaneFrustumFar] = Plane(-direction, Dot(position, direction) + 100.0f);
            p.cullingPlaneCount = 6;
            p.layerCull = mode;
            // Planar values are plane distances in world space, spherical ones plain radii. With
            // the camera 3 along the view direction, a raw 5 becomes 8, which puts the plane 5
            // ahead of the camera. A raw 0 means no limit and is left alone, since adding the
            // offset would turn it into a limit.
            for (int layer = 0; layer < 4; ++layer)
                p.layerFarCullDistances[layer] =
                    (mode == kLayerCullPlanar && raw[layer] != 0.0f) ? Dot(position, direction) + raw[layer] : raw[layer];

            for (int i = 0; i < 50; ++i)
            {
                const int layer = i % 4;
                const SceneNode node = MakeFilterNode(layer);
                const AABB box(position + Vector3f(u(rng), u(rng), u(rng)) * 35.0f,
                               Abs(Vector3f(u(rng), u(rng), u(rng))) * 3.0f);
                bool expected = true;
                if (raw[layer] != 0.0f)
                {
                    if (mode == kLayerCullSpherical)
                    {
                        const Vector3f v = box.m_Center - position;
                        // Inclusive comparison on squares. The extents play no part, so a large
                        // box with its centre beyond the distance is culled.
                        expected = double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z <=
                                   double(raw[layer]) * raw[layer];
                    }
                    else
                    {
                        // Some corner no further along the view than the distance.
                        Vector3f corners[8];
                        CalculateAABBCornerPoints(box, corners);
                        expected = false;
                        for (const Vector3f& c : corners)
                        {
                            const double along = double(direction.x) * (c.x - position.x) +
                                                 double(direction.y) * (c.y - position.y) +
                                                 double(direction.z) * (c.z - position.z);
                            // One corner in front of the plane is enough to keep the box. The
                            // margin cannot change a checked result, because boxes with a corner
                            // that close to the plane are skipped below.
                            expected |= along <= double(raw[layer]) - 1e-3;
                        }
                        // Skip boxes within rounding of the plane.
                        bool near = false;
                        for (const Vector3f& c : corners)
                        {
                            const double along = double(direction.x) * (c.x - position.x) +
                                                 double(direction.y) * (c.y - position.y) +
                                                 double(direction.z) * (c.z - position.z);
                            near |= std::fabs(along - raw[layer]) < 1e-3;
                        }
                        if (near)
                            continue;
                    }
                }
                EXPECT_EQ(PassesLayerCullDistance(node, box, p), expected) << mode << " layer " << layer;
            }
        }
    }

    // A mode other than planar or spherical limits nothing, whatever the
    // distances say.
    SceneCullingParameters off = AllLayersParameters();
    off.layerFarCullDistances[0] = 0.001f;
    off.layerCull = kLayerCullNone;
    EXPECT_TRUE(PassesLayerCullDistance(MakeFilterNode(0), AABB(Vector3f(1000, 0, 0), Vector3f::one), off));
}

namespace
{
// Occlusion query stub that counts its calls through the data pointer and reports odd indices as
// hidden. The cast away from const is allowed because the pointer leads to the test's own
// non-const int.
bool QueryKeepsEvenIndices(const void* data, int32_t index, const AABB&)
{
    ++*static_cast<int*>(const_cast<void*>(data));
    return index % 2 == 0;
}

// Custom cull stub that compacts the list in place. kept stays at or below i, so no entry is
// overwritten before it has been read, and the remaining order is preserved.
void DropIndexThree(void*, const SceneNode*, const AABB*, IndexList& list)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < list.size; ++i)
        if (list.indices[i] != 3)
            list.indices[kept++] = list.indices[i];
    list.size = kept;
}
} // namespace

TEST(SceneCullingFilterTests, SceneCullingSequence)
{
    // Eight nodes along x; the planes keep x in 0..5; layer 1 has a
    // spherical distance of 4 from the origin.
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    for (int i = 0; i < 8; ++i)
    {
        nodes.push_back(MakeFilterNode(i == 5 ? 1 : 0));
        nodes.back().dynamicOccludee = uint16_t(i < 4);
        bounds.push_back(AABB(Vector3f(float(i), 0, 0), Vector3f(0.25f, 0.25f, 0.25f)));
    }
    nodes[2].flags = (kSceneNodeShadowsOnly << kSceneNodeCastShadowsShift);
    SceneCullingParameters p = AllLayersParameters();
    // Node 0 spans x -0.25 to 0.25 and crosses the first plane, which is enough to stay. Node 5
    // spans 4.75 to 5.25 and crosses the second, so its removal comes from the layer distance: its
    // centre is 5 away, more than 4.
    p.cullingPlanes[0] = Plane(1, 0, 0, 0);
    p.cullingPlanes[1] = Plane(-1, 0, 0, 5);
    p.cullingPlaneCount = 2;
    p.layerCull = kLayerCullSpherical;
    p.layerFarCullDistances[1] = 4.0f;
    p.customCull = &DropIndexThree;

    std::vector<int32_t> storage(8), scratchStorage(8);
    IndexList out(storage.data(), 0, 8);
    CullSceneNodeRange(p, nodes.data(), bounds.data(), 0, 8, out, nullptr);
    // 2 is shadows-only, 3 is dropped by the callback, 5 is beyond layer 1's
    // distance, 6 and 7 lie outside the planes.
    EXPECT_EQ(ListOf(out), (std::vector<int32_t>{0, 1, 4}));

    // Occlusion mode 1: flagged nodes (0..3) go through the query only, the
    // others through the planes, appended after them.
    int queries = 0;
    p.customCull = nullptr;
    p.occlusionMode = 1;
    p.occlusionQuery = &QueryKeepsEvenIndices;
    p.occlusionData = &queries;
    IndexList scratch(scratchStorage.data(), 0, 8);
    CullSceneNodeRange(p, nodes.data(), bounds.data(), 0, 8, out, &scratch);
    // The query sees 0, 1 and 3, since 2 has already gone as shadows-only, and keeps the even 0.
    // Of 4 to 7, only 4 passes both the layer distance and the planes.
    EXPECT_EQ(ListOf(out), (std::vector<int32_t>{0, 4}));
    EXPECT_EQ(queries, 3);
    // Any other mode queries every visible node and skips the planes.
    p.occlusionMode = 2;
    queries = 0;
    CullSceneNodeRange(p, nodes.data(), bounds.data(), 0, 8, out, &scratch);
    // Seven queries are the eight nodes less the shadows-only one. Node 6 stays although it lies
    // outside the planes, because its index is even.
    EXPECT_EQ(ListOf(out), (std::vector<int32_t>{0, 4, 6}));
    EXPECT_EQ(queries, 7);

    // The list operations on their own.
    int32_t listed[] = {7, 0, 3, 6};
    IndexList list(listed, 4, 4);
    int32_t secondStorage[4] = {};
    IndexList second(secondStorage, 0, 4);
    // Flagged nodes stay in the first list and the others move to the second, both in their
    // original relative order: 7, 0, 3, 6 becomes 0, 3 and 7, 6.
    SplitByOcclusionFlag(nodes.data(), list, second);
    EXPECT_EQ(ListOf(list), (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(ListOf(second), (std::vector<int32_t>{7, 6}));
    const MinMaxAABB b = ComputeNodeListBounds(bounds.data(), second);
    EXPECT_EQ(b.m_Min, Vector3f(5.75f, -0.25f, -0.25f));
    EXPECT_EQ(b.m_Max, Vector3f(7.25f, 0.25f, 0.25f));
    const MinMaxAABB none = ComputeNodeListBounds(bounds.data(), IndexList(listed, 0, 4));
    // An empty list gives an inverted box, minimum +infinity and maximum -infinity, which leaves
    // another box unchanged when the two are merged by min and max.
    EXPECT_EQ(none.m_Min.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(none.m_Max.z, -std::numeric_limits<float>::infinity());

    int32_t nearStorage[] = {0, 2, 5, 7};
    IndexList nearList(nearStorage, 4, 4);
    // With true, shadows-only node 2 goes, as does node 5, which is over its layer distance. Node
    // 7 stays, so the planes are not part of this filter.
    FilterVisibleAndNear(p, nodes.data(), bounds.data(), nearList, true);
    EXPECT_EQ(ListOf(nearList), (std::vector<int32_t>{0, 7}));
    IndexList shadowForm(nearStorage, 0, 4);
    int32_t again[] = {0, 2, 5, 7};
    shadowForm = IndexList(again, 4, 4);
    FilterVisibleAndNear(p, nodes.data(), bounds.data(), shadowForm, false);
    EXPECT_EQ(ListOf(shadowForm), (std::vector<int32_t>{0, 2, 7}));
}

namespace
{
// The caster rules read the lightmap index and the transform from the renderer, so these tests
// need real renderers; the dummy address used above must not be dereferenced.
class ShadowCasterFilterTest : public RendererTestBase
{
};
} // namespace

TEST_F(ShadowCasterFilterTest, CasterRules)
{
    RecordingTestRenderer* unlit = MakeRenderer("unlit");
    unlit->SetLightmapIndex(kRendererNoLightmap);
    RecordingTestRenderer* lightmapped = MakeRenderer("lightmapped");
    lightmapped->SetLightmapIndex(3);
    RecordingTestRenderer* noLightmap = MakeRenderer("without lightmap");
    noLightmap->SetLightmapIndex(0xFFFE);

    ShadowCullData data;
    data.shadowPlaneNormal = Vector3f(0, 0, -1); // keeps z <= distance + offset
    data.shadowPlaneOffset = 2.0f;
    // The limit for layer 1 is the layer distance plus the offset, 10 + 2 = 12. Layer 0 is given
    // no distance, so a box beyond 12 still casts from it.
    data.layerShadowDistances[1] = 10.0f; // plane at z = 12
    ShadowCasterCullParameters p;
    p.shadowCullData = &data;
    p.excludeLightmappedShadowCasters = true;
    p.lightCullingMask = ~(1u << 7);

    auto node = [](BaseRenderer* r, int32_t layer, uint32_t mode) {
        SceneNode n = MakeFilterNode(layer, mode);
        n.renderer = r;
        return n;
    };
    SceneNode removed = node(unlit, 0, kSceneNodeShadowsOn);
    removed.flags |= kSceneNodePendingRemoval;
    // Along z the three boxes span 11.25 to 11.75, 12.25 to 12.75 and 12 to 12.5, which puts them
    // inside, outside and exactly touching the plane at 12.
    const AABB nearBox(Vector3f(0, 0, 11.5f), Vector3f(0.25f, 0.25f, 0.25f));
    const AABB farBox(Vector3f(0, 0, 12.5f), Vector3f(0.25f, 0.25f, 0.25f));
    const AABB touching(Vector3f(0, 0, 12.25f), Vector3f(0.25f, 0.25f, 0.25f));
    struct Case
    {
        const char* name;
        SceneNode node;
        AABB box;
        bool caster;
    } cases[] = {
        {"casting off", node(unlit, 0, kSceneNodeShadowsOff), nearBox, false},
        {"shadows only", node(unlit, 0, kSceneNodeShadowsOnly), farBox, true},
        {"two sided, no distance limit", node(unlit, 0, kSceneNodeShadowsTwoSided), farBox, true},
        {"lightmapped", node(lightmapped, 0, kSceneNodeShadowsOn), nearBox, false},
        {"lightmapped without a lightmap", node(noLightmap, 0, kSceneNodeShadowsOn), nearBox, true},
        {"layer outside the light's mask", node(unlit, 7, kSceneNodeShadowsOn), nearBox, false},
        {"being removed", removed, nearBox, false},
        {"within the shadow plane", node(unlit, 1, kSceneNodeShadowsOn), nearBox, true},
        {"touching the shadow plane", node(unlit, 1, kSceneNodeShadowsOn), touching, true},
        {"beyond the shadow plane", node(unlit, 1, kSceneNodeShadowsOn), farBox, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsShadowCaster(p, c.node, c.box), c.caster) << c.name;

    p.excludeLightmappedShadowCasters = false;
    EXPECT_TRUE(IsShadowCaster(p, node(lightmapped, 0, kSceneNodeShadowsOn), nearBox));

    // Spherical mode: the distance from the camera to the centre, inclusive.
    data.sphericalDistances = 1;
    data.cameraPosition = Vector3f(0, 0, 2);
    // The centre is 12 - 2 = 10 from the camera, equal to the layer 1 distance, and passes. At
    // 12.01 it fails, even though a box with extents of 1 reaches back inside the limit.
    EXPECT_TRUE(IsShadowCaster(p, node(unlit, 1, kSceneNodeShadowsOn), AABB(Vector3f(0, 0, 12), Vector3f::one)));
    EXPECT_FALSE(IsShadowCaster(p, node(unlit, 1, kSceneNodeShadowsOn), AABB(Vector3f(0, 0, 12.01f), Vector3f::one)));

    // The list filters: in the light's sphere, and in the spot's frustum in
    // each renderer's own space.
    data.sphericalDistances = 0;
    std::vector<SceneNode> nodes = {node(unlit, 0, kSceneNodeShadowsOn), node(noLightmap, 0, kSceneNodeShadowsOn),
                                    node(unlit, 0, kSceneNodeShadowsOff)};
    Matrix4x4f ahead, behind;
    ahead.SetTranslate(Vector3f(0, 0, -5));
    behind.SetTranslate(Vector3f(0, 0, 5));
    const AABB local(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));
    // The renderers get the same matrices as the bounds array, because the spot test works in the
    // renderer's own space and has to agree with the world boxes.
    unlit->SetTransformInfo(ahead, TransformAABB(local, ahead), local, 0, 0);
    noLightmap->SetTransformInfo(behind, TransformAABB(local, behind), local, 0, 0);
    const std::vector<AABB> bounds = {TransformAABB(local, ahead), TransformAABB(local, behind), TransformAABB(local, ahead)};

    int32_t storage[3] = {0, 1, 2};
    IndexList list(storage, 3, 3);
    FilterShadowCasters(p, nodes.data(), bounds.data(), list);
    EXPECT_EQ(ListOf(list), (std::vector<int32_t>{0, 1}));

    p.lightBoundingSphere = Sphere(Vector3f(0, 0, 3), 2.0f);
    list = IndexList(storage, 3, 3);
    storage[0] = 0, storage[1] = 1, storage[2] = 2;
    FilterShadowCastersInSphere(p, nodes.data(), bounds.data(), list);
    // The sphere covers z 1 to 5. The box behind the spot starts at 4.5 and meets it, while the
    // one at -5 ends at -4.5, well outside.
    EXPECT_EQ(ListOf(list), (std::vector<int32_t>{1}));

    // A spot at the origin looking down -z: only the renderer ahead of it.
    p.spotProjectionWorldToLight.SetPerspective(90.0f, 1.0f, 0.1f, 20.0f);
    // The light sits at the origin without rotation, so the projection alone serves as the
    // world-to-light matrix. Null planes with a count of 0 mean no extra plane test.
    p.lightCullingPlanes = nullptr;
    p.lightCullingPlaneCount = 0;
    storage[0] = 0, storage[1] = 1, storage[2] = 2;
    list = IndexList(storage, 3, 3);
    FilterShadowCastersInSpotFrustum(p, nodes.data(), bounds.data(), list);
    EXPECT_EQ(ListOf(list), (std::vector<int32_t>{0}));
    // The light's own planes apply first.
    const Plane rightHalf(1, 0, 0, -1); // x >= 1
    p.lightCullingPlanes = &rightHalf;
    p.lightCullingPlaneCount = 1;
    storage[0] = 0;
    // Node 0 passed the frustum just before. Its x range is -0.5 to 0.5, short of 1, so the plane
    // is what removes it.
    list = IndexList(storage, 1, 3);
    FilterShadowCastersInSpotFrustum(p, nodes.data(), bounds.data(), list);
    EXPECT_EQ(list.size, 0);
}

// Covers both shapes of the region, a sphere with an inner radius and a half-space. Touching
// counts differently in the two: a box that merely touches the sphere is out, one that touches the
// plane is in.
TEST(SceneCullingFilterTests, ShadowReceiverRegion)
{
    ShadowCullData data;
    data.useSphereCulling = 1;
    data.shadowSphereCenter = Vector3f(0, 0, 0);
    data.shadowSphereRadius = 10.0f;
    data.shadowSphereSqrInnerRadius = 4.0f;
    // A huge box centred within the inner radius, one meeting the sphere, one
    // whose surface only touches it.
    EXPECT_TRUE(IsInShadowReceiverRegion(data, AABB(Vector3f(1.9f, 0, 0), Vector3f(0.1f, 0.1f, 0.1f))));
    EXPECT_TRUE(IsInShadowReceiverRegion(data, AABB(Vector3f(10.5f, 0, 0), Vector3f(1, 1, 1))));
    // The nearest face is at 11 - 1 = 10, equal to the radius, so the box is rejected; the one
    // above reaches in to 9.5.
    EXPECT_FALSE(IsInShadowReceiverRegion(data, AABB(Vector3f(11, 0, 0), Vector3f(1, 1, 1))));

    data.useSphereCulling = 0;
    data.shadowPlaneNormal = Vector3f(0, 0, -1);
    data.shadowDistance = 20.0f;
    data.shadowPlaneOffset = 1.0f; // z <= 21
    // 21.5 - 0.5 = 21 lies on the plane and passes; 21.6 - 0.5 = 21.1 does not.
    EXPECT_TRUE(IsInShadowReceiverRegion(data, AABB(Vector3f(0, 0, 21.5f), Vector3f(0.5f, 0.5f, 0.5f))));
    EXPECT_FALSE(IsInShadowReceiverRegion(data, AABB(Vector3f(0, 0, 21.6f), Vector3f(0.5f, 0.5f, 0.5f))));
}
