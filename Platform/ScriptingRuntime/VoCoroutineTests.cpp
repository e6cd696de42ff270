// Coroutine bodies as managed enumerators, against the hand-written state
// machine they replace, driven the way the engine drives an enumerator
// (IEnumerator's MoveNext and get_Current through the object's interface
// map and the invokers), with a collection at every allocation.
#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using vo::Vo2ZozObject;

// Gives each yielded value a text form, so that sequences can be compared as plain strings: null
// is "null", a boxed 7 is "int 7", and an object of a class not tested for here is its full class
// name.
std::string CoroutineTestText(Vo2ZozObject* o)
{
    if (o == nullptr)
        return "null";
    if (o->klass == vo::corlib::String())
    {
        auto* s = static_cast<vo::Vo2ZozString*>(o);
        // The length bounds the copy, and each character is narrowed to a char, which keeps the
        // ASCII texts used here.
        return std::string(s->chars, s->chars + s->length);
    }
    if (o->klass == vo::corlib::Int32())
        return "int " + std::to_string(*static_cast<int32_t*>(vo::Unbox(o)));
    return vo::ClassGetFullName(o->klass);
}

// The sequence both forms yield: a string made before the first yield and
// only held by the enumerator (its text yielded again at the end), null, a
// boxed number, a nested enumerator, then a throw when asked to.
vo::Enumerator CoroutineTestNested()
{
    co_yield vo::StringNew("inner");
}

vo::Enumerator CoroutineTestBody(int32_t count, bool fail)
{
    // Lives in the coroutine frame across every co_yield below. The collections forced by later
    // allocations must find it there, or the last co_yield would hand out a dead string.
    vo::Vo2ZozString* kept = vo::StringNew("kept");
    for (int32_t i = 0; i < count; ++i)
    {
        co_yield nullptr;
        // Runs one MoveNext after the null was yielded, with the same i: the frame keeps the loop
        // counter between steps.
        int32_t value = i * 7;
        co_yield vo::Box(vo::corlib::Int32(), &value);
    }
    // The call only makes the nested enumerator. Its body does not run until whoever reads Current
    // steps it.
    co_yield CoroutineTestNested();
    // Reached by the MoveNext after the nested enumerator, so a failing run still yields that one
    // but never the kept string.
    if (fail)
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "step failed"));
    co_yield kept;
}

