// Managed classes: the concise form, and the macro lists beneath it.
//
// The concise form is one definition per class, in the class's header,
// inside its namespace. It states the base, the assembly, the namespace and
// the attribute flags, then the members in declaration order (which is
// behaviour: the serialization order, and the method that wins among
// methods of one name), and registers the class:
//
//     VO_MANAGED_CLASS(Mover, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
//         FIELD(Public, float, m_Speed, 2.5f),
//         FIELD(Private | NonSerialized, int32_t, m_Frames),
//         STATIC_FIELD(Private, int32_t, s_Count, 7),
//         METHOD(Private, void, Update, ()),
//         METHOD(Public, void, Push, (float amount)),
//         STATIC_METHOD(Public, int32_t, Count, ()));
//
// VO_MANAGED_STRUCT(Name, assembly, namespace, flags, members...) is the
// same for a value type: the struct Name_v, without a base, whose field
// offsets count the header as if boxed, and without a default ".ctor".
//
// VO_MANAGED_CLASS makes the struct Mover_o (fields as members, methods as member
// functions, no virtual functions, still trivial), its statics struct
// Mover_o::vo_Statics, the compiled-in metadata (the class is "Mover"; its
// first method is ".ctor"), and the entry that vo::RegisterAssemblyClasses
// (kGameAssembly) registers. The header declares the metadata; exactly one
// source defines it, with VO_DEFINE_TYPE(Mover_o) (every concise type, of
// each form below): for the types of its headers the source of the
// assembly's registration (which includes each header; a linked assembly so
// registers all its types, in the order of those lines), for a type defined
// in a source file that file, after the definition. The metadata builder
// (its method table instantiates an invoker per method signature) is so
// compiled once, not in every source including the header. The methods are
// written
// as member functions in the source (`void Mover_o::Update() { ... }`);
// instance methods receive the object as `this`, as the runtime passes it.
//
// VO_MANAGED_INTERFACE(Name, assembly, namespace, flags, members...) is an
// interface: the struct Name_o (the header only), its methods (METHOD, in
// declaration order: an interface call names one by its index, or FindMethod
// by its signature) and the interfaces it extends (INTERFACES); the class
// gets the interface and abstract flags, its methods public, virtual,
// abstract and new-slot ones:
//
//     VO_MANAGED_INTERFACE(IScore, kGameAssembly, "SpaceShooter", vo::kClassPublic,
//         INTERFACES(INamed_o),
//         METHOD(Public, int32_t, Score, (int32_t bonus)));
//     // A call: vo::CallInterface<int32_t(int32_t)>(object, IScore_o::vo_Class(), 0, 5).
//
// VO_MANAGED_CLASS refuses at compile time a base that is not a managed
// class and the interface flag (such a definition would make a value type).
// Generic interfaces are written with the macro lists and
// vo::TypeParam (VoGenericClasses.h).
//
// VO_MANAGED_GENERIC_CLASS(Name, "Name`N", Base, assembly, namespace, flags,
// members...) is a generic definition whose closings share its code (see
// VoGenericClasses.h): VO_MANAGED_CLASS with the managed name and arity
// given, the definition mark, and the member vo_TypeArgument(index): the
// argument of the closing the object's class is or derives from
// (typeof(T0); InvalidOperationException for an object of the open
// definition):
//
//     VO_MANAGED_GENERIC_CLASS(DorodEvent1, "DorodEvent`1", DorodEventBase_o, kCoreModuleAssembly,
//                              "DorodEngine.Events", vo::kClassPublic, ...);
//     ... vo::ClassGetSystemType(vo_TypeArgument(0)) ...
//
// Enums and delegate types have one-line forms of their own:
// VO_MANAGED_ENUM (VoManagedEnum.h) and VO_MANAGED_DELEGATE
// (VoManagedDelegate.h; VO_MANAGED_GENERIC_DELEGATE for a generic delegate
// whose closings share its code and take their arguments by address).
//
// Members (flags are the names of vo::access, or any vo::k... flag value):
//
// - FIELD(flags, type, name[, default]): an instance field; the default is
//   what a field initialiser does: the constructor stores it, before the
//   base constructor runs. Without a default the field stays zero.
// - STATIC_FIELD(flags, type, name[, default]): a static field; defaults are
//   stored by the class constructor, which runs once before the statics are
//   first used (Mover_o::vo_GetStatics()).
// - METHOD(flags, return type, name, (parameters)): an instance method;
//   overloads of one name are separate entries with their own parameters.
// - STATIC_METHOD(flags, return type, name, (parameters)).
// - METHOD_AS(flags, return type, member, Name, (parameters)) and
//   STATIC_METHOD_AS: the same row, named Name, over the C++ member named
//   member: for a managed method C++ cannot declare under its own name (a
//   static and an instance method of one signature, `static void Reload()`
//   beside `void Reload()`):
//       STATIC_METHOD(Public, void, Reload, ()),
//       METHOD_AS(Private, void, ReloadOne, Reload, ()),
//       void Turret_o::ReloadOne() { ++m_Reloads; }
// - CTOR(flags, (parameters)[, (base arguments)]): a constructor,
//   `void Mover_o::Constructor(...)` in the source (the body only). Its
//   ".ctor" runs as the source language's constructors do: the class's field
//   initialisers, then the base class's constructor (which runs the base's
//   initialisers, its own base's constructor and its body), then the body.
//   The base constructor is the parameterless one, as without `: base(...)`;
//   a third argument names the base constructor's arguments, as
//   `: base(0f, style)` does, and may use the parameters:
//       CTOR(Public, (GUIStyle_o* style), (0.0f, 0.0f, 0.0f, 0.0f, style)).
//   A concise base's constructor is chosen among its CTORs by C++ overload
//   resolution; a base of the macro lists is called through its ".ctor" of
//   exactly the arguments' types (the nearest up the chain; none is fine for
//   a parameterless call, and is MissingMethodException otherwise). A body
//   never calls its base's constructor itself. A class without a CTOR gets a
//   public parameterless ".ctor" that runs the initialisers and the base's
//   parameterless constructor. Value types have no base constructor.
// - INTERFACES(I1_o, I2_o...): the interfaces the class implements (for an
//   interface: those it extends), each a concise interface or any struct
//   with vo_Class(); their methods are implemented by the class's instance
//   methods of the same name and signature.
// - PROPERTY(flags, type, name, get[, set]) and STATIC_PROPERTY: a property
//   whose accessors have bodies, written in the source as get_name() and
//   set_name(type value); the rows "get_name" and "set_name" (SpecialName
//   added) are what reflection and managed callers see, and C++ reads the
//   property as name() and writes it as set_name(value):
//       PROPERTY(Public, Vector3_v, up, get, set),
//       Vector3_v Transform_o::get_up() { return rotation() * Vector3_v{0.0f, 1.0f, 0.0f}; }
//       ... transform->up() ... transform->set_up(v) ...
// - EXTERN_PROPERTY(flags, type, name, get("full name"), set("full name"))
//   and STATIC_EXTERN_PROPERTY: the same, each accessor the internal call of
//   that name (`public extern float orthographicSize { set; }`), no body
//   to write:
//       EXTERN_PROPERTY(Public, int32_t, cullingMask, get("DorodEngine.Camera::get_cullingMask()"),
//                       set("DorodEngine.Camera::set_cullingMask(System.Int32)")),
//       ... camera->cullingMask() ... camera->set_cullingMask(1) ...
// - EXTERN(flags, return type, name, (parameter types), "full name") and
//   STATIC_EXTERN: a method that is an internal call, in one line: the
//   member (the wrapper: resolved on first use by the full name, cached,
//   MissingMethodException with the name on every call while unregistered),
//   its typed thunk and its row. The arguments cross by the wrappers'
//   conventions: the receiver first for an instance member; booleans as
//   32-bit integers; enums as their integers; other value types by the
//   address of a copy; a value-type result through a zero-filled local
//   whose address follows the arguments (the "INTERNAL_CALL_" and
//   "INTERNAL_get_" forms the name states):
//       EXTERN(Public, Vector3_v, WorldToScreenPoint, (Vector3_v),
//              "DorodEngine.Camera::INTERNAL_CALL_WorldToScreenPoint(DorodEngine.Camera,"
//              "DorodEngine.Vector3&,DorodEngine.Vector3&)"),
//   A native that returns a value type directly, or a body that does more
//   than forward, is a METHOD whose body calls VO_INTERNAL_CALL.
//   A member is called on an object: where the reference may be null, the
//   caller checks it as compiled code does (vo::NullCheck(camera)->depth()
//   raises NullReferenceException); calls through the rows (RuntimeInvoke,
//   typed calls) check it themselves.
// - EXPLICIT(Interface_o, return type, method, (parameters), body): an
//   explicit interface implementation (`int IFoo.Bar(int v)`): the member
//   body(...) written in the source, the private final row
//   "Namespace.IFoo.Bar" and its method-implementation row, so that calls
//   through the interface reach the body and the class has no public member
//   of that name. The interface is one of the class's INTERFACES, stated
//   before it; a class or an unlisted interface is refused at compile time:
//       INTERFACES(IFoo_o),
//       EXPLICIT(IFoo_o, int32_t, Bar, (int32_t v), FooBar),
//       int32_t Mover_o::FooBar(int32_t v) { return v + 1; }
// - ABSTRACT(flags, return type, name, (parameter types)): an abstract
//   method (`protected abstract int Area(int scale);`): its row (Virtual,
//   Abstract and NewSlot added), whose code on its own raises
//   ExecutionEngineException, and the C++ member name(...) that calls the
//   receiver's override through the vtable, so that the class's own code
//   calls it as the source did; nothing to write in the source. A derived
//   class overrides it with a METHOD(... | Virtual, ...) of the same name and
//   signature; RuntimeInvoke of the row reaches the override too:
//       ABSTRACT(Protected, int32_t, Area, (int32_t)),
//       int32_t Shape_o::Twice(int32_t scale) { return Area(scale) * 2; }
// - FIELD_ATTRIBUTES(field, Attribute_o...): the attributes of a field of
//   the class (`[SerializeField] string m_TypeName;`), set while the class is
//   built; each names a class with vo_Class():
//       FIELD(Private, vo::Vo2ZozString*, m_TypeName),
//       FIELD_ATTRIBUTES(m_TypeName, SerializeField_o),
// - NO_CTOR(): the class has no constructor at all, as a static class of
//   the source language (`static class Debug`) or one whose metadata has no
//   ".ctor": no default ".ctor" row (method 0 is the first member), and
//   vo::New of it, or a CTOR entry in it, is refused at compile time. The
//   class flags stay what the definition states (a static class of the
//   source language is vo::kClassAbstract | vo::kClassSealed):
//       VO_MANAGED_CLASS(Cursor, vo::Object_o, kCoreModuleAssembly, "DorodEngine",
//           vo::kClassPublic | vo::kClassSealed, NO_CTOR(),
//           STATIC_EXTERN_PROPERTY(Public, int32_t, lockState, get("DorodEngine.Cursor::get_lockState()")));
// - NESTED(Outer_o, "Name"): the class is nested in Outer (its declaring
//   type) under that name; the C++ name says whose it is
//   (VO_MANAGED_CLASS(TransformEnumerator, ..., NESTED(Transform_o, "Enumerator"), ...)).
// - HOOK(function): run while the class is built (attributes, the
//   finaliser), as the hook of VO_DEFINE_CLASS.
// - CPP(declarations): plain C++ members pasted into the struct as written
//   (a member template, an inline helper), with no metadata: reflection and
//   managed callers never see them. Functions and types only: a data member
//   would put bytes in the object that no field states. Commas are fine:
//       CPP(template <class T> T* GetComponent() { return Component_GetComponentOf<T>(this); })
//
// vo::New<T>(args...) is `new T(args)`: the allocation and the constructor
// of these arguments (a concise class's CTOR by C++ overload resolution,
// its field initialisers and base constructors as CTOR says; a class of the
// macro lists through its ".ctor" of exactly the arguments' types):
//     Mover_o* mover = vo::New<Mover_o>();
//     Material_o* material = vo::New<Material_o>(shader);
// A value type, an interface, or arguments for a class without a CTOR are
// refused at compile time. With a vo::TypeArgs first, T is a generic
// definition and the object is of its closing over those classes
// (ArgumentException when they close nothing: a null class, another count):
//     vo::New<InvokableCall1_o>(vo::TypeArgs{argumentClass}, target, theFunction)  // new InvokableCall<T0>(...)
// vo::As<T>(object) is `object as T`; vo::As<T>(object, vo::TypeArgs{...})
// is `object as T<...>`, the closing over exactly these arguments (nothing is
// closed on the way).
//
// A static field may have the struct's own type (Vector3's zeroVector). The
// class library's IEnumerable and IEnumerator are vo::IEnumerable_o and
// vo::IEnumerator_o in INTERFACES; IEnumerable<T> and IEnumerator<T> are
// vo::IEnumerable1_o<T> and vo::IEnumerator1_o<T> (T a C++ element type, or
// vo::TypeParam<0>* in a generic class).
//
// Commas inside a type must be hidden behind an alias; commas of a default
// are fine. The compiled form (layout, field offsets, types and flags,
// method table) is the same as the macro lists' below for the same members.
//
// The macro lists: the field list generates both the struct's members and
// the field metadata, and the method list the method metadata with the
// invoker of each method's signature; a registration line per class
// registers it.
//
// A class header:
//
//     #define MYCOMPONENT_FIELDS(FIELD, STATIC)
//         FIELD(int32_t, m_Health, vo::kFieldPublic)
//         STATIC(int32_t, s_Count, vo::kFieldPrivate)
//         FIELD(float, m_Speed, vo::kFieldPrivate)
//     struct MyComponent : MonoBehaviour_o
//     {
//         VO_FIELDS(MYCOMPONENT_FIELDS)
//         VO_CLASS();
//     };
//     struct MyComponent_Statics
//     {
//         VO_STATIC_FIELDS(MYCOMPONENT_FIELDS)
//     };
//
// and its source:
//
//     #define MYCOMPONENT_METHODS(METHOD)
//         METHOD(Awake, MyComponent_Awake, vo::kMethodPrivate)
//         METHOD(Add, MyComponent_Add, vo::kMethodPublic | vo::kMethodStatic)
//     VO_DEFINE_CLASS(MyComponent, MyComponent_Statics, "Assembly-CSharp.dll", "", "MyComponent",
//                     MonoBehaviour_o, vo::kClassPublic, MYCOMPONENT_FIELDS, MYCOMPONENT_METHODS, nullptr)
//
// Rules for the structs: no constructors, no virtual functions, no member
// initialisers (objects are zeroed by the allocator). A value type is a
// struct that does not derive from vo::Vo2ZozObject; its field offsets still
// count the 16-byte header, as if boxed.
#pragma once

