/*
 * Issues the GL calls on buffer objects and builds the engine's vertex, index and compute buffers
 * on top of them. The wrapper calls bind through the wrapper's state cache and then call GL
 * through its function table, passing over entry points the driver lacks. BufferGLES holds no GL
 * name itself: it turns its description into a usage, takes a DataBufferGLES from
 * BufferManagerGLES and releases it when it dies or needs another. The two halves meet in
 * DataBufferGLES, whose uploads and mappings end in the wrapper calls here.
 */
#include "Runtime/GfxDevice/opengles/BuffersGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"
#include "Runtime/Utilities/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
void LogBufferCallErrorGLES(const char* operation, const char* what, uint64_t value)
{
    char message[160];
    snprintf(message, sizeof(message), "GLES: %s: %s %llu is out of range; the request is ignored", operation, what,
             static_cast<unsigned long long>(value));
    LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
}

// GL takes sizes and offsets as signed pointer-sized values.
bool BufferCallRangeFitsGLES(const char* operation, uint64_t offset, uint64_t size)
{
    // A value above the limit would turn negative in the cast to GLintptr or GLsizeiptr. Size is
    // tested against what offset leaves, which avoids a wrapping sum: with 32-bit pointers the
    // limit is 2,147,483,647, so offset 2,147,483,000 with size 1,000 is refused because 647 bytes
    // remain.
    const uint64_t limit = static_cast<uint64_t>(PTRDIFF_MAX);
    if (offset > limit)
    {
        LogBufferCallErrorGLES(operation, "offset", offset);
        return false;
    }
    if (size > limit - offset)
    {
        LogBufferCallErrorGLES(operation, "size", size);
        return false;
    }
    return true;
}

bool BufferCallsHaveCopyBuffersGLES(const GraphicsCaps& caps)
{
    return caps.gles.bufferCopyKind == kBufferTargetCopyWrite;
}

bool BufferCallsHaveComputeGLES(const GraphicsCaps& caps)
{
    return (caps.shaderCaps & 0x4000u) != 0;
}
} // namespace

// ---- The wrapper's buffer-object calls --------------------------------------

uint32_t CallWrapperGLES::CreateBufferObject(int kind, uint64_t size, const void* data, uint32_t glUsage)
{
    // 0 stands for no object, the value a DataBufferGLES starts with, so a later Allocate takes
    // the create path again.
    if (!BufferCallRangeFitsGLES("CreateBufferObject", 0, size) || gl.glGenBuffers == nullptr)
        return 0;
    GLuint name = 0;
    gl.glGenBuffers(1, &name);
    if (name == 0)
        return 0;
    // glBufferData works on the bound target, so the new name is bound first. BindBuffer returns
    // the GL target to use, and 0 is taken as none.
    const GLenum target = BindBuffer(name, kind);
    if (target != 0 && gl.glBufferData != nullptr)
        gl.glBufferData(target, static_cast<GLsizeiptr>(size), data, glUsage);
    return name;
}

void CallWrapperGLES::DeleteBufferObject(uint32_t& name)
{
    if (name == 0 || name == 0xFFFFFFFFu)
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Bindings are dropped through the cache before the delete. GL resets the current context's
    // bindings of a deleted buffer to 0 by itself and may reuse the name, so a stale cache entry
    // could make a later bind of the same number look already done.
    const auto unbindPlain = [this, name](int kind) {
        if (m_State.buffers[kind] == name)
            BindBufferEntry(kind, 0);
    };
    unbindPlain(kBufferTargetArray);
    if (m_State.buffers[kBufferTargetElementArray] == name)
        BindIndexBuffer(0);
    // Some of these targets are absent from older GL ES contexts, where binding them raises a GL
    // error, so the capabilities decide which ones are visited.
    if (BufferCallsHaveCopyBuffersGLES(caps))
    {
        unbindPlain(kBufferTargetCopyRead);
        unbindPlain(kBufferTargetCopyWrite);
    }
    if (BufferCallsHaveComputeGLES(caps))
        unbindPlain(kBufferTargetDispatchIndirect);
    if (caps.gles.hasIndirectDraw)
        unbindPlain(kBufferTargetDrawIndirect);
    // One buffer can sit in several indexed slots at once, so this loop and the ones below do not
    // stop at the first match.
    for (int slot = 0; slot < kStateCacheUniformBufferSlotsGLES; ++slot)
        if (m_State.uniformBuffers[slot] == name)
            BindUniformBuffer(slot, 0);
    for (int slot = 0; slot < kStateCacheTransformFeedbackSlotsGLES; ++slot)
        if (m_State.transformFeedbackBuffers[slot] == name)
            BindTransformFeedbackBuffer(slot, 0);
    for (int slot = 0; slot < kStateCacheShaderStorageSlotsGLES; ++slot)
        if (m_State.shaderStorageBuffers[slot] == name)
            BindShaderStorageBuffer(slot, 0);
    for (int slot = 0; slot < kStateCacheAtomicCounterSlotsGLES; ++slot)
        if (m_State.atomicCounterBuffers[slot] == name)
            BindAtomicCounterBuffer(slot, 0);
    // GL detaches a deleted buffer from the bound vertex array's attributes,
    // and GL reuses names: a record left holding the name would skip the
    // pointer call of the next buffer given the same name.
    for (VertexAttributeStateGLES& attribute : m_State.attributes)
        if (attribute.buffer == name)
            attribute = VertexAttributeStateGLES{};
    if (gl.glDeleteBuffers != nullptr)
    {
        const GLuint glName = name;
        gl.glDeleteBuffers(1, &glName);
    }
    // name is the caller's own variable. For DataBufferGLES it is m_Name, where this value makes
    // the next Allocate create a fresh object.
    name = 0xFFFFFFFFu;
}

