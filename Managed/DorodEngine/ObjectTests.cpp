/*
 * Tests the engine-object base class and the internal-call conventions without an engine. Plain
 * functions are registered under the binding names, and wrappers are made by hand with m_CachedPtr
 * set to a local's address or left null. The fakes report what ran, or take what to answer,
 * through file-level variables, which a test sets before relying on them. Raised turns a managed
 * exception into text that can be compared. A call site keeps the function it first resolved, so a
 * fake has to be registered before the first successful call through its wrapper.
 */
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/PlayableHandle.h"
#include "Managed/DorodEngine/Resources.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/Transform.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using events_test::Utf8;
using events_test::Raised;

using DorodEngine::Object_o;

class ManagedObject : public ::testing::Test
{
protected:
    // Runs before each test, so both calls repeat within one process and must tolerate that.
    // Nothing is torn down: registered calls, resolved slots and class statics carry over to later
    // tests.
    void SetUp() override
    {
        vo::Initialize();
        DorodEngine::RegisterCoreModuleClasses();
    }
    // Plays the engine's part in binding a wrapper. Equality only tests the address against null,
    // so any local's address makes a live wrapper and null makes a dead one; only GetInstanceID
    // reads the memory behind it.
    static Object_o* NewWrapper(void* native)
    {
        Object_o* o = static_cast<Object_o*>(vo::ObjectNew(Object_o::vo_Class()));
        o->m_CachedPtr = native;
        return o;
    }
};


// Runs fn and answers "Class: message" of the managed exception it raised,
// or "" when it raised nothing.

TEST_F(ManagedObject, LayoutAndNameMatchWhatTheEngineReads)
{
    vo::ClassInfo* k = Object_o::vo_Class();
    // Compares pointers: the compiled class and the one found by name must be the same ClassInfo,
    // not two alike.
    EXPECT_EQ(k, vo::ClassFromName(vo::ImageGet(DorodEngine::kCoreModuleAssembly), "DorodEngine", "Object"));
    // The engine writes the native pointer right after the object header.
    ASSERT_NE(nullptr, vo::ClassGetField(k, "m_CachedPtr"));
    EXPECT_EQ(16, vo::ClassGetField(k, "m_CachedPtr")->offset);
    // The 16-byte header plus one 8-byte pointer gives 24. The static instanceIDOffset takes no
    // room in an instance, so a larger size would mean a field was added.
    EXPECT_EQ(24u, k->instanceSize);
}

TEST_F(ManagedObject, EqualityTreatsAWrapperWithoutEngineObjectAsNull)
{
    // Only the two addresses matter, as they make two live wrappers with different engine objects.
    int engineA = 0;
    int engineB = 0;
    Object_o* alive = NewWrapper(&engineA);
    Object_o* other = NewWrapper(&engineB);
    Object_o* dead = NewWrapper(nullptr);
    struct Case
    {
        Object_o* x;
        Object_o* y;
        bool equal;
    };
    // Null is tried on either side of both a live and a dead wrapper. The row {dead, alive} is
    // false although dead equals null, because two non-null operands are compared by reference.
    const Case cases[] = {
        {nullptr, nullptr, true}, {alive, nullptr, false}, {nullptr, alive, false}, {dead, nullptr, true},
        {nullptr, dead, true},    {alive, alive, true},    {alive, other, false},   {dead, dead, true},
        {dead, alive, false},
    };
    for (const Case& c : cases)
    {
        // The two streamed flags show whether the failing row had the dead wrapper on the left or
        // the right.
        EXPECT_EQ(c.equal, DorodEngine::Object_o::op_Equality(c.x, c.y)) << (c.x == dead) << (c.y == dead);
        EXPECT_EQ(!c.equal, DorodEngine::Object_o::op_Inequality(c.x, c.y));
    }
    // The truth value is the opposite of equality with null, so the dead wrapper is false just
    // like a null reference.
    EXPECT_TRUE(DorodEngine::Object_o::op_Implicit(alive));
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(dead));
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(nullptr));
    // The equality ran the class constructor first.
    EXPECT_EQ(2, Object_o::vo_Class()->cctorState.load());

    // Through the metadata, as the runtime calls it: bools come back boxed.
    const vo::MethodInfo* op = vo::ClassGetMethod(Object_o::vo_Class(), "op_Equality", 2);
    ASSERT_NE(nullptr, op);
    // References go into the argument array as they are, not as pointers to variables holding
    // them.
    void* args[] = {dead, nullptr};
    vo::Vo2ZozObject* exception = nullptr;
    vo::Vo2ZozObject* boxed = vo::RuntimeInvoke(op, nullptr, args, &exception);
    ASSERT_EQ(nullptr, exception);
    // The boxed bool is read as one byte, and dead == null has to give 1.
    EXPECT_EQ(1, *static_cast<uint8_t*>(vo::Unbox(boxed)));
}

