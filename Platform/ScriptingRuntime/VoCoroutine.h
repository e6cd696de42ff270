// Managed enumerators written as C++20 coroutines: what the source language's
// iterator methods ("IEnumerator Fade() { yield return ...; }") compile to.
//
//     vo::Enumerator Fader_Fade(Fader_o* self, float seconds)
//     {
//         for (int32_t i = 0; i < 10; ++i)
//         {
//             self->m_Alpha = i / 10.0f;
//             co_yield NewWaitForSeconds(seconds / 10.0f);
//         }
//         co_yield nullptr;          // next frame
//         co_yield Fader_Other(self); // a nested enumerator
//     }
//     // In the method list, as any method returning IEnumerator:
//     //     METHOD(Fade, Fader_Fade, vo::kMethodPublic)
//
// A call makes one managed object of the class library's enumerator class
// (System.Collections.IEnumerator and System.IDisposable) and runs nothing
// yet; each MoveNext runs the body to its next co_yield (Current is what it
// yielded: any object, null, another enumerator) and answers false once the
// body has returned. An exception thrown in the body leaves MoveNext as a
// hand-written MoveNext's would (the coroutine is then over); Reset raises
// NotSupportedException; Dispose ends a suspended coroutine, running the
// destructors of its live locals. While the body runs, a MoveNext of the
// same enumerator answers false and a Dispose does nothing, as with the
// compiler-made enumerators.
//
// The coroutine frame (parameters and locals) is collected memory that the
// collector scans, owned by the enumerator object: managed references held
// across a co_yield stay alive as long as the enumerator does. Locals that
// own native memory are released when the body ends, on Dispose, or by the
// enumerator's finaliser when it is dropped while suspended.
#pragma once

#include "Platform/ScriptingRuntime/VoInvoker.h"

#include <coroutine>
#include <cstddef>
#include <exception>

namespace vo
{
// The one enumerator class of every coroutine body.
struct CoroutineEnumerator_o : Vo2ZozObject
{
    // What the last co_yield yielded.
    Vo2ZozObject* current;
    // The coroutine's frame while the body is suspended and can go on;
    // null while it runs and once it is over.
    void* frame;
    static ClassInfo* vo_Class();
};

// What a coroutine body returns: the new enumerator object.
class Enumerator
{
public:
    struct promise_type
    {
        CoroutineEnumerator_o* enumerator = nullptr;

        // The frame lives in scanned collected memory.
        static void* operator new(size_t size);
        static void operator delete(void*) noexcept {}

        Enumerator get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        // The body's end: the frame waits at its final suspension for the
        // MoveNext that resumed it, which takes the exception and destroys it
        // (the enumerator's frame stays null).
        struct FinalSuspend
        {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> frame) const noexcept;
            void await_resume() const noexcept {}
        };
        FinalSuspend final_suspend() noexcept { return {}; }
        // A co_yield: what it yields becomes Current, and the frame is the
        // enumerator's again (MoveNext took it while the body ran), so that
        // MoveNext sees the body suspended without looking into the frame.
        std::suspend_always Suspend(Vo2ZozObject* value) noexcept
        {
            CoroutineEnumerator_o* e = enumerator;
            e->current = value;
            e->frame = std::coroutine_handle<promise_type>::from_promise(*this).address();
            return {};
        }
        std::suspend_always yield_value(Vo2ZozObject* value) noexcept { return Suspend(value); }
        std::suspend_always yield_value(std::nullptr_t) noexcept { return Suspend(nullptr); }
        std::suspend_always yield_value(Enumerator nested) noexcept { return Suspend(nested.m_Object); }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }

        std::exception_ptr exception;
    };

    explicit Enumerator(CoroutineEnumerator_o* object) : m_Object(object) {}
    CoroutineEnumerator_o* Object() const { return m_Object; }
    operator Vo2ZozObject*() const { return m_Object; }

    // The class of the method result in metadata: IEnumerator.
    static ClassInfo* vo_Class() { return corlib::IEnumerator(); }

private:
    CoroutineEnumerator_o* m_Object;
};

// The enumerator's members (also reachable through IEnumerator and
// IDisposable).
bool CoroutineEnumerator_MoveNext(CoroutineEnumerator_o* self);
Vo2ZozObject* CoroutineEnumerator_get_Current(CoroutineEnumerator_o* self);
void CoroutineEnumerator_Reset(CoroutineEnumerator_o* self);
void CoroutineEnumerator_Dispose(CoroutineEnumerator_o* self);

// A method returning Enumerator is a method returning IEnumerator: a
// reference, returned as it is.
template <> inline uint8_t TypeKindOf<Enumerator>(ClassInfo*)
{
    return kTypeClass;
}
template <> inline Vo2ZozObject* BoxResult<Enumerator>(Enumerator result)
{
    return result.Object();
}
} // namespace vo
