/*
 * Checks the shadow-map job with numbers worked out by hand, from the split into draw jobs and the
 * packed sort keys to the matrices and the listener calls. The header tests build cull data and a
 * light with small helpers, create a job header and then fill it in a fixed order: casters first,
 * their bounds next, the matrices last. Results are read straight from the header, from the
 * built-in constants or from a recorder. Lights and headers are reference counted, and the
 * listener test works on global callbacks, so each must be given back or taken off again.
 */
#include "Runtime/GI/ShadowMapJob.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TransformState.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// At about 128 casters a job, 300 casters need 3 jobs a pass, and four passes make 12 in total.
// The device limit caps the count per pass, not the total: 1000 casters would take 8 jobs but get
// 3 under a limit of 3.
TEST(ShadowMapJobTest, CastersSplitIntoDrawJobsPerPass)
{
    struct Case
    {
        int32_t casters, limit, passes;
        int32_t perPass, total;
        std::vector<int32_t> chunks;
    };
    const Case cases[] = {
        // Four cascades on a device allowing eight jobs.
        {300, 8, 4, 3, 12, {100, 100, 100}},
        {300, 2, 6, 2, 12, {150, 150}},
        {1000, 3, 1, 3, 3, {333, 333, 334}},
        {100, 8, 1, 1, 1, {100}},
        // A device that reports no jobs: one a pass, not a division by zero.
        {300, 0, 4, 1, 4, {300}},
        {0, 8, 4, 0, 0, {}},
    };
    for (const Case& c : cases)
    {
        const ShadowDrawJobSplit split = SplitShadowDrawJobs(c.casters, c.limit, c.passes);
        EXPECT_EQ(split.jobsPerPass, c.perPass) << c.casters << " " << c.limit;
        EXPECT_EQ(split.total, c.total) << c.casters << " " << c.limit;
        std::vector<int32_t> chunks;
        int32_t next = 0;
        // next holds the end of the previous chunk, so comparing it with first shows that the
        // chunks follow one another without gap or overlap. For 1000 casters in 3 jobs they start
        // at 0, 333 and 666, and the last one takes the odd caster. With no casters the loop does
        // not run, so no chunk is asked for with zero jobs.
        for (int32_t j = 0; j < split.jobsPerPass; ++j)
        {
            int32_t first = 0, count = 0;
            GetShadowDrawJobChunk(c.casters, split.jobsPerPass, j, first, count);
            EXPECT_EQ(first, next);
            next = first + count;
            chunks.push_back(count);
        }
        EXPECT_EQ(chunks, c.chunks) << c.casters << " " << c.limit;
    }
}

// The shifts and masks below spell out the key layout: bit 63 two-sided, bits 40 to 62 material,
// 24 to 39 node value, 16 to 23 sub-mesh, and the low 16 bits depth or first sub-mesh. A field in
// higher bits outranks everything below it, so changing the layout changes the draw order.
TEST(ShadowMapJobTest, DrawKeysOrderBySidednessMaterialNodeSubMeshAndDepth)
{
    Matrix4x4f clip;
    clip.SetPerspective(60.0f, 1.0f, 1.0f, 101.0f);
    // With near 1 and far 101, depth is 1.02 - 2.02 / distance. The near centre at distance 2
    // gives 0.01, or 163 after scaling. The centre 5 behind the camera gives 1.02 + 0.404 = 1.424,
    // which has to be clamped or it would not stay within the depth range.
    const Vector3f nearCentre(0, 0, -2), farCentre(0, 0, -80), behind(0, 0, 5);
    const uint64_t oneSided = MakeShadowDrawKey(false, 7, 3, 0, false, 0, clip, farCentre);
    const uint64_t twoSided = MakeShadowDrawKey(true, 7, 3, 0, false, 0, clip, nearCentre);
    // The two-sided key has the nearer centre, so its depth bits are the smaller ones. It still
    // sorts last, which shows that sidedness outweighs depth.
    EXPECT_LT(oneSided, twoSided);
    EXPECT_EQ(twoSided >> 63, 1u);
    EXPECT_EQ((oneSided >> 40) & 0x7FFFFFu, 7u);
    EXPECT_EQ((oneSided >> 24) & 0xFFFFu, 3u);
    // Same state: near before far.
    EXPECT_LT(MakeShadowDrawKey(false, 7, 3, 0, false, 0, clip, nearCentre), oneSided);
    // Depth by hand: z/w of the projection at distance 80 = (102 / 100) - 202 / (100 x 80).
    const float depth = 102.0f / 100.0f - 202.0f / (100.0f * 80.0f);
    // 1.02 - 0.02525 = 0.99475, times 16383 is about 16296.99. The cast cuts this to 16296 and
    // does not round it up, so the key must truncate as well.
    EXPECT_EQ(oneSided & 0xFFFFu, uint64_t(depth * 16383.0f));
    // Behind the camera z/w is past 1 or negative: clamped into 0..16383.
    EXPECT_LE(MakeShadowDrawKey(false, 7, 3, 0, false, 0, clip, behind) & 0xFFFFu, 16383u);
    // A static batch: sub-mesh bits 0, the first sub-mesh below.
    const uint64_t batched = MakeShadowDrawKey(false, 7, 3, 5, true, 12, clip, farCentre);
    // The sub-mesh passed in is 5, yet its bits stay 0 for a static batch, and the low bits carry
    // 12 in place of the depth. Parts of one batch therefore sort by their first sub-mesh, however
    // far away they are.
    EXPECT_EQ((batched >> 16) & 0xFFu, 0u);
    EXPECT_EQ(batched & 0xFFFFu, 12u);
    // The same arguments without the static batch flag put sub-mesh 5 back into its own bits.
    EXPECT_EQ((MakeShadowDrawKey(false, 7, 3, 5, false, 0, clip, farCentre) >> 16) & 0xFFu, 5u);
}

