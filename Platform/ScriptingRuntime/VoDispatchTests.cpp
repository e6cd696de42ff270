// Virtual and interface dispatch by full signature: overloads side by side,
// overrides of one overload, explicit interface implementations, inherited
// and re-implemented interfaces, closed generic interfaces and generic
// virtual methods; and the typed calls through the same tables.
#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
using vo::Vo2ZozObject;
using vo::Vo2ZozString;

// There is no new-slot flag here, so a row with these flags takes over a base slot of the same
// name and full signature when there is one. Derived.Foo(int) relies on that. Hider.Foo(int) adds
// kMethodNewSlot to avoid it.
constexpr uint16_t kPublicVirtual = vo::kMethodPublic | vo::kMethodVirtual;
constexpr uint16_t kAbstract = vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodAbstract;
constexpr uint32_t kInterface = vo::kClassPublic | vo::kClassInterface | vo::kClassAbstract;

// Each body answers its own number, so that a call shows which one it reached.
int32_t DispatchStubInt(Vo2ZozObject*, int32_t)
{
    // The interface stubs answer negative numbers that no test expects, so a call that ended in a
    // stub instead of an implementation would fail its comparison.
    return -1;
}
int32_t DispatchStubString(Vo2ZozObject*, Vo2ZozString*)
{
    return -2;
}

// This interface and ITakeString both declare one method named Take with one parameter. Only the
// parameter type tells them apart, so a lookup by name and argument count could mix them up.
struct ITakeInt_o : Vo2ZozObject
{
    VO_CLASS();
};
// A row gives the managed name, the C++ function and the flags. The parameter and result types are
// written nowhere else, so changing the function's C++ signature changes which slots the row can
// match.
#define ITAKEINT_METHODS(METHOD) METHOD(Take, DispatchStubInt, kAbstract)
VO_DEFINE_CLASS(ITakeInt_o, vo::NoStatics, "Dispatch.dll", "Probe", "ITakeInt", vo::NoParent, kInterface, VO_NO_FIELDS,
                ITAKEINT_METHODS, nullptr)

struct ITakeString_o : Vo2ZozObject
{
    VO_CLASS();
};
#define ITAKESTRING_METHODS(METHOD) METHOD(Take, DispatchStubString, kAbstract)
VO_DEFINE_CLASS(ITakeString_o, vo::NoStatics, "Dispatch.dll", "Probe", "ITakeString", vo::NoParent, kInterface,
                VO_NO_FIELDS, ITAKESTRING_METHODS, nullptr)

// class Taker : ITakeInt, ITakeString { public int Take(int); public int Take(string); }
struct Taker_o : Vo2ZozObject
{
    VO_CLASS();
};
int32_t Taker_TakeInt(Taker_o*, int32_t)
{
    return 10;
}
int32_t Taker_TakeString(Taker_o*, Vo2ZozString*)
{
    return 11;
}
// The hook names the interfaces of Taker. The array is static, so the pointer handed over stays
// valid after the hook returns, and its count must match the number of entries.
void Taker_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[] = {ITakeInt_o::vo_Class(), ITakeString_o::vo_Class()};
    vo::SetClassInterfaces(k, s_Interfaces, 2);
}
// Both rows carry the managed name Take, and only the C++ functions differ. Virtual together with
// final marks a method that fills an interface slot and cannot be overridden further.
#define TAKER_METHODS(METHOD)                                   \
    METHOD(Take, Taker_TakeInt, kPublicVirtual | vo::kMethodFinal) \
    METHOD(Take, Taker_TakeString, kPublicVirtual | vo::kMethodFinal)
VO_DEFINE_CLASS(Taker_o, vo::NoStatics, "Dispatch.dll", "Probe", "Taker", vo::ObjectParent, vo::kClassPublic,
                VO_NO_FIELDS, TAKER_METHODS, &Taker_Hook)

// class Base { public virtual int Foo(int); public virtual int Foo(string); }
// class Derived : Base { public override int Foo(int); }
struct Base_o : Vo2ZozObject
{
    VO_CLASS();
};
int32_t Base_FooInt(Base_o*, int32_t)
{
    return 20;
}
int32_t Base_FooString(Base_o*, Vo2ZozString*)
{
    return 21;
}
// Two virtual rows of one name need two slots. The tests find them with FooInt and FooString and
// expect 20 and 21 on a plain Base.
#define BASE_METHODS(METHOD)                      \
    METHOD(Foo, Base_FooInt, kPublicVirtual)      \
    METHOD(Foo, Base_FooString, kPublicVirtual)
VO_DEFINE_CLASS(Base_o, vo::NoStatics, "Dispatch.dll", "Probe", "Base", vo::ObjectParent, vo::kClassPublic,
                VO_NO_FIELDS, BASE_METHODS, nullptr)

struct Derived_o : Base_o
{
    VO_CLASS();
};
int32_t Derived_FooInt(Derived_o*, int32_t)
{
    return 30;
}
// Only Foo(int) has a row. It replaces Base's entry in that slot, while Foo(string) is inherited,
// so a Derived answers 30 for an int and still 21 for a string.
#define DERIVED_METHODS(METHOD) METHOD(Foo, Derived_FooInt, kPublicVirtual)
VO_DEFINE_CLASS(Derived_o, vo::NoStatics, "Dispatch.dll", "Probe", "Derived", Base_o, vo::kClassPublic, VO_NO_FIELDS,
                DERIVED_METHODS, nullptr)

// class Hider : Base { public new virtual int Foo(int); public virtual float Foo(string) (a new slot: another result) }
struct Hider_o : Base_o
{
    VO_CLASS();
};
int32_t Hider_FooInt(Hider_o*, int32_t)
{
    return 40;
}
// The float result is the point of this body: name and parameter equal those of Base.Foo(string),
// and only the result type keeps it from being an override.
float Hider_FooString(Hider_o*, Vo2ZozString*)
{
    return 41.0f;
}
// The two rows miss Base's slots for different reasons: the first asks for a new slot, the second
// has another result type. Calls declared on Base therefore still reach 20 and 21 on a Hider,
// never 40 or 41.
#define HIDER_METHODS(METHOD)                                       \
    METHOD(Foo, Hider_FooInt, kPublicVirtual | vo::kMethodNewSlot)  \
    METHOD(Foo, Hider_FooString, kPublicVirtual)
VO_DEFINE_CLASS(Hider_o, vo::NoStatics, "Dispatch.dll", "Probe", "Hider", Base_o, vo::kClassPublic, VO_NO_FIELDS,
                HIDER_METHODS, nullptr)