int32_t s_OffsetCalls = 0;
// Eight is where id lies in the fake engine object below, right after its 8-byte vtable pointer.
// The counter shows how often the offset was asked.
int32_t ReportOffsetEight()
{
    ++s_OffsetCalls;
    return 8;
}

TEST_F(ManagedObject, InstanceIDIsReadAtTheOffsetTheEngineReports)
{
    struct FakeEngineObject
    {
        void* vtable;
        int32_t id;
    } native{nullptr, -1234};
    // Registered without the parentheses that the call site's signature carries, since the lookup
    // uses the bare name.
    vo::RegisterInternalCall("DorodEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject",
                             reinterpret_cast<void*>(&ReportOffsetEight));
    // The count of 1 below also needs instanceIDOffset to be still -1 here. The other test that
    // calls GetInstanceID does so on an unbound wrapper, which returns before asking.
    s_OffsetCalls = 0;
    Object_o* o = NewWrapper(&native);
    EXPECT_EQ(-1234, o->GetInstanceID());
    // Changing the ID between two reads shows that only the offset is remembered, while the ID is
    // read afresh from the engine object.
    native.id = 77;
    EXPECT_EQ(77, o->GetInstanceID());
    // The offset is asked once.
    EXPECT_EQ(1, s_OffsetCalls);
    EXPECT_EQ(0, NewWrapper(nullptr)->GetInstanceID());
    // Called through the thunk, a null receiver gives the managed exception; a direct call would
    // read m_CachedPtr through a null pointer.
    EXPECT_EQ("System.NullReferenceException: Object reference not set to an instance of an object.",
              Raised([] { vo::MemberThunk<&DorodEngine::Object_o::GetInstanceID>::Call(nullptr); }));
}

// A managed class with internal-call wrappers written by the conventions.
struct Probe_v
{
    float x, y, z;
};
int32_t s_Calls = 0;
// Counts its calls while Native_Thrice does not, so s_Calls tells which of the two functions a
// wrapper reached.
int32_t Native_Twice(int32_t value)
{
    ++s_Calls;
    return value * 2;
}
int32_t Native_Thrice(int32_t value)
{
    return value * 3;
}
// Leaves the output untouched, so the caller sees whatever the result local held before the call.
void Native_WritesNothing(void* self, Probe_v* out)
{
    (void)self;
    (void)out;
}
// Writes only the middle field, so the test can tell written fields from those that kept their
// starting value.
void Native_WritesY(void* self, Probe_v* out)
{
    (void)self;
    out->y = 5.0f;
}
// Works on integers as a native binding does: 0 gives 1, and any other value gives 0.
int32_t Native_Negate(int32_t flag)
{
    return flag == 0 ? 1 : 0;
}

