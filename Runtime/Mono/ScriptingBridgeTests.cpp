/*
 * Checks the scripting bridge against small hand-built managed classes whose methods are plain
 * native functions. A test finds a method by name, fills the argument list of a
 * ScriptingMethodCall, invokes it, and then compares the result, the exception cell, the captured
 * log or the file-level variables in which the probes record what reached them. The
 * ScriptingBridge fixture starts the runtime, registers the classes and makes untaken exceptions
 * survivable before a test body runs. ScriptingStackTraces builds on it by pointing the core class
 * table at a fake StackTraceUtility, and has to undo that afterwards because the table outlives
 * the test.
 */
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingGCHandle.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Crc32.h"
#include "Runtime/Utilities/UTF16String.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <thread>

namespace
{
// Holds 8 bytes of data. The sizes expected in RuntimeInterfaceEdgeCases follow from a 16-byte
// object header in front of them: y sits at 16 + 4 = 20 and a boxed instance takes 16 + 8 = 24
// bytes.
struct Vec2_v
{
// The order matters: the field test reads the second entry as y and expects offset 20, so a field
// added or moved here changes the expected offsets and sizes.
#define VEC2_FIELDS(FIELD, STATIC) \
    FIELD(float, x, vo::kFieldPublic) \
    FIELD(float, y, vo::kFieldPublic)
    VO_FIELDS(VEC2_FIELDS)
    VO_CLASS();
};
// self points at the bare floats and not at a boxed object, which is why the test passes a local
// through SetValueTarget. With {3, 4} the result is 9 + 16 = 25.
float Vec2_LengthSquared(Vec2_v* self)
{
    return self->x * self->x + self->y * self->y;
}
#define VEC2_METHODS(METHOD) METHOD(LengthSquared, Vec2_LengthSquared, vo::kMethodPublic)
VO_DEFINE_CLASS(Vec2_v, vo::NoStatics, "Tests.dll", "Tests", "Vec2", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, VEC2_FIELDS, VEC2_METHODS, nullptr)

struct Seen
{
    bool b;
    int32_t i;
    float f;
    // Keeps a copy of the text, so the comparison after the call does not depend on the managed
    // string.
    std::string s;
    // Compared by address, to show that the very same object arrived and came back through the out
    // parameter.
    vo::Vo2ZozObject* o;
    Vec2_v v;
    int32_t firstElement;
    int32_t e;
    int64_t l;
    void* p;
};
Seen s_Seen;

// The parameter order has to match the order of the Add calls in
// EveryArgumentKindReachesTheCallee. The struct is taken by value here although AddStruct is given
// an address, so the invocation has to load the value from that address.
int32_t Probe_All(bool b, int32_t i, float f, vo::Vo2ZozString* s, vo::Vo2ZozObject* o, Vec2_v v,
                  vo::Array<int32_t>* a, int32_t e, int64_t l, void* p, vo::Vo2ZozObject** out)
{
    // The initialiser follows the member order of Seen. The array must hold at least one element,
    // since element 0 is read without a length check.
    s_Seen = Seen{b, i, f, ScriptingStringToCppString(s).c_str(), o, v, a->At(0), e, l, p};
    *out = o;
    return 42;
}
// Takes addresses, so the writes land in the caller's variables. The same AddStruct call serves
// this form and the by-value form in Probe_All; the signature of the callee decides which one
// applies.
void Probe_Scale(Vec2_v* v, int32_t* counter)
{
    v->x *= 2;
    v->y *= 2;
    *counter += 1;
}
uint8_t s_BoolByte;
// Declared with a byte instead of a bool so that the raw argument can be seen: a 2 that slipped
// through would stay a 2, while a bool would hide the difference.
void Probe_Bool(uint8_t b)
{
    s_BoolByte = b;
}
// Uses as many parameters as an argument list can hold. With 1 to 12 the sum is 78, so an argument
// that is lost or passed twice shows in the result.
int32_t Probe_Sum12(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h,
                    int32_t i, int32_t j, int32_t k, int32_t l)
{
    return a + b + c + d + e + f + g + h + i + j + k + l;
}
// The factor tells which argument was kept when two were added: 4 gives 40, whereas 5 would give
// 50.
int32_t Probe_One(int32_t a)
{
    return a * 10;
}
// Mixes an unboxed integer with a reference: a boxed 10 and "abc" give 10 + 3 = 13.
int32_t Probe_Boxed(int32_t x, vo::Vo2ZozString* s)
{
    return x + s->length;
}
// The raise leaves by a C++ exception, so the 7 is not returned. A caller that sees 0 therefore
// got the default of the typed invoke and not a value from here.
int32_t Probe_Throws()
{
    RaiseArgumentException("bad %d", 3);
    return 7;
}
bool Probe_True()
{
    return true;
}
void Native_Fails(int32_t x)
{
    RaiseInvalidOperationException("native %d", x);
}
void Probe_CallsNative()
{
    // The call names the parameter list, while SetUp registers the function as
    // "Tests.Probe::Native" without one, so the lookup has to match the two forms. The function
    // pointer type given here must agree with Native_Fails, because registration drops the type.
    VO_INTERNAL_CALL(void (*)(int32_t), "Tests.Probe::Native(System.Int32)")(5);
}
void Probe_CallsMissing()
{
    // No function is registered under this name, so the call ends in a MissingMethodException
    // whose message is the full signature string.
    VO_INTERNAL_CALL(void (*)(), "Tests.Probe::NotThere()")();
}
// Registered without the static flag, so the target object arrives as the first parameter.
int32_t Probe_Instance(vo::Vo2ZozObject*)
{
    return 1;
}
int32_t Probe_StaticOnly()
{
    return 2;
}

struct Probe_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
// The first entry of each row is the name the tests look up, and the flags decide whether a lookup
// limited to static or instance methods finds it. A probe that is not listed here cannot be found
// by name.
#define PROBE_METHODS(METHOD)                                                     \
    METHOD(All, Probe_All, vo::kMethodPublic | vo::kMethodStatic)                 \
    METHOD(Scale, Probe_Scale, vo::kMethodPublic | vo::kMethodStatic)             \
    METHOD(Bool, Probe_Bool, vo::kMethodPublic | vo::kMethodStatic)               \
    METHOD(Sum12, Probe_Sum12, vo::kMethodPublic | vo::kMethodStatic)             \
    METHOD(One, Probe_One, vo::kMethodPublic | vo::kMethodStatic)                 \
    METHOD(Boxed, Probe_Boxed, vo::kMethodPublic | vo::kMethodStatic)             \
    METHOD(Throws, Probe_Throws, vo::kMethodPublic | vo::kMethodStatic)           \
    METHOD(True, Probe_True, vo::kMethodPublic | vo::kMethodStatic)               \
    METHOD(CallsNative, Probe_CallsNative, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(CallsMissing, Probe_CallsMissing, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(Only, Probe_StaticOnly, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(Probe_o, vo::NoStatics, "Tests.dll", "Tests", "Probe", vo::ObjectParent, vo::kClassPublic,
                VO_NO_FIELDS, PROBE_METHODS, nullptr)

struct DerivedProbe_o : Probe_o
{
    VO_CLASS();
};
// Own is the one method the derived class adds. Names such as Only and One have to be found
// through the parent, which the inheritance lookups below rely on.
#define DERIVED_PROBE_METHODS(METHOD) METHOD(Own, Probe_Instance, vo::kMethodPublic)
VO_DEFINE_CLASS(DerivedProbe_o, vo::NoStatics, "Tests.dll", "Tests", "DerivedProbe", Probe_o, vo::kClassPublic,
                VO_NO_FIELDS, DERIVED_PROBE_METHODS, nullptr)

class ScriptingBridge : public testing::Test
{
protected:
    // Runs before every test of the fixture, so starting the runtime and registering the same
    // classes and function again in one process has to be harmless.
    void SetUp() override
    {
        InitializeScriptingRuntime();
        // Lets a test invoke a throwing method without taking the exception, as the InvokeInt call
        // on Throws does, and still go on to read the log.
        SetScriptingExceptionsFatal(false);
        vo::RegisterClass(Probe_o::vo_Class());
        vo::RegisterClass(DerivedProbe_o::vo_Class());
        vo::RegisterClass(Vec2_v::vo_Class());
        ScriptingRegisterInternalCall("Tests.Probe::Native", reinterpret_cast<const void*>(&Native_Fails));
    }
    // Puts the fatal setting back, so the relaxed one does not leak into tests that run later
    // without this fixture.
    void TearDown() override { SetScriptingExceptionsFatal(true); }

    static ScriptingClassPtr Probe() { return Probe_o::vo_Class(); }

    // Copies the text into a std::string so that expectations compare contents and not addresses.
    // A null string gives empty text.
    static std::string Text(ScriptingStringPtr s) { return ScriptingStringToCppString(s).c_str(); }
};

TEST_F(ScriptingBridge, EveryArgumentKindReachesTheCallee)
{
    ScriptingMethodCall call = ScriptingMethodCall::ScriptingMethodCallOnClass(Probe(), "All");
    ASSERT_NE(nullptr, call.GetMethod());
    ScriptingObjectPtr object = ScriptingObjectNew(Probe());
    Vec2_v v = {1.5f, -2.0f};
    auto* array = vo::Array<int32_t>::New(1);
    array->At(0) = 99;
    ScriptingObjectPtr out = nullptr;
    int marker = 0;
    call.Arguments().AddBoolean(1);
    call.Arguments().AddInt(-17);
    call.Arguments().AddFloat(0.25f);
    // The é takes two bytes in UTF-8 but one UTF-16 unit, so the managed string has 5 units for 6
    // bytes. Equal text in s_Seen shows that the conversion works in both directions.
    call.Arguments().AddString("h\xc3\xa9llo");
    call.Arguments().AddObject(object);
    call.Arguments().AddStruct(&v);
    call.Arguments().AddArray(array);
    call.Arguments().AddEnum(3);
    // Needs more than 32 bits: cut to its low half, this value would arrive as 0.
    call.Arguments().AddInt64(-(int64_t(1) << 40));
    call.Arguments().AddIntPtr(&marker);
    // The callee writes through this address during the call, so the local has to stay alive until
    // the invoke returns.
    call.Arguments().AddOutParameter(&out);
    EXPECT_EQ(42, call.InvokeInt());
    EXPECT_TRUE(s_Seen.b);
    EXPECT_EQ(-17, s_Seen.i);
    EXPECT_EQ(0.25f, s_Seen.f);
    EXPECT_EQ("h\xc3\xa9llo", s_Seen.s);
    EXPECT_EQ(object, s_Seen.o);
    EXPECT_EQ(1.5f, s_Seen.v.x);
    EXPECT_EQ(-2.0f, s_Seen.v.y);
    EXPECT_EQ(99, s_Seen.firstElement);
    EXPECT_EQ(3, s_Seen.e);
    EXPECT_EQ(-(int64_t(1) << 40), s_Seen.l);
    EXPECT_EQ(&marker, s_Seen.p);
    EXPECT_EQ(object, out);
}

TEST_F(ScriptingBridge, ValuesByReferenceAreChangedInPlace)
{
    ScriptingMethodCall call = ScriptingMethodCall::ScriptingMethodCallOnClass(Probe(), "Scale");
    Vec2_v v = {1.0f, 3.0f};
    int32_t counter = 5;
    call.Arguments().AddStruct(&v);
    // An integer can be passed by reference the same way, since AddStruct hands over an address
    // whatever it points to.
    call.Arguments().AddStruct(&counter);
    call.Invoke();
    EXPECT_EQ(2.0f, v.x);
    EXPECT_EQ(6.0f, v.y);
    EXPECT_EQ(6, counter);

    // A method of a value type runs on the value's data.
    Vec2_v w = {3.0f, 4.0f};
    ScriptingMethodCall length(ScriptingClassFindMethod(Vec2_v::vo_Class(), "LengthSquared"));
    length.SetValueTarget(&w);
    // The untyped Invoke returns a plain value boxed, so the float has to be unboxed; its class is
    // checked first because the cast below would misread another type.
    ScriptingObjectPtr boxed = length.Invoke();
    ASSERT_NE(nullptr, boxed);
    EXPECT_EQ(vo::corlib::Single(), ScriptingObjectGetClass(boxed));
    EXPECT_EQ(25.0f, *static_cast<float*>(ScriptingObjectUnbox(boxed)));
}

TEST_F(ScriptingBridge, BooleansAreNormalisedWhenAddedAndWhenCopied)
{
    ScriptingMethodCall call = ScriptingMethodCall::ScriptingMethodCallOnClass(Probe(), "Bool");
    call.Arguments().AddBoolean(2);
    // Cleared first so that the 1 expected below can come from this call and not from an earlier
    // one.
    s_BoolByte = 0;
    call.Invoke();
    EXPECT_EQ(1, s_BoolByte);
    ScriptingArgumentList copy(call.Arguments());
    // The copy has to hold the normalised 1 as well, not the 2 that was added.
    EXPECT_EQ(1, *static_cast<const uint8_t*>(copy.GetArgument(0)));
    EXPECT_TRUE(ScriptingMethodCall::ScriptingMethodCallOnClass(Probe(), "True").InvokeBoolean());
}

TEST_F(ScriptingBridge, TwelveArgumentsAndCopiesThatPointAtTheirOwnCells)
{
    ScriptingMethodCall call = ScriptingMethodCall::ScriptingMethodCallOnClass(Probe(), "Sum12");
    for (int i = 1; i <= 12; ++i)
        call.Arguments().AddInt(i);
    EXPECT_EQ(78, call.InvokeInt());

    ScriptingArgumentList copy;
    copy = call.Arguments();
    ASSERT_EQ(12, copy.GetCount());
    for (int i = 0; i < 12; ++i)
    {
        // For plain values the argument is a pointer to a cell inside the list. A copy that took
        // over the pointers as they are would still point into the source list and read freed
        // memory once that list is gone, so they have to be redirected to the copy's own cells.
        EXPECT_EQ(copy.GetValueCell(i), copy.GetArgument(i));
        EXPECT_NE(call.Arguments().GetArgument(i), copy.GetArgument(i));
        EXPECT_EQ(i + 1, *static_cast<const int32_t*>(copy.GetArgument(i)));
    }
    ScriptingObjectPtr object = ScriptingObjectNew(Probe());
    ScriptingArgumentList refs;
    refs.AddObject(object);
    refs.AddInt64(5);
    ScriptingArgumentList refsCopy(refs);
    // A reference is the argument itself and has no cell to point to, so copying must leave it
    // unchanged while the integer beside it is redirected.
    EXPECT_EQ(object, refsCopy.GetArgument(0));
    EXPECT_EQ(5, *static_cast<const int64_t*>(refsCopy.GetArgument(1)));
}

TEST_F(ScriptingBridge, AThirteenthArgumentIsRefused)
{
    ScriptingArgumentList list;
    for (int i = 0; i < 12; ++i)
        list.AddInt(i);
    // In a debug build the statement runs in a child process that is expected to die. In other
    // builds it runs right here, so the count checked next also shows that the refused argument
    // left the list at 12.
    EXPECT_DEBUG_DEATH(list.AddInt(12), "at most 12 arguments");
    EXPECT_EQ(12, list.GetCount());
}

TEST_F(ScriptingBridge, ArgumentCountsMustMatchOrBeAdjusted)
{
    ScriptingMethodCall call = ScriptingMethodCall::ScriptingMethodCallOnClass(Probe(), "One");
    call.Arguments().AddInt(4);
    call.Arguments().AddInt(5);
    // Two arguments for one parameter: the call is not made and null comes back.
    EXPECT_EQ(nullptr, call.InvokeIfArgumentsMatch());
    // Returns the new count after dropping the surplus from the end, so the 4 stays and the result
    // below is 40.
    EXPECT_EQ(1, call.AdjustArgumentCount());
    ScriptingObjectPtr result = call.InvokeIfArgumentsMatch();
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(40, *static_cast<int32_t*>(ScriptingObjectUnbox(result)));
}

TEST_F(ScriptingBridge, ConvertedArgumentsAreUnboxedToTheParameterTypes)
{
    ScriptingMethodCall call = ScriptingMethodCall::ScriptingMethodCallOnClass(Probe(), "Boxed");
    int32_t value = 10;
    call.Arguments().AddObject(vo::Box(vo::corlib::Int32(), &value));
    call.Arguments().AddObject(ScriptingStringNew("abc"));
    ScriptingExceptionPtr exception = nullptr;
    // The second argument asks for conversion: the boxed 10 is unboxed for the int32_t parameter,
    // while the string is passed on as a reference.
    ScriptingObjectPtr result = call.Invoke(&exception, true);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(13, *static_cast<int32_t*>(ScriptingObjectUnbox(result)));

    ScriptingMethodCall wrong = ScriptingMethodCall::ScriptingMethodCallOnClass(Probe(), "Boxed");
    wrong.SetLogExceptions(false);
    wrong.Arguments().AddObject(ScriptingStringNew("not an int"));
    wrong.Arguments().AddObject(ScriptingStringNew("abc"));
    // A string cannot be unboxed to an integer. The mismatch comes back as an ArgumentException in
    // the cell, with a null result, instead of the callee reading the string's memory as a number.
    EXPECT_EQ(nullptr, wrong.Invoke(&exception, true));
    ASSERT_NE(nullptr, exception);
    EXPECT_STREQ("ArgumentException", exception->klass->name);
}

TEST_F(ScriptingBridge, AnExceptionFromANativeComesBackWithItsClassAndMessage)
{
    LogCapture log;
    ScriptingMethodCall call = ScriptingMethodCall::ScriptingMethodCallOnClass(Probe(), "Throws");
    call.SetLogContext(1234);
    // An exception that is not taken is logged and the typed result falls back to 0, which differs
    // from the 7 in the body of Probe_Throws.
    EXPECT_EQ(0, call.InvokeInt());
    auto entries = log.Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(LogType_Exception, entries[0].type);
    EXPECT_EQ("System.ArgumentException: bad 3", entries[0].message);
    EXPECT_EQ(-1, entries[0].line);
    EXPECT_EQ(1234, entries[0].instanceID);

    ScriptingMethodCall native = ScriptingMethodCall::ScriptingMethodCallOnClass(Probe(), "CallsNative");
    // Keeps this exception out of the log; the final check of one entry depends on it here and for
    // the missing method below.
    native.SetLogExceptions(false);
    ScriptingExceptionPtr exception = nullptr;
    native.Invoke(&exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_STREQ("InvalidOperationException", exception->klass->name);
    EXPECT_EQ("native 5", Text(exception->message));

    ScriptingMethodCall missing = ScriptingMethodCall::ScriptingMethodCallOnClass(Probe(), "CallsMissing");
    missing.SetLogExceptions(false);
    // The second round shows that a failed lookup fails the same way again, with the same class
    // and message.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        missing.Invoke(&exception);
        ASSERT_NE(nullptr, exception);
        EXPECT_STREQ("MissingMethodException", exception->klass->name);
        EXPECT_EQ("Tests.Probe::NotThere()", Text(exception->message));
    }
    EXPECT_EQ(1u, log.Count());
}

TEST_F(ScriptingBridge, AnExceptionThatNoCallerTakesEndsTheProcessWhenFatal)
{
    SetScriptingExceptionsFatal(true);
    // The death checks run their statement in a child process, so this process survives and can go
    // on to the case where the exception is taken.
    EXPECT_DEATH(ScriptingMethodCall::ScriptingMethodCallOnClass(Probe(), "Throws").Invoke(), "bad 3");
    // The typed forms without a cell leave the exception untaken as well.
    EXPECT_DEATH(ScriptingMethodCall::ScriptingMethodCallOnClass(Probe(), "Throws").InvokeInt(), "bad 3");
    EXPECT_DEATH(ScriptingMethodCall::ScriptingMethodCallOnClass(Probe(), "Throws").InvokeBoolean(), "bad 3");
    // A caller that takes the exception goes on.
    ScriptingExceptionPtr exception = nullptr;
    ScriptingMethodCall call = ScriptingMethodCall::ScriptingMethodCallOnClass(Probe(), "Throws");
    call.SetLogExceptions(false);
    // Passing a cell counts as taking the exception, so the process goes on even though the fatal
    // setting is still on.
    call.Invoke(&exception);
    EXPECT_NE(nullptr, exception);
}

TEST_F(ScriptingBridge, RaisersUseTheirClassesAndMessages)
{
    struct Case
    {
        void (*raise)();
        const char* className;
        const char* message;
    };
    // Pairs a raiser with the class name and the message it must produce. The lambdas capture
    // nothing, which is what lets them convert to the plain function pointer in Case.
    const Case cases[] = {
        {[]() { RaiseNullReferenceException("no %s", "object"); }, "NullReferenceException", "no object"},
        {[]() { RaiseNullReferenceExceptionForWrapper(nullptr); }, "NullReferenceException", ""},
        {[]() { RaiseArgumentException("arg %d", 1); }, "ArgumentException", "arg 1"},
        {[]() { RaiseIndexOutOfRangeException("index %d", 9); }, "IndexOutOfRangeException", "index 9"},
        {[]() { RaiseInvalidOperationException("state"); }, "InvalidOperationException", "state"},
        {[]() { RaiseSystemException("NotSupportedException", "nope"); }, "NotSupportedException", "nope"},
        {[]() { RaiseExceptionByName("System", "ObjectDisposedException", "gone"); }, "ObjectDisposedException",
         "gone"},
        {[]() { RaiseArgumentNullException("_dorod_self"); }, "ArgumentNullException",
         "Value cannot be null.\nParameter name: _dorod_self"},
        {[]() { RaiseIfNull(static_cast<ScriptingObjectPtr>(nullptr)); }, "NullReferenceException", "(null)"},
        {[]() { RaiseManagedException(vo::CreateException(vo::corlib::NotImplementedException(), "later")); },
         "NotImplementedException", "later"},
    };
    for (const Case& c : cases)
    {
        try
        {
            c.raise();
            // Reached when the raiser returns normally, which would otherwise pass unnoticed
            // because the checks sit in the catch block.
            ADD_FAILURE() << c.className << " was not raised";
        }
        catch (const vo::ManagedException& e)
        {
            EXPECT_STREQ(c.className, e.GetException()->klass->name);
            // An expected empty text matches a null message as well as an empty one, since a null
            // string converts to empty text.
            EXPECT_EQ(c.message, Text(e.GetException()->message));
        }
    }
    ScriptingObjectPtr object = ScriptingObjectNew(Probe());
    // A non-null object is returned unchanged, so the check can be used inside an expression.
    EXPECT_EQ(object, RaiseIfNull(object));
}

TEST_F(ScriptingBridge, LongMessagesAreCutOnACodePointBoundary)
{
    std::string ascii(6000, 'a');
    try
    {
        RaiseArgumentException("%s", ascii.c_str());
        ADD_FAILURE() << "nothing was raised";
    }
    catch (const vo::ManagedException& e)
    {
        // The message is built in 5120 bytes including the terminator, which leaves 5119 of the
        // 6000 characters.
        EXPECT_EQ(5119, e.GetException()->message->length);
    }
    // ASCII bytes then one multi-byte character: a character that does not
    // fit whole in 5119 bytes is left out instead of split; one that ends on
    // the last byte is kept.
    struct Case
    {
        size_t asciiBytes;
        const char* character;
        size_t expected;
    };
    // The rows come in pairs around the limit for characters of 2, 3 and 4 bytes. For two bytes,
    // 5118 + 2 = 5120 is one too many and leaves 5118, while 5117 + 2 = 5119 just fits.
    const Case cases[] = {
        {5118, "\xc3\xa9", 5118},
        {5117, "\xc3\xa9", 5119},
        {5117, "\xe2\x82\xac", 5117},
        {5116, "\xe2\x82\xac", 5119},
        {5116, "\xf0\x9f\x98\x80", 5116},
        {5115, "\xf0\x9f\x98\x80", 5119},
    };
    char buffer[5120];
    // The formatter takes a va_list, so this variadic wrapper is needed to build one from ordinary
    // arguments.
    auto format = [&](const char* f, ...) {
        va_list args;
        va_start(args, f);
        FormatScriptingExceptionMessage(buffer, sizeof(buffer), f, args);
        va_end(args);
    };
    for (const Case& c : cases)
    {
        std::string text(c.asciiBytes, 'b');
        text += c.character;
        // Makes the text too long even where the character fits. It also shows that nothing after
        // a dropped character is pulled up into the free bytes, as the length would then exceed
        // the expected one.
        text += "tail";
        format("%s", text.c_str());
        EXPECT_EQ(c.expected, std::strlen(buffer)) << c.asciiBytes << " ASCII bytes";
    }
}

TEST_F(ScriptingBridge, RuntimeInterfaceEdgeCases)
{
    EXPECT_EQ(0u, ScriptingArrayLength(nullptr));
    EXPECT_TRUE(ScriptingStringToCppString(nullptr).empty());
    EXPECT_EQ(nullptr, ScriptingClassFromSystemType(nullptr));
    EXPECT_EQ(Probe(), ScriptingClassFromSystemType(ScriptingClassGetSystemType(Probe())));

    // Two strings on either side of 500 UTF-16 units. The shorter one has 498 letters and an é of
    // two bytes, so 500 bytes in UTF-8; the longer one must convert to the same text plus "y",
    // which shows that length changes nothing in the conversion.
    std::u16string units499(498, u'x');
    units499 += u'\x00e9';
    std::u16string units500 = units499 + u'y';
    core::string text499 = ScriptingStringToCppString(vo::StringNewUTF16(units499.data(), 499));
    core::string text500 = ScriptingStringToCppString(vo::StringNewUTF16(units500.data(), 500));
    EXPECT_EQ(500u, text499.size());
    EXPECT_EQ(std::string(text499.c_str()) + "y", std::string(text500.c_str()));

    // Starts as true so that the false checked below must have been written by the lookup.
    bool isInstance = true;
    // A count of -1 accepts any number of parameters, so it is the instance-only flag that rules
    // out the static method.
    EXPECT_EQ(nullptr, ScriptingClassFindMethodWithFlags(Probe(), "Only", -1, kScriptingMethodInstanceOnly));
    EXPECT_NE(nullptr,
              ScriptingClassFindMethodWithFlags(Probe(), "Only", -1, kScriptingMethodStaticOnly, &isInstance));
    EXPECT_FALSE(isInstance);
    ScriptingClassPtr derived = DerivedProbe_o::vo_Class();
    // With no flags the lookup climbs to the parent class; the next check shows the
    // this-class-only flag stopping that climb.
    EXPECT_NE(nullptr, ScriptingClassFindMethodWithFlags(derived, "Only", 0, 0));
    EXPECT_EQ(nullptr, ScriptingClassFindMethodWithFlags(derived, "Only", 0, kScriptingMethodThisClassOnly));
    EXPECT_EQ(nullptr, ScriptingClassFindMethodWithFlags(derived, "One", 2, 0));
    // The search stops before the class given last, so a method declared on Probe is not found but
    // one declared on the derived class is.
    EXPECT_EQ(nullptr, ScriptingClassFindMethodBelow("Only", derived, Probe()));
    EXPECT_NE(nullptr, ScriptingClassFindMethodBelow("Own", derived, Probe()));
    EXPECT_TRUE(ScriptingClassHasParent(derived, Probe()));
    EXPECT_TRUE(ScriptingClassIsValueType(Vec2_v::vo_Class()));
    EXPECT_EQ(24u, ScriptingClassGetInstanceSize(Vec2_v::vo_Class()));
    // Values lie in an array without an object header, hence 8 bytes here against 24 for the
    // instance. Elements of a reference class take one pointer, also 8.
    EXPECT_EQ(8, ScriptingClassArrayElementSize(Vec2_v::vo_Class()));
    EXPECT_EQ(1, ScriptingClassArrayElementSize(vo::corlib::Boolean()));
    EXPECT_EQ(8, ScriptingClassArrayElementSize(Probe()));

    dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
    ScriptingClassGetFields(Vec2_v::vo_Class(), fields);
    ASSERT_EQ(2u, fields.size());
    EXPECT_EQ(20, ScriptingFieldGetOffset(fields[1]));

    ScriptingClassPtr list = vo::ListClassGet(Probe());
    EXPECT_TRUE(ScriptingClassIsCorlibList(list));
    EXPECT_FALSE(ScriptingClassIsCorlibList(Probe()));
    ScriptingFieldPtr items = ScriptingListGetItemsField(list);
    ASSERT_NE(nullptr, items);
    // The backing array is the first field after the 16-byte object header.
    EXPECT_EQ(16, ScriptingFieldGetOffset(items));
    EXPECT_EQ(kScriptingTypeSingleDimensionalArray, ScriptingTypeGetKind(ScriptingFieldGetType(items)));
    EXPECT_EQ(Probe(), ScriptingTypeGetClassOrElementClass(ScriptingFieldGetType(items)));
    char* name = ScriptingTypeGetName(ScriptingFieldGetType(items));
    EXPECT_STREQ("Tests.Probe[]", name);
    // The name is allocated for the caller, who has to release it with ScriptingFree.
    ScriptingFree(name);
    EXPECT_EQ(nullptr, ScriptingListGetItemsField(Probe()));
}

TEST_F(ScriptingBridge, ThreadsStayAttachedUntilTheyEnd)
{
    EXPECT_TRUE(ScriptingIsThreadAttached());
    std::thread worker([]() {
        EXPECT_FALSE(ScriptingIsThreadAttached());
        AttachScriptingThread(ScriptingDomainGet());
        ScriptingThreadPtr first = ScriptingThreadCurrent();
        ASSERT_NE(nullptr, first);
        DetachScriptingThread();
        // Detaching does not take effect while the thread lives: it stays attached, and attaching
        // again yields the same thread object instead of a second one.
        EXPECT_TRUE(ScriptingIsThreadAttached());
        AttachScriptingThread(ScriptingDomainGet());
        EXPECT_EQ(first, ScriptingThreadCurrent());
        ScriptingStringNew("made on a worker");
    });
    worker.join();
    // Collects after the worker has ended, so the collector has to cope with a thread that is gone
    // and with the string it allocated.
    ScriptingGCCollect();
}

TEST_F(ScriptingBridge, ManagedStringsForChecksumsAndUTF16Text)
{
    const char* ascii = "DorodEngine.Transform";
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(ascii), 21), ComputeCRC32OfScriptingString(ScriptingStringNew(ascii)));
    const char* accented = "_Couleur\xc3\xa9";
    // The checksum runs over the UTF-8 bytes and not the UTF-16 units: 8 ASCII characters and a
    // two-byte é make 10 bytes for 9 units.
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(accented), 10),
              ComputeCRC32OfScriptingString(ScriptingStringNew(accented)));
    EXPECT_EQ(0u, ComputeCRC32OfScriptingString(nullptr));

