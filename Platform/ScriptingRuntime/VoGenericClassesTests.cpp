/*
 * Tests the closing of generic classes through a small family of compiled definitions, with an
 * enum as a value type argument. The definitions are registered by macros, with hooks that mark
 * them as open, and the tests close them over core library classes and look at identity, parent
 * chains, casts, dispatch, concurrent closing and code supplied for a value type. Closings live as
 * long as the process, so the tests share them, and what one test changes in a closing stays
 * changed.
 */
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// A generic family written as shared code: Holder`1 with a virtual Describe,
// Tagged`1 : Holder`1 overriding it, Pair`2 taking two arguments, and a
// plain class Basket : Holder<String>.
void MarkDefinition(vo::ClassInfo* k)
{
    // Without this mark GenericClassGetWithArguments returns null, whatever the class name says.
    k->isGenericDefinition = true;
}

// The shared layout keeps its value in a reference field, so one layout serves Int32, boxed, as
// well as String.
struct Holder_o : vo::Vo2ZozObject
{
#define HOLDER_FIELDS(FIELD, STATIC) FIELD(vo::Vo2ZozObject*, m_Value, vo::kFieldPublic)
    VO_FIELDS(HOLDER_FIELDS)
    VO_CLASS();
};
// Derives from Holder_o in C++ as well, so the inherited field comes first in the layout and a
// Tagged_o pointer is valid wherever Holder_o is expected.
struct Tagged_o : Holder_o
{
#define TAGGED_FIELDS(FIELD, STATIC) FIELD(int32_t, m_Tag, vo::kFieldPublic)
    VO_FIELDS(TAGGED_FIELDS)
    VO_CLASS();
};
// Has no fields or methods, as it serves to check argument counts and concurrent closing.
struct Pair_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
struct Mood_v
{
#define MOOD_FIELDS(FIELD, STATIC) FIELD(int32_t, value__, vo::kFieldPublic)
    VO_FIELDS(MOOD_FIELDS)
    VO_CLASS();
};

// The fixed 1 cannot be confused with the override, which gives 100 plus the tag.
int32_t Holder_Describe(Holder_o*)
{
    return 1;
}
int32_t Tagged_Describe(Tagged_o* self)
{
    return 100 + self->m_Tag;
}

// Neither row has kMethodNewSlot, so Tagged's Describe overrides Holder's in the same slot and
// does not hide it.
#define HOLDER_METHODS(METHOD) METHOD(Describe, Holder_Describe, vo::kMethodPublic | vo::kMethodVirtual)
#define TAGGED_METHODS(METHOD) METHOD(Describe, Tagged_Describe, vo::kMethodPublic | vo::kMethodVirtual)
// The "`1" in the name is checked against the number of arguments given, so it must agree with the
// parameters the class really has.
VO_DEFINE_CLASS(Holder_o, vo::NoStatics, "GenericTests.dll", "Tests", "Holder`1", vo::ObjectParent, vo::kClassPublic,
                HOLDER_FIELDS, HOLDER_METHODS, &MarkDefinition)
VO_DEFINE_CLASS(Tagged_o, vo::NoStatics, "GenericTests.dll", "Tests", "Tagged`1", Holder_o, vo::kClassPublic,
                TAGGED_FIELDS, TAGGED_METHODS, &MarkDefinition)
VO_DEFINE_CLASS(Pair_o, vo::NoStatics, "GenericTests.dll", "Tests", "Pair`2", vo::ObjectParent, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, &MarkDefinition)
void Mood_Hook(vo::ClassInfo* k)
{
    // Makes Mood an enum over Int32. The array cases that view Mood[] as Int32[], and the reverse,
    // depend on it.
    vo::SetEnumUnderlyingType(k, vo::corlib::Int32());
}
VO_DEFINE_CLASS(Mood_v, vo::NoStatics, "GenericTests.dll", "Tests", "Mood", vo::EnumParent, vo::kClassPublic,
                MOOD_FIELDS, VO_NO_METHODS, &Mood_Hook)

