/*
 * Checks the render-state cache against a real GL context in two ways: reading GL's own state
 * back, and counting the calls that reach the wrapper through a counting function table. The
 * fixture builds wrapper, framebuffer binding, texture records and cache, and performs a full
 * reset, so each test starts with the default objects current. A test then makes interned objects,
 * binds them and compares pointers, GL values or call counts. Counting tables go in after the
 * set-up and wrap the table saved there. The graphics capabilities are global and are edited by
 * tests, so they are saved and put back around each one.
 */
#include "Runtime/GfxDevice/opengles/RenderStateGLES.h"

#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/FunctionTableTestingGLES.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
// Asks GL directly, not through the wrapper, so a read neither adds to a counting table nor trusts
// what the cache believes. The -1 start value stays if GL rejects the query, which makes the
// comparison fail instead of reading stack garbage.
GLint RenderStateGetInteger(GLenum parameter)
{
    GLint value = -1;
    glGetIntegerv(parameter, &value);
    return value;
}

float RenderStateGetFloat(GLenum parameter)
{
    GLfloat value = -1.0f;
    glGetFloatv(parameter, &value);
    return value;
}

// The four channels of GL_COLOR_WRITEMASK as bits 3..0 = R, G, B, A.
int RenderStateColorMask()
{
    // A mask with red, green and blue on and alpha off gives 8 + 4 + 2 = 14, the same layout
    // renderTargetWriteMask uses, so the two can be compared directly.
    GLboolean m[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, m);
    return (m[0] ? 8 : 0) | (m[1] ? 4 : 0) | (m[2] ? 2 : 0) | (m[3] ? 1 : 0);
}

// Returns a fresh description by value each time, so two calls give equal contents at different
// addresses; that is what the interning tests need.
GfxBlendState RenderStateAlphaBlend()
{
    GfxBlendState s;
    s.srcBlend = s.srcBlendAlpha = 5;  // src alpha
    s.dstBlend = s.dstBlendAlpha = 10; // one minus src alpha
    return s;
}

// A wrapper at ES 3.1 on the fixture's context, the render-state cache over
// the direct framebuffer binding and local texture records, and the first
// full reset done. Tests install a counting table after the set-up.
class RenderStateGLESTest : public GLESTestContext
{
protected:
    void SetUp() override
    {
        GLESTestContext::SetUp();
        // A fatal assertion only leaves the function it is in, so a failed base set-up would
        // otherwise carry on here without a usable context.
        if (HasFatalFailure())
            return;
        // The copy has to be taken before the edits below, because GetGraphicsCaps hands out a
        // reference to the shared record.
        m_SavedCaps = GetGraphicsCaps();
        int level = kContextLevelES31;
        api.Init(m_Context, level);
        ASSERT_EQ(level, kContextLevelES31);
        GraphicsCaps& caps = GetGraphicsCaps();
        // Capped at 32 units even where the driver offers more; the texture test relies on unit 40
        // being out of range.
        caps.maxTexUnits = std::min<int>(RenderStateGetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32);
        caps.shaderCaps |= 0x4000u;
        caps.hasBlendMinMax = true;
        caps.gles.maxVertexAttributes = std::min<int>(RenderStateGetInteger(GL_MAX_VERTEX_ATTRIBS), 15);
        caps.gles.bufferCopyKind = kBufferTargetCopyWrite;
        caps.gles.hasSamplerObjects = true;
        // The table as Init left it. Counting tables are built on this copy, and putting it back
        // removes them.
        m_Loaded = api.gl;
        MakeCache(RenderStateOptionsGLES());
        // GL can hold more than one error flag, so errors are read until none is left. Tests that
        // end with a glGetError check then see only errors of their own.
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }
    void TearDown() override
    {
        // A counting table is a local of the test body and is gone by now. The loaded table must
        // be back before the objects below are destroyed, since the texture records delete their
        // GL names through the wrapper.
        api.SetFunctionTable(m_Loaded);
        // The cache holds references to the other two objects, so it is destroyed first.
        cache.reset();
        textures.reset();
        framebuffer.reset();
        GetGraphicsCaps() = m_SavedCaps;
        GLESTestContext::TearDown();
    }

    // Also called in the middle of tests that need other options or capabilities. It replaces the
    // texture records and the cache, so state-object pointers and records from before the call are
    // no longer valid; descriptions can be reused.
    void MakeCache(const RenderStateOptionsGLES& options)
    {
        // The old cache must go before the binding and the records it refers to are replaced by
        // the assignments below.
        cache.reset();
        framebuffer = std::make_unique<DirectFramebufferBindingGLES>(api);
        textures = std::make_unique<LocalTextureRecordsGLES>(api);
        cache = std::make_unique<RenderStateCacheGLES>(api, *framebuffer, *textures, options);
        // Nothing is current in a new cache until this reset. The tests that expect zero calls for
        // a default object depend on it.
        cache->ResetDeviceStateAll(Defaults());
    }

    // Reads the context id at the time of the call, so it is usable only once the wrapper has been
    // initialised.
    ContextDefaultsGLES Defaults() const
    {
        return {{0, api.GetCurrentContextId()}, {0, api.GetCurrentContextId()}};
    }