typedef int32_t (*IntFn)(int32_t);
int32_t Wrapper_Twice(int32_t value)
{
    return VO_INTERNAL_CALL(IntFn, "Tests.Probe::Twice(System.Int32)")(value);
}
// Differs from Wrapper_Twice only in the parameter list of its signature, so the bare name is the
// same but the call site, and with it the slot, is separate.
int32_t Wrapper_TwiceOverload(int32_t value)
{
    return VO_INTERNAL_CALL(IntFn, "Tests.Probe::Twice(System.Int64)")(value);
}
// Its name stays unregistered until the middle of the missing-binding test, which needs the first
// calls to fail.
int32_t Wrapper_Missing(int32_t value)
{
    return VO_INTERNAL_CALL(IntFn, "Tests.Probe::NotThere(System.Int32)")(value);
}
typedef void (*GetFn)(void*, Probe_v*);
Probe_v Wrapper_GetNothing(void* self)
{
    // The native function returns nothing and fills a struct through its last parameter; the
    // helper supplies that struct and hands it back by value.
    return DorodEngine::InternalCallWithResult<Probe_v>(VO_INTERNAL_CALL(GetFn, "Tests.Probe::INTERNAL_get_nothing(Tests.Probe&)"), self);
}
Probe_v Wrapper_GetY(void* self)
{
    return DorodEngine::InternalCallWithResult<Probe_v>(VO_INTERNAL_CALL(GetFn, "Tests.Probe::INTERNAL_get_y(Tests.Probe&)"), self);
}
bool Wrapper_Negate(bool flag)
{
    // The flag goes out as a 32-bit integer and the answer comes back as one, converted at both
    // ends.
    return DorodEngine::FromInternalBool(
        VO_INTERNAL_CALL(IntFn, "Tests.Probe::Negate(System.Boolean)")(DorodEngine::ToInternalBool(flag)));
}

TEST_F(ManagedObject, WrappersResolveByBareNameOnceAndShareItAcrossOverloads)
{
    vo::RegisterInternalCall("Tests.Probe::Twice", reinterpret_cast<void*>(&Native_Twice));
    s_Calls = 0;
    // 7 * 2 = 14, and this first call fills the wrapper's slot with Native_Twice.
    EXPECT_EQ(14, Wrapper_Twice(7));
    // A later registration under the name is not looked up again: the slot
    // keeps the function it resolved.
    vo::RegisterInternalCall("Tests.Probe::Twice", reinterpret_cast<void*>(&Native_Thrice));
    // Still 4 * 2 = 8; a fresh lookup would have reached Native_Thrice and given 12.
    EXPECT_EQ(8, Wrapper_Twice(4));
    // Both calls were counted, so both went to Native_Twice.
    EXPECT_EQ(2, s_Calls);
    // The other overload resolves on its own first call, by the bare name.
    EXPECT_EQ(9, Wrapper_TwiceOverload(3));
}

TEST_F(ManagedObject, AMissingNativeRaisesItsSignatureOnEveryCallAndCachesNothing)
{
    // The message holds the whole signature, parameter list included, although the lookup used
    // only the bare name.
    const std::string expected = "System.MissingMethodException: Tests.Probe::NotThere(System.Int32)";
    EXPECT_EQ(expected, Raised([] { Wrapper_Missing(1); }));
    // The second call must fail in the same way, which shows that the failed lookup left nothing
    // unusable in the slot.
    EXPECT_EQ(expected, Raised([] { Wrapper_Missing(1); }));
    // Registered later, the same wrapper now finds it.
    vo::RegisterInternalCall("Tests.Probe::NotThere", reinterpret_cast<void*>(&Native_Thrice));
    // 2 * 3 = 6: the slot was still empty, so this call looked the name up again and found the new
    // function.
    EXPECT_EQ(6, Wrapper_Missing(2));
}

