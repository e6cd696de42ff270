/*
 * Keeps uniform blocks in two parallel vectors, with a packed key and a block pointer at the same
 * index, and that index is the handle callers pass back. AddBlock and UpdateBlock write only the
 * CPU copy and raise the dirty flag; the data reaches GL when Apply walks the blocks. Blocks are
 * only ever appended here, so an index stays good until Clear. LinkEyeBlocks needs its three
 * blocks added beforehand.
 */
#include "Runtime/GfxDevice/opengles/ConstantBufferGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
void LogConstantBufferErrorGLES(const char* message)
{
    LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
}

// The block was built with placement new in memory from MemoryAllocate, so it takes an explicit
// destructor call and a MemoryFree with the same label instead of delete. The buffer and the data
// go first, while their pointers can still be read.
void FreeConstantBlockGLES(ConstantBlockGLES* block)
{
    if (block->buffer != nullptr)
        block->buffer->Release();
    MemoryFree(block->data, kMemGfxDevice);
    block->~ConstantBlockGLES();
    MemoryFree(block, kMemGfxDevice);
}
} // namespace

int ConstantBufferSetGLES::FindBlock(uint32_t id, uint32_t size) const
{
    // MakeKey cuts both values to 16 bits, so without this test id 0x10003 would find the block of
    // id 3. Within range, id 3 and size 64 give the key 0x00400003.
    if (id > 0xFFFFu || size > 0xFFFFu)
        return -1;
    const uint32_t key = MakeKey(id, size);
    for (size_t i = 0; i < m_Keys.size(); ++i)
        if (m_Keys[i] == key)
            return static_cast<int>(i);
    return -1;
}

int ConstantBufferSetGLES::AddBlock(uint32_t id, uint32_t size, const void* data)
{
    if (id > 0xFFFFu || size > 0xFFFFu)
    {
        char message[128];
        snprintf(message, sizeof(message), "GLES: constant buffer %u of %u bytes does not fit a block key; ignored", id,
                 size);
        LogConstantBufferErrorGLES(message);
        return -1;
    }
    // Size is part of the identity: the same id with another size is a separate block. A repeated
    // pair keeps its index, binding and buffer, and turns dirty even when data is null.
    const int existing = FindBlock(id, size);
    if (existing >= 0)
    {
        ConstantBlockGLES& block = *m_Blocks[static_cast<size_t>(existing)];
        if (data != nullptr)
            std::memcpy(block.data, data, size);
        block.dirty = true;
        return existing;
    }
    void* memory = MemoryAllocate(sizeof(ConstantBlockGLES), alignof(ConstantBlockGLES), kMemGfxDevice,
                                  kAllocateOptionNone, __FILE__, __LINE__);
    uint8_t* copy =
        static_cast<uint8_t*>(MemoryAllocate(size, 16, kMemGfxDevice, kAllocateOptionNone, __FILE__, __LINE__));
    if (memory == nullptr || copy == nullptr)
    {
        MemoryFree(memory, kMemGfxDevice);
        MemoryFree(copy, kMemGfxDevice);
        return -1;
    }
    // Both allocations have succeeded by now, so no half-built block can enter the vectors.
    ConstantBlockGLES* block = new (memory) ConstantBlockGLES();
    block->data = copy;
    block->size = size;
    if (data != nullptr)
        std::memcpy(copy, data, size);
    else
        std::memset(copy, 0, size);
    block->binding = -1;
    block->dirty = true;
    block->buffer = BufferManagerGLES::Get().Acquire(size, kDataBufferUniform, false);
    // Key and block are pushed together, since FindBlock uses a position in m_Keys as an index
    // into m_Blocks.
    m_Keys.push_back(MakeKey(id, size));
    m_Blocks.push_back(block);
    return static_cast<int>(m_Blocks.size() - 1);
}

int ConstantBufferSetGLES::SetBinding(uint32_t id, int binding, uint32_t size)
{
    const int index = FindBlock(id, size);
    // A negative binding leaves the earlier slot in place; ResetBindings is what unbinds.
    if (index >= 0 && binding >= 0)
        m_Blocks[static_cast<size_t>(index)]->binding = static_cast<int16_t>(binding);
    return index;
}

void ConstantBufferSetGLES::ResetBindings()
{
    for (ConstantBlockGLES* block : m_Blocks)
        block->binding = -1;
}

