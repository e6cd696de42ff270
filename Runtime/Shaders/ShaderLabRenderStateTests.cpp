/*
 * Exercises property lookup and render state resolution against a null device and two property
 * sheets, one in the material's role and one in the global's. A shared fixture builds the device
 * and sheets for each test and restores the global state afterwards. Most tests put values on the
 * sheets or in the device's built-in table, resolve, and compare both the value and the source it
 * came from. Each property name becomes an id first, because states and sheets are matched by id.
 */
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TransformState.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderLabPropertyLookup.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using namespace ShaderLab;

// The tests call this repeatedly with the same name and rely on getting the same id each time.
int32_t RenderStateProperty(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property.index;
}

// The literal 0 is never read, because an id other than -1 sends the resolver to the sheets.
ShaderStateValue FromProperty(const char* name) { return ShaderStateValue(0.0f, RenderStateProperty(name)); }

// The dimension can be read back from the id: 1002 is the 2D default, 1003 the 3D one and 1004 the
// cube one.
TextureID RenderStateDefaultTexture(int dimension) { return TextureID(1000u + uint32_t(dimension)); }

// Each test gets a fresh device and empty sheets, so values set in one test cannot satisfy a
// lookup in another.
class ShaderLabRenderStateTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once for the suite. ShaderLab may already be initialised in the same process, hence
        // the check before initialising it.
        StartEngineClassesForTests();
        if (!IsShaderLabInitialized())
            InitializeShaderLab();
    }
    void SetUp() override
    {
        // The capabilities are global, so they are copied before the device is installed and
        // written back in TearDown.
        m_SavedCaps = GetGraphicsCaps();
        m_Device = new GfxDeviceNull();
        // Built-in lookups go through the current device, so the tests that write built-in values
        // need this one installed.
        SetGfxDevice(m_Device);
        m_Material = NewSharedObject<ShaderPropertySheet>(kMemShader);
        m_Global = NewSharedObject<ShaderPropertySheet>(kMemShader);
    }
    void TearDown() override
    {
        m_Material->Release();
        m_Global->Release();
        // The global device pointer is cleared before the device is deleted, so nothing can reach
        // it through that pointer afterwards.
        SetGfxDevice(nullptr);
        delete m_Device;
        GetGraphicsCaps() = m_SavedCaps;
        // Some tests install their own default texture function; clearing it keeps that from
        // reaching later tests.
        SetDefaultTextureIDFunction(nullptr);
    }

    GraphicsCaps m_SavedCaps;
    GfxDeviceNull* m_Device = nullptr;
    ShaderPropertySheet* m_Material = nullptr;
    ShaderPropertySheet* m_Global = nullptr;
};

