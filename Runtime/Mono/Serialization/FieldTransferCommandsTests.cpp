// The command lists of the managed field transfer built from small script
// classes of a test assembly, against a recording kind whose callbacks are
// told apart by their addresses: which fields make which commands, in which
// order and shape; the cache per class; running a list (fields, nested
// objects, arrays and lists, callbacks) through the access operations; the
// value conversions; the value-type catalogue.
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Serialization/FieldTransferAccess.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"
#include "Runtime/Mono/Serialization/ManagedValueConversions.h"
#include "Runtime/Mono/Serialization/ScriptFieldValueTypes.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using DorodEngine::Component_o;
using DorodEngine::MonoBehaviour_o;
using DorodEngine::Object_o;

const char kAssembly[] = "FieldTransferTests.dll";
constexpr uint32_t kPublic = vo::kFieldPublic;
constexpr uint32_t kPrivate = vo::kFieldPrivate;
constexpr uint32_t kSerializableClass = vo::kClassPublic | vo::kClassSerializable;

// Counts the runs of TestCurve_ctor and Holder_ctor together. Tests compare it with an exact
// number, so a constructor call in a test's own setup has to be counted in or cleared away by
// setting it to 0 again.
int s_Constructions = 0;
std::vector<std::string> s_Calls;

struct ClassParentOfValueTypes
{
    static vo::ClassInfo* vo_Class() { return vo::corlib::ValueType(); }
};

// The attribute getter is a template argument, so each getter has its own static array and two
// different attributes never share a slot. The array is static so that the pointer handed to
// SetFieldAttributes stays valid after the hook returns. Marking several fields with the same
// attribute writes the same class into the slot again, which changes nothing.
template<vo::ClassInfo* (*Attribute)()>
void MarkField(vo::ClassInfo* k, const char* field)
{
    static vo::ClassInfo* s_Attributes[1];
    s_Attributes[0] = Attribute();
    ASSERT_TRUE(vo::SetFieldAttributes(k, field, s_Attributes, 1));
}
vo::ClassInfo* SerializeFieldClass() { return DorodEngine::SerializeField_o::vo_Class(); }
vo::ClassInfo* FixedBufferClass() { return vo::corlib::FixedBufferAttribute(); }

// ---------------------------------------------------------------------------
// Value types and engine-backed stand-ins the recording kind has rows for.

#define TESTVECTOR_FIELDS(FIELD, STATIC) \
    FIELD(float, x, kPublic) FIELD(float, y, kPublic) FIELD(float, z, kPublic)
// The field list macro is expanded twice, once into the members here and once into the class
// description in VO_DEFINE_CLASS. Both come from one list, so the C++ layout and the fields known
// to the runtime stay in step. The other classes are built the same way.
struct TestVector_v
{
    VO_FIELDS(TESTVECTOR_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(TestVector_v, vo::NoStatics, kAssembly, "", "TestVector", vo::ValueTypeParent, vo::kClassPublic,
                TESTVECTOR_FIELDS, VO_NO_METHODS, nullptr)

// An engine-backed class: its first field points to an engine curve its
// constructor makes.
#define TESTCURVE_FIELDS(FIELD, STATIC) FIELD(void*, m_Ptr, kPrivate)
struct TestCurve_o : vo::Vo2ZozObject
{
    VO_FIELDS(TESTCURVE_FIELDS)
    VO_CLASS();
};
// m_Ptr is a plain pointer that the collector does not follow, so the curve needs an owner
// elsewhere. The static vector keeps each curve to the end of the process, and m_Ptr therefore
// stays valid however long the managed object lives.
void TestCurve_ctor(TestCurve_o* self)
{
    ++s_Constructions;
    static std::vector<AnimationCurve*>* s_Curves = new std::vector<AnimationCurve*>();
    s_Curves->push_back(new AnimationCurve(kMemTempAlloc));
    self->m_Ptr = s_Curves->back();
}
#define TESTCURVE_METHODS(METHOD) METHOD(.ctor, TestCurve_ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(TestCurve_o, vo::NoStatics, kAssembly, "", "TestCurve", vo::ObjectParent, vo::kClassPublic,
                TESTCURVE_FIELDS, TESTCURVE_METHODS, nullptr)

// A row whose values hold references (as the GUIStyle row does).
struct TestStyle_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
VO_DEFINE_CLASS(TestStyle_o, vo::NoStatics, kAssembly, "", "TestStyle", vo::ObjectParent, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)

// Enums: a 16-bit one and a 64-bit one.
#define SMALLENUM_FIELDS(FIELD, STATIC) FIELD(int16_t, value__, kPublic)
struct SmallEnum_v
{
    VO_FIELDS(SMALLENUM_FIELDS)
    VO_CLASS();
};
void SmallEnum_Hook(vo::ClassInfo* k) { vo::SetEnumUnderlyingType(k, vo::corlib::Int16()); }
VO_DEFINE_CLASS(SmallEnum_v, vo::NoStatics, kAssembly, "", "SmallEnum", vo::EnumParent, kSerializableClass,
                SMALLENUM_FIELDS, VO_NO_METHODS, &SmallEnum_Hook)
#define LONGENUM_FIELDS(FIELD, STATIC) FIELD(int64_t, value__, kPublic)
struct LongEnum_v
{
    VO_FIELDS(LONGENUM_FIELDS)
    VO_CLASS();
};
// A plain int64_t field gets a command, as m_Long shows, but an enum over Int64 is refused with a
// log entry. That is why m_Big and m_Bigs leave no command although Int64 itself has a row.
void LongEnum_Hook(vo::ClassInfo* k) { vo::SetEnumUnderlyingType(k, vo::corlib::Int64()); }
VO_DEFINE_CLASS(LongEnum_v, vo::NoStatics, kAssembly, "", "LongEnum", vo::EnumParent, vo::kClassPublic,
                LONGENUM_FIELDS, VO_NO_METHODS, &LongEnum_Hook)

// "fixed int m_Buffer[4]": the generated buffer type.
#define FIXEDINTS_FIELDS(FIELD, STATIC) FIELD(int32_t, FixedElementField, kPublic)
struct FixedInts_v
{
    // Only FixedElementField is in the field list, so the runtime sees one int. The extra member
    // gives the struct its real size of 4 + 12 = 16 bytes without being described as a field.
    VO_FIELDS(FIXEDINTS_FIELDS)
    int32_t rest[3];
    VO_CLASS();
};
VO_DEFINE_CLASS(FixedInts_v, vo::NoStatics, kAssembly, "", "<m_Buffer>e__FixedBuffer", vo::ValueTypeParent,
                vo::kClassPublic, FIXEDINTS_FIELDS, VO_NO_METHODS, nullptr)

// ---------------------------------------------------------------------------
// Nested serializable classes and structs.

#define HOLDER_FIELDS(FIELD, STATIC) \
    FIELD(int32_t, count, kPublic)   \
    FIELD(Object_o*, target, kPublic)
struct Holder_o : vo::Vo2ZozObject
{
    VO_FIELDS(HOLDER_FIELDS)
    VO_CLASS();
};
// The value 41 differs both from zeroed memory and from the 7 that the recording reader writes. A
// holder that was constructed but never filled therefore shows 41, one filled afterwards shows 7.
void Holder_ctor(Holder_o* self)
{
    ++s_Constructions;
    self->count = 41;
}
#define HOLDER_METHODS(METHOD) METHOD(.ctor, Holder_ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(Holder_o, vo::NoStatics, kAssembly, "", "Holder", vo::ObjectParent, kSerializableClass, HOLDER_FIELDS,
                HOLDER_METHODS, nullptr)

// 12 bytes of data, with a fixed buffer after them in the padded variant.
#define CELL_FIELDS(FIELD, STATIC) \
    FIELD(int32_t, a, kPublic)     \
    FIELD(int32_t, b, kPublic)     \
    FIELD(int32_t, c, kPublic)
