// Projector nodes without a target: the cases that append no node (a layer
// the camera does not render, a replacement shader, no material, nothing
// covered, every layer ignored, degenerate frustums with their one warning),
// the node an appending projector leaves with the reference its clean-up
// drops, and the draw of its covered nodes: every pass, every slot, the
// matrices per node, a node without sub-meshes skipped, the device's view
// and world matrices restored.
#include "Runtime/GI/ProjectorNodes.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace
{
// Shader forms by shader, read by the lookup installed in SetUp. It is a global because the lookup
// is a lambda without captures.
std::map<const Shader*, ShaderLab::ParsedShader*> gProjectorTestForms;
// Draws in call order as node address and sub-mesh. The addresses compare correctly only while the
// queue's node array is not resized.
std::vector<std::pair<const RenderNode*, int>> gProjectorTestDraws;
int gProjectorTestPasses = 0;

void RecordProjectorTestDraw(GfxDevice&, const RenderNode& node, int subMesh)
{
    gProjectorTestDraws.emplace_back(&node, subMesh);
}

// Counts before it answers, so a refused pass is counted as well: three passes give a count of 3
// although only two of them draw.
bool CountProjectorTestPass(const SharedMaterialData&, Shader*, ShaderLab::Pass* pass, int)
{
    ++gProjectorTestPasses;
    return pass->name != "refused";
}

class ProjectorNodesTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void SetUp() override
    {
        // Kept so that TearDown can put back the services that were set before the test.
        m_PreviousServices = GetRenderLoopServices();
        RenderLoopServices services;
        services.getShaderForm = [](const Shader* shader) -> const ShaderLab::ParsedShader* {
            auto it = gProjectorTestForms.find(shader);
            // An unregistered shader gives null, which the projector code takes as having no form.
            return it != gProjectorTestForms.end() ? it->second : nullptr;
        };
        SetRenderLoopServices(&services);
        SetProjectorPassApplier(&CountProjectorTestPass);
        SetGfxDevice(&m_Device);

        m_Shader = static_cast<Shader*>(
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemShader, kCreateObjectDefault));
        m_Form = std::make_unique<ShaderLab::ParsedShader>();
        ShaderLab::SubShader* sub = new ShaderLab::SubShader();
        // The refused pass stands between two good ones, so a draw loop that stopped at the first
        // refusal would miss "second".
        for (const char* name : {"first", "refused", "second"})
        {
            ShaderLab::Pass* pass = new ShaderLab::Pass(ShaderLab::kPassKindNormal);
            pass->name = name;
            sub->passes.push_back(pass);
        }
        m_Form->subShaders.push_back(sub);
        gProjectorTestForms[m_Shader] = m_Form.get();
        m_Material = Material::CreateMaterial(m_Shader, 0);

        m_Object = &CreateGameObject("projector", "Transform", nullptr);
        m_Projector.gameObject = m_Object;
        // With the default aspect of 1 this makes a box from -1 to 1 in x and y and from 0.1 to 10
        // in z. The node positions in the tests are chosen against it.
        m_Projector.orthographic = true;
        m_Projector.orthographicSize = 1.0f;
        m_Projector.nearClipPlane = 0.1f;
        m_Projector.farClipPlane = 10.0f;
        m_Projector.material = m_Material;

        m_Queue = std::make_unique<RenderNodeQueue>(kMemTempAlloc);
        m_Pages = std::make_unique<RenderNodePageBuffer>(kMemTempAlloc);
        // The recorders are globals and would otherwise carry over from the test before.
        gProjectorTestDraws.clear();
        gProjectorTestPasses = 0;
    }

    void TearDown() override
    {
        // A refused append leaves an uninitialized slot at the end of the array. Cutting the array
        // to the counted nodes removes it before the queue is destroyed.
        m_Queue->GetNodes().resize_uninitialized(size_t(m_Queue->nodeCount) + size_t(m_Queue->appendedNodeCount));
        // The slot arrays belong to m_Slots, so the nodes let go of them before the queue goes.
        for (int32_t i = 0; i < m_Queue->nodeCount; ++i)
        {
            (*m_Queue)[size_t(i)].materialCount = 0;
            (*m_Queue)[size_t(i)].materials = nullptr;
        }
        // The queue goes before the pages, because a projector node's payload lies in the pages.
        m_Queue.reset();
        m_Pages.reset();
        DestroyGameObjectHierarchy(m_Object);
        // The material goes before the shader it was created from.
        DestroyObjectHighLevel(m_Material, true);
        DestroyObjectHighLevel(m_Shader, true);
        gProjectorTestForms.clear();
        SetGfxDevice(nullptr);
        // Null brings back the default applier.
        SetProjectorPassApplier(nullptr);
        SetRenderLoopServices(&m_PreviousServices);
    }

    // A node in front of the projector (which looks along +z from the
    // origin) with slots material slots.
    void AddNode(const Vector3f& centre, uint32_t layer, int slots)
    {
        // The array is allocated on its own, so its address stays the same when m_Slots grows and
        // earlier nodes keep valid pointers.
        m_Slots.push_back(std::make_unique<RenderNodeMaterial[]>(size_t(std::max(slots, 1))));
        for (int i = 0; i < slots; ++i)
            m_Slots.back()[size_t(i)] = RenderNodeMaterial{nullptr, -1, 0};
        RenderNode node;
        // The second vector is the half size: a node at z = 5 spans 4.8 to 5.2.
        node.worldBounds = AABB(centre, Vector3f(0.2f, 0.2f, 0.2f));
        node.worldMatrix.SetTranslate(centre);
        node.layer = layer;
        node.materialCount = slots;
        node.materials = m_Slots.back().get();
        node.drawCallback = RecordProjectorTestDraw;
        m_Queue->GetNodes().push_back(node);
        // Follows the array's size, so nodes have to be added before Append puts its extra slot at
        // the end.
        m_Queue->nodeCount = int32_t(m_Queue->size());
    }

    // Adds one slot behind the counted nodes and offers it to the projector. nodeCount stays as it
    // is, so a second call offers the same slot again.
    int32_t Append(uint32_t cullingMask = ~0u, bool replacement = false)
    {
        const int32_t at = m_Queue->nodeCount;
        m_Queue->GetNodes().resize_uninitialized(size_t(at) + 1);
        // Key 5 differs from the layers used by the nodes, so a test can tell that the node's
        // layer field holds the key.
        const int32_t added = AppendProjectorNodeFor(m_Projector, 5, cullingMask, replacement, at, *m_Queue, *m_Pages);
        m_Queue->appendedNodeCount = added;
        return added;
    }

    // Compared before and after an append to see whether a reference was taken or dropped.
    int32_t MaterialReferences() const
    {
        const SharedMaterialData* data = m_Material->GetSharedMaterialData();
        return data != nullptr ? data->GetRefCount() : 0;
    }

    GfxDeviceNull m_Device;
    RenderLoopServices m_PreviousServices;
    Shader* m_Shader = nullptr;
    std::unique_ptr<ShaderLab::ParsedShader> m_Form;
    Material* m_Material = nullptr;
    GameObject* m_Object = nullptr;
    Projector m_Projector;
    std::unique_ptr<RenderNodeQueue> m_Queue;
    std::unique_ptr<RenderNodePageBuffer> m_Pages;
    std::vector<std::unique_ptr<RenderNodeMaterial[]>> m_Slots;
};

