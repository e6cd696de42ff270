// Probe anchors recorded at fill time, the snapshot of the manager, and the
// default record every node draws with.
#include "Runtime/Camera/ReflectionProbes.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightProbeSampling.h"
#include "Runtime/Camera/RendererTestFixture.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Stands in for a real renderer with fixed bounds, centre (1, 2, 3) and extent (4, 5, 6), which
// the expectations below repeat; change them together.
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
    // Stores the id unchecked, so ids that lead to no transform can be tested too.
    void SetAnchor(InstanceID id) { m_ProbeAnchor = id; }
};

class ReflectionProbesTest : public RendererTestBase
{
};

// Compares exactly, which works because the test's values are copied through and not computed.
void ExpectBounds(const AABB& bounds, const Vector3f& center, const Vector3f& extent)
{
    EXPECT_EQ(bounds.m_Center, center);
    EXPECT_EQ(bounds.m_Extent, extent);
}
} // namespace

// Refills one node through four anchor states in turn: none, a transform, an object of another
// kind and an id with no object. Reusing the node shows that each fill replaces the last one's
// bounds.
TEST_F(ReflectionProbesTest, NodesRecordTheirProbeAnchor)
{
    AnchorTestRenderer renderer;
    BaseRendererNode node{};
    // Any value but -1 would do here; it proves that the fill resets both entries.
    node.reflectionProbeIndices[0] = 7;
    node.reflectionProbeIndices[1] = 7;

    // Without an anchor: the world bounds.
    BaseRenderer::FillRenderNodeCommon(renderer, 0.0f, node);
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
    // The anchor supplies the centre alone; its own size plays no part, so the extent is still (4,
    // 5, 6).
    ExpectBounds(node.probeAnchorBounds, Vector3f(-8, 0.5f, 20), Vector3f(4, 5, 6));

    // An anchor that is not a transform, or is gone, counts as none.
    renderer.SetAnchor(MakeGameObject(true)->GetInstanceID());
    // Fails if the fill kept the previous centre (-8, 0.5, 20) when the anchor does not resolve.
    BaseRenderer::FillNodeLightProbes(renderer, node, LightProbeData());
    ExpectBounds(node.probeAnchorBounds, Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    renderer.SetAnchor(InstanceID(-987654));
    BaseRenderer::FillNodeLightProbes(renderer, node, LightProbeData());
    ExpectBounds(node.probeAnchorBounds, Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    ReleaseRenderNodeReferences(node);
}

// Follows the default record from a new manager through a snapshot to the node. The manager is
// global, so the test discards the existing one first and leaves a new one behind.
TEST_F(ReflectionProbesTest, EveryNodeDrawsWithTheDefaultRecord)
{
    // The engine's start made one already; begin with a fresh manager.
    DestroyReflectionProbes();
    CreateReflectionProbes();
    // Exactly 1 also shows that the earlier destroy removed the old registration; otherwise the
    // count would be 2.
    EXPECT_EQ(GlobalCallbacks::Get().reflectionProbesBeforeCulling.GetNumRegistered(), 1u);
    EXPECT_EQ(GlobalCallbacks::Get().reflectionProbesAfterCulling.GetNumRegistered(), 1u);
    // Both lists are run with no probes present, which must leave the default record zero, as
    // checked below.
    GlobalCallbacks::Get().reflectionProbesBeforeCulling.Invoke();
    GlobalCallbacks::Get().reflectionProbesAfterCulling.Invoke();
    ReflectionProbes* manager = GetReflectionProbesPtr();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->GetProbes().empty());
    const ReflectionProbeBlendRecord zero{};
    // A byte comparison is valid because the record has no padding: two entries of 15 words and
    // one float, 31 words or 124 bytes.
    EXPECT_EQ(std::memcmp(&manager->GetDefaultRecord(), &zero, sizeof(zero)), 0);
    // Edits the manager's record in place through the non-const getter; it has to happen before
    // CopyFrom to show up in the snapshot.
    manager->GetDefaultRecord().blendFactor = 1.0f;
    manager->GetDefaultRecord().probe0.texture = 42;

    ReflectionProbeContext context;
    // A leftover entry that CopyFrom must remove, since the manager's own list is empty.
    context.probeBounds.push_back(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    context.CopyFrom(*manager);
    EXPECT_TRUE(context.probeBounds.empty());
    EXPECT_TRUE(context.probes.empty());

    // Usages 0 to 3 alike.
    for (uint32_t usage = 0; usage < 4; ++usage)
    {
        BaseRendererNode node{};
        node.flags = usage << kRendererReflectionProbeUsageShift;
        ReflectionProbeBlendRecord record;
        // Fills the record with a pattern that matches none of the expected values, so each
        // checked field must have been written by the call.
        std::memset(&record, 0xFF, sizeof(record));
        GetNodeReflectionProbeRecord(context, node, record);
        EXPECT_EQ(record.blendFactor, 1.0f);
        EXPECT_EQ(record.probe0.texture, 42u);
        EXPECT_EQ(record.probe1.texture, 0u);
    }
    // From here on the manager pointer taken above dangles and must not be used.
    DestroyReflectionProbes();
    EXPECT_EQ(GetReflectionProbesPtr(), nullptr);
    EXPECT_EQ(GlobalCallbacks::Get().reflectionProbesBeforeCulling.GetNumRegistered(), 0u);
    EXPECT_EQ(GlobalCallbacks::Get().reflectionProbesAfterCulling.GetNumRegistered(), 0u);
    // Later tests expect a manager to exist, and this one carries none of the values set above.
    CreateReflectionProbes();
}

// Shows that a culling result owns a copy: built without a manager it holds zeros, built with one
// it keeps the values of that moment.
TEST_F(ReflectionProbesTest, CullingResultsKeepASnapshotOfTheManager)
{
    DestroyReflectionProbes();
    {
        // Without a manager the snapshot is all zero.
        CullResults results;
        const SharedRenderData* data = results.GetSharedRenderData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->reflectionProbes.defaultRecord.blendFactor, 0.0f);
    }
    CreateReflectionProbes();
    ReflectionProbes* manager = GetReflectionProbesPtr();
    ASSERT_NE(manager, nullptr);
    // 0.25 is the value at copy time; the 0.75 written later must not appear in the results.
    manager->GetDefaultRecord().blendFactor = 0.25f;
    // Set on the second probe, so the check covers more of the record than its first entry and
    // weight.
    manager->GetDefaultRecord().probe1.boxProjection = 1.0f;
    {
        // Has to be built after the two edits above, as the snapshot does not follow the manager.
        CullResults results;
        const SharedRenderData* data = results.GetSharedRenderData();
        ASSERT_NE(data, nullptr);
        // Later changes of the manager do not reach a built snapshot.
        manager->GetDefaultRecord().blendFactor = 0.75f;
        EXPECT_EQ(data->reflectionProbes.defaultRecord.blendFactor, 0.25f);
        EXPECT_EQ(data->reflectionProbes.defaultRecord.probe1.boxProjection, 1.0f);
        EXPECT_TRUE(data->reflectionProbes.probes.empty());
        EXPECT_TRUE(data->reflectionProbes.probeBounds.empty());
        BaseRendererNode node{};
        node.flags = 1u << kRendererReflectionProbeUsageShift;
        ReflectionProbeBlendRecord record{};
        // Reads from the snapshot, so the node gets 0.25 although the manager already says 0.75.
        GetNodeReflectionProbes(data->reflectionProbes, node, record);
        EXPECT_EQ(record.blendFactor, 0.25f);
    }
    // Back to the engine's fresh manager.
    DestroyReflectionProbes();
    // Drops the edited record, so the weight of 0.75 does not leak into other tests.
    CreateReflectionProbes();
}

namespace
{
// Switches the source below between offering a cube and offering none.
bool g_ReflectionTestSkyCube = false;
bool ReflectionTestSkySource(uint32_t& texture, Vector4f& decodeValues)
{
    // Leaves both outputs untouched; the manager ignores them when the answer is false.
    if (!g_ReflectionTestSkyCube)
        return false;
    texture = 5;
    decodeValues = Vector4f(3, 1, 0, 0);
    return true;
}
} // namespace

// Covers the three ways the sky cube can change: set by hand, taken from the source, and dropped
// for the fallback.
TEST_F(ReflectionProbesTest, TheFrameUpdateTakesTheSkyCubeFromItsSourceElseTheFallback)
{
    // With the engine's source out of the way, a before-culling run cannot replace the cube set by
    // hand below.
    DefaultReflectionSource* engineSource = SetDefaultReflectionSource(nullptr);
    ReflectionProbes* manager = GetReflectionProbesPtr();
    ASSERT_NE(manager, nullptr);
    // Depends on no cube having been given to this manager before, so tests that give it one must
    // leave it on the fallback.
    EXPECT_TRUE(manager->GetDefaultReflection().isFallback);
    // Without a source the cube stays as it was set; texture 0 is none.
    manager->SetDefaultReflection(9, Vector4f(1, 1, 0, 0));
    GlobalCallbacks::Get().reflectionProbesBeforeCulling.Invoke();
    EXPECT_FALSE(manager->GetDefaultReflection().isFallback);
    EXPECT_EQ(manager->GetDefaultReflection().texture, 9u);
    // The decode values (2, 2, 0, 0) are not kept, because texture 0 resets the whole reflection.
    manager->SetDefaultReflection(0, Vector4f(2, 2, 0, 0));
    EXPECT_TRUE(manager->GetDefaultReflection().isFallback);

    SetDefaultReflectionSource(&ReflectionTestSkySource);
    // The order matters: true first installs cube 5, so the false pass has something to drop.
    for (const bool cube : {true, false})
    {
        g_ReflectionTestSkyCube = cube;
        GlobalCallbacks::Get().reflectionProbesBeforeCulling.Invoke();
        const DefaultReflection& sky = manager->GetDefaultReflection();
        EXPECT_EQ(sky.isFallback, !cube);
        EXPECT_EQ(sky.texture, cube ? 5u : 0u);
        // 3 is the source's first decode value; 1 is the fallback's default, so the values are
        // reset along with the texture.
        EXPECT_EQ(sky.decodeValues.x, cube ? 3.0f : 1.0f);
    }
    // The last pass answered false, so the manager is back on the fallback when the engine's
    // source returns.
    SetDefaultReflectionSource(engineSource);
}
