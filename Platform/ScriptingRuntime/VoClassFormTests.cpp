// The concise class form against the macro lists it replaces: one class
// written both ways must compile to the same layout and metadata.
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Writes the same managed types twice, once from field and method lists over free functions and
// once in the concise form with member functions, and compares the class records that result.
// Further concise types exercise constructor chaining, bases written with the lists, and
// interfaces. Their initialisers and bodies append to one shared log, which a test clears before
// it constructs an object and then checks for order. The fixture initialises the runtime and
// registers the classes before a test body runs. Creating an object and constructing it are
// separate steps: ObjectNew comes first, then a constructor through RuntimeInvoke,
// vo_ConstructDefault or a typed thunk.
constexpr const char* kFormAssembly = "ClassFormTests.dll";

// The list-form counterpart of Pair_v. It is also the type of m_Home in both enemy classes, so the
// class pointers of that field's type can be compared for identity.
struct FormPoint_v
{
// One list feeds both the struct's members and the class definition below. Its order matters,
// because the comparison with Pair_v goes field by field by index.
#define FORMPOINT_FIELDS(FIELD, STATIC) \
    FIELD(float, x, vo::kFieldPublic)   \
    FIELD(float, y, vo::kFieldPublic)
    VO_FIELDS(FORMPOINT_FIELDS)
    VO_CLASS();
};
// The receiver is the address of the value's data, not a boxed object.
void FormPoint__ctor(FormPoint_v* self, float x, float y)
{
    self->x = x;
    self->y = y;
}
float FormPoint_Sum(FormPoint_v* self)
{
    return self->x + self->y;
}
// The constructor stands before Sum as in Pair_v, since methods are compared by index. The C++
// function names are free to differ: the comparison reads only the metadata name, flags, slot and
// types.
#define FORMPOINT_METHODS(METHOD)                                                   \
    METHOD(.ctor, FormPoint__ctor, vo::kMethodPublic | vo::kMethodSpecialName)      \
    METHOD(Sum, FormPoint_Sum, vo::kMethodPublic)
// The last argument is the hook that can adjust the class record; null means none is needed here,
// as there is no static default to store.
VO_DEFINE_CLASS(FormPoint_v, vo::NoStatics, kFormAssembly, "Forms", "Point", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, FORMPOINT_FIELDS, FORMPOINT_METHODS, nullptr)

// The same value type in the concise form: no default constructor.
VO_MANAGED_STRUCT(Pair, kFormAssembly, "Forms", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, float, x),
    FIELD(Public, float, y),
    CTOR(Public, (float px, float py)),
    METHOD(Public, float, Sum, ()));
VO_DEFINE_TYPE(Pair_v);

// This body runs for the metadata method .ctor with two parameters. The parameters are called px
// and py so that they do not hide the fields x and y.
void Pair_v::Constructor(float px, float py)
{
    x = px;
    y = py;
}
float Pair_v::Sum()
{
    return x + y;
}

// ---- The macro lists.

#define LISTENEMY_FIELDS(FIELD, STATIC)                                           \
    FIELD(int32_t, m_Health, vo::kFieldPublic)                                    \
    STATIC(int32_t, s_Spawned, vo::kFieldPrivate)                                 \
    FIELD(float, m_Speed, vo::kFieldPrivate)                                      \
    FIELD(vo::Vo2ZozString*, m_Name, vo::kFieldPublic)                            \
    FIELD(FormPoint_v, m_Home, vo::kFieldPublic)                                  \
    FIELD(vo::Array<int32_t>*, m_Drops, vo::kFieldPublic)                         \
    FIELD(double, m_Timer, vo::kFieldPrivate | vo::kFieldNotSerialized)
// s_Spawned stands between instance fields in the list but takes no room in the object: the static
// entries go to ListEnemy_Statics, expanded from the same list.
struct ListEnemy_o : vo::Vo2ZozObject
{
    VO_FIELDS(LISTENEMY_FIELDS)
    VO_CLASS();
};
// The static half of the list. Its size is compared with that of the generated
// Enemy_o::vo_Statics.
struct ListEnemy_Statics
{
    VO_STATIC_FIELDS(LISTENEMY_FIELDS)
};