TEST_F(ManagedObject, ResultLocalsStartZeroAndBooleansCrossAsIntegers)
{
    vo::RegisterInternalCall("Tests.Probe::INTERNAL_get_nothing", reinterpret_cast<void*>(&Native_WritesNothing));
    vo::RegisterInternalCall("Tests.Probe::INTERNAL_get_y", reinterpret_cast<void*>(&Native_WritesY));
    vo::RegisterInternalCall("Tests.Probe::Negate", reinterpret_cast<void*>(&Native_Negate));
    // A null self is fine here because the fake natives ignore it.
    Probe_v nothing = Wrapper_GetNothing(nullptr);
    // The native wrote nothing, so these zeros come from the result local being cleared before the
    // call.
    EXPECT_EQ(0.0f, nothing.x);
    EXPECT_EQ(0.0f, nothing.y);
    EXPECT_EQ(0.0f, nothing.z);
    Probe_v y = Wrapper_GetY(nullptr);
    // Only y was written, so x still shows its zero start.
    EXPECT_EQ(0.0f, y.x);
    EXPECT_EQ(5.0f, y.y);
    // false crosses as 0, the native answers 1, and that comes back as true; the next line takes
    // the opposite path through 1 and 0.
    EXPECT_TRUE(Wrapper_Negate(false));
    EXPECT_FALSE(Wrapper_Negate(true));
    // Any non-zero integer is true.
    EXPECT_TRUE(DorodEngine::FromInternalBool(2));
    // Outgoing booleans are exactly 1 for true, while incoming ones accept any non-zero value.
    EXPECT_EQ(1, DorodEngine::ToInternalBool(true));
}

// Takes the place of the object being finalised: one flag makes the release fail, and two counters
// show which steps ran.
struct Peer
{
    bool raiseOnRelease;
    int released;
    int baseFinalized;
};

TEST_F(ManagedObject, AFinaliserRunsTheBaseFinaliserEvenWhenTheReleaseRaises)
{
    // Counts before raising, so a failing release is still recorded as having been run.
    auto release = [](Peer* p) {
        ++p->released;
        if (p->raiseOnRelease)
            vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "release failed"));
    };
    auto baseFinalize = [](Peer* p) { ++p->baseFinalized; };
    Peer quiet{false, 0, 0};
    DorodEngine::FinalizeWithNativeRelease(&quiet, release, baseFinalize);
    EXPECT_EQ(1, quiet.released);
    EXPECT_EQ(1, quiet.baseFinalized);

    Peer failing{true, 0, 0};
    // The exception must still reach the caller; the counters below show that the base finaliser
    // ran all the same, once.
    EXPECT_EQ("System.InvalidOperationException: release failed",
              Raised([&] { DorodEngine::FinalizeWithNativeRelease(&failing, release, baseFinalize); }));
    EXPECT_EQ(1, failing.released);
    EXPECT_EQ(1, failing.baseFinalized);
}
TEST_F(ManagedObject, EqualsAndHashFollowTheEngineObjectRules)
{
    int engine = 0;
    Object_o* alive = NewWrapper(&engine);
    Object_o* dead = NewWrapper(nullptr);
    Object_o* otherDead = NewWrapper(nullptr);
    // A managed object that is not an engine object, for the rows where the argument has a foreign
    // class.
    vo::Vo2ZozObject* text = vo::StringNew("ship");
    struct Case
    {
        const char* what;
        Object_o* self;
        vo::Vo2ZozObject* other;
        bool equal;
    } cases[] = {
        {"alive, null", alive, nullptr, false},
        {"dead, null", dead, nullptr, true},
        {"alive, itself", alive, alive, true},
        {"dead, itself", dead, dead, true},
        {"dead, another dead wrapper", dead, otherDead, false},
        {"alive, a dead wrapper", alive, dead, false},
        {"alive, a string", alive, text, false},
        {"dead, a string", dead, text, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.equal, c.self->Equals(c.other));
        // Through the virtual slot, as System.Object.Equals dispatches.
        const vo::MethodInfo* equals = vo::ClassGetMethod(vo::corlib::Object(), "Equals", 1);
        // The dispatch check applies only when the runtime's base class exposes Equals with a
        // virtual slot; otherwise the direct call above is the whole check.
        if (equals != nullptr && equals->slot >= 0)
        {
            const vo::MethodInfo* resolved = vo::GetVirtualMethod(c.self, equals);
            // The slot must lead to the override in Object_o, or callers holding a plain
            // System.Object would get another equality.
            ASSERT_EQ(Object_o::vo_Class(), resolved->klass);
        }
    }
    // Two different destroyed wrappers are not equal to each other, though
    // both equal null.
    EXPECT_FALSE(DorodEngine::Object_o::op_Equality(dead, otherDead));
    EXPECT_TRUE(DorodEngine::Object_o::op_Equality(otherDead, nullptr));

    // A never-bound script component is a dead wrapper: equal to null, false
    // as a truth value, instance ID 0.
    auto* unbound = static_cast<Object_o*>(vo::ObjectNewChecked(DorodEngine::MonoBehaviour_o::vo_Class()));
    // Nothing has set m_CachedPtr, so it is still null, the same state as after destruction.
    EXPECT_TRUE(DorodEngine::Object_o::op_Equality(unbound, nullptr));
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(unbound));
    EXPECT_EQ(0, unbound->GetInstanceID());

    // The hash is the wrapper's identity and survives the engine object.
    int32_t hash = alive->GetHashCode();
    // A collection runs between the two readings, and then the pointer is cleared as on
    // destruction; neither may change the hash.
    vo::Collect();
    alive->m_CachedPtr = nullptr;
    EXPECT_EQ(hash, alive->GetHashCode());
}