// class Explicit : ITakeInt, ITakeString
// { int ITakeInt.Take(int); public int Take(int); public int Take(string); }
struct Explicit_o : Vo2ZozObject
{
    VO_CLASS();
};
// This body answers for ITakeInt.Take, and the public overload below answers 51. The two numbers
// show whether an interface call followed the explicit mapping or just matched name and signature.
int32_t Explicit_ITakeIntTake(Explicit_o*, int32_t)
{
    return 50;
}
int32_t Explicit_TakeInt(Explicit_o*, int32_t)
{
    return 51;
}
int32_t Explicit_TakeString(Explicit_o*, Vo2ZozString*)
{
    return 52;
}
void Explicit_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[] = {ITakeInt_o::vo_Class(), ITakeString_o::vo_Class()};
    vo::SetClassInterfaces(k, s_Interfaces, 2);
    // An entry holds the interface's class accessor, the method name inside that interface and the
    // name of the implementing row in this class. The last string must equal the row name in
    // EXPLICIT_METHODS. Take(string) has no entry, so it is matched by name and signature.
    static const vo::MethodImplDesc s_Impls[] = {{&ITakeInt_o::vo_Class, "Take", "Probe.ITakeInt.Take"}};
    vo::SetMethodImpls(k, s_Impls, 1);
}
// The mapping in the hook, not the missing virtual flag, keeps Explicit_TakeInt out of the
// interface slot: the non-virtual rows of Both and IntReImpl do fill theirs. Removing the mapping
// would leave two candidates for ITakeInt.Take, 50 under a dotted name and 51 under the plain one.
#define EXPLICIT_METHODS(METHOD)                                                                               \
    METHOD(Probe.ITakeInt.Take, Explicit_ITakeIntTake,                                                         \
           vo::kMethodPrivate | vo::kMethodVirtual | vo::kMethodFinal | vo::kMethodNewSlot)                    \
    METHOD(Take, Explicit_TakeInt, vo::kMethodPublic)                                                          \
    METHOD(Take, Explicit_TakeString, kPublicVirtual | vo::kMethodFinal | vo::kMethodNewSlot)
VO_DEFINE_CLASS(Explicit_o, vo::NoStatics, "Dispatch.dll", "Probe", "Explicit", vo::ObjectParent, vo::kClassPublic,
                VO_NO_FIELDS, EXPLICIT_METHODS, &Explicit_Hook)

// class IntImpl : ITakeInt { public virtual int Take(int); }
// class IntImplChild : IntImpl { public override int Take(int); }
// class IntReImpl : IntImpl, ITakeInt { public new int Take(int); }
// class StringSub : StringBase, ITakeString {}   (StringBase: a non-virtual public Take(string))
struct IntImpl_o : Vo2ZozObject
{
    VO_CLASS();
};
int32_t IntImpl_Take(IntImpl_o*, int32_t)
{
    return 60;
}
// IntReImpl_o is defined with this same hook, so a change to the list here alters both classes.
// IntImplChild_o has no hook and gets ITakeInt by inheritance alone.
void IntImpl_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[] = {ITakeInt_o::vo_Class()};
    vo::SetClassInterfaces(k, s_Interfaces, 1);
}
#define INTIMPL_METHODS(METHOD) METHOD(Take, IntImpl_Take, kPublicVirtual | vo::kMethodNewSlot)
VO_DEFINE_CLASS(IntImpl_o, vo::NoStatics, "Dispatch.dll", "Probe", "IntImpl", vo::ObjectParent, vo::kClassPublic,
                VO_NO_FIELDS, INTIMPL_METHODS, &IntImpl_Hook)

struct IntImplChild_o : IntImpl_o
{
    VO_CLASS();
};
int32_t IntImplChild_Take(IntImplChild_o*, int32_t)
{
    return 61;
}
// The row overrides IntImpl.Take through the class's vtable and names no interface. An ITakeInt
// call must still end at 61, so the inherited interface has to follow the overridden slot.
#define INTIMPLCHILD_METHODS(METHOD) METHOD(Take, IntImplChild_Take, kPublicVirtual)
VO_DEFINE_CLASS(IntImplChild_o, vo::NoStatics, "Dispatch.dll", "Probe", "IntImplChild", IntImpl_o, vo::kClassPublic,
                VO_NO_FIELDS, INTIMPLCHILD_METHODS, nullptr)

struct IntReImpl_o : IntImpl_o
{
    VO_CLASS();
};
int32_t IntReImpl_Take(IntReImpl_o*, int32_t)
{
    return 62;
}
// This method is not virtual, so it does not override IntImpl.Take. It answers interface calls
// with 62 only because the class lists ITakeInt again, which makes the runtime look for an
// implementation anew, starting from this class.
#define INTREIMPL_METHODS(METHOD) METHOD(Take, IntReImpl_Take, vo::kMethodPublic)
VO_DEFINE_CLASS(IntReImpl_o, vo::NoStatics, "Dispatch.dll", "Probe", "IntReImpl", IntImpl_o, vo::kClassPublic,
                VO_NO_FIELDS, INTREIMPL_METHODS, &IntImpl_Hook)

struct StringBase_o : Vo2ZozObject
{
    VO_CLASS();
};
int32_t StringBase_Take(StringBase_o*, Vo2ZozString*)
{
    return 70;
}
// StringBase neither implements an interface nor declares this method virtual. That makes it a
// plain method which a derived class can still offer to an interface.
#define STRINGBASE_METHODS(METHOD) METHOD(Take, StringBase_Take, vo::kMethodPublic)
VO_DEFINE_CLASS(StringBase_o, vo::NoStatics, "Dispatch.dll", "Probe", "StringBase", vo::ObjectParent,
                vo::kClassPublic, VO_NO_FIELDS, STRINGBASE_METHODS, nullptr)

struct StringSub_o : StringBase_o
{
    VO_CLASS();
};
void StringSub_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[] = {ITakeString_o::vo_Class()};
    vo::SetClassInterfaces(k, s_Interfaces, 1);
}
// The class adds an interface and no methods, so the implementation of ITakeString.Take has to be
// found on the parent. The expected answer is StringBase's 70.
VO_DEFINE_CLASS(StringSub_o, vo::NoStatics, "Dispatch.dll", "Probe", "StringSub", StringBase_o, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, &StringSub_Hook)

// interface ITakeBoth : ITakeInt, ITakeString {}  class Both : ITakeBoth
// { public int Take(int); public int Take(string); }: the class names only
// the derived interface.
struct ITakeBoth_o : Vo2ZozObject
{
    VO_CLASS();
};
// An interface lists the interfaces it extends in the same way as a class lists those it
// implements. ITakeBoth has no methods of its own, so whatever it demands comes from these two.
void ITakeBoth_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[] = {ITakeInt_o::vo_Class(), ITakeString_o::vo_Class()};
    vo::SetClassInterfaces(k, s_Interfaces, 2);
}
VO_DEFINE_CLASS(ITakeBoth_o, vo::NoStatics, "Dispatch.dll", "Probe", "ITakeBoth", vo::NoParent, kInterface,
                VO_NO_FIELDS, VO_NO_METHODS, &ITakeBoth_Hook)
struct Both_o : Vo2ZozObject
{
    VO_CLASS();
};
int32_t Both_TakeInt(Both_o*, int32_t)
{
    return 90;
}
int32_t Both_TakeString(Both_o*, Vo2ZozString*)
{
    return 91;
}
void Both_Hook(vo::ClassInfo* k)
{
    // Only ITakeBoth is named. ITakeInt and ITakeString must be collected through it, or the calls
    // expecting 90 and 91 would end in a cast failure.
    static vo::ClassInfo* s_Interfaces[] = {ITakeBoth_o::vo_Class()};
    vo::SetClassInterfaces(k, s_Interfaces, 1);
}
#define BOTH_METHODS(METHOD)                       \
    METHOD(Take, Both_TakeInt, vo::kMethodPublic)  \
    METHOD(Take, Both_TakeString, vo::kMethodPublic)
VO_DEFINE_CLASS(Both_o, vo::NoStatics, "Dispatch.dll", "Probe", "Both", vo::ObjectParent, vo::kClassPublic,
                VO_NO_FIELDS, BOTH_METHODS, &Both_Hook)