// Stores by hand what the concise form writes as field defaults. m_Name, m_Drops and m_Timer are
// left alone, so the null and 0.0 that the test reads from m_Name and m_Timer come from the memory
// ObjectNew returns.
void ListEnemy__ctor(ListEnemy_o* self)
{
    self->m_Health = 3;
    self->m_Speed = 2.5f;
    self->m_Home = FormPoint_v{1.0f, -2.0f};
}
// Free functions registered under one metadata name have distinct C++ names here; both this and
// the next are listed as Hit.
void ListEnemy_HitInt(ListEnemy_o* self, int32_t damage)
{
    self->m_Health -= damage;
}
// Takes a fixed 100 whatever the string is, so the health shows which overload ran: 1 becomes -99
// here, while the integer overload takes 3 to 1 for a damage of 2.
void ListEnemy_HitString(ListEnemy_o* self, vo::Vo2ZozString*)
{
    self->m_Health -= 100;
}
vo::Vo2ZozString* ListEnemy_Describe(ListEnemy_o* self)
{
    return self->m_Name;
}
// A static method has no receiver parameter. The test expects 7 from it without calling the class
// constructor itself, so the runtime must have run that by the time the field is read.
int32_t ListEnemy_Spawned()
{
    return VO_STATICS_OF(ListEnemy_o, ListEnemy_Statics)->s_Spawned;
}
void ListEnemy_Cctor()
{
    // Writes to the class's static block directly, not through the accessor that ListEnemy_Spawned
    // uses.
    static_cast<ListEnemy_Statics*>(ListEnemy_o::vo_Class()->staticFields)->s_Spawned = 7;
}
// Passed as the last argument of the class definition to install the class constructor, which the
// lists have no entry for. The concise form gets its own from the default given to s_Spawned.
void ListEnemy_Hook(vo::ClassInfo* k)
{
    k->cctor = &ListEnemy_Cctor;
}
// The order is relied on twice: the comparison pairs methods by index, and a test takes entries 1
// and 2 as the integer and string overloads of Hit.
#define LISTENEMY_METHODS(METHOD)                                                         \
    METHOD(.ctor, ListEnemy__ctor, vo::kMethodPublic | vo::kMethodSpecialName)            \
    METHOD(Hit, ListEnemy_HitInt, vo::kMethodPublic)                                      \
    METHOD(Hit, ListEnemy_HitString, vo::kMethodPublic)                                   \
    METHOD(Describe, ListEnemy_Describe, vo::kMethodPublic | vo::kMethodVirtual)          \
    METHOD(Spawned, ListEnemy_Spawned, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(ListEnemy_o, ListEnemy_Statics, kFormAssembly, "Forms", "ListEnemy", vo::ObjectParent,
                vo::kClassPublic, LISTENEMY_FIELDS, LISTENEMY_METHODS, &ListEnemy_Hook)

// ---- The same class in the concise form.

VO_MANAGED_CLASS(Enemy, vo::Object_o, kFormAssembly, "Forms", vo::kClassPublic,
    FIELD(Public, int32_t, m_Health, 3),
    STATIC_FIELD(Private, int32_t, s_Spawned, 7),
    FIELD(Private, float, m_Speed, 2.5f),
    FIELD(Public, vo::Vo2ZozString*, m_Name),
    FIELD(Public, FormPoint_v, m_Home, {1.0f, -2.0f}),
    FIELD(Public, vo::Array<int32_t>*, m_Drops),
    FIELD(Private | NonSerialized, double, m_Timer),
    METHOD(Public, void, Hit, (int32_t damage)),
    METHOD(Public, void, Hit, (vo::Vo2ZozString * reason)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, Describe, ()),
    STATIC_METHOD(Public, int32_t, Spawned, ()));
// Enemy declares no CTOR, yet its method table must equal the list's, which starts with .ctor. The
// form therefore supplies a parameterless constructor that stores the field defaults.
VO_DEFINE_TYPE(Enemy_o);

// In this form the overloads are ordinary C++ overloads, told apart by their parameters alone.
void Enemy_o::Hit(int32_t damage)
{
    m_Health -= damage;
}
void Enemy_o::Hit(vo::Vo2ZozString*)
{
    m_Health -= 100;
}
vo::Vo2ZozString* Enemy_o::Describe()
{
    return m_Name;
}
// vo_GetStatics is the generated way to the static block, in place of naming the object and
// statics types as the list form does.
int32_t Enemy_o::Spawned()
{
    return vo_GetStatics()->s_Spawned;
}

// A concise class over a concise base, with a constructor body: the
// derived initialisers, the base's, then the body (which sees them all).
VO_MANAGED_CLASS(Boss, Enemy_o, kFormAssembly, "Forms", vo::kClassPublic,
    FIELD(Public, int32_t, m_Phase, 2),
    FIELD(Public, int32_t, m_HealthSeenByBody),
    CTOR(Public, ()));
VO_DEFINE_TYPE(Boss_o);

// Combines a base default with one of its own, so the result proves the order: 3 * 10 + 2 = 32.
// Had the body run before the base's constructor, m_Health would still be 0 and the result 2.
void Boss_o::Constructor()
{
    m_HealthSeenByBody = m_Health * 10 + m_Phase;
}

// Constructor order, as the source language runs it: each class's field
// initialisers, then its base's constructor, then its body. Every initialiser
// and body notes itself.
std::vector<std::string>& OrderLog()
{
    // A function-local static is created on first use and then lives on across tests, so whoever
    // checks the log must clear it first.
    static std::vector<std::string> s_Log;
    return s_Log;
}
// Returns the log's new length, which lets a call stand as the initialiser of an int32_t field:
// the first note after a clear yields 1.
int32_t Note(const std::string& what)
{
    OrderLog().push_back(what);
    return static_cast<int32_t>(OrderLog().size());
}

// class OrderBase { int b = Note(...); public OrderBase() { Note(...); } public OrderBase(int n) { ... } }
VO_MANAGED_CLASS(OrderBase, vo::Object_o, kFormAssembly, "Forms", vo::kClassPublic,
    FIELD(Public, int32_t, m_BaseField, Note("base initialiser")),
    FIELD(Public, int32_t, m_Made),
    CTOR(Public, ()),
    CTOR(Public, (int32_t n)));
VO_DEFINE_TYPE(OrderBase_o);
void OrderBase_o::Constructor()
{
    // Distinguishes this constructor from the one taking n; a derived object built through it must
    // read 7.
    m_Made = 7;
    Note("base body");
}
// Puts n in the entry, so the log shows both which constructor ran and which argument reached it.
void OrderBase_o::Constructor(int32_t n)
{
    m_Made = n;
    Note("base body " + std::to_string(n));
}
// class OrderDerived : OrderBase { int d = Note(...); public OrderDerived() { Note(...); } }   (an implicit : base())
VO_MANAGED_CLASS(OrderDerived, OrderBase_o, kFormAssembly, "Forms", vo::kClassPublic,
    FIELD(Public, int32_t, m_DerivedField, Note("derived initialiser")),
    CTOR(Public, ()));
// The CTOR names no base arguments, so the base's parameterless constructor is the one that runs.
VO_DEFINE_TYPE(OrderDerived_o);
void OrderDerived_o::Constructor()
{
    Note("derived body");
}
// class OrderPlain : OrderBase { int own = 3; }   (no constructor of its own)
VO_MANAGED_CLASS(OrderPlain, OrderBase_o, kFormAssembly, "Forms", vo::kClassPublic,
    FIELD(Public, int32_t, m_Own, 3 + 0 * Note("plain initialiser")));
// Multiplying the note by 0 keeps the logging but makes the field exactly 3, however long the log
// is.
VO_DEFINE_TYPE(OrderPlain_o);
// class OrderGrand : OrderDerived { int g = Note(...); }   (three levels)
VO_MANAGED_CLASS(OrderGrand, OrderDerived_o, kFormAssembly, "Forms", vo::kClassPublic,
    FIELD(Public, int32_t, m_GrandField, Note("grand initialiser")));
// Without a constructor of its own, this level adds only an initialiser. Initialisers run from the
// most derived class to the base, and bodies then run back the other way.
VO_DEFINE_TYPE(OrderGrand_o);
// class OrderArgs : OrderBase { public OrderArgs(int k) : base(k * 2) { Note(...); } }
VO_MANAGED_CLASS(OrderArgs, OrderBase_o, kFormAssembly, "Forms", vo::kClassPublic,
    FIELD(Public, int32_t, m_ArgsField, Note("args initialiser")),
    CTOR(Public, (int32_t k), (k * 2)));
// The third CTOR argument holds the base constructor's arguments. With k = 5 it passes 10, and its
// integer type selects OrderBase's second constructor.
VO_DEFINE_TYPE(OrderArgs_o);
// The body sees k as the caller passed it, not the doubled value: for 5 the log reads "base body
// 10" and then "args body 5".
void OrderArgs_o::Constructor(int32_t k)
{
    Note("args body " + std::to_string(k));
}

// A base of the macro lists with two constructors, under concise classes.
struct ListBase_o : vo::Vo2ZozObject
{
    // Declared by hand instead of through VO_FIELDS, so its name and type must be kept in step
    // with LISTBASE_FIELDS, which only the class definition uses.
    int32_t m_Seen;
    VO_CLASS();
};
// List-form constructors are free functions, so a concise class derived from this one must chain
// to them rather than to a Constructor member.
void ListBase__ctor(ListBase_o* self)
{
    self->m_Seen = Note("list base .ctor");
}
void ListBase__ctorInt(ListBase_o* self, int32_t n)
{
    self->m_Seen = Note("list base .ctor " + std::to_string(n));
}
#define LISTBASE_FIELDS(FIELD, STATIC) FIELD(int32_t, m_Seen, vo::kFieldPublic)
// Both constructors share the name .ctor; only their parameter types tell them apart when a
// derived class chooses one.
#define LISTBASE_METHODS(METHOD)                                                 \
    METHOD(.ctor, ListBase__ctor, vo::kMethodPublic | vo::kMethodSpecialName)    \
    METHOD(.ctor, ListBase__ctorInt, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(ListBase_o, vo::NoStatics, kFormAssembly, "Forms", "ListBase", vo::ObjectParent, vo::kClassPublic,
                LISTBASE_FIELDS, LISTBASE_METHODS, nullptr)
VO_MANAGED_CLASS(OverList, ListBase_o, kFormAssembly, "Forms", vo::kClassPublic,
    FIELD(Public, int32_t, m_OverField, Note("over-list initialiser")));
// With no constructor declared, the generated one runs the initialiser and then the parameterless
// ListBase__ctor.
VO_DEFINE_TYPE(OverList_o);
// Both overloads reach the base constructor that takes an integer, each with its own expression: 4
// gives 4 + 1 = 5, and the text "abc" gives its length, 3. With no field initialiser here, the
// base's note comes first in the log.
VO_MANAGED_CLASS(OverListArgs, ListBase_o, kFormAssembly, "Forms", vo::kClassPublic,
    CTOR(Public, (int32_t n), (n + 1)),
    CTOR(Public, (vo::Vo2ZozString* text), (text->length)));
VO_DEFINE_TYPE(OverListArgs_o);
// The parameter is unnamed because only the base argument expression uses it.
void OverListArgs_o::Constructor(int32_t)
{
    Note("over-list body");
}
void OverListArgs_o::Constructor(vo::Vo2ZozString*)
{
    Note("over-list text body");
}

// Interfaces in the concise form: IScore extends INamed; Scorer implements
// IScore (and so INamed), one of its methods as a virtual, the others plain.
VO_MANAGED_INTERFACE(INamed, kFormAssembly, "Forms", vo::kClassPublic,
    METHOD(Public, vo::Vo2ZozString*, Name, ()));
VO_DEFINE_TYPE(INamed_o);
VO_MANAGED_INTERFACE(IScore, kFormAssembly, "Forms", vo::kClassPublic,
    INTERFACES(INamed_o),
    METHOD(Public, int32_t, Score, (int32_t bonus)),
    METHOD(Public, int32_t, Score, (vo::Vo2ZozString* reason)));
// The two Score overloads sit at indexes 0 and 1 of the method list, and CallInterface selects by
// that index. Reordering them changes which one a caller reaches.
VO_DEFINE_TYPE(IScore_o);
VO_MANAGED_CLASS(Scorer, vo::Object_o, kFormAssembly, "Forms", vo::kClassPublic,
    INTERFACES(IScore_o),
    FIELD(Public, int32_t, m_Points, 10),
    METHOD(Public | Virtual | Final | NewSlot, int32_t, Score, (int32_t bonus)),
    METHOD(Public, int32_t, Score, (vo::Vo2ZozString* reason)),
    METHOD(Public, vo::Vo2ZozString*, Name, ()));
// Only IScore_o is listed; INamed_o is implemented through it, and the class must be assignable to
// both.
VO_DEFINE_TYPE(Scorer_o);
int32_t Scorer_o::Score(int32_t bonus)
{
    return m_Points + bonus;
}
// Scaling by 100 separates the overloads' results: a three-character reason gives 10 * 100 + 3 =
// 1003, while a bonus of 5 gives 15 in the other.
int32_t Scorer_o::Score(vo::Vo2ZozString* reason)
{
    return m_Points * 100 + reason->length;
}
vo::Vo2ZozString* Scorer_o::Name()
{
    return vo::StringNew("scorer");
}

// A failed ASSERT leaves only this helper, before the null pointer is read; the caller goes on
// with its next check. Classes are compared by address, so both types must name the very same
// class record.
void ExpectSameType(const vo::TypeInfo* a, const vo::TypeInfo* b, const std::string& where)
{
    ASSERT_NE(nullptr, a) << where;
    ASSERT_NE(nullptr, b) << where;
    EXPECT_EQ(a->kind, b->kind) << where;
    EXPECT_EQ(a->klass, b->klass) << where;
    EXPECT_EQ(a->byRef, b->byRef) << where;
}

// Expects a from the macro lists and b from the concise form. The class names differ, and b's name
// only labels failures; parent and image must be identical pointers.
void ExpectSameClass(vo::ClassInfo* a, vo::ClassInfo* b)
{
    SCOPED_TRACE(b->name);
    EXPECT_STREQ(a->namespaze, b->namespaze);
    EXPECT_EQ(a->image, b->image);
    EXPECT_EQ(a->parent, b->parent);
    EXPECT_EQ(a->flags, b->flags);
    EXPECT_EQ(a->instanceSize, b->instanceSize);
    EXPECT_EQ(a->valueSize, b->valueSize);
    EXPECT_EQ(a->hasReferences, b->hasReferences);
    EXPECT_EQ(a->valueType, b->valueType);
    EXPECT_EQ(a->staticFieldsSize, b->staticFieldsSize);
    // The two class constructors are different functions, so only their presence is compared.
    EXPECT_EQ(a->cctor != nullptr, b->cctor != nullptr);
    EXPECT_EQ(a->finalizer, b->finalizer);
    EXPECT_EQ(a->vtableCount, b->vtableCount);
    EXPECT_EQ(a->interfaceCount, b->interfaceCount);

    // Fatal on a mismatch, because the loop indexes b's fields by a's count. The method and
    // parameter counts below are asserted for the same reason.
    ASSERT_EQ(a->fieldCount, b->fieldCount);
    for (uint16_t i = 0; i < a->fieldCount; ++i)
    {
        const vo::FieldInfo& fa = a->fields[i];
        const vo::FieldInfo& fb = b->fields[i];
        const std::string where = std::string("field ") + fa.name;
        EXPECT_STREQ(fa.name, fb.name) << where;
        EXPECT_EQ(fa.offset, fb.offset) << where;
        EXPECT_EQ(fa.flags, fb.flags) << where;
        // The owner is checked against b itself, since the two classes' fields rightly have
        // different owners. The methods' klass is treated alike.
        EXPECT_EQ(b, fb.parent) << where;
        ExpectSameType(fa.type, fb.type, where);
    }
    ASSERT_EQ(a->methodCount, b->methodCount);
    for (uint16_t i = 0; i < a->methodCount; ++i)
    {
        const vo::MethodInfo& ma = a->methods[i];
        const vo::MethodInfo& mb = b->methods[i];
        const std::string where = std::string("method ") + ma.name + " #" + std::to_string(i);
        EXPECT_STREQ(ma.name, mb.name) << where;
        EXPECT_EQ(ma.flags, mb.flags) << where;
        EXPECT_EQ(ma.slot, mb.slot) << where;
        EXPECT_EQ(b, mb.klass) << where;
        ExpectSameType(ma.returnType, mb.returnType, where + " return");
        ASSERT_EQ(ma.parameterCount, mb.parameterCount) << where;
        for (uint8_t p = 0; p < ma.parameterCount; ++p)
            ExpectSameType(ma.parameters[p], mb.parameters[p], where + " parameter " + std::to_string(p));
    }
}

// SetUp runs before every test in the fixture, so initialising and registering must bear
// repetition within one process.
class VoClassForm : public testing::Test
{
protected:
    void SetUp() override
    {
        vo::Initialize();
        // The list-form class is registered explicitly. The concise ones need no such line: the
        // assembly call below brings them in, and a test finds Enemy and Boss in the image it
        // returns.
        vo::RegisterClass(ListEnemy_o::vo_Class());
        m_Image = vo::RegisterAssemblyClasses(kFormAssembly);
    }
    vo::ImageInfo* m_Image = nullptr;
};

TEST_F(VoClassForm, CompilesToTheLayoutAndMetadataOfTheMacroLists)
{
    // These layout checks fail at compile time. m_Timer is the last field, so equal offsets and
    // sizes there also cover any padding before it.
    static_assert(sizeof(Enemy_o) == sizeof(ListEnemy_o), "same layout");
    static_assert(offsetof(Enemy_o, m_Home) == offsetof(ListEnemy_o, m_Home), "same layout");
    static_assert(offsetof(Enemy_o, m_Timer) == offsetof(ListEnemy_o, m_Timer), "same layout");
    static_assert(sizeof(Enemy_o::vo_Statics) == sizeof(ListEnemy_Statics), "same statics");

    EXPECT_STREQ("Enemy", Enemy_o::vo_Class()->name);
    ExpectSameClass(ListEnemy_o::vo_Class(), Enemy_o::vo_Class());
    static_assert(sizeof(Pair_v) == sizeof(FormPoint_v), "same layout");
    ExpectSameClass(FormPoint_v::vo_Class(), Pair_v::vo_Class());
}

TEST_F(VoClassForm, TheDefinitionRegistersTheClassWithItsAssembly)
{
    // Fatal, since the lookups below search this image.
    ASSERT_NE(nullptr, m_Image);
    EXPECT_EQ(Enemy_o::vo_Class(), vo::ClassFromName(m_Image, "Forms", "Enemy"));
    EXPECT_EQ(Boss_o::vo_Class(), vo::ClassFromName(m_Image, "Forms", "Boss"));
    EXPECT_EQ(Enemy_o::vo_Class(), Boss_o::vo_Class()->parent);
    // Registering again changes nothing.
    EXPECT_EQ(m_Image, vo::RegisterAssemblyClasses(kFormAssembly));
}

// Runs identical steps on both classes, so a difference in behaviour shows under the class name in
// the trace.
TEST_F(VoClassForm, ConstructorStoresTheDefaultsAndMethodsRunThroughTheirInvokers)
{
    for (vo::ClassInfo* k : {ListEnemy_o::vo_Class(), Enemy_o::vo_Class()})
    {
        SCOPED_TRACE(k->name);
        vo::Vo2ZozObject* object = vo::ObjectNew(k);
        vo::Vo2ZozObject* exception = nullptr;
        vo::RuntimeInvoke(vo::ClassGetMethod(k, ".ctor", 0), object, nullptr, &exception);
        ASSERT_EQ(nullptr, exception);
        // The layouts are the same, so one view reads both.
        auto* view = reinterpret_cast<ListEnemy_o*>(object);
        EXPECT_EQ(3, view->m_Health);
        EXPECT_EQ(2.5f, view->m_Speed);
        EXPECT_EQ(1.0f, view->m_Home.x);
        EXPECT_EQ(-2.0f, view->m_Home.y);
        EXPECT_EQ(nullptr, view->m_Name);
        EXPECT_EQ(0.0, view->m_Timer);

        // The overloads of Hit reach their own bodies.
        int32_t damage = 2;
        // For a value type the argument array holds the address of the value; for a reference
        // type, as in stringArgs below, it holds the object pointer itself.
        void* intArgs[] = {&damage};
        // Picked by index because both overloads have the same name and parameter count. Entry 0
        // is the constructor.
        const vo::MethodInfo* hitInt = &k->methods[1];
        const vo::MethodInfo* hitString = &k->methods[2];
        vo::RuntimeInvoke(hitInt, object, intArgs, &exception);
        EXPECT_EQ(1, view->m_Health);
        void* stringArgs[] = {vo::StringNew("why")};
        vo::RuntimeInvoke(hitString, object, stringArgs, &exception);
        EXPECT_EQ(-99, view->m_Health);
        ASSERT_EQ(nullptr, exception);

        // A static method after the class constructor stored the static default.
        vo::Vo2ZozObject* spawned = vo::RuntimeInvoke(vo::ClassGetMethod(k, "Spawned", 0), nullptr, nullptr, &exception);
        // An int32_t result comes back from RuntimeInvoke as a boxed object, hence the Unbox
        // before it is read.
        ASSERT_NE(nullptr, spawned);
        EXPECT_EQ(7, *static_cast<int32_t*>(vo::Unbox(spawned)));
    }
}

TEST_F(VoClassForm, ADerivedConstructorRunsTheBaseInitialisersAndThenItsBody)
{
    vo::Vo2ZozObject* object = vo::ObjectNew(Boss_o::vo_Class());
    vo::Vo2ZozObject* exception = nullptr;
    vo::RuntimeInvoke(vo::ClassGetMethod(Boss_o::vo_Class(), ".ctor", 0), object, nullptr, &exception);
    ASSERT_EQ(nullptr, exception);
    auto* boss = reinterpret_cast<Boss_o*>(object);
    EXPECT_EQ(2, boss->m_Phase);
    EXPECT_EQ(3, boss->m_Health);
    EXPECT_EQ(32, boss->m_HealthSeenByBody);
    // The field table holds only the class's own fields: entry 0 is m_Phase, not the inherited
    // m_Health.
    EXPECT_EQ(Boss_o::vo_Class()->fields[0].offset, static_cast<int32_t>(offsetof(Boss_o, m_Phase)));
}

TEST_F(VoClassForm, AValueTypeConstructorRunsOnTheValueAndANullReceiverRaises)
{
    Pair_v pair{};
    float x = 1.5f, y = 2.0f;
    void* args[] = {&x, &y};
    vo::Vo2ZozObject* exception = nullptr;
    // The receiver is the address of the plain value, so the constructor writes straight into
    // pair, and Sum then gives 1.5 + 2.0 = 3.5.
    vo::RuntimeInvoke(vo::ClassGetMethod(Pair_v::vo_Class(), ".ctor", 2), &pair, args, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(3.5f, pair.Sum());
    // Describe is an instance method, so a null receiver must be reported through the exception
    // argument instead of reaching its body.
    vo::RuntimeInvoke(vo::ClassGetMethod(Enemy_o::vo_Class(), "Describe", 0), nullptr, nullptr, &exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(vo::corlib::NullReferenceException(), exception->klass);
}

TEST_F(VoClassForm, ConstructorsRunInitialisersThenTheBaseConstructorThenTheBody)
{
    // One construction and the exact log it must leave. A negative argument selects the
    // parameterless constructor, so the cases with an argument use positive values.
    struct Case
    {
        const char* shape;
        vo::ClassInfo* klass;
        int32_t argument; // < 0: the parameterless ".ctor"
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"a body with an implicit base()", OrderDerived_o::vo_Class(), -1,
         {"derived initialiser", "base initialiser", "base body", "derived body"}},
        {"no constructor of its own", OrderPlain_o::vo_Class(), -1,
         {"plain initialiser", "base initialiser", "base body"}},
        {"three levels", OrderGrand_o::vo_Class(), -1,
         {"grand initialiser", "derived initialiser", "base initialiser", "base body", "derived body"}},
        {"base(k * 2) chooses the base's other constructor", OrderArgs_o::vo_Class(), 5,
         {"args initialiser", "base initialiser", "base body 10", "args body 5"}},
        {"a base of the macro lists", OverList_o::vo_Class(), -1, {"over-list initialiser", "list base .ctor"}},
        {"a base of the macro lists with arguments", OverListArgs_o::vo_Class(), 4,
         {"list base .ctor 5", "over-list body"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shape);
        OrderLog().clear();
        vo::Vo2ZozObject* object = vo::ObjectNew(c.klass);
        int32_t argument = c.argument;
        void* args[] = {&argument};
        vo::Vo2ZozObject* exception = nullptr;
        // Looked up by signature, because OrderArgs and OverListArgs have constructors that differ
        // only in their parameters or stand beside a base's.
        const vo::MethodInfo* ctor = c.argument < 0 ? vo::FindMethod<void()>(c.klass, ".ctor")
                                                    : vo::FindMethod<void(int32_t)>(c.klass, ".ctor");
        ASSERT_NE(nullptr, ctor);
        // FindMethod also searches the bases, so this makes sure that the class has a constructor
        // of its own and that an inherited one was not found.
        ASSERT_EQ(c.klass, ctor->klass);
        vo::RuntimeInvoke(ctor, object, args, &exception);
        ASSERT_EQ(nullptr, exception);
        EXPECT_EQ(c.order, OrderLog());
    }

    // class CD : CB { int own = 3; } over class CB { int made; CB() { made = 7; } }.
    auto* plain = static_cast<OrderPlain_o*>(vo::ObjectNew(OrderPlain_o::vo_Class()));
    // Constructs without reflection. The base body's 7 and the derived initialiser's 3 must both
    // survive, although the initialiser is stored before the base constructor runs.
    OrderPlain_o::vo_ConstructDefault(plain);
    EXPECT_EQ(7, plain->m_Made);
    EXPECT_EQ(3, plain->m_Own);
    // The concise overloads of the base: base(text.Length) through the typed thunk.
    OrderLog().clear();
    auto* overText = static_cast<OverListArgs_o*>(vo::ObjectNew(OverListArgs_o::vo_Class()));
    // The cast picks one overload of Constructor as the template argument. The thunk then runs the
    // base constructor with the text's length before the body, so "abc" logs 3.
    vo::ConstructorThunk<static_cast<void (OverListArgs_o::*)(vo::Vo2ZozString*)>(&OverListArgs_o::Constructor)>::Call(
        overText, vo::StringNew("abc"));
    EXPECT_EQ((std::vector<std::string>{"list base .ctor 3", "over-list text body"}), OrderLog());
}

TEST_F(VoClassForm, AnInterfaceIsAnAbstractClassOfMethodsThatItsImplementersDispatchTo)
{
    vo::ClassInfo* score = IScore_o::vo_Class();
    vo::ClassInfo* named = INamed_o::vo_Class();
    EXPECT_EQ(score, vo::ClassFromName(m_Image, "Forms", "IScore"));
    EXPECT_TRUE(vo::ClassIsInterface(score));
    EXPECT_NE(0u, score->flags & vo::kClassAbstract);
    EXPECT_FALSE(score->valueType);
    // An interface has no instance fields, so its size is the bare object header.
    EXPECT_EQ(vo::kObjectHeaderSize, score->instanceSize);
    EXPECT_EQ(nullptr, score->parent);
    ASSERT_EQ(1, score->interfaceCount);
    EXPECT_EQ(named, score->interfaces[0]);
    ASSERT_EQ(2, score->methodCount);
    // The declaration gives only Public; the interface form adds the virtual, abstract and
    // new-slot flags.
    constexpr uint16_t kInterfaceMethod = vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodAbstract | vo::kMethodNewSlot;
    EXPECT_EQ(kInterfaceMethod, score->methods[0].flags);
    EXPECT_EQ(vo::corlib::String(), score->methods[1].parameters[0]->klass);

    auto* scorer = static_cast<Scorer_o*>(vo::ObjectNew(Scorer_o::vo_Class()));
    // Needed before the calls below, because it stores the default of 10 in m_Points that their
    // results build on.
    Scorer_o::vo_ConstructDefault(scorer);
    EXPECT_TRUE(vo::ClassIsAssignableFrom(score, Scorer_o::vo_Class()));
    EXPECT_TRUE(vo::ClassIsAssignableFrom(named, Scorer_o::vo_Class()));
    // While Scorer's class is not in the method's dispatch cache, the call goes through
    // ResolveUncachedCall, which searches the interface map. The result is 10 + 5.
    EXPECT_EQ(15, (vo::CallInterface<int32_t(int32_t)>(scorer, score, 0, 5)));
    EXPECT_EQ(1003, (vo::CallInterface<int32_t(vo::Vo2ZozString*)>(scorer, score, 1, vo::StringNew("abc"))));
    // The method is found on the interface, not on Scorer. Scorer declares Name without Virtual,
    // and dispatch must still reach it.
    const vo::MethodInfo* name = vo::FindMethod<vo::Vo2ZozString*()>(named, "Name");
    ASSERT_NE(nullptr, name);
    EXPECT_EQ("scorer", votesting::Utf8(vo::CallVirtual<vo::Vo2ZozString*()>(scorer, name)));
    // The reflective path reaches the implementation too, and an object
    // that does not implement the interface is refused.
    int32_t bonus = 1;
    void* args[] = {&bonus};
    vo::Vo2ZozObject* exception = nullptr;
    // Invokes the interface's abstract method, so the runtime has to find Scorer's implementation
    // from the receiver: 10 + 1 = 11.
    vo::Vo2ZozObject* result = vo::RuntimeInvoke(&score->methods[0], scorer, args, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(11, *static_cast<int32_t*>(vo::Unbox(result)));
    vo::RuntimeInvoke(&score->methods[0], vo::ObjectNew(Enemy_o::vo_Class()), args, &exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(vo::corlib::InvalidCastException(), exception->klass);
}
} // namespace
