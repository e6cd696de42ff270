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

// method: a virtual method of a class (its slot) or a method of an
// interface (its slot in the interface's run). The receiver's static type
// inherits the method's class (or implements its interface), as compiled
// code guarantees.
inline VirtualCallTarget ResolveVirtualCall(Vo2ZozObject* self, const MethodInfo* method)
{
    VirtualCallTarget target;
    if (self != nullptr)
    {
        ClassInfo* declaring = method->klass;
        if (method->classVirtual || (declaring->flags & kClassInterface) == 0)
        {
            if (VirtualCallEntry(self, method->slot, &target))
                return target;
        }
        else
        {
            ClassInfo* k = self->klass;
            for (uint16_t i = 0; i < k->interfaceOffsetCount; ++i)
                if (k->interfaceOffsets[i].interfaceClass == declaring)
                {
                    if (VirtualCallEntry(self, k->interfaceOffsets[i].offset + method->slot, &target))
                        return target;
                    break;
                }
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
