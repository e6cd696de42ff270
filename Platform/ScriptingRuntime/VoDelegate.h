// Events of compiled managed code: the add and remove accessors of an event
// field, which swap the field's delegate for the combined (or reduced) one
// with compare-and-exchange, retrying when another thread changed it in
// between, as the class library's accessors do.
//
// Delegates are immutable: a handler added or removed while the event is
// being raised takes effect from the next raise; the running one goes on with
// the invocation list it started with.
#pragma once

#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoTypes.h"

#include <atomic>
#include <utility>

namespace vo
{
// *field = Delegate.Combine(*field, handler). Delegates of another type than
// the field's raise ArgumentException (through DelegateCombine).
void EventAdd(Vo2ZozDelegate** field, Vo2ZozDelegate* handler);
// *field = Delegate.Remove(*field, handler): the last occurrence of the
// handler's invocation list goes; a handler that is not there changes nothing.
void EventRemove(Vo2ZozDelegate** field, Vo2ZozDelegate* handler);
// The entries of d in invocation order (null for an empty list).
// The array is a new managed array of System.Delegate.
Vo2ZozArray* DelegateGetInvocationList(Vo2ZozDelegate* d);
} // namespace vo

// A delegate's Invoke from compiled code, typed by the delegate's signature
// Sig (parameters and result, as DelegateInvoke runs it): each entry of the
// invocation list in order, static methods without a receiver, instance
// methods on their target (virtual ones on the target's override), the
// result of the last. Calls the compiled functions directly: no argument
// array, no boxing, no allocation. Open instance delegates (no target) and
// delegates of a type that is not multicast take DelegateInvoke with the
// arguments' addresses. Raises NullReferenceException for a null delegate
// and what a callee raises.
//
//     vo::InvokeDelegate<void(int32_t)>(self->m_OnScore, points);
namespace vo
{
template <class Sig> struct TypedDelegateCall;
template <class R, class... A> struct TypedDelegateCall<R(A...)>
{
    // One entry of an invocation list. The common shapes first, with nothing
    // on the stack: a class virtual on a reference-type target (the
    // target's vtable entry, as a typed virtual call), a static method, then
    // a non-virtual method of a reference type on its target.
    __attribute__((always_inline)) static R Entry(Vo2ZozDelegate* entry, A... args)
    {
        const MethodInfo* method = entry->method;
        Vo2ZozObject* target = entry->target;
        if (target != nullptr && method->classVirtual) [[likely]]
        {
            ClassInfo* k = target->klass;
            if (static_cast<unsigned>(method->slot) < k->vtableCount && !k->valueType) [[likely]]
            {
                MethodPointer function = k->vtable[method->slot].methodPointer;
                if (function != nullptr) [[likely]]
                    return reinterpret_cast<R (*)(void*, A...)>(function)(target, args...);
            }
        }
        else if ((method->flags & kMethodStatic) != 0)
            return reinterpret_cast<R (*)(A...)>(entry->methodPtr)(args...);
        // A handler's usual shape: a plain instance method of a class.
        else if (target != nullptr && method->slot < 0 && !method->klass->valueType &&
                 method->methodPointer != nullptr) [[likely]]
            return reinterpret_cast<R (*)(void*, A...)>(method->methodPointer)(target, args...);
        return OtherEntry(entry, args...);
    }

    // The entry in every shape: value-type targets, vtable entries without
    // code, instance methods that are not class virtuals (interface methods,
    // non-virtual ones) and open delegates without a target.
    __attribute__((noinline)) static R OtherEntry(Vo2ZozDelegate* entry, A... args)
    {
        const MethodInfo* method = entry->method;
        Vo2ZozObject* target = entry->target;
        VirtualCallTarget call;
        if (target != nullptr && method->classVirtual && VirtualCallEntry(target, method->slot, &call))
            return reinterpret_cast<R (*)(void*, A...)>(call.function)(call.receiver, args...);
        if ((method->flags & kMethodStatic) != 0)
            return reinterpret_cast<R (*)(A...)>(entry->methodPtr)(args...);
        if (target == nullptr)
            return Reflective(entry, args...);
        call = method->slot < 0 ? VirtualCallTargetOf(target, method) : ResolveVirtualCall(target, method);
        return reinterpret_cast<R (*)(void*, A...)>(call.function)(call.receiver, args...);
    }

    // Through the invokers, for the shapes the direct path leaves out.
    __attribute__((noinline)) static R Reflective(Vo2ZozDelegate* d, A... args)
    {
        void* slots[sizeof...(A) + 1] = {ArgumentSlot(args)..., nullptr};
        Vo2ZozObject* result = DelegateInvoke(d, slots);
        if constexpr (std::is_void_v<R>)
            (void)result;
        else if constexpr (kIsManagedRef<R>)
            return static_cast<R>(result);
        else if constexpr (std::is_same_v<R, bool>)
            return *static_cast<const uint8_t*>(Unbox(NullCheck(result))) != 0;
        else
            return *static_cast<const R*>(Unbox(NullCheck(result)));
    }
    template <class T> static void* ArgumentSlot(T& arg)
    {
        if constexpr (std::is_pointer_v<T> && !kIsNativeInt<T>)
            return const_cast<void*>(static_cast<const void*>(arg));
        else
            return &arg;
    }

    template <class... Given> static R Invoke(Vo2ZozDelegate* d, Given&&... given)
    {
        return InvokeWith(d, static_cast<A>(given)...);
    }

    // Nothing but loads and tests before the call on the common path (one
    // target, a delegate class deriving from MulticastDelegate directly):
    // the rest goes to out-of-line functions, tail-called.
    static R InvokeWith(Vo2ZozDelegate* d, A... args)
    {
        NullCheck(d);
        if (d->klass->parent != s_Multicast.load(std::memory_order_relaxed)) [[unlikely]]
            return InvokeOfOtherParent(d, args...);
        return InvokeMulticast(static_cast<Vo2ZozMulticastDelegate*>(d), args...);
    }

    __attribute__((always_inline)) static R InvokeMulticast(Vo2ZozMulticastDelegate* d, A... args)
    {
        Vo2ZozArray* list = d->delegates;
        if (list != nullptr && list->maxLength != 0) [[unlikely]]
            return InvokeList(list, args...);
        return Entry(d, args...);
    }

    // MulticastDelegate, once known (null before the first invocation).
    static inline std::atomic<ClassInfo*> s_Multicast{nullptr};

    // A delegate class not made directly under MulticastDelegate (or the
    // first invocation): a multicast delegate all the same, or one of a
    // plain Delegate type (through the invokers).
    __attribute__((noinline)) static R InvokeOfOtherParent(Vo2ZozDelegate* d, A... args)
    {
        ClassInfo* multicast = corlib::MulticastDelegate();
        s_Multicast.store(multicast, std::memory_order_relaxed);
        if (d->klass->parent != multicast && !ClassIsSubclassOf(d->klass, multicast, false))
            return Reflective(d, args...);
        return InvokeMulticast(static_cast<Vo2ZozMulticastDelegate*>(d), args...);
    }

    // A combined delegate: each entry of its (non-empty) invocation list.
    __attribute__((noinline)) static R InvokeList(Vo2ZozArray* list, A... args)
    {
        // The invocation list is immutable and stays reachable through the
        // delegate.
        auto** items = reinterpret_cast<Vo2ZozDelegate**>(ArrayData(list));
        uintptr_t last = list->maxLength - 1;
        for (uintptr_t i = 0; i < last; ++i)
            Entry(items[i], args...);
        return Entry(items[last], args...);
    }
};

template <class Sig, class Self, class... Given> decltype(auto) InvokeDelegate(Self* d, Given&&... args)
{
    return TypedDelegateCall<Sig>::Invoke(static_cast<Vo2ZozDelegate*>(d), std::forward<Given>(args)...);
}
} // namespace vo
