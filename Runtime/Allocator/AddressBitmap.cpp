/*
 * Keeps one bit for each 16-byte unit of a 47-bit address space, in a four-level tree of nodes
 * hung from a table of 4 GiB windows. Register and Unregister check the window, take the lock of
 * the stripe that the address maps to and walk down to a leaf; the common case flips one bit and
 * adjusts the counters, while missing or emptied nodes take separate out-of-line paths. Emptied
 * nodes are all zero again and wait as spares, so they can be linked in without clearing. Relocate
 * does both halves around a caller's move. Where a stripe lock and the root lock are both held,
 * the stripe lock came first.
 */
#include "Runtime/Allocator/AddressBitmap.h"

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstring>
#include <sched.h>

// The bit ranges fix how much each node covers: a leaf 16 words of 32 bits at 16 bytes each, so 8
// KiB; a third-level node 32 leaves, 256 KiB; a second-level node 128 of those, 32 MiB; a root 128
// of those, 4 GiB. The hot paths repeat the same shifts inline, so a change here must be made
// there too.
struct AddressBitmap::Path
{
    uintptr_t window;
    unsigned root;   // bits 25-31
    unsigned second; // bits 18-24
    unsigned third;  // bits 13-17
    unsigned word;   // bits 9-12
    uint32_t mask;   // bit 4-8
};

namespace
{
template <class Node>
Node* NewNode()
{
    // An empty node is all zero.
    return static_cast<Node*>(LowLevelAllocator::Calloc(1, sizeof(Node)));
}

template <class Node>
void FreeNode(Node* node)
{
    LowLevelAllocator::Free(node, sizeof(Node));
}

// Takes a node from the first source that has one, else from the system.
template <class Node>
Node* Take(Node*& first, Node*& second)
{
    // Whichever source gives the node is set to null, so a node has one owner at a time. The
    // result is null only when both sources are empty and the system refuses.
    Node* node = first;
    if (node != nullptr)
    {
        first = nullptr;
        return node;
    }
    node = second;
    if (node != nullptr)
    {
        second = nullptr;
        return node;
    }
    return NewNode<Node>();
}

// Keeps an empty node idle in slot when that is free, else gives it back.
template <class Node>
void Keep(Node* node, Node*& slot)
{
    // The node must be all zero and already unlinked from its parent: it may be handed out again
    // without clearing, or freed right here.
    if (node == nullptr)
        return;
    if (slot == nullptr)
        slot = node;
    else
        FreeNode(node);
}

// Held for a few dozen instructions at most: spin, then let the holder run.
// Out of line, so that the uncontended lock costs its callers no registers.
__attribute__((noinline)) void LockWordContended(std::atomic<uint32_t>& word)
{
    for (int spins = 0;; ++spins)
    {
        // The plain load comes first so that waiting threads only read the lock's cache line; the
        // exchange, which writes it, is tried only once the lock looks free.
        if (word.load(std::memory_order_relaxed) == 0 && word.exchange(1, std::memory_order_acquire) == 0)
            return;
        if (spins < 64)
            __builtin_ia32_pause();
        else
            sched_yield();
    }
}

inline bool TryLockWord(std::atomic<uint32_t>& word)
{
    // The old value tells the outcome: 0 means that this thread has just taken the lock, 1 that
    // another holds it and nothing has changed.
    return word.exchange(1, std::memory_order_acquire) == 0;
}

inline void LockWord(std::atomic<uint32_t>& word)
{
    if (__builtin_expect(word.exchange(1, std::memory_order_acquire) != 0, 0))
        LockWordContended(word);
}

inline void UnlockWord(std::atomic<uint32_t>& word)
{
    // The release store pairs with the acquire exchange of the next holder. That is what lets node
    // fields be plain variables and slots be read relaxed under the lock.
    word.store(0, std::memory_order_release);
}

// Only a stripe's lock holder writes these; others read them.
inline void Add(std::atomic<size_t>& value, size_t amount)
{
    // A separate load and store, not an atomic add: cheaper, but an update would be lost if two
    // threads wrote at once. The atomic type only lets GetCount and GetOverheadSize read without
    // the lock.
    value.store(value.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
}

inline void Subtract(std::atomic<size_t>& value, size_t amount)
{
    value.store(value.load(std::memory_order_relaxed) - amount, std::memory_order_relaxed);
}
}

namespace
{
// For example 0x7f1234567890 gives window 0x7f12, root 26, second 21, third 19, word 12 and mask 1
// << 9. The low four bits are dropped, so addresses within the same 16 bytes share one bit. The
// window is not range-checked here; callers must compare it with kWindowCount before they index
// the table.
inline AddressBitmap::Path PathOf(const void* ptr)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    AddressBitmap::Path path;
    path.window = address >> 32;
    path.root = (address >> 25) & 127;
    path.second = (address >> 18) & 127;
    path.third = (address >> 13) & 31;
    path.word = (address >> 9) & 15;
    path.mask = 1u << ((address >> 4) & 31);
    return path;
}
}

