// The batcher's flush rules, a failed pass, the batching-disable modes, the
// single-draw path of one pending entry and CheckPassState without
// instancing, watched through test draw callbacks and the recording device.
#include "Runtime/Camera/RenderNodeBatcher.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/ShaderStateTrackers.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderLabObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_Draws;

void SingleDraw(GfxDevice&, const RenderNode& node, int subMesh)
{
    g_Draws.push_back("single " + std::to_string(int(node.lodFade * 100)) + "/" + std::to_string(subMesh));
}
void OtherSingleDraw(GfxDevice&, const RenderNode& node, int)
{
    g_Draws.push_back("other " + std::to_string(int(node.lodFade * 100)));
}
void BatchDraw(GfxDevice&, const RenderNode*, const RenderNodeDrawEntry* entries, int count, uint32_t channels)
{
    std::string line = "batch";
    for (int i = 0; i < count; ++i)
        line += " " + std::to_string(entries[i].nodeIndex);
    g_Draws.push_back(line + " channels " + std::to_string(channels));
}

int g_PassResult = 7;
int FakeApply(const RenderNodeBatcherPass&, GlobalShaderState&, ShaderLab::SubProgram*[kShaderTypeCount])
{
    g_Draws.push_back("apply");
    return g_PassResult;
}

class RenderNodeBatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Draws.clear();
        g_PassResult = 7;
        m_Pass.apply = &FakeApply;
    }

    // Node i's fade is i / 100, so the draws name their node.
    void AddNodes(int count, uint64_t batchWord = 1, uint64_t secondWord = 0)
    {
        for (int i = 0; i < count; ++i)
        {
            RenderNode node;
            node.flags = 1; // a mesh renderer
            node.lodFade = float(m_Queue.size()) / 100.0f;
            node.drawCallback = &SingleDraw;
            node.batchCallback = &BatchDraw;
            node.batchKeys[0] = batchWord;
            node.batchKeys[1] = secondWord;
            m_Queue.GetNodes().push_back(node);
        }
    }

    void AddAll(RenderNodeBatcher& batcher, int first, int end)
    {
        for (int i = first; i < end; ++i)
            batcher.Add(BatchEntry{i, 0});
    }

    GfxDeviceNull m_Inner;
    GfxDeviceRecording m_Device{m_Inner};
    RenderNodeQueue m_Queue{kMemRenderer};
    GlobalShaderState m_Context{kMemTempAlloc};
    RenderNodeBatcherPass m_Pass;
};
} // namespace

TEST_F(RenderNodeBatcherTest, CompatibleNodesGoToTheBatchDrawAndAChangedWordFlushesThem)
{
    AddNodes(3);
    AddNodes(2, 1, 9); // another second word
    RenderNodeBatcher batcher(m_Device, nullptr, m_Queue, true, false, false);
    EXPECT_EQ(batcher.ApplyPass(m_Context, m_Pass, 0, false), 7);
    AddAll(batcher, 0, 5);
    EXPECT_EQ(batcher.GetPendingCount(), 2u);
    batcher.Flush();
    EXPECT_EQ(batcher.GetPendingCount(), 0u);
    EXPECT_EQ(g_Draws, (std::vector<std::string>{"apply", "batch 0 1 2 channels 7", "batch 3 4 channels 7"}));
}

TEST_F(RenderNodeBatcherTest, OnePendingEntryDrawsThroughTheSingleDrawWithItsMatrix)
{
    AddNodes(2);
    m_Queue[1].drawCallback = &OtherSingleDraw; // another callback flushes node 0
    m_Queue[0].worldMatrix.SetTranslate(Vector3f(3, 0, 0));
    RenderNodeBatcher batcher(m_Device, nullptr, m_Queue, true, false, false);
    batcher.ApplyPass(m_Context, m_Pass, 0, false);
    m_Device.ClearLog();
    AddAll(batcher, 0, 2);
    batcher.Flush();
    EXPECT_EQ(g_Draws, (std::vector<std::string>{"apply", "single 0/0", "other 1"}));
    ASSERT_FALSE(m_Device.GetLog().empty());
    EXPECT_EQ(m_Device.GetLog()[0].rfind("SetWorldMatrix", 0), 0u) << m_Device.GetLog()[0];
}

