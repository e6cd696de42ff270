// Reflection by name: method objects, method lookup by exact parameter
// classes, assembly-qualified type names and their lookup, and closed
// generic classes of shared (reference-type) code.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"

#include <string>

namespace vo
{
// System.Reflection.MethodInfo: one object per method, never collected.
struct Vo2ZozReflectionMethod : Vo2ZozObject
{
    const MethodInfo* method;
};
ClassInfo* ReflectionMethodClass();
// The method object of method (made on first request); null for null.
Vo2ZozReflectionMethod* MethodGetObject(const MethodInfo* method);
// The method of a method object; null for null.
template <> struct ClassOfTraits<Vo2ZozReflectionMethod>
{
    static ClassInfo* Get() { return ReflectionMethodClass(); }
};
inline const MethodInfo* MethodFromObject(const Vo2ZozReflectionMethod* object)
{
    return object != nullptr ? object->method : nullptr;
}

// An instance method (public or not) that klass itself declares, named name,
// whose by-value parameters take the classes of types in order: the one
// with exactly those classes, else the first whose reference-type
// parameters accept them (a base class, an interface, System.Object).
// Static methods and the methods of the bases are not searched.
const MethodInfo* ClassGetDeclaredInstanceMethod(ClassInfo* klass, const char* name, ClassInfo* const* types,
                                                 int count);
// Boolean, Char, the integer classes, Single, Double, IntPtr (the runtime's
// primitive types).
bool ClassIsPrimitive(const ClassInfo* klass);

// The assembly's name of a class: its image's file name without ".dll".
std::string ClassGetAssemblyName(const ClassInfo* klass);
// "Namespace.Name, Assembly, Version=0.0.0.0, Culture=neutral,
// PublicKeyToken=null" (a nested class joins with "+").
std::string ClassGetAssemblyQualifiedName(const ClassInfo* klass);
// The type lookup by name that raises nothing: "Namespace.Name" is searched
// in the class library, "Namespace.Name, Assembly[, ...]" in that assembly
// (an assembly that is missing or does not declare the class forwards to
// "<Assembly>.CoreModule" when that exists); null when the name is malformed
// or names nothing.
ClassInfo* ClassFromTypeName(const char* name);

// The closed class of a generic definition over one argument
// (GenericClassGetWithArguments of VoGenericClasses.h): it shares the
// definition's layout, code and vtable, made once per argument, with a parent
// chain of closed classes. Only for definitions whose code serves every
// argument (references as they are, values boxed in reference fields); null
// when definition is not a generic definition.
ClassInfo* GenericClassGet(ClassInfo* definition, ClassInfo* argument);
} // namespace vo
