/*
 * Runs compute shaders on OpenGL ES: it builds programs, reflects their resources into kernel
 * descriptions, binds buffers, images and counters, and dispatches. Binding calls only compare a
 * resource's last write with the last barrier of the kind needed and note what is missing; the
 * barrier pass just before a dispatch or draw issues it, so resources must be bound before
 * dispatching. Work done at once on the CPU side, such as uploads, reads and count copies, issues
 * its barrier directly. Append and consume counts live in slots of one shared counter buffer and
 * move to and from each buffer's own counter storage when slots change hands. Textures are looked
 * up by id as copies and must be stored back after a change.
 */
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/ProgramSeamsGLES.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace
{
// Indexed by barrier kind, in step with m_LastBarrier, so the order here must follow the numbering
// of the kind constants. A swapped pair would issue one barrier while recording another as done.
const uint32_t kComputeBarrierBitsGLES[kBarrierKindCountGLES] = {
    GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT,   GL_UNIFORM_BARRIER_BIT,
    GL_TEXTURE_FETCH_BARRIER_BIT,       GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,
    GL_PIXEL_BUFFER_BARRIER_BIT,        GL_TEXTURE_UPDATE_BARRIER_BIT,  GL_BUFFER_UPDATE_BARRIER_BIT,
    GL_FRAMEBUFFER_BARRIER_BIT,         GL_TRANSFORM_FEEDBACK_BARRIER_BIT, GL_ATOMIC_COUNTER_BARRIER_BIT,
    GL_SHADER_STORAGE_BARRIER_BIT};

// Bits 30..31 of a compute binding: a typed (buffer texture) binding; the
// top bit alone: bound for sampling.
const uint32_t kComputeTypedBindingMaskGLES = 0xC0000000u;
// Tested only after the mask above has matched. Without this bit, a typed binding goes to an image
// unit instead of a texture unit.
const uint32_t kComputeSampledBindingBitGLES = 0x80000000u;
// The graphics format of buffer textures made for typed bindings.
const int kComputeBufferTextureFormatGLES = 49;

void ComputeLogGLES(const char* message, int mode)
{
    // The file and line passed on are those of this helper, so a logged message is traced to its
    // caller by its text.
    LogStringToConsole(message, 0, __FILE__, __LINE__, mode, 0, 0, nullptr);
}

bool ComputeHasRandomWriteGLES()
{
    return (GetGraphicsCaps().shaderCaps & 0x8000u) != 0;
}

// Tells whether an image binding must expose the whole set of layers or faces. For these targets a
// non-layered binding would let the shader reach only the one layer named in the call.
bool ComputeIsLayeredTargetGLES(uint32_t target)
{
    return target == GL_TEXTURE_2D_ARRAY || target == GL_TEXTURE_3D || target == GL_TEXTURE_CUBE_MAP ||
           target == GL_TEXTURE_CUBE_MAP_ARRAY;
}

// Finds the entry of nameId in list; null when absent.
ComputeKernelResourceGLES* ComputeFindEntryGLES(std::vector<ComputeKernelResourceGLES>& list, int32_t nameId)
{
    // A linear search that stops at the first match. The pointer returned leads into the vector,
    // so it holds only until the list next grows or is erased from.
    for (ComputeKernelResourceGLES& entry : list)
        if (entry.nameId == nameId)
            return &entry;
    return nullptr;
}

// Enters a reflected resource: appended, or with update only its bindings
// replaced (a binding of -1, none, clears both binding fields). Typed
// bindings carry their kind in the top bits, so other negative values are
// bindings like any other.
void ComputeEnterResourceGLES(std::vector<ComputeKernelResourceGLES>& list, const ComputeKernelResourceGLES& entry,
                              bool update)
{
    // Without update no search is made, so the caller has to start from cleared lists to avoid two
    // entries of one name. With update, a name not yet in the list is still appended.
    ComputeKernelResourceGLES* existing = update ? ComputeFindEntryGLES(list, entry.nameId) : nullptr;
    if (existing == nullptr)
    {
        list.push_back(entry);
        return;
    }
    existing->bindPoint = entry.bindPoint;
    // A stale second binding must not survive when the resource has lost its first one, whatever
    // the new entry carries in that field.
    existing->secondBindPoint = entry.bindPoint == -1 ? -1 : entry.secondBindPoint;
    existing->counterOffset = entry.counterOffset;
}
} // namespace

// An unknown kind gives 0, which leaves a mask unchanged when it is or-ed in.
uint32_t GetBarrierBitGLES(int kind)
{
    return kind >= 0 && kind < kBarrierKindCountGLES ? kComputeBarrierBitsGLES[kind] : 0u;
}

// ---- Local texture source -----------------------------------------------------

bool LocalTextureSourceGLES::FindTexture(TextureID id, ComputeTextureGLES& texture)
{
    // Hands out a copy of the record, not a reference: changes to it are lost unless StoreTexture
    // follows. When the id is unknown, the caller's record is left untouched.
    const auto found = records.find(id.m_ID);
    if (found == records.end())
        return false;
    texture = found->second;
    return true;
}

// Writes back to an existing record only. An unknown id is ignored, so storing a copy that was
// fetched earlier cannot bring back a texture removed in between.
void LocalTextureSourceGLES::StoreTexture(TextureID id, const ComputeTextureGLES& texture)
{
    const auto found = records.find(id.m_ID);
    if (found != records.end())
        found->second = texture;
}

// Unlike StoreTexture this creates the record, and it overwrites one already held under the id.
void LocalTextureSourceGLES::AddTexture(TextureID id, const ComputeTextureGLES& texture)
{
    records[id.m_ID] = texture;
}

// Drops the record only. The GL texture must be deleted by the caller first, while its name can
// still be looked up, as DeleteBufferTexture does.
void LocalTextureSourceGLES::RemoveTexture(TextureID id)
{
    records.erase(id.m_ID);
}

// ---- Lifetime -----------------------------------------------------------------------

ComputeGLES::ComputeGLES(CallWrapperGLES& api, GfxDevice& device, ComputeTextureSourceGLES* textures)
    : m_Api(api), m_Device(device), m_Textures(textures != nullptr ? textures : &m_LocalTextures)
{
}

