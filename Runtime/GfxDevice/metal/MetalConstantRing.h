// The Metal back end's shader constants: one ring of constant memory carved
// from the scratch buffer in 256 KB blocks. The constant buffers of the bound
// programs are laid out in groups inside the current block; a group begins
// whenever programs are bound, and a new block is taken whenever a group does
// not fit.
//
// Draws already encoded read their group when the GPU runs them, so a group
// that an encoded draw uses is copied forward before it is written again
// (BeginWrite). A commit drops the block from binding; the next write takes a
// new block and carries the group over.
//
// Used only on the thread that executes device commands.
#pragma once

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

#include <cstdint>

class MetalConstantRing
{
public:
    enum
    {
        kStageCount = 6,
        kBindIndexCount = 31,
        kBlockSize = 0x40000,
        kGroupAlignment = 64,
    };

    explicit MetalConstantRing(MetalScratchBuffer* pool) : m_Pool(pool) { ClearSlots(); }

    // The frame's start (and creation): the next layout takes a new block.
    void BeginFrameBlock();
    // A commit: the block is no longer bound; the next write moves the group
    // into a new block.
    void EndFrame();
    // Starts a group after the current one.
    void NewGroup();
    // Lays a constant buffer of size bytes out for (stage, bind index) in the
    // pending group; a second reservation of the same slot is ignored.
    void Reserve(int stage, uint32_t size, int bindIndex);
    // Makes room for the pending group, taking a block large enough for it
    // when the current one cannot hold it. False when no memory was had.
    bool FinishLayout();
    // The bytes of (stage, bind index) in the group, ready to be written;
    // null when that slot was not reserved or no memory was had. Copies the
    // group forward first when an encoded draw uses it or after a commit.
    uint8_t* BeginWrite(int stage, int bindIndex);
    // The bytes of (stage, bind index) as they are, for reading: null when
    // that slot was not reserved, no memory was had or the block was dropped.
    const uint8_t* Peek(int stage, int bindIndex) const;
    // The buffer and offset that bind (stage, bind index); false when the
    // slot was not reserved.
    bool GetBinding(int stage, int bindIndex, mtl::Buffer** buffer, uint32_t* offset);
    // A draw was encoded with the current group: writes after this go to a
    // copy.
    void MarkGroupUsed() { m_GroupUsed = true; }
    // Moves the group to the next position with its bytes.
    bool CopyGroupForward();
    // Saves the current group (around work that binds other programs) and
    // brings its values back after.
    void Push();
    void Pop();

    int32_t GetGroupPosition() const { return m_Position; }
    uint32_t GetPendingSize() const { return m_Pending; }
    uint32_t GetBlockSize() const { return m_Allocation.size; }
    mtl::Buffer* GetBlockBuffer() const { return m_Dropped ? nullptr : m_Allocation.buffer.Get(); }
    int32_t GetSlot(int stage, int bindIndex) const;
    // Grows whenever the group moves (a new block or position): bindings
    // made before then are out of date.
    uint32_t GetGeneration() const { return m_Generation; }

private:
    bool TakeBlock(uint32_t size);
    void ClearSlots();
    // Copies pending bytes from source into the group at the (new) position,
    // taking a new block when they do not fit.
    bool MoveGroup(const uint8_t* source, uint32_t size, const ScratchAllocation& keepAlive);

    MetalScratchBuffer* m_Pool;
    ScratchAllocation m_Allocation;
    int32_t m_Position = 0;
    uint32_t m_Pending = 0;
    int32_t m_Slots[kStageCount][kBindIndexCount];
    bool m_GroupUsed = false;
    bool m_Dropped = false;
    uint32_t m_Generation = 0;

    struct Saved
    {
        bool valid = false;
        int32_t position = 0;
        uint32_t pending = 0;
        int32_t slots[kStageCount][kBindIndexCount];
        ScratchAllocation allocation;
    } m_Saved;
};