// A base whose virtual names a class derived from it: class Node { public
// virtual int Visit(Leaf); } class Leaf : Node { public override int
// Visit(Leaf); }. Building Node builds Leaf while Node has no vtable yet.
struct Leaf_o;
// Node's method table mentions Leaf_o, and Leaf_o derives from Node_o. The forward declaration
// above satisfies C++, while the runtime has to cope with the same circle when it builds the two
// classes.
struct Node_o : Vo2ZozObject
{
    VO_CLASS();
};
struct Leaf_o : Node_o
{
    VO_CLASS();
};
int32_t Node_Visit(Node_o*, Leaf_o*)
{
    return 80;
}
// Despite its C++ name, this function is registered as a second overload of Visit, the one that
// takes an int.
int32_t Node_Other(Node_o*, int32_t)
{
    return 82;
}
int32_t Leaf_Visit(Leaf_o*, Leaf_o*)
{
    return 81;
}
// The int overload comes first, so the row that Leaf overrides is not the first one named Visit. A
// match on the name alone would replace the wrong slot, and Visit(int) on a Leaf would no longer
// answer 82.
#define NODE_METHODS(METHOD)                     \
    METHOD(Visit, Node_Other, kPublicVirtual)    \
    METHOD(Visit, Node_Visit, kPublicVirtual)
VO_DEFINE_CLASS(Node_o, vo::NoStatics, "Dispatch.dll", "Probe", "Node", vo::ObjectParent, vo::kClassPublic,
                VO_NO_FIELDS, NODE_METHODS, nullptr)
#define LEAF_METHODS(METHOD) METHOD(Visit, Leaf_Visit, kPublicVirtual)
VO_DEFINE_CLASS(Leaf_o, vo::NoStatics, "Dispatch.dll", "Probe", "Leaf", Node_o, vo::kClassPublic, VO_NO_FIELDS,
                LEAF_METHODS, nullptr)

// interface IHandle<T> { int Handle(T value); }
// class HandlesBoth : IHandle<int>, IHandle<string> { public int Handle(int); public int Handle(string); }
// class Box<T> : IHandle<T> { public int Handle(T); }   (the interface closed over the class's own parameter)
void MarkGenericDefinition(vo::ClassInfo* k)
{
    // IHandleOf passes this class on as a definition to be closed over arguments. Box_o also needs
    // the flag, but its class takes a single hook, so Box_Hook sets it itself.
    k->isGenericDefinition = true;
}
// TypeParam<0> stands for the first type parameter of the class. In the definition the parameter
// keeps the kind kTypeVar, and closing over Int32 or String puts that class in its place.
int32_t IHandle_Handle(Vo2ZozObject*, vo::TypeParam<0>*)
{
    return -3;
}
struct IHandle_o : Vo2ZozObject
{
    VO_CLASS();
};
#define IHANDLE_METHODS(METHOD) METHOD(Handle, IHandle_Handle, kAbstract)
VO_DEFINE_CLASS(IHandle_o, vo::NoStatics, "Dispatch.dll", "Probe", "IHandle`1", vo::NoParent, kInterface,
                VO_NO_FIELDS, IHANDLE_METHODS, &MarkGenericDefinition)
vo::ClassInfo* IHandleOf(vo::ClassInfo* argument)
{
    // The address of the parameter serves as an array of one argument, which is why the count is
    // 1. It points at a local, so it is valid only during the call.
    return vo::GenericClassGetWithArguments(IHandle_o::vo_Class(), &argument, 1);
}

struct HandlesBoth_o : Vo2ZozObject
{
    VO_CLASS();
};
int32_t HandlesBoth_HandleInt(HandlesBoth_o*, int32_t)
{
    return 40;
}
int32_t HandlesBoth_HandleString(HandlesBoth_o*, Vo2ZozString*)
{
    return 41;
}
// IHandle<int> and IHandle<string> are two separate classes made from one definition. Each brings
// its own Handle slot, so the overloads answer 40 and 41 according to which closing the call was
// declared on.
void HandlesBoth_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[2];
    s_Interfaces[0] = IHandleOf(vo::corlib::Int32());
    s_Interfaces[1] = IHandleOf(vo::corlib::String());
    vo::SetClassInterfaces(k, s_Interfaces, 2);
}
#define HANDLESBOTH_METHODS(METHOD)                                    \
    METHOD(Handle, HandlesBoth_HandleInt, kPublicVirtual | vo::kMethodFinal) \
    METHOD(Handle, HandlesBoth_HandleString, kPublicVirtual | vo::kMethodFinal)
VO_DEFINE_CLASS(HandlesBoth_o, vo::NoStatics, "Dispatch.dll", "Probe", "HandlesBoth", vo::ObjectParent,
                vo::kClassPublic, VO_NO_FIELDS, HANDLESBOTH_METHODS, &HandlesBoth_Hook)

struct Box_o : Vo2ZozObject
{
    VO_CLASS();
};
// The sign shows whether the argument arrived. The tests pass the string "s", so value is not null
// and the answer is 42; an argument lost on the way would give -42.
int32_t Box_Handle(Box_o*, vo::TypeParam<0>* value)
{
    return value != nullptr ? 42 : -42;
}
void Box_Hook(vo::ClassInfo* k)
{
    k->isGenericDefinition = true;
    static vo::ClassInfo* s_Interfaces[1];
    // The interface is closed over the class's own first type parameter, not over a real type.
    // Closing Box over String then turns it into IHandle<String>, so such a box is assignable to
    // that interface and not to IHandle<Int32>.
    s_Interfaces[0] = IHandleOf(vo::GenericParameterClass(vo::kTypeVar, 0));
    vo::SetClassInterfaces(k, s_Interfaces, 1);
}
#define BOX_METHODS(METHOD) METHOD(Handle, Box_Handle, kPublicVirtual | vo::kMethodFinal | vo::kMethodNewSlot)
VO_DEFINE_CLASS(Box_o, vo::NoStatics, "Dispatch.dll", "Probe", "Box`1", vo::ObjectParent, vo::kClassPublic,
                VO_NO_FIELDS, BOX_METHODS, &Box_Hook)
vo::ClassInfo* BoxOf(vo::ClassInfo* argument)
{
    // The argument decides whether a call can run. Over String the closing shares Box_Handle,
    // which takes a pointer. Over Int32 the interface is implemented too, but there is no code to
    // share, and the call is expected to raise ExecutionEngineException.
    return vo::GenericClassGetWithArguments(Box_o::vo_Class(), &argument, 1);
}

// class Picker { public virtual int Pick<U>(U value); }
// class PickerChild : Picker { public override int Pick<U>(U value); }
struct Picker_o : Vo2ZozObject
{
    VO_CLASS();
};
struct PickerChild_o : Picker_o
{
    VO_CLASS();
};
// MethodTypeParam<0> is the method's own type parameter, as opposed to TypeParam<0>, which belongs
// to the class. Picker itself is therefore not generic, and only Pick has to be instantiated.
int32_t Picker_Pick(Picker_o*, vo::MethodTypeParam<0>*)
{
    return 44;
}
// The tests call this override through Picker's Pick<String>. The dispatch has to find the
// override and give it the same type argument to arrive at 45 and not at the base's 44.
int32_t PickerChild_Pick(PickerChild_o*, vo::MethodTypeParam<0>*)
{
    return 45;
}
#define PICKER_METHODS(METHOD) METHOD(Pick, Picker_Pick, kPublicVirtual)
VO_DEFINE_CLASS(Picker_o, vo::NoStatics, "Dispatch.dll", "Probe", "Picker", vo::ObjectParent, vo::kClassPublic,
                VO_NO_FIELDS, PICKER_METHODS, nullptr)