struct Cell_v
{
    // Three ints give an array stride of 12, which is not a multiple of 8. The addressing test
    // depends on it: element 2 starts 24 bytes into the array's data.
    VO_FIELDS(CELL_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Cell_v, vo::NoStatics, kAssembly, "", "Cell", ClassParentOfValueTypes, kSerializableClass, CELL_FIELDS,
                VO_NO_METHODS, nullptr)
static_assert(sizeof(Cell_v) == 12, "a struct of 12 bytes");

#define BUFFERED_FIELDS(FIELD, STATIC) \
    FIELD(float, scale, kPublic)       \
    FIELD(FixedInts_v, m_Buffer, kPublic)
struct Buffered_v
{
    VO_FIELDS(BUFFERED_FIELDS)
    VO_CLASS();
};
// The attribute on the field is what makes it a fixed buffer: the command for m_Buffer then
// carries kFieldMetaFixedBuffer and the fixed callback of the Int32 row. FixedInts_v is not
// flagged serializable, so it cannot pass as a nested struct instead.
void Buffered_Hook(vo::ClassInfo* k) { MarkField<&FixedBufferClass>(k, "m_Buffer"); }
VO_DEFINE_CLASS(Buffered_v, vo::NoStatics, kAssembly, "", "Buffered", ClassParentOfValueTypes, kSerializableClass,
                BUFFERED_FIELDS, VO_NO_METHODS, &Buffered_Hook)

// A class that holds itself, and one that is not [Serializable].
struct Looped_o : vo::Vo2ZozObject
{
// depth comes first and is all that remains of the nested commands, because a field leading back
// to Looped is dropped. m_Looped therefore owns one command instead of an endless chain of them.
#define LOOPED_FIELDS(FIELD, STATIC) \
    FIELD(int32_t, depth, kPublic)   \
    FIELD(Looped_o*, next, kPublic)
    VO_FIELDS(LOOPED_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Looped_o, vo::NoStatics, kAssembly, "", "Looped", vo::ObjectParent, kSerializableClass, LOOPED_FIELDS,
                VO_NO_METHODS, nullptr)
struct Plain_o : vo::Vo2ZozObject
{
// The field is public and of a supported type, so the missing serializable flag on the class is
// what keeps m_Plain out of the list.
#define PLAIN_FIELDS(FIELD, STATIC) FIELD(int32_t, value, kPublic)
    VO_FIELDS(PLAIN_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Plain_o, vo::NoStatics, kAssembly, "", "Plain", vo::ObjectParent, vo::kClassPublic, PLAIN_FIELDS,
                VO_NO_METHODS, nullptr)
struct Shape_o : vo::Vo2ZozObject
{
// The class is flagged serializable and differs from Holder by being abstract. An abstract class
// cannot be created to fill a null field, and m_Shape gets no command.
#define SHAPE_FIELDS(FIELD, STATIC) FIELD(int32_t, sides, kPublic)
    VO_FIELDS(SHAPE_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Shape_o, vo::NoStatics, kAssembly, "", "Shape", vo::ObjectParent,
                kSerializableClass | vo::kClassAbstract, SHAPE_FIELDS, VO_NO_METHODS, nullptr)

// The class library's dictionary and a serializable class derived from it.
struct Dictionary_o : vo::Vo2ZozObject
{
// The class is defined under the class library's assembly, namespace and name, not under
// kAssembly. Although it is flagged serializable, a field of this type gets no command, while a
// field of the derived Lookup does.
#define DICTIONARY_FIELDS(FIELD, STATIC) FIELD(int32_t, count, kPrivate)
    VO_FIELDS(DICTIONARY_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Dictionary_o, vo::NoStatics, "mscorlib.dll", "System.Collections.Generic", "Dictionary`2",
                vo::ObjectParent, kSerializableClass, DICTIONARY_FIELDS, VO_NO_METHODS, nullptr)
struct Lookup_o : Dictionary_o
{
#define LOOKUP_FIELDS(FIELD, STATIC) FIELD(int32_t, extra, kPublic)
    VO_FIELDS(LOOKUP_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Lookup_o, vo::NoStatics, kAssembly, "", "Lookup", Dictionary_o, kSerializableClass, LOOKUP_FIELDS,
                VO_NO_METHODS, nullptr)

// A two-dimensional array of integers.
struct IntGrid : vo::Vo2ZozArray
{
};
} // namespace
namespace vo
{
// Gives the runtime class for the field type IntGrid*: an Int32 array of rank 2, which gets no
// command. A specialization must stand in the namespace of its template and ahead of the first use
// that would instantiate it, so the unnamed namespace is closed before it and opened again ahead
// of the field list that needs it.
template<>
struct ClassOfTraits<IntGrid>
{
    static ClassInfo* Get() { return ArrayClassGet(corlib::Int32(), 2); }
};
} // namespace vo
namespace
{
// ---------------------------------------------------------------------------
// The script of every field kind and rule.

#define ALLKINDS_FIELDS(FIELD, STATIC)                                                    \
    FIELD(int32_t, m_Int, kPublic)                                                        \
    FIELD(bool, m_Bool, kPublic)                                                          \
    FIELD(float, m_Float, kPrivate)                                                       \
    FIELD(vo::Vo2ZozString*, m_Name, kPublic)                                             \
    FIELD(uint8_t, m_Byte, kPublic)                                                       \
    FIELD(char16_t, m_Char, kPublic)                                                      \
    FIELD(uint16_t, m_UShort, kPublic)                                                    \
    FIELD(int64_t, m_Long, kPublic)                                                       \
    FIELD(double, m_Double, kPublic)                                                      \
    FIELD(TestVector_v, m_Vector, kPublic)                                                \
    FIELD(TestCurve_o*, m_Curve, kPublic)                                                 \
    FIELD(SmallEnum_v, m_Mode, kPublic)                                                   \
    FIELD(LongEnum_v, m_Big, kPublic)                                                     \
    FIELD(vo::Array<LongEnum_v>*, m_Bigs, kPublic)                                        \
    FIELD(Holder_o*, m_Holder, kPublic)                                                   \
    FIELD(Buffered_v, m_Buffered, kPublic)                                                \
    FIELD(FixedInts_v, m_LooseBuffer, kPublic)                                            \
    FIELD(vo::Array<int32_t>*, m_Ints, kPublic)                                           \
    FIELD(vo::List<vo::Vo2ZozString*>*, m_Names, kPublic)                                 \
    FIELD(vo::Array<Holder_o*>*, m_Holders, kPublic)                                      \
    FIELD(vo::List<Cell_v>*, m_Cells, kPublic)                                            \
    FIELD(Object_o*, m_Target, kPublic)                                                   \
    FIELD(vo::Array<Component_o*>*, m_Targets, kPublic)                                   \
    FIELD(TestStyle_o*, m_Style, kPublic)                                                 \
    STATIC(int32_t, s_Count, kPublic)                                                     \
    FIELD(int32_t, m_ReadOnly, kPublic | vo::kFieldInitOnly)                              \
    FIELD(int32_t, m_Skipped, kPublic | vo::kFieldNotSerialized)                          \
    FIELD(int32_t, m_Private, kPrivate)                                                   \
    FIELD(int32_t, m_Dotted, kPublic)                                                     \
    FIELD(vo::Vo2ZozMulticastDelegate*, m_Event, kPublic)                                 \
    FIELD(vo::Array<vo::Array<int32_t>*>*, m_Jagged, kPublic)                             \
    FIELD(IntGrid*, m_Grid, kPublic)                                                      \
    FIELD(vo::Vo2ZozObject*, m_Any, kPublic)                                              \
    FIELD(Plain_o*, m_Plain, kPublic)                                                     \
    FIELD(Shape_o*, m_Shape, kPublic)                                                     \
    FIELD(DorodEngine::ISerializationCallbackReceiver_o*, m_Interface, kPublic)           \
    FIELD(Dictionary_o*, m_Dictionary, kPublic)                                           \
    FIELD(Looped_o*, m_Looped, kPublic)                                                   \
    FIELD(Lookup_o*, m_Lookup, kPublic)
// The expected lists in the tests follow the order of the field macro, so a field added or moved
// there changes them for the read key, and for the remap key too if it can lead to an object.
// m_Int has to stay first, since one test takes the command at index 0 for it.
struct AllKinds_o : MonoBehaviour_o
{
    VO_FIELDS(ALLKINDS_FIELDS)
    VO_CLASS();
};
struct AllKinds_Statics
{
    VO_STATIC_FIELDS(ALLKINDS_FIELDS)
};
// m_Float is private and gets its command only through the SerializeField mark; m_Private has no
// mark and gets none. A C++ member cannot have a full stop in its name, so m_Dotted is declared
// under a plain name and renamed in the class description here. Under the new name it makes no
// command.
void AllKinds_Hook(vo::ClassInfo* k)
{
    MarkField<&SerializeFieldClass>(k, "m_Float");
    // A compiler-made name with a full stop (as of an explicit interface
    // implementation's backing field).
    for (uint16_t i = 0; i < k->fieldCount; ++i)
        if (std::strcmp(k->fields[i].name, "m_Dotted") == 0)
            k->fields[i].name = "IThing.m_Dotted";
}
VO_DEFINE_CLASS(AllKinds_o, AllKinds_Statics, kAssembly, "", "AllKinds", MonoBehaviour_o, vo::kClassPublic,
                ALLKINDS_FIELDS, VO_NO_METHODS, &AllKinds_Hook)

// Inheritance, the callback interface, private fields of a marked class.
struct BaseScript_o : MonoBehaviour_o
{
#define BASESCRIPT_FIELDS(FIELD, STATIC) FIELD(int32_t, baseField, kPublic)
    VO_FIELDS(BASESCRIPT_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(BaseScript_o, vo::NoStatics, kAssembly, "Game.Units", "BaseScript", MonoBehaviour_o, vo::kClassPublic,
                BASESCRIPT_FIELDS, VO_NO_METHODS, nullptr)

void Receiver_OnBefore(vo::Vo2ZozObject*) { s_Calls.push_back("before"); }
void Receiver_OnAfter(vo::Vo2ZozObject*) { s_Calls.push_back("after"); }
// Three classes use this hook and so share the static array. Each call writes the same interface
// class into it, so a later call does not disturb the classes set up earlier, and the pointer
// stays valid after the hook returns.
void ImplementsReceiver(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = DorodEngine::ISerializationCallbackReceiver_o::vo_Class();
    vo::SetClassInterfaces(k, s_Interfaces, 1);
}
struct Derived_o : BaseScript_o
{
#define DERIVED_FIELDS(FIELD, STATIC) FIELD(int32_t, ownField, kPublic)
    VO_FIELDS(DERIVED_FIELDS)
    VO_CLASS();
};
// Virtual and final together describe an interface implementation that a derived class cannot
// override. The method names have to match those of the interface, since the callback commands are
// expected to carry these very methods.
#define RECEIVER_METHODS(METHOD)                                        \
    METHOD(OnBeforeSerialize, Receiver_OnBefore, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodFinal) \
    METHOD(OnAfterDeserialize, Receiver_OnAfter, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodFinal)
VO_DEFINE_CLASS(Derived_o, vo::NoStatics, kAssembly, "Game.Units", "Derived", BaseScript_o, vo::kClassPublic,
                DERIVED_FIELDS, RECEIVER_METHODS, &ImplementsReceiver)

struct EmptyReceiver_o : MonoBehaviour_o
{
    VO_CLASS();
};
VO_DEFINE_CLASS(EmptyReceiver_o, vo::NoStatics, kAssembly, "", "EmptyReceiver", MonoBehaviour_o, vo::kClassPublic,
                VO_NO_FIELDS, RECEIVER_METHODS, &ImplementsReceiver)
struct Empty_o : MonoBehaviour_o
{
    VO_CLASS();
};
VO_DEFINE_CLASS(Empty_o, vo::NoStatics, kAssembly, "", "Empty", MonoBehaviour_o, vo::kClassPublic, VO_NO_FIELDS,
                VO_NO_METHODS, nullptr)

struct Secretive_o : MonoBehaviour_o
{
#define SECRETIVE_FIELDS(FIELD, STATIC)         \
    FIELD(int32_t, m_Hidden, kPrivate)          \
    FIELD(int32_t, m_Family, vo::kFieldFamily)  \
    STATIC(int32_t, s_Hidden, kPrivate)
    VO_FIELDS(SECRETIVE_FIELDS)
    VO_CLASS();
};
struct Secretive_Statics
{
    VO_STATIC_FIELDS(SECRETIVE_FIELDS)
};
// The attribute on the class lets m_Hidden and m_Family in without any mark on the fields
// themselves. It does not extend to statics, so s_Hidden still gets no command.
void Secretive_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Attributes[1];
    s_Attributes[0] = DorodEngine::SerializePrivateVariables_o::vo_Class();
    vo::SetClassAttributes(k, s_Attributes, 1);
}
VO_DEFINE_CLASS(Secretive_o, Secretive_Statics, kAssembly, "", "Secretive", MonoBehaviour_o, vo::kClassPublic,
                SECRETIVE_FIELDS, VO_NO_METHODS, &Secretive_Hook)

// A nested struct implementing the callback interface: its after-command
// runs on the struct's own data.
#define COUNTED_FIELDS(FIELD, STATIC) FIELD(int32_t, afterCalls, kPublic)
struct Counted_v
{
    VO_FIELDS(COUNTED_FIELDS)
    VO_CLASS();
};
void Counted_OnBefore(Counted_v*) {}
// self is the struct's data itself, without an object header. Inside CountedOwner it points into
// the owner, so the increment is visible in owner->inner; on a boxed copy it would be lost.
void Counted_OnAfter(Counted_v* self) { ++self->afterCalls; }
#define COUNTED_METHODS(METHOD)                                                                            \
    METHOD(OnBeforeSerialize, Counted_OnBefore, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodFinal) \
    METHOD(OnAfterDeserialize, Counted_OnAfter, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodFinal)
VO_DEFINE_CLASS(Counted_v, vo::NoStatics, kAssembly, "", "Counted", ClassParentOfValueTypes, kSerializableClass,
                COUNTED_FIELDS, COUNTED_METHODS, &ImplementsReceiver)
struct CountedOwner_o : MonoBehaviour_o
{
#define COUNTEDOWNER_FIELDS(FIELD, STATIC) \
    FIELD(int32_t, lead, kPublic)          \
    FIELD(Counted_v, inner, kPublic)
    VO_FIELDS(COUNTEDOWNER_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(CountedOwner_o, vo::NoStatics, kAssembly, "", "CountedOwner", MonoBehaviour_o, vo::kClassPublic,
                COUNTEDOWNER_FIELDS, VO_NO_METHODS, nullptr)

// A chain of nested classes nine levels deep.
template<int N>
struct Chain_o : vo::Vo2ZozObject
{
    using Next = Chain_o<N + 1>;
#define CHAIN_FIELDS(FIELD, STATIC) \
    FIELD(Next*, next, kPublic)     \
    FIELD(int32_t, value, kPublic)
    VO_FIELDS(CHAIN_FIELDS)
    VO_CLASS();
};
// Ends the chain. The general template always names the next level, so without a last level that
// holds only an int, describing level 8 would call for level 9, that for level 10, and so on.
template<>
struct Chain_o<9> : vo::Vo2ZozObject
{
#define CHAIN_LAST_FIELDS(FIELD, STATIC) FIELD(int32_t, value, kPublic)
    VO_FIELDS(CHAIN_LAST_FIELDS)
    VO_CLASS();
};
// Levels 1 to 8 come from the general template, so their definitions need the leading template<>.
// Chain_o<9> is itself an explicit specialization, whose members are defined without it, and it
// has its own field list; it is therefore written out separately after the macro calls.
#define DEFINE_CHAIN(n)                                                                                     \
    template<>                                                                                              \
    VO_DEFINE_CLASS(Chain_o<n>, vo::NoStatics, kAssembly, "", "Chain" #n, vo::ObjectParent, kSerializableClass, \
                    CHAIN_FIELDS, VO_NO_METHODS, nullptr)
DEFINE_CHAIN(1)
DEFINE_CHAIN(2)
DEFINE_CHAIN(3)
DEFINE_CHAIN(4)
DEFINE_CHAIN(5)
DEFINE_CHAIN(6)
DEFINE_CHAIN(7)
DEFINE_CHAIN(8)
VO_DEFINE_CLASS(Chain_o<9>, vo::NoStatics, kAssembly, "", "Chain9", vo::ObjectParent, kSerializableClass,
                CHAIN_LAST_FIELDS, VO_NO_METHODS, nullptr)
struct Deep_o : MonoBehaviour_o
{
#define DEEP_FIELDS(FIELD, STATIC) FIELD(Chain_o<1>*, chain, kPublic)
    VO_FIELDS(DEEP_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Deep_o, vo::NoStatics, kAssembly, "", "Deep", MonoBehaviour_o, vo::kClassPublic, DEEP_FIELDS,
                VO_NO_METHODS, nullptr)

vo::ImageInfo* RegisterFieldTransferTestClasses()
{
    // The manager's startup calls this function and takes the image returned at the end, so the
    // classes must be registered before the image is looked up. Of the chain only level 1 is
    // listed; the deeper levels are reached through the type of each next field.
    vo::ClassInfo* classes[] = {
        TestVector_v::vo_Class(),  TestCurve_o::vo_Class(),    TestStyle_o::vo_Class(),      SmallEnum_v::vo_Class(),
        LongEnum_v::vo_Class(),    FixedInts_v::vo_Class(),    Holder_o::vo_Class(),         Cell_v::vo_Class(),
        Buffered_v::vo_Class(),    Looped_o::vo_Class(),       Plain_o::vo_Class(),          Shape_o::vo_Class(),
        Lookup_o::vo_Class(),      AllKinds_o::vo_Class(),     BaseScript_o::vo_Class(),     Derived_o::vo_Class(),
        EmptyReceiver_o::vo_Class(), Empty_o::vo_Class(),      Secretive_o::vo_Class(),      Counted_v::vo_Class(),
        CountedOwner_o::vo_Class(), Chain_o<1>::vo_Class(),    Deep_o::vo_Class()};
    for (vo::ClassInfo* k : classes)
        vo::RegisterClass(k);
    return vo::ImageGet(kAssembly);
}

// ---------------------------------------------------------------------------
// The recording kind. Row callbacks are told apart by address; running a
// list records what each did and acts as a small reader: numbers become 7,
// arrays get three elements, nested objects and list objects are created.

std::vector<std::string> s_Trace;

// Each row number gives its own function, and the number also appears in the trace text, so no two
// instances have the same body. The tests rely on that, as they identify a command's row by
// comparing function addresses.
template<int Row>
void RowSingle(const FieldTransferCommand& command, FieldTransferState& state)
{
    s_Trace.push_back(std::string("single ") + std::to_string(Row) + " " + command.fieldName);
    // Only the Int32 row writes, because the value stored is four bytes wide. Other rows cover
    // fields as narrow as one byte, where the same store would overwrite the neighbouring field.
    // The address is null when the state has no instance, so the check also lets a list run over
    // nothing.
    if constexpr (Row == kScriptFieldRowInt32)
        if (char* p = GetFieldAddress(state, command))
            *reinterpret_cast<int32_t*>(p) = 7;
}
// Runs as the elementFunc of an array or list command, so state.arrayAccessor must be set;
// RecordArrayOrList does that. For rows other than Int32 the array gets its length, but its
// elements stay as allocated.
template<int Row>
void RowArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    s_Trace.push_back(std::string("array ") + std::to_string(Row) + " " + command.fieldName);
    // The resize comes first because it may put a new array into the accessor; an address taken
    // earlier would point into the old one. An array that already has three elements is kept, and
    // the Int32 row then overwrites it with 1, 2, 3.
    ResizeManagedArray(*state.arrayAccessor, command.valueClass, 3);
    if constexpr (Row == kScriptFieldRowInt32)
        for (int i = 0; i < 3; ++i)
            reinterpret_cast<int32_t*>(GetManagedArrayElementAddress(state.arrayAccessor->array, 0, 4))[i] = i + 1;
}
// Leaves the data alone, so a buffer keeps its zeros after a run. The run test reads 0 from the
// buffer's first element for that reason.
template<int Row>
void RowFixed(const FieldTransferCommand& command, FieldTransferState& state)
{
    s_Trace.push_back(std::string("fixed ") + std::to_string(Row) + " " + command.fieldName);
}
// The array is indexed by row number. Rows start at 1, so it has one entry more than there are
// rows, and entry 0 belongs to no row. In the finished table the rows start at index 0: the
// callbacks of row 1 end up in table.rows[0].
template<size_t... I>
void FillRowCallbacks(ScriptFieldRowCallbacks (&out)[kScriptFieldRowCount + 1], std::index_sequence<I...>)
{
    ((out[I] = ScriptFieldRowCallbacks{&RowSingle<int(I)>, &RowArray<int(I)>, &RowFixed<int(I)>}), ...);
}

// A list holds the before and after commands whatever its key, so it is up to the callback to
// decide which to run.
void RecordCallMethod(const FieldTransferCommand& command, FieldTransferState& state)
{
    s_Trace.push_back(command.beforeSerialize ? "callback before" : "callback after");
    // Acting as a reader, this kind calls only the method for after deserializing. Because that
    // command stands behind the fields of its class, the method sees the values already read.
    if (command.afterDeserialize)
        CallFieldTransferCallbackMethod(command, state);
}
// Handles every array and list field in three steps: bind the field, let elementFunc resize and
// fill what the accessor holds, then store the result. The element callback gets a copy of the
// state, so the accessor pointer, which refers to a local variable, never gets into the caller's
// state and cannot outlive this call.
void RecordArrayOrList(const FieldTransferCommand& command, FieldTransferState& state)
{
    ManagedArrayField binding = InitManagedArrayField(state, command.field);
    ManagedArrayAccessor accessor = GetManagedArrayAccessor(binding);
    FieldTransferState element = state;
    element.arrayAccessor = &accessor;
    command.elementFunc(command, element);
    // The copy's cursor has to be carried back. A class array takes its child commands off it;
    // without this line the outer run would go on with those children and apply them to the owner.
    // For m_Holders+2 it would run count and target as if they were fields of the script.
    state.cursor = element.cursor;
    // A count of -1 stands for no array, which is not the same as an empty one. If the element
    // callback did not create an array, nothing is stored and a null field stays null.
    if (accessor.count != -1)
        StoreManagedArrayAccessor(binding, accessor);
}
// Serves both nested classes and nested structs. GetNestedClassState makes the difference: a null
// class field gets a new constructed object, whereas a struct is addressed where it lies inside
// its owner.
void RecordNestedClass(const FieldTransferCommand& command, FieldTransferState& state)
{
    s_Trace.push_back(std::string("nested ") + command.fieldName);
    // Takes the children off the outer cursor and keeps them as a cursor of their own. For
    // m_Holder+2 the outer run then continues with m_Buffered, while count and target run only
    // against the holder.
    FieldTransferCursor children = TakeChildCommands(command, state.cursor);
    RunFieldTransferChildCommands(children, state, GetNestedClassState(command, state, true, true));
}
// Runs the same child commands once for each element. They are taken off the cursor before the
// loop, and every element is run from loop.childCursor, so the outer list moves past them once
// whatever the number of elements.
void RecordClassArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    s_Trace.push_back(std::string("classArray ") + command.fieldName);
    FieldTransferCursor children = TakeChildCommands(command, state.cursor);
    ResizeManagedArray(*state.arrayAccessor, command.valueClass, 3);
    // Must follow the resize, since the loop is set up from the accessor's array and count. Set up
    // earlier, it would walk the old array: five elements in the run test instead of three.
    ClassArrayElementLoop loop = InitClassArrayElementLoop(*state.arrayAccessor, command.valueClass, children);
    for (; loop.index < loop.count; ++loop.index)
    {
        // For a class array this puts a newly constructed object into a null slot, which is the
        // case for every slot after a replacing resize. For a struct array it gives a location
        // inside the array and creates nothing.
        FieldTransferLocation element = PrepareClassArrayElement(loop, true);
        RunFieldTransferChildCommands(loop.childCursor, state, element);
    }
}
void RecordObject(const FieldTransferCommand& command, FieldTransferState&)
{
    s_Trace.push_back(std::string("object ") + command.fieldName);
}
// Records the call and leaves the accessor as it was, so running a list brings no new reference
// array into being.
void RecordObjectArray(const FieldTransferCommand& command, FieldTransferState&)
{
    s_Trace.push_back(std::string("objectArray ") + command.fieldName);
}
void VectorSingle(const FieldTransferCommand& command, FieldTransferState&)
{
    s_Trace.push_back(std::string("vector ") + command.fieldName);
}
// Serves as the array callback of the vector, curve and style rows. No script class here has an
// array field of those types, so it is there to complete the rows.
void VectorArray(const FieldTransferCommand&, FieldTransferState&) {}
void CurveSingle(const FieldTransferCommand& command, FieldTransferState&)
{
    s_Trace.push_back(std::string("curve ") + command.fieldName);
}
void StyleSingle(const FieldTransferCommand& command, FieldTransferState&)
{
    s_Trace.push_back(std::string("style ") + command.fieldName);
}

// The shared rows must be added before the extra ones. RowSingleOf and RowArrayOf look a row up at
// its number minus one, and a row added earlier would shift them all. The function asks for
// runtime classes, so the manager must be running when it is called.
void BuildRecordingTable(FieldCallbackTable& table)
{
    ScriptFieldRowCallbacks callbacks[kScriptFieldRowCount + 1];
    FillRowCallbacks(callbacks, std::make_index_sequence<kScriptFieldRowCount + 1>());
    AddScriptFieldRows(table, callbacks);
    table.AddRow(TestVector_v::vo_Class(), &VectorSingle, &VectorArray);
    table.AddRow(TestCurve_o::vo_Class(), &CurveSingle, &VectorArray);
    // The closing 1 marks the values of this row as holding references. That keeps m_Style in the
    // list for the remap key, while the vector and curve rows, added without it, drop out there.
    table.AddRow(TestStyle_o::vo_Class(), &StyleSingle, &VectorArray, nullptr, 0, 1);
    table.callMethod = &RecordCallMethod;
    table.arrayOrList = &RecordArrayOrList;
    table.classRow.single = &RecordNestedClass;
    table.classRow.array = &RecordClassArray;
    // The object row is given the base class only and also serves classes derived from it: an
    // array of Component gets RecordObjectArray through it.
    table.objectRow.klass = GetCoreScriptingClasses().object;
    table.objectRow.single = &RecordObject;
    table.objectRow.array = &RecordObjectArray;
    table.objectRow.holdsObjectReferences = 1;
}

// Collects the log entries written while it is alive, so it has to be created before the call
// whose messages are checked. The listener is registered with this object's address, so the object
// must stay where it is and must not be copied: a copy would unregister a listener that was never
// added.
class LogCapture
{
public:
    LogCapture() { AddLogListener(&Listen, this); }
    ~LogCapture() { RemoveLogListener(&Listen, this); }
    // Counts entries, not occurrences: an entry that has the text twice still adds 1. A result of
    // 1 therefore means that one message was logged.
    size_t CountContaining(const std::string& text) const
    {
        size_t count = 0;
        for (const std::string& entry : m_Entries)
            count += entry.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    std::string All() const
    {
        std::string all;
        for (const std::string& entry : m_Entries)
            all += entry + "\n";
        return all;
    }

private:
    static void Listen(LogType, const char* text, void* self)
    {
        static_cast<LogCapture*>(self)->m_Entries.push_back(text != nullptr ? text : "");
    }
    std::vector<std::string> m_Entries;
};

// The manager and the callback tables are set up once per suite and shared by its tests. A test
// that changes a table, a registered callback or the stress mode has to put it back, or the tests
// after it run under other conditions.
class FieldTransferCommandsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SetScriptingExceptionsFatal(false);
        // Has to come before the tables are registered, because their builder asks for runtime
        // classes and the core scripting classes. The ASSERT after it ends the setup if there is
        // no manager to work with.
        s_Manager = StartMonoManagerForTests(kAssembly, &RegisterFieldTransferTestClasses);
        ASSERT_NE(nullptr, s_Manager);
        // The recording kind stands in for every cached kind.
        for (uint8_t kind : {1, 3, 5, 6, 7})
            RegisterFieldCallbackTableWithBuilder(kind, &BuildRecordingTable);
    }
    // Goes the opposite way to the setup. The registered tables point to runtime classes, so they
    // are cleared while the manager is still running.
    static void TearDownTestSuite()
    {
        CleanupFieldTransferRegistry();
        StopMonoManagerForTests(s_Manager);
        ReleaseAllScriptCaches();
    }
    void SetUp() override
    {
        s_Trace.clear();
        s_Calls.clear();
        s_Constructions = 0;
    }

