#include "Runtime/GI/ShadowMapRendering.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/Camera/RenderPassTestFixture.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Threads/ThreadSharedObject.h"

namespace
{
// Casters drawn through their shadow-caster passes: one shader whose second
// pass casts, three boxes in front of a camera at the origin looking down -z.
class ShadowCasterDrawTest : public RenderPassTest
{
protected:
    void SetUp() override
    {
        RenderPassTest::SetUp();
        m_Light = NewSharedObject<SharedLightData>(kMemDefault);
        m_Light->m_Type = 1;
        m_Light->m_Shadows.m_Type = 1;
        const float s = std::sqrt(0.5f);
        m_Light->SetTransform(Vector3f(0, 5, 0), Quaternionf(s, 0, 0, s));
        m_Light->Precalc();

        CameraCullingParameters camera;
        Matrix4x4f projection, shadowProjection;
        projection.SetPerspective(60.0f, 1.0f, 0.3f, 50.0f);
        shadowProjection.SetPerspective(60.0f, 1.0f, 0.3f, 20.0f);
        camera.worldToClip = projection;
        camera.cullingMatrix = projection;
        camera.forward = Vector3f(0, 0, -1);
        camera.projectionNear = camera.nearClipPlane = 0.3f;
        camera.projectionFar = camera.farClipPlane = 50.0f;
        camera.aspect = 1.0f;
        camera.pixelRect = Rectf(0, 0, 200, 200);
        ExtractProjectionPlanes(shadowProjection, camera.shadowCullingPlanes);
        PrepareShadowCullData(camera, 60.0f, false, nullptr, 0, nullptr, 1, 20.0f, m_Cull);
        GraphicsCaps caps = GetGraphicsCaps();
        caps.useNativeShadowmapFormat = true;
        ShadowMapSettings settings;
        m_Header = CreateShadowMapJobHeader(*m_Light, MinMaxAABB(Vector3f(-5, -1, -12), Vector3f(5, 1, -1)), m_Cull,
                                            Vector2f(1, 1), settings, caps);
        ASSERT_NE(m_Header, nullptr);

        Shader* shader = MakeShader("S", {{m_Opaque, 2, 1}});
        Shader* noCaster = MakeShader("N", {{m_Opaque, 1, -1}});
        SharedMaterialData* material = MakeMaterial(shader, 5);
        SharedMaterialData* plain = MakeMaterial(noCaster, 6);
        AddNode(-10.0f, {{material, 2000}});
        AddNode(-3.0f, {{material, 2000}});
        AddNode(-6.0f, {{material, 2000}, {plain, 2000}});
        AddNode(-4.0f, {{plain, 2000}});
        // The header's queue holds the nodes (their slots stay the fixture's).
        for (size_t i = 0; i < m_Queue.size(); ++i)
            m_Header->nodeQueue.GetNodes().push_back(m_Queue[i]);
        m_Header->nodeQueue.nodeCount = int32_t(m_Queue.size());
        RenderPassTestQueue() = &m_Header->nodeQueue;
        RunShadowMapJob(m_Header);
    }
    void TearDown() override
    {
        if (m_Header != nullptr)
        {
            for (size_t i = 0; i < m_Header->nodeQueue.size(); ++i)
            {
                m_Header->nodeQueue[i].materialCount = 0;
                m_Header->nodeQueue[i].materials = nullptr;
            }
            m_Header->nodeQueue.GetNodes().clear();
            m_Header->Release();
        }
        m_Light->ReleaseThreadSafe();
        RenderPassTest::TearDown();
    }

    std::vector<std::string> DrawPass(int pass, const uint8_t* faceFlags)
    {
        ShadowMapJobHeaderScratch scratch(kMemTempAlloc, GetDefaultPassContext());
        scratch.casters.assign(m_Header->casters.begin(), m_Header->casters.end());
        RenderPassTestLog().clear();
        m_Device.ClearLog();
        RenderShadowCasters(pass, *m_Header, scratch, faceFlags, m_Device);
        return RenderPassTestLog();
    }

    SharedLightData* m_Light = nullptr;
    ShadowCullData m_Cull;
    ShadowMapJobHeader* m_Header = nullptr;
};
} // namespace

TEST_F(ShadowCasterDrawTest, CastersDrawNearToFarWithTheirCasterPasses)
{
    // Node 3 has no caster pass; node 2's second material none either.
    ASSERT_EQ(m_Header->casters.size(), 3u);
    ASSERT_EQ(m_Header->parts.size(), 3u);
    EXPECT_EQ(m_Header->casters[2].endPart - m_Header->casters[2].firstPart, 1);
    const std::vector<std::string> log = DrawPass(0, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"pass S0.1", "draw 1.0", "draw 2.0", "draw 0.0"}));
    const std::string bias = "SetGlobalDepthBias(1, 1)";
    const std::vector<std::string>& device = m_Device.GetLog();
    EXPECT_NE(std::find(device.begin(), device.end(), bias), device.end());
    EXPECT_EQ(device.back(), "SetCullModeOverride(-1)");
    EXPECT_NE(std::find(device.begin(), device.end(), "SetOddNegativeScale(false)"), device.end());
    EXPECT_NE(std::find(device.begin(), device.end(), "SetGlobalDepthBias(0, 0)"), device.end());
}