TEST_F(ProjectorNodesTest, CasesThatAppendNoNode)
{
    AddNode(Vector3f(0, 0, 5), 0, 1);
    // Taken before the cases run; a refused append must leave it unchanged.
    const int32_t references = MaterialReferences();
    struct NoNodeCase
    {
        const char* name;
        void (*change)(Projector&);
        uint32_t cullingMask;
        bool replacement;
        Vector3f nodeCentre;
    };
    // Each case breaks one condition and leaves the others good. The node at z = -5 lies behind
    // the near plane at 0.1, and the one at z = 20 starts at 19.8, past the far plane at 10.
    const NoNodeCase cases[] = {
        {"layer not rendered", [](Projector&) {}, ~1u, false, Vector3f(0, 0, 5)},
        {"replacement shader", [](Projector&) {}, ~0u, true, Vector3f(0, 0, 5)},
        {"no material", [](Projector& p) { p.material = nullptr; }, ~0u, false, Vector3f(0, 0, 5)},
        {"nothing covered", [](Projector&) {}, ~0u, false, Vector3f(0, 0, -5)},
        {"beyond far", [](Projector&) {}, ~0u, false, Vector3f(0, 0, 20)},
        {"all layers ignored", [](Projector& p) { p.ignoreLayers = -1; }, ~0u, false, Vector3f(0, 0, 5)},
    };
    for (const NoNodeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The change is made on the fixture's projector and undone at the end, so the cases do not
        // add up.
        Projector saved = m_Projector;
        c.change(m_Projector);
        (*m_Queue)[0].worldBounds.m_Center = c.nodeCentre;
        EXPECT_EQ(Append(c.cullingMask, c.replacement), 0);
        EXPECT_EQ(MaterialReferences(), references) << "no reference held";
        m_Projector = saved;
    }
}