    // The same builder fills the table of every cached kind, so the callbacks found here are also
    // those in lists built for the other kinds. The pointer is dereferenced unchecked, which is
    // sound only once the suite's setup has registered the kind.
    static const FieldCallbackTable& Table() { return *GetFieldCallbackTable(kStreamedReadTransferKind); }

    // The list of klass for key, built on the spot.
    static FieldTransferCommandList Build(vo::ClassInfo* klass, FieldTransferKind key = kStreamedReadTransferKind)
    {
        // Goes past the cache per class, so each call returns a list of its own and logs its
        // warnings anew. Tests that count messages build once under a LogCapture.
        FieldTransferCommandList list;
        BuildFieldTransferCommandsForClass(klass, key, list);
        return list;
    }
    // "name" per command (callback-receiver commands: "<before>" and
    // "<after>"), with "+n" for owning commands.
    static std::vector<std::string> Names(const FieldTransferCommandList& list)
    {
        std::vector<std::string> names;
        for (const FieldTransferCommand& c : list.commands)
        {
            std::string name = c.field == nullptr ? (c.beforeSerialize ? "<before>" : "<after>") : c.fieldName;
            // childCount covers everything below the command, not just its direct children, and
            // callback commands count too. inner+3 stands for <before>, afterCalls and <after>;
            // chain+15 covers all the levels beneath it.
            if (c.childCount > 0)
                name += "+" + std::to_string(c.childCount);
            names.push_back(name);
        }
        return names;
    }
    // Returns the first match in the flat list, and names may repeat: count and target occur under
    // both m_Holder and m_Holders. The result points into the list, so the list must live at least
    // as long. Callback commands may have no field name, hence the null check.
    static const FieldTransferCommand* Find(const FieldTransferCommandList& list, const char* name)
    {
        for (const FieldTransferCommand& c : list.commands)
            if (c.fieldName != nullptr && std::strcmp(c.fieldName, name) == 0)
                return &c;
        return nullptr;
    }
    // Rows are numbered from 1 and stored from index 0. Int32 is row 1, so its callbacks are in
    // rows[0].
    static FieldTransferCommandFunc RowSingleOf(ScriptFieldRow row)
    {
        return Table().rows[static_cast<size_t>(row) - 1].single;
    }
    static FieldTransferCommandFunc RowArrayOf(ScriptFieldRow row)
    {
        return Table().rows[static_cast<size_t>(row) - 1].array;
    }