TEST_F(RenderNodeBatcherTest, AFailedPassDrawsNothingAndDropsThePerDrawValues)
{
    AddNodes(3);
    RenderNodeBatcher batcher(m_Device, nullptr, m_Queue, true, false, false);
    g_PassResult = -1;
    EXPECT_EQ(batcher.ApplyPass(m_Context, m_Pass, 0, false), -1);
    const float value[4] = {1, 2, 3, 4};
    batcher.GetPropertySheet().ShaderPropertySheet::SetVector(int32_t(kBuiltinShaderVectorTag | 63u), value);
    m_Device.ClearLog();
    AddAll(batcher, 0, 3);
    batcher.Flush();
    EXPECT_FALSE(batcher.GetPropertySheet().HasValues());
    EXPECT_TRUE(m_Device.GetLog().empty());
    // The next pass that applies draws again.
    g_PassResult = 7;
    batcher.ApplyPass(m_Context, m_Pass, 0, false);
    AddAll(batcher, 0, 3);
    batcher.Flush();
    EXPECT_EQ(g_Draws, (std::vector<std::string>{"apply", "apply", "batch 0 1 2 channels 7"}));
}

TEST_F(RenderNodeBatcherTest, PerDrawValuesArePushedBeforeTheNextAdd)
{
    AddNodes(1);
    RenderNodeBatcher batcher(m_Device, nullptr, m_Queue, true, false, false);
    batcher.ApplyPass(m_Context, m_Pass, 0, false);
    const float value[4] = {1, 2, 3, 4};
    batcher.GetPropertySheet().ShaderPropertySheet::SetVector(int32_t(kBuiltinShaderVectorTag | 63u), value);
    m_Device.ClearLog();
    batcher.Add(BatchEntry{0, 0});
    ASSERT_EQ(m_Device.GetLog().size(), 1u);
    EXPECT_EQ(m_Device.GetLog()[0], "ApplyShaderProperties(ShaderPropertySheet)");
    EXPECT_FALSE(batcher.GetPropertySheet().HasValues());
}

// Which nodes are drawn alone: by the batching-disable mode, the node's own
// batch bit, the pass result's bit 0. Nodes 0..3 have fades 0, 0.01, 0.02,
// 0.03; node 0 alone fades by 0.
TEST_F(RenderNodeBatcherTest, BatchingDisableModesAndBatchBits)
{
    struct Case
    {
        int mode;
        uint64_t batchWord;
        int passResult;
        std::vector<std::string> draws;
    };
    const std::vector<Case> cases = {
        {0, 1, 7, {"apply", "batch 0 1 2 3 channels 7"}},
        {1, 1, 7, {"apply", "single 0/0", "single 1/0", "single 2/0", "single 3/0"}},
        // Mode 2: node 0 (fade 0) is pending when node 1, fading, is drawn
        // alone after it.
        {2, 1, 7, {"apply", "single 0/0", "single 1/0", "single 2/0", "single 3/0"}},
        {0, 0, 7, {"apply", "single 0/0", "single 1/0", "single 2/0", "single 3/0"}},
        {0, 1, 6, {"apply", "single 0/0", "single 1/0", "single 2/0", "single 3/0"}},
    };
    for (const Case& c : cases)
    {
        g_Draws.clear();
        m_Queue.GetNodes().clear();
        AddNodes(4, c.batchWord);
        g_PassResult = c.passResult;
        m_Pass.batchingDisableMode = c.mode;
        RenderNodeBatcher batcher(m_Device, nullptr, m_Queue, true, false, false);
        batcher.ApplyPass(m_Context, m_Pass, 0, false);
        AddAll(batcher, 0, 4);
        batcher.Flush();
        std::vector<std::string> expected = c.draws;
        for (std::string& line : expected)
            if (c.passResult != 7)
                line = line == "batch 0 1 2 3 channels 7" ? "batch 0 1 2 3 channels " + std::to_string(c.passResult) : line;
        EXPECT_EQ(g_Draws, expected) << "mode " << c.mode << " word " << c.batchWord << " result " << c.passResult;
    }
    // Mode 2 with every fade 0: one batch.
    g_Draws.clear();
    for (size_t i = 0; i < m_Queue.size(); ++i)
        m_Queue[i].lodFade = 0;
    g_PassResult = 7;
    m_Pass.batchingDisableMode = 2;
    RenderNodeBatcher batcher(m_Device, nullptr, m_Queue, true, false, false);
    batcher.ApplyPass(m_Context, m_Pass, 0, false);
    AddAll(batcher, 0, 4);
    batcher.Flush();
    EXPECT_EQ(g_Draws, (std::vector<std::string>{"apply", "batch 0 1 2 3 channels 7"}));
}

