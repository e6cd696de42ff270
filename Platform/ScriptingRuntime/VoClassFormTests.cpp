// The concise class form against the macro lists it replaces: one class
// written both ways must compile to the same layout and metadata.
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
constexpr const char* kFormAssembly = "ClassFormTests.dll";

struct FormPoint_v
{
#define FORMPOINT_FIELDS(FIELD, STATIC) \
    FIELD(float, x, vo::kFieldPublic)   \
    FIELD(float, y, vo::kFieldPublic)
    VO_FIELDS(FORMPOINT_FIELDS)
    VO_CLASS();
};
void FormPoint__ctor(FormPoint_v* self, float x, float y)
{
    self->x = x;
    self->y = y;
}
float FormPoint_Sum(FormPoint_v* self)
{
    return self->x + self->y;
}
#define FORMPOINT_METHODS(METHOD)                                                   \
    METHOD(.ctor, FormPoint__ctor, vo::kMethodPublic | vo::kMethodSpecialName)      \
    METHOD(Sum, FormPoint_Sum, vo::kMethodPublic)
VO_DEFINE_CLASS(FormPoint_v, vo::NoStatics, kFormAssembly, "Forms", "Point", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, FORMPOINT_FIELDS, FORMPOINT_METHODS, nullptr)

// The same value type in the concise form: no default constructor.
VO_MANAGED_STRUCT(Pair, kFormAssembly, "Forms", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, float, x),
    FIELD(Public, float, y),
    CTOR(Public, (float px, float py)),
    METHOD(Public, float, Sum, ()));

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
struct ListEnemy_o : vo::Vo2ZozObject
{
    VO_FIELDS(LISTENEMY_FIELDS)
    VO_CLASS();
};
struct ListEnemy_Statics
{
    VO_STATIC_FIELDS(LISTENEMY_FIELDS)
};

void ListEnemy__ctor(ListEnemy_o* self)
{
    self->m_Health = 3;
    self->m_Speed = 2.5f;
    self->m_Home = FormPoint_v{1.0f, -2.0f};
}
void ListEnemy_HitInt(ListEnemy_o* self, int32_t damage)
{
    self->m_Health -= damage;
}
void ListEnemy_HitString(ListEnemy_o* self, vo::Vo2ZozString*)
{
    self->m_Health -= 100;
}
vo::Vo2ZozString* ListEnemy_Describe(ListEnemy_o* self)
{
    return self->m_Name;
}
int32_t ListEnemy_Spawned()
{
    return VO_STATICS_OF(ListEnemy_o, ListEnemy_Statics)->s_Spawned;
}
void ListEnemy_Cctor()
{
    static_cast<ListEnemy_Statics*>(ListEnemy_o::vo_Class()->staticFields)->s_Spawned = 7;
}
void ListEnemy_Hook(vo::ClassInfo* k)
{
    k->cctor = &ListEnemy_Cctor;
}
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

void Boss_o::Constructor()
{
    m_HealthSeenByBody = m_Health * 10 + m_Phase;
}

void ExpectSameType(const vo::TypeInfo* a, const vo::TypeInfo* b, const std::string& where)
{
    ASSERT_NE(nullptr, a) << where;
    ASSERT_NE(nullptr, b) << where;
    EXPECT_EQ(a->kind, b->kind) << where;
    EXPECT_EQ(a->klass, b->klass) << where;
    EXPECT_EQ(a->byRef, b->byRef) << where;
}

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
    EXPECT_EQ(a->cctor != nullptr, b->cctor != nullptr);
    EXPECT_EQ(a->finalizer, b->finalizer);
    EXPECT_EQ(a->vtableCount, b->vtableCount);
    EXPECT_EQ(a->interfaceCount, b->interfaceCount);

    ASSERT_EQ(a->fieldCount, b->fieldCount);
    for (uint16_t i = 0; i < a->fieldCount; ++i)
    {
        const vo::FieldInfo& fa = a->fields[i];
        const vo::FieldInfo& fb = b->fields[i];
        const std::string where = std::string("field ") + fa.name;
        EXPECT_STREQ(fa.name, fb.name) << where;
        EXPECT_EQ(fa.offset, fb.offset) << where;
        EXPECT_EQ(fa.flags, fb.flags) << where;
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

class VoClassForm : public testing::Test
{
protected:
    void SetUp() override
    {
        vo::Initialize();
        vo::RegisterClass(ListEnemy_o::vo_Class());
        m_Image = vo::RegisterAssemblyClasses(kFormAssembly);
    }
    vo::ImageInfo* m_Image = nullptr;
};

TEST_F(VoClassForm, CompilesToTheLayoutAndMetadataOfTheMacroLists)
{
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
    ASSERT_NE(nullptr, m_Image);
    EXPECT_EQ(Enemy_o::vo_Class(), vo::ClassFromName(m_Image, "Forms", "Enemy"));
    EXPECT_EQ(Boss_o::vo_Class(), vo::ClassFromName(m_Image, "Forms", "Boss"));
    EXPECT_EQ(Enemy_o::vo_Class(), Boss_o::vo_Class()->parent);
    // Registering again changes nothing.
    EXPECT_EQ(m_Image, vo::RegisterAssemblyClasses(kFormAssembly));
}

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
        void* intArgs[] = {&damage};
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
    EXPECT_EQ(Boss_o::vo_Class()->fields[0].offset, static_cast<int32_t>(offsetof(Boss_o, m_Phase)));
}

TEST_F(VoClassForm, AValueTypeConstructorRunsOnTheValueAndANullReceiverRaises)
{
    Pair_v pair{};
    float x = 1.5f, y = 2.0f;
    void* args[] = {&x, &y};
    vo::Vo2ZozObject* exception = nullptr;
    vo::RuntimeInvoke(vo::ClassGetMethod(Pair_v::vo_Class(), ".ctor", 2), &pair, args, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(3.5f, pair.Sum());
    vo::RuntimeInvoke(vo::ClassGetMethod(Enemy_o::vo_Class(), "Describe", 0), nullptr, nullptr, &exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(vo::corlib::NullReferenceException(), exception->klass);
}
} // namespace