TEST_F(ProjectorNodesTest, DegenerateFrustumsAddNoNodeAndWarnOnce)
{
    AddNode(Vector3f(0, 0, 5), 0, 1);
    struct DegenerateCase
    {
        const char* name;
        void (*change)(Projector&);
    };
    // "far before near" sets 0.05 against a near plane of 0.1. The infinite far plane does lie
    // beyond near, so only the test for finite values can reject it.
    const DegenerateCase cases[] = {
        {"far equal to near", [](Projector& p) { p.farClipPlane = p.nearClipPlane; }},
        {"far before near", [](Projector& p) { p.farClipPlane = 0.05f; }},
        {"zero size", [](Projector& p) { p.orthographicSize = 0.0f; }},
        {"zero aspect", [](Projector& p) { p.aspectRatio = 0.0f; }},
        {"zero field of view", [](Projector& p) { p.orthographic = false; p.fieldOfView = 0.0f; }},
        {"infinite far", [](Projector& p) { p.farClipPlane = std::numeric_limits<float>::infinity(); }},
    };
    for (const DegenerateCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Projector projector = m_Projector;
        c.change(projector);
        ProjectorMatrices matrices;
        EXPECT_FALSE(CalculateProjectorMatrices(projector, Matrix4x4f::identity, matrices));
        // Saved with the warning flag still clear. Restoring it lets the next case warn once
        // again.
        Projector saved = m_Projector;
        m_Projector = projector;
        LogCapture log;
        // Two appends against one expected message show that the flag in the projector holds the
        // second one back.
        EXPECT_EQ(Append(), 0);
        EXPECT_EQ(Append(), 0);
        EXPECT_EQ(log.Count(), 1u) << "one warning per projector";
        // Asserted before the entry is read, so an empty log ends the test instead of being
        // indexed.
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].type, LogType_Warning);
        m_Projector = saved;
    }
}

// Four nodes cover the outcomes: node 0 is drawn, node 1 is covered but has nothing to draw, node
// 2 is outside the frustum and node 3 is on an ignored layer.
TEST_F(ProjectorNodesTest, TheNodeDrawsEveryPassOverItsCoveredNodesAndItsCleanupDropsTheReference)
{
    AddNode(Vector3f(0, 0, 5), 0, 2);
    AddNode(Vector3f(0.5f, 0, 3), 3, 0); // no sub-mesh: skipped when drawn
    AddNode(Vector3f(0, 0, -5), 0, 1);   // behind the projector
    AddNode(Vector3f(0, 0.5f, 4), 4, 1); // on an ignored layer
    m_Projector.ignoreLayers = 1 << 4;
    const int32_t references = MaterialReferences();
    ASSERT_EQ(Append(), 1);
    EXPECT_EQ(MaterialReferences(), references + 1);
    // The four nodes take indices 0 to 3, so the projector's node is at 4.
    const RenderNode& node = (*m_Queue)[4];
    EXPECT_EQ(node.nodeKind, 1);
    EXPECT_EQ(node.layer, 5u);
    EXPECT_EQ(node.materialCount, 0);
    const ProjectorDrawData& data = *static_cast<const ProjectorDrawData*>(node.rendererData);
    // Node 1 is in the list although it draws nothing: covering is decided from bounds and layer,
    // and the missing sub-mesh only matters in the draw.
    ASSERT_EQ(data.coveredCount, 2);
    EXPECT_EQ(data.covered[0], 0);
    EXPECT_EQ(data.covered[1], 1);
    EXPECT_EQ(data.passCount, 3);
    EXPECT_EQ(data.subShaderIndex, 0);

    Matrix4x4f view;
    // View and world get different translations, so a draw that left out or swapped the restoring
    // of the two would show.
    view.SetTranslate(Vector3f(1, 2, 3));
    Matrix4x4f world;
    world.SetTranslate(Vector3f(-4, 5, 6));
    m_Device.SetViewMatrix(view);
    m_Device.SetWorldMatrix(world);
    DrawAppendedRenderNodes(m_Device, *m_Queue);
    // Node 1 has no sub-mesh and is skipped; node 0 gets all three passes,
    // of which the refused one draws nothing and the others both slots.
    EXPECT_EQ(gProjectorTestPasses, 3);
    // Two applied passes times two slots give 4 draws, in the sub-mesh order 0, 1, 0, 1.
    ASSERT_EQ(gProjectorTestDraws.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(gProjectorTestDraws[i].first, &(*m_Queue)[0]);
        EXPECT_EQ(gProjectorTestDraws[i].second, int(i % 2)) << "slot i draws sub-mesh i";
    }
    // The last node's matrices are the projector's times its world matrix.
    const Matrix4x4f expected = data.projectorMatrix * (*m_Queue)[0].worldMatrix;
    for (int k = 0; k < 16; ++k)
        EXPECT_FLOAT_EQ(m_Device.GetBuiltinParamValues().matrices[kShaderMatProjector].GetPtr()[k],
                        expected.GetPtr()[k]);
    for (int k = 0; k < 16; ++k)
    {
        EXPECT_EQ(m_Device.GetViewMatrix().GetPtr()[k], view.GetPtr()[k]);
        EXPECT_EQ(m_Device.GetWorldMatrix().GetPtr()[k], world.GetPtr()[k]);
    }

    // The clean-up is called by hand to watch the count fall, then cleared so that it does not run
    // again for this node.
    m_Queue->GetNodes()[4].cleanup(*m_Queue, 4);
    EXPECT_EQ(MaterialReferences(), references);
    m_Queue->GetNodes()[4].cleanup = nullptr;
}
} // namespace