#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoComparison.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Platform/ScriptingRuntime/VoPreprocessorEach.h"

#include <cstddef>
#include <type_traits>

#define VO_MEMBER_(type, name, flags) type name;
#define VO_NOTHING_(type, name, flags)

// Inside the struct: its instance fields, in list order.
#define VO_FIELDS(LIST) LIST(VO_MEMBER_, VO_NOTHING_)
// Inside the statics struct: its static fields, in list order.
#define VO_STATIC_FIELDS(LIST) LIST(VO_NOTHING_, VO_MEMBER_)
// Inside the struct: the class accessor (built on first call).
#define VO_CLASS() static vo::ClassInfo* vo_Class()
// The static storage of a class (after the statics struct is declared),
// after its static constructor ran (once; inside the static constructor
// itself the storage is reached as it stands).
#define VO_STATICS_OF(Type, Statics) (vo::StaticsAfterConstructor<Statics>(Type::vo_Class()))

#define VO_NO_FIELDS(FIELD, STATIC)
#define VO_NO_METHODS(METHOD)

#define VO_FIELD_DESC_(type, name, flags) \
    vo::FieldDesc{#name, &vo::TypeOf<type>, static_cast<int32_t>(offsetof(vo_ThisType, name) + vo_Bias), \
                  static_cast<uint16_t>(flags), vo::kMayHoldReferences<type>},
#define VO_STATIC_FIELD_DESC_(type, name, flags) \
    vo::FieldDesc{#name, &vo::TypeOf<type>, static_cast<int32_t>(offsetof(vo_StaticsType, name)), \
                  static_cast<uint16_t>((flags) | vo::kFieldStatic), vo::kMayHoldReferences<type>},
#define VO_METHOD_DESC_(name, fn, flags) vo::MakeMethod<&fn, static_cast<uint16_t>(flags)>(#name),

// The parts of a class accessor's body: the prologue (the fast path, the
// struct's checks), then the field array s_Fields and the method table
// (vo_Methods, vo_MethodCount), then the epilogue that builds the class.
#define VO_CLASS_PROLOGUE_(Type, Statics, Storage)                                                              \
    if (Storage.buildState.load(std::memory_order_acquire) == 2)                                                \
        return &Storage;                                                                                        \
    using vo_ThisType = Type;                                                                                   \
    using vo_StaticsType = Statics;                                                                             \
    static_assert(std::is_trivial_v<vo_ThisType> && !std::is_polymorphic_v<vo_ThisType>,                        \
                  "managed structs are plain: no constructors, initialisers or virtual functions");              \
    constexpr bool vo_IsValueType = !std::is_base_of_v<vo::Vo2ZozObject, vo_ThisType>;                          \
    constexpr int32_t vo_Bias = vo_IsValueType ? static_cast<int32_t>(vo::kObjectHeaderSize) : 0;               \
    (void)vo_Bias;                                                                                              \
    (void)sizeof(vo_StaticsType);
#define VO_CLASS_EPILOGUE_(Assembly, Namespace, Name, Parent, Flags, Hook, Storage)                             \
    static const vo::ClassDesc s_Desc = {                                                                       \
        Assembly,                                                                                               \
        Namespace,                                                                                              \
        Name,                                                                                                   \
        &Parent::vo_Class,                                                                                      \
        static_cast<uint32_t>(Flags),                                                                           \
        vo_IsValueType,                                                                                         \
        static_cast<uint32_t>(vo_IsValueType ? sizeof(vo_ThisType) + vo::kObjectHeaderSize                      \
                                             : sizeof(vo_ThisType)),                                            \
        static_cast<uint32_t>(vo_IsValueType ? sizeof(vo_ThisType) : 0),                                        \
        static_cast<uint32_t>(std::is_empty_v<vo_StaticsType> ? 0 : sizeof(vo_StaticsType)),                    \
        s_Fields,                                                                                               \
        static_cast<uint16_t>(sizeof(s_Fields) / sizeof(s_Fields[0]) - 1),                                      \
        vo_Methods,                                                                                             \
        vo_MethodCount,                                                                                         \
        Hook};                                                                                                  \
    return vo::BuildClass(&Storage, s_Desc);

#define VO_DEFINE_CLASS(Type, Statics, Assembly, Namespace, Name, Parent, Flags, FIELDS, METHODS, Hook)          \
    vo::ClassInfo* Type::vo_Class()                                                                             \
    {                                                                                                           \
        static vo::ClassInfo s_Class;                                                                           \
        VO_CLASS_PROLOGUE_(Type, Statics, s_Class)                                                              \
        static const vo::FieldDesc s_Fields[] = {FIELDS(VO_FIELD_DESC_, VO_STATIC_FIELD_DESC_) vo::FieldDesc{}}; \
        static const vo::MethodDesc s_Methods[] = {METHODS(VO_METHOD_DESC_) vo::MethodDesc{}};                  \
        const vo::MethodDesc* const vo_Methods = s_Methods;                                                     \
        constexpr uint16_t vo_MethodCount = static_cast<uint16_t>(sizeof(s_Methods) / sizeof(s_Methods[0]) - 1); \
        VO_CLASS_EPILOGUE_(Assembly, Namespace, Name, Parent, Flags, Hook, s_Class)                             \
    }

