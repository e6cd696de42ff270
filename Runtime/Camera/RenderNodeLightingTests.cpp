// The per-node lighting set-up: the dimension-checked texture assignment,
// lightmap and shadow-mask binding with their keywords, the decode values,
// the light-probe decision and the replacement sub-shader choice.
#include "Runtime/Camera/RenderNodeLighting.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RendererTestFixture.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Puts its own null device in the global device slot, so that the set-up functions under test
// write built-in values which the helpers here read back. Device and keyword state are new for
// each test but shared by the cases of one test, so the loops below reset what they check.
class RenderNodeLightingTest : public RendererTestBase
{
protected:
    void SetUp() override
    {
        RendererTestBase::SetUp();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The global pointer has to go first: m_Device is destroyed together with the fixture,
        // right after TearDown.
        SetGfxDevice(nullptr);
        RendererTestBase::TearDown();
    }

    const BuiltinTextureValue& Texture(int id) const { return m_Device.GetBuiltinParamValues().textures[id]; }
    // Word 0 of a built-in texture value is the texture id; the tests further down read the
    // dimension from word 1.
    uint32_t TextureId(int id) const { return uint32_t(Texture(id).words[0]); }
    const Vector4f& Selector() const
    {
        return m_Device.GetBuiltinParamValues().vectors[kBuiltinVectorOcclusionMaskSelector];
    }
    bool Keyword(int keyword) const { return m_State.keywords.IsEnabled(keyword); }

    GfxDeviceNull m_Device;
    ShaderPassContext m_State{kMemShader};
};

// The ids tell where they came from: 1xx is baked and 2xx realtime, the middle digit is the entry,
// and the last digit is 1 for colour, 2 for directional and 3 for shadow mask. Entry 1 has no
// shadow mask on purpose, for the white fallback test.
const LightmapEntry kBaked[] = {{101, 102, 103}, {111, 112, 0}};
const LightmapEntry kRealtime[] = {{201, 202, 203}};

// A view of the two constant lists above. With two baked entries and one realtime entry, index 2
// is the first baked index past the end and index 1 the first realtime one.
LightmapRenderData Lightmaps(int32_t mode, int32_t directional)
{
    LightmapRenderData data;
    data.lightmapMode = mode;
    data.directional = directional;
    data.baked = kBaked;
    data.bakedCount = 2;
    data.realtime = kRealtime;
    data.realtimeCount = 1;
    return data;
}
} // namespace

TEST_F(RenderNodeLightingTest, TextureAssignmentChecksTheDimension)
{
    // The property is given as a tagged built-in id instead of a named property; the expected
    // messages show that it resolves to 'dorod_Lightmap'.
    const int32_t nameId = int32_t(kBuiltinShaderTextureTag | uint32_t(kBuiltinTextureLightmap));
    struct Case
    {
        uint32_t texture;
        int32_t dimension;
        int32_t expected;
        // Null when the assignment must stay silent: no texture with no dimension fits a 2D
        // property, and kTexDimAny takes both 3D and cube textures.
        const char* message;
    } cases[] = {
        {0, kTexDimNone, kTexDim2D, nullptr},
        {5, kTexDim3D, kTexDimAny, nullptr},
        {5, kTexDimCUBE, kTexDimAny, nullptr},
        {5, kTexDim2D, kTexDim2D, nullptr},
        {5, kTexDimCUBE, kTexDim2D,
         "Error assigning cubemap texture to 2D texture property 'dorod_Lightmap': Dimensions must match"},
        // A dimension without a texture still counts.
        {0, kTexDim2DArray, kTexDim3D,
         "Error assigning texarray texture to 3D texture property 'dorod_Lightmap': Dimensions must match"},
        {7, kTexDimNone, kTexDimCubeArray,
         "Error assigning NONE texture to cubearray texture property 'dorod_Lightmap': Dimensions must match"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dimension);
        LogCapture log;
        ShaderTextureValue value{};
        // Both fields are filled before the call because Assign must leave them alone; the checks
        // at the end of the loop look for the same values again.
        value.expectedDimension = c.expected;
        value.defaultNameId = 33;
        ShaderTextureValue::Assign(value, TextureID(c.texture), c.dimension, 9, nameId);
        // The total is checked as well as the text, so a second message of another kind would also
        // fail the case.
        EXPECT_EQ(log.Count(), c.message != nullptr ? 1u : 0u);
        if (c.message != nullptr)
        {
            EXPECT_EQ(log.Count(LogType_Error, c.message), 1u);
        }
        // Assigned whatever the check says.
        EXPECT_EQ(value.textureID, TextureID(c.texture));
        EXPECT_EQ(value.dimension, c.dimension);
        EXPECT_EQ(value.extra, 9);
        EXPECT_EQ(value.expectedDimension, c.expected);
        EXPECT_EQ(value.defaultNameId, 33);
    }
}

