// The effect bases over the recording stand-in: the support check, material
// ownership, the edge strips and the simple effects' material.
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/ImageEffects/CameraEffectBase.h"
#include "Managed/ImageEffects/SimpleEffectBase.h"
#include "Managed/ImageEffects/Testing/EffectTest.h"

#include <gtest/gtest.h>

namespace ImageEffects
{
// A minimal effect over the base: one shader, the standard check with the
// needs the test sets, and one material blit.
VO_MANAGED_CLASS(ProbeEffect, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects.Tests", vo::kClassPublic,
    FIELD(Public, DorodEngine::Shader_o*, probeShader),
    FIELD(Public, DorodEngine::Material_o*, probeMaterial),
    FIELD(Public, bool, needDepth),
    FIELD(Public, bool, needHalfFloat),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)));
VO_DEFINE_TYPE(ImageEffects::ProbeEffect_o);

// RequireSupport's answer also lands in effectSupported, so it can be dropped here. It runs first
// because it sets that flag to true and would wipe out a failure noted by AcquireMaterial. The
// material goes back into probeMaterial so that the next call can reuse it.
bool ProbeEffect_o::EnsureResources()
{
    RequireSupport(needDepth, needHalfFloat);
    probeMaterial = AcquireMaterial(probeShader, probeMaterial);
    if (!effectSupported)
        ReportDisabled();
    return effectSupported;
}

void ProbeEffect_o::OnRenderImage(DorodEngine::RenderTexture_o* source, DorodEngine::RenderTexture_o* destination)
{
    // After a failed acquire probeMaterial is null, but the frame has then been finished here and
    // the blit below is not reached.
    if (PassThroughUnlessReady(source, destination))
        return;
    DorodEngine::Graphics_o::Blit(source, destination, probeMaterial, 0);
}

VO_MANAGED_CLASS(ProbeSimpleEffect, SimpleEffectBase_o, kImageEffectsAssembly, "ImageEffects.Tests",
                 vo::kClassPublic);
VO_DEFINE_TYPE(ImageEffects::ProbeSimpleEffect_o);
} // namespace ImageEffects

