// Closed generic classes. A generic definition is an ordinary compiled class
// marked as a definition (isGenericDefinition, its name ending in "`N"); its
// code serves every argument (references as they are, values boxed in
// reference fields). Its signatures name its type parameters as
// vo::TypeParam<N>* (VoInvoker.h), and it names the generic interfaces it
// implements closed over them (class Box<T> : IHandle<T> lists
// IHandle`1<TypeParam<0>>).
//
// Each closing of a definition over a list of argument classes is a class
// record of its own, made once: it shares the definition's layout, fields and
// code, carries the arguments, and has a parent chain, interfaces and method
// records of its own, whose types name the arguments in place of the type
// parameters; its vtable and interface map are built from those, so that
// type tests ("is", casts, array covariance) and dispatch through a closed
// interface see the closed classes:
//
//     CachedInvokableCall`1<Int32> -> InvokableCall`1<Int32> -> BaseInvokableCall
//     Both : IHandle<Int32>, IHandle<String>: each interface's slot holds its own overload
//
// The parent of a closed class is the definition's parent closed over the
// same arguments when that parent is itself a definition taking as many
// arguments (class Derived<T> : Base<T>), the parent with the arguments put
// in where it names type parameters, or the parent as it stands (class
// Derived<T> : Base, or Base<int>).
//
// Shared code takes a type-parameter argument as a reference: where a closing
// over a value type puts a value in such a place (Box<Int32>.Handle(Int32)),
// there is no compiled code for it, and calling it raises
// ExecutionEngineException, as a call of any method without code does.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace vo
{
struct MethodDesc;

// The closed class of definition over arguments (count of them); null when
// definition is not a generic definition, an argument is null, or count
// disagrees with the "`N" of the definition's name. Any thread.
ClassInfo* GenericClassGetWithArguments(ClassInfo* definition, ClassInfo* const* arguments, uint8_t count);
// The number of type parameters a definition's name declares ("List`1": 1);
// 0 for a name without one.
uint8_t GenericDefinitionParameterCount(const ClassInfo* definition);
// Code of its own for methods of one closing where the shared code cannot
// serve it (a value argument where the definition's signature names a bare
// type parameter: there the closed method has no code), as a compiler emits
// code for each closing over a value type. Each row (MakeMethod of the
// closing's function, over the values themselves, VoInvoker.h) gives its
// code and invoker to the closed method of the row's name and types; the
// closing's vtable and interface runs follow. False, changing nothing for
// that row, when no closed method has that name and those types, or it has
// other code already, or the closing shares the definition's records (one
// made while the definition was being built). Any thread; called before
// objects of the closing exist and before a class derives from it.
bool GenericClassSetOwnCode(ClassInfo* closed, const MethodDesc* rows, uint16_t count);
// klass or the nearest of its bases that is a closing of definition; null
// when there is none.
ClassInfo* ClassFindGenericInstanceOf(ClassInfo* klass, const ClassInfo* definition);
// Whether klass is (or derives from) a class whose methods method belongs
// to: the method's own class, or a closing of it when the method is one of a
// definition's (shared code).
bool ClassInheritsMethodsOf(const ClassInfo* klass, const ClassInfo* methodClass);
// The instance of a generic method (one whose signature names a
// MethodTypeParam) over arguments (count of them, at least one): a method
// record of its own, made once, with the arguments put into its types; its code and slot
// are the generic method's, and a virtual call of it reaches the same
// instance of the override. Null when method is not a generic method or an
// argument is null. Any thread.
const MethodInfo* MethodGetGenericInstance(const MethodInfo* method, ClassInfo* const* arguments, uint8_t count);
} // namespace vo