    // Declared before the objects that hold a reference to it, so it is destroyed after them.
    CallWrapperGLES api;
    FunctionTableGLES m_Loaded;
    GraphicsCaps m_SavedCaps;
    std::unique_ptr<DirectFramebufferBindingGLES> framebuffer;
    std::unique_ptr<LocalTextureRecordsGLES> textures;
    std::unique_ptr<RenderStateCacheGLES> cache;
};

TEST_F(RenderStateGLESTest, EqualDescriptionsGiveOneObjectOfEachKind)
{
    // The constructor and the reset have already interned some objects, so the test measures
    // growth from here, not an absolute count.
    const size_t blends = cache->GetBlendStateCount();
    EXPECT_EQ(cache->CreateBlendState(RenderStateAlphaBlend()), cache->CreateBlendState(RenderStateAlphaBlend()));
    EXPECT_NE(cache->CreateBlendState(RenderStateAlphaBlend()), cache->CreateBlendState(GfxBlendState()));
    // Two distinct descriptions were used above, but the default one already existed, so only the
    // alpha blend adds an entry.
    EXPECT_EQ(cache->GetBlendStateCount(), blends + 1) << "the default blend was made by the reset";

    GfxDepthState depth;
    EXPECT_EQ(cache->CreateDepthState(depth), cache->CreateDepthState(depth));
    // Write off with compare 8 (always) is the content of the no-depth state made by the
    // constructor, so interning has to return that very object.
    depth.depthWrite = 0;
    depth.depthFunc = 8;
    EXPECT_EQ(cache->CreateDepthState(depth), cache->GetNoDepthState()) << "the fixed no-depth state";

    // Bytes that mean nothing do not make another object.
    GfxStencilState stencil;
    GfxStencilState padded = stencil;
    // The maps compare records byte by byte, so a stray 7 here would create a second object if
    // padding reached the key. Callers that compare state pointers would then see two different
    // states.
    padded.padding = 7;
    EXPECT_EQ(cache->CreateStencilState(stencil), cache->CreateStencilState(padded));
    EXPECT_EQ(cache->CreateStencilState(stencil), cache->GetCurrentStencilState()) << "the default stencil";

    GfxRasterState raster;
    GfxRasterState paddedRaster = raster;
    paddedRaster.padding[1] = 3;
    EXPECT_EQ(cache->CreateRasterState(raster), cache->CreateRasterState(paddedRaster));
    // The counterpart to the padding check: the default cull mode is 2, and changing a field that
    // matters must give a different object.
    raster.cullMode = 1;
    EXPECT_NE(cache->CreateRasterState(raster), cache->CreateRasterState(paddedRaster));
}