namespace
{
using namespace ImageEffects;
using DorodEngine::Material_o;

class CameraEffectBaseTest : public effecttest::EffectTest
{
protected:
    ProbeEffect_o* Probe(const char* shaderName = "probe", bool supported = true)
    {
        ProbeEffect_o* effect = AddEffect<ProbeEffect_o>();
        effect->probeShader = m_Recorder.Shader(shaderName, supported);
        return effect;
    }
};

// Support is taken away before the first frame. The check inside OnRenderImage disables the
// component and clears effectSupported, yet the same call still has to fill the destination, which
// it does by a copy without a material.
TEST_F(CameraEffectBaseTest, WithoutImageEffectSupportTheFirstFrameDisablesAndCopiesTheSourceThrough)
{
    ProbeEffect_o* effect = Probe();
    m_Recorder.supportsImageEffects = false;
    m_Recorder.Clear();
    effect->OnRenderImage(m_Recorder.Target("src", 64, 32), m_Recorder.Target("dst", 64, 32));
    EXPECT_FALSE(effect->get_enabled());
    EXPECT_FALSE(effect->effectSupported);
    EXPECT_EQ(m_Recorder.Only({"plain", "blit"}), std::vector<std::string>{"plain src>dst"});
}

// Half float support is recorded even when it is not needed, which is why the flag follows
// halfMissing in all rows, while a missing depth format matters just to a row with needDepth set.
TEST_F(CameraEffectBaseTest, TheSupportCheckAnswersItsNeedsAndOrsTheDepthBit)
{
    struct Case
    {
        bool needDepth, needHalf;
        bool halfMissing, depthMissing;
        bool supported;
    } cases[] = {
        {false, false, true, true, true},   // half float and depth are not looked at
        {true, false, false, false, true},  // depth available
        {true, false, false, true, false},  // depth missing
        {true, true, true, false, false},   // depth fine, half float missing
        {false, true, false, false, true},  // half float available
    };
    for (const Case& c : cases)
    {
        ProbeEffect_o* effect = Probe();
        // The recorder outlives the rows, so formats removed for one row have to be put back
        // before the next.
        m_Recorder.unsupportedFormats.clear();
        if (c.halfMissing)
            m_Recorder.unsupportedFormats.insert(2);
        if (c.depthMissing)
            m_Recorder.unsupportedFormats.insert(1);
        // Starting from mode 2 tells an OR from an assignment: 2 | 1 = 3, where assigning would
        // leave 1.
        m_Camera->set_depthTextureMode(DorodEngine::DepthTextureMode_v{2});
        effect->needDepth = c.needDepth;
        effect->needHalfFloat = c.needHalf;
        const bool ready = CameraEffectBase_CallEnsureResources(effect);
        SCOPED_TRACE(testing::Message() << c.needDepth << c.needHalf << c.halfMissing << c.depthMissing);
        EXPECT_EQ(ready, c.supported);
        EXPECT_EQ(effect->get_enabled(), c.supported);
        EXPECT_EQ(effect->halfFloatTargetsSupported, !c.halfMissing);
        // The fourth row expects 3 although it fails, because depth is settled before half float
        // is looked at.
        const int32_t expectedMode = c.needDepth && !c.depthMissing ? 3 : 2;
        EXPECT_EQ(m_Camera->depthTextureMode().value__, expectedMode) << "the depth bit is ORed in";
        DorodEngine::Object_o::DestroyImmediate(effect);
    }
}

// At level 45 the condition stops before the compute question, so the log has no such entry; at 50
// it has one. Clearing the log for each level counts them apart.
TEST_F(CameraEffectBaseTest, TheComputeLevelIsAskedForOnlyAtShaderLevelFifty)
{
    ProbeEffect_o* effect = Probe();
    for (int32_t level : {45, 50})
    {
        m_Recorder.shaderLevel = level;
        m_Recorder.supportsComputeShaders = true;
        m_Recorder.Clear();
        effect->RequireSupport();
        EXPECT_EQ(m_Recorder.Only({"ask compute"}).size(), level >= 50 ? 1u : 0u) << level;
        EXPECT_EQ(effect->HasComputeLevelSupport(), level >= 50);
    }
}

// The first call makes a material, and handing it back as current returns the same one. A replaced
// material stays in ownedMaterials, so three entries remain although b has been destroyed, and the
// release goes through them in the order they were made.
TEST_F(CameraEffectBaseTest, MaterialsAreMadeOnceKeptWhileTheShaderStaysAndDestroyedWithTheComponentFirstFirst)
{
    ProbeEffect_o* effect = Probe("first");
    Material_o* a = effect->AcquireMaterial(effect->probeShader, nullptr);
    Material_o* again = effect->AcquireMaterial(effect->probeShader, a);
    EXPECT_EQ(a, again);
    EXPECT_EQ(m_Recorder.MaterialsMade(), 1);
    EXPECT_EQ(m_Recorder.Native(a)->hideFlags, kOwnedMaterialHideFlags);

    // Another shader makes a second material; a destroyed current is replaced.
    Material_o* b = effect->AcquireMaterial(m_Recorder.Shader("second"), a);
    EXPECT_NE(a, b);
    DorodEngine::Object_o::DestroyImmediate(b);
    // b is not null here but no longer alive, so its shader is not asked for and a new material is
    // made.
    Material_o* c = effect->AcquireMaterial(m_Recorder.Shader("third"), b);
    EXPECT_TRUE(EffectObjectAlive(c));
    EXPECT_EQ(effect->ownedMaterials->Count(), 3);

    m_Recorder.Clear();
    effect->ReleaseOwnedMaterials();
    // The destroyed second one goes to the engine as it is.
    EXPECT_EQ(m_Recorder.Only({"destroy"}), (std::vector<std::string>{"destroy first", "destroy third"}));
    EXPECT_EQ(effect->ownedMaterials->Count(), 0);
}

// The probe's shader is unsupported in all rows, and missing replaces it by null. AcquireMaterial
// disables the component in both cases but clears effectSupported just for the unsupported shader;
// TryAcquireMaterial changes neither.
TEST_F(CameraEffectBaseTest, MissingAndUnsupportedShadersDisableAsEachAcquireSays)
{
    struct Case
    {
        bool tryOnly;
        bool missing;
        bool enabledAfter;
        bool supportedAfter;
    } cases[] = {
        {false, true, false, true},  // missing: disabled, effectSupported left alone
        {false, false, false, false},
        {true, true, true, true},    // the try form only logs
        {true, false, true, true},   // and answers null for an unsupported shader
    };
    for (const Case& c : cases)
    {
        ProbeEffect_o* effect = Probe("bad", false);
        DorodEngine::Shader_o* shader = c.missing ? nullptr : effect->probeShader;
        Material_o* made = c.tryOnly ? effect->TryAcquireMaterial(shader, nullptr)
                                     : effect->AcquireMaterial(shader, nullptr);
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(effect->get_enabled(), c.enabledAfter) << c.tryOnly << c.missing;
        EXPECT_EQ(effect->effectSupported, c.supportedAfter) << c.tryOnly << c.missing;
        DorodEngine::Object_o::DestroyImmediate(effect);
    }
    EXPECT_EQ(m_Recorder.MaterialsMade(), 0);
}

// MarkUnsupported also disables the component, so enabling it is a real change that runs OnEnable,
// where effectSupported goes back to true.
TEST_F(CameraEffectBaseTest, EnablingAgainClearsTheUnsupportedMark)
{
    ProbeEffect_o* effect = Probe();
    effect->MarkUnsupported();
    EXPECT_FALSE(effect->effectSupported);
    effect->set_enabled(true);
    EXPECT_TRUE(effect->effectSupported);
}

// One pixel of a 4x2 target is 1 / 4 = 0.25 wide and 1 / 2 = 0.5 high, so the bottom and top
// strips together cover the whole height. The shader has three passes, and each repeats the four
// quads between its own begin and end, within a single push and pop.
TEST_F(CameraEffectBaseTest, EdgeStripsOnFourByTwoDrawEveryPassOverTheFourEdges)
{
    ProbeEffect_o* effect = Probe();
    Material_o* material = effect->AcquireMaterial(m_Recorder.Shader("edges", true, 3), nullptr);
    m_Recorder.Clear();
    effect->DrawEdgeStrips(m_Recorder.Target("dst", 4, 2), material);
    // A quarter of the width, half of the height.
    const std::vector<std::string> strips = {
        "v 0 0 0.1", "v 0.25 0 0.1", "v 0.25 1 0.1", "v 0 1 0.1",          // left
        "v 0.75 0 0.1", "v 1 0 0.1", "v 1 1 0.1", "v 0.75 1 0.1",          // right
        "v 0 0 0.1", "v 1 0 0.1", "v 1 0.5 0.1", "v 0 0.5 0.1",            // bottom
        "v 0 0.5 0.1", "v 1 0.5 0.1", "v 1 1 0.1", "v 0 1 0.1",            // top
    };
    // Texture coordinates repeat for each quad in corner order, so vertex i goes with entry i % 4:
    // vertex 5 is a second corner and gets uv 1 1.
    const char* uvs[4] = {"uv 0 1", "uv 1 1", "uv 1 0", "uv 0 0"};
    std::vector<std::string> expected = {"active dst", "push", "ortho"};
    for (int pass = 0; pass < 3; ++pass)
    {
        expected.push_back("pass " + std::to_string(pass) + " edges");
        expected.push_back("begin 7");
        for (size_t i = 0; i < strips.size(); ++i)
        {
            expected.push_back(uvs[i % 4]);
            expected.push_back(strips[i]);
        }
        expected.push_back("end");
    }
    expected.push_back("pop");
    EXPECT_EQ(m_Recorder.Calls(), expected);
}

// The getter makes the material on first use and then returns the same one. Disabling destroys it,
// so the first read after enabling has to make another.
TEST_F(CameraEffectBaseTest, SimpleEffectsMakeANewMaterialAfterDisableAndEnable)
{
    auto* effect = AddEffect<ProbeSimpleEffect_o>();
    effect->shader = m_Recorder.Shader("simple");
    Material_o* first = effect->get_EffectMaterial();
    EXPECT_EQ(effect->get_EffectMaterial(), first);
    EXPECT_EQ(m_Recorder.Native(first)->hideFlags, kSimpleMaterialHideFlags);
    effect->set_enabled(false);
    EXPECT_FALSE(EffectObjectAlive(first)) << "destroyed at once on disable";
    effect->set_enabled(true);
    Material_o* second = effect->get_EffectMaterial();
    EXPECT_NE(second, first);
    EXPECT_TRUE(EffectObjectAlive(second));
}

// Start is called by hand after the row's shader is set, since it judges both support and shader.
// The first row has a supported shader, which shows that missing image effect support is enough to
// disable.
TEST_F(CameraEffectBaseTest, SimpleEffectsStartDisabledWithoutSupportOrShader)
{
    struct Case
    {
        bool imageEffects;
        int shader; // 0 none, 1 unsupported, 2 supported
        bool enabled;
    } cases[] = {{false, 2, false}, {true, 0, false}, {true, 1, false}, {true, 2, true}};
    for (const Case& c : cases)
    {
        m_Recorder.supportsImageEffects = c.imageEffects;
        auto* effect = AddEffect<ProbeSimpleEffect_o>();
        if (c.shader > 0)
            effect->shader = m_Recorder.Shader("simple", c.shader == 2);
        effect->Start();
        EXPECT_EQ(effect->get_enabled(), c.enabled) << c.imageEffects << c.shader;
        DorodEngine::Object_o::DestroyImmediate(effect);
    }
}
} // namespace
