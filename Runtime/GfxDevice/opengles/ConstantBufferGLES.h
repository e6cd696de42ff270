// The uniform-buffer blocks of GLSL programs on OpenGL ES: one block per
// (id, size) with a CPU copy, a dirty flag, a pooled GL buffer of usage 8
// and the binding slot it is bound to. Apply uploads what changed; a buffer
// the GPU may still read is never rewritten but replaced by a fresh one.
// For single-pass stereo a block can stand for two alternatives, one per
// eye. GL thread only.
#pragma once

#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"

#include <cstdint>
#include <vector>

struct ConstantBlockGLES
{
    // The blocks used instead of this one for eye 0 and eye 1; null when
    // not linked.
    ConstantBlockGLES* alternatives[2] = {nullptr, nullptr};
    uint8_t* data = nullptr;
    uint32_t size = 0;
    DataBufferGLES* buffer = nullptr;
    int16_t binding = -1;
    bool dirty = false;
};

class ConstantBufferSetGLES
{
public:
    ConstantBufferSetGLES() = default;
    ~ConstantBufferSetGLES() { Clear(); }
    ConstantBufferSetGLES(const ConstantBufferSetGLES&) = delete;
    ConstantBufferSetGLES& operator=(const ConstantBufferSetGLES&) = delete;

    // The key of a block: id | size << 16. Ids and sizes are 16-bit.
    static uint32_t MakeKey(uint32_t id, uint32_t size) { return (id & 0xFFFFu) | (size << 16); }

    // An existing block of (id, size) takes data (when given) and becomes
    // dirty; a new one starts with data or zeros, unbound and dirty. The
    // block's index; -1 (logged) for an id or size that does not fit 16 bits.
    int AddBlock(uint32_t id, uint32_t size, const void* data);
    int FindBlock(uint32_t id, uint32_t size) const;
    // Sets the binding of (id, size) when binding is not negative; the
    // block's index or -1.
    int SetBinding(uint32_t id, int binding, uint32_t size);
    void ResetBindings();
    // Copies size bytes at offset into the block when they differ from its
    // copy, and marks it dirty. An index out of range does nothing; a range
    // outside the block is logged and changes nothing.
    void UpdateBlock(int index, uint32_t offset, const void* data, uint32_t size);
    // The blocks of leftId and rightId become the eye alternatives of
    // combinedId's block; all three must exist (else logged, nothing done).
    void LinkEyeBlocks(uint32_t leftId, uint32_t rightId, uint32_t combinedId, uint32_t size);
    // eye 2: each block itself; eye 0 or 1: its alternative for the eye (the
    // block when unset), and with skipShared a block whose two alternatives
    // are equal is passed over. A dirty source is uploaded whole (into a
    // fresh buffer when its own is in flight); a bound block is bound to its
    // slot with the source's buffer.
    void Apply(int eye, bool skipShared);
    // Marks the buffer of every bound block used.
    void MarkUsed();
    // Frees the copies, releases the buffers, forgets every block.
    void Clear();

    size_t GetBlockCount() const { return m_Blocks.size(); }
    ConstantBlockGLES& GetBlock(int index) { return *m_Blocks[static_cast<size_t>(index)]; }

    std::vector<uint32_t> m_Keys;
    std::vector<ConstantBlockGLES*> m_Blocks;
};