vo::ClassInfo* Close(vo::ClassInfo* definition, vo::ClassInfo* argument)
{
    // Passing the address of a local parameter is fine, because the closing copies its arguments.
    // A null argument is passed on and gives null back.
    return vo::GenericClassGetWithArguments(definition, &argument, 1);
}

// Basket : Holder<String>, a plain class over a closed parent.
struct Basket_o : Holder_o
{
    VO_CLASS();
};
// Stands in the parent position of VO_DEFINE_CLASS, which otherwise takes a compiled class. Its
// vo_Class returns a closing, so Basket gets Holder<String> as parent and not the open Holder`1.
struct HolderOfString
{
    static vo::ClassInfo* vo_Class() { return Close(Holder_o::vo_Class(), vo::corlib::String()); }
};
VO_DEFINE_CLASS(Basket_o, vo::NoStatics, "GenericTests.dll", "Tests", "Basket", HolderOfString, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)

// Cell`1 : IEnumerator<T>, whose shared get_Current returns its one
// reference field: a closing over Int32 has no code for it until it is given
// code of its own (CellOfInt_Current, which unboxes the field).
struct Cell_o : vo::Vo2ZozObject
{
#define CELL_FIELDS(FIELD, STATIC) FIELD(vo::Vo2ZozObject*, m_Value, vo::kFieldPublic)
    VO_FIELDS(CELL_FIELDS)
    VO_CLASS();
};
// The return type names the bare parameter, which is what leaves a closing over a value type
// without code. A return type of plain object would let the shared code fit Int32 as well.
vo::TypeParam<0>* Cell_Current(Cell_o* self)
{
    return static_cast<vo::TypeParam<0>*>(self->m_Value);
}
void Cell_Hook(vo::ClassInfo* k)
{
    k->isGenericDefinition = true;
    static vo::ClassInfo* s_Interfaces[1];
    // The interface is closed over the type parameter itself, so closing Cell`1 over Int32 turns
    // it into IEnumerator<Int32>.
    s_Interfaces[0] = vo::IEnumerator1_o<vo::TypeParam<0>*>::vo_Class();
    vo::SetClassInterfaces(k, s_Interfaces, 1);
}
#define CELL_METHODS(METHOD) \
    METHOD(get_Current, Cell_Current, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodFinal | vo::kMethodNewSlot)
VO_DEFINE_CLASS(Cell_o, vo::NoStatics, "GenericTests.dll", "Tests", "Cell`1", vo::ObjectParent, vo::kClassPublic,
                CELL_FIELDS, CELL_METHODS, &Cell_Hook)
int32_t CellOfInt_Current(Cell_o* self)
{
    // The field holds a boxed Int32; Unbox gives the address of the value inside the box, which is
    // read as a plain int32_t.
    return *static_cast<int32_t*>(vo::Unbox(self->m_Value));
}
// Its return type is what counts: the name fits get_Current but the type fits no closing used
// here, so a row made from it must be refused. The body does not run.
float CellOfInt_AsFloat(Cell_o*)
{
    return 0.0f;
}

class VoGenericClasses : public ::testing::Test
{
protected:
    void SetUp() override { vo::Initialize(); }
};

