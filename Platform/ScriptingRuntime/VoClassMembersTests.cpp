// The members of the concise form beyond fields and methods: properties,
// internal calls declared in one line, explicit interface implementations,
// and object creation in one call.
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"
#include "Platform/ScriptingRuntime/VoReflection.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr const char* kMembersAssembly = "ClassMembersTests.dll";

// A value type with a property, as Touch.phase is read: `touch.phase()`.
VO_MANAGED_STRUCT(MemberSpot, kMembersAssembly, "Members", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, float, m_X),
    FIELD(Private, float, m_Y),
    FIELD(Private, int32_t, m_Phase),
    PROPERTY(Public, int32_t, phase, get, set),
    PROPERTY(Public, float, sum, get),
    METHOD(Public, void, Set, (float x, float y)));
VO_DEFINE_TYPE(MemberSpot_v);
int32_t MemberSpot_v::get_phase()
{
    return m_Phase;
}
void MemberSpot_v::set_phase(int32_t value)
{
    m_Phase = value;
}
float MemberSpot_v::get_sum()
{
    return m_X + m_Y;
}
void MemberSpot_v::Set(float x, float y)
{
    m_X = x;
    m_Y = y;
}

VO_MANAGED_ENUM(MemberMode, int32_t, kMembersAssembly, "Members", vo::kClassPublic,
    VALUE(Off, 0), VALUE(Slow, 1), VALUE(Fast, 2));
VO_DEFINE_TYPE(MemberMode_v);

// A class whose members are internal calls (the natives below), a property
// with a managed body, and a static property:
//   public extern float size { get; set; }        public extern bool hdr { get; }
//   public extern MemberMode mode { get; set; }   public static extern int count { get; }
//   public MemberSpot WorldToSpot(MemberSpot s) => INTERNAL_CALL_WorldToSpot(this, ref s, out r)...
//   public int doubled { get { return (int)(size * 2); } }
VO_MANAGED_CLASS(MemberCam, vo::Object_o, kMembersAssembly, "Members", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, int32_t, m_Calls),
    EXTERN_PROPERTY(Public, float, size, get("Members.MemberCam::get_size()"),
                    set("Members.MemberCam::set_size(System.Single)")),
    EXTERN_PROPERTY(Public, bool, hdr, get("Members.MemberCam::get_hdr()")),
    EXTERN_PROPERTY(Public, MemberMode, mode, get("Members.MemberCam::get_mode()"),
                    set("Members.MemberCam::set_mode(Members.MemberMode)")),
    STATIC_EXTERN_PROPERTY(Public, int32_t, count, get("Members.MemberCam::get_count()")),
    EXTERN(Public, MemberSpot_v, WorldToSpot, (MemberSpot_v, bool),
           "Members.MemberCam::INTERNAL_CALL_WorldToSpot(Members.MemberCam,Members.MemberSpot&,System.Boolean,"
           "Members.MemberSpot&)"),
    STATIC_EXTERN(Public, int32_t, Add, (int32_t, int32_t), "Members.MemberCam::Add(System.Int32,System.Int32)"),
    EXTERN(Public, void, Missing, (), "Members.MemberCam::Missing()"),
    PROPERTY(Public, int32_t, doubled, get));
VO_DEFINE_TYPE(MemberCam_o);
int32_t MemberCam_o::get_doubled()
{
    return static_cast<int32_t>(size() * 2);
}

// The natives, as the engine registers them (bare names).
float g_MemberSize = 0;
int32_t g_MemberMode = 0;
float MemberCam_get_size(MemberCam_o* self)
{
    ++self->m_Calls;
    return g_MemberSize;
}
void MemberCam_set_size(MemberCam_o* self, float value)
{
    ++self->m_Calls;
    g_MemberSize = value;
}
int32_t MemberCam_get_hdr(MemberCam_o*)
{
    return 7; // any non-zero integer is true
}
int32_t MemberCam_get_mode(MemberCam_o*)
{
    return g_MemberMode;
}
void MemberCam_set_mode(MemberCam_o*, int32_t value)
{
    g_MemberMode = value;
}
int32_t MemberCam_get_count()
{
    return 3;
}
// Value types by address, the result into the zero-filled local (the phase
// is left unwritten unless asked).
void MemberCam_WorldToSpot(MemberCam_o*, const MemberSpot_v* in, int32_t writePhase, MemberSpot_v* out)
{
    out->Set(in->sum() * 10, 1);
    if (writePhase != 0)
        out->set_phase(in->phase() + 1);
}
int32_t MemberCam_Add(int32_t a, int32_t b)
{
    return a * 10 + b;
}

// Explicit implementations: class Dual : IProbe, IOther { int IProbe.Take(int v);
// public int Take(int v); string IOther.Take(int v); }
VO_MANAGED_INTERFACE(IProbe, kMembersAssembly, "Members", vo::kClassPublic,
    METHOD(Public, int32_t, Take, (int32_t v)));