TEST(ShadowMapJobTest, CascadeScalesAndShadowConstants)
{
    Matrix4x4f worldToShadow[4];
    for (int k = 0; k < 4; ++k)
    {
        worldToShadow[k].SetIdentity();
        // Element 0 is the x of the first column, so cascade k's column has length 1 / 2^k. A
        // cascade's scale is cascade 0's length divided by its own: for k = 2 that is 1 / 0.25 =
        // 4.
        worldToShadow[k][0] = 1.0f / float(1 << k);
    }
    // Five borders describe four cascades: cascade k runs from splits[k] to splits[k + 1].
    const float splits[5] = {0.3f, 2.0f, 5.0f, 10.0f, 20.0f};
    const Vector4f spheres[4] = {Vector4f(0, 0, 1, 4), Vector4f(0, 0, 3, 9), Vector4f(0, 0, 7, 25),
                                 Vector4f(0, 0, 15, 100)};
    BuiltinShaderValues* builtins = new BuiltinShaderValues();
    ShaderKeywordSet keywords;
    SetupShadowConstants(worldToShadow, 4, splits, spheres, *builtins, keywords);
    EXPECT_FALSE(keywords.IsEnabled(kKeywordShadowsSingleCascade));
    // Column lengths 1, 1/2, 1/4, 1/8 (the w row adds nothing).
    const Vector4f scales = builtins->vectors[60];
    EXPECT_NEAR(scales.x, 1.0f, 1e-6f);
    EXPECT_NEAR(scales.y, 2.0f, 1e-4f);
    EXPECT_NEAR(scales.z, 4.0f, 1e-4f);
    EXPECT_NEAR(scales.w, 8.0f, 1e-3f);
    // Component k belongs to cascade k. The y of the near distances is therefore splits[1] = 2,
    // and the w of the far distances below is splits[4] = 20.
    EXPECT_EQ(builtins->vectors[53].y, 2.0f); // split near distances
    EXPECT_EQ(builtins->vectors[54].w, 20.0f); // split far distances
    // The w of each split sphere already holds the squared radius, so cascade 2's 25 arrives as 25
    // and must not be squared again.
    EXPECT_EQ(builtins->vectors[59].z, 25.0f); // squared radii
    EXPECT_EQ(builtins->vectors[57].z, 7.0f);
    // The matrix slot is 6 plus the cascade index. Cascade 0 is left unchecked because the set-up
    // writes cascades 1 to 3 only.
    EXPECT_TRUE(CompareApproximately(builtins->matrices[6 + 2], worldToShadow[2]));
    // The same keyword set is used again, so this call has to turn on a keyword that the
    // four-cascade call left off.
    SetupShadowConstants(worldToShadow, 1, splits, spheres, *builtins, keywords);
    EXPECT_TRUE(keywords.IsEnabled(kKeywordShadowsSingleCascade));
    delete builtins;
}