AddressBitmap::AddressBitmap()
{
    EnsureWindowTable();
}

AddressBitmap::~AddressBitmap()
{
    std::atomic<Root*>* table = m_Windows.load(std::memory_order_acquire);
    if (table != nullptr)
    {
        // Every installed root sits in the table, so this walk reaches them all and the installed
        // list need not be followed. Children go before their parent, since their pointers are
        // read from it.
        for (int w = 0; w < kWindowCount; ++w)
        {
            Root* root = table[w].load(std::memory_order_relaxed);
            if (root == nullptr)
                continue;
            for (std::atomic<SecondLevel*>& slot : root->children)
            {
                SecondLevel* second = slot.load(std::memory_order_relaxed);
                if (second == nullptr)
                    continue;
                for (ThirdLevel* third : second->children)
                {
                    if (third == nullptr)
                        continue;
                    for (Leaf* leaf : third->children)
                        LowLevelAllocator::Free(leaf, sizeof(Leaf));
                    FreeNode(third);
                }
                FreeNode(second);
            }
            FreeNode(root);
        }
        LowLevelAllocator::Free(table, sizeof(std::atomic<Root*>) * kWindowCount);
    }
    for (Stripe& stripe : m_Stripes)
    {
        FreeNode(stripe.spare.second);
        FreeNode(stripe.spare.third);
        FreeNode(stripe.spare.leaf);
    }
    FreeNode(m_SpareRoot);
}

std::atomic<AddressBitmap::Root*>* AddressBitmap::EnsureWindowTable()
{
    std::atomic<Root*>* table = m_Windows.load(std::memory_order_acquire);
    if (table != nullptr)
        return table;
    // All-zero bytes are a table of null roots.
    std::atomic<Root*>* fresh =
        static_cast<std::atomic<Root*>*>(LowLevelAllocator::Calloc(kWindowCount, sizeof(std::atomic<Root*>)));
    // m_Windows stays null here, so a later call can try again.
    if (fresh == nullptr)
        return nullptr;
    // On failure the exchange writes the winner's pointer into table, which is what the last line
    // returns.
    if (m_Windows.compare_exchange_strong(table, fresh, std::memory_order_acq_rel, std::memory_order_acquire))
    {
        // Only the winning thread gets here, so the table is charged once: 8 bytes times 32,768
        // windows, or 262,144 bytes with 64-bit pointers.
        m_TableOverhead.store(sizeof(Root*) * kWindowCount, std::memory_order_relaxed);
        return fresh;
    }
    // Another thread's table won.
    LowLevelAllocator::Free(fresh, sizeof(std::atomic<Root*>) * kWindowCount);
    return table;
}

AddressBitmap::Stripe& AddressBitmap::StripeOf(const void* ptr) const
{
    // A function of address bits 26-30 only, so that every node beneath one
    // root slot (a 32 MiB region) belongs to one stripe.
    uintptr_t index = (reinterpret_cast<uintptr_t>(ptr) >> 26) & (kStripeCount - 1);
    return const_cast<Stripe&>(m_Stripes[index]);
}

void AddressBitmap::Lock(const Stripe& stripe)
{
    LockWord(stripe.lock);
}

