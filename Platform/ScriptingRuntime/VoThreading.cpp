/*
 * Gives managed code thread ids, per-thread values, a callback delegate, a synchronization context
 * and an event that threads can wait on. A thread's current context is one entry in its own table
 * of per-thread values, so setting it on one thread leaves the others unchanged. Sends and posts
 * look up the base method once and dispatch on the context's class, and the base Send ends in the
 * callback's delegate invoke. The event is one integer in the object, read and written atomically.
 * The macro tables tie these functions to their managed names, and the last function registers the
 * three classes.
 */
#include "Platform/ScriptingRuntime/VoThreading.h"
#include "Platform/ScriptingRuntime/VoCall.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace vo
{
namespace
{
constexpr const char* kThreadingCorlib = "mscorlib.dll";

std::atomic<int32_t> s_NextManagedThreadId{1};

// The calling thread's static slots: (key, strong handle) pairs, freed with
// the thread. The main thread's table goes only when the process exits,
// after the engine has torn its memory down: its handles are left to the
// process's end.
struct ThreadStaticTable
{
    std::vector<std::pair<const void*, uint32_t>> slots;
    ~ThreadStaticTable()
    {
        if (IsMainThread())
            return;
        for (auto& slot : slots)
            if (slot.second != 0)
                GCHandleFree(slot.second);
    }
};
ThreadStaticTable& CurrentThreadStatics()
{
    static thread_local ThreadStaticTable s_Table;
    return s_Table;
}

struct ThreadingMulticastDelegateParent
{
    static ClassInfo* vo_Class() { return corlib::MulticastDelegate(); }
};
} // namespace

int32_t ThreadGetManagedId()
{
    // 0 means no id yet. fetch_add returns the old value, so the first caller gets 1, and two
    // threads asking at once get different ids.
    static thread_local int32_t s_Id = 0;
    if (s_Id == 0)
        s_Id = s_NextManagedThreadId.fetch_add(1);
    return s_Id;
}

Vo2ZozObject* ThreadStaticGet(const void* key)
{
    // Keys match by address alone. A slot set to null has handle 0 and reads the same as one never
    // set.
    for (auto& slot : CurrentThreadStatics().slots)
        if (slot.first == key)
            return slot.second != 0 ? GCHandleGetTarget(slot.second) : nullptr;
    return nullptr;
}

void ThreadStaticSet(const void* key, Vo2ZozObject* value)
{
    ThreadStaticTable& table = CurrentThreadStatics();
    // The new handle is taken before the old one is freed, so setting the same object again never
    // leaves it unheld; null takes no handle.
    uint32_t handle = value != nullptr ? GCHandleNew(value, kGCHandleKindStrong) : 0;
    for (auto& slot : table.slots)
    {
        if (slot.first == key)
        {
            if (slot.second != 0)
                GCHandleFree(slot.second);
            slot.second = handle;
            return;
        }
    }
    table.slots.emplace_back(key, handle);
}

// ---------------------------------------------------------------------------
// SendOrPostCallback.

namespace
{
void SendOrPostCallback__ctor(SendOrPostCallback_o* self, Vo2ZozObject* target, void* method)
{
    const auto* m = static_cast<const MethodInfo*>(method);
    NullCheck(self)->target = target;
    self->method = m;
    self->methodPtr = m != nullptr ? m->methodPointer : nullptr;
}
} // namespace

void SendOrPostCallback_Invoke(SendOrPostCallback_o* self, Vo2ZozObject* state)
{
    // A reference argument is passed as the object itself, not as the address of the variable.
    void* args[1] = {state};
    DelegateInvoke(NullCheck(self), args);
}

SendOrPostCallback_o* SendOrPostCallbackNew(Vo2ZozObject* target, const MethodInfo* method)
{
    return static_cast<SendOrPostCallback_o*>(DelegateCreate(SendOrPostCallback_o::vo_Class(), target, method));
}

#define SENDORPOSTCALLBACK_METHODS(METHOD)                                          \
    METHOD(.ctor, SendOrPostCallback__ctor, kMethodPublic | kMethodSpecialName)    \
    METHOD(Invoke, SendOrPostCallback_Invoke, kMethodPublic | kMethodVirtual)
VO_DEFINE_CLASS(SendOrPostCallback_o, NoStatics, kThreadingCorlib, "System.Threading", "SendOrPostCallback",
                ThreadingMulticastDelegateParent, kClassPublic | kClassSealed, VO_NO_FIELDS, SENDORPOSTCALLBACK_METHODS,
                nullptr)

// ---------------------------------------------------------------------------
// SynchronizationContext.

namespace
{
// The key of the per-thread current context.
const char s_CurrentContextKey = 0;

void SynchronizationContext_Send(SynchronizationContext_o*, SendOrPostCallback_o* d, Vo2ZozObject* state)
{
    SendOrPostCallback_Invoke(d, state);
}

void SynchronizationContext_Post(SynchronizationContext_o*, SendOrPostCallback_o*, Vo2ZozObject*)
{
    Raise(CreateException(corlib::NotSupportedException(),
                          "SynchronizationContext.Post needs a context with a queue of its own"));
}

const MethodInfo* ContextMethod(const char* name)
{
    // The 2 counts d and state but not the context. The names passed in must match those in the
    // method table below.
    return ClassGetMethod(SynchronizationContext_o::vo_Class(), name, 2);
}
} // namespace

void SynchronizationContext__ctor(SynchronizationContext_o*)
{
}

SynchronizationContext_o* SynchronizationContext_get_Current()
{
    return static_cast<SynchronizationContext_o*>(ThreadStaticGet(&s_CurrentContextKey));
}

void SynchronizationContext_SetSynchronizationContext(SynchronizationContext_o* context)
{
    ThreadStaticSet(&s_CurrentContextKey, context);
}

void SynchronizationContextSend(SynchronizationContext_o* self, SendOrPostCallback_o* d, Vo2ZozObject* state)
{
    // Looked up on the base once, at the first call; CallVirtual then picks the override of self's
    // class, so one MethodInfo serves every context.
    static const MethodInfo* s_Send = ContextMethod("Send");
    CallVirtual<void(SendOrPostCallback_o*, Vo2ZozObject*)>(self, s_Send, d, state);
}

void SynchronizationContextPost(SynchronizationContext_o* self, SendOrPostCallback_o* d, Vo2ZozObject* state)
{
    static const MethodInfo* s_Post = ContextMethod("Post");
    CallVirtual<void(SendOrPostCallback_o*, Vo2ZozObject*)>(self, s_Post, d, state);
}

#define SYNCHRONIZATIONCONTEXT_METHODS(METHOD)                                                                  \
    METHOD(.ctor, SynchronizationContext__ctor, kMethodPublic | kMethodSpecialName)                            \
    METHOD(Send, SynchronizationContext_Send, kMethodPublic | kMethodVirtual | kMethodNewSlot)                 \
    METHOD(Post, SynchronizationContext_Post, kMethodPublic | kMethodVirtual | kMethodNewSlot)                 \
    METHOD(get_Current, SynchronizationContext_get_Current, kMethodPublic | kMethodStatic | kMethodSpecialName) \
    METHOD(SetSynchronizationContext, SynchronizationContext_SetSynchronizationContext, kMethodPublic | kMethodStatic)
VO_DEFINE_CLASS(SynchronizationContext_o, NoStatics, kThreadingCorlib, "System.Threading", "SynchronizationContext",
                ObjectParent, kClassPublic, VO_NO_FIELDS, SYNCHRONIZATIONCONTEXT_METHODS, nullptr)

// ---------------------------------------------------------------------------
// ManualResetEvent: the state word is waited on with the C++ atomic wait.

namespace
{
std::atomic_ref<int32_t> StateOf(ManualResetEvent_o* self)
{
    // Each access to the field here goes through this atomic view; a plain read or write beside it
    // could be a data race.
    return std::atomic_ref<int32_t>(NullCheck(self)->m_State);
}

void ManualResetEvent__ctor(ManualResetEvent_o* self, bool initialState)
{
    StateOf(self).store(initialState ? 1 : 0, std::memory_order_release);
}
} // namespace

ManualResetEvent_o* ManualResetEventNew(bool initialState)
{
    auto* e = static_cast<ManualResetEvent_o*>(ObjectNewChecked(ManualResetEvent_o::vo_Class()));
    ManualResetEvent__ctor(e, initialState);
    return e;
}

bool ManualResetEvent_Set(ManualResetEvent_o* self)
{
    std::atomic_ref<int32_t> state = StateOf(self);
    // Store first, then notify: a waiter woken before the store would read 0 and sleep again with
    // no further wake. The release pairs with the acquire in the waits, so what the setting thread
    // wrote before is visible to them.
    state.store(1, std::memory_order_release);
    state.notify_all();
    return true;
}

bool ManualResetEvent_Reset(ManualResetEvent_o* self)
{
    // No notify here, because waiters sleep for as long as the word is 0.
    StateOf(self).store(0, std::memory_order_release);
    return true;
}

bool ManualResetEvent_WaitOne(ManualResetEvent_o* self)
{
    std::atomic_ref<int32_t> state = StateOf(self);
    // The load is repeated after each wake, since a Reset may have put the word back to 0. If the
    // event is already set there is no wait, and the flag stays set for other waiters.
    while (state.load(std::memory_order_acquire) == 0)
        state.wait(0, std::memory_order_acquire);
    return true;
}

bool ManualResetEvent_WaitOneTimeout(ManualResetEvent_o* self, int32_t milliseconds)
{
    // Any negative value waits forever, not only -1. With 0 the call does not sleep: the deadline
    // has already come at the first check.
    if (milliseconds < 0)
        return ManualResetEvent_WaitOne(self);
    std::atomic_ref<int32_t> state = StateOf(self);
    // The atomic wait has no timeout: poll with a short sleep instead.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (state.load(std::memory_order_acquire) == 0)
    {
        // The word is read before the clock, so an event set during the last sleep still counts as
        // true. A call can run past its deadline by about one sleep.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Both waits carry the managed name WaitOne and are told apart by their parameters.
#define MANUALRESETEVENT_METHODS(METHOD)                                              \
    METHOD(.ctor, ManualResetEvent__ctor, kMethodPublic | kMethodSpecialName)        \
    METHOD(Set, ManualResetEvent_Set, kMethodPublic)                                 \
    METHOD(Reset, ManualResetEvent_Reset, kMethodPublic)                             \
    METHOD(WaitOne, ManualResetEvent_WaitOne, kMethodPublic | kMethodVirtual)        \
    METHOD(WaitOne, ManualResetEvent_WaitOneTimeout, kMethodPublic | kMethodVirtual)
VO_DEFINE_CLASS(ManualResetEvent_o, NoStatics, kThreadingCorlib, "System.Threading", "ManualResetEvent", ObjectParent,
                kClassPublic | kClassSealed, VO_MANUALRESETEVENT_FIELDS, MANUALRESETEVENT_METHODS, nullptr)

void RegisterThreadingClasses()
{
    // Each class is registered by its own call, so a class added above needs its line here.
    RegisterClass(SendOrPostCallback_o::vo_Class());
    RegisterClass(SynchronizationContext_o::vo_Class());
    RegisterClass(ManualResetEvent_o::vo_Class());
}
} // namespace vo