namespace
{
class TwoSidedTestRenderer : public BaseRenderer
{
public:
    explicit TwoSidedTestRenderer(uint32_t castShadows) : BaseRenderer(kRendererMesh)
    {
        SetFlagField(kRendererCastShadowsMask, kRendererCastShadowsShift, castShadows);
    }
    uint32_t GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialID(int) const override { return 0; }
};
} // namespace

// A two-sided caster of the same material as one-sided ones draws after
// them in a batch of its own with culling off; the pass's own culling comes
// back for the others and once the casters are drawn, and "INSTANCING_ON"
// is left off.
TEST_F(ShadowCasterDrawTest, TwoSidedCastersDrawLastWithCullingOff)
{
    TwoSidedTestRenderer oneSided(1), twoSided(2);
    m_Header->nodeQueue[0].renderer = &oneSided;
    m_Header->nodeQueue[1].renderer = &twoSided;
    m_Header->nodeQueue[2].renderer = &oneSided;
    ShadowMapJobHeaderScratch scratch(kMemTempAlloc, GetDefaultPassContext());
    scratch.casters.assign(m_Header->casters.begin(), m_Header->casters.end());
    scratch.passContext.keywords.Enable(25);
    RenderPassTestLog().clear();
    m_Device.ClearLog();
    RenderShadowCasters(0, *m_Header, scratch, nullptr, m_Device);
    for (size_t i = 0; i < 3; ++i)
        m_Header->nodeQueue[i].renderer = nullptr;
    EXPECT_EQ(RenderPassTestLog(),
              (std::vector<std::string>{"pass S0.1", "draw 2.0", "draw 0.0", "pass S0.1", "draw 1.0"}));
    std::vector<std::string> culling;
    for (const std::string& line : m_Device.GetLog())
        if (line.rfind("SetCullModeOverride(", 0) == 0)
            culling.push_back(line);
    EXPECT_EQ(culling, (std::vector<std::string>{"SetCullModeOverride(-1)", "SetCullModeOverride(0)",
                                                 "SetCullModeOverride(-1)"}));
    EXPECT_FALSE(scratch.passContext.keywords.IsEnabled(25));
}

TEST_F(ShadowCasterDrawTest, CascadeMasksAndFaceFlagsChooseTheCasters)
{
    m_Header->casters[1].cascadeMask = 2;
    EXPECT_EQ(DrawPass(0, nullptr), (std::vector<std::string>{"pass S0.1", "draw 2.0", "draw 0.0"}));
    EXPECT_EQ(DrawPass(1, nullptr), (std::vector<std::string>{"pass S0.1", "draw 1.0"}));
    // A point light's face: only the flagged casters.
    m_Header->lightType = 2;
    const uint8_t flags[3] = {1, 0, 0};
    EXPECT_EQ(DrawPass(0, flags), (std::vector<std::string>{"pass S0.1", "draw 0.0"}));
    const uint8_t none[3] = {0, 0, 0};
    EXPECT_TRUE(DrawPass(0, none).empty());
}

// The break reasons as a table: within one material key a changed type class
// or scale sign breaks with 1, else the batch's own answer stands; a new key
// breaks with 9 for the two-sided bit, 10 for another material.
TEST(ShadowBatchBreak, ReasonsFollowTheKeyTheClassAndTheBatch)
{
    const uint32_t twoSided = 1u << 23;
    ShadowBatchItemState base;
    base.materialKey = 5;
    auto with = [&](uint32_t key, bool biasFree, int scaleSign) {
        ShadowBatchItemState state;
        state.materialKey = key;
        state.biasFree = biasFree;
        state.scaleSign = scaleSign;
        return state;
    };
    const struct
    {
        const char* label;
        ShadowBatchItemState next;
        int continueCode;
        int expected;
    } cases[] = {
        {"same key, batch goes on", with(5, false, 0), 0, kShadowBatchContinues},
        {"same key, no instancing data", with(5, false, 0), 12, kShadowBatchBreakNoInstancingData},
        {"same key, instancing cannot go on", with(5, false, 0), 13, kShadowBatchBreakInstancing},
        {"same key, another type class", with(5, true, 0), 0, kShadowBatchBreakState},
        {"same key, negative scale", with(5, false, -1), 0, kShadowBatchBreakState},
        {"two-sided", with(5 | twoSided, false, 0), 0, kShadowBatchBreakTwoSided},
        {"two-sided and another material", with(6 | twoSided, false, 0), 0, kShadowBatchBreakTwoSided},
        {"another material", with(6, true, 1), 0, kShadowBatchBreakMaterial},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShadowBatchBreakReason(&base, c.next, c.continueCode), c.expected) << c.label;
    EXPECT_EQ(ShadowBatchBreakReason(nullptr, base, 0), kShadowBatchBreakState);
}