namespace
{
// A camera at the origin looking down -z, shadows to 20, over 1136 x 640.
ShadowCullData MakeShadowJobCull()
{
    CameraCullingParameters camera;
    Matrix4x4f view, projection, shadowProjection;
    view.SetIdentity();
    projection.SetPerspective(60.0f, 1136.0f / 640.0f, 0.3f, 50.0f);
    // The shadow frustum has the camera's angle and aspect but ends at 20 instead of 50. The
    // shadow culling planes are taken from it, so a caster can be inside the camera's view and
    // still be outside these planes.
    shadowProjection.SetPerspective(60.0f, 1136.0f / 640.0f, 0.3f, 20.0f);
    // The view is the identity, so world positions are also camera positions, and a point at z =
    // -4 is 4 in front of the camera.
    camera.worldToClip = projection * view;
    camera.cullingMatrix = camera.worldToClip;
    camera.forward = Vector3f(0, 0, -1);
    camera.projectionNear = camera.nearClipPlane = 0.3f;
    camera.projectionFar = camera.farClipPlane = 50.0f;
    camera.aspect = 1136.0f / 640.0f;
    camera.pixelRect = Rectf(0, 0, 1136, 640);
    ExtractProjectionPlanes(shadowProjection * view, camera.shadowCullingPlanes);
    ShadowCullData cull;
    PrepareShadowCullData(camera, 60.0f, false, nullptr, 0, nullptr, 1, 20.0f, cull);
    return cull;
}

// Owns one reference on a new light and gives it back in the destructor. A header made from the
// light holds a reference of its own, so the light outlives this helper if the header is still
// there. Use it in place: a copy would release the same reference a second time.
struct ShadowJobTestLight
{
    SharedLightData* light;
    explicit ShadowJobTestLight(int type)
    {
        light = NewSharedObject<SharedLightData>(kMemDefault);
        light->m_Type = type;
        light->m_Range = 10.0f;
        light->m_Shadows.m_Type = 1;
        light->m_Shadows.m_NearPlane = 0.0f;
        // The sine and cosine of 45 degrees, as a quaternion (s, 0, 0, s), give a turn of 90
        // degrees about x, which takes the forward axis +z to -y.
        const float s = std::sqrt(0.5f);
        // Directional lights shine down (-y).
        light->SetTransform(Vector3f(0, 4, -6), type == kShadowLightDirectional ? Quaternionf(s, 0, 0, s)
                                                                               : Quaternionf::identity);
        light->Precalc();
        // Set after Precalc, so the spot tests work with exactly 1, the cotangent of 45 degrees,
        // whatever Precalc derived.
        light->spotCotangent = 1.0f;
    }
    ~ShadowJobTestLight() { light->ReleaseThreadSafe(); }
};

// A device with room for large maps and support for every render texture format, so that the tests
// do not depend on the machine they run on.
GraphicsCaps ShadowJobTestCaps()
{
    GraphicsCaps caps;
    caps.videoMemoryMB = 1024;
    caps.maxRenderTextureSize = 8192;
    caps.maxCubeMapSize = 8192;
    caps.useNativeShadowmapFormat = true;
    // The loop variable is a reference; by value the flags in caps would stay as they were.
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = true;
    return caps;
}
} // namespace