// Constant buffers and the shared counter buffer are held by this object and released here. The
// compute buffer records are only pointed to, so they are unlinked rather than destroyed.
ComputeGLES::~ComputeGLES()
{
    for (auto& entry : m_ConstantBuffers)
        entry.second->Release();
    m_ConstantBuffers.clear();
    // Buffers that outlive this object must not reach it again.
    for (auto& entry : m_Buffers)
        if (entry.second->owner != nullptr)
            entry.second->owner->m_Registry = nullptr;
    m_Buffers.clear();
    if (m_CounterBuffer != nullptr)
        m_CounterBuffer->Release();
    m_CounterBuffer = nullptr;
}

bool ComputeGLES::HasCompute()
{
    return HasComputeShadersGLES(GetGraphicsCaps());
}

// ---- Barriers -----------------------------------------------------------------------

uint64_t ComputeGLES::GetLastBarrier(int kind) const
{
    return kind >= 0 && kind < kBarrierKindCountGLES ? m_LastBarrier[kind] : 0;
}

// Queues a barrier without issuing it. The test is strict: a write stamped 6 needs a barrier if
// the last one of this kind was recorded at 5, and none if it was recorded at 6. The bit then
// waits in m_PendingBits for a pass that counts it as relevant.
void ComputeGLES::AddBarrierIfNeeded(int kind, uint64_t lastWrite)
{
    if (kind < 0 || kind >= kBarrierKindCountGLES)
        return;
    if (lastWrite > m_LastBarrier[kind])
        m_PendingBits |= kComputeBarrierBitsGLES[kind];
}

// Expects a valid kind, since the table is indexed unchecked; IssueBarrierIfNeeded tests the range
// for its callers.
void ComputeGLES::IssueBarrierNow(int kind)
{
    if (m_Api.gl.glMemoryBarrier != nullptr)
        m_Api.gl.glMemoryBarrier(kComputeBarrierBitsGLES[kind]);
    // The barrier takes the current count and the counter then moves on. Writes stamped up to that
    // count are covered, while a write stamped afterwards compares greater and asks for a new
    // barrier.
    m_LastBarrier[kind] = m_BarrierCounter;
    ++m_BarrierCounter;
    // The bit may also have been queued by an earlier binding; clearing it keeps the next pass
    // from repeating the barrier.
    m_PendingBits &= ~kComputeBarrierBitsGLES[kind];
}

// For work that runs immediately, such as an upload, a map or a copy. Queuing would be too late
// there, because the pending bits are looked at only before a draw or dispatch.
void ComputeGLES::IssueBarrierIfNeeded(int kind, uint64_t lastWrite)
{
    if (kind < 0 || kind >= kBarrierKindCountGLES || !HasCompute())
        return;
    if (lastWrite > m_LastBarrier[kind])
        IssueBarrierNow(kind);
}

// Must run after the resources are bound and right before the GPU work. The caller may narrow or
// widen m_RelevantBits first; that choice lasts for this one pass.
void ComputeGLES::RunBarrierPass()
{
    if (!HasCompute())
        return;
    // Pending bits outside the relevant set are not lost. They stay queued until a pass for which
    // they matter.
    const uint32_t bits = m_PendingBits & m_RelevantBits;
    if (bits != 0)
    {
        if (m_Api.gl.glMemoryBarrier != nullptr)
            m_Api.gl.glMemoryBarrier(bits);
        // One GL call covers several kinds, so each kind included is marked with the same count
        // and taken off the pending mask.
        for (int kind = 0; kind < kBarrierKindCountGLES; ++kind)
        {
            if ((bits & kComputeBarrierBitsGLES[kind]) != 0)
            {
                m_LastBarrier[kind] = m_BarrierCounter;
                m_PendingBits &= ~kComputeBarrierBitsGLES[kind];
            }
        }
    }
    // The counter advances even when nothing was issued. Bindings stamp shader writes with the
    // counter plus one, which is the value it has from here on, while the work that performs those
    // writes runs.
    ++m_BarrierCounter;
    // Back to the default, so a following plain draw does not inherit the set chosen for a
    // dispatch or an indirect draw.
    m_RelevantBits = kBarrierRelevantDefaultGLES;
}

void ComputeGLES::BeforeDrawCall(const GpuProgramParameters* boundProgram, bool indirect)
{
    if (!HasCompute())
        return;
    // Comes before the pass because binding the targets is what queues their barriers.
    BindRandomWriteTargets(boundProgram);
    if (indirect)
        m_RelevantBits = kBarrierRelevantIndirectDrawGLES;
    RunBarrierPass();
}

// ---- Programs -----------------------------------------------------------------------

ComputeProgramGLES* ComputeGLES::CreateComputeProgram(const char* source)
{
    // Returns null on failure, with the GL objects made so far deleted again. On success the
    // caller owns the record and gives it back through DestroyComputeProgram.
    if (!HasCompute() || source == nullptr)
        return nullptr;
    GLuint shader = m_Api.CompileShader(5, source);
    if (!m_Api.CheckShaderCompiled(shader))
    {
        m_Api.DeleteShader(shader);
        return nullptr;
    }
    GLuint program = m_Api.CreateComputeProgram(shader);
    const bool linked = m_Api.CheckProgramLinked(program);
    // The program keeps what it needs of the shader.
    m_Api.DeleteShader(shader);
    if (!linked)
    {
        ComputeLogGLES("ERROR: Unable to link compute shader!", kLogModeError);
        m_Api.DeleteProgram(program);
        return nullptr;
    }
    // Raw memory plus placement new, so the record must be ended by an explicit destructor call
    // and MemoryFree with the same label, as DestroyComputeProgram does. A plain delete would not
    // match.
    void* memory = MemoryAllocate(sizeof(ComputeProgramGLES), alignof(ComputeProgramGLES), kMemGfxDevice,
                                  kAllocateOptionNone, __FILE__, __LINE__);
    // Without a record nobody would hold the program's name, so it is deleted here rather than
    // leaked.
    if (memory == nullptr)
    {
        m_Api.DeleteProgram(program);
        return nullptr;
    }
    ComputeProgramGLES* record = new (memory) ComputeProgramGLES();
    record->program = program;
    return record;
}

ComputeProgramGLES* ComputeGLES::CreateComputeProgram(const uint8_t* code, size_t codeSize)
{
    if (code == nullptr)
        return nullptr;
    // The bytes come with a length and need not end in a zero. The string copy adds the terminator
    // that the other overload relies on, and it lives until that call returns.
    const std::string source(reinterpret_cast<const char*>(code), codeSize);
    return CreateComputeProgram(source.c_str());
}