// Checks record identity, the closed parent chain, the refusals of bad input and the search for a
// closing among the bases. Pointer equality is the right test, because a second request must
// return the first record.
TEST_F(VoGenericClasses, ClosedClassesAreRecordsOfTheirOwnWithClosedParents)
{
    vo::ClassInfo* holder = Holder_o::vo_Class();
    vo::ClassInfo* tagged = Tagged_o::vo_Class();
    vo::ClassInfo* int32 = vo::corlib::Int32();
    vo::ClassInfo* string = vo::corlib::String();

    vo::ClassInfo* taggedInt = Close(tagged, int32);
    ASSERT_NE(nullptr, taggedInt);
    EXPECT_EQ(taggedInt, Close(tagged, int32)) << "made once per argument list";
    EXPECT_NE(taggedInt, Close(tagged, string));
    EXPECT_EQ(tagged, taggedInt->genericDefinition);
    ASSERT_EQ(1, taggedInt->genericArgumentCount);
    EXPECT_EQ(int32, taggedInt->genericArguments[0]);
    EXPECT_EQ(vo::kTypeGenericInst, taggedInt->byvalType.kind);

    // Tagged<Int32> -> Holder<Int32> -> System.Object.
    EXPECT_EQ(Close(holder, int32), taggedInt->parent);
    EXPECT_EQ(holder, taggedInt->parent->genericDefinition);
    EXPECT_EQ(vo::corlib::Object(), taggedInt->parent->parent);
    // A plain class over a closed parent keeps that parent.
    EXPECT_EQ(Close(holder, string), Basket_o::vo_Class()->parent);

    vo::ClassInfo* two[] = {int32, string};
    vo::ClassInfo* pair = vo::GenericClassGetWithArguments(Pair_o::vo_Class(), two, 2);
    ASSERT_NE(nullptr, pair);
    EXPECT_EQ(2, pair->genericArgumentCount);
    EXPECT_EQ(string, pair->genericArguments[1]);
    // The array holds two arguments but the count says one; the count is compared with the "`2" of
    // the name, and the length of the array plays no part.
    EXPECT_EQ(nullptr, vo::GenericClassGetWithArguments(Pair_o::vo_Class(), two, 1)) << "Pair`2 takes two";
    EXPECT_EQ(nullptr, vo::GenericClassGetWithArguments(holder, two, 2)) << "Holder`1 takes one";
    EXPECT_EQ(nullptr, Close(vo::corlib::String(), int32)) << "not a definition";
    // Reaches the check of each argument, as the argument array itself is not null here.
    EXPECT_EQ(nullptr, Close(holder, nullptr));

    EXPECT_EQ(taggedInt, vo::ClassFindGenericInstanceOf(taggedInt, tagged));
    // The search passes Tagged<Int32>, which was closed from another definition, and stops at its
    // parent Holder<Int32>.
    EXPECT_EQ(Close(holder, int32), vo::ClassFindGenericInstanceOf(taggedInt, holder));
    EXPECT_EQ(nullptr, vo::ClassFindGenericInstanceOf(vo::corlib::String(), holder));
}

