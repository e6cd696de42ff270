#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/Object.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using DorodEngine::Object_o;

class ManagedObject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vo::Initialize();
        DorodEngine::RegisterCoreModuleClasses();
    }
    static Object_o* NewWrapper(void* native)
    {
        Object_o* o = static_cast<Object_o*>(vo::ObjectNew(Object_o::vo_Class()));
        o->m_CachedPtr = native;
        return o;
    }
};

std::string Utf8(vo::Vo2ZozString* s)
{
    if (s == nullptr)
        return "<null>";
    std::string out(static_cast<size_t>(s->length) * 4, '\0');
    out.resize(vo::UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), out.data()));
    return out;
}

// Runs fn and answers "Class: message" of the managed exception it raised,
// or "" when it raised nothing.
template <class Fn> std::string Raised(Fn fn)
{
    try
    {
        fn();
    }
    catch (const vo::ManagedException& e)
    {
        vo::Vo2ZozException* ex = e.GetException();
        return std::string(vo::ClassGetFullName(ex->klass)) + ": " + Utf8(ex->message);
    }
    return "";
}

TEST_F(ManagedObject, LayoutAndNameMatchWhatTheEngineReads)
{
    vo::ClassInfo* k = Object_o::vo_Class();
    EXPECT_EQ(k, vo::ClassFromName(vo::ImageGet(DorodEngine::kCoreModuleAssembly), "DorodEngine", "Object"));
    // The engine writes the native pointer right after the object header.
    ASSERT_NE(nullptr, vo::ClassGetField(k, "m_CachedPtr"));
    EXPECT_EQ(16, vo::ClassGetField(k, "m_CachedPtr")->offset);
    EXPECT_EQ(24u, k->instanceSize);
}

TEST_F(ManagedObject, EqualityTreatsAWrapperWithoutEngineObjectAsNull)
{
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
    const Case cases[] = {
        {nullptr, nullptr, true}, {alive, nullptr, false}, {nullptr, alive, false}, {dead, nullptr, true},
        {nullptr, dead, true},    {alive, alive, true},    {alive, other, false},   {dead, dead, true},
        {dead, alive, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.equal, DorodEngine::Object_op_Equality(c.x, c.y)) << (c.x == dead) << (c.y == dead);
        EXPECT_EQ(!c.equal, DorodEngine::Object_op_Inequality(c.x, c.y));
    }
    EXPECT_TRUE(DorodEngine::Object_op_Implicit(alive));
    EXPECT_FALSE(DorodEngine::Object_op_Implicit(dead));
    EXPECT_FALSE(DorodEngine::Object_op_Implicit(nullptr));
    // The equality ran the class constructor first.
    EXPECT_EQ(2, Object_o::vo_Class()->cctorState.load());

    // Through the metadata, as the runtime calls it: bools come back boxed.
    const vo::MethodInfo* op = vo::ClassGetMethod(Object_o::vo_Class(), "op_Equality", 2);
    ASSERT_NE(nullptr, op);
    void* args[] = {dead, nullptr};
    vo::Vo2ZozObject* exception = nullptr;
    vo::Vo2ZozObject* boxed = vo::RuntimeInvoke(op, nullptr, args, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(1, *static_cast<uint8_t*>(vo::Unbox(boxed)));
}

int32_t s_OffsetCalls = 0;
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
    vo::RegisterInternalCall("DorodEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject",
                             reinterpret_cast<void*>(&ReportOffsetEight));
    s_OffsetCalls = 0;
    Object_o* o = NewWrapper(&native);
    EXPECT_EQ(-1234, DorodEngine::Object_GetInstanceID(o));
    native.id = 77;
    EXPECT_EQ(77, DorodEngine::Object_GetInstanceID(o));
    // The offset is asked once.
    EXPECT_EQ(1, s_OffsetCalls);
    EXPECT_EQ(0, DorodEngine::Object_GetInstanceID(NewWrapper(nullptr)));
    EXPECT_EQ("System.NullReferenceException: Object reference not set to an instance of an object.",
              Raised([] { DorodEngine::Object_GetInstanceID(nullptr); }));
}

// A managed class with internal-call wrappers written by the conventions.
struct Probe_v
{
    float x, y, z;
};
int32_t s_Calls = 0;
int32_t Native_Twice(int32_t value)
{
    ++s_Calls;
    return value * 2;
}
int32_t Native_Thrice(int32_t value)
{
    return value * 3;
}
void Native_WritesNothing(void* self, Probe_v* out)
{
    (void)self;
    (void)out;
}
void Native_WritesY(void* self, Probe_v* out)
{
    (void)self;
    out->y = 5.0f;
}
int32_t Native_Negate(int32_t flag)
{
    return flag == 0 ? 1 : 0;
}