void CallWrapperGLES::BufferData(uint32_t name, int kind, uint64_t size, const void* data, uint32_t glUsage)
{
    // The range check comes before the bind, so a refused request leaves the bindings as they
    // were; the ranged calls below keep the same order.
    if (!BufferCallRangeFitsGLES("BufferData", 0, size))
        return;
    const GLenum target = BindBuffer(name, kind);
    if (target != 0 && gl.glBufferData != nullptr)
        gl.glBufferData(target, static_cast<GLsizeiptr>(size), data, glUsage);
}

void CallWrapperGLES::BufferSubData(uint32_t name, int kind, uint64_t offset, uint64_t size, const void* data)
{
    if (!BufferCallRangeFitsGLES("BufferSubData", offset, size))
        return;
    const GLenum target = BindBuffer(name, kind);
    if (target != 0 && gl.glBufferSubData != nullptr)
        gl.glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
}

void* CallWrapperGLES::MapBufferRange(uint32_t name, int kind, uint64_t offset, uint64_t length, uint32_t access)
{
    if (!BufferCallRangeFitsGLES("MapBufferRange", offset, length))
        return nullptr;
    const GLenum target = BindBuffer(name, kind);
    // A refused range, a missing target or entry point and a failed mapping all give null, so
    // callers must test the pointer before they write.
    if (target == 0 || gl.glMapBufferRange == nullptr)
        return nullptr;
    return gl.glMapBufferRange(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(length), access);
}

void CallWrapperGLES::UnmapBuffer(uint32_t name, int kind)
{
    // GL unmaps whatever buffer the target holds, so the buffer is bound again in case another
    // took its place since MapBufferRange.
    const GLenum target = BindBuffer(name, kind);
    if (target != 0 && gl.glUnmapBuffer != nullptr)
        gl.glUnmapBuffer(target);
}

// offset counts from the start of the mapped range, not of the buffer, as glFlushMappedBufferRange
// defines it.
void CallWrapperGLES::FlushMappedBufferRange(uint32_t name, int kind, uint64_t offset, uint64_t length)
{
    if (!BufferCallRangeFitsGLES("FlushMappedBufferRange", offset, length))
        return;
    const GLenum target = BindBuffer(name, kind);
    if (target != 0 && gl.glFlushMappedBufferRange != nullptr)
        gl.glFlushMappedBufferRange(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(length));
}

void CallWrapperGLES::CopyBufferSubData(uint32_t source, uint32_t destination, uint64_t sourceOffset,
                                        uint64_t destinationOffset, uint64_t size)
{
    if (!BufferCallRangeFitsGLES("CopyBufferSubData", sourceOffset, size) ||
        !BufferCallRangeFitsGLES("CopyBufferSubData", destinationOffset, size))
        return;
    BindBuffer(destination, kBufferTargetCopyWrite);
    // The copy-read entry is bound as it is: the source must be on
    // GL_COPY_READ_BUFFER whatever the fallback kind of other binds.
    BindBufferEntry(kBufferTargetCopyRead, source);
    if (gl.glCopyBufferSubData != nullptr)
        gl.glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(sourceOffset),
                               static_cast<GLintptr>(destinationOffset), static_cast<GLsizeiptr>(size));
}

