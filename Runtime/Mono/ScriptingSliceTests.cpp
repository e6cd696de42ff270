// One vertical slice through the runtime and the bridge: a script component
// class declared through the class macros, instantiated, its Awake and Update
// found by name and run through their invokers, a native raising a null
// reference into the script, which catches it, and handles across
// collections; with and without a collection at every managed allocation.
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingGCHandle.h"
#include "Runtime/Mono/ScriptingInvocation.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Used both in the class definitions and in the lookup by assembly name in the test, so the two
// cannot drift apart.
constexpr const char* kCoreModule = "DorodEngine.CoreModule.dll";

// The engine's managed base classes, as far as the slice needs them.
struct Object_o : vo::Vo2ZozObject
{
// One field list serves the struct's members and the class definition further down, which keeps
// the memory layout and the reflected fields in step. A field added here reaches both.
#define OBJECT_FIELDS(FIELD, STATIC) FIELD(void*, m_CachedPtr, vo::kFieldPrivate)
    VO_FIELDS(OBJECT_FIELDS)
    VO_CLASS();
};
struct Component_o : Object_o
{
    VO_CLASS();
};
struct Behaviour_o : Component_o
{
    VO_CLASS();
};
struct MonoBehaviour_o : Behaviour_o
{
    VO_CLASS();
};
struct SerializeField_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
// Holds nothing but vo_Class, so that a class provided by the runtime can be named as a parent in
// VO_DEFINE_CLASS just like the structs declared here.
struct AttributeParent
{
    static vo::ClassInfo* vo_Class() { return vo::corlib::Attribute(); }
};
VO_DEFINE_CLASS(Object_o, vo::NoStatics, kCoreModule, "DorodEngine", "Object", vo::ObjectParent, vo::kClassPublic,
                OBJECT_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(Component_o, vo::NoStatics, kCoreModule, "DorodEngine", "Component", Object_o, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(Behaviour_o, vo::NoStatics, kCoreModule, "DorodEngine", "Behaviour", Component_o, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(MonoBehaviour_o, vo::NoStatics, kCoreModule, "DorodEngine", "MonoBehaviour", Behaviour_o,
                vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(SerializeField_o, vo::NoStatics, kCoreModule, "DorodEngine", "SerializeField", AttributeParent,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

struct DorodException_o : vo::Vo2ZozException
{
    VO_CLASS();
};
// Does for Exception what AttributeParent does for Attribute.
struct ExceptionParent
{
    static vo::ClassInfo* vo_Class() { return vo::corlib::Exception(); }
};
VO_DEFINE_CLASS(DorodException_o, vo::NoStatics, kCoreModule, "DorodEngine", "DorodException", ExceptionParent,
                vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

// Native code reads these: the wrapper's native pointer comes first.
static_assert(offsetof(Object_o, m_CachedPtr) == 16, "native pointer of a wrapper");
// 16 bytes of object header plus the 8-byte native pointer make 24. The classes between Object_o
// and MonoBehaviour_o must stay empty, or the script fields of PlayerShip_o would move.
static_assert(sizeof(MonoBehaviour_o) == 24, "no fields of their own");

// The game's component.
struct PlayerShip_o : MonoBehaviour_o
{
// The order matters twice: it sets the offsets asserted below, and PlayerShip_Hook reaches m_Speed
// by its index 1. The two fields without kFieldNotSerialized are the ones the test expects to find
// serialized.
#define PLAYERSHIP_FIELDS(FIELD, STATIC)                                       \
    FIELD(int32_t, m_Health, vo::kFieldPublic)                                 \
    FIELD(float, m_Speed, vo::kFieldPrivate)                                   \
    FIELD(vo::Vo2ZozString*, m_Name, vo::kFieldPrivate | vo::kFieldNotSerialized) \
    FIELD(vo::List<int32_t>*, m_Trail, vo::kFieldPrivate | vo::kFieldNotSerialized) \
    FIELD(int32_t, m_Updates, vo::kFieldPrivate | vo::kFieldNotSerialized)     \
    FIELD(int32_t, m_CaughtNulls, vo::kFieldPrivate | vo::kFieldNotSerialized)
    VO_FIELDS(PLAYERSHIP_FIELDS)
    VO_CLASS();
};
static_assert(offsetof(PlayerShip_o, m_Health) == 24, "first field after the native pointer");
// m_Health is a 4-byte integer at 24, so the float follows at 28 without padding.
static_assert(offsetof(PlayerShip_o, m_Speed) == 28, "second serialized field");

// A plain value without an object header, which is why the native fills it through a pointer.
struct Vector3_v
{
    float x, y, z;
};

// Sets only the two serialized fields. The counters rely on new objects being zeroed, and m_Name
// and m_Trail stay null until Awake.
void PlayerShip_ctor(PlayerShip_o* self)
{
    self->m_Health = 100;
    self->m_Speed = 1.5f;
}
// Has to run before the first Update, which adds to m_Trail without creating it.
void PlayerShip_Awake(PlayerShip_o* self)
{
    self->m_Name = VO_LITERAL("Player");
    self->m_Trail = vo::List<int32_t>::New();
}
// One frame: count it, append the count to the trail, provoke and catch a null reference, and lose
// one health. After three frames the trail is 1, 2, 3 and health has gone from 100 to 97.
void PlayerShip_Update(PlayerShip_o* self)
{
    ++self->m_Updates;
    self->m_Trail->Add(self->m_Updates);
    vo::NullCheck(self->m_Trail);
    typedef void (*GetPosition)(vo::Vo2ZozObject*, Vector3_v*);
    Vector3_v position = {};
    try
    {
        // The ship has no transform yet: the native raises for the null
        // wrapper, and the script recovers.
        VO_INTERNAL_CALL(GetPosition, "DorodEngine.Transform::INTERNAL_get_position(DorodEngine.Vector3&)")(
            nullptr, &position);
    }
    catch (const vo::ManagedException& e)
    {
        // Only a null reference counts as the expected failure. Anything else is thrown on and
        // shows up as the exception that the test asserts to be null after Invoke.
        if (vo::IsInst(e.GetException(), vo::corlib::NullReferenceException()) != nullptr)
            ++self->m_CaughtNulls;
        else
            throw;
    }
    // Placed after the try block, so the drop in health also proves that the script carried on
    // after the catch.
    self->m_Health -= 1;
}
// Attaches the SerializeField attribute to m_Speed, which is private and would otherwise not count
// as serialized.
void PlayerShip_Hook(vo::ClassInfo* k)
{
    // Static because the class info keeps the pointer to this array after the hook returns.
    static vo::ClassInfo* s_FieldAttributes[] = {SerializeField_o::vo_Class()};
    k->fields[1].attributes = s_FieldAttributes;
    k->fields[1].attributeCount = 1;
}
// The first argument is the name that lookups use. Awake and Update are private, and the test
// still has to find them by name.
#define PLAYERSHIP_METHODS(METHOD)                                              \
    METHOD(.ctor, PlayerShip_ctor, vo::kMethodPublic | vo::kMethodSpecialName)  \
    METHOD(Awake, PlayerShip_Awake, vo::kMethodPrivate)                         \
    METHOD(Update, PlayerShip_Update, vo::kMethodPrivate)
VO_DEFINE_CLASS(PlayerShip_o, vo::NoStatics, "Assembly-CSharp.dll", "", "PlayerShip", MonoBehaviour_o,
                vo::kClassPublic, PLAYERSHIP_FIELDS, PLAYERSHIP_METHODS, &PlayerShip_Hook)

// The native of "DorodEngine.Transform::INTERNAL_get_position".
void Transform_INTERNAL_get_position(ScriptingObjectPtr self, Vector3_v* out)
{
    // Offset 16 is that of m_CachedPtr, asserted above. Null is tested first, so a missing wrapper
    // is never read; a wrapper whose native pointer is null is treated the same way.
    if (self == nullptr || *reinterpret_cast<void**>(reinterpret_cast<char*>(self) + 16) == nullptr)
    {
        RaiseNullReferenceExceptionForWrapper(self);
        return;
    }
    *out = Vector3_v{1, 2, 3};
}

// Kept out of line so that the only pointer to the new object lives in a frame that is gone on
// return. Inlined, it could linger in the test's own frame and keep the object alive.
__attribute__((noinline)) uint32_t WeakHandleOnGarbage(ScriptingClassPtr klass)
{
    return vo::GCHandleNew(ScriptingObjectNewAndConstruct(klass), vo::kGCHandleKindWeak);
}
// Overwrites 16 KB of stack where earlier calls may have left stale object pointers that a stack
// scan could take for references. Without volatile the writes could be dropped, as nothing reads
// the buffer.
__attribute__((noinline)) void ScrubStack()
{
    volatile char buffer[16384];
    for (size_t i = 0; i < sizeof(buffer); ++i)
        buffer[i] = 0;
}

// Static and NotSerialized rule a field out first, even a public one. After that it needs public
// access or the attribute: m_Health passes by access, m_Speed by attribute, and m_Name is already
// out by its flag.
bool IsSerialized(ScriptingFieldPtr field)
{
    uint32_t flags = ScriptingFieldGetFlags(field);
    if ((flags & (vo::kFieldStatic | vo::kFieldNotSerialized)) != 0)
        return false;
    // The low three bits hold the access level as one value, so they are compared as a whole and
    // not tested bit by bit.
    return (flags & 0x7) == vo::kFieldPublic || ScriptingFieldHasAttribute(field, SerializeField_o::vo_Class());
}

// The parameter turns on a collection at every managed allocation, so the same test also shows up
// objects that are held by nothing the collector can see.
class ScriptingSlice : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        InitializeScriptingRuntime();
        SetScriptingExceptionsFatal(false);
        vo::ClassInfo* classes[] = {Object_o::vo_Class(), Component_o::vo_Class(), Behaviour_o::vo_Class(),
                                    MonoBehaviour_o::vo_Class(), SerializeField_o::vo_Class(),
                                    PlayerShip_o::vo_Class(), DorodException_o::vo_Class()};
        for (vo::ClassInfo* k : classes)
            vo::RegisterClass(k);
        // Registered without the parameter list that the script's call spells out, so the lookup
        // has to match on the name in front of the parenthesis.
        ScriptingRegisterInternalCall("DorodEngine.Transform::INTERNAL_get_position",
                                      reinterpret_cast<const void*>(&Transform_INTERNAL_get_position));
        // Switched on last, so the setup above runs without stress collections.
        vo::SetGCStressMode(GetParam());
    }
    // Both switches outlive the fixture. GoogleTest also runs this after a failed ASSERT, so
    // stress mode does not leak into later tests.
    void TearDown() override
    {
        vo::SetGCStressMode(false);
        SetScriptingExceptionsFatal(true);
    }
};

TEST_P(ScriptingSlice, AComponentScriptRunsThroughTheBridge)
{
    ScriptingClassPtr klass = ScriptingFindClassInAssembly("Assembly-CSharp.dll", "", "PlayerShip");
    ASSERT_EQ(PlayerShip_o::vo_Class(), klass);
    ScriptingClassPtr monoBehaviour = ScriptingFindClassInAssembly(kCoreModule, "DorodEngine", "MonoBehaviour");
    ASSERT_NE(nullptr, monoBehaviour);
    EXPECT_TRUE(ScriptingClassIsSubclassOf(klass, monoBehaviour));

    // The serialized fields, in declaration order, by reflection.
    dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
    ScriptingClassGetFields(klass, fields);
    dynamic_array<ScriptingFieldPtr> serialized(kMemTempAlloc);
    for (ScriptingFieldPtr f : fields)
        if (IsSerialized(f))
            serialized.push_back(f);
    ASSERT_EQ(2u, serialized.size());
    EXPECT_STREQ("m_Health", ScriptingFieldGetName(serialized[0]));
    EXPECT_STREQ("m_Speed", ScriptingFieldGetName(serialized[1]));
    EXPECT_EQ(vo::kTypeI4, ScriptingTypeGetKind(ScriptingFieldGetType(serialized[0])));
    EXPECT_EQ(vo::kTypeR4, ScriptingTypeGetKind(ScriptingFieldGetType(serialized[1])));

    // Instantiated with its constructor, held by a strong handle.
    ScriptingGCHandle instanceHandle;
    // From here on the handle is what keeps the script alive; raw pointers are taken from it when
    // needed.
    instanceHandle.AcquireStrong(ScriptingObjectNewAndConstruct(klass));
    ScriptingObjectPtr instance = instanceHandle.Resolve();
    ASSERT_NE(nullptr, instance);
    // Resolves the handle on every call, so no address into the object is kept from one use to the
    // next.
    auto fieldValue = [&](ScriptingFieldPtr f) {
        return reinterpret_cast<char*>(instanceHandle.Resolve()) + ScriptingFieldGetOffset(f);
    };
    EXPECT_EQ(100, *reinterpret_cast<int32_t*>(fieldValue(serialized[0])));
    EXPECT_EQ(1.5f, *reinterpret_cast<float*>(fieldValue(serialized[1])));

    // The messages, found by name once, then called through their invokers.
    ScriptingMethodPtr awake = ScriptingClassFindMethodWithFlags(
        klass, "Awake", 0, kScriptingMethodInstanceOnly | kScriptingMethodNoParameters);
    ScriptingMethodPtr update = ScriptingClassFindMethodWithFlags(
        klass, "Update", 0, kScriptingMethodInstanceOnly | kScriptingMethodNoParameters);
    ASSERT_NE(nullptr, awake);
    ASSERT_NE(nullptr, update);
    // Neither PlayerShip nor its bases declare Start, so a message that a script lacks must come
    // back as null.
    EXPECT_EQ(nullptr, ScriptingClassFindMethodWithFlags(klass, "Start", 0, 0));

    // Created before the frames run, but checked only after the explicit collections; under stress
    // the object may be gone much earlier.
    uint32_t weak = WeakHandleOnGarbage(klass);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingMethodCall::ScriptingMethodCallOnObject(instance, awake).Invoke(&exception);
    ASSERT_EQ(nullptr, exception);
    for (int frame = 0; frame < 3; ++frame)
    {
        ScriptingMethodCall call = ScriptingMethodCall::ScriptingMethodCallOnObject(instanceHandle.Resolve(), update);
        call.Invoke(&exception);
        ASSERT_EQ(nullptr, exception);
    }
    auto* ship = static_cast<PlayerShip_o*>(instanceHandle.Resolve());
    EXPECT_EQ(3, ship->m_Updates);
    EXPECT_EQ(3, ship->m_CaughtNulls);
    EXPECT_EQ(97, ship->m_Health);
    EXPECT_EQ("Player", std::string(ScriptingStringToCppString(ship->m_Name).c_str()));
    ASSERT_EQ(3, ship->m_Trail->Count());
    EXPECT_EQ(3, ship->m_Trail->At(2));

    // Collections: the weak handle on garbage is cleared, the strong one
    // keeps the script with everything it references.
    ship = nullptr;
    // Clears the last raw pointers in this frame, so the strong handle alone has to keep the
    // script through the collections.
    instance = nullptr;
    ScrubStack();
    ScriptingGCCollect();
    ScriptingGCCollect();
    EXPECT_EQ(nullptr, vo::GCHandleGetTarget(weak));
    vo::GCHandleFree(weak);
    auto* kept = static_cast<PlayerShip_o*>(instanceHandle.Resolve());
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(klass, kept->klass);
    // Reads through the references: the trail's last entry is still 3 and "Player" still has 6
    // characters, so the objects the script refers to survived along with it.
    EXPECT_EQ(3, kept->m_Trail->At(2));
    EXPECT_EQ(6, kept->m_Name->length);

    ScriptingGCHandle weakToKept;
    weakToKept.Acquire(kept, kGCHandleWeak);
    ScriptingGCCollect();
    // A weak handle must still resolve while its target is alive, in contrast to the one on
    // garbage, which was cleared.
    EXPECT_EQ(kept, weakToKept.Resolve());
    weakToKept.Release();
    instanceHandle.Release();
    EXPECT_EQ(nullptr, instanceHandle.Resolve());

    // Misuse the engine forbids reaches the script as the core module's
    // DorodException.
    try
    {
        // Must throw; the line after it is reached only when nothing was raised. The handler
        // compares the exact class, so an exception of another managed type fails the test too.
        RaiseDorodException("Invoke repeat rate has to be larger than 0.00001F)");
        ADD_FAILURE() << "nothing raised";
    }
    catch (const vo::ManagedException& e)
    {
        EXPECT_EQ(DorodException_o::vo_Class(), e.GetException()->klass);
        EXPECT_EQ("Invoke repeat rate has to be larger than 0.00001F)",
                  std::string(ScriptingStringToCppString(e.GetException()->message).c_str()));
    }
}

INSTANTIATE_TEST_SUITE_P(Collector, ScriptingSlice, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             // GoogleTest appends this to the test name; without it the two runs
                             // would be told apart only by the indices 0 and 1.
                             return info.param ? "StressCollectAtEveryAllocation" : "Normal";
                         });
} // namespace

#undef OBJECT_FIELDS
#undef PLAYERSHIP_FIELDS
#undef PLAYERSHIP_METHODS