// The same by hand.
struct HandSteps_o : Vo2ZozObject
{
// The state numbers the last yield: 0 before the start, 1 after null, 2 after the number, 3 after
// the nested enumerator, 4 after the kept string, -1 once over. The fields i, count, fail and kept
// stand in for what the coroutine holds in its frame.
#define HANDSTEPS_FIELDS(FIELD, STATIC)                    \
    FIELD(int32_t, state, vo::kFieldPrivate)               \
    FIELD(int32_t, i, vo::kFieldPrivate)                   \
    FIELD(int32_t, count, vo::kFieldPrivate)               \
    FIELD(bool, fail, vo::kFieldPrivate)                   \
    FIELD(vo::Vo2ZozString*, kept, vo::kFieldPrivate)      \
    FIELD(Vo2ZozObject*, current, vo::kFieldPrivate)
    VO_FIELDS(HANDSTEPS_FIELDS)
    VO_CLASS();
};
// Each case does what follows the yield its state stands for. Cases 0 and 2 break out to the loop
// test below; the others return or raise. With count 1 and no failure the states go 0, 1 (null), 2
// (int 0), 3 (nested), 4 (kept), -1.
bool HandSteps_MoveNext(HandSteps_o* self)
{
    switch (self->state)
    {
    case 0:
        self->kept = vo::StringNew("kept");
        self->i = 0;
        break;
    case 1:
    {
        int32_t value = self->i * 7;
        self->current = vo::Box(vo::corlib::Int32(), &value);
        self->state = 2;
        return true;
    }
    case 2:
        // The counter moves on only here, after the number was taken, so states 1 and 2 of one
        // round see the same i.
        ++self->i;
        break;
    case 3:
        if (self->fail)
        {
            // Must come before the raise, which leaves the method: the next MoveNext then falls to
            // the default case and answers false, as a coroutine that threw does.
            self->state = -1;
            vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "step failed"));
        }
        self->current = self->kept;
        self->state = 4;
        return true;
    // Takes state 4, after the last value, and -1, so further calls go on answering false.
    default:
        self->state = -1;
        return false;
    }
    // With count 0 the first call fails this test at once and yields the nested enumerator.
    if (self->i < self->count)
    {
        self->current = nullptr;
        self->state = 1;
        return true;
    }
    self->current = CoroutineTestNested();
    self->state = 3;
    return true;
}
Vo2ZozObject* HandSteps_get_Current(HandSteps_o* self)
{
    return self->current;
}
void HandSteps_Reset(HandSteps_o*)
{
    vo::Raise(vo::CreateException(vo::corlib::NotSupportedException(), "Specified method is not supported."));
}
void HandSteps_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[1];
    // Filled in when the hook runs because the interface's class comes from a call. The array is
    // static, so its address stays valid after the hook returns.
    s_Interfaces[0] = vo::corlib::IEnumerator();
    vo::SetClassInterfaces(k, s_Interfaces, 1);
}
// The names match IEnumerator's members, and the methods are virtual, so Drive can reach them from
// the interface's methods.
#define HANDSTEPS_METHODS(METHOD)                                                       \
    METHOD(MoveNext, HandSteps_MoveNext, vo::kMethodPublic | vo::kMethodVirtual)       \
    METHOD(get_Current, HandSteps_get_Current, vo::kMethodPublic | vo::kMethodVirtual) \
    METHOD(Reset, HandSteps_Reset, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(HandSteps_o, vo::NoStatics, "CoroutineTests.dll", "", "HandSteps", vo::ObjectParent, vo::kClassPublic,
                HANDSTEPS_FIELDS, HANDSTEPS_METHODS, &HandSteps_Hook)

// A class whose method is a coroutine body: it returns IEnumerator.
struct CoroutineHost_o : Vo2ZozObject
{
    VO_CLASS();
};
// The bare coroutine function is registered like any other method. Its Enumerator result appears
// in metadata as IEnumerator through Enumerator::vo_Class and TypeKindOf.
#define COROUTINEHOST_METHODS(METHOD) METHOD(Run, CoroutineTestBody, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(CoroutineHost_o, vo::NoStatics, "CoroutineTests.dll", "", "CoroutineHost", vo::ObjectParent,
                vo::kClassPublic, VO_NO_FIELDS, COROUTINEHOST_METHODS, nullptr)

Vo2ZozObject* NewHandSteps(int32_t count, bool fail)
{
    // Only the two parameters are set here. MoveNext depends on the new object's state starting at
    // 0.
    auto* h = static_cast<HandSteps_o*>(vo::ObjectNewChecked(HandSteps_o::vo_Class()));
    h->count = count;
    h->fail = fail;
    return h;
}

// Finds the interface's own declaration, taking no parameters. Callers pass it to GetVirtualMethod
// to get the implementation for a given object.
const vo::MethodInfo* IEnumeratorMethod(const char* name)
{
    return vo::ClassGetMethod(vo::corlib::IEnumerator(), name, 0);
}