TEST_F(RenderStateGLESTest, ApplyingSendsOnlyWhatChanged)
{
    // Created after the fixture's reset, so the calls of the set-up are not in its counts.
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());

    // The default objects are current after the reset: binding them makes
    // no call.
    cache->SetBlendState(cache->CreateBlendState(GfxBlendState()));
    // The reset leaves the no-depth state current, not a default GfxDepthState, which writes depth
    // with less-equal. Binding the latter here would cost calls.
    cache->SetDepthState(cache->CreateDepthState(GfxDepthState{0, 8}));
    cache->SetStencilState(cache->CreateStencilState(GfxStencilState()), 0);
    cache->SetRasterState(cache->CreateRasterState(GfxRasterState()));
    EXPECT_EQ(c.Total(), 0u);

    // Blending on: GL_BLEND, factors and equation all sent once.
    const DeviceBlendState* alpha = cache->CreateBlendState(RenderStateAlphaBlend());
    cache->SetBlendState(alpha);
    EXPECT_EQ(c.Count(kGLESSlot_glEnable), 1u);
    EXPECT_EQ(c.Count(kGLESSlot_glBlendFuncSeparate), 1u);
    EXPECT_EQ(c.Count(kGLESSlot_glBlendEquationSeparate), 1u);
    EXPECT_EQ(c.Count(kGLESSlot_glColorMask), 0u) << "the mask did not change";
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(RenderStateGetInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(RenderStateGetInteger(GL_BLEND_DST_ALPHA), GL_ONE_MINUS_SRC_ALPHA);

    // The same object twice: nothing.
    c.Reset();
    cache->SetBlendState(alpha);
    EXPECT_EQ(c.Total(), 0u);

    // Only the destination factor and the mask change.
    GfxBlendState additive = RenderStateAlphaBlend();
    // Factor 1 is GL_ONE. The source factors and the equation stay those of the alpha blend, and
    // blending is already on, so neither the equation nor the enable may be sent again.
    additive.dstBlend = additive.dstBlendAlpha = 1;
    additive.renderTargetWriteMask = 14; // no alpha
    cache->SetBlendState(cache->CreateBlendState(additive));
    EXPECT_EQ(c.Count(kGLESSlot_glBlendFuncSeparate), 1u);
    EXPECT_EQ(c.Count(kGLESSlot_glBlendEquationSeparate), 0u);
    EXPECT_EQ(c.Count(kGLESSlot_glColorMask), 1u);
    EXPECT_EQ(c.Count(kGLESSlot_glEnable), 0u);
    EXPECT_EQ(RenderStateGetInteger(GL_BLEND_DST_RGB), GL_ONE);
    EXPECT_EQ(RenderStateColorMask(), 14);

    // Blending off: GL_BLEND off and the mask back; the factors are left.
    c.Reset();
    cache->SetBlendState(cache->CreateBlendState(GfxBlendState()));
    EXPECT_EQ(c.Count(kGLESSlot_glDisable), 1u);
    // The blend factors have no effect while GL_BLEND is off, so sending them would be a wasted
    // call.
    EXPECT_EQ(c.Count(kGLESSlot_glBlendFuncSeparate), 0u);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(RenderStateColorMask(), 15);

    // Depth: the compare alone changes.
    c.Reset();
    GfxDepthState lessEqual;
    // Goes from always without writing to less-equal with writing, so both compare and mask are
    // sent once. The step to greater then changes only the compare, which gives totals of 2 and 1.
    cache->SetDepthState(cache->CreateDepthState(lessEqual));
    EXPECT_EQ(c.Count(kGLESSlot_glDepthFunc), 1u);
    EXPECT_EQ(c.Count(kGLESSlot_glDepthMask), 1u);
    GfxDepthState greater = lessEqual;
    greater.depthFunc = 5;
    cache->SetDepthState(cache->CreateDepthState(greater));
    EXPECT_EQ(c.Count(kGLESSlot_glDepthFunc), 2u);
    EXPECT_EQ(c.Count(kGLESSlot_glDepthMask), 1u);
    EXPECT_EQ(RenderStateGetInteger(GL_DEPTH_FUNC), GL_GREATER);

    // Stencil: the same object and reference make no call, a new reference
    // is sent.
    GfxStencilState stencilOn;
    stencilOn.stencilEnable = 1;
    stencilOn.stencilFuncFront = stencilOn.stencilFuncBack = 3;
    const DeviceStencilState* stencil = cache->CreateStencilState(stencilOn);
    // Sets the starting point with reference 4 before the counter is cleared, so that only the
    // repeats are counted.
    cache->SetStencilState(stencil, 4);
    c.Reset();
    cache->SetStencilState(stencil, 4);
    EXPECT_EQ(c.Total(), 0u);
    cache->SetStencilState(stencil, 6);
    // One call for the front faces and one for the back. The reference is not part of the state
    // object, so the shortcut for an unchanged object has to compare it as well; otherwise 6 would
    // never reach GL.
    EXPECT_EQ(c.Count(kGLESSlot_glStencilFuncSeparate), 2u);
    EXPECT_EQ(RenderStateGetInteger(GL_STENCIL_FUNC), GL_EQUAL);
    EXPECT_EQ(cache->GetCurrentStencilRef(), 6);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderStateGLESTest, PerTargetBlendingSetsEachActiveTarget)
{
    // The target count is read when a blend object is bound, so it has to be set before
    // SetBlendState.
    cache->SetRequestedTargets(false, false, 2);
    BlendDescGLES desc = {};
    desc.separateMRTBlend = 1;
    for (GfxBlendState& target : desc.renderTargets)
        target = GfxBlendState();
    // Only target 1 differs from the defaults, which leaves target 0 as the control: its source
    // factor must still read GL_ONE below.
    desc.renderTargets[1] = RenderStateAlphaBlend();
    desc.renderTargets[1].renderTargetWriteMask = 8;
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    cache->SetBlendState(cache->CreateBlendState(desc));
    EXPECT_EQ(c.Count(kGLESSlot_glBlendFuncSeparatei), 2u) << "two active targets";
    EXPECT_EQ(c.Count(kGLESSlot_glColorMaski), 2u);
    GLint value = 0;
    glGetIntegeri_v(GL_BLEND_SRC_RGB, 1, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    glGetIntegeri_v(GL_BLEND_SRC_RGB, 0, &value);
    EXPECT_EQ(value, GL_ONE);
    GLboolean mask[4] = {};
    glGetBooleani_v(GL_COLOR_WRITEMASK, 1, mask);
    // Write mask 8 is the red bit alone.
    EXPECT_TRUE(mask[0] && !mask[1] && !mask[2] && !mask[3]);

    // A binding with more targets: the same object reaches the third one.
    desc.renderTargets[2] = RenderStateAlphaBlend();
    const DeviceBlendState* three = cache->CreateBlendState(desc);
    // Bound while two targets are active, so the settings of the third are not due yet.
    cache->SetBlendState(three);
    cache->SetRequestedTargets(false, false, 3);
    // The same pointer as the last request. It must not be dismissed as a repeat, because
    // SetRequestedTargets changed the count in between; without that the third target would keep
    // its old factors.
    cache->SetBlendState(three);
    glGetIntegeri_v(GL_BLEND_SRC_RGB, 2, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);

    // Back to one mask for every target.
    cache->SetBlendState(cache->CreateBlendState(GfxBlendState()));
    // Target 1 is the one that was limited to red, so it shows whether the single mask replaced
    // the per-target one.
    glGetBooleani_v(GL_COLOR_WRITEMASK, 1, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(RenderStateGLESTest, EquationsTheCapabilitiesLackAreSkipped)
{
    struct Case
    {
        uint8_t operation;
        bool minMax;
        bool advanced;
        // The expected number of glBlendEquationSeparate calls; the next field counts
        // glBlendEquation. Advanced equations such as multiply are accepted only by the latter,
        // since they cover colour and alpha together.
        uint32_t separate;
        uint32_t single;
        GLint equation; // read back; 0: left as it was
    };
    const Case cases[] = {
        {4, true, false, 1, 0, GL_MAX},               // max with min/max blending
        {3, false, false, 0, 0, 0},                   // min without: skipped
        {21, false, true, 0, 1, GL_MULTIPLY_KHR},     // multiply with advanced blending
        {22, false, false, 0, 0, 0},                  // screen without: skipped
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().hasBlendMinMax = c.minMax;
        GetGraphicsCaps().hasBlendAdvanced = c.advanced;
        // A new cache and its reset bring the equation back to GL_FUNC_ADD. The second case needs
        // this: the first leaves GL_MAX behind, and a skipped equation is recognised by reading
        // GL_FUNC_ADD.
        MakeCache(RenderStateOptionsGLES());
        CountingFunctionTableGLES counting(m_Loaded);
        api.SetFunctionTable(counting.Table());
        GfxBlendState blend;
        blend.blendOp = c.operation;
        // Operations from 21 on have no separate alpha form, so alpha falls back to 0 (add).
        // Operation 4 gives 4 for both, operation 21 gives 21 and 0.
        blend.blendOpAlpha = c.operation < 21 ? c.operation : 0;
        cache->SetBlendState(cache->CreateBlendState(blend));
        EXPECT_EQ(counting.Count(kGLESSlot_glBlendEquationSeparate), c.separate) << int(c.operation);
        EXPECT_EQ(counting.Count(kGLESSlot_glBlendEquation), c.single) << int(c.operation);
        EXPECT_EQ(RenderStateGetInteger(GL_BLEND_EQUATION_RGB), c.equation != 0 ? c.equation : GL_FUNC_ADD)
            << int(c.operation);
        // The counting table ends with this loop pass, and the next MakeCache sends GL calls, so
        // it has to be taken out here.
        api.SetFunctionTable(m_Loaded);
    }

    // Alpha to coverage follows the description's flag.
    GfxBlendState coverage;
    coverage.alphaToMask = 1;
    cache->SetBlendState(cache->CreateBlendState(coverage));
    EXPECT_TRUE(glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE));
    cache->SetBlendState(cache->CreateBlendState(GfxBlendState()));
    EXPECT_FALSE(glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE));
}

TEST_F(RenderStateGLESTest, AFirstTargetWritingNothingBecomesTheNoColourState)
{
    GfxBlendState none = RenderStateAlphaBlend();
    none.renderTargetWriteMask = 0;
    cache->SetBlendState(cache->CreateBlendState(none));
    // The object bound is not the one passed in: a zero mask on the first target selects the fixed
    // no-colour object, although the description asks for blending.
    EXPECT_EQ(cache->GetCurrentBlendState(), cache->GetNoColorBlendState());
    EXPECT_EQ(RenderStateColorMask(), 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "the no-colour state does not blend";

    // A target without a colour buffer: the object's masked variant.
    cache->SetRequestedTargets(true, false, 1);
    const DeviceBlendState* alpha = cache->CreateBlendState(RenderStateAlphaBlend());
    cache->SetBlendState(alpha);
    EXPECT_NE(cache->GetCurrentBlendState(), alpha);
    EXPECT_EQ(RenderStateColorMask(), 0);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    cache->SetRequestedTargets(false, false, 1);

    // Where the zero mask is emulated: (zero, one) with every channel on.
    RenderStateOptionsGLES options;
    options.emulatesZeroColorMask = true;
    // The options are given at construction, so another cache is needed. The description none is a
    // plain value and can be used again with it.
    MakeCache(options);
    cache->SetBlendState(cache->CreateBlendState(none));
    // With factors zero and one the result is 0 * source + 1 * destination, so the target keeps
    // its contents even though all four channels are written.
    EXPECT_EQ(RenderStateColorMask(), 15);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(RenderStateGetInteger(GL_BLEND_SRC_RGB), GL_ZERO);
    EXPECT_EQ(RenderStateGetInteger(GL_BLEND_DST_RGB), GL_ONE);
    EXPECT_EQ(RenderStateGetInteger(GL_BLEND_SRC_ALPHA), GL_ZERO);
    EXPECT_EQ(RenderStateGetInteger(GL_BLEND_DST_ALPHA), GL_ONE);
}

TEST_F(RenderStateGLESTest, ADepthStateWithoutADepthBufferNeverWritesAndAlwaysPasses)
{
    cache->SetRequestedTargets(false, true, 1);
    GfxDepthState less;
    less.depthFunc = 2;
    // The description tests with less and writes depth, so both values read back below come from
    // the replacement, not from it.
    cache->SetDepthState(cache->CreateDepthState(less));
    EXPECT_EQ(cache->GetCurrentDepthState(), cache->GetNoDepthState());
    EXPECT_EQ(RenderStateGetInteger(GL_DEPTH_FUNC), GL_ALWAYS);
    // Starts as true so that a query that sets nothing fails the check.
    GLboolean write = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &write);
    EXPECT_FALSE(write);

    // The same object once the binding has a depth buffer again.
    cache->SetRequestedTargets(false, false, 1);
    // Interning returns the same object as before, so this is a repeated request. It has to be
    // looked at again because the depth-buffer flag changed.
    cache->SetDepthState(cache->CreateDepthState(less));
    EXPECT_EQ(RenderStateGetInteger(GL_DEPTH_FUNC), GL_LESS);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &write);
    EXPECT_TRUE(write);
}

