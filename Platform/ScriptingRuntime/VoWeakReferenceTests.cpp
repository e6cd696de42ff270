// Weak references, suppressed finalisers and marshaled sizes.
#include "Platform/ScriptingRuntime/VoWeakReference.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <gtest/gtest.h>

namespace
{
// Counts finaliser runs across the whole program, so a test has to drain earlier garbage and reset
// it before reading it.
int s_WeakTestFinalized = 0;
void WeakTestFinalize(vo::Vo2ZozObject*)
{
    ++s_WeakTestFinalized;
}
struct WeakTestFinalizable_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
#define WEAKTESTFINALIZABLE_METHODS(METHOD) METHOD(Finalize, WeakTestFinalize, vo::kMethodFamily | vo::kMethodVirtual)
VO_DEFINE_CLASS(WeakTestFinalizable_o, vo::NoStatics, "WeakTests.dll", "", "WeakTestFinalizable", vo::ObjectParent,
                vo::kClassPublic, VO_NO_FIELDS, WEAKTESTFINALIZABLE_METHODS, nullptr)
#undef WEAKTESTFINALIZABLE_METHODS

// A struct of a bool and a float, and one holding a reference.
struct WeakTestFlagged_v
{
    // Marshals as 4 bytes for the bool and 4 for the float, 8 in all, though the bool itself is a
    // single byte here.
    bool flag;
    float value;
    VO_CLASS();
};
#define WEAKTESTFLAGGED_FIELDS(FIELD, STATIC) FIELD(bool, flag, vo::kFieldPublic) FIELD(float, value, vo::kFieldPublic)
VO_DEFINE_CLASS(WeakTestFlagged_v, vo::NoStatics, "WeakTests.dll", "", "WeakTestFlagged", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, WEAKTESTFLAGGED_FIELDS, VO_NO_METHODS, nullptr)
#undef WEAKTESTFLAGGED_FIELDS
struct WeakTestHolder_v
{
    vo::Vo2ZozString* text;
    VO_CLASS();
};
#define WEAKTESTHOLDER_FIELDS(FIELD, STATIC) FIELD(vo::Vo2ZozString*, text, vo::kFieldPublic)
VO_DEFINE_CLASS(WeakTestHolder_v, vo::NoStatics, "WeakTests.dll", "", "WeakTestHolder", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, WEAKTESTHOLDER_FIELDS, VO_NO_METHODS, nullptr)
#undef WEAKTESTHOLDER_FIELDS

__attribute__((noinline)) void WeakTestScrubStack();

class VoWeakReferenceTest : public testing::Test
{
protected:
    void SetUp() override { vo::Initialize(); }
    // Finalisable garbage of these tests is finalised here, not in the
    // next suite's collections.
    void TearDown() override
    {
        // The second round gives objects that survived the first, for instance through a stale
        // stack slot, another chance to be finalised.
        for (int i = 0; i < 2; ++i)
        {
            WeakTestScrubStack();
            vo::Collect();
            vo::RunPendingFinalizers();
        }
    }
};

// Kept out of line so that the only ordinary pointer to the target lives in a frame that is gone
// on return. The strong handle keeps the weak reference itself reachable, so the test can still
// ask it about its target.
__attribute__((noinline)) vo::WeakReference_o* WeakTestReferenceToGarbage(uint32_t* strongReference)
{
    vo::Vo2ZozObject* target = vo::ObjectNew(WeakTestFinalizable_o::vo_Class());
    vo::WeakReference_o* reference = vo::WeakReferenceNew(target);
    *strongReference = vo::GCHandleNew(reference, vo::kGCHandleKindStrong);
    return reference;
}
__attribute__((noinline)) void WeakTestMakeGarbage(bool suppress, int count)
{
    for (int i = 0; i < count; ++i)
    {
        vo::Vo2ZozObject* o = vo::ObjectNew(WeakTestFinalizable_o::vo_Class());
        if (suppress)
            vo::GCSuppressFinalize(o);
    }
}
// Overwrites 16 KB of stack where earlier calls may have left object pointers, which a
// conservative scan would take for live references. The buffer is volatile so that the compiler
// keeps the stores.
__attribute__((noinline)) void WeakTestScrubStack()
{
    volatile char buffer[16384];
    for (size_t i = 0; i < sizeof(buffer); ++i)
        buffer[i] = 0;
}

TEST_F(VoWeakReferenceTest, TargetsLiveWhileReachableAndHandlesGoWithTheReference)
{
    vo::Vo2ZozObject* kept = vo::ObjectNew(WeakTestFinalizable_o::vo_Class());
    vo::WeakReference_o* toKept = vo::WeakReferenceNew(kept);
    EXPECT_STREQ(vo::ClassGetFullName(toKept->klass), "System.WeakReference");
    EXPECT_EQ(vo::WeakReference_get_Target(toKept), kept);
    EXPECT_TRUE(vo::WeakReference_get_IsAlive(toKept));
    EXPECT_FALSE(vo::WeakReference_get_IsAlive(vo::WeakReferenceNew(nullptr)));

    // The baseline is read before the eight references are made, so that their handles show up as
    // growth until the finalisers free them.
    const size_t weakBefore = vo::GCHandleCount(vo::kGCHandleKindWeak);
    uint32_t strong[8];
    for (uint32_t& s : strong)
        WeakTestReferenceToGarbage(&s);
    WeakTestScrubStack();
    vo::Collect();
    vo::RunPendingFinalizers();
    int dead = 0;
    for (uint32_t s : strong)
    {
        auto* reference = static_cast<vo::WeakReference_o*>(vo::GCHandleGetTarget(s));
        dead += vo::WeakReference_get_IsAlive(reference) ? 0 : 1;
        EXPECT_EQ(vo::WeakReference_get_IsAlive(reference), vo::WeakReference_get_Target(reference) != nullptr);
        // Dropping the strong handle turns the weak reference into garbage for the second
        // collection below.
        vo::GCHandleFree(s);
    }
    // Conservative stack scanning may keep a stray target.
    EXPECT_GE(dead, 6);
    // The references themselves go now: their finalisers free their handles.
    WeakTestScrubStack();
    vo::Collect();
    vo::RunPendingFinalizers();
    // The slack of two matches the allowance above, where two of the eight targets may survive.
    EXPECT_LE(vo::GCHandleCount(vo::kGCHandleKindWeak), weakBefore + 2);
    // Using kept after the last collection also gives the compiler a reason to hold the pointer
    // until here, which keeps the target reachable.
    EXPECT_EQ(vo::WeakReference_get_Target(toKept), kept);
}

TEST_F(VoWeakReferenceTest, SuppressedFinalisersDoNotRun)
{
    // Finalises leftovers of earlier tests before the counter is reset, so that the zero expected
    // below concerns only the suppressed objects.
    WeakTestScrubStack();
    vo::Collect();
    vo::RunPendingFinalizers();
    s_WeakTestFinalized = 0;
    WeakTestMakeGarbage(true, 16);
    WeakTestScrubStack();
    vo::Collect();
    vo::RunPendingFinalizers();
    EXPECT_EQ(s_WeakTestFinalized, 0);
    // The same steps without suppression act as a control: they show that this garbage is
    // collected and finalised, so the zero above comes from the suppression. Two of the sixteen
    // may stay behind because of stray stack pointers.
    WeakTestMakeGarbage(false, 16);
    WeakTestScrubStack();
    vo::Collect();
    vo::RunPendingFinalizers();
    EXPECT_GE(s_WeakTestFinalized, 14);

    // A locked object keeps its lock record's clean-up.
    vo::Vo2ZozObject* locked = vo::ObjectNew(WeakTestFinalizable_o::vo_Class());
    vo::MonitorEnter(locked);
    vo::MonitorExit(locked);
    vo::GCSuppressFinalize(locked);
    try
    {
        // Expected to throw; the line after it runs only if null was let through.
        vo::GCSuppressFinalize(nullptr);
        ADD_FAILURE() << "null was accepted";
    }
    catch (const vo::ManagedException& e)
    {
        EXPECT_STREQ(vo::ClassGetFullName(e.GetException()->klass), "System.ArgumentNullException");
    }
}

TEST_F(VoWeakReferenceTest, MarshaledSizesOfElementTypes)
{
    // Each row pairs a type with its expected size. The 8 for IntPtr holds on a 64-bit platform,
    // as the size follows the pointer width, and -1 marks types that are references or contain
    // one.
    struct Case
    {
        vo::ClassInfo* klass;
        int32_t size;
    } const cases[] = {
        {vo::corlib::Boolean(), 4},
        {vo::corlib::Byte(), 1},
        {vo::corlib::Char(), 1},
        {vo::corlib::Int16(), 2},
        {vo::corlib::Int32(), 4},
        {vo::corlib::Single(), 4},
        {vo::corlib::Double(), 8},
        {vo::corlib::Int64(), 8},
        {vo::corlib::IntPtr(), 8},
        {WeakTestFlagged_v::vo_Class(), 8},
        {WeakTestHolder_v::vo_Class(), -1},
        {vo::corlib::String(), -1},
        {vo::corlib::Object(), -1},
    };
    // The class name is added to the message because the rows share one expectation and a bare
    // size would not tell which one failed.
    for (const Case& c : cases)
        EXPECT_EQ(vo::MarshaledSizeOf(c.klass), c.size) << vo::ClassGetFullName(c.klass);
}
} // namespace