// A string literal of compiled code: interned once per call site.
#define VO_LITERAL(text)                                                  \
    ([]() -> vo::Vo2ZozString* {                                          \
        static vo::Vo2ZozString* s_Literal = vo::StringLiteral(text);     \
        return s_Literal;                                                 \
    }())

// The internal call of a managed wrapper: resolved on first use by its
// signature form, cached, and MissingMethodException (message: the
// signature) on every call while it is not registered (nothing is cached
// then). The slot is one per call site, written once with the one function
// registered for the name: two threads resolving at once store the same
// value, and the function's code needs no publication, so relaxed accesses
// are enough (they keep the slot free of a data race).
#define VO_INTERNAL_CALL(FunctionType, signature)                                                  \
    ([]() -> FunctionType {                                                                        \
        static std::atomic<void*> s_Function{nullptr};                                             \
        void* fn = s_Function.load(std::memory_order_relaxed);                                     \
        if (fn == nullptr)                                                                         \
        {                                                                                          \
            fn = vo::ResolveInternalCallOrRaise(signature);                                        \
            s_Function.store(fn, std::memory_order_relaxed);                                       \
        }                                                                                          \
        return reinterpret_cast<FunctionType>(fn);                                                 \
    }())

// ---- The concise form (see the top of this file)

#include <cstring>

