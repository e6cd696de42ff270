/*
 * Tests console output, the engine exception, stack trace text and the unhandled exception
 * handler. The fixture puts capture functions in place of two engine internal calls; they append
 * to static stores that the tests then compare with exact strings. Those stores outlive a test, so
 * set-up empties them each time. Traces are mostly built by hand, since compiled code yields no
 * frames of its own.
 */
#include "Managed/DorodEngine/DorodException.h"
#include "Managed/DorodEngine/DorodLogWriter.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/StackTraceUtility.h"
#include "Managed/DorodEngine/UnhandledExceptionHandler.h"
#include "Platform/ScriptingRuntime/VoConsole.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;
using events_test::Raised;
using events_test::Utf8;

constexpr const char* kDiagnosticsAssembly = "DiagnosticsTests.dll";

// The capture function is registered as a bare pointer and can carry no state, so it and the tests
// meet in this static string.
std::string& ConsoleBytes()
{
    static std::string s_Bytes;
    return s_Bytes;
}
void CaptureConsole(vo::Vo2ZozString* text)
{
    // A null text adds nothing, so a null write leaves no mark in the captured bytes.
    if (text != nullptr)
        ConsoleBytes() += Utf8(text);
}

struct NativeReport
{
    std::string type, message, stack;
};
std::vector<NativeReport>& Reports()
{
    static std::vector<NativeReport> s_Reports;
    return s_Reports;
}
// Nulls are not filtered here: Utf8 turns a null string into "<null>", which the tests look for.
void CaptureUnhandled(vo::Vo2ZozString* type, vo::Vo2ZozString* message, vo::Vo2ZozString* stack)
{
    Reports().push_back({Utf8(type), Utf8(message), Utf8(stack)});
}

class DiagnosticsTest : public events_test::ManagedTest
{
protected:
    void SetUp() override
    {
        ManagedTest::SetUp();
        // The cast to void* drops the signature, so the compiler cannot check it: each capture
        // function must keep the parameters of the internal call it stands behind.
        vo::RegisterInternalCall("DorodEngine.DorodLogWriter::WriteStringToDorodLog",
                                 reinterpret_cast<void*>(&CaptureConsole));
        vo::RegisterInternalCall("DorodEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
                                 reinterpret_cast<void*>(&CaptureUnhandled));
        ConsoleBytes().clear();
        Reports().clear();
        // The folder is written with backslashes, yet the traces below expect it to be cut from
        // paths written with either kind of slash.
        StackTraceUtility_o::SetProjectFolder(vo::StringNew("C:\\Work\\Game\\"));
    }
    // The trace and inner exception are written straight into the fields, so a test gets a known
    // chain without throwing. A null trace leaves the field null.
    static vo::Vo2ZozException* NewException(vo::ClassInfo* klass, const char* message, const char* trace,
                                             vo::Vo2ZozException* inner = nullptr)
    {
        vo::Vo2ZozException* e = vo::CreateException(klass, message);
        e->stackTrace = trace != nullptr ? vo::StringNew(trace) : nullptr;
        e->innerException = inner;
        return e;
    }
    // A null text is handed on as a null managed string, not an empty one, so the null case can be
    // tested too.
    static std::string Postprocess(const char* text, bool strip)
    {
        return Utf8(StackTraceUtility_o::PostprocessStacktrace(text != nullptr ? vo::StringNew(text) : nullptr, strip));
    }
};

TEST_F(DiagnosticsTest, TheConsoleWriterPassesTextOnExactlyWithoutAddingANewline)
{
    DorodLogWriter_o::Init();
    vo::TextWriter_o* out = vo::Console_get_Out();
    ASSERT_NE(out, nullptr);
    // The class check shows that Init put the engine's writer in place; the later cast to
    // DorodLogWriter_o relies on it.
    EXPECT_EQ(out->klass, DorodLogWriter_o::vo_Class());
    vo::Console_Write(vo::StringNew("abc"));
    vo::Console_Write(vo::StringNew("def"));
    vo::Console_Write(nullptr);
    // One character goes through the TextWriter call and the next through the writer's own method,
    // so both routes must reach the same internal call.
    vo::TextWriter_WriteChar(out, u'!');
    static_cast<DorodLogWriter_o*>(out)->Write(u'\u00e9');
    // The percent sign must come out as it went in, which would fail if the text were used as a
    // format string.
    vo::Console_WriteLine(vo::StringNew("100% done"));
    // U+00E9 arrives as the two UTF-8 bytes c3 a9. The literal is split after them because a hex
    // escape takes in each hex digit that follows, so the 1 of "100%" would become part of it.
    EXPECT_EQ(ConsoleBytes(), "abcdef!\xc3\xa9"
                              "100% done\n");
    // A second set-up keeps the one writer.
    DorodLogWriter_o::Init();
    EXPECT_EQ(vo::Console_get_Out(), out);
    EXPECT_EQ(static_cast<DorodLogWriter_o*>(out)->Encoding(), vo::EncodingGetUTF8());
    EXPECT_NE(vo::EncodingGetUTF8(), nullptr);
}

