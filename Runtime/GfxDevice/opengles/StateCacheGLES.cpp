/*
 * Mirrors the GL context's state in m_State so that a setter can skip a call whose value is
 * already in place. A typical setter checks its index, compares with the mirror while
 * m_CacheEnabled is set, records the new value and then calls GL through the table. ResetState
 * turns the cache off, brings GL and the mirror to known defaults and turns it on again, so it has
 * to run before the comparisons mean anything. DeviceBindingsGLES keeps its own record of texture
 * units above the wrapper, and the Translate functions convert blend and stencil descriptions into
 * GL values ahead of use.
 */
#include "Runtime/GfxDevice/opengles/StateCacheGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>

// A GL call through the wrapper's table; nothing when the entry point is
// missing (a table with holes must not crash the back end).
#define DOROD_STATE_GL(function, ...) \
    do \
    { \
        if (gl.function != nullptr) \
            gl.function(__VA_ARGS__); \
    } while (0)

namespace
{
// Capabilities of the enable table that the ES headers do not name.
const uint32_t kStateCacheLineSmooth = 0x0B20;
const uint32_t kStateCacheCubeMapSeamless = 0x884F;
const uint32_t kStateCacheProgramPointSize = 0x8642;
const uint32_t kStateCacheScaledResolveNicest = 0x90BB;

// The index is both the capability number and its bit in enableMask: entry 13, GL_SCISSOR_TEST, is
// tracked by bit 0x2000. The order must therefore match the kEnable constants, and the 32-bit mask
// allows at most 32 entries.
const uint32_t kStateCacheEnableTable[kEnableCapabilityCount] = {
    GL_BLEND,
    GL_CULL_FACE,
    GL_DEBUG_OUTPUT,
    GL_DEBUG_OUTPUT_SYNCHRONOUS,
    GL_DEPTH_TEST,
    GL_DITHER,
    GL_FRAMEBUFFER_SRGB_EXT,
    kStateCacheLineSmooth,
    GL_MULTISAMPLE_EXT,
    GL_POLYGON_OFFSET_FILL,
    GL_POLYGON_OFFSET_LINE_NV,
    GL_RASTERIZER_DISCARD,
    GL_SAMPLE_ALPHA_TO_COVERAGE,
    GL_SCISSOR_TEST,
    GL_STENCIL_TEST,
    kStateCacheCubeMapSeamless,
    kStateCacheProgramPointSize,
    GL_DEPTH_CLAMP_EXT,
};

// Indexed by buffer target kind, like m_State.buffers, so the order must match the kBufferTarget
// constants.
const uint32_t kStateCacheBufferTargets[kBufferTargetKindCount] = {
    GL_ELEMENT_ARRAY_BUFFER,       GL_ARRAY_BUFFER,         GL_COPY_WRITE_BUFFER,   GL_COPY_READ_BUFFER,
    GL_DISPATCH_INDIRECT_BUFFER,   GL_DRAW_INDIRECT_BUFFER, GL_UNIFORM_BUFFER,      GL_TRANSFORM_FEEDBACK_BUFFER,
    GL_SHADER_STORAGE_BUFFER,      GL_ATOMIC_COUNTER_BUFFER,
};

// PrimitiveTopology: quads (2) have no GL mode and pass 0.
const uint32_t kStateCachePrimitiveModes[6] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, 0, GL_LINES, GL_LINE_STRIP, GL_POINTS};

// Indexed by the readChoice of BlitFramebuffer: choice 3 reads GL_COLOR_ATTACHMENT0 and choice 10
// reads GL_COLOR_ATTACHMENT7. Entry 1 is a placeholder that BlitFramebuffer tests for and does not
// pass to GL.
const uint32_t kStateCacheReadBuffers[11] = {
    GL_NONE,
    0, // leave the read buffer alone
    GL_BACK,
    GL_COLOR_ATTACHMENT0,
    GL_COLOR_ATTACHMENT1,
    GL_COLOR_ATTACHMENT2,
    GL_COLOR_ATTACHMENT3,
    GL_COLOR_ATTACHMENT4,
    GL_COLOR_ATTACHMENT5,
    GL_COLOR_ATTACHMENT6,
    GL_COLOR_ATTACHMENT7,
};

// Indexed by blitMask: 0 is colour, 1 depth, 2 stencil, and 3 colour together with depth.
const uint32_t kStateCacheBlitMasks[4] = {GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT,
                                          GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT};

// Both ends of the table are GL_ALWAYS, so functions 0 and 8 act alike; 1 to 7 run from never to
// greater-or-equal.
const uint32_t kStateCacheCompareFunctions[9] = {GL_ALWAYS, GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                                 GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const uint32_t kStateCacheStencilOperations[8] = {GL_KEEP, GL_ZERO,      GL_REPLACE,  GL_INCR,
                                                  GL_DECR, GL_INVERT,    GL_INCR_WRAP, GL_DECR_WRAP};

// The order is the description's own, not GL's: factor 5 is GL_SRC_ALPHA and factor 10
// GL_ONE_MINUS_SRC_ALPHA, the usual pair for transparency.
const uint32_t kStateCacheBlendFactors[11] = {
    GL_ZERO,      GL_ONE,       GL_DST_COLOR,           GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA,
};

// Add, subtract, reverse subtract, min, max; the logic operations (desktop
// GL's names); the advanced equations.
const uint32_t kStateCacheBlendOperations[36] = {
    GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX,
    0x1500 /* GL_CLEAR */, 0x150F /* GL_SET */, 0x1503 /* GL_COPY */, 0x150C /* GL_COPY_INVERTED */,
    0x1505 /* GL_NOOP */, 0x150A /* GL_INVERT */, 0x1501 /* GL_AND */, 0x150E /* GL_NAND */, 0x1507 /* GL_OR */,
    0x1508 /* GL_NOR */, 0x1506 /* GL_XOR */, 0x1509 /* GL_EQUIV */, 0x1502 /* GL_AND_REVERSE */,
    0x1504 /* GL_AND_INVERTED */, 0x150B /* GL_OR_REVERSE */, 0x150D /* GL_OR_INVERTED */,
    GL_MULTIPLY_KHR, GL_SCREEN_KHR, GL_OVERLAY_KHR, GL_DARKEN_KHR, GL_LIGHTEN_KHR, GL_COLORDODGE_KHR,
    GL_COLORBURN_KHR, GL_HARDLIGHT_KHR, GL_SOFTLIGHT_KHR, GL_DIFFERENCE_KHR, GL_EXCLUSION_KHR, GL_HSL_HUE_KHR,
    GL_HSL_SATURATION_KHR, GL_HSL_COLOR_KHR, GL_HSL_LUMINOSITY_KHR,
};

// A factor past the table becomes GL_ZERO. The GL values in the table fit in 16 bits, so the cast
// loses nothing.
uint16_t StateCacheBlendFactor(uint8_t factor)
{
    return static_cast<uint16_t>(factor < 11 ? kStateCacheBlendFactors[factor] : GL_ZERO);
}

// An operation past the table falls back to GL_FUNC_ADD, which is also entry 0.
uint16_t StateCacheBlendOperation(uint8_t operation)
{
    return static_cast<uint16_t>(operation < 36 ? kStateCacheBlendOperations[operation] : GL_FUNC_ADD);
}

// Classifies by position in the operation table: 3 and 4 are min and max, 21 to 35 the advanced
// equations. The remaining values, including the logic operations at 5 to 20, give 0.
uint16_t StateCacheBlendKind(uint8_t operation)
{
    if (operation == 3 || operation == 4)
        return kBlendKindMinMaxGLES;
    if (operation >= 21 && operation <= 35)
        return kBlendKindAdvancedGLES;
    return 0;
}

// The message is built in a fixed buffer; snprintf cuts a longer text and still terminates it.
void ReportStateCacheArgument(const char* operation, const char* what, long long value)
{
    char message[160];
    snprintf(message, sizeof(message), "GLES: %s: %s %lld is out of range; the request is ignored", operation, what,
             value);
    LogStringToConsole(message, 0, __FILE__, __LINE__, 1, 0, 0, nullptr);
}

// The common guard in front of table lookups and bit shifts: 0 <= value < count passes, anything
// else is logged and answered with false, on which the caller returns without touching GL or the
// mirror. The wide signed parameters keep a negative int negative both in the comparison and in
// the message.
bool StateCacheIndexInRange(const char* operation, const char* what, long long value, long long count)
{
    if (value >= 0 && value < count)
        return true;
    ReportStateCacheArgument(operation, what, value);
    return false;
}

bool StateCacheHasCompute(const GraphicsCaps& caps)
{
    return (caps.shaderCaps & 0x4000u) != 0;
}
bool StateCacheHasInstancing(const GraphicsCaps& caps)
{
    return (caps.shaderCaps & 0x800u) != 0;
}
// Both bits have to be set: 0x10000 or 0x20000 alone answers false.
bool StateCacheHasTessellation(const GraphicsCaps& caps)
{
    return (caps.shaderCaps & 0x30000u) == 0x30000u;
}
// Polygon modes, sRGB write control, seamless cube maps and program point
// sizes are desktop GL features.
bool StateCacheIsDesktop(const GraphicsCaps& caps)
{
    return IsContextLevelDesktop(caps.gles.level);
}
// Copy buffers exist exactly when the record's fallback kind is copy write.
bool StateCacheHasCopyBuffers(const GraphicsCaps& caps)
{
    return caps.gles.bufferCopyKind == kBufferTargetCopyWrite;
}
// Buffers go to their own targets on Mali GPUs.
bool StateCacheBindsOwnTargets(const GraphicsCaps& caps)
{
    return caps.gles.hasMaliWorkaround;
}
// Cuts the reported unit count to the size of the mirror's unit table, so that loops over it stay
// inside; a negative count becomes 0.
int StateCacheTextureUnitCount(const GraphicsCaps& caps)
{
    return std::clamp(caps.maxTexUnits, 0, static_cast<int>(kStateCacheTextureUnitsGLES));
}

// Picks the mirror array of an indexed target and hands back its length through count. A kind not
// listed falls to the atomic counter table, so callers have to pass one of the four indexed kinds.
uint32_t* StateCacheSlotTable(StateCacheGLES& state, int kind, int& count)
{
    switch (kind)
    {
        case kBufferTargetUniform:
            count = kStateCacheUniformBufferSlotsGLES;
            return state.uniformBuffers;
        case kBufferTargetTransformFeedback:
            count = kStateCacheTransformFeedbackSlotsGLES;
            return state.transformFeedbackBuffers;
        case kBufferTargetShaderStorage:
            count = kStateCacheShaderStorageSlotsGLES;
            return state.shaderStorageBuffers;
        default:
            count = kStateCacheAtomicCounterSlotsGLES;
            return state.atomicCounterBuffers;
    }
}

// The renderbuffer internal format of a graphics format: its format row's,
// none for compressed formats (no renderbuffer form) or without the table.
uint32_t StateCacheRenderbufferFormat(const TranslationTablesGLES& translate, int format)
{
    // The order of the tests matters: the range check on format comes before the cast to uint32_t,
    // which would turn a negative value into a huge one, and before the table is indexed.
    if (translate.formats == nullptr || format < 0 || format >= kTranslationGraphicsFormatCountGLES ||
        IsCompressedFormat(static_cast<uint32_t>(format)))
        return 0;
    return translate.formats[format].internalFormat;
}
} // namespace