// Steps an enumerator as the engine's coroutine driver does, recording each
// Current (a nested enumerator is run to its end first, as the driver waits
// for it) and how the walk ended.
std::vector<std::string> Drive(Vo2ZozObject* enumerator)
{
    std::vector<std::string> seen;
    const vo::MethodInfo* moveNext = vo::GetVirtualMethod(enumerator, IEnumeratorMethod("MoveNext"));
    const vo::MethodInfo* current = vo::GetVirtualMethod(enumerator, IEnumeratorMethod("get_Current"));
    // The bound stops an enumerator that never ends from hanging the test. The longest case here
    // takes 7 steps: six values and the end.
    for (int guard = 0; guard < 100; ++guard)
    {
        Vo2ZozObject* exception = nullptr;
        Vo2ZozObject* more = vo::RuntimeInvoke(moveNext, enumerator, nullptr, &exception);
        if (exception != nullptr)
        {
            auto* e = reinterpret_cast<vo::Vo2ZozException*>(exception);
            seen.push_back(std::string("threw ") + vo::ClassGetFullName(exception->klass) + ": " +
                           CoroutineTestText(e->message));
            break;
        }
        // The bool result comes back boxed, so it is read through Unbox.
        if (!*static_cast<bool*>(vo::Unbox(more)))
        {
            seen.push_back("end");
            break;
        }
        Vo2ZozObject* value = vo::RuntimeInvoke(current, enumerator, nullptr, nullptr);
        // Collects between reading Current and using it, so a value that nothing kept alive would
        // show up below.
        vo::Collect();
        if (value != nullptr && vo::ClassIsSubclassOf(value->klass, vo::corlib::IEnumerator(), true))
        {
            std::vector<std::string> nested = Drive(value);
            // Only the first entry is recorded: the inner walk gives "inner" and "end", which
            // becomes "nested(inner)".
            seen.push_back("nested(" + nested.front() + ")");
        }
        else
            seen.push_back(CoroutineTestText(value));
    }
    // Past the end it stays over.
    Vo2ZozObject* exception = nullptr;
    // Checked after a normal end and after a throw alike, and for nested enumerators too, since
    // they are walked by this same function.
    Vo2ZozObject* again = vo::RuntimeInvoke(moveNext, enumerator, nullptr, &exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_FALSE(again != nullptr && *static_cast<bool*>(vo::Unbox(again)));
    return seen;
}

class VoCoroutine : public testing::Test
{
protected:
    void SetUp() override
    {
        vo::Initialize();
        vo::SetGCStressMode(true);
    }
    // The stress mode is not tied to the fixture object, so it is switched off again for tests
    // that run later in the process.
    void TearDown() override { vo::SetGCStressMode(false); }
};

TEST_F(VoCoroutine, ABodyYieldsWhatTheHandWrittenEnumeratorYields)
{
    struct Case
    {
        int32_t count;
        bool fail;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, false, {"nested(inner)", "kept", "end"}},
        {2, false, {"null", "int 0", "null", "int 7", "nested(inner)", "kept", "end"}},
        {1, true, {"null", "int 0", "nested(inner)", "threw System.InvalidOperationException: step failed"}},
    };
    for (const Case& c : cases)
    {
        // The counts differ between cases, so the count alone tells which case failed.
        SCOPED_TRACE(c.count);
        EXPECT_EQ(c.expected, Drive(NewHandSteps(c.count, c.fail)));
        EXPECT_EQ(c.expected, Drive(CoroutineTestBody(c.count, c.fail)));
        // The same body as a managed method, called by the bridge's path.
        const vo::MethodInfo* run = vo::ClassGetMethod(CoroutineHost_o::vo_Class(), "Run", 2);
        ASSERT_NE(nullptr, run);
        EXPECT_EQ(vo::corlib::IEnumerator(), run->returnType->klass);
        EXPECT_EQ(vo::kTypeClass, run->returnType->kind);
        int32_t count = c.count;
        bool fail = c.fail;
        // Arguments are passed as pointers to the values, hence the local copies of the const
        // case's members.
        void* args[2] = {&count, &fail};
        EXPECT_EQ(c.expected, Drive(vo::RuntimeInvoke(run, nullptr, args, nullptr)));
    }
}