// Recording stand-ins of the engine's clone and search bindings.
std::string s_Clone;
vo::Vo2ZozObject* s_Found = nullptr;
// Raises on null as the engine's binding does, which the parentless Instantiate relies on. Like
// the other clone fakes it returns the original itself, so a test can compare pointers, and notes
// in s_Clone which binding ran.
vo::Vo2ZozObject* FakeCloneSingle(vo::Vo2ZozObject* original)
{
    if (original == nullptr)
        vo::RaiseNullReferenceException();
    s_Clone = "single";
    return original;
}
// Ignores the parent and records only the flag, enough to tell the world and local placements
// apart.
vo::Vo2ZozObject* FakeCloneWithParent(vo::Vo2ZozObject* original, vo::Vo2ZozObject*, int32_t worldPositionStays)
{
    s_Clone = worldPositionStays != 0 ? "parented, world" : "parented, local";
    return original;
}
vo::Vo2ZozObject* FakeInstantiateSingle(vo::Vo2ZozObject* original, void*, void*)
{
    s_Clone = "placed";
    return original;
}
vo::Vo2ZozArray* FakeFindObjectsOfType(vo::Vo2ZozObject*)
{
    // With s_Found null the answer is an empty array, not a null one, which is the case
    // FindObjectOfType turns into null.
    vo::Vo2ZozArray* found = vo::ArrayNew(Object_o::vo_Class(), s_Found != nullptr ? 1 : 0);
    if (s_Found != nullptr)
        reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(found))[0] = s_Found;
    return found;
}