TEST(ShadowMapJobTest, DirectionalHeaderFitsItsCascadesOverTheCasters)
{
    const ShadowCullData cull = MakeShadowJobCull();
    ShadowJobTestLight sun(kShadowLightDirectional);
    ShadowMapSettings settings;
    settings.useCascadedShadowMaps = true;
    settings.qualityCascades = 2;
    settings.qualityResolution = 3;
    const GraphicsCaps caps = ShadowJobTestCaps();
    // Default bounds are empty, and empty receivers give no header, so there is nothing to release
    // here.
    EXPECT_EQ(CreateShadowMapJobHeader(*sun.light, MinMaxAABB(), cull, Vector2f(1, 1), settings, caps), nullptr);

    const MinMaxAABB receivers(Vector3f(-30, -1, -30), Vector3f(30, 1, 1));
    ShadowMapJobHeader* header = CreateShadowMapJobHeader(*sun.light, receivers, cull, Vector2f(1, 1), settings, caps);
    ASSERT_NE(header, nullptr);
    // 1136 x 3.8 -> 8192, limited to 4096; two cascades: half as high.
    EXPECT_EQ(header->width, 4096);
    EXPECT_EQ(header->height, 2048);
    // The two cascades lie side by side in the atlas, each 4096 / 2 wide, which makes the tiles
    // square at 2048 x 2048.
    EXPECT_EQ(header->cascadeSettings.tileWidth, 2048);
    EXPECT_EQ(header->colorFormat, 3);
    EXPECT_EQ(header->lightDirection.y, -1.0f);

    // Casters: two in the view, one far beside it.
    const AABB boxes[3] = {AABB(Vector3f(0, 0.5f, -4), Vector3f(0.5f, 0.5f, 0.5f)),
                           AABB(Vector3f(2, 0.5f, -12), Vector3f(0.5f, 0.5f, 0.5f)),
                           AABB(Vector3f(300, 0.5f, -4), Vector3f(0.5f, 0.5f, 0.5f))};
    // A caster keeps a pointer to its bounds, so boxes has to live as long as the header's casters
    // are used.
    for (int i = 0; i < 3; ++i)
    {
        ShadowCaster caster;
        caster.bounds = &boxes[i];
        caster.nodeIndex = i;
        header->casters.push_back(caster);
    }
    // Must come after the casters are added and before the matrices, which are fitted to these
    // bounds. The box at x = 300 misses the shadow culling planes and is left out; with it the
    // maximum x would be 300.5 instead of 2.5.
    header->casterBounds = CalculateShadowCasterBounds(*header);
    EXPECT_TRUE(CompareApproximately(header->casterBounds.m_Min, Vector3f(-0.5f, 0, -12.5f)));
    EXPECT_TRUE(CompareApproximately(header->casterBounds.m_Max, Vector3f(2.5f, 1, -3.5f)));
    CalculateShadowMapMatrices(*header);
    // The default split of a third of the shadow distance of 20 puts the border near 6.7. The box
    // 4 away lies before it and the box 12 away beyond it.
    EXPECT_EQ(header->fittedCascades, 2);
    ASSERT_TRUE(header->cascades[0].valid && header->cascades[1].valid);
    // The near box is in the first cascade's sphere, the far one in the
    // second's; the one beside the view in none.
    EXPECT_EQ(header->casters[0].cascadeMask & 1, 1);
    EXPECT_EQ(header->casters[1].cascadeMask & 2, 2);
    // The whole mask is compared here, while the two checks above test a single bit, since a box
    // may also touch the other cascade's sphere.
    EXPECT_EQ(header->casters[2].cascadeMask, 0);
    // The first box's centre lands in the left tile, the second's in the right.
    const Vector3f a = header->cascadeSettings.worldToShadow[0].MultiplyPoint3(boxes[0].GetCenter());
    const Vector3f b = header->cascadeSettings.worldToShadow[1].MultiplyPoint3(boxes[1].GetCenter());
    // The matrices map into the whole atlas, not into one tile, so x below 0.5 is cascade 0's half
    // and x above 0.5 is cascade 1's.
    EXPECT_TRUE(a.x > 0.0f && a.x < 0.5f) << a.x;
    EXPECT_TRUE(b.x > 0.5f && b.x < 1.0f) << b.x;
    // Only two cascades were fitted. The entries after them keep the unshadowed matrix that the
    // atlas is filled with before any cascade is written.
    EXPECT_TRUE(CompareApproximately(header->cascadeSettings.worldToShadow[2], GetUnshadowedShadowMatrix(false)));
    header->Release();
}