TEST_F(VoCoroutine, TheEnumeratorIsAnIEnumeratorAndIDisposableThatCannotReset)
{
    vo::Enumerator e = CoroutineTestBody(1, false);
    Vo2ZozObject* object = e;
    EXPECT_TRUE(vo::ClassIsSubclassOf(object->klass, vo::corlib::IEnumerator(), true));
    EXPECT_TRUE(vo::ClassIsSubclassOf(object->klass, vo::corlib::IDisposable(), true));
    // Nothing runs before the first MoveNext.
    EXPECT_EQ(nullptr, (vo::CallInterface<Vo2ZozObject*()>(object, vo::corlib::IEnumerator(), 1)));
    // Interface calls go by slot: in IEnumerator 0 is MoveNext and 1 is get_Current; in
    // IDisposable 0 is Dispose. This step stops at the body's first co_yield, which leaves it
    // suspended for the Dispose below.
    EXPECT_TRUE((vo::CallInterface<bool()>(object, vo::corlib::IEnumerator(), 0)));

    Vo2ZozObject* exception = nullptr;
    vo::RuntimeInvoke(vo::GetVirtualMethod(object, IEnumeratorMethod("Reset")), object, nullptr, &exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_STREQ("System.NotSupportedException", vo::ClassGetFullName(exception->klass));

    // Dispose through IDisposable ends it; Current keeps the last value.
    vo::CallInterface<void()>(object, vo::corlib::IDisposable(), 0);
    EXPECT_FALSE((vo::CallInterface<bool()>(object, vo::corlib::IEnumerator(), 0)));
    EXPECT_EQ("null", CoroutineTestText(vo::CoroutineEnumerator_get_Current(e.Object())));
}

int g_CoroutineTestReleased = 0;
struct CoroutineTestGuard
{
    ~CoroutineTestGuard() { ++g_CoroutineTestReleased; }
};
vo::Enumerator CoroutineTestWithLocal()
{
    // Constructed by the first MoveNext, not by the call that makes the enumerator, so a body that
    // was never stepped adds nothing to the count.
    CoroutineTestGuard guard;
    co_yield nullptr;
    co_yield nullptr;
}
// Steps and disposes itself from inside: both find it running.
std::vector<bool> g_CoroutineTestInner;
// Takes the address of a variable because the enumerator does not exist yet when the arguments are
// passed. The caller fills the variable in before the first step.
vo::Enumerator CoroutineTestReentrant(Vo2ZozObject** self)
{
    co_yield nullptr;
    auto* e = static_cast<vo::CoroutineEnumerator_o*>(*self);
    g_CoroutineTestInner.push_back(vo::CoroutineEnumerator_MoveNext(e));
    // The enumerator's frame is null while the body runs, so this finds nothing to destroy.
    // Otherwise it would free the frame it is running in.
    vo::CoroutineEnumerator_Dispose(e);
    co_yield nullptr;
}

TEST_F(VoCoroutine, LocalsAreReleasedAtTheEndOrOnDisposeAndARunningBodyLooksFinished)
{
    g_CoroutineTestReleased = 0;
    vo::Enumerator ran = CoroutineTestWithLocal();
    // Three calls: two stop at the co_yields, and the third runs off the end, which destroys the
    // guard and answers false.
    while (vo::CoroutineEnumerator_MoveNext(ran.Object()))
    {
    }
    EXPECT_EQ(1, g_CoroutineTestReleased);
    vo::Enumerator disposed = CoroutineTestWithLocal();
    EXPECT_TRUE(vo::CoroutineEnumerator_MoveNext(disposed.Object()));
    vo::CoroutineEnumerator_Dispose(disposed.Object());
    EXPECT_EQ(2, g_CoroutineTestReleased);
    // The first Dispose cleared the frame pointer, so a second one must not run the destructors
    // again.
    vo::CoroutineEnumerator_Dispose(disposed.Object());
    EXPECT_EQ(2, g_CoroutineTestReleased);

    static Vo2ZozObject* s_Self;
    vo::Enumerator reentrant = CoroutineTestReentrant(&s_Self);
    s_Self = reentrant;
    g_CoroutineTestInner.clear();
    EXPECT_TRUE(vo::CoroutineEnumerator_MoveNext(reentrant.Object()));
    // The second step makes both inner calls and still reaches its co_yield, which hands the frame
    // back, so this MoveNext answers true.
    EXPECT_TRUE(vo::CoroutineEnumerator_MoveNext(reentrant.Object()));
    EXPECT_EQ(std::vector<bool>{false}, g_CoroutineTestInner);
    EXPECT_FALSE(vo::CoroutineEnumerator_MoveNext(reentrant.Object()));
    s_Self = nullptr;
}
// Within one step, runs a body to its end by a throw (caught here) and one
// to its normal end, then ends by a throw of its own.
vo::Enumerator CoroutineTestFailing()
{
    CoroutineTestGuard guard;
    co_yield nullptr;
    // Raised in the second step: the unwinding destroys the guard before the exception is stored
    // in the promise and leaves MoveNext.
    vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "inner failed"));
}
std::vector<std::string> g_CoroutineTestSteps;
// The frame of an ended body passes through one variable per thread. Each inner MoveNext must take
// its own frame out before this body goes on, or this body's own end would be mixed up with
// theirs.
vo::Enumerator CoroutineTestOuter()
{
    vo::Enumerator failing = CoroutineTestFailing();
    vo::Enumerator ending = CoroutineTestWithLocal();
    co_yield nullptr;
    // The first inner step yields and the second throws, so the loop is left by the exception,
    // which Raised turns into text.
    g_CoroutineTestSteps.push_back(votesting::Raised([&] {
        while (vo::CoroutineEnumerator_MoveNext(failing.Object()))
        {
        }
    }));
    while (vo::CoroutineEnumerator_MoveNext(ending.Object()))
    {
    }
    g_CoroutineTestSteps.push_back("inner ended");
    vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "outer failed"));
}

