// The enumerator class of coroutine bodies (VoCoroutine.h).
#include "Platform/ScriptingRuntime/VoCoroutine.h"

#include "Platform/ScriptingRuntime/Internal/VoInternal.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace vo
{
namespace
{
using CoroutineHandle = std::coroutine_handle<Enumerator::promise_type>;

// Ends the body for good: its frame goes (destructors of what is still live
// run), and MoveNext answers false from now on.
void CoroutineEnumeratorEnd(CoroutineEnumerator_o* self)
{
    void* frame = self->frame;
    self->frame = nullptr;
    if (frame != nullptr)
        CoroutineHandle::from_address(frame).destroy();
}

void CoroutineEnumerator_Finalize(CoroutineEnumerator_o* self)
{
    // Dropped while suspended: release what the body's live locals own.
    CoroutineEnumeratorEnd(self);
}

std::atomic<ClassInfo*> s_CoroutineEnumeratorClass{nullptr};

void CoroutineEnumerator_Hook(ClassInfo* k)
{
    s_CoroutineEnumeratorClass.store(k, std::memory_order_release);
    static ClassInfo* s_Interfaces[2];
    s_Interfaces[0] = corlib::IEnumerator();
    s_Interfaces[1] = corlib::IDisposable();
    SetClassInterfaces(k, s_Interfaces, 2);
}
} // namespace

namespace internal
{
ClassInfo* CoroutineEnumeratorClassIfBuilt()
{
    ClassInfo* k = s_CoroutineEnumeratorClass.load(std::memory_order_acquire);
    return k != nullptr && k->buildState.load(std::memory_order_acquire) == 2 ? k : nullptr;
}

const void* CoroutineEnumeratorFrame(Vo2ZozObject* enumerator)
{
    return static_cast<CoroutineEnumerator_o*>(enumerator)->frame;
}
} // namespace internal

void* Enumerator::promise_type::operator new(size_t size)
{
    void* frame = AllocateScanned(size);
    if (frame == nullptr)
        Raise(CreateException(corlib::OutOfMemoryException(), "Out of memory."));
    return frame;
}

Enumerator Enumerator::promise_type::get_return_object()
{
    auto* e = static_cast<CoroutineEnumerator_o*>(ObjectNewChecked(CoroutineEnumerator_o::vo_Class()));
    e->frame = CoroutineHandle::from_promise(*this).address();
    enumerator = e;
    return Enumerator(e);
}

namespace
{
// The frame of the body that ended last on this thread, from its final
// suspension until the MoveNext that resumed it takes it (nothing runs in
// between).
thread_local void* t_EndedFrame = nullptr;

// After a resumption that did not stop at a co_yield: the body returned
// (false), or threw (raised again here, after its frame is gone).
[[gnu::noinline]] bool CoroutineBodyEnded()
{
    CoroutineHandle h = CoroutineHandle::from_address(t_EndedFrame);
    t_EndedFrame = nullptr;
    std::exception_ptr e = std::move(h.promise().exception);
    h.destroy();
    if (e != nullptr)
        std::rethrow_exception(e);
    return false;
}
} // namespace

void Enumerator::promise_type::FinalSuspend::await_suspend(std::coroutine_handle<promise_type> frame) const noexcept
{
    t_EndedFrame = frame.address();
}

bool CoroutineEnumerator_MoveNext(CoroutineEnumerator_o* self)
{
    void* frame = NullCheck(self)->frame;
    if (frame == nullptr)
        return false;
    // While the body runs the enumerator looks finished, as a compiler-made
    // one does: a MoveNext from inside answers false, a Dispose does nothing.
    // A co_yield gives the frame back; the body's end leaves it null (the
    // frame is gone then).
    self->frame = nullptr;
    CoroutineHandle::from_address(frame).resume();
    if (self->frame != nullptr)
        return true;
    return CoroutineBodyEnded();
}

Vo2ZozObject* CoroutineEnumerator_get_Current(CoroutineEnumerator_o* self)
{
    return NullCheck(self)->current;
}

void CoroutineEnumerator_Reset(CoroutineEnumerator_o* self)
{
    NullCheck(self);
    Raise(CreateException(corlib::NotSupportedException(), "Specified method is not supported."));
}

void CoroutineEnumerator_Dispose(CoroutineEnumerator_o* self)
{
    CoroutineEnumeratorEnd(NullCheck(self));
}

constexpr uint16_t kCoroutineEnumeratorMember = kMethodPublic | kMethodVirtual | kMethodFinal | kMethodNewSlot;
#define VO_COROUTINEENUMERATOR_FIELDS(FIELD, STATIC) \
    FIELD(Vo2ZozObject*, current, kFieldPrivate)     \
    FIELD(void*, frame, kFieldPrivate)
#define VO_COROUTINEENUMERATOR_METHODS(METHOD)                                              \
    METHOD(MoveNext, CoroutineEnumerator_MoveNext, kCoroutineEnumeratorMember)              \
    METHOD(get_Current, CoroutineEnumerator_get_Current, kCoroutineEnumeratorMember | kMethodSpecialName) \
    METHOD(Reset, CoroutineEnumerator_Reset, kCoroutineEnumeratorMember)                    \
    METHOD(Dispose, CoroutineEnumerator_Dispose, kCoroutineEnumeratorMember)                \
    METHOD(Finalize, CoroutineEnumerator_Finalize, kMethodFamily | kMethodVirtual)
VO_DEFINE_CLASS(CoroutineEnumerator_o, NoStatics, "mscorlib.dll", "System.Runtime.CompilerServices",
                "CoroutineEnumerator", ObjectParent, kClassPublic | kClassSealed, VO_COROUTINEENUMERATOR_FIELDS,
                VO_COROUTINEENUMERATOR_METHODS, &CoroutineEnumerator_Hook)
#undef VO_COROUTINEENUMERATOR_FIELDS
#undef VO_COROUTINEENUMERATOR_METHODS
} // namespace vo