void AddressBitmap::Unlock(const Stripe& stripe)
{
    UnlockWord(stripe.lock);
}

size_t AddressBitmap::GetOverheadSize() const
{
    size_t total = m_TableOverhead.load(std::memory_order_relaxed);
    for (const Stripe& stripe : m_Stripes)
        total += stripe.nodeOverhead.load(std::memory_order_relaxed);
    // Installed roots are only given back under this lock and every stripe
    // lock, so the list can be walked under it alone.
    LockWord(m_RootLock);
    // Roots are charged here rather than in a stripe's counter because several stripes share one
    // root, and none of them alone can tell when it becomes empty.
    for (const Root* root = m_InstalledList; root != nullptr; root = root->nextInstalled)
        if (InUse(root))
            total += kRootNodeOverhead;
    UnlockWord(m_RootLock);
    return total;
}

size_t AddressBitmap::GetCount() const
{
    size_t total = 0;
    for (const Stripe& stripe : m_Stripes)
        total += stripe.count.load(std::memory_order_relaxed);
    return total;
}

// Slots of other stripes may change during the scan, so the answer is lasting only while every
// stripe lock is held, as in ReleaseIdleRoots. GetOverheadSize makes do with a momentary answer.
bool AddressBitmap::InUse(const Root* root)
{
    for (const std::atomic<SecondLevel*>& slot : root->children)
        if (slot.load(std::memory_order_relaxed) != nullptr)
            return true;
    return false;
}

AddressBitmap::Root* AddressBitmap::InstallRoot(std::atomic<Root*>* table, uintptr_t window, Nodes& reserve, bool& installed)
{
    LockWord(m_RootLock);
    // Looked up again under the root lock: a thread of another stripe may have installed this
    // window's root since the caller found none. Then that root is used, the reserve stays
    // untouched and installed is not set.
    Root* root = table[window].load(std::memory_order_acquire);
    if (root == nullptr)
    {
        root = Take(reserve.root, m_SpareRoot);
        if (root != nullptr)
        {
            // The window is noted so that ReleaseIdleRoots, which starts from the list, can find
            // the table slot to clear.
            root->window = window;
            root->nextInstalled = m_InstalledList;
            m_InstalledList = root;
            ++m_InstalledRoots;
            // Stored last and with release order, so that a thread of another stripe that loads
            // the pointer with acquire sees a zeroed and filled-in root.
            table[window].store(root, std::memory_order_release);
            installed = true;
        }
    }
    UnlockWord(m_RootLock);
    return root;
}

bool AddressBitmap::ContainsLocked(std::atomic<Root*>* table, const Path& path) const
{
    const Root* root = table[path.window].load(std::memory_order_acquire);
    if (root == nullptr)
        return false;
    // SlotOf spreads the index: 26 goes to slot 10 * 8 + 1 = 81 and 25 to slot 73. Each access to
    // a root's children must go through it, or it would reach another region's node.
    const SecondLevel* second = root->children[SlotOf(path.root)].load(std::memory_order_relaxed);
    if (second == nullptr)
        return false;
    const ThirdLevel* third = second->children[path.second];
    if (third == nullptr)
        return false;
    const Leaf* leaf = third->children[path.third];
    return leaf != nullptr && (leaf->bits[path.word] & path.mask) != 0;
}

