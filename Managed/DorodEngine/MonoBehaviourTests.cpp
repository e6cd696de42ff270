// The script base classes and the engine's entry points into scripts: how a
// MonoBehaviour made with `new` stays unbound, what the constructors and the
// coroutine members hand the engine, and SetupCoroutine's two entry points.
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/Coroutine.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using events_test::Utf8;
using events_test::RaisedClass;

using namespace DorodEngine;

// A game script with overloads by argument count, a static method of the
// same name as an instance one, and a static-only method.
VO_MANAGED_CLASS(Turret, MonoBehaviour_o, "Assembly-CSharp.dll", "", vo::kClassPublic, NO_CTOR(),
    FIELD(Private, int32_t, m_Shots),
    FIELD(Private, vo::Vo2ZozObject*, m_Argument),
    FIELD(Private, int32_t, m_Reloads),
    METHOD(Public, vo::Vo2ZozObject*, Fire, ()),
    METHOD(Private, void, Fire, (vo::Vo2ZozObject* argument)),
    STATIC_METHOD(Public, void, Reload, ()),
    METHOD_AS(Private, void, ReloadOne, Reload, ()),
    STATIC_METHOD(Public, void, Calibrate, ()));
VO_DEFINE_TYPE(Turret_o);
int32_t s_StaticReloads = 0;
vo::Vo2ZozObject* Turret_o::Fire()
{
    ++m_Shots;
    return vo::StringNew("bang");
}
void Turret_o::Fire(vo::Vo2ZozObject* argument)
{
    m_Argument = argument;
}
void Turret_o::Reload()
{
    ++s_StaticReloads;
}
void Turret_o::ReloadOne()
{
    ++m_Reloads;
}
void Turret_o::Calibrate() {}

// An enumerator that advances twice.
struct CountdownEnumerator
{
    static vo::ClassInfo* vo_Class() { return vo::corlib::IEnumerator(); }
};
VO_MANAGED_CLASS(Countdown, vo::Object_o, "Assembly-CSharp.dll", "", vo::kClassPublic,
    FIELD(Private, int32_t, m_Left),
    METHOD(Public | Virtual, bool, MoveNext, ()),
    METHOD(Public | Virtual, vo::Vo2ZozObject*, get_Current, ()),
    METHOD(Public | Virtual, void, Reset, ()),
    INTERFACES(CountdownEnumerator));
VO_DEFINE_TYPE(Countdown_o);
bool Countdown_o::MoveNext()
{
    return m_Left-- > 0;
}
vo::Vo2ZozObject* Countdown_o::get_Current()
{
    return nullptr;
}
void Countdown_o::Reset() {}

// Recording stand-ins of the engine's script natives.
vo::Vo2ZozObject* s_Created = nullptr;
std::string s_Started;
void FakeCreateScriptableObject(vo::Vo2ZozObject* self)
{
    s_Created = self;
}
vo::Vo2ZozObject* FakeStartCoroutineByName(vo::Vo2ZozObject*, vo::Vo2ZozString* name, vo::Vo2ZozObject* value)
{
    s_Started = Utf8(name) + (value == nullptr ? " without a value" : " with a value");
    return nullptr;
}

class ScriptBaseClasses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vo::Initialize();
        RegisterCoreModuleClasses();
    }
};

TEST_F(ScriptBaseClasses, ConstructorsBindNothingButScriptableObjectsAskTheEngine)
{
    auto* turret = static_cast<Turret_o*>(vo::ObjectNewChecked(Turret_o::vo_Class()));
    MonoBehaviour_o::vo_ConstructDefault(turret);
    EXPECT_EQ(nullptr, turret->m_CachedPtr);
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(turret)) << "a script made with new is not alive";
    EXPECT_TRUE(DorodEngine::Object_o::op_Equality(turret, nullptr));
    EXPECT_EQ(2, Object_o::vo_Class()->cctorState.load()) << "Object's static initialisation ran";

    vo::RegisterInternalCall("DorodEngine.ScriptableObject::Internal_CreateScriptableObject",
                             reinterpret_cast<void*>(&FakeCreateScriptableObject));
    auto* asset = static_cast<ScriptableObject_o*>(vo::ObjectNewChecked(ScriptableObject_o::vo_Class()));
    s_Created = nullptr;
    vo::ConstructorThunk<&ScriptableObject_o::Constructor>::Call(asset);
    EXPECT_EQ(asset, s_Created);

    vo::RegisterInternalCall("DorodEngine.MonoBehaviour::StartCoroutine",
                             reinterpret_cast<void*>(&FakeStartCoroutineByName));
    turret->StartCoroutine(vo::StringNew("Spin"));
    EXPECT_EQ("Spin without a value", s_Started);
    turret->StartCoroutine(vo::StringNew("Spin"), vo::StringNew("fast"));
    EXPECT_EQ("Spin with a value", s_Started);
}