TEST_F(RenderNodeBatcherTest, ForbiddenOrSwitchedOffMergingGivesTheKindOneEntryACall)
{
    AddNodes(3);
    m_Queue[2].flags = 3; // a sprite: the sprite permission decides for it
    m_Queue[2].batchKeys[1] = 5;
    {
        RenderNodeBatcher batcher(m_Device, nullptr, m_Queue, true, false, false);
        batcher.ApplyPass(m_Context, m_Pass, 0, true);
        AddAll(batcher, 0, 2);
        batcher.Flush();
    }
    EXPECT_EQ(g_Draws, (std::vector<std::string>{"apply", "batch 0 channels 7", "batch 1 channels 7"}));
    g_Draws.clear();
    {
        // Mesh batching switched off by the caller does the same for meshes.
        RenderNodeBatcher batcher(m_Device, nullptr, m_Queue, false, false, true);
        batcher.ApplyPass(m_Context, m_Pass, 0, false);
        AddAll(batcher, 0, 2);
        batcher.Flush();
    }
    EXPECT_EQ(g_Draws, (std::vector<std::string>{"apply", "batch 0 channels 7", "batch 1 channels 7"}));
}

TEST_F(RenderNodeBatcherTest, DrawNodeWithPassDrawsAtOnceOrNotAtAll)
{
    AddNodes(2);
    m_Queue[1].drawCustom = &OtherSingleDraw;
    RenderNodeBatcher batcher(m_Device, nullptr, m_Queue, true, false, false);
    m_Context.stateWord = kPassContextInstancingOn;
    batcher.DrawNodeWithPass(m_Context, m_Pass, 0, 2, false);
    EXPECT_EQ(m_Context.stateWord & kPassContextInstancingOn, 0u);
    batcher.DrawNodeWithPass(m_Context, m_Pass, 1, 0, true);
    g_PassResult = -1;
    batcher.DrawNodeWithPass(m_Context, m_Pass, 0, 0, false);
    EXPECT_EQ(g_Draws, (std::vector<std::string>{"apply", "single 0/2", "apply", "other 1", "apply"}));
}

TEST_F(RenderNodeBatcherTest, CheckPassStateWithoutInstancing)
{
    AddNodes(2);
    m_Queue[0].propertySheetHash = 11;
    m_Queue[1].propertySheetHash = 12;
    RenderNodeBatcher batcher(m_Device, nullptr, m_Queue, true, false, false);
    batcher.ApplyPass(m_Context, m_Pass, 0, false);
    batcher.Add(BatchEntry{0, 0});
    EXPECT_EQ(batcher.CheckPassState(m_Queue[0], 0), kPassStateFits);
    EXPECT_EQ(batcher.CheckPassState(m_Queue[1], 0), kPassStateNoInstancingLayout);
    // No instancing for the pass: the node's instancing flags do not matter.
    EXPECT_EQ(batcher.CheckPassState(m_Queue[0], 6), kPassStateFits);
    batcher.Flush();
}