// One property drives six fields, so every row shows the same number going through each conversion
// rule. The slope factor needs its own NaN branch because NaN never equals itself.
TEST_F(ShaderLabRenderStateTest, PropertyValuesAreClampedAsFloatsFirst)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In the first row 12.7 is cut to 10 as a blend factor and to 2 as a cull mode, and truncates
    // to 12 elsewhere. The mask column shows wrapping: -3 gives 253, 256 gives 0, and 1e30 becomes
    // INT32_MAX, whose low byte is 255.
    struct Case
    {
        float value;
        int blendFactor; // 0..10
        int blendOp;     // 0..35
        int cull;        // 0..2
        int32_t depthBias;
        int readMask; // low 8 bits
    } cases[] = {
        {12.7f, 10, 12, 2, 12, 12},
        {-3.0f, 0, 0, 0, -3, 253},
        {9.9f, 9, 9, 2, 9, 9},
        {-0.5f, 0, 0, 0, 0, 0},
        {nan, 0, 0, 0, 0, 0},
        {1e30f, 10, 35, 2, std::numeric_limits<int32_t>::max(), 255},
        {-1e30f, 0, 0, 0, std::numeric_limits<int32_t>::min(), 0},
        {256.0f, 10, 35, 2, 256, 0},
    };
    ShaderState state;
    state.rtBlend[0][kBlendSrc] = FromProperty("_RSValue");
    state.rtBlend[0][kBlendOp] = FromProperty("_RSValue");
    state.culling = FromProperty("_RSValue");
    state.offsetUnits = FromProperty("_RSValue");
    state.offsetFactor = FromProperty("_RSValue");
    state.stencilReadMask = FromProperty("_RSValue");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // Overwrites the same property each round, while the state keeps referring to it by id and
        // is never rebuilt.
        m_Material->SetFloat(RenderStateProperty("_RSValue"), 0, c.value);
        ShaderBlendDescription blend;
        GfxRasterState raster;
        GfxStencilState stencil;
        state.ResolveBlendState(m_Material, m_Global, blend);
        state.ResolveRasterState(m_Material, m_Global, raster);
        // No stencil operation is set, so only the masks matter in this call.
        state.ResolveStencilState(m_Material, m_Global, raster.cullMode, stencil);
        EXPECT_EQ(blend.targets[0].srcBlend, c.blendFactor);
        EXPECT_EQ(blend.targets[0].blendOp, c.blendOp);
        EXPECT_EQ(raster.cullMode, c.cull);
        EXPECT_EQ(raster.depthBias, c.depthBias);
        EXPECT_EQ(stencil.readMask, c.readMask);
        // The slope bias is taken as it is.
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(raster.slopeScaledDepthBias));
        else
            EXPECT_EQ(raster.slopeScaledDepthBias, c.value);
    }
}

// Covers a property on neither sheet, one on the global sheet only and one on both, first through
// the resolvers and then by direct lookup.
TEST_F(ShaderLabRenderStateTest, SheetsAreSearchedMaterialFirst)
{
    ShaderState state;
    state.zWrite = FromProperty("_RSAbsentZWrite");
    state.zTest = FromProperty("_RSZTest");
    state.rtBlend[0][kBlendDst] = FromProperty("_RSDst");
    m_Global->SetFloat(RenderStateProperty("_RSZTest"), 0, 3.0f);
    // Both sheets hold _RSDst with different numbers, 4 and 7, so the result tells which sheet
    // answered.
    m_Global->SetFloat(RenderStateProperty("_RSDst"), 0, 4.0f);
    m_Material->SetFloat(RenderStateProperty("_RSDst"), 0, 7.0f);

    GfxDepthState depth;
    state.ResolveDepthState(m_Material, m_Global, depth);
    EXPECT_EQ(depth.depthWrite, 0); // absent from both sheets: 0, write off
    EXPECT_EQ(depth.depthFunc, 3);
    ShaderBlendDescription blend;
    state.ResolveBlendState(m_Material, m_Global, blend);
    EXPECT_EQ(blend.targets[0].dstBlend, 7);
    // With no material sheet the same state falls through to the global value, and blend is
    // overwritten in place.
    state.ResolveBlendState(nullptr, m_Global, blend);
    EXPECT_EQ(blend.targets[0].dstBlend, 4);

    const ShaderPropertyValueRef fromGlobal = FindShaderPropertyFloat(m_Material, m_Global, RenderStateProperty("_RSZTest"));
    EXPECT_EQ(fromGlobal.source, kShaderPropertySourceSecondSheet);
    EXPECT_EQ(fromGlobal.AsFloat(), 3.0f);
    EXPECT_EQ(fromGlobal.arraySize, 1u);
    // A value found on a sheet has a real offset; kNoOffset is kept for defaults.
    EXPECT_NE(fromGlobal.offset, ShaderPropertyValueRef::kNoOffset);
    // Id -1 reports its own source, which tells "no property asked for" from "property not found".
    const ShaderPropertyValueRef none = FindShaderPropertyFloat(m_Material, m_Global, -1);
    EXPECT_EQ(none.source, kShaderPropertySourceNoProperty);
    EXPECT_EQ(none.AsFloat(), 0.0f);
}

