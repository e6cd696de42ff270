/*
 * Runs passes through ApplyPass against a null device and checks what reached it, so each test
 * builds a pass, calls it and compares device state, call log and returned vertex mask. Calls go
 * through a recording device, which logs them, to an inner device, which keeps the last pointers
 * it was given. Fake GPU programs stand in for a back end, and whether they can run is decided by
 * their code text or by one global switch. The base fixture installs devices, capabilities,
 * factories and services and puts them back in teardown; the grab-pass and warm-up fixtures add to
 * it and therefore run its setup first and its teardown last.
 */
#include "Runtime/Shaders/ShaderLabPassApply.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/GrabPasses.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderLabProgram.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Shaders/ShaderParameterPacking.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace ShaderLab;

namespace
{
// The fake back end's programs: code starting with "bad" cannot run, and
// while everything is refused no program can.
bool s_PassApplyRefuseAll = false;
// Counts every program the factory makes, refused ones included. SetUp zeroes it, and a test that
// wants the count of a single call takes the difference around that call.
int s_PassApplyCreated = 0;

// Support is worked out at each query, not fixed at creation, so setting the global switch also
// makes programs that already exist unsupported.
class PassApplyFakeProgram : public GpuProgram
{
public:
    bool IsSupported() const override { return !s_PassApplyRefuseAll && GpuProgram::IsSupported(); }
};

// Matches the factory signature the device layer calls. Type, requirements and create info are
// ignored; only the code text decides what kind of program comes out.
GpuProgram* PassApplyFakeFactory(int, const uint8_t* code, size_t codeSize, GpuProgramCreateInfo&)
{
    // Counted before the text is looked at, so a program that turns out unable to run still counts
    // as an attempt.
    ++s_PassApplyCreated;
    // The code bytes carry no terminator, because PassApplyVariant passes strlen as the size, so
    // the string has to be built with an explicit length.
    const std::string text(reinterpret_cast<const char*>(code), codeSize);
    GpuProgram* program = new PassApplyFakeProgram();
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test: "bad-vs-fancy" gives 0 and is refused, "vs-plain" gives npos and is not.
    if (text.rfind("bad", 0) == 0)
        program->m_NotSupported = 1;
    return program;
}

// A null device that reports an OpenGL ES renderer (so that support
// matters) and keeps the programs it was last given.
class PassApplyInnerDevice : public GfxDeviceNull
{
public:
    PassApplyInnerDevice() { m_Renderer = kGfxRendererOpenGLES3x; }
    // The dynamic buffer of the OpenGL ES device (over this device's
    // buffers), whose chunks may be drawn more than once a frame.
    DynamicVBO* CreateDynamicVBO() override { return CreateGenericDynamicVBO(*this); }
    // Keeps the pointers of the last binding so that tests can compare them by identity once
    // ApplyPass has returned.
    void SetShadersMainThread(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParameters* const parameters[kShaderTypeCount],
                              const ShaderPropertySheet* local, const ShaderPropertySheet* global) override
    {
        // The arrays belong to the caller and may be gone after the call, so their elements are
        // copied. What the elements point to stays owned by the pass and its variants.
        for (int i = 0; i < kShaderTypeCount; ++i)
        {
            boundPrograms[i] = programs[i];
            boundParameters[i] = parameters[i];
        }
        boundLocal = local;
        boundGlobal = global;
        // The base class still gets the call, so the null device's own bookkeeping for a binding
        // is not bypassed by the recording above.
        GfxDeviceNull::SetShadersMainThread(programs, parameters, local, global);
    }
    // The four state setters only store the pointer and never look inside it. That is what lets
    // the override test pass made-up addresses as states.
    void SetBlendState(const DeviceBlendState* state) override { lastBlend = state; }
    void SetDepthState(const DeviceDepthState* state) override { lastDepth = state; }
    void SetRasterState(const DeviceRasterState* state) override { lastRaster = state; }
    void SetStencilState(const DeviceStencilState* state, int ref) override
    {
        lastStencil = state;
        lastStencilRef = ref;
    }
    const DeviceBlendState* lastBlend = nullptr;
    const DeviceDepthState* lastDepth = nullptr;
    const DeviceRasterState* lastRaster = nullptr;
    const DeviceStencilState* lastStencil = nullptr;
    // Starts outside 0..255, the range a pass's reference is clamped to, so a reference that was
    // never set cannot be taken for a real one.
    int lastStencilRef = -1;
    GpuProgram* boundPrograms[kShaderTypeCount] = {};
    const GpuProgramParameters* boundParameters[kShaderTypeCount] = {};
    const ShaderPropertySheet* boundLocal = nullptr;
    const ShaderPropertySheet* boundGlobal = nullptr;
};

// Makes one variant of program type 4, the type that SetUp lists as the device's only one. The
// caller owns the result until it is added to a Program; the packing test never does that and
// deletes its variants itself.
SubProgram* PassApplyVariant(const ShaderKeywordSet& keywords, const char* code, uint32_t channels = 0)
{
    SubProgram* sub = new SubProgram("PassApplyShader", 4, reinterpret_cast<const uint8_t*>(code), std::strlen(code),
                                     nullptr, keywords);
    sub->SetVertexInputMask(channels);
    // Finalized here with no parameters at all. A test that adds parameters afterwards has to
    // finalize again before the layout is used.
    sub->GetParameters().Finalize();
    return sub;
}

// Builds a keyword set from explicit indices; an index given twice has the same effect as once.
ShaderKeywordSet PassApplyKeywords(std::initializer_list<int> indices)
{
    ShaderKeywordSet set;
    for (int index : indices)
        set.Enable(index);
    return set;
}

// Enables indices 0 to count - 1, so 3 gives {0, 1, 2} and 0 gives the empty set. It pairs with a
// list of variants in which variant k needs keyword k.
ShaderKeywordSet PassApplyKeywordRangeForTest(size_t count)
{
    ShaderKeywordSet set;
    for (size_t i = 0; i < count; ++i)
        set.Enable(int(i));
    return set;
}

// One variant to build: the keywords it is for, its code text and its vertex input mask. The text
// is only borrowed, so callers pass string literals.
struct PassApplyVariantSpec
{
    ShaderKeywordSet keywords;
    const char* code;
    uint32_t channels;
};

// Variants keep the order of the list, so GetSubProgram(i) is the i-th spec for as long as none
// has been removed.
Program* PassApplyProgram(int stage, const std::vector<PassApplyVariantSpec>& variants)
{
    Program* program = NewProgram(stage, 1, variants.size());
    for (const PassApplyVariantSpec& v : variants)
        program->AddSubProgram(PassApplyVariant(v.keywords, v.code, v.channels));
    return program;
}

// The error shader's runtime form is built from a serialized pass whose
// stages this creator fills with one variant each.
Program* PassApplyErrorProgram(const SerializedProgram&, int stage, int32_t, GpuProgramNameList*, const Shader*)
{
    // The mask 0x5 is used by no other variant in these tests, so an ApplyPass result of 0x5 shows
    // that the error shader was drawn. The warm-up shaders are built by this creator too, as it
    // ignores the serialized program it is given.
    return PassApplyProgram(stage, {{ShaderKeywordSet(), stage == 1 ? "error-vs" : "error-fs", 0x5}});
}

// Read by the finder below at call time. Null until InstallErrorShader runs and null again after
// teardown, which is how a test gets a missing error shader.
Shader* s_PassApplyErrorShader = nullptr;
// Answers for one built-in name only; any other request gets null.
Shader* PassApplyFindBuiltin(const char* name)
{
    return std::string(name) == "Internal-ErrorShader.shader" ? s_PassApplyErrorShader : nullptr;
}

// Turns a property name into the index by which sheets, state values and grab passes refer to it.
int32_t PassApplyProperty(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property.index;
}

// Owns all that a test makes: passes and objects are registered when created and given up in
// TearDown, so a test that stops at a failed assertion leaves nothing behind in those lists.
class ShaderLabPassApply : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once per suite, and the derived fixtures inherit it, so ShaderLab may already be
        // initialized by an earlier suite; the check below keeps it from being done twice.
        StartEngineClassesForTests();
        if (!IsShaderLabInitialized())
            InitializeShaderLab();
    }
    void SetUp() override
    {
        // Starts from the default program services, because MakeRuntimeShader replaces the creator
        // in them. TearDown installs the defaults again for the same reason.
        InstallProgramServices();
        // A full copy taken before the first change. The capabilities are global to the process,
        // and TearDown writes this copy back.
        m_SavedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        // Type 4 is the type PassApplyVariant gives its variants. With any other value here the
        // variants would not be of a type the device lists.
        caps.gpuProgramTypes[0] = 4;
        caps.gpuProgramTypeCount = 1;
        caps.activeTier = 1;
        caps.supportedShaderRequirements = 0x3;
        // Engine code talks to the recording device, which passes calls on to the inner one. The
        // real device is the inner one itself, so a call made straight to it does not show in the
        // log.
        SetRealGfxDevice(&m_Inner);
        SetGfxDevice(&m_Device);
        SetGpuProgramFactories(&PassApplyFakeFactory, nullptr);
        s_PassApplyRefuseAll = false;
        s_PassApplyCreated = 0;
        std::vector<int32_t> a, b;
        // Taking the lists empties them. The results are thrown away so that shaders reported by
        // an earlier test cannot appear in this one's checks.
        TakeShaderErrorLists(a, b);
        // With the switch on, the stencil state and its reference go to the device together; with
        // it off, only the reference does. Tests that want the other behaviour change the flag
        // themselves.
        m_Context.stencilSwitch = true;
        m_Context.jobifiedRendering = false;
    }
    // The order matters: passes, the shared default form and the shader objects go first, while
    // the devices and services they may need to free their programs are still installed.
    void TearDown() override
    {
        for (Pass* pass : m_Passes)
            pass->Release();
        // The default form is the one the error shader's object supplied, so it is given up before
        // that object is destroyed below.
        Shader::DeleteDefaultParsedShader();
        Shader::SetBuiltinShaderFinder(nullptr);
        for (Object* object : m_Created)
            DestroySingleObject(object);
        // Its object has just been destroyed, so the pointer must not survive into the next test.
        s_PassApplyErrorShader = nullptr;
        SetGpuProgramFactories(nullptr, nullptr);
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        InstallProgramServices();
    }

    // A normal pass with a vertex and a fragment program and its first
    // device-state entry (key 0, as the pass builder makes it).
    Pass* MakePass(const std::vector<PassApplyVariantSpec>& vertex, const std::vector<PassApplyVariantSpec>& fragment)
    {
        // Registered at once in m_Passes, which holds the reference that TearDown releases; tests
        // never release a pass themselves.
        Pass* pass = new Pass(kPassKindNormal);
        m_Passes.push_back(pass);
        // Slot 1 is the vertex stage and slot 2 the fragment stage; the tests use the same numbers
        // as indices into the array of chosen variants.
        pass->state.SetProgram(1, PassApplyProgram(1, vertex));
        pass->state.SetProgram(2, PassApplyProgram(2, fragment));
        // Key 0 becomes the first entry, the one ApplyPass falls back to when it is given a key it
        // does not find.
        pass->state.EnsureDeviceStates(0, nullptr, nullptr);
        return pass;
    }
    // The smallest pass that can draw: one keyword-free variant per stage. Only the vertex variant
    // has an input mask, so ApplyPass answers 0x9 for it.
    Pass* MakeSimplePass()
    {
        return MakePass({{ShaderKeywordSet(), "vs", 0x9}}, {{ShaderKeywordSet(), "fs", 0}});
    }
    // Produces a shader object without loading an asset. TearDown destroys it, so a test may keep
    // the pointer until its end but must not delete it.
    Shader* MakeShaderObject(const char* name)
    {
        Shader* shader = static_cast<Shader*>(
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Created.push_back(shader);
        shader->GetParsedForm()->m_Name = name;
        shader->SetShaderIsBaked(true);
        return shader;
    }
    // A serialized pass of one vertex and one fragment variant (made by the
    // fake program creator).
    static SerializedPass MakeSerializedPass()
    {
        // Every state value that is set here is a constant with no property behind it, so the
        // device states of such a pass do not depend on any material.
        SerializedPass pass;
        pass.m_Type = kPassTypeNormal;
        pass.m_State.zClip.val = 1.0f;
        pass.m_State.stencilReadMask.val = pass.m_State.stencilWriteMask.val = 255.0f;
        pass.m_State.stencilOp.comp.val = pass.m_State.stencilOpFront.comp.val =
            pass.m_State.stencilOpBack.comp.val = 8.0f;
        // The mask has to name the same two slots that are filled below, as it is what says which
        // stages the pass has.
        pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
        // A single default entry marks the stage as having a variant. Its contents do not matter,
        // because the installed creator makes the real variant without reading it.
        pass.m_Programs[kProgramSlotVertex].m_SubPrograms.resize(1);
        pass.m_Programs[kProgramSlotFragment].m_SubPrograms.resize(1);
        return pass;
    }
    // A shader whose runtime form is built from subShaders sub-shaders of
    // passesEach passes each.
    Shader* MakeRuntimeShader(const char* name, int subShaders, int passesEach)
    {
        // Only the serialized form is filled in here. The runtime form is built when it is first
        // asked for, so the creator installed at the end must still be in place then.
        SerializedShader serialized;
        for (int s = 0; s < subShaders; ++s)
        {
            SerializedSubShader sub;
            for (int p = 0; p < passesEach; ++p)
                sub.m_Passes.push_back(MakeSerializedPass());
            serialized.m_SubShaders.push_back(sub);
        }
        Shader* shader = MakeShaderObject(name);
        *shader->GetParsedForm() = serialized;
        // The assignment above replaced the whole form, including the name MakeShaderObject had
        // set, so the name is written a second time.
        shader->GetParsedForm()->m_Name = name;
        // Starts from a copy of the current services, so that only the creator changes and the
        // other entries keep working.
        ProgramServices services = GetProgramServices();
        services.create = &PassApplyErrorProgram;
        SetProgramServices(&services);
        return shader;
    }
    // The built-in error shader, one pass of one variant per stage.
    void InstallErrorShader()
    {
        // Call this before anything is refused or broken. A failed ASSERT leaves only this helper,
        // not the test that called it.
        Shader* shader = MakeRuntimeShader("Hidden/InternalErrorShader", 1, 1);
        // Set before the finder is installed, because the finder reads this pointer and would
        // otherwise answer null.
        s_PassApplyErrorShader = shader;
        Shader::SetBuiltinShaderFinder(&PassApplyFindBuiltin);
        ASSERT_NE(Shader::GetErrorShader(), nullptr);
        // Its form becomes the shared default form.
        ASSERT_NE(shader->GetShaderLabShader(), nullptr);
        ASSERT_EQ(shader->GetShaderLabShader(), Shader::GetDefaultParsedShader());
    }
    // The single variant of a stage in the error shader's first pass, to compare with what
    // ApplyPass chose. Valid only after InstallErrorShader, as nothing on the way is checked for
    // null.
    const SubProgram* ErrorVariant(int stage)
    {
        return Shader::GetErrorShader()->GetShaderLabShader()->GetActiveSubShader()->GetPass(0)->state.GetProgram(
            stage)->GetSubProgram(0);
    }
    std::vector<std::string> Log() { return m_Device.GetLog(); }

    PassApplyInnerDevice m_Inner;
    // Holds a reference to m_Inner, so m_Inner has to be declared first: members are built in
    // order of declaration and destroyed in reverse.
    GfxDeviceRecording m_Device{m_Inner};
    GlobalShaderState m_Context{kMemShader};
    std::vector<Pass*> m_Passes;
    std::vector<Object*> m_Created;
    GraphicsCaps m_SavedCaps;
};
} // namespace

