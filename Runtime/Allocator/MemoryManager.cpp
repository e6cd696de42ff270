/*
 * Routes each memory request by its label to one of several allocators and finds the way back when
 * a block is freed or resized. The manager builds itself on first use inside a static region, and
 * serves everything from a fallback allocator until InitializeAllocators fills the label table.
 * Common requests stay in the inline paths; refusals, custom labels and the time before set-up or
 * after teardown go to the slow ones. A block whose label does not lead to its owner is looked up
 * by asking the allocators in turn. The main thread's ThreadCleanup comes last and returns all
 * labels to the fallback.
 */
#include "Runtime/Allocator/MemoryManager.h"

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/DebugAllocator.h"
#include "Runtime/Allocator/DorodDefaultAllocator.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/Log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

namespace
{
// The manager and the allocators it makes for itself live here, placed one
// after the other and never freed, so that none of them needs a heap.
alignas(64) unsigned char s_StaticRegion[MemoryManager::kStaticRegionSize];
// Only ever grows: what is placed in the region keeps its bytes until the process ends.
size_t s_StaticRegionUsed = 0;

void StopProgram(const char* message)
{
    // No allocation and no log: the manager itself is what failed.
    ssize_t written = write(STDERR_FILENO, message, strlen(message));
    (void)written;
    abort();
}

// align must be a power of two. With 100 bytes used and an alignment of 64, start is (100 + 63) &
// ~63 = 128. The region itself is aligned to 64, so offsets give correct addresses up to that
// alignment.
void* StaticRegionAllocate(size_t size, size_t align)
{
    size_t start = (s_StaticRegionUsed + align - 1) & ~(align - 1);
    if (start + size > MemoryManager::kStaticRegionSize)
        StopProgram("The memory manager's static region is exhausted.\n");
    s_StaticRegionUsed = start + size;
    return s_StaticRegion + start;
}

// Arguments travel by value, so a name arrives as a plain pointer and its text must live as long
// as the allocator.
template <class T, class... Args>
T* PlaceInStaticRegion(Args... args)
{
    return new (StaticRegionAllocate(sizeof(T), alignof(T))) T(args...);
}

// Constant-initialised, so a static constructor elsewhere that allocates early already finds a
// valid null here.
std::atomic<MemoryManager*> s_MemoryManager{nullptr};
std::atomic_flag s_MemoryManagerConstructing = ATOMIC_FLAG_INIT;
thread_local bool t_ConstructingMemoryManager = false;

__attribute__((noinline)) MemoryManager& CreateMemoryManager()
{
    // The same thread coming back here during construction would wait for ever on the flag below,
    // which it holds itself; stopping with a message replaces that hang.
    if (t_ConstructingMemoryManager)
        StopProgram("The memory manager was asked for memory while it was being built.\n");
    while (s_MemoryManagerConstructing.test_and_set(std::memory_order_acquire))
        sched_yield();
    // Looked at again under the flag: another thread may have finished the manager while this one
    // was waiting.
    MemoryManager* manager = s_MemoryManager.load(std::memory_order_acquire);
    if (manager == nullptr)
    {
        t_ConstructingMemoryManager = true;
        // The manager's own room is reserved before its constructor runs, so the allocators that
        // the constructor places come after it in the region.
        manager = PlaceInStaticRegion<MemoryManager>();
        t_ConstructingMemoryManager = false;
        // Release pairs with the acquire load in Manager(): a thread that sees the pointer also
        // sees the finished object.
        s_MemoryManager.store(manager, std::memory_order_release);
    }
    s_MemoryManagerConstructing.clear(std::memory_order_release);
    return *manager;
}

// Every allocation starts here: one load once the manager exists.
__attribute__((always_inline)) inline MemoryManager& Manager()
{
    MemoryManager* manager = s_MemoryManager.load(std::memory_order_acquire);
    if (__builtin_expect(manager != nullptr, 1))
        return *manager;
    return CreateMemoryManager();
}

// Requests up to this much beyond the address space still count as
// arithmetic overflow, which leaves room for every allocator's own header.
const size_t kOverflowMargin = 65536;
// The allocator interface carries the alignment as a signed 32-bit number.
const size_t kMaxAlignment = size_t(1) << 30;

// Gives a multiple of 16 that is not always a power of two: 0 becomes 16, 20 becomes (19 | 15) + 1
// = 32, and 48 stays 48.
inline size_t NormalizeAlignment(size_t align)
{
    return align <= 16 ? 16 : ((align - 1) | 15) + 1;
}

// With an alignment of 16 the largest size that passes is 2^64 - 65553. The limit on align also
// keeps the callers' casts to int in range.
inline bool RequestOverflows(size_t size, size_t align)
{
    size_t total;
    return align > kMaxAlignment || __builtin_add_overflow(size, align, &total) ||
           __builtin_add_overflow(total, kOverflowMargin, &total);
}

// A caller that accepts null gets a warning, any other an error. The two numbers are only the line
// shown with the message.
void LogOverflow(int options, int warningLine, int errorLine)
{
    bool mayFail = (options & kAllocateOptionReturnNullIfOutOfMemory) != 0;
    LogStringToConsole("Overflow in memory allocator.", 0, __FILE__, mayFail ? warningLine : errorLine,
                       mayFail ? kLogModeWarning : kLogModeErrorWithPlace, 0, 0, nullptr);
}

const size_t kOutOfMemoryBufferSize = 32768;
const char* const kOutOfMemoryHeadline = "Could not allocate memory: System out of memory!\n";
}

