/*
 * Hands out shader constant memory by placing groups of slots at a moving position inside a block
 * from the scratch pool. The order is NewGroup, Reserve for the wanted slots, FinishLayout, then
 * BeginWrite and GetBinding. Slot offsets are relative to the group, so moving a group changes
 * m_Position and leaves m_Slots alone. When no memory is had the ring holds no block, and writes
 * and bindings fail until a later layout gets one.
 */
#include "Runtime/GfxDevice/metal/MetalConstantRing.h"

#include <algorithm>
#include <cstring>

namespace
{
uint32_t RoundUpMetalConstants(uint64_t value, uint32_t multiple)
{
    // The sum is done in 64 bits so that large sizes cannot wrap. A result beyond 32 bits becomes
    // 0, which TakeBlock treats as failure. With a multiple of 64, 100 becomes 128 and 0 stays 0.
    const uint64_t rounded = (value + multiple - 1) / multiple * multiple;
    return rounded > 0xFFFFFFFFull ? 0 : uint32_t(rounded);
}

bool IsMetalConstantSlot(int stage, int bindIndex)
{
    return stage >= 0 && stage < MetalConstantRing::kStageCount && bindIndex >= 0 &&
           bindIndex < MetalConstantRing::kBindIndexCount;
}
} // namespace

void MetalConstantRing::ClearSlots()
{
    for (auto& stage : m_Slots)
        for (int32_t& slot : stage)
            slot = -1;
}

bool MetalConstantRing::TakeBlock(uint32_t size)
{
    // The minimum of 512 makes an empty group ask for one whole block instead of zero bytes.
    const uint32_t blockSize = RoundUpMetalConstants(std::max<uint32_t>(size, 512), kBlockSize);
    ScratchAllocation allocation;
    if (m_Pool == nullptr || blockSize == 0 || m_Pool->Allocate(blockSize, &allocation, kGroupAlignment) == nullptr)
    {
        m_Allocation.Clear();
        return false;
    }
    m_Allocation = allocation;
    m_Position = 0;
    ++m_Generation;
    m_Dropped = false;
    return true;
}

void MetalConstantRing::BeginFrameBlock()
{
    // The block itself is taken by the first layout of the frame.
    m_Allocation.Clear();
    m_Dropped = false;
    ++m_Generation;
    m_Position = 0;
    m_Pending = 0;
    m_GroupUsed = false;
    ClearSlots();
}

void MetalConstantRing::EndFrame()
{
    // The block stays referenced until its group has been carried over.
    m_Dropped = true;
}

void MetalConstantRing::NewGroup()
{
    m_Position += int32_t(m_Pending);
    m_Pending = 0;
    m_GroupUsed = false;
    ClearSlots();
    ++m_Generation;
}

void MetalConstantRing::Reserve(int stage, uint32_t size, int bindIndex)
{
    if (!IsMetalConstantSlot(stage, bindIndex) || m_Slots[stage][bindIndex] != -1)
        return;
    // The offset is the sum so far: sizes 100 and 16 land at 0 and 128.
    m_Slots[stage][bindIndex] = int32_t(m_Pending);
    m_Pending += RoundUpMetalConstants(size, kGroupAlignment);
}

bool MetalConstantRing::FinishLayout()
{
    m_Pending = RoundUpMetalConstants(m_Pending, kGroupAlignment);
    // A new block starts without the group's bytes, because values are written only after the
    // layout is finished.
    if (!m_Allocation.buffer || m_Dropped || uint64_t(m_Position) + m_Pending > m_Allocation.size)
        return TakeBlock(m_Pending);
    return true;
}

bool MetalConstantRing::MoveGroup(const uint8_t* source, uint32_t size, const ScratchAllocation& keepAlive)
{
    (void)keepAlive;
    if (m_Dropped || !m_Allocation.buffer || uint64_t(m_Position) + size > m_Allocation.size)
    {
        // TakeBlock may release the ring's last reference to the old block, so callers hold their
        // own copy of the source's allocation.
        if (!TakeBlock(size))
            return false;
    }
    if (source != nullptr && size != 0)
        std::memmove(m_Allocation.Data() + m_Position, source, size);
    m_GroupUsed = false;
    ++m_Generation;
    return true;
}