// Covers the plain path in full: chosen variants, bound programs, exact order of device calls, the
// stencil reference on its own, and the built-in values being marked as used.
TEST_F(ShaderLabPassApply, NormalPassBindsProgramsThenTheFourStatesInOrder)
{
    Pass* pass = MakeSimplePass();
    SubProgram* out[6];
    // Filled with a non-null value, so that a null found afterwards must have been written by
    // ApplyPass and was not simply there before.
    std::fill(std::begin(out), std::end(out), reinterpret_cast<SubProgram*>(1));
    m_Device.ClearLog();
    const int mask = pass->ApplyPass(0, nullptr, m_Context, nullptr, nullptr, out, nullptr);
    // The result is the input mask of the chosen vertex variant, which tells the caller the vertex
    // channels to supply.
    EXPECT_EQ(mask, 0x9);
    EXPECT_EQ(out[0], nullptr);
    EXPECT_EQ(out[1], pass->state.GetProgram(1)->GetSubProgram(0));
    EXPECT_EQ(out[2], pass->state.GetProgram(2)->GetSubProgram(0));
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(out[i], nullptr);
    EXPECT_EQ(m_Inner.boundPrograms[kShaderVertex], out[1]->GetGpuProgram());
    EXPECT_EQ(m_Inner.boundPrograms[kShaderFragment], out[2]->GetGpuProgram());
    EXPECT_EQ(m_Inner.boundParameters[kShaderVertex], &out[1]->GetParameters());
    // No material was given, so the local sheet stays null and every value has to come from the
    // context's global sheet.
    EXPECT_EQ(m_Inner.boundLocal, nullptr);
    EXPECT_EQ(m_Inner.boundGlobal, &m_Context.GetProperties());

    const std::vector<std::string> log = Log();
    // Six calls exactly: the pass count, the programs and four states. An extra or repeated state
    // call fails here before the order is looked at.
    ASSERT_EQ(log.size(), 6u) << m_Device.GetLogText();
    EXPECT_EQ(log[0], "CountSetPassCall()");
    EXPECT_EQ(log[1].rfind("SetShadersMainThread(", 0), 0u);
    EXPECT_EQ(log[2].rfind("SetBlendState(", 0), 0u);
    EXPECT_EQ(log[3].rfind("SetDepthState(", 0), 0u);
    EXPECT_EQ(log[4].rfind("SetRasterState(", 0), 0u);
    EXPECT_EQ(log[5].rfind("SetStencilState(", 0), 0u);
    // The reference is the last argument in the logged line, so this text means a reference of 0.
    EXPECT_NE(log[5].find(", 0)"), std::string::npos) << log[5];

    // Without the stencil switch only the reference reaches the device.
    m_Context.stencilSwitch = false;
    // The second argument is the property that drives the value; -1 means none, so the reference
    // is the constant 3 whatever the material holds.
    pass->state.stencilRef = ShaderStateValue(3.0f, -1);
    m_Device.ClearLog();
    pass->ApplyPass(0, nullptr, m_Context, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(Log().size(), 6u);
    EXPECT_EQ(Log()[5], "SetCurrentStencilRef(3)");
    EXPECT_EQ(m_Device.GetCurrentStencilRef(), 3);

    // The pending built-in values are taken as bound. (Checked on the inner
    // device itself: the recording device's own copy follows the inner one.)
    SetGfxDevice(&m_Inner);
    Matrix4x4f world;
    m_Inner.SetWorldMatrix(world.SetIdentity());
    // Checks that setting the matrix really left built-in values pending; without this the check
    // after ApplyPass would prove nothing.
    ASSERT_TRUE(m_Inner.AreBuiltinsDirty());
    pass->ApplyPass(0, nullptr, m_Context, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(m_Inner.AreBuiltinsDirty());
    // The log is read from the recording device, so it is made current again before teardown.
    SetGfxDevice(&m_Device);
}

// Both kinds return before any program or state is chosen. They still count as a set-pass call,
// answer -1 because there is no vertex mask, and clear the output array.
TEST_F(ShaderLabPassApply, GrabAndUsePassesCountButBindNothing)
{
    for (int kind : {kPassKindGrab, kPassKindUse})
    {
        Pass* pass = new Pass(kind);
        m_Passes.push_back(pass);
        SubProgram* out[6];
        std::fill(std::begin(out), std::end(out), reinterpret_cast<SubProgram*>(1));
        m_Device.ClearLog();
        // The statistics run on across passes, so the counter is compared with its value just
        // before the call and not with a fixed number.
        const int before = m_Device.GetFrameStatsRecord().GetDrawStats().setPassCalls;
        EXPECT_EQ(pass->ApplyPass(0, nullptr, m_Context, nullptr, nullptr, out, nullptr), -1);
        EXPECT_EQ(m_Device.GetLog(), std::vector<std::string>{"CountSetPassCall()"}) << kind;
        EXPECT_EQ(m_Device.GetFrameStatsRecord().GetDrawStats().setPassCalls, before + 1);
        // A caller that reads the array after a result of -1 must find nulls and no variants left
        // over from an earlier draw.
        for (SubProgram* p : out)
            EXPECT_EQ(p, nullptr);
    }
}

// The cache entry of the key is bound, the first entry for an unknown key,
// and states reading undeclared properties are made per call.
TEST_F(ShaderLabPassApply, StateKeySelectsTheCachedStatesAndFallsBackToTheFirst)
{
    Pass* pass = MakeSimplePass();
    const int32_t zWrite = PassApplyProperty("_PassApplyZWrite");
    // Depth writing now follows the property, with 0 as the value when no sheet sets it. Two
    // sheets can therefore lead to two different depth states.
    pass->state.zWrite = ShaderStateValue(0.0f, zWrite);
    // The entry that MakePass made predates the change above and would still describe the old
    // value, so the list is rebuilt from nothing.
    pass->state.deviceStates.clear();
    ShaderPropertySheet* on = NewSharedObject<ShaderPropertySheet>(kMemShader);
    on->SetFloat(zWrite, 0, 1.0f);
    // The answer is true when an entry was added and false when the key was there already. Key 0
    // gets depth writing 0 from the default, key 7 gets 1 from the sheet.
    ASSERT_TRUE(pass->state.EnsureDeviceStates(0, nullptr, nullptr));
    ASSERT_TRUE(pass->state.EnsureDeviceStates(7, on, nullptr));
    EXPECT_FALSE(pass->state.EnsureDeviceStates(7, on, nullptr));
    ASSERT_EQ(pass->state.deviceStates.size(), 2u);
    // If both entries held the same depth state, the cases below could not tell which entry had
    // been bound.
    ASSERT_NE(pass->state.deviceStates[0].depthState, pass->state.deviceStates[1].depthState);

    struct Case
    {
        uint32_t key;
        size_t entry;
    } cases[] = {{7, 1}, {0, 0}, {12345, 0}};
    for (const Case& c : cases)
    {
        // Cleared before each call, so that a pass which binds no depth state cannot succeed with
        // the pointer left by the previous case.
        m_Inner.lastDepth = nullptr;
        pass->ApplyPass(c.key, nullptr, m_Context, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(m_Inner.lastDepth, pass->state.deviceStates[c.entry].depthState) << c.key;
    }

    // Per call: the values of this call, whatever the key.
    pass->state.perCallStates = true;
    // Key 0 would select the first entry, but the sheet sets the property to 1. The depth state
    // expected is therefore that of entry 1, which also relies on the device giving the same
    // object for the same description.
    pass->ApplyPass(0, on, m_Context, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(m_Inner.lastDepth, pass->state.deviceStates[1].depthState);
    on->Release();
}

// Each override bit replaces one state; bit 8 also the reference, even one
// a property drives. The property's value is clamped to 0..255, NaN to 0.
TEST_F(ShaderLabPassApply, OverrideBitsAndStencilReference)
{
    Pass* pass = MakeSimplePass();
    const int32_t refId = PassApplyProperty("_PassApplyStencilRef");
    pass->state.stencilRef = ShaderStateValue(0.0f, refId);
    // A reference into the pass's own list, valid because nothing in this test adds an entry while
    // it is in use.
    const DeviceStateSet& own = pass->state.deviceStates[0];
    RenderStateOverride override;
    // Four different made-up addresses, so that a state put in the wrong slot shows up. They are
    // only stored and compared, never dereferenced.
    override.blend = reinterpret_cast<DeviceBlendState*>(0x10);
    override.raster = reinterpret_cast<DeviceRasterState*>(0x20);
    override.depth = reinterpret_cast<DeviceDepthState*>(0x40);
    override.stencil = reinterpret_cast<DeviceStencilState*>(0x80);
    override.stencilRef = 99;
    ShaderPropertySheet* material = NewSharedObject<ShaderPropertySheet>(kMemShader);
    // Truncates to 17, while rounding would give 18, and both differ from the override's 99.
    material->SetFloat(refId, 0, 17.9f);

    // No bit, each bit alone, and all four together (1 + 2 + 4 + 8 = 15). The single bits show
    // that replacing one state leaves the other three as the pass's own.
    for (uint32_t mask : {0u, 1u, 2u, 4u, 8u, 15u})
    {
        override.mask = mask;
        pass->ApplyPass(0, material, m_Context, nullptr, nullptr, nullptr, &override);
        EXPECT_EQ(m_Inner.lastBlend, mask & 1 ? override.blend : own.blendState) << mask;
        EXPECT_EQ(m_Inner.lastRaster, mask & 2 ? override.raster : own.rasterState) << mask;
        EXPECT_EQ(m_Inner.lastDepth, mask & 4 ? override.depth : own.depthState) << mask;
        EXPECT_EQ(m_Inner.lastStencil, mask & 8 ? override.stencil : own.stencilState) << mask;
        // With bit 8 set the override's 99 wins over the property; without it the property's 17 is
        // used, even though the override still carries its reference.
        EXPECT_EQ(m_Inner.lastStencilRef, mask & 8 ? 99 : 17) << mask;
    }

    // Each row tests one edge: below 0, above 255, not a number, too large for an int (so the
    // clamp must come before the conversion), and a fraction just under 255, which is cut to 254
    // and not rounded up.
    const struct
    {
        float value;
        int reference;
    } refs[] = {{-5.0f, 0},
                {300.0f, 255},
                {std::numeric_limits<float>::quiet_NaN(), 0},
                {3.0e10f, 255},
                {254.99f, 254}};
    for (const auto& r : refs)
    {
        material->SetFloat(refId, 0, r.value);
        pass->ApplyPass(0, material, m_Context, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(m_Inner.lastStencilRef, r.reference) << r.value;
    }
    material->Release();
}

// A variant whose GPU program cannot run is never drawn: the next best one
// is, and the unsupported one is removed from the program.
TEST_F(ShaderLabPassApply, UnsupportedVariantGivesWayToTheNextBest)
{
    // Keyword 4 picks the second vertex variant, whose code starts with "bad". Its mask 0x3
    // differs from the plain one's 0x1, so the result alone tells which was used.
    const ShaderKeywordSet fancy = PassApplyKeywords({4});
    Pass* pass = MakePass({{ShaderKeywordSet(), "vs-plain", 0x1}, {fancy, "bad-vs-fancy", 0x3}},
                          {{ShaderKeywordSet(), "fs", 0}});
    Shader* shader = MakeShaderObject("PassApply/Fancy");
    // Keyword 9 belongs to no variant, so the choice has to be a best match and not an exact one.
    m_Context.keywords = PassApplyKeywords({4, 9});
    SubProgram* out[6];
    EXPECT_EQ(pass->ApplyPass(0, nullptr, m_Context, shader, nullptr, out, nullptr), 0x1);
    EXPECT_EQ(out[1]->GetVertexInputMask(), 0x1u);
    // One of the two vertex variants is gone from the program for good, so later draws do not try
    // it again.
    EXPECT_EQ(pass->state.GetProgram(1)->GetSubProgramCount(), 1);
    // A usable variant was found in the end, so the shader goes into neither list although a
    // variant was removed.
    EXPECT_TRUE(GetShadersUsingErrorShader().empty());
    EXPECT_TRUE(GetShadersWithRemovedVariants().empty());
}

// When nothing can run, the error shader's first pass is drawn after at most
// ten restarts, and the shader is listed for clean-up: in the removed-variants
// list when variants were removed, else in the error-shader list.
TEST_F(ShaderLabPassApply, NothingSupportedDrawsTheErrorShader)
{
    InstallErrorShader();
    std::vector<PassApplyVariantSpec> many;
    // Variant k needs only keyword k, and with all of those keywords enabled each variant is a
    // possible match that has to be tried and refused.
    for (int k = 0; k < 12; ++k)
        many.push_back({PassApplyKeywords({k}), "vs", 0x1});
    // One case runs out of variants before the restart limit of ten, the other has more variants
    // than restarts allowed.
    struct Case
    {
        size_t variants;
    } cases[] = {{3}, {12}};
    for (const Case& c : cases)
    {
        // The previous case left the switch on, so it is turned off while the next pass and shader
        // are made.
        s_PassApplyRefuseAll = false;
        Pass* pass = MakePass(std::vector<PassApplyVariantSpec>(many.begin(), many.begin() + long(c.variants)),
                              {{ShaderKeywordSet(), "fs", 0}});
        Shader* shader = MakeShaderObject("PassApply/Broken");
        s_PassApplyRefuseAll = true;
        std::vector<int32_t> usingError, removed;
        // Empties both lists, so that the exact comparison below sees only what this case reports.
        TakeShaderErrorLists(usingError, removed);
        m_Context.keywords = PassApplyKeywordRangeForTest(c.variants);
        SubProgram* out[6];
        const int created = s_PassApplyCreated;
        // The error shader's programs are refused by the switch as well, yet its variants are the
        // ones chosen: the fallback is not held to the support check, or there would be nothing
        // left to draw.
        EXPECT_EQ(pass->ApplyPass(0, nullptr, m_Context, shader, nullptr, out, nullptr), 0x5) << c.variants;
        EXPECT_EQ(out[1], ErrorVariant(1));
        EXPECT_EQ(out[2], ErrorVariant(2));
        EXPECT_EQ(m_Inner.boundPrograms[kShaderVertex], ErrorVariant(1)->GetGpuProgram());
        // Each restart tries one more variant, never more than ten.
        EXPECT_LE(s_PassApplyCreated - created, 10 + 1) << c.variants;
        TakeShaderErrorLists(usingError, removed);
        EXPECT_TRUE(usingError.empty());
        EXPECT_EQ(removed, std::vector<int32_t>{int32_t(shader->GetInstanceID())}) << c.variants;
    }

    // A linked-program device: a fragment variant without its vertex stage
    // counts as broken; no variant was removed, so the error-shader list.
    s_PassApplyRefuseAll = false;
    // Built by hand because MakePass always sets both stages, and this case needs the vertex stage
    // to be absent.
    Pass* pass = new Pass(kPassKindNormal);
    m_Passes.push_back(pass);
    pass->state.SetProgram(2, PassApplyProgram(2, {{ShaderKeywordSet(), "fs", 0}}));
    pass->state.EnsureDeviceStates(0, nullptr, nullptr);
    // The GPU program is created ahead of the draw, so that its kind can be changed before
    // ApplyPass looks at it.
    pass->state.GetProgram(2)->GetSubProgram(0)->EnsureGpuProgram()->m_ImplementationKind = 6;
    Shader* shader = MakeShaderObject("PassApply/FragmentOnly");
    m_Context.keywords = ShaderKeywordSet();
    EXPECT_EQ(pass->ApplyPass(0, nullptr, m_Context, shader, nullptr, nullptr, nullptr), 0x5);
    // The lists were emptied after the last case, so this shader has to be the only one here.
    EXPECT_EQ(GetShadersUsingErrorShader(), std::vector<int32_t>{int32_t(shader->GetInstanceID())});
}

// With jobified rendering variants are only marked, with a warning on each
// call; without the error shader nothing is bound, -1 is answered and the
// error is logged once.
TEST_F(ShaderLabPassApply, JobifiedRenderingOnlyMarksAndAMissingErrorShaderBindsNothing)
{
    const ShaderKeywordSet fancy = PassApplyKeywords({4});
    Pass* pass = MakePass({{ShaderKeywordSet(), "vs-plain", 0x1}, {fancy, "bad-vs-fancy", 0x3}},
                          {{ShaderKeywordSet(), "fs", 0}});
    m_Context.jobifiedRendering = true;
    // Only the refused variant matches exactly; the plain one is what remains once it has been
    // marked.
    m_Context.keywords = fancy;
    const char* warning =
        "ShaderProgram is unsupported, but because jobified rendering is enabled the ShaderProgram can not be removed.";
    {
        // Has a scope of its own, so that this capture ends before the second one further down
        // begins and the two do not count each other's messages.
        LogCapture log;
        EXPECT_EQ(pass->ApplyPass(0, nullptr, m_Context, nullptr, nullptr, nullptr, nullptr), 0x1);
        EXPECT_EQ(log.Count(LogType_Warning, warning), 1u);
        // Still two variants: the bad one is skipped from now on but not deleted.
        EXPECT_EQ(pass->state.GetProgram(1)->GetSubProgramCount(), 2);
        // Marked: the next call goes straight to the plain variant.
        EXPECT_EQ(pass->ApplyPass(0, nullptr, m_Context, nullptr, nullptr, nullptr, nullptr), 0x1);
        EXPECT_EQ(log.Count(LogType_Warning, warning), 1u);
        EXPECT_EQ(pass->state.GetProgram(1)->GetSubProgramCount(), 2);
        // The warning is not a once-only line: another pass meeting its own
        // unsupported variant warns again.
        Pass* other = MakePass({{ShaderKeywordSet(), "vs-plain", 0x1}, {fancy, "bad-vs-other", 0x3}},
                               {{ShaderKeywordSet(), "fs", 0}});
        EXPECT_EQ(other->ApplyPass(0, nullptr, m_Context, nullptr, nullptr, nullptr, nullptr), 0x1);
        EXPECT_EQ(log.Count(LogType_Warning, warning), 2u);
    }

    // Nothing runs and there is no error shader: the variants are removed
    // (through the device) and nothing is bound.
    m_Context.jobifiedRendering = false;
    // No error shader is installed in this test, so once this pass has lost its variants there is
    // nothing to fall back to.
    Pass* broken = MakePass({{ShaderKeywordSet(), "vs", 0x1}}, {{ShaderKeywordSet(), "fs", 0}});
    Shader* shader = MakeShaderObject("PassApply/NoFallback");
    s_PassApplyRefuseAll = true;
    m_Context.keywords = PassApplyKeywords({1});
    LogCapture log;
    SubProgram* out[6];
    std::fill(std::begin(out), std::end(out), reinterpret_cast<SubProgram*>(1));
    m_Device.ClearLog();
    EXPECT_EQ(broken->ApplyPass(0, nullptr, m_Context, shader, nullptr, out, nullptr), -1);
    for (SubProgram* p : out)
        EXPECT_EQ(p, nullptr);
    // A copy of the log taken now, because a second ApplyPass follows and would add to it.
    const std::vector<std::string> calls = Log();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "CountSetPassCall()");
    // The program and state calls all begin with "Set", so this covers them together: neither the
    // programs nor any of the four states were touched.
    for (const std::string& call : calls)
        EXPECT_NE(call.rfind("Set", 0), 0u) << call;
    EXPECT_EQ(broken->state.GetProgram(1)->GetSubProgramCount(), 0);
    // Later calls find no variant at all: still -1, and no second error.
    EXPECT_EQ(broken->ApplyPass(0, nullptr, m_Context, shader, nullptr, out, nullptr), -1);
    // The capture spans both calls, so a count of 1 shows that the second failure stayed silent.
    EXPECT_EQ(log.Count(LogType_Error,
                        "Shader 'PassApply/NoFallback' has no variant this device can draw and the error shader is "
                        "missing: nothing is drawn with it."),
              1u);
}

// Checks the key against a hash computed directly from the expected floats, which fixes the value
// order, the seed and the rule for which sheet wins.
TEST_F(ShaderLabPassApply, RenderStateKeyHashesThePropertyValues)
{
    const int32_t a = PassApplyProperty("_PassApplyKeyA"), b = PassApplyProperty("_PassApplyKeyB");
    ShaderPropertySheet* material = NewSharedObject<ShaderPropertySheet>(kMemShader);
    ShaderPropertySheet* global = NewSharedObject<ShaderPropertySheet>(kMemShader);
    // Property a is in both sheets and the material's 2.5 must win over 7. Property b is only in
    // the global sheet, so its -1 is used.
    material->SetFloat(a, 0, 2.5f);
    global->SetFloat(a, 0, 7.0f);
    global->SetFloat(b, 0, -1.0f);
    dynamic_array<int32_t> ids(kMemShader);
    // An empty list gives exactly 0 and not the hash of zero bytes, so it matches the key of a
    // pass's first entry.
    EXPECT_EQ(ComputeRenderStateKey(ids, material, global), 0u);
    ids.push_back(a);
    ids.push_back(b);
    const float expected[2] = {2.5f, -1.0f};
    EXPECT_EQ(ComputeRenderStateKey(ids, material, global), XXH32(expected, sizeof(expected), 0x8F37154Bu));
    // More values than the stack buffer holds.
    dynamic_array<int32_t> many(kMemShader);
    std::vector<float> values;
    for (int i = 0; i < 600; ++i)
    {
        // The same two properties repeat, and each occurrence adds its value again: 600 entries
        // give 2400 bytes to hash.
        many.push_back(i % 2 == 0 ? a : b);
        values.push_back(i % 2 == 0 ? 2.5f : -1.0f);
    }
    EXPECT_EQ(ComputeRenderStateKey(many, material, global),
              XXH32(values.data(), values.size() * sizeof(float), 0x8F37154Bu));
    material->Release();
    global->Release();
}

// Stages without a sub-program stay null and add nothing; the data pointers
// of earlier stages follow the buffer when a later stage makes it grow.
TEST_F(ShaderLabPassApply, ParameterPackingSurvivesBufferGrowth)
{
    const int32_t colour = PassApplyProperty("_PassApplyColour");
    ShaderPropertySheet* material = NewSharedObject<ShaderPropertySheet>(kMemShader);
    const float value[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    material->SetVector(colour, value);
    // Built without a Program, so this test owns both variants and deletes them at the end.
    SubProgram* small = PassApplyVariant(ShaderKeywordSet(), "vs");
    small->GetParameters().AddVectorParam("_PassApplyColour", 0, 1, 0, 4, -1, nullptr);
    small->GetParameters().Finalize();
    SubProgram* large = PassApplyVariant(ShaderKeywordSet(), "fs");
    // The same parameter as in the small variant, with 64 in place of 1, so that this stage's
    // block is the larger one.
    large->GetParameters().AddVectorParam("_PassApplyColour", 0, 64, 0, 4, -1, nullptr);
    large->GetParameters().Finalize();
    // The gap at index 2 checks that an empty stage between two used ones neither takes up space
    // nor shifts the later block.
    SubProgram* subs[6] = {nullptr, small, nullptr, large, nullptr, nullptr};

    // Each stage's values written alone at offset 0; the packed result has to hold the same bytes
    // one after the other.
    dynamic_array<uint8_t> expectSmall(kMemShader), expectLarge(kMemShader);
    small->GetParameters().WriteValues(material, nullptr, expectSmall, 0, nullptr, nullptr);
    large->GetParameters().WriteValues(material, nullptr, expectLarge, 0, nullptr, nullptr);
    // With empty blocks the comparisons below would succeed without comparing a byte.
    ASSERT_GT(expectSmall.size(), 0u);

    dynamic_array<uint8_t> buffer(kMemShader);
    // A byte already in the buffer shows that the values are appended: the first block has to
    // start at offset 1, not 0.
    buffer.push_back(0xAB);
    GpuProgram* programs[6];
    const GpuProgramParameters* layouts[6];
    const uint8_t* data[6];
    std::fill(std::begin(data), std::end(data), reinterpret_cast<const uint8_t*>(1));
    GraphicsHelper::SetShaders(buffer, programs, layouts, data, subs, material, nullptr);
    EXPECT_EQ(buffer.size(), 1 + expectSmall.size() + expectLarge.size());
    for (int i : {0, 2, 4, 5})
    {
        EXPECT_EQ(programs[i], nullptr);
        EXPECT_EQ(layouts[i], nullptr);
        EXPECT_EQ(data[i], nullptr);
    }
    EXPECT_EQ(layouts[1], &small->GetParameters());
    EXPECT_EQ(layouts[3], &large->GetParameters());
    // Compared with the buffer's address after the call. A pointer taken before the large block
    // made the buffer grow could refer to the old storage.
    EXPECT_EQ(data[1], buffer.data() + 1);
    EXPECT_EQ(data[3], buffer.data() + 1 + expectSmall.size());
    EXPECT_EQ(std::memcmp(data[1], expectSmall.data(), expectSmall.size()), 0);
    EXPECT_EQ(std::memcmp(data[3], expectLarge.data(), expectLarge.size()), 0);
    delete small;
    delete large;
    material->Release();
}

namespace
{
// A recording device that says it is a threadable device used directly, and
// keeps what SetShadersThreadable was given.
class PassApplyThreadableDevice : public GfxDeviceRecording
{
public:
    // The flag is what sends ApplyPass to SetShadersThreadable instead of SetShadersMainThread.
    explicit PassApplyThreadableDevice(GfxDevice& inner) : GfxDeviceRecording(inner) { m_IsThreadable = true; }
    // Only the pointers are kept, not the parameter bytes. The test reads them after ApplyPass has
    // returned, so it depends on the packed buffer outliving the call.
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParameters* const parameters[kShaderTypeCount],
                              const uint8_t* const parameterData[kShaderTypeCount]) override
    {
        for (int i = 0; i < kShaderTypeCount; ++i)
        {
            boundPrograms[i] = programs[i];
            boundLayouts[i] = parameters[i];
            boundData[i] = parameterData[i];
        }
        // Passed on so that the call also appears in the recording device's log.
        GfxDeviceRecording::SetShadersThreadable(programs, parameters, parameterData);
    }
    GpuProgram* boundPrograms[kShaderTypeCount] = {};
    const GpuProgramParameters* boundLayouts[kShaderTypeCount] = {};
    const uint8_t* boundData[kShaderTypeCount] = {};
};
} // namespace

// On a threadable device the values of every stage travel with the programs
// in one packed buffer; the fragment stage's block makes the buffer grow
// after the vertex stage's was written.
TEST_F(ShaderLabPassApply, ThreadableDeviceGetsPackedParameters)
{
    PassApplyThreadableDevice device(m_Inner);
    SetGfxDevice(&device);
    Pass* pass = MakeSimplePass();
    const int32_t colour = PassApplyProperty("_PassApplyPacked");
    const float value[4] = {5.0f, 6.0f, 7.0f, 8.0f};
    ShaderPropertySheet* material = NewSharedObject<ShaderPropertySheet>(kMemShader);
    material->SetVector(colour, value);
    SubProgram* vs = pass->state.GetProgram(1)->GetSubProgram(0);
    SubProgram* fs = pass->state.GetProgram(2)->GetSubProgram(0);
    // Parameters are added to variants that already belong to the pass, so each layout has to be
    // finalized again before the draw.
    vs->GetParameters().AddVectorParam("_PassApplyPacked", 0, 1, 0, 4, -1, nullptr);
    vs->GetParameters().Finalize();
    fs->GetParameters().AddVectorParam("_PassApplyPacked", 0, 200, 0, 4, -1, nullptr);
    fs->GetParameters().Finalize();
    dynamic_array<uint8_t> expectVs(kMemShader), expectFs(kMemShader);
    // Uses the same two sheets as ApplyPass, the material and the context's globals, so the bytes
    // can be compared directly.
    vs->GetParameters().WriteValues(material, &m_Context.GetProperties(), expectVs, 0, nullptr, nullptr);
    fs->GetParameters().WriteValues(material, &m_Context.GetProperties(), expectFs, 0, nullptr, nullptr);
    // Makes sure the fragment block is much larger than the vertex one; otherwise the buffer might
    // not have to grow between the two.
    ASSERT_GT(expectFs.size(), 4 * expectVs.size());

    device.ClearLog();
    EXPECT_EQ(pass->ApplyPass(0, material, m_Context, nullptr, nullptr, nullptr, nullptr), 0x9);
    const std::vector<std::string> log = device.GetLog();
    ASSERT_EQ(log.size(), 6u) << device.GetLogText();
    EXPECT_EQ(log[0], "CountSetPassCall()");
    EXPECT_EQ(log[1].rfind("SetShadersThreadable(", 0), 0u);
    EXPECT_EQ(log[2].rfind("SetBlendState(", 0), 0u);
    EXPECT_EQ(log[5].rfind("SetStencilState(", 0), 0u);
    EXPECT_EQ(m_Inner.boundPrograms[kShaderVertex], nullptr) << "the main-thread binding is not used";

    EXPECT_EQ(device.boundPrograms[kShaderVertex], vs->GetGpuProgram());
    EXPECT_EQ(device.boundPrograms[kShaderFragment], fs->GetGpuProgram());
    EXPECT_EQ(device.boundLayouts[kShaderVertex], &vs->GetParameters());
    EXPECT_EQ(device.boundLayouts[kShaderFragment], &fs->GetParameters());
    for (int i : {0, 3, 4, 5})
        EXPECT_EQ(device.boundData[i], nullptr) << i;
    // Both blocks lie one after the other in the final buffer.
    ASSERT_NE(device.boundData[kShaderVertex], nullptr);
    // The vertex block has no gap after it: the fragment block begins at the vertex pointer plus
    // the vertex block's size.
    EXPECT_EQ(device.boundData[kShaderFragment], device.boundData[kShaderVertex] + expectVs.size());
    EXPECT_EQ(std::memcmp(device.boundData[kShaderVertex], expectVs.data(), expectVs.size()), 0);
    EXPECT_EQ(std::memcmp(device.boundData[kShaderFragment], expectFs.data(), expectFs.size()), 0);
    // The local device ends with this test while teardown still needs a current one, so the
    // fixture's device is put back first.
    SetGfxDevice(&m_Device);
    material->Release();
}

// The pass hash covers the state's identity, the keywords and each stage
// variant's current values, in stage order.
TEST_F(ShaderLabPassApply, PassParameterHashCoversIdentityKeywordsAndValues)
{
    const ShaderKeywordSet lit = PassApplyKeywords({3});
    Pass* pass = MakePass({{ShaderKeywordSet(), "vs", 0x1}, {lit, "vs-lit", 0x1}}, {{ShaderKeywordSet(), "fs", 0}});
    const int32_t tint = PassApplyProperty("_PassApplyHashTint");
    // Both vertex variants get the parameter, so the tint is part of the hash whichever of them
    // the keywords select.
    for (int v = 0; v < 2; ++v)
    {
        pass->state.GetProgram(1)->GetSubProgram(v)->GetParameters().AddVectorParam("_PassApplyHashTint", 0, 1, 0, 4,
                                                                                     -1, nullptr);
        pass->state.GetProgram(1)->GetSubProgram(v)->GetParameters().Finalize();
    }
    ShaderPropertySheet* material = NewSharedObject<ShaderPropertySheet>(kMemShader);
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    material->SetVector(tint, red);

    // Rebuilds the hashed bytes by hand. Everything is captured by reference, so each call reads
    // the material as it is at that moment.
    auto expected = [&](const ShaderKeywordSet& keywords, int vertexVariant) {
        // 40 bytes come first: 8 for the identity and 32 for the keyword words. The values of the
        // vertex stage and then the fragment stage follow.
        std::vector<uint8_t> bytes(40);
        // The identity is the state's address, so a hash means something only within this run and
        // for as long as the state lives.
        const uint64_t identity = uint64_t(reinterpret_cast<uintptr_t>(&pass->state));
        std::memcpy(bytes.data(), &identity, 8);
        std::memcpy(bytes.data() + 8, keywords.words, 32);
        const SubProgram* stages[2] = {pass->state.GetProgram(1)->GetSubProgram(vertexVariant),
                                       pass->state.GetProgram(2)->GetSubProgram(0)};
        for (const SubProgram* sub : stages)
        {
            dynamic_array<uint8_t> values(kMemShader);
            sub->GetParameters().WriteValues(material, &m_Context.GetProperties(), values, 0, nullptr, nullptr);
            bytes.insert(bytes.end(), values.begin(), values.end());
        }
        return XXH32(bytes.data(), bytes.size(), 0x8F37154Bu);
    };

    const uint32_t plain = ComputePassParameterHash(pass->state, ShaderKeywordSet(), material, m_Context);
    EXPECT_EQ(plain, expected(ShaderKeywordSet(), 0));
    const uint32_t withLit = ComputePassParameterHash(pass->state, lit, material, m_Context);
    // Keyword 3 selects vertex variant 1, so both the keyword bytes and the chosen variant differ
    // from the plain case.
    EXPECT_EQ(withLit, expected(lit, 1));
    EXPECT_NE(withLit, plain);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    material->SetVector(tint, green);
    // Same state and keywords as the first hash; only the tint went from red to green, so the
    // difference comes from the values alone.
    const uint32_t changed = ComputePassParameterHash(pass->state, ShaderKeywordSet(), material, m_Context);
    EXPECT_EQ(changed, expected(ShaderKeywordSet(), 0));
    EXPECT_NE(changed, plain);
    material->Release();
}

namespace
{
// The camera layer's side of grab passes, faked: textures are numbered from
// 1 in the order the pool hands them out, and every service call is logged.
struct PassApplyGrabFake
{
    std::vector<std::string> events;
    // Only its address is used, as a non-null camera handle; the value is never read.
    int cameraToken = 0;
    bool hasCamera = true;
    bool poolGives = true;
    bool hasSurface = true;
    // Raised before use, so the first texture is 1. Number 0 would turn into a null handle and
    // read as no texture.
    int nextTexture = 0;
    GrabTextureDescription lastDescription;
    const ShaderPropertySheet* lastSheet = nullptr;
};
// The service functions below capture nothing and reach the running test's data through this
// pointer. It is set only between the grab fixture's SetUp and TearDown.
PassApplyGrabFake* s_Grab = nullptr;

// Writes a rectangle as x,y,widthxheight, for example 512,0,512x768, the form the expected events
// use.
std::string GrabRectText(const GrabRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}
// Undoes the cast in getTempBuffer, where the number itself is stored as the handle.
int GrabTextureNumber(GrabTexture texture)
{
    return int(reinterpret_cast<intptr_t>(texture));
}

// Filled once, at static initialization. The functions look at s_Grab only when called, so it does
// not have to be set at this point.
const GrabPassServices kPassApplyGrabServices = [] {
    GrabPassServices s;
    s.getCurrentCamera = []() -> GrabCamera { return s_Grab->hasCamera ? &s_Grab->cameraToken : nullptr; };
    s.describeGrab = [](GrabCamera, GrabTextureDescription& desc, GrabRect& rect) {
        // What the camera layer reports; the grab's own fields are set after.
        desc.width = 512;
        desc.height = 768;
        desc.colorFormat = 7;
        // This anti-aliasing, the depth format and the flags differ on purpose from what a grab
        // texture must end up with, so the test can see that the grab code replaces them.
        desc.antiAliasing = 8;
        desc.depthFormat = 2;
        desc.flags = 0;
        // Starts at x = 512, while the prepared rectangle starts at 0, so the logged rectangle
        // tells which of the two paths did the grab.
        rect = GrabRect{512, 0, 512, 768};
    };
    s.preparedGrabRect = [](GrabCamera, GrabTexture) { return GrabRect{0, 0, 512, 768}; };
    s.getTempBuffer = [](const GrabTextureDescription& desc) -> GrabTexture {
        // Recorded even when the pool then gives nothing.
        s_Grab->lastDescription = desc;
        if (!s_Grab->poolGives)
        {
            s_Grab->events.push_back("get -> none");
            return nullptr;
        }
        const int n = ++s_Grab->nextTexture;
        s_Grab->events.push_back("get -> " + std::to_string(n));
        return reinterpret_cast<GrabTexture>(intptr_t(n));
    };
    s.releaseTempBuffer = [](GrabTexture t) {
        s_Grab->events.push_back("release " + std::to_string(GrabTextureNumber(t)));
    };
    s.setName = [](GrabTexture t, const char* name) {
        s_Grab->events.push_back("name " + std::to_string(GrabTextureNumber(t)) + " " + name);
    };
    s.createSurfaces = [](GrabTexture t) {
        s_Grab->events.push_back("create " + std::to_string(GrabTextureNumber(t)));
    };
    s.getColorSurface = [](GrabTexture t) -> RenderSurfaceBase* {
        // The surface is the texture number times 16: texture 2 gives 32, which grabIntoSurface
        // divides back to 2. A texture handle passed by mistake would log a different number.
        return s_Grab->hasSurface ? reinterpret_cast<RenderSurfaceBase*>(intptr_t(GrabTextureNumber(t)) * 16) : nullptr;
    };
    s.grabPixels = [](GrabTexture t, const GrabRect& r) {
        s_Grab->events.push_back("grab " + std::to_string(GrabTextureNumber(t)) + " " + GrabRectText(r));
    };
    s.grabIntoSurface = [](RenderSurfaceBase* surface, const GrabRect& r) {
        s_Grab->events.push_back("grab surface " + std::to_string(reinterpret_cast<intptr_t>(surface) / 16) + " " +
                                 GrabRectText(r));
    };
    s.setToPropertySheet = [](GrabTexture t, int32_t name, ShaderPropertySheet& sheet) {
        // Kept so that tests can check that the texture went to the context's global sheet.
        s_Grab->lastSheet = &sheet;
        s_Grab->events.push_back("bind " + std::to_string(GrabTextureNumber(t)) + " " +
                                 FastPropertyName::GetName(name));
    };
    return s;
}();

// Adds the fake services to the pass fixture. Grab textures are kept globally by the code under
// test, so they have to be dropped between tests.
class ShaderLabGrabPass : public ShaderLabPassApply
{
protected:
    void SetUp() override
    {
        ShaderLabPassApply::SetUp();
        s_Grab = &m_Grab;
        SetGrabPassServices(&kPassApplyGrabServices);
    }
    void TearDown() override
    {
        // Done while the services and the fake are still in place. The textures are only numbers,
        // so forgetting them is enough, and without it the next test would find names that are
        // already grabbed.
        ForgetGrabTextures();
        SetGrabPassServices(nullptr);
        s_Grab = nullptr;
        ShaderLabPassApply::TearDown();
    }
    Pass* MakeGrabPass(const char* name)
    {
        Pass* pass = new Pass(kPassKindGrab);
        m_Passes.push_back(pass);
        // -1 marks an unnamed grab, which binds to the default grab texture name.
        pass->grabTextureName = name != nullptr ? PassApplyProperty(name) : -1;
        return pass;
    }
    // Returns the events since the last call and empties the log, so each check sees only its own
    // step.
    std::vector<std::string> TakeEvents()
    {
        std::vector<std::string> events;
        events.swap(m_Grab.events);
        return events;
    }
    PassApplyGrabFake m_Grab;
};
} // namespace

// An unnamed grab grabs at every draw, returning the texture of the last one;
// a named grab grabs once and every later draw reads the same texture.
TEST_F(ShaderLabGrabPass, DefaultGrabsEveryDrawANamedGrabOnce)
{
    Pass* unnamed = MakeGrabPass(nullptr);
    Pass* named = MakeGrabPass("_PassApplyBackground");
    typedef std::vector<std::string> Events;

    unnamed->ApplyPass(0, nullptr, m_Context, nullptr, nullptr, nullptr, nullptr);
    // The full order of a first grab: get a texture, name it, create its surfaces, copy the
    // pixels, and only then bind it for the draws that follow.
    EXPECT_EQ(TakeEvents(), (Events{"get -> 1", "name 1 GrabPass Temp", "create 1", "grab 1 512,0,512x768",
                                    "bind 1 _GrabTexture"}));
    EXPECT_EQ(m_Grab.lastSheet, &m_Context.GetProperties());
    // The grab texture's own description: the camera's size and format,
    // no anti-aliasing, no depth, the grab flags.
    EXPECT_EQ(m_Grab.lastDescription.width, 512);
    EXPECT_EQ(m_Grab.lastDescription.height, 768);
    EXPECT_EQ(m_Grab.lastDescription.colorFormat, 7);
    EXPECT_EQ(m_Grab.lastDescription.antiAliasing, 1);
    EXPECT_EQ(m_Grab.lastDescription.depthFormat, 0);
    EXPECT_EQ(m_Grab.lastDescription.flags, 0x86u);
    unnamed->ApplyPass(0, nullptr, m_Context, nullptr, nullptr, nullptr, nullptr);
    // The old texture goes back before a new one is requested, so an unnamed grab never holds two
    // at once.
    EXPECT_EQ(TakeEvents(), (Events{"release 1", "get -> 2", "name 2 GrabPass Temp", "create 2",
                                    "grab 2 512,0,512x768", "bind 2 _GrabTexture"}));
    EXPECT_EQ(GrabTextureNumber(GetDefaultGrabTexture()), 2);

    for (int draw = 0; draw < 3; ++draw)
        named->ApplyPass(0, nullptr, m_Context, nullptr, nullptr, nullptr, nullptr);
    // Three draws give one grab and three bindings: the later draws reuse texture 3 but still have
    // to bind it.
    EXPECT_EQ(TakeEvents(), (Events{"get -> 3", "name 3 GrabPass Temp", "create 3", "grab 3 512,0,512x768",
                                    "bind 3 _PassApplyBackground", "bind 3 _PassApplyBackground",
                                    "bind 3 _PassApplyBackground"}));
    EXPECT_EQ(GetNamedGrabCount(), 1u);

    // Release returns both kinds and forgets them; the next named draw
    // grabs anew.
    ReleaseGrabTextures();
    // The default texture is returned first, then the named one. Texture 1 is missing because the
    // second unnamed draw already returned it.
    EXPECT_EQ(TakeEvents(), (Events{"release 2", "release 3"}));
    EXPECT_EQ(GetDefaultGrabTexture(), nullptr);
    EXPECT_EQ(GetNamedGrabCount(), 0u);
    // Five events again (get, name, create, grab, bind) show that the name was really forgotten; a
    // remembered one would only bind.
    named->ApplyPass(0, nullptr, m_Context, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(TakeEvents().size(), 5u);

    // Forgetting (the pool was emptied elsewhere) returns nothing.
    ForgetGrabTextures();
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(GetNamedGrabCount(), 0u);
}

// Without a camera, a texture from the pool or a colour surface nothing is
// grabbed or bound; the pass still counts as applied.
TEST_F(ShaderLabGrabPass, NothingIsGrabbedWithoutCameraTextureOrSurface)
{
    Pass* unnamed = MakeGrabPass(nullptr);
    Pass* named = MakeGrabPass("_PassApplyNoPool");

    m_Grab.hasCamera = false;
    m_Device.ClearLog();
    // The result is the same -1 as for a successful grab, so a caller cannot tell from it whether
    // anything was grabbed.
    EXPECT_EQ(unnamed->ApplyPass(0, nullptr, m_Context, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(Log(), std::vector<std::string>{"CountSetPassCall()"});
    EXPECT_TRUE(TakeEvents().empty());
    m_Grab.hasCamera = true;

    m_Grab.poolGives = false;
    named->ApplyPass(0, nullptr, m_Context, nullptr, nullptr, nullptr, nullptr);
    named->ApplyPass(0, nullptr, m_Context, nullptr, nullptr, nullptr, nullptr);
    // The name is remembered without a texture until the release.
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"get -> none"});
    EXPECT_EQ(GetNamedGrabCount(), 1u);
    unnamed->ApplyPass(0, nullptr, m_Context, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"get -> none"});
    ReleaseGrabTextures();
    // No texture was ever obtained, so the release has nothing to return to the pool.
    EXPECT_TRUE(TakeEvents().empty());
    m_Grab.poolGives = true;

    // A prepared grab needs the texture's colour surface.
    GrabPassMap map(kMemShader);
    m_Grab.hasSurface = false;
    // A failed preparation leaves no entry in the map, so a later draw through it finds nothing
    // for this name.
    EXPECT_FALSE(PrepareGrabPass(map, *named, &m_Grab.cameraToken));
    EXPECT_EQ(map.GetCount(), 0u);
    EXPECT_FALSE(PrepareGrabPass(map, *named, nullptr));
}

// A render loop prepares the entries of a queue's grab passes; the draws then
// grab through them: the default entry every draw, a named one once, and not
// at all when the named texture was grabbed before the preparation.
TEST_F(ShaderLabGrabPass, PreparedEntriesGrabThroughTheMap)
{
    Pass* unnamed = MakeGrabPass(nullptr);
    Pass* named = MakeGrabPass("_PassApplyPrepared");
    Pass* early = MakeGrabPass("_PassApplyEarly");
    typedef std::vector<std::string> Events;
    // Drawn without a map, so it grabs directly and its name already holds texture 1 when the
    // preparation starts.
    early->ApplyPass(0, nullptr, m_Context, nullptr, nullptr, nullptr, nullptr);
    TakeEvents();

    GrabPassMap map(kMemShader);
    ASSERT_TRUE(PrepareGrabPass(map, *unnamed, &m_Grab.cameraToken));
    ASSERT_TRUE(PrepareGrabPass(map, *named, &m_Grab.cameraToken));
    ASSERT_TRUE(PrepareGrabPass(map, *early, &m_Grab.cameraToken));
    // Asked again for the same name: the entry is there.
    EXPECT_TRUE(PrepareGrabPass(map, *named, &m_Grab.cameraToken));
    EXPECT_EQ(map.GetCount(), 3u);
    // Nothing is grabbed while preparing; the textures go to the global sheet.
    EXPECT_EQ(TakeEvents(), (Events{"get -> 2", "name 2 GrabPass Temp", "create 2", "bind 2 _GrabTexture", "get -> 3",
                                    "name 3 GrabPass Temp", "create 3", "bind 3 _PassApplyPrepared",
                                    "bind 1 _PassApplyEarly"}));
    // The flags steer the draws: a default entry grabs every time, an entry with no flag grabs at
    // its first draw, and a grabbed entry only binds.
    EXPECT_EQ(map.Find(GetDefaultGrabTextureName())->flags, uint32_t(kGrabEntryDefault));
    EXPECT_EQ(map.Find(PassApplyProperty("_PassApplyPrepared"))->flags, 0u);
    EXPECT_EQ(map.Find(PassApplyProperty("_PassApplyEarly"))->flags, uint32_t(kGrabEntryGrabbed));

    for (int draw = 0; draw < 2; ++draw)
    {
        for (Pass* pass : {unnamed, named, early})
            EXPECT_EQ(pass->ApplyPass(0, nullptr, m_Context, nullptr, &map, nullptr, nullptr), -1);
    }
    // In the first round entries 2 and 3 are grabbed; in the second only 2 is, as the named entry
    // has been marked by then. Texture 1 is bound in both and never grabbed.
    EXPECT_EQ(TakeEvents(), (Events{"grab surface 2 0,0,512x768", "bind 2 _GrabTexture",
                                    "grab surface 3 0,0,512x768", "bind 3 _PassApplyPrepared",
                                    "bind 1 _PassApplyEarly", "grab surface 2 0,0,512x768", "bind 2 _GrabTexture",
                                    "bind 3 _PassApplyPrepared", "bind 1 _PassApplyEarly"}));
    EXPECT_EQ(m_Grab.lastSheet, &m_Context.GetProperties());
    // A name the map lacks grabs nothing.
    MakeGrabPass("_PassApplyUnprepared")->ApplyPass(0, nullptr, m_Context, nullptr, &map, nullptr, nullptr);
    EXPECT_TRUE(TakeEvents().empty());
    map.Clear();
    EXPECT_EQ(map.GetCount(), 0u);
}

namespace
{
// Adds variant collections to the pass fixture and protects the global maximum LOD, which these
// tests change.
class ShaderVariantWarmUp : public ShaderLabPassApply
{
protected:
    void SetUp() override
    {
        ShaderLabPassApply::SetUp();
        // Warm-up draws vertices of its own, so the vertex formats have to be available before it
        // runs.
        InitializeMeshVertexFormatManager();
        m_SavedLOD = GetGlobalMaximumLOD();
    }
    void TearDown() override
    {
        SetGlobalMaximumLOD(m_SavedLOD);
        // Collections refer to shaders, so they are destroyed before the base teardown destroys
        // those.
        for (Object* object : m_Collections)
            DestroySingleObject(object);
        ShaderLabPassApply::TearDown();
    }
    ShaderVariantCollection* MakeCollection()
    {
        ShaderVariantCollection* collection = static_cast<ShaderVariantCollection*>(
            Object::Produce(TypeOf<ShaderVariantCollection>(), TypeOf<ShaderVariantCollection>(), 0, kMemBaseObject,
                            kCreateObjectDefault));
        m_Collections.push_back(collection);
        return collection;
    }
    // A shader of two sub-shaders (LOD 100 and 300) of two passes each: the
    // first a forward-base pass, the second a shadow caster.
    Shader* MakeLitShader()
    {
        Shader* shader = MakeRuntimeShader("PassApply/Lit", 2, 2);
        // The LODs and light modes are set on the runtime form, so it has to exist first. EXPECT
        // is used because ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(shader->EnsureRuntimeForm());
        ShaderLab::ParsedShader* form = shader->GetShaderLabShader();
        EXPECT_EQ(form->GetSubShaderCount(), 2);
        const int lods[2] = {100, 300};
        for (int s = 0; s < 2; ++s)
        {
            form->subShaders[size_t(s)]->lod = lods[s];
            form->subShaders[size_t(s)]->GetPass(0)->lightMode = kPassLightModeForwardBase;
            form->subShaders[size_t(s)]->GetPass(1)->lightMode = kPassLightModeShadowCaster;
        }
        return shader;
    }
    // Counts the log lines that begin with the prefix. A longer prefix that includes arguments
    // narrows the match to calls with those values.
    int Count(const std::string& prefix)
    {
        int n = 0;
        for (const std::string& line : m_Device.GetLog())
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    std::vector<Object*> m_Collections;
    int32_t m_SavedLOD = 0;
};
} // namespace

// Every matching pass of every sub-shader within the maximum LOD is applied
// once with the variant's keywords and draws the three zero vertices; a
// second warm-up does nothing.
TEST_F(ShaderVariantWarmUp, AppliesEveryMatchingPassOnce)
{
    Shader* shader = MakeLitShader();
    ShaderVariantCollection* collection = MakeCollection();
    collection->AddVariant(shader, PassApplyKeywords({2}), kPassLightModeForwardBase);
    // Light mode 14 is that of neither pass, so this variant must apply nothing.
    collection->AddVariant(shader, ShaderKeywordSet(), 14);
    // Refers to a shader that does not exist; warm-up has to skip it and still finish the others.
    collection->AddVariant(PPtr<Shader>(InstanceID(987654)), ShaderKeywordSet(), kPassLightModeForwardBase);
    SetGlobalMaximumLOD(1000);
    Matrix4x4f world;
    world.SetIdentity();
    // A recognizable translation, so that the check after the warm-up can tell a restored matrix
    // from an identity left behind.
    world.Get(0, 3) = 5.0f;
    m_Device.SetWorldMatrix(world);
    const Matrix4x4f projection = m_Device.GetProjectionMatrix();

    m_Device.ClearLog();
    collection->WarmUp();
    EXPECT_TRUE(collection->IsWarmedUp());
    const std::vector<std::string> log = m_Device.GetLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "BeginFrame()");
    EXPECT_EQ(log.back(), "EndFrame()");
    // The maximum LOD of 1000 admits both sub-shaders, and each has one forward-base pass, hence
    // 2. The shadow casters do not match.
    EXPECT_EQ(Count("CountSetPassCall"), 2) << m_Device.GetLogText();
    // The 0..1 orthographic projection (near -1, far 100: z scale -2/101).
    EXPECT_EQ(Count("SetProjectionMatrix([2 0 0 -1; 0 2 0 -1; 0 0 -0.019802 -0.980198; 0 0 0 1])"), 1)
        << m_Device.GetLogText();
    // The vertices are filled in once and the same chunk is drawn for both passes, which is why
    // the inner device supplies a dynamic buffer that allows repeated draws.
    EXPECT_EQ(Count("DynamicVBO::GetChunk(60, 3, 0, "), 1);
    EXPECT_EQ(Count("DynamicVBO::DrawChunk(5, "), 2) << m_Device.GetLogText();
    // The matrices are back.
    EXPECT_EQ(m_Device.GetWorldMatrix().Get(0, 3), 5.0f);
    EXPECT_EQ(std::memcmp(&m_Device.GetProjectionMatrix(), &projection, sizeof(projection)), 0);

    m_Device.ClearLog();
    collection->WarmUp();
    // Not even a frame is begun, so warming up an already warm collection costs no device call.
    EXPECT_TRUE(m_Device.GetLog().empty());

    // Within a LOD of 200 only the first sub-shader counts.
    SetGlobalMaximumLOD(200);
    ShaderVariantCollection* second = MakeCollection();
    second->AddVariant(shader, ShaderKeywordSet(), kPassLightModeForwardBase);
    m_Device.ClearLog();
    second->WarmUp();
    EXPECT_EQ(Count("CountSetPassCall"), 1);
    EXPECT_EQ(Count("DynamicVBO::DrawChunk"), 1);
}

// On the null device nothing is drawn, yet the collection is warmed up; an
// invalid device ends the frame it began and stops.
TEST_F(ShaderVariantWarmUp, NullOrInvalidDeviceDrawsNothing)
{
    Shader* shader = MakeLitShader();
    SetGlobalMaximumLOD(1000);
    // A plain null device, without the OpenGL ES renderer that m_Inner claims. With m_Inner here
    // the warm-up would draw.
    GfxDeviceNull plain;
    GfxDeviceRecording device(plain);
    SetGfxDevice(&device);
    ShaderVariantCollection* collection = MakeCollection();
    collection->AddVariant(shader, ShaderKeywordSet(), kPassLightModeForwardBase);
    collection->WarmUp();
    EXPECT_TRUE(collection->IsWarmedUp());
    for (const std::string& line : device.GetLog())
    {
        EXPECT_EQ(line.find("DrawChunk"), std::string::npos) << line;
        EXPECT_EQ(line.find("CountSetPassCall"), std::string::npos) << line;
    }

    // Back to the fixture's device, whose renderer does not stop the warm-up by itself, so the
    // invalid state has to be what stops it.
    SetGfxDevice(&m_Device);
    m_Inner.SetInvalidState(true, false);
    ShaderVariantCollection* invalid = MakeCollection();
    invalid->AddVariant(shader, ShaderKeywordSet(), kPassLightModeForwardBase);
    m_Device.ClearLog();
    invalid->WarmUp();
    // The exact log shows that validity is checked inside the frame and that the frame is still
    // closed when the check fails.
    EXPECT_EQ(m_Device.GetLog(), (std::vector<std::string>{"BeginFrame()", "IsValidState() -> false", "EndFrame()"}));
    m_Inner.SetInvalidState(false, false);
}

// A material's new state key gets its device states in every pass of every
// sub-shader, once.
TEST_F(ShaderVariantWarmUp, PrepareStateKeyReachesEveryPass)
{
    Shader* shader = MakeLitShader();
    ShaderLab::ParsedShader* form = shader->GetShaderLabShader();
    // Called twice with the same key; the second call must find the entries and add none.
    form->PrepareStateKey(42, nullptr, &m_Context.GetProperties());
    form->PrepareStateKey(42, nullptr, &m_Context.GetProperties());
    for (const ShaderLab::SubShader* sub : form->subShaders)
    {
        for (const ShaderLab::Pass* pass : sub->passes)
        {
            // Two entries: key 0, made with the runtime form, stays first so that the fallback is
            // unchanged, and key 42 comes after it.
            ASSERT_EQ(pass->state.deviceStates.size(), 2u);
            EXPECT_EQ(pass->state.deviceStates[0].key, 0u);
            EXPECT_EQ(pass->state.deviceStates[1].key, 42u);
            EXPECT_NE(pass->state.deviceStates[1].blendState, nullptr);
        }
    }
}
