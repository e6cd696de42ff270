// The collector under the managed heap (Boehm GC): start-up, allocation,
// GC handles, finalisers on the main thread, thread registration, monitors
// and the liveness walk.
#include "Platform/ScriptingRuntime/VoDiagnostics.h"
#include "Platform/ScriptingRuntime/VoApi.h"

#include "Platform/ScriptingRuntime/Internal/VoInternal.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoWeakReference.h"

#define GC_THREADS 1
#include <gc/gc.h>
#include <gc/gc_inline.h>

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vo
{
struct Domain
{
    const char* name;
};

struct ThreadInfo
{
    Domain* domain;
    bool isMain;
    bool registeredWithCollector;
};

struct MonitorData
{
    std::recursive_mutex mutex;
    std::atomic<std::thread::id> owner;
    int32_t depth;
    GC_finalization_proc previousProc;
    void* previousData;
};

namespace
{
std::once_flag s_CollectorOnce;
std::atomic<bool> s_Initialized{false};
std::atomic<bool> s_Stress{false};
std::atomic<UnhandledExceptionHandler> s_UnhandledHandler{nullptr};
std::atomic<FinalizersPendingCallback> s_FinalizersPending{nullptr};
Domain s_Domain = {"VO2ZOZ Root Domain"};
pthread_t s_MainThread;
ThreadInfo s_MainThreadInfo = {&s_Domain, true, true};

// A thread's record; a thread that ends while attached leaves the collector
// here, so that the next collection does not try to stop a thread that no
// longer exists.
struct ThreadSlot
{
    ThreadInfo* info = nullptr;
    ~ThreadSlot()
    {
        if (info != nullptr && !info->isMain)
        {
            if (info->registeredWithCollector)
                GC_unregister_my_thread();
            delete info;
        }
    }
};
thread_local ThreadSlot t_Thread;

void NotifyFinalizersPending()
{
    FinalizersPendingCallback callback = s_FinalizersPending.load();
    if (callback != nullptr)
        callback();
}

// The observer of large requests and its threshold (none by default: the
// threshold stays above every size).
std::atomic<LargeAllocationObserver> s_LargeAllocationObserver{nullptr};
std::atomic<size_t> s_LargeAllocationBytes{SIZE_MAX};

void ObserveRequest(size_t size)
{
    if (size < s_LargeAllocationBytes.load(std::memory_order_relaxed))
        return;
    LargeAllocationObserver observer = s_LargeAllocationObserver.load(std::memory_order_acquire);
    if (observer != nullptr)
        observer(size);
}

void StressCollect()
{
    if (s_Stress.load(std::memory_order_relaxed))
        GC_gcollect();
}

void RunFinalizer(void* object, void*)
{
    Vo2ZozObject* o = static_cast<Vo2ZozObject*>(object);
    if (o->klass == nullptr || o->klass->finalizer == nullptr)
        return;
    try
    {
        // Through the invoker: the method's C++ function takes the class's
        // own type, which a plain call here could not name.
        const MethodInfo* finalizer = o->klass->finalizer;
        finalizer->invoker(finalizer, o, nullptr, nullptr);
    }
    catch (const ManagedException& e)
    {
        RaiseUnhandledException(e.GetException());
    }
}

// ---------------------------------------------------------------------------
// GC handles: per kind, chunks of 1024 slots. Strong chunks are
// uncollectable scanned memory (roots); weak chunks are uncollectable atomic
// memory whose slots are disappearing links.
constexpr uint32_t kHandleChunkSlots = 1024;
constexpr uint32_t kHandleMaxChunks = 4096;

struct HandleTable
{
    void** chunks[kHandleMaxChunks];
    uint32_t slotCount;
    std::vector<uint32_t> freeSlots;
    size_t live;
};

std::mutex s_HandleMutex;
HandleTable s_Weak;
HandleTable s_Strong;

HandleTable& TableOf(uint32_t kind)
{
    return kind == kGCHandleKindWeak ? s_Weak : s_Strong;
}

void** SlotOf(uint32_t handle, uint32_t* kindOut)
{
    uint32_t kind = handle & 3u;
    if (kind != kGCHandleKindWeak && kind != kGCHandleKindStrong)
        return nullptr;
    uint32_t index = (handle >> 2) - 1u;
    HandleTable& table = TableOf(kind);
    if ((handle >> 2) == 0 || index >= table.slotCount)
        return nullptr;
    *kindOut = kind;
    return &table.chunks[index / kHandleChunkSlots][index % kHandleChunkSlots];
}

void* ReadWeakSlot(void* slot)
{
    return *static_cast<void**>(slot);
}
} // namespace

namespace internal
{
constexpr size_t kInitialManagedHeapBytes = size_t(32) << 20;

void EnsureCollector()
{
    std::call_once(s_CollectorOnce, []() {
        GC_set_finalize_on_demand(1);
        GC_set_finalizer_notifier(&NotifyFinalizersPending);
        // One marker: the managed heap is a few megabytes, which one thread
        // marks faster than helper threads can be woken and joined (each
        // collection would wait on them). GC_MARKERS still overrides this.
        GC_set_markers_count(1);
        GC_INIT();
        // A starting heap large enough that scripts allocating big arrays
        // each frame (mesh vertices, texture pixels) do not collect at every
        // few allocations; GC_INITIAL_HEAP_SIZE may ask for more.
        const size_t heap = GC_get_heap_size();
        if (heap < kInitialManagedHeapBytes)
            GC_expand_hp(kInitialManagedHeapBytes - heap);
        GC_allow_register_threads();
        s_MainThread = pthread_self();
        t_Thread.info = &s_MainThreadInfo;
    });
}

void* AllocateUncollectable(size_t size)
{
    ObserveRequest(size);
    return GC_MALLOC_UNCOLLECTABLE(size);
}

void* AllocateUncollectableAtomic(size_t size)
{
    ObserveRequest(size);
    void* p = GC_MALLOC_ATOMIC_UNCOLLECTABLE(size);
    if (p != nullptr)
        std::memset(p, 0, size);
    return p;
}

void FreeUncollectable(void* p)
{
    GC_FREE(p);
}

void ForEachStrongHandleTarget(void (*fn)(Vo2ZozObject* object, void* userData), void* userData)
{
    std::vector<Vo2ZozObject*> targets;
    {
        std::lock_guard<std::mutex> lock(s_HandleMutex);
        for (uint32_t i = 0; i < s_Strong.slotCount; ++i)
        {
            void* target = s_Strong.chunks[i / kHandleChunkSlots][i % kHandleChunkSlots];
            if (target != nullptr)
                targets.push_back(static_cast<Vo2ZozObject*>(target));
        }
    }
    for (Vo2ZozObject* target : targets)
        fn(target, userData);
}
} // namespace internal

void Initialize()
{
    internal::EnsureCollector();
    bool expected = false;
    if (s_Initialized.compare_exchange_strong(expected, true))
        corlib::RegisterClasses();
}

bool IsInitialized()
{
    return s_Initialized.load();
}

Domain* GetDomain()
{
    return &s_Domain;
}

void SetUnhandledExceptionHandler(UnhandledExceptionHandler handler)
{
    s_UnhandledHandler.store(handler);
}

void RaiseUnhandledException(Vo2ZozException* exception)
{
    AppDomainRaiseUnhandledException(exception);
    UnhandledExceptionHandler handler = s_UnhandledHandler.load();
    if (handler != nullptr)
        handler(exception);
}

// ---------------------------------------------------------------------------
// Allocation.

namespace
{
// Every managed allocation goes through AllocateScanned or AllocateAtomic:
// objects, strings, arrays and the collections' storage.
//
// Each thread counts into a tally of its own: only that thread writes it, so
// an allocation adds with a plain load and store (no locked instruction). A
// reader sums, under s_TallyMutex, the live threads' tallies and what ended
// threads left in the shared counters; a thread's tally joins the list on its
// first allocation and leaves it, its counts moved to the shared counters,
// when the thread ends. Allocations after that (in later thread-exit
// destructors) count straight into the shared counters.
struct AllocationTally
{
    std::atomic<uint64_t> bytes{0};
    std::atomic<uint64_t> count{0};
    AllocationTally* previous = nullptr;
    AllocationTally* next = nullptr;
};

enum TallyState : uint8_t
{
    kTallyNone,
    kTallyListed,
    kTallyClosed,
};

std::atomic<uint64_t> s_AllocatedBytes{0};
std::atomic<uint64_t> s_AllocationCount{0};
std::mutex s_TallyMutex;
AllocationTally* s_Tallies = nullptr;

thread_local AllocationTally t_Tally;
thread_local TallyState t_TallyState = kTallyNone;

void ListTally();

void CloseTally()
{
    if (t_TallyState != kTallyListed)
    {
        t_TallyState = kTallyClosed;
        return;
    }
    std::lock_guard<std::mutex> lock(s_TallyMutex);
    s_AllocatedBytes.fetch_add(t_Tally.bytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
    s_AllocationCount.fetch_add(t_Tally.count.load(std::memory_order_relaxed), std::memory_order_relaxed);
    if (t_Tally.previous != nullptr)
        t_Tally.previous->next = t_Tally.next;
    else
        s_Tallies = t_Tally.next;
    if (t_Tally.next != nullptr)
        t_Tally.next->previous = t_Tally.previous;
    t_Tally.previous = t_Tally.next = nullptr;
    t_TallyState = kTallyClosed;
}

__attribute__((noinline)) void CountAllocationSlow(size_t size)
{
    if (t_TallyState == kTallyNone)
        ListTally();
    if (t_TallyState == kTallyListed)
    {
        t_Tally.bytes.store(t_Tally.bytes.load(std::memory_order_relaxed) + size, std::memory_order_relaxed);
        t_Tally.count.store(t_Tally.count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        return;
    }
    s_AllocatedBytes.fetch_add(size, std::memory_order_relaxed);
    s_AllocationCount.fetch_add(1, std::memory_order_relaxed);
}

inline void CountAllocation(size_t size)
{
    ObserveRequest(size);
    if (t_TallyState != kTallyListed)
    {
        CountAllocationSlow(size);
        return;
    }
    t_Tally.bytes.store(t_Tally.bytes.load(std::memory_order_relaxed) + size, std::memory_order_relaxed);
    t_Tally.count.store(t_Tally.count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// Each thread keeps lists of cleared scanned objects, one per small size (in
// granules, as the collector rounds a request: the byte it adds past the end
// for one-past-the-end pointers included), refilled a block's worth at a time
// by GC_generic_malloc_many. A small scanned allocation pops its list: no
// call into the collector, no lock, no lookup of the collector's own
// per-thread lists. The lists are held in an uncollectable (scanned) block,
// so every collection marks them: a scanned object links to the next through
// its first word, which the collector traces, so an object stays allocated
// while it waits on a list. The block is freed when its thread ends; what its
// lists held is then garbage for the next collection.
constexpr size_t kGranuleBytes = GC_GRANULE_BYTES;
constexpr size_t kScannedListCount = GC_TINY_FREELISTS;

struct ScannedFreeLists
{
    void* lists[kScannedListCount];
    void* spare; // never used: the last word of the block is not a list
};

// The byte the collector adds past the end of each collected object (with
// interior pointers recognised, as by default; without, it only rounds up).
constexpr size_t kExtraBytes = 1;

thread_local ScannedFreeLists* t_ScannedFreeLists = nullptr;
thread_local bool t_ScannedFreeListsClosed = false;

// A thread's allocation state (its scanned lists and its tally), released
// when the thread ends.
struct ScannedFreeListsOwner
{
    ~ScannedFreeListsOwner()
    {
        CloseTally();
        ScannedFreeLists* lists = t_ScannedFreeLists;
        t_ScannedFreeLists = nullptr;
        t_ScannedFreeListsClosed = true;
        if (lists != nullptr)
            GC_FREE(lists);
    }
};
// Declared after t_Thread: made after it on a thread, so destroyed before it
// (before the thread leaves the collector).
thread_local ScannedFreeListsOwner t_ScannedFreeListsOwner;

void ListTally()
{
    // Touching the owner makes it, so that its destructor closes the tally
    // when the thread ends.
    (void)&t_ScannedFreeListsOwner;
    std::lock_guard<std::mutex> lock(s_TallyMutex);
    t_Tally.next = s_Tallies;
    if (s_Tallies != nullptr)
        s_Tallies->previous = &t_Tally;
    s_Tallies = &t_Tally;
    t_TallyState = kTallyListed;
}

// The list a request takes; kScannedListCount (the collector's own
// allocation) for one too large for the lists, however large.
inline size_t ScannedGranules(size_t size)
{
    if (size >= kScannedListCount * kGranuleBytes)
        return kScannedListCount;
    const size_t granules = (size + kGranuleBytes - 1 + kExtraBytes) / kGranuleBytes;
    return granules != 0 ? granules : 1;
}

inline void* PopScanned(void** list)
{
    void* object = *list;
    if (object == nullptr)
        return nullptr;
    *list = *static_cast<void**>(object);
    *static_cast<void**>(object) = nullptr;
    return object;
}

__attribute__((noinline)) void* AllocateScannedRefill(size_t size, size_t granules)
{
    if (granules >= kScannedListCount || t_ScannedFreeListsClosed)
        return GC_MALLOC(size);
    ScannedFreeLists* lists = t_ScannedFreeLists;
    if (lists == nullptr)
    {
        lists = static_cast<ScannedFreeLists*>(GC_MALLOC_UNCOLLECTABLE(sizeof(ScannedFreeLists)));
        if (lists == nullptr)
            return GC_MALLOC(size);
        // Touching the owner makes it, so that its destructor runs when the
        // thread ends.
        (void)&t_ScannedFreeListsOwner;
        t_ScannedFreeLists = lists;
    }
    void** list = &lists->lists[granules];
    GC_generic_malloc_many(granules * kGranuleBytes, GC_I_NORMAL, list);
    void* object = PopScanned(list);
    // Out of memory: the collector's own allocation reports it.
    return object != nullptr ? object : GC_MALLOC(size);
}

// Cleared scanned memory of at least size bytes.
inline void* AllocateScannedMemory(size_t size)
{
    const size_t granules = ScannedGranules(size);
    ScannedFreeLists* lists = t_ScannedFreeLists;
    if (granules < kScannedListCount && lists != nullptr)
        if (void* object = PopScanned(&lists->lists[granules]))
            return object;
    return AllocateScannedRefill(size, granules);
}
} // namespace

void SetLargeAllocationObserver(size_t minimumBytes, LargeAllocationObserver observer)
{
    // Set once at start-up; a request that races a change is observed by the
    // old observer or the new one, or not at all.
    s_LargeAllocationBytes.store(observer != nullptr ? minimumBytes : SIZE_MAX, std::memory_order_relaxed);
    s_LargeAllocationObserver.store(observer, std::memory_order_release);
}

GCAllocationCounters GetGCAllocationCounters()
{
    std::lock_guard<std::mutex> lock(s_TallyMutex);
    GCAllocationCounters counters{s_AllocatedBytes.load(std::memory_order_relaxed),
                                  s_AllocationCount.load(std::memory_order_relaxed)};
    for (const AllocationTally* tally = s_Tallies; tally != nullptr; tally = tally->next)
    {
        counters.bytes += tally->bytes.load(std::memory_order_relaxed);
        counters.allocations += tally->count.load(std::memory_order_relaxed);
    }
    return counters;
}

void* AllocateScanned(size_t size)
{
    StressCollect();
    CountAllocation(size);
    // The collector clears scanned memory itself.
    return AllocateScannedMemory(size);
}

void* AllocateAtomic(size_t size)
{
    StressCollect();
    CountAllocation(size);
    void* p = GC_MALLOC_ATOMIC(size);
    if (p != nullptr)
        std::memset(p, 0, size);
    return p;
}

void* AllocateAtomicUncleared(size_t size)
{
    StressCollect();
    CountAllocation(size);
    return GC_MALLOC_ATOMIC(size);
}

void* AllocateRooted(size_t size)
{
    internal::EnsureCollector();
    ObserveRequest(size);
    void* p = GC_MALLOC_UNCOLLECTABLE(size == 0 ? 1 : size);
    if (p == nullptr)
        Raise(CreateException(corlib::OutOfMemoryException(), "Out of memory."));
    return p;
}

void FreeRooted(void* p)
{
    if (p != nullptr)
        GC_FREE(p);
}

Vo2ZozObject* ObjectNew(ClassInfo* klass)
{
    size_t size = klass->instanceSize;
    void* memory = klass->hasReferences ? AllocateScanned(size) : AllocateAtomic(size);
    if (memory == nullptr)
        return nullptr;
    Vo2ZozObject* object = static_cast<Vo2ZozObject*>(memory);
    object->klass = klass;
    if (klass->finalizer != nullptr)
        GC_REGISTER_FINALIZER_NO_ORDER(object, &RunFinalizer, nullptr, nullptr, nullptr);
    return object;
}

Vo2ZozObject* ObjectNewChecked(ClassInfo* klass)
{
    Vo2ZozObject* object = ObjectNew(klass);
    if (object == nullptr)
        Raise(CreateException(corlib::OutOfMemoryException(), "Out of memory."));
    return object;
}

void Collect()
{
    GC_gcollect();
}

void SetGCStressMode(bool enabled)
{
    s_Stress.store(enabled);
}

bool GetGCStressMode()
{
    return s_Stress.load();
}

bool IsMainThread()
{
    return s_Initialized.load() && pthread_equal(pthread_self(), s_MainThread);
}

int RunPendingFinalizers()
{
    if (!IsMainThread())
        return 0;
    return GC_invoke_finalizers();
}

void SetFinalizersPendingCallback(FinalizersPendingCallback callback)
{
    s_FinalizersPending.store(callback);
}

// ---------------------------------------------------------------------------
// GC handles.

uint32_t GCHandleNew(Vo2ZozObject* object, GCHandleKind kind)
{
    if (kind != kGCHandleKindWeak && kind != kGCHandleKindStrong)
        return 0xffffffffu;
    std::lock_guard<std::mutex> lock(s_HandleMutex);
    HandleTable& table = TableOf(kind);
    uint32_t index;
    if (!table.freeSlots.empty())
    {
        index = table.freeSlots.back();
        table.freeSlots.pop_back();
    }
    else
    {
        if (table.slotCount == kHandleChunkSlots * kHandleMaxChunks)
            return 0xffffffffu;
        index = table.slotCount;
        if (index % kHandleChunkSlots == 0)
        {
            size_t bytes = sizeof(void*) * kHandleChunkSlots;
            void* chunk = kind == kGCHandleKindWeak ? internal::AllocateUncollectableAtomic(bytes)
                                                    : internal::AllocateUncollectable(bytes);
            if (chunk == nullptr)
                return 0xffffffffu;
            table.chunks[index / kHandleChunkSlots] = static_cast<void**>(chunk);
        }
        ++table.slotCount;
    }
    void** slot = &table.chunks[index / kHandleChunkSlots][index % kHandleChunkSlots];
    *slot = object;
    if (kind == kGCHandleKindWeak && object != nullptr)
        GC_general_register_disappearing_link(slot, object);
    ++table.live;
    return ((index + 1u) << 2) | kind;
}

void GCHandleFree(uint32_t handle)
{
    std::lock_guard<std::mutex> lock(s_HandleMutex);
    uint32_t kind = 0;
    void** slot = SlotOf(handle, &kind);
    if (slot == nullptr)
        return;
    if (kind == kGCHandleKindWeak)
        GC_unregister_disappearing_link(slot);
    *slot = nullptr;
    HandleTable& table = TableOf(kind);
    table.freeSlots.push_back((handle >> 2) - 1u);
    --table.live;
}

Vo2ZozObject* GCHandleGetTarget(uint32_t handle)
{
    std::lock_guard<std::mutex> lock(s_HandleMutex);
    uint32_t kind = 0;
    void** slot = SlotOf(handle, &kind);
    if (slot == nullptr)
        return nullptr;
    if (kind == kGCHandleKindStrong)
        return static_cast<Vo2ZozObject*>(*slot);
    // The collector clears the link while it holds its lock; read it under
    // the same lock so that a half-cleared object is never handed out.
    return static_cast<Vo2ZozObject*>(GC_call_with_alloc_lock(&ReadWeakSlot, slot));
}

size_t GCHandleCount(GCHandleKind kind)
{
    std::lock_guard<std::mutex> lock(s_HandleMutex);
    return TableOf(kind).live;
}

// ---------------------------------------------------------------------------
// Threads.

ThreadInfo* ThreadCurrent()
{
    return t_Thread.info;
}

ThreadInfo* ThreadAttach(Domain* domain)
{
    internal::EnsureCollector();
    if (t_Thread.info != nullptr)
        return t_Thread.info;
    ThreadInfo* info = new ThreadInfo{domain != nullptr ? domain : &s_Domain, false, false};
    if (!GC_thread_is_registered())
    {
        GC_stack_base base;
        if (GC_get_stack_base(&base) == GC_SUCCESS && GC_register_my_thread(&base) == GC_SUCCESS)
            info->registeredWithCollector = true;
    }
    t_Thread.info = info;
    return info;
}

void ThreadDetach(ThreadInfo* thread)
{
    if (thread == nullptr || thread != t_Thread.info || thread->isMain)
        return;
    if (thread->registeredWithCollector)
        GC_unregister_my_thread();
    delete thread;
    t_Thread.info = nullptr;
}

// ---------------------------------------------------------------------------
// Monitors.

namespace
{
void FinalizeMonitor(void* object, void* data)
{
    MonitorData* monitor = static_cast<MonitorData*>(data);
    GC_finalization_proc previous = monitor->previousProc;
    void* previousData = monitor->previousData;
    // The object's own finaliser first: a lock on the object inside it still
    // finds its record.
    if (previous != nullptr)
        previous(object, previousData);
    // Then the record goes, and the header forgets it: a finaliser that runs
    // later and locks this object (one that holds it in a field) makes a new
    // record, registered to be freed with the object again.
    Vo2ZozObject* o = static_cast<Vo2ZozObject*>(object);
    MonitorData* expected = monitor;
    __atomic_compare_exchange_n(&o->monitor, &expected, nullptr, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
    monitor->~MonitorData();
    internal::FreeUncollectable(monitor);
}

MonitorData* GetOrInstallMonitor(Vo2ZozObject* object)
{
    MonitorData* monitor = __atomic_load_n(&object->monitor, __ATOMIC_ACQUIRE);
    if (monitor != nullptr)
        return monitor;
    void* memory = internal::AllocateUncollectable(sizeof(MonitorData));
    if (memory == nullptr)
        Raise(CreateException(corlib::OutOfMemoryException(), "Out of memory."));
    MonitorData* made = new (memory) MonitorData();
    MonitorData* expected = nullptr;
    if (!__atomic_compare_exchange_n(&object->monitor, &expected, made, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
    {
        made->~MonitorData();
        internal::FreeUncollectable(made);
        return expected;
    }
    // The monitor is freed with its object; an existing finaliser of the
    // object still runs after it.
    if (GC_base(object) == object)
        GC_REGISTER_FINALIZER_NO_ORDER(object, &FinalizeMonitor, made, &made->previousProc, &made->previousData);
    return made;
}
} // namespace

// The finaliser is unregistered; where a lock record's finaliser wraps it,
// the record forgets it and is still freed with the object.
void GCSuppressFinalize(Vo2ZozObject* object)
{
    if (object == nullptr)
        Raise(CreateArgumentNullException("obj"));
    if (GC_base(object) != object)
        return;
    MonitorData* monitor = __atomic_load_n(&object->monitor, __ATOMIC_ACQUIRE);
    if (monitor != nullptr)
    {
        if (monitor->previousProc == &RunFinalizer)
            monitor->previousProc = nullptr;
        return;
    }
    GC_finalization_proc previous = nullptr;
    void* previousData = nullptr;
    GC_REGISTER_FINALIZER_NO_ORDER(object, nullptr, nullptr, &previous, &previousData);
    if (previous != nullptr && previous != &RunFinalizer)
        GC_REGISTER_FINALIZER_NO_ORDER(object, previous, previousData, nullptr, nullptr);
}

void MonitorEnter(Vo2ZozObject* object)
{
    MonitorData* monitor = GetOrInstallMonitor(NullCheck(object));
    monitor->mutex.lock();
    monitor->owner.store(std::this_thread::get_id());
    ++monitor->depth;
}

void MonitorExit(Vo2ZozObject* object)
{
    MonitorData* monitor = __atomic_load_n(&NullCheck(object)->monitor, __ATOMIC_ACQUIRE);
    if (monitor == nullptr || monitor->owner.load() != std::this_thread::get_id() || monitor->depth == 0)
        Raise(CreateException(corlib::SynchronizationLockException(),
                              "Object synchronization method was called from an unsynchronized block of code."));
    if (--monitor->depth == 0)
        monitor->owner.store(std::thread::id());
    monitor->mutex.unlock();
}

// ---------------------------------------------------------------------------
// Liveness.

struct LivenessState
{
    ClassInfo* filter;
    int maxCount;
    LivenessCallback callback;
    void* userData;
    WorldCallback onStartWorld;
    std::unordered_set<Vo2ZozObject*> seen;
    std::vector<Vo2ZozObject*> pending;
    std::vector<Vo2ZozObject*> found;
    int reported;
    // For reading coroutine frames and dictionary entries: the enumerator
    // class and every class.
    ClassInfo* coroutineClass;
    std::unordered_set<const ClassInfo*> classes;
    // What each class met so far keeps outside its field records.
    std::unordered_map<const ClassInfo*, uint8_t> hiddenKinds;
};

namespace
{
void Visit(LivenessState* state, Vo2ZozObject* object)
{
    if (object == nullptr || object->klass == nullptr || !state->seen.insert(object).second)
        return;
    if ((state->filter == nullptr || ClassIsSubclassOf(object->klass, state->filter, false)) &&
        state->reported + static_cast<int>(state->found.size()) < state->maxCount)
        state->found.push_back(object);
    state->pending.push_back(object);
}

bool IsReferenceKind(uint8_t kind)
{
    return kind == kTypeClass || kind == kTypeString || kind == kTypeObject || kind == kTypeSZArray ||
           kind == kTypeArray || kind == kTypeGenericInst;
}

void ScanValue(LivenessState* state, ClassInfo* klass, const char* data);

// base is where offsets count from: an object, or a value's data minus 16.
void ScanFields(LivenessState* state, ClassInfo* klass, const char* base, bool statics)
{
    for (ClassInfo* k = klass; k != nullptr; k = statics ? nullptr : k->parent)
    {
        for (uint16_t i = 0; i < k->fieldCount; ++i)
        {
            const FieldInfo& f = k->fields[i];
            if (((f.flags & kFieldStatic) != 0) != statics || f.type == nullptr || f.type->byRef)
                continue;
            const char* at = base + f.offset;
            if (IsReferenceKind(f.type->kind) && !f.type->klass->valueType)
                Visit(state, *reinterpret_cast<Vo2ZozObject* const*>(at));
            else if (f.type->kind == kTypeValueType && f.type->klass->hasReferences)
                ScanValue(state, f.type->klass, at);
        }
    }
}

void ScanValue(LivenessState* state, ClassInfo* klass, const char* data)
{
    ScanFields(state, klass, data - kObjectHeaderSize, false);
}

// Storage without field records (a coroutine body's frame with its locals,
// a dictionary's entries with their keys and values): a word of it counts as
// a reference when it points at the start of a collected block whose first
// word is a class (the collector scans it the same way).
void ScanBlockConservatively(LivenessState* state, const void* block)
{
    void* base = block != nullptr ? GC_base(const_cast<void*>(block)) : nullptr;
    if (base == nullptr)
        return;
    if (state->classes.empty())
        for (ClassInfo* k : internal::GetBuiltClasses())
            state->classes.insert(k);
    void* const* words = static_cast<void* const*>(base);
    size_t count = GC_size(base) / sizeof(void*);
    for (size_t i = 0; i < count; ++i)
    {
        void* word = words[i];
        if (word == nullptr || word == base || GC_base(word) != word)
            continue;
        Vo2ZozObject* object = static_cast<Vo2ZozObject*>(word);
        if (state->classes.count(object->klass) != 0)
            Visit(state, object);
    }
}

// The class-library objects that hold managed references outside their
// field records; the collector reaches those references all the same, so
// the walk must too.
enum HiddenKind : uint8_t
{
    kHiddenNone,
    kHiddenDelegate,
    kHiddenMulticastDelegate,
    kHiddenDictionary,
    kHiddenCoroutine,
    kHiddenBlock,
};

uint8_t HiddenKindOf(LivenessState* state, ClassInfo* k)
{
    auto it = state->hiddenKinds.find(k);
    if (it != state->hiddenKinds.end())
        return it->second;
    uint8_t kind = kHiddenNone;
    if (k == state->coroutineClass)
        kind = kHiddenCoroutine;
    else if (ClassIsSubclassOf(k, corlib::MulticastDelegate(), false) &&
             k->instanceSize >= sizeof(Vo2ZozMulticastDelegate))
        kind = kHiddenMulticastDelegate;
    else if (ClassIsSubclassOf(k, corlib::Delegate(), false) && k->instanceSize >= sizeof(Vo2ZozDelegate))
        kind = kHiddenDelegate;
    else if (ClassIsSubclassOf(k, corlib::Dictionary(), false) && k->instanceSize >= sizeof(DictionaryBase_o))
        kind = kHiddenDictionary;
    else if (internal::ClassHasHiddenBlock(k))
        kind = kHiddenBlock;
    state->hiddenKinds.emplace(k, kind);
    return kind;
}

void ScanHidden(LivenessState* state, Vo2ZozObject* object)
{
    switch (HiddenKindOf(state, object->klass))
    {
    case kHiddenMulticastDelegate:
        // The invocation list: an array of delegates, each with its target.
        Visit(state, static_cast<Vo2ZozMulticastDelegate*>(object)->delegates);
        [[fallthrough]];
    case kHiddenDelegate:
        Visit(state, static_cast<Vo2ZozDelegate*>(object)->target);
        break;
    case kHiddenDictionary:
        // One class serves every key and value type, so the entries' layout
        // is not known here.
        ScanBlockConservatively(state, static_cast<DictionaryBase_o*>(object)->_entries);
        break;
    case kHiddenCoroutine:
        ScanBlockConservatively(state, internal::CoroutineEnumeratorFrame(object));
        break;
    case kHiddenBlock:
        ScanBlockConservatively(state, internal::HiddenBlockOf(object));
        break;
    default:
        break;
    }
}

void Drain(LivenessState* state)
{
    while (!state->pending.empty())
    {
        Vo2ZozObject* object = state->pending.back();
        state->pending.pop_back();
        ClassInfo* k = object->klass;
        if (k->rank > 0)
        {
            Vo2ZozArray* array = static_cast<Vo2ZozArray*>(object);
            ClassInfo* element = k->elementClass;
            char* data = ArrayData(array);
            for (uintptr_t i = 0; i < array->maxLength; ++i)
            {
                if (!element->valueType)
                    Visit(state, reinterpret_cast<Vo2ZozObject**>(data)[i]);
                else if (element->hasReferences)
                    ScanValue(state, element, data + i * static_cast<uintptr_t>(k->elementSize));
            }
        }
        else if (k->hasReferences)
        {
            ScanFields(state, k, reinterpret_cast<const char*>(object), false);
            ScanHidden(state, object);
        }
    }
}

void Flush(LivenessState* state)
{
    if (!state->found.empty() && state->callback != nullptr)
        state->callback(state->found.data(), static_cast<int>(state->found.size()), state->userData);
    state->reported += static_cast<int>(state->found.size());
    state->found.clear();
}
} // namespace

LivenessState* LivenessBegin(ClassInfo* filter, int maxCount, LivenessCallback callback, void* userData,
                             WorldCallback onStopWorld, WorldCallback onStartWorld)
{
    internal::EnsureCollector();
    GC_disable();
    if (onStopWorld != nullptr)
        onStopWorld();
    LivenessState* state = new LivenessState();
    state->filter = filter;
    state->maxCount = maxCount;
    state->callback = callback;
    state->userData = userData;
    state->onStartWorld = onStartWorld;
    state->reported = 0;
    state->coroutineClass = internal::CoroutineEnumeratorClassIfBuilt();
    return state;
}

void LivenessFromRoot(LivenessState* state)
{
    internal::ForEachStrongHandleTarget(
        [](Vo2ZozObject* object, void* s) { Visit(static_cast<LivenessState*>(s), object); }, state);
    Drain(state);
    Flush(state);
}

void LivenessFromStatics(LivenessState* state)
{
    for (ClassInfo* k : internal::GetBuiltClasses())
        if (k->staticFields != nullptr)
            ScanFields(state, k, static_cast<const char*>(k->staticFields), true);
    Drain(state);
    Flush(state);
}

void LivenessFromObject(LivenessState* state, Vo2ZozObject* root)
{
    Visit(state, root);
    Drain(state);
    Flush(state);
}

void LivenessFromStrongHandles(LivenessState* state, LivenessHandleFilter skip, void* userData)
{
    // Handles and targets are copied under the handle lock; the filter and
    // the walk run outside it (the filter may ask for handles itself).
    std::vector<std::pair<uint32_t, Vo2ZozObject*>> roots;
    {
        std::lock_guard<std::mutex> lock(s_HandleMutex);
        for (uint32_t i = 0; i < s_Strong.slotCount; ++i)
        {
            void* target = s_Strong.chunks[i / kHandleChunkSlots][i % kHandleChunkSlots];
            if (target != nullptr)
                roots.emplace_back(((i + 1u) << 2) | kGCHandleKindStrong, static_cast<Vo2ZozObject*>(target));
        }
    }
    for (const std::pair<uint32_t, Vo2ZozObject*>& root : roots)
        if (skip == nullptr || !skip(root.first, root.second, userData))
            Visit(state, root.second);
    Drain(state);
    Flush(state);
}

void LivenessEnd(LivenessState* state)
{
    if (state == nullptr)
        return;
    Flush(state);
    WorldCallback onStart = state->onStartWorld;
    delete state;
    if (onStart != nullptr)
        onStart();
    GC_enable();
}
} // namespace vo