bool MetalConstantRing::CopyGroupForward()
{
    if (!m_Allocation.buffer)
        return false;
    // Room after the group in a live block: the bytes move inside it, and no
    // reference to the block is taken (this runs for every write after a
    // draw).
    const uint64_t next = uint64_t(m_Position) + m_Pending;
    // The copy needs room of its own: with 128 bytes at position 0, next is 128 and the block must
    // reach 256.
    if (!m_Dropped && next + m_Pending <= m_Allocation.size)
    {
        uint8_t* base = m_Allocation.Data();
        if (m_Pending != 0)
            std::memcpy(base + next, base + m_Position, m_Pending);
        m_Position = int32_t(next);
        m_GroupUsed = false;
        ++m_Generation;
        return true;
    }
    // keep holds the old block until the bytes are copied out of it.
    const ScratchAllocation keep = m_Allocation;
    const uint8_t* source = keep.Data() + m_Position;
    m_Position += int32_t(m_Pending);
    return MoveGroup(source, m_Pending, keep);
}

uint8_t* MetalConstantRing::BeginWrite(int stage, int bindIndex)
{
    if (!IsMetalConstantSlot(stage, bindIndex) || m_Slots[stage][bindIndex] < 0 || !m_Allocation.buffer)
        return nullptr;
    if ((m_GroupUsed || m_Dropped) && !CopyGroupForward())
        return nullptr;
    return m_Allocation.Data() + m_Position + m_Slots[stage][bindIndex];
}

const uint8_t* MetalConstantRing::Peek(int stage, int bindIndex) const
{
    if (!IsMetalConstantSlot(stage, bindIndex) || m_Slots[stage][bindIndex] < 0 || !m_Allocation.buffer || m_Dropped)
        return nullptr;
    return m_Allocation.Data() + m_Position + m_Slots[stage][bindIndex];
}

bool MetalConstantRing::GetBinding(int stage, int bindIndex, mtl::Buffer** buffer, uint32_t* offset)
{
    if (!IsMetalConstantSlot(stage, bindIndex) || m_Slots[stage][bindIndex] < 0 || !m_Allocation.buffer)
        return false;
    // Only a dropped block forces a move here; a group that a draw already uses can be bound again
    // unchanged.
    if (m_Dropped && !CopyGroupForward())
        return false;
    *buffer = m_Allocation.buffer.Get();
    *offset = m_Allocation.offset + uint32_t(m_Position) + uint32_t(m_Slots[stage][bindIndex]);
    return true;
}

int32_t MetalConstantRing::GetSlot(int stage, int bindIndex) const
{
    return IsMetalConstantSlot(stage, bindIndex) ? m_Slots[stage][bindIndex] : -1;
}

void MetalConstantRing::Push()
{
    m_Saved.valid = true;
    m_Saved.position = m_Position;
    m_Saved.pending = m_Pending;
    std::memcpy(m_Saved.slots, m_Slots, sizeof m_Slots);
    // This reference keeps the saved bytes alive if the ring changes blocks before Pop. There is
    // one save area, so a second Push replaces the first.
    m_Saved.allocation = m_Allocation;
}

void MetalConstantRing::Pop()
{
    if (!m_Saved.valid)
        return;
    if (m_Saved.pending != 0 && m_Saved.allocation.buffer)
    {
        // The saved group comes back after what was laid out meanwhile.
        const ScratchAllocation keep = m_Saved.allocation;
        m_Position += int32_t(m_Pending);
        if (MoveGroup(keep.Data() + m_Saved.position, m_Saved.pending, keep))
        {
            // Size and slots are restored only after the bytes have arrived, so they never
            // describe a group that was not copied.
            m_Pending = m_Saved.pending;
            std::memcpy(m_Slots, m_Saved.slots, sizeof m_Slots);
        }
    }
    m_Saved.valid = false;
    m_Saved.allocation.Clear();
}