TEST_F(VoCoroutine, BodiesThatEndInsideAnotherBodysStepEndOnlyTheirOwnMoveNext)
{
    g_CoroutineTestReleased = 0;
    g_CoroutineTestSteps.clear();
    vo::Enumerator outer = CoroutineTestOuter();
    EXPECT_TRUE(vo::CoroutineEnumerator_MoveNext(outer.Object()));
    EXPECT_EQ("System.InvalidOperationException: outer failed",
              votesting::Raised([&] { vo::CoroutineEnumerator_MoveNext(outer.Object()); }));
    EXPECT_EQ((std::vector<std::string>{"System.InvalidOperationException: inner failed", "inner ended"}),
              g_CoroutineTestSteps);
    EXPECT_EQ(2, g_CoroutineTestReleased) << "both inner bodies' locals are gone";
    EXPECT_FALSE(vo::CoroutineEnumerator_MoveNext(outer.Object()));
}

vo::Enumerator CoroutineTestHolding(vo::ClassInfo* klass)
{
    Vo2ZozObject* held = vo::ObjectNewChecked(klass);
    co_yield nullptr;
    co_yield held;
}

TEST_F(VoCoroutine, TheLivenessWalkSeesWhatASuspendedBodyHolds)
{
    // The object is held by a local of the suspended body only.
    vo::Enumerator e = CoroutineTestHolding(CoroutineHost_o::vo_Class());
    // The body has to be stepped once, as the held object is only made then. Current is null at
    // this point, so it does not lead the walk to the object.
    ASSERT_TRUE(vo::CoroutineEnumerator_MoveNext(e.Object()));
    // The strong handle makes the enumerator a root, from which the walk has to go through the
    // coroutine frame to find the object.
    uint32_t root = vo::GCHandleNew(e, vo::kGCHandleKindStrong);
    std::vector<Vo2ZozObject*> found;
    vo::LivenessState* walk = vo::LivenessBegin(
        CoroutineHost_o::vo_Class(), 100,
        [](Vo2ZozObject** objects, int count, void* out) {
            auto* list = static_cast<std::vector<Vo2ZozObject*>*>(out);
            // Appends, so results delivered in several batches would all be kept.
            list->insert(list->end(), objects, objects + count);
        },
        &found, nullptr, nullptr);
    vo::LivenessFromRoot(walk);
    vo::LivenessEnd(walk);
    // The walk is filtered by the held object's class, so the enumerator itself is not counted.
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(CoroutineHost_o::vo_Class(), found[0]->klass);
    // It is the object the body goes on with.
    ASSERT_TRUE(vo::CoroutineEnumerator_MoveNext(e.Object()));
    EXPECT_EQ(found[0], vo::CoroutineEnumerator_get_Current(e.Object()));
    vo::GCHandleFree(root);
}
} // namespace
