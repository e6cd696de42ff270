// The operations of the VO2ZOZ scripting runtime: start-up, the collector
// (allocation, handles, finalisers, threads), strings, arrays, boxing,
// classes and their lookup, checks and exceptions, internal calls.
//
// Threads: every operation may be called from the main thread and from
// threads attached with ThreadAttach; finalisers run only on the thread that
// calls RunPendingFinalizers (the main thread). Memory: managed objects live
// in the collected heap; metadata, handle chunks and tables are the runtime's
// own and live until the process ends.
#pragma once

#include "Platform/ScriptingRuntime/VoTypes.h"

#include <cstddef>
#include <cstdint>

namespace vo
{
struct ImageInfo
{
    // The assembly's file name ("mscorlib.dll").
    const char* name;
};

// ---------------------------------------------------------------------------
// Start-up and domain.

// Starts the collector on the calling thread (the main thread, which stays
// attached) and registers the class library. Safe to call again.
void Initialize();
bool IsInitialized();
// The root domain (one per process).
Domain* GetDomain();
// A managed exception that nobody caught is raised as the domain's managed
// UnhandledException event (AppDomainAddUnhandledException, VoDiagnostics.h)
// and then reaches this native handler; null removes it.
typedef void (*UnhandledExceptionHandler)(Vo2ZozException* exception);
void SetUnhandledExceptionHandler(UnhandledExceptionHandler handler);
void RaiseUnhandledException(Vo2ZozException* exception);

// ---------------------------------------------------------------------------
// Collector.

// A new zeroed object of klass, without running a constructor; a finaliser is
// registered when the class has one. Null only when the collector is out of
// memory. Raises nothing.
Vo2ZozObject* ObjectNew(ClassInfo* klass);
// The same, raising OutOfMemoryException instead of returning null.
Vo2ZozObject* ObjectNewChecked(ClassInfo* klass);
// Raw collected memory: scanned (may hold managed references) or atomic (not
// scanned, zeroed here). Both honour the stress mode.
void* AllocateScanned(size_t size);
void* AllocateAtomic(size_t size);
// Atomic memory left as the collector hands it out (not zeroed), for a
// caller that writes every byte at once.
void* AllocateAtomicUncleared(size_t size);
// Native memory that the collector scans as a root and never frees by
// itself (the storage of native containers holding managed references);
// FreeRooted releases it. Not counted as managed allocations, and it does not
// collect in stress mode: containers grow while the references they hold are
// only there. AllocateRooted raises OutOfMemoryException on failure.
void* AllocateRooted(size_t size);
void FreeRooted(void* p);

// The standard allocator over rooted memory, for std containers of managed
// references: std::vector<Vo2ZozDelegate*, GCAllocator<Vo2ZozDelegate*>>.
template <class T> struct GCAllocator
{
    using value_type = T;
    GCAllocator() = default;
    template <class U> GCAllocator(const GCAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(AllocateRooted(n * sizeof(T))); }
    void deallocate(T* p, size_t) noexcept { FreeRooted(p); }
    template <class U> bool operator==(const GCAllocator<U>&) const noexcept { return true; }
};

// Managed bytes and allocations made so far in the process (objects,
// strings, arrays, collection storage; not metadata, System.Type objects or
// handles). Any thread; a code path allocates nothing when both counters
// stay the same across it on one thread with no other thread allocating.
struct GCAllocationCounters
{
    uint64_t bytes;
    uint64_t allocations;
};
GCAllocationCounters GetGCAllocationCounters();
// Large allocations: observer(size) runs on the allocating thread before
// every request of at least minimumBytes that the collector is asked for
// (managed, rooted and uncollectable memory alike). The system allocator
// never sees the collector's pages, so the fuzz programs hand each such size
// to it as well: libFuzzer's single-allocation limit then covers the managed
// heap. A null observer removes it. Any thread.
using LargeAllocationObserver = void (*)(size_t size);
void SetLargeAllocationObserver(size_t minimumBytes, LargeAllocationObserver observer);
// A full collection.
void Collect();
// Stress mode: a full collection before every managed allocation.
void SetGCStressMode(bool enabled);
bool GetGCStressMode();
// Runs the finalisers of objects found unreachable so far. Main thread only:
// native finalisers may touch main-thread-only state. Returns how many ran.
int RunPendingFinalizers();
// Registered so that the main thread's next RunPendingFinalizers can be
// scheduled; called by the collector on whichever thread collects.
typedef void (*FinalizersPendingCallback)();
void SetFinalizersPendingCallback(FinalizersPendingCallback callback);

// GC handles: 32-bit values, never 0 and never 0xffffffff. The low two bits
// are the kind (1 weak, 2 strong), the rest the slot index. Strong handles
// are roots; weak handles are disappearing links, cleared as soon as the
// target is unreachable (before its finaliser: no resurrection tracking).
enum GCHandleKind : uint32_t
{
    kGCHandleKindWeak = 1,
    kGCHandleKindStrong = 2,
};
uint32_t GCHandleNew(Vo2ZozObject* object, GCHandleKind kind);
void GCHandleFree(uint32_t handle);
// The target, or null once a weak handle's target was collected (or for an
// invalid handle).
Vo2ZozObject* GCHandleGetTarget(uint32_t handle);
// Live handles of each kind (for tests and leak checks).
size_t GCHandleCount(GCHandleKind kind);

// Threads: the record of the calling thread, null when it is not attached.
ThreadInfo* ThreadCurrent();
// Registers the calling thread with the collector (idempotent) and returns its
// record. A thread that ends attached is unregistered on its way out.
ThreadInfo* ThreadAttach(Domain* domain);
// Unregisters the thread of record from the collector; must be called on that
// thread. The main thread is never detached.
void ThreadDetach(ThreadInfo* thread);
bool IsMainThread();

// Monitors (lock statements): installed in the object's header on first use;
// recursive; an Exit without Enter raises SynchronizationLockException... here
// an InvalidOperationException (the subset in use).
void MonitorEnter(Vo2ZozObject* object);
void MonitorExit(Vo2ZozObject* object);

// Liveness: walks the managed objects reachable from strong handles
// (FromRoot) or from the static fields of every built class (FromStatics)
// through the compiled-in field metadata, and reports objects whose class
// derives from the filter class (all objects for null), at most maxCount,
// to the callback in batches. onStopWorld and onStartWorld run around the
// walk while the collector is held.
typedef void (*LivenessCallback)(Vo2ZozObject** objects, int count, void* userData);
typedef void (*WorldCallback)();
struct LivenessState;
LivenessState* LivenessBegin(ClassInfo* filter, int maxCount, LivenessCallback callback, void* userData,
                             WorldCallback onStopWorld, WorldCallback onStartWorld);
void LivenessFromRoot(LivenessState* state);
void LivenessFromStatics(LivenessState* state);
// Walks from one object, which is reported itself when it passes the filter
// (nothing for null). Objects seen before in the same walk are not walked
// again.
void LivenessFromObject(LivenessState* state, Vo2ZozObject* root);
// Walks from the target of every strong handle that skip (when given) does
// not refuse: skip receives the handle and its target and answers true to
// leave that handle out.
typedef bool (*LivenessHandleFilter)(uint32_t handle, Vo2ZozObject* target, void* userData);
void LivenessFromStrongHandles(LivenessState* state, LivenessHandleFilter skip, void* userData);
void LivenessEnd(LivenessState* state);

// The identity hash of an object (System.Object's GetHashCode): the
// collector never moves objects, so the address folded to 32 bits stays the
// object's hash for its whole life.
inline int32_t ObjectGetIdentityHash(const Vo2ZozObject* object)
{
    uint64_t bits = reinterpret_cast<uintptr_t>(object) >> 3;
    return static_cast<int32_t>(static_cast<uint32_t>(bits ^ (bits >> 32)));
}

// ---------------------------------------------------------------------------
// Strings.

Vo2ZozString* StringNew(const char* utf8);
Vo2ZozString* StringNewLength(const char* utf8, size_t byteCount);
Vo2ZozString* StringNewUTF16(const char16_t* chars, int32_t length);
// The interned string of a literal: one object per distinct text, never
// collected.
Vo2ZozString* StringIntern(const char16_t* chars, int32_t length);
Vo2ZozString* StringLiteral(const char* utf8);
inline int32_t StringLength(const Vo2ZozString* s) { return s->length; }
inline char16_t* StringChars(Vo2ZozString* s) { return s->chars; }
// UTF-8 conversion. Unpaired surrogates become U+FFFD; malformed UTF-8 bytes
// become U+FFFD. out must hold 3 bytes per unit (4 are always enough);
// returns the byte count written.
size_t UTF16ToUTF8(const char16_t* units, size_t count, char* out);
// out must hold byteCount units; returns the unit count written.
size_t UTF8ToUTF16(const char* utf8, size_t byteCount, char16_t* out);

// ---------------------------------------------------------------------------
// Arrays and boxing.

// The array class of elements of klass with rank (1 for one-dimensional),
// made on first request.
ClassInfo* ArrayClassGet(ClassInfo* elementClass, uint32_t rank);
// A zero-filled one-dimensional array; raises OverflowException... here
// OutOfMemoryException for a negative or impossible length.
Vo2ZozArray* ArrayNew(ClassInfo* elementClass, intptr_t length);
// The same for a caller that writes every element before the array is seen:
// elements free of references are left unset (the header is set), which
// saves clearing a large buffer twice; elements with references are zeroed
// as by ArrayNew, since the collector scans them.
Vo2ZozArray* ArrayNewForOverwrite(ClassInfo* elementClass, intptr_t length);
// The conversion of a float to System.Int32 as compiled code performs it on
// the target: toward zero, saturating at the type's limits, NaN to 0.
inline int32_t ConvertToInt32(float value)
{
    if (value != value)
        return 0;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

inline uintptr_t ArrayLength(const Vo2ZozArray* a) { return a->maxLength; }
inline char* ArrayData(Vo2ZozArray* a) { return reinterpret_cast<char*>(a) + kArrayElementsOffset; }
// Bytes per element of arrays of klass, by its type kind.
int32_t ClassArrayElementSize(ClassInfo* klass);
Vo2ZozObject* Box(ClassInfo* klass, const void* data);
inline void* Unbox(Vo2ZozObject* object) { return reinterpret_cast<char*>(object) + kObjectHeaderSize; }

// ---------------------------------------------------------------------------
// Classes, images and reflection.

// Images by assembly file name; made on first registration of a class.
ImageInfo* ImageGet(const char* assemblyName);
ImageInfo* ImageGetOrCreate(const char* assemblyName);
ImageInfo* GetCorlibImage();
// Makes klass findable by name in its image (builds it first).
void RegisterClass(ClassInfo* klass);
// Finds a class by namespace and name ("Outer/Inner" for nested ones).
ClassInfo* ClassFromName(ImageInfo* image, const char* namespaze, const char* name);
// The "Namespace.Name" text of a class (nested: "Namespace.Outer/Inner").
const char* ClassGetFullName(ClassInfo* klass);
bool ClassIsSubclassOf(ClassInfo* klass, ClassInfo* base, bool checkInterfaces);
bool ClassIsAssignableFrom(ClassInfo* target, ClassInfo* source);
inline bool ClassIsInterface(const ClassInfo* klass) { return (klass->flags & kClassInterface) != 0; }
// The generic list class List`1 of the class library instantiated on element.
ClassInfo* ListClassGet(ClassInfo* elementClass);
ClassInfo* ListGenericDefinition();
Vo2ZozReflectionType* ClassGetSystemType(ClassInfo* klass);
// A type description's printable name ("System.Int32[]").
const char* TypeGetName(const TypeInfo* type);
// The object's override of a virtual (or interface) method; the method itself
// when it is not virtual.
const MethodInfo* GetVirtualMethod(Vo2ZozObject* object, const MethodInfo* method);
// The method of a class found by name and parameter count (-1 = any), in the
// class and its bases.
const MethodInfo* ClassGetMethod(ClassInfo* klass, const char* name, int parameterCount);
FieldInfo* ClassGetField(ClassInfo* klass, const char* name);

// Runs the class's static constructor once, behind an atomic guard; the fast
// path is one acquire load. A recursive request from the thread running it
// returns at once. A managed exception from the static constructor
// propagates to the first caller.
void RunClassConstructorSlow(ClassInfo* klass);
inline void RunClassConstructor(ClassInfo* klass)
{
    if (klass->cctorState.load(std::memory_order_acquire) != 2)
        RunClassConstructorSlow(klass);
}

// The class's static storage after its static constructor ran, the class
// reached once (a class accessor is a guarded static: two calls are two
// guard checks the compiler cannot merge).
template <class Statics> inline Statics* StaticsAfterConstructor(ClassInfo* klass)
{
    RunClassConstructor(klass);
    return static_cast<Statics*>(klass->staticFields);
}

// Invokes a method through its invoker (which catches into exception).
// Without ahead-of-time code, raises ExecutionEngineException
// "Attempting to call method '%s' for which no ahead of time (AOT) code was
// generated." into exception.
Vo2ZozObject* RuntimeInvoke(const MethodInfo* method, void* target, void** args, Vo2ZozObject** exception);
// The same with each argument of a value-type parameter given as a boxed
// object, unboxed here; count must equal the parameter count, else an
// ArgumentException goes into exception.
Vo2ZozObject* RuntimeInvokeConvertArgs(const MethodInfo* method, void* target, void** args, int count,
                                       Vo2ZozObject** exception);

// ---------------------------------------------------------------------------
// Delegates.

Vo2ZozDelegate* DelegateCreate(ClassInfo* delegateClass, Vo2ZozObject* target, const MethodInfo* method);
// Combines two delegates into one with both invocation lists (either may be
// null); Remove takes the last occurrence of b's list out of a.
Vo2ZozDelegate* DelegateCombine(Vo2ZozDelegate* a, Vo2ZozDelegate* b);
Vo2ZozDelegate* DelegateRemove(Vo2ZozDelegate* a, Vo2ZozDelegate* b);
// Calls every entry through its method's invoker; the last result is
// returned. Raises what a callee raises.
Vo2ZozObject* DelegateInvoke(Vo2ZozDelegate* d, void** args);

// ---------------------------------------------------------------------------
// Internal calls.

// Registers fn under its internal-call name (or a full signature form). A
// second registration of a name replaces the first. Any thread.
void RegisterInternalCall(const char* name, void* fn);
// The function for a signature form: the whole text, else the text before the
// first "(", else null. Any thread.
void* ResolveInternalCall(const char* signature);
// The same, raising System.MissingMethodException with the signature as its
// message when absent.
void* ResolveInternalCallOrRaise(const char* signature);
size_t InternalCallCount();
} // namespace vo