// Takes the pointer by reference and nulls it, which makes a second call with the same variable do
// nothing.
void ComputeGLES::DestroyComputeProgram(ComputeProgramGLES*& program)
{
    if (program == nullptr)
        return;
    GLuint name = program->program;
    m_Api.DeleteProgram(name);
    program->~ComputeProgramGLES();
    MemoryFree(program, kMemGfxDevice);
    program = nullptr;
}

// Reflects the linked program into one kernel's lists. The layouts and globals are passed
// separately and only added to, so several kernels can share them. With update, existing entries
// keep their place and get new bindings.
void ComputeGLES::ResolveComputeProgramResources(ComputeProgramGLES* program, ComputeKernelDescGLES& kernel,
                                                 std::vector<ComputeConstantBufferLayoutGLES>& layouts,
                                                 std::vector<ValueParameter>& globals, bool update)
{
    if (program == nullptr || !HasCompute())
        return;
    // Only the kernel's own lists are emptied; layouts and globals may already hold entries from
    // other kernels.
    if (!update)
    {
        kernel.constantBuffers.clear();
        kernel.textures.clear();
        kernel.samplers.clear();
        kernel.buffers.clear();
        kernel.images.clear();
    }
    BindProgramAndStageGLES(m_Api, program->program, false, 0, 0);
    GpuProgramParameters parameters;
    FillProgramParametersGLSL(m_Api, program->program, parameters, nullptr);
    GLint size[3] = {0, 0, 0};
    m_Api.gl.glGetProgramiv(program->program, GL_COMPUTE_WORK_GROUP_SIZE, size);
    // The size is clamped before it turns unsigned: a negative value such as -1 would otherwise
    // become 4294967295.
    for (int i = 0; i < 3; ++i)
        kernel.threadGroupSize[i] = uint32_t(std::max(size[i], 0));

    // Appended as they come, without looking for an entry of the same name.
    for (const ValueParameter& value : parameters.GetValueParams())
        globals.push_back(value);

    for (const ConstantBuffer& buffer : parameters.GetConstantBuffers())
    {
        // Layouts are matched by name, and the first one found is kept with its size and members.
        // Just the bind point is recorded per kernel, below.
        auto layout = std::find_if(layouts.begin(), layouts.end(), [&](const ComputeConstantBufferLayoutGLES& l) {
            return l.nameId == buffer.nameId;
        });
        if (layout == layouts.end())
        {
            ComputeConstantBufferLayoutGLES added;
            added.nameId = buffer.nameId;
            added.size = buffer.size;
            added.members.assign(buffer.values.begin(), buffer.values.end());
            layouts.push_back(added);
        }
        ComputeKernelResourceGLES entry;
        entry.nameId = buffer.nameId;
        entry.bindPoint = buffer.bindIndex;
        ComputeEnterResourceGLES(kernel.constantBuffers, entry, update);
    }
    for (const GpuTextureParameter& texture : parameters.GetTextureParams())
    {
        ComputeKernelResourceGLES entry;
        entry.nameId = texture.nameId;
        entry.bindPoint = texture.index;
        entry.secondBindPoint = texture.samplerIndex;
        ComputeEnterResourceGLES(kernel.textures, entry, update);
    }
    for (uint64_t sampler : parameters.GetSamplers())
    {
        ComputeKernelResourceGLES entry;
        // A sampler is packed into 64 bits, the name id in the upper half and the binding in the
        // lower. For example 0x0000001200000003 gives name id 18 and binding 3.
        entry.nameId = int32_t(uint32_t(sampler >> 32));
        entry.bindPoint = int32_t(uint32_t(sampler));
        ComputeEnterResourceGLES(kernel.samplers, entry, update);
    }
    for (const GpuBufferParameter& buffer : parameters.GetBufferParams())
    {
        ComputeKernelResourceGLES entry;
        entry.nameId = buffer.nameId;
        entry.bindPoint = buffer.index;
        // The two reserved fields carry the atomic counter's binding and offset.
        // BindRandomWriteTargets reads them the same way and passes them on to BindComputeBuffer.
        entry.secondBindPoint = buffer.reserved0;
        entry.counterOffset = buffer.reserved1;
        ComputeEnterResourceGLES(kernel.buffers, entry, update);
    }
    const auto& images = parameters.GetRandomWriteParams();
    for (const GpuRandomWriteParameter& image : images)
    {
        ComputeKernelResourceGLES entry;
        entry.nameId = image.nameId;
        entry.bindPoint = image.index;
        ComputeEnterResourceGLES(kernel.images, entry, update);
    }
    if (update)
    {
        // Entering resources only adds or rebinds, so an image the program no longer reflects
        // would keep its old binding. Such entries are erased here. The list is compared with this
        // reflection by name; the kernel's other lists are not pruned.
        kernel.images.erase(std::remove_if(kernel.images.begin(), kernel.images.end(),
                                           [&](const ComputeKernelResourceGLES& entry) {
                                               return std::none_of(images.begin(), images.end(),
                                                                   [&](const GpuRandomWriteParameter& image) {
                                                                       return image.nameId == entry.nameId;
                                                                   });
                                           }),
                            kernel.images.end());
    }
}

