// Closed generic classes. A generic definition is an ordinary compiled class
// marked as a definition (isGenericDefinition, its name ending in "`N"); its
// code serves every argument (references as they are, values boxed in
// reference fields). Each closing of it over a list of argument classes is a
// class record of its own, made once: it shares the definition's layout,
// methods, vtable and interfaces, carries the arguments, and has a parent
// chain of its own, so that type tests ("is", casts, array covariance) see
// the closed classes:
//
//     CachedInvokableCall`1<Int32> -> InvokableCall`1<Int32> -> BaseInvokableCall
//
// The parent of a closed class is the definition's parent closed over the
// same arguments when that parent is itself a definition taking as many
// arguments (class Derived<T> : Base<T>); otherwise the definition's parent
// as it stands (class Derived<T> : Base, or Base<int>).
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace vo
{
// The closed class of definition over arguments (count of them); null when
// definition is not a generic definition, an argument is null, or count
// disagrees with the "`N" of the definition's name. Any thread.
ClassInfo* GenericClassGetWithArguments(ClassInfo* definition, ClassInfo* const* arguments, uint8_t count);
// The number of type parameters a definition's name declares ("List`1": 1);
// 0 for a name without one.
uint8_t GenericDefinitionParameterCount(const ClassInfo* definition);
// klass or the nearest of its bases that is a closing of definition; null
// when there is none.
ClassInfo* ClassFindGenericInstanceOf(ClassInfo* klass, const ClassInfo* definition);
// Whether klass is (or derives from) a class whose methods method belongs
// to: the method's own class, or a closing of it when the method is one of a
// definition's (shared code).
bool ClassInheritsMethodsOf(const ClassInfo* klass, const ClassInfo* methodClass);
} // namespace vo
