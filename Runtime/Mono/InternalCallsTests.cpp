// Internal-call registration and resolution by name, the start-up order, and
// the argument helpers of the natives with their failures.
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Object.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using managedtesting::Raised;
using managedtesting::Utf8;

// First and Second differ only in their result, so the number that comes back tells which of them
// a name is bound to.
int32_t First()
{
    return 1;
}
int32_t Second()
{
    return 2;
}
typedef int32_t (*IntFn)();
// Gives -1 when nothing is found, a value neither test native returns. The function is called
// without arguments whatever parameter list the signature text carries, so only natives of the
// IntFn form may be resolved through it.
int32_t CallResolved(const char* signature)
{
    const void* fn = ScriptingResolveInternalCall(signature);
    return fn != nullptr ? reinterpret_cast<IntFn>(const_cast<void*>(fn))() : -1;
}

// SetUp runs before each test, so the start-up calls in it have to tolerate repetition. Names
// cannot be unregistered, which is why tests add natives under names of their own.
class InternalCallsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeScriptingRuntime();
        DorodEngine::RegisterCoreModuleClasses();
    }
};

TEST_F(InternalCallsTest, NativesAreFoundByNameOrSignatureAndALaterRegistrationWins)
{
    ScriptingAddInternalCall("Tests.Registry::Get", reinterpret_cast<const void*>(&First));
    struct Case
    {
        const char* signature;
        int32_t expected;
    };
    // The bare name matches at once, while Get() matches after the text is cut at the parenthesis.
    // Ge() and GetMore() are cut to Ge and GetMore, which shows that a prefix is not enough, and
    // the lower-case form shows that case counts.
    const Case cases[] = {
        {"Tests.Registry::Get", 1},
        {"Tests.Registry::Get()", 1},
        // Only the text before "(" is compared after the exact look-up fails.
        {"Tests.Registry::Get(System.Int32,DorodEngine.Vector3&)", 1},
        {"Tests.Registry::Ge()", -1},
        {"Tests.Registry::GetMore()", -1},
        {"tests.registry::get()", -1},
        {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CallResolved(c.signature)) << c.signature;
    EXPECT_EQ(-1, CallResolved(nullptr));

    // The same name now leads to Second, so the answer changes from 1 to 2 for signature forms as
    // well.
    ScriptingAddInternalCall("Tests.Registry::Get", reinterpret_cast<const void*>(&Second));
    EXPECT_EQ(2, CallResolved("Tests.Registry::Get()"));
    // A full signature form registered on its own is preferred.
    const ScriptingInternalCallEntry entries[] = {
        {"Tests.Registry::Get(System.Single)", reinterpret_cast<const void*>(&First)},
    };
    ScriptingAddInternalCalls(entries, 1);
    // The Single form is found as a whole and gives 1. The Double form is not registered, so it
    // falls back to the bare name and gives 2.
    EXPECT_EQ(1, CallResolved("Tests.Registry::Get(System.Single)"));
    EXPECT_EQ(2, CallResolved("Tests.Registry::Get(System.Double)"));

    EXPECT_EQ("System.MissingMethodException: Tests.Registry::Absent(System.Int32)",
              Raised([] { vo::ResolveInternalCallOrRaise("Tests.Registry::Absent(System.Int32)"); }));
}

TEST_F(InternalCallsTest, AnEntryWithoutNameOrFunctionIsRefusedWithAnError)
{
    LogCapture log;
    // The count is compared before and after because a refused entry must leave the table as it
    // was, besides logging an error.
    size_t before = vo::InternalCallCount();
    ScriptingAddInternalCall(nullptr, reinterpret_cast<const void*>(&First));
    ScriptingAddInternalCall("", reinterpret_cast<const void*>(&First));
    ScriptingAddInternalCall("Tests.Registry::Nothing", nullptr);
    EXPECT_EQ(before, vo::InternalCallCount());
    EXPECT_EQ(nullptr, ScriptingResolveInternalCall("Tests.Registry::Nothing"));
    // The null name and the empty name share one message, hence two entries.
    EXPECT_EQ(2u, log.Count(LogType_Error, "An internal call without a name was not registered."));
    EXPECT_EQ(1u, log.Count(LogType_Error, "An internal call without a function was not registered."));
}

int s_RegistrationRuns = 0;
// Counts its runs and registers a name, so the test can see both that start-up called it once and
// that the name can be resolved afterwards.
void CountingRegistration()
{
    ++s_RegistrationRuns;
    ScriptingAddInternalCall("Tests.Startup::Ready", reinterpret_cast<const void*>(&First));
}

TEST_F(InternalCallsTest, TheRuntimesStartUpRunsTheEnginesRegistrationFirst)
{
    // The registration routine has to be handed over before the start-up call that is meant to run
    // it.
    SetScriptingInternalCallRegistration(&CountingRegistration);
    s_RegistrationRuns = 0;
    ASSERT_TRUE(InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr));
    EXPECT_EQ(1, s_RegistrationRuns);
    EXPECT_EQ(1, CallResolved("Tests.Startup::Ready()"));

    // The engine's list registers the bridge's own natives.
    SetScriptingInternalCallRegistration(&RegisterAllInternalCalls);
    ASSERT_TRUE(InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr));
    // The registration setting outlives the test, so it is cleared for whatever runs next.
    SetScriptingInternalCallRegistration(nullptr);
    // The offset is obtained directly and through the resolved native; equal values show that the
    // name leads to the right function.
    EXPECT_EQ(GetOffsetOfInstanceIDInCPlusPlusObject(),
              CallResolved("DorodEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject()"));
}