// ---- Enable bits and program ---------------------------------------------

void CallWrapperGLES::Enable(int capability)
{
    if (!StateCacheIndexInRange("Enable", "capability", capability, kEnableCapabilityCount))
        return;
    // The bit position equals the table index, so the same number selects the mirror bit here and
    // the GL constant below.
    const uint32_t bit = 1u << capability;
    // The skip needs the cache to be on. During ResetState the bit may match while GL's real state
    // is unknown, so the call goes out anyway.
    if (m_CacheEnabled && (m_State.enableMask & bit) != 0)
        return;
    m_State.enableMask |= bit;
    DOROD_STATE_GL(glEnable, kStateCacheEnableTable[capability]);
}

void CallWrapperGLES::Disable(int capability)
{
    if (!StateCacheIndexInRange("Disable", "capability", capability, kEnableCapabilityCount))
        return;
    const uint32_t bit = 1u << capability;
    // Disabled is a zero bit, so this skip test is the reverse of the one in Enable.
    if (m_CacheEnabled && (m_State.enableMask & bit) == 0)
        return;
    m_State.enableMask &= ~bit;
    DOROD_STATE_GL(glDisable, kStateCacheEnableTable[capability]);
}

void CallWrapperGLES::UseProgram(uint32_t program, bool hasTessellation)
{
    // The name alone decides. While the cache is on, a repeated bind leaves programHasTessellation
    // as first recorded, so a program has to be passed with the same flag each time.
    if (m_CacheEnabled && m_State.program == program)
        return;
    m_State.program = program;
    // DrawArrays, DrawElements and DrawTransformFeedback read this flag to choose GL_PATCHES.
    m_State.programHasTessellation = hasTessellation;
    DOROD_STATE_GL(glUseProgram, program);
}

// ---- Buffers ---------------------------------------------------------------

bool CallWrapperGLES::BindBufferEntry(int kind, uint32_t name)
{
    // The result tells whether a bind was made, which BindIndexBuffer uses to flag the device
    // record. The kind is not checked here, so callers pass a constant or a value they have
    // checked.
    if (m_CacheEnabled && m_State.buffers[kind] == name)
        return false;
    m_State.buffers[kind] = name;
    DOROD_STATE_GL(glBindBuffer, kStateCacheBufferTargets[kind], name);
    return true;
}

// Returns the GL target that was really bound, which can differ from the requested kind. The
// caller has to use that target for its following buffer calls; 0 means the kind was rejected and
// nothing was bound.
uint32_t CallWrapperGLES::BindBuffer(uint32_t name, int kind)
{
    if (!StateCacheIndexInRange("BindBuffer", "target kind", kind, kBufferTargetPlainKindCount))
        return 0;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Except on Mali, requests are gathered on the copy-write target, or on the array target when
    // there are no copy buffers. Draws do not read the copy-write binding, so an upload through it
    // leaves the index and vertex bindings alone.
    if (!StateCacheBindsOwnTargets(caps))
        kind = StateCacheHasCopyBuffers(caps) ? kBufferTargetCopyWrite : kBufferTargetArray;
    BindBufferEntry(kind, name);
    return kStateCacheBufferTargets[kind];
}

void CallWrapperGLES::ResetBufferBinding(int kind)
{
    if (!StateCacheIndexInRange("ResetBufferBinding", "target kind", kind, kBufferTargetPlainKindCount))
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The same redirection as in BindBuffer, so that the reset reaches the target the bind used.
    // The mirror is not consulted: the unbind is sent even if the entry already shows 0.
    if (!StateCacheBindsOwnTargets(caps))
        kind = StateCacheHasCopyBuffers(caps) ? kBufferTargetCopyWrite : kBufferTargetArray;
    m_State.buffers[kind] = 0;
    DOROD_STATE_GL(glBindBuffer, kStateCacheBufferTargets[kind], 0);
}

void CallWrapperGLES::BindIndexBuffer(uint32_t name)
{
    // BindBufferEntry runs first in the condition, so the buffer is bound even without a device
    // record; stateChanged is raised only when the binding was not already in place.
    if (BindBufferEntry(kBufferTargetElementArray, name) && m_DeviceBindings != nullptr)
        m_DeviceBindings->stateChanged = true;
}