#define PICKERCHILD_METHODS(METHOD) METHOD(Pick, PickerChild_Pick, kPublicVirtual)
VO_DEFINE_CLASS(PickerChild_o, vo::NoStatics, "Dispatch.dll", "Probe", "PickerChild", Picker_o, vo::kClassPublic,
                VO_NO_FIELDS, PICKERCHILD_METHODS, nullptr)

// class NoCode { public virtual int Run(); } whose Run has no compiled code.
struct NoCode_o : Vo2ZozObject
{
    VO_CLASS();
};
// The function gives the row its name and signature. It is not expected to run, because the hook
// clears the row's code pointer; the tests look for an exception and not for its 1.
int32_t NoCode_Run(NoCode_o*)
{
    return 1;
}
void NoCode_Hook(vo::ClassInfo* k)
{
    // Index 0 is Run, the only row of the class. Only the code pointer is cleared, so the method
    // can still be found and its invoker can still be called.
    k->methods[0].methodPointer = nullptr;
}
#define NOCODE_METHODS(METHOD) METHOD(Run, NoCode_Run, kPublicVirtual)
VO_DEFINE_CLASS(NoCode_o, vo::NoStatics, "Dispatch.dll", "Probe", "NoCode", vo::ObjectParent, vo::kClassPublic,
                VO_NO_FIELDS, NOCODE_METHODS, &NoCode_Hook)

// class Twins { static int Inc(int x); static int Neg(int x); int Twice(int x);
// int Thrice(int x); }: two rows of each signature.
struct Twins_o : Vo2ZozObject
{
    VO_CLASS();
};
// The static bodies have no receiver parameter, while Twice and Thrice take one and ignore it.
// That splits the four rows into two signatures, each with two different bodies.
int32_t Twins_Inc(int32_t x)
{
    return x + 1;
}
int32_t Twins_Neg(int32_t x)
{
    return -x;
}
int32_t Twins_Twice(Twins_o*, int32_t x)
{
    return 2 * x;
}
int32_t Twins_Thrice(Twins_o*, int32_t x)
{
    return 3 * x;
}
constexpr uint16_t kPublicStatic = vo::kMethodPublic | vo::kMethodStatic;
// The invoker test addresses these rows by index, 0 to 3, and compares the invokers of neighbours.
// Reordering the rows or putting one in between breaks it.
#define TWINS_METHODS(METHOD)                                                                                          \
    METHOD(Inc, Twins_Inc, kPublicStatic)                                                                              \
    METHOD(Neg, Twins_Neg, kPublicStatic)                                                                              \
    METHOD(Twice, Twins_Twice, vo::kMethodPublic)                                                                      \
    METHOD(Thrice, Twins_Thrice, vo::kMethodPublic)
VO_DEFINE_CLASS(Twins_o, vo::NoStatics, "Dispatch.dll", "Probe", "Twins", vo::ObjectParent, vo::kClassPublic,
                VO_NO_FIELDS, TWINS_METHODS, nullptr)

