// The memory manager: every native allocation of the engine goes through it
// with a label, an alignment and a source place. It routes each label to one
// allocator, keeps the per-thread temporary allocators, and reports when the
// system runs out of memory.
#pragma once

#include <atomic>

#include "Runtime/Allocator/MemLabel.h"

#include <cstddef>
#include <cstdint>

class BaseAllocator;
class Mutex;
class StackAllocator;
struct LowLevelAllocator;
template <class T> class TLSAllocator;
template <class LLAllocator> class DynamicHeapAllocator;

class MemoryManager
{
public:
    // Built once by GetMemoryManager into the manager's static region, with
    // the fallback allocator serving every label; never destroyed.
    MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    // size bytes (0 is served as 1) aligned to align (served as at least 16)
    // under label. Null when the request overflows ("Overflow in memory
    // allocator." logged, a warning when options bit 0 is set, else an
    // error) or cannot be met (the out-of-memory report first, unless
    // options bit 0 is set). A label-1 request on a thread without a stack
    // allocator is served under label 3. Any thread.
    void* Allocate(size_t size, size_t align, MemLabel label, int options, const char* file, int line);
    // Frees ptr; null does nothing. A wrong label above 4 still reaches the
    // owner; label-1 memory is freed on the thread that allocated it. Any
    // thread.
    void Deallocate(void* ptr, MemLabel label);
    // Resizes ptr: null allocates, size 0 frees and returns null. A block is
    // only ever resized by the allocator that owns it; otherwise it is moved
    // (allocate, copy, free through the owner). On failure returns null and
    // ptr stays valid. Any thread.
    void* Reallocate(void* ptr, size_t size, size_t align, MemLabel label, int options, const char* file, int line);

    // The main thread's temporary allocator of 1 MiB, and with it the label
    // routing, unless the thread allocators already exist. Called once by the
    // engine's start on the main thread, after the main thread was recorded.
    void InitializeMainThreadAllocators();
    // Creates the allocators and the routing ("-debugallocator" on the
    // command line: one debug allocator for everything). Main thread; later
    // calls do nothing.
    void InitializeAllocators();
    // Places the debug allocator and routes every built-in label to it.
    void InitializeDebugAllocator();
    // Places the default allocators and routes the labels to them.
    void InitializeDefaultAllocators();
    // Gives the calling thread its own stack allocator of tempSize bytes
    // (allocated under label 13). On the main thread the first call creates
    // the allocators. Nothing in debug-allocator mode, nor while no label-1
    // allocator exists (before the routing or after its teardown), nor for a
    // thread that has its stack allocator already. Each thread calls it
    // first.
    void ThreadInitialize(size_t tempSize);
    // Releases the calling thread's per-thread allocators; on the main
    // thread it also tears the allocators down and routes every label to the
    // fallback allocator again. Each thread calls it last. The teardown is
    // refused, with an error in the log, while any other thread that called
    // ThreadInitialize has not yet called ThreadCleanup: its allocations and
    // frees would meet allocators being destroyed. The main thread's own
    // per-thread allocators are released either way.
    void ThreadCleanup();
    // A function that stops and joins one of the engine's long-lived threads
    // (and does nothing when it is not running). The main thread's
    // ThreadCleanup calls every registered one, newest first, before
    // anything else (its own per-thread allocators still stand). Registering the same function again does
    // nothing; false when all kMaxThreadStoppers slots are taken. Main thread.
    typedef void (*ThreadStopFunction)();
    bool RegisterThreadStopper(ThreadStopFunction stop);
    static const int kMaxThreadStoppers = 8;
    // Threads other than the main thread between their ThreadInitialize and
    // their ThreadCleanup. Any thread.
    int GetRunningThreadCount() const { return m_RunningThreads.load(std::memory_order_acquire); }
    // Per-frame upkeep of every allocator (cleanup: once at shutdown).
    // Main thread.
    void FrameMaintenance(bool cleanup);
    // Per-frame upkeep of the calling thread's stack allocator only.
    void ThreadFrameMaintenance();

    // The allocator that serves label: the table entry for a custom label
    // (null when it holds no allocator, or the label is outside every
    // table); in debug-allocator mode the debug allocator; else the label
    // table's. Any thread.
    BaseAllocator* GetAllocator(MemLabel label) const;
    // The allocator that owns ptr, or null. Any thread.
    BaseAllocator* GetAllocatorContainingPtr(const void* ptr) const;
    // The substitute of a built-in label (label 1 yields 2), else the label.
    MemLabel GetSubstituteLabel(MemLabel label) const;