typedef int32_t (*IntFn)(int32_t);
int32_t Wrapper_Twice(int32_t value)
{
    return VO_INTERNAL_CALL(IntFn, "Tests.Probe::Twice(System.Int32)")(value);
}
int32_t Wrapper_TwiceOverload(int32_t value)
{
    return VO_INTERNAL_CALL(IntFn, "Tests.Probe::Twice(System.Int64)")(value);
}
int32_t Wrapper_Missing(int32_t value)
{
    return VO_INTERNAL_CALL(IntFn, "Tests.Probe::NotThere(System.Int32)")(value);
}
typedef void (*GetFn)(void*, Probe_v*);
Probe_v Wrapper_GetNothing(void* self)
{
    return DorodEngine::InternalCallWithResult<Probe_v>(VO_INTERNAL_CALL(GetFn, "Tests.Probe::INTERNAL_get_nothing(Tests.Probe&)"), self);
}
Probe_v Wrapper_GetY(void* self)
{
    return DorodEngine::InternalCallWithResult<Probe_v>(VO_INTERNAL_CALL(GetFn, "Tests.Probe::INTERNAL_get_y(Tests.Probe&)"), self);
}
bool Wrapper_Negate(bool flag)
{
    return DorodEngine::FromInternalBool(
        VO_INTERNAL_CALL(IntFn, "Tests.Probe::Negate(System.Boolean)")(DorodEngine::ToInternalBool(flag)));
}

TEST_F(ManagedObject, WrappersResolveByBareNameOnceAndShareItAcrossOverloads)
{
    vo::RegisterInternalCall("Tests.Probe::Twice", reinterpret_cast<void*>(&Native_Twice));
    s_Calls = 0;
    EXPECT_EQ(14, Wrapper_Twice(7));
    // A later registration under the name is not looked up again: the slot
    // keeps the function it resolved.
    vo::RegisterInternalCall("Tests.Probe::Twice", reinterpret_cast<void*>(&Native_Thrice));
    EXPECT_EQ(8, Wrapper_Twice(4));
    EXPECT_EQ(2, s_Calls);
    // The other overload resolves on its own first call, by the bare name.
    EXPECT_EQ(9, Wrapper_TwiceOverload(3));
}

TEST_F(ManagedObject, AMissingNativeRaisesItsSignatureOnEveryCallAndCachesNothing)
{
    const std::string expected = "System.MissingMethodException: Tests.Probe::NotThere(System.Int32)";
    EXPECT_EQ(expected, Raised([] { Wrapper_Missing(1); }));
    EXPECT_EQ(expected, Raised([] { Wrapper_Missing(1); }));
    // Registered later, the same wrapper now finds it.
    vo::RegisterInternalCall("Tests.Probe::NotThere", reinterpret_cast<void*>(&Native_Thrice));
    EXPECT_EQ(6, Wrapper_Missing(2));
}

TEST_F(ManagedObject, ResultLocalsStartZeroAndBooleansCrossAsIntegers)
{
    vo::RegisterInternalCall("Tests.Probe::INTERNAL_get_nothing", reinterpret_cast<void*>(&Native_WritesNothing));
    vo::RegisterInternalCall("Tests.Probe::INTERNAL_get_y", reinterpret_cast<void*>(&Native_WritesY));
    vo::RegisterInternalCall("Tests.Probe::Negate", reinterpret_cast<void*>(&Native_Negate));
    Probe_v nothing = Wrapper_GetNothing(nullptr);
    EXPECT_EQ(0.0f, nothing.x);
    EXPECT_EQ(0.0f, nothing.y);
    EXPECT_EQ(0.0f, nothing.z);
    Probe_v y = Wrapper_GetY(nullptr);
    EXPECT_EQ(0.0f, y.x);
    EXPECT_EQ(5.0f, y.y);
    EXPECT_TRUE(Wrapper_Negate(false));
    EXPECT_FALSE(Wrapper_Negate(true));
    // Any non-zero integer is true.
    EXPECT_TRUE(DorodEngine::FromInternalBool(2));
    EXPECT_EQ(1, DorodEngine::ToInternalBool(true));
}

struct Peer
{
    bool raiseOnRelease;
    int released;
    int baseFinalized;
};

TEST_F(ManagedObject, AFinaliserRunsTheBaseFinaliserEvenWhenTheReleaseRaises)
{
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
    EXPECT_EQ("System.InvalidOperationException: release failed",
              Raised([&] { DorodEngine::FinalizeWithNativeRelease(&failing, release, baseFinalize); }));
    EXPECT_EQ(1, failing.released);
    EXPECT_EQ(1, failing.baseFinalized);
}
} // namespace