// Checks the size of the data against the reflected shape, then picks the GL call by type, rows
// and columns. Too much data is cut off with a warning, too little sets nothing. A shape with no
// matching case is skipped without a message.
void ComputeGLES::SetComputeUniform(ComputeProgramGLES* program, const ValueParameter& parameter, int size,
                                    const void* data)
{
    if (program == nullptr || data == nullptr || size < 0 || !HasCompute())
        return;
    // A single value reflects with array size 0: it still holds one element.
    const int count = std::max(parameter.arraySize, 1);
    const int rows = parameter.rowCount;
    const int columns = parameter.columnCount;
    // Counted in 4-byte elements. A 4x4 matrix array of 2 expects 4 * 4 * 2 = 32, which is 128
    // bytes: 140 bytes give 35 elements and a warning, 120 bytes give 30 and the uniform stays as
    // it was.
    const int expected = rows * columns * count;
    const int given = size / 4;
    if (given > expected)
    {
        // Carrying on is fine here because the calls below take their count from the parameter and
        // not from the size, so the surplus is never read.
        ComputeLogGLES(Format("ComputeShader: Trying to set uniform with %i elements whereas only %i were expected. "
                              "The excess data is being discarded.",
                              given, expected)
                           .c_str(),
                       kLogModeWarning);
    }
    else if (given < expected)
    {
        ComputeLogGLES(Format("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. Could "
                              "not set uniform.",
                              given, expected)
                           .c_str(),
                       kLogModeError);
        // Going on would make GL read past the end of the caller's data.
        return;
    }

    // The glProgramUniform calls name their program, so it need not be the one in use, and the
    // current binding is left alone.
    const FunctionTableGLES& gl = m_Api.gl;
    const GLuint name = program->program;
    const GLint location = parameter.index;
    // Three views of the same bytes. Only the one that fits the parameter's type is read; nothing
    // is converted.
    const float* f = static_cast<const float*>(data);
    const GLint* i = static_cast<const GLint*>(data);
    const GLuint* u = static_cast<const GLuint*>(data);
    if (parameter.dataType == kShaderParamFloat)
    {
        if (rows == 1)
        {
            switch (columns)
            {
                case 1: gl.glProgramUniform1fv(name, location, count, f); break;
                case 2: gl.glProgramUniform2fv(name, location, count, f); break;
                case 3: gl.glProgramUniform3fv(name, location, count, f); break;
                case 4: gl.glProgramUniform4fv(name, location, count, f); break;
                default: break;
            }
        }
        else if (rows == 2)
        {
            // GL names matrices by columns first, so Matrix2x3 is two columns of three floats.
            // With transpose off, each row of the parameter, stored contiguously, therefore
            // becomes one GL column. Calls for other shapes have to keep this pairing.
            switch (columns)
            {
                case 2: gl.glProgramUniformMatrix2fv(name, location, count, GL_FALSE, f); break;
                case 3: gl.glProgramUniformMatrix2x3fv(name, location, count, GL_FALSE, f); break;
                case 4: gl.glProgramUniformMatrix2x4fv(name, location, count, GL_FALSE, f); break;
                default: break;
            }
        }
        else if (rows == 3)
        {
            switch (columns)
            {
                case 2: gl.glProgramUniformMatrix3x2fv(name, location, count, GL_FALSE, f); break;
                case 3: gl.glProgramUniformMatrix3fv(name, location, count, GL_FALSE, f); break;
                case 4: gl.glProgramUniformMatrix3x4fv(name, location, count, GL_FALSE, f); break;
                default: break;
            }
        }
        else if (rows == 4)
        {
            switch (columns)
            {
                case 2: gl.glProgramUniformMatrix4x2fv(name, location, count, GL_FALSE, f); break;
                case 3: gl.glProgramUniformMatrix4x3fv(name, location, count, GL_FALSE, f); break;
                case 4: gl.glProgramUniformMatrix4fv(name, location, count, GL_FALSE, f); break;
                default: break;
            }
        }
    }
    else if (parameter.dataType == kShaderParamInt)
    {
        // Integers have vector forms only, so the column count alone selects the call.
        switch (columns)
        {
            case 1: gl.glProgramUniform1iv(name, location, count, i); break;
            case 2: gl.glProgramUniform2iv(name, location, count, i); break;
            case 3: gl.glProgramUniform3iv(name, location, count, i); break;
            case 4: gl.glProgramUniform4iv(name, location, count, i); break;
            default: break;
        }
    }
    else
    {
        // Taken for any type other than float and int, whose values are then passed as unsigned.
        switch (columns)
        {
            case 1: gl.glProgramUniform1uiv(name, location, count, u); break;
            case 2: gl.glProgramUniform2uiv(name, location, count, u); break;
            case 3: gl.glProgramUniform3uiv(name, location, count, u); break;
            case 4: gl.glProgramUniform4uiv(name, location, count, u); break;
            default: break;
        }
    }
}

// ---- Constant buffers -------------------------------------------------------------

void ComputeGLES::CreateComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* outBuffers)
{
    if (outBuffers == nullptr || count <= 0)
        return;
    const bool compute = HasCompute() && sizes != nullptr;
    for (int k = 0; k < count; ++k)
    {
        // Zeroed first, so an entry that fails, or a device without compute, leaves id 0.
        // DestroyComputeConstantBuffers skips such entries, and the array can be handed to it even
        // after a partial failure.
        outBuffers[k] = 0;
        if (!compute)
            continue;
        DataBufferGLES* buffer = BufferManagerGLES::Get().Acquire(sizes[k], kDataBufferUniform, false);
        if (buffer == nullptr)
            continue;
        // An id is taken only once the buffer exists, so a failed acquire uses none up.
        const ComputeBufferID id = m_Device.CreateComputeBufferID();
        m_ConstantBuffers[id] = buffer;
        outBuffers[k] = id;
    }
}

void ComputeGLES::DestroyComputeConstantBuffers(int count, ComputeBufferID* buffers)
{
    if (buffers == nullptr)
        return;
    for (int k = 0; k < count; ++k)
    {
        if (buffers[k] == 0)
            continue;
        const auto found = m_ConstantBuffers.find(buffers[k]);
        if (found != m_ConstantBuffers.end())
        {
            found->second->Release();
            m_ConstantBuffers.erase(found);
        }
        // Cleared even if the id was not found, so the caller's array keeps no stale ids.
        buffers[k] = 0;
    }
}

DataBufferGLES* ComputeGLES::FindConstantBuffer(ComputeBufferID id) const
{
    const auto found = m_ConstantBuffers.find(id);
    return found != m_ConstantBuffers.end() ? found->second : nullptr;
}

// Uploads the dirty buffers and binds each one that has a binding. The arrays run in parallel, one
// entry per buffer, and offsets are bytes into the single data block. With offsets 0 and 256 and a
// dirty mask of 2, only the second buffer is uploaded, from data + 256, yet both are bound.
void ComputeGLES::UpdateComputeConstantBuffers(int count, const ComputeBufferID* buffers, uint32_t dirtyMask,
                                               const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                               const int32_t* bindings)
{
    if (buffers == nullptr || sizes == nullptr || offsets == nullptr || bindings == nullptr)
        return;
    for (int k = 0; k < count; ++k)
    {
        // A negative binding means this kernel does not use the buffer. It is passed over
        // entirely, so its new contents are not uploaded either.
        if (bindings[k] < 0)
            continue;
        const auto found = m_ConstantBuffers.find(buffers[k]);
        if (found == m_ConstantBuffers.end())
            continue;
        // A reference to the map's own pointer: swapping in a fresh buffer below must change what
        // later lookups find, otherwise they would return the released one.
        DataBufferGLES*& buffer = found->second;
        // A 32-bit shift is defined only for k below 32, so the mask can mark just the first 32
        // buffers. Later ones are bound without an upload.
        if (k < 32 && (dirtyMask & (1u << k)) != 0 && data != nullptr)
        {
            // A buffer still in flight is exchanged for a fresh one, so work already submitted
            // keeps the values it was given. If none can be had, the upload goes to the old
            // buffer.
            if (buffer->IsInFlight())
            {
                DataBufferGLES* fresh = BufferManagerGLES::Get().Acquire(sizes[k], kDataBufferUniform, false);
                if (fresh != nullptr)
                {
                    buffer->Release();
                    buffer = fresh;
                }
            }
            buffer->Upload(0, sizes[k], data + offsets[k]);
        }
        m_Api.BindUniformBuffer(bindings[k], buffer->GetName());
    }
}