// Follows each pair of indices to the bound ids. For example index 1 in mode 1 with directional 1
// reads baked entry {111, 112, 0}, so 111 and 112 are bound and both baked keywords are on, while
// the dynamic index 0xFFFF leaves the realtime slots at 0.
TEST_F(RenderNodeLightingTest, LightmapsBindByIndexWithTheirKeywords)
{
    struct Case
    {
        uint16_t index, dynamicIndex;
        int32_t mode, directional;
        // The on keywords follow the index and not the entry found. Dynamic index 3 is past the
        // single realtime entry, yet dynamicOn is true with texture 0. That case also has
        // directional 2, which does not switch the combined keyword on.
        bool lightmapOn, dirCombined, dynamicOn;
        uint32_t lightmap, lightmapInd, dynamicLightmap, dynamicDirectionality;
    } cases[] = {
        // Both "none": 0xFFFE is none like 0xFFFF; nothing bound.
        {0xFFFF, 0xFFFF, 0, 1, false, false, false, 0, 0, 0, 0},
        {0xFFFE, 0xFFFF, 0, 1, false, false, false, 0, 0, 0, 0},
        {0xFFFE, 0xFFFE, 1, 1, false, false, false, 0, 0, 0, 0},
        // A baked lightmap; directional only when the mode is not 2.
        {1, 0xFFFF, 1, 1, true, true, false, 111, 112, 0, 0},
        {0, 0xFFFE, 2, 1, true, false, false, 101, 102, 0, 0},
        {0, 0xFFFF, 1, 0, true, false, false, 101, 102, 0, 0},
        // Past the list: texture 0.
        {2, 0xFFFF, 1, 0, true, false, false, 0, 0, 0, 0},
        // Realtime only; its directionality when directional is non-zero.
        {0xFFFF, 0, 1, 1, false, true, true, 0, 0, 201, 202},
        {0xFFFF, 0, 1, 0, false, false, true, 0, 0, 201, 0},
        {0xFFFE, 3, 1, 2, false, false, true, 0, 0, 0, 0},
        {1, 0, 0, 1, true, true, true, 111, 112, 201, 202},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.dynamicIndex << " mode " << c.mode);
        // A new device for each case, because textures bound by the case before would otherwise
        // still be there where 0 is expected.
        GfxDeviceNull device;
        SetGfxDevice(&device);
        // The loop that follows runs from the first to the last of three keyword ids and so relies
        // on them being consecutive, 11 to 13.
        ShaderPassContext state(kMemShader);
        // Keywords start set, so that clearing shows.
        for (int k = kKeywordLightmapOn; k <= kKeywordDynamicLightmapOn; ++k)
            state.keywords.Enable(k);
        // Cleared just before the call, so that the dirty check at the end of the case shows only
        // what SetupLightmapTextures wrote.
        device.ClearBuiltinsDirty();
        LogCapture log;
        SetupLightmapTextures(Lightmaps(c.mode, c.directional), c.index, c.dynamicIndex, state);
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(state.keywords.IsEnabled(kKeywordLightmapOn), c.lightmapOn);
        EXPECT_EQ(state.keywords.IsEnabled(kKeywordDirLightmapCombined), c.dirCombined);
        EXPECT_EQ(state.keywords.IsEnabled(kKeywordDynamicLightmapOn), c.dynamicOn);
        const BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
        EXPECT_EQ(uint32_t(builtins.textures[kBuiltinTextureLightmap].words[0]), c.lightmap);
        EXPECT_EQ(uint32_t(builtins.textures[kBuiltinTextureLightmapInd].words[0]), c.lightmapInd);
        EXPECT_EQ(uint32_t(builtins.textures[kBuiltinTextureDynamicLightmap].words[0]), c.dynamicLightmap);
        EXPECT_EQ(uint32_t(builtins.textures[kBuiltinTextureDynamicDirectionality].words[0]),
                  c.dynamicDirectionality);
        if (c.lightmapOn)
        {
            // The dimension is 2D even where the id is 0, as for index 2, which is past the baked
            // list but still counts as a lightmap.
            EXPECT_EQ(builtins.textures[kBuiltinTextureLightmap].words[1], kTexDim2D);
            EXPECT_EQ(builtins.textures[kBuiltinTextureLightmap].words[3], 0);
        }
        // With neither lightmap the built-in values must not be touched at all; only the keywords
        // change.
        EXPECT_EQ(device.AreBuiltinsDirty(), c.lightmapOn || c.dynamicOn);
        // The case's device is about to go out of scope, so the global pointer goes back to the
        // fixture's device first.
        SetGfxDevice(&m_Device);
    }
}

