// The enumerable and enumerator classes of sequence bodies (VoSequence.h).
#include "Platform/ScriptingRuntime/VoSequence.h"

#include "Platform/ScriptingRuntime/Internal/VoInternal.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace vo
{
namespace
{
// Ends the body for good: its frame goes (destructors of what is still live
// run), and MoveNext answers false from now on.
void SequenceEnumeratorEnd(SequenceEnumerator_o* self)
{
    void* frame = self->frame;
    self->frame = nullptr;
    if (frame != nullptr)
    {
        self->promise = nullptr;
        std::coroutine_handle<>::from_address(frame).destroy();
    }
}

void SequenceEnumerator_Finalize(SequenceEnumerator_o* self)
{
    // Dropped while suspended: release what the body's live locals own.
    SequenceEnumeratorEnd(self);
}

void SequenceEnumerator_Hook(ClassInfo* k)
{
    // The frame is collected memory that only this object holds.
    k->hasReferences = true;
    internal::NoteHiddenBlockClass(internal::HiddenBlockClass::kSequenceEnumerator, k);
    static ClassInfo* s_Interfaces[2];
    s_Interfaces[0] = corlib::IEnumerator();
    s_Interfaces[1] = corlib::IDisposable();
    SetClassInterfaces(k, s_Interfaces, 2);
}

void LazySequence_Hook(ClassInfo* k)
{
    // So are the kept arguments.
    k->hasReferences = true;
    internal::NoteHiddenBlockClass(internal::HiddenBlockClass::kLazySequence, k);
    static ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = corlib::IEnumerable();
    SetClassInterfaces(k, s_Interfaces, 1);
}
} // namespace

void* SequenceAllocate(size_t size)
{
    void* memory = AllocateScanned(size);
    if (memory == nullptr)
        Raise(CreateException(corlib::OutOfMemoryException(), "Out of memory."));
    return memory;
}

bool SequenceEnumerator_MoveNext(SequenceEnumerator_o* self)
{
    void* frame = NullCheck(self)->frame;
    if (frame == nullptr)
        return false;
    // While the body runs the enumerator looks finished, as a compiler-made
    // one does: a MoveNext from inside answers false, a Dispose does nothing.
    self->frame = nullptr;
    std::coroutine_handle<> h = std::coroutine_handle<>::from_address(frame);
    h.resume();
    if (!h.done())
    {
        self->frame = frame;
        return true;
    }
    // The body returned, or threw (and then stopped at its final suspension).
    std::exception_ptr e = std::move(self->promise->exception);
    self->promise = nullptr;
    h.destroy();
    if (e != nullptr)
        std::rethrow_exception(e);
    return false;
}

Vo2ZozObject* SequenceEnumerator_get_Current(SequenceEnumerator_o* self)
{
    SequencePromiseBase* promise = NullCheck(self)->promise;
    return promise != nullptr ? promise->boxCurrent(promise) : nullptr;
}

void SequenceEnumerator_Reset(SequenceEnumerator_o* self)
{
    NullCheck(self);
    Raise(CreateException(corlib::NotSupportedException(), "Specified method is not supported."));
}

void SequenceEnumerator_Dispose(SequenceEnumerator_o* self)
{
    SequenceEnumeratorEnd(NullCheck(self));
}

SequenceEnumerator_o* LazySequence_GetEnumerator(LazySequence_o* self)
{
    return NullCheck(self)->start(self->arguments);
}

constexpr uint16_t kSequenceMember = kMethodPublic | kMethodVirtual | kMethodFinal | kMethodNewSlot;
#define VO_SEQUENCEENUMERATOR_FIELDS(FIELD, STATIC) \
    FIELD(void*, frame, kFieldPrivate)              \
    FIELD(void*, promise, kFieldPrivate)
#define VO_SEQUENCEENUMERATOR_METHODS(METHOD)                                                \
    METHOD(MoveNext, SequenceEnumerator_MoveNext, kSequenceMember)                           \
    METHOD(get_Current, SequenceEnumerator_get_Current, kSequenceMember | kMethodSpecialName) \
    METHOD(Reset, SequenceEnumerator_Reset, kSequenceMember)                                 \
    METHOD(Dispose, SequenceEnumerator_Dispose, kSequenceMember)                             \
    METHOD(Finalize, SequenceEnumerator_Finalize, kMethodFamily | kMethodVirtual)
VO_DEFINE_CLASS(SequenceEnumerator_o, NoStatics, "mscorlib.dll", "System.Runtime.CompilerServices",
                "SequenceEnumerator", ObjectParent, kClassPublic | kClassSealed, VO_SEQUENCEENUMERATOR_FIELDS,
                VO_SEQUENCEENUMERATOR_METHODS, &SequenceEnumerator_Hook)
#define VO_LAZYSEQUENCE_FIELDS(FIELD, STATIC) \
    FIELD(void*, start, kFieldPrivate)        \
    FIELD(void*, arguments, kFieldPrivate)
#define VO_LAZYSEQUENCE_METHODS(METHOD) METHOD(GetEnumerator, LazySequence_GetEnumerator, kSequenceMember)
VO_DEFINE_CLASS(LazySequence_o, NoStatics, "mscorlib.dll", "System.Runtime.CompilerServices", "LazySequence",
                ObjectParent, kClassPublic | kClassSealed, VO_LAZYSEQUENCE_FIELDS, VO_LAZYSEQUENCE_METHODS,
                &LazySequence_Hook)
#undef VO_SEQUENCEENUMERATOR_FIELDS
#undef VO_SEQUENCEENUMERATOR_METHODS
#undef VO_LAZYSEQUENCE_FIELDS
#undef VO_LAZYSEQUENCE_METHODS
} // namespace vo
