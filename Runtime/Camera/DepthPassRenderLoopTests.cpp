// The depth and replacement passes: the sort key and orders worked out by
// hand, the job split, the records each pass keeps (queue boundary, shadow
// casters, the replacement rule by tag) and whole passes drawn on the
// recording device.
#include "Runtime/Camera/DepthPassRenderLoop.h"
#include "Runtime/Camera/RenderPassTestFixture.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ShaderStateTrackers.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class DepthPassTest : public RenderPassTest
{
protected:
    void SetUp() override
    {
        RenderPassTest::SetUp();
        m_Device.jobSize = [](GfxDeviceAsyncCommand::ArgScratch* scratch) {
            return int(static_cast<DepthOrReplacementPassScratch*>(scratch)->count);
        };
    }

    DepthPassSource Source() const { return DepthPassSource{nullptr, &m_Queue, Matrix4x4f::identity}; }

    std::vector<uint32_t> DepthNodes(const RenderReplacementShader& replacement = RenderReplacementShader())
    {
        std::vector<uint32_t> nodes;
        if (DepthPass* pass = BuildDepthPass(Source(), replacement, 0))
        {
            for (const DepthPassRecord& record : pass->records)
                nodes.push_back(record.nodeIndex);
            pass->ReleaseThreadSafe();
        }
        return nodes;
    }

    // The (node, sub-shader) pairs of a replacement pass.
    std::vector<std::pair<uint32_t, int>> ReplacementChoices(Shader* shader, ShaderTagID tag)
    {
        std::vector<std::pair<uint32_t, int>> out;
        RenderReplacementShader replacement;
        replacement.shader = shader;
        replacement.tag = tag;
        if (ReplacementPass* pass = BuildReplacementPass(Source(), replacement))
        {
            for (const ReplacementPassRecord& record : pass->records)
            {
                EXPECT_EQ(record.shader, shader);
                out.emplace_back(record.nodeIndex, record.subShaderIndex);
            }
            pass->ReleaseThreadSafe();
        }
        return out;
    }
};

TEST(DepthPassSortKey, FieldsByHand)
{
    // Mesh key 0x12345 (low 16: 0x2345), first sub-mesh 0x1FF (0xFF),
    // material 0x2FF >> 1 = 0x17F (0x7F), depth 1.0 = 0x3F800000 whose top
    // ten bits are 0xFE, sub-shader 0x103 (0x03).
    const uint64_t loose = MakeDepthPassSortKey(0x12345u, 0x1FFu, 0u, 0x2FF, 1.0f, 0x103);
    EXPECT_EQ(loose, 0x2345ull | (0xFFull << 16) | (0x7Full << 24) | (0xFEull << 32) | (0x3FFFull << 42) |
                         (0x03ull << 56));
    // Statically batched: bits 42-55 take the mesh key's low 14 bits.
    const uint64_t batched = MakeDepthPassSortKey(0x12345u, 0x1FFu, 2u, 0x2FF, 1.0f, 0x103);
    EXPECT_EQ((batched >> 42) & 0x3FFFu, 0x2345u & 0x3FFFu);
    // A negative depth sets the sign bit (bit 41).
    EXPECT_EQ((MakeDepthPassSortKey(0, 0, 0, 0, -2.0f, 0) >> 32) & 0x3FFu, 0xC0000000u >> 22);
}

TEST(DepthPassOrder, DepthBySlotReplacementBySortingKeyThenCanvasDescending)
{
    const DepthPassRecord a{5, 0, 0, nullptr, 1}, b{5, 1, 0, nullptr, 0}, c{4, 2, 0, nullptr, 9};
    EXPECT_TRUE(DepthPassRecordLess(b, a));
    EXPECT_FALSE(DepthPassRecordLess(a, b));
    EXPECT_TRUE(DepthPassRecordLess(c, b));

    ReplacementPassRecord r1{}, r2{};
    r1.sortingKey = 1;
    r1.sortKey = 100;
    r2.sortingKey = 2;
    r2.sortKey = 1;
    EXPECT_TRUE(ReplacementPassRecordLess(r1, r2));
    r2.sortingKey = 1;
    EXPECT_TRUE(ReplacementPassRecordLess(r2, r1));
    // Equal keys: the higher canvas-batch order first.
    r2.sortKey = 100;
    r1.canvasBatchOrder = 3;
    r2.canvasBatchOrder = 7;
    EXPECT_TRUE(ReplacementPassRecordLess(r2, r1));
    EXPECT_FALSE(ReplacementPassRecordLess(r1, r2));
}

