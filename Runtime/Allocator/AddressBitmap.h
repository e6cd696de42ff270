// The exact ownership record of a heap allocator: one bit per 16 bytes of the
// user address space, set for every block that the allocator handed out.
// Nodes are created on demand, so only the address ranges in use cost memory.
#pragma once

#include <cstddef>
#include <cstdint>

class AddressBitmap
{
public:
    // Takes the table over every 4 GiB window of the 47-bit user address
    // space from the low-level allocator (256 KiB of address space that the
    // system only backs where it is written). When the system refuses it,
    // the first Register tries again.
    AddressBitmap();
    ~AddressBitmap();
    AddressBitmap(const AddressBitmap&) = delete;
    AddressBitmap& operator=(const AddressBitmap&) = delete;

    // Records ptr (16-byte aligned). False when a node could not be had or
    // the address is not trackable; nothing changes then. Registering a
    // recorded pointer again changes nothing and answers true. The caller
    // serialises every call. Nothing is logged here, because callers hold
    // their lock: see LogUntrackable.
    bool Register(const void* ptr);
    // Forgets ptr and frees the nodes that became empty. False, with nothing
    // changed, when ptr was not recorded.
    bool Unregister(const void* ptr);
    // Whether ptr is recorded: five indexed steps, no allocation.
    bool Contains(const void* ptr) const;
    // Makes sure that the next Register of any address needs no memory from
    // the system; false when the system refused a node.
    bool Reserve();

    // Whether ptr lies in the user address space that the bitmap covers.
    static bool IsTrackable(const void* ptr);
    // The error for a block that the system placed outside it; the caller
    // refuses the block. Call without holding a lock.
    static void LogUntrackable(const void* ptr);

    // Bookkeeping bytes: the window table and the nodes in use, charged at
    // 1,032 bytes for a root or second-level node, 264 for a third-level
    // node and 136 for a leaf.
    size_t GetOverheadSize() const { return m_OverheadSize; }
    // Recorded pointers.
    size_t GetCount() const { return m_Count; }

    static const int kWindowCount = 1 << 15; // 47-bit user addresses / 4 GiB
    static const size_t kRootNodeOverhead = 1032;
    static const size_t kSecondLevelNodeOverhead = 1032;
    static const size_t kThirdLevelNodeOverhead = 264;
    static const size_t kLeafNodeOverhead = 136;

private:
    // Each count is the number of recorded pointers beneath the node.
    struct Leaf
    {
        uint32_t count;
        uint32_t bits[16]; // address bits 9-12 select the word, 4-8 the bit
    };
    struct ThirdLevel
    {
        uint32_t count;
        Leaf* children[32]; // address bits 13-17
    };
    struct SecondLevel
    {
        uint32_t count;
        ThirdLevel* children[128]; // address bits 18-24
    };
    struct Root
    {
        uint32_t count;
        SecondLevel* children[128]; // address bits 25-31
    };

    bool EnsureWindowTable();
    template <class Node> Node* TakeNode(Node*& spare);
    template <class Node> void ReleaseNode(Node* node, Node*& spare);

    Root** m_Windows = nullptr; // indexed by address bits 32-46
    // One idle node of each kind, kept so that an allocator freeing and
    // taking blocks at the edge of a node does not go to the system each
    // time, and so that Reserve can promise a Register without memory.
    Root* m_SpareRoot = nullptr;
    SecondLevel* m_SpareSecond = nullptr;
    ThirdLevel* m_SpareThird = nullptr;
    Leaf* m_SpareLeaf = nullptr;
    size_t m_OverheadSize = 0;
    size_t m_Count = 0;
};