// ---- Compute buffers --------------------------------------------------------------

void ComputeGLES::RegisterComputeBuffer(uint32_t id, ComputeBufferRecordGLES* record)
{
    // Id 0 stands for no buffer and is never entered. The record is not owned: it must be
    // unregistered before it goes away, because lookups return the pointer as it is.
    if (id != 0 && record != nullptr)
        m_Buffers[id] = record;
}

void ComputeGLES::UnregisterComputeBuffer(uint32_t id)
{
    m_Buffers.erase(id);
}

// Has to run before a record is destroyed, since the slot table holds a bare pointer that
// BindCounter would follow later.
void ComputeGLES::ForgetCounterSlot(ComputeBufferRecordGLES* record)
{
    if (record == nullptr)
        return;
    const int slot = record->counterTableSlot;
    // The slot is emptied only if it still belongs to this record; another buffer may have taken
    // it over since.
    if (slot >= 0 && slot < kCounterSlotCountGLES && m_CounterSlots[slot] == record)
        m_CounterSlots[slot] = nullptr;
    record->counterTableSlot = -1;
}

void ComputeGLES::DeleteBufferTexture(int32_t texture)
{
    if (texture == 0)
        return;
    const TextureID id{uint32_t(texture)};
    ComputeTextureGLES record;
    if (m_Textures->FindTexture(id, record))
    {
        // The GL texture goes first, as its name is known only through the record removed on the
        // next line.
        m_Api.DeleteTexture(record.name);
        m_Textures->RemoveTexture(id);
    }
}

ComputeBufferRecordGLES* ComputeGLES::FindComputeBuffer(ComputeBufferID id) const
{
    const auto found = m_Buffers.find(id);
    return found != m_Buffers.end() ? found->second : nullptr;
}

// Returns 0, which is no GL buffer, for an unknown id or a record without an owner.
uint32_t ComputeGLES::GetNativeComputeBufferPointer(ComputeBufferID id) const
{
    const ComputeBufferRecordGLES* record = id != 0 ? FindComputeBuffer(id) : nullptr;
    return record != nullptr && record->owner != nullptr ? record->owner->GetGLName() : 0;
}

void ComputeGLES::SetComputeBufferData(ComputeBufferID id, const void* data, size_t size, size_t offset)
{
    ComputeBufferRecordGLES* record = id != 0 ? FindComputeBuffer(id) : nullptr;
    if (record == nullptr || record->owner == nullptr || record->owner->GetDataBuffer() == nullptr || data == nullptr)
        return;
    // The upload happens right away, so earlier shader writes must be ordered before it now and
    // not at the next pass.
    IssueBarrierIfNeeded(kBarrierBufferUpdateGLES, record->lastWriteCounter);
    DataBufferGLES* buffer = record->owner->GetDataBuffer();
    // The whole buffer for size 0. A range past the end is refused (logged)
    // by the upload: growing the storage would drop the buffer's contents.
    buffer->EnsureAllocated(buffer->GetSize());
    // Size 0 means everything from the offset on: with 256 bytes and offset 64 that is 192. The
    // minimum keeps an offset past the end, such as 300, from wrapping to a huge unsigned length;
    // it yields 0.
    buffer->Upload(offset, size != 0 ? size : buffer->GetSize() - std::min<uint64_t>(offset, buffer->GetSize()), data);
    // Stamped with the current count, without the plus one used for shader writes, because this
    // write has already been made.
    record->lastWriteCounter = m_BarrierCounter;
    AddBarrierIfNeeded(kBarrierBufferUpdateGLES, record->lastWriteCounter);
}

void ComputeGLES::GetComputeBufferData(ComputeBufferID id, void* destination, size_t size, size_t offset)
{
    ComputeBufferRecordGLES* record = id != 0 ? FindComputeBuffer(id) : nullptr;
    // A size of 0 reads nothing here, unlike in SetComputeBufferData, where it means the rest of
    // the buffer.
    if (record == nullptr || record->owner == nullptr || record->owner->GetDataBuffer() == nullptr ||
        destination == nullptr || size == 0)
        return;
    IssueBarrierIfNeeded(kBarrierBufferUpdateGLES, record->lastWriteCounter);
    DataBufferGLES* buffer = record->owner->GetDataBuffer();
    const void* mapped = buffer->Map(offset, size, GL_MAP_READ_BIT);
    // A failed map leaves the destination as it was, and there is nothing to unmap.
    if (mapped == nullptr)
        return;
    std::memcpy(destination, mapped, size);
    buffer->Unmap();
}

void ComputeGLES::SetComputeBufferCounterValue(ComputeBufferID id, uint32_t value)
{
    ComputeBufferRecordGLES* record = id != 0 ? FindComputeBuffer(id) : nullptr;
    if (record == nullptr || record->owner == nullptr)
        return;
    // The count can live in two places. The buffer's own storage is set because BindCounter loads
    // from it when the buffer next takes a slot.
    if (DataBufferGLES* own = record->owner->GetCounterBuffer())
        own->Upload(0, 4, &value);
    // If the buffer holds a slot now, that slot is the live count and must change too. The table
    // check rules out a slot that has passed to another buffer.
    const int slot = record->counterTableSlot;
    if (m_CounterBuffer != nullptr && slot >= 0 && slot < kCounterSlotCountGLES && m_CounterSlots[slot] == record)
        m_CounterBuffer->Upload(uint64_t(slot) * 4, 4, &value);
}