    ScriptingStringPtr managed = ScriptingStringNew("abc");
    UTF16String text("owned text");
    text = managed;
    EXPECT_FALSE(text.OwnsText());
    EXPECT_EQ(3u, text.GetLength());
    // Assigning a managed string borrows its characters instead of copying them, so the text is
    // good for no longer than that string. The text owned before has to be given up on assignment.
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(managed->chars), text.GetText());
    text = static_cast<ScriptingStringPtr>(nullptr);
    EXPECT_EQ(0u, text.GetLength());
    EXPECT_EQ(nullptr, text.GetText());
}
} // namespace

namespace
{
// DorodEngine.StackTraceUtility, as far as the bridge calls it.
bool s_ExtractThrows = false;
// Records the folder handed to the helper so that a test can check it after the call.
core::string s_ProjectFolder;
vo::Vo2ZozString* StackTrace_ExtractStackTrace()
{
    return ScriptingStringNew("Ship.Update ()");
}
// Hands both texts back through out cells. When told to throw it does so before writing either
// one, so the caller finds them untouched. The trace ends in an offset that the one from
// ExtractStackTrace lacks, so a test can tell which method supplied it.
void StackTrace_ExtractStringFromExceptionInternal(vo::Vo2ZozObject* exception, vo::Vo2ZozObject** message,
                                                   vo::Vo2ZozObject** stackTrace)
{
    if (s_ExtractThrows)
        RaiseInvalidOperationException("broken");
    *message = ScriptingStringNew(("Managed: " + ScriptingStringToCppString(
                                                     static_cast<vo::Vo2ZozException*>(exception)->message))
                                      .c_str());
    *stackTrace = ScriptingStringNew("Ship.Update () [0x00000]");
}
void StackTrace_SetProjectFolder(vo::Vo2ZozString* folder)
{
    s_ProjectFolder = ScriptingStringToCppString(folder);
}
// Writes the strip flag into the text as 1 or 0, which lets a test see both the input trace and
// the flag that was passed.
vo::Vo2ZozString* StackTrace_PostprocessStacktrace(vo::Vo2ZozString* trace, bool strip)
{
    return ScriptingStringNew(("stripped " + ScriptingStringToCppString(trace) + (strip ? " 1" : " 0")).c_str());
}
struct StackTraceUtility_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
// Three of the helpers are private, so looking them up and invoking them must not depend on public
// visibility.
#define STACKTRACE_METHODS(METHOD)                                                                          \
    METHOD(ExtractStackTrace, StackTrace_ExtractStackTrace, vo::kMethodPublic | vo::kMethodStatic)          \
    METHOD(ExtractStringFromExceptionInternal, StackTrace_ExtractStringFromExceptionInternal,               \
           vo::kMethodPrivate | vo::kMethodStatic)                                                          \
    METHOD(SetProjectFolder, StackTrace_SetProjectFolder, vo::kMethodPrivate | vo::kMethodStatic)           \
    METHOD(PostprocessStacktrace, StackTrace_PostprocessStacktrace, vo::kMethodPrivate | vo::kMethodStatic)
VO_DEFINE_CLASS(StackTraceUtility_o, vo::NoStatics, "DorodEngine.dll", "DorodEngine", "StackTraceUtility",
                vo::ObjectParent, vo::kClassPublic, VO_NO_FIELDS, STACKTRACE_METHODS, nullptr)

class ScriptingStackTraces : public ScriptingBridge
{
protected:
    void SetUp() override
    {
        // The base comes first because the runtime has to be running before a class is registered
        // and its methods are looked up.
        ScriptingBridge::SetUp();
        vo::ClassInfo* k = StackTraceUtility_o::vo_Class();
        vo::RegisterClass(k);
        CoreScriptingClasses& classes = GetCoreScriptingClasses();
        classes.stackTraceUtilityExtractStringFromExceptionInternal = ScriptingClassFindMethod(k, "ExtractStringFromExceptionInternal");
        classes.stackTraceUtilitySetProjectFolder = ScriptingClassFindMethod(k, "SetProjectFolder");
        classes.stackTraceUtilityPostprocessStacktrace = ScriptingClassFindMethod(k, "PostprocessStacktrace");
        classes.stackTraceUtilityExtractStackTrace = ScriptingClassFindMethod(k, "ExtractStackTrace");
        // Reset here because the exception test leaves the flag set when it ends.
        s_ExtractThrows = false;
    }
    // Clears the entries because the table is shared by the process: later tests would otherwise
    // have their exceptions formatted by the fake helper.
    void TearDown() override
    {
        CoreScriptingClasses& classes = GetCoreScriptingClasses();
        classes.stackTraceUtilityExtractStringFromExceptionInternal = nullptr;
        classes.stackTraceUtilitySetProjectFolder = nullptr;
        classes.stackTraceUtilityPostprocessStacktrace = nullptr;
        classes.stackTraceUtilityExtractStackTrace = nullptr;
        ScriptingBridge::TearDown();
    }
};

TEST_F(ScriptingStackTraces, ExceptionsAreTurnedIntoTextByTheManagedHelper)
{
    ScriptingExceptionInfo info;
    GetExceptionMessageAndStackTrace(vo::CreateException(vo::corlib::Exception(), "boom"), info);
    EXPECT_EQ("Managed: boom", std::string(info.message.c_str()));
    EXPECT_EQ("Ship.Update () [0x00000]", std::string(info.stackTrace.c_str()));
    // The stripped trace is made from the extracted one, and the trailing 1 shows that stripping
    // was asked for.
    EXPECT_EQ("stripped Ship.Update () [0x00000] 1", std::string(info.strippedStackTrace.c_str()));
    EXPECT_EQ("currently not available on vo2zoz", std::string(info.file.c_str()));
    EXPECT_EQ(-1, info.line);
    EXPECT_EQ("VO2ZOZTOBEIMPLEMENTED", std::string(s_ProjectFolder.c_str()));

    LogCapture log;
    s_ExtractThrows = true;
    ScriptingExceptionInfo empty;
    GetExceptionMessageAndStackTrace(vo::CreateException(vo::corlib::Exception(), "boom"), empty);
    EXPECT_TRUE(empty.message.empty());
    EXPECT_EQ(0, empty.line);
    EXPECT_EQ(1u, log.Count(LogType_Error, "Couldn't extract exception string from exception (another exception of "
                                           "class 'InvalidOperationException' was thrown while processing the stack "
                                           "trace)"));
}

TEST_F(ScriptingStackTraces, LogMessagesGetTheManagedStackTrace)
{
    core::string stripped;
    core::string trace;
    core::string file("Ship.cs");
    int32_t line = 12;
    ExtractScriptingStacktraceForLog("hello", stripped, trace, 0, file, line, kLogModeDontExtractStacktrace, 0);
    EXPECT_TRUE(trace.empty());
    // In this mode the managed trace comes back without the file and line suffix that mode 0 adds
    // below.
    ExtractScriptingStacktraceForLog("hello", stripped, trace, 0, file, line, 0x4000, 0);
    EXPECT_EQ("Ship.Update ()", std::string(trace.c_str()));
    ExtractScriptingStacktraceForLog("hello", stripped, trace, 0, file, line, 0, 0);
    EXPECT_EQ("Ship.Update ()\n[Ship.cs line 12]", std::string(trace.c_str()));
    // The suffix is added before the trace is postprocessed, so it appears inside the stripped
    // text too.
    EXPECT_EQ("stripped Ship.Update ()\n[Ship.cs line 12] 1", std::string(stripped.c_str()));
    // A new thread is not attached to the runtime, so no managed helper may run on it and the
    // trace has to stay empty.
    std::thread unattached([]() {
        core::string s, t, f;
        int32_t l = 0;
        ExtractScriptingStacktraceForLog("x", s, t, 0, f, l, 0, 0);
        EXPECT_TRUE(t.empty());
    });
    unattached.join();
}
} // namespace

#undef VEC2_FIELDS
#undef VEC2_METHODS
#undef PROBE_METHODS
#undef DERIVED_PROBE_METHODS
#undef STACKTRACE_METHODS