// The general form of recording, entered with the stripe lock held and leaving it held. Missing
// nodes come from the reserve, then the stripe's spares, then the system. A missing parent implies
// missing children, so an absent root means that all four nodes are needed.
bool AddressBitmap::RegisterLocked(std::atomic<Root*>* table, Stripe& stripe, const Path& path, Nodes& reserve,
                                   bool& installed)
{
    Root* root = table[path.window].load(std::memory_order_acquire);
    SecondLevel* second = root != nullptr ? root->children[SlotOf(path.root)].load(std::memory_order_relaxed) : nullptr;
    ThirdLevel* third = second != nullptr ? second->children[path.second] : nullptr;
    Leaf* leaf = third != nullptr ? third->children[path.third] : nullptr;
    if (leaf != nullptr && (leaf->bits[path.word] & path.mask) != 0)
        return true;

    // Every missing node is had first, so that a refusal leaves the record as
    // it was (an idle root left installed is not part of it).
    if (root == nullptr)
    {
        root = InstallRoot(table, path.window, reserve, installed);
        if (root == nullptr)
            return false;
    }
    SecondLevel* newSecond = second == nullptr ? Take(reserve.second, stripe.spare.second) : nullptr;
    ThirdLevel* newThird = third == nullptr ? Take(reserve.third, stripe.spare.third) : nullptr;
    Leaf* newLeaf = leaf == nullptr ? Take(reserve.leaf, stripe.spare.leaf) : nullptr;
    if ((second == nullptr && newSecond == nullptr) || (third == nullptr && newThird == nullptr) ||
        (leaf == nullptr && newLeaf == nullptr))
    {
        // Nodes that were had before the refusal are still unlinked and zero, so they can become
        // spares at once.
        Keep(newSecond, stripe.spare.second);
        Keep(newThird, stripe.spare.third);
        Keep(newLeaf, stripe.spare.leaf);
        return false;
    }

    // Linked from the top down, since each new node is stored in the parent chosen just before.
    // Nothing can fail from here on.
    if (newSecond != nullptr)
    {
        second = newSecond;
        root->children[SlotOf(path.root)].store(newSecond, std::memory_order_relaxed);
        Add(stripe.nodeOverhead, kSecondLevelNodeOverhead);
    }
    if (newThird != nullptr)
    {
        third = second->children[path.second] = newThird;
        Add(stripe.nodeOverhead, kThirdLevelNodeOverhead);
    }
    if (newLeaf != nullptr)
    {
        leaf = third->children[path.third] = newLeaf;
        Add(stripe.nodeOverhead, kLeafNodeOverhead);
    }
    leaf->bits[path.word] |= path.mask;
    // All three counts rise together for each recorded pointer. The release paths rely on it: a
    // node whose count drops to zero has no children or bits left.
    ++leaf->count;
    ++third->count;
    ++second->count;
    Add(stripe.count, 1);
    return true;
}

// The counterpart of RegisterLocked, also leaving the lock held; Relocate needs that to record the
// new address in the same stripe without a gap.
bool AddressBitmap::UnregisterLocked(std::atomic<Root*>* table, Stripe& stripe, const Path& path)
{
    Root* root = table[path.window].load(std::memory_order_acquire);
    SecondLevel* second = root != nullptr ? root->children[SlotOf(path.root)].load(std::memory_order_relaxed) : nullptr;
    ThirdLevel* third = second != nullptr ? second->children[path.second] : nullptr;
    Leaf* leaf = third != nullptr ? third->children[path.third] : nullptr;
    if (leaf == nullptr || (leaf->bits[path.word] & path.mask) == 0)
        return false;

    leaf->bits[path.word] &= ~path.mask;
    Subtract(stripe.count, 1);
    if (--leaf->count == 0)
    {
        // Unlinked before Keep, which may free the leaf. Its last bit was cleared above, so a kept
        // leaf is all zero.
        third->children[path.third] = nullptr;
        Keep(leaf, stripe.spare.leaf);
        Subtract(stripe.nodeOverhead, kLeafNodeOverhead);
    }
    if (--third->count == 0)
    {
        second->children[path.second] = nullptr;
        Keep(third, stripe.spare.third);
        Subtract(stripe.nodeOverhead, kThirdLevelNodeOverhead);
    }
    if (--second->count == 0)
    {
        root->children[SlotOf(path.root)].store(nullptr, std::memory_order_relaxed);
        Keep(second, stripe.spare.second);
        Subtract(stripe.nodeOverhead, kSecondLevelNodeOverhead);
    }
    return true;
}