void ComputeGLES::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset)
{
    ComputeBufferRecordGLES* from = source != 0 ? FindComputeBuffer(source) : nullptr;
    ComputeBufferRecordGLES* to = destination != 0 ? FindComputeBuffer(destination) : nullptr;
    // A negative counter binding means the source has no counter bound, so there is no count to
    // copy.
    if (from == nullptr || to == nullptr || from->counterBinding < 0 || m_CounterBuffer == nullptr ||
        from->owner == nullptr || to->owner == nullptr || to->owner->GetDataBuffer() == nullptr)
        return;
    // The copy reads the source and writes the destination at once, so the barriers for both are
    // issued beforehand and not queued.
    IssueBarrierIfNeeded(kBarrierBufferUpdateGLES, from->lastWriteCounter);
    IssueBarrierIfNeeded(kBarrierAtomicCounterGLES, from->lastWriteCounter);
    IssueBarrierIfNeeded(kBarrierBufferUpdateGLES, to->lastWriteCounter);
    const int slot = from->counterTableSlot;
    DataBufferGLES* target = to->owner->GetDataBuffer();
    // The shared slot is the live count while the source holds it; otherwise the count was saved
    // to the buffer's own storage. Slot 3, for example, is read from byte 12. Four bytes go to the
    // given byte offset of the destination.
    if (slot >= 0 && slot < kCounterSlotCountGLES && m_CounterSlots[slot] == from)
        target->CopyFrom(*m_CounterBuffer, uint64_t(slot) * 4, offset, 4);
    else if (DataBufferGLES* own = from->owner->GetCounterBuffer())
        target->CopyFrom(*own, 0, offset, 4);
}

// Makes the texture on first need and reuses it afterwards. It is entered in the texture source
// under a device id, so that BindComputeBuffer and DeleteBufferTexture can find it.
bool ComputeGLES::EnsureBufferTexture(ComputeBufferRecordGLES& record)
{
    if (record.bufferTexture != 0)
        return true;
    if (!GetGraphicsCaps().gles.hasTextureBuffer || record.owner == nullptr || record.owner->GetGLName() == 0)
        return false;
    const TextureID id = m_Device.CreateTextureID();
    ComputeTextureGLES texture;
    texture.name = m_Api.GenTexture();
    texture.target = GL_TEXTURE_BUFFER;
    // The same format index serves this lookup and the attachment below, so the recorded internal
    // format, later passed to the image binding, matches what the texture was made with.
    const FormatDescGLES& row = m_Api.translate.formats[kComputeBufferTextureFormatGLES];
    texture.internalFormat = row.internalFormat;
    m_Api.AttachTextureBuffer(texture.name, kComputeBufferTextureFormatGLES, record.owner->GetGLName());
    m_Textures->AddTexture(id, texture);
    record.bufferTexture = int32_t(id.m_ID);
    return true;
}

// Binds a buffer in one of three ways according to the top bits of binding, queues the barriers
// its last write calls for, and then stamps the new write. The order matters: stamping first would
// make the buffer wait for a write that has not happened yet.
void ComputeGLES::BindComputeBuffer(ComputeBufferID id, int32_t binding, int32_t counterBinding,
                                    int32_t counterOffset, bool read, bool written)
{
    ComputeBufferRecordGLES* record = id != 0 ? FindComputeBuffer(id) : nullptr;
    if (record == nullptr || record->owner == nullptr || !HasCompute())
        return;
    BufferGLES& owner = *record->owner;
    DataBufferGLES* data = owner.GetDataBuffer();
    if (data == nullptr)
        return;

    if (binding != kNoBufferBindingGLES)
    {
        const uint32_t bits = uint32_t(binding);
        // The upper two bits choose the route and the lower ones give the unit. 0x80000003 is
        // sampled at texture unit 3, 0x40000002 becomes image unit 2, and a plain 5 is shader
        // storage binding 5.
        if ((bits & kComputeTypedBindingMaskGLES) != 0)
        {
            if (EnsureBufferTexture(*record))
            {
                const TextureID textureId{uint32_t(record->bufferTexture)};
                ComputeTextureGLES texture;
                if (m_Textures->FindTexture(textureId, texture))
                {
                    if ((bits & kComputeSampledBindingBitGLES) != 0)
                    {
                        // Sampling and image access are ordered by different GL barrier bits, so
                        // each route queues its own kind.
                        AddBarrierIfNeeded(kBarrierTextureFetchGLES, record->lastWriteCounter);
                        BindTextureAndSamplerGLES(m_Api, texture.name, GL_TEXTURE_BUFFER, int(bits & 0xFFFFu),
                                                  kDeviceSamplerObjectCountGLES);
                    }
                    else
                    {
                        AddBarrierIfNeeded(kBarrierShaderImageAccessGLES, record->lastWriteCounter);
                        if (m_Api.gl.glBindImageTexture != nullptr)
                            m_Api.gl.glBindImageTexture(bits & 0x3FFFFFFFu, texture.name, 0, GL_FALSE, 0,
                                                        GL_READ_WRITE, texture.internalFormat);
                    }
                }
            }
        }
        else
        {
            m_Api.BindShaderStorageBuffer(binding, data->GetName());
        }
    }
    if (read)
        data->MarkUsed();
    AddBarrierIfNeeded(kBarrierShaderStorageGLES, record->lastWriteCounter);
    // Such a buffer may be read as draw or dispatch arguments, which the shader storage barrier
    // does not cover.
    if ((owner.GetDescGLES().targetFlags & kBufferTargetFlagIndirectArgumentsGLES) != 0)
        AddBarrierIfNeeded(kBarrierCommandGLES, record->lastWriteCounter);
    if (written)
    {
        // The write happens in the coming draw or dispatch, after the barrier pass has advanced
        // the counter. Bound at 5, it is stamped 6; the pass records its barriers at 5, so the
        // next use finds 6 > 5 and queues a new one.
        record->lastWriteCounter = m_BarrierCounter + 1;
        data->MarkWritten();
    }
    // Buffers without a counter carry negative values here. The test also keeps BindCounter from
    // computing a negative slot.
    if (counterBinding >= 0 && counterOffset >= 0)
        BindCounter(*record, counterBinding, counterOffset);
}