namespace vo
{
// Short flag names for the members of a concise class definition.
namespace access
{
constexpr uint16_t Public = kFieldPublic;
constexpr uint16_t Private = kFieldPrivate;
constexpr uint16_t Protected = kFieldFamily;
constexpr uint16_t NonSerialized = kFieldNotSerialized;
constexpr uint16_t InitOnly = kFieldInitOnly;
constexpr uint16_t Virtual = kMethodVirtual;
constexpr uint16_t Final = kMethodFinal;
constexpr uint16_t NewSlot = kMethodNewSlot;
constexpr uint16_t Abstract = kMethodAbstract;
constexpr uint16_t SpecialName = kMethodSpecialName;
static_assert(Public == uint16_t{kMethodPublic} && Private == uint16_t{kMethodPrivate} &&
                  Protected == uint16_t{kMethodFamily},
              "fields and methods share their access bits");
} // namespace access

// The base named by concise classes that derive directly from System.Object.
struct Object_o : Vo2ZozObject
{
    static ClassInfo* vo_Class() { return corlib::Object(); }
};

// The class of a managed struct, looked up where the struct is complete (a
// nested type's hook names its declaring class before that is defined).
template <class T> ClassInfo* ClassOfStruct()
{
    return T::vo_Class();
}

// The class library's non-generic collection interfaces, as INTERFACES names them.
struct IEnumerable_o : Vo2ZozObject
{
    static ClassInfo* vo_Class() { return corlib::IEnumerable(); }
};
struct IEnumerator_o : Vo2ZozObject
{
    static ClassInfo* vo_Class() { return corlib::IEnumerator(); }
};
// The class library's generic collection interfaces closed over the C++
// element type T (vo::TypeParam<N>* in generic code, the closing's own
// parameter), as INTERFACES and signatures name them: IEnumerable<T>,
// IEnumerator<T>.
template <class T> struct IEnumerable1_o : Vo2ZozObject
{
    static ClassInfo* vo_Class()
    {
        static ClassInfo* const s_Class = GenericClassGet(corlib::IEnumerable1(), ClassOf<T>());
        return s_Class;
    }
};
template <class T> struct IEnumerator1_o : Vo2ZozObject
{
    static ClassInfo* vo_Class()
    {
        static ClassInfo* const s_Class = GenericClassGet(corlib::IEnumerator1(), ClassOf<T>());
        return s_Class;
    }
};

// The compiled code of an instance method written as a member function: the
// free function of the calling convention, receiver first. The receiver is
// taken as void* (what typed calls pass), so that the methods of every class
// with the same parameters and result share one invoker.
// A null receiver raises NullReferenceException, as a call through a null
// reference does.
template <auto M> struct MemberThunk;
template <class C, class R, class... A, R (C::*M)(A...)> struct MemberThunk<M>
{
    static R Call(void* self, A... args)
    {
        return (NullCheck(static_cast<C*>(self))->*M)(static_cast<A>(args)...);
    }
};
// The code of a constructor with a body: the class's field initialisers,
// the base constructor the definition names (vo_BaseCall, the overload of
// the same parameters), then the body.
template <auto M> struct ConstructorThunk;
template <class C, class... A, void (C::*M)(A...)> struct ConstructorThunk<M>
{
    static void Call(void* receiver, A... args)
    {
        C* self = static_cast<C*>(receiver);
        C::vo_Initialise(NullCheck(self));
        (self->*static_cast<void (C::*)(A...)>(&C::vo_BaseCall))(args...);
        (self->*M)(static_cast<A>(args)...);
    }
};

template <class Base, class Self, class... A> void ConstructBase(Self* self, A&&... args);

// The parameterless ".ctor" of a concise class without a CTOR: its field
// initialisers, then the base's parameterless constructor.
template <class T> void ConstructDefault(T* self)
{
    T::vo_Initialise(NullCheck(self));
    if constexpr (!T::vo_HasCtor)
        ConstructBase<typename T::vo_Parent>(self);
}

// Whether T is a concise class declared without any constructor (NO_CTOR).
template <class T>
concept NoConstructor = requires { T::vo_NoCtor; };

// Whether Base is a class of the concise form itself (not a class of the
// macro lists that derives from one).
template <class Base>
concept ConciseClass = requires { typename Base::vo_Self; } && std::is_same_v<typename Base::vo_Self, Base>;

// The base's constructor, run on self with args (`: base(args)`): see CTOR
// at the top of this file.
template <class Base, class Self, class... A> void ConstructBase(Self* self, A&&... args)
{
    if constexpr (!std::is_base_of_v<Vo2ZozObject, Self>)
    {
        static_assert(sizeof...(A) == 0, "a value type's constructor has no base constructor");
    }
    else if constexpr (ConciseClass<Base>)
    {
        static_assert(!NoConstructor<Base>, "the base class has no constructor (NO_CTOR)");
        Base* base = self;
        Base::vo_Initialise(base);
        if constexpr (Base::vo_HasCtor)
        {
            // The same overload of both: they have the same parameters.
            base->vo_BaseCall(args...);
            base->Constructor(args...);
        }
        else
        {
            static_assert(sizeof...(A) == 0, "the base has only its parameterless constructor");
            ConstructBase<typename Base::vo_Parent>(base);
        }
    }
    else
    {
        static const MethodInfo* const s_Constructor =
            FindMethod<void(std::remove_cv_t<std::remove_reference_t<A>>...)>(Base::vo_Class(), ".ctor");
        if (s_Constructor == nullptr)
        {
            if constexpr (sizeof...(A) == 0)
                return;
            else
                RaiseMissingMethodException("Constructor of the base class not found for these arguments.");
        }
        else if (s_Constructor->methodPointer != nullptr)
            reinterpret_cast<void (*)(void*, std::remove_cv_t<std::remove_reference_t<A>>...)>(
                s_Constructor->methodPointer)(self, args...);
    }
}

// The interfaces of an INTERFACES member, set on the class being built.
template <class... I> struct InterfaceList
{
    static void Set(ClassInfo* klass)
    {
        static ClassInfo* s_Interfaces[sizeof...(I)];
        ClassInfo* const named[] = {I::vo_Class()...};
        for (size_t i = 0; i < sizeof...(I); ++i)
            s_Interfaces[i] = named[i];
        SetClassInterfaces(klass, s_Interfaces, static_cast<uint16_t>(sizeof...(I)));
    }
};

// The attributes of a FIELD_ATTRIBUTES entry, set on the named field of the
// class being built (one array per list of attribute classes: the same
// classes for every field that names them).
template <class... A> struct FieldAttributeList
{
    static void Set(ClassInfo* klass, const char* field)
    {
        static ClassInfo* s_Attributes[sizeof...(A)];
        ClassInfo* const named[] = {A::vo_Class()...};
        for (size_t i = 0; i < sizeof...(A); ++i)
            s_Attributes[i] = named[i];
        SetFieldAttributes(klass, field, s_Attributes, static_cast<uint8_t>(sizeof...(A)));
    }
};

// The code of an interface's method: calls reach the implementation, so it
// runs only when called on its own (the function pointer taken), which is
// refused.
template <class Self, class Sig> struct InterfaceStub;
template <class Self, class R, class... A> struct InterfaceStub<Self, R(A...)>
{
    static R Call(void*, A...)
    {
        RaiseExecutionEngineException("An interface method has no body of its own to run.");
    }
};

// Whether T is the struct of a concise interface.
template <class T>
concept ConciseInterface = requires { T::vo_IsInterface; };

// The type list of an INTERFACES member; EXPLICIT checks its interface
// against it.
template <class... I> struct TypeList
{
    template <class X> static constexpr bool kHas = (std::is_same_v<X, I> || ...);
};
template <class Self, class I>
concept ListsInterface = requires { typename Self::vo_Interfaces; } && Self::vo_Interfaces::template kHas<I>;

// The name of an explicit implementation of the interface's method, as the
// source language's compiler names it: "Namespace.IFoo.Bar". Made once per
// entry and kept for the process.
const char* ExplicitMethodName(ClassInfo* (*interfaceClass)(), const char* method);

// How a parameter or the result of an EXTERN entry crosses to its internal
// call: booleans as 32-bit integers, enums as their underlying integers,
// other value types by the address of a local (a result: a zero-filled local
// whose address follows the arguments), everything else as it is.
template <class T>
concept EnumStruct = std::is_class_v<T> && requires(T v) { v.value__; } &&
                     std::is_integral_v<decltype(T::value__)> && sizeof(T) == sizeof(decltype(T::value__));
template <class T> struct ExternCrossing
{
    using Type = T;
    static constexpr bool kByAddress = false;
    static Type To(T& v) { return v; }
    static T From(Type v) { return v; }
};
template <> struct ExternCrossing<bool>
{
    using Type = int32_t;
    static constexpr bool kByAddress = false;
    static Type To(bool& v) { return v ? 1 : 0; }
    static bool From(Type v) { return v != 0; }
};
template <class T>
    requires std::is_enum_v<T>
struct ExternCrossing<T>
{
    using Type = std::underlying_type_t<T>;
    static constexpr bool kByAddress = false;
    static Type To(T& v) { return static_cast<Type>(v); }
    static T From(Type v) { return static_cast<T>(v); }
};
template <class T>
    requires EnumStruct<T>
struct ExternCrossing<T>
{
    using Type = decltype(T::value__);
    static constexpr bool kByAddress = false;
    static Type To(T& v) { return v.value__; }
    static T From(Type v)
    {
        T result{};
        result.value__ = v;
        return result;
    }
};
template <class T>
    requires(std::is_class_v<T> && !EnumStruct<T>)
struct ExternCrossing<T>
{
    using Type = T*;
    static constexpr bool kByAddress = true;
    static Type To(T& v) { return &v; }
};

// A value-type result of an EXTERN entry: the native fills a zero-filled R
// whose address follows the arguments. Its one return lets the compiler
// build R in the caller's own variable, so that the caller does not copy
// the native's field-by-field stores at once (the copy would wait for them).
template <class R, class Native, class... T> R CallExternForResult(Native native, T... arguments)
{
    static_assert(std::is_trivially_copyable_v<R>, "results cross as plain bytes");
    R result;
    std::memset(static_cast<void*>(&result), 0, sizeof(R));
    native(arguments..., &result);
    return result;
}

// The call of an EXTERN entry: the native registered for the signature,
// resolved on first use into the entry's slot (see VO_INTERNAL_CALL), called
// with the crossed arguments (the receiver first for an instance member).
template <class R, class... A> R CallExtern(std::atomic<void*>& slot, const char* signature, A... args)
{
    void* fn = slot.load(std::memory_order_relaxed);
    if (fn == nullptr)
    {
        fn = ResolveInternalCallOrRaise(signature);
        slot.store(fn, std::memory_order_relaxed);
    }
    if constexpr (std::is_void_v<R>)
        reinterpret_cast<void (*)(typename ExternCrossing<A>::Type...)>(fn)(ExternCrossing<A>::To(args)...);
    else if constexpr (ExternCrossing<R>::kByAddress)
        return CallExternForResult<R>(reinterpret_cast<void (*)(typename ExternCrossing<A>::Type..., R*)>(fn),
                                      ExternCrossing<A>::To(args)...);
    else
        return ExternCrossing<R>::From(reinterpret_cast<typename ExternCrossing<R>::Type (*)(
                                           typename ExternCrossing<A>::Type...)>(fn)(ExternCrossing<A>::To(args)...));
}

// The method row of an EXPLICIT entry, after the compile-time checks.
template <class Self, class I> MethodDesc ExplicitRow(MethodDesc row)
{
    static_assert(!ConciseClass<I>, "EXPLICIT names an interface, not a class");
    static_assert(ListsInterface<Self, I>, "EXPLICIT names an interface of the class's INTERFACES, stated before it");
    return row;
}

// The rows of the method-implementation table of a class's EXPLICIT
// entries, set on the class being built.
template <size_t N> void SetExplicitImplementations(ClassInfo* klass, const MethodImplDesc (&rows)[N])
{
    if constexpr (N > 1)
        SetMethodImpls(klass, rows, static_cast<uint16_t>(N - 1));
}

// The code of an ABSTRACT entry's row: calls reach the override, so it runs
// only when called on its own (the function pointer taken), which is refused.
template <class Sig> struct AbstractStub;
template <class R, class... A> struct AbstractStub<R(A...)>
{
    static R Call(void*, A...) { RaiseExecutionEngineException("An abstract method has no body of its own to run."); }
};

// The type arguments of a closing of a generic definition, in order:
// vo::New<T>(vo::TypeArgs{argumentClass}, ...) is `new T<argument>(...)`,
// vo::As<T>(object, vo::TypeArgs{argumentClass}) is `object as T<argument>`.
template <size_t N> struct TypeArgs
{
    ClassInfo* classes[N];
};
template <class... C> TypeArgs(C*...) -> TypeArgs<sizeof...(C)>;

// The type argument of that index of the closing of definition that self's
// class is or derives from. An object of the open definition itself (or an
// index past the arguments) raises InvalidOperationException; a null self
// NullReferenceException.
ClassInfo* TypeArgumentOf(Vo2ZozObject* self, ClassInfo* definition, int index);
// The closing of T's definition over arguments; ArgumentException when
// they do not close it (a null argument, another count, not a definition).
ClassInfo* ClosingOrRaise(ClassInfo* definition, ClassInfo* const* arguments, uint8_t count);

// `object as T`: the object when it is an instance of T's class (or of a
// class derived from it), else null.
template <class T> T* As(Vo2ZozObject* object)
{
    return static_cast<T*>(IsInst(object, T::vo_Class()));
}
// `object as T<arguments>` for a generic definition T: the object when its
// class is or derives from the closing of T over exactly these arguments,
// else null. Nothing is closed on the way (no metadata lock).
template <class T, size_t N> T* As(Vo2ZozObject* object, const TypeArgs<N>& arguments)
{
    ClassInfo* closed = object != nullptr ? ClassFindGenericInstanceOf(object->klass, T::vo_Class()) : nullptr;
    if (closed == nullptr || closed->genericArgumentCount != N)
        return nullptr;
    for (size_t i = 0; i < N; ++i)
        if (closed->genericArguments[i] != arguments.classes[i])
            return nullptr;
    return static_cast<T*>(object);
}

// `new T(args)`: a new object of the class T, its constructor for these
// arguments run (see CTOR at the top of this file). With a TypeArgs first,
// T is a generic definition and the object is of its closing over them
// (`new T<arguments>(args)`), running the definition's shared constructor.
template <class T, class... A> T* NewOfClass(ClassInfo* klass, A&&... args);
template <class T, class... A> T* New(A&&... args)
{
    return NewOfClass<T>(T::vo_Class(), std::forward<A>(args)...);
}
template <class T, size_t N, class... A> T* New(TypeArgs<N> closing, A&&... args)
{
    return NewOfClass<T>(ClosingOrRaise(T::vo_Class(), closing.classes, static_cast<uint8_t>(N)),
                         std::forward<A>(args)...);
}
template <class T, class... A> T* NewOfClass(ClassInfo* klass, A&&... args)
{
    static_assert(std::is_base_of_v<Vo2ZozObject, T>, "vo::New makes objects of classes; a value type is a local");
    static_assert(!ConciseInterface<T>, "an interface has no objects of its own");
    static_assert(!NoConstructor<T>, "the class has no constructor (NO_CTOR): it has no objects to make");
    if constexpr (ConciseClass<T>)
        static_assert(T::vo_HasCtor || sizeof...(A) == 0, "the class has only its parameterless constructor");
    T* self = static_cast<T*>(ObjectNewChecked(klass));
    if constexpr (ConciseClass<T>)
        ConstructBase<T>(self, args...);
    else
    {
        // A class of the macro lists: its ".ctor" of exactly the arguments' types.
        static const MethodInfo* const s_Constructor =
            FindMethod<void(std::remove_cv_t<std::remove_reference_t<A>>...)>(T::vo_Class(), ".ctor");
        if (s_Constructor == nullptr || s_Constructor->klass != T::vo_Class())
        {
            if constexpr (sizeof...(A) > 0)
                RaiseMissingMethodException("The class has no constructor for these arguments.");
        }
        else if (s_Constructor->methodPointer != nullptr)
            reinterpret_cast<void (*)(void*, std::remove_cv_t<std::remove_reference_t<A>>...)>(
                s_Constructor->methodPointer)(self, args...);
    }
    return self;
}

// One class of a concise definition, waiting to be registered with its
// assembly. Entries are static objects linked at start-up, in definition
// order within a source file.
struct ClassRegistration
{
    const char* assembly;
    ClassInfo* (*get)();
    ClassRegistration* next = nullptr;

    static ClassRegistration*& Head()
    {
        static ClassRegistration* s_Head = nullptr;
        return s_Head;
    }
    ClassRegistration(const char* assemblyName, ClassInfo* (*getClass)()) : assembly(assemblyName), get(getClass)
    {
        ClassRegistration** link = &Head();
        while (*link != nullptr)
            link = &(*link)->next;
        *link = this;
    }
};

// Builds and registers every class of a concise definition that names
// assembly, in definition order, and answers the assembly's image. Needs the
// runtime started. Main thread.
inline ImageInfo* RegisterAssemblyClasses(const char* assembly)
{
    for (ClassRegistration* entry = ClassRegistration::Head(); entry != nullptr; entry = entry->next)
        if (std::strcmp(entry->assembly, assembly) == 0)
            RegisterClass(entry->get());
    return ImageGetOrCreate(assembly);
}
} // namespace vo