VO_DEFINE_TYPE(IProbe_o);
VO_MANAGED_INTERFACE(IOther, kMembersAssembly, "Members", vo::kClassPublic,
    METHOD(Public, vo::Vo2ZozString*, Take, (int32_t v)));
VO_DEFINE_TYPE(IOther_o);
VO_MANAGED_CLASS(Dual, vo::Object_o, kMembersAssembly, "Members", vo::kClassPublic,
    INTERFACES(IProbe_o, IOther_o),
    FIELD(Public, int32_t, m_Base, 100),
    EXPLICIT(IProbe_o, int32_t, Take, (int32_t v), ProbeTake),
    METHOD(Public, int32_t, Take, (int32_t v)),
    EXPLICIT(IOther_o, vo::Vo2ZozString*, Take, (int32_t v), OtherTake));
VO_DEFINE_TYPE(Dual_o);
int32_t Dual_o::ProbeTake(int32_t v)
{
    return m_Base + v;
}
int32_t Dual_o::Take(int32_t v)
{
    return -v;
}
vo::Vo2ZozString* Dual_o::OtherTake(int32_t v)
{
    return vo::StringNew(std::to_string(m_Base * v).c_str());
}

// A nested class: Dual.Part.
VO_MANAGED_CLASS(Dual_Part, vo::Object_o, kMembersAssembly, "", vo::kClassNestedPublic,
    NESTED(Dual_o, "Part"),
    FIELD(Public, int32_t, m_Index));
VO_DEFINE_TYPE(Dual_Part_o);

// The compile-time checks of EXPLICIT and vo::New, on their own predicates.
static_assert(vo::ListsInterface<Dual_o, IProbe_o> && vo::ListsInterface<Dual_o, IOther_o>);
static_assert(!vo::ListsInterface<MemberCam_o, IProbe_o>, "a class without INTERFACES lists none");
static_assert(vo::ConciseInterface<IProbe_o> && !vo::ConciseInterface<Dual_o>);
static_assert(vo::ConciseClass<Dual_o> && !vo::ConciseClass<IProbe_o>, "EXPLICIT refuses a class");

// vo::New: class Made { int a = 4; int b; Made() { b = 1; } Made(int k) { b = k; } Made(string s) { b = s.Length; } }
VO_MANAGED_CLASS(Made, vo::Object_o, kMembersAssembly, "Members", vo::kClassPublic,
    FIELD(Public, int32_t, m_A, 4),
    FIELD(Public, int32_t, m_B),
    CTOR(Public, ()),
    CTOR(Public, (int32_t k)),
    CTOR(Public, (vo::Vo2ZozString * s)));
VO_DEFINE_TYPE(Made_o);
void Made_o::Constructor()
{
    m_B = 1;
}
void Made_o::Constructor(int32_t k)
{
    m_B = m_A * 100 + k;
}
void Made_o::Constructor(vo::Vo2ZozString* s)
{
    m_B = s->length;
}
// class MadeMore : Made { int c = 9; }   (no constructor: base() runs)
VO_MANAGED_CLASS(MadeMore, Made_o, kMembersAssembly, "Members", vo::kClassPublic,
    FIELD(Public, int32_t, m_C, 9));
VO_DEFINE_TYPE(MadeMore_o);

// static class Tally { static int s_Total = 2; static int Add(int v) => s_Total += v; }
VO_MANAGED_CLASS(Tally, vo::Object_o, kMembersAssembly, "Members",
    vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, NO_CTOR(),
    STATIC_FIELD(Private, int32_t, s_Total, 2),
    STATIC_METHOD(Public, int32_t, Add, (int32_t v)));
VO_DEFINE_TYPE(Tally_o);
int32_t Tally_o::Add(int32_t v)
{
    return vo_GetStatics()->s_Total += v;
}
// vo::New refuses it (its static_assert), on the predicate it checks.
static_assert(vo::NoConstructor<Tally_o> && !vo::NoConstructor<MadeMore_o> && !vo::NoConstructor<Made_o>);

// A class of the macro lists with a .ctor(int).
struct ListMade_o : vo::Vo2ZozObject
{
    int32_t m_N;
    VO_CLASS();
};
void ListMade__ctorInt(ListMade_o* self, int32_t n)
{
    self->m_N = n + 1;
}
#define LISTMADE_FIELDS(FIELD, STATIC) FIELD(int32_t, m_N, vo::kFieldPublic)
#define LISTMADE_METHODS(METHOD) METHOD(.ctor, ListMade__ctorInt, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(ListMade_o, vo::NoStatics, kMembersAssembly, "Members", "ListMade", vo::ObjectParent,
                vo::kClassPublic, LISTMADE_FIELDS, LISTMADE_METHODS, nullptr)
#undef LISTMADE_FIELDS
#undef LISTMADE_METHODS