// Leaves a manager that can serve requests at once: m_IsInitialized is still false, so allocations
// take the slow path to the fallback allocator.
MemoryManager::MemoryManager()
{
    m_FallbackAllocator = PlaceInStaticRegion<DynamicHeapAllocator<LowLevelAllocator>>(
        size_t(1024 * 1024), size_t(0), true, "ALLOC_FALLBACK");
    m_CustomAllocatorMutex = PlaceInStaticRegion<Mutex>();
    // An entry no larger than the table size is a number and not an address, so CustomAllocator
    // answers null for it. At the start this holds for every custom label.
    for (int i = 0; i < kMemCustomLabelTableSize; ++i)
        m_CustomAllocators[i] = static_cast<uintptr_t>(i);
    m_NextFreeCustomAllocatorIndex = 0;
    RouteAllLabels(m_FallbackAllocator);
}

MemoryManager& GetMemoryManager()
{
    return Manager();
}

// Also clears every substitute label, so a route with a substitute must be set after this call.
void MemoryManager::RouteAllLabels(BaseAllocator* allocator)
{
    for (int label = 0; label < kMemLabelCount; ++label)
        m_LabelInfo[label] = {allocator, 0};
}

// The position in the list matters: the owner search asks in this order, and in debug-allocator
// mode GetAllocator answers with entry 0. A full list stops the program, since the owner search
// would not see an allocator that is missing from it.
void MemoryManager::AddAllocator(BaseAllocator* allocator)
{
    if (m_NumAllocators >= kMaxAllocators)
        StopProgram("The memory manager's allocator list is full.\n");
    m_Allocators[m_NumAllocators++] = allocator;
}

// Null beyond either end, so a caller can count upwards until it gets null.
BaseAllocator* MemoryManager::GetAllocatorAt(int index) const
{
    if (index < 0 || index >= m_NumAllocators)
        return nullptr;
    return m_Allocators[index];
}

BaseAllocator* MemoryManager::GetFallbackAllocator() const
{
    return m_FallbackAllocator;
}

// Goes through ThreadInitialize, which on the main thread first creates the allocators and then,
// outside debug-allocator mode, binds a stack of 1048576 bytes.
void MemoryManager::InitializeMainThreadAllocators()
{
    if (!m_ThreadAllocatorsCreated)
        ThreadInitialize(1024 * 1024);
}

void MemoryManager::InitializeAllocators()
{
    // Once per process: the static region holds one set of allocators.
    if (m_ThreadAllocatorsCreated)
        return;
    if (HasCommandLineArgument("debugallocator"))
    {
        InitializeDebugAllocator();
        m_IsDebugAllocatorMode = true;
    }
    else if (!m_IsDebugAllocatorMode)
    {
        InitializeDefaultAllocators();
    }

    // Added after the others, so entry 0 stays the default allocator or the debug allocator.
    TLSAllocator<StackAllocator>* tempAllocator = PlaceInStaticRegion<TLSAllocator<StackAllocator>>("ALLOC_TEMP_THREAD");
    AddAllocator(tempAllocator);
    // The only route with a substitute: GetSubstituteLabel answers label 2 for label 1.
    m_LabelInfo[kMemTempAlloc] = {tempAllocator, kMemTempJobAlloc};
    m_InitialTempAllocator = tempAllocator;

    // ThreadCleanup leaves this flag set, so the allocators are not built a second time after the
    // teardown.
    m_ThreadAllocatorsCreated = true;
    // Set last: from here on the inline paths use the label table and m_InitialTempAllocator
    // without testing them for null.
    m_IsInitialized = true;
}

