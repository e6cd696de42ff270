/*
 * Packs view IDs into forms whose leading bits tell the reader which layout follows, and keeps the
 * tables that lead from an ID to its player. Batch n covers the IDs from n * batch size on, so
 * FindOwner needs a division and no record per ID. AllocateBatch fills the table of batches given
 * to players and FeedBatch the list of batches this process received; FindOwner consults the first
 * while the second is empty. Reset empties both, since batch numbers mean other IDs under another
 * batch size.
 */
#include "Runtime/Network/ViewIDAllocator.h"

#include "Platform/NetTransport/NetBitStream.h"

#include <algorithm>
#include <cstdio>

std::string NetworkViewID::ToString() const
{
    char text[64];
    if (kind == 1)
        std::snprintf(text, sizeof(text), "SceneID: %u Level Prefix: %u", id, levelPrefix);
    else
        std::snprintf(text, sizeof(text), "AllocatedID: %u", id);
    return text;
}

namespace
{
void WriteValue(NetBitStream& stream, uint32_t value, size_t bits)
{
    // Split by shifts, lowest byte first, so the result does not depend on the processor's byte
    // order: 1000 becomes 0xE8, 0x03, 0, 0.
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    stream.WriteBits(bytes, bits);
}

bool ReadValue(NetBitStream& stream, uint32_t& value, size_t bits)
{
    // Zeroed because a short read fills just the first bytes: 14 bits leave the upper two
    // untouched.
    uint8_t bytes[4] = {0, 0, 0, 0};
    if (!stream.ReadBits(bytes, bits))
        return false;
    value = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
    return true;
}
} // namespace

bool NetworkViewID::Write(NetBitStream& stream) const
{
    if (kind == 1)
    {
        // Short scene form: 2 leading bits, 4 of prefix and 10 of ID make 16. ID 500 with prefix 3
        // fits; with prefix 20 it takes the 32-bit form below.
        if (id < 1024 && levelPrefix <= 15)
        {
            stream.WriteBit(false);
            stream.WriteBit(false);
            WriteValue(stream, levelPrefix, 4);
            WriteValue(stream, id, 10);
            return true;
        }
        if (id <= 16383 && levelPrefix <= 32767)
        {
            // The leading bits are long form, wide and allocated, in the order Read tests them.
            // The short form has no wide bit.
            stream.WriteBit(true);
            stream.WriteBit(false);
            stream.WriteBit(false);
            WriteValue(stream, levelPrefix, 15);
            WriteValue(stream, id, 14);
            return true;
        }
        return false;
    }
    if (id <= 16383)
    {
        stream.WriteBit(false);
        stream.WriteBit(true);
        WriteValue(stream, id, 14);
        return true;
    }
    // The limit is 2^29 - 1, as 3 leading bits leave 29 of the 32.
    if (id <= 536870911u)
    {
        stream.WriteBit(true);
        stream.WriteBit(false);
        stream.WriteBit(true);
        WriteValue(stream, id, 29);
        return true;
    }
    return false;
}

bool NetworkViewID::Read(NetBitStream& stream)
{
    // The shortest form has 16 bits, so this one check covers the short reads below, whose results
    // are not tested.
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool longForm = false;
    stream.ReadBit(longForm);
    if (!longForm)
    {
        bool allocated = false;
        stream.ReadBit(allocated);
        if (allocated)
        {
            uint32_t value = 0;
            ReadValue(stream, value, 14);
            *this = Allocated(value);
            return true;
        }
        uint32_t prefix = 0, value = 0;
        ReadValue(stream, prefix, 4);
        ReadValue(stream, value, 10);
        *this = Scene(prefix, value);
        return true;
    }
    bool wide = false;
    stream.ReadBit(wide);
    // Two bits are already consumed, which leaves 62 of a 64-bit form or 30 of a 32-bit one.
    if (stream.GetNumberOfUnreadBits() < (wide ? 62u : 30u))
        return false;
    bool allocated = false;
    stream.ReadBit(allocated);
    if (wide)
    {
        *this = NetworkViewID();
        kind = allocated ? 0 : 1;
        return true;
    }
    if (allocated)
    {
        uint32_t value = 0;
        ReadValue(stream, value, 29);
        *this = Allocated(value);
        return true;
    }
    uint32_t prefix = 0, value = 0;
    ReadValue(stream, prefix, 15);
    ReadValue(stream, value, 14);
    *this = Scene(prefix, value);
    return true;
}

void ViewIDAllocator::Reset(uint32_t batchSize, uint32_t minimumFreeIDs, int serverPlayer, int ownPlayer)
{
    m_BatchSize = batchSize;
    m_MinimumFreeIDs = minimumFreeIDs;
    m_ServerPlayer = serverPlayer;
    m_OwnPlayer = ownPlayer;
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_FreeRanges.clear();
    m_OutstandingRequests = 0;
}

uint32_t ViewIDAllocator::AllocateBatch(int player)
{
    // The batch number is the index in this table, so entries must keep their positions.
    m_BatchOwners.push_back(player);
    return static_cast<uint32_t>(m_BatchOwners.size() - 1);
}

void ViewIDAllocator::FeedBatch(uint32_t batch)
{
    m_OwnBatches.push_back(static_cast<int>(batch));
    // Batch 3 with a batch size of 50 gives the IDs 150 to 199.
    m_FreeRanges.push_back({batch * m_BatchSize, m_BatchSize});
}

int ViewIDAllocator::FindOwner(const NetworkViewID& viewID) const
{
    if (viewID.kind == 1)
        return m_ServerPlayer;
    // With a batch size of 50, ID 120 lies in batch 2. A size of 0 would divide by zero, so it
    // maps to batch 0.
    uint32_t batch = m_BatchSize == 0 ? 0 : viewID.id / m_BatchSize;
    if (m_OwnBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    if (std::find(m_OwnBatches.begin(), m_OwnBatches.end(), static_cast<int>(batch)) != m_OwnBatches.end())
        return m_OwnPlayer;
    // A process with batches of its own does not look up other holders here: an ID outside its
    // batches is put down to the server, even if another player holds it.
    return m_ServerPlayer;
}