// Shared body of the four indexed binds. The kind selects both the mirror array and the GL target,
// and the slot is checked against the length of that array. It is a free function, so it reaches
// the mirror and the function table through api.
static void BindStateCacheSlot(CallWrapperGLES& api, const char* operation, int kind, int slot, uint32_t name)
{
    int count = 0;
    uint32_t* slots = StateCacheSlotTable(api.m_State, kind, count);
    if (!StateCacheIndexInRange(operation, "slot", slot, count))
        return;
    if (api.m_CacheEnabled && slots[slot] == name)
        return;
    slots[slot] = name;
    if (api.gl.glBindBufferBase != nullptr)
        api.gl.glBindBufferBase(kStateCacheBufferTargets[kind], static_cast<GLuint>(slot), name);
}

void CallWrapperGLES::BindUniformBuffer(int slot, uint32_t name)
{
    BindStateCacheSlot(*this, "BindUniformBuffer", kBufferTargetUniform, slot, name);
}

void CallWrapperGLES::BindTransformFeedbackBuffer(int slot, uint32_t name)
{
    BindStateCacheSlot(*this, "BindTransformFeedbackBuffer", kBufferTargetTransformFeedback, slot, name);
}

void CallWrapperGLES::BindShaderStorageBuffer(int slot, uint32_t name)
{
    BindStateCacheSlot(*this, "BindShaderStorageBuffer", kBufferTargetShaderStorage, slot, name);
}

void CallWrapperGLES::BindAtomicCounterBuffer(int slot, uint32_t name)
{
    BindStateCacheSlot(*this, "BindAtomicCounterBuffer", kBufferTargetAtomicCounter, slot, name);
}

// ---- Vertex arrays and attributes -----------------------------------------

uint32_t CallWrapperGLES::ContextObjectNameForGL(uint32_t name, uint64_t contextId) const
{
    // Vertex arrays and framebuffers belong to one context and are not shared. Name 5 made in
    // context A but used while B is current becomes 0xFFFFFFFF, so B's own object 5 is not hit by
    // mistake. Name 0 is the default object of whichever context is current and passes unchanged.
    if (name != 0 && contextId != m_CurrentContextId)
        return 0xFFFFFFFFu;
    return name;
}

// Pairs the new name with the current context's id, which later binds need to tell whose name it
// is. Without the entry point the name stays 0.
ContextObjectGLES CallWrapperGLES::GenVertexArray()
{
    GLuint name = 0;
    DOROD_STATE_GL(glGenVertexArrays, 1, &name);
    return {name, m_CurrentContextId};
}

void CallWrapperGLES::BindVertexArray(uint32_t name, uint64_t contextId)
{
    const ContextObjectGLES& bound = m_State.vertexArray;
    // Two zero names match whatever their context ids, as both mean the default object; other
    // names must agree in name and context.
    if (m_CacheEnabled && ((bound.name == 0 && name == 0) || (bound.name == name && bound.contextId == contextId)))
        return;
    // The mirror keeps the caller's pair rather than the translated name, so later comparisons
    // still see the real owner.
    m_State.vertexArray = {name, contextId};
    DOROD_STATE_GL(glBindVertexArray, ContextObjectNameForGL(name, contextId));
}

bool CallWrapperGLES::IsVertexArray(uint32_t name, uint64_t contextId)
{
    if (gl.glIsVertexArray == nullptr)
        return false;
    return gl.glIsVertexArray(ContextObjectNameForGL(name, contextId)) == GL_TRUE;
}

void CallWrapperGLES::EnableVertexAttribute(int index, uint32_t buffer, int format, int componentCount,
                                            uint32_t stride, uint64_t offset)
{
    if (!StateCacheIndexInRange("EnableVertexAttribute", "attribute", index, kStateCacheVertexAttributesGLES) ||
        !StateCacheIndexInRange("EnableVertexAttribute", "vertex format", format, kTranslationVertexFormatCountGLES))
        return;
    if (componentCount < 1 || componentCount > 4)
    {
        ReportStateCacheArgument("EnableVertexAttribute", "component count", componentCount);
        return;
    }
    // The enable bit and the pointer are cached apart: an attribute that stays enabled can still
    // be given a new pointer without a second enable call.
    const uint32_t bit = 1u << index;
    if (!m_CacheEnabled || (m_State.enabledAttributes & bit) == 0)
    {
        m_State.enabledAttributes |= bit;
        DOROD_STATE_GL(glEnableVertexAttribArray, static_cast<GLuint>(index));
    }
    VertexAttributeStateGLES& record = m_State.attributes[index];
    // All five values have to match. Moving just the offset from 0 to 12 is enough for a new
    // pointer call.
    if (m_CacheEnabled && record.buffer == buffer && record.format == format &&
        record.componentCount == componentCount && record.stride == stride && record.offset == offset)
        return;
    record.buffer = buffer;
    record.format = static_cast<uint16_t>(format);
    record.componentCount = static_cast<uint8_t>(componentCount);
    record.stride = stride;
    record.offset = offset;
    const VertexFormatGLES& row = translate.vertexFormats[format];
    // GL ties an attribute to the buffer bound to GL_ARRAY_BUFFER at the moment of the pointer
    // call, so this bind has to come first.
    BindBufferEntry(kBufferTargetArray, buffer);
    // With a buffer bound, GL reads the pointer argument as a byte offset into that buffer.
    const void* pointer = reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
    if ((row.flags & kVertexFormatIntegerGLES) != 0)
        DOROD_STATE_GL(glVertexAttribIPointer, static_cast<GLuint>(index), componentCount, row.type,
                       static_cast<GLsizei>(stride), pointer);
    else
        DOROD_STATE_GL(glVertexAttribPointer, static_cast<GLuint>(index), componentCount, row.type,
                       (row.flags & kVertexFormatNormalizedGLES) != 0 ? GL_TRUE : GL_FALSE,
                       static_cast<GLsizei>(stride), pointer);
}

void CallWrapperGLES::DisableVertexAttribute(int index)
{
    if (!StateCacheIndexInRange("DisableVertexAttribute", "attribute", index, kStateCacheVertexAttributesGLES))
        return;
    const uint32_t bit = 1u << index;
    if (m_CacheEnabled && (m_State.enabledAttributes & bit) == 0)
        return;
    m_State.enabledAttributes &= ~bit;
    // Clearing the record makes a later EnableVertexAttribute compare with an empty entry instead
    // of with the pointer set before.
    m_State.attributes[index] = VertexAttributeStateGLES{};
    DOROD_STATE_GL(glDisableVertexAttribArray, static_cast<GLuint>(index));
}

// ---- Fixed-function state --------------------------------------------------

void CallWrapperGLES::SetPatchVertices(int count)
{
    // ResetState leaves -1 in the mirror, so the first real count after it is sent.
    if (m_CacheEnabled && m_State.patchVertices == count)
        return;
    m_State.patchVertices = count;
    DOROD_STATE_GL(glPatchParameteri, GL_PATCH_VERTICES, count);
}

void CallWrapperGLES::SetStencilState(const StencilStateGLES* state, int reference)
{
    // State objects are unique per description: the address says it all,
    // with or without the cache.
    if (m_State.stencilState == state && m_State.stencilReference == reference)
        return;
    m_State.stencilState = state;
    m_State.stencilReference = reference;
    if (state == nullptr)
    {
        // A null state just turns the test off; the functions, operations and masks in GL stay as
        // they were last sent.
        Disable(kEnableStencilTest);
        return;
    }
    if (state->source.stencilEnable != 0)
        Enable(kEnableStencilTest);
    else
        Disable(kEnableStencilTest);
    // glValues holds four entries per face: compare, pass, fail, depth fail. glStencilOpSeparate
    // wants fail, depth fail, pass, hence the order 2, 3, 1 for the front and 6, 7, 5 for the
    // back.
    const uint16_t* v = state->glValues;
    DOROD_STATE_GL(glStencilFuncSeparate, GL_FRONT, v[0], reference, state->source.readMask);
    DOROD_STATE_GL(glStencilOpSeparate, GL_FRONT, v[2], v[3], v[1]);
    DOROD_STATE_GL(glStencilFuncSeparate, GL_BACK, v[4], reference, state->source.readMask);
    DOROD_STATE_GL(glStencilOpSeparate, GL_BACK, v[6], v[7], v[5]);
    // This sets the write mask of both faces at once; the read mask has already gone in with the
    // two function calls.
    DOROD_STATE_GL(glStencilMask, state->source.writeMask);
}