    static MonoManager* s_Manager;
};
MonoManager* FieldTransferCommandsTest::s_Manager = nullptr;

TEST_F(FieldTransferCommandsTest, EveryFieldKindGetsItsCommandInDeclarationOrderAndTheRestNone)
{
    // Created before the list is built, because the messages about the 64-bit enums are logged
    // during the build.
    LogCapture log;
    FieldTransferCommandList list = Build(AllKinds_o::vo_Class());
    const std::vector<std::string> expected = {
        "m_Int", "m_Bool", "m_Float", "m_Name", "m_Byte", "m_Char", "m_UShort", "m_Long", "m_Double", "m_Vector",
        "m_Curve", "m_Mode",
        // m_Big, m_Bigs: a 64-bit enum has no row.
        "m_Holder+2", "count", "target",
        "m_Buffered+2", "scale", "m_Buffer",
        // m_LooseBuffer: a buffer outside a struct is no buffer, and its
        // generated type is no serializable class.
        "m_Ints", "m_Names", "m_Holders+2", "count", "target", "m_Cells+3", "a", "b", "c", "m_Target", "m_Targets",
        "m_Style",
        // m_Looped holds a Looped: its own "next" is dropped.
        "m_Looped+1", "depth",
        // Lookup derives from the dictionary: only its own field.
        "m_Lookup+1", "extra"};
    EXPECT_EQ(expected, Names(list));
    EXPECT_EQ(1u, log.CountContaining("Unsupported enum type 'System.Int64' used for field 'm_Big' in class 'AllKinds'"))
        << log.All();
    EXPECT_EQ(1u, log.CountContaining("Unsupported enum type 'System.Int64' used for field 'm_Bigs' in class 'AllKinds'"))
        << log.All();

    // Which callback each command carries, and the facts it gets.
    struct Case
    {
        const char* field;
        FieldTransferCommandFunc func;
        FieldTransferCommandFunc elementFunc;
        uint32_t metaFlags;
        vo::ClassInfo* valueClass;
    };
    const Case cases[] = {
        {"m_Int", RowSingleOf(kScriptFieldRowInt32), nullptr, 0, vo::corlib::Int32()},
        {"m_Bool", RowSingleOf(kScriptFieldRowBoolean), nullptr, 0x100, vo::corlib::Boolean()},
        {"m_Byte", RowSingleOf(kScriptFieldRowByte), nullptr, 0, vo::corlib::Byte()},
        {"m_Char", RowSingleOf(kScriptFieldRowChar), nullptr, 0x2000000, vo::corlib::Char()},
        {"m_UShort", RowSingleOf(kScriptFieldRowUInt16), nullptr, 0, vo::corlib::UInt16()},
        {"m_Name", RowSingleOf(kScriptFieldRowString), nullptr, 0, vo::corlib::String()},
        {"m_Vector", &VectorSingle, nullptr, 0, TestVector_v::vo_Class()},
        {"m_Curve", &CurveSingle, nullptr, 0, TestCurve_o::vo_Class()},
        // The enum takes its underlying type's row; its value class stays.
        {"m_Mode", RowSingleOf(kScriptFieldRowInt16), nullptr, 0, SmallEnum_v::vo_Class()},
        {"m_Holder", &RecordNestedClass, nullptr, 0, Holder_o::vo_Class()},
        {"m_Buffered", &RecordNestedClass, nullptr, 0, Buffered_v::vo_Class()},
        {"m_Buffer", &RowFixed<kScriptFieldRowInt32>, nullptr, kFieldMetaFixedBuffer, FixedInts_v::vo_Class()},
        {"m_Ints", &RecordArrayOrList, RowArrayOf(kScriptFieldRowInt32), 0, vo::corlib::Int32()},
        {"m_Names", &RecordArrayOrList, RowArrayOf(kScriptFieldRowString), 0, vo::corlib::String()},
        {"m_Holders", &RecordArrayOrList, &RecordClassArray, 0, Holder_o::vo_Class()},
        {"m_Cells", &RecordArrayOrList, &RecordClassArray, 0, Cell_v::vo_Class()},
        {"m_Target", &RecordObject, nullptr, 0, Object_o::vo_Class()},
        {"m_Targets", &RecordArrayOrList, &RecordObjectArray, 0, Component_o::vo_Class()},
        {"m_Style", &StyleSingle, nullptr, 0, TestStyle_o::vo_Class()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        const FieldTransferCommand* command = Find(list, c.field);
        ASSERT_NE(nullptr, command);
        EXPECT_EQ(c.func, command->func);
        EXPECT_EQ(c.elementFunc, command->elementFunc);
        EXPECT_EQ(c.metaFlags, command->metaFlags);
        EXPECT_EQ(c.valueClass, command->valueClass);
    }
    // Offsets count the object header, also for the fields of a struct.
    EXPECT_EQ(static_cast<int32_t>(offsetof(AllKinds_o, m_Int)), Find(list, "m_Int")->offset);
    // Buffered_v has no object header in C++, so offsetof gives 4 for m_Buffer, behind the float.
    // Command offsets are counted as if the struct were boxed, behind a 16-byte header, which
    // makes 4 + 16 = 20. AllKinds_o derives from the object type, so its offsetof already includes
    // the header and needs no addition.
    EXPECT_EQ(static_cast<int32_t>(offsetof(Buffered_v, m_Buffer) + 16), Find(list, "m_Buffer")->offset);
    EXPECT_EQ(1, Find(list, "m_Buffered")->isValueType);
    EXPECT_EQ(0, Find(list, "m_Holder")->isValueType);
    EXPECT_STREQ("Holder", Find(list, "m_Holders")->elementClassName);
    EXPECT_STREQ("Cell", Find(list, "m_Cells")->elementClassName);
}

TEST_F(FieldTransferCommandsTest, InheritedFieldsComeFirstBetweenTheCallbacksOfTheScriptClass)
{
    struct Case
    {
        vo::ClassInfo* klass;
        std::vector<std::string> names;
    };
    // Besides the order, the cases show that a class without fields can still have both callback
    // commands, and that MonoBehaviour adds no command of its own, as Empty gives an empty list.
    const Case cases[] = {
        {Derived_o::vo_Class(), {"<before>", "baseField", "ownField", "<after>"}},
        {EmptyReceiver_o::vo_Class(), {"<before>", "<after>"}},
        {Empty_o::vo_Class(), {}},
        // Private fields of a marked class; never its statics.
        {Secretive_o::vo_Class(), {"m_Hidden", "m_Family"}},
        // A nested struct's own callbacks frame its fields.
        {CountedOwner_o::vo_Class(), {"lead", "inner+3", "<before>", "afterCalls", "<after>"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.klass->name);
        EXPECT_EQ(c.names, Names(Build(c.klass)));
    }
    // The callback commands carry the class's own implementations.
    FieldTransferCommandList list = Build(Derived_o::vo_Class());
    // Asserts the size first, since the checks below read the list at fixed positions: index 0 is
    // the before command and index 3, behind the two fields, the after command.
    ASSERT_EQ(4u, list.size());
    EXPECT_EQ(&RecordCallMethod, list[0].func);
    EXPECT_STREQ("OnBeforeSerialize", list[0].method->name);
    EXPECT_EQ(Derived_o::vo_Class(), list[0].method->klass);
    EXPECT_EQ(1, list[0].beforeSerialize);
    EXPECT_STREQ("OnAfterDeserialize", list[3].method->name);
    EXPECT_EQ(1, list[3].afterDeserialize);
}

TEST_F(FieldTransferCommandsTest, TheReferencesOnlyKeyKeepsOnlyWhatCanReachAnObject)
{
    // An owning command survives only if something below it does. m_Holder+2 shrinks to m_Holder+1
    // because the int count goes and target stays. m_Cells, m_Looped and m_Lookup hold nothing but
    // ints, so they disappear along with their children.
    FieldTransferCommandList list = Build(AllKinds_o::vo_Class(), kRemapTransferKind);
    // A fixed buffer is kept whatever the key.
    const std::vector<std::string> expected = {"m_Holder+1", "target", "m_Buffered+1", "m_Buffer", "m_Holders+1",
                                               "target", "m_Target", "m_Targets", "m_Style"};
    EXPECT_EQ(expected, Names(list));
    // Callback-receiver commands are kept.
    EXPECT_EQ((std::vector<std::string>{"<before>", "<after>"}), Names(Build(Derived_o::vo_Class(), kRemapTransferKind)));
}

TEST_F(FieldTransferCommandsTest, NineNestedLevelsDropTheClassFieldAtDepthEightWithOneWarning)
{
    LogCapture log;
    MonoScriptCache* cache = new MonoScriptCache();
    cache->klass = Deep_o::vo_Class();
    // The returned list belongs to the cache, so it may be used only until the cache is deleted at
    // the end of the test.
    const FieldTransferCommandList* list = GetCachedFieldTransferCommands(cache, kStreamedReadTransferKind);
    ASSERT_NE(nullptr, list);
    // Chain8's "next" is refused at depth 8 while its "value" stays; each
    // level's own "value" follows its "next" and what that holds.
    std::vector<std::string> expected = {"chain+15"};
    // chain covers next and value of levels 1 to 7, which is 14 commands, plus the value of level
    // 8: 15 in all. Each level further down leaves out two of them: level 1 has next+13, and level
    // 7 has next+1, the one being the value of level 8.
    for (int level = 1; level <= 7; ++level)
        expected.push_back("next+" + std::to_string(15 - 2 * level));
    for (int level = 8; level >= 1; --level)
        expected.push_back("value");
    EXPECT_EQ(expected, Names(*list));

    // Five lists were built for the cache: one warning.
    const std::string warning = "Serialization depth limit 7 exceeded at 'Chain8.next'. There may be an object "
                                "composition cycle in one or more of your serialized classes.\n\nSerialization "
                                "hierarchy:\n8: Chain8.next\n7: Chain7.next\n6: Chain6.next\n5: Chain5.next\n"
                                "4: Chain4.next\n3: Chain3.next\n2: Chain2.next\n1: Chain1.next\n0: Deep.chain\n";
    // Checking the short text as well as the whole message rules out a second warning that names
    // another path. Deep.chain is depth 0, so Chain7.next at depth 7 is still accepted and
    // Chain8.next is the first one refused.
    EXPECT_EQ(1u, log.CountContaining("Serialization depth limit")) << log.All();
    EXPECT_EQ(1u, log.CountContaining(warning)) << log.All();
    delete cache;
}

TEST_F(FieldTransferCommandsTest, AClassCacheIsMadeOnceAndHoldsTheCachedKeysOnly)
{
    MonoScriptCache* cache = new MonoScriptCache();
    cache->klass = Derived_o::vo_Class();
    // The first request makes the lists for all the cached keys at once, five in number. A later
    // request for any of these keys finds its list in the same cache object, so pointers handed
    // out earlier stay valid.
    const FieldTransferCommandList* read = GetCachedFieldTransferCommands(cache, kStreamedReadTransferKind);
    ASSERT_NE(nullptr, read);
    FieldTransferCommandCache* lists = cache->commandLists.load();
    EXPECT_EQ(5u, lists->count);
    EXPECT_EQ(read, GetCachedFieldTransferCommands(cache, kStreamedReadTransferKind));
    EXPECT_EQ(lists, cache->commandLists.load());
    EXPECT_NE(nullptr, GetCachedFieldTransferCommands(cache, kRemapTransferKind));
    // (7, 0) is not (7, 1); kind 2 is never cached.
    EXPECT_EQ(nullptr, GetCachedFieldTransferCommands(cache, FieldTransferKind{7, 0}));
    EXPECT_EQ(nullptr, GetCachedFieldTransferCommands(cache, kByteSwappedReadTransferKind));
    EXPECT_EQ(nullptr, GetCachedFieldTransferCommands(nullptr, kStreamedReadTransferKind));
    // The key packs both parts of a kind into one number, with the second part above the low eight
    // bits: 7 + 1 * 256 = 263. This keeps (7, 1) apart from (7, 0).
    EXPECT_EQ(263, kRemapTransferKind.AsKey());
    delete cache;
}

TEST_F(FieldTransferCommandsTest, ThreadsRacingForTheFirstListGetTheOnePublishedCache)
{
    // Each round takes a new cache, because a cache can be raced for only once: after the first
    // request its lists exist, and later requests merely find them.
    for (int round = 0; round < 20; ++round)
    {
        MonoScriptCache* cache = new MonoScriptCache();
        cache->klass = AllKinds_o::vo_Class();
        // Holds the threads back until all four have been started, so that they ask for the list
        // at about the same moment. Without it the first thread could finish before the last one
        // is created.
        std::atomic<bool> go{false};
        const FieldTransferCommandList* seen[4] = {};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t]() {
                // Each thread is attached to the scripting domain before it touches managed
                // classes. This happens ahead of the wait, so its cost does not spread out the
                // requests that are meant to collide.
                AttachScriptingThread(ScriptingDomainGet());
                while (!go.load())
                {
                }
                seen[t] = GetCachedFieldTransferCommands(cache, kWriteTransferKind);
            });
        go.store(true);
        for (std::thread& thread : threads)
            thread.join();
        // Several threads may build lists, but only one cache is published, and all four must get
        // the list from that one. The slots need no lock: each thread writes only its own, and
        // they are read after the joins.
        for (const FieldTransferCommandList* list : seen)
            EXPECT_EQ(seen[0], list);
        EXPECT_EQ(seen[0], cache->commandLists.load()->Find(kWriteTransferKind));
        delete cache;
    }
}

TEST_F(FieldTransferCommandsTest, ListBuildersAddTheirListsToEveryNewCache)
{
    static const FieldTransferKind kExtra{9, 0};
    // The lambda captures nothing, so it can convert to a plain function pointer. It can still use
    // kExtra because that variable is static.
    FieldTransferListBuilder builder = [](ScriptingClassPtr klass, FieldTransferCommandCache& cache, uint8_t&) {
        FieldTransferCommandList list;
        BuildFieldTransferCommandsForClass(klass, kStreamedReadTransferKind, list);
        cache.Add(kExtra, std::move(list));
    };
    RegisterFieldTransferListBuilder(builder);
    MonoScriptCache* cache = new MonoScriptCache();
    cache->klass = Derived_o::vo_Class();
    const FieldTransferCommandList* extra = GetCachedFieldTransferCommands(cache, kExtra);
    // Unregistered before the first ASSERT, so that a failure there, which leaves the test at
    // once, does not keep the builder in place for the tests that follow. The list it made stays
    // in the cache that was built meanwhile.
    UnregisterFieldTransferListBuilder(builder);
    ASSERT_NE(nullptr, extra);
    EXPECT_EQ(4u, extra->size());
    delete cache;

    // A second cache is needed here: the first one keeps the extra list after the builder is gone,
    // and only a cache made later can show that the builder no longer takes part.
    MonoScriptCache* later = new MonoScriptCache();
    later->klass = Derived_o::vo_Class();
    EXPECT_EQ(nullptr, GetCachedFieldTransferCommands(later, kExtra));
    delete later;
}

TEST_F(FieldTransferCommandsTest, ModulesRegisterTheirKindsAfterTheEngineKinds)
{
    // Static so that the lambda can reach it without a capture. It is set to 0 again in the next
    // statement because a static keeps its value when the test is run repeatedly in one process.
    static int s_Raised = 0;
    s_Raised = 0;
    FieldCallbackTablesRegisteredCallback callback = []() {
        ++s_Raised;
        RegisterFieldCallbackTableWithBuilder(kFieldTransferJSONRead, &BuildRecordingTable);
    };
    AddFieldCallbackTablesRegisteredCallback(callback);
    // The same callback is added twice on purpose and must be held once. Two registrations then
    // raise the counter to 2; if the duplicate were kept, it would reach 4.
    AddFieldCallbackTablesRegisteredCallback(callback);
    RegisterEngineFieldCallbackTables();
    FieldCallbackTable* json = GetFieldCallbackTable(kJSONReadTransferKind);
    ASSERT_NE(nullptr, json);
    EXPECT_EQ(&RecordArrayOrList, json->arrayOrList);
    // Registered again, a kind keeps its table object.
    RegisterEngineFieldCallbackTables();
    // Registering again refills the existing table, so code that holds a pointer to it need not
    // fetch it anew.
    EXPECT_EQ(json, GetFieldCallbackTable(kJSONReadTransferKind));
    EXPECT_EQ(2, s_Raised);
    RemoveFieldCallbackTablesRegisteredCallback(callback);
    RegisterEngineFieldCallbackTables();
    EXPECT_EQ(2, s_Raised);
    EXPECT_EQ(nullptr, GetFieldCallbackTable(FieldTransferKind{40, 0}));
    // The engine's own kinds were filled anew: the recording kind stands in
    // for them again.
    for (uint8_t kind : {1, 3, 5, 6, 7})
        RegisterFieldCallbackTableWithBuilder(kind, &BuildRecordingTable);
}

TEST_F(FieldTransferCommandsTest, FieldNamesForMessagesCarryTheNamespaceWhenThereIsOne)
{
    // Index 1 is baseField, since the before command is at index 0. The message names the class
    // that declares the field, BaseScript, although the list was built for Derived. The separator
    // :: appears only with a namespace, so AllKinds.m_Int is written without it.
    FieldTransferCommandList derived = Build(Derived_o::vo_Class());
    FieldTransferFieldInfo info;
    info.field = derived[1].field;
    info.name = derived[1].fieldName;
    EXPECT_EQ("Game.Units::BaseScript.baseField", std::string(GetFieldFullNameForLog(info).c_str()));
    FieldTransferCommandList all = Build(AllKinds_o::vo_Class());
    info.field = all[0].field;
    info.name = all[0].fieldName;
    EXPECT_EQ("AllKinds.m_Int", std::string(GetFieldFullNameForLog(info).c_str()));
}

// ---------------------------------------------------------------------------
// Running lists: the access operations, with and without a collection at
// every managed allocation.

class FieldTransferRunTest : public FieldTransferCommandsTest, public ::testing::WithParamInterface<bool>
{
protected:
    // Stress mode starts after the shared setup, so it covers the test body. A managed object that
    // is not kept reachable between two allocations is likely to show up as a failure in the run
    // with the parameter true.
    void SetUp() override
    {
        FieldTransferCommandsTest::SetUp();
        vo::SetGCStressMode(GetParam());
    }
    // Switched off after each test, as the mode is a setting of the whole runtime and would
    // otherwise carry over into the tests run later.
    void TearDown() override { vo::SetGCStressMode(false); }
};

TEST_P(FieldTransferRunTest, RunningAListCreatesWhatTheDataNeedsAndStoresItBack)
{
    FieldTransferCommandList list = Build(AllKinds_o::vo_Class());
    auto* script = static_cast<AllKinds_o*>(ScriptingObjectNew(AllKinds_o::vo_Class()));
    // An array of the right length is kept; one of another length is not.
    vo::Array<int32_t>* ints = vo::Array<int32_t>::New(3);
    script->m_Ints = ints;
    vo::Array<Holder_o*>* holders = vo::Array<Holder_o*>::New(5);
    script->m_Holders = holders;
    // The strong handle keeps the script reachable while the run allocates arrays, lists and
    // nested objects. The arrays need no handle of their own, as they hang on fields of the
    // script.
    uint32_t gcHandle = vo::GCHandleNew(script, vo::kGCHandleKindStrong);

    // The list asks every array for three elements. m_Ints has three and is kept; m_Holders has
    // five and is replaced. CurveSingle and StyleSingle only record their call, so no curve is
    // constructed, and the constructor count below comes from holders alone: one for m_Holder and
    // three in the array.
    RunFieldTransferCommandList(list, nullptr, script, AllKinds_o::vo_Class());

    EXPECT_EQ(7, script->m_Int);
    EXPECT_EQ(ints, script->m_Ints);
    EXPECT_EQ(1, script->m_Ints->Data()[0]);
    EXPECT_EQ(3, script->m_Ints->Data()[2]);
    // The nested class was created with its constructor, then its int read.
    ASSERT_NE(nullptr, script->m_Holder);
    EXPECT_EQ(7, script->m_Holder->count);
    // The struct's fields were reached in place.
    EXPECT_EQ(0, script->m_Buffered.m_Buffer.FixedElementField);
    // A null list field holds a new list of the stored count.
    ASSERT_NE(nullptr, script->m_Names);
    EXPECT_EQ(3, script->m_Names->Count());
    ASSERT_NE(nullptr, script->m_Cells);
    EXPECT_EQ(3, script->m_Cells->Count());
    // The last element and its last field are checked because a wrong stride or start would show
    // there first: with 12 bytes per cell, a of cell 2 lies at byte 24 of the data and c at byte
    // 32.
    EXPECT_EQ(7, script->m_Cells->At(2).a);
    EXPECT_EQ(7, script->m_Cells->At(2).c);
    // The class array was replaced (5 elements against 3) and each null
    // element got a new, constructed object.
    ASSERT_NE(holders, script->m_Holders);
    ASSERT_EQ(3u, vo::ArrayLength(script->m_Holders));
    for (uintptr_t i = 0; i < 3; ++i)
    {
        ASSERT_NE(nullptr, script->m_Holders->Data()[i]);
        EXPECT_EQ(7, script->m_Holders->Data()[i]->count);
    }
    // m_Holder and the three holders.
    EXPECT_EQ(4, s_Constructions);
    vo::GCHandleFree(gcHandle);
}

TEST_P(FieldTransferRunTest, ACallbackOfANestedStructRunsOnTheStructInPlace)
{
    FieldTransferCommandList list = Build(CountedOwner_o::vo_Class());
    auto* owner = static_cast<CountedOwner_o*>(ScriptingObjectNew(CountedOwner_o::vo_Class()));
    RunFieldTransferCommandList(list, nullptr, owner, CountedOwner_o::vo_Class());
    // Run twice to tell the possible outcomes apart. Each run reads 7 and then increments in
    // place, so the result is 8 again. A callback on a copy would leave 7, and a read that missed
    // the field the second time would give 9.
    RunFieldTransferCommandList(list, nullptr, owner, CountedOwner_o::vo_Class());
    EXPECT_EQ(7, owner->lead);
    EXPECT_EQ(7 + 1, owner->inner.afterCalls) << "read as 7, then its callback";
}

INSTANTIATE_TEST_SUITE_P(GC, FieldTransferRunTest, ::testing::Values(false, true));

TEST_F(FieldTransferCommandsTest, ElementsOfAStructArrayAreAddressedFromTheArrayStart)
{
    vo::Array<Cell_v>* cells = vo::Array<Cell_v>::New(4);
    // The accessor is filled in by hand with the array and its length, the form in which an
    // element callback finds it.
    ManagedArrayAccessor accessor{cells, 4};
    FieldTransferCommandList cellList = Build(Cell_v::vo_Class());
    ClassArrayElementLoop loop = InitClassArrayElementLoop(accessor, Cell_v::vo_Class(), MakeFieldTransferCursor(cellList));
    EXPECT_EQ(12, loop.elementSize);
    loop.index = 2;
    FieldTransferLocation element = PrepareClassArrayElement(loop, true);
    EXPECT_EQ(0, element.isObject);
    EXPECT_EQ(32 + 24, element.embeddedOffset);
    // Field "a" (offset 16 as if boxed) is 56 bytes into the array.
    ASSERT_EQ(16, cellList[0].offset);
    // The embedded offset is the array header of 32 plus 2 * 12, which is 56. The command's offset
    // of 16 already counts a header that array elements do not have, so it is taken off again: 56
    // + 16 - 16 = 56. Field b would be at 60.
    EXPECT_EQ(reinterpret_cast<char*>(cells) + 56, GetFieldAddress(element, cellList[0]));
    EXPECT_EQ(reinterpret_cast<char*>(&cells->Data()[2].a), GetFieldAddress(element, cellList[0]));
}

TEST_F(FieldTransferCommandsTest, AnArrayKeepsItsObjectOnlyWhenTheCountIsUnchanged)
{
    ManagedArrayAccessor none;
    // Asking for -1 means that there is no array to make: the call returns false and the accessor
    // keeps its null.
    EXPECT_FALSE(ResizeManagedArray(none, vo::corlib::Int32(), -1));
    EXPECT_EQ(nullptr, none.array);
    // A count of 0 does create an array, so a field stored as empty comes back as an empty array
    // and not as null. The second request for 0 finds the length unchanged and keeps the object.
    ASSERT_TRUE(ResizeManagedArray(none, vo::corlib::Int32(), 0));
    ASSERT_NE(nullptr, none.array);
    EXPECT_EQ(0, none.count);
    ScriptingArrayPtr empty = none.array;
    ASSERT_TRUE(ResizeManagedArray(none, vo::corlib::Int32(), 0));
    EXPECT_EQ(empty, none.array);
    ASSERT_TRUE(ResizeManagedArray(none, vo::corlib::Int32(), 2));
    EXPECT_NE(empty, none.array);
    EXPECT_EQ(2u, vo::ArrayLength(none.array));
    // A count the runtime cannot allocate is refused and logged, not raised.
    LogCapture log;
    ManagedArrayAccessor huge = none;
    // INT32_MAX elements of 12 bytes come to roughly 25 GB. The call works on a copy of the
    // accessor, so the next line can check that a refused resize leaves the former array in place.
    EXPECT_FALSE(ResizeManagedArray(huge, TestVector_v::vo_Class(), INT32_MAX));
    EXPECT_EQ(none.array, huge.array);
    EXPECT_EQ(1u, log.CountContaining("Could not allocate a managed array")) << log.All();
}

TEST_F(FieldTransferCommandsTest, AListsCountIsItsSizeAndANullListFieldGetsItsListOnStore)
{
    FieldTransferCommandList list = Build(AllKinds_o::vo_Class());
    auto* script = static_cast<AllKinds_o*>(ScriptingObjectNew(AllKinds_o::vo_Class()));
    FieldTransferLocation owner{1, script, AllKinds_o::vo_Class(), -1};
    // Binding a null list field makes a list object that at first only the binding knows. The
    // script's field is written by StoreManagedArrayAccessor, so a transfer that stores nothing
    // leaves the field null.
    ManagedArrayField binding = InitManagedArrayField(owner, Find(list, "m_Names")->field);
    EXPECT_EQ(1u, binding.isList);
    EXPECT_EQ(vo::corlib::String(), binding.elementClass);
    ASSERT_NE(nullptr, binding.ownerState.instance) << "a new list object";
    EXPECT_EQ(nullptr, script->m_Names) << "not stored before the array is";
    ManagedArrayAccessor accessor = GetManagedArrayAccessor(binding);
    // The count is that of the field, not of the list object just made for it. Because it is -1
    // and not 0, a caller can still tell a null field from an empty list.
    EXPECT_EQ(-1, accessor.count);
    ASSERT_TRUE(ResizeManagedArray(accessor, vo::corlib::String(), 0));
    StoreManagedArrayAccessor(binding, accessor);
    ASSERT_NE(nullptr, script->m_Names);
    EXPECT_EQ(0, script->m_Names->Count());

    // The list read empty takes new items (its zero-length items array
    // grows); a list of capacity 4 holding 2 has the count 2.
    script->m_Names->Add(VO_LITERAL("a"));
    script->m_Names->Add(VO_LITERAL("b"));
    // Sets up a list whose size and capacity differ: two items in an array of four. The count
    // checked next must be 2, so it has to come from the size and not from the array's length.
    ASSERT_EQ(4u, vo::ArrayLength(script->m_Names->_items));
    ManagedArrayField again = InitManagedArrayField(owner, Find(list, "m_Names")->field);
    EXPECT_EQ(2, GetManagedArrayAccessor(again).count);
    // A size word beyond the items never reaches past them.
    script->m_Names->_size = 1000;
    // The binding made before the change is used again, because the size is read each time an
    // accessor is asked for. The count is the smaller of the size and the array's length: of 1000
    // and 4, it is 4.
    EXPECT_EQ(4, GetManagedArrayAccessor(again).count);
}

TEST_F(FieldTransferCommandsTest, AMissingOwnerGivesStatesWithoutInstance)
{
    FieldTransferCommandList list = Build(AllKinds_o::vo_Class());
    FieldTransferLocation none;
    // A class field without an owner gives no instance even with both flags set, as there would be
    // no field to hold a new object. A struct can be boxed instead, which gives its child commands
    // memory to write to.
    EXPECT_EQ(nullptr, GetNestedClassState(*Find(list, "m_Holder"), none, true, true).instance);
    // A struct without owner can be given a value of its own to read into.
    FieldTransferLocation boxed = GetNestedClassState(*Find(list, "m_Buffered"), none, true, true);
    ASSERT_NE(nullptr, boxed.instance);
    EXPECT_EQ(Buffered_v::vo_Class(), boxed.instance->klass);
    // The last flag decides whether an ownerless struct gets such a boxed value. With false the
    // state has no instance, and field addresses taken from it are null.
    EXPECT_EQ(nullptr, GetNestedClassState(*Find(list, "m_Buffered"), none, true, false).instance);
    EXPECT_EQ(nullptr, GetFieldAddress(none, *Find(list, "m_Int")));
    EXPECT_EQ(-1, GetManagedArrayAccessor(InitManagedArrayField(none, Find(list, "m_Ints")->field)).count);
    // Running a whole list over no instance touches nothing.
    RunFieldTransferCommandList(list, nullptr, nullptr, AllKinds_o::vo_Class());
}

TEST_F(FieldTransferCommandsTest, ReferencesResolveToWrappersOfTheFieldsClassOnly)
{
    EXPECT_EQ(nullptr, GetScriptingObjectForTransfer(kInstanceIDNone, Component_o::vo_Class(), 0));
    GameObject& gameObject = CreateGameObject("Referenced", "Transform", nullptr);
    Transform* transform = gameObject.QueryComponent<Transform>();
    ASSERT_NE(nullptr, transform);
    const InstanceID id = transform->GetInstanceID();
    // A Transform is accepted for a field of type Component because its class derives from it. The
    // same wrapper comes back for the base class Object too, so one engine object does not end up
    // with several wrappers.
    ScriptingObjectPtr wrapper = GetScriptingObjectForTransfer(id, Component_o::vo_Class(), 0);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(id, GetInstanceIDForTransfer(wrapper));
    EXPECT_EQ(wrapper, GetScriptingObjectForTransfer(id, Object_o::vo_Class(), kThreadedSerialization));
    {
        LogCapture log;
        // A Transform is no MonoBehaviour, so the reference becomes null and a message is logged.
        // The result is never a wrapper of another class than the field allows, which native code
        // reading the field depends on.
        EXPECT_EQ(nullptr, GetScriptingObjectForTransfer(id, MonoBehaviour_o::vo_Class(), 0));
        EXPECT_EQ(1u, log.CountContaining("The object referenced by a field of type 'MonoBehaviour' is a")) << log.All();
    }
    // An ID nothing holds: null, without a load under the threaded flag.
    EXPECT_EQ(nullptr, GetScriptingObjectForTransfer(123456789, Component_o::vo_Class(), kThreadedSerialization));

    // Conversions of arrays of references: a destroyed object's wrapper
    // becomes 0.
    vo::Array<Component_o*>* array = vo::Array<Component_o*>::New(3);
    array->Data()[0] = static_cast<Component_o*>(wrapper);
    // This wrapper is created directly, with no engine object behind it, and so it converts to 0.
    // The null left in slot 1 also gives 0, so the two cases cannot be told apart in the result.
    array->Data()[2] = static_cast<Component_o*>(ScriptingObjectNew(Component_o::vo_Class()));
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ObjectReferencesFromManaged(ids, ManagedArrayAccessor{array, 3});
    EXPECT_EQ((std::vector<InstanceID>{id, 0, 0}), std::vector<InstanceID>(ids.begin(), ids.end()));
    // The accessor has the same length as ids, so the array is kept and its slots are overwritten.
    // Slot 2 changes from the wrapper without an object to that of the Transform, and ID 0 in slot
    // 1 is written as null.
    ManagedArrayAccessor back{array, 3};
    ids[2] = id;
    ASSERT_TRUE(ObjectReferencesToManaged(ids, back, Component_o::vo_Class(), 0));
    EXPECT_EQ(array, back.array);
    EXPECT_EQ(wrapper, array->Data()[2]);
    EXPECT_EQ(nullptr, array->Data()[1]);
    DestroyObjectHighLevel(&gameObject);
}

TEST_F(FieldTransferCommandsTest, StringsConvertNullToEmptyTextAndEmptyTextToAnEmptyString)
{
    // Starts with text in it, so the check shows that a null string clears the target instead of
    // leaving the old contents.
    core::string text("left over");
    ScriptingStringToEngineString(nullptr, text);
    EXPECT_TRUE(text.empty());
    ScriptingStringToEngineString(ScriptingStringNew("héllo"), text);
    EXPECT_EQ(std::string("héllo"), std::string(text.c_str()));

    dynamic_array<core::string> strings(kMemTempAlloc);
    strings.push_back(core::string(""));
    strings.push_back(core::string("two"));
    ManagedArrayAccessor accessor;
    ASSERT_TRUE(EngineStringsToScriptingArray(strings, accessor, vo::corlib::String()));
    ASSERT_EQ(2, accessor.count);
    auto* first = reinterpret_cast<ScriptingStringPtr>(GetManagedArrayElementObject(accessor.array, 0));
    // Empty text makes a string object of length 0, not null. Null therefore does not survive the
    // way through the engine: it becomes empty text and comes back as an empty string.
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(0, ScriptingStringGetLength(first));
    dynamic_array<core::string> roundTrip(kMemTempAlloc);
    ScriptingStringArrayToEngine(roundTrip, accessor);
    ASSERT_EQ(2u, roundTrip.size());
    EXPECT_EQ(std::string("two"), std::string(roundTrip[1].c_str()));
}

TEST_F(FieldTransferCommandsTest, EngineBackedArraysReuseTheirObjectsOnlyWhenTheLengthMatches)
{
    dynamic_array<AnimationCurve> curves(kMemTempAlloc);
    for (int i = 0; i < 3; ++i)
    {
        AnimationCurve curve(kMemTempAlloc);
        // The orders 10, 11 and 12 differ from each other and from the default of 4, so a swapped,
        // missing or unfilled element can be recognized by its value.
        curve.SetRotationOrder(10 + i);
        curves.push_back(curve);
    }
    vo::Array<TestCurve_o*>* three = vo::Array<TestCurve_o*>::New(3);
    for (int i = 0; i < 3; ++i)
        three->Data()[i] = static_cast<TestCurve_o*>(CreateManagedObjectWithDefaultConstructor(TestCurve_o::vo_Class()));
    TestCurve_o* kept[3] = {three->Data()[0], three->Data()[1], three->Data()[2]};
    // Creating the three curve objects above ran the counted constructor, so the count is cleared;
    // from here on it shows only what the conversions create. With matching lengths that is
    // nothing: the values are written into the curves the objects already point to.
    s_Constructions = 0;
    ManagedArrayAccessor same{three, 3};
    ASSERT_TRUE(EngineValueArrayToManaged(curves, same, TestCurve_o::vo_Class()));
    EXPECT_EQ(three, same.array);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(kept[i], three->Data()[i]);
        EXPECT_EQ(10 + i, static_cast<AnimationCurve*>(kept[i]->m_Ptr)->GetRotationOrder());
    }
    EXPECT_EQ(0, s_Constructions);