TEST(DepthPassJobs, SplitTable)
{
    struct Case
    {
        uint32_t records;
        int deviceJobs;
        std::vector<uint32_t> sizes;
    };
    const Case cases[] = {
        {1000, 3, {333, 333, 334}},
        {1000, 1, {1000}},
        // 100 records: 100 / 256 + 1 = 1 job whatever the device runs.
        {100, 8, {100}},
        {600, 8, {200, 200, 200}},
        {0, 4, {0}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<RenderJobRange> ranges(kMemTempAlloc);
        SplitDepthPassJobs(c.records, GetDepthPassJobCount(c.records, c.deviceJobs), ranges);
        ASSERT_EQ(ranges.size(), c.sizes.size()) << c.records << " on " << c.deviceJobs;
        uint32_t next = 0;
        for (size_t i = 0; i < ranges.size(); ++i)
        {
            EXPECT_EQ(ranges[i].first, next);
            EXPECT_EQ(ranges[i].end - ranges[i].first, c.sizes[i]) << c.records << " job " << i;
            next = ranges[i].end;
        }
        EXPECT_EQ(next, c.records);
    }
}

TEST_F(DepthPassTest, DepthKeepsOpaqueCastersOnly)
{
    Shader* caster = MakeShader("c", {{m_Opaque, 2, 1}});
    // No caster pass of its own: it inherits the first one of its shader's
    // other sub-shaders; a sub-shader that casts no shadows has none.
    Shader* inherits = MakeShader("i", {{m_Opaque, 1, -1}, {m_Opaque, 2, 1}});
    Shader* none = MakeShader("n", {{m_Opaque, 1, -1}});
    Shader* noShadows = MakeShader("x", {{m_Opaque, 1, 0}});
    RenderPassTestForms()[noShadows]->subShaders[0]->castsShadows = false;
    SharedMaterialData* casterMaterial = MakeMaterial(caster, 2);
    AddNode(1, {{casterMaterial, -1}});                       // 0: drawn
    AddNode(2, {{casterMaterial, 2500}, {casterMaterial, 2501}}); // 1: slot 0 only
    AddNode(3, {{MakeMaterial(inherits, 4), -1}});            // 2: drawn
    AddNode(4, {{MakeMaterial(none, 6), -1}});                // 3: no caster
    AddNode(5, {{MakeMaterial(noShadows, 8), -1}});           // 4: casts none
    AddNode(6, {{casterMaterial, -1}}).flags = 3u << 6;       // 5: shadows only
    AddNode(7, {});                                           // 6: no materials
    EXPECT_EQ(DepthNodes(), (std::vector<uint32_t>{0, 1, 2}));
    // Every node with materials enters a replacement pass, shadows-only ones
    // and the 2501 slot too.
    Shader* replacement = MakeShader("r", {{0, 1, -1}});
    EXPECT_EQ(ReplacementChoices(replacement, kInvalidShaderTagID).size(), 7u);
}

TEST_F(DepthPassTest, ReplacementRuleByTag)
{
    Shader* opaque = MakeShader("o", {{m_Opaque, 1, 0}});
    Shader* cutout = MakeShader("t", {{m_Cutout, 1, 0}});
    Shader* untagged = MakeShader("u", {{0, 1, 0}});
    ShaderLab::TagMap overrideTags;
    overrideTags[m_RenderType] = m_Cutout;
    AddNode(1, {{MakeMaterial(opaque, 2), -1}});                // 0
    AddNode(2, {{MakeMaterial(cutout, 4), -1}});                // 1
    AddNode(3, {{MakeMaterial(untagged, 6), -1}});              // 2: no value
    AddNode(4, {{MakeMaterial(opaque, 8, &overrideTags), -1}}); // 3: overridden
    Shader* replacement = MakeShader("r", {{m_Cutout, 1, -1}, {m_Opaque, 1, -1}});
    // With the tag: the first replacement sub-shader of the object's value;
    // the material's own value beats its shader's; no value: left out.
    EXPECT_EQ(ReplacementChoices(replacement, m_RenderType),
              (std::vector<std::pair<uint32_t, int>>{{0, 1}, {1, 0}, {3, 0}}));
    // Without a tag every object takes the first sub-shader.
    EXPECT_EQ(ReplacementChoices(replacement, kInvalidShaderTagID),
              (std::vector<std::pair<uint32_t, int>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    // A value no replacement sub-shader has: left out.
    Shader* onlyOpaque = MakeShader("q", {{m_Opaque, 1, -1}});
    EXPECT_EQ(ReplacementChoices(onlyOpaque, m_RenderType), (std::vector<std::pair<uint32_t, int>>{{0, 0}}));
}

TEST_F(DepthPassTest, QueueAboveTheBoundaryOnlyInDepthNormals)
{
    Shader* shader = MakeShader("o", {{m_Opaque, 1, 0}});
    AddNode(1, {{MakeMaterial(shader, 2), 2501}});
    EXPECT_TRUE(DepthNodes().empty());
    Shader* depthNormals = MakeShader("dn", {{m_Opaque, 1, -1}});
    EXPECT_EQ(ReplacementChoices(depthNormals, m_RenderType).size(), 1u);
    // From a list: the object's queue decides.
    RenderObjectDataList list(kMemTempAlloc);
    RenderObjectData object = {};
    object.nodeIndex = 0;
    object.renderQueue = 2501;
    list.push_back(object);
    EXPECT_EQ(BuildDepthPassFromList(Source(), list, RenderReplacementShader(), 0), nullptr);
    // An object naming a node or slot outside the queue is left out.
    list[0].nodeIndex = 7;
    EXPECT_EQ(BuildReplacementPassFromList(Source(), list, RenderReplacementShader()), nullptr);
}

TEST_F(DepthPassTest, DepthPassDrawsCastersFrontToBackWithZeroShadowBias)
{
    Shader* shader = MakeShader("c", {{m_Opaque, 2, 1}});
    SharedMaterialData* material = MakeMaterial(shader, 2);
    AddNode(9, {{material, -1}});
    RenderNode& batched = AddNode(3, {{material, -1}, {material, -1}, {material, -1}});
    batched.staticBatchFirstSubMesh = 4;
    batched.staticBatchSubMeshCount = 2;
    AddNode(5, {{material, -1}});
    m_Device.GetBuiltinParamValues().vectors[kBuiltinVectorLightShadowBias] = Vector4f(1, 2, 3, 4);

    RenderDepthPass(Source(), RenderReplacementShader(), 0);
    // One caster state for all. The batched node's slots 1 and 2 clamp to
    // its second sub-mesh; its bits 42-55 (mesh key 0) put it before the
    // unbatched nodes (all ones there), which follow nearer first (depth 5:
    // top bits 0x102, depth 9: 0x104).
    const std::vector<std::string> passes = Lines("pass");
    ASSERT_FALSE(passes.empty());
    for (const std::string& pass : passes)
        EXPECT_EQ(pass, "pass c0.1");
    EXPECT_EQ(Lines("draw"), (std::vector<std::string>{"draw 1.4", "draw 1.5", "draw 1.5", "draw 2.0", "draw 0.0"}));
    EXPECT_EQ(m_Device.GetBuiltinParamValues().vectors[kBuiltinVectorLightShadowBias], Vector4f(0, 0, 0, 0));
}

TEST_F(DepthPassTest, ThousandRecordsOnThreeJobsAndOneWithoutParallelJobs)
{
    Shader* shader = MakeShader("c", {{m_Opaque, 1, 0}});
    SharedMaterialData* material = MakeMaterial(shader, 2);
    for (int i = 0; i < 1000; ++i)
        AddNode(float(i % 17), {{material, -1}});
    m_Device.jobs = 3;
    RenderDepthPass(Source(), RenderReplacementShader(), 0);
    EXPECT_EQ(m_Device.jobSizes, (std::vector<int>{333, 333, 334}));
    EXPECT_EQ(Lines("draw").size(), 1000u);
    m_Device.jobs = 1;
    m_Device.jobSizes.clear();
    RenderReplacementPass(Source(), MakeShader("r", {{0, 1, -1}}), "");
    EXPECT_EQ(m_Device.jobSizes, (std::vector<int>{1000}));
}

TEST_F(DepthPassTest, ReplacementPassDrawsEveryPassOfTheChosenSubShaderInOrder)
{
    Shader* opaque = MakeShader("o", {{m_Opaque, 1, 0}});
    RenderNode& front = AddNode(1, {{MakeMaterial(opaque, 2), -1}});
    RenderNode& back = AddNode(2, {{MakeMaterial(opaque, 4), -1}});
    // The sorting key decides before the sort key.
    front.sortingKey = 0x80018000u;
    back.sortingKey = 0x80008000u;
    Shader* replacement = MakeShader("r", {{m_Cutout, 1, -1}, {m_Opaque, 2, -1}});
    RenderReplacementPass(Source(), replacement, "RenderType");
    const std::vector<std::string> expected = {"pass r1.0", "draw 1.0", "pass r1.1", "draw 1.0",
                                               "pass r1.0", "draw 0.0", "pass r1.1", "draw 0.0"};
    std::vector<std::string> lines;
    for (const std::string& line : RenderPassTestLog())
        if (line.rfind("pass", 0) == 0 || line.rfind("draw", 0) == 0)
            lines.push_back(line);
    EXPECT_EQ(lines, expected);
}
} // namespace

namespace
{
// The list path binds each texture, draws, and sets the camera up again with
// render flags 4 (setup flag) or 36; depth only on a device with
// depth-stencil textures and a camera that asks for depth.
TEST_F(DepthPassTest, ListObjectsAddedToBothCameraTextures)
{
    Shader* shader = MakeShader("o", {{m_Opaque, 1, 0}});
    AddNode(1, {{MakeMaterial(shader, 2), -1}});
    GraphicsSettings* savedSettings = GetGraphicsSettings();
    GraphicsSettings* settings = static_cast<GraphicsSettings*>(
        ObjectFactoryHelper<GraphicsSettings>::Create(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceIDAndRegister(settings);
    SetGameManager(kGraphicsSettingsManager, settings);
    Shader* depthNormals = MakeShader("dn", {{m_Opaque, 1, -1}});
    settings->GetBuiltinShaderSettingsWritable(kBuiltinShaderDepthNormals).m_Shader =
        PPtr<Shader>(depthNormals->GetInstanceID());
    DepthTextureListServices services;
    services.bindTexture = [](Camera&, void* texture, bool alone) {
        RenderPassTestLog().push_back(std::string("bind ") + static_cast<const char*>(texture) +
                                      (alone ? " alone" : ""));
    };
    services.setupCamera = [](Camera&, uint32_t flags) {
        RenderPassTestLog().push_back("setup " + std::to_string(flags));
    };
    SetDepthTextureListServices(&services);
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool savedStencil = caps.hasStencilInDepthTexture;

    struct Case
    {
        uint32_t mode;
        bool stencil, skipDepth, setup;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {kCameraDepthTextureDepth | kCameraDepthTextureDepthNormals, true, false, true,
         {"bind depth alone", "pass o0.0", "draw 0.0", "setup 4", "bind normals", "pass dn0.0", "draw 0.0",
          "setup 4"}},
        {kCameraDepthTextureDepth, true, false, false, {"bind depth alone", "pass o0.0", "draw 0.0", "setup 36"}},
        {kCameraDepthTextureDepth, false, false, false, {}},
        {kCameraDepthTextureDepth, true, true, false, {}},
        {kCameraDepthTextureDepthNormals, true, false, false, {"bind normals", "pass dn0.0", "draw 0.0", "setup 36"}},
    };
    char depthName[] = "depth";
    char normalsName[] = "normals";
    for (const Case& c : cases)
    {
        RenderLoopContext& context = BindContext();
        m_Camera->SetDepthTextureMode(c.mode);
        BuildRenderObjectLists(context, m_Queue, RenderReplacementShader(), nullptr, 0);
        caps.hasStencilInDepthTexture = c.stencil;
        RenderPassTestLog().clear();
        RenderDepthTexturesFromList(context, depthName, normalsName, context.opaque, true, c.skipDepth, c.setup);
        EXPECT_EQ(RenderPassTestLog(), c.lines) << "mode " << c.mode;
        RenderLoopContext::Release(m_Camera->GetRenderLoop());
    }
    caps.hasStencilInDepthTexture = savedStencil;
    SetDepthTextureListServices(nullptr);
    SetGameManager(kGraphicsSettingsManager, savedSettings);
    DestroySingleObject(settings);
}
} // namespace
