// The exact ownership record of a heap allocator: one bit per 16 bytes of the
// user address space, set for every block that the allocator handed out.
// Nodes are created on demand, so only the address ranges in use cost memory.
//
// Any thread may call every operation at once. The address space is split
// into stripes by its 64 MiB regions; each stripe has its own small lock
// that guards the second-level, third-level and leaf nodes beneath it, so
// threads whose heaps lie in different regions (every system-heap arena has
// its own) never wait for each other. A root node is shared by the stripes of
// its 4 GiB window; see Root for the rule that makes freeing it safe.
#pragma once

#include <atomic>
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
    // No other thread may use the bitmap any more.
    ~AddressBitmap();
    AddressBitmap(const AddressBitmap&) = delete;
    AddressBitmap& operator=(const AddressBitmap&) = delete;

    // Records ptr (16-byte aligned). False when a node could not be had or
    // the address is not trackable; nothing changes then. Registering a
    // recorded pointer again changes nothing and answers true. Any thread.
    // Nothing is logged here: see LogUntrackable.
    bool Register(const void* ptr);
    // Forgets ptr and frees the nodes that became empty. False, with nothing
    // changed, when ptr was not recorded. Any thread.
    bool Unregister(const void* ptr);
    // Whether ptr is recorded: five indexed steps under ptr's stripe lock,
    // no allocation. Any thread.
    bool Contains(const void* ptr) const;

    enum RelocateResult
    {
        kRelocated,       // the old record is gone, the new one is there
        kNotRecorded,     // ptr was not recorded; move was not called
        kNoNodes,         // the system refused a node; move was not called
        kMoveRefused,     // move answered null; the old record stays
        kNewUntrackable,  // the old record is gone, the new address (in moved) cannot be recorded
    };
    typedef void* (*MoveFunction)(void* context);
    // Moves the record of a block that the caller resizes: while ptr's
    // record is held (no other thread can record a block at ptr's address,
    // which the system may hand out again once move frees it), calls
    // move(context) and records the address that it answers in place of
    // ptr. Every node that recording it may need is had before move is
    // called, so that once the system has moved the block its record cannot
    // be lost for want of memory. move runs under a lock: it must not use
    // this bitmap. Any thread.
    RelocateResult Relocate(const void* ptr, MoveFunction move, void* context, void*& moved);

    // An address split into the indices of its nodes (defined with the code).
    struct Path;

    // Whether ptr lies in the user address space that the bitmap covers.
    static bool IsTrackable(const void* ptr);
    // The error for a block that the system placed outside it; the caller
    // refuses the block. Call without holding a lock.
    static void LogUntrackable(const void* ptr);

    // Bookkeeping bytes: the window table and the nodes in use, charged at
    // 1,032 bytes for a root or second-level node, 264 for a third-level
    // node and 136 for a leaf. Exact whenever no other thread is changing
    // the bitmap.
    size_t GetOverheadSize() const;
    // Recorded pointers; exact whenever no other thread is changing the bitmap.
    size_t GetCount() const;

    static const int kWindowCount = 1 << 15; // 47-bit user addresses / 4 GiB
    static const size_t kRootNodeOverhead = 1032;
    static const size_t kSecondLevelNodeOverhead = 1032;
    static const size_t kThirdLevelNodeOverhead = 264;
    static const size_t kLeafNodeOverhead = 136;
    // A power of two; a stripe covers every 64 MiB region whose index is the
    // stripe's index modulo the count.
    static const int kStripeCount = 32;
    // Installed roots (in use or idle) beyond which a pass gives the idle
    // ones back.
    static const int kMaxInstalledRoots = 16;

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
    // A root has no count: it is charged in the overhead while any of its
    // slots holds a second-level node. A slot is written only under the
    // lock of the stripe that its 32 MiB region belongs to; the slots of
    // neighbouring regions lie on different cache lines (SlotOf), so that
    // threads whose heaps are neighbours do not share them. An empty root
    // stays in its window, idle, because a thread of another stripe may be
    // reading it; idle roots are given back by a pass that holds every
    // stripe lock (ReleaseIdleRoots) once more than kMaxInstalledRoots are
    // installed, and at destruction.
    struct Root
    {
        std::atomic<SecondLevel*> children[128]; // address bits 25-31, at SlotOf
        uintptr_t window;
        Root* nextInstalled;
    };
    static unsigned SlotOf(unsigned index) { return (index & 15) * 8 + (index >> 4); }
    // Nodes taken ahead of need, or kept idle.
    struct Nodes
    {
        Root* root = nullptr;
        SecondLevel* second = nullptr;
        ThirdLevel* third = nullptr;
        Leaf* leaf = nullptr;
    };
    struct alignas(64) Stripe
    {
        mutable std::atomic<uint32_t> lock{0};
        // One idle node of each kind beneath the stripe, kept so that a
        // thread freeing and taking blocks at the edge of a node does not go
        // to the system each time.
        Nodes spare;
        // Written under the lock, read by the statistics at any time.
        std::atomic<size_t> nodeOverhead{0};
        std::atomic<size_t> count{0};
    };
    std::atomic<Root*>* EnsureWindowTable();
    Stripe& StripeOf(const void* ptr) const;
    static void Lock(const Stripe& stripe);
    static void Unlock(const Stripe& stripe);
    Root* InstallRoot(std::atomic<Root*>* table, uintptr_t window, Nodes& reserve, bool& installed);
    bool ContainsLocked(std::atomic<Root*>* table, const Path& path) const;
    // Unregister's path for a leaf's last block, under the stripe lock,
    // which it lets go.
    __attribute__((noinline)) bool ForgetLastOfLeafAndUnlock(Stripe& stripe, uintptr_t address, Leaf* leaf, ThirdLevel* third,
                                                             SecondLevel* second);
    static Leaf* FindLeaf(std::atomic<Root*>* table, uintptr_t address, ThirdLevel*& third, SecondLevel*& second);
    bool RegisterHoldingLock(std::atomic<Root*>* table, Stripe& stripe, const void* ptr);
    bool UnregisterHoldingLock(std::atomic<Root*>* table, Stripe& stripe, const void* ptr);
    // Register and Unregister when the stripe lock was held by another thread:
    // wait for it, then as usual.
    __attribute__((noinline)) bool RegisterAfterWait(std::atomic<Root*>* table, Stripe& stripe, const void* ptr);
    __attribute__((noinline)) bool UnregisterAfterWait(std::atomic<Root*>* table, Stripe& stripe, const void* ptr);
    // Register's path when a node is missing: takes the nodes, then records;
    // the forms ending in AndUnlock are entered holding stripe's lock and
    // let it go, the first of them serving the missing nodes from the
    // stripe's spares when it has them all.
    __attribute__((noinline)) bool RegisterWithNodes(const void* ptr);
    __attribute__((noinline)) bool RegisterWithSparesAndUnlock(std::atomic<Root*>* table, Stripe& stripe, const void* ptr);
    __attribute__((noinline)) bool RegisterWithNodesAndUnlock(std::atomic<Root*>* table, Stripe& stripe, const void* ptr);
    bool RegisterLocked(std::atomic<Root*>* table, Stripe& stripe, const Path& path, Nodes& reserve, bool& installed);
    bool UnregisterLocked(std::atomic<Root*>* table, Stripe& stripe, const Path& path);
    static bool InUse(const Root* root);
    bool ReserveNodes(Stripe& stripe, Nodes& reserve);
    void KeepOrFree(Stripe& stripe, Nodes& nodes);
    void ReleaseIdleRootsIfMany(bool installed);
    void ReleaseIdleRoots();

    std::atomic<std::atomic<Root*>*> m_Windows{nullptr}; // indexed by address bits 32-46
    Stripe m_Stripes[kStripeCount];
    // Guards installing a root into its window, the list of installed
    // roots and the spare root; taken after a stripe lock, never before.
    alignas(64) mutable std::atomic<uint32_t> m_RootLock{0};
    Root* m_InstalledList = nullptr;
    int m_InstalledRoots = 0;
    Root* m_SpareRoot = nullptr;
    std::atomic<size_t> m_TableOverhead{0};
};