TEST_F(RenderStateGLESTest, TheGlobalDepthBiasIsAddedToTheRasterObjects)
{
    GfxRasterState biased;
    biased.depthBias = 2;
    // The bias is stored and takes effect with the next SetRasterState, so the order of these two
    // calls matters.
    cache->SetGlobalDepthBias(1.0f, 0.5f);
    cache->SetRasterState(cache->CreateRasterState(biased));
    // The object's 2 plus the global 1 gives 3 units, and its slope 0 plus 0.5 gives the factor.
    EXPECT_EQ(RenderStateGetFloat(GL_POLYGON_OFFSET_UNITS), 3.0f);
    EXPECT_EQ(RenderStateGetFloat(GL_POLYGON_OFFSET_FACTOR), 0.5f);
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    // The requested object stays the caller's own, with bias 2, while the one applied is a
    // separate interned object with bias 3. Keeping them apart prevents the global bias from being
    // added twice.
    EXPECT_EQ(cache->GetRequestedRasterState(), cache->CreateRasterState(biased));
    EXPECT_EQ(cache->GetCurrentRasterState()->sourceState.depthBias, 3);

    cache->SetGlobalDepthBias(0.0f, 0.0f);
    cache->SetRasterState(cache->CreateRasterState(GfxRasterState()));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_EQ(RenderStateGetFloat(GL_POLYGON_OFFSET_UNITS), 0.0f);

    // A bias past int range stays at its limit; a non-finite one adds
    // nothing.
    cache->SetGlobalDepthBias(1e30f, 0.0f);
    cache->SetRasterState(cache->CreateRasterState(biased));
    // Converting a float beyond the int range is undefined in C++, so the sum has to be limited
    // before the conversion.
    EXPECT_EQ(cache->GetCurrentRasterState()->sourceState.depthBias, 2147483647);
    cache->SetGlobalDepthBias(std::numeric_limits<float>::quiet_NaN(), 0.0f);
    // Null stands for the last requested object, here the one with bias 2, resolved again with the
    // new global bias. Starting from the applied object would have kept 2147483647.
    cache->SetRasterState(nullptr);
    EXPECT_EQ(cache->GetCurrentRasterState()->sourceState.depthBias, 2);
}