// Uses one Tagged<Int32> object to check type tests along its closed chain, then follows a virtual
// call from the open method to the shared override.
TEST_F(VoGenericClasses, InstanceTestsAndCastsFollowTheClosedChain)
{
    vo::ClassInfo* holder = Holder_o::vo_Class();
    vo::ClassInfo* tagged = Tagged_o::vo_Class();
    vo::ClassInfo* int32 = vo::corlib::Int32();
    vo::ClassInfo* string = vo::corlib::String();
    vo::Vo2ZozObject* taggedInt = vo::ObjectNewChecked(Close(tagged, int32));

    struct Case
    {
        vo::ClassInfo* klass;
        bool is;
    } cases[] = {
        {Close(tagged, int32), true},   {Close(holder, int32), true}, {vo::corlib::Object(), true},
        {Close(holder, string), false}, {Close(tagged, string), false},
        // Open definitions have no instances.
        {holder, false},                {tagged, false},
    };
    for (const Case& c : cases)
    {
        // A closing has the same name as its definition, so the argument is added to tell failures
        // apart, as in "Tagged`1<Int32>". An open definition has no arguments and gets no suffix.
        SCOPED_TRACE(std::string(c.klass->name) +
                     (c.klass->genericArgumentCount ? std::string("<") + c.klass->genericArguments[0]->name + ">" : ""));
        EXPECT_EQ(c.is ? taggedInt : nullptr, vo::IsInst(taggedInt, c.klass));
        if (c.is)
        {
            EXPECT_EQ(taggedInt, vo::CastClass(taggedInt, c.klass));
        }
        else
        {
            EXPECT_THROW(vo::CastClass(taggedInt, c.klass), vo::ManagedException);
        }
    }

    // The shared virtual method dispatches to the closed object's override.
    auto* object = static_cast<Tagged_o*>(taggedInt);
    object->m_Tag = 7;
    // Looked up on the open definition on purpose: the object's class is a closing, so finding the
    // override shows that slots agree between the two.
    const vo::MethodInfo* describe = vo::ClassGetMethod(holder, "Describe", 0);
    ASSERT_NE(nullptr, describe);
    const vo::MethodInfo* resolved = vo::GetVirtualMethod(taggedInt, describe);
    ASSERT_NE(nullptr, resolved);
    // The closed class's own record of the override, over the shared code.
    EXPECT_EQ(Close(tagged, int32), resolved->klass);
    // Describe returns Int32 outright and names no type parameter, so the closing keeps the
    // definition's code pointer even with a value type as argument.
    EXPECT_EQ(reinterpret_cast<vo::MethodPointer>(&Tagged_Describe), resolved->methodPointer);
    vo::Vo2ZozObject* exception = nullptr;
    vo::Vo2ZozObject* result = vo::RuntimeInvoke(resolved, taggedInt, nullptr, &exception);
    ASSERT_EQ(nullptr, exception);
    // The tag was set to 7, so Tagged_Describe returns 100 + 7 = 107, which comes back boxed. A
    // result of 1 would mean that Holder's method ran.
    EXPECT_EQ(107, *static_cast<int32_t*>(vo::Unbox(result)));
    // An object of the closed base keeps the base's code.
    vo::Vo2ZozObject* holderInt = vo::ObjectNewChecked(Close(holder, int32));
    // The resolved record belongs to Holder<Int32>, so it differs from describe; definitionMethod
    // leads back to the open record.
    EXPECT_EQ(describe, vo::GetVirtualMethod(holderInt, describe)->definitionMethod);
}