TEST_F(DiagnosticsTest, TheEnginesExceptionHasItsDefaultMessageAndTheNullReferenceCode)
{
    DorodException_o* e = DorodException_New();
    EXPECT_EQ(Utf8(e->message), "A Dorod engine error has occurred.");
    // The cast to unsigned allows a comparison with the usual hex form, whose top bit would make a
    // signed 32-bit value negative.
    EXPECT_EQ(static_cast<uint32_t>(e->hresult), 0x80004003u);
    EXPECT_TRUE(vo::ClassIsSubclassOf(e->klass, vo::corlib::Exception(), false));
}

TEST_F(DiagnosticsTest, TheExceptionWalkGivesTheInnermostLineAndTracesInnermostFirst)
{
    // The message comes from the inner exception alone, with its type name lacking the namespace.
    // The trace starts with the inner frames, then a "Rethrow as" line introduces the outer type
    // and message, followed by the outer frames.
    vo::Vo2ZozException* inner =
        NewException(vo::corlib::InvalidOperationException(), "inner failed", "Game.Inner:Run()");
    vo::Vo2ZozException* outer = NewException(vo::corlib::Exception(), "outer failed", "Game.Outer:Run()", inner);
    vo::Vo2ZozString* message = nullptr;
    vo::Vo2ZozString* trace = nullptr;
    StackTraceUtility_o::ExtractStringFromExceptionInternal(outer, &message, &trace);
    EXPECT_EQ(Utf8(message), "InvalidOperationException: inner failed");
    EXPECT_EQ(Utf8(trace), "Game.Inner:Run()\nRethrow as Exception: outer failed\nGame.Outer:Run()\n");

    // A blank message leaves the type name alone; no trace text is empty.
    vo::Vo2ZozException* blank = NewException(vo::corlib::ArgumentException(), " \t\n", nullptr);
    // The same two variables are passed again, so the results also show that old contents are
    // replaced. With a null trace only the closing newline remains.
    StackTraceUtility_o::ExtractStringFromExceptionInternal(blank, &message, &trace);
    EXPECT_EQ(Utf8(message), "ArgumentException");
    EXPECT_EQ(Utf8(trace), "\n");

    EXPECT_EQ(Raised([&] { StackTraceUtility_o::ExtractStringFromExceptionInternal(nullptr, &message, &trace); }),
              "System.ArgumentException: ExtractStringFromExceptionInternal called with null exception");
    // A string is a valid object but no exception, so it reaches the type check that comes after
    // the null check, with a message of its own.
    EXPECT_EQ(Raised([&] {
                  StackTraceUtility_o::ExtractStringFromExceptionInternal(vo::StringNew("x"), &message, &trace);
              }),
              "System.ArgumentException: ExtractStringFromExceptionInternal called with an object that is not a "
              "System.Exception");
}

// Methods whose frames the formatted trace is written from.
VO_MANAGED_CLASS(Ship, vo::Object_o, kDiagnosticsAssembly, "Game.Units", vo::kClassPublic, NO_CTOR(),
    METHOD(Public, void, Fire, (int32_t shots, vo::Vo2ZozString* target)),
    METHOD(Public, void, Move, (float* step)));
VO_DEFINE_TYPE(Ship_o);
// The bodies stay empty because the methods are not called: the trace formatter needs just their
// names, parameter types and declaring class.
void Ship_o::Fire(int32_t, vo::Vo2ZozString*) {}
// The pointer parameter stands for a by-reference argument, which the trace prints as "Single&".
void Ship_o::Move(float*) {}
// The namespace is empty, so the expected line is "Global:Tick()" without a leading dot.
VO_MANAGED_CLASS(Global, vo::Object_o, kDiagnosticsAssembly, "", vo::kClassPublic, NO_CTOR(),
    STATIC_METHOD(Public, void, Tick, ()));