// Checks which face takes the shared stencil values in each cull mode, and that each face keeps
// its own values when no shared ones are set.
TEST_F(ShaderLabRenderStateTest, StencilFacesFollowTheCullMode)
{
    // Names the set of values a face should end up with, so the table can be written without raw
    // numbers.
    enum Which
    {
        kDefault,
        kBoth,
        kFront,
        kBack
    };
    // With shared values and cull mode 2 the front takes the shared set and the back keeps its
    // own; mode 1 is the reverse and mode 0 shares both.
    struct Case
    {
        bool bothSet;
        int cull;
        Which front;
        Which back;
    } cases[] = {
        {true, 2, kBoth, kBack},     {true, 1, kFront, kBoth},     {true, 0, kBoth, kBoth},
        {false, 2, kFront, kBack},   {false, 0, kFront, kBack},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bothSet << " cull " << c.cull);
        ShaderState state;
        state.culling = ShaderStateValue(float(c.cull), -1);
        if (c.bothSet)
            state.stencilOp.comparison = ShaderStateValue(3.0f, -1);
        // The front differs from the defaults in its comparison and the back in its pass
        // operation, so a swapped face would show up in the checks.
        state.stencilOpFront.comparison = ShaderStateValue(5.0f, -1);
        state.stencilOpBack.pass = ShaderStateValue(2.0f, -1);
        DeviceStateSet set;
        // A null device is enough here, since only the resolved descriptions are compared.
        state.CreateDeviceStates(nullptr, m_Material, m_Global, set);
        EXPECT_EQ(set.raster.cullMode, c.cull);
        EXPECT_EQ(set.stencil.stencilEnable, 1);
        // The back set never sets a comparison, so it is expected to show the default 8. Likewise
        // only the back set has a pass operation other than 0.
        const auto expectComparison = [](Which which) { return which == kBoth ? 3 : which == kFront ? 5 : 8; };
        const auto expectPass = [](Which which) { return which == kBack ? 2 : 0; };
        EXPECT_EQ(set.stencil.stencilFuncFront, expectComparison(c.front));
        EXPECT_EQ(set.stencil.stencilPassOpFront, expectPass(c.front));
        EXPECT_EQ(set.stencil.stencilFuncBack, expectComparison(c.back));
        EXPECT_EQ(set.stencil.stencilPassOpBack, expectPass(c.back));
    }
    // Nothing set: the stencil stays off.
    ShaderState plain;
    DeviceStateSet set;
    plain.CreateDeviceStates(nullptr, nullptr, nullptr, set);
    EXPECT_EQ(set.stencil.stencilEnable, 0);
    // No face is resolved when all of them are at their defaults, so this 8 comes from the freshly
    // reset description.
    EXPECT_EQ(set.stencil.stencilFuncFront, 8);
    EXPECT_EQ(set.stencil.readMask, 255);
    EXPECT_EQ(set.raster.depthClip, 1);
}

// Two separate states with equal values must receive the same device objects, so pointers are
// compared rather than contents.
TEST_F(ShaderLabRenderStateTest, DeviceStatesComeFromTheDeviceCaches)
{
    ShaderState a;
    ShaderState b;
    a.rtBlend[0][kBlendSrc] = ShaderStateValue(5.0f, -1);
    b.rtBlend[0][kBlendSrc] = ShaderStateValue(5.0f, -1);
    DeviceStateSet first;
    DeviceStateSet second;
    a.CreateDeviceStates(m_Device, nullptr, nullptr, first);
    b.CreateDeviceStates(m_Device, nullptr, nullptr, second);
    ASSERT_NE(first.blendState, nullptr);
    EXPECT_EQ(first.blendState, second.blendState);
    EXPECT_EQ(first.depthState, second.depthState);
    EXPECT_EQ(first.rasterState, second.rasterState);
    EXPECT_EQ(first.stencilState, second.stencilState);
    // Confirms that the literal 5 reached the description the device object was made from.
    EXPECT_EQ(first.blendState->sourceState.srcBlend, 5);

    // Key 0 is made from the global values; another key is added beside it.
    DeviceStateSet& zero = a.UpdateStateObjects(0, nullptr, nullptr);
    DeviceStateSet& seven = a.UpdateStateObjects(7, nullptr, nullptr);
    // Keys 0 and 7 add one set each. The repeated call for key 0 below must find the first set
    // rather than append a third.
    EXPECT_EQ(a.deviceStates.size(), 2u);
    EXPECT_EQ(seven.key, 7u);
    EXPECT_EQ(&a.UpdateStateObjects(0, nullptr, nullptr), &a.deviceStates[0]);
    (void)zero;
}