// Methods C++ cannot declare under their managed names, as IL allows them:
//   public static int Reload(int by) => s_Total += by;
//   private int Reload(int by) => m_Reloads += by;
//   public int Total() => m_Reloads;    public static int Total() => s_Total;
// and plain C++ members beside them.
VO_MANAGED_CLASS(Reloader, vo::Object_o, kMembersAssembly, "Members", vo::kClassPublic,
    FIELD(Private, int32_t, m_Reloads),
    STATIC_FIELD(Private, int32_t, s_Total, 100),
    STATIC_METHOD(Public, int32_t, Reload, (int32_t by)),
    METHOD_AS(Private, int32_t, ReloadOne, Reload, (int32_t by)),
    METHOD(Public, int32_t, Total, ()),
    STATIC_METHOD_AS(Public, int32_t, TotalOfAll, Total, ()),
    CPP(template <class T, class U> T Scaled(U by) const { return static_cast<T>(m_Reloads * by); }
        int32_t reloads() const { return m_Reloads; }));
VO_DEFINE_TYPE(Reloader_o);
int32_t Reloader_o::Reload(int32_t by)
{
    return vo_GetStatics()->s_Total += by;
}
int32_t Reloader_o::ReloadOne(int32_t by)
{
    return m_Reloads += by;
}
int32_t Reloader_o::Total()
{
    return m_Reloads;
}
int32_t Reloader_o::TotalOfAll()
{
    return vo_GetStatics()->s_Total;
}

// public delegate void MemberAction<T1, T2>(T1 a, T2 b), its code shared by
// every closing, and a listener of MemberAction<int, string>.
VO_MANAGED_GENERIC_DELEGATE(MemberAction, 2, kMembersAssembly, "Members", vo::kClassPublic);
VO_DEFINE_TYPE(MemberAction2_o);
VO_MANAGED_CLASS(MemberListener, vo::Object_o, kMembersAssembly, "Members", vo::kClassPublic,
    FIELD(Public, int32_t, m_Sum),
    FIELD(Public, vo::Vo2ZozString*, m_Last),
    METHOD(Public, void, Hear, (int32_t n, vo::Vo2ZozString* text)));
VO_DEFINE_TYPE(MemberListener_o);
void MemberListener_o::Hear(int32_t n, vo::Vo2ZozString* text)
{
    m_Sum += n;
    m_Last = text;
}

// abstract class MemberShape { protected abstract int Area(int scale); public int Twice(int scale) => Area(scale) * 2; }
// class MemberSquare : MemberShape { public int m_Side = 3; protected override int Area(int scale) => m_Side * m_Side * scale; }
VO_MANAGED_CLASS(MemberShape, vo::Object_o, kMembersAssembly, "Members", vo::kClassPublic | vo::kClassAbstract,
    ABSTRACT(Protected, int32_t, Area, (int32_t)),
    METHOD(Public, int32_t, Twice, (int32_t scale)));
VO_DEFINE_TYPE(MemberShape_o);
int32_t MemberShape_o::Twice(int32_t scale)
{
    return Area(scale) * 2;
}
VO_MANAGED_CLASS(MemberSquare, MemberShape_o, kMembersAssembly, "Members", vo::kClassPublic,
    FIELD(Public, int32_t, m_Side, 3),
    METHOD(Protected | Virtual, int32_t, Area, (int32_t scale)));
VO_DEFINE_TYPE(MemberSquare_o);
int32_t MemberSquare_o::Area(int32_t scale)
{
    return m_Side * m_Side * scale;
}

// class MemberMarker : Attribute {}
// class MemberHolder<T> { [MemberMarker] public object m_Held; public int m_Made;
//     public MemberHolder() { m_Made = 1; } public MemberHolder(object held) { m_Held = held; m_Made = 2; } }
VO_MANAGED_CLASS(MemberMarker, vo::Object_o, kMembersAssembly, "Members", vo::kClassPublic);
VO_DEFINE_TYPE(MemberMarker_o);
VO_MANAGED_GENERIC_CLASS(MemberHolder, "MemberHolder`1", vo::Object_o, kMembersAssembly, "Members", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozObject*, m_Held),
    FIELD(Public, int32_t, m_Made),
    FIELD_ATTRIBUTES(m_Held, MemberMarker_o),
    CTOR(Public, ()),
    CTOR(Public, (vo::Vo2ZozObject * held)));
VO_DEFINE_TYPE(MemberHolder_o);
void MemberHolder_o::Constructor()
{
    m_Made = 1;
}
void MemberHolder_o::Constructor(vo::Vo2ZozObject* held)
{
    m_Held = held;
    m_Made = 2;
}

const vo::MethodInfo* MemberMethod(vo::ClassInfo* k, const char* name)
{
    for (uint16_t i = 0; i < k->methodCount; ++i)
        if (std::strcmp(k->methods[i].name, name) == 0)
            return &k->methods[i];
    return nullptr;
}