VO_DEFINE_TYPE(Global_o);
void Global_o::Tick() {}

TEST_F(DiagnosticsTest, FormattedTracesHaveOneLinePerFrameWithTheirLocation)
{
    const vo::MethodInfo* fire = vo::ClassGetMethod(Ship_o::vo_Class(), "Fire", 2);
    const vo::MethodInfo* move = vo::ClassGetMethod(Ship_o::vo_Class(), "Move", 1);
    const vo::MethodInfo* tick = vo::ClassGetMethod(Global_o::vo_Class(), "Tick", 0);
    const vo::MethodInfo* log = vo::ClassGetMethod(vo::ClassFromName(vo::ImageGet(kCoreModuleAssembly), "DorodEngine",
                                                                     "Debug"),
                                                   "Log", 1);
    ASSERT_NE(log, nullptr);
    // A method without declaring type.
    static vo::MethodInfo s_Orphan{};
    // The rest of the structure is zero, so its declaring class is null.
    s_Orphan.name = "Orphan";
    vo::StackFrame_o* frames[] = {
        vo::StackFrameNew(log, "C:\\Work\\Game\\Engine\\Debug.cs", 3),
        vo::StackFrameNew(fire, "C:\\Work\\Game\\Assets\\Ship.cs", 42),
        vo::StackFrameNew(&s_Orphan, "x.cs", 1),
        vo::StackFrameNew(move, "/elsewhere/Move.cs", 7),
        vo::StackFrameNew(tick, nullptr, 0),
        vo::StackFrameNew(nullptr, "y.cs", 2),
    };
    vo::StackTrace_o* trace = vo::StackTraceNewFromFrames(frames, 6);
    // Six frames give four lines. The orphan and the frame with a null method are left out,
    // Debug:Log loses its location though it has a file, Ship.cs is cut to its path below the
    // project folder, Move.cs lies outside it and stays whole, and Tick has no file to show.
    EXPECT_EQ(Utf8(StackTraceUtility_o::ExtractFormattedStackTrace(trace)),
              "DorodEngine.Debug:Log(Object)\n"
              "Game.Units.Ship:Fire(Int32, String) (at Assets/Ship.cs:42)\n"
              "Game.Units.Ship:Move(Single&) (at /elsewhere/Move.cs:7)\n"
              "Global:Tick()\n");
    // The running thread's own capture has no frames in compiled code.
    EXPECT_EQ(Utf8(StackTraceUtility_o::ExtractStackTrace()), "");
}

TEST_F(DiagnosticsTest, RawTracesAreRewrittenIntoTheEngineForm)
{
    // Null input gives an empty string, not null, and lines of white space alone vanish.
    EXPECT_EQ(Postprocess(nullptr, true), "");
    EXPECT_EQ(Postprocess("\n  \n\t\n", true), "");
    // In the first line the leading "at", the offset in brackets and the project folder go, and
    // "in:" becomes "(at Assets/Ship.cs:42)". Both wrapper lines disappear, and the last line
    // loses its "<Module>." prefix.
    const char* raw = "  at Game.Ship.Fire (Int32 shots) [0x0001b] in: C:\\Work\\Game\\Assets\\Ship.cs:42 \n"
                      "  at (wrapper managed-to-native) Game.Native:Call ()\n"
                      "  at (wrapper delegate-invoke) <Module>.invoke_void ()\n"
                      "  at <Module>.Game.Main () [0x00000] in: /src/Main.cs:3\n";
    // Stripping is off here, so wrapper lines are dropped whatever the flag says.
    EXPECT_EQ(Postprocess(raw, false), "Game.Ship.Fire (Int32 shots) (at Assets/Ship.cs:42)\n"
                                       "Game.Main () (at /src/Main.cs:3)\n");
}

