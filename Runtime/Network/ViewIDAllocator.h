// Network view IDs and the batches the server hands out: the ID value with its
// 16- and 32-bit packed forms, and the allocator that records which player
// holds which batch and which IDs this process may still take.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class NetBitStream;

// Level prefix, id and kind (1 scene ID, 0 allocated); all zero means none.
struct NetworkViewID
{
    uint32_t levelPrefix = 0;
    uint32_t id = 0;
    uint32_t kind = 0;

    static NetworkViewID Scene(uint32_t prefix, uint32_t id) { return {prefix, id, 1}; }
    static NetworkViewID Allocated(uint32_t id) { return {0, id, 0}; }
    bool IsNone() const { return levelPrefix == 0 && id == 0 && kind == 0; }
    // "SceneID: %u Level Prefix: %u" or "AllocatedID: %u".
    std::string ToString() const;

    // Writes the shortest packed form; false (nothing written) for an ID too
    // large for either form.
    bool Write(NetBitStream& stream) const;
    // Reads a packed form; false when too few bits are left. The 64-bit form
    // reads as a zero ID of its kind, consuming only its three leading bits.
    bool Read(NetBitStream& stream);

    friend bool operator==(const NetworkViewID& a, const NetworkViewID& b)
    {
        return a.levelPrefix == b.levelPrefix && a.id == b.id && a.kind == b.kind;
    }
    friend bool operator!=(const NetworkViewID& a, const NetworkViewID& b) { return !(a == b); }
};

class ViewIDAllocator
{
public:
    struct FreeRange
    {
        uint32_t first;
        uint32_t count;
    };

    ViewIDAllocator() = default;

    void Reset(uint32_t batchSize, uint32_t minimumFreeIDs, int serverPlayer, int ownPlayer);
    // Records the batch as the player's; answers its number.
    uint32_t AllocateBatch(int player);
    // Takes a batch the server gave this process.
    void FeedBatch(uint32_t batch);
    // The player owning the ID (-1 when the server knows no such batch).
    int FindOwner(const NetworkViewID& viewID) const;

    uint32_t GetBatchSize() const { return m_BatchSize; }
    uint32_t GetMinimumFreeIDs() const { return m_MinimumFreeIDs; }
    int GetOwnPlayer() const { return m_OwnPlayer; }
    int GetServerPlayer() const { return m_ServerPlayer; }
    const std::vector<int>& GetBatchOwners() const { return m_BatchOwners; }
    const std::vector<int>& GetOwnBatches() const { return m_OwnBatches; }
    const std::vector<FreeRange>& GetFreeRanges() const { return m_FreeRanges; }
    int GetOutstandingRequests() const { return m_OutstandingRequests; }
    void DecrementOutstandingRequests() { --m_OutstandingRequests; }

private:
    std::vector<int> m_BatchOwners;
    std::vector<int> m_OwnBatches;
    std::vector<FreeRange> m_FreeRanges;
    uint32_t m_BatchSize = 50;
    uint32_t m_MinimumFreeIDs = 100;
    int m_OutstandingRequests = 0;
    int m_OwnPlayer = -1;
    int m_ServerPlayer = 0;
};