TEST_F(InternalCallsTest, ArgumentHelpersConvertAndRefuseWhatTheNativesCannotUse)
{
    // Booleans: any non-zero integer is true; results are 0 or 1.
    EXPECT_TRUE(ScriptingBoolToBool(2));
    EXPECT_TRUE(ScriptingBoolToBool(-1));
    EXPECT_FALSE(ScriptingBoolToBool(0));
    EXPECT_EQ(1, BoolToScriptingBool(true));
    EXPECT_EQ(0, BoolToScriptingBool(false));

    // Strings: UTF-8 to UTF-16 units and back.
    core::string text("h\xC3\xA9llo \xF0\x9F\x98\x80");
    ScriptingStringPtr s = ScriptingStringFromCppString(text);
    ASSERT_NE(nullptr, s);
    // Six units, then the emoji as a surrogate pair.
    EXPECT_EQ(8, ScriptingStringGetLength(s));
    // The text is 11 bytes of UTF-8 but 8 UTF-16 units. Getting the same bytes back shows that the
    // two-byte letter and the four-byte emoji both survive the round trip.
    EXPECT_EQ(text, ScriptingStringToCppString(s));
    EXPECT_EQ(0, ScriptingStringGetLength(ScriptingStringFromCppString(core::string())));

    // System.Type arguments.
    EXPECT_EQ(vo::corlib::Int32(), ScriptingSystemTypeToClassOrThrow(ScriptingClassGetSystemType(vo::corlib::Int32())));
    EXPECT_EQ("System.NullReferenceException: (null)", Raised([] { ScriptingSystemTypeToClassOrThrow(nullptr); }));

    // Native pointer fields of classes that own native data.
    int native = 0;
    // A new object has 0 in its pointer field, so the first failure below comes from the field and
    // the second from a null object. Both must read the same.
    ScriptingObjectPtr peer = ScriptingObjectNew(DorodEngine::Object_o::vo_Class());
    EXPECT_EQ("System.NullReferenceException: GetRef", Raised([&] { GetScriptingNativePtrFieldOrThrow(peer); }));
    EXPECT_EQ("System.NullReferenceException: GetRef", Raised([] { GetScriptingNativePtrFieldOrThrow(nullptr); }));
    SetScriptingNativePtrField(peer, &native);
    EXPECT_EQ(&native, GetScriptingNativeDataOrThrow<int>(peer));
}