// Delegates of int Func(int) over: class Adder { int m_Base; public virtual
// int Add(int x); public int Plus(int x); public static int Twice(int x); }
// and AdderChild's override of Add.
std::vector<int32_t> g_DelegateCalls;
struct Adder_o : Vo2ZozObject
{
    // The bodies read this as a plain C++ member, and ADDER_FIELDS describes the same member to
    // the runtime. The two must keep the same name and type.
    int32_t m_Base;
    VO_CLASS();
};
struct AdderChild_o : Adder_o
{
    VO_CLASS();
};
int32_t Adder_Add(Adder_o* self, int32_t x)
{
    // Each of these bodies logs the value it returns. The return value of a delegate list shows
    // only the last call, while the log shows every call and the order.
    g_DelegateCalls.push_back(self->m_Base + x);
    return self->m_Base + x;
}
int32_t Adder_Plus(Adder_o* self, int32_t x)
{
    // The factor of 100 keeps Plus apart from Add for the same input: with m_Base 20 and x 5 it
    // gives 520, where Add would give 25.
    g_DelegateCalls.push_back(self->m_Base + 100 * x);
    return self->m_Base + 100 * x;
}
int32_t Adder_Twice(int32_t x)
{
    g_DelegateCalls.push_back(2 * x);
    return 2 * x;
}
int32_t AdderChild_Add(AdderChild_o* self, int32_t x)
{
    // The extra 1000 marks the override. A delegate made from Adder.Add on a child with m_Base 20
    // gives 1025 for 5 when it dispatches virtually, and 25 if it stayed on the base.
    g_DelegateCalls.push_back(1000 + self->m_Base + x);
    return 1000 + self->m_Base + x;
}
#define ADDER_FIELDS(FIELD, STATIC) FIELD(int32_t, m_Base, vo::kFieldPublic)
#define ADDER_METHODS(METHOD)                    \
    METHOD(Add, Adder_Add, kPublicVirtual)       \
    METHOD(Plus, Adder_Plus, vo::kMethodPublic)  \
    METHOD(Twice, Adder_Twice, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(Adder_o, vo::NoStatics, "Dispatch.dll", "Probe", "Adder", vo::ObjectParent, vo::kClassPublic,
                ADDER_FIELDS, ADDER_METHODS, nullptr)
#define ADDERCHILD_METHODS(METHOD) METHOD(Add, AdderChild_Add, kPublicVirtual)
VO_DEFINE_CLASS(AdderChild_o, vo::NoStatics, "Dispatch.dll", "Probe", "AdderChild", Adder_o, vo::kClassPublic,
                VO_NO_FIELDS, ADDERCHILD_METHODS, nullptr)
struct DispatchDelegateParent
{
    // The parent argument of VO_DEFINE_CLASS is a type with a static vo_Class(), but the delegate
    // base class is reached by a function. This struct adapts one to the other.
    static vo::ClassInfo* vo_Class() { return vo::corlib::MulticastDelegate(); }
};
// The delegate class has neither field nor method rows. Its signature appears at the call, in the
// template argument of InvokeDelegate, so each typed call must spell out the right one.
struct IntFunc_o : vo::Vo2ZozMulticastDelegate
{
    VO_CLASS();
};
VO_DEFINE_CLASS(IntFunc_o, vo::NoStatics, "Dispatch.dll", "Probe", "IntFunc", DispatchDelegateParent,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

template <class T> T* NewObject()
{
    // The cast is right only because the object is created from T's own class. Closed generic
    // classes such as BoxOf(String) are not what T::vo_Class() returns, so the tests create those
    // with ObjectNewChecked directly.
    return static_cast<T*>(vo::ObjectNewChecked(T::vo_Class()));
}

// The result is the interface's own abstract method, not an implementation. The helpers that take
// it as the declared method resolve it against the receiver.
const vo::MethodInfo* TakeInt()
{
    return vo::FindMethod<int32_t(int32_t)>(ITakeInt_o::vo_Class(), "Take");
}
const vo::MethodInfo* TakeString()
{
    return vo::FindMethod<int32_t(Vo2ZozString*)>(ITakeString_o::vo_Class(), "Take");
}
const vo::MethodInfo* FooInt()
{
    return vo::FindMethod<int32_t(int32_t)>(Base_o::vo_Class(), "Foo");
}
// The lookup goes to Base even when the receiver is a Derived or a Hider. That is what makes the
// expected numbers tell overriding from hiding.
const vo::MethodInfo* FooString()
{
    return vo::FindMethod<int32_t(Vo2ZozString*)>(Base_o::vo_Class(), "Foo");
}

// The lookup is made on the closed interface, so the signature names int32_t and not the type
// parameter. On IHandle<Int32> a search for Handle(string) finds nothing.
const vo::MethodInfo* HandleInt()
{
    return vo::FindMethod<int32_t(int32_t)>(IHandleOf(vo::corlib::Int32()), "Handle");
}
const vo::MethodInfo* HandleString()
{
    return vo::FindMethod<int32_t(Vo2ZozString*)>(IHandleOf(vo::corlib::String()), "Handle");
}
// Pick<String>, the instance of the base's generic virtual.
const vo::MethodInfo* PickString()
{
    // The class pointer sits in a local so that its address can serve as the array of one type
    // argument. The open method is found by its type parameter first and closed over String
    // afterwards; repeated calls give the same method record.
    vo::ClassInfo* string = vo::corlib::String();
    return vo::MethodGetGenericInstance(
        vo::FindMethod<int32_t(vo::MethodTypeParam<0>*)>(Picker_o::vo_Class(), "Pick"), &string, 1);
}

// The outcome of a managed call: the number the body answered, or the full
// name of the exception class it raised.
std::string Outcome(Vo2ZozObject* boxed, Vo2ZozObject* exception)
{
    // The exception is looked at first, so it wins over any result. Without an exception, a
    // missing result reads "null", which no test expects and which therefore shows up as a
    // failure.
    if (exception != nullptr)
        return vo::ClassGetFullName(exception->klass);
    // The box is read as an int32_t whatever it holds, so this suits only methods that return int.
    // The bits of Hider's 41.0f would come out as some unrelated number.
    return boxed == nullptr ? "null" : std::to_string(*static_cast<int32_t*>(vo::Unbox(boxed)));
}
// Turns a typed call into the same kind of text as Outcome, so the reflective and typed paths can
// be compared with one expected string. Only ManagedException is caught; another C++ exception
// goes on to the test framework.
template <class Call> std::string OutcomeOf(Call&& call)
{
    try
    {
        return std::to_string(call());
    }
    catch (const vo::ManagedException& e)
    {
        return vo::ClassGetFullName(e.GetException()->klass);
    }
}

// What a call of the declared method on the object reaches: through the
// reflective path (GetVirtualMethod, then the invoker), through the invoker
// of the declared method itself (which dispatches an interface's method),
// and through the typed call; the three must agree.
std::string ReachedByInvoke(Vo2ZozObject* object, const vo::MethodInfo* declared, bool stringArgument)
{
    // The reflective call takes a value argument by its address and a reference argument as the
    // object pointer itself. The number therefore needs a variable that outlives the call.
    int32_t number = 5;
    void* args[1] = {stringArgument ? static_cast<void*>(vo::StringNew("s")) : static_cast<void*>(&number)};
    Vo2ZozObject* exception = nullptr;
    // Nothing here catches a ManagedException, so a cast failure for an object without the
    // interface has to arrive through the exception cell for Outcome to name it.
    Vo2ZozObject* boxed = vo::RuntimeInvoke(vo::GetVirtualMethod(object, declared), object, args, &exception);
    return Outcome(boxed, exception);
}
std::string ReachedByDeclaredInvoke(Vo2ZozObject* object, const vo::MethodInfo* declared, bool stringArgument)
{
    int32_t number = 5;
    void* args[1] = {stringArgument ? static_cast<void*>(vo::StringNew("s")) : static_cast<void*>(&number)};
    Vo2ZozObject* exception = nullptr;
    // The declared method goes in unresolved, without GetVirtualMethod. This is the one difference
    // from ReachedByInvoke, and it leaves finding the implementation to the declared method's
    // invoker.
    Vo2ZozObject* boxed = vo::RuntimeInvoke(declared, object, args, &exception);
    return Outcome(boxed, exception);
}
std::string ReachedByTypedCall(Vo2ZozObject* object, const vo::MethodInfo* declared, bool stringArgument)
{
    // The call spells out its C++ signature, so the int and string cases need separate
    // instantiations. Both return int32_t, which gives the lambda a single result type, and both
    // pass the same 5 or "s" as the reflective helpers.
    return OutcomeOf([&] {
        if (stringArgument)
            return vo::CallVirtual<int32_t(Vo2ZozString*)>(object, declared, vo::StringNew("s"));
        return vo::CallVirtual<int32_t(int32_t)>(object, declared, 5);
    });
}

class VoDispatch : public testing::Test
{
protected:
    // The framework runs this before each test of the fixture, so the runtime is ready before a
    // body builds its first class, and Initialize is called again for every further test in the
    // same process.
    void SetUp() override { vo::Initialize(); }
};

TEST_F(VoDispatch, OverloadedInterfaceSlotsReachTheirOwnOverloads)
{
    Taker_o* taker = NewObject<Taker_o>();
    EXPECT_EQ("10", ReachedByInvoke(taker, TakeInt(), false));
    EXPECT_EQ("11", ReachedByInvoke(taker, TakeString(), true));
    EXPECT_STREQ("Take", vo::GetVirtualMethod(taker, TakeString())->name);
    // Both overloads are named Take, so the name check above would pass for the wrong one too. The
    // class of the parameter settles which overload was resolved.
    EXPECT_EQ(vo::corlib::String(), vo::GetVirtualMethod(taker, TakeString())->parameters[0]->klass);
}

TEST_F(VoDispatch, OverridingOneOverloadLeavesTheOtherOnTheBase)
{
    Derived_o* derived = NewObject<Derived_o>();
    EXPECT_EQ("30", ReachedByInvoke(derived, FooInt(), false));
    EXPECT_EQ("21", ReachedByInvoke(derived, FooString(), true));
    // The override took the slot of Foo(int), and Foo(string) kept its own.
    const vo::MethodInfo* own = vo::FindMethod<int32_t(int32_t)>(Derived_o::vo_Class(), "Foo");
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(Derived_o::vo_Class(), own->klass);
    // An override keeps the slot number of the method it replaces. The equal vtable counts below
    // say the same from the other side: Derived added no slot.
    EXPECT_EQ(FooInt()->slot, own->slot);
    EXPECT_EQ(Base_o::vo_Class()->vtableCount, Derived_o::vo_Class()->vtableCount);
}

// One row of the dispatch table: how to make a receiver, which declared method to call on it and
// what the call must reach.
struct DispatchCase
{
    const char* shape;
    // These are plain function pointers, which lambdas without captures convert to. The receiver
    // is thus created when its row is run, inside the trace that names the row.
    Vo2ZozObject* (*make)();
    const vo::MethodInfo* (*declared)();
    // This has to agree with the signature of the declared method. The helpers choose between "s"
    // and 5 by this flag alone and do not look at the method.
    bool stringArgument;
    // Either the number of the body in decimal or the full name of the exception class, the two
    // forms Outcome and OutcomeOf produce.
    const char* reached;
};

TEST_F(VoDispatch, EachShapeReachesItsMethodByBothPaths)
{
    // Two similar failures differ here. Box<String> called through IHandle<Int32> does not
    // implement that interface and gives InvalidCastException. Box<Int32> does implement it but
    // has no code for it and gives ExecutionEngineException.
    const DispatchCase cases[] = {
        {"overloads implement two interfaces: int", [] { return static_cast<Vo2ZozObject*>(NewObject<Taker_o>()); },
         &TakeInt, false, "10"},
        {"overloads implement two interfaces: string", [] { return static_cast<Vo2ZozObject*>(NewObject<Taker_o>()); },
         &TakeString, true, "11"},
        {"base virtual on a base object", [] { return static_cast<Vo2ZozObject*>(NewObject<Base_o>()); }, &FooInt,
         false, "20"},
        {"override of one overload", [] { return static_cast<Vo2ZozObject*>(NewObject<Derived_o>()); }, &FooInt, false,
         "30"},
        {"the other overload stays", [] { return static_cast<Vo2ZozObject*>(NewObject<Derived_o>()); }, &FooString,
         true, "21"},
        {"new slot hides, does not override", [] { return static_cast<Vo2ZozObject*>(NewObject<Hider_o>()); },
         &FooInt, false, "20"},
        {"another result type does not override", [] { return static_cast<Vo2ZozObject*>(NewObject<Hider_o>()); },
         &FooString, true, "21"},
        {"explicit implementation wins over the public overload",
         [] { return static_cast<Vo2ZozObject*>(NewObject<Explicit_o>()); }, &TakeInt, false, "50"},
        {"implicit implementation beside an explicit one",
         [] { return static_cast<Vo2ZozObject*>(NewObject<Explicit_o>()); }, &TakeString, true, "52"},
        {"interface on the class", [] { return static_cast<Vo2ZozObject*>(NewObject<IntImpl_o>()); }, &TakeInt, false,
         "60"},
        {"inherited interface follows the override",
         [] { return static_cast<Vo2ZozObject*>(NewObject<IntImplChild_o>()); }, &TakeInt, false, "61"},
        {"re-implemented interface takes the new method",
         [] { return static_cast<Vo2ZozObject*>(NewObject<IntReImpl_o>()); }, &TakeInt, false, "62"},
        {"an interface that the named one extends: int", [] { return static_cast<Vo2ZozObject*>(NewObject<Both_o>()); },
         &TakeInt, false, "90"},
        {"an interface that the named one extends: string",
         [] { return static_cast<Vo2ZozObject*>(NewObject<Both_o>()); }, &TakeString, true, "91"},
        {"base's non-virtual method implements the derived class's interface",
         [] { return static_cast<Vo2ZozObject*>(NewObject<StringSub_o>()); }, &TakeString, true, "70"},
        {"a generic interface closed twice on one class: Int32",
         [] { return static_cast<Vo2ZozObject*>(NewObject<HandlesBoth_o>()); }, &HandleInt, false, "40"},
        {"a generic interface closed twice on one class: String",
         [] { return static_cast<Vo2ZozObject*>(NewObject<HandlesBoth_o>()); }, &HandleString, true, "41"},
        {"a generic class implementing the interface over its own parameter",
         [] { return vo::ObjectNewChecked(BoxOf(vo::corlib::String())); }, &HandleString, true, "42"},
        {"the same class closed over another argument does not implement the first closing",
         [] { return vo::ObjectNewChecked(BoxOf(vo::corlib::String())); }, &HandleInt, false,
         "System.InvalidCastException"},
        {"a closing over a value type has no shared code for it",
         [] { return vo::ObjectNewChecked(BoxOf(vo::corlib::Int32())); }, &HandleInt, false,
         "System.ExecutionEngineException"},
        {"a generic virtual method on the base", [] { return static_cast<Vo2ZozObject*>(NewObject<Picker_o>()); },
         &PickString, true, "44"},
        {"a generic virtual method overridden",
         [] { return static_cast<Vo2ZozObject*>(NewObject<PickerChild_o>()); }, &PickString, true, "45"},
        {"an interface call on an object that does not implement it",
         [] { return static_cast<Vo2ZozObject*>(NewObject<Base_o>()); }, &TakeInt, false,
         "System.InvalidCastException"},
        {"a closed interface call on an object implementing another interface",
         [] { return static_cast<Vo2ZozObject*>(NewObject<Taker_o>()); }, &HandleInt, false,
         "System.InvalidCastException"},
    };
    for (const DispatchCase& c : cases)
    {
        SCOPED_TRACE(c.shape);
        // A declared method that cannot be found ends the whole test here, before the helpers
        // would use the null pointer. The rows after it are then not run.
        ASSERT_NE(nullptr, c.declared());
        Vo2ZozObject* object = c.make();
        EXPECT_EQ(c.reached, ReachedByInvoke(object, c.declared(), c.stringArgument));
        EXPECT_EQ(c.reached, ReachedByTypedCall(object, c.declared(), c.stringArgument));
        // Rows declared on a class, such as those using FooInt or PickString, skip the third path,
        // since it relies on the invoker of an interface method to do the dispatch.
        if (vo::ClassIsInterface(c.declared()->klass))
        {
            EXPECT_EQ(c.reached, ReachedByDeclaredInvoke(object, c.declared(), c.stringArgument));
        }
    }
    // The explicit body stays callable by its own name only.
    EXPECT_EQ(nullptr, vo::ClassGetMethod(Explicit_o::vo_Class(), "ITakeInt.Take", 1));
    // The explicit row is found only under its full name with the namespace. The shorter
    // "ITakeInt.Take" tried above finds nothing, which shows that the lookup does not match a part
    // of the name.
    EXPECT_NE(nullptr, vo::ClassGetMethod(Explicit_o::vo_Class(), "Probe.ITakeInt.Take", 1));
    // A non-virtual call reaches the public overload.
    const vo::MethodInfo* publicTake = vo::FindMethod<int32_t(int32_t)>(Explicit_o::vo_Class(), "Take");
    ASSERT_NE(nullptr, publicTake);
    // The code pointer is compared and nothing is called. The search for Take(int) passes over the
    // explicit row because that row has another name, and so finds the body that answers 51.
    EXPECT_EQ(reinterpret_cast<vo::MethodPointer>(&Explicit_TakeInt), publicTake->methodPointer);
}

TEST_F(VoDispatch, AClassBuiltWhileItsBaseIsBeingBuiltGetsTheBasesSlots)
{
    // Node first: comparing Visit's signatures builds Leaf halfway through.
    Node_o* node = NewObject<Node_o>();
    // This has to stay after the creation of the Node. Creating the Leaf first would start the
    // build from the other class, which is not the order this test is about.
    Leaf_o* leaf = NewObject<Leaf_o>();
    // Node's two Visit rows must each have taken a slot beyond those of Object. Leaf's single row
    // overrides one of them, so the next check expects Leaf to have no more slots than Node.
    EXPECT_EQ(2, Node_o::vo_Class()->vtableCount - vo::corlib::Object()->vtableCount);
    EXPECT_EQ(Node_o::vo_Class()->vtableCount, Leaf_o::vo_Class()->vtableCount);
    const vo::MethodInfo* visit = vo::FindMethod<int32_t(Leaf_o*)>(Node_o::vo_Class(), "Visit");
    const vo::MethodInfo* other = vo::FindMethod<int32_t(int32_t)>(Node_o::vo_Class(), "Visit");
    ASSERT_NE(nullptr, visit);
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(80, (vo::CallVirtual<int32_t(Leaf_o*)>(node, visit, leaf)));
    // The declared method is Node's in all three calls. Visit(Leaf) gives 80 on the node and 81 on
    // the leaf, while Visit(int) gives 82 on the leaf because Leaf inherited that slot unchanged.
    EXPECT_EQ(81, (vo::CallVirtual<int32_t(Leaf_o*)>(leaf, visit, leaf)));
    EXPECT_EQ(82, (vo::CallVirtual<int32_t(int32_t)>(leaf, other, 1)));
    // ToString and the rest of System.Object's slots came along.
    EXPECT_EQ(vo::corlib::Object()->vtable[0].method, Leaf_o::vo_Class()->vtable[0].method);
}

TEST_F(VoDispatch, ClosedGenericInterfacesAreTypesAndSignaturesOfTheirOwn)
{
    vo::ClassInfo* int32 = vo::corlib::Int32();
    vo::ClassInfo* string = vo::corlib::String();
    vo::ClassInfo* handleInt = IHandleOf(int32);
    vo::ClassInfo* handleString = IHandleOf(string);
    EXPECT_TRUE(vo::ClassIsAssignableFrom(handleInt, HandlesBoth_o::vo_Class()));
    EXPECT_TRUE(vo::ClassIsAssignableFrom(handleString, HandlesBoth_o::vo_Class()));
    EXPECT_TRUE(vo::ClassIsAssignableFrom(handleString, BoxOf(string)));
    EXPECT_FALSE(vo::ClassIsAssignableFrom(handleInt, BoxOf(string)));
    // The open definition is a class of its own. Implementing two of its closings does not make
    // HandlesBoth assignable to the definition.
    EXPECT_FALSE(vo::ClassIsAssignableFrom(IHandle_o::vo_Class(), HandlesBoth_o::vo_Class()));

    // Each closing's method names its argument; the definition's keeps the
    // type parameter, and the closed record knows which one it came from.
    const vo::MethodInfo* handle = HandleInt();
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(handleInt, handle->klass);
    EXPECT_EQ(int32, handle->parameters[0]->klass);
    // The closed method points back at the row in the definition's table, and pointer equality is
    // checked, so it must be that very record and not an equal copy.
    EXPECT_EQ(&IHandle_o::vo_Class()->methods[0], handle->definitionMethod);
    EXPECT_EQ(vo::kTypeVar, IHandle_o::vo_Class()->methods[0].parameters[0]->kind);
    EXPECT_EQ(nullptr, vo::FindMethod<int32_t(Vo2ZozString*)>(handleInt, "Handle"));
    // Box<String>.Handle(String) shares the definition's code.
    const vo::MethodInfo* boxHandle = vo::FindMethod<int32_t(Vo2ZozString*)>(BoxOf(string), "Handle");
    ASSERT_NE(nullptr, boxHandle);
    // String is a reference type, so the closed method can use the definition's function as it is.
    // The parameter class was replaced for the lookup, while the code pointer stays the same.
    EXPECT_EQ(reinterpret_cast<vo::MethodPointer>(&Box_Handle), boxHandle->methodPointer);

    // The generic method is open: found by its own signature, called through
    // its instances; an instance is made once.
    const vo::MethodInfo* pick = vo::FindMethod<int32_t(vo::MethodTypeParam<0>*)>(Picker_o::vo_Class(), "Pick");
    ASSERT_NE(nullptr, pick);
    EXPECT_TRUE(pick->isGeneric);
    EXPECT_FALSE(pick->isGenericInstance);
    // Both calls go through the lookup and the instantiation, so equal pointers mean the second
    // call got the instance made by the first.
    EXPECT_EQ(PickString(), PickString());
    EXPECT_EQ(string, PickString()->parameters[0]->klass);
    EXPECT_EQ(nullptr, vo::MethodGetGenericInstance(TakeInt(), &string, 1)) << "not a generic method";
}

TEST_F(VoDispatch, TypedCallsRefuseANullReceiverAndMethodsWithoutCode)
{
    // The cast gives the null pointer a receiver type for the template. The call must raise a
    // managed exception before it reads the receiver's class to find the slot.
    EXPECT_EQ("System.NullReferenceException", OutcomeOf([] {
                  return vo::CallVirtual<int32_t(int32_t)>(static_cast<Base_o*>(nullptr), FooInt(), 1);
              }));
    // A virtual without compiled code: the typed and the reflective call
    // both raise ExecutionEngineException naming the method.
    const vo::MethodInfo* run = vo::FindMethod<int32_t()>(NoCode_o::vo_Class(), "Run");
    ASSERT_NE(nullptr, run);
    NoCode_o* noCode = NewObject<NoCode_o>();
    try
    {
        vo::CallVirtual<int32_t()>(noCode, run);
        // Reached only if the call returns. Without it, a call that raised nothing would skip the
        // catch block and the test would pass without checking anything.
        ADD_FAILURE() << "a method without code ran";
    }
    catch (const vo::ManagedException& e)
    {
        EXPECT_STREQ("System.ExecutionEngineException", vo::ClassGetFullName(e.GetException()->klass));
        EXPECT_EQ("Attempting to call method 'Probe.NoCode::Run' for which no ahead of time (AOT) code was generated.",
                  votesting::Utf8(e.GetException()->message));
    }
    // The reflective path reports through this cell: the call returns null and leaves the
    // exception here, where the typed call throws. If the cell stayed empty, Outcome would read
    // "null" and the comparison would fail.
    Vo2ZozObject* exception = nullptr;
    EXPECT_EQ(nullptr, vo::RuntimeInvoke(vo::GetVirtualMethod(noCode, run), noCode, nullptr, &exception));
    EXPECT_EQ("System.ExecutionEngineException", Outcome(nullptr, exception));
    // An object that does not implement the interface never runs its stub.
    EXPECT_EQ("System.InvalidCastException", OutcomeOf([] {
                  // The 0 selects the interface's first method, Take, and the 1 is the argument.
                  // Base has no ITakeInt, so the result must be the cast failure and not the
                  // stub's -1.
                  return vo::CallInterface<int32_t(int32_t)>(NewObject<Base_o>(), ITakeInt_o::vo_Class(), 0, 1);
              }));
}

// The typed interface call remembers the receiver classes it saw last: a
// receiver of another class, receivers changing on every call (more often
// than the memory is ever rewritten), and an object that does not implement
// the interface each still reach their own implementation, or the cast
// failure; the same from several threads at once.
TEST_F(VoDispatch, TypedInterfaceCallsFollowTheReceiverAsReceiversChange)
{
    const vo::MethodInfo* take = &ITakeInt_o::vo_Class()->methods[0];
    struct Receiver
    {
        Vo2ZozObject* object;
        std::string reached;
    };
    // The order matters: the four classes that implement ITakeInt come first and Base, which does
    // not, comes last. The threads below index modulo 4 and so never pick the receiver whose
    // expected text is not a number.
    const std::vector<Receiver> receivers = {{NewObject<Taker_o>(), "10"},
                                             {NewObject<IntImpl_o>(), "60"},
                                             {NewObject<IntImplChild_o>(), "61"},
                                             {NewObject<IntReImpl_o>(), "62"},
                                             {NewObject<Base_o>(), "System.InvalidCastException"}};
    auto call = [&](const Receiver& r) {
        return OutcomeOf([&] { return vo::CallVirtual<int32_t(int32_t)>(r.object, take, 1); });
    };
    // Runs of one class, then every call another class, then back.
    for (int round = 0; round < 40; ++round)
        for (size_t i = 0; i < receivers.size(); ++i)
        {
            // The first 20 rounds go through the list in order. After that the step of 3, which
            // has no common factor with the list's 5 entries, still visits each receiver once per
            // round but in another order: round 20 takes 0, 3, 1, 4, 2 and round 21 takes 1, 4, 2,
            // 0, 3.
            const Receiver& r = receivers[round < 20 ? i : (i * 3 + static_cast<size_t>(round)) % receivers.size()];
            // Every fourth round calls each receiver three times in a row, so calls that repeat
            // the last class are mixed with calls that change it.
            for (int repeat = 0; repeat < (round % 4 == 0 ? 3 : 1); ++repeat)
                ASSERT_EQ(r.reached, call(r)) << "round " << round << ", receiver " << i;
        }
    std::vector<std::thread> threads;
    // The threads only count mismatches, and the main thread checks the count once after joining
    // them. The counter is atomic because several threads may add to it at the same time.
    std::atomic<int> wrong{0};
    for (size_t t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // A new thread must attach to the domain before it makes managed calls. The thread
            // index is captured by value because the loop variable changes while the threads run;
            // the other captures are references that the join below keeps valid.
            vo::ThreadAttach(vo::GetDomain());
            for (int n = 0; n < 2000; ++n)
            {
                // Each thread has its own pattern. Thread 0 stays on receiver 0, thread 1
                // alternates between 1 and 2, thread 2 cycles through 2, 3, 0 and thread 3 through
                // 3, 0, 1, 2. Steady and changing receivers thus run side by side on one method.
                const Receiver& r = receivers[(t + static_cast<size_t>(n % (t + 1))) % 4];
                if (vo::CallVirtual<int32_t(int32_t)>(r.object, take, 1) != std::stoi(r.reached))
                    wrong.fetch_add(1);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, wrong.load());
}

TEST_F(VoDispatch, RowsOfOneSignatureShareAnInvokerThatRunsEachRowsOwnCode)
{
    vo::ClassInfo* k = Twins_o::vo_Class();
    // The checks below index rows 0 to 3 directly, so a wrong count ends the test before they are
    // read.
    ASSERT_EQ(4, k->methodCount);
    EXPECT_EQ(k->methods[0].invoker, k->methods[1].invoker);
    EXPECT_EQ(k->methods[2].invoker, k->methods[3].invoker);
    Twins_o* twins = NewObject<Twins_o>();
    struct Case
    {
        int index;
        // Null for the two static rows; the instance rows need a receiver.
        void* target;
        const char* outcome;
    };
    // With an input of 7, Inc gives 8, Neg -7, Twice 14 and Thrice 21. Four different outcomes
    // show that an invoker shared by two rows did not settle on the code of one of them.
    const Case cases[] = {{0, nullptr, "8"}, {1, nullptr, "-7"}, {2, twins, "14"}, {3, twins, "21"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        const vo::MethodInfo* m = &k->methods[c.index];
        int32_t x = 7;
        void* args[] = {&x};
        Vo2ZozObject* exception = nullptr;
        // The row is passed to its own invoker as the first argument. That is how an invoker
        // shared by two rows can tell which body to run.
        EXPECT_EQ(c.outcome, Outcome(m->invoker(m, c.target, args, &exception), exception));
        EXPECT_EQ(c.outcome, Outcome(vo::RuntimeInvoke(m, c.target, args, &exception), exception));
    }
    // A row without code called through its invoker directly raises as
    // RuntimeInvoke does, into the cell or to the caller.
    const vo::MethodInfo* run = &NoCode_o::vo_Class()->methods[0];
    ASSERT_EQ(nullptr, run->methodPointer);
    NoCode_o* noCode = NewObject<NoCode_o>();
    Vo2ZozObject* exception = nullptr;
    EXPECT_EQ(nullptr, run->invoker(run, noCode, nullptr, &exception));
    EXPECT_EQ("System.ExecutionEngineException", Outcome(nullptr, exception));
    // The exception cell is null here, so the invoker has to throw to the caller, and OutcomeOf
    // turns that into the class name. The 0 or 1 only gives the lambda a number to return; either
    // one would fail the comparison.
    EXPECT_EQ("System.ExecutionEngineException", OutcomeOf([&] {
                  return run->invoker(run, noCode, nullptr, nullptr) == nullptr ? 0 : 1;
              }));
}

TEST_F(VoDispatch, TypedDelegateInvokeCallsTheListInOrderAsTheReflectiveInvokeDoes)
{
    auto* adder = NewObject<Adder_o>();
    adder->m_Base = 10;
    auto* child = NewObject<AdderChild_o>();
    child->m_Base = 20;
    // This is Adder's own Add. It is bound to the child as well, so the delegate for the child has
    // to find AdderChild's override by itself.
    const vo::MethodInfo* add = vo::FindMethod<int32_t(int32_t)>(Adder_o::vo_Class(), "Add");
    const vo::MethodInfo* twice = vo::ClassGetMethod(Adder_o::vo_Class(), "Twice", 1);
    vo::ClassInfo* func = IntFunc_o::vo_Class();
    vo::Vo2ZozDelegate* onAdder = vo::DelegateCreate(func, adder, add);
    vo::Vo2ZozDelegate* onChild = vo::DelegateCreate(func, child, add);
    // A static method takes no target. The same null target with an instance method makes an open
    // delegate, as the end of this test shows.
    vo::Vo2ZozDelegate* onStatic = vo::DelegateCreate(func, nullptr, twice);
    const vo::MethodInfo* plus = vo::ClassGetMethod(Adder_o::vo_Class(), "Plus", 1);
    vo::Vo2ZozDelegate* plainOnChild = vo::DelegateCreate(func, child, plus);
    // Combining appends, so the list runs the static method, then the child, then the adder.
    vo::Vo2ZozDelegate* all = vo::DelegateCombine(vo::DelegateCombine(onStatic, onChild), onAdder);

    struct Case
    {
        const char* shape;
        vo::Vo2ZozDelegate* d;
        // The expected log in call order. Its last entry is also the expected return value, since
        // a delegate list returns the result of its last call.
        std::vector<int32_t> calls;
    };
    // The argument is 5 throughout: Twice gives 10, Add on the adder 10 + 5 = 15, the override
    // 1000 + 20 + 5 = 1025, and Plus on the child 20 + 500 = 520.
    const Case cases[] = {
        {"a static method", onStatic, {10}},
        {"an instance method on its target", onAdder, {15}},
        {"a virtual method on the target's override", onChild, {1025}},
        {"a non-virtual method on a derived target", plainOnChild, {520}},
        {"a list in order, the last result", all, {10, 1025, 15}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shape);
        // The log is global and the bodies only append to it, so it is emptied before each of the
        // two invocations. Otherwise the second comparison would see the calls of both.
        g_DelegateCalls.clear();
        // The counters are read right before the typed call, so the delegates created earlier do
        // not count. The reflective call comes after the check, as it returns its result in a box.
        vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
        int32_t typed = vo::InvokeDelegate<int32_t(int32_t)>(c.d, 5);
        EXPECT_EQ(before.allocations, vo::GetGCAllocationCounters().allocations) << "no allocation per call";
        EXPECT_EQ(c.calls, g_DelegateCalls);
        EXPECT_EQ(c.calls.back(), typed);
        g_DelegateCalls.clear();
        int32_t five = 5;
        void* args[] = {&five};
        Vo2ZozObject* boxed = vo::DelegateInvoke(c.d, args);
        EXPECT_EQ(c.calls, g_DelegateCalls);
        // The box is turned into text and compared with the typed result, which ties the two paths
        // to each other as well as to the table.
        EXPECT_EQ(Outcome(boxed, nullptr), std::to_string(typed));
    }

    // An open instance delegate takes its receiver as the first argument.
    vo::Vo2ZozDelegate* open = vo::DelegateCreate(func, nullptr, add);
    g_DelegateCalls.clear();
    // The child is an argument here, not a stored target, and the call still dispatches on it:
    // 1000 + 20 + 7 = 1027, where Adder's own body would give 27.
    EXPECT_EQ(1027, (vo::InvokeDelegate<int32_t(Adder_o*, int32_t)>(open, child, 7)));
    EXPECT_EQ("System.NullReferenceException",
              OutcomeOf([] { return vo::InvokeDelegate<int32_t(int32_t)>(static_cast<IntFunc_o*>(nullptr), 1); }));
}
} // namespace