void MemoryManager::InitializeDebugAllocator()
{
    // The value is read before the allocator exists, so that its text comes
    // from and goes back to the allocator that serves right now.
    int guardMode = 2;
    {
        core::string value = GetFirstValueForArgument("debugallocator");
        if (!value.empty() && value.c_str()[0] == '0')
            guardMode = 0;
        else if (!value.empty() && value.c_str()[0] == '1')
            guardMode = 1;
    }
    DebugAllocator* debugAllocator = PlaceInStaticRegion<DebugAllocator>("ALLOC_DEBUG");
    debugAllocator->SetGuardMode(guardMode);
    AddAllocator(debugAllocator);
    // Label 1 is rerouted to the per-thread allocator right afterwards. ThreadInitialize binds no
    // stack in this mode, so label 1 requests still end up here by way of label 3.
    RouteAllLabels(debugAllocator);
}

void MemoryManager::InitializeDefaultAllocators()
{
    // The creation order is the order of the owner search.
    BaseAllocator* defaultAllocator = PlaceInStaticRegion<DorodDefaultAllocator<LowLevelAllocator>>("ALLOC_DEFAULT");
    BaseAllocator* jobAllocator = PlaceInStaticRegion<ThreadsafeLinearAllocator>(262144, 64, "ALLOC_TEMP_JOB");
    BaseAllocator* backgroundJobAllocator =
        PlaceInStaticRegion<ThreadsafeLinearAllocator>(1024 * 1024, 64, "ALLOC_TEMP_BACKGROUND_JOB");
    BaseAllocator* newDeleteAllocator = PlaceInStaticRegion<IphoneNewLabelAllocator>("IOS new_delete");
    BaseAllocator* gameObjectAllocator = PlaceInStaticRegion<DorodDefaultAllocator<LowLevelAllocator>>("ALLOC_GAMEOBJECT");
    BaseAllocator* gfxAllocator = PlaceInStaticRegion<DorodDefaultAllocator<LowLevelAllocator>>("ALLOC_GFX");
    BaseAllocator* profilerAllocator = PlaceInStaticRegion<DorodDefaultAllocator<LowLevelAllocator>>("ALLOC_PROFILER");
    AddAllocator(defaultAllocator);
    AddAllocator(jobAllocator);
    AddAllocator(backgroundJobAllocator);
    AddAllocator(newDeleteAllocator);
    AddAllocator(gameObjectAllocator);
    AddAllocator(gfxAllocator);
    AddAllocator(profilerAllocator);

    // Every label gets a valid allocator first; the lines below replace only the exceptions and
    // leave the substitute labels at 0.
    RouteAllLabels(defaultAllocator);
    m_LabelInfo[kMemTempJobAlloc].alloc = jobAllocator;
    m_LabelInfo[kMemTempBackgroundJobAlloc].alloc = backgroundJobAllocator;
    m_LabelInfo[kMemNewDelete].alloc = newDeleteAllocator;
    for (MemLabel label : {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry, kMemBatchedGeometry, kMemTexture})
        m_LabelInfo[label].alloc = gfxAllocator;
    m_LabelInfo[kMemBaseObject].alloc = gameObjectAllocator;
    for (MemLabel label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_LabelInfo[label].alloc = profilerAllocator;
    // The fallback allocator is not in the list that ThreadCleanup destroys, so blocks under this
    // label outlive the teardown.
    m_LabelInfo[kMemBootstrap].alloc = m_FallbackAllocator;
}

namespace
{
// Whether the calling thread is in the manager's count of running threads.
thread_local bool t_CountedAsRunning = false;
}

// Called by each thread that uses the manager, paired with ThreadCleanup. On the main thread the
// first call also creates the allocators.
void MemoryManager::ThreadInitialize(size_t tempSize)
{
    bool isMainThread = Thread::CurrentThreadIsMainThread();
    // The flag makes repeated calls count a thread once, so that its single decrement in
    // ThreadCleanup brings the count back. The main thread is not counted, as it is the one that
    // tests for zero.
    if (!isMainThread && !t_CountedAsRunning)
    {
        t_CountedAsRunning = true;
        m_RunningThreads.fetch_add(1, std::memory_order_acq_rel);
    }
    if (isMainThread && !m_ThreadAllocatorsCreated)
        InitializeAllocators();
    // Without a stack of its own the thread's label 1 requests go on under label 3, where the
    // debug allocator sees them.
    if (m_IsDebugAllocatorMode)
        return;
    // Before the routing exists, and after its teardown, there is nothing to
    // bind to: the thread's label-1 requests go to label 3.
    if (m_InitialTempAllocator == nullptr)
        return;
    // A thread binds once; a second stack would orphan the first one's blocks.
    if (m_InitialTempAllocator->IsAssigned())
        return;
    // The stack allocator object is itself a block under kMemManager, so that label must be routed
    // before any thread binds.
    void* memory = Allocate(sizeof(StackAllocator), 16, kMemManager, kAllocateOptionNone, "", __LINE__);
    if (memory == nullptr)
        return;
    StackAllocator* stackAllocator =
        new (memory) StackAllocator(tempSize, isMainThread ? kMemTempJobAlloc : kMemTempOverflow, "ALLOC_TEMP_THREAD");
    m_InitialTempAllocator->ThreadInitialize(stackAllocator);
}

// On other threads this only releases the per-thread state and lowers the count. On the main
// thread it also tears the manager down, provided that no counted thread is left.
void MemoryManager::ThreadCleanup()
{
    const bool isMainThread = Thread::CurrentThreadIsMainThread();
    // The engine's threads are stopped while the main thread's own per-thread
    // allocators still stand, so that stopping them may use those too.
    if (isMainThread)
        for (int i = m_NumThreadStoppers - 1; i >= 0; --i)
            m_ThreadStoppers[i]();
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->ThreadCleanup();
    if (!isMainThread)
    {
        // Release: this thread's last use of the allocators comes before a
        // teardown that sees the count drop.
        if (t_CountedAsRunning)
        {
            t_CountedAsRunning = false;
            m_RunningThreads.fetch_sub(1, std::memory_order_acq_rel);
        }
        return;
    }
    // Read after the stoppers have run, so threads that they joined have already taken themselves
    // off the count.
    int running = m_RunningThreads.load(std::memory_order_acquire);
    if (running > 0)
    {
        char message[200];
        snprintf(message, sizeof(message),
                 "MemoryManager::ThreadCleanup: %d thread(s) still use the memory manager; the allocators are not torn "
                 "down. Stop and join every thread before the main thread's clean-up.",
                 running);
        LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
        // Everything stays in place: m_IsInitialized is still true and the remaining threads can
        // go on allocating and freeing.
        return;
    }

    // From here new requests are served by the fallback allocator, and frees go through the owner
    // search.
    m_InitialTempAllocator = nullptr;
    m_IsInitialized = false;
    // The list is emptied before the allocators go, so that no owner search
    // meets an allocator half destroyed.
    BaseAllocator* allocators[kMaxAllocators];
    int count = m_NumAllocators;
    for (int i = 0; i < count; ++i)
        allocators[i] = m_Allocators[i];
    m_NumAllocators = 0;
    for (int i = 0; i < kMaxAllocators; ++i)
        m_Allocators[i] = nullptr;
    RouteAllLabels(m_FallbackAllocator);
    // Reverse order of creation, so the temporary allocator goes first and entry 0 last. Only the
    // destructors run: the objects lie in the static region, which is never given back.
    for (int i = count - 1; i >= 0; --i)
        allocators[i]->~BaseAllocator();
}

// The duplicate test comes first, so a function already registered answers true even when the list
// is full, and it runs only once at the teardown. Null, or a new function for a full list, answers
// false.
bool MemoryManager::RegisterThreadStopper(ThreadStopFunction stop)
{
    for (int i = 0; i < m_NumThreadStoppers; ++i)
        if (m_ThreadStoppers[i] == stop)
            return true;
    if (stop == nullptr || m_NumThreadStoppers == kMaxThreadStoppers)
        return false;
    m_ThreadStoppers[m_NumThreadStoppers++] = stop;
    return true;
}

void MemoryManager::FrameMaintenance(bool cleanup)
{
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

// Touches only the label 1 allocator, and does nothing before the set-up or after the teardown.
void MemoryManager::ThreadFrameMaintenance()
{
    if (m_InitialTempAllocator != nullptr)
        m_InitialTempAllocator->FrameMaintenance(false);
}

BaseAllocator* MemoryManager::CustomAllocator(MemLabel label) const
{
    // Labels below 0 and beyond the table have no entry at all.
    int64_t index = static_cast<int64_t>(label) - kMemFirstCustomLabel;
    if (index < 0 || index >= kMemCustomLabelTableSize)
        return nullptr;
    uintptr_t entry = m_CustomAllocators[index];
    // Small values are the numbers written by the constructor; only a larger one is an allocator's
    // address.
    if (entry <= static_cast<uintptr_t>(kMemCustomLabelTableSize))
        return nullptr;
    return reinterpret_cast<BaseAllocator*>(entry);
}

// The unsigned comparison sends negative labels to the custom lookup too, which answers null for
// them. Callers must therefore expect null for any label outside the built-in range.
BaseAllocator* MemoryManager::GetAllocator(MemLabel label) const
{
    if (static_cast<uint32_t>(label) >= static_cast<uint32_t>(kMemLabelCount))
        return CustomAllocator(label);
    // After the teardown the mode flag is still set but the list is empty; the count test then
    // lets the table answer with the fallback allocator.
    if (m_IsDebugAllocatorMode && m_NumAllocators > 0)
        return m_Allocators[0];
    return m_LabelInfo[label].alloc;
}

MemLabel MemoryManager::GetSubstituteLabel(MemLabel label) const
{
    if (static_cast<uint32_t>(label) < static_cast<uint32_t>(kMemLabelCount) && m_LabelInfo[label].substituteLabel != 0)
        return m_LabelInfo[label].substituteLabel;
    return label;
}

// Null means that nobody claims the address. The cost grows with the number of allocators, so the
// free and resize paths try the label's own allocator first.
BaseAllocator* MemoryManager::GetAllocatorContainingPtr(const void* ptr) const
{
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        if (allocator->IsAssigned() && allocator->Contains(ptr))
            return allocator;
    }
    if (m_FallbackAllocator->Contains(ptr))
        return m_FallbackAllocator;
    {
        // Held for the whole walk, so that code taking the same mutex cannot change the table
        // meanwhile.
        ScopedMutexLock lock(*m_CustomAllocatorMutex);
        for (int i = 0; i < kMemCustomLabelTableSize; ++i)
        {
            uintptr_t entry = m_CustomAllocators[i];
            if (entry <= static_cast<uintptr_t>(kMemCustomLabelTableSize))
                continue;
            BaseAllocator* allocator = reinterpret_cast<BaseAllocator*>(entry);
            if (allocator->Contains(ptr))
                return allocator;
        }
    }
    // The loop above passes over the temporary allocator when IsAssigned answers false; here it is
    // asked regardless.
    if (m_InitialTempAllocator != nullptr && m_InitialTempAllocator->Contains(ptr))
        return m_InitialTempAllocator;
    return nullptr;
}

void* MemoryManager::Allocate(size_t size, size_t align, MemLabel label, int options, const char* file, int line)
{
    return AllocateInline(size, align, label, options, file, line);
}

// The common request in few instructions; everything unusual (overflow, no
// routing yet, label 1 without a stack allocator, failure) leaves for the
// cold path. For labels other than 1 the label table already holds what
// GetAllocator answers, debug-allocator mode included.
__attribute__((always_inline)) inline void* MemoryManager::AllocateInline(size_t size, size_t align, MemLabel label, int options,
                                                                         const char* file, int line)
{
    // A request for nothing still gets a block of its own, so null keeps meaning failure.
    if (size == 0)
        size = 1;
    // Done before the overflow test, which must see the alignment that the allocator will really
    // be given.
    align = NormalizeAlignment(align);
    if (__builtin_expect(RequestOverflows(size, align) || !m_IsInitialized, 0))
        return AllocateSlow(size, align, label, options, file, line);
    if (__builtin_expect(static_cast<uint32_t>(label) < static_cast<uint32_t>(kMemLabelCount) && label != kMemTempAlloc, 1))
    {
        if (void* ptr = m_LabelInfo[label].alloc->Allocate(size, static_cast<int>(align)))
            return ptr;
    }
    else if (label == kMemTempAlloc)
    {
        // The thread's own stack, reached without a call or a virtual
        // dispatch; a refusal goes on under label 3 in the cold path.
        if (StackAllocator* stack = m_InitialTempAllocator->GetCurrentAllocator())
        {
            // The qualified name bypasses virtual dispatch, so an override in a class derived from
            // StackAllocator would not be called.
            if (void* ptr = stack->StackAllocator::Allocate(size, static_cast<int>(align)))
                return ptr;
        }
    }
    return AllocateSlow(size, align, label, options, file, line);
}

// Reached for several reasons, which the tests below tell apart in order: overflow, no routing
// yet, label 1 without room or stack, a built-in label whose allocator refused, and finally custom
// labels. size and align arrive already normalised.
void* MemoryManager::AllocateSlow(size_t size, size_t align, MemLabel label, int options, const char* file, int line)
{
    if (RequestOverflows(size, align))
    {
        LogOverflow(options, 1145, 1141);
        return nullptr;
    }
    if (!m_IsInitialized)
        return m_FallbackAllocator->Allocate(size, static_cast<int>(align));

    if (label == kMemTempAlloc)
    {
        // The fast path asked the thread's stack allocator already (or the
        // thread has none): the request goes on under label 3.
        label = kMemTempOverflow;
    }
    else if (static_cast<uint32_t>(label) < static_cast<uint32_t>(kMemLabelCount))
    {
        // The fast path asked the label's allocator already and was refused.
        if ((options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            OutOfMemoryError(size, align, label, line, file);
        return nullptr;
    }
    // Only label 3 standing in for label 1, or a label outside the table, gets here. A custom
    // label without an allocator is treated like a failed allocation.
    BaseAllocator* allocator = GetAllocator(label);
    void* ptr = allocator != nullptr ? allocator->Allocate(size, static_cast<int>(align)) : nullptr;
    if (ptr != nullptr || (options & kAllocateOptionReturnNullIfOutOfMemory) != 0)
        return ptr;
    OutOfMemoryError(size, align, label, line, file);
    return nullptr;
}

// The last resort when the label did not lead to the block's allocator. An unclaimed pointer goes
// to the C library's free only while the routing stands; otherwise it may belong to a destroyed
// allocator and is left alone.
void MemoryManager::FreeThroughOwner(void* ptr)
{
    if (BaseAllocator* owner = GetAllocatorContainingPtr(ptr))
        owner->Deallocate(ptr);
    else if (m_IsInitialized)
        free(ptr);
}

void MemoryManager::Deallocate(void* ptr, MemLabel label)
{
    DeallocateInline(ptr, label);
}

__attribute__((always_inline)) inline void MemoryManager::DeallocateInline(void* ptr, MemLabel label)
{
    if (ptr == nullptr)
        return;
    // Labels above 4 only. Their allocator may decline the block, and the owner search then finds
    // the right one, so a block freed under another label of this group still reaches its owner.
    if (__builtin_expect(m_IsInitialized && static_cast<uint32_t>(label) < static_cast<uint32_t>(kMemLabelCount) &&
                             label > kMemTempBackgroundJobAlloc,
                         1))
    {
        if (m_LabelInfo[label].alloc->TryDeallocate(ptr))
            return;
        FreeThroughOwner(ptr);
        return;
    }
    if (__builtin_expect(m_IsInitialized && label == kMemTempAlloc, 1))
    {
        StackAllocator* stack = m_InitialTempAllocator->GetCurrentAllocator();
        if (stack != nullptr && stack->StackAllocator::TryDeallocate(ptr))
            return;
        // Mirrors the allocation: what the stack refused was served under label 3, so the free
        // continues there.
        DeallocateSlow(ptr, kMemTempOverflow);
        return;
    }
    DeallocateSlow(ptr, label);
}

void MemoryManager::DeallocateSlow(void* ptr, MemLabel label)
{
    if (!m_IsInitialized)
    {
        FreeThroughOwner(ptr);
        return;
    }
    if (label == kMemTempAlloc)
    {
        StackAllocator* stack = m_InitialTempAllocator->GetCurrentAllocator();
        if (stack != nullptr && stack->StackAllocator::TryDeallocate(ptr))
            return;
        label = kMemTempOverflow;
    }
    BaseAllocator* allocator = GetAllocator(label);
    // Labels 0 to 4 hand the block straight to their allocator, with no owner search after it.
    // Negative labels become large numbers in the cast and do not enter this branch.
    if (static_cast<uint32_t>(label) <= static_cast<uint32_t>(kMemTempBackgroundJobAlloc))
    {
        allocator->Deallocate(ptr);
        return;
    }
    if (allocator != nullptr && allocator->TryDeallocate(ptr))
        return;
    FreeThroughOwner(ptr);
}

// Resizes by allocating under label, copying and freeing through the old owner, which may be a
// different allocator. The old block is released last, so after a null result it is still valid
// and unchanged.
void* MemoryManager::MoveToNewBlock(void* ptr, size_t size, size_t align, MemLabel label, int options, const char* file, int line)
{
    BaseAllocator* owner = GetAllocatorContainingPtr(ptr);
    if (owner == nullptr)
    {
        // Without an owner the old size is unknown, so nothing can be copied.
        char message[160];
        snprintf(message, sizeof(message), "Reallocate: pointer %p belongs to no allocator; it is left untouched.", ptr);
        LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeErrorWithPlace, 0, 0, nullptr);
        return nullptr;
    }
    void* result = Allocate(size, align, label, options, file, line);
    if (result == nullptr)
        return nullptr;
    size_t oldSize = owner->GetPtrSize(ptr);
    // Copies the smaller of the two sizes: 100 bytes both when 100 usable bytes grow to 300 and
    // when 300 shrink to 100.
    memcpy(result, ptr, oldSize < size ? oldSize : size);
    owner->Deallocate(ptr);
    return result;
}

// Null ptr allocates and size 0 frees. Otherwise it first tries to resize within the allocator
// behind the label and moves the block only when that allocator is not its owner or, for labels 0
// to 4, could not do it. After a null result for a size above 0 the caller still has the old
// block.
void* MemoryManager::Reallocate(void* ptr, size_t size, size_t align, MemLabel label, int options, const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, align, label, options, file, line);
    if (size == 0)
    {
        Deallocate(ptr, label);
        return nullptr;
    }
    align = NormalizeAlignment(align);
    if (RequestOverflows(size, align))
    {
        LogOverflow(options, 1239, 1235);
        return nullptr;
    }
    if (!m_IsInitialized)
    {
        // After the teardown a block of a destroyed allocator has no owner
        // that knows its size: it stays where it is.
        if (!m_FallbackAllocator->Contains(ptr))
            return MoveToNewBlock(ptr, size, align, label, options, file, line);
        return m_FallbackAllocator->Reallocate(ptr, size, static_cast<int>(align));
    }

    bool mayFail = (options & kAllocateOptionReturnNullIfOutOfMemory) != 0;
    if (static_cast<uint32_t>(label) <= static_cast<uint32_t>(kMemTempBackgroundJobAlloc))
    {
        // Label 1 names the temporary allocator directly, because in debug-allocator mode
        // GetAllocator would answer with the debug allocator for it.
        BaseAllocator* allocator = label == kMemTempAlloc ? m_InitialTempAllocator : GetAllocator(label);
        if (void* result = allocator->Reallocate(ptr, size, static_cast<int>(align)))
            return result;
        // The retry under label 3 resizes in place only when label 3's
        // allocator owns the block (a label-1 block of a thread without a
        // stack allocator); any other block is moved out of its owner.
        BaseAllocator* overflowAllocator = GetAllocator(kMemTempOverflow);
        if (overflowAllocator != allocator && overflowAllocator->Contains(ptr))
        {
            void* result = overflowAllocator->Reallocate(ptr, size, static_cast<int>(align));
            if (result == nullptr && !mayFail)
                OutOfMemoryError(size, align, kMemTempOverflow, line, file);
            return result;
        }
        // Label 3 itself comes here, as does any low label that shares its allocator, such as
        // label 0 in the default set-up. Moving would only ask the same allocator again.
        if (overflowAllocator == allocator && overflowAllocator->Contains(ptr))
        {
            // The owner itself could not grow the block: the system is out of memory.
            if (!mayFail)
                OutOfMemoryError(size, align, label, line, file);
            return nullptr;
        }
        // For example a label 2 block that its linear allocator cannot grow: it continues as a
        // label 3 block.
        return MoveToNewBlock(ptr, size, align, kMemTempOverflow, options, file, line);
    }

    BaseAllocator* allocator = GetAllocator(label);
    // Ownership is tested before the resize: a block allocated under label 9 but resized under
    // label 6 is moved to label 6's allocator instead.
    if (allocator != nullptr && allocator->Contains(ptr))
    {
        void* result = allocator->Reallocate(ptr, size, static_cast<int>(align));
        if (result == nullptr && !mayFail)
            OutOfMemoryError(size, align, label, line, file);
        return result;
    }
    return MoveToNewBlock(ptr, size, align, label, options, file, line);
}

// Builds one report with the request and the state of the listed allocators, then prints and logs
// it. Memory is short at this point, so each step has a smaller form to fall back on.
void MemoryManager::OutOfMemoryError(size_t size, size_t align, MemLabel label, int line, const char* file)
{
    if (file == nullptr)
        file = "";
    char stackBuffer[512];
    // The option to return null is essential: without it a refusal of this buffer would call this
    // method again, without end.
    char* heapBuffer = static_cast<char*>(
        Allocate(kOutOfMemoryBufferSize, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, file, 1019));
    char* text = heapBuffer != nullptr ? heapBuffer : stackBuffer;
    size_t capacity = heapBuffer != nullptr ? kOutOfMemoryBufferSize : sizeof(stackBuffer);

    int length = snprintf(text, capacity,
                          "Could not allocate memory: System out of memory!\nTrying to allocate: %zuB with %zu alignment. "
                          "MemoryLabel: %s\nAllocation happend at: Line:%d in %s\n",
                          size, align, GetMemLabelName(label), line, file);
    // snprintf answers the length it would have needed, so 512 for a buffer of 512 already means a
    // cut text. The fixed headline is reported instead.
    if (length < 0 || static_cast<size_t>(length) >= capacity)
    {
        ConsolePrintf("%s", kOutOfMemoryHeadline);
        LogStringToConsole(kOutOfMemoryHeadline, 0, __FILE__, 1037, kLogModeOutOfMemory, 0, 0, nullptr);
        if (heapBuffer != nullptr)
            Deallocate(heapBuffer, kMemTempAlloc);
        return;
    }
    // The small buffer has no room for the overview, so the report ends with the request itself.
    if (heapBuffer == nullptr)
    {
        ConsolePrintf("%s", text);
        LogStringToConsole(text, 0, __FILE__, 1053, kLogModeOutOfMemory, 0, 0, nullptr);
        return;
    }

    size_t used = static_cast<size_t>(length);
    static const char kOverviewTitle[] = "Memory overview\n\n";
    // The title has 17 characters and needs 18 bytes with its terminator. The copy includes the
    // terminator but used does not, so the next entry overwrites it.
    if (capacity - used > sizeof(kOverviewTitle) - 1)
    {
        memcpy(text + used, kOverviewTitle, sizeof(kOverviewTitle));
        used += sizeof(kOverviewTitle) - 1;
        // Covers the registered allocators only; the fallback and the custom allocators do not
        // appear.
        for (int i = 0; i < m_NumAllocators; ++i)
        {
            BaseAllocator* allocator = m_Allocators[i];
            char entry[256];
            int entryLength = snprintf(entry, sizeof(entry), "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n",
                                       allocator->GetName(), allocator->GetAllocatedMemorySize(),
                                       allocator->GetPeakAllocatedMemorySize(), allocator->GetReservedMemorySize());
            // An entry too long for its buffer is left out, while a full report below ends the
            // list.
            if (entryLength < 0 || entryLength >= static_cast<int>(sizeof(entry)))
                continue;
            if (used + static_cast<size_t>(entryLength) >= capacity)
                break;
            // The extra byte is the terminator, which keeps the text complete after every entry,
            // wherever the loop stops.
            memcpy(text + used, entry, static_cast<size_t>(entryLength) + 1);
            used += static_cast<size_t>(entryLength);
        }
    }
    ConsolePrintf("%s", text);
    LogStringToConsole(text, 0, __FILE__, 1053, kLogModeOutOfMemory, 0, 0, nullptr);
    Deallocate(heapBuffer, kMemTempAlloc);
}

// Manager() builds the manager when this is the first request of the process, so callers need no
// set-up beforehand.
void* MemoryAllocate(size_t size, size_t align, MemLabel label, int options, const char* file, int line)
{
    return Manager().AllocateInline(size, align, label, options, file, line);
}

// Passes no options, so a failure is reported before null comes back.
void* MemoryAllocateAligned(size_t size, MemLabel label, size_t align, const char* file, int line)
{
    return Manager().AllocateInline(size, align, label, kAllocateOptionNone, file, line);
}

void MemoryFree(void* ptr, MemLabel label)
{
    Manager().DeallocateInline(ptr, label);
}

// Takes the same path as MemoryFree; being noexcept, an exception from an allocator would end the
// program here.
void MemoryFreeNoThrow(void* ptr, MemLabel label) noexcept
{
    Manager().DeallocateInline(ptr, label);
}

// Has no inline path of its own: a resize always goes through the full method.
void* MemoryReallocate(void* ptr, size_t size, size_t align, MemLabel label, int options, const char* file, int line)
{
    return Manager().Reallocate(ptr, size, align, label, options, file, line);
}
