// System.Comparison`1, the delegate type of List`1.Sort: compiled code makes
// one over a static method or an instance method with its target, and calls
// it typed, with the items as the compared method takes them (references as
// they are, values by value):
//
//     static int32_t ByDepth(Graphic_o* a, Graphic_o* b) { ... }
//     vo::Comparison<Graphic_o*>* byDepth = vo::Comparison<Graphic_o*>::New(nullptr, byDepthMethod);
//     int32_t order = byDepth->Invoke(a, b);
//     list->Sort(byDepth);
//
// The class is the closing of the generic definition "Comparison`1" over the
// item's class (vo::GenericClassGet); the definition's Invoke row serves
// reflective callers with object slots.
#pragma once

#include "Platform/ScriptingRuntime/VoDelegate.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

namespace vo
{
// The generic definition System.Comparison`1.
ClassInfo* ComparisonGenericDefinition();

template <class T> struct Comparison : Vo2ZozMulticastDelegate
{
    // x before y: negative; equal: 0; after: positive. Raises what the
    // method raises; NullReferenceException for a null delegate.
    int32_t Invoke(T x, T y) { return InvokeDelegate<int32_t(T, T)>(this, x, y); }
    static Comparison* New(Vo2ZozObject* target, const MethodInfo* method)
    {
        return static_cast<Comparison*>(DelegateCreate(ClassOf<Comparison*>(), target, method));
    }
};
template <class T> struct ClassOfTraits<Comparison<T>>
{
    static ClassInfo* Get() { return GenericClassGet(ComparisonGenericDefinition(), ClassOf<T>()); }
};
} // namespace vo