void ConstantBufferSetGLES::UpdateBlock(int index, uint32_t offset, const void* data, uint32_t size)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Blocks.size() || data == nullptr)
        return;
    ConstantBlockGLES& block = *m_Blocks[static_cast<size_t>(index)];
    // Written as a subtraction because offset + size could wrap around in 32 bits. The offset test
    // runs first, so block.size - offset cannot go below zero: in a 16-byte block, offset 12
    // leaves 4, and a size of 8 is refused.
    if (offset > block.size || size > block.size - offset)
    {
        char message[160];
        snprintf(message, sizeof(message),
                 "GLES: constant buffer update of %u bytes at offset %u is outside the %u-byte block; ignored", size,
                 offset, block.size);
        LogConstantBufferErrorGLES(message);
        return;
    }
    uint8_t* target = block.data + offset;
    // A single 4-byte value is compared as one integer instead of through memcmp. The memcpy calls
    // avoid assuming that either pointer is aligned. Equal bytes return early and so cost no
    // upload later.
    if (size == 4)
    {
        uint32_t have, want;
        std::memcpy(&have, target, 4);
        std::memcpy(&want, data, 4);
        if (have == want)
            return;
    }
    else if (std::memcmp(target, data, size) == 0)
        return;
    std::memcpy(target, data, size);
    block.dirty = true;
}

void ConstantBufferSetGLES::LinkEyeBlocks(uint32_t leftId, uint32_t rightId, uint32_t combinedId, uint32_t size)
{
    const int left = FindBlock(leftId, size);
    const int right = FindBlock(rightId, size);
    const int combined = FindBlock(combinedId, size);
    if (left < 0 || right < 0 || combined < 0)
    {
        LogConstantBufferErrorGLES("GLES: eye constant buffers linked before all three blocks exist; ignored");
        return;
    }
    ConstantBlockGLES& block = *m_Blocks[static_cast<size_t>(combined)];
    // These pointers do not own their targets, which stay in m_Blocks. Passing the same id for
    // left and right makes the alternatives equal, which Apply tests for.
    block.alternatives[0] = m_Blocks[static_cast<size_t>(left)];
    block.alternatives[1] = m_Blocks[static_cast<size_t>(right)];
}

void ConstantBufferSetGLES::Apply(int eye, bool skipShared)
{
    CallWrapperGLES* api = GetCurrentCallWrapperGLES();
    for (ConstantBlockGLES* block : m_Blocks)
    {
        ConstantBlockGLES* source = block;
        if (eye == 0 || eye == 1)
        {
            // An unlinked block has null for both alternatives, so it counts as equal and is
            // passed over too.
            if (skipShared && block->alternatives[0] == block->alternatives[1])
                continue;
            if (block->alternatives[eye] != nullptr)
                source = block->alternatives[eye];
        }
        // The dirty flag belongs to the source, so a source reached through several blocks is
        // uploaded once per change.
        if (source->dirty)
        {
            if (source->buffer != nullptr && source->buffer->IsInFlight())
            {
                const uint64_t size = source->buffer->GetSize();
                source->buffer->Release();
                source->buffer = BufferManagerGLES::Get().Acquire(size, kDataBufferUniform, false);
            }
            if (source->buffer == nullptr)
                source->buffer = BufferManagerGLES::Get().Acquire(source->size, kDataBufferUniform, false);
            // The upload covers the whole block because a newly acquired buffer holds none of the
            // earlier contents.
            if (source->buffer != nullptr)
                source->buffer->Upload(0, source->size, source->data);
            source->dirty = false;
        }
        // The slot comes from the block and the buffer from its source, so the shader's slot stays
        // the same while the eye's data changes.
        if (block->binding >= 0 && api != nullptr && source->buffer != nullptr)
            api->BindUniformBuffer(block->binding, source->buffer->GetName());
    }
}

void ConstantBufferSetGLES::MarkUsed()
{
    for (ConstantBlockGLES* block : m_Blocks)
        if (block->binding >= 0 && block->buffer != nullptr)
            block->buffer->MarkUsed();
}

void ConstantBufferSetGLES::Clear()
{
    // Alternatives point at blocks of this same set, so walking m_Blocks frees each block once
    // without following them.
    for (ConstantBlockGLES* block : m_Blocks)
        FreeConstantBlockGLES(block);
    m_Blocks.clear();
    m_Keys.clear();
}
