// A delegate type in one line: the concise form of a managed delegate class.
//
//     VO_MANAGED_DELEGATE(ScoreChanged, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(int32_t, float));
//
// makes the struct ScoreChanged_o (a System.MulticastDelegate) and its class
// "ScoreChanged" (sealed) with the members the source language's compiler
// gives every delegate type, in its order: ".ctor(object, IntPtr)",
// "Invoke(args) -> R", "BeginInvoke(args, AsyncCallback, object) ->
// IAsyncResult" (VoAsyncResult.h: run at once on the calling thread) and
// "EndInvoke(IAsyncResult) -> R"; and registers it with its assembly, as
// VO_MANAGED_CLASS does. The signature is a C++ function type over the
// calling convention's types (VoInvoker.h). An optional sixth argument is a
// class hook (the declaring type of a nested delegate, attributes).
//
// From C++:
//
//     ScoreChanged_o* d = ScoreChanged_o::New(target, method);   // Delegate.CreateDelegate
//     d = ScoreChanged_o::Combine(d, other);                     // d + other
//     d = ScoreChanged_o::Remove(d, other);                      // d - other
//     d->Invoke(10, 0.5f);                                       // typed, no allocation
//     vo::Vo2ZozArray* list = d->GetInvocationList();
//
// Events over such a type are fields of it, changed with vo::EventAdd and
// vo::EventRemove (VoDelegate.h).
//
// A generic delegate definition whose code is shared by every closing:
//
//     VO_MANAGED_GENERIC_DELEGATE(DorodAction, 2, kCoreModuleAssembly, "DorodEngine.Events", vo::kClassPublic);
//
// makes the struct DorodAction2_o and the generic definition "DorodAction`2"
// (sealed) with ".ctor(object, IntPtr)" and "Invoke(T1, T2)" returning void,
// each parameter an object slot in the shared code, and registers it. Its
// closings (vo::GenericClassGet) share both rows. Compiled code invokes a
// closing with the arguments as the invokers lay them out, a reference as
// it is and a value by its address: d->InvokeWithSlots(slots), one slot a
// parameter.
#pragma once

#include "Platform/ScriptingRuntime/VoAsyncResult.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"

#include <type_traits>
#include <utility>

namespace vo
{
template <class Self, class Sig> struct DelegateMembers;
template <class Self, class R, class... A> struct DelegateMembers<Self, R(A...)>
{
    static void Construct(Self* self, Vo2ZozObject* target, void* method)
    {
        const auto* m = static_cast<const MethodInfo*>(method);
        NullCheck(self)->target = target;
        self->method = m;
        self->methodPtr = m != nullptr ? m->methodPointer : nullptr;
    }

    static R Invoke(Self* self, A... args) { return InvokeDelegate<R(A...)>(self, args...); }

    template <class T> static Vo2ZozObject* Boxed(T& arg)
    {
        if constexpr (kIsManagedRef<T>)
            return const_cast<Vo2ZozObject*>(static_cast<const Vo2ZozObject*>(arg));
        else if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte = arg ? 1 : 0;
            return Box(corlib::Boolean(), &byte);
        }
        else if constexpr (std::is_pointer_v<T> && !kIsNativeInt<T>)
        {
            // A by-reference (ref or out) value: the asynchronous call gets
            // a boxed copy of what it points to (the call's own answer to an
            // out parameter stays in the call's record).
            using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
            return arg != nullptr ? Box(ClassOf<Pointee>(), const_cast<Pointee*>(arg)) : nullptr;
        }
        else
            return Box(ClassOf<T>(), &arg);
    }

    static IAsyncResult_o* BeginInvoke(Self* self, A... args, AsyncCallback_o* callback, Vo2ZozObject* state)
    {
        Vo2ZozObject* boxed[sizeof...(A) + 1] = {Boxed(args)..., nullptr};
        AsyncResult_o* result =
            DelegateBeginInvoke(NullCheck(self), boxed, static_cast<int>(sizeof...(A)), callback, state);
        return reinterpret_cast<IAsyncResult_o*>(result);
    }

    static R EndInvoke(Self* self, IAsyncResult_o* result)
    {
        Vo2ZozObject* value = DelegateEndInvoke(NullCheck(self), reinterpret_cast<AsyncResult_o*>(result));
        if constexpr (std::is_void_v<R>)
            (void)value;
        else if constexpr (kIsManagedRef<R>)
            return static_cast<R>(value);
        else if constexpr (std::is_same_v<R, bool>)
            return *static_cast<const uint8_t*>(Unbox(NullCheck(value))) != 0;
        else
            return *static_cast<const R*>(Unbox(NullCheck(value)));
    }
};

// The rows of a generic delegate definition of Arity parameters: each
// parameter a slot of the shared code.
template <class Self, class Indices> struct SharedDelegateMembers;
template <class Self, size_t... I> struct SharedDelegateMembers<Self, std::index_sequence<I...>>
{
    template <size_t> using Slot = Vo2ZozObject*;
    static void Invoke(Self* self, Slot<I>... args)
    {
        void* slots[] = {static_cast<void*>(args)...};
        DelegateInvoke(NullCheck(self), slots);
    }
};
} // namespace vo