void CallWrapperGLES::SetWireframe(bool on)
{
    if (!StateCacheIsDesktop(GetGraphicsCaps()))
        return;
    if (m_CacheEnabled && m_State.wireframe == on)
        return;
    m_State.wireframe = on;
    if (on)
    {
        // GL applies polygon offset to polygons drawn as lines only under the line variant of the
        // capability, so it is switched together with the polygon mode.
        Enable(kEnablePolygonOffsetLine);
        DOROD_STATE_GL(glPolygonMode, GL_FRONT_AND_BACK, GL_LINE_NV);
    }
    else
    {
        Disable(kEnablePolygonOffsetLine);
        DOROD_STATE_GL(glPolygonMode, GL_FRONT_AND_BACK, GL_FILL_NV);
    }
}

void CallWrapperGLES::SetCullMode(int mode)
{
    if (m_CacheEnabled && m_State.cullMode == mode)
        return;
    m_State.cullMode = mode;
    // Mode 0 turns culling off, 1 culls front faces and 2 back faces. Switching off leaves GL's
    // chosen face alone, since each later switch-on sends the face again.
    if (mode == 0)
        Disable(kEnableCullFace);
    else if (mode == 1 || mode == 2)
    {
        DOROD_STATE_GL(glCullFace, mode == 1 ? GL_FRONT : GL_BACK);
        Enable(kEnableCullFace);
    }
}

void CallWrapperGLES::SetClipDistances(uint32_t mask)
{
    if (!GetGraphicsCaps().gles.hasClipDistance)
        return;
    const uint32_t old = m_State.clipDistances;
    if (m_CacheEnabled && old == mask)
        return;
    m_State.clipDistances = mask;
    // The exclusive or keeps the planes that differ. Going from binary 0011 to 0110 gives 0101:
    // plane 0 is disabled, plane 2 enabled, and plane 1 is left alone.
    const uint32_t changed = old ^ mask;
    // The loop ends once neither mask has a bit at or above i; the test i < 32 comes first so that
    // the shift count stays legal.
    for (uint32_t i = 0; i < 32 && ((old | mask) >> i) != 0; ++i)
    {
        const uint32_t bit = 1u << i;
        if ((changed & bit) == 0)
            continue;
        if ((mask & bit) != 0)
            DOROD_STATE_GL(glEnable, GL_CLIP_DISTANCE0_EXT + i);
        else
            DOROD_STATE_GL(glDisable, GL_CLIP_DISTANCE0_EXT + i);
    }
}

// ---- Texture units ---------------------------------------------------------

void CallWrapperGLES::ActiveTexture(int unit)
{
    if (!StateCacheIndexInRange("ActiveTexture", "unit", unit, kStateCacheTextureUnitsGLES))
        return;
    if (m_CacheEnabled && m_State.activeTextureUnit == unit)
        return;
    m_State.activeTextureUnit = unit;
    // The unit constants of GL are consecutive, so unit 3 is GL_TEXTURE0 + 3.
    DOROD_STATE_GL(glActiveTexture, GL_TEXTURE0 + static_cast<GLenum>(unit));
}

void CallWrapperGLES::BindTexture(int unit, uint32_t name, uint32_t target)
{
    if (!StateCacheIndexInRange("BindTexture", "unit", unit, kStateCacheTextureUnitsGLES))
        return;
    // glBindTexture acts on the active unit, so the unit is selected first. It stays active
    // afterwards, even when the texture was already bound and the second step is skipped.
    ActiveTexture(unit);
    BindTextureOnActiveUnit(name, target);
}

void CallWrapperGLES::BindTextureOnActiveUnit(uint32_t name, uint32_t target)
{
    const int unit = m_State.activeTextureUnit;
    // activeTextureUnit can be -1, the value ResetState gives it before its first ActiveTexture,
    // and the check keeps that from being used as an index.
    if (!StateCacheIndexInRange("BindTextureOnActiveUnit", "active unit", unit, kStateCacheTextureUnitsGLES))
        return;
    TextureUnitStateGLES& state = m_State.textureUnits[unit];
    // A texture name has one target: the name alone decides.
    if (m_CacheEnabled && state.name == name)
        return;
    state.name = name;
    state.target = target;
    DOROD_STATE_GL(glBindTexture, target, name);
}

void CallWrapperGLES::BindSampler(int unit, uint32_t sampler)
{
    // glBindSampler takes the unit as an argument, so the active unit is neither used nor changed
    // here.
    if (!StateCacheIndexInRange("BindSampler", "unit", unit, kStateCacheTextureUnitsGLES))
        return;
    TextureUnitStateGLES& state = m_State.textureUnits[unit];
    if (m_CacheEnabled && state.sampler == sampler)
        return;
    state.sampler = sampler;
    DOROD_STATE_GL(glBindSampler, static_cast<GLuint>(unit), sampler);
}

// ---- Draws and dispatches --------------------------------------------------

uint32_t CallWrapperGLES::PrimitiveMode(int primitive) const
{
    // There is no range check at this point; the draw functions below test the primitive against
    // the six entries before they call.
    return kStateCachePrimitiveModes[primitive];
}

void CallWrapperGLES::DrawArrays(int primitive, int first, int count, int instances)
{
    if (!StateCacheIndexInRange("DrawArrays", "primitive", primitive, 6))
        return;
    // A program with tessellation stages accepts only GL_PATCHES, so the requested primitive is
    // replaced for it.
    const GLenum mode = m_State.programHasTessellation ? GL_PATCHES : PrimitiveMode(primitive);
    // Without instancing support, a request for several instances goes to the plain call and is
    // drawn once.
    if (instances > 1 && StateCacheHasInstancing(GetGraphicsCaps()))
        DOROD_STATE_GL(glDrawArraysInstanced, mode, first, count, instances);
    else
        DOROD_STATE_GL(glDrawArrays, mode, first, count);
}

void CallWrapperGLES::DrawElements(int primitive, uint64_t byteOffset, int indexCount, int baseVertex, int instances)
{
    if (!StateCacheIndexInRange("DrawElements", "primitive", primitive, 6))
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLenum mode = m_State.programHasTessellation ? GL_PATCHES : PrimitiveMode(primitive);
    // With an index buffer bound, GL takes this pointer as a byte offset into it. Indices are 16
    // bits wide, so a draw starting at index 6 needs byteOffset 12.
    const void* indices = reinterpret_cast<const void*>(static_cast<uintptr_t>(byteOffset));
    const bool instanced = instances > 1 && StateCacheHasInstancing(caps);
    // Only a non-zero base vertex takes the special entry points, so ordinary draws do not depend
    // on that capability.
    if (baseVertex != 0 && caps.gles.hasDrawBaseVertex)
    {
        if (instanced)
            DOROD_STATE_GL(glDrawElementsInstancedBaseVertex, mode, indexCount, GL_UNSIGNED_SHORT, indices, instances,
                           baseVertex);
        else
            DOROD_STATE_GL(glDrawElementsBaseVertex, mode, indexCount, GL_UNSIGNED_SHORT, indices, baseVertex);
        return;
    }
    // Without base-vertex draws a base vertex is dropped.
    if (instanced)
        DOROD_STATE_GL(glDrawElementsInstanced, mode, indexCount, GL_UNSIGNED_SHORT, indices, instances);
    else
        DOROD_STATE_GL(glDrawElements, mode, indexCount, GL_UNSIGNED_SHORT, indices);
}

void CallWrapperGLES::DrawArraysIndirect(int primitive, uint32_t buffer, uint64_t byteOffset)
{
    if (!StateCacheIndexInRange("DrawArraysIndirect", "primitive", primitive, 6) ||
        !GetGraphicsCaps().gles.hasIndirectDraw)
        return;
    // GL reads the draw parameters from the buffer bound to this target, starting at byteOffset,
    // so the bind has to come before the draw.
    BindBufferEntry(kBufferTargetDrawIndirect, buffer);
    DOROD_STATE_GL(glDrawArraysIndirect, PrimitiveMode(primitive),
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(byteOffset)));
}