TEST(ShadowMapJobTest, PointAndSpotHeaders)
{
    const ShadowCullData cull = MakeShadowJobCull();
    ShadowMapSettings settings;
    const GraphicsCaps caps = ShadowJobTestCaps();
    const MinMaxAABB receivers(Vector3f(-5, -1, -10), Vector3f(5, 1, -2));
    // The box's centre is 2 straight below the light at (0, 4, -6), which puts it on the axis of
    // the downward face.
    const AABB box(Vector3f(0, 2, -6), Vector3f(0.5f, 0.5f, 0.5f));
    ShadowCaster caster;
    caster.bounds = &box;

    ShadowJobTestLight point(kShadowLightPoint);
    ShadowMapJobHeader* cube = CreateShadowMapJobHeader(*point.light, receivers, cull, Vector2f(0.25f, 0.5f),
                                                        settings, caps);
    ASSERT_NE(cube, nullptr);
    EXPECT_TRUE(cube->isCube);
    EXPECT_EQ(cube->colorFormat, 14);
    EXPECT_EQ(cube->width, cube->height);
    // The caster is added to each header in turn, and both copies point at the same box.
    cube->casters.push_back(caster);
    cube->casterBounds = CalculateShadowCasterBounds(*cube);
    CalculateShadowMapMatrices(*cube);
    // Face 3 (-Y) looks down at the box below the light.
    EXPECT_TRUE(CompareApproximately(cube->cubeFaceDirections[3], Vector3f(0, -1, 0)) ||
                CompareApproximately(cube->cubeFaceDirections[3], Vector3f(0, 1, 0)));
    // View is applied first, then projection. A point on the face's axis has x and y of 0 after
    // the divide by w, so it lands in the middle of the face.
    const Vector4f clip = (cube->cubeFaceProjections[3] * cube->cubeFaceViews[3])
                              .MultiplyVector4(Vector4f(0, 2, -6, 1));
    EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-5f);
    EXPECT_NEAR(clip.y / clip.w, 0.0f, 1e-5f);
    cube->Release();

    ShadowJobTestLight spot(kShadowLightSpot);
    ShadowMapJobHeader* single = CreateShadowMapJobHeader(*spot.light, receivers, cull, Vector2f(0.25f, 0.5f),
                                                          settings, caps);
    ASSERT_NE(single, nullptr);
    EXPECT_FALSE(single->isCube);
    // 2 x max(0.25 x 1136, 0.5 x 640) = 640 -> 1024.
    EXPECT_EQ(single->width, 1024);
    single->casters.push_back(caster);
    single->casterBounds = CalculateShadowCasterBounds(*single);
    CalculateShadowMapMatrices(*single);
    // The spot at (0, 4, -6) shines along +z: a point 5 ahead maps to the
    // middle of the map.
    const Vector4f mid = single->cascadeSettings.worldToShadow[0].MultiplyVector4(Vector4f(0, 4, -1, 1));
    // The divide by w is needed because the spot's projection is a perspective one. The middle is
    // 0.5 and not 0 because the matrix ends in texture space, 0 to 1, instead of clip space.
    EXPECT_NEAR(mid.x / mid.w, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.y / mid.w, 0.5f, 1e-5f);
    single->Release();
}

TEST(ShadowMapJobTest, NoJobWithoutReceiversCullingOrCasters)
{
    ShadowJobTestLight sun(kShadowLightDirectional);
    CullResults results;
    results.shadowCullData = MakeShadowJobCull();
    CulledLight light;
    light.light = sun.light;
    // Index 0 points at a record that does not exist yet, so the scheduler has to check the index
    // against the record list before it reads from it.
    light.shadowIndex = 0;
    const MinMaxAABB receivers(Vector3f(-1, -1, -1), Vector3f(1, 1, 1));
    // No caster culling ran for the light.
    EXPECT_EQ(ScheduleShadowMapJob(results, light, receivers), nullptr);
    // From here index 0 is a real but empty record, so the next two refusals come from the
    // receivers and from the lack of casters.
    results.shadowCullingRecords.resize_initialized(1);
    // Empty receivers, then culled lists without casters.
    EXPECT_EQ(ScheduleShadowMapJob(results, light, MinMaxAABB()), nullptr);
    EXPECT_EQ(ScheduleShadowMapJob(results, light, receivers), nullptr);
    // A negative index marks a light that got no caster culling, and it is refused even though a
    // record exists.
    light.shadowIndex = -1;
    EXPECT_EQ(ScheduleShadowMapJob(results, light, receivers), nullptr);
    // Only the helper's own reference is left, so none of the refused calls kept one on the light.
    EXPECT_EQ(sun.light->GetRefCount(), 1);
}

namespace
{
// A bare renderer with layer 0 and no materials. The type given to the constructor is what decides
// which callbacks receive it.
class CasterListenerTestRenderer : public BaseRenderer
{
public:
    explicit CasterListenerTestRenderer(RendererType type) : BaseRenderer(type) {}
    uint32_t GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialID(int) const override { return 0; }
};

struct CasterListenerCalls
{
    // Two entries for each call, the static count and then the dynamic one.
    std::vector<size_t> culled;
    std::vector<std::vector<BaseRenderer*>> meshes;
    int sprites = 0;
    // Kept as an address so that the test can tell the camera's own parameters from an equal copy.
    const CameraCullingParameters* parameters = nullptr;
    Matrix4x4f view;
};
// The listeners are plain functions and can't capture a test's locals, so they record into this
// global.
CasterListenerCalls gCasterListenerCalls;

void RecordCulledCasters(const CullingOutput& output)
{
    gCasterListenerCalls.culled.push_back(output.staticRenderers.count);
    gCasterListenerCalls.culled.push_back(output.dynamicRenderers.count);
}

void RecordMeshCasters(BaseRenderer* const* renderers, int count, const CameraCullingParameters& parameters,
                       const Matrix4x4f& view)
{
    // Stores one list per call by copying the pointers, so the check does not rely on the caller's
    // array after the callback returns. A second call for the same type would show up as a second
    // list.
    gCasterListenerCalls.meshes.emplace_back(renderers, renderers + count);
    gCasterListenerCalls.parameters = &parameters;
    gCasterListenerCalls.view = view;
}

void RecordSpriteCasters(BaseRenderer* const*, int, const CameraCullingParameters&, const Matrix4x4f&)
{
    ++gCasterListenerCalls.sprites;
}
} // namespace