TEST_F(RenderNodeBatcherTest, ApplyPassSetsTheContextsInstancingBits)
{
    RenderNodeBatcher batcher(m_Device, nullptr, m_Queue, true, false, false);
    // Instancing does not apply (no instancing variant): mode bit 2 alone
    // sets the procedural bit, and bit 25 is cleared.
    m_Context.stateWord = kPassContextInstancingOn;
    batcher.ApplyPass(m_Context, m_Pass, kBatcherInstancingModeInstanced | kBatcherInstancingModeProcedural, false);
    EXPECT_EQ(m_Context.stateWord, kPassContextProceduralInstancing);
    batcher.ApplyPass(m_Context, m_Pass, kBatcherInstancingModeInstanced, false);
    EXPECT_EQ(m_Context.stateWord, 0u);
    EXPECT_FALSE(batcher.InstancingAppliesToPass());
    EXPECT_FALSE(batcher.IsInstancingActive());
}

// Instancing applies to a pass only when the device instances, the material
// enables it and the pass has an instancing variant; then a node whose
// instancing flags differ from the pass's mode needs the pass again.
TEST_F(RenderNodeBatcherTest, InstancingCheckAndTheReapplyCode)
{
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    GetGraphicsCaps().shaderCaps |= 0x800u;
    RefreshGPUInstancingSupport();
    ShaderLab::Pass* pass = new ShaderLab::Pass(ShaderLab::kPassKindNormal);
    pass->hasInstancingVariant = true;
    m_Pass.pass = pass;
    AddNodes(2);
    m_Queue[1].propertySheetHash = 5;
    {
        RenderNodeBatcher batcher(m_Device, nullptr, m_Queue, true, true, false);
        // The material does not enable instancing: nothing changes.
        batcher.ApplyPass(m_Context, m_Pass, kBatcherInstancingModeInstanced, false);
        EXPECT_FALSE(batcher.InstancingAppliesToPass());
        EXPECT_EQ(m_Context.stateWord & kPassContextInstancingOn, 0u);

        m_Pass.materialFlags = 2;
        batcher.ApplyPass(m_Context, m_Pass, kBatcherInstancingModeInstanced, false);
        EXPECT_TRUE(batcher.InstancingAppliesToPass());
        EXPECT_EQ(m_Context.stateWord & (kPassContextInstancingOn | kPassContextProceduralInstancing),
                  kPassContextInstancingOn);
        // Node flags 0 against mode bit 1: apply again; the same mode fits by
        // the sheet hash, another hash without a layout gives 12.
        EXPECT_EQ(batcher.CheckPassState(m_Queue[0], 0), kPassStateReapplyPass);
        EXPECT_EQ(batcher.CheckPassState(m_Queue[0], kBatcherInstancingModeInstanced), kPassStateFits);
        EXPECT_EQ(batcher.CheckPassState(m_Queue[1], kBatcherInstancingModeInstanced), kPassStateNoInstancingLayout);

        // While instancing applies, the LOD fade goes to the device's
        // built-in alone (the instances carry their own), uncompared.
        LODFadeTracker fades;
        fades.Reset(batcher);
        fades.Set(0.3f);
        EXPECT_FLOAT_EQ(m_Device.GetBuiltinParamValues().vectors[kBuiltinVectorLODFade].x, 0.3f);
        EXPECT_FALSE(batcher.GetPropertySheet().HasValues());
    }
    {
        // Not asked for by the caller: never.
        RenderNodeBatcher batcher(m_Device, nullptr, m_Queue, true, false, false);
        batcher.ApplyPass(m_Context, m_Pass, kBatcherInstancingModeInstanced, false);
        EXPECT_FALSE(batcher.InstancingAppliesToPass());
    }
    pass->Release();
    GetGraphicsCaps() = savedCaps;
    RefreshGPUInstancingSupport();
}