void CallWrapperGLES::ClearBufferRange(uint32_t name, int kind, uint64_t offset, uint64_t length)
{
    // GL rejects a mapping of zero bytes with an error, so an empty clear stops here.
    if (length == 0)
        return;
    // Invalidating the range frees the driver from preserving the old bytes. That is allowed
    // because memset overwrites the full mapped length; writing less would leave undefined bytes
    // behind.
    void* pointer = MapBufferRange(name, kind, offset, length, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (pointer == nullptr)
        return;
    std::memset(pointer, 0, static_cast<size_t>(length));
    UnmapBuffer(name, kind);
}

// ---- BufferGLES ----------------------------------------------------------------

BufferDescGLES MakeBufferDescGLES(const GfxBufferDesc& desc)
{
    BufferDescGLES result;
    result.size = desc.size;
    result.stride = desc.stride;
    result.bufferId = desc.id;
    switch (desc.target)
    {
        case kGfxBufferTargetVertex:
            result.targetFlags = kBufferTargetFlagVertexGLES;
            break;
        case kGfxBufferTargetIndex:
            result.targetFlags = kBufferTargetFlagIndexGLES;
            break;
        case kGfxBufferTargetCompute:
            result.targetFlags = kBufferTargetFlagStructuredGLES;
            break;
        // With no flag set, GetBufferUsageGLES falls through to kDataBufferStaticVertex, whatever
        // the mode.
        default:
            result.targetFlags = 0;
            break;
    }
    result.usageMode = static_cast<uint32_t>(desc.mode);
    // The skin-writable flag overrides desc.mode, and on vertex targets alone; on an index or
    // compute buffer it changes nothing.
    if (desc.target == kGfxBufferTargetVertex && (desc.flags & kGfxBufferFlagSkinWritable) != 0)
        result.usageMode = kBufferUsageModeGPUWrittenGLES;
    return result;
}

int GetBufferUsageGLES(const BufferDescGLES& desc)
{
    // The tests run in order of precedence: a buffer with both compute and index flags is a
    // compute buffer, and its mode is then ignored.
    if ((desc.targetFlags & kBufferTargetFlagsComputeGLES) != 0)
        return kDataBufferCompute;
    // Index usages start at 4, so mode 1 gives 1 + 4 = 5, kDataBufferDynamicIndex. Mode 3 would
    // give 7, kDataBufferStaticOther, so modes above 2 are treated as dynamic.
    if ((desc.targetFlags & kBufferTargetFlagIndexGLES) != 0)
        return desc.usageMode <= 2 ? static_cast<int>(desc.usageMode) + kDataBufferStaticIndex
                                   : kDataBufferDynamicIndex;
    // Vertex usages 0 to 3 equal their modes, so no offset is added and mode 3 gives
    // kDataBufferGPUWrittenVertex.
    if ((desc.targetFlags & kBufferTargetFlagVertexGLES) != 0)
        return desc.usageMode <= 3 ? static_cast<int>(desc.usageMode) : kDataBufferDynamicVertex;
    return kDataBufferStaticVertex;
}

namespace
{
// Goes back to the engine's description for the GfxBuffer base class, which is constructed before
// m_DescGLES. The flags are tested in the same order as in GetBufferUsageGLES, so both agree on
// what a buffer with several flags is.
GfxBufferDesc EngineDescFromGLES(const BufferDescGLES& desc)
{
    GfxBufferDesc result;
    result.size = static_cast<size_t>(desc.size);
    if ((desc.targetFlags & kBufferTargetFlagsComputeGLES) != 0)
        result.target = kGfxBufferTargetCompute;
    else if ((desc.targetFlags & kBufferTargetFlagIndexGLES) != 0)
        result.target = kGfxBufferTargetIndex;
    else
        result.target = kGfxBufferTargetVertex;
    // Modes above 2 become dynamic here, and kGfxBufferFlagSkinWritable below keeps a GPU-written
    // buffer recognizable.
    result.mode = desc.usageMode <= 2 ? static_cast<GfxBufferMode>(desc.usageMode) : kGfxBufferModeDynamic;
    result.stride = desc.stride;
    result.id = desc.bufferId;
    if (desc.usageMode == kBufferUsageModeGPUWrittenGLES)
        result.flags |= kGfxBufferFlagSkinWritable;
    return result;
}
} // namespace

BufferGLES::BufferGLES(const BufferDescGLES& desc, const void* initialData, ComputeBufferRegistryGLES* registry)
    : GfxBuffer(EngineDescFromGLES(desc)), m_DescGLES(desc), m_Staging(kMemDynamicArray), m_Registry(registry)
{
    const bool compute = (desc.targetFlags & kBufferTargetFlagsComputeGLES) != 0;
    // The object is still constructed after this return, just without buffers or a compute record;
    // the destructor's null tests cover this case.
    if (compute && !BufferCallsHaveComputeGLES(GetGraphicsCaps()))
    {
        LogStringToConsole("GLES: a compute buffer needs compute shaders, which this device lacks; it has no storage",
                           0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
        return;
    }
    m_Usage = GetBufferUsageGLES(desc);
    EnsureDataBuffer(m_Data, desc.size, m_Usage);
    // The 4 bytes hold one 32-bit counter, kept apart from m_Data so that the data keeps its
    // described size. As a compute usage it is matched exactly by Acquire and not rounded up to
    // the minimum buffer size.
    if ((desc.targetFlags & kBufferTargetFlagsHiddenCounterGLES) != 0)
        EnsureDataBuffer(m_Counter, 4, kDataBufferCompute);
    if (initialData != nullptr)
    {
        EnsureDataBuffer(m_Data, desc.size, m_Usage);
        // Acquire returns null when memory runs out, and the initial data is then dropped.
        if (m_Data != nullptr)
            m_Data->Upload(0, desc.size, initialData);
    }
    if (compute && registry != nullptr)
    {
        void* memory = MemoryAllocate(sizeof(ComputeBufferRecordGLES), alignof(ComputeBufferRecordGLES),
                                      kMemGfxDevice, kAllocateOptionNone, __FILE__, __LINE__);
        if (memory != nullptr)
        {
            m_ComputeRecord = new (memory) ComputeBufferRecordGLES();
            m_ComputeRecord->owner = this;
            // This object owns the record and the registry is handed a raw pointer, so the
            // registry has to let go of it before the memory is freed.
            registry->RegisterComputeBuffer(desc.bufferId, m_ComputeRecord);
        }
    }
}

BufferGLES::~BufferGLES()
{
    // Release gives the buffers back to the manager instead of deleting them here, so draws
    // already queued can still read them: a buffer in flight waits on the pending list.
    if (m_Data != nullptr)
        m_Data->Release();
    if (m_Counter != nullptr)
        m_Counter->Release();
    m_Data = nullptr;
    m_Counter = nullptr;
    if (m_Registry != nullptr && m_DescGLES.bufferId != 0)
        m_Registry->UnregisterComputeBuffer(m_DescGLES.bufferId);
    if (m_ComputeRecord != nullptr)
    {
        // The counter slot and the buffer texture are reached through the record, so both are
        // given up before its destructor runs. A bufferTexture of 0 means there is none to delete.
        if (m_Registry != nullptr)
        {
            m_Registry->ForgetCounterSlot(m_ComputeRecord);
            if (m_ComputeRecord->bufferTexture != 0)
                m_Registry->DeleteBufferTexture(m_ComputeRecord->bufferTexture);
        }
        m_ComputeRecord->~ComputeBufferRecordGLES();
        MemoryFree(m_ComputeRecord, kMemGfxDevice);
        m_ComputeRecord = nullptr;
    }
}

void BufferGLES::EnsureDataBuffer(DataBufferGLES*& slot, uint64_t size, int usage)
{
    // A buffer in flight is swapped rather than overwritten, so the GPU keeps reading the old data
    // and the CPU does not wait. The old contents are not carried over, so the caller has to write
    // all it needs. A slot used in frame 10 is replaced while frame 9 is the completed one and
    // kept once frame 10 completes.
    if (slot == nullptr || slot->GetSize() < size || slot->IsInFlight())
    {
        // The same buffer cannot come straight back from Acquire: in flight it goes to the pending
        // list, and when too small it fails the size search.
        if (slot != nullptr)
            slot->Release();
        // Compute storage is handed out zeroed, as a pooled buffer can still carry an earlier
        // holder's bytes.
        const bool clear = (m_DescGLES.targetFlags & kBufferTargetFlagsComputeGLES) != 0;
        slot = BufferManagerGLES::Get().Acquire(size, usage, clear);
    }
    // Ordinary vertex and index buffers get storage on their first upload or mapping. A
    // GPU-written buffer may never see either, so its GL object is created here, before it can be
    // bound as an output.
    if (slot != nullptr && usage == kDataBufferGPUWrittenVertex)
        slot->EnsureAllocated(size);
}