namespace
{
class TypedTestRenderer : public BaseRenderer
{
public:
    explicit TypedTestRenderer(RendererType type) : BaseRenderer(type) {}
    uint32_t GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialID(int) const override { return 0; }
};

// The normal-bias component each draw saw.
std::vector<float>& DrawnNormalBiases()
{
    static std::vector<float> biases;
    return biases;
}
void DrawWithNormalBias(GfxDevice& device, const RenderNode&, int)
{
    DrawnNormalBiases().push_back(device.GetBuiltinParamValues().vectors[52].z);
}
void BatchWithNormalBias(GfxDevice& device, const RenderNode*, const RenderNodeDrawEntry*, int count, uint32_t)
{
    for (int i = 0; i < count; ++i)
        DrawnNormalBiases().push_back(device.GetBuiltinParamValues().vectors[52].z);
}
} // namespace

// A line caster (renderer type 7) draws with the normal bias left out, the
// mesh casters of the same pass around it keep it, and the light's bias
// vector is back afterwards.
TEST_F(ShadowCasterDrawTest, ALineCasterDrawsWithoutTheNormalBias)
{
    TypedTestRenderer mesh(kRendererMesh), line(kRendererLine);
    m_Header->nodeQueue[0].renderer = &mesh;
    m_Header->nodeQueue[1].renderer = &line;
    m_Header->nodeQueue[2].renderer = &mesh;
    for (size_t i = 0; i < 3; ++i)
    {
        m_Header->nodeQueue[i].drawCallback = DrawWithNormalBias;
        m_Header->nodeQueue[i].batchCallback = BatchWithNormalBias;
    }
    // The recording device takes its built-in values back from the device
    // it wraps at each call: this draws on that one.
    GfxDevice& device = m_Device.GetInner();
    BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
    builtins.vectors[52] = Vector4f(0.1f, 0.2f, 0.5f, 0.0f);
    DrawnNormalBiases().clear();
    ShadowMapJobHeaderScratch scratch(kMemTempAlloc, GetDefaultPassContext());
    scratch.casters.assign(m_Header->casters.begin(), m_Header->casters.end());
    RenderShadowCasters(0, *m_Header, scratch, nullptr, device);
    for (size_t i = 0; i < 3; ++i)
        m_Header->nodeQueue[i].renderer = nullptr;
    // Near to far: the line (node 1), then the meshes (nodes 2 and 0).
    EXPECT_EQ(DrawnNormalBiases(), (std::vector<float>{0.0f, 0.5f, 0.5f}));
    EXPECT_EQ(builtins.vectors[52], Vector4f(0.1f, 0.2f, 0.5f, 0.0f));
}

// A point light's face draws the casters inside its four side planes only:
// a face looking down -z from the origin with a far plane at 5 takes the
// casters at z = -3 and z = -10 (beyond its far plane, still between its
// sides) and leaves the one moved 50 to the side.
TEST_F(ShadowCasterDrawTest, APointLightFaceTakesTheCastersInsideItsSidePlanes)
{
    m_Header->lightType = 2;
    m_Header->cubeFaceViews[0] = Matrix4x4f::identity;
    m_Header->cubeFaceProjections[0].SetPerspective(90.0f, 1.0f, 0.1f, 5.0f);
    m_Header->nodeQueue[2].worldBounds = AABB(Vector3f(50, 0, -6), Vector3f(0.5f, 0.5f, 0.5f));
    ShadowMapJobHeaderScratch scratch(kMemTempAlloc, GetDefaultPassContext());
    scratch.casters.assign(m_Header->casters.begin(), m_Header->casters.end());
    scratch.pass = 0;
    RenderPassTestLog().clear();
    ShadowMapDrawJob(&scratch, m_Header);
    EXPECT_EQ(RenderPassTestLog(), (std::vector<std::string>{"pass S0.1", "draw 1.0", "draw 0.0"}));
}

// A draw job's pass context is the loop's without the per-draw flag
// ("INSTANCING_ON", 25) and the stereo keywords (27, 29, 30).
TEST(ShadowMapJobHeaderScratchTest, PassContextDropsTheDrawFlagAndStereoKeywords)
{
    GlobalShaderState context(kMemTempAlloc);
    for (const int keyword : {5, 25, 27, 29, 30})
        context.keywords.Enable(keyword);
    ShadowMapJobHeaderScratch scratch(kMemTempAlloc, context);
    EXPECT_TRUE(scratch.passContext.keywords.IsEnabled(5));
    for (const int keyword : {25, 27, 29, 30})
        EXPECT_FALSE(scratch.passContext.keywords.IsEnabled(keyword)) << keyword;
}