// Goes through the result for a missing property of several types, then an empty buffer entry,
// then a built-in value read as another type.
TEST_F(ShaderLabRenderStateTest, LookupDefaultsAndBuiltins)
{
    const int32_t missing = RenderStateProperty("_RSMissing");
    const ShaderPropertyValueRef matrix = FindShaderPropertyMatrix(m_Material, m_Global, missing);
    EXPECT_EQ(matrix.source, kShaderPropertySourceNotFound);
    EXPECT_EQ(matrix.offset, ShaderPropertyValueRef::kNoOffset);
    const float* m = static_cast<const float*>(matrix.value);
    // Multiples of 5 below 16 are 0, 5, 10 and 15, the diagonal of a 4x4 matrix.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f);
    const ShaderPropertyValueRef vector = FindShaderPropertyVector(m_Material, m_Global, missing);
    EXPECT_EQ(vector.source, kShaderPropertySourceNotFound);
    EXPECT_EQ(static_cast<const float*>(vector.value)[3], 0.0f);

    // A buffer entry holding no buffer counts as absent.
    const int32_t buffer = RenderStateProperty("_RSBuffer");
    // The material has an entry for this id but with handle 0, so the search has to pass it by and
    // reach handle 9 on the global sheet.
    m_Material->SetBuffer(buffer, 0);
    m_Global->SetBuffer(buffer, 9);
    const ShaderPropertyValueRef found = FindShaderPropertyBuffer(m_Material, m_Global, buffer);
    EXPECT_EQ(found.source, kShaderPropertySourceSecondSheet);
    int32_t handle = 0;
    std::memcpy(&handle, found.value, 4);
    EXPECT_EQ(handle, 9);

    // A built-in vector, read as a float, is its first component.
    const int32_t builtinVector = RenderStateProperty("_Time");
    ASSERT_TRUE(FastPropertyName(builtinVector).IsBuiltinVector());
    // Writes straight into the device's table, the same storage the lookup reads. The first
    // component, 2.5, differs from the others so that the float read can be told apart.
    m_Device->GetBuiltinParamValues().vectors[FastPropertyName(builtinVector).BuiltinIndex()] =
        Vector4f(2.5f, 1.0f, 1.0f, 1.0f);
    const ShaderPropertyValueRef builtin = FindShaderPropertyFloat(m_Material, m_Global, builtinVector);
    EXPECT_EQ(builtin.source, kShaderPropertySourceBuiltin);
    EXPECT_EQ(builtin.AsFloat(), 2.5f);
}