void CallWrapperGLES::DrawElementsIndirect(int primitive, uint32_t buffer, uint64_t byteOffset)
{
    if (!StateCacheIndexInRange("DrawElementsIndirect", "primitive", primitive, 6) ||
        !GetGraphicsCaps().gles.hasIndirectDraw)
        return;
    // This binds the buffer with the draw command only; the index buffer is a separate binding
    // that has to be in place already.
    BindBufferEntry(kBufferTargetDrawIndirect, buffer);
    DOROD_STATE_GL(glDrawElementsIndirect, PrimitiveMode(primitive), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(byteOffset)));
}

void CallWrapperGLES::DrawTransformFeedback(int primitive, int vertexCount)
{
    if (!StateCacheIndexInRange("DrawTransformFeedback", "primitive", primitive, 6))
        return;
    // GL_PATCHES is a mode for draws and not for glBeginTransformFeedback, so the primitive's own
    // mode is kept for the begin call while the draw may use patches.
    const GLenum primitiveMode = PrimitiveMode(primitive);
    const GLenum mode = m_State.programHasTessellation ? GL_PATCHES : primitiveMode;
    // The draw has to lie between the begin and end calls for its output vertices to be captured.
    DOROD_STATE_GL(glBeginTransformFeedback, primitiveMode);
    DOROD_STATE_GL(glDrawArrays, mode, 0, vertexCount);
    DOROD_STATE_GL(glEndTransformFeedback);
}

void CallWrapperGLES::Dispatch(uint32_t x, uint32_t y, uint32_t z)
{
    if (!StateCacheHasCompute(GetGraphicsCaps()))
        return;
    DOROD_STATE_GL(glDispatchCompute, x, y, z);
}

void CallWrapperGLES::DispatchIndirect(uint32_t buffer, uint64_t byteOffset)
{
    if (!StateCacheHasCompute(GetGraphicsCaps()))
        return;
    // The three group counts are read from this buffer at byteOffset instead of being passed as
    // arguments.
    BindBufferEntry(kBufferTargetDispatchIndirect, buffer);
    DOROD_STATE_GL(glDispatchComputeIndirect, static_cast<GLintptr>(byteOffset));
}