TEST_F(RenderNodeLightingTest, ShadowMaskKeywordsFollowTheLight)
{
    struct Case
    {
        int32_t channel;
        // Mixing follows shadowMixingWanted while the mask is used and the light's own test
        // otherwise. The two are opposite in every case, so reading the wrong one fails.
        bool usesShadowMask, lightmapShadowMixing, shadowMixingWanted;
        Vector4f selector;
        bool shadowMask, mixing;
    } cases[] = {
        {2, true, false, true, Vector4f(0, 0, 1, 0), true, true},
        {0, true, true, false, Vector4f(1, 0, 0, 0), true, false},
        // No channel: the selector stays as it was while the mask is used.
        {-1, true, false, true, Vector4f(9, 8, 7, 6), true, true},
        // Not using the mask: the first channel, mixing from the light's test.
        {3, false, true, false, Vector4f(1, 0, 0, 0), false, true},
        {-1, false, false, true, Vector4f(1, 0, 0, 0), false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.channel);
        // A value that the function would not write itself, so a selector left alone can be told
        // from one that was set. Only the case with channel -1 and the mask in use expects it
        // back.
        m_Device.GetBuiltinParamValues().vectors[kBuiltinVectorOcclusionMaskSelector] = Vector4f(9, 8, 7, 6);
        m_State.keywords.Reset();
        // The shadow-mask keyword starts in the opposite state to the expected one, so both
        // switching it on and switching it off are seen.
        m_State.keywords.Enable(c.shadowMask ? kKeywordLightmapOn : kKeywordShadowsShadowMask);
        ShadowMaskLight light;
        light.shadowMaskChannel = c.channel;
        light.usesShadowMask = c.usesShadowMask;
        light.lightmapShadowMixing = c.lightmapShadowMixing;
        SetupShadowMaskKeywords(c.shadowMixingWanted, light, m_State);
        EXPECT_EQ(Selector(), c.selector);
        EXPECT_EQ(Keyword(kKeywordShadowsShadowMask), c.shadowMask);
        EXPECT_EQ(Keyword(kKeywordLightmapShadowMixing), c.mixing);
    }
}