TEST_F(ScriptBaseClasses, InvokeMoveNextStoresOneByteAndChecksTheAddressFirst)
{
    auto* countdown = static_cast<Countdown_o*>(vo::ObjectNewChecked(Countdown_o::vo_Class()));
    countdown->m_Left = 2;
    unsigned char bytes[4];
    std::memset(bytes, 0xAA, sizeof(bytes));
    SetupCoroutine_o::InvokeMoveNext(countdown, bytes);
    EXPECT_EQ(1, bytes[0]);
    EXPECT_EQ(0xAA, bytes[1]) << "exactly one byte";
    SetupCoroutine_o::InvokeMoveNext(countdown, bytes);
    EXPECT_EQ(1, bytes[0]);
    SetupCoroutine_o::InvokeMoveNext(countdown, bytes);
    EXPECT_EQ(0, bytes[0]) << "finished";
    EXPECT_EQ(0xAA, bytes[1]);

    int left = countdown->m_Left;
    EXPECT_EQ("System.ArgumentException", RaisedClass([&] { SetupCoroutine_o::InvokeMoveNext(countdown, nullptr); }));
    EXPECT_EQ(left, countdown->m_Left) << "the enumerator was not stepped";
    EXPECT_EQ("System.ArgumentException", RaisedClass([] { SetupCoroutine_o::InvokeMoveNext(nullptr, nullptr); }))
        << "the address is checked before the enumerator";
    std::memset(bytes, 0xAA, sizeof(bytes));
    EXPECT_EQ("System.NullReferenceException", RaisedClass([&] { SetupCoroutine_o::InvokeMoveNext(nullptr, bytes); }));
    EXPECT_EQ(0xAA, bytes[0]);
}

TEST_F(ScriptBaseClasses, InvokeMemberCallsInstanceMethodsByArgumentCount)
{
    auto* turret = static_cast<Turret_o*>(vo::ObjectNewChecked(Turret_o::vo_Class()));
    // A null value calls the method without arguments, and its result comes
    // back.
    vo::Vo2ZozObject* result = SetupCoroutine_o::InvokeMember(turret, vo::StringNew("Fire"), nullptr);
    EXPECT_EQ(1, turret->m_Shots);
    EXPECT_EQ(nullptr, turret->m_Argument);
    EXPECT_EQ("bang", Utf8(static_cast<vo::Vo2ZozString*>(result)));
    // A value calls the one-argument (private) overload.
    vo::Vo2ZozObject* value = vo::StringNew("payload");
    SetupCoroutine_o::InvokeMember(turret, vo::StringNew("Fire"), value);
    EXPECT_EQ(1, turret->m_Shots);
    EXPECT_EQ(value, turret->m_Argument);
    // A static method of the name neither runs nor hides the instance one.
    s_StaticReloads = 0;
    SetupCoroutine_o::InvokeMember(turret, vo::StringNew("Reload"), nullptr);
    EXPECT_EQ(1, turret->m_Reloads);
    EXPECT_EQ(0, s_StaticReloads);
    EXPECT_EQ("System.MissingMethodException",
              RaisedClass([&] { SetupCoroutine_o::InvokeMember(turret, vo::StringNew("Calibrate"), nullptr); }));
    EXPECT_EQ("System.NullReferenceException",
              RaisedClass([] { SetupCoroutine_o::InvokeMember(nullptr, vo::StringNew("Fire"), nullptr); }));
}
} // namespace