TEST_F(ManagedObject, InstantiateChecksItsArgumentsBeforeTheEngineCopies)
{
    vo::RegisterInternalCall("DorodEngine.Object::Internal_CloneSingle", reinterpret_cast<void*>(&FakeCloneSingle));
    vo::RegisterInternalCall("DorodEngine.Object::Internal_CloneSingleWithParent",
                             reinterpret_cast<void*>(&FakeCloneWithParent));
    vo::RegisterInternalCall("DorodEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle",
                             reinterpret_cast<void*>(&FakeInstantiateSingle));
    int engine = 0;
    Object_o* original = NewWrapper(&engine);
    auto* parent = static_cast<DorodEngine::Transform_o*>(vo::ObjectNewChecked(DorodEngine::Transform_o::vo_Class()));
    // Shares the original's address without harm, because the parent is only tested for being
    // alive.
    parent->m_CachedPtr = &engine;
    // Never bound, so it is a non-null reference that still compares equal to null.
    auto* deadParent = static_cast<DorodEngine::Transform_o*>(vo::ObjectNewChecked(DorodEngine::Transform_o::vo_Class()));
    auto* asset = static_cast<Object_o*>(vo::ObjectNewChecked(DorodEngine::ScriptableObject_o::vo_Class()));
    // Made live so that the wrapper differs from a valid original only in its class, which is what
    // the placed form rejects.
    asset->m_CachedPtr = &engine;
    const std::string nullOriginal = "System.ArgumentException: The Object you want to instantiate is null.";
    const DorodEngine::Vector3_v at{};
    const DorodEngine::Quaternion_v turn{};

    // Cleared first, so that an empty string after the failing calls proves no clone binding ran.
    s_Clone.clear();
    EXPECT_EQ(nullOriginal, Raised([] { DorodEngine::Object_o::Instantiate(nullptr); }));
    EXPECT_EQ(nullOriginal, Raised([&] { DorodEngine::Object_o::Instantiate(nullptr, at, turn); }));
    EXPECT_EQ(nullOriginal, Raised([&] { DorodEngine::Object_o::Instantiate(nullptr, parent, true); }));
    EXPECT_EQ("", s_Clone) << "nothing was copied";
    EXPECT_EQ("System.ArgumentException: Cannot instantiate a ScriptableObject with a position and rotation",
              Raised([&] { DorodEngine::Object_o::Instantiate(asset, at, turn); }));
    EXPECT_EQ("", s_Clone);

    // Without a live parent the parented form is the plain clone, and a null
    // original reaches the engine's binding (its null reference).
    EXPECT_EQ(original, DorodEngine::Object_o::Instantiate(original, deadParent, true));
    // The worldPositionStays argument was true but plays no part here, since the plain clone takes
    // no such flag.
    EXPECT_EQ("single", s_Clone);
    EXPECT_EQ("System.NullReferenceException: Object reference not set to an instance of an object.",
              Raised([&] { DorodEngine::Object_o::Instantiate(nullptr, nullptr, true); }));

    EXPECT_EQ(original, DorodEngine::Object_o::Instantiate(original, parent, true));
    EXPECT_EQ("parented, world", s_Clone);
    // The generic form with a parent keeps the local placement.
    EXPECT_EQ(original, DorodEngine::Object_InstantiateOfUnder<Object_o>(original, parent));
    EXPECT_EQ("parented, local", s_Clone);
    EXPECT_EQ(original, DorodEngine::Object_InstantiateOfAt<Object_o>(original, at, turn));
    EXPECT_EQ("placed", s_Clone);
    EXPECT_EQ(nullOriginal, Raised([] { DorodEngine::Object_InstantiateOf<Object_o>(nullptr); }));
    // A copy that is not a T fails the strict cast.
    EXPECT_EQ("System.InvalidCastException: Unable to cast object of type 'DorodEngine.Object' to type "
              "'DorodEngine.Transform'.",
              Raised([&] {
                  // The clone binding does run and returns a plain Object; the failure comes
                  // afterwards, from the cast of its result.
                  DorodEngine::Object_CastTo<DorodEngine::Transform_o>(DorodEngine::Object_o::Instantiate(original));
              }));
}