bool AddressBitmap::ReserveNodes(Stripe& stripe, Nodes& reserve)
{
    // The stripe's spare is preferred. As reserve starts out empty, the second source yields
    // nothing and the system is asked next.
    reserve.second = Take(stripe.spare.second, reserve.second);
    reserve.third = Take(stripe.spare.third, reserve.third);
    reserve.leaf = Take(stripe.spare.leaf, reserve.leaf);
    LockWord(m_RootLock);
    reserve.root = m_SpareRoot;
    m_SpareRoot = nullptr;
    UnlockWord(m_RootLock);
    // Asked for after the root lock is let go, so that other stripes do not wait on the
    // allocation.
    if (reserve.root == nullptr)
        reserve.root = NewNode<Root>();
    // On false, reserve may hold some of the nodes; the caller must pass it to KeepOrFree or they
    // are lost.
    return reserve.root != nullptr && reserve.second != nullptr && reserve.third != nullptr && reserve.leaf != nullptr;
}

void AddressBitmap::KeepOrFree(Stripe& stripe, Nodes& nodes)
{
    Keep(nodes.second, stripe.spare.second);
    Keep(nodes.third, stripe.spare.third);
    Keep(nodes.leaf, stripe.spare.leaf);
    // Cleared because the stripe or the allocator now owns the nodes. Relocate may pass a
    // different stripe from the one that filled the reserve; a spare is not tied to an address.
    nodes.second = nullptr;
    nodes.third = nullptr;
    nodes.leaf = nullptr;
    if (nodes.root != nullptr)
    {
        LockWord(m_RootLock);
        Keep(nodes.root, m_SpareRoot);
        UnlockWord(m_RootLock);
        nodes.root = nullptr;
    }
}

void AddressBitmap::ReleaseIdleRootsIfMany(bool installed)
{
    // Only an installation raises the number of roots, so other calls skip the root lock.
    if (!installed)
        return;
    LockWord(m_RootLock);
    bool many = m_InstalledRoots > kMaxInstalledRoots;
    UnlockWord(m_RootLock);
    if (many)
        ReleaseIdleRoots();
}

// Enter with no lock held, as this takes every stripe lock and would wait for the caller's own for
// ever. Passes running at once take the stripes in the same ascending order, so they cannot block
// each other.
void AddressBitmap::ReleaseIdleRoots()
{
    std::atomic<Root*>* table = m_Windows.load(std::memory_order_acquire);
    if (table == nullptr)
        return;
    // With every stripe lock held no thread is between reading a window's
    // root and being done with it, so an idle root can go.
    for (Stripe& stripe : m_Stripes)
        Lock(stripe);
    LockWord(m_RootLock);
    // link points at the pointer that leads to the current root, be it the list head or a
    // nextInstalled field. After a removal it stays put, because it already leads to the following
    // root.
    for (Root** link = &m_InstalledList; *link != nullptr;)
    {
        Root* root = *link;
        if (InUse(root))
        {
            link = &root->nextInstalled;
            continue;
        }
        *link = root->nextInstalled;
        --m_InstalledRoots;
        // Must come before window is zeroed below, or slot 0 would be cleared and this window
        // would keep pointing at a root that was given back.
        table[root->window].store(nullptr, std::memory_order_relaxed);
        // A kept spare must be all zero again; its slots already are.
        root->window = 0;
        root->nextInstalled = nullptr;
        Keep(root, m_SpareRoot);
    }
    UnlockWord(m_RootLock);
    for (int i = kStripeCount; i-- > 0;)
        Unlock(m_Stripes[i]);
}

// The leaf that holds ptr's bit, or null when a node on the way is missing.
// Under ptr's stripe lock.
inline AddressBitmap::Leaf* AddressBitmap::FindLeaf(std::atomic<Root*>* table, uintptr_t address,
                                                     ThirdLevel*& third, SecondLevel*& second)
{
    Root* root = table[address >> 32].load(std::memory_order_acquire);
    if (root == nullptr)
        return nullptr;
    // third and second are filled only as far as the walk gets, so callers may use them only when
    // the returned leaf is not null.
    second = root->children[SlotOf((address >> 25) & 127)].load(std::memory_order_relaxed);
    if (second == nullptr)
        return nullptr;
    third = second->children[(address >> 18) & 127];
    if (third == nullptr)
        return nullptr;
    return third->children[(address >> 13) & 31];
}

