// Lazily evaluated sequences written as C++20 coroutines: what the source
// language's iterator methods returning IEnumerable<T> ("IEnumerable<Toggle>
// ActiveToggles() { foreach (...) if (t.isOn) yield return t; }") compile to.
//
//     // The body: a coroutine yielding T, its parameters taken by value.
//     vo::Sequence<Toggle_o*> ToggleGroup_ActiveToggles(ToggleGroup_o* self)
//     {
//         for (int32_t i = 0; i < self->m_Toggles->Count(); ++i)
//             if (self->m_Toggles->At(i)->isOn())
//                 co_yield self->m_Toggles->At(i);
//     }
//     // The method: the enumerable over the body and its arguments.
//     vo::LazySequence<Toggle_o*>* ToggleGroup_o::ActiveToggles()
//     {
//         return vo::MakeSequence<&ToggleGroup_ActiveToggles>(this);
//     }
//     // A walk:
//     auto* e = group->ActiveToggles()->GetEnumerator();
//     while (e->MoveNext()) use(e->Current());
//
// MakeSequence runs nothing: it keeps the arguments in one managed object
// (System.Collections.IEnumerable). Each GetEnumerator starts the body
// afresh over those arguments in a managed enumerator object
// (System.Collections.IEnumerator and System.IDisposable) and still runs
// nothing; each MoveNext runs the body to its next co_yield (Current is what
// it yielded) and answers false once the body has returned. As with the
// compiler-made iterators: an exception in the body leaves MoveNext (the
// walk is then over), Reset raises NotSupportedException, Dispose ends a
// suspended body (the destructors of its live locals run), a MoveNext from
// inside the running body answers false, and Current after the end is
// default(T). The untyped IEnumerator.Current boxes a value-type item.
//
// Memory: the arguments and the coroutine frame (parameters and locals) live
// in scanned collected memory; the frame is owned by its enumerator, so
// managed references held across a co_yield live as long as the enumerator.
// Arguments are plain values or managed references. Threads: one thread at
// a time per enumerator.
#pragma once

#include "Platform/ScriptingRuntime/VoInvoker.h"

#include <coroutine>
#include <exception>
#include <new>
#include <tuple>
#include <type_traits>

namespace vo
{
struct SequencePromiseBase;

// The one enumerator class of every sequence body.
struct SequenceEnumerator_o : Vo2ZozObject
{
    // The body's frame while it is suspended and can go on; null while it
    // runs and once it is over.
    void* frame;
    // The body's promise while its frame exists; null once it is gone.
    SequencePromiseBase* promise;
    static ClassInfo* vo_Class();
};

// The one enumerable class: a body's start and its kept arguments.
struct LazySequence_o : Vo2ZozObject
{
    SequenceEnumerator_o* (*start)(void* arguments);
    void* arguments;
    static ClassInfo* vo_Class();
};

bool SequenceEnumerator_MoveNext(SequenceEnumerator_o* self);
Vo2ZozObject* SequenceEnumerator_get_Current(SequenceEnumerator_o* self);
void SequenceEnumerator_Reset(SequenceEnumerator_o* self);
void SequenceEnumerator_Dispose(SequenceEnumerator_o* self);
SequenceEnumerator_o* LazySequence_GetEnumerator(LazySequence_o* self);
// Scanned collected memory for a frame or the arguments; OutOfMemoryException
// when there is none.
void* SequenceAllocate(size_t size);

struct SequencePromiseBase
{
    SequenceEnumerator_o* enumerator = nullptr;
    std::exception_ptr exception;
    // The current item as an object (a value boxed).
    Vo2ZozObject* (*boxCurrent)(SequencePromiseBase* self) = nullptr;

    static void* operator new(size_t size) { return SequenceAllocate(size); }
    static void operator delete(void*) noexcept {}
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }
};

template <class T> struct SequenceEnumerator;
template <class T> struct LazySequence;

// What a sequence body returns: its new enumerator.
template <class T> class Sequence
{
public:
    using value_type = T;
    struct promise_type : SequencePromiseBase
    {
        T current{};

        promise_type() { boxCurrent = &BoxCurrent; }
        Sequence get_return_object()
        {
            auto* e = static_cast<SequenceEnumerator_o*>(ObjectNewChecked(SequenceEnumerator_o::vo_Class()));
            e->frame = std::coroutine_handle<promise_type>::from_promise(*this).address();
            e->promise = this;
            enumerator = e;
            return Sequence(static_cast<SequenceEnumerator<T>*>(e));
        }
        std::suspend_always yield_value(T value) noexcept
        {
            current = value;
            return {};
        }
        static Vo2ZozObject* BoxCurrent(SequencePromiseBase* self)
        {
            return BoxResult<T>(static_cast<promise_type*>(self)->current);
        }
    };

    explicit Sequence(SequenceEnumerator<T>* enumerator) : m_Enumerator(enumerator) {}
    SequenceEnumerator<T>* Enumerator() const { return m_Enumerator; }

private:
    SequenceEnumerator<T>* m_Enumerator;
};

// The typed view of an enumerator of a Sequence<T> body.
template <class T> struct SequenceEnumerator : SequenceEnumerator_o
{
    bool MoveNext() { return SequenceEnumerator_MoveNext(this); }
    T Current() const
    {
        return promise != nullptr ? static_cast<typename Sequence<T>::promise_type*>(promise)->current : T();
    }
    void Reset() { SequenceEnumerator_Reset(this); }
    void Dispose() { SequenceEnumerator_Dispose(this); }
};

// The typed view of the enumerable of a Sequence<T> body.
template <class T> struct LazySequence : LazySequence_o
{
    SequenceEnumerator<T>* GetEnumerator()
    {
        return static_cast<SequenceEnumerator<T>*>(LazySequence_GetEnumerator(this));
    }
};

namespace sequence_detail
{
template <class R, class... P> R ResultOf(R (*)(P...));
template <auto Body, class Arguments> SequenceEnumerator_o* Start(void* arguments)
{
    return std::apply([](auto&... a) { return Body(a...); }, *static_cast<Arguments*>(arguments)).Enumerator();
}
} // namespace sequence_detail

// The enumerable over Body (a function returning Sequence<T>) and args,
// which are kept as they are given; nothing of Body runs yet.
template <auto Body, class... A> auto MakeSequence(A... args)
{
    using Result = decltype(sequence_detail::ResultOf(Body));
    using T = typename Result::value_type;
    using Arguments = std::tuple<A...>;
    static_assert((std::is_trivially_copyable_v<A> && ...), "sequence arguments are plain values or managed references");
    static_assert(std::is_trivially_destructible_v<Arguments>, "sequence arguments own nothing");
    // The arguments first, then the object that keeps them: a collection
    // while the object is made still sees them on this stack.
    void* kept = SequenceAllocate(sizeof(Arguments));
    new (kept) Arguments(args...);
    auto* sequence = static_cast<LazySequence<T>*>(ObjectNewChecked(LazySequence_o::vo_Class()));
    sequence->arguments = kept;
    sequence->start = &sequence_detail::Start<Body, Arguments>;
    return sequence;
}

// A body returning Sequence<T> is a method returning IEnumerable in
// metadata, as is the enumerable's view.
template <class T> struct ClassOfTraits<LazySequence<T>>
{
    static ClassInfo* Get() { return corlib::IEnumerable(); }
};
} // namespace vo