TEST_F(DiagnosticsTest, StrippingDropsRunsOfSystemFramesAndStopsAtTheStopMarker)
{
    // The input holds two system frames in a row, a game frame, a bracketed note, the reflection
    // Invoke line that serves as the stop marker, and one more game frame whose absence proves the
    // stop.
    const char* raw = "at System.Linq.First () [0x00001] in: /mono/Linq.cs:1\n"
                      "at System.Linq.Single () [0x00002] in: /mono/Linq.cs:2\n"
                      "at Game.Ship.Fire () [0x00003] in: C:/Work/Game/Assets/Ship.cs:3\n"
                      "[some engine note]\n"
                      "at System.Reflection.MethodBase.Invoke () [0x0]\n"
                      "at Game.After () [0x00004] in: /src/After.cs:4\n";
    // The first system line goes; the second, before a game line, loses its
    // location; the bracketed line goes; nothing after the stop marker.
    EXPECT_EQ(Postprocess(raw, true), "System.Linq.Single ()\n"
                                      "Game.Ship.Fire () (at Assets/Ship.cs:3)\n");
    // Without stripping every frame stays.
    EXPECT_EQ(Postprocess(raw, false), "System.Linq.First () (at /mono/Linq.cs:1)\n"
                                       "System.Linq.Single () (at /mono/Linq.cs:2)\n"
                                       "Game.Ship.Fire () (at Assets/Ship.cs:3)\n"
                                       "[some engine note]\n"
                                       "System.Reflection.MethodBase.Invoke ()\n"
                                       "Game.After () (at /src/After.cs:4)\n");
    EXPECT_TRUE(StackTraceUtility_o::IsSystemStacktraceType(vo::StringNew("Mono.Runtime:Run")));
    EXPECT_FALSE(StackTraceUtility_o::IsSystemStacktraceType(vo::StringNew("Game.Ship:Fire")));
    // The argument is a plain object, so a boxed integer can be passed and must fail the cast to
    // string.
    EXPECT_EQ(Raised([&] {
                  int32_t zero = 0;
                  StackTraceUtility_o::IsSystemStacktraceType(vo::Box(vo::corlib::Int32(), &zero));
              }),
              "System.InvalidCastException: Unable to cast object of type 'System.Int32' to type 'System.String'.");
    EXPECT_EQ(Raised([&] { StackTraceUtility_o::SetProjectFolder(nullptr); }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(DiagnosticsTest, AnUnhandledExceptionIsLoggedWithItsChainAndReportedToTheEngine)
{
    UnhandledExceptionHandler_o::RegisterUECatcher();
    vo::Vo2ZozException* inner = NewException(vo::corlib::InvalidOperationException(), "inner", "inner trace");
    vo::Vo2ZozException* outer = NewException(vo::corlib::Exception(), "outer", "outer trace", inner);
    vo::RaiseUnhandledException(outer);
    // The chain has two exceptions but makes one report, and that holds the outer one's full type
    // name, message and trace.
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].type, "System.Exception");
    EXPECT_EQ(Reports()[0].message, "outer");
    EXPECT_EQ(Reports()[0].stack, "outer trace");
    std::vector<events_test::CapturedLog> log = TakeLog();
    ASSERT_EQ(log.size(), 2u);
    // The log goes from outer to inner, the reverse of the order in an extracted trace.
    EXPECT_EQ(log[0].text, "outer");
    EXPECT_EQ(log[1].text, "inner");

    // A second registration adds the same delegate again.
    UnhandledExceptionHandler_o::RegisterUECatcher();
    vo::RaiseUnhandledException(inner);
    // The handler now runs twice for one raise, so the single report from before becomes 1 + 2 =
    // 3.
    EXPECT_EQ(Reports().size(), 3u);

    // An event object that is not an exception reports three nulls.
    auto* args = static_cast<vo::UnhandledExceptionEventArgs_o*>(
        vo::ObjectNewChecked(vo::UnhandledExceptionEventArgs_o::vo_Class()));
    args->exception = vo::StringNew("not an exception");
    // The handler is called directly, which gives full control over the event object; the null
    // sender is accepted.
    UnhandledExceptionHandler_o::HandleUnhandledException(nullptr, args);
    EXPECT_EQ(Reports().back().type, "<null>");
    EXPECT_EQ(Reports().back().message, "<null>");

    auto* statics = UnhandledExceptionHandler_o::vo_GetStatics();
    // The handler was registered twice and must be removed twice, or it would stay attached for
    // the tests that follow.
    vo::AppDomainRemoveUnhandledException(statics->s_Handler);
    vo::AppDomainRemoveUnhandledException(statics->s_Handler);
    // The earlier reports are cleared first, so the final check sees only what the next raise
    // adds.
    Reports().clear();
    vo::RaiseUnhandledException(inner);
    EXPECT_TRUE(Reports().empty());
}
} // namespace