TEST_F(RenderNodeLightingTest, ShadowMaskTextureFallsBackToWhite)
{
    // The white texture needs an id of its own here; with 0 the fallback would look the same as
    // nothing bound.
    m_Device.GetBuiltinParamValues().textures[kBuiltinTextureWhite].words[0] = 77;
    const LightmapRenderData lightmaps = Lightmaps(1, 1);
    struct Case
    {
        bool use;
        uint16_t index;
        uint32_t bound;
        // The keyword follows use and not whether a mask was found: entry 1 has no mask, so white
        // is bound with the keyword on. The last case is the reverse: entry 0 has mask 103, but
        // without use white is bound and the keyword is off.
        bool keyword;
    } cases[] = {
        {true, 0, 103, true},
        // A lightmap without a mask, an index past the list, no lightmap.
        {true, 1, 77, true},
        {true, 9, 77, true},
        {true, 0xFFFE, 77, true},
        {false, 0, 77, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        m_State.keywords.Reset();
        m_State.keywords.Enable(c.keyword ? kKeywordLightmapOn : kKeywordShadowsShadowMask);
        SetupShadowMaskTexture(c.use, lightmaps, c.index, 0xFFFF, m_State);
        EXPECT_EQ(TextureId(kBuiltinTextureShadowMask), c.bound);
        EXPECT_EQ(Texture(kBuiltinTextureShadowMask).words[1], kTexDim2D);
        EXPECT_EQ(Keyword(kKeywordShadowsShadowMask), c.keyword);
    }

    // The combined set-up passes the light's flag on.
    ShadowMaskLight light;
    light.usesShadowMask = false;
    SetupShadowMask(true, light, lightmaps, 0, 0xFFFF, m_State);
    EXPECT_EQ(TextureId(kBuiltinTextureShadowMask), 77u);
    EXPECT_FALSE(Keyword(kKeywordShadowsShadowMask));
    // The state and device of the first call are used again, so the second call has to replace
    // texture 77 by 103 and switch the keyword from off to on.
    light.usesShadowMask = true;
    SetupShadowMask(true, light, lightmaps, 0, 0xFFFF, m_State);
    EXPECT_EQ(TextureId(kBuiltinTextureShadowMask), 103u);
    EXPECT_TRUE(Keyword(kKeywordShadowsShadowMask));
    EXPECT_TRUE(Keyword(kKeywordLightmapShadowMixing));
}

TEST_F(RenderNodeLightingTest, DecodeValuesGoIntoTheDrawSheet)
{
    SetLightmapDecodeValues(Vector4f(2, 2.2f, 0, 1), Vector4f(34.49f, 2.2f, 0, 0), m_State);
    const ShaderPropertySheet& sheet = m_State.GetProperties();
    // The values belong to the property sheet of the pass context and not to the device, so they
    // are looked up there by name and type.
    const int baked = sheet.FindPropertyIndex(ShaderLab_Property("dorod_Lightmap_HDR").index, kShaderPropVector);
    const int realtime =
        sheet.FindPropertyIndex(ShaderLab_Property("dorod_DynamicLightmap_HDR").index, kShaderPropVector);
    // Asserted and not just expected, because a negative index must not reach GetVectorAt below.
    ASSERT_GE(baked, 0);
    ASSERT_GE(realtime, 0);
    float value[4];
    sheet.GetVectorAt(baked, value);
    EXPECT_EQ(Vector4f(value[0], value[1], value[2], value[3]), Vector4f(2, 2.2f, 0, 1));
    sheet.GetVectorAt(realtime, value);
    EXPECT_EQ(Vector4f(value[0], value[1], value[2], value[3]), Vector4f(34.49f, 2.2f, 0, 0));
}

// The two ways to probes are tried apart and together. Usage 1 needs perPixel, so hintWanted alone
// does not help it; usage 0 with the hint flag needs hintWanted, so perPixel alone does not help
// that one.
TEST_F(RenderNodeLightingTest, LightProbesOnlyWithoutLightmaps)
{
    struct Case
    {
        uint32_t usage;
        bool fromHint;
        // Either index can rule probes out. 0xFFFD in the last case is the highest value that
        // still names a lightmap, one below the first "none" value.
        uint16_t index, dynamicIndex;
        bool perPixel, hintWanted, expected;
    } cases[] = {
        {1, false, 0xFFFF, 0xFFFF, true, false, true},
        {1, false, 0xFFFE, 0xFFFE, true, true, true},
        {1, false, 0xFFFF, 0xFFFF, false, true, false},
        {0, false, 0xFFFF, 0xFFFF, true, true, false},
        {0, true, 0xFFFF, 0xFFFF, false, true, true},
        {0, true, 0xFFFF, 0xFFFF, true, false, false},
        {2, true, 0, 0xFFFF, true, true, false},
        {3, false, 0xFFFF, 0xFFFD, true, true, false},
    };
    for (const Case& c : cases)
    {
        BaseRendererNode node{};
        node.flags = (c.usage << kRendererLightProbeUsageShift) | (c.fromHint ? kRendererLightProbesFromHint : 0u);
        // Index 0 is a real lightmap, so a node without lightmaps needs both indices set to a
        // "none" value explicitly.
        node.lightmapIndex = c.index;
        node.dynamicLightmapIndex = c.dynamicIndex;
        EXPECT_EQ(IsNodeLitByProbes(node, c.perPixel, c.hintWanted), c.expected)
            << c.usage << " " << c.fromHint << " " << c.index << " " << c.dynamicIndex;
    }
}

namespace
{
// Made-up numbers, not ids from GetShaderTagID: choosing a sub-shader compares ids and needs no
// names.
constexpr ShaderTagID kRenderTypeTag = 9001;
constexpr ShaderTagID kOpaque = 9002;
constexpr ShaderTagID kTransparent = 9003;
constexpr ShaderTagID kOtherTag = 9004;

ShaderLab::SubShader* MakeSubShader(std::initializer_list<std::pair<const ShaderTagID, ShaderTagID>> tags)
{
    ShaderLab::SubShader* sub = new ShaderLab::SubShader();
    sub->tags = ShaderLab::TagMap(tags);
    return sub;
}
} // namespace

// The replacement's sub-shaders 2 and 3 carry the same tag value, so that taking the first match
// shows. The node shader's active sub-shader is 1, so its render type is kTransparent; sub-shader
// 0 has only the other tag.
TEST_F(RenderNodeLightingTest, ReplacementSubShaderIsChosenByTagValue)
{
    ShaderLab::ParsedShader node;
    node.subShaders.push_back(MakeSubShader({{kOtherTag, kOpaque}}));
    node.subShaders.push_back(MakeSubShader({{kRenderTypeTag, kTransparent}}));
    node.activeSubShader = 1;
    ShaderLab::ParsedShader untagged;
    untagged.subShaders.push_back(MakeSubShader({}));
    ShaderLab::ParsedShader replacement;
    replacement.subShaders.push_back(MakeSubShader({{kRenderTypeTag, kOpaque}}));
    replacement.subShaders.push_back(MakeSubShader({{kOtherTag, kTransparent}}));
    replacement.subShaders.push_back(MakeSubShader({{kRenderTypeTag, kTransparent}}));
    replacement.subShaders.push_back(MakeSubShader({{kRenderTypeTag, kTransparent}}));

    // No replacement: the node shader's active sub-shader.
    EXPECT_EQ(SelectReplacementSubShader(&node, nullptr, kRenderTypeTag, kOpaque), 1);
    // No tag: the first sub-shader of the replacement.
    EXPECT_EQ(SelectReplacementSubShader(&node, &replacement, 0, kOpaque), 0);
    // The given value, else the node's active sub-shader's value.
    EXPECT_EQ(SelectReplacementSubShader(&node, &replacement, kRenderTypeTag, kOpaque), 0);
    // Value 0 means none was given, so the node's active sub-shader supplies kTransparent.
    // Sub-shader 0 has kOpaque, 1 lacks the tag, and 2 is the first match, ahead of 3.
    EXPECT_EQ(SelectReplacementSubShader(&node, &replacement, kRenderTypeTag, 0), 2);
    // The node's shader lacks the tag, or no replacement sub-shader has the
    // value: not drawn.
    EXPECT_EQ(SelectReplacementSubShader(&untagged, &replacement, kRenderTypeTag, 0), -1);
    EXPECT_EQ(SelectReplacementSubShader(&node, &replacement, kRenderTypeTag, kOtherTag), -1);
    // Sub-shader 1 does have this tag, but with kTransparent; having the tag is not enough without
    // the right value.
    EXPECT_EQ(SelectReplacementSubShader(&node, &replacement, kOtherTag, kOpaque), -1);

    // Through the material's tags.
    ShaderReplacement pass;
    // A default ShaderReplacement has no shader, so the node shader's active sub-shader is used.
    EXPECT_EQ(FindReplacementSubShader(&node, pass, nullptr), 1);
    pass.shader = &replacement;
    pass.tagName = kRenderTypeTag;
    // The material's kOpaque wins over the kTransparent of the node's own sub-shader, which gives
    // 0 where the shader alone would give 2.
    const ShaderLab::TagMap materialTags = {{kOtherTag, kTransparent}, {kRenderTypeTag, kOpaque}};
    EXPECT_EQ(FindReplacementSubShader(&node, pass, &materialTags), 0);
    // A material that has tags but not the one asked for counts like a material without tags: the
    // node shader's kTransparent decides again.
    const ShaderLab::TagMap otherTags = {{kOtherTag, kOpaque}};
    EXPECT_EQ(FindReplacementSubShader(&node, pass, &otherTags), 2);
    EXPECT_EQ(FindReplacementSubShader(&untagged, pass, nullptr), -1);
}

TEST_F(RenderNodeLightingTest, SoftVegetationPassesFollowTheQualityLevel)
{
    QualitySettings* previous = GetQualitySettingsPtr();
    QualitySettings& settings = *static_cast<QualitySettings*>(
        ObjectFactoryHelper<QualitySettings>::Create(kMemBaseObject, kCreateObjectDefault));
    // The object comes straight from its factory helper, so it gets its instance id here, before
    // the id is put in the fixture's object list.
    Object::AllocateInstanceIDAndRegister(&settings);
    m_Objects.push_back(settings.GetInstanceID());
    // At least one level has to exist, because the loop at the end changes the current level's
    // settings.
    if (settings.GetLevelCount() == 0)
        QualitySettings::InitializeDefaults(settings.GetLevelsWritable());
    ASSERT_TRUE(SetGameManager(kQualitySettingsManager, &settings));
    // The table gets its old entry back however the test ends.
    struct RestoreQualitySettings
    {
        QualitySettings* previous;
        // Runs when the test body ends, also after a failed ASSERT, and so before the fixture's
        // TearDown.
        ~RestoreQualitySettings() { SetGameManager(kQualitySettingsManager, previous); }
    } restore{previous};
    if (!IsShaderLabInitialized())
        InitializeShaderLab();

    // A shader whose second pass requires soft vegetation.
    Shader* shader = static_cast<Shader*>(
        Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(shader->GetInstanceID());
    SerializedSubShader sub;
    for (const char* options : {"", "SoftVegetation"})
    {
        SerializedPass pass;
        pass.m_Type = kPassTypeNormal;
        pass.m_State.zClip.val = 1.0f;
        // The mask names the two program slots that the next lines fill with one sub-program each.
        pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
        pass.m_Programs[kProgramSlotVertex].m_SubPrograms.resize(1);
        pass.m_Programs[kProgramSlotFragment].m_SubPrograms.resize(1);
        if (options[0] != 0)
            pass.m_State.m_Tags.tags[GetShaderTagID("RequireOptions")] = GetShaderTagID(options);
        sub.m_Passes.push_back(pass);
    }
    shader->GetParsedForm()->m_SubShaders.push_back(sub);
    shader->GetParsedForm()->m_Name = "Test/Vegetation";
    shader->SetShaderIsBaked(true);
    // The runtime form is built from the parsed form, so passes and name have to be complete
    // before this call.
    ASSERT_TRUE(shader->EnsureRuntimeForm());
    // Without this check a lost second pass would mislead the loop below: pass 1 would count as
    // missing and be allowed whatever the quality level says.
    ASSERT_EQ(shader->GetShaderLabShader()->GetActiveSubShader()->GetPassCount(), 2);

    Material* material = static_cast<Material*>(
        Object::Produce(TypeOf<Material>(), TypeOf<Material>(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(material->GetInstanceID());
    material->SetShader(shader);
    // This material gets no SetShader call; it stands for the case without a shader.
    Material* bare = static_cast<Material*>(
        Object::Produce(TypeOf<Material>(), TypeOf<Material>(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(bare->GetInstanceID());

    for (bool soft : {true, false})
    {
        SCOPED_TRACE(soft);
        // Changed in place on the registered settings; the functions under test must read the
        // level at each call and not keep an earlier answer.
        settings.GetCurrentWritable().softVegetation = soft;
        EXPECT_EQ(GetSoftVegetationEnabled(), soft);
        EXPECT_TRUE(IsShaderPassAllowedByQuality(0, *material));
        EXPECT_EQ(IsShaderPassAllowedByQuality(1, *material), soft);
        // No such pass, no shader: nothing forbids it.
        EXPECT_TRUE(IsShaderPassAllowedByQuality(2, *material));
        EXPECT_TRUE(IsShaderPassAllowedByQuality(0, *bare));
    }
}