// mask is made of GL's buffer bits, and a clear value is sent only when its bit is set. A null
// color leaves GL's current clear colour in use. The values go to GL without being mirrored, so
// they are sent again on each clear.
void CallWrapperGLES::Clear(uint32_t mask, const float color[4], float depth, bool alphaOnly, int stencil)
{
    if (mask == 0)
        return;
    // glClear obeys the colour write mask, so masking out red, green and blue limits the clear to
    // alpha. Afterwards the mask is set to all four channels, not to whatever it was before the
    // call.
    if (alphaOnly)
        DOROD_STATE_GL(glColorMask, GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    if ((mask & GL_COLOR_BUFFER_BIT) != 0 && color != nullptr)
        DOROD_STATE_GL(glClearColor, color[0], color[1], color[2], color[3]);
    if ((mask & GL_DEPTH_BUFFER_BIT) != 0)
    {
        // ES has the float form; desktop GL from 4.1.
        const int level = GetLevel();
        if (!IsContextLevelDesktop(level) || level >= kContextLevelGL41)
            DOROD_STATE_GL(glClearDepthf, depth);
        else
            DOROD_STATE_GL(glClearDepth, static_cast<double>(depth));
    }
    if ((mask & GL_STENCIL_BUFFER_BIT) != 0)
        DOROD_STATE_GL(glClearStencil, stencil);
    DOROD_STATE_GL(glClear, mask);
    if (alphaOnly)
        DOROD_STATE_GL(glColorMask, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

int CallWrapperGLES::GetInteger(uint32_t parameter) const
{
    // Starting at 0 means that a missing entry point, or a parameter the driver rejects, reads as
    // 0.
    GLint value = 0;
    DOROD_STATE_GL(glGetIntegerv, parameter, &value);
    return value;
}

// ---- Reset -----------------------------------------------------------------

void CallWrapperGLES::ResetState(const ContextDefaultsGLES& context)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int level = caps.gles.level;
    const bool desktop = IsContextLevelDesktop(level);

    // 1. The context current on this thread owns the mirror from now on.
    const uint64_t current = GetCurrentContextIdGLES();
    // When no context is current, the id from before is kept.
    if (current != kNoContextIdGLES)
        m_CurrentContextId = current;
    m_OwningThread = Thread::GetCurrentThreadID();
    // From here to the end the setters send their calls without comparing, because the mirror may
    // not describe what GL holds.
    m_CacheEnabled = false;
    m_State.enableMask = 0;

    // 2. and 3.
    DOROD_STATE_GL(glDisable, GL_DEPTH_TEST);
    Disable(kEnableBlend);
    Disable(kEnableSampleAlphaToCoverage);
    Disable(kEnableStencilTest);
    Disable(kEnablePolygonOffsetFill);
    Disable(kEnableScissorTest);
    if (desktop)
        Disable(kEnableFramebufferSRGB);
    Enable(kEnableDither);
    if (desktop && caps.hasMultiSample)
        Enable(kEnableMultisample);
    if (desktop)
    {
        Enable(kEnableTextureCubeMapSeamless);
        Enable(kEnableProgramPointSize);
    }

    // 4. Depth, colour, blend and stencil defaults.
    DOROD_STATE_GL(glDepthMask, GL_FALSE);
    // The depth test is on, but with GL_ALWAYS and writes masked off: fragments pass it and the
    // depth buffer keeps its contents.
    Enable(kEnableDepthTest);
    DOROD_STATE_GL(glDepthFunc, GL_ALWAYS);
    DOROD_STATE_GL(glColorMask, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    DOROD_STATE_GL(glBlendFuncSeparate, GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    DOROD_STATE_GL(glBlendEquationSeparate, GL_FUNC_ADD, GL_FUNC_ADD);
    for (GLenum face : {static_cast<GLenum>(GL_FRONT), static_cast<GLenum>(GL_BACK)})
    {
        DOROD_STATE_GL(glStencilFuncSeparate, face, GL_ALWAYS, 0, 0xFF);
        DOROD_STATE_GL(glStencilOpSeparate, face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    DOROD_STATE_GL(glStencilMask, 0xFF);
    // The stencil state just sent is no description's: the next
    // SetStencilState must reach GL whatever it asks.
    m_State.stencilState = nullptr;
    // Matches the reference value 0 sent to both faces above.
    m_State.stencilReference = 0;

    // 5.
    SetCullMode(2);
    // Clockwise triangles become the front faces, the opposite of GL's default, so with cull mode
    // 2 the counter-clockwise ones are dropped.
    DOROD_STATE_GL(glFrontFace, GL_CW);
    if (desktop)
        SetWireframe(false);
    // Only planes the mirror still lists as enabled are switched off, so clipDistances must not be
    // cleared before this call.
    SetClipDistances(0);

    // 6. Samplers.
    for (TextureUnitStateGLES& unit : m_State.textureUnits)
        unit.sampler = 0xFFFFFFFFu;
    // Units that get no BindSampler below, because they lie past unitCount or there are no sampler
    // objects, keep 0xFFFFFFFF, so a later bind of 0 is not mistaken for a repeat.
    const int unitCount = StateCacheTextureUnitCount(caps);
    if (caps.gles.hasSamplerObjects)
        for (int unit = 0; unit < unitCount; ++unit)
            BindSampler(unit, 0);

    // 7. Buffers of the plain target kinds.
    for (uint32_t& buffer : m_State.buffers)
        buffer = 0xFFFFFFFFu;
    // GL is set to 0 while the mirror holds 0xFFFFFFFF, so the next BindBufferEntry of a kind is
    // sent even when it asks for 0.
    DOROD_STATE_GL(glBindBuffer, GL_ARRAY_BUFFER, 0);
    DOROD_STATE_GL(glBindBuffer, GL_ELEMENT_ARRAY_BUFFER, 0);
    if (caps.gles.hasIndirectDraw)
        DOROD_STATE_GL(glBindBuffer, GL_DRAW_INDIRECT_BUFFER, 0);
    if (StateCacheHasCopyBuffers(caps))
    {
        DOROD_STATE_GL(glBindBuffer, GL_COPY_READ_BUFFER, 0);
        DOROD_STATE_GL(glBindBuffer, GL_COPY_WRITE_BUFFER, 0);
    }

    // 8. Indexed slots, up to the record's counts.
    const auto resetSlots = [this](int kind, int limit) {
        int count = 0;
        uint32_t* slots = StateCacheSlotTable(m_State, kind, count);
        // A limit above the table length is cut to it, and a limit of 0 or less touches no slot.
        // As with the plain buffers, the mirror is marked unknown while GL gets 0, so the next
        // bind of a slot is sent.
        limit = std::clamp(limit, 0, count);
        for (int i = 0; i < limit; ++i)
        {
            slots[i] = 0xFFFFFFFFu;
            DOROD_STATE_GL(glBindBufferBase, kStateCacheBufferTargets[kind], static_cast<GLuint>(i), 0);
        }
    };
    resetSlots(kBufferTargetUniform, caps.gles.maxUniformBufferBindings);
    resetSlots(kBufferTargetTransformFeedback, caps.gles.maxTransformFeedbackBuffers);
    // -1 is no patch size, so the next SetPatchVertices cannot match it and reaches GL.
    m_State.patchVertices = -1;
    if (StateCacheHasCompute(caps))
    {
        resetSlots(kBufferTargetShaderStorage, caps.gles.maxShaderStorageBufferBindings);
        resetSlots(kBufferTargetAtomicCounter, caps.gles.maxAtomicCounterBufferBindings);
        DOROD_STATE_GL(glBindBuffer, GL_DISPATCH_INDIRECT_BUFFER, 0);
    }

    // 9. Program.
    m_State.program = 0;
    m_State.programHasTessellation = false;
    DOROD_STATE_GL(glUseProgram, 0);

    // 10. Textures, last unit first so that unit 0 ends active.
    m_State.activeTextureUnit = -1;
    for (int unit = unitCount - 1; unit >= 0; --unit)
    {
        m_State.textureUnits[unit].name = 0;
        // BindTexture makes the unit active before binding, so this loop also moves GL's active
        // unit downwards step by step.
        BindTexture(unit, 0, GL_TEXTURE_2D);
    }

    // 11. Pixel transfer.
    if (level >= kContextLevelES30 && level <= kContextLevelGL45)
        DOROD_STATE_GL(glPixelStorei, GL_UNPACK_ROW_LENGTH, 0);
    // An alignment of 1 means rows without padding: a row of three RGB pixels takes 9 bytes, where
    // the default alignment of 4 would round it up to 12.
    DOROD_STATE_GL(glPixelStorei, GL_PACK_ALIGNMENT, 1);
    DOROD_STATE_GL(glPixelStorei, GL_UNPACK_ALIGNMENT, 1);

    // 12. Framebuffers.
    m_State.drawFramebuffer = kUnboundContextObjectGLES;
    m_State.readFramebuffer = kUnboundContextObjectGLES;
    BindFramebuffer(0, context.defaultFramebuffer);
    BindFramebuffer(1, {0, m_CurrentContextId});

    // 13. Vertex arrays.
    m_State.defaultVertexArray = context.defaultVertexArray;
    // Attribute enables and pointers are stored in the bound vertex array, so the default one has
    // to be bound before step 14 clears the attributes.
    if (gl.glBindVertexArray != nullptr)
    {
        m_State.vertexArray = kUnboundContextObjectGLES;
        BindVertexArray(context.defaultVertexArray.name, context.defaultVertexArray.contextId);
    }

    // 14. Attributes.
    const int attributeCount =
        std::clamp(caps.gles.maxVertexAttributes, 0, static_cast<int>(kStateCacheVertexAttributesGLES));
    for (int i = 0; i < attributeCount; ++i)
        DisableVertexAttribute(i);
    // The loop above stops at attributeCount; the mask and the records past it are cleared here
    // without a GL call.
    m_State.enabledAttributes = 0;
    for (VertexAttributeStateGLES& attribute : m_State.attributes)
        attribute = VertexAttributeStateGLES{};

    // 15.
    m_CacheEnabled = true;
}

// ---- Framebuffers and renderbuffers ---------------------------------------

ContextObjectGLES CallWrapperGLES::GenFramebuffer()
{
    // As in GenVertexArray, the name is paired with the current context, since framebuffers are
    // not shared between contexts.
    GLuint name = 0;
    DOROD_STATE_GL(glGenFramebuffers, 1, &name);
    return {name, m_CurrentContextId};
}

void CallWrapperGLES::BindFramebuffer(int which, const ContextObjectGLES& framebuffer)
{
    // 0 stands for the draw binding and 1 for the read binding.
    if (!StateCacheIndexInRange("BindFramebuffer", "binding", which, 2))
        return;
    // The translation table decides whether draw and read have targets of their own. Where it
    // gives GL_FRAMEBUFFER, one GL call sets both bindings, so both mirror entries are compared
    // and both are written.
    const uint32_t target = translate.framebufferTargets[which];
    const bool both = target == GL_FRAMEBUFFER;
    // Name 0 counts as the same framebuffer whatever context id comes with it; other names have to
    // match in both parts.
    const auto same = [&framebuffer](const ContextObjectGLES& bound) {
        return (bound.name == 0 && framebuffer.name == 0) || bound == framebuffer;
    };
    ContextObjectGLES& entry = which == 0 ? m_State.drawFramebuffer : m_State.readFramebuffer;
    // With a combined target, one matching entry is not enough. If draw already holds the
    // framebuffer but read does not, the bind still has to be sent.
    if (m_CacheEnabled && same(entry) &&
        (!both || same(which == 0 ? m_State.readFramebuffer : m_State.drawFramebuffer)))
        return;
    entry = framebuffer;
    if (both)
    {
        m_State.drawFramebuffer = framebuffer;
        m_State.readFramebuffer = framebuffer;
    }
    DOROD_STATE_GL(glBindFramebuffer, target, ContextObjectNameForGL(framebuffer.name, framebuffer.contextId));
}

ContextObjectGLES CallWrapperGLES::GetFramebufferBinding(int which) const
{
    // Any value other than 1 answers the draw framebuffer. The answer comes from the mirror, so GL
    // is not queried.
    return which == 1 ? m_State.readFramebuffer : m_State.drawFramebuffer;
}

void CallWrapperGLES::DeleteFramebuffer(ContextObjectGLES& framebuffer, const ContextObjectGLES& fallback)
{
    if (framebuffer.name == 0 || framebuffer == kUnboundContextObjectGLES)
        return;
    ContextObjectGLES replacement = fallback;
    // Falling back to the very framebuffer that is being deleted would keep it bound, so name 0
    // takes its place.
    if (replacement == framebuffer)
        replacement = {0, 0xFFFFFFFFFFFFFFFFull};
    // GL unbinds a deleted framebuffer to 0 on its own; binding the fallback
    // first keeps the mirror and GL the same.
    if (m_State.drawFramebuffer == framebuffer)
        BindFramebuffer(0, replacement);
    // The entry is read again after the draw bind, because a combined target may have replaced the
    // read binding already, and then there is nothing left to do.
    if (m_State.readFramebuffer == framebuffer)
        BindFramebuffer(1, replacement);
    // A framebuffer of another context is translated to 0xFFFFFFFF. glDeleteFramebuffers ignores
    // names that are not in use, so the current context's object of the same number is spared.
    const GLuint name = ContextObjectNameForGL(framebuffer.name, framebuffer.contextId);
    DOROD_STATE_GL(glDeleteFramebuffers, 1, &name);
    // The caller's handle becomes the unbound value, so deleting it again returns at the top.
    framebuffer = kUnboundContextObjectGLES;
}

void CallWrapperGLES::BlitFramebuffer(const ContextObjectGLES& source, int readChoice,
                                      const ContextObjectGLES& destination, const ContextObjectGLES& intermediate,
                                      const RectInt& sourceRect, const RectInt& destinationRect, int blitMask)
{
    if (!StateCacheIndexInRange("BlitFramebuffer", "read-buffer choice", readChoice, 11) ||
        !StateCacheIndexInRange("BlitFramebuffer", "blit mask", blitMask, 4) || gl.glBlitFramebuffer == nullptr)
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLbitfield mask = kStateCacheBlitMasks[blitMask];

    // 1. Whether the source is multisampled.
    const ContextObjectGLES oldDraw = m_State.drawFramebuffer;
    // Both bindings are remembered from the mirror, because the steps below rebind them and the
    // last step puts them back.
    const ContextObjectGLES oldRead = m_State.readFramebuffer;
    // GL_SAMPLES describes the draw framebuffer, so the source is bound there for the query,
    // although the blit reads from it.
    BindFramebuffer(0, source);
    const bool multisampled = GetInteger(GL_SAMPLES) > 0;

    // 2. sRGB conversion stays out of a colour blit.
    const bool srgbEnabled = (m_State.enableMask & (1u << kEnableFramebufferSRGB)) != 0;
    // The flag includes whether conversion was on, so the restore at the end enables only what
    // this call has disabled.
    const bool srgbOff = caps.hasSRGBReadWrite && IsContextLevelDesktop(caps.gles.level) &&
                         (mask & GL_COLOR_BUFFER_BIT) != 0 && srgbEnabled;
    if (srgbOff)
        Disable(kEnableFramebufferSRGB);

    // 3. The read buffer.
    const int oldReadBuffer = GetInteger(GL_READ_BUFFER);
    // The read buffer is part of a framebuffer's state, so the source has to be bound for reading
    // before glReadBuffer chooses its attachment.
    BindFramebuffer(1, source);
    // The default framebuffer has no colour attachments, so name 0 reads from GL_BACK whatever
    // attachment was chosen. Choice 1 makes no call.
    if (readChoice != 1)
        DOROD_STATE_GL(glReadBuffer, source.name == 0 ? GL_BACK : kStateCacheReadBuffers[readChoice]);

    // 4. and 5.
    const bool sameSize =
        sourceRect.width == destinationRect.width && sourceRect.height == destinationRect.height;
    // GL takes two corners with the end excluded, not a size: x = 2 with width 3 gives 2 and 5.
    const GLint sx0 = sourceRect.x, sy0 = sourceRect.y;
    const GLint sx1 = sourceRect.x + sourceRect.width, sy1 = sourceRect.y + sourceRect.height;
    const GLint dx0 = destinationRect.x, dy0 = destinationRect.y;
    const GLint dx1 = destinationRect.x + destinationRect.width, dy1 = destinationRect.y + destinationRect.height;
    // Without the scaled-resolve extension GL cannot resolve and scale in one blit. A multisampled
    // 100 x 50 source for a 200 x 100 destination is first resolved at 100 x 50 and then
    // stretched. The intermediate is used at the source's coordinates, so it has to cover that
    // rectangle.
    if (multisampled && !sameSize && !caps.gles.hasMultisampleBlitScaled)
    {
        // Resolve into the intermediate at the source size, then scale.
        BindFramebuffer(0, intermediate);
        gl.glBlitFramebuffer(sx0, sy0, sx1, sy1, sx0, sy0, sx1, sy1, mask, GL_NEAREST);
        BindFramebuffer(1, intermediate);
        BindFramebuffer(0, destination);
        gl.glBlitFramebuffer(sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, GL_LINEAR);
    }
    else
    {
        // Equal sizes copy pixel for pixel and need no filtering. A scaled blit uses GL_LINEAR,
        // except that a multisampled source takes the filter of the scaled-resolve extension.
        GLenum filter = GL_NEAREST;
        if (!sameSize)
            filter = multisampled ? kStateCacheScaledResolveNicest : GL_LINEAR;
        BindFramebuffer(0, destination);
        gl.glBlitFramebuffer(sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter);
    }

    // 6. Restore.
    BindFramebuffer(1, oldRead);
    // The old read framebuffer is bound again before this call, because glReadBuffer changes the
    // framebuffer that is bound for reading.
    if (readChoice != 1)
        DOROD_STATE_GL(glReadBuffer, static_cast<GLenum>(oldReadBuffer));
    BindFramebuffer(0, oldDraw);
    if (srgbOff)
        Enable(kEnableFramebufferSRGB);
}

void CallWrapperGLES::BlitFramebufferSimple(const ContextObjectGLES& source, int readChoice,
                                            const ContextObjectGLES& destination, int width, int height,
                                            int blitMask)
{
    if (!GetGraphicsCaps().gles.hasFramebufferBlit)
        return;
    RectInt rect;
    rect.width = width;
    rect.height = height;
    // One rectangle serves both sides, so the sizes are equal and the two-step resolve cannot be
    // chosen; that is why no intermediate is needed.
    BlitFramebuffer(source, readChoice, destination, kUnboundContextObjectGLES, rect, rect, blitMask);
}

void CallWrapperGLES::SetDrawBuffers(int count, const uint32_t* attachments)
{
    if (count < 1 || count > kStateCacheMaxDrawBuffersGLES)
    {
        ReportStateCacheArgument("SetDrawBuffers", "attachment count", count);
        return;
    }
    if (attachments == nullptr)
    {
        ReportStateCacheArgument("SetDrawBuffers", "attachment list of count", count);
        return;
    }
    // ES has no glDrawBuffer, so it uses the list form even for one attachment. Desktop GL takes
    // the single form when count is 1.
    if (count >= 2 || IsContextLevelES(GetLevel()))
        DOROD_STATE_GL(glDrawBuffers, count, attachments);
    else
        DOROD_STATE_GL(glDrawBuffer, attachments[0]);
}

FramebufferBitsGLES CallWrapperGLES::GetFramebufferBits() const
{
    // Values 0 to 5 are the colour, alpha, depth and stencil bits, 6 and 7 the multisampling
    // figures, 8 and 9 the coverage figures. A group the device does not support stays 0.
    FramebufferBitsGLES bits = {};
    const GLenum basic[6] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS};
    for (int i = 0; i < 6; ++i)
        bits.values[i] = GetInteger(basic[i]);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.hasMultiSample)
    {
        bits.values[6] = GetInteger(GL_SAMPLES);
        bits.values[7] = GetInteger(GL_SAMPLE_BUFFERS);
    }
    if (caps.gles.hasNVCoverageSample)
    {
        bits.values[8] = GetInteger(GL_COVERAGE_SAMPLES_NV);
        bits.values[9] = GetInteger(GL_COVERAGE_BUFFERS_NV);
    }
    return bits;
}

uint32_t CallWrapperGLES::CreateRenderbuffer(int samples, int format, int width, int height)
{
    const uint32_t internalFormat = StateCacheRenderbufferFormat(translate, format);
    // 0 stands for an unknown, compressed or untranslatable format. The refusal comes before a
    // name is generated, so nothing has to be cleaned up.
    if (internalFormat == 0)
    {
        ReportStateCacheArgument("CreateRenderbuffer", "graphics format", format);
        return 0;
    }
    if (width <= 0 || height <= 0)
    {
        // Reports the side that failed, width first: a size of 0 x 64 logs 0, and 64 x -1 logs -1.
        ReportStateCacheArgument("CreateRenderbuffer", "size", width <= 0 ? width : height);
        return 0;
    }
    GLuint name = 0;
    DOROD_STATE_GL(glGenRenderbuffers, 1, &name);
    DOROD_STATE_GL(glBindRenderbuffer, GL_RENDERBUFFER, name);
    // One sample or fewer means ordinary storage, as does a device without multisampling, whatever
    // count was asked for.
    if (samples > 1 && GetGraphicsCaps().hasMultiSample)
        DOROD_STATE_GL(glRenderbufferStorageMultisample, GL_RENDERBUFFER, samples, internalFormat, width, height);
    else
        DOROD_STATE_GL(glRenderbufferStorage, GL_RENDERBUFFER, internalFormat, width, height);
    // The binding is cleared again, and it has no entry in the mirror. The caller gets an unbound
    // renderbuffer with storage but undefined contents.
    DOROD_STATE_GL(glBindRenderbuffer, GL_RENDERBUFFER, 0);
    return name;
}

void CallWrapperGLES::DeleteRenderbuffer(uint32_t& name)
{
    // Both no-name values are accepted and ignored, so a handle can be passed twice: the first
    // call leaves 0xFFFFFFFF in it.
    if (name == 0 || name == 0xFFFFFFFFu)
        return;
    DOROD_STATE_GL(glBindRenderbuffer, GL_RENDERBUFFER, 0);
    DOROD_STATE_GL(glDeleteRenderbuffers, 1, &name);
    name = 0xFFFFFFFFu;
}

// ---- Translations ----------------------------------------------------------

BlendStateGLES TranslateBlendState(const BlendDescGLES& desc)
{
    BlendStateGLES state = {};
    state.source = desc;
    // Separate blending per target counts as blending in use by itself, before the targets are
    // examined.
    state.blendingUsed = desc.separateMRTBlend != 0;
    for (int i = 0; i < 8; ++i)
    {
        const GfxBlendState& rt = desc.renderTargets[i];
        BlendTargetGLES& target = state.targets[i];
        target.srcColor = StateCacheBlendFactor(rt.srcBlend);
        target.dstColor = StateCacheBlendFactor(rt.dstBlend);
        target.srcAlpha = StateCacheBlendFactor(rt.srcBlendAlpha);
        target.dstAlpha = StateCacheBlendFactor(rt.dstBlendAlpha);
        target.colorEquation = StateCacheBlendOperation(rt.blendOp);
        target.alphaEquation = StateCacheBlendOperation(rt.blendOpAlpha);
        // The kinds of the colour and alpha operations are joined, so min in colour with an
        // advanced equation in alpha carries both marks.
        target.kind = static_cast<uint16_t>(StateCacheBlendKind(rt.blendOp) | StateCacheBlendKind(rt.blendOpAlpha));
        // Factors one and zero with add leave the source unchanged: source * 1 + destination * 0.
        // A difference in any of the eight targets sets the flag for the whole state. A target
        // left all zero counts as different too, since factor 0 is GL_ZERO, so unused targets
        // should hold one and zero.
        if (target.srcColor != GL_ONE || target.dstColor != GL_ZERO || target.srcAlpha != GL_ONE ||
            target.dstAlpha != GL_ZERO || target.colorEquation != GL_FUNC_ADD || target.alphaEquation != GL_FUNC_ADD)
            state.blendingUsed = true;
    }
    return state;
}

StencilStateGLES TranslateStencilState(const GfxStencilState& desc)
{
    StencilStateGLES state = {};
    state.source = desc;
    // The order per face is compare, pass, fail, depth fail. SetStencilState picks values out of
    // glValues by these positions, so the two have to change together.
    const uint8_t bytes[8] = {desc.stencilFuncFront, desc.stencilPassOpFront, desc.stencilFailOpFront,
                              desc.stencilZFailOpFront, desc.stencilFuncBack,   desc.stencilPassOpBack,
                              desc.stencilFailOpBack,  desc.stencilZFailOpBack};
    for (int i = 0; i < 8; ++i)
    {
        // Compare functions at 0 and 4, operations between; a value past its
        // table is the table's default (always, keep).
        const bool compare = i == 0 || i == 4;
        if (compare)
            state.glValues[i] =
                static_cast<uint16_t>(bytes[i] < 9 ? kStateCacheCompareFunctions[bytes[i]] : GL_ALWAYS);
        else
            state.glValues[i] = static_cast<uint16_t>(bytes[i] < 8 ? kStateCacheStencilOperations[bytes[i]] : GL_KEEP);
    }
    return state;
}

// ---- The device's texture units --------------------------------------------

DeviceBindingsGLES::DeviceBindingsGLES() : units(), unitCount(0), activeUnit(-1), samplers(), stateChanged(false)
{
    // 0xFFFFFFFF stands for unknown in all three fields, so no real texture name or sampler table
    // key matches a unit that has not been used.
    for (DeviceTextureUnitGLES& unit : units)
        unit = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
}

void DeviceBindingsGLES::BindProgramAndStage(CallWrapperGLES& api, uint32_t program, bool hasTessellation,
                                             int patchVertices, uint32_t clipMask)
{
    api.UseProgram(program, hasTessellation);
    // The patch size concerns only programs with tessellation, so for others the value last set
    // stays in place.
    if (hasTessellation && StateCacheHasTessellation(GetGraphicsCaps()))
        api.SetPatchVertices(patchVertices);
    api.SetClipDistances(clipMask);
    // Raised without asking whether the wrapper sent or skipped its calls, so a repeated bind of
    // the same program sets it as well.
    stateChanged = true;
}

void DeviceBindingsGLES::BindTextureAndSampler(CallWrapperGLES& api, uint32_t name, uint32_t target, int unit,
                                               uint32_t samplerKey)
{
    if (!StateCacheIndexInRange("BindTextureAndSampler", "unit", unit, kStateCacheTextureUnitsGLES))
        return;
    // The wrapper skips the call when its own mirror has the unit active, so
    // asking every time also covers units made active behind this record.
    api.ActiveTexture(unit);
    activeUnit = unit;
    DeviceTextureUnitGLES& record = units[unit];
    if (record.samplerKey != samplerKey && StateCacheHasCompute(GetGraphicsCaps()))
    {
        uint32_t sampler = 0;
        // Keys past the table select sampler 0, which leaves the texture's own parameters in
        // force. Others are split into two-bit fields: key 0x1B gives filter 3, passed as 2, and
        // then 2, 1 and 0. The object is made on first use and kept in samplers under its key.
        if (samplerKey < kDeviceSamplerObjectCountGLES)
        {
            // Keys pack filter 3 as trilinear, like 2.
            if (samplers[samplerKey] == 0)
                samplers[samplerKey] = api.CreateSampler(std::min<int>(samplerKey & 3u, 2), (samplerKey >> 2) & 3u,
                                                         (samplerKey >> 4) & 3u, (samplerKey >> 6) & 3u, 0);
            sampler = samplers[samplerKey];
        }
        api.BindSampler(unit, sampler);
        record.samplerKey = samplerKey;
    }
    // The wrapper's mirror is the one record of what GL has bound: surface
    // creation, grabs and uploads bind through the wrapper alone, so this
    // record's name is trusted only while the mirror shows it too.
    if (unit < unitCount && record.name == name && api.m_State.textureUnits[unit].name == name)
        return;
    // unitCount is one past the highest unit bound so far. A unit at or beyond it is not skipped
    // above, whatever its record holds.
    unitCount = std::max(unitCount, unit + 1);
    // ActiveTexture has already selected the unit, so this binds to the right one. The wrapper may
    // still skip the GL call when its mirror shows the name, and the device record is brought up
    // to date either way.
    api.BindTextureOnActiveUnit(name, target);
    record.name = name;
    record.target = target;
}

void DeviceBindingsGLES::ResetDeviceState(CallWrapperGLES& api, const ContextDefaultsGLES& context)
{
    api.ResetState(context);
    // Cleared after the wrapper's reset, so that changes made by the reset itself do not count as
    // pending.
    stateChanged = false;
}

void DeviceBindingsGLES::ResetDeviceStateAll(CallWrapperGLES& api, const ContextDefaultsGLES& context)
{
    // Forgets the per-unit records too, so that the next bind on a unit is not judged by what was
    // bound before the reset.
    for (DeviceTextureUnitGLES& unit : units)
        unit = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    unitCount = 0;
    activeUnit = -1;
    ResetDeviceState(api, context);
}

#undef DOROD_STATE_GL