// Register's work once ptr's stripe lock is held; lets the lock go.
__attribute__((always_inline)) inline bool AddressBitmap::RegisterHoldingLock(std::atomic<Root*>* table, Stripe& stripe, const void* ptr)
{
    // Most blocks land in a leaf that holds others already: set the bit and
    // count it on the way down, with no node to take.
    const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    ThirdLevel* third = nullptr;
    SecondLevel* second = nullptr;
    if (Leaf* leaf = FindLeaf(table, address, third, second))
    {
        uint32_t& word = leaf->bits[(address >> 9) & 15];
        const uint32_t mask = 1u << ((address >> 4) & 31);
        // A bit that is already set skips the counters, so registering twice still counts once and
        // one Unregister removes it.
        if ((word & mask) == 0)
        {
            word |= mask;
            ++leaf->count;
            ++third->count;
            ++second->count;
            Add(stripe.count, 1);
        }
        Unlock(stripe);
        return true;
    }
    return RegisterWithSparesAndUnlock(table, stripe, ptr);
}

// Every call that does not end the function is kept out of Register and
// Unregister (the waits for a held lock included): with only tail calls left
// their common paths need no saved registers, which were a fifth of the work.
bool AddressBitmap::Register(const void* ptr)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    std::atomic<Root*>* table = m_Windows.load(std::memory_order_acquire);
    // Both rare cases share one exit; RegisterWithNodes tells them apart, refusing an address
    // beyond the last window and creating a missing table.
    if (__builtin_expect(table == nullptr || (address >> 32) >= static_cast<uintptr_t>(kWindowCount), 0))
        return RegisterWithNodes(ptr);
    Stripe& stripe = StripeOf(ptr);
    if (__builtin_expect(!TryLockWord(stripe.lock), 0))
        return RegisterAfterWait(table, stripe, ptr);
    return RegisterHoldingLock(table, stripe, ptr);
}

bool AddressBitmap::RegisterAfterWait(std::atomic<Root*>* table, Stripe& stripe, const void* ptr)
{
    LockWordContended(stripe.lock);
    return RegisterHoldingLock(table, stripe, ptr);
}

bool AddressBitmap::RegisterWithSparesAndUnlock(std::atomic<Root*>* table, Stripe& stripe, const void* ptr)
{
    // A block that comes back to where nodes were given up a moment ago (a
    // thread taking and freeing one block): the stripe's idle nodes serve
    // it directly, in a third of the general path's instructions.
    const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    if (Root* root = table[address >> 32].load(std::memory_order_acquire))
    {
        std::atomic<SecondLevel*>& slot = root->children[SlotOf((address >> 25) & 127)];
        SecondLevel* second = slot.load(std::memory_order_relaxed);
        ThirdLevel* third = second != nullptr ? second->children[(address >> 18) & 127] : nullptr;
        Leaf* leaf = third != nullptr ? third->children[(address >> 13) & 31] : nullptr;
        // All or nothing: a spare is needed for every missing level before any is taken. With the
        // second-level node present but the third missing, for instance, a spare third and a spare
        // leaf must both be there; otherwise nothing has changed and the general path starts
        // afresh.
        if (leaf == nullptr && stripe.spare.leaf != nullptr && (third != nullptr || stripe.spare.third != nullptr) &&
            (second != nullptr || stripe.spare.second != nullptr))
        {
            if (second == nullptr)
            {
                second = stripe.spare.second;
                stripe.spare.second = nullptr;
                // The spare is all zero, so it needs no preparation; it must be linked before the
                // third-level node, which is stored inside it.
                slot.store(second, std::memory_order_relaxed);
                Add(stripe.nodeOverhead, kSecondLevelNodeOverhead);
            }
            if (third == nullptr)
            {
                third = second->children[(address >> 18) & 127] = stripe.spare.third;
                stripe.spare.third = nullptr;
                Add(stripe.nodeOverhead, kThirdLevelNodeOverhead);
            }
            leaf = third->children[(address >> 13) & 31] = stripe.spare.leaf;
            stripe.spare.leaf = nullptr;
            Add(stripe.nodeOverhead, kLeafNodeOverhead);
            leaf->bits[(address >> 9) & 15] |= 1u << ((address >> 4) & 31);
            ++leaf->count;
            ++third->count;
            ++second->count;
            Add(stripe.count, 1);
            Unlock(stripe);
            return true;
        }
    }
    return RegisterWithNodesAndUnlock(table, stripe, ptr);
}