// The struct's members.
#define VO_M_DECL_FIELD(flags, type, name, ...) type name;
#define VO_M_DECL_STATIC_FIELD(flags, type, name, ...)
#define VO_M_DECL_METHOD(flags, ret, name, params) ret name params;
#define VO_M_DECL_STATIC_METHOD(flags, ret, name, params) static ret name params;
#define VO_PP_UNPAREN_(...) __VA_ARGS__
#define VO_M_DECL_CTOR(flags, params, ...) \
    void Constructor params;               \
    void vo_BaseCall params { vo::ConstructBase<vo_Parent>(this __VA_OPT__(, VO_PP_UNPAREN_ __VA_ARGS__)); }
#define VO_M_DECL_HOOK(fn)
// The statics struct's members.
#define VO_M_SDECL_FIELD(flags, type, name, ...)
#define VO_M_SDECL_STATIC_FIELD(flags, type, name, ...) type name;
#define VO_M_SDECL_METHOD(flags, ret, name, params)
#define VO_M_SDECL_STATIC_METHOD(flags, ret, name, params)
#define VO_M_SDECL_CTOR(flags, params, ...)
#define VO_M_SDECL_HOOK(fn)
// Field metadata.
#define VO_M_FDESC_FIELD(flags, type, name, ...) VO_FIELD_DESC_(type, name, flags)
#define VO_M_FDESC_STATIC_FIELD(flags, type, name, ...) VO_STATIC_FIELD_DESC_(type, name, flags)
#define VO_M_FDESC_METHOD(flags, ret, name, params)
#define VO_M_FDESC_STATIC_METHOD(flags, ret, name, params)
#define VO_M_FDESC_CTOR(flags, params, ...)
#define VO_M_FDESC_HOOK(fn)
// Method metadata.
#define VO_M_MDESC_FIELD(flags, type, name, ...)
#define VO_M_MDESC_STATIC_FIELD(flags, type, name, ...)
#define VO_M_MDESC_METHOD(flags, ret, name, params)                                                          \
    vo::MakeMethod<&vo::MemberThunk<static_cast<ret(vo_ThisType::*) params>(&vo_ThisType::name)>::Call,      \
                   static_cast<uint16_t>(flags)>(#name),
#define VO_M_MDESC_STATIC_METHOD(flags, ret, name, params)                                                   \
    vo::MakeMethod<static_cast<ret(*) params>(&vo_ThisType::name),                                          \
                   static_cast<uint16_t>((flags) | vo::kMethodStatic)>(#name),
#define VO_M_MDESC_CTOR(flags, params, ...)                                                                  \
    vo::MakeMethod<&vo::ConstructorThunk<static_cast<void(vo_ThisType::*) params>(&vo_ThisType::Constructor)>::Call, \
                   static_cast<uint16_t>((flags) | vo::kMethodSpecialName)>(".ctor"),
#define VO_M_MDESC_HOOK(fn)
// The class's own field initialisers.
#define VO_M_INIT_FIELD(flags, type, name, ...) __VA_OPT__(self->name = __VA_ARGS__;)
#define VO_M_INIT_STATIC_FIELD(flags, type, name, ...)
#define VO_M_INIT_METHOD(flags, ret, name, params)
#define VO_M_INIT_STATIC_METHOD(flags, ret, name, params)
#define VO_M_INIT_CTOR(flags, params, ...)
#define VO_M_INIT_HOOK(fn)
// The class constructor's static initialisers.
#define VO_M_SINIT_FIELD(flags, type, name, ...)
#define VO_M_SINIT_STATIC_FIELD(flags, type, name, ...) __VA_OPT__(statics->name = __VA_ARGS__;)
#define VO_M_SINIT_METHOD(flags, ret, name, params)
#define VO_M_SINIT_STATIC_METHOD(flags, ret, name, params)
#define VO_M_SINIT_CTOR(flags, params, ...)
#define VO_M_SINIT_HOOK(fn)
#define VO_M_HASSINIT_FIELD(flags, type, name, ...)
#define VO_M_HASSINIT_STATIC_FIELD(flags, type, name, ...) __VA_OPT__(|| true)
#define VO_M_HASSINIT_METHOD(flags, ret, name, params)
#define VO_M_HASSINIT_STATIC_METHOD(flags, ret, name, params)
#define VO_M_HASSINIT_CTOR(flags, params, ...)
#define VO_M_HASSINIT_HOOK(fn)
#define VO_M_HASCTOR_FIELD(flags, type, name, ...)
#define VO_M_HASCTOR_STATIC_FIELD(flags, type, name, ...)
#define VO_M_HASCTOR_METHOD(flags, ret, name, params)
#define VO_M_HASCTOR_STATIC_METHOD(flags, ret, name, params)
#define VO_M_HASCTOR_CTOR(flags, params, ...) || true
#define VO_M_HASCTOR_HOOK(fn)
#define VO_M_HOOK_FIELD(flags, type, name, ...)
#define VO_M_HOOK_STATIC_FIELD(flags, type, name, ...)
#define VO_M_HOOK_METHOD(flags, ret, name, params)
#define VO_M_HOOK_STATIC_METHOD(flags, ret, name, params)
#define VO_M_HOOK_CTOR(flags, params, ...)
#define VO_M_HOOK_HOOK(fn) fn(klass);
#define VO_M_DECL_INTERFACES(...) using vo_Interfaces = vo::TypeList<__VA_ARGS__>;
#define VO_M_SDECL_INTERFACES(...)
#define VO_M_FDESC_INTERFACES(...)
#define VO_M_MDESC_INTERFACES(...)
#define VO_M_INIT_INTERFACES(...)
#define VO_M_SINIT_INTERFACES(...)
#define VO_M_HASSINIT_INTERFACES(...)
#define VO_M_HASCTOR_INTERFACES(...)
#define VO_M_HOOK_INTERFACES(...) vo::InterfaceList<__VA_ARGS__>::Set(klass);
// The method-implementation rows (EXPLICIT only).
#define VO_M_IMPL_FIELD(flags, type, name, ...)
#define VO_M_IMPL_STATIC_FIELD(flags, type, name, ...)
#define VO_M_IMPL_METHOD(flags, ret, name, params)
#define VO_M_IMPL_STATIC_METHOD(flags, ret, name, params)
#define VO_M_IMPL_CTOR(flags, params, ...)
#define VO_M_IMPL_HOOK(fn)
#define VO_M_IMPL_INTERFACES(...)

// Properties, internal calls and explicit implementations: the contexts that
// see nothing of them.
#define VO_M_NONE_(...)
#define VO_M_SDECL_PROPERTY VO_M_NONE_
#define VO_M_SDECL_STATIC_PROPERTY VO_M_NONE_
#define VO_M_SDECL_EXTERN_PROPERTY VO_M_NONE_
#define VO_M_SDECL_STATIC_EXTERN_PROPERTY VO_M_NONE_
#define VO_M_SDECL_EXTERN VO_M_NONE_
#define VO_M_SDECL_STATIC_EXTERN VO_M_NONE_
#define VO_M_SDECL_EXPLICIT VO_M_NONE_
#define VO_M_FDESC_PROPERTY VO_M_NONE_
#define VO_M_FDESC_STATIC_PROPERTY VO_M_NONE_
#define VO_M_FDESC_EXTERN_PROPERTY VO_M_NONE_
#define VO_M_FDESC_STATIC_EXTERN_PROPERTY VO_M_NONE_
#define VO_M_FDESC_EXTERN VO_M_NONE_
#define VO_M_FDESC_STATIC_EXTERN VO_M_NONE_
#define VO_M_FDESC_EXPLICIT VO_M_NONE_
#define VO_M_INIT_PROPERTY VO_M_NONE_
#define VO_M_INIT_STATIC_PROPERTY VO_M_NONE_
#define VO_M_INIT_EXTERN_PROPERTY VO_M_NONE_
#define VO_M_INIT_STATIC_EXTERN_PROPERTY VO_M_NONE_
#define VO_M_INIT_EXTERN VO_M_NONE_
#define VO_M_INIT_STATIC_EXTERN VO_M_NONE_
#define VO_M_INIT_EXPLICIT VO_M_NONE_
#define VO_M_SINIT_PROPERTY VO_M_NONE_
#define VO_M_SINIT_STATIC_PROPERTY VO_M_NONE_
#define VO_M_SINIT_EXTERN_PROPERTY VO_M_NONE_
#define VO_M_SINIT_STATIC_EXTERN_PROPERTY VO_M_NONE_
#define VO_M_SINIT_EXTERN VO_M_NONE_
#define VO_M_SINIT_STATIC_EXTERN VO_M_NONE_
#define VO_M_SINIT_EXPLICIT VO_M_NONE_
#define VO_M_HASSINIT_PROPERTY VO_M_NONE_
#define VO_M_HASSINIT_STATIC_PROPERTY VO_M_NONE_
#define VO_M_HASSINIT_EXTERN_PROPERTY VO_M_NONE_
#define VO_M_HASSINIT_STATIC_EXTERN_PROPERTY VO_M_NONE_
#define VO_M_HASSINIT_EXTERN VO_M_NONE_
#define VO_M_HASSINIT_STATIC_EXTERN VO_M_NONE_
#define VO_M_HASSINIT_EXPLICIT VO_M_NONE_
#define VO_M_HASCTOR_PROPERTY VO_M_NONE_
#define VO_M_HASCTOR_STATIC_PROPERTY VO_M_NONE_
#define VO_M_HASCTOR_EXTERN_PROPERTY VO_M_NONE_
#define VO_M_HASCTOR_STATIC_EXTERN_PROPERTY VO_M_NONE_
#define VO_M_HASCTOR_EXTERN VO_M_NONE_
#define VO_M_HASCTOR_STATIC_EXTERN VO_M_NONE_
#define VO_M_HASCTOR_EXPLICIT VO_M_NONE_
#define VO_M_HOOK_PROPERTY VO_M_NONE_
#define VO_M_HOOK_STATIC_PROPERTY VO_M_NONE_
#define VO_M_HOOK_EXTERN_PROPERTY VO_M_NONE_
#define VO_M_HOOK_STATIC_EXTERN_PROPERTY VO_M_NONE_
#define VO_M_HOOK_EXTERN VO_M_NONE_
#define VO_M_HOOK_STATIC_EXTERN VO_M_NONE_
#define VO_M_HOOK_EXPLICIT VO_M_NONE_
#define VO_M_IMPL_PROPERTY VO_M_NONE_
#define VO_M_IMPL_STATIC_PROPERTY VO_M_NONE_
#define VO_M_IMPL_EXTERN_PROPERTY VO_M_NONE_
#define VO_M_IMPL_STATIC_EXTERN_PROPERTY VO_M_NONE_
#define VO_M_IMPL_EXTERN VO_M_NONE_
#define VO_M_IMPL_STATIC_EXTERN VO_M_NONE_

// METHOD_AS / STATIC_METHOD_AS: a row named apart from its C++ member.
#define VO_M_DECL_METHOD_AS(flags, ret, member, name, params) ret member params;
#define VO_M_DECL_STATIC_METHOD_AS(flags, ret, member, name, params) static ret member params;
#define VO_M_MDESC_METHOD_AS(flags, ret, member, name, params)                                                 \
    vo::MakeMethod<&vo::MemberThunk<static_cast<ret(vo_ThisType::*) params>(&vo_ThisType::member)>::Call,      \
                   static_cast<uint16_t>(flags)>(#name),
#define VO_M_MDESC_STATIC_METHOD_AS(flags, ret, member, name, params)                                          \
    vo::MakeMethod<static_cast<ret(*) params>(&vo_ThisType::member),                                           \
                   static_cast<uint16_t>((flags) | vo::kMethodStatic)>(#name),
// CPP(declarations): pasted into the struct, seen by no other context.
#define VO_M_DECL_CPP(...) __VA_ARGS__
#define VO_M_SDECL_CPP VO_M_NONE_
#define VO_M_FDESC_CPP VO_M_NONE_
#define VO_M_MDESC_CPP VO_M_NONE_
#define VO_M_INIT_CPP VO_M_NONE_
#define VO_M_SINIT_CPP VO_M_NONE_
#define VO_M_HASSINIT_CPP VO_M_NONE_
#define VO_M_HASCTOR_CPP VO_M_NONE_
#define VO_M_HOOK_CPP VO_M_NONE_
#define VO_M_IMPL_CPP VO_M_NONE_
#define VO_M_SDECL_METHOD_AS VO_M_NONE_
#define VO_M_SDECL_STATIC_METHOD_AS VO_M_NONE_
#define VO_M_FDESC_METHOD_AS VO_M_NONE_
#define VO_M_FDESC_STATIC_METHOD_AS VO_M_NONE_
#define VO_M_INIT_METHOD_AS VO_M_NONE_
#define VO_M_INIT_STATIC_METHOD_AS VO_M_NONE_
#define VO_M_SINIT_METHOD_AS VO_M_NONE_
#define VO_M_SINIT_STATIC_METHOD_AS VO_M_NONE_
#define VO_M_HASSINIT_METHOD_AS VO_M_NONE_
#define VO_M_HASSINIT_STATIC_METHOD_AS VO_M_NONE_
#define VO_M_HASCTOR_METHOD_AS VO_M_NONE_
#define VO_M_HASCTOR_STATIC_METHOD_AS VO_M_NONE_
#define VO_M_HOOK_METHOD_AS VO_M_NONE_
#define VO_M_HOOK_STATIC_METHOD_AS VO_M_NONE_
#define VO_M_IMPL_METHOD_AS VO_M_NONE_
#define VO_M_IMPL_STATIC_METHOD_AS VO_M_NONE_

// NO_CTOR(): no constructor, not even the default one.
#define VO_M_DECL_NO_CTOR()                                  \
    [[maybe_unused]] static constexpr bool vo_NoCtor = true; \
    static_assert(!vo_HasCtorEntry, "NO_CTOR and CTOR in one class");
#define VO_M_SDECL_NO_CTOR()
#define VO_M_FDESC_NO_CTOR()
#define VO_M_MDESC_NO_CTOR()
#define VO_M_INIT_NO_CTOR()
#define VO_M_SINIT_NO_CTOR()
#define VO_M_HASSINIT_NO_CTOR()
#define VO_M_HASCTOR_NO_CTOR()
#define VO_M_HOOK_NO_CTOR()
#define VO_M_IMPL_NO_CTOR()

// ABSTRACT(flags, ret, name, (parameter types)): the row of an abstract
// method (a stub as its code), and the member that calls the receiver's
// override.
#define VO_M_DECL_ABSTRACT(flags, ret, name, params)                                             \
    ret name(VO_X_NAMED_ params)                                                                 \
    {                                                                                            \
        static const vo::MethodInfo* const s_Method = vo::FindMethod<ret params>(vo_Class(), #name); \
        return vo::CallVirtual<ret params>(this, s_Method VO_X_ARGS_ params);                    \
    }
#define VO_M_MDESC_ABSTRACT(flags, ret, name, params)                                              \
    vo::MakeMethod<&vo::AbstractStub<ret params>::Call,                                            \
                   static_cast<uint16_t>((flags) | vo::kMethodVirtual | vo::kMethodAbstract |      \
                                         vo::kMethodNewSlot)>(#name),
#define VO_M_SDECL_ABSTRACT VO_M_NONE_
#define VO_M_FDESC_ABSTRACT VO_M_NONE_
#define VO_M_INIT_ABSTRACT VO_M_NONE_
#define VO_M_SINIT_ABSTRACT VO_M_NONE_
#define VO_M_HASSINIT_ABSTRACT VO_M_NONE_
#define VO_M_HASCTOR_ABSTRACT VO_M_NONE_
#define VO_M_HOOK_ABSTRACT VO_M_NONE_
#define VO_M_IMPL_ABSTRACT VO_M_NONE_

// FIELD_ATTRIBUTES(field, Attribute_o...): the attributes of a field of the
// class (a misspelt name does not compile).
#define VO_M_HOOK_FIELD_ATTRIBUTES(field, ...)                  \
    static_assert(sizeof(decltype(field)) > 0, "a field name"); \
    vo::FieldAttributeList<__VA_ARGS__>::Set(klass, #field);
#define VO_M_DECL_FIELD_ATTRIBUTES VO_M_NONE_
#define VO_M_SDECL_FIELD_ATTRIBUTES VO_M_NONE_
#define VO_M_FDESC_FIELD_ATTRIBUTES VO_M_NONE_
#define VO_M_MDESC_FIELD_ATTRIBUTES VO_M_NONE_
#define VO_M_INIT_FIELD_ATTRIBUTES VO_M_NONE_
#define VO_M_SINIT_FIELD_ATTRIBUTES VO_M_NONE_
#define VO_M_HASSINIT_FIELD_ATTRIBUTES VO_M_NONE_
#define VO_M_HASCTOR_FIELD_ATTRIBUTES VO_M_NONE_
#define VO_M_IMPL_FIELD_ATTRIBUTES VO_M_NONE_

// The last member of VO_MANAGED_GENERIC_CLASS: the definition's name and
// mark, set while the class is built, and its type-argument accessor.
#define VO_M_DECL_GENERIC_DEFINITION_(text)                               \
    [[maybe_unused]] static constexpr bool vo_IsGenericDefinition = true; \
    vo::ClassInfo* vo_TypeArgument(int index)                             \
    {                                                                     \
        return vo::TypeArgumentOf(this, vo_Class(), index);               \
    }
#define VO_M_HOOK_GENERIC_DEFINITION_(text) \
    klass->name = text;                     \
    klass->isGenericDefinition = true;
#define VO_M_SDECL_GENERIC_DEFINITION_ VO_M_NONE_
#define VO_M_FDESC_GENERIC_DEFINITION_ VO_M_NONE_
#define VO_M_MDESC_GENERIC_DEFINITION_ VO_M_NONE_
#define VO_M_INIT_GENERIC_DEFINITION_ VO_M_NONE_
#define VO_M_SINIT_GENERIC_DEFINITION_ VO_M_NONE_
#define VO_M_HASSINIT_GENERIC_DEFINITION_ VO_M_NONE_
#define VO_M_HASCTOR_GENERIC_DEFINITION_ VO_M_NONE_
#define VO_M_IMPL_GENERIC_DEFINITION_ VO_M_NONE_

// NESTED(Outer_o, "Name"): the class is nested in Outer, under that name.
#define VO_M_DECL_NESTED VO_M_NONE_
#define VO_M_SDECL_NESTED VO_M_NONE_
#define VO_M_FDESC_NESTED VO_M_NONE_
#define VO_M_MDESC_NESTED VO_M_NONE_
#define VO_M_INIT_NESTED VO_M_NONE_
#define VO_M_SINIT_NESTED VO_M_NONE_
#define VO_M_HASSINIT_NESTED VO_M_NONE_
#define VO_M_HASCTOR_NESTED VO_M_NONE_
#define VO_M_IMPL_NESTED VO_M_NONE_
#define VO_M_HOOK_NESTED(outer, text) \
    klass->name = text;               \
    klass->declaringType = vo::ClassOfStruct<outer>();

// Rows of the method table: an instance member (through its thunk) and a
// static one.
#define VO_ROW_INST_(flags, ret, fname, params)                                                              \
    vo::MakeMethod<&vo::MemberThunk<static_cast<ret(vo_ThisType::*) params>(&vo_ThisType::fname)>::Call,     \
                   static_cast<uint16_t>(flags)>(#fname),
#define VO_ROW_STATIC_(flags, ret, fname, params)                                                            \
    vo::MakeMethod<static_cast<ret(*) params>(&vo_ThisType::fname),                                          \
                   static_cast<uint16_t>((flags) | vo::kMethodStatic)>(#fname),

// Parameter lists of types only, named a1, a2... for the generated bodies.
#define VO_PP_CAT_(a, b) VO_PP_CAT_I_(a, b)
#define VO_PP_CAT_I_(a, b) a##b
#define VO_PP_COUNT_(...) VO_PP_COUNT_I_(__VA_ARGS__ __VA_OPT__(, ) 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define VO_PP_COUNT_I_(a1, a2, a3, a4, a5, a6, a7, a8, N, ...) N
#define VO_X_NAMED_(...) VO_PP_CAT_(VO_X_NAMED_, VO_PP_COUNT_(__VA_ARGS__))(__VA_ARGS__)
#define VO_X_NAMED_0()
#define VO_X_NAMED_1(t1) t1 a1
#define VO_X_NAMED_2(t1, t2) t1 a1, t2 a2
#define VO_X_NAMED_3(t1, t2, t3) t1 a1, t2 a2, t3 a3
#define VO_X_NAMED_4(t1, t2, t3, t4) t1 a1, t2 a2, t3 a3, t4 a4
#define VO_X_NAMED_5(t1, t2, t3, t4, t5) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5
#define VO_X_NAMED_6(t1, t2, t3, t4, t5, t6) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6
#define VO_X_NAMED_7(t1, t2, t3, t4, t5, t6, t7) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7
#define VO_X_NAMED_8(t1, t2, t3, t4, t5, t6, t7, t8) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8
#define VO_X_ARGS_(...) VO_PP_CAT_(VO_X_ARGS_, VO_PP_COUNT_(__VA_ARGS__))
#define VO_X_ARGS_0
#define VO_X_ARGS_1 , a1
#define VO_X_ARGS_2 , a1, a2
#define VO_X_ARGS_3 , a1, a2, a3
#define VO_X_ARGS_4 , a1, a2, a3, a4
#define VO_X_ARGS_5 , a1, a2, a3, a4, a5
#define VO_X_ARGS_6 , a1, a2, a3, a4, a5, a6
#define VO_X_ARGS_7 , a1, a2, a3, a4, a5, a6, a7
#define VO_X_ARGS_8 , a1, a2, a3, a4, a5, a6, a7, a8
#define VO_X_RECV_
#define VO_X_RECV_this , this

// EXTERN / STATIC_EXTERN: the wrapper as a member, its metadata row.
#define VO_X_BODY_(text, recv, params)                                                                       \
    {                                                                                                        \
        static std::atomic<void*> s_Slot{nullptr};                                                           \
        return vo::CallExtern<vo_Result>(s_Slot, text VO_X_RECV_##recv VO_X_ARGS_ params);                   \
    }
#define VO_M_DECL_EXTERN(flags, ret, name, params, text) \
    ret name(VO_X_NAMED_ params)                         \
    {                                                    \
        using vo_Result = ret;                           \
        VO_X_BODY_(text, this, params)                   \
    }
#define VO_M_DECL_STATIC_EXTERN(flags, ret, name, params, text) \
    static ret name(VO_X_NAMED_ params)                         \
    {                                                           \
        using vo_Result = ret;                                  \
        VO_X_BODY_(text, , params)                              \
    }
#define VO_M_MDESC_EXTERN(flags, ret, name, params, text) VO_ROW_INST_(flags, ret, name, params)
#define VO_M_MDESC_STATIC_EXTERN(flags, ret, name, params, text) VO_ROW_STATIC_(flags, ret, name, params)

// PROPERTY / STATIC_PROPERTY (flags, type, name, get[, set]): get_name and
// set_name written in the source, the C++ accessor name(), the rows.
#define VO_P_EACH_(ctx, st, flags, type, name, a1, ...) \
    ctx##a1##_##st(flags, type, name) __VA_OPT__(ctx##__VA_ARGS__##_##st(flags, type, name))
#define VO_P_DECL_get_INST(flags, type, name) \
    type get_##name();                        \
    type name() const { return const_cast<vo_Self*>(this)->get_##name(); }
#define VO_P_DECL_get_STATIC(flags, type, name) \
    static type get_##name();                   \
    static type name() { return get_##name(); }
#define VO_P_DECL_set_INST(flags, type, name) void set_##name(type value);
#define VO_P_DECL_set_STATIC(flags, type, name) static void set_##name(type value);
#define VO_P_MDESC_get_INST(flags, type, name) VO_ROW_INST_((flags) | vo::kMethodSpecialName, type, get_##name, ())
#define VO_P_MDESC_get_STATIC(flags, type, name) \
    VO_ROW_STATIC_((flags) | vo::kMethodSpecialName, type, get_##name, ())
#define VO_P_MDESC_set_INST(flags, type, name) \
    VO_ROW_INST_((flags) | vo::kMethodSpecialName, void, set_##name, (type))
#define VO_P_MDESC_set_STATIC(flags, type, name) \
    VO_ROW_STATIC_((flags) | vo::kMethodSpecialName, void, set_##name, (type))
#define VO_M_DECL_PROPERTY(flags, type, name, ...) VO_P_EACH_(VO_P_DECL_, INST, flags, type, name, __VA_ARGS__)
#define VO_M_DECL_STATIC_PROPERTY(flags, type, name, ...) \
    VO_P_EACH_(VO_P_DECL_, STATIC, flags, type, name, __VA_ARGS__)
#define VO_M_MDESC_PROPERTY(flags, type, name, ...) VO_P_EACH_(VO_P_MDESC_, INST, flags, type, name, __VA_ARGS__)
#define VO_M_MDESC_STATIC_PROPERTY(flags, type, name, ...) \
    VO_P_EACH_(VO_P_MDESC_, STATIC, flags, type, name, __VA_ARGS__)

// EXTERN_PROPERTY / STATIC_EXTERN_PROPERTY (flags, type, name, get("..."),
// set("...")): each accessor an internal call of that name.
#define VO_XACC_get(text) get, text
#define VO_XACC_set(text) set, text
#define VO_XP_EACH_(ctx, st, flags, type, name, a1, ...) \
    VO_XP_ONE_(ctx, st, flags, type, name, a1) __VA_OPT__(VO_XP_ONE_(ctx, st, flags, type, name, __VA_ARGS__))
#define VO_XP_ONE_(ctx, st, flags, type, name, acc) VO_XP_ONE2_(ctx, st, flags, type, name, VO_XACC_##acc)
#define VO_XP_ONE2_(...) VO_XP_ONE3_(__VA_ARGS__)
#define VO_XP_ONE3_(ctx, st, flags, type, name, kind, text) ctx##kind##_##st(flags, type, name, text)
#define VO_XP_DECL_get_INST(flags, type, name, text) \
    type get_##name()                                \
    {                                                \
        using vo_Result = type;                      \
        VO_X_BODY_(text, this, ())                   \
    }                                                \
    type name() const { return const_cast<vo_Self*>(this)->get_##name(); }
#define VO_XP_DECL_get_STATIC(flags, type, name, text) \
    static type get_##name()                           \
    {                                                  \
        using vo_Result = type;                        \
        VO_X_BODY_(text, , ())                         \
    }                                                  \
    static type name() { return get_##name(); }
#define VO_XP_DECL_set_INST(flags, type, name, text) \
    void set_##name(type a1)                         \
    {                                                \
        using vo_Result = void;                      \
        VO_X_BODY_(text, this, (type))               \
    }
#define VO_XP_DECL_set_STATIC(flags, type, name, text) \
    static void set_##name(type a1)                    \
    {                                                  \
        using vo_Result = void;                        \
        VO_X_BODY_(text, , (type))                     \
    }
#define VO_XP_MDESC_get_INST(flags, type, name, text) VO_P_MDESC_get_INST(flags, type, name)
#define VO_XP_MDESC_get_STATIC(flags, type, name, text) VO_P_MDESC_get_STATIC(flags, type, name)
#define VO_XP_MDESC_set_INST(flags, type, name, text) VO_P_MDESC_set_INST(flags, type, name)
#define VO_XP_MDESC_set_STATIC(flags, type, name, text) VO_P_MDESC_set_STATIC(flags, type, name)
#define VO_M_DECL_EXTERN_PROPERTY(flags, type, name, ...) \
    VO_XP_EACH_(VO_XP_DECL_, INST, flags, type, name, __VA_ARGS__)
#define VO_M_DECL_STATIC_EXTERN_PROPERTY(flags, type, name, ...) \
    VO_XP_EACH_(VO_XP_DECL_, STATIC, flags, type, name, __VA_ARGS__)
#define VO_M_MDESC_EXTERN_PROPERTY(flags, type, name, ...) \
    VO_XP_EACH_(VO_XP_MDESC_, INST, flags, type, name, __VA_ARGS__)
#define VO_M_MDESC_STATIC_EXTERN_PROPERTY(flags, type, name, ...) \
    VO_XP_EACH_(VO_XP_MDESC_, STATIC, flags, type, name, __VA_ARGS__)

// EXPLICIT(Interface_o, ret, method, (parameters), body): the body as a
// member, the private row "Namespace.Interface.method" and its
// method-implementation row.
#define VO_M_DECL_EXPLICIT(iface, ret, method, params, body) ret body params;
#define VO_M_MDESC_EXPLICIT(iface, ret, method, params, body)                                                \
    vo::ExplicitRow<vo_ThisType, iface>(                                                                     \
        vo::MakeMethod<&vo::MemberThunk<static_cast<ret(vo_ThisType::*) params>(&vo_ThisType::body)>::Call, \
                       vo::kMethodPrivate | vo::kMethodVirtual | vo::kMethodFinal | vo::kMethodNewSlot>(     \
            vo::ExplicitMethodName(&iface::vo_Class, #method))),
#define VO_M_IMPL_EXPLICIT(iface, ret, method, params, body) \
    vo::MethodImplDesc{&iface::vo_Class, #method, vo::ExplicitMethodName(&iface::vo_Class, #method)},

// The members of an interface: its methods (stubs) and the interfaces it extends.
#define VO_I_MDESC_METHOD(flags, ret, name, params)                                                          \
    vo::MakeMethod<&vo::InterfaceStub<vo_ThisType, ret params>::Call,                                        \
                   static_cast<uint16_t>((flags) | vo::kMethodPublic | vo::kMethodVirtual |                  \
                                         vo::kMethodAbstract | vo::kMethodNewSlot)>(#name),
#define VO_I_MDESC_INTERFACES(...)
#define VO_I_MDESC_HOOK(fn)
#define VO_I_HOOK_METHOD(flags, ret, name, params)
#define VO_I_HOOK_INTERFACES(...) vo::InterfaceList<__VA_ARGS__>::Set(klass);
#define VO_I_HOOK_HOOK(fn) fn(klass);


// The members every concise type declares for its metadata: the class's
// storage, built on first use by vo_Build (a template, so that only the
// source that defines the type compiles it), the inline accessor with its
// fast path, and the registration entry. VO_DEFINE_TYPE defines them.
#define VO_TYPE_ACCESSORS_(Assembly)                                                                            \
    static vo::ClassInfo vo_ClassStorage;                                                                       \
    static vo::ClassInfo* vo_BuildClass();                                                                      \
    static const vo::ClassRegistration vo_Registration;                                                         \
    static const char* vo_AssemblyName() { return Assembly; }                                                   \
    static vo::ClassInfo* vo_Class()                                                                            \
    {                                                                                                           \
        if (vo_ClassStorage.buildState.load(std::memory_order_acquire) == 2)                                    \
            return &vo_ClassStorage;                                                                            \
        return vo_BuildClass();                                                                                 \
    }

// The metadata of a concise type (class, struct, interface, enum or
// delegate), in exactly one source: the type's name as seen from where the
// line stands. The sources of a module's registration hold the lines of
// the types of its headers (so that a linked module registers each of them);
// a type defined in a source file has its line there, after it.
#define VO_DEFINE_TYPE(Type)                                                                                    \
    constinit vo::ClassInfo Type::vo_ClassStorage{};                                                            \
    vo::ClassInfo* Type::vo_BuildClass() { return Type::vo_Build<>(); }                                         \
    const vo::ClassRegistration Type::vo_Registration { Type::vo_AssemblyName(), &Type::vo_Class }

// A reference type (Name_o deriving from Base) and a value type (Name_v).
#define VO_MANAGED_CLASS(Name, Base, Assembly, Namespace, ClassFlags, ...) \
    VO_MANAGED_TYPE_(Name##_o, : Base, Base, true, Name, Assembly, Namespace, ClassFlags, __VA_ARGS__)
#define VO_MANAGED_STRUCT(Name, Assembly, Namespace, ClassFlags, ...) \
    VO_MANAGED_TYPE_(Name##_v, , vo::ValueTypeParent, false, Name, Assembly, Namespace, ClassFlags, __VA_ARGS__)

// A generic definition whose closings share its code (see the top of this
// file): the struct Name_o, the managed name GenericName ("Name`N").
#define VO_MANAGED_GENERIC_CLASS(Name, GenericName, Base, Assembly, Namespace, ClassFlags, ...)     \
    VO_MANAGED_TYPE_(Name##_o, : Base, Base, true, Name, Assembly, Namespace, ClassFlags, __VA_ARGS__, \
                     GENERIC_DEFINITION_(GenericName))

// An interface (see the top of this file).
#define VO_MANAGED_INTERFACE(Name, Assembly, Namespace, ClassFlags, ...)                                        \
    struct Name##_o : vo::Vo2ZozObject                                                                          \
    {                                                                                                           \
        [[maybe_unused]] static constexpr bool vo_IsInterface = true;                                           \
        static void vo_Hook([[maybe_unused]] vo::ClassInfo* klass) { VO_PP_EACH_(VO_I_HOOK_, __VA_ARGS__) }     \
        VO_TYPE_ACCESSORS_(Assembly)                                                                            \
        template <int = 0> static vo::ClassInfo* vo_Build()                                                     \
        {                                                                                                       \
            VO_CLASS_PROLOGUE_(Name##_o, vo::NoStatics, vo_ClassStorage)                                        \
            using namespace vo::access;                                                                         \
            static const vo::FieldDesc s_Fields[] = {vo::FieldDesc{}};                                          \
            static const vo::MethodDesc s_Methods[] = {VO_PP_EACH_(VO_I_MDESC_, __VA_ARGS__) vo::MethodDesc{}}; \
            const vo::MethodDesc* const vo_Methods = s_Methods;                                                 \
            constexpr uint16_t vo_MethodCount = static_cast<uint16_t>(sizeof(s_Methods) / sizeof(s_Methods[0]) - 1); \
            VO_CLASS_EPILOGUE_(Assembly, Namespace, #Name, vo::NoParent,                                        \
                               (ClassFlags) | vo::kClassInterface | vo::kClassAbstract, &vo_Hook, vo_ClassStorage) \
        }                                                                                                       \
    }

// The statics struct and the class accessor are defined after the struct,
// so that a static field may have the struct's own type (Vector3.zero).
#define VO_MANAGED_TYPE_(Type, BaseClause, Parent, IsClassForm, Name, Assembly, Namespace, ClassFlags, ...)     \
    struct Type BaseClause                                                                                      \
    {                                                                                                           \
        static constexpr bool vo_HasCtorEntry = false VO_PP_EACH_(VO_M_HASCTOR_, __VA_ARGS__);                 \
        VO_PP_EACH_(VO_M_DECL_, __VA_ARGS__)                                                                    \
        struct vo_Statics;                                                                                      \
        using vo_Self = Type;                                                                                   \
        using vo_Parent = Parent;                                                                               \
        static constexpr bool vo_HasCtor = vo_HasCtorEntry;                                                     \
        /* The class's own field initialisers. */                                                               \
        static void vo_Initialise([[maybe_unused]] Type* self)                                                  \
        {                                                                                                       \
            VO_PP_EACH_(VO_M_INIT_, __VA_ARGS__)                                                                \
        }                                                                                                       \
        /* The parameterless ".ctor" of a class without a CTOR. */                                              \
        static void vo_ConstructDefault(void* self) { vo::ConstructDefault<Type>(static_cast<Type*>(self)); }  \
        static void vo_RunStaticInitialisers();                                                                 \
        static void vo_Hook(vo::ClassInfo* klass);                                                              \
        static vo_Statics* vo_GetStatics();                                                                     \
        VO_TYPE_ACCESSORS_(Assembly)                                                                            \
        template <int = 0> static vo::ClassInfo* vo_Build();                                                    \
    };                                                                                                          \
    struct Type::vo_Statics                                                                                     \
    {                                                                                                           \
        VO_PP_EACH_(VO_M_SDECL_, __VA_ARGS__)                                                                   \
    };                                                                                                          \
    inline void Type::vo_RunStaticInitialisers()                                                                \
    {                                                                                                           \
        [[maybe_unused]] auto* statics = static_cast<vo_Statics*>(vo_Class()->staticFields);                    \
        VO_PP_EACH_(VO_M_SINIT_, __VA_ARGS__)                                                                   \
    }                                                                                                           \
    inline void Type::vo_Hook([[maybe_unused]] vo::ClassInfo* klass)                                            \
    {                                                                                                           \
        if constexpr (false VO_PP_EACH_(VO_M_HASSINIT_, __VA_ARGS__))                                           \
            klass->cctor = &vo_RunStaticInitialisers;                                                           \
        VO_PP_EACH_(VO_M_HOOK_, __VA_ARGS__)                                                                    \
        static const vo::MethodImplDesc s_Impls[] = {VO_PP_EACH_(VO_M_IMPL_, __VA_ARGS__) vo::MethodImplDesc{}}; \
        vo::SetExplicitImplementations(klass, s_Impls);                                                         \
    }                                                                                                           \
    inline Type::vo_Statics* Type::vo_GetStatics() { return VO_STATICS_OF(Type, vo_Statics); }                  \
    template <int> vo::ClassInfo* Type::vo_Build()                                                              \
    {                                                                                                           \
        VO_CLASS_PROLOGUE_(Type, vo_Statics, vo_ClassStorage)                                                   \
        static_assert(!(IsClassForm) || !vo_IsValueType,                                                        \
                      "VO_MANAGED_CLASS needs a managed class as its base (vo::Object_o for System.Object)");    \
        static_assert(((ClassFlags) & vo::kClassInterface) == 0,                                                \
                      "an interface is declared with VO_MANAGED_INTERFACE");                                    \
        using namespace vo::access;                                                                             \
        static const vo::FieldDesc s_Fields[] = {VO_PP_EACH_(VO_M_FDESC_, __VA_ARGS__) vo::FieldDesc{}};        \
        /* The default constructor unless the class states one or NO_CTOR; value types have none. */                       \
        constexpr bool vo_NoDefault = vo_IsValueType || vo_HasCtor || vo::NoConstructor<Type>;                   \
        static const vo::MethodDesc s_Methods[] = {                                                             \
            vo::MakeMethod<&Type::vo_ConstructDefault, vo::kMethodPublic | vo::kMethodSpecialName>(".ctor"),     \
            VO_PP_EACH_(VO_M_MDESC_, __VA_ARGS__) vo::MethodDesc{}};                                            \
        const vo::MethodDesc* const vo_Methods = s_Methods + (vo_NoDefault ? 1 : 0);                            \
        constexpr uint16_t vo_MethodCount =                                                                     \
            static_cast<uint16_t>(sizeof(s_Methods) / sizeof(s_Methods[0]) - (vo_NoDefault ? 2 : 1));           \
        VO_CLASS_EPILOGUE_(Assembly, Namespace, #Name, Parent, ClassFlags, &vo_Hook, vo_ClassStorage)           \
    }                                                                                                           \
    static_assert(true)