// Gives the record the slot its offset names in the shared counter buffer. An occupant's count is
// saved first, then this record's count is brought in from its former slot or its own storage, and
// last the tables are updated and the buffer bound.
void ComputeGLES::BindCounter(ComputeBufferRecordGLES& record, int32_t counterBinding, int32_t counterOffset)
{
    // Counters are 4 bytes wide, so offset 12 is slot 3.
    const int slot = counterOffset / 4;
    if (slot >= kCounterSlotCountGLES)
    {
        ComputeLogGLES(Format("GLES: counter offset %d is outside the shared counter buffer", counterOffset).c_str(),
                       kLogModeError);
        return;
    }
    // Kept for later: CopyComputeBufferCount tests the binding, and ClearRandomWriteTargets uses
    // it to unbind the counter.
    record.counterBinding = counterBinding;
    record.counterOffset = counterOffset;
    // The shared buffer is made when the first counter is bound and kept until this object is
    // destroyed.
    if (m_CounterBuffer == nullptr)
    {
        m_CounterBuffer = BufferManagerGLES::Get().Acquire(kCounterBufferSizeGLES, kDataBufferCounter, true);
        if (m_CounterBuffer == nullptr)
            return;
        m_CounterBuffer->EnsureAllocated(kCounterBufferSizeGLES);
    }
    const uint64_t slotOffset = uint64_t(slot) * 4;
    const uint64_t lastCounterBarrier = m_LastBarrier[kBarrierAtomicCounterGLES];

    // Another buffer's count leaves the slot for its own storage.
    ComputeBufferRecordGLES* occupant = m_CounterSlots[slot];
    if (occupant != nullptr && occupant != &record)
    {
        // The comparison includes equality because counter binds are stamped with the current
        // count, without the plus one. Bound at 5, the pass records its barrier at 5 and the
        // shader increments afterwards, so equal values still need a barrier before the count is
        // copied out.
        if (occupant->lastBindCounter >= lastCounterBarrier)
            IssueBarrierNow(kBarrierAtomicCounterGLES);
        if (occupant->owner != nullptr && occupant->owner->GetCounterBuffer() != nullptr)
            occupant->owner->GetCounterBuffer()->CopyFrom(*m_CounterBuffer, slotOffset, 0, 4);
        occupant->counterTableSlot = -1;
        m_CounterSlots[slot] = nullptr;
    }

    const int previous = record.counterTableSlot;
    // The table has the last word: the record's slot number counts only if that slot still points
    // back to it.
    const bool holdsPrevious =
        previous >= 0 && previous < kCounterSlotCountGLES && m_CounterSlots[previous] == &record;
    // When the record already sits in this slot the live count is in place and must not be
    // overwritten by a copy from elsewhere.
    if (m_CounterSlots[slot] != &record)
    {
        if (holdsPrevious)
        {
            // Read anew instead of using lastCounterBarrier, because saving the occupant may just
            // have issued this barrier.
            if (record.lastBindCounter >= m_LastBarrier[kBarrierAtomicCounterGLES])
                IssueBarrierNow(kBarrierAtomicCounterGLES);
            m_CounterBuffer->CopyFrom(*m_CounterBuffer, uint64_t(previous) * 4, slotOffset, 4);
        }
        else if (record.owner != nullptr && record.owner->GetCounterBuffer() != nullptr)
        {
            m_CounterBuffer->CopyFrom(*record.owner->GetCounterBuffer(), 0, slotOffset, 4);
        }
    }
    else if (record.lastBindCounter >= lastCounterBarrier)
    {
        // Set directly, as AddBarrierIfNeeded uses a strict comparison and would miss the equal
        // case. No copy is made here, so the barrier can wait for the next pass.
        m_PendingBits |= GetBarrierBitGLES(kBarrierAtomicCounterGLES);
    }
    record.lastBindCounter = m_BarrierCounter;
    // The old slot is given up only after its count has been copied. When the slot is unchanged it
    // must not be cleared.
    if (holdsPrevious && previous != slot)
        m_CounterSlots[previous] = nullptr;
    m_CounterSlots[slot] = &record;
    record.counterTableSlot = slot;
    // No slot offset is passed: buffers sharing a counter binding also share this one GL buffer
    // and differ by the slot their counter offset selects.
    m_Api.BindAtomicCounterBuffer(counterBinding, m_CounterBuffer->GetName());
}

// Binds level 0 of a texture for reading and writing at an image unit. It queues the barrier for
// the last write and stamps the coming one.
void ComputeGLES::BindImageTexture(TextureID id, int unit)
{
    if (!HasCompute() || unit < 0)
        return;
    ComputeTextureGLES texture;
    if (!m_Textures->FindTexture(id, texture) || texture.name == 0)
        return;
    uint32_t name = texture.name;
    uint32_t format = texture.internalFormat;
    if (format == GL_SRGB8 || format == GL_SRGB8_ALPHA8)
    {
        // Images cannot be sRGB: a linear view of the same storage.
        const uint32_t linear = format == GL_SRGB8 ? GL_RGB8 : GL_RGBA8;
        // The view is made once and remembered in the texture's record, so later binds reuse it.
        if (texture.linearView == 0)
        {
            if (!GetGraphicsCaps().gles.hasTextureView || m_Api.gl.glTextureView == nullptr)
                return;
            // Level and layer counts are clamped to the texture's own.
            GLuint layers = 1;
            // A view of a cube map must have exactly six layers. Array targets ask for more than
            // they can hold and rely on the clamping, other targets have a single layer.
            if (texture.target == GL_TEXTURE_CUBE_MAP)
                layers = 6;
            else if (texture.target == GL_TEXTURE_2D_ARRAY || texture.target == GL_TEXTURE_CUBE_MAP_ARRAY)
                layers = 0xFFFFu;
            GLuint view = m_Api.GenTexture();
            // GL allows views only of textures with immutable storage, and the new name must not
            // have been bound to a target before.
            m_Api.gl.glTextureView(view, texture.target, texture.name, linear, 0, 0xFFFFu, 0, layers);
            texture.linearView = view;
        }
        name = texture.linearView;
        format = linear;
    }
    AddBarrierIfNeeded(kBarrierShaderImageAccessGLES, texture.lastWrite);
    // The plus one has the same reason as in BindComputeBuffer: the shader writes after the next
    // barrier pass. The barrier for the previous write is queued first.
    texture.lastWrite = m_BarrierCounter + 1;
    // The record is a local copy. Without this the write stamp and a newly made view would be
    // lost, and the next bind would make another view.
    m_Textures->StoreTexture(id, texture);
    if (m_Api.gl.glBindImageTexture != nullptr)
        m_Api.gl.glBindImageTexture(GLuint(unit), name, 0, ComputeIsLayeredTargetGLES(texture.target) ? GL_TRUE : GL_FALSE,
                                    0, GL_READ_WRITE, format);
}

// ---- Resources and dispatch ---------------------------------------------------------