class VoClassMembers : public testing::Test
{
protected:
    void SetUp() override
    {
        vo::Initialize();
        vo::RegisterAssemblyClasses(kMembersAssembly);
        vo::RegisterInternalCall("Members.MemberCam::get_size", reinterpret_cast<void*>(&MemberCam_get_size));
        vo::RegisterInternalCall("Members.MemberCam::set_size", reinterpret_cast<void*>(&MemberCam_set_size));
        vo::RegisterInternalCall("Members.MemberCam::get_hdr", reinterpret_cast<void*>(&MemberCam_get_hdr));
        vo::RegisterInternalCall("Members.MemberCam::get_mode", reinterpret_cast<void*>(&MemberCam_get_mode));
        vo::RegisterInternalCall("Members.MemberCam::set_mode", reinterpret_cast<void*>(&MemberCam_set_mode));
        vo::RegisterInternalCall("Members.MemberCam::get_count", reinterpret_cast<void*>(&MemberCam_get_count));
        vo::RegisterInternalCall("Members.MemberCam::INTERNAL_CALL_WorldToSpot",
                                 reinterpret_cast<void*>(&MemberCam_WorldToSpot));
        vo::RegisterInternalCall("Members.MemberCam::Add", reinterpret_cast<void*>(&MemberCam_Add));
        g_MemberSize = 0;
        g_MemberMode = 0;
    }
};

TEST_F(VoClassMembers, PropertiesAndInternalCallsHaveTheirMetadataRows)
{
    vo::ClassInfo* k = MemberCam_o::vo_Class();
    struct Row
    {
        const char* name;
        uint16_t flags;
        uint8_t parameters;
        vo::ClassInfo* result;
    };
    constexpr uint16_t kAccessor = vo::kMethodPublic | vo::kMethodSpecialName;
    const Row rows[] = {
        {".ctor", kAccessor, 0, vo::corlib::Void()},
        {"get_size", kAccessor, 0, vo::corlib::Single()},
        {"set_size", kAccessor, 1, vo::corlib::Void()},
        {"get_hdr", kAccessor, 0, vo::corlib::Boolean()},
        {"get_mode", kAccessor, 0, MemberMode_v::vo_Class()},
        {"set_mode", kAccessor, 1, vo::corlib::Void()},
        {"get_count", kAccessor | vo::kMethodStatic, 0, vo::corlib::Int32()},
        {"WorldToSpot", vo::kMethodPublic, 2, MemberSpot_v::vo_Class()},
        {"Add", vo::kMethodPublic | vo::kMethodStatic, 2, vo::corlib::Int32()},
        {"Missing", vo::kMethodPublic, 0, vo::corlib::Void()},
        {"get_doubled", kAccessor, 0, vo::corlib::Int32()},
    };
    ASSERT_EQ(std::size(rows), k->methodCount);
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(rows[i].name);
        const vo::MethodInfo& m = k->methods[i];
        EXPECT_STREQ(rows[i].name, m.name);
        EXPECT_EQ(rows[i].flags, m.flags);
        EXPECT_EQ(rows[i].parameters, m.parameterCount);
        EXPECT_EQ(rows[i].result, m.returnType->klass);
    }
    EXPECT_EQ(vo::corlib::Boolean(), k->methods[7].parameters[1]->klass);
    EXPECT_EQ(MemberMode_v::vo_Class(), k->methods[5].parameters[0]->klass);
    // A value type's properties are instance rows of its own.
    vo::ClassInfo* spot = MemberSpot_v::vo_Class();
    ASSERT_EQ(4, spot->methodCount);
    EXPECT_STREQ("get_phase", spot->methods[0].name);
    EXPECT_STREQ("set_phase", spot->methods[1].name);
    EXPECT_STREQ("get_sum", spot->methods[2].name);
    EXPECT_EQ(kAccessor, spot->methods[2].flags);
}