    vo::Array<TestCurve_o*>* two = vo::Array<TestCurve_o*>::New(2);
    // Puts an existing object into the array that is too short. With two slots for three values
    // the array is replaced as a whole, and this object must not turn up in the new one: all three
    // elements are constructed.
    two->Data()[0] = kept[0];
    ManagedArrayAccessor shorter{two, 2};
    ASSERT_TRUE(EngineValueArrayToManaged(curves, shorter, TestCurve_o::vo_Class()));
    ASSERT_NE(two, shorter.array);
    EXPECT_EQ(3, s_Constructions) << "three new curve objects";
    auto* grown = reinterpret_cast<vo::Array<TestCurve_o*>*>(shorter.array);
    EXPECT_NE(kept[0], grown->Data()[0]);
    EXPECT_EQ(12, static_cast<AnimationCurve*>(grown->Data()[2]->m_Ptr)->GetRotationOrder());

    // managed -> engine: null elements keep the default value.
    grown->Data()[1] = nullptr;
    dynamic_array<AnimationCurve> out(kMemTempAlloc);
    EngineValueArrayFromManaged(out, ManagedArrayAccessor{grown, 3});
    ASSERT_EQ(3u, out.size());
    EXPECT_EQ(10, out[0].GetRotationOrder());
    EXPECT_EQ(4, out[1].GetRotationOrder());