void ComputeGLES::UpdateComputeResources(const ComputeResourcesGLES& resources)
{
    // Only binds and queues barriers. The dispatch that follows issues them, so this has to be
    // called before it.
    if (!HasCompute())
        return;
    for (const ComputeTextureBindingGLES& binding : resources.textures)
    {
        ComputeTextureGLES texture;
        if (!binding.texture.IsValid() || !m_Textures->FindTexture(binding.texture, texture))
            continue;
        AddBarrierIfNeeded(kBarrierTextureFetchGLES, texture.lastWrite);
        const uint32_t target = m_Api.GetTextureTarget(binding.dimension, texture.name);
        // The target derived from the requested dimension is preferred; 0 means there is none, and
        // the texture's own target is used.
        BindTextureAndSamplerGLES(m_Api, texture.name, target != 0 ? target : texture.target,
                                  int(binding.unit & 0xFFFFu), binding.samplerKey);
    }
    // Read buffers come before the random writes. The other way round, a buffer in both lists
    // would already carry the stamp of the coming write and queue a barrier for it.
    for (const ComputeBufferBindingGLES& binding : resources.readBuffers)
        BindComputeBuffer(binding.buffer, binding.binding, binding.counterBinding, binding.counterOffset, true,
                          false);
    for (const ComputeRandomWriteBindingGLES& binding : resources.randomWrites)
    {
        // Here the top bit marks a texture: 0x80000002 is image unit 2. Other values are buffers,
        // and one with only bit 30 set still reaches an image unit as a typed buffer.
        if ((binding.binding & 0x80000000u) != 0)
            BindImageTexture(binding.texture, int(binding.binding & 0x7FFFFFFFu));
        else
            BindComputeBuffer(binding.buffer, int32_t(binding.binding), binding.counterBinding,
                              binding.counterOffset, false, true);
    }
}

void ComputeGLES::DispatchComputeProgram(ComputeProgramGLES* program, uint32_t x, uint32_t y, uint32_t z)
{
    if (program == nullptr || !HasCompute())
        return;
    BindProgramAndStageGLES(m_Api, program->program, false, 0, 0);
    // Chosen just before the pass, since each pass resets the set to its default. The dispatch
    // must come after the pass, or it could read data that is not yet visible.
    m_RelevantBits = kBarrierRelevantDispatchGLES;
    RunBarrierPass();
    m_Api.Dispatch(x, y, z);
}

void ComputeGLES::DispatchComputeProgramIndirect(ComputeProgramGLES* program, ComputeBufferID argsBuffer,
                                                 uint32_t argsOffset)
{
    // Looked up before anything is bound, so an unknown argument buffer or one without a GL name
    // leaves the current program as it was.
    ComputeBufferRecordGLES* record = argsBuffer != 0 ? FindComputeBuffer(argsBuffer) : nullptr;
    if (program == nullptr || record == nullptr || record->owner == nullptr || record->owner->GetGLName() == 0 ||
        !HasCompute())
        return;
    BindProgramAndStageGLES(m_Api, program->program, false, 0, 0);
    // The arguments are read as commands: a dispatch that wrote them must
    // be visible first.
    AddBarrierIfNeeded(kBarrierCommandGLES, record->lastWriteCounter);
    // A set of its own, used instead of the plain dispatch set; the command barrier queued above
    // goes out only if it is among the relevant bits.
    m_RelevantBits = kBarrierRelevantIndirectDispatchGLES;
    RunBarrierPass();
    record->owner->GetDataBuffer()->MarkUsed();
    m_Api.DispatchIndirect(record->owner->GetGLName(), argsOffset);
}

// ---- Random-write targets -----------------------------------------------------------

void ComputeGLES::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (index < 0 || index >= kRandomWriteTargetCountGLES)
    {
        ComputeLogGLES("Random write target index out of bounds", kLogModeWarning);
        return;
    }
    // An index holds either a texture or a buffer, so setting one clears the other. Nothing is
    // bound yet; BeforeDrawCall does that for each draw.
    m_RandomWriteTextures[index] = texture.m_ID;
    m_RandomWriteBuffers[index] = 0;
    // Bounds the loops that bind and clear the targets. It only grows until
    // ClearRandomWriteTargets resets it, even if the target set here is 0.
    m_HighestRandomWrite = std::max(m_HighestRandomWrite, int32_t(index));
}

void ComputeGLES::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    if (index < 0 || index >= kRandomWriteTargetCountGLES)
    {
        ComputeLogGLES("Random write target index out of bounds", kLogModeWarning);
        return;
    }
    m_RandomWriteBuffers[index] = buffer;
    m_RandomWriteTextures[index] = 0;
    m_HighestRandomWrite = std::max(m_HighestRandomWrite, int32_t(index));
}

void ComputeGLES::ClearRandomWriteTargets()
{
    for (int index = 0; index <= m_HighestRandomWrite; ++index)
    {
        // GL keeps a buffer target bound with its counter: a later draw
        // would still append to it.
        const ComputeBufferRecordGLES* record =
            m_RandomWriteBuffers[index] != 0 ? FindComputeBuffer(m_RandomWriteBuffers[index]) : nullptr;
        if (record != nullptr && HasCompute())
        {
            // The index doubles as the storage binding because BindRandomWriteTargets binds
            // buffers at their target index.
            m_Api.BindShaderStorageBuffer(index, 0);
            if (record->counterBinding >= 0)
                m_Api.BindAtomicCounterBuffer(record->counterBinding, 0);
        }
        m_RandomWriteTextures[index] = 0;
        m_RandomWriteBuffers[index] = 0;
    }
    // With -1 the loops over the targets run zero times.
    m_HighestRandomWrite = -1;
}

// Binds the targets again for each draw, which also refreshes their write stamps. Textures need
// nothing from the program, while buffers take their counter binding and offset from its
// parameters.
void ComputeGLES::BindRandomWriteTargets(const GpuProgramParameters* boundProgram)
{
    if (!ComputeHasRandomWriteGLES())
        return;
    for (int index = 0; index <= m_HighestRandomWrite; ++index)
    {
        if (m_RandomWriteTextures[index] != 0)
        {
            BindImageTexture(TextureID(m_RandomWriteTextures[index]), index);
        }
        else if (m_RandomWriteBuffers[index] != 0 && boundProgram != nullptr &&
                 size_t(index) < boundProgram->GetBufferParams().size())
        {
            // The parameter is picked by position in the list, so a buffer at target index 2 is
            // bound only if the program has at least three buffer parameters.
            const GpuBufferParameter& parameter = boundProgram->GetBufferParams()[size_t(index)];
            BindComputeBuffer(m_RandomWriteBuffers[index], index, parameter.reserved0, parameter.reserved1, false,
                              true);
        }
    }
}