    // Hooks around the unloading of unused assets; they do nothing.
    void BeginUnusedAssetsPass() {}
    void EndUnusedAssetsPass() {}

    // Prints and logs the out-of-memory report for a failed request, with
    // an overview of every allocator when a 32 KiB text buffer can be had.
    void OutOfMemoryError(size_t size, size_t align, MemLabel label, int line, const char* file);

    // The state, for the engine's diagnostics and the tests.
    bool IsInitialized() const { return m_IsInitialized; }
    bool IsDebugAllocatorMode() const { return m_IsDebugAllocatorMode; }
    int GetNumAllocators() const { return m_NumAllocators; }
    // Null when index is outside 0 .. GetNumAllocators() - 1.
    BaseAllocator* GetAllocatorAt(int index) const;
    BaseAllocator* GetFallbackAllocator() const;

    static const int kMaxAllocators = 16;
    // Room for the manager and its allocators, whose address bitmaps carry
    // one cache line per lock stripe.
    static const size_t kStaticRegionSize = 32768;

private:
    // The free functions take the manager's fast paths directly.
    friend void* MemoryAllocate(size_t, size_t, MemLabel, int, const char*, int);
    friend void* MemoryAllocateAligned(size_t, MemLabel, size_t, const char*, int);
    friend void MemoryFree(void*, MemLabel);
    friend void MemoryFreeNoThrow(void*, MemLabel) noexcept;

    struct LabelInfo
    {
        BaseAllocator* alloc;
        MemLabel substituteLabel; // 0: none
    };

    void* AllocateInline(size_t size, size_t align, MemLabel label, int options, const char* file, int line);
    void* AllocateSlow(size_t size, size_t align, MemLabel label, int options, const char* file, int line);
    void DeallocateInline(void* ptr, MemLabel label);
    void DeallocateSlow(void* ptr, MemLabel label);
    void AddAllocator(BaseAllocator* allocator);
    void RouteAllLabels(BaseAllocator* allocator);
    void FreeThroughOwner(void* ptr);
    void* MoveToNewBlock(void* ptr, size_t size, size_t align, MemLabel label, int options, const char* file, int line);
    BaseAllocator* CustomAllocator(MemLabel label) const;

    int m_NumAllocators = 0;
    // See GetRunningThreadCount.
    std::atomic<int> m_RunningThreads{0};
    ThreadStopFunction m_ThreadStoppers[kMaxThreadStoppers] = {};
    int m_NumThreadStoppers = 0;
    BaseAllocator* m_Allocators[kMaxAllocators] = {};
    bool m_ThreadAllocatorsCreated = false;
    bool m_IsInitialized = false;
    bool m_IsDebugAllocatorMode = false;
    TLSAllocator<StackAllocator>* m_InitialTempAllocator = nullptr;
    DynamicHeapAllocator<LowLevelAllocator>* m_FallbackAllocator = nullptr;
    Mutex* m_CustomAllocatorMutex = nullptr;
    // An entry of at most kMemCustomLabelTableSize is a free-list number,
    // not an allocator.
    uintptr_t m_CustomAllocators[kMemCustomLabelTableSize];
    uintptr_t m_NextFreeCustomAllocatorIndex = 0;
    LabelInfo m_LabelInfo[kMemLabelCount];
};

// The manager, built on the first call (before any static constructor that
// allocates). Any thread.
MemoryManager& GetMemoryManager();

// Allocates size bytes aligned to align (at least 16) under label. options is a
// MemAllocOptions bit set. file and line only reach the out-of-memory report.
// Returns null on failure (after the report, unless options bit 0 is set).
// Any thread.
void* MemoryAllocate(size_t size, size_t align, MemLabel label, int options, const char* file, int line);
void* MemoryAllocateAligned(size_t size, MemLabel label, size_t align, const char* file, int line);

// Frees ptr, which was allocated under label (a wrong label above 4 still
// reaches the owner). Null does nothing. Any thread, except that label-1
// memory is freed on the thread that allocated it.
void MemoryFree(void* ptr, MemLabel label);
void MemoryFreeNoThrow(void* ptr, MemLabel label) noexcept;

// Resizes ptr to size bytes; null allocates, size 0 frees and returns null.
// On failure returns null and the old block stays valid.
void* MemoryReallocate(void* ptr, size_t size, size_t align, MemLabel label, int options, const char* file, int line);