// Array casts follow the element classes when these are references. Value elements must match in
// representation, because the array stores the values themselves and a cast does not convert them.
TEST_F(VoGenericClasses, ArrayCastsAreCovariantForReferencesOnly)
{
    vo::ClassInfo* holder = Holder_o::vo_Class();
    vo::ClassInfo* tagged = Tagged_o::vo_Class();
    vo::ClassInfo* int32 = vo::corlib::Int32();
    vo::ClassInfo* string = vo::corlib::String();
    auto arrayOf = [](vo::ClassInfo* element) { return vo::ArrayClassGet(element, 1); };

    vo::Vo2ZozObject* taggedInts = vo::ArrayNew(Close(tagged, int32), 2);
    vo::Vo2ZozObject* strings = vo::ArrayNew(string, 1);
    vo::Vo2ZozObject* ints = vo::ArrayNew(int32, 1);
    vo::Vo2ZozObject* moods = vo::ArrayNew(Mood_v::vo_Class(), 1);
    vo::Vo2ZozObject* jagged = vo::ArrayNew(arrayOf(string), 1);

    // Among the value cases, Int32 and UInt32 are integers of one size and convert, Int64 differs
    // in size, and Single has the same size but is no integer. Rank must agree too, so String[] is
    // not an Object[,].
    struct Case
    {
        const char* what;
        vo::Vo2ZozObject* array;
        vo::ClassInfo* target;
        bool is;
    } cases[] = {
        {"Tagged<Int32>[] as Holder<Int32>[]", taggedInts, arrayOf(Close(holder, int32)), true},
        {"Tagged<Int32>[] as Object[]", taggedInts, arrayOf(vo::corlib::Object()), true},
        {"Tagged<Int32>[] as Array", taggedInts, vo::corlib::Array(), true},
        {"Tagged<Int32>[] as Holder<String>[]", taggedInts, arrayOf(Close(holder, string)), false},
        {"Tagged<Int32>[] as Tagged<String>[]", taggedInts, arrayOf(Close(tagged, string)), false},
        {"String[] as Object[]", strings, arrayOf(vo::corlib::Object()), true},
        {"String[][] as Object[][]", jagged, arrayOf(arrayOf(vo::corlib::Object())), true},
        {"String[][] as Object[]", jagged, arrayOf(vo::corlib::Object()), true},
        {"String[] as Object[,]", strings, vo::ArrayClassGet(vo::corlib::Object(), 2), false},
        {"Int32[] as Object[]", ints, arrayOf(vo::corlib::Object()), false},
        {"Int32[] as UInt32[]", ints, arrayOf(vo::corlib::UInt32()), true},
        {"Int32[] as Int64[]", ints, arrayOf(vo::corlib::Int64()), false},
        {"Int32[] as Single[]", ints, arrayOf(vo::corlib::Single()), false},
        {"Mood[] as Int32[]", moods, arrayOf(int32), true},
        {"Int32[] as Mood[]", ints, arrayOf(Mood_v::vo_Class()), true},
        {"Mood[] as Object[]", moods, arrayOf(vo::corlib::Object()), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.is ? c.array : nullptr, vo::IsInst(c.array, c.target));
        if (!c.is)
        {
            EXPECT_THROW(vo::CastClass(c.array, c.target), vo::ManagedException);
        }
    }

    // A covariant view still stores by the array's real element class.
    auto* asHolders = static_cast<vo::Vo2ZozArray*>(vo::CastClass(taggedInts, arrayOf(Close(holder, int32))));
    EXPECT_NO_THROW(vo::ArrayStoreCheck(asHolders, vo::ObjectNewChecked(Close(tagged, int32))));
    // Holder<Int32> is the element class of the view, yet the array really holds Tagged<Int32>,
    // which a plain Holder<Int32> is not.
    EXPECT_THROW(vo::ArrayStoreCheck(asHolders, vo::ObjectNewChecked(Close(holder, int32))), vo::ManagedException);
    EXPECT_THROW(vo::ArrayStoreCheck(asHolders, vo::ObjectNewChecked(Close(tagged, string))), vo::ManagedException);
}
// Four threads ask for the same closings. If lookup and registration were not one step under the
// lock, two of them could each make a record and the pointers would differ.
TEST_F(VoGenericClasses, ThreadsClosingAtOnceShareOneRecord)
{
    // A fresh argument list for this test: Pair<Mood, Single>, with its
    // Tagged<Mood> neighbour closed at the same time (parent chains too).
    vo::ClassInfo* pairDefinition = Pair_o::vo_Class();
    vo::ClassInfo* taggedDefinition = Tagged_o::vo_Class();
    vo::ClassInfo* args[] = {Mood_v::vo_Class(), vo::corlib::Single()};
    constexpr int kThreads = 4;
    // Each thread writes just the element of its own index, and the arrays are read after the
    // joins, so they need no lock.
    vo::ClassInfo* pairs[kThreads] = {};
    vo::ClassInfo* taggeds[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // A new thread is attached before it uses the runtime and detached before it ends.
            vo::ThreadInfo* thread = vo::ThreadAttach(vo::GetDomain());
            pairs[t] = vo::GenericClassGetWithArguments(pairDefinition, args, 2);
            taggeds[t] = Close(taggedDefinition, args[0]);
            vo::ThreadDetach(thread);
        });
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_EQ(vo::GenericClassGetWithArguments(pairDefinition, args, 2), pairs[t]);
        EXPECT_EQ(Close(taggedDefinition, args[0]), taggeds[t]);
        // Closing Tagged<Mood> also closes Holder<Mood> as its parent, so the parent has to be one
        // shared record as well.
        EXPECT_EQ(Close(Holder_o::vo_Class(), args[0]), taggeds[t]->parent);
    }
}
} // namespace

