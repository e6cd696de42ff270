// Typed calls of managed methods from compiled code, and method lookup by
// signature.
//
// A virtual or interface call dispatches through the receiver's vtable or
// interface map and calls the compiled function directly, with the method's
// own C++ signature: no argument array, no boxing of results, no allocation.
// RuntimeInvoke stays the reflective path (the scripting bridge's).
//
//     // Once: the declared method (a base class's virtual, or an interface's).
//     static const vo::MethodInfo* s_Take = vo::FindMethod<int32_t(int32_t)>(ITakeInt_o::vo_Class(), "Take");
//     // Each call: the receiver's implementation of it.
//     int32_t r = vo::CallVirtual<int32_t(int32_t)>(object, s_Take, 42);
//
// The signature names the parameters after the receiver and the result, as
// the compiled functions take them (see VoInvoker.h). A boxed value type's
// own methods receive its data address, as through the invokers.
#pragma once

#include "Platform/ScriptingRuntime/VoInvoker.h"

#include <atomic>
#include <cstdint>
#include <utility>

namespace vo
{
// The method of that name whose parameters (and result, unless returnType is
// null) have exactly these types, in the class and then its bases; null for
// none.
const MethodInfo* ClassGetMethodWithTypes(ClassInfo* klass, const char* name, const TypeInfo* const* parameterTypes,
                                          int parameterCount, const TypeInfo* returnType);

// The receiver's implementation of a virtual or interface method, for the
// cases the inline paths below leave out (a slot past the class's vtable, an
// empty interface slot, a class that does not implement the interface):
// what GetVirtualMethod answers; raises NullReferenceException for a null
// receiver and ExecutionEngineException when that method has no code.
const MethodInfo* ResolveVirtualCallSlow(Vo2ZozObject* self, const MethodInfo* method);

// A resolved call: the function and the receiver it takes (a value type's
// own methods take the value's data address, inherited ones the object).
struct VirtualCallTarget
{
    MethodPointer function;
    void* receiver;
};

inline VirtualCallTarget VirtualCallTargetOf(Vo2ZozObject* self, const MethodInfo* impl)
{
    return {impl->methodPointer, impl->klass->valueType ? Unbox(self) : static_cast<void*>(self)};
}

// The entry of the receiver's vtable in slot, when it has code.
inline bool VirtualCallEntry(Vo2ZozObject* self, int slot, VirtualCallTarget* target)
{
    ClassInfo* k = self->klass;
    if (static_cast<unsigned>(slot) >= k->vtableCount)
        return false;
    const VirtualInvokeData& entry = k->vtable[slot];
    if (entry.methodPointer == nullptr)
        return false;
    // Only a value type's own methods take its data.
    target->function = entry.methodPointer;
    target->receiver = k->valueType && entry.method->klass->valueType ? Unbox(self) : static_cast<void*>(self);
    return true;
}

// An interface method's dispatch cache (MethodInfo::dispatchCache) holds the
// last two receiver classes whose interface runs gave the call a vtable
// entry with code, and those entries' slots, a word for each: the class's
// address in bits 3..47 (its low three bits, zero by alignment, count the
// times the word was replaced), the slot in bits 48..63. A hit indexes the
// receiver's vtable without searching its interface map: classes' tables do
// not change once they have objects, and a slot is the same for every
// thread, so a relaxed load of one word is enough. Value types (whose own
// methods take the unboxed data) and class addresses outside 48 bits are not
// cached. After seven replacements a word stays as it is: a call whose
// receivers keep changing searches without writing to the method each time.
namespace internal
{
constexpr bool kDispatchCacheUsable = sizeof(uintptr_t) == 8;
constexpr int kDispatchSlotShift = 48;
constexpr uintptr_t kDispatchReplacementBits = 7;
constexpr uintptr_t kDispatchClassMask =
    ((static_cast<uintptr_t>(1) << (kDispatchCacheUsable ? kDispatchSlotShift : 0)) - 1) & ~kDispatchReplacementBits;

inline uintptr_t LoadDispatchCache(const MethodInfo* method, int way)
{
    return std::atomic_ref<uintptr_t>(method->dispatchCache.words[way]).load(std::memory_order_relaxed);
}
} // namespace internal

// The receiver's implementation of a method that is not a class virtual, for
// a receiver whose class is not in the method's dispatch cache: an interface
// method through the class's interface map (noting the slot found in the
// cache), else as ResolveVirtualCallSlow.
VirtualCallTarget ResolveUncachedCall(Vo2ZozObject* self, const MethodInfo* method);

// method: a virtual method of a class (its slot) or a method of an
// interface (its slot in the interface's run). The receiver's static type
// inherits the method's class (or implements its interface), as compiled
// code guarantees.
inline VirtualCallTarget ResolveVirtualCall(Vo2ZozObject* self, const MethodInfo* method)
{
    VirtualCallTarget target;
    if (self != nullptr)
    {
        if (method->classVirtual)
        {
            if (VirtualCallEntry(self, method->slot, &target))
                return target;
        }
        else
        {
            // Only interface methods are ever cached.
            ClassInfo* k = self->klass;
            uintptr_t cached = internal::LoadDispatchCache(method, 0);
            if ((cached & internal::kDispatchClassMask) != reinterpret_cast<uintptr_t>(k)) [[unlikely]]
            {
                cached = internal::LoadDispatchCache(method, 1);
                if ((cached & internal::kDispatchClassMask) != reinterpret_cast<uintptr_t>(k)) [[unlikely]]
                    return ResolveUncachedCall(self, method);
            }
            return {k->vtable[cached >> internal::kDispatchSlotShift].methodPointer, self};
        }
    }
    return VirtualCallTargetOf(self, ResolveVirtualCallSlow(self, method));
}

template <class Sig> struct TypedCall;
template <class R, class... A> struct TypedCall<R(A...)>
{
    using Function = R (*)(void*, A...);

    static const MethodInfo* Find(ClassInfo* klass, const char* name)
    {
        const TypeInfo* types[sizeof...(A) + 1] = {TypeOf<A>()..., nullptr};
        return ClassGetMethodWithTypes(klass, name, types, static_cast<int>(sizeof...(A)), TypeOf<R>());
    }

    template <class... Given> static R Call(Vo2ZozObject* self, const MethodInfo* method, Given&&... args)
    {
        VirtualCallTarget target = ResolveVirtualCall(self, method);
        return reinterpret_cast<Function>(target.function)(target.receiver, std::forward<Given>(args)...);
    }
};

// The method of that name with the signature Sig (parameters after the
// receiver, and the result), in the class and its bases.
template <class Sig> const MethodInfo* FindMethod(ClassInfo* klass, const char* name)
{
    return TypedCall<Sig>::Find(klass, name);
}

// Calls the receiver's override of a class's virtual method, or its
// implementation of an interface method, typed by Sig.
template <class Sig, class Self, class... Given>
decltype(auto) CallVirtual(Self* self, const MethodInfo* method, Given&&... args)
{
    return TypedCall<Sig>::Call(static_cast<Vo2ZozObject*>(self), method, std::forward<Given>(args)...);
}

// The same for an interface method named by its interface and its index in
// the interface's method list.
template <class Sig, class Self, class... Given>
decltype(auto) CallInterface(Self* self, ClassInfo* interfaceClass, int index, Given&&... args)
{
    return TypedCall<Sig>::Call(static_cast<Vo2ZozObject*>(self), &interfaceClass->methods[index],
                                std::forward<Given>(args)...);
}
} // namespace vo