bool AddressBitmap::RegisterWithNodesAndUnlock(std::atomic<Root*>* table, Stripe& stripe, const void* ptr)
{
    // An empty reserve makes RegisterLocked turn to the stripe's spares and then the system.
    Nodes none;
    bool installed = false;
    bool recorded = RegisterLocked(table, stripe, PathOf(ptr), none, installed);
    Unlock(stripe);
    // Only after Unlock, because the pass takes every stripe lock, this one included.
    ReleaseIdleRootsIfMany(installed);
    return recorded;
}

bool AddressBitmap::RegisterWithNodes(const void* ptr)
{
    Path path = PathOf(ptr);
    if (path.window >= static_cast<uintptr_t>(kWindowCount))
        return false;
    std::atomic<Root*>* table = EnsureWindowTable();
    if (table == nullptr)
        return false;
    Stripe& stripe = StripeOf(ptr);
    Lock(stripe);
    return RegisterWithNodesAndUnlock(table, stripe, ptr);
}

// Unregister's work once ptr's stripe lock is held; lets the lock go.
__attribute__((always_inline)) inline bool AddressBitmap::UnregisterHoldingLock(std::atomic<Root*>* table, Stripe& stripe, const void* ptr)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    ThirdLevel* third = nullptr;
    SecondLevel* second = nullptr;
    Leaf* leaf = FindLeaf(table, address, third, second);
    if (__builtin_expect(leaf == nullptr, 0))
    {
        Unlock(stripe);
        return false;
    }
    uint32_t& word = leaf->bits[(address >> 9) & 15];
    const uint32_t mask = 1u << ((address >> 4) & 31);
    if (__builtin_expect((word & mask) == 0, 0))
    {
        Unlock(stripe);
        return false;
    }
    // Tested before anything is changed: the callee clears the bit, lowers every count and lets
    // the lock go itself.
    if (__builtin_expect(leaf->count == 1, 0))
        return ForgetLastOfLeafAndUnlock(stripe, address, leaf, third, second);
    // The leaf keeps other blocks, and they are counted in its parents too:
    // no node becomes empty.
    word &= ~mask;
    --leaf->count;
    --third->count;
    --second->count;
    Subtract(stripe.count, 1);
    Unlock(stripe);
    return true;
}

bool AddressBitmap::Unregister(const void* ptr)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    if ((address >> 32) >= static_cast<uintptr_t>(kWindowCount))
        return false;
    std::atomic<Root*>* table = m_Windows.load(std::memory_order_acquire);
    if (table == nullptr)
        return false;
    Stripe& stripe = StripeOf(ptr);
    if (__builtin_expect(!TryLockWord(stripe.lock), 0))
        return UnregisterAfterWait(table, stripe, ptr);
    return UnregisterHoldingLock(table, stripe, ptr);
}

bool AddressBitmap::UnregisterAfterWait(std::atomic<Root*>* table, Stripe& stripe, const void* ptr)
{
    LockWordContended(stripe.lock);
    return UnregisterHoldingLock(table, stripe, ptr);
}

bool AddressBitmap::ForgetLastOfLeafAndUnlock(Stripe& stripe, uintptr_t address, Leaf* leaf, ThirdLevel* third,
                                              SecondLevel* second)
{
    // The leaf's one block: the leaf goes, and each parent that held nothing
    // else after it.
    leaf->bits[(address >> 9) & 15] = 0;
    leaf->count = 0;
    Subtract(stripe.count, 1);
    third->children[(address >> 13) & 31] = nullptr;
    Keep(leaf, stripe.spare.leaf);
    Subtract(stripe.nodeOverhead, kLeafNodeOverhead);
    // The counts are of pointers, not of children: the parent goes only if this was the last
    // pointer in its whole range. With 5 recorded beneath it, 4 remain and it stays linked.
    if (--third->count == 0)
    {
        second->children[(address >> 18) & 127] = nullptr;
        Keep(third, stripe.spare.third);
        Subtract(stripe.nodeOverhead, kThirdLevelNodeOverhead);
    }
    if (--second->count == 0)
    {
        // The root stays installed while its stripes' locks are held.
        Root* root = m_Windows.load(std::memory_order_relaxed)[address >> 32].load(std::memory_order_relaxed);
        root->children[SlotOf((address >> 25) & 127)].store(nullptr, std::memory_order_relaxed);
        Keep(second, stripe.spare.second);
        Subtract(stripe.nodeOverhead, kSecondLevelNodeOverhead);
    }
    Unlock(stripe);
    return true;
}

