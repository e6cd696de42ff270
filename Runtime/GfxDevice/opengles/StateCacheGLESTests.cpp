/*
 * Drives the call wrapper and the device's binding record against a live ES context and checks two
 * sides of each request: how many GL calls it makes, and what state the mirror and the driver hold
 * afterwards. Each fixture test starts after a first reset, so the mirror is already being
 * compared, and then swaps the wrapper's function table for one that counts, records or lacks
 * entry points. Driver state is read, and sometimes changed, by direct GL calls that go past the
 * wrapper and so are not counted. The capability record is global: tests switch features on and
 * off in it, and the fixture puts it back. Blend translation is checked without a context.
 */
#include "Runtime/GfxDevice/opengles/StateCacheGLES.h"

#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/FunctionTableTestingGLES.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// GL calls with their interesting arguments, for the checks the counting
// table cannot make. The draw stubs do not reach GL; the others forward.
struct StateCacheCall
{
    // The meaning of a and b depends on slot. A framebuffer bind stores target and name, a blit
    // stores filter and mask, and a draw stores its mode and then an index type, a base vertex or
    // an instance count. An argument that a stub does not record stays 0, so expected lists write
    // 0 there.
    int slot;
    uint64_t a;
    uint64_t b;
    bool operator==(const StateCacheCall& o) const { return slot == o.slot && a == o.a && b == o.b; }
};
// Shared by the stubs because a lambda stored as a plain function pointer cannot capture anything.
// A test that checks the list after unrelated calls has to clear it first.
std::vector<StateCacheCall> s_StateCacheCalls;
// The table the forwarding stubs call through. There is one for the whole program, so making a new
// recording table also redirects the stubs of an earlier one.
FunctionTableGLES s_StateCacheForward;

void RecordStateCacheCall(int slot, uint64_t a, uint64_t b = 0)
{
    s_StateCacheCalls.push_back({slot, a, b});
}

// Copies base, replaces the entries of interest with stubs and starts an empty record. The base
// must not itself be a recording table: its glEnable would be the stub below, which would then
// forward to itself without end. Entries that are null in base are set back to null at the end, so
// the wrapper still sees them as absent instead of finding a stub that forwards to nothing.
FunctionTableGLES MakeRecordingTableGLES(const FunctionTableGLES& base)
{
    s_StateCacheForward = base;
    s_StateCacheCalls.clear();
    FunctionTableGLES t = base;
    t.glEnable = [](GLenum c) {
        RecordStateCacheCall(kGLESSlot_glEnable, c);
        s_StateCacheForward.glEnable(c);
    };
    t.glDisable = [](GLenum c) {
        RecordStateCacheCall(kGLESSlot_glDisable, c);
        s_StateCacheForward.glDisable(c);
    };
    t.glBindVertexArray = [](GLuint n) {
        RecordStateCacheCall(kGLESSlot_glBindVertexArray, n);
        s_StateCacheForward.glBindVertexArray(n);
    };
    t.glBindFramebuffer = [](GLenum target, GLuint n) {
        RecordStateCacheCall(kGLESSlot_glBindFramebuffer, target, n);
        s_StateCacheForward.glBindFramebuffer(target, n);
    };
    // Records only filter and mask, the two values by which the blit tests tell a resolve from a
    // scaling copy. The rectangles are forwarded but not kept.
    t.glBlitFramebuffer = [](GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1,
                             GLbitfield mask, GLenum filter) {
        RecordStateCacheCall(kGLESSlot_glBlitFramebuffer, filter, mask);
        s_StateCacheForward.glBlitFramebuffer(sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter);
    };
    // With the draw kept from GL, a test can ask for draws without a linked program, vertex data
    // or a complete framebuffer, and no GL error follows from it.
    t.glDrawArrays = [](GLenum mode, GLint, GLsizei) { RecordStateCacheCall(kGLESSlot_glDrawArrays, mode); };
    t.glDrawArraysInstanced = [](GLenum mode, GLint, GLsizei, GLsizei instances) {
        RecordStateCacheCall(kGLESSlot_glDrawArraysInstanced, mode, instances);
    };
    t.glDrawElements = [](GLenum mode, GLsizei, GLenum type, const void*) {
        RecordStateCacheCall(kGLESSlot_glDrawElements, mode, type);
    };
    t.glDrawElementsInstanced = [](GLenum mode, GLsizei, GLenum type, const void*, GLsizei) {
        RecordStateCacheCall(kGLESSlot_glDrawElementsInstanced, mode, type);
    };
    // Keeps the base vertex where the plain element draw keeps the index type, so the same field
    // of an expected entry means something else for each slot.
    t.glDrawElementsBaseVertex = [](GLenum mode, GLsizei, GLenum, const void*, GLint base) {
        RecordStateCacheCall(kGLESSlot_glDrawElementsBaseVertex, mode, static_cast<uint64_t>(base));
    };
    t.glDrawElementsInstancedBaseVertex = [](GLenum mode, GLsizei, GLenum, const void*, GLsizei, GLint base) {
        RecordStateCacheCall(kGLESSlot_glDrawElementsInstancedBaseVertex, mode, static_cast<uint64_t>(base));
    };
    t.glDrawArraysIndirect = [](GLenum mode, const void*) {
        RecordStateCacheCall(kGLESSlot_glDrawArraysIndirect, mode);
    };
    t.glDrawElementsIndirect = [](GLenum mode, GLenum type, const void*) {
        RecordStateCacheCall(kGLESSlot_glDrawElementsIndirect, mode, type);
    };
    // The transform feedback pair is recorded without reaching GL too, because beginning it for
    // real would need a linked program and bound buffers.
    t.glBeginTransformFeedback = [](GLenum mode) { RecordStateCacheCall(kGLESSlot_glBeginTransformFeedback, mode); };
    t.glEndTransformFeedback = []() { RecordStateCacheCall(kGLESSlot_glEndTransformFeedback, 0); };
    // A slot missing in base stays missing.
    for (int slot = 0; slot < kGLESSlotCount; ++slot)
        if (base.GetSlot(slot) == nullptr)
            t.SetSlot(slot, nullptr);
    return t;
}

// Asks the driver directly, so the answer does not depend on the mirror under test and adds
// nothing to the counts. The value stays -1 if GL rejects the parameter. Use it for parameters
// with a single value: GL would write the others past this one integer.
GLint StateCacheGetInteger(GLenum parameter)
{
    GLint value = -1;
    glGetIntegerv(parameter, &value);
    return value;
}

// GL may hold more than one error flag and glGetError returns and clears one at a time, hence the
// loop. Tests call this after provoking errors on purpose, so that a later check for GL_NO_ERROR
// sees just what came after it.
void DrainStateCacheErrors()
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

