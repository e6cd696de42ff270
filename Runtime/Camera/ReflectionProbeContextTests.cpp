// Probe anchors recorded at fill time, the culling's snapshot through the
// manager's source, and the default record every node draws with.
#include "Runtime/Camera/ReflectionProbeContext.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightProbeSampling.h"
#include "Runtime/Camera/RendererTestFixture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Smallest concrete renderer the anchor code can work on: no materials, layer 0, and world bounds
// set by hand. The six bounds numbers all differ, so a swapped axis or a centre taken for an
// extent fails the comparison.
class AnchorTestRenderer : public BaseRenderer
{
public:
    AnchorTestRenderer() : BaseRenderer(kRendererIntermediate)
    {
        m_WorldAABB = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    }
    uint32_t GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialID(int) const override { return InstanceID(0); }
    // Takes any instance id without a check, which lets the test hand in ids that do not lead to a
    // transform.
    void SetAnchor(InstanceID id) { m_ProbeAnchor = id; }
};

class ReflectionProbesTest : public RendererTestBase
{
};

void ExpectBounds(const AABB& bounds, const Vector3f& center, const Vector3f& extent)
{
    EXPECT_EQ(bounds.m_Center, center);
    EXPECT_EQ(bounds.m_Extent, extent);
}
} // namespace

TEST_F(ReflectionProbesTest, NodesRecordTheirProbeAnchor)
{
    AnchorTestRenderer renderer;
    BaseRendererNode node{};
    // Seeded with 7 so that the -1 expected below can only come from the fill, not from the zeroed
    // node.
    node.reflectionProbeIndices[0] = 7;
    node.reflectionProbeIndices[1] = 7;

    // Without an anchor: the world bounds.
    BaseRenderer::FillRenderNodeCommon(renderer, 0.0f, node);
    // This call settles the anchor: the later steps repeat it alone and still see the bounds
    // change.
    BaseRenderer::FillNodeLightProbes(renderer, node, LightProbeData());
    ExpectBounds(node.probeAnchorBounds, Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    EXPECT_EQ(node.reflectionProbeIndices[0], -1);
    EXPECT_EQ(node.reflectionProbeIndices[1], -1);

    // With one: its world position and the renderer's own extent.
    GameObject& anchorObject = CreateGameObject("Anchor", "Transform", nullptr);
    m_GameObjects.push_back(anchorObject.GetInstanceID());
    Transform* anchor = anchorObject.QueryTransform();
    ASSERT_NE(anchor, nullptr);
    anchor->SetPosition(Vector3f(-8, 0.5f, 20));
    renderer.SetAnchor(anchor->GetInstanceID());
    BaseRenderer::FillRenderNodeCommon(renderer, 0.0f, node);
    BaseRenderer::FillNodeLightProbes(renderer, node, LightProbeData());
    // Only the centre moves, from (1, 2, 3) to (-8, 0.5, 20); the extent (4, 5, 6) stays the
    // renderer's.
    ExpectBounds(node.probeAnchorBounds, Vector3f(-8, 0.5f, 20), Vector3f(4, 5, 6));

    // An anchor that is not a transform, or is gone, counts as none.
    renderer.SetAnchor(MakeGameObject(true)->GetInstanceID());
    // The node still holds the bounds centred on (-8, 0.5, 20), so getting (1, 2, 3) back shows
    // that a refill overwrites them.
    BaseRenderer::FillNodeLightProbes(renderer, node, LightProbeData());
    ExpectBounds(node.probeAnchorBounds, Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    renderer.SetAnchor(InstanceID(-987654));
    BaseRenderer::FillNodeLightProbes(renderer, node, LightProbeData());
    ExpectBounds(node.probeAnchorBounds, Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    ReleaseRenderNodeReferences(node);
}

namespace
{
// A manager's publication: one probe and a default record of texture 42.
void ContextTestSource(ReflectionProbeContext& context)
{
    // Needed because the two push_back calls append: without it a context filled twice would hold
    // two probes.
    context.Clear();
    context.probeBounds.push_back(AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)));
    ReflectionProbeRecord probe{};
    probe.importance = 3;
    context.probes.push_back(probe);
    // Only these fields leave zero; probe1 keeps what Clear wrote, and the test below relies on
    // its texture being 0.
    context.defaultRecord.blendFactor = 1.0f;
    context.defaultRecord.probe0.texture = 42;
    context.sky.texture = 42;
    context.sky.isFallback = false;
}
// Counts runs of the step; the test sets it to 0 before use.
int g_ContextTestSteps = 0;
void ContextTestStep()
{
    ++g_ContextTestSteps;
}
} // namespace

// Swaps the global source and step for its own and puts the engine's back, since both slots
// outlive the test.
TEST_F(ReflectionProbesTest, CullingResultsTakeTheInstalledSourcesSnapshotElseAnEmptyOne)
{
    ReflectionProbeContextSource* engineSource = SetReflectionProbeContextSource(nullptr);
    {
        // Without a source the snapshot is empty and zeroed, the sky the fallback.
        ReflectionProbeContext context;
        // Dirties the snapshot first, so the empty result below proves that a fill without a
        // source really clears it.
        ContextTestSource(context);
        FillReflectionProbeContext(context);
        EXPECT_TRUE(context.probes.empty());
        EXPECT_TRUE(context.probeBounds.empty());
        EXPECT_EQ(context.defaultRecord.probe0.texture, 0u);
        EXPECT_TRUE(context.sky.isFallback);
    }
    SetReflectionProbeContextSource(&ContextTestSource);
    {
        // Made after the test source is installed, so the snapshot it carries holds that source's
        // single probe.
        CullResults results;
        const SharedRenderData* data = results.GetSharedRenderData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->reflectionProbes.probes.size(), 1u);
        // The visibility array is expected to match the snapshot's probe count, one entry for one
        // probe.
        EXPECT_EQ(data->reflectionProbeVisible.size(), 1u);
        // Usages 0 to 3 alike: the default record.
        for (uint32_t usage = 0; usage < 4; ++usage)
        {
            BaseRendererNode node{};
            node.flags = usage << kRendererReflectionProbeUsageShift;
            ReflectionProbeBlendRecord record;
            // With every byte 0xFF an unwritten texture reads 0xFFFFFFFF and an unwritten float is
            // NaN, so neither can pass the checks below by chance.
            std::memset(&record, 0xFF, sizeof(record));
            GetNodeReflectionProbeRecord(data->reflectionProbes, node, record);
            EXPECT_EQ(record.blendFactor, 1.0f);
            EXPECT_EQ(record.probe0.texture, 42u);
            EXPECT_EQ(record.probe1.texture, 0u);
        }
    }
    SetReflectionProbeContextSource(engineSource);

    // Installed, the step takes the counter from 0 to 1; after the slot is set to null a second
    // update leaves it at 1.
    ReflectionProbesFrameStep* engineStep = SetReflectionProbesFrameStep(&ContextTestStep);
    g_ContextTestSteps = 0;
    UpdateReflectionProbesAfterCameras();
    SetReflectionProbesFrameStep(nullptr);
    UpdateReflectionProbesAfterCameras();
    EXPECT_EQ(g_ContextTestSteps, 1);
    SetReflectionProbesFrameStep(engineStep);
}