TEST_F(RenderStateGLESTest, TheCullOverrideActsAtOnceAndClearingItRestoresTheRequestedMode)
{
    struct Step
    {
        int override;
        GLint mode;
        bool culling;
    };
    // With a back-culling raster object bound.
    const Step steps[] = {
        {1, GL_FRONT, true}, {0, 0, false}, {-1, GL_BACK, true}, {2, GL_BACK, true}, {1, GL_FRONT, true},
        {-1, GL_BACK, true},
    };
    cache->SetRasterState(cache->CreateRasterState(GfxRasterState()));
    for (const Step& step : steps)
    {
        // No raster object is bound inside the loop, so the override has to reach GL by itself.
        // Each step starts from the state the previous one left.
        cache->SetCullModeOverride(step.override);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE) != GL_FALSE, step.culling) << "override " << step.override;
        // The face mode is compared only while culling is on, because GL ignores it otherwise.
        if (step.culling)
        {
            EXPECT_EQ(RenderStateGetInteger(GL_CULL_FACE_MODE), step.mode) << "override " << step.override;
        }
    }
    // With no override and no bias nothing is folded in, so interning leads back to the requested
    // object itself.
    EXPECT_EQ(cache->GetCurrentRasterState(), cache->GetRequestedRasterState());

    // An override holds for the objects bound after it.
    cache->SetCullModeOverride(1);
    GfxRasterState off;
    // The requested object does not cull at all. The override turns culling on over it, and
    // clearing the override must turn it off again, not go back to the default back-face mode.
    off.cullMode = 0;
    cache->SetRasterState(cache->CreateRasterState(off));
    EXPECT_EQ(RenderStateGetInteger(GL_CULL_FACE_MODE), GL_FRONT);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    cache->SetCullModeOverride(-1);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

    // A bad value is logged and changes nothing.
    LogCapture log;
    // 3 is the first value above the accepted range of -1 to 2.
    cache->SetCullModeOverride(3);
    EXPECT_EQ(cache->GetCullModeOverride(), -1);
    EXPECT_TRUE(log.Contains(LogType_Error, "SetCullModeOverride"));
}