// A wrapper at ES 3.1 on the fixture's context, with the capability bits the
// state cache reads set by hand from the driver, and the first reset done.
class StateCacheGLESTest : public GLESTestContext
{
protected:
    // The order matters: context first, then the copy of the capability record, then Init, then
    // the capabilities set by hand, and last the reset, which loops up to the limits set here.
    void SetUp() override
    {
        GLESTestContext::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the rest would run with no usable context.
        if (HasFatalFailure())
            return;
        // Copied before this fixture changes the global record, so that TearDown can undo the
        // changes made here and in the test bodies.
        m_SavedCaps = GetGraphicsCaps();
        int level = kContextLevelES31;
        api.Init(m_Context, level);
        ASSERT_EQ(level, kContextLevelES31);
        GraphicsCaps& caps = GetGraphicsCaps();
        // The limits below are cut to the lengths of the mirror's arrays, which the reset walks. A
        // driver with 96 combined units gives 32 and one with 16 gives 16, so neither the array
        // nor the driver's range is exceeded.
        caps.maxTexUnits = std::min<int>(StateCacheGetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32);
        // The tests below clear 0x4000 to take compute shaders away and 0x800 to take instancing
        // away. Both start set, so a test has to ask for their absence.
        caps.shaderCaps |= 0x4000u | 0x800u;
        caps.hasMultiSample = true;
        GraphicsCapsGLES& gles = caps.gles;
        gles.maxVertexAttributes = std::min<int>(StateCacheGetInteger(GL_MAX_VERTEX_ATTRIBS), 15);
        gles.maxUniformBufferBindings = std::min<int>(StateCacheGetInteger(GL_MAX_UNIFORM_BUFFER_BINDINGS), 64);
        // Set to the mirror's four transform feedback slots instead of being asked from the
        // driver.
        gles.maxTransformFeedbackBuffers = 4;
        gles.maxShaderStorageBufferBindings =
            std::min<int>(StateCacheGetInteger(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
        gles.maxAtomicCounterBufferBindings =
            std::min<int>(StateCacheGetInteger(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 8);
        // The kind whose target takes over for buffers that have no targets of their own.
        // BuffersGoToTheFallbackKindUnlessTheyHaveTheirOwnTargets changes it case by case.
        gles.bufferCopyKind = kBufferTargetCopyWrite;
        gles.hasSamplerObjects = true;
        gles.hasIndirectDraw = true;
        gles.hasDrawBaseVertex = true;
        gles.hasFramebufferBlit = true;
        // Taken while the wrapper still holds the real entry points. Tests build their counting,
        // recording and reduced tables from this copy and put it back before cleaning up where the
        // clean-up should not be seen.
        m_Loaded = api.gl;
        // From here on the mirror is compared. Before this first reset each request would reach GL
        // and the counts in the tests would not hold.
        api.ResetState(Defaults());
        // Leaves the error flags empty, so that an error found in a test comes from that test and
        // not from setting up.
        DrainStateCacheErrors();
    }
    void TearDown() override
    {
        // Because the whole record is restored here, tests can change capabilities without undoing
        // it, even when an assertion ends them early.
        GetGraphicsCaps() = m_SavedCaps;
        GLESTestContext::TearDown();
    }

    // The default framebuffer and vertex array are name 0 with the id of the context that is
    // current at the time of the call. Ask again after switching contexts, since an earlier result
    // carries the id of the old one.
    ContextDefaultsGLES Defaults() const
    {
        return {{0, api.GetCurrentContextId()}, {0, api.GetCurrentContextId()}};
    }

    CallWrapperGLES api;
    FunctionTableGLES m_Loaded;
    GraphicsCaps m_SavedCaps;
};

// The second request passes a different tessellation flag with the same program. Names alone are
// compared, so it is skipped and the stored flag stays false. A caller that wants a new flag for
// the same program has to get past the comparison, for example by a reset.
TEST_F(StateCacheGLESTest, TheSameProgramTwiceMakesOneCallUntilTheNextReset)
{
    const GLuint program = glCreateProgram();
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    api.UseProgram(program, false);
    api.UseProgram(program, true);
    EXPECT_EQ(c.Count(kGLESSlot_glUseProgram), 1u);
    // The flag goes with the program and is not compared.
    EXPECT_FALSE(api.m_State.programHasTessellation);

    api.ResetState(Defaults());
    EXPECT_EQ(c.Count(kGLESSlot_glUseProgram), 2u) << "the reset reaches GL";
    api.UseProgram(program, false);
    api.UseProgram(program, false);
    // One call from the pair before the reset, one from the reset itself and one from the pair
    // after it make 3. The reset forgets the program, so the same name is sent again.
    EXPECT_EQ(c.Count(kGLESSlot_glUseProgram), 3u);
    glDeleteProgram(program);
}

// A wrapper's mirror starts out with program 0 and an empty enable mask, which says nothing about
// what the driver holds. Program 0 is used here for that reason: if the initial record were
// compared, the count would be 0 instead of 2.
TEST_F(StateCacheGLESTest, EveryCallReachesGLUntilTheFirstResetCompletes)
{
    CallWrapperGLES fresh;
    CountingFunctionTableGLES c(m_Loaded);
    fresh.SetFunctionTable(c.Table());
    ASSERT_FALSE(fresh.IsCacheEnabled());
    fresh.UseProgram(0, false);
    fresh.UseProgram(0, false);
    fresh.Enable(kEnableBlend);
    fresh.Enable(kEnableBlend);
    fresh.ActiveTexture(1);
    fresh.ActiveTexture(1);
    EXPECT_EQ(c.Count(kGLESSlot_glUseProgram), 2u);
    EXPECT_EQ(c.Count(kGLESSlot_glEnable), 2u);
    EXPECT_EQ(c.Count(kGLESSlot_glActiveTexture), 2u);
    fresh.ResetState(Defaults());
    EXPECT_TRUE(fresh.IsCacheEnabled());
}

// First moves the driver away from the mirror by direct GL calls, then checks that the reset sends
// its values without comparing. If it trusted the mirror it would skip most of these and leave the
// driver as it was.
TEST_F(StateCacheGLESTest, ResetStateMakesGLMatchTheMirror)
{
    // State changed behind the wrapper's back.
    glEnable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CCW);
    // A unit other than 0 is left active with a texture on it, which shows that the reset goes
    // through the units and does not just clear the active one.
    glActiveTexture(GL_TEXTURE3);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBindBufferBase(GL_UNIFORM_BUFFER, 2, buffer);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glStencilFuncSeparate(GL_FRONT, GL_LESS, 3, 0x0F);

    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    api.ResetState(Defaults());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    // The reset does not switch everything off: dithering, depth test and face culling are on
    // afterwards, while blending, scissor and stencil tests are off.
    EXPECT_TRUE(glIsEnabled(GL_DITHER));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(StateCacheGetInteger(GL_DEPTH_WRITEMASK), GL_FALSE);
    EXPECT_EQ(StateCacheGetInteger(GL_DEPTH_FUNC), GL_ALWAYS);
    EXPECT_EQ(StateCacheGetInteger(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(StateCacheGetInteger(GL_FRONT_FACE), GL_CW);
    EXPECT_EQ(StateCacheGetInteger(GL_STENCIL_FUNC), GL_ALWAYS);
    EXPECT_EQ(StateCacheGetInteger(GL_STENCIL_REF), 0);
    EXPECT_EQ(StateCacheGetInteger(GL_BLEND_DST_RGB), GL_ZERO);
    EXPECT_EQ(StateCacheGetInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(StateCacheGetInteger(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(StateCacheGetInteger(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(StateCacheGetInteger(GL_UNPACK_ALIGNMENT), 1);
    GLint slot = -1;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 2, &slot);
    EXPECT_EQ(slot, 0);
    // The texture binding is read for the active unit, so unit 3 is selected directly to look at
    // it. Unit 0 is made active again right after, because the mirror says 0 and would otherwise
    // disagree with the driver.
    glActiveTexture(GL_TEXTURE3);
    EXPECT_EQ(StateCacheGetInteger(GL_TEXTURE_BINDING_2D), 0);
    glActiveTexture(GL_TEXTURE0);

    // Every unit and every uniform slot was reached, each once.
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(c.Count(kGLESSlot_glBindTexture), static_cast<uint32_t>(caps.maxTexUnits));
    EXPECT_EQ(c.Count(kGLESSlot_glBindSampler), static_cast<uint32_t>(caps.maxTexUnits));
    // The four indexed kinds share one entry point, so their slots add up. With each limit at its
    // cap that is 64 + 4 + 24 + 8 = 100 calls.
    EXPECT_EQ(c.Count(kGLESSlot_glBindBufferBase),
              static_cast<uint32_t>(caps.gles.maxUniformBufferBindings + caps.gles.maxTransformFeedbackBuffers +
                                    caps.gles.maxShaderStorageBufferBindings +
                                    caps.gles.maxAtomicCounterBufferBindings));
    EXPECT_EQ(c.Count(kGLESSlot_glDisableVertexAttribArray), static_cast<uint32_t>(caps.gles.maxVertexAttributes));
    EXPECT_EQ(api.m_State.activeTextureUnit, 0);
    // The driver has buffer 0 bound, but the mirror keeps a value that stands for nothing known.
    // The next bind of any real name, even 0, therefore differs and is sent.
    EXPECT_EQ(api.m_State.buffers[kBufferTargetArray], 0xFFFFFFFFu);
    // No valid patch size equals -1, so the first one asked for after a reset reaches GL.
    EXPECT_EQ(api.m_State.patchVertices, -1);
    EXPECT_EQ(api.m_State.vertexArray, (ContextObjectGLES{0, api.GetCurrentContextId()}));
    glDeleteTextures(1, &texture);
    glDeleteBuffers(1, &buffer);
}

TEST_F(StateCacheGLESTest, EnableBitsSkipWhatIsAlreadySet)
{
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    api.Enable(kEnableBlend);
    api.Enable(kEnableBlend);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    api.Disable(kEnableBlend);
    api.Disable(kEnableBlend);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // Set by the reset: no call.
    api.Enable(kEnableDepthTest);
    api.Disable(kEnableScissorTest);
    // Three enable requests make one call: the second for blending repeats the first, and the
    // depth test is on since the reset. The three disable requests likewise make one.
    EXPECT_EQ(c.Count(kGLESSlot_glEnable), 1u);
    EXPECT_EQ(c.Count(kGLESSlot_glDisable), 1u);
}

// For each case, checks the target a kind resolves to, that a repeated bind is skipped and that
// resetting a binding is not. The flag hasMaliWorkaround decides whether kinds keep their own
// targets. Without it an element array request goes to the target of bufferCopyKind, so in the
// first case to GL_COPY_WRITE_BUFFER.
TEST_F(StateCacheGLESTest, BuffersGoToTheFallbackKindUnlessTheyHaveTheirOwnTargets)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    struct Case
    {
        bool ownTargets;
        int copyKind;
        int kind;
        GLenum expected;
    };
    for (const Case& k : {Case{false, kBufferTargetCopyWrite, kBufferTargetElementArray, GL_COPY_WRITE_BUFFER},
                          Case{false, kBufferTargetArray, kBufferTargetDrawIndirect, GL_ARRAY_BUFFER},
                          Case{true, kBufferTargetCopyWrite, kBufferTargetElementArray, GL_ELEMENT_ARRAY_BUFFER},
                          Case{true, kBufferTargetCopyWrite, kBufferTargetCopyRead, GL_COPY_READ_BUFFER}})
    {
        GetGraphicsCaps().gles.hasMaliWorkaround = k.ownTargets;
        GetGraphicsCaps().gles.bufferCopyKind = k.copyKind;
        // Runs after the capabilities change and before counting starts. It clears what an earlier
        // case left in the mirror, and its own binds stay out of the counts below.
        api.ResetState(Defaults());
        CountingFunctionTableGLES c(m_Loaded);
        api.SetFunctionTable(c.Table());
        EXPECT_EQ(api.BindBuffer(buffer, k.kind), k.expected);
        // The skipped bind still returns the target, since a caller needs it for the buffer call
        // that follows.
        EXPECT_EQ(api.BindBuffer(buffer, k.kind), k.expected);
        EXPECT_EQ(c.Count(kGLESSlot_glBindBuffer), 1u) << k.kind;
        // ResetBufferBinding never compares.
        api.ResetBufferBinding(k.kind);
        api.ResetBufferBinding(k.kind);
        // One call from the two binds plus one from each of the two resets.
        EXPECT_EQ(c.Count(kGLESSlot_glBindBuffer), 3u);
        // The counting table ends with this round, so the wrapper goes back to the loaded one
        // before the next reset uses it.
        api.SetFunctionTable(m_Loaded);
    }
    // Without own targets every kind shares the fallback's entry.
    GetGraphicsCaps().gles.hasMaliWorkaround = false;
    GetGraphicsCaps().gles.bufferCopyKind = kBufferTargetCopyWrite;
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    api.BindBuffer(buffer, kBufferTargetArray);
    api.BindBuffer(buffer, kBufferTargetCopyRead);
    // Array and copy-read both resolve to the copy-write entry, so the second request finds the
    // buffer already there. Code that asks for two kinds in this mode shares one binding point and
    // cannot keep two buffers bound at once.
    EXPECT_EQ(c.Count(kGLESSlot_glBindBuffer), 1u);
    glDeleteBuffers(1, &buffer);
}

TEST_F(StateCacheGLESTest, IndexBufferAndIndexedSlotsCompareTheirOwnEntry)
{
    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);
    DeviceBindingsGLES device;
    // Gives the wrapper a device record to mark. Binding an index buffer through the wrapper sets
    // stateChanged there, but only when the binding really changes, as the next lines show.
    api.SetDeviceBindings(&device);
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());

    api.BindIndexBuffer(buffers[0]);
    EXPECT_TRUE(device.stateChanged);
    device.stateChanged = false;
    api.BindIndexBuffer(buffers[0]);
    EXPECT_FALSE(device.stateChanged) << "no bind, no change";
    EXPECT_EQ(c.Count(kGLESSlot_glBindBuffer), 1u);
    EXPECT_EQ(StateCacheGetInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING), static_cast<GLint>(buffers[0]));

    api.BindUniformBuffer(3, buffers[1]);
    api.BindUniformBuffer(3, buffers[1]);
    api.BindUniformBuffer(4, buffers[1]);
    api.BindShaderStorageBuffer(0, buffers[0]);
    api.BindShaderStorageBuffer(0, buffers[0]);
    api.BindAtomicCounterBuffer(7, buffers[0]);
    api.BindTransformFeedbackBuffer(3, buffers[0]);
    // Seven requests, two of them repeats, make 5 calls. The same buffer on uniform slots 3 and 4
    // counts twice because each slot has its own entry, and each indexed kind has its own array.
    EXPECT_EQ(c.Count(kGLESSlot_glBindBufferBase), 5u);
    GLint bound = 0;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 3, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(buffers[1]));
    // The record is a local of this test and the wrapper lives longer, so the pointer is taken
    // back before the record goes.
    api.SetDeviceBindings(nullptr);
    glDeleteBuffers(2, buffers);
}

// Vertex arrays are not shared between contexts, so the same number may name a different array in
// another one. The wrapper therefore compares the context id as well. For an array of another
// context it sends 0xFFFFFFFF, and GL refuses that instead of binding whatever array happens to
// have the name.
TEST_F(StateCacheGLESTest, AVertexArrayOfAnotherContextIsSentAsAnInvalidName)
{
    const ContextObjectGLES ours = api.GenVertexArray();
    ASSERT_NE(ours.name, 0u);
    EXPECT_EQ(ours.contextId, reinterpret_cast<uint64_t>(m_Context));

    EAGLContext* other = EAGLContext::Create(3);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(EAGLContext::SetCurrentContext(other));
    // The reset makes the wrapper and its mirror follow the newly current context. Without it the
    // old context's bindings would still be taken as current.
    api.ResetState(Defaults());
    ASSERT_EQ(api.GetCurrentContextId(), reinterpret_cast<uint64_t>(other));
    DrainStateCacheErrors();

    api.SetFunctionTable(MakeRecordingTableGLES(m_Loaded));
    api.BindVertexArray(ours.name, ours.contextId);
    EXPECT_TRUE(api.IsVertexArray(ours.name, ours.contextId) == false);
    // 0 after 0 makes no call, whatever the ids.
    api.BindVertexArray(0, 12345);
    api.BindVertexArray(0, 777);
    // Four requests leave two entries: the foreign array sent as an invalid name, and the first
    // bind of 0. The query is not recorded, and the second bind of 0 is skipped although its
    // context id differs.
    ASSERT_EQ(s_StateCacheCalls.size(), 2u);
    EXPECT_EQ(s_StateCacheCalls[0], (StateCacheCall{kGLESSlot_glBindVertexArray, 0xFFFFFFFFu, 0}));
    EXPECT_EQ(s_StateCacheCalls[1], (StateCacheCall{kGLESSlot_glBindVertexArray, 0, 0}));
    // Binding a name that was never generated raises a GL error, which is expected here and must
    // not reach later checks.
    DrainStateCacheErrors();

    // The first context is made current before the other is destroyed, and the wrapper is reset
    // once more because the current context changed again.
    ASSERT_TRUE(EAGLContext::SetCurrentContext(m_Context));
    EAGLContext::Destroy(other);
    api.ResetState(Defaults());
    // The reset went through the recording table, so its own vertex array bind has to be dropped
    // before the next one is counted.
    s_StateCacheCalls.clear();
    api.BindVertexArray(ours.name, ours.contextId);
    ASSERT_EQ(s_StateCacheCalls.size(), 1u);
    EXPECT_EQ(s_StateCacheCalls[0].a, ours.name) << "its own context binds it";
    EXPECT_TRUE(api.IsVertexArray(ours.name, ours.contextId));
    EXPECT_EQ(StateCacheGetInteger(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(ours.name));
    // The direct delete below does not pass through the wrapper. Binding 0 first keeps the mirror
    // from holding the name of a deleted array, which GL may hand out again.
    api.BindVertexArray(0, api.GetCurrentContextId());
    const GLuint name = ours.name;
    glDeleteVertexArrays(1, &name);
}

// An attribute's record holds buffer, format, component count, stride and offset. The enable bit,
// the array buffer binding and the pointer are compared apart from each other, so one request may
// send any part of the three.
TEST_F(StateCacheGLESTest, VertexAttributesSetPointersOnlyWhenTheRecordChanges)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    const ContextObjectGLES vao = api.GenVertexArray();
    api.BindVertexArray(vao.name, vao.contextId);
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());

    api.EnableVertexAttribute(2, buffer, 0, 3, 12, 0);
    api.EnableVertexAttribute(2, buffer, 0, 3, 12, 0);
    EXPECT_EQ(c.Count(kGLESSlot_glEnableVertexAttribArray), 1u);
    EXPECT_EQ(c.Count(kGLESSlot_glVertexAttribPointer), 1u);
    EXPECT_EQ(c.Count(kGLESSlot_glBindBuffer), 1u);
    // A new offset sends the pointer again, not the enable or the buffer.
    api.EnableVertexAttribute(2, buffer, 0, 3, 12, 16);
    EXPECT_EQ(c.Count(kGLESSlot_glVertexAttribPointer), 2u);
    EXPECT_EQ(c.Count(kGLESSlot_glEnableVertexAttribArray), 1u);
    EXPECT_EQ(c.Count(kGLESSlot_glBindBuffer), 1u);
    GLint size = 0;
    glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    EXPECT_EQ(size, 3);

    // An integer format goes through the integer pointer.
    api.EnableVertexAttribute(5, buffer, 11, 1, 4, 0);
    EXPECT_EQ(c.Count(kGLESSlot_glVertexAttribIPointer), 1u);
    GLint integer = 0;
    glGetVertexAttribiv(5, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &integer);
    EXPECT_EQ(integer, GL_TRUE);
    GLint normalized = -1;
    api.EnableVertexAttribute(6, buffer, 2, 4, 4, 0);
    glGetVertexAttribiv(6, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
    EXPECT_EQ(normalized, GL_TRUE);

    api.DisableVertexAttribute(2);
    api.DisableVertexAttribute(2);
    EXPECT_EQ(c.Count(kGLESSlot_glDisableVertexAttribArray), 1u);
    GLint enabled = -1;
    glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_FALSE);
    // A disabled attribute's record is forgotten: enabling it again sends all.
    api.EnableVertexAttribute(2, buffer, 0, 3, 12, 16);
    // The normal pointer was sent for attribute 2 at offset 0 and at offset 16, for attribute 6,
    // and now again for attribute 2. Attribute 5 went through the integer call and is not in this
    // count.
    EXPECT_EQ(c.Count(kGLESSlot_glVertexAttribPointer), 4u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    api.BindVertexArray(0, api.GetCurrentContextId());
    const GLuint name = vao.name;
    glDeleteVertexArrays(1, &name);
    glDeleteBuffers(1, &buffer);
}

// Covers the translation to GL values, the comparison by address and reference, and what a reset
// does to both. Because the address is compared, a description has to stay in place and unchanged
// while the wrapper may still hold it. New contents at the old address with the same reference
// would be skipped.
TEST_F(StateCacheGLESTest, StencilStateIsComparedByDescriptionAndReference)
{
    GfxStencilState desc;
    desc.stencilEnable = 1;
    desc.readMask = 0x0F;
    desc.writeMask = 0x3C;
    desc.stencilFuncFront = 3;    // equal
    desc.stencilPassOpFront = 2;  // replace
    desc.stencilFailOpFront = 3;  // incr
    desc.stencilZFailOpFront = 7; // decr wrap
    desc.stencilFuncBack = 6;     // not equal
    const StencilStateGLES state = TranslateStencilState(desc);
    // Entries 0 to 3 are the front compare, pass, fail and depth-fail values, and 4 to 7 the same
    // for the back. So pass, 2 in the description, lands in entry 1 as GL_REPLACE, and depth-fail,
    // 7, in entry 3 as GL_DECR_WRAP.
    EXPECT_EQ(state.glValues[0], GL_EQUAL);
    EXPECT_EQ(state.glValues[1], GL_REPLACE);
    EXPECT_EQ(state.glValues[3], GL_DECR_WRAP);
    EXPECT_EQ(state.glValues[4], GL_NOTEQUAL);

    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    api.SetStencilState(&state, 5);
    api.SetStencilState(&state, 5);
    // Front and back are sent separately, so one applied state makes two calls, while the write
    // mask is sent once for both faces. The second, equal request adds nothing.
    EXPECT_EQ(c.Count(kGLESSlot_glStencilFuncSeparate), 2u);
    EXPECT_EQ(c.Count(kGLESSlot_glStencilMask), 1u);
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_EQ(StateCacheGetInteger(GL_STENCIL_FUNC), GL_EQUAL);
    // (The reference reads back clamped to the bound framebuffer's stencil
    // bits, none here.)
    EXPECT_EQ(StateCacheGetInteger(GL_STENCIL_VALUE_MASK), 0x0F);
    EXPECT_EQ(StateCacheGetInteger(GL_STENCIL_WRITEMASK), 0x3C);
    EXPECT_EQ(StateCacheGetInteger(GL_STENCIL_PASS_DEPTH_PASS), GL_REPLACE);
    EXPECT_EQ(StateCacheGetInteger(GL_STENCIL_FAIL), GL_INCR);
    EXPECT_EQ(StateCacheGetInteger(GL_STENCIL_PASS_DEPTH_FAIL), GL_DECR_WRAP);
    EXPECT_EQ(StateCacheGetInteger(GL_STENCIL_BACK_FUNC), GL_NOTEQUAL);
    // A new reference is a change.
    api.SetStencilState(&state, 6);
    // The address is the same and only the reference went from 5 to 6. That is enough to send both
    // faces again, so 2 becomes 4.
    EXPECT_EQ(c.Count(kGLESSlot_glStencilFuncSeparate), 4u);

    // The reset sends the default stencil state; the description it replaced
    // must reach GL again.
    api.ResetState(Defaults());
    EXPECT_EQ(StateCacheGetInteger(GL_STENCIL_FUNC), GL_ALWAYS);
    c.Reset();
    // The same description and reference as before the reset. They are sent again because the
    // reset put another description in the driver and in the mirror.
    api.SetStencilState(&state, 6);
    EXPECT_EQ(c.Count(kGLESSlot_glStencilFuncSeparate), 2u);
    EXPECT_EQ(StateCacheGetInteger(GL_STENCIL_FUNC), GL_EQUAL);

    // Out-of-table bytes fall back to always and keep.
    GfxStencilState wild;
    wild.stencilFuncFront = 200;
    // The operation table ends at 7, so 9 falls back to keep. The compare table ends at 8, so 200
    // falls back to always.
    wild.stencilPassOpFront = 9;
    const StencilStateGLES fallback = TranslateStencilState(wild);
    EXPECT_EQ(fallback.glValues[0], GL_ALWAYS);
    EXPECT_EQ(fallback.glValues[1], GL_KEEP);
}

// Runs without the fixture, since the translation reads just the description it is given and needs
// neither a context nor the capability record.
TEST(StateCacheTranslationGLES, BlendDescriptionsTranslateByTable)
{
    // The default description (one, zero, add on every target) blends
    // nothing unless the targets are separate.
    BlendDescGLES plain = {};
    const BlendStateGLES off = TranslateBlendState(plain);
    EXPECT_FALSE(off.blendingUsed);
    EXPECT_EQ(off.targets[7].srcColor, GL_ONE);
    EXPECT_EQ(off.targets[7].dstAlpha, GL_ZERO);
    plain.separateMRTBlend = 1;
    // The flag alone turns blendingUsed on, although each target still has the default that
    // changes nothing.
    EXPECT_TRUE(TranslateBlendState(plain).blendingUsed);

    struct Case
    {
        uint8_t src, dst, srcAlpha, dstAlpha, op, opAlpha;
        BlendTargetGLES expected;
    };
    // Each row gives six description values and the GL form expected from them. In the row {3, 6,
    // 9, 0, 3, 0} operation 3 is min, so kind is 1 although the alpha equation is add: one of the
    // two is enough. With operations 21 and 4 both bits are set, giving 1 | 2 = 3. The logic
    // operations 5 and 20 set neither bit. In the last row 11 and 200 lie past factor 10 and
    // become zero, and 36 lies past operation 35 and becomes add.
    const Case cases[] = {
        // Alpha blending: src alpha, one minus src alpha.
        {5, 10, 1, 10, 0, 0, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD,
                              GL_FUNC_ADD, 0}},
        {2, 4, 7, 8, 1, 2, {GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                            GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, 0}},
        {3, 6, 9, 0, 3, 0, {GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA_SATURATE, GL_ZERO, GL_MIN, GL_FUNC_ADD,
                            kBlendKindMinMaxGLES}},
        {1, 0, 1, 0, 5, 20, {GL_ONE, GL_ZERO, GL_ONE, GL_ZERO, 0x1500, 0x150D, 0}},
        {1, 0, 1, 0, 21, 4, {GL_ONE, GL_ZERO, GL_ONE, GL_ZERO, GL_MULTIPLY_KHR, GL_MAX,
                             kBlendKindMinMaxGLES | kBlendKindAdvancedGLES}},
        {1, 0, 1, 0, 35, 35, {GL_ONE, GL_ZERO, GL_ONE, GL_ZERO, GL_HSL_LUMINOSITY_KHR, GL_HSL_LUMINOSITY_KHR,
                              kBlendKindAdvancedGLES}},
        // Past the tables: zero and add.
        {11, 200, 1, 0, 36, 0, {GL_ZERO, GL_ZERO, GL_ONE, GL_ZERO, GL_FUNC_ADD, GL_FUNC_ADD, 0}},
    };
    for (const Case& k : cases)
    {
        BlendDescGLES desc = {};
        // Only target 3 is given the case's values. A translation that mixed up the target index
        // would then show, either here or in the check of target 0 below.
        desc.renderTargets[3] = {k.src, k.dst, k.srcAlpha, k.dstAlpha, k.op, k.opAlpha, 15, 0};
        const BlendStateGLES state = TranslateBlendState(desc);
        const BlendTargetGLES& t = state.targets[3];
        const BlendTargetGLES& e = k.expected;
        EXPECT_EQ(t.srcColor, e.srcColor) << int(k.src);
        EXPECT_EQ(t.dstColor, e.dstColor) << int(k.dst);
        EXPECT_EQ(t.srcAlpha, e.srcAlpha) << int(k.srcAlpha);
        EXPECT_EQ(t.dstAlpha, e.dstAlpha) << int(k.dstAlpha);
        EXPECT_EQ(t.colorEquation, e.colorEquation) << int(k.op);
        EXPECT_EQ(t.alphaEquation, e.alphaEquation) << int(k.opAlpha);
        EXPECT_EQ(t.kind, e.kind) << int(k.op) << " " << int(k.opAlpha);
        // Works out from the GL values whether target 3 still passes the source through unchanged.
        // No row above does, so blendingUsed is expected to be true in each; the false answer is
        // covered by the plain description at the start.
        const bool identity = e.srcColor == GL_ONE && e.dstColor == GL_ZERO && e.srcAlpha == GL_ONE &&
                              e.dstAlpha == GL_ZERO && e.colorEquation == GL_FUNC_ADD && e.alphaEquation == GL_FUNC_ADD;
        EXPECT_EQ(state.blendingUsed, !identity);
        EXPECT_EQ(state.targets[0].srcColor, GL_ONE) << "the other targets keep the default";
    }
}

TEST_F(StateCacheGLESTest, CullModeThreeAndAnEmptyClearMakeNoCall)
{
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    // Mode 3 leaves both culling and the culled face as the reset set them, on and back. The clear
    // has an empty mask, so it sends nothing either, not even a clear value.
    api.SetCullMode(3);
    const float color[4] = {1, 0, 0, 1};
    api.Clear(0, color, 1.0f, true, 0);
    EXPECT_EQ(c.Total(), 0u);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(StateCacheGetInteger(GL_CULL_FACE_MODE), GL_BACK);

    // Front after 3 sends both calls; off disables.
    api.SetCullMode(1);
    EXPECT_EQ(StateCacheGetInteger(GL_CULL_FACE_MODE), GL_FRONT);
    api.SetCullMode(1);
    // Front was asked for twice and sent once. Turning culling off afterwards goes through the
    // capability and does not touch the face.
    EXPECT_EQ(c.Count(kGLESSlot_glCullFace), 1u);
    api.SetCullMode(0);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    // Wireframe needs polygon modes, which ES lacks.
    c.Reset();
    api.SetWireframe(true);
    EXPECT_EQ(c.Total(), 0u);
}

TEST_F(StateCacheGLESTest, ClipDistancesTouchOnlyTheBitsThatChange)
{
    // Forced on whatever the driver supports, so the calls below may raise GL errors. They are
    // drained at the end of the test.
    GetGraphicsCaps().gles.hasClipDistance = true;
    // Sent before recording starts, so the record holds only the step from this mask to the next.
    api.SetClipDistances(0b101);
    api.SetFunctionTable(MakeRecordingTableGLES(m_Loaded));
    // From 101 to 011 the bits that differ are 110. Bit 1 is now set and is enabled, bit 2 is now
    // clear and is disabled, and bit 0 is set in both and left alone. The repeat differs in no
    // bit.
    api.SetClipDistances(0b011);
    api.SetClipDistances(0b011);
    const std::vector<StateCacheCall> expected = {{kGLESSlot_glEnable, GL_CLIP_DISTANCE0_EXT + 1, 0},
                                                  {kGLESSlot_glDisable, GL_CLIP_DISTANCE0_EXT + 2, 0}};
    EXPECT_EQ(s_StateCacheCalls, expected);

    // Without clip distances nothing is sent.
    GetGraphicsCaps().gles.hasClipDistance = false;
    s_StateCacheCalls.clear();
    // Bits 0 and 1 are still on in the mirror, so this request would disable two planes if the
    // capability were there.
    api.SetClipDistances(0);
    EXPECT_TRUE(s_StateCacheCalls.empty());
    DrainStateCacheErrors();
}

TEST_F(StateCacheGLESTest, TexturesAreComparedByNameOnTheirUnit)
{
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    api.BindTexture(2, textures[0], GL_TEXTURE_2D);
    // The name is what counts: the same name with another target is skipped and the record keeps
    // the first target. This works because a GL texture keeps the target it was first bound to.
    api.BindTexture(2, textures[0], GL_TEXTURE_3D);
    EXPECT_EQ(c.Count(kGLESSlot_glBindTexture), 1u);
    EXPECT_EQ(c.Count(kGLESSlot_glActiveTexture), 1u);
    EXPECT_EQ(api.m_State.textureUnits[2].target, static_cast<uint32_t>(GL_TEXTURE_2D));
    EXPECT_EQ(StateCacheGetInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
    EXPECT_EQ(StateCacheGetInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(textures[0]));

    // Another unit holds its own name.
    api.BindTexture(4, textures[0], GL_TEXTURE_2D);
    api.BindTextureOnActiveUnit(textures[1], GL_TEXTURE_2D);
    // One bind on unit 2, one of the same texture on unit 4, and one of the other texture on unit
    // 4, which the line before had made active.
    EXPECT_EQ(c.Count(kGLESSlot_glBindTexture), 3u);
    api.BindSampler(4, 0);
    EXPECT_EQ(c.Count(kGLESSlot_glBindSampler), 0u) << "the reset bound sampler 0";
    glDeleteTextures(2, textures);
}

// The wrapper picks one of four entry points. A base-vertex form is used when the base is not 0
// and the capability is there, and an instanced form when there is more than one instance and
// instancing is there. So base 4 with 3 instances and no instancing takes the single base-vertex
// draw, and base 0 takes the plain draw even with base-vertex support.
TEST_F(StateCacheGLESTest, ElementDrawsFollowBaseVertexAndInstancingSupport)
{
    struct Case
    {
        bool baseVertex;
        bool instancing;
        int base;
        int instances;
        int slot;
        // The recorded second argument of the expected stub: the index type for the forms without
        // a base vertex, and the base for those with one.
        uint64_t argument;
    };
    const uint64_t shortType = GL_UNSIGNED_SHORT;
    for (const Case& k : {Case{false, true, 4, 1, kGLESSlot_glDrawElements, shortType},
                          Case{false, true, 4, 3, kGLESSlot_glDrawElementsInstanced, shortType},
                          Case{true, true, 4, 1, kGLESSlot_glDrawElementsBaseVertex, 4},
                          Case{true, true, 4, 3, kGLESSlot_glDrawElementsInstancedBaseVertex, 4},
                          Case{true, false, 4, 3, kGLESSlot_glDrawElementsBaseVertex, 4},
                          Case{true, true, 0, 1, kGLESSlot_glDrawElements, shortType},
                          Case{false, false, 0, 3, kGLESSlot_glDrawElements, shortType}})
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.gles.hasDrawBaseVertex = k.baseVertex;
        caps.shaderCaps = k.instancing ? (caps.shaderCaps | 0x800u) : (caps.shaderCaps & ~0x800u);
        // A new table in each round also empties the record, so exactly one call is expected each
        // time.
        api.SetFunctionTable(MakeRecordingTableGLES(m_Loaded));
        api.DrawElements(3, 0, 6, k.base, k.instances);
        ASSERT_EQ(s_StateCacheCalls.size(), 1u);
        EXPECT_EQ(s_StateCacheCalls[0], (StateCacheCall{k.slot, GL_LINES, k.argument}))
            << k.baseVertex << k.instancing << k.base << k.instances;
    }
}

// While the bound program's flag says tessellation, direct draws replace their topology with
// GL_PATCHES. Indirect draws keep the topology they were given, and so does the mode that begins
// transform feedback, although the draw inside it uses patches.
TEST_F(StateCacheGLESTest, TessellationProgramsDrawPatchesExceptIndirectly)
{
    api.SetFunctionTable(MakeRecordingTableGLES(m_Loaded));
    api.DrawArrays(0, 0, 3, 1);
    api.DrawArrays(5, 0, 3, 2);
    // Quads have no GL mode and pass 0.
    api.DrawArrays(2, 0, 4, 1);
    const GLuint program = glCreateProgram();
    // The program is never linked, so GL refuses it. The mirror still takes its name and flag, and
    // the flag is all the draws below depend on. The resulting error is drained further down.
    api.UseProgram(program, true);
    api.DrawArrays(0, 0, 3, 1);
    api.DrawElements(1, 0, 3, 0, 1);
    api.DrawArraysIndirect(1, 0, 0);
    api.DrawElementsIndirect(0, 0, 16);
    // Makes three calls: begin with the requested lines, a draw with patches, then end. Begin
    // takes the primitive type that is captured, not the type that is drawn.
    api.DrawTransformFeedback(3, 2);
    const std::vector<StateCacheCall> expected = {
        {kGLESSlot_glDrawArrays, GL_TRIANGLES, 0},
        {kGLESSlot_glDrawArraysInstanced, GL_POINTS, 2},
        {kGLESSlot_glDrawArrays, 0, 0},
        {kGLESSlot_glDrawArrays, GL_PATCHES, 0},
        {kGLESSlot_glDrawElements, GL_PATCHES, GL_UNSIGNED_SHORT},
        {kGLESSlot_glDrawArraysIndirect, GL_TRIANGLE_STRIP, 0},
        {kGLESSlot_glDrawElementsIndirect, GL_TRIANGLES, GL_UNSIGNED_SHORT},
        {kGLESSlot_glBeginTransformFeedback, GL_LINES, 0},
        {kGLESSlot_glDrawArrays, GL_PATCHES, 0},
        {kGLESSlot_glEndTransformFeedback, 0, 0},
    };
    EXPECT_EQ(s_StateCacheCalls, expected);
    // Takes the program out of the mirror before it is deleted, so that a later program with the
    // same name is not mistaken for it.
    api.UseProgram(0, false);
    glDeleteProgram(program);
    DrainStateCacheErrors();

    // Without indirect draws or compute the requests are not made.
    GetGraphicsCaps().gles.hasIndirectDraw = false;
    GetGraphicsCaps().shaderCaps &= ~0x4000u;
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    api.DrawArraysIndirect(0, 0, 0);
    api.Dispatch(1, 1, 1);
    api.DispatchIndirect(0, 0);
    EXPECT_EQ(c.Total(), 0u);
}

// A clear value is sent just when the mask names its buffer. The alpha-only form narrows the
// colour mask around the clear and opens it again, as the pixel and the mask read at the end show.
TEST_F(StateCacheGLESTest, ClearSetsOnlyTheValuesItsMaskNames)
{
    const uint32_t renderbuffer = api.CreateRenderbuffer(1, 8, 4, 4);
    ASSERT_NE(renderbuffer, 0u);
    const ContextObjectGLES fbo = api.GenFramebuffer();
    api.BindFramebuffer(0, fbo);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    // glReadPixels reads from the read framebuffer, so the same object is bound there as well as
    // for drawing.
    api.BindFramebuffer(1, fbo);
    ASSERT_EQ(glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    const float red[4] = {1, 0, 0, 1};
    api.Clear(GL_COLOR_BUFFER_BIT, red, 1.0f, false, 0);
    EXPECT_EQ(c.Count(kGLESSlot_glClearColor), 1u);
    EXPECT_EQ(c.Count(kGLESSlot_glClearDepthf) + c.Count(kGLESSlot_glClearStencil) + c.Count(kGLESSlot_glColorMask),
              0u);
    // Alpha only keeps the colour channels.
    const float blue[4] = {0, 0, 1, 0.5f};
    api.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, blue, 0.5f, true, 3);
    // One call narrows the mask to alpha and one restores all four channels. Without the second,
    // later draws would write no colour.
    EXPECT_EQ(c.Count(kGLESSlot_glColorMask), 2u);
    EXPECT_EQ(c.Count(kGLESSlot_glClearDepthf), 1u);
    EXPECT_EQ(c.Count(kGLESSlot_glClearStencil), 1u);
    EXPECT_EQ(c.Count(kGLESSlot_glClear), 2u);
    uint8_t pixel[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // Red stays 255 and blue stays 0, because the second clear could write alpha alone. Its alpha
    // of 0.5 gives 0.5 * 255 = 127.5, which a driver may round either way, hence the tolerance of
    // 1.
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_NEAR(pixel[3], 128, 1);
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);

    api.SetFunctionTable(m_Loaded);
    // DeleteFramebuffer overwrites its first argument with the unbound value, so it gets a copy.
    // Passing the same pair as the fallback makes it fall back to framebuffer 0.
    ContextObjectGLES doomed = fbo;
    api.DeleteFramebuffer(doomed, fbo);
    uint32_t name = renderbuffer;
    api.DeleteRenderbuffer(name);
    EXPECT_EQ(name, 0xFFFFFFFFu);
}

// Index 0 is the draw binding and 1 the read binding, each with its own mirror entry. Deleting a
// bound framebuffer moves the bindings to the fallback first, so neither the driver nor the mirror
// keeps a name that no longer exists.
TEST_F(StateCacheGLESTest, FramebuffersSkipTheSameBindingAndDeletingFallsBack)
{
    const ContextObjectGLES a = api.GenFramebuffer();
    const ContextObjectGLES b = api.GenFramebuffer();
    api.SetFunctionTable(MakeRecordingTableGLES(m_Loaded));
    api.BindFramebuffer(0, a);
    api.BindFramebuffer(0, a);
    api.BindFramebuffer(1, b);
    EXPECT_EQ(api.GetFramebufferBinding(0), a);
    EXPECT_EQ(api.GetFramebufferBinding(1), b);
    // Two bindings of 0 are equal whatever their context ids.
    api.BindFramebuffer(0, {0, 42});
    api.BindFramebuffer(0, {0, 43});
    // Five binds give three calls: the repeated draw bind of the first framebuffer and the second
    // bind of 0 are skipped.
    const std::vector<StateCacheCall> expected = {{kGLESSlot_glBindFramebuffer, GL_DRAW_FRAMEBUFFER, a.name},
                                                  {kGLESSlot_glBindFramebuffer, GL_READ_FRAMEBUFFER, b.name},
                                                  {kGLESSlot_glBindFramebuffer, GL_DRAW_FRAMEBUFFER, 0}};
    EXPECT_EQ(s_StateCacheCalls, expected);

    // Deleting the read binding rebinds it to the fallback first.
    api.BindFramebuffer(0, b);
    ContextObjectGLES doomed = b;
    api.DeleteFramebuffer(doomed, a);
    EXPECT_EQ(doomed, kUnboundContextObjectGLES);
    EXPECT_EQ(api.GetFramebufferBinding(0), a);
    EXPECT_EQ(api.GetFramebufferBinding(1), a);
    EXPECT_EQ(StateCacheGetInteger(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(a.name));
    EXPECT_EQ(StateCacheGetInteger(GL_READ_FRAMEBUFFER_BINDING), static_cast<GLint>(a.name));
    // A fallback equal to the pair means 0.
    ContextObjectGLES last = a;
    // The fallback is the very framebuffer being deleted and cannot be bound afterwards, so 0
    // takes its place.
    api.DeleteFramebuffer(last, a);
    EXPECT_EQ(StateCacheGetInteger(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(api.GetFramebufferBinding(0).name, 0u);
    // Name 0 and an already deleted pair do nothing.
    s_StateCacheCalls.clear();
    ContextObjectGLES none = {0, api.GetCurrentContextId()};
    // Name 0 is the context's own framebuffer, which cannot be deleted. The other argument was
    // already set to the unbound value by its first deletion, so deleting twice does no harm.
    api.DeleteFramebuffer(none, a);
    api.DeleteFramebuffer(last, a);
    EXPECT_TRUE(s_StateCacheCalls.empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Without separate read and draw targets one bind sets both entries.
    const ContextObjectGLES c = api.GenFramebuffer();
    // With GL_FRAMEBUFFER in both entries one GL bind changes the draw and the read binding
    // together. The mirror has to update both entries as well, which is why the read bind that
    // follows is skipped.
    api.m_Translate->framebufferTargets[0] = GL_FRAMEBUFFER;
    api.m_Translate->framebufferTargets[1] = GL_FRAMEBUFFER;
    api.BindFramebuffer(0, c);
    api.BindFramebuffer(1, c);
    EXPECT_EQ(api.GetFramebufferBinding(1), c);
    ASSERT_EQ(s_StateCacheCalls.size(), 1u);
    EXPECT_EQ(s_StateCacheCalls[0], (StateCacheCall{kGLESSlot_glBindFramebuffer, GL_FRAMEBUFFER, c.name}));
    EXPECT_EQ(StateCacheGetInteger(GL_READ_FRAMEBUFFER_BINDING), static_cast<GLint>(c.name));
    ContextObjectGLES doomed2 = c;
    api.DeleteFramebuffer(doomed2, {0, api.GetCurrentContextId()});
    api.m_Translate->framebufferTargets[0] = GL_DRAW_FRAMEBUFFER;
    api.m_Translate->framebufferTargets[1] = GL_READ_FRAMEBUFFER;
}

// Shares the base fixture's set-up and adds a way to build framebuffers that can be cleared and
// read back.
class StateCacheBlitGLESTest : public StateCacheGLESTest
{
protected:
    // A framebuffer with one colour renderbuffer.
    ContextObjectGLES MakeTarget(int samples, int size, uint32_t& renderbuffer)
    {
        renderbuffer = api.CreateRenderbuffer(samples, 8, size, size);
        const ContextObjectGLES fbo = api.GenFramebuffer();
        api.BindFramebuffer(0, fbo);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        EXPECT_EQ(glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        return fbo;
    }
};

// Covers four paths: an equal-size copy, a scaled copy, a scaled copy from a multisampled source,
// and no blit support. The recorded filter tells which path was taken, and the pixels show that
// the colour arrived.
TEST_F(StateCacheBlitGLESTest, BlitsCopyPixelsAndRestoreTheBindings)
{
    uint32_t rb[4] = {};
    const ContextObjectGLES source = MakeTarget(1, 4, rb[0]);
    const float green[4] = {0, 1, 0, 1};
    api.Clear(GL_COLOR_BUFFER_BIT, green, 1.0f, false, 0);
    const ContextObjectGLES destination = MakeTarget(1, 4, rb[1]);
    const ContextObjectGLES big = MakeTarget(1, 8, rb[2]);
    const ContextObjectGLES multisampled = MakeTarget(4, 4, rb[3]);
    // The draw binding is still the multisampled target, the last one made, so this clear fills it
    // and not the first source.
    api.Clear(GL_COLOR_BUFFER_BIT, green, 1.0f, false, 0);
    api.BindFramebuffer(0, {0, api.GetCurrentContextId()});
    // Draw and read are given different bindings, neither of them used by the first blit. A blit
    // that failed to restore one, or swapped the two, would be seen.
    api.BindFramebuffer(1, big);
    DrainStateCacheErrors();

    api.SetFunctionTable(MakeRecordingTableGLES(m_Loaded));
    api.BlitFramebufferSimple(source, 3, destination, 4, 4, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(api.GetFramebufferBinding(0).name, 0u);
    EXPECT_EQ(api.GetFramebufferBinding(1), big);
    // Checked in the driver as well as in the mirror: a restore that changed just one of them
    // would make later binds skip wrongly.
    EXPECT_EQ(StateCacheGetInteger(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(StateCacheGetInteger(GL_READ_FRAMEBUFFER_BINDING), static_cast<GLint>(big.name));
    api.BindFramebuffer(1, destination);
    uint8_t pixel[4] = {};
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[0], 0);

    struct BlitCall
    {
        uint64_t filter;
        uint64_t mask;
    };
    // Picks the blits out of the record, which also holds the framebuffer binds made around them.
    const auto blits = [] {
        std::vector<BlitCall> found;
        for (const StateCacheCall& call : s_StateCacheCalls)
            if (call.slot == kGLESSlot_glBlitFramebuffer)
                found.push_back({call.a, call.b});
        return found;
    };
    ASSERT_EQ(blits().size(), 1u);
    EXPECT_EQ(blits()[0].filter, static_cast<uint64_t>(GL_NEAREST));

    // Scaling a single-sampled source filters linearly.
    s_StateCacheCalls.clear();
    RectInt from, to;
    from.width = from.height = 4;
    to.width = to.height = 8;
    // Scales 4x4 to 8x8. The source has one sample and can be scaled directly, so no intermediate
    // is given.
    api.BlitFramebuffer(source, 3, big, kUnboundContextObjectGLES, from, to, 0);
    ASSERT_EQ(blits().size(), 1u);
    EXPECT_EQ(blits()[0].filter, static_cast<uint64_t>(GL_LINEAR));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A multisampled source scaled without the scaled-resolve extension goes
    // through the intermediate: resolve, then scale.
    const float red[4] = {1, 0, 0, 1};
    // The target is green from the blit before. Painting it red means that green found at the end
    // can only come from the next blit.
    api.BindFramebuffer(0, big);
    api.Clear(GL_COLOR_BUFFER_BIT, red, 1.0f, false, 0);
    api.BindFramebuffer(0, {0, api.GetCurrentContextId()});
    s_StateCacheCalls.clear();
    GetGraphicsCaps().gles.hasMultisampleBlitScaled = false;
    // Here the 4x4 destination serves as the intermediate. The first blit resolves the samples at
    // equal size, which calls for nearest, and the second scales 4 to 8 linearly. The
    // intermediate's contents are overwritten.
    api.BlitFramebuffer(multisampled, 3, big, destination, from, to, 0);
    ASSERT_EQ(blits().size(), 2u);
    EXPECT_EQ(blits()[0].filter, static_cast<uint64_t>(GL_NEAREST));
    EXPECT_EQ(blits()[1].filter, static_cast<uint64_t>(GL_LINEAR));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    api.BindFramebuffer(1, big);
    // Pixel (6, 6) lies outside the 4x4 area, so it turns green only if the second blit really
    // scaled the image.
    glReadPixels(6, 6, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);

    // Without framebuffer blits the simple form does nothing.
    s_StateCacheCalls.clear();
    GetGraphicsCaps().gles.hasFramebufferBlit = false;
    api.BlitFramebufferSimple(source, 3, destination, 4, 4, 0);
    EXPECT_TRUE(s_StateCacheCalls.empty());

    api.SetFunctionTable(m_Loaded);
    // Both bindings go to 0 before the framebuffers are deleted, so no delete has to move a
    // binding.
    api.BindFramebuffer(0, {0, api.GetCurrentContextId()});
    api.BindFramebuffer(1, {0, api.GetCurrentContextId()});
    // Taken by value because DeleteFramebuffer writes to its argument. The renderbuffer loop below
    // uses a reference instead, so that the array itself is updated.
    for (ContextObjectGLES fbo : {source, destination, big, multisampled})
        api.DeleteFramebuffer(fbo, {0, api.GetCurrentContextId()});
    for (uint32_t& name : rb)
        api.DeleteRenderbuffer(name);
}

TEST_F(StateCacheGLESTest, FramebufferBitsAndDrawBuffersReadAndSetTheDriver)
{
    const FramebufferBitsGLES bits = api.GetFramebufferBits();
    EXPECT_EQ(bits.values[0], StateCacheGetInteger(GL_RED_BITS));
    EXPECT_EQ(bits.values[4], StateCacheGetInteger(GL_DEPTH_BITS));
    EXPECT_EQ(bits.values[6], StateCacheGetInteger(GL_SAMPLES));
    EXPECT_EQ(bits.values[8], 0) << "no coverage sampling";

    uint32_t rb[2] = {};
    const ContextObjectGLES fbo = api.GenFramebuffer();
    api.BindFramebuffer(0, fbo);
    rb[0] = api.CreateRenderbuffer(1, 8, 2, 2);
    rb[1] = api.CreateRenderbuffer(1, 8, 2, 2);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_RENDERBUFFER, rb[1]);
    // ES accepts at position i only GL_NONE or colour attachment i, so attachment 1 has to be
    // second and the first position is switched off.
    const uint32_t attachments[2] = {GL_NONE, GL_COLOR_ATTACHMENT1};
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    api.SetDrawBuffers(2, attachments);
    api.SetDrawBuffers(1, attachments);
    EXPECT_EQ(c.Count(kGLESSlot_glDrawBuffers), 2u) << "ES levels always use glDrawBuffers";
    EXPECT_EQ(StateCacheGetInteger(GL_DRAW_BUFFER0), GL_NONE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A multisampled renderbuffer with multisampling, a plain one without.
    uint32_t multi = api.CreateRenderbuffer(4, 8, 2, 2);
    // Four samples are still asked for below, but without the capability the request goes to the
    // plain storage call. That gives one call of each kind.
    GetGraphicsCaps().hasMultiSample = false;
    uint32_t single = api.CreateRenderbuffer(4, 89, 2, 2);
    EXPECT_EQ(c.Count(kGLESSlot_glRenderbufferStorageMultisample), 1u);
    EXPECT_EQ(c.Count(kGLESSlot_glRenderbufferStorage), 1u);
    glBindRenderbuffer(GL_RENDERBUFFER, single);
    GLint format = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_DEPTH24_STENCIL8);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    // The clean-up runs on the loaded table, so its calls are not counted.
    api.SetFunctionTable(m_Loaded);
    ContextObjectGLES doomed = fbo;
    api.DeleteFramebuffer(doomed, {0, api.GetCurrentContextId()});
    for (uint32_t* name : {&rb[0], &rb[1], &multi, &single})
        api.DeleteRenderbuffer(*name);
}

// One request for each kind of bad argument: just past the end, negative, or an unknown enum
// value. None may reach GL or index an array. Most are logged; an empty clear and the deletion of
// an already deleted renderbuffer are ordinary requests and stay silent.
TEST_F(StateCacheGLESTest, OutOfRangeRequestsAreLoggedAndSendNothing)
{
    LogCapture log;
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    uint32_t gone = 0xFFFFFFFFu;
    api.Enable(kEnableCapabilityCount);
    api.Disable(-1);
    // Uniform is kind 6, the first of the indexed kinds. The plain bind takes 0 to 5 only, so the
    // kind is valid in the enum but refused here, and the returned target is 0.
    EXPECT_EQ(api.BindBuffer(1, kBufferTargetUniform), 0u);
    api.ResetBufferBinding(10);
    api.BindUniformBuffer(kStateCacheUniformBufferSlotsGLES, 1);
    api.BindTransformFeedbackBuffer(-1, 1);
    api.BindShaderStorageBuffer(kStateCacheShaderStorageSlotsGLES, 1);
    api.BindAtomicCounterBuffer(kStateCacheAtomicCounterSlotsGLES, 1);
    api.EnableVertexAttribute(kStateCacheVertexAttributesGLES, 1, 0, 4, 16, 0);
    api.EnableVertexAttribute(0, 1, kTranslationVertexFormatCountGLES, 4, 16, 0);
    // Refused for its component count of 0, while the attribute index and the format are both in
    // range.
    api.EnableVertexAttribute(0, 1, 0, 0, 16, 0);
    api.DisableVertexAttribute(-3);
    api.ActiveTexture(kStateCacheTextureUnitsGLES);
    api.BindTexture(-1, 1, GL_TEXTURE_2D);
    api.BindSampler(40, 1);
    api.DrawArrays(6, 0, 3, 1);
    api.DrawElements(-1, 0, 3, 0, 1);
    api.DrawTransformFeedback(9, 3);
    api.BindFramebuffer(2, {0, 0});
    const float color[4] = {};
    api.Clear(0, color, 1.0f, false, 0);
    RectInt rect;
    api.BlitFramebuffer({0, 0}, 11, {0, 0}, kUnboundContextObjectGLES, rect, rect, 0);
    api.BlitFramebuffer({0, 0}, 0, {0, 0}, kUnboundContextObjectGLES, rect, rect, 4);
    api.SetDrawBuffers(9, nullptr);
    EXPECT_EQ(api.CreateRenderbuffer(1, 0, 4, 4), 0u);
    EXPECT_EQ(api.CreateRenderbuffer(1, 8, 0, 4), 0u);
    api.DeleteRenderbuffer(gone);
    DeviceBindingsGLES device;
    device.BindTextureAndSampler(api, 1, GL_TEXTURE_2D, 32, 0);
    EXPECT_EQ(c.Total(), 0u);
    // There are 27 requests above; without the empty clear and the deletion of the already deleted
    // name, 25 remain, one message each. Adding a request here means changing this number.
    EXPECT_EQ(log.Count(), 25u);
    EXPECT_TRUE(log.Contains(LogType_Error, "GLES: BindUniformBuffer: slot 64 is out of range"));
}

// Takes entry points away and checks that the wrapper tests for them before calling. The result is
// then a neutral value, 0 for a name or an integer, and not a call through null.
TEST_F(StateCacheGLESTest, MissingEntryPointsAreSkippedNotCalled)
{
    FaultFunctionTableGLES fault(m_Loaded);
    for (int slot : {kGLESSlot_glBindSampler, kGLESSlot_glBindVertexArray, kGLESSlot_glBindBufferBase,
                     kGLESSlot_glDrawElementsBaseVertex, kGLESSlot_glPixelStorei, kGLESSlot_glGenFramebuffers,
                     kGLESSlot_glBlitFramebuffer, kGLESSlot_glGenSamplers, kGLESSlot_glGetIntegerv})
        fault.Remove(slot);
    api.SetFunctionTable(fault.Table());
    // The reset has to complete without several of the calls it makes, and it still switches the
    // comparing on.
    api.ResetState(Defaults());
    EXPECT_TRUE(api.IsCacheEnabled());
    // Built on the reduced table, so the removed entries stay null in it and any call made in
    // place of a missing one would be recorded.
    api.SetFunctionTable(MakeRecordingTableGLES(fault.Table()));
    api.DrawElements(0, 0, 3, 2, 1);
    EXPECT_TRUE(s_StateCacheCalls.empty()) << "the base-vertex draw is missing; nothing else is called instead";
    EXPECT_EQ(api.GenFramebuffer().name, 0u);
    EXPECT_EQ(api.GetInteger(GL_SAMPLES), 0);
    api.BindUniformBuffer(0, 1);
    DeviceBindingsGLES device;
    device.BindTextureAndSampler(api, 0, GL_TEXTURE_2D, 0, 5);
    // The sampler could not be generated, so the entry keeps 0, its value for a key not used yet.
    EXPECT_EQ(device.samplers[5], 0u);
    api.BlitFramebufferSimple({0, 0}, 1, {0, 0}, 1, 1, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Follows the device's own record beside the wrapper's mirror: one sampler object for each key,
// the unit count, the changed flag, and how much each of the two resets forgets.
TEST_F(StateCacheGLESTest, DeviceBindingsBindTexturesAndSamplersOnce)
{
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    DeviceBindingsGLES device;
    device.ResetDeviceStateAll(api, Defaults());
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());

    // Filter 1, wrap U clamp: one sampler object, made once.
    const uint32_t key = 1u | (1u << 2);
    device.BindTextureAndSampler(api, textures[0], GL_TEXTURE_2D, 1, key);
    device.BindTextureAndSampler(api, textures[0], GL_TEXTURE_2D, 1, key);
    EXPECT_EQ(c.Count(kGLESSlot_glBindTexture), 1u);
    EXPECT_EQ(c.Count(kGLESSlot_glGenSamplers), 1u);
    EXPECT_EQ(c.Count(kGLESSlot_glBindSampler), 1u);
    // The count is the highest unit used plus one, so unit 1 alone gives 2 although unit 0 was
    // never used.
    EXPECT_EQ(device.unitCount, 2);
    const GLuint sampler = device.samplers[key];
    ASSERT_NE(sampler, 0u);
    // GL reports the sampler of the active unit, which is unit 1 after the binds above.
    EXPECT_EQ(StateCacheGetInteger(GL_SAMPLER_BINDING), static_cast<GLint>(sampler));
    GLint parameter = 0;
    glGetSamplerParameteriv(sampler, GL_TEXTURE_WRAP_S, &parameter);
    EXPECT_EQ(parameter, GL_CLAMP_TO_EDGE);
    glGetSamplerParameteriv(sampler, GL_TEXTURE_WRAP_T, &parameter);
    EXPECT_EQ(parameter, GL_REPEAT);
    glGetSamplerParameteriv(sampler, GL_TEXTURE_MIN_FILTER, &parameter);
    EXPECT_EQ(parameter, GL_LINEAR);

    // A key of 512 or more binds sampler 0; the same key on another unit
    // reuses the object.
    device.BindTextureAndSampler(api, textures[1], GL_TEXTURE_2D, 1, 600);
    EXPECT_EQ(StateCacheGetInteger(GL_SAMPLER_BINDING), 0);
    device.BindTextureAndSampler(api, textures[1], GL_TEXTURE_2D, 0, key);
    EXPECT_EQ(c.Count(kGLESSlot_glGenSamplers), 1u);
    EXPECT_EQ(StateCacheGetInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(StateCacheGetInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(textures[1]));

    // Without compute shaders the sampler is left alone.
    GetGraphicsCaps().shaderCaps &= ~0x4000u;
    c.Reset();
    // Unit 3 raises the unit count to 4, which is checked after the partial reset further down.
    device.BindTextureAndSampler(api, textures[0], GL_TEXTURE_2D, 3, key);
    EXPECT_EQ(c.Count(kGLESSlot_glBindSampler), 0u);
    EXPECT_EQ(c.Count(kGLESSlot_glBindTexture), 1u);

    // A program with tessellation sets its patch size where tessellation
    // exists; every bind marks the bound state changed, a reset clears it.
    device.stateChanged = false;
    // Makes the device treat tessellation as present. Without it the patch size would not be sent.
    GetGraphicsCaps().shaderCaps |= 0x30000u;
    device.BindProgramAndStage(api, 0, true, 3, 0);
    EXPECT_TRUE(device.stateChanged);
    // The reset left the mirror's patch size at -1, so 3 is sent once. The same request below
    // finds 3 already there and adds no call.
    EXPECT_EQ(c.Count(kGLESSlot_glPatchParameteri), 1u);
    EXPECT_EQ(StateCacheGetInteger(GL_PATCH_VERTICES), 3);
    device.BindProgramAndStage(api, 0, true, 3, 0);
    EXPECT_EQ(c.Count(kGLESSlot_glPatchParameteri), 1u);
    device.ResetDeviceState(api, Defaults());
    EXPECT_FALSE(device.stateChanged);
    EXPECT_EQ(device.unitCount, 4) << "only the full reset forgets the units";
    device.ResetDeviceStateAll(api, Defaults());
    EXPECT_EQ(device.unitCount, 0);
    // Name -1, seen as an unsigned value. It matches no real texture, so the next bind on the unit
    // is sent.
    EXPECT_EQ(device.units[1].name, 0xFFFFFFFFu);

    glDeleteSamplers(1, &sampler);
    glDeleteTextures(2, textures);
}

// The device's record alone is not enough to skip a bind, because the wrapper can change a unit
// without the device knowing. Both records have to hold the name.
TEST_F(StateCacheGLESTest, DeviceBindingsBindAgainWhatTheWrapperAloneReplaced)
{
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    DeviceBindingsGLES device;
    device.ResetDeviceStateAll(api, Defaults());
    device.BindTextureAndSampler(api, textures[0], GL_TEXTURE_2D, 0, 0xFFFFFFFFu);
    // Another texture bound on the unit through the wrapper only, as surface
    // creation and uploads do; then the first one asked for again.
    api.BindTexture(0, textures[1], GL_TEXTURE_2D);
    // The device still believes unit 0 holds the first texture, while the mirror holds the second.
    // Comparing the device's record alone would skip this bind and leave the wrong texture in use.
    device.BindTextureAndSampler(api, textures[0], GL_TEXTURE_2D, 0, 0xFFFFFFFFu);
    EXPECT_EQ(StateCacheGetInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(textures[0]));
    // Where both records agree nothing is sent.
    CountingFunctionTableGLES c(m_Loaded);
    api.SetFunctionTable(c.Table());
    device.BindTextureAndSampler(api, textures[0], GL_TEXTURE_2D, 0, 0xFFFFFFFFu);
    EXPECT_EQ(c.Count(kGLESSlot_glBindTexture), 0u);
    api.SetFunctionTable(m_Loaded);
    glDeleteTextures(2, textures);
}
} // namespace
