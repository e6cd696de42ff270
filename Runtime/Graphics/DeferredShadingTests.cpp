// The deferred shading path through the scene render on the recording
// device: the geometry buffer's targets and "DEFERRED" passes, a point light
// with its stencil volume mark, the final composition, and the objects
// without a deferred pass drawn forward after it; an HDR camera lights into
// its own target and composes nothing.
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/ShaderStateTrackers.h"
#include "Runtime/Camera/DeferredShadingRenderLoop.h"

#include "Runtime/Camera/BlitTestShaders.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/NodeLightLists.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/ReflectionProbeContext.h"
#include "Runtime/Camera/RenderPassTestFixture.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace
{
// What each blit draws with, in blit order: the device's built-in values,
// the keywords and the light's cookie and shadow textures.
struct DeferredBlitState
{
    BuiltinShaderValues builtins;
    ShaderKeywordSet keywords;
    ShaderTextureValue cookie{};
    ShaderTextureValue shadowMap{};
    float lightColor[4] = {};
    // "_LightAsQuad" as the float uniform reads it; -1 when no float is set.
    float lightAsQuad = -1.0f;
};
// Gets one entry per blit, in step with the "blit" lines of RenderPassTestLog(). LightPass matches
// the two by position, so a test that renders more than once has to clear both together.
std::vector<DeferredBlitState>& DeferredBlits()
{
    static std::vector<DeferredBlitState> states;
    return states;
}

// Stands in for applying a blit's pass: it logs the blit and copies the state at that moment. The
// copy is needed because the keywords and the light's textures are reset once the lights are done,
// so reading them after the render would show nothing.
int RecordDeferredBlitPass(Material& material, int pass, ShaderPassContext& context)
{
    // Tests compare this text literally, for example "blit Hidden/Internal-StencilWrite 0", so its
    // format is part of their expectations.
    RenderPassTestLog().push_back(std::string("blit ") + material.GetName() + " " + std::to_string(pass));
    static const FastPropertyName cookie = ShaderLab_Property("_LightTexture0");
    static const FastPropertyName shadowMap = ShaderLab_Property("_ShadowMapTexture");
    DeferredBlitState state;
    state.builtins = GetGfxDevice()->GetBuiltinParamValues();
    state.keywords = context.keywords;
    // The texture values start zeroed, so a texture that isn't set shows up as ID 0, which the
    // tests without shadows look for.
    context.GetProperties().FindTexture(cookie.index, state.cookie);
    context.GetProperties().FindTexture(shadowMap.index, state.shadowMap);
    static const FastPropertyName lightColor = ShaderLab_Property("_LightColor");
    const int colorAt = context.GetProperties().FindPropertyIndex(lightColor.index, kShaderPropVector);
    // A negative index means the property isn't in the sheet; the colour then stays zero.
    if (colorAt >= 0)
        context.GetProperties().GetVectorAt(colorAt, state.lightColor);
    static const FastPropertyName lightAsQuad = ShaderLab_Property("_LightAsQuad");
    const int quadAt = context.GetProperties().FindPropertyIndex(lightAsQuad.index, kShaderPropFloat);
    // The four raw bytes are copied as they lie, so the test sees what a float uniform would read.
    if (quadAt >= 0)
        std::memcpy(&state.lightAsQuad, context.GetProperties().GetValueData(quadAt), 4);
    DeferredBlits().push_back(state);
    return 0x11;
}

// Sets up a scene with one point light and replaces the global capabilities, buffer pool, blit
// function and graphics settings for the length of a test. Derived fixtures add shadows or the
// older deferred path on top, and extend SetUp and TearDown in matching order.
class DeferredShadingPathTest : public RenderPassTest
{
protected:
    void SetUp() override
    {
        RenderPassTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        // With every format reported as supported, the choice of the geometry buffer's formats
        // doesn't depend on what the recording device claims.
        std::fill(std::begin(GetGraphicsCaps().supportsRenderTextureFormat),
                  std::end(GetGraphicsCaps().supportsRenderTextureFormat), true);
        GetGraphicsCaps().npotRenderTextureSupport = 2;
        m_PreviousPool = GetRenderBufferManagerPtr();
        SetRenderBufferManager(&m_Pool);
        SetBlitPassApplyFunc(&RecordDeferredBlitPass);
        m_SavedSettings = GetGraphicsSettings();
        m_Settings = static_cast<GraphicsSettings*>(
            ObjectFactoryHelper<GraphicsSettings>::Create(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceIDAndRegister(m_Settings);
        SetGameManager(kGraphicsSettingsManager, m_Settings);
        // The two passes are what the tests tell apart: pass 0 draws a light, pass 1 composes the
        // final image.
        Shader* shading = MakeBlitTestShader(m_Objects, "Hidden/Internal-DeferredShading", 2);
        RenderPassTestForms()[shading] = shading->GetShaderLabShader();
        // The shading shader is found through the settings slot, while the stencil shader below is
        // registered to be found by its name.
        BuiltinShaderSettings& slot = m_Settings->GetBuiltinShaderSettingsWritable(kBuiltinShaderDeferred);
        slot.m_Mode = 1;
        slot.m_Shader = PPtr<Shader>(shading->GetInstanceID());
        Shader* stencil = MakeBlitTestShader(m_Objects, "Hidden/Internal-StencilWrite", 1);
        RegisterBlitTestShaders(m_Objects, {{stencil, "Hidden/Internal-StencilWrite"}});

        // The fixture holds a reference of its own, given back by Release in TearDown. Tests
        // change the light through this pointer, and the culled light in m_Results points to the
        // same object.
        m_Light = NewSharedObject<SharedLightData>(kMemTempAlloc);
        m_Light->m_Type = kLightPoint;
        m_Light->m_Range = 2.0f;
        m_Light->SetTransform(Vector3f(0, 0, -5), Quaternionf::identity);
        CulledLight light;
        light.light = m_Light;
        light.drawn = 1;
        m_Results.visibleLights.Append(kCulledLightsPoint, light);
    }
    void TearDown() override
    {
        // Released first, while the rest of the fixture is still in place.
        m_Light->Release();
        SetGameManager(kGraphicsSettingsManager, m_SavedSettings);
        SetGameManager(kScriptMapper, nullptr);
        // The pooled G-buffers free their surfaces through the device, so the
        // pool empties before the device goes.
        SetBlitPassApplyFunc(nullptr);
        // Unbound before the pool is emptied, since the active texture may be one of the pool's.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        m_Pool.Cleanup();
        SetRenderBufferManager(m_PreviousPool);
        RenderPassTest::TearDown();
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        // Not in m_Objects, so it is destroyed separately, after its manager slot was given back
        // above.
        DestroySingleObject(m_Settings);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // One object with a "DEFERRED" pass (d0.0, its forward sub-shader d1.0)
    // and one with a forward pass only (f0.0).
    void AddObjects()
    {
        Shader* deferred = MakeShader("d", {{0, 1, -1}, {0, 1, -1}});
        ShaderLab::ParsedShader* form = RenderPassTestForms()[deferred];
        // Sub-shader 0 serves the deferred path and sub-shader 1 the forward one. The log line
        // tells which was used: "pass d0.0" is the geometry buffer pass, and "pass d1.0" would
        // mean the object was drawn forward.
        form->subShaders[0]->passes[0]->lightMode = kPassLightModeDeferred;
        form->subShaders[1]->passes[0]->lightMode = kPassLightModeForwardBase;
        form->subShaders[1]->lightingPasses = true;
        form->pathSubShader[ShaderLab::kRenderPathDeferred] = 0;
        form->pathSubShader[ShaderLab::kRenderPathForward] = 1;
        Shader* forward = MakeShader("f", {{0, 1, -1}});
        ShaderLab::ParsedShader* forwardForm = RenderPassTestForms()[forward];
        forwardForm->subShaders[0]->passes[0]->lightMode = kPassLightModeForwardBase;
        forwardForm->subShaders[0]->lightingPasses = true;
        // There is no entry for the deferred path, which is what makes this object a leftover that
        // is drawn forward after the final composition.
        forwardForm->pathSubShader[ShaderLab::kRenderPathForward] = 0;
        // The order of the two nodes matters: the deferred object becomes m_Queue[0] and the
        // forward one m_Queue[1], and the shadow tests set receiver flags by those indices.
        AddNode(-5, {{MakeMaterial(deferred, 2), -1}});
        AddNode(-6, {{MakeMaterial(forward, 4), -1}});
    }

    // Optional, and to be called before the render: a test that doesn't call it sees no reflection
    // blits. Pass 0 adds a reflection source and pass 1 composes the result into the lighting.
    void UseReflectionsShader()
    {
        Shader* reflections = MakeBlitTestShader(m_Objects, "Hidden/Internal-DeferredReflections", 2);
        RenderPassTestForms()[reflections] = reflections->GetShaderLabShader();
        BuiltinShaderSettings& slot =
            m_Settings->GetBuiltinShaderSettingsWritable(kBuiltinShaderDeferredReflections);
        slot.m_Mode = 1;
        slot.m_Shader = PPtr<Shader>(reflections->GetInstanceID());
    }

    // Renders one frame through path 3 and keeps the built-in targets the tests look at. The
    // render loop context stays bound afterwards, so a test that renders repeatedly releases it
    // between rounds.
    void RenderPath3(bool hdr)
    {
        RenderLoopContext& context = BindContext();
        m_Camera->SetClearFlags(kCameraClearSolidColor);
        m_Camera->SetHDR(hdr);
        // The tiers all permit HDR, so the hdr argument set on the camera is what decides.
        for (int tier = 0; tier < 3; ++tier)
            m_Settings->GetTierSettingsWritable(tier).useHDR = true;
        SingleCameraStackScope scope(*m_Camera);
        // Points into the scope's own state, so it is valid only until the function returns and is
        // reset below.
        m_State = &scope.GetState();
        RenderCameraScene(m_Camera->GetRenderLoop(), 3, m_Results, &m_ShadowMaps, 0);
        // Copied while the stack state is still alive. A target the frame didn't make is stored as
        // null, so a second render also overwrites what the first left here.
        for (int kind : {10, 11, 12, 13, 14, 16})
            m_Targets[kind] = m_State->GetBuiltinTexture(kind);
        m_State = nullptr;
        (void)context;
    }

    // Keeps the order of the log but drops other kinds of line; rfind(prefix, 0) == 0 is a test
    // for a leading prefix. Immediate draws are left out by default so that the expected lists
    // stay short.
    std::vector<std::string> PassAndBlitLines(bool withImmediate = false) const
    {
        std::vector<std::string> out;
        for (const std::string& line : RenderPassTestLog())
            if (line.rfind("pass", 0) == 0 || line.rfind("blit", 0) == 0 ||
                (withImmediate && line.rfind("immediate", 0) == 0))
                out.push_back(line);
        return out;
    }
    std::vector<int> StencilReferences() const
    {
        std::vector<int> out;
        // The reference is the number after the first ", " of the line; stoi stops at the first
        // character that isn't a digit.
        for (const std::string& line : m_Device.GetLog())
            if (line.rfind("SetStencilState", 0) == 0)
                out.push_back(std::stoi(line.substr(line.find(", ") + 2)));
        return out;
    }

    GraphicsCaps m_SavedCaps;
    // Requests for temporary targets come here, so GetTakenCount shows whether a render gave back
    // what it took.
    RenderBufferPool m_Pool;
    RenderBufferManager* m_PreviousPool = nullptr;
    GraphicsSettings* m_Settings = nullptr;
    GraphicsSettings* m_SavedSettings = nullptr;
    std::vector<Object*> m_Objects;
    SharedLightData* m_Light = nullptr;
    CullResults m_Results;
    ShadowMapTable m_ShadowMaps;
    CameraStackRenderingState* m_State = nullptr;
    // Indexed by built-in texture kind; 17 entries make 16 the highest kind that fits.
    RenderTexture* m_Targets[17] = {};
};
} // namespace

TEST_F(DeferredShadingPathTest, GBufferThenTheMarkedLightThenTheFinalPassThenForwardLeftovers)
{
    AddObjects();
    RenderPath3(false);
    // The whole sequence is compared, so an additional pass or blit fails the test as well as a
    // missing or misplaced one.
    EXPECT_EQ(PassAndBlitLines(),
              std::vector<std::string>({"pass d0.0", "blit Hidden/Internal-StencilWrite 0",
                                        "blit Hidden/Internal-DeferredShading 0",
                                        "blit Hidden/Internal-DeferredShading 1", "pass f0.0"}));
    // The G-buffer object (neither lightmapped nor probe-lit), the light's
    // volume mark (no excluded layers) and its pass inside the mark, then
    // stencil off.
    const std::vector<int> references = StencilReferences();
    // Guards the range below, which copies the first four entries; later stencil changes are not
    // checked.
    ASSERT_GE(references.size(), 4u);
    // 192 and 144 both contain 0x80, the bit the sky reflection later tests to find the pixels
    // where objects were drawn.
    EXPECT_EQ(std::vector<int>(references.begin(), references.begin() + 4), std::vector<int>({192, 192, 144, 0}));
    for (int kind : {10, 11, 12, 13})
    {
        ASSERT_NE(m_Targets[kind], nullptr) << kind;
        EXPECT_STREQ(m_Targets[kind]->GetName(), "Deferred GBuffer");
        EXPECT_EQ(m_Targets[kind]->GetFilterMode(), 0);
    }
    EXPECT_EQ(m_Targets[16], nullptr);
}

TEST_F(DeferredShadingPathTest, AnHDRCameraLightsItsOwnTargetAndComposesNothing)
{
    AddObjects();
    RenderPath3(true);
    const std::vector<std::string> lines = PassAndBlitLines();
    // The light pass still runs exactly once. What goes is the composition, and with it the target
    // of kind 13, while kind 12 remains.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "blit Hidden/Internal-DeferredShading 1"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "blit Hidden/Internal-DeferredShading 0"), 1);
    EXPECT_EQ(m_Targets[13], nullptr);
    EXPECT_NE(m_Targets[12], nullptr);
}

TEST_F(DeferredShadingPathTest, ReflectionsAreComposedIntoTheLightingBeforeTheLights)
{
    UseReflectionsShader();
    AddObjects();
    RenderPath3(false);
    const std::vector<std::string> lines = PassAndBlitLines();
    ASSERT_GE(lines.size(), 3u);
    // No probe and no sky cube of the manager's own: only the composition.
    EXPECT_EQ(lines[1], "blit Hidden/Internal-DeferredReflections 1");
    EXPECT_EQ(lines[2], "blit Hidden/Internal-StencilWrite 0");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "blit Hidden/Internal-DeferredReflections 0"), 0);
    ASSERT_NE(m_Targets[14], nullptr);
    EXPECT_STREQ(m_Targets[14]->GetName(), "Deferred Reflections");
}

namespace
{
// The probe snapshot of a manager whose sky is cube 77 (with decode values
// (2, 0.5, 0, 0)) or the fallback.
bool g_DeferredTestOwnSky = false;
void DeferredTestProbeContext(ReflectionProbeContext& context)
{
    // Cleared on each call, so with the flag off nothing remains of the cube from an earlier
    // round.
    context.Clear();
    if (g_DeferredTestOwnSky)
    {
        // No texture with this ID exists; it is a number to recognise later among the built-in
        // values the blit saw.
        context.sky.texture = 77;
        context.sky.decodeValues = Vector4f(2.0f, 0.5f, 0, 0);
        context.sky.isFallback = false;
    }
}
} // namespace

TEST_F(DeferredShadingPathTest, TheSkyReflectsWhereObjectsDrewOnlyFromTheProbeManagersOwnCube)
{
    ReflectionProbeContextSource* previousSource = SetReflectionProbeContextSource(&DeferredTestProbeContext);
    UseReflectionsShader();
    AddObjects();
    // Without this the quad's state isn't kept. With it, the N of an "immediate N" log line is an
    // index into immediateDraws.
    m_Device.recordImmediateDraws = true;
    const std::string sky = "blit Hidden/Internal-DeferredReflections 0";
    for (bool ownCube : {false, true})
    {
        SCOPED_TRACE(ownCube ? "own cube" : "fallback");
        g_DeferredTestOwnSky = ownCube;
        RenderPassTestLog().clear();
        DeferredBlits().clear();
        m_Device.immediateDraws.clear();
        RenderPath3(false);
        const std::vector<std::string> lines = PassAndBlitLines(true);
        const auto at = std::find(lines.begin(), lines.end(), sky);
        if (!ownCube)
        {
            EXPECT_EQ(at, lines.end());
            // This early exit has to release the render loop context too, just as the end of the
            // loop body does.
            RenderLoopContext::Release(m_Camera->GetRenderLoop());
            continue;
        }
        // After the G-buffer and before the composition: a full-screen quad.
        ASSERT_NE(at, lines.end());
        ASSERT_EQ(at - lines.begin(), 1);
        ASSERT_EQ(lines[2].rfind("immediate ", 0), 0u);
        EXPECT_EQ(lines[3], "blit Hidden/Internal-DeferredReflections 1");
        // "immediate " is ten characters long, so the rest of the line is the draw's index.
        const RenderPassTestDevice::ImmediateDraw& quad = m_Device.immediateDraws[std::stoul(lines[2].substr(10))];
        EXPECT_EQ(quad.stencil.stencilEnable, 1);
        EXPECT_EQ(quad.stencil.stencilFuncFront, 3);
        EXPECT_EQ(quad.stencil.stencilFuncBack, 3);
        // Only the top stencil bit is compared. The geometry buffer's reference 192 gives 192 &
        // 0x80 = 128 and matches the reference, while a pixel still at 0 gives 0 and doesn't.
        EXPECT_EQ(quad.stencil.readMask, 0x80);
        EXPECT_EQ(quad.stencilReference, 128);
        EXPECT_EQ(quad.depth.depthFunc, 8);
        EXPECT_EQ(quad.depth.depthWrite, 0);
        // The cube, unbounded, at no position, blending fully.
        ASSERT_GE(DeferredBlits().size(), 1u);
        // Entry 0 is the sky blit, because the line before it in the log is a pass and not a blit.
        const BuiltinShaderValues& values = DeferredBlits()[0].builtins;
        EXPECT_EQ(values.textures[20].words[0], 77);
        EXPECT_EQ(values.textures[20].words[1], int32_t(kTexDimCUBE));
        EXPECT_EQ(values.vectors[97], Vector4f(2.0f, 0.5f, 0, 0));
        // The signs tell the two apart: slot 98 holds the upper bound of the box and slot 99 the
        // lower one.
        EXPECT_TRUE(std::isinf(values.vectors[98].x) && values.vectors[98].x > 0);
        EXPECT_TRUE(std::isinf(values.vectors[99].z) && values.vectors[99].z < 0);
        EXPECT_EQ(values.vectors[100], Vector4f(0, 0, 0, 0));
        EXPECT_EQ(values.vectors[104].w, 1.0f);
        RenderLoopContext::Release(m_Camera->GetRenderLoop());
    }
    SetReflectionProbeContextSource(previousSource);
}

namespace
{
// A light manager whose shadow jobs render a pooled 64 x 32 map.
int g_DeferredShadowJobsReleased = 0;
bool RenderDeferredTestShadowMap(void*, const CulledLight&, CachedShadowMap& out)
{
    // Taken from the fixture's pool, so a map that isn't given back shows in GetTakenCount. Its
    // size of 64 x 32 also sets it apart from the 16 x 16 mask of the directional test.
    out.texture = GetRenderBufferManagerPtr()->GetTempBuffer(64, 32, 2, 0, 0, 0, 1, 0);
    out.textureID = out.texture != nullptr ? out.texture->GetTextureID().m_ID : 0;
    out.width = 64;
    out.height = 32;
    // Reports failure if the pool gave nothing; the ID above is then 0.
    return out.texture != nullptr;
}

// Adds what a light's shadows depend on: a quality level with shadows, a build that has them, and
// shadow services that work without a real shadow renderer. The tests themselves turn on the
// light's shadow type and the receiver flags, so without those no shadow is expected.
class DeferredLightShadowsTest : public DeferredShadingPathTest
{
protected:
    void SetUp() override
    {
        DeferredShadingPathTest::SetUp();
        m_Quality = static_cast<QualitySettings*>(
            ObjectFactoryHelper<QualitySettings>::Create(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceIDAndRegister(m_Quality);
        // The current level is written to next, so at least one level has to exist.
        if (m_Quality->GetLevelCount() == 0)
            QualitySettings::InitializeDefaults(m_Quality->GetLevelsWritable());
        // Any test that needs shadows relies on this value; the case called "quality without
        // shadows" sets it to 0.
        m_Quality->GetCurrentWritable().shadows = 2;
        m_SavedQuality = GetGameManager(kQualitySettingsManager);
        SetGameManager(kQualitySettingsManager, m_Quality);
        m_Build = static_cast<BuildSettings*>(Object::Produce(TypeOf<BuildSettings>(), TypeOf<BuildSettings>(),
                                                               kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // The third argument is the one for local lights' shadows, which the test of the shadow
        // conditions switches off.
        m_Build->SetShadowFeatures(true, false, true);
        SetGameManager(kBuildSettingsManager, m_Build);
        m_PreviousShadowServices = GetShadowMapServices();
        ShadowMapServices services;
        services.scheduleShadowJob = [](const CulledLight&, const MinMaxAABB&, RenderLoopContext&) -> void* {
            return &g_DeferredShadowJobsReleased;
        };
        services.renderShadowMapJob = &RenderDeferredTestShadowMap;
        services.releaseShadowJob = [](void*) { ++g_DeferredShadowJobsReleased; };
        SetShadowMapServices(&services);
        g_DeferredShadowJobsReleased = 0;
        // The key under which the light's map is stored, used by the tests in
        // m_ShadowMaps.Find(901).
        m_Light->lightInstanceID = 901;
        m_Results.visibleLights.lights[0].shadowIndex = 0;
        // The fade expected by the light colour test follows from this distance, so the two have
        // to change together.
        m_Results.shadowCullData.shadowDistance = 100.0f;
    }
    void TearDown() override
    {
        // The services and manager slots are put back before the objects behind them are
        // destroyed, and all of that before the base TearDown takes the device away.
        SetShadowMapServices(&m_PreviousShadowServices);
        // Cleared for each test, though only the cookie test installs a store, so a test that
        // stops early doesn't leave its store behind.
        SetRenderSettingsLightingStore(nullptr);
        SetGameManager(kBuildSettingsManager, nullptr);
        DestroySingleObject(m_Build);
        SetGameManager(kQualitySettingsManager, m_SavedQuality);
        DestroySingleObject(m_Quality);
        DeferredShadingPathTest::TearDown();
    }
    // The state the light pass drew with.
    const DeferredBlitState& LightPass() const
    {
        // Finds the light's entry by counting the blits logged before it. For "pass d0.0", "blit
        // Hidden/Internal-StencilWrite 0", "blit Hidden/Internal-DeferredShading 0" the count is
        // 1, so the answer is DeferredBlits()[1]. The reference it returns lasts only until the
        // list is cleared or grows.
        const std::vector<std::string> lines = PassAndBlitLines();
        size_t blit = 0;
        for (const std::string& line : lines)
        {
            if (line == "blit Hidden/Internal-DeferredShading 0")
                break;
            blit += line.rfind("blit", 0) == 0 ? 1 : 0;
        }
        EXPECT_LT(blit, DeferredBlits().size());
        // If the light's blit is missing the count runs past the end; the check above reports it
        // and the index is held to the last entry.
        return DeferredBlits()[std::min(blit, DeferredBlits().size() - 1)];
    }

    QualitySettings* m_Quality = nullptr;
    GameManager* m_SavedQuality = nullptr;
    ShadowMapServices m_PreviousShadowServices;
    BuildSettings* m_Build = nullptr;
};
} // namespace

TEST_F(DeferredLightShadowsTest, APointLightSamplesItsCubeShadowMapKeptOnlyForShadowedLeftovers)
{
    AddObjects();
    // The deferred object receives shadows in both rounds, so the light needs a map either way;
    // the rounds differ in the forward object alone.
    m_Queue[0].flags |= kRendererReceiveShadows;
    m_Light->m_Shadows.m_Type = 1;
    // The round without a forward receiver has to be first, because the flag set for the second
    // one is never taken off again.
    for (const bool leftoverReceives : {false, true})
    {
        SCOPED_TRACE(leftoverReceives ? "a forward leftover receives shadows" : "no forward receiver");
        if (leftoverReceives)
            m_Queue[1].flags |= kRendererReceiveShadows;
        // A map kept by the previous round was handed back to the pool, so its entry must not be
        // found again.
        m_ShadowMaps.Clear();
        DeferredBlits().clear();
        RenderPassTestLog().clear();
        g_DeferredShadowJobsReleased = 0;
        RenderPath3(false);
        const DeferredBlitState& pass = LightPass();
        // These are the keywords as they were during the light's blit, which is why they can be on
        // here and off in the checks after the render.
        EXPECT_TRUE(pass.keywords.IsEnabled(kKeywordShadowsCube));
        EXPECT_FALSE(pass.keywords.IsEnabled(kKeywordShadowsDepth));
        EXPECT_TRUE(pass.keywords.IsEnabled(kLightKeywordPoint));
        EXPECT_NE(pass.shadowMap.textureID.m_ID, 0u);
        EXPECT_EQ(pass.shadowMap.dimension, int32_t(kTexDimCUBE));
        // The map stays taken in the frame's cache for the forward leftover,
        // else it goes back to the pool after the light.
        const CachedShadowMap* kept = m_ShadowMaps.Find(901);
        EXPECT_EQ(kept != nullptr, leftoverReceives);
        // One buffer still taken means the map was kept; zero means that everything the frame
        // took, geometry buffer included, went back.
        EXPECT_EQ(m_Pool.GetTakenCount(), leftoverReceives ? 1u : 0u);
        if (kept != nullptr)
        {
            // The forward leftover must get the very map the deferred light sampled, not a second
            // one.
            EXPECT_EQ(kept->textureID, pass.shadowMap.textureID.m_ID);
            // The test now owns the kept map's release; without it the next round's count would
            // start one too high.
            m_Pool.ReleaseTempBuffer(kept->texture);
        }
        // The job was rendered, then released with the records; the light
        // and shadow keywords are off after the lights.
        EXPECT_EQ(g_DeferredShadowJobsReleased, 1);
        EXPECT_FALSE(GetDefaultPassContext().keywords.IsEnabled(kKeywordShadowsCube));
        EXPECT_FALSE(GetDefaultPassContext().keywords.IsEnabled(kLightKeywordPoint));
        RenderLoopContext::Release(m_Camera->GetRenderLoop());
    }
}

TEST_F(DeferredLightShadowsTest, ADirectionalLightSamplesItsScreenSpaceMaskKeptOnlyWithCascades)
{
    // Begins with the services SetUp installed and adds only the mask, so the shadow map itself
    // still comes from RenderDeferredTestShadowMap. TearDown restores the services from before the
    // fixture.
    ShadowMapServices services = GetShadowMapServices();
    services.renderScreenSpaceShadowMask = [](const CulledLight&, const CachedShadowMap& shadows,
                                              RenderLoopContext&, CachedShadowMap& mask) {
        // The collection hands the map back.
        GetRenderBufferManagerPtr()->ReleaseTempBuffer(shadows.texture);
        // The 16 x 16 size lets the checks below tell the mask from the 64 x 32 map it replaces.
        mask.texture = GetRenderBufferManagerPtr()->GetTempBuffer(16, 16, 0, 0, 0, 0, 1, 0);
        mask.textureID = mask.texture != nullptr ? mask.texture->GetTextureID().m_ID : 0;
        mask.width = mask.height = 16;
        return mask.texture != nullptr;
    };
    SetShadowMapServices(&services);
    AddObjects();
    m_Queue[0].flags |= kRendererReceiveShadows;
    m_Queue[1].flags |= kRendererReceiveShadows;
    // The fixture's point light is turned into the directional one in place; as the only visible
    // light it is also the first, which the main light flag below refers to.
    m_Light->m_Type = kLightDirectional;
    m_Light->m_Shadows.m_Type = 1;
    m_Results.visibleLights.firstIsMainLight = true;
    for (const bool cascaded : {false, true})
    {
        SCOPED_TRACE(cascaded ? "cascaded" : "single map");
        // Set on the three tiers so that the result doesn't depend on which of them is active.
        for (int tier = 0; tier < 3; ++tier)
            m_Settings->GetTierSettingsWritable(tier).useCascadedShadowMaps = cascaded;
        m_ShadowMaps.Clear();
        DeferredBlits().clear();
        RenderPassTestLog().clear();
        RenderPath3(false);
        const DeferredBlitState& pass = LightPass();
        EXPECT_TRUE(pass.keywords.IsEnabled(kKeywordShadowsScreen));
        // A directional light is drawn as a full-screen quad, and its light
        // pass's float "_LightAsQuad" says so.
        EXPECT_EQ(pass.lightAsQuad, 1.0f);
        EXPECT_EQ(pass.shadowMap.dimension, int32_t(kTexDim2D));
        // The map gives way to the mask; only a cascaded light's mask is
        // kept for the forward leftover.
        const CachedShadowMap* kept = m_ShadowMaps.Find(901);
        ASSERT_EQ(kept != nullptr, cascaded);
        // The mask hook gave the map back, so a count of 1 can only be the kept mask, and without
        // cascades neither is left.
        EXPECT_EQ(m_Pool.GetTakenCount(), cascaded ? 1u : 0u);
        if (kept != nullptr)
        {
            // A width of 16 rather than 64 shows that the cache holds the mask and not the
            // original map.
            EXPECT_EQ(kept->width, 16);
            EXPECT_EQ(kept->textureID, pass.shadowMap.textureID.m_ID);
            m_Pool.ReleaseTempBuffer(kept->texture);
        }
        RenderLoopContext::Release(m_Camera->GetRenderLoop());
    }
}

// The light pass's own values, as the forward passes have them: its colour
// back in gamma space (the project's colour space) and, with shadows, its
// shadow strength with the fade towards the shadow distance (100, so the
// fade runs from 80 to 100: 1 / 20 and -80 / 20).
int GammaColorSpaceForDeferredTests()
{
    return kGammaColorSpace;
}

TEST_F(DeferredLightShadowsTest, TheLightPassHasTheLightsGammaColourAndShadowFade)
{
    AddObjects();
    m_Queue[0].flags |= kRendererReceiveShadows;
    // The light data carries the opposite of the strength, so 1 - 0.75 = 0.25 is expected below.
    m_Light->m_Shadows.m_Strength = 0.75f;
    m_Light->m_Color = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
    m_Light->m_Intensity = 1.0f;
    // The colour space has to be in place before Precalc, which prepares the light's values from
    // the colour and intensity set above.
    SetActiveColorSpaceQuery(&GammaColorSpaceForDeferredTests);
    m_Light->Precalc();
    // The colour is checked in both rounds, as it must not depend on shadows; the shadow values
    // are checked only in the round that has them.
    for (const int shadows : {0, 1})
    {
        SCOPED_TRACE(shadows != 0 ? "shadows" : "no shadows");
        m_Light->m_Shadows.m_Type = shadows;
        DeferredBlits().clear();
        RenderPassTestLog().clear();
        RenderPath3(false);
        const DeferredBlitState& pass = LightPass();
        EXPECT_NEAR(pass.lightColor[0], 0.5f, 1e-3f);
        EXPECT_NEAR(pass.lightColor[1], 0.25f, 1e-3f);
        EXPECT_NEAR(pass.lightColor[2], 1.0f, 1e-3f);
        if (shadows != 0)
        {
            const Vector4f shadowData = pass.builtins.vectors[51];
            EXPECT_FLOAT_EQ(shadowData.x, 0.25f);
            EXPECT_FLOAT_EQ(shadowData.z, 0.05f);
            // With z = 0.05 and w = -4, distance * z + w is 0 at 80 and 1 at 100, the two ends of
            // the fade.
            EXPECT_FLOAT_EQ(shadowData.w, -4.0f);
        }
        RenderLoopContext::Release(m_Camera->GetRenderLoop());
    }
    // Reset so that later tests don't go on using this query.
    SetActiveColorSpaceQuery(nullptr);
}

TEST_F(DeferredLightShadowsTest, ShadowsNeedTheQualityLevelLocalLightShadowsAndReceivers)
{
    AddObjects();
    // The light itself asks for shadows in every case, so what suppresses them is the one
    // condition that the case takes away.
    m_Light->m_Shadows.m_Type = 1;
    const struct
    {
        const char* name;
        int qualityShadows;
        bool localShadows;
        bool receivers;
    } cases[] = {
        {"quality without shadows", 0, true, true},
        {"no local light shadows in the build", 2, false, true},
        {"no receivers", 2, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Quality->GetCurrentWritable().shadows = c.qualityShadows;
        m_Build->SetShadowFeatures(true, false, c.localShadows);
        // Sets or clears the one flag on the deferred object and leaves its others alone. The
        // forward object's flags are never set here, so "no receivers" really has none.
        m_Queue[0].flags = c.receivers ? (m_Queue[0].flags | kRendererReceiveShadows)
                                       : (m_Queue[0].flags & ~uint32_t(kRendererReceiveShadows));
        DeferredBlits().clear();
        RenderPassTestLog().clear();
        RenderPath3(false);
        const DeferredBlitState& pass = LightPass();
        EXPECT_FALSE(pass.keywords.IsEnabled(kKeywordShadowsCube));
        EXPECT_EQ(pass.shadowMap.textureID.m_ID, 0u);
        // Nothing may stay taken: a map rendered for a light that can't use it and then kept would
        // show here.
        EXPECT_EQ(m_Pool.GetTakenCount(), 0u);
        RenderLoopContext::Release(m_Camera->GetRenderLoop());
    }
}

TEST_F(DeferredLightShadowsTest, TheCookieIsTheLightsOwnElseTheRenderSettingsSpotCookie)
{
    // The white texture is used as the spot cookie below, so the built-in textures must exist
    // first.
    CreateBuiltinTextures();
    ASSERT_TRUE(AreBuiltinTexturesCreated());
    // Static so that the store, a lambda without captures, can return its address.
    static RenderSettingsLighting s_Lighting;
    s_Lighting.spotCookie = GetBuiltinWhiteTexture()->GetInstanceID();
    SetRenderSettingsLightingStore([]() -> RenderSettingsLighting* { return &s_Lighting; });
    AddObjects();
    for (const bool own : {true, false})
    {
        SCOPED_TRACE(own ? "own cookie" : "spot cookie");
        // 33 is only a number to recognise, never a real texture. ID 0 means that the light has no
        // cookie and the settings' one should be taken.
        m_Light->cookieInfo.textureID = own ? 33u : 0u;
        m_Light->cookieInfo.dimension = own ? int32_t(kTexDimCUBE) : 0;
        // Emptied before each round; otherwise the cookie 33 of the first could still be bound and
        // hide that the second set nothing.
        GetDefaultPassContext().GetProperties().SetTextureID(ShaderLab_Property("_LightTexture0").index,
                                                             TextureID(), kTexDim2D);
        DeferredBlits().clear();
        RenderPassTestLog().clear();
        RenderPath3(false);
        const DeferredBlitState& pass = LightPass();
        EXPECT_EQ(pass.cookie.textureID.m_ID, own ? 33u : GetBuiltinWhiteTexture()->GetTextureID().m_ID);
        EXPECT_EQ(pass.cookie.dimension, own ? int32_t(kTexDimCUBE) : int32_t(kTexDim2D));
        // The fallback cookie is bound as a texture, but it doesn't turn on the point cookie
        // keyword, which stays reserved for a cookie of the light's own.
        EXPECT_EQ(pass.keywords.IsEnabled(kLightKeywordPointCookie), own);
        RenderLoopContext::Release(m_Camera->GetRenderLoop());
    }
}

namespace
{
// Runs the older deferred path, number 2, on the same fixture. That path draws a base pass, reads
// a light buffer and draws a final pass, and the tests here mostly check what stands in for the
// light buffer or the depth texture.
class LegacyDeferredPathTest : public DeferredShadingPathTest
{
protected:
    // An object with base and final passes (l0.0, l0.1) and a forward-only
    // one (f0.0); no lights.
    void AddLegacyObjects()
    {
        // Removes the point light that the base SetUp added, since these tests are about a frame
        // without lights.
        m_Results.visibleLights.Clear();
        // The middle number is the count of passes, here two: one for the base pass and one for
        // the final pass.
        Shader* legacy = MakeShader("l", {{0, 2, -1}});
        ShaderLab::ParsedShader* form = RenderPassTestForms()[legacy];
        form->subShaders[0]->passes[0]->lightMode = kPassLightModePrePassBase;
        form->subShaders[0]->passes[1]->lightMode = kPassLightModePrePassFinal;
        form->pathSubShader[ShaderLab::kRenderPathPrePass] = 0;
        Shader* forward = MakeShader("f", {{0, 1, -1}});
        ShaderLab::ParsedShader* forwardForm = RenderPassTestForms()[forward];
        forwardForm->subShaders[0]->passes[0]->lightMode = kPassLightModeForwardBase;
        forwardForm->subShaders[0]->lightingPasses = true;
        forwardForm->pathSubShader[ShaderLab::kRenderPathForward] = 0;
        AddNode(-5, {{MakeMaterial(legacy, 2), -1}});
        AddNode(-6, {{MakeMaterial(forward, 4), -1}});
    }
    // Fills the slot of the older path's lighting shader. It is a separate step because one test
    // leaves it out to see what the path falls back to.
    void UseLegacyMaterial()
    {
        Shader* lighting = MakeBlitTestShader(m_Objects, "Hidden/Internal-PrePassLighting", 2);
        RenderPassTestForms()[lighting] = lighting->GetShaderLabShader();
        BuiltinShaderSettings& slot = m_Settings->GetBuiltinShaderSettingsWritable(kBuiltinShaderLegacyDeferred);
        slot.m_Mode = 1;
        slot.m_Shader = PPtr<Shader>(lighting->GetInstanceID());
    }
    // The counterpart of RenderPath3 for path 2. It passes no shadow map table, and it keeps the
    // built-in targets of kinds 8 and 6 while the stack state is alive.
    void RenderPath2(bool hdr)
    {
        BindContext();
        m_Camera->SetClearFlags(kCameraClearSolidColor);
        m_Camera->SetHDR(hdr);
        for (int tier = 0; tier < 3; ++tier)
            m_Settings->GetTierSettingsWritable(tier).useHDR = true;
        SingleCameraStackScope scope(*m_Camera);
        m_State = &scope.GetState();
        // Cleared just before the render, so CountClears sees the clears of this frame alone.
        m_Device.ClearLog();
        RenderCameraScene(m_Camera->GetRenderLoop(), 2, m_Results, nullptr, 0);
        m_Targets[8] = m_State->GetBuiltinTexture(8);
        m_Targets[6] = m_State->GetBuiltinTexture(6);
        m_State = nullptr;
    }
    TextureID GlobalTextureID(const char* name) const
    {
        // Stays zeroed when the name isn't set, so the caller gets an empty ID and its comparison
        // with a real texture fails.
        ShaderTextureValue value{};
        GetGlobalShaderState().GetProperties().FindTexture(ShaderLab_Property(name).index, value);
        return value.textureID;
    }
    TextureID LightBufferID() const
    {
        FastPropertyName name;
        name.Init("_LightBuffer");
        ShaderTextureValue value{};
        GetGlobalShaderState().GetProperties().FindTexture(name.index, value);
        return value.textureID;
    }
    size_t CountClears(const std::string& prefix) const
    {
        const std::vector<std::string>& log = m_Device.GetLog();
        // Only the start of the line is compared, so an expectation can name the flags and colour
        // and leave the rest open.
        return size_t(std::count_if(log.begin(), log.end(),
                                    [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }
};
} // namespace

TEST_F(LegacyDeferredPathTest, WithoutLightsTheFinalPassReadsTheClearedFakeLightBuffer)
{
    UseLegacyMaterial();
    AddLegacyObjects();
    for (bool hdr : {false, true})
    {
        SCOPED_TRACE(hdr ? "HDR" : "LDR");
        RenderPassTestLog().clear();
        RenderPath2(hdr);
        ASSERT_NE(m_Targets[8], nullptr);
        EXPECT_STREQ(m_Targets[8]->GetName(), "Fake Light Buffer");
        // Small and independent of the camera's size: the buffer holds a single value, so 16 x 16
        // is enough.
        EXPECT_EQ(m_Targets[8]->GetWidth(), 16);
        EXPECT_EQ(m_Targets[8]->GetHeight(), 16);
        // With no lights in the scene both colours have to stand for "no light": white without HDR
        // and black with it.
        EXPECT_EQ(CountClears(hdr ? "Clear(1, (0 0 0 0)" : "Clear(1, (1 1 1 1)"), 1u);
        EXPECT_EQ(LightBufferID(), m_Targets[8]->GetTextureID());
        // The base pass, the final pass, then the object without a light
        // pre-pass sub-shader drawn forward.
        EXPECT_EQ(PassAndBlitLines(), std::vector<std::string>({"pass l0.0", "pass l0.1", "pass f0.0"}));
        RenderLoopContext::Release(m_Camera->GetRenderLoop());
    }
}

TEST_F(LegacyDeferredPathTest, WithoutTheLightingMaterialTheFinalPassReadsWhiteOrBlack)
{
    CreateBuiltinTextures();
    ASSERT_TRUE(AreBuiltinTexturesCreated());
    AddLegacyObjects();
    for (bool hdr : {false, true})
    {
        SCOPED_TRACE(hdr ? "HDR" : "LDR");
        RenderPath2(hdr);
        // Without the lighting shader no fake buffer is made, and a built-in texture of the same
        // colour as that buffer's clear takes its place.
        EXPECT_EQ(m_Targets[8], nullptr);
        EXPECT_EQ(LightBufferID(),
                  hdr ? GetBuiltinBlackTexture()->GetTextureID() : GetBuiltinWhiteTexture()->GetTextureID());
        RenderLoopContext::Release(m_Camera->GetRenderLoop());
    }
}

TEST_F(LegacyDeferredPathTest, OpenGLES2DrawsTheBasePassesAgainIntoADepthTextureTheLightsRead)
{
    UseLegacyMaterial();
    AddLegacyObjects();
    // Left on for both rounds, so the additional pass can be put down to the renderer kind alone.
    GetGraphicsCaps().hasStencilInDepthTexture = true;
    // The device's own kind, used for the second round and put back at the end.
    const GfxDeviceRenderer inner = m_Device.GetRenderer();
    for (const bool es2 : {true, false})
    {
        SCOPED_TRACE(es2 ? "renderer kind 8" : "other renderer");
        m_Device.SetRendererKind(es2 ? kGfxRendererOpenGLES20 : inner);
        RenderPassTestLog().clear();
        RenderPath2(false);
        // The base pass, once more into the depth texture, the final pass,
        // then the forward leftover.
        const std::vector<std::string> expected =
            es2 ? std::vector<std::string>({"pass l0.0", "pass l0.0", "pass l0.1", "pass f0.0"})
                : std::vector<std::string>({"pass l0.0", "pass l0.1", "pass f0.0"});
        EXPECT_EQ(PassAndBlitLines(), expected);
        if (!es2)
        {
            // The other renderer must not make this target at all, which also shows that the
            // pointer from the first round was overwritten.
            EXPECT_EQ(m_Targets[6], nullptr);
            RenderLoopContext::Release(m_Camera->GetRenderLoop());
            continue;
        }
        ASSERT_NE(m_Targets[6], nullptr);
        EXPECT_STREQ(m_Targets[6]->GetName(), "Deferred BasePassDepth");
        EXPECT_EQ(m_Targets[6]->GetColorFormat(), 1);
        EXPECT_EQ(m_Targets[6]->GetDepthFormat(), 2);
        // The lights find the depth by its global name, so it has to be this new target and not an
        // earlier depth texture.
        EXPECT_EQ(GlobalTextureID("_CameraDepthTexture"), m_Targets[6]->GetTextureID());
        // Cleared whole (colour, depth, stencil) like the normals before it.
        EXPECT_EQ(CountClears("Clear(7, (0 0 0 0), 1"), 2u);
        RenderLoopContext::Release(m_Camera->GetRenderLoop());
    }
    m_Device.SetRendererKind(inner);
}

TEST_F(LegacyDeferredPathTest, OpenGLES3CopiesTheTargetsDepthIntoDeferredDepthForTheLights)
{
    UseLegacyMaterial();
    AddLegacyObjects();
    GetGraphicsCaps().hasStencilInDepthTexture = true;
    const GfxDeviceRenderer inner = m_Device.GetRenderer();
    m_Device.SetRendererKind(kGfxRendererOpenGLES3x);
    // Written out instead of calling RenderPath2, which doesn't keep the target of kind 5; the
    // scope also stays alive here while the copy is examined.
    BindContext();
    m_Camera->SetClearFlags(kCameraClearSolidColor);
    SingleCameraStackScope scope(*m_Camera);
    m_State = &scope.GetState();
    m_Device.ClearLog();
    RenderCameraScene(m_Camera->GetRenderLoop(), 2, m_Results, nullptr, 0);
    RenderTexture* copy = m_State->GetBuiltinTexture(5);
    m_State = nullptr;
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Deferred Depth");
    EXPECT_EQ(GlobalTextureID("_CameraDepthTexture"), copy->GetTextureID());
    // The copy's two surfaces as the device names them when they are made:
    // the target's depth is resolved into the copy's own depth surface, not
    // back into the target's.
    const std::vector<std::string>& log = m_Device.GetLog();
    // The comma at the end keeps an ID such as 5 from matching a line for 51.
    const std::string colorLine = "CreateRenderColorSurface(tex " + std::to_string(copy->GetTextureID().m_ID) + ",";
    auto color = std::find_if(log.begin(), log.end(),
                              [&](const std::string& line) { return line.rfind(colorLine, 0) == 0; });
    ASSERT_NE(color, log.end());
    // Searching on from the colour surface finds the depth surface made along with it, and not one
    // created earlier for another texture.
    auto depth = std::find_if(color, log.end(), [](const std::string& line) {
        return line.rfind("CreateRenderDepthSurface(", 0) == 0;
    });
    ASSERT_NE(depth, log.end());
    // Takes the text between "-> " and the next ")", which is the surface's name in the log. A
    // line without an arrow gives an empty name, and the expected resolve line then matches
    // nothing.
    const auto surfaceOf = [](const std::string& line) {
        const size_t at = line.find("-> ");
        return at == std::string::npos ? std::string() : line.substr(at + 3, line.find(')', at) - at - 3);
    };
    const std::string expected = "ResolveDepthIntoTexture(" + surfaceOf(*color) + ", " + surfaceOf(*depth) + ")";
    // Exactly one resolve with this pair is allowed, so both a missing copy and a repeated one
    // fail.
    EXPECT_EQ(std::count(log.begin(), log.end(), expected), 1) << expected;
    RenderLoopContext::Release(m_Camera->GetRenderLoop());
    m_Device.SetRendererKind(inner);
}

namespace
{
// Global so that the lighting store, a lambda without captures, can hand out its address.
RenderSettingsLighting g_LegacyAmbient;
// dorod_SHAr in each sheet of values the device is given.
std::vector<Vector4f> g_LegacyDrawSH;
void RecordLegacySH(const ShaderPropertySheet& sheet)
{
    // The key joins the tag for built-in vectors with the vector's index; the unsigned casts keep
    // the tag's high bits out of signed arithmetic.
    const int at = sheet.FindPropertyIndex(int32_t(uint32_t(kBuiltinShaderVectorTag) | uint32_t(kBuiltinVectorSHAr)), kShaderPropVector);
    // Sheets without this vector are skipped, so the list grows only for draws that carry the
    // ambient harmonics.
    if (at < 0)
        return;
    const float* v = reinterpret_cast<const float*>(sheet.GetValueData(at));
    g_LegacyDrawSH.push_back(Vector4f(v[0], v[1], v[2], v[3]));
}
} // namespace

// The final passes light objects with the ambient harmonics, as the forward
// base pass does: an object without probes sees the rendering ambient probe.
TEST_F(LegacyDeferredPathTest, TheFinalPassesTakeTheRenderingAmbientProbe)
{
    UseLegacyMaterial();
    m_Results.visibleLights.Clear();
    // The object is built here rather than by AddLegacyObjects because a forward leftover would
    // carry the vector too, and the test expects exactly one entry.
    Shader* legacy = MakeShader("l", {{0, 2, -1}});
    ShaderLab::ParsedShader* form = RenderPassTestForms()[legacy];
    form->subShaders[0]->passes[0]->lightMode = kPassLightModePrePassBase;
    form->subShaders[0]->passes[1]->lightMode = kPassLightModePrePassFinal;
    form->pathSubShader[ShaderLab::kRenderPathPrePass] = 0;
    AddNode(-5, {{MakeMaterial(legacy, 2), -1}});
    g_LegacyDrawSH.clear();
    m_Device.shaderProperties = &RecordLegacySH;
    g_LegacyAmbient = RenderSettingsLighting();
    // Each coefficient gets its own value, 2 + k / 100, so a result names its source: 2.03 can
    // only be coefficient 3.
    for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
        g_LegacyAmbient.renderingAmbientProbe.sh[k] = 2.0f + float(k) / 100.0f;
    SetRenderSettingsLightingStore([]() -> RenderSettingsLighting* { return &g_LegacyAmbient; });
    RenderPath2(false);
    // The store and the recorder are removed before the checks, so a failed ASSERT can't leave
    // them installed.
    SetRenderSettingsLightingStore(nullptr);
    m_Device.shaderProperties = nullptr;
    // The final pass's draw carries them: dorod_SHAr packs the red channel's
    // linear terms (coefficients 3, 1, 2) with its constant less
    // coefficient 6.
    ASSERT_EQ(g_LegacyDrawSH.size(), 1u);
    const Vector4f shar = g_LegacyDrawSH[0];
    EXPECT_NEAR(shar.x, 2.03f, 1e-5f);
    EXPECT_NEAR(shar.y, 2.01f, 1e-5f);
    EXPECT_NEAR(shar.z, 2.02f, 1e-5f);
    // The constant term 2.00 less coefficient 6, 2.06, gives -0.06; a probe passed on without this
    // packing would show 2.00.
    EXPECT_NEAR(shar.w, 2.00f - 2.06f, 1e-5f);
    RenderLoopContext::Release(m_Camera->GetRenderLoop());
}