// Follows a texture request down its fallbacks: the device's entry for a built-in name, the sheet
// entry's own texture, the built-in texture its default names, and last the default of the
// dimension.
TEST_F(ShaderLabRenderStateTest, TexturesFallBackToBuiltinsAndDimensionDefaults)
{
    SetDefaultTextureIDFunction(&RenderStateDefaultTexture);
    const int32_t white = RenderStateProperty("white");
    ASSERT_TRUE(FastPropertyName(white).IsBuiltinTexture());
    BuiltinTextureValue& whiteEntry = m_Device->GetBuiltinParamValues().textures[FastPropertyName(white).BuiltinIndex()];
    // Word 0 is the texture id and word 1 the dimension, the two fields the lookup reads from the
    // head of an entry.
    whiteEntry.words[0] = 77;
    whiteEntry.words[1] = kTexDim2D;

    const int32_t withDefault = RenderStateProperty("_RSMainTex");
    const int32_t withoutDefault = RenderStateProperty("_RSOtherTex");
    ShaderTexturePropertyDefault whiteDefault;
    whiteDefault.dimension = kTexDim2D;
    whiteDefault.defaultTextureName = "white";
    // Declares the property with a default name but sets no texture, so a lookup has to go through
    // "white".
    m_Material->AddTextureProperty(TexturePropertyName(withDefault), &whiteDefault);
    ShaderTexturePropertyDefault noDefault;
    noDefault.dimension = kTexDim3D;
    m_Material->AddTextureProperty(TexturePropertyName(withoutDefault), &noDefault);

    // The wildcard row still finds 77, because any dimension fits it. Id -1 skips the sheets and
    // takes the 2D default, 1002.
    struct Case
    {
        int32_t id;
        int dimension;
        ShaderPropertySource source;
        uint32_t texture;
    } cases[] = {
        {withDefault, kTexDim2D, kShaderPropertySourceBuiltin, 77},
        {withDefault, kTexDimAny, kShaderPropertySourceBuiltin, 77},
        // The builtin white is 2D: a cube request takes the cube default.
        {withDefault, kTexDimCUBE, kShaderPropertySourceNotFound, 1004},
        {withoutDefault, kTexDim3D, kShaderPropertySourceNotFound, 1003},
        {white, kTexDim2D, kShaderPropertySourceBuiltin, 77},
        {-1, kTexDim2D, kShaderPropertySourceNotFound, 1002},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << " dim " << c.dimension);
        const ShaderPropertyValueRef ref = FindShaderPropertyTexture(m_Material, m_Global, c.id, c.dimension);
        EXPECT_EQ(ref.source, c.source);
        // The numbers 3 and 4 take no part in choosing the texture; they only have to come back in
        // the binding.
        const ShaderTextureBinding binding = ResolveTextureBinding(ref, 3, 4);
        EXPECT_EQ(binding.texture.m_ID, c.texture);
        EXPECT_EQ(binding.index, 3);
        EXPECT_EQ(binding.samplerIndex, 4);
    }

    // An entry with a texture of the asked dimension is the material's own.
    m_Material->SetTextureID(withoutDefault, TextureID(55), kTexDim3D);
    // The entry now holds texture 55 in the asked dimension, so the result moves from the 3D
    // default to the material sheet.
    const ShaderPropertyValueRef own = FindShaderPropertyTexture(m_Material, m_Global, withoutDefault, kTexDim3D);
    EXPECT_EQ(own.source, kShaderPropertySourceFirstSheet);
    EXPECT_EQ(ResolveTextureBinding(own, 0, 0).texture.m_ID, 55u);
}

// A built-in texture name whose device entry holds no texture of the asked
// dimension is looked up in the sheets next, like any other name: a script
// may have set it on the material or globally.
TEST_F(ShaderLabRenderStateTest, BuiltinTextureNamesTheDeviceCannotServeComeFromTheSheets)
{
    SetDefaultTextureIDFunction(&RenderStateDefaultTexture);
    const int32_t lightmap = RenderStateProperty("dorod_Lightmap");
    const int32_t white = RenderStateProperty("white");
    ASSERT_TRUE(FastPropertyName(lightmap).IsBuiltinTexture());
    BuiltinTextureValue& whiteEntry = m_Device->GetBuiltinParamValues().textures[FastPropertyName(white).BuiltinIndex()];
    whiteEntry.words[0] = 77;
    whiteEntry.words[1] = kTexDim2D;
    // Empties the device's slot, so the built-in lookup returns null and the sheets get their
    // turn.
    m_Device->GetBuiltinParamValues().textures[FastPropertyName(lightmap).BuiltinIndex()] = BuiltinTextureValue();

    m_Global->AddTextureProperty(TexturePropertyName(lightmap), nullptr);
    m_Global->SetTextureID(lightmap, TextureID(66), kTexDim2D);
    m_Material->AddTextureProperty(TexturePropertyName(white), nullptr);
    // The same name now has a 2D texture on the device and a cube on the material, so the asked
    // dimension decides which one answers.
    m_Material->SetTextureID(white, TextureID(88), kTexDimCUBE);

    // No row expects the device to win unless its dimension fits: white as 2D gives 77, white as a
    // cube gives 88.
    struct Case
    {
        int32_t id;
        int dimension;
        ShaderPropertySource source;
        uint32_t texture;
    } cases[] = {
        // The device has no lightmap: the global sheet's.
        {lightmap, kTexDim2D, kShaderPropertySourceSecondSheet, 66},
        {lightmap, kTexDimAny, kShaderPropertySourceSecondSheet, 66},
        // Nowhere as a cube: the cube default.
        {lightmap, kTexDimCUBE, kShaderPropertySourceNotFound, 1004},
        // The device's white is 2D and comes first; a cube comes from the
        // material.
        {white, kTexDim2D, kShaderPropertySourceBuiltin, 77},
        {white, kTexDimCUBE, kShaderPropertySourceFirstSheet, 88},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << " dim " << c.dimension);
        const ShaderPropertyValueRef ref = FindShaderPropertyTexture(m_Material, m_Global, c.id, c.dimension);
        EXPECT_EQ(ref.source, c.source);
        EXPECT_EQ(ResolveTextureBinding(ref, 0, 0).texture.m_ID, c.texture);
    }
}