    // A null field converted for a writer: the default value, and the field
    // (of which the writer passes a copy) stays null.
    TestCurve_o* field = nullptr;
    ScriptingObjectPtr copy = field;
    AnimationCurve value(kMemTempAlloc);
    // 99 is not the default, so reading 4 afterwards shows that the call replaced the value and
    // did not merely leave it alone.
    value.SetRotationOrder(99);
    EngineValueFromManaged(TestCurve_o::vo_Class(), copy, value);
    EXPECT_EQ(4, value.GetRotationOrder());
    EXPECT_EQ(2, value.GetPreInfinityInternal());
    EXPECT_EQ(nullptr, field);
}

// ---------------------------------------------------------------------------
// The value-type catalogue.

TEST(ScriptFieldValueTypes, RowsAreNamedAndFlaggedAsTheSerializedFormHasThem)
{
    struct Case
    {
        ScriptFieldRow row;
        const char* managed;
        const char* typeName;
        int16_t version;
        uint32_t meta;
        bool align;
        uint8_t children;
    };
    // Several rows share a type name and differ in other facts. Boolean and Byte are both UInt8
    // but have different flags; Color and Color32 are both ColorRGBA but differ in version and
    // number of children. The one- and two-byte rows listed here align after their value, while
    // the four-byte Int32 does not need to.
    const Case cases[] = {
        {kScriptFieldRowInt32, "Int32", "int", 1, 0, false, 0},
        {kScriptFieldRowBoolean, "Boolean", "UInt8", 1, 0x100, true, 0},
        {kScriptFieldRowByte, "Byte", "UInt8", 1, 0, true, 0},
        {kScriptFieldRowChar, "Char", "UInt16", 1, 0x2000000, true, 0},
        {kScriptFieldRowUInt16, "UInt16", "UInt16", 1, 0, true, 0},
        {kScriptFieldRowColor, "Color", "ColorRGBA", 1, 0, false, 4},
        {kScriptFieldRowColor32, "Color32", "ColorRGBA", 2, 0, false, 1},
        {kScriptFieldRowPropertyName, "PropertyName", "string", 1, 0, true, 1},
        {kScriptFieldRowRect, "Rect", "Rectf", 2, 0, false, 4},
        {kScriptFieldRowLayerMask, "LayerMask", "BitField", 2, 0, false, 1},
        {kScriptFieldRowMatrix4x4, "Matrix4x4", "Matrix4x4f", 1, 0, false, 16},
        {kScriptFieldRowAnimationCurve, "AnimationCurve", "AnimationCurve", 2, 0, false, 4},
        {kScriptFieldRowGradient, "Gradient", "Gradient", 2, 0, false, 27},
        {kScriptFieldRowGUIStyle, "GUIStyle", "GUIStyle", 1, 0, false, 26},
    };
    for (const Case& c : cases)
    {
        const ScriptFieldRowInfo& info = GetScriptFieldRowInfo(c.row);
        SCOPED_TRACE(c.managed);
        EXPECT_EQ(c.row, info.row);
        EXPECT_STREQ(c.managed, info.managedName);
        EXPECT_STREQ(c.typeName, info.typeName);
        EXPECT_EQ(c.version, info.version);
        EXPECT_EQ(c.meta, info.rowMetaFlags);
        EXPECT_EQ(c.align, info.alignAfterValue);
        EXPECT_EQ(c.children, info.childCount);
    }
    EXPECT_STREQ("rgba", GetScriptFieldRowInfo(kScriptFieldRowColor32).children[0].name);
    EXPECT_EQ(0x1u, GetScriptFieldRowInfo(kScriptFieldRowColor32).children[0].metaFlags);
    EXPECT_STREQ("id", GetScriptFieldRowInfo(kScriptFieldRowPropertyName).children[0].name);
    EXPECT_EQ(0x400001u, GetScriptFieldRowInfo(kScriptFieldRowLayerMask).children[0].metaFlags);
    EXPECT_STREQ("e01", GetScriptFieldRowInfo(kScriptFieldRowMatrix4x4).children[1].name);
    // Children are indexed from 0, so 26 is the last of the gradient's 27.
    EXPECT_TRUE(GetScriptFieldRowInfo(kScriptFieldRowGradient).children[26].alignAfter);
    // Fixed buffers exist for rows 1 to 3, 13 to 16 and 27 to 31.
    for (uint8_t row = 1; row <= kScriptFieldRowCount; ++row)
    {
        // Row 4, the string row, falls outside these ranges, which agrees with the empty
        // fixedBuffer at rows[3] checked in the table test. The ranges are tied to the row
        // numbers, so inserting a row in the middle shifts them.
        const bool fixed = row <= 3 || (row >= 13 && row <= 16) || (row >= 27 && row <= 31);
        EXPECT_EQ(fixed, GetScriptFieldRowInfo(static_cast<ScriptFieldRow>(row)).hasFixedBuffer) << int(row);
    }
    // A number beyond the last row gives an entry whose row is kScriptFieldRowNone, so a caller
    // can test the result instead of checking the number first.
    EXPECT_EQ(kScriptFieldRowNone, GetScriptFieldRowInfo(static_cast<ScriptFieldRow>(40)).row);
}

TEST(ScriptFieldValueTypes, ReferenceTypeNamesAreComposedWithinTheirBuffer)
{
    char buffer[kObjectReferenceTypeNameSize];
    EXPECT_STREQ("PPtr<$Texture2D>", FormatObjectReferenceTypeName("Texture2D", buffer));
    EXPECT_STREQ("PPtr<$>", FormatObjectReferenceTypeName(nullptr, buffer));
    EXPECT_STREQ("PPtr<$>", FormatObjectReferenceTypeName("", buffer));
    const std::string longName(300, 'N');
    const std::string composed = FormatObjectReferenceTypeName(longName.c_str(), buffer);
    // The prefix takes 6 characters and the closing bracket 1, which leaves 120 of the 300 for the
    // name: 6 + 120 + 1 = 127. The name is what gets cut, so the text keeps its closing bracket
    // even when it is shortened.
    EXPECT_EQ(127u, composed.size());
    EXPECT_EQ(0u, composed.find("PPtr<$NNN"));
    EXPECT_EQ('>', composed.back());
}

TEST_F(FieldTransferCommandsTest, TheRowsComeInTableOrderWithTheStyleRowOnlyWhenItsModuleIsThere)
{
    ScriptFieldRowCallbacks callbacks[kScriptFieldRowCount + 1];
    FillRowCallbacks(callbacks, std::make_index_sequence<kScriptFieldRowCount + 1>());
    // A local table, filled directly and never registered, so the tables used by the other tests
    // are not affected.
    FieldCallbackTable table;
    AddScriptFieldRows(table, callbacks);
    // No class has been set for the style row at this point, so it is left out. It is the last
    // row, and leaving it out does not move the others: index 30 is Double with or without it.
    ASSERT_EQ(31u, table.rows.size());
    EXPECT_EQ(vo::corlib::Int32(), table.rows[0].klass);
    EXPECT_EQ(vo::corlib::Boolean(), table.rows[1].klass);
    EXPECT_EQ(0x100u, table.rows[1].metaFlags);
    EXPECT_EQ(vo::corlib::Double(), table.rows[30].klass);
    EXPECT_EQ(nullptr, table.rows[3].fixedBuffer) << "strings have no fixed buffers";
    EXPECT_EQ(&RowFixed<1>, table.rows[0].fixedBuffer);
    EXPECT_EQ(kScriptFieldRowUInt16, FindScriptFieldRowOfClass(vo::corlib::UInt16()));

    SetGUIStyleScriptingClass(TestStyle_o::vo_Class());
    FieldCallbackTable withStyle;
    AddScriptFieldRows(withStyle, callbacks);
    // The style class is a global setting and is cleared as soon as the table is filled, ahead of
    // the ASSERT below, so a failure there cannot leave the row switched on for other tests.
    SetGUIStyleScriptingClass(nullptr);
    ASSERT_EQ(32u, withStyle.rows.size());
    EXPECT_EQ(TestStyle_o::vo_Class(), withStyle.rows[31].klass);
    EXPECT_EQ(1, withStyle.rows[31].holdsObjectReferences);
}
} // namespace