TEST_F(RenderStateGLESTest, WindingFollowsTheOddNegativeScaleAndUserBackfaceFlags)
{
    struct Case
    {
        bool oddNegative;
        bool userBackface;
        GLint winding;
    };
    const Case cases[] = {
        {false, false, GL_CW}, {true, false, GL_CCW}, {false, true, GL_CCW}, {true, true, GL_CW}};
    // Each flag reverses the winding, so two set flags cancel out and give clockwise again. The
    // flags are set one after the other, so only the final winding is checked.
    for (const Case& c : cases)
    {
        cache->SetOddNegativeScale(c.oddNegative);
        cache->SetUserBackfaceMode(c.userBackface);
        EXPECT_EQ(RenderStateGetInteger(GL_FRONT_FACE), c.winding) << c.oddNegative << c.userBackface;
    }
    CountingFunctionTableGLES counting(m_Loaded);
    api.SetFunctionTable(counting.Table());
    // The last case left both flags on, so these calls repeat the current values.
    cache->SetOddNegativeScale(true);
    cache->SetUserBackfaceMode(true);
    EXPECT_EQ(counting.Count(kGLESSlot_glFrontFace), 0u) << "unchanged flags";

    // A reset keeps the winding the flags ask for.
    cache->SetUserBackfaceMode(false);
    cache->ResetDeviceStateAll(Defaults());
    EXPECT_EQ(RenderStateGetInteger(GL_FRONT_FACE), GL_CCW);
}

TEST_F(RenderStateGLESTest, ViewportAndScissorReachGLOnceEach)
{
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    RectInt rect;
    rect.x = 1;
    rect.y = 2;
    rect.width = 30;
    rect.height = 40;
    cache->SetViewport(rect);
    cache->SetViewport(rect);
    EXPECT_EQ(c.Count(kGLESSlot_glViewport), 1u);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 30);
    EXPECT_EQ(viewport[3], 40);
    EXPECT_TRUE(cache->GetViewport() == rect);

    cache->SetScissorRect(rect);
    cache->SetScissorRect(rect);
    EXPECT_EQ(c.Count(kGLESSlot_glScissor), 1u);
    EXPECT_EQ(c.Count(kGLESSlot_glEnable), 1u);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    cache->DisableScissor();
    cache->DisableScissor();
    EXPECT_EQ(c.Count(kGLESSlot_glDisable), 1u);
    EXPECT_FALSE(cache->IsScissorEnabled());

    // Per-eye viewports keep the device's rectangle to themselves.
    cache->SetPerEyeViewports(true);
    // The new width of 8 must show up in GetViewport while the count of glViewport calls stays at
    // 1.
    rect.width = 8;
    cache->SetViewport(rect);
    EXPECT_EQ(c.Count(kGLESSlot_glViewport), 1u);
    EXPECT_EQ(cache->GetViewport().width, 8);
}

TEST_F(RenderStateGLESTest, SetTexturesBindsRecordsOnTheirUnitsOnce)
{
    GLuint names[2] = {};
    // SetTexture hands these names over to the records, which delete them, so the test must not
    // delete them itself.
    glGenTextures(2, names);
    TextureBindingGLES cube;
    cube.name = names[1];
    cube.target = GL_TEXTURE_CUBE_MAP;
    // Makes SetTextures add the texture-fetch barrier bit to the pending ones, which is checked
    // after the bind.
    cube.writtenSinceFetchBarrier = true;
    TextureBindingGLES plain;
    plain.name = names[0];
    plain.target = GL_TEXTURE_2D;
    textures->SetTexture(TextureID(10), plain);
    textures->SetTexture(TextureID(11), cube);

    GfxTextureParam params[3];
    params[0].textureID = TextureID(10);
    params[0].bindPoint = 0;
    params[1].textureID = TextureID(11);
    params[1].bindPoint = 3;
    params[2].textureID = TextureID(99); // no record
    params[2].bindPoint = 4;
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    cache->SetTextures(kShaderFragment, 3, params);
    // Unit 4 holds 0 since the reset already.
    EXPECT_EQ(c.Count(kGLESSlot_glBindTexture), 2u);
    EXPECT_EQ(cache->GetPendingBarriers(), kRenderStateTextureFetchBarrierGLES);
    // Changes the active unit behind the wrapper's back, since the binding queries report on the
    // active unit.
    glActiveTexture(GL_TEXTURE3);
    EXPECT_EQ(RenderStateGetInteger(GL_TEXTURE_BINDING_CUBE_MAP), static_cast<GLint>(names[1]));
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(RenderStateGetInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(names[0]));
    // The direct calls left GL on unit 0. Selecting it through the wrapper too makes its record of
    // the active unit agree with GL before more binds are counted.
    api.ActiveTexture(0);

    c.Reset();
    cache->SetTextures(kShaderFragment, 2, params);
    EXPECT_EQ(c.Count(kGLESSlot_glBindTexture), 0u);
    EXPECT_EQ(c.Count(kGLESSlot_glBindSampler), 0u);

    LogCapture log;
    c.Reset();
    cache->SetTextures(kShaderFragment, -1, params);
    cache->SetTextures(kShaderFragment, 1, nullptr);
    // Beyond the 32 units SetUp allows at most. This entry, like the negative count and the null
    // array before it, must be turned away before any GL call.
    params[0].bindPoint = 40;
    cache->SetTextures(kShaderFragment, 1, params);
    EXPECT_EQ(c.Total(), 0u);
    EXPECT_TRUE(log.Contains(LogType_Error, "SetTextures"));
    EXPECT_TRUE(log.Contains(LogType_Error, "BindTextureAndSampler"));
}