TEST_F(ManagedObject, FindObjectOfTypeAnswersTheFirstOrNull)
{
    vo::RegisterInternalCall("DorodEngine.Object::FindObjectsOfType", reinterpret_cast<void*>(&FakeFindObjectsOfType));
    vo::Vo2ZozReflectionType* type = DorodEngine::TypeOf(Object_o::vo_Class());
    s_Found = nullptr;
    EXPECT_EQ(nullptr, DorodEngine::Object_o::FindObjectOfType(type));
    EXPECT_EQ(nullptr, DorodEngine::Object_FindObjectOfTypeOf<Object_o>());
    // The array form answers an empty array where the single form answers null, so callers can
    // loop without a null test.
    EXPECT_EQ(0u, vo::ArrayLength(DorodEngine::Object_FindObjectsOfTypeOf<Object_o>()));

    int engine = 0;
    Object_o* one = NewWrapper(&engine);
    s_Found = one;
    EXPECT_EQ(one, DorodEngine::Object_o::FindObjectOfType(type));
    vo::Array<Object_o*>* typed = DorodEngine::Object_FindObjectsOfTypeOf<Object_o>();
    ASSERT_EQ(1u, vo::ArrayLength(typed));
    EXPECT_EQ(one, typed->Data()[0]);
    // The typed copy has the one-dimensional array class of the element type, not merely the right
    // length and contents.
    EXPECT_EQ(vo::ArrayClassGet(Object_o::vo_Class(), 1), typed->klass);
    // An element that is not a T raises the strict cast's exception.
    EXPECT_NE("", Raised([] { DorodEngine::Object_FindObjectsOfTypeOf<DorodEngine::Transform_o>(); }));
    // The variable outlives the test, so it is reset to leave no found object behind.
    s_Found = nullptr;
}
// One answer shared by three fakes below; each test step sets it to the object whose cast or
// comparison it wants to see.
vo::Vo2ZozObject* s_Answer = nullptr;
vo::Vo2ZozObject* FakeGetPlayableTypeOf(void*)
{
    return s_Answer;
}
vo::Vo2ZozObject* FakeGetBuiltinResource(vo::Vo2ZozObject*, vo::Vo2ZozString*)
{
    return s_Answer;
}
vo::Vo2ZozObject* FakeCreateInstanceFromType(vo::Vo2ZozObject*)
{
    return s_Answer;
}

TEST_F(ManagedObject, GenericFormsCastStrictlyAndPlayableTypesCompareByIdentity)
{
    vo::RegisterInternalCall("DorodEngine.Playables.PlayableHandle::INTERNAL_CALL_GetPlayableTypeOf",
                             reinterpret_cast<void*>(&FakeGetPlayableTypeOf));
    vo::RegisterInternalCall("DorodEngine.Resources::GetBuiltinResource", reinterpret_cast<void*>(&FakeGetBuiltinResource));
    vo::RegisterInternalCall("DorodEngine.ScriptableObject::CreateInstanceFromType",
                             reinterpret_cast<void*>(&FakeCreateInstanceFromType));
    DorodEngine::PlayableHandle_v handle{};
    // The answer is a System.Type, not a component, because this binding reports the class of a
    // playable.
    s_Answer = DorodEngine::TypeOf(DorodEngine::Behaviour_o::vo_Class());
    EXPECT_TRUE(DorodEngine::PlayableHandle_IsPlayableOfTypeOf<DorodEngine::Behaviour_o>(&handle));
    EXPECT_FALSE(DorodEngine::PlayableHandle_IsPlayableOfTypeOf<DorodEngine::Component_o>(&handle))
        << "a base class of the playable's type does not count";

    int engine = 0;
    s_Answer = NewWrapper(&engine);
    vo::Vo2ZozString* path = vo::StringNew("Arial.ttf");
    // The cast hands back the same reference, so a matching class costs no copy.
    EXPECT_EQ(s_Answer, DorodEngine::Resources_GetBuiltinResourceOf<Object_o>(path));
    EXPECT_EQ("System.InvalidCastException: Unable to cast object of type 'DorodEngine.Object' to type "
              "'DorodEngine.Transform'.",
              Raised([&] { DorodEngine::Resources_GetBuiltinResourceOf<DorodEngine::Transform_o>(path); }));
    // s_Answer is still the plain Object here, which is not a ScriptableObject, so the cast inside
    // the generic form raises.
    EXPECT_NE("", Raised([] { DorodEngine::ScriptableObject_CreateInstanceOf<DorodEngine::ScriptableObject_o>(); }));
    s_Answer = nullptr;
    EXPECT_EQ(nullptr, DorodEngine::Resources_GetBuiltinResourceOf<DorodEngine::Transform_o>(path)) << "null stays null";
    // A null from the binding passes the cast and reaches the caller as null, so the caller must
    // test for it.
    EXPECT_EQ(nullptr, DorodEngine::ScriptableObject_CreateInstanceOf<DorodEngine::ScriptableObject_o>());
}
} // namespace