#define VO_MANAGED_DELEGATE(Name, Assembly, Namespace, ClassFlags, Signature, ...)                              \
    struct Name##_o : vo::Vo2ZozMulticastDelegate                                                               \
    {                                                                                                           \
        using vo_Signature = Signature;                                                                         \
        using vo_Members = vo::DelegateMembers<Name##_o, Signature>;                                            \
        template <class... G> decltype(auto) Invoke(G&&... args)                                                \
        {                                                                                                       \
            return vo::InvokeDelegate<Signature>(this, std::forward<G>(args)...);                               \
        }                                                                                                       \
        /* A delegate of method (an instance method with its target, or a static one with none). */            \
        static Name##_o* New(vo::Vo2ZozObject* target, const vo::MethodInfo* method)                            \
        {                                                                                                       \
            return static_cast<Name##_o*>(vo::DelegateCreate(vo_Class(), target, method));                      \
        }                                                                                                       \
        static Name##_o* Combine(Name##_o* a, Name##_o* b)                                                      \
        {                                                                                                       \
            return static_cast<Name##_o*>(vo::DelegateCombine(a, b));                                           \
        }                                                                                                       \
        static Name##_o* Remove(Name##_o* a, Name##_o* b)                                                       \
        {                                                                                                       \
            return static_cast<Name##_o*>(vo::DelegateRemove(a, b));                                            \
        }                                                                                                       \
        vo::Vo2ZozArray* GetInvocationList() { return vo::DelegateGetInvocationList(this); }                    \
        static void vo_Hook([[maybe_unused]] vo::ClassInfo* klass) { __VA_OPT__(__VA_ARGS__(klass);) }          \
        VO_TYPE_ACCESSORS_(Assembly)                                                                            \
        template <int = 0> static vo::ClassInfo* vo_Build()                                                     \
        {                                                                                                       \
            VO_CLASS_PROLOGUE_(Name##_o, vo::NoStatics, vo_ClassStorage)                                        \
            static const vo::FieldDesc s_Fields[] = {vo::FieldDesc{}};                                          \
            static const vo::MethodDesc s_Methods[] = {                                                         \
                vo::MakeMethod<&vo_Members::Construct, vo::kMethodPublic | vo::kMethodSpecialName>(".ctor"),    \
                vo::MakeMethod<&vo_Members::Invoke, vo::kMethodPublic | vo::kMethodVirtual>("Invoke"),          \
                vo::MakeMethod<&vo_Members::BeginInvoke, vo::kMethodPublic | vo::kMethodVirtual>("BeginInvoke"), \
                vo::MakeMethod<&vo_Members::EndInvoke, vo::kMethodPublic | vo::kMethodVirtual>("EndInvoke"),    \
                vo::MethodDesc{}};                                                                              \
            const vo::MethodDesc* const vo_Methods = s_Methods;                                                 \
            constexpr uint16_t vo_MethodCount = 4;                                                              \
            VO_CLASS_EPILOGUE_(Assembly, Namespace, #Name, vo::corlib::MulticastDelegateBase,                   \
                               (ClassFlags) | vo::kClassSealed, &vo_Hook, vo_ClassStorage)                      \
        }                                                                                                       \
    }

#define VO_MANAGED_GENERIC_DELEGATE(Name, Arity, Assembly, Namespace, ClassFlags)                               \
    struct Name##Arity##_o : vo::Vo2ZozMulticastDelegate                                                        \
    {                                                                                                           \
        using vo_Members = vo::SharedDelegateMembers<Name##Arity##_o, std::make_index_sequence<Arity>>;         \
        /* Runs the chain with one argument slot a parameter (see the top of this file). */                   \
        void InvokeWithSlots(void** slots) { vo::DelegateInvoke(this, slots); }                                 \
        static void vo_Hook(vo::ClassInfo* klass) { klass->isGenericDefinition = true; }                        \
        VO_TYPE_ACCESSORS_(Assembly)                                                                            \
        template <int = 0> static vo::ClassInfo* vo_Build()                                                     \
        {                                                                                                       \
            VO_CLASS_PROLOGUE_(Name##Arity##_o, vo::NoStatics, vo_ClassStorage)                                 \
            static const vo::FieldDesc s_Fields[] = {vo::FieldDesc{}};                                          \
            static const vo::MethodDesc s_Methods[] = {                                                         \
                vo::MakeMethod<&vo::DelegateMembers<Name##Arity##_o, void()>::Construct,                        \
                               vo::kMethodPublic | vo::kMethodSpecialName>(".ctor"),                            \
                vo::MakeMethod<&vo_Members::Invoke, vo::kMethodPublic | vo::kMethodVirtual>("Invoke"),          \
                vo::MethodDesc{}};                                                                              \
            const vo::MethodDesc* const vo_Methods = s_Methods;                                                 \
            constexpr uint16_t vo_MethodCount = 2;                                                              \
            VO_CLASS_EPILOGUE_(Assembly, Namespace, #Name "`" #Arity, vo::corlib::MulticastDelegateBase,        \
                               (ClassFlags) | vo::kClassSealed, &vo_Hook, vo_ClassStorage)                      \
        }                                                                                                       \
    }