namespace
{
// Follows Cell<Int32> from having no code to having its own, with Cell<String> as the control. The
// failing call must come first, because code once given stays with the closing for the rest of the
// process.
TEST_F(VoGenericClasses, AValueClosingTakesCodeOfItsOwnWhereSharedCodeCannotServeIt)
{
    vo::ClassInfo* ofString = Close(Cell_o::vo_Class(), vo::corlib::String());
    auto* text = static_cast<Cell_o*>(vo::ObjectNewChecked(ofString));
    text->m_Value = vo::StringNew("x");
    EXPECT_EQ(text->m_Value, (vo::CallInterface<vo::Vo2ZozString*()>(
                                 text, vo::IEnumerator1_o<vo::Vo2ZozString*>::vo_Class(), 0)))
        << "references: the shared code";

    vo::ClassInfo* ofInt = Close(Cell_o::vo_Class(), vo::corlib::Int32());
    auto* cell = static_cast<Cell_o*>(vo::ObjectNewChecked(ofInt));
    int32_t seven = 7;
    cell->m_Value = vo::Box(vo::corlib::Int32(), &seven);
    vo::ClassInfo* ofIntInterface = vo::IEnumerator1_o<int32_t>::vo_Class();
    // The type relation holds although get_Current has no code yet: interfaces are closed from
    // types, whether or not a method can run.
    EXPECT_TRUE(vo::ClassIsAssignableFrom(ofIntInterface, ofInt));
    std::string raised;
    // The name is kept and compared after the block, so a call that raises nothing also fails the
    // test, with an empty string.
    try
    {
        vo::CallInterface<int32_t()>(cell, ofIntInterface, 0);
    }
    catch (const vo::ManagedException& e)
    {
        raised = vo::ClassGetFullName(e.GetException()->klass);
    }
    EXPECT_EQ("System.ExecutionEngineException", raised) << "no code for a value where T is returned";

    static const vo::MethodDesc s_AsFloat[] = {vo::MakeMethod<&CellOfInt_AsFloat, vo::kMethodPublic>("get_Current")};
    static const vo::MethodDesc s_Code[] = {vo::MakeMethod<&CellOfInt_Current, vo::kMethodPublic>("get_Current")};
    // The refused rows come before the good one, and each is turned away for its own reason: a
    // return type of Single, a closing that returns String, and a class that is no closing.
    EXPECT_FALSE(vo::GenericClassSetOwnCode(ofInt, s_AsFloat, 1)) << "no closed method of those types";
    EXPECT_FALSE(vo::GenericClassSetOwnCode(ofString, s_Code, 1)) << "the String closing returns String";
    EXPECT_FALSE(vo::GenericClassSetOwnCode(Cell_o::vo_Class(), s_Code, 1)) << "not a closing";
    ASSERT_TRUE(vo::GenericClassSetOwnCode(ofInt, s_Code, 1));
    // The row's pointer equals the code already in place, so a second call counts as success.
    EXPECT_TRUE(vo::GenericClassSetOwnCode(ofInt, s_Code, 1)) << "the same code again";

    // Goes through the interface slot that raised before, which shows that the vtable entry was
    // updated along with the method record.
    EXPECT_EQ(7, (vo::CallInterface<int32_t()>(cell, ofIntInterface, 0)));
    // The reflective path boxes the result through the row's own invoker.
    const vo::MethodInfo* current = vo::FindMethod<int32_t()>(ofInt, "get_Current");
    ASSERT_NE(nullptr, current);
    vo::Vo2ZozObject* exception = nullptr;
    vo::Vo2ZozObject* boxed = vo::RuntimeInvoke(current, cell, nullptr, &exception);
    ASSERT_EQ(nullptr, exception);
    ASSERT_NE(nullptr, boxed);
    EXPECT_EQ(7, *static_cast<int32_t*>(vo::Unbox(boxed)));
    // Cell<String> has its own method records and vtable, so the change to Cell<Int32> must not
    // reach it.
    EXPECT_EQ(text->m_Value, (vo::CallInterface<vo::Vo2ZozString*()>(
                                 text, vo::IEnumerator1_o<vo::Vo2ZozString*>::vo_Class(), 0)))
        << "other closings keep the shared code";
}
} // namespace