TEST_F(InternalCallsTest, NativesLogWithoutPlaceAsErrorsOrPlainEntries)
{
    LogCapture log;
    LogBindingError("A game object can only be in one layer. The layer needs to be in the range [0...31]", 1234);
    LogBindingMessage("plain");
    // The entries are read in logging order: the error with its instance ID first, then the plain
    // entry, whose ID is the default 0.
    std::vector<CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(LogType_Error, entries[0].type);
    EXPECT_EQ(1, entries[0].mode);
    EXPECT_EQ(0, entries[0].line);
    EXPECT_EQ(1234, entries[0].instanceID);
    EXPECT_EQ(LogType_Log, entries[1].type);
    EXPECT_EQ(4, entries[1].mode);
    EXPECT_EQ(0, entries[1].instanceID);
    EXPECT_EQ("plain", entries[1].message);
}

TEST_F(InternalCallsTest, ArrayArgumentsAreCheckedForNullElementSizeAndBounds)
{
    ScriptingArrayPtr floats = ScriptingArrayNew(vo::corlib::Single(), 4, 3);
    ScriptingArrayPtr bytes = ScriptingArrayNew(vo::corlib::Byte(), 1, 5);
    ScriptingArrayPtr empty = ScriptingArrayNew(vo::corlib::Single(), 4, 0);
    // Writes the last of the three floats through the raw address, so that the read through
    // data[2] below proves the helper points at the same storage.
    static_cast<float*>(ScriptingArrayElementAddress(floats, 0, 4))[2] = 2.5f;

    // Starts at a value no array here has, so a helper that left the length unwritten would be
    // noticed.
    size_t length = 99;
    float* data = ScriptingArrayDataOrThrow<float>(floats, &length);
    EXPECT_EQ(3u, length);
    EXPECT_EQ(2.5f, data[2]);
    // An empty array is not an error for this helper: it answers null and overwrites the 3 left
    // from the call before with 0.
    EXPECT_EQ(nullptr, ScriptingArrayDataOrThrow<float>(empty, &length));
    EXPECT_EQ(0u, length);
    EXPECT_EQ(&data[2], ScriptingArrayElementAddressOrThrow(floats, 2, sizeof(float)));
    EXPECT_EQ(0u, ScriptingArrayLength(nullptr));

    struct Case
    {
        ScriptingArrayPtr array;
        size_t index;
        size_t elementSize;
        const char* expected;
    };
    // The failing inputs in the order the checks run matter: null, then element size, then bounds.
    // Index 3 is one past the last float, and -1 wraps to the largest size_t. The last two cases
    // use index 0 of filled arrays, so only the element size can be at fault.
    const Case cases[] = {
        {nullptr, 0, 4, "System.NullReferenceException: (null)"},
        {floats, 3, 4, "System.IndexOutOfRangeException: Index was outside the bounds of the array."},
        {floats, static_cast<size_t>(-1), 4,
         "System.IndexOutOfRangeException: Index was outside the bounds of the array."},
        {empty, 0, 4, "System.IndexOutOfRangeException: Index was outside the bounds of the array."},
        {bytes, 0, 16,
         "System.ArgumentException: The array's elements are 1 bytes each, but 16 bytes were expected."},
        {floats, 0, 8,
         "System.ArgumentException: The array's elements are 4 bytes each, but 8 bytes were expected."},
    };
    // Raised runs the lambda and gives the exception as its type and message, so the comparison
    // covers both. The index and element size are printed to tell the cases apart.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Raised([&] { ScriptingArrayElementAddressOrThrow(c.array, c.index, c.elementSize); }))
            << c.index << " " << c.elementSize;
}
} // namespace