bool AddressBitmap::Contains(const void* ptr) const
{
    Path path = PathOf(ptr);
    if (path.window >= static_cast<uintptr_t>(kWindowCount))
        return false;
    std::atomic<Root*>* table = m_Windows.load(std::memory_order_acquire);
    if (table == nullptr)
        return false;
    const Stripe& stripe = StripeOf(ptr);
    Lock(stripe);
    bool found = ContainsLocked(table, path);
    Unlock(stripe);
    return found;
}

// Checks the record, takes a node of each kind, calls move, then forgets the old address and
// records the new one. Each exit before the old record is dropped hands back the reserve and
// leaves that record in place.
AddressBitmap::RelocateResult AddressBitmap::Relocate(const void* ptr, MoveFunction move, void* context, void*& moved)
{
    moved = nullptr;
    Path path = PathOf(ptr);
    if (path.window >= static_cast<uintptr_t>(kWindowCount))
        return kNotRecorded;
    std::atomic<Root*>* table = m_Windows.load(std::memory_order_acquire);
    if (table == nullptr)
        return kNotRecorded;

    Stripe* stripe = &StripeOf(ptr);
    Lock(*stripe);
    if (!ContainsLocked(table, path))
    {
        Unlock(*stripe);
        return kNotRecorded;
    }
    Nodes reserve;
    if (!ReserveNodes(*stripe, reserve))
    {
        KeepOrFree(*stripe, reserve);
        Unlock(*stripe);
        return kNoNodes;
    }
    void* result = move(context);
    if (result == nullptr)
    {
        KeepOrFree(*stripe, reserve);
        Unlock(*stripe);
        return kMoveRefused;
    }

    // Set before the new address is judged, so the caller gets it even when the outcome is
    // kNewUntrackable.
    moved = result;
    bool installed = false;
    // The result needs no check: the record was seen under this same lock, held ever since. The
    // old record goes first, so a move that answers the same address simply records it again.
    UnregisterLocked(table, *stripe, path);
    RelocateResult outcome = kNewUntrackable;
    if (IsTrackable(result))
    {
        Stripe* newStripe = &StripeOf(result);
        if (newStripe != stripe)
        {
            // One stripe lock at a time, so that no two threads can wait
            // for each other's; the reserve goes along.
            Unlock(*stripe);
            stripe = newStripe;
            Lock(*stripe);
        }
        // The reserve covers every node of the new path, so this cannot fail.
        if (RegisterLocked(table, *stripe, PathOf(result), reserve, installed))
            outcome = kRelocated;
    }
    // stripe may now be the new address's stripe; the spares must go to the one whose lock is
    // held.
    KeepOrFree(*stripe, reserve);
    Unlock(*stripe);
    ReleaseIdleRootsIfMany(installed);
    return outcome;
}

bool AddressBitmap::IsTrackable(const void* ptr)
{
    // The last window is 0x7fff, so 0x7fffffffffff is the highest address accepted and
    // 0x800000000000 the first refused.
    return PathOf(ptr).window < static_cast<uintptr_t>(kWindowCount);
}

void AddressBitmap::LogUntrackable(const void* ptr)
{
    // A fixed buffer on the stack; snprintf cuts a longer text short and still ends it with a
    // zero.
    char message[160];
    snprintf(message, sizeof(message),
             "Memory block at %p lies outside the address range that the allocator can track; the block is refused.", ptr);
    LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeErrorWithPlace, 0, 0, nullptr);
}