TEST_F(RenderStateGLESTest, SetTextureParamsLeavesUnitZerosTextureBound)
{
    GLuint bound = 0;
    glGenTextures(1, &bound);
    TextureBindingGLES record;
    record.name = bound;
    record.target = GL_TEXTURE_2D;
    textures->SetTexture(TextureID(1), record);
    GfxTextureParam param;
    param.textureID = TextureID(1);
    param.bindPoint = 0;
    // Binds through the cache, so both GL and the cache's record hold texture 1 on unit 0 before
    // the parameters of other textures are set.
    cache->SetTextures(kShaderFragment, 1, &param);

    // Parameters of texture 2 (made now) and of a cube map, texture 3.
    GfxTextureSamplingParams sampling;
    sampling.filterMode = 0;
    sampling.wrapU = 1;
    // Setting parameters needs the texture bound to its target, so the cache has to borrow a
    // binding and give it back. The 2D texture would displace texture 1, and the cube map uses
    // another target of the unit, which must read 0 afterwards.
    cache->SetTextureParams(TextureID(2), kTexDim2D, sampling);
    cache->SetTextureParams(TextureID(3), kTexDimCUBE, sampling);
    EXPECT_EQ(RenderStateGetInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(RenderStateGetInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(bound));
    EXPECT_EQ(RenderStateGetInteger(GL_TEXTURE_BINDING_CUBE_MAP), 0);

    TextureBindingGLES made;
    ASSERT_TRUE(textures->FindTexture(TextureID(2), made));
    ASSERT_NE(made.name, 0u);
    TextureBindingGLES cube;
    ASSERT_TRUE(textures->FindTexture(TextureID(3), cube));
    EXPECT_EQ(cube.target, static_cast<uint32_t>(GL_TEXTURE_CUBE_MAP));

    // The texture that was bound is still known bound: binding it again
    // makes no call, and binding texture 2 does.
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    // If the cache had restored GL but not its own record, or the reverse, this repeat would send
    // a bind or the reads above would fail.
    cache->SetTextures(kShaderFragment, 1, &param);
    EXPECT_EQ(c.Count(kGLESSlot_glBindTexture), 0u);
    param.textureID = TextureID(2);
    cache->SetTextures(kShaderFragment, 1, &param);
    EXPECT_EQ(c.Count(kGLESSlot_glBindTexture), 1u);
    GLint value = 0;
    // Reads the texture bound on the active unit, which is texture 2 after the bind just counted.
    // Wrap mode 1 shows as clamp to edge and filter mode 0 as nearest.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(value, GL_NEAREST);

    // Dimensions outside 2..6 are ignored.
    c.Reset();
    cache->SetTextureParams(TextureID(4), kTexDimAny, sampling);
    EXPECT_EQ(c.Total(), 0u);
    // An ignored dimension must not leave an empty record behind either.
    EXPECT_FALSE(textures->FindTexture(TextureID(4), made));
}

TEST_F(RenderStateGLESTest, ClearVariantsWriteEverythingTheCurrentStateKeeps)
{
    GfxBlendState masked = RenderStateAlphaBlend();
    // Only green is written. Together with the read-only depth and the stencil mask 0x0F below,
    // each state holds back something that a clear would have to write.
    masked.renderTargetWriteMask = 4;
    cache->SetBlendState(cache->CreateBlendState(masked));
    GfxDepthState readOnly;
    readOnly.depthWrite = 0;
    readOnly.depthFunc = 2;
    cache->SetDepthState(cache->CreateDepthState(readOnly));
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    stencil.writeMask = 0x0F;
    cache->SetStencilState(cache->CreateStencilState(stencil), 5);

    const DeviceBlendState* blend = cache->GetClearBlendState();
    EXPECT_EQ(blend->sourceState.renderTargetWriteMask, 15);
    // Only the write mask differs in the variant; the factors are carried over from the current
    // object, as are the depth compare and the stencil enable below.
    EXPECT_EQ(blend->sourceState.srcBlend, 5);
    const DeviceDepthState* depth = cache->GetClearDepthState();
    EXPECT_EQ(depth->sourceState.depthWrite, 1);
    EXPECT_EQ(depth->sourceState.depthFunc, 2);
    const DeviceStencilState* clearStencil = cache->GetClearStencilState();
    EXPECT_EQ(clearStencil->sourceState.writeMask, 255);
    EXPECT_EQ(clearStencil->sourceState.stencilEnable, 1);
    EXPECT_EQ(cache->GetClearDepthState(), depth) << "variants are interned too";
}

TEST_F(RenderStateGLESTest, ResetDeviceStateBringsGLBackToTheDefaults)
{
    // Every group of state is moved away from its default first, so that each check after the
    // reset can fail.
    cache->SetBlendState(cache->CreateBlendState(RenderStateAlphaBlend()));
    cache->SetDepthState(cache->CreateDepthState(GfxDepthState()));
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    stencil.writeMask = 3;
    cache->SetStencilState(cache->CreateStencilState(stencil), 9);
    GfxRasterState raster;
    raster.cullMode = 1;
    raster.depthBias = 4;
    cache->SetRasterState(cache->CreateRasterState(raster));
    RectInt rect;
    rect.width = rect.height = 4;
    cache->SetScissorRect(rect);

    cache->ResetDeviceStateAll(Defaults());
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(RenderStateColorMask(), 15);
    // The default after a reset is the no-depth state, so depth passes always and is not written.
    EXPECT_EQ(RenderStateGetInteger(GL_DEPTH_FUNC), GL_ALWAYS);
    GLboolean write = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &write);
    EXPECT_FALSE(write);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    // Checked although the stencil test is off, because the write mask also limits what a stencil
    // clear writes.
    EXPECT_EQ(RenderStateGetInteger(GL_STENCIL_WRITEMASK), 0xFF);
    EXPECT_EQ(RenderStateGetInteger(GL_STENCIL_FUNC), GL_ALWAYS);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(RenderStateGetInteger(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(cache->IsScissorEnabled());

    // The current objects are the defaults: binding them makes no call,
    // and the stencil object bound before is sent again.
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    cache->SetBlendState(cache->CreateBlendState(GfxBlendState()));
    cache->SetDepthState(cache->GetNoDepthState());
    cache->SetStencilState(cache->CreateStencilState(GfxStencilState()), 0);
    cache->SetRasterState(cache->CreateRasterState(GfxRasterState()));
    EXPECT_EQ(c.Total(), 0u);
    // The same description as before the reset gives the same object. It has to be sent in full
    // again, because the reset changed GL underneath it.
    cache->SetStencilState(cache->CreateStencilState(stencil), 0);
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_EQ(RenderStateGetInteger(GL_STENCIL_WRITEMASK), 3);

    // The scissor rectangle is sent again after a reset.
    cache->SetScissorRect(rect);
    // The rectangle equals the one sent before the reset, so it would be skipped as unchanged if
    // the binding had not forgotten what it last sent.
    EXPECT_EQ(c.Count(kGLESSlot_glScissor), 1u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderStateGLESTest, NullStatesAreLoggedAndChangeNothing)
{
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    LogCapture log;
    const DeviceBlendState* blend = cache->GetCurrentBlendState();
    cache->SetBlendState(nullptr);
    cache->SetDepthState(nullptr);
    cache->SetStencilState(nullptr, 1);
    // Not an error, unlike the three above: null means the object last requested, which is already
    // applied, so there is nothing to send.
    cache->SetRasterState(nullptr);
    EXPECT_EQ(c.Total(), 0u);
    EXPECT_EQ(cache->GetCurrentBlendState(), blend);
    EXPECT_TRUE(log.Contains(LogType_Error, "SetBlendState"));
    EXPECT_TRUE(log.Contains(LogType_Error, "SetStencilState"));
}

TEST_F(RenderStateGLESTest, SRGBWriteIsSwitchedOnlyWhereTheCapabilitiesAllowIt)
{
    // Having the capability is not enough: the default options do not allow switching, so the
    // request below is neither sent nor reported back.
    GetGraphicsCaps().hasSRGBReadWrite = true;
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    cache->SetSRGBWrite(true);
    EXPECT_FALSE(cache->GetSRGBWrite());
    EXPECT_EQ(c.Count(kGLESSlot_glEnable), 0u);

    RenderStateOptionsGLES options;
    options.canSwitchSRGBWrite = true;
    options.srgbWriteFollowsTarget = true;
    MakeCache(options);
    api.SetFunctionTable(c.Table());
    // MakeCache ran with the counting table still installed, so the calls of its reset are dropped
    // here.
    c.Reset();
    cache->SetSRGBWrite(true);
    EXPECT_TRUE(cache->GetSRGBWrite());
    EXPECT_EQ(c.Count(kGLESSlot_glEnable), 1u);
    cache->SetLinearColorTargets(true);
    EXPECT_EQ(c.Count(kGLESSlot_glDisable), 1u) << "linear targets turn it off";
    // GetSRGBWrite reports what was asked for, not what GL currently has. The two differ while
    // linear targets are bound.
    EXPECT_TRUE(cache->GetSRGBWrite()) << "the request stays";
    cache->SetLinearColorTargets(true);
    EXPECT_EQ(c.Count(kGLESSlot_glDisable), 1u);
}
} // namespace