// The culling listeners hear of the light's static and dynamic caster lists;
// each renderer type's callbacks get that type's live casters of every list,
// with the camera's culling parameters and the light's world-to-light
// matrix; a type without casters is not called.
TEST(ShadowMapJobTest, CullingListenersAndTypeCallbacksSeeTheLightsCasters)
{
    // Clears what an earlier run in the same process may have recorded; the lists only ever grow
    // otherwise.
    gCasterListenerCalls = CasterListenerCalls();
    CasterListenerTestRenderer mesh0(kRendererMesh), particles(kRendererParticle), mesh1(kRendererMesh),
        removed(kRendererMesh), mesh2(kRendererMesh);
    SceneNode statics[2], dynamics[3];
    statics[0].renderer = &mesh0;
    statics[1].renderer = &particles;
    dynamics[0].renderer = &removed;
    dynamics[0].flags = kSceneNodePendingRemoval;
    dynamics[1].renderer = &mesh1;
    dynamics[2].renderer = &mesh2;
    // List 0 is the static one and list 1 the dynamic one. The record's buffers below use the same
    // order, and their entries are indices into the matching node list.
    ShadowCasterSources sources;
    sources.nodes[0] = statics;
    sources.counts[0] = 2;
    sources.nodes[1] = dynamics;
    sources.counts[1] = 3;
    // The dynamic list holds the removed node and an index past the list.
    int32_t staticKept[] = {1, 0};
    // Read in order: mesh2, the node pending removal, an index past the three nodes, and mesh1.
    // Only the first and the last may reach the mesh callback.
    int32_t dynamicKept[] = {2, 0, 7, 1};
    ShadowCullingRecord record;
    record.buffers[0].data = staticKept;
    record.buffers[0].size = 2;
    record.buffers[1].data = dynamicKept;
    record.buffers[1].size = 4;

    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.afterCulling.Register(&RecordCulledCasters);
    callbacks.rendererTypeCallbacks[kRendererMesh].Register(&RecordMeshCasters);
    callbacks.rendererTypeCallbacks[kRendererSprite].Register(&RecordSpriteCasters);
    ShadowJobTestLight spot(kShadowLightSpot);
    CullResults results;
    NotifyShadowCasterListeners(results, record, *spot.light, sources);
    // Taken off before the checks: the ASSERT below returns from the test when it fails, and
    // callbacks left in the global lists would go on being called by later tests.
    callbacks.afterCulling.Unregister(&RecordCulledCasters);
    callbacks.rendererTypeCallbacks[kRendererMesh].Unregister(&RecordMeshCasters);
    callbacks.rendererTypeCallbacks[kRendererSprite].Unregister(&RecordSpriteCasters);

    // The listeners get the lists as culled, so the dynamic count is 4 and still includes the
    // removed node and the index past the end.
    EXPECT_EQ(gCasterListenerCalls.culled, (std::vector<size_t>{2, 4}));
    ASSERT_EQ(gCasterListenerCalls.meshes.size(), 1u);
    // Static casters come first, then dynamic ones, each in the order of its kept list. The
    // particle renderer is left out because these callbacks belong to meshes.
    EXPECT_EQ(gCasterListenerCalls.meshes[0], (std::vector<BaseRenderer*>{&mesh0, &mesh2, &mesh1}));
    EXPECT_EQ(gCasterListenerCalls.parameters, &results.cameraCullingParameters);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(gCasterListenerCalls.view[i], spot.light->worldToLight[i]);
    // The sprite callback was registered, but no caster has that type, so it gets no call, not
    // even one with an empty list.
    EXPECT_EQ(gCasterListenerCalls.sprites, 0);
    // The notification must not leave the scene closed to renderers being added or removed.
    EXPECT_FALSE(GetRendererScene().IsAddRemovePrevented());
}