TEST_F(VoClassMembers, TypedCallsAndTheReflectivePathReachTheNatives)
{
    auto* cam = vo::New<MemberCam_o>();
    cam->set_size(2.5f);
    EXPECT_EQ(2.5f, g_MemberSize);
    EXPECT_EQ(2.5f, cam->size());
    EXPECT_EQ(5, cam->doubled());
    EXPECT_TRUE(cam->hdr());
    cam->set_mode(MemberMode::Fast);
    EXPECT_EQ(2, g_MemberMode);
    EXPECT_EQ(MemberMode::Fast, cam->mode());
    EXPECT_EQ(3, MemberCam_o::count());
    EXPECT_EQ(42, MemberCam_o::Add(4, 2));

    MemberSpot_v spot{};
    spot.Set(1.5f, 2.0f);
    spot.set_phase(4);
    const MemberSpot_v plain = cam->WorldToSpot(spot, false);
    EXPECT_EQ(36.0f, plain.sum());
    EXPECT_EQ(0, plain.phase()) << "the result local starts zeroed";
    EXPECT_EQ(5, cam->WorldToSpot(spot, true).phase());
    EXPECT_EQ(4, spot.phase()) << "the argument crossed as a copy";

    // The rows run the same code through RuntimeInvoke.
    vo::ClassInfo* k = MemberCam_o::vo_Class();
    vo::Vo2ZozObject* exception = nullptr;
    float size = 8.0f;
    void* sizeArgs[] = {&size};
    vo::RuntimeInvoke(MemberMethod(k, "set_size"), cam, sizeArgs, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(8.0f, g_MemberSize);
    vo::Vo2ZozObject* doubled = vo::RuntimeInvoke(MemberMethod(k, "get_doubled"), cam, nullptr, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(16, *static_cast<int32_t*>(vo::Unbox(doubled)));
    uint8_t yes = 1;
    void* spotArgs[] = {&spot, &yes};
    vo::Vo2ZozObject* boxed = vo::RuntimeInvoke(MemberMethod(k, "WorldToSpot"), cam, spotArgs, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(5, static_cast<MemberSpot_v*>(vo::Unbox(boxed))->phase());
    vo::Vo2ZozObject* count = vo::RuntimeInvoke(MemberMethod(k, "get_count"), nullptr, nullptr, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(3, *static_cast<int32_t*>(vo::Unbox(count)));
    EXPECT_EQ(5, cam->m_Calls) << "set, get (twice: size and doubled), and the reflective set and get";

    // An unregistered internal call raises with exactly its text, each time;
    // a null receiver raises before the native is looked up.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ("System.MissingMethodException: Members.MemberCam::Missing()",
                  votesting::Raised([&] { cam->Missing(); }));
    vo::RuntimeInvoke(MemberMethod(k, "get_size"), nullptr, nullptr, &exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(vo::corlib::NullReferenceException(), exception->klass);
}

TEST_F(VoClassMembers, AnExplicitImplementationAnswersThroughItsInterfaceOnly)
{
    vo::ClassInfo* k = Dual_o::vo_Class();
    auto* dual = vo::New<Dual_o>();
    // Through each interface: its own body; by name: the public method.
    EXPECT_EQ(105, (vo::CallInterface<int32_t(int32_t)>(dual, IProbe_o::vo_Class(), 0, 5)));
    EXPECT_EQ("300", votesting::Utf8(vo::CallInterface<vo::Vo2ZozString*(int32_t)>(dual, IOther_o::vo_Class(), 0, 3)));
    const vo::MethodInfo* byName = vo::FindMethod<int32_t(int32_t)>(k, "Take");
    ASSERT_NE(nullptr, byName);
    EXPECT_EQ(vo::kMethodPublic, byName->flags);
    EXPECT_EQ(-5, vo::CallVirtual<int32_t(int32_t)>(dual, byName, 5));
    EXPECT_EQ(nullptr, (vo::FindMethod<vo::Vo2ZozString*(int32_t)>(k, "Take")));

    // The explicit rows: private, final, named after their interface.
    const vo::MethodInfo* probeRow = MemberMethod(k, "Members.IProbe.Take");
    const vo::MethodInfo* otherRow = MemberMethod(k, "Members.IOther.Take");
    ASSERT_NE(nullptr, probeRow);
    ASSERT_NE(nullptr, otherRow);
    EXPECT_EQ(vo::kMethodPrivate | vo::kMethodVirtual | vo::kMethodFinal | vo::kMethodNewSlot, probeRow->flags);
    EXPECT_EQ(vo::corlib::String(), otherRow->returnType->klass);
    EXPECT_EQ(2, k->methodImplCount);

    // The reflective path through the interface's method reaches the body.
    int32_t v = 7;
    void* args[] = {&v};
    vo::Vo2ZozObject* exception = nullptr;
    vo::Vo2ZozObject* result = vo::RuntimeInvoke(&IProbe_o::vo_Class()->methods[0], dual, args, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(107, *static_cast<int32_t*>(vo::Unbox(result)));
    result = vo::RuntimeInvoke(probeRow, dual, args, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(107, *static_cast<int32_t*>(vo::Unbox(result)));
    // The body as a C++ member.
    EXPECT_EQ(101, dual->ProbeTake(1));

    // NESTED: the class's name and declaring type.
    EXPECT_STREQ("Part", Dual_Part_o::vo_Class()->name);
    EXPECT_EQ(k, Dual_Part_o::vo_Class()->declaringType);
}

TEST_F(VoClassMembers, NewRunsTheMatchingConstructor)
{
    Made_o* none = vo::New<Made_o>();
    EXPECT_EQ(4, none->m_A);
    EXPECT_EQ(1, none->m_B);
    EXPECT_EQ(Made_o::vo_Class(), none->klass);
    EXPECT_EQ(405, vo::New<Made_o>(5)->m_B);
    EXPECT_EQ(3, vo::New<Made_o>(vo::StringNew("abc"))->m_B);
    // No constructor of its own: the initialisers, then base().
    MadeMore_o* more = vo::New<MadeMore_o>();
    EXPECT_EQ(9, more->m_C);
    EXPECT_EQ(1, more->m_B);
    EXPECT_EQ(MadeMore_o::vo_Class(), more->klass);
    // A class of the macro lists: its .ctor of the arguments' types.
    EXPECT_EQ(8, vo::New<ListMade_o>(7)->m_N);
    EXPECT_EQ("System.MissingMethodException: The class has no constructor for these arguments.",
              votesting::Raised([] { vo::New<ListMade_o>(vo::StringNew("x")); }));
}

TEST_F(VoClassMembers, AClassWithoutConstructorsHasNoCtorRow)
{
    vo::ClassInfo* k = Tally_o::vo_Class();
    const uint32_t kStatic = vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed;
    EXPECT_EQ(kStatic, k->flags & kStatic);
    ASSERT_EQ(1, k->methodCount);
    EXPECT_STREQ("Add", k->methods[0].name);
    EXPECT_EQ(nullptr, MemberMethod(k, ".ctor"));
    EXPECT_EQ(nullptr, (vo::FindMethod<void()>(k, ".ctor")));
    // The statics still have their class constructor.
    EXPECT_EQ(5, Tally_o::Add(3));
    const vo::MethodInfo* add = vo::FindMethod<int32_t(int32_t)>(k, "Add");
    ASSERT_NE(nullptr, add);
    EXPECT_EQ(6, reinterpret_cast<int32_t (*)(int32_t)>(add->methodPointer)(1));
}

TEST_F(VoClassMembers, RowsNamedApartFromTheirMembersKeepTheManagedNames)
{
    vo::ClassInfo* k = Reloader_o::vo_Class();
    // The rows in definition order, after the default .ctor; the C++ names
    // and the CPP members are nowhere in the metadata.
    struct Row
    {
        uint16_t flags;
        uint8_t parameters;
    };
    const Row rows[] = {{vo::kMethodPublic | vo::kMethodStatic, 1},
                        {vo::kMethodPrivate, 1},
                        {vo::kMethodPublic, 0},
                        {vo::kMethodPublic | vo::kMethodStatic, 0}};
    const char* const names[] = {"Reload", "Reload", "Total", "Total"};
    ASSERT_EQ(5, k->methodCount);
    EXPECT_STREQ(".ctor", k->methods[0].name);
    for (int i = 0; i < 4; ++i)
    {
        const vo::MethodInfo& m = k->methods[i + 1];
        SCOPED_TRACE(i);
        EXPECT_STREQ(names[i], m.name);
        EXPECT_EQ(rows[i].flags, m.flags);
        ASSERT_EQ(rows[i].parameters, m.parameterCount);
        if (m.parameterCount == 1)
        {
            EXPECT_EQ(vo::corlib::Int32(), m.parameters[0]->klass);
        }
        EXPECT_EQ(vo::corlib::Int32(), m.returnType->klass);
    }
    for (const char* hidden : {"ReloadOne", "TotalOfAll", "Scaled", "reloads"})
        EXPECT_EQ(nullptr, MemberMethod(k, hidden)) << hidden;
    ASSERT_EQ(2, k->fieldCount) << "m_Reloads and s_Total";
    EXPECT_EQ(sizeof(Reloader_o), k->instanceSize) << "CPP members add no bytes";

    // Each row runs its own member: typed, and through RuntimeInvoke.
    auto* r = vo::New<Reloader_o>();
    const vo::MethodInfo* reloadStatic = &k->methods[1];
    const vo::MethodInfo* reloadOne = &k->methods[2];
    EXPECT_EQ(3, (vo::CallVirtual<int32_t(int32_t)>(r, reloadOne, 3)));
    EXPECT_EQ(103, reinterpret_cast<int32_t (*)(int32_t)>(reloadStatic->methodPointer)(3));
    vo::Vo2ZozObject* exception = nullptr;
    int32_t by = 4;
    void* args[] = {&by};
    vo::Vo2ZozObject* one = vo::RuntimeInvoke(reloadOne, r, args, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(7, *static_cast<int32_t*>(vo::Unbox(one)));
    vo::Vo2ZozObject* all = vo::RuntimeInvoke(&k->methods[4], nullptr, nullptr, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(103, *static_cast<int32_t*>(vo::Unbox(all)));
    EXPECT_EQ(7, (vo::CallVirtual<int32_t()>(r, &k->methods[3])));

    // From C++, the members under their own names.
    EXPECT_EQ(8, r->ReloadOne(1));
    EXPECT_EQ(105, Reloader_o::Reload(2));
    EXPECT_EQ(105, Reloader_o::TotalOfAll());
    EXPECT_EQ(8, r->Total());
    EXPECT_EQ(8, r->reloads());
    EXPECT_EQ(16.0, (r->Scaled<double, int32_t>(2)));
}

TEST_F(VoClassMembers, AGenericDelegateSharesItsRowsAndTakesArgumentsBySlot)
{
    vo::ClassInfo* definition = MemberAction2_o::vo_Class();
    EXPECT_STREQ("MemberAction`2", definition->name);
    EXPECT_TRUE(definition->isGenericDefinition);
    EXPECT_EQ(vo::kClassPublic | vo::kClassSealed, definition->flags & (vo::kClassPublic | vo::kClassSealed));
    EXPECT_EQ(vo::corlib::MulticastDelegate(), definition->parent);
    ASSERT_EQ(2, definition->methodCount) << "no BeginInvoke or EndInvoke";
    const vo::MethodInfo& ctor = definition->methods[0];
    EXPECT_STREQ(".ctor", ctor.name);
    EXPECT_EQ(vo::kMethodPublic | vo::kMethodSpecialName, ctor.flags);
    ASSERT_EQ(2, ctor.parameterCount);
    EXPECT_EQ(vo::corlib::Object(), ctor.parameters[0]->klass);
    EXPECT_EQ(vo::corlib::IntPtr(), ctor.parameters[1]->klass);
    const vo::MethodInfo& invoke = definition->methods[1];
    EXPECT_STREQ("Invoke", invoke.name);
    EXPECT_EQ(vo::kMethodPublic | vo::kMethodVirtual, invoke.flags);
    ASSERT_EQ(2, invoke.parameterCount) << "one object slot a parameter";
    EXPECT_EQ(vo::corlib::Object(), invoke.parameters[1]->klass);
    EXPECT_EQ(vo::corlib::Void(), invoke.returnType->klass);

    // A closing shares the rows; the arguments go as the invokers lay them
    // out: the int by its address, the string as it is.
    vo::ClassInfo* const arguments[] = {vo::corlib::Int32(), vo::corlib::String()};
    vo::ClassInfo* closed = vo::GenericClassGetWithArguments(definition, arguments, 2);
    ASSERT_NE(nullptr, closed);
    EXPECT_EQ(definition, closed->genericDefinition);
    auto* listener = vo::New<MemberListener_o>();
    auto* d = static_cast<MemberAction2_o*>(
        vo::DelegateCreate(closed, listener, MemberMethod(MemberListener_o::vo_Class(), "Hear")));
    int32_t n = 5;
    vo::Vo2ZozString* text = vo::StringNew("five");
    void* slots[] = {&n, text};
    d->InvokeWithSlots(slots);
    EXPECT_EQ(5, listener->m_Sum);
    EXPECT_EQ(text, listener->m_Last);

    // The Invoke row, typed and through RuntimeInvoke, and over a chain.
    const vo::MethodInfo* closedInvoke = vo::ClassGetMethod(closed, "Invoke", 2);
    ASSERT_NE(nullptr, closedInvoke);
    n = 2;
    vo::CallVirtual<void(void*, vo::Vo2ZozObject*)>(d, closedInvoke, &n, text);
    EXPECT_EQ(7, listener->m_Sum);
    auto* both = static_cast<MemberAction2_o*>(vo::DelegateCombine(d, d));
    vo::Vo2ZozObject* exception = nullptr;
    vo::RuntimeInvoke(closedInvoke, both, slots, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(11, listener->m_Sum) << "both entries of the chain ran";
    const std::string raised = votesting::Raised(
        [&] { reinterpret_cast<void (*)(void*, void*, void*)>(invoke.methodPointer)(nullptr, &n, text); });
    EXPECT_EQ(0u, raised.rfind("System.NullReferenceException", 0)) << raised;
}
TEST_F(VoClassMembers, AnAbstractMemberReachesTheReceiversOverride)
{
    vo::ClassInfo* shape = MemberShape_o::vo_Class();
    const vo::MethodInfo* area = MemberMethod(shape, "Area");
    ASSERT_NE(nullptr, area);
    EXPECT_EQ(vo::kMethodFamily | vo::kMethodVirtual | vo::kMethodAbstract | vo::kMethodNewSlot, area->flags);
    ASSERT_EQ(1, area->parameterCount);
    EXPECT_EQ(vo::corlib::Int32(), area->parameters[0]->klass);
    EXPECT_EQ(vo::corlib::Int32(), area->returnType->klass);

    // 3 * 3 * scale, from every way in: the base's own code, the C++ member
    // through a base pointer, a typed call and RuntimeInvoke of the base's row.
    MemberSquare_o* square = vo::New<MemberSquare_o>();
    MemberShape_o* asShape = square;
    EXPECT_EQ(36, asShape->Twice(2));
    EXPECT_EQ(9, asShape->Area(1));
    EXPECT_EQ(27, (vo::CallVirtual<int32_t(int32_t)>(square, area, 3)));
    int32_t scale = 4;
    void* args[] = {&scale};
    vo::Vo2ZozObject* exception = nullptr;
    vo::Vo2ZozObject* boxed = vo::RuntimeInvoke(area, square, args, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(36, *static_cast<int32_t*>(vo::Unbox(boxed)));
    vo::RuntimeInvoke(area, vo::New<MemberMarker_o>(), args, &exception);
    ASSERT_NE(nullptr, exception) << "an object of another class";
    EXPECT_EQ(vo::corlib::InvalidCastException(), exception->klass);

    // The row's own code runs only when taken on its own, or for an object
    // of the abstract class itself (which compiled code never makes).
    const char* const kNoBody = "System.ExecutionEngineException: An abstract method has no body of its own to run.";
    EXPECT_EQ(kNoBody, votesting::Raised(
                           [&] { reinterpret_cast<int32_t (*)(void*, int32_t)>(area->methodPointer)(square, 1); }));
    auto* bare = static_cast<MemberShape_o*>(vo::ObjectNewChecked(shape));
    EXPECT_EQ(kNoBody, votesting::Raised([&] { bare->Twice(1); }));
}

TEST_F(VoClassMembers, AGenericClassMakesObjectsOfItsClosingsAndAnswersTheirArguments)
{
    vo::ClassInfo* definition = MemberHolder_o::vo_Class();
    EXPECT_STREQ("MemberHolder`1", definition->name);
    EXPECT_TRUE(definition->isGenericDefinition);
    vo::ClassInfo* ofInt = vo::GenericClassGet(definition, vo::corlib::Int32());
    vo::ClassInfo* ofString = vo::GenericClassGet(definition, vo::corlib::String());
    ASSERT_NE(nullptr, ofInt);

    // new MemberHolder<int>() and new MemberHolder<string>(held): each
    // constructor on an object of the closing.
    MemberHolder_o* one = vo::New<MemberHolder_o>(vo::TypeArgs{vo::corlib::Int32()});
    EXPECT_EQ(ofInt, one->klass);
    EXPECT_EQ(1, one->m_Made);
    EXPECT_EQ(vo::corlib::Int32(), one->vo_TypeArgument(0));
    vo::Vo2ZozString* held = vo::StringNew("held");
    MemberHolder_o* two = vo::New<MemberHolder_o>(vo::TypeArgs{vo::corlib::String()}, held);
    EXPECT_EQ(ofString, two->klass);
    EXPECT_EQ(2, two->m_Made);
    EXPECT_EQ(held, two->m_Held);
    EXPECT_EQ(vo::corlib::String(), two->vo_TypeArgument(0));

    // The closing's constructor row, through RuntimeInvoke.
    const vo::MethodInfo* ctor = vo::ClassGetMethod(ofString, ".ctor", 1);
    ASSERT_NE(nullptr, ctor);
    auto* three = static_cast<MemberHolder_o*>(vo::ObjectNewChecked(ofString));
    void* args[] = {held};
    vo::Vo2ZozObject* exception = nullptr;
    vo::RuntimeInvoke(ctor, three, args, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(2, three->m_Made);
    EXPECT_EQ(vo::corlib::String(), three->vo_TypeArgument(0));

    // `as`: the closing over exactly these arguments, and plain classes.
    EXPECT_EQ(one, vo::As<MemberHolder_o>(one, vo::TypeArgs{vo::corlib::Int32()}));
    EXPECT_EQ(nullptr, vo::As<MemberHolder_o>(one, vo::TypeArgs{vo::corlib::String()}));
    EXPECT_EQ(nullptr, vo::As<MemberHolder_o>(held, vo::TypeArgs{vo::corlib::String()}));
    EXPECT_EQ(nullptr, vo::As<MemberHolder_o>(nullptr, vo::TypeArgs{vo::corlib::String()}));
    MemberSquare_o* square = vo::New<MemberSquare_o>();
    EXPECT_EQ(square, vo::As<MemberShape_o>(square));
    EXPECT_EQ(nullptr, vo::As<MemberSquare_o>(one));

    // The field's attributes, shared by the closings.
    const vo::FieldInfo* heldField = vo::ClassGetField(ofInt, "m_Held");
    ASSERT_NE(nullptr, heldField);
    ASSERT_EQ(1, heldField->attributeCount);
    EXPECT_EQ(MemberMarker_o::vo_Class(), heldField->attributes[0]);
    EXPECT_EQ(0, vo::ClassGetField(definition, "m_Made")->attributeCount);

    // Arguments that close nothing, and objects without type arguments.
    auto* open = static_cast<MemberHolder_o*>(vo::ObjectNewChecked(definition));
    const struct
    {
        const char* what;
        std::function<void()> run;
        const char* raised;
    } kRefused[] = {
        {"a null argument", [] { vo::New<MemberHolder_o>(vo::TypeArgs{static_cast<vo::ClassInfo*>(nullptr)}); },
         "System.ArgumentException: The type arguments do not close the generic class."},
        {"two arguments for one parameter",
         [] { vo::New<MemberHolder_o>(vo::TypeArgs{vo::corlib::Int32(), vo::corlib::String()}); },
         "System.ArgumentException: The type arguments do not close the generic class."},
        {"an object of the open definition", [&] { open->vo_TypeArgument(0); },
         "System.InvalidOperationException: An object of an open generic class has no type arguments."},
        {"an index past the arguments", [&] { one->vo_TypeArgument(1); },
         "System.InvalidOperationException: The class has no type argument of that index."},
        {"a null object", [] { vo::TypeArgumentOf(nullptr, MemberHolder_o::vo_Class(), 0); },
         "System.NullReferenceException: Object reference not set to an instance of an object."},
    };
    for (const auto& c : kRefused)
        EXPECT_EQ(c.raised, votesting::Raised(c.run)) << c.what;
}
} // namespace