// Checks the order, the removal of duplicates and the per-call flag, using properties of which
// some are declared on the default sheet and one is not.
TEST_F(ShaderLabRenderStateTest, GatheredIdsInOrderOnceWithPerCallFlag)
{
    ShaderPropertySheet* defaults = NewSharedObject<ShaderPropertySheet>(kMemShader);
    defaults->SetFloat(RenderStateProperty("_RSSrc"), 0, 1.0f);
    defaults->SetFloat(RenderStateProperty("_RSCull"), 0, 2.0f);

    ShaderState state;
    // The same property is used for colour and alpha, so it must appear only once in the gathered
    // list.
    state.rtBlend[0][kBlendSrc] = FromProperty("_RSSrc");
    state.rtBlend[0][kBlendSrcAlpha] = FromProperty("_RSSrc");
    // Not in use without separate blending.
    state.rtBlend[3][kBlendSrc] = FromProperty("_RSUnused");
    state.culling = FromProperty("_RSCull");
    state.zTest = FromProperty("_Time"); // built-in: skipped
    state.stencilOpBack.comparison = FromProperty("_RSStencilComp");
    state.stencilRef = FromProperty("_RSRef"); // resolved at every application

    dynamic_array<int32_t> ids(kMemShader);
    // The caller's list already holds _RSCull, so gathering must leave it in first place and not
    // add it again.
    ids.push_back(RenderStateProperty("_RSCull"));
    state.GatherStatePropertyIds(defaults, ids);
    // Three ids remain, in scan order: blend values, then the single states, then the stencil
    // operations.
    ASSERT_EQ(state.statePropertyIds.size(), 3u);
    EXPECT_EQ(state.statePropertyIds[0], RenderStateProperty("_RSSrc"));
    EXPECT_EQ(state.statePropertyIds[1], RenderStateProperty("_RSCull"));
    EXPECT_EQ(state.statePropertyIds[2], RenderStateProperty("_RSStencilComp"));
    EXPECT_TRUE(state.perCallStates); // the stencil comparison is not declared
    // The caller's list keeps its own order: _RSCull was there before, and the two new ids follow
    // it.
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[1], RenderStateProperty("_RSSrc"));
    EXPECT_EQ(ids[2], RenderStateProperty("_RSStencilComp"));

    // Gathering again starts afresh.
    state.stencilOpBack.comparison = ShaderStateValue(8.0f, -1);
    // With the comparison now a literal, the remaining two properties are both on the default
    // sheet, so the flag has to drop back to false.
    state.GatherStatePropertyIds(defaults, ids);
    EXPECT_EQ(state.statePropertyIds.size(), 2u);
    EXPECT_FALSE(state.perCallStates);
    defaults->Release();
}
} // namespace
