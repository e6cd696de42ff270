/*
 * Checks the call layer against a live context and against substituted entry-point tables. The
 * wrapper tests run Init on a wrapper; several then install a fault or counting table through
 * SetFunctionTable and read the outcome from captured log entries, console lines or call counts.
 * They work on process-wide state (the capability record, the argument list, the console handler),
 * which the scope classes and TearDown put back or clear. The context-level test at the end only
 * looks up rows and strings and needs no context.
 */
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"

#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/FunctionTableTestingGLES.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Replaces the process's argument list while it lives and puts the former one back when destroyed,
// so a block in a test limits how long an option holds.
class CallWrapperCommandLineScope
{
public:
    explicit CallWrapperCommandLineScope(std::vector<const char*> arguments)
        : m_OldArgc(GetArgc()), m_OldArgv(GetArgv()), m_Arguments(std::move(arguments))
    {
        // The first argument is the program name, so the options start at index 1. The insertion
        // may move the vector's storage, so data() is taken only afterwards; the vector is a
        // member so that the array handed over lives as long as the scope.
        m_Arguments.insert(m_Arguments.begin(), "test");
        SetupArgv(static_cast<int>(m_Arguments.size()), m_Arguments.data());
    }
    ~CallWrapperCommandLineScope() { SetupArgv(m_OldArgc, m_OldArgv); }

private:
    int m_OldArgc;
    const char* const* m_OldArgv;
    std::vector<const char*> m_Arguments;
};

// The console lines printed while it lives.
std::vector<std::string>* s_CallWrapperConsoleLines = nullptr;
// A plain function cannot carry a capture object, so the lines go through the global pointer,
// which must be set while this handler is installed. Text beyond 511 characters is cut by
// vsnprintf.
bool CaptureCallWrapperConsole(int32_t, const char* format, va_list args)
{
    char text[512];
    vsnprintf(text, sizeof(text), format, args);
    s_CallWrapperConsoleLines->push_back(text);
    return false;
}
// One at a time: the destructor leaves no handler installed and does not bring back an earlier
// one, and a second capture would take over the shared pointer.
class CallWrapperConsoleCapture
{
public:
    CallWrapperConsoleCapture()
    {
        // The pointer is set before the handler is installed, and the destructor goes the other
        // way round, so the handler never runs with a null pointer.
        s_CallWrapperConsoleLines = &lines;
        SetConsoleHandler(CaptureCallWrapperConsole);
    }
    ~CallWrapperConsoleCapture()
    {
        SetConsoleHandler(nullptr);
        s_CallWrapperConsoleLines = nullptr;
    }
    std::vector<std::string> lines;
};

class CallWrapperGLESTest : public GLESTestContext
{
protected:
    void TearDown() override
    {
        // The tests write levels and debug flags straight into the global record; clearing it here
        // keeps them from reaching the next test.
        ClearGraphicsCapsGLES(GetGraphicsCaps().gles);
        GLESTestContext::TearDown();
    }
};

TEST_F(CallWrapperGLESTest, InitRunsAtTheLowerOfTheAskedAndTheOfferedLevel)
{
    // Mesa offers ES 3.2: an ES 3.0 request stays at 3.0, 3.1 at 3.1, and a
    // level outside the table is taken as ES 2.0.
    struct Case
    {
        int asked;
        int expected;
    };
    for (const Case& c : {Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{1, 1}, Case{0, 1}, Case{99, 1}})
    {
        SCOPED_TRACE(c.asked);
        // Built anew for each case and destroyed at the end of the pass, which is why no wrapper
        // is current after the loop.
        CallWrapperGLES api;
        int level = c.asked;
        api.Init(m_Context, level);
        EXPECT_EQ(level, c.expected);
        EXPECT_EQ(GetGraphicsCaps().gles.level, c.expected);
        EXPECT_EQ(api.GetLevel(), c.expected);
        EXPECT_EQ(GetCurrentCallWrapperGLES(), &api);
        // The detection decides the feature bits it tests for itself; the
        // others come from the level's row.
        const uint32_t detected = 0x10 | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x8000 | 0x30000 | 0x200000;
        // The detected bits are masked out on both sides, so only the row's own bits are compared.
        // For level 2 the row is 0xFF7; without 0x10, 0x400 and 0x800 the value to match is 0x3E7.
        EXPECT_EQ(GetGraphicsCaps().shaderCaps & ~detected, GetContextLevelInfo(c.expected).featureWord & ~detected);
    }
    EXPECT_EQ(GetCurrentCallWrapperGLES(), nullptr);
}

TEST_F(CallWrapperGLESTest, InitBuildsTheTranslationTablesAndRecordsTheContext)
{
    CallWrapperGLES api;
    // Before Init the wrapper has no context id, its cache is off and the cached bindings hold the
    // unbound marker, even though the fixture's context is already there.
    EXPECT_EQ(api.GetCurrentContextId(), kNoContextIdGLES);
    EXPECT_FALSE(api.m_CacheEnabled);
    EXPECT_EQ(api.m_State.drawFramebuffer, kUnboundContextObjectGLES);
    EXPECT_EQ(api.m_State.vertexArray, kUnboundContextObjectGLES);
    int level = 2;
    api.Init(m_Context, level);
    EXPECT_EQ(api.GetCurrentContextId(), reinterpret_cast<uint64_t>(m_Context));
    EXPECT_EQ(GetCurrentContextIdGLES(), reinterpret_cast<uint64_t>(m_Context));

    const TranslationTablesGLES& t = api.translate;
    EXPECT_EQ(t.framebufferTargets[0], static_cast<uint32_t>(GL_DRAW_FRAMEBUFFER));
    EXPECT_EQ(t.framebufferTargets[1], static_cast<uint32_t>(GL_READ_FRAMEBUFFER));
    for (const TextureUnitStateGLES& unit : api.m_State.textureUnits)
        EXPECT_EQ(unit.target, static_cast<uint32_t>(GL_TEXTURE_2D));

    struct SamplerCase
    {
        uint32_t type;
        int32_t dimension;
    };
    // Multisample, shadow and integer samplers fall under their plain dimension. A type that is no
    // sampler gives -1, as do 0 and 0xFFFFFFFF, the two ends of the value range.
    for (const SamplerCase& c : {SamplerCase{GL_SAMPLER_2D, 2}, SamplerCase{GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE, 2},
                                 SamplerCase{GL_SAMPLER_3D, 3}, SamplerCase{GL_SAMPLER_CUBE_SHADOW, 4},
                                 SamplerCase{GL_SAMPLER_2D_ARRAY, 5}, SamplerCase{GL_SAMPLER_CUBE_MAP_ARRAY, 6},
                                 SamplerCase{GL_UNSIGNED_INT_SAMPLER_BUFFER, 7}, SamplerCase{GL_FLOAT_VEC4, -1},
                                 SamplerCase{0, -1}, SamplerCase{0xFFFFFFFFu, -1}})
        EXPECT_EQ(t.GetSamplerDimension(c.type), c.dimension) << std::hex << c.type;
    ASSERT_EQ(t.samplerTypes.size(), 19u);
    // The strict comparison requires ascending order and also rules out a type listed twice.
    for (size_t i = 1; i < t.samplerTypes.size(); ++i)
        EXPECT_LT(t.samplerTypes[i - 1].samplerType, t.samplerTypes[i].samplerType);

    const uint32_t n = kVertexFormatNormalizedGLES, in = kVertexFormatIntegerGLES;
    // Type and flags both matter: indices 2 and 7 are GL_UNSIGNED_BYTE, but 2 is normalized and 7
    // stays an integer. Indices 2 and 3 are meant to be equal, and the two float formats carry no
    // flag.
    const VertexFormatGLES expected[13] = {{GL_FLOAT, 0},           {GL_HALF_FLOAT, 0},      {GL_UNSIGNED_BYTE, n},
                                           {GL_UNSIGNED_BYTE, n},   {GL_BYTE, n},            {GL_UNSIGNED_SHORT, n},
                                           {GL_SHORT, n},           {GL_UNSIGNED_BYTE, in},  {GL_BYTE, in},
                                           {GL_UNSIGNED_SHORT, in}, {GL_SHORT, in},          {GL_UNSIGNED_INT, in},
                                           {GL_INT, in}};
    for (int i = 0; i < 13; ++i)
    {
        EXPECT_EQ(t.vertexFormats[i].type, expected[i].type) << i;
        EXPECT_EQ(t.vertexFormats[i].flags, expected[i].flags) << i;
    }
    // The identifiers depend on which label extension the driver has, so the expected value for
    // kind 0 is chosen by the same flag. Kind 9 is GL_FRAMEBUFFER either way.
    const bool khr = GetGraphicsCaps().gles.hasDebugKHR;
    EXPECT_EQ(khr, api.HasExtension("GL_KHR_debug"));
    EXPECT_EQ(t.labelIdentifiers[0], khr ? static_cast<uint32_t>(GL_BUFFER) : static_cast<uint32_t>(GL_BUFFER_OBJECT_EXT));
    EXPECT_EQ(t.labelIdentifiers[9], static_cast<uint32_t>(GL_FRAMEBUFFER));
    EXPECT_EQ(t.formats, nullptr);

    // At ES 2.0 half floats are the OES type and both framebuffer bindings
    // are GL_FRAMEBUFFER.
    CallWrapperGLES es2;
    // This Init writes level 1 into the shared record, so from here api.GetLevel() would answer 1
    // as well; the translation tables stay separate for each wrapper.
    level = 1;
    es2.Init(m_Context, level);
    EXPECT_EQ(es2.translate.vertexFormats[1].type, static_cast<uint32_t>(GL_HALF_FLOAT_OES));
    EXPECT_EQ(es2.translate.framebufferTargets[0], static_cast<uint32_t>(GL_FRAMEBUFFER));
    EXPECT_EQ(es2.translate.framebufferTargets[1], static_cast<uint32_t>(GL_FRAMEBUFFER));
}

TEST_F(CallWrapperGLESTest, TheContextIdFollowsTheCurrentContextAndNoContextIsRefused)
{
    EAGLContext* other = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(other, nullptr);
    CallWrapperGLES api;
    int level = 2;
    api.Init(m_Context, level);
    const uint64_t first = reinterpret_cast<uint64_t>(m_Context);
    EXPECT_EQ(api.GetCurrentContextId(), first);

    // Switching the EAGL context does not touch the wrapper; its recorded id changes only through
    // the SetContext call below.
    ASSERT_TRUE(EAGLContext::SetCurrentContext(other));
    EXPECT_EQ(GetCurrentContextIdGLES(), reinterpret_cast<uint64_t>(other));
    EXPECT_TRUE(api.SetContext(GetCurrentContextIdGLES()));
    EXPECT_EQ(api.GetCurrentContextId(), reinterpret_cast<uint64_t>(other));
    ASSERT_TRUE(EAGLContext::SetCurrentContext(nullptr));
    EXPECT_EQ(GetCurrentContextIdGLES(), kNoContextIdGLES);
    // With no context current the id is kNoContextIdGLES, which is refused, so the wrapper keeps
    // the id of the last context it was given.
    EXPECT_FALSE(api.SetContext(GetCurrentContextIdGLES()));
    EXPECT_EQ(api.GetCurrentContextId(), reinterpret_cast<uint64_t>(other));
    EAGLContext::Destroy(other);
    // The fixture's context is made current again for the teardown that follows.
    ASSERT_TRUE(EAGLContext::SetCurrentContext(m_Context));
}

TEST_F(CallWrapperGLESTest, ARealErrorIsReportedOnceWithItsPrefix)
{
    CallWrapperGLES api;
    int level = 2;
    api.Init(m_Context, level);
    // Init must leave no error pending, or the single report counted below could be one of its
    // own.
    ASSERT_TRUE(api.CheckError(nullptr, "", 0));
    // GL refuses this value with GL_INVALID_ENUM and holds the error until glGetError is called.
    api.gl.glEnable(0x1234);
    LogCapture log;
    CallWrapperConsoleCapture console;
    EXPECT_FALSE(api.CheckError("glEnable", "CallWrapper.cpp", 77));
    ASSERT_EQ(log.Count(), 1u);
    const CapturedLogEntry entry = log.Entries()[0];
    EXPECT_EQ(entry.message, "glEnable: GL_INVALID_ENUM: enum argument out of range");
    EXPECT_EQ(entry.mode, 2);
    EXPECT_EQ(entry.type, LogType_Assert);
    EXPECT_EQ(entry.line, 77);
    for (const std::string& line : console.lines)
        EXPECT_EQ(line.find("error count"), std::string::npos) << line;
    // Reading the error cleared it, so a second check passes and adds no log entry.
    EXPECT_TRUE(api.CheckError("glEnable", "", 0));
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(CallWrapperGLESTest, QueuedErrorsStopAfterElevenReportsAndTheRestStayQueued)
{
    CallWrapperGLES api;
    int level = 2;
    api.Init(m_Context, level);
    FaultFunctionTableGLES fault(api.gl);
    std::vector<uint32_t> errors;
    for (int i = 0; i < 15; ++i)
        errors.push_back(GL_OUT_OF_MEMORY);
    fault.QueueErrors(errors);
    // SetFunctionTable copies the table into the wrapper. Errors queued later still arrive, but an
    // entry point removed later needs the table installed again.
    api.SetFunctionTable(fault.Table());
    LogCapture log;
    CallWrapperConsoleCapture console;
    EXPECT_FALSE(api.CheckError(nullptr, "", 5));
    EXPECT_EQ(log.Count(LogType_Assert, "GL_OUT_OF_MEMORY: Not enough memory left to execute command"), 11u);
    // Equal to the count of matching entries above, so nothing else was logged.
    EXPECT_EQ(log.Count(), 11u);
    // The log entries are printed too; the count line once after them.
    ASSERT_FALSE(console.lines.empty());
    EXPECT_EQ(console.lines.back(), "GLES: error count exceeds 10, stop reporting errors\n");
    // Captures the console by reference and counts over all lines so far; log.Clear() does not
    // empty them, so the count stays at 1 as long as no later check prints the line again.
    auto countLines = [&console] {
        size_t count = 0;
        for (const std::string& line : console.lines)
            count += line.find("error count exceeds") != std::string::npos ? 1 : 0;
        return count;
    };
    EXPECT_EQ(countLines(), 1u);
    EXPECT_EQ(fault.QueuedErrorCount(), 4u);

    // The next check reports the four left.
    log.Clear();
    // The report count is local to one check and starts at 0 again, so four errors stay below the
    // limit and no second count line appears.
    EXPECT_FALSE(api.CheckError(nullptr, "", 5));
    EXPECT_EQ(log.Count(), 4u);
    EXPECT_EQ(countLines(), 1u);

    // Every error's text, and an unknown one.
    log.Clear();
    // Eight errors stay under the limit of eleven; the final 0 reads as GL_NO_ERROR and ends the
    // loop.
    fault.QueueErrors({0x0500, 0x0501, 0x0502, 0x0503, 0x0504, 0x0505, 0x0506, 0x9999, 0});
    const std::vector<std::string> texts = {
        "p: GL_INVALID_ENUM: enum argument out of range",
        "p: GL_INVALID_VALUE: Numeric argument out of range",
        "p: GL_INVALID_OPERATION: Operation illegal in current state",
        "p: GL_STACK_OVERFLOW_KHR: OpenGL stack overflow",
        "p: GL_STACK_UNDERFLOW_KHR: OpenGL stack underflow",
        "p: GL_OUT_OF_MEMORY: Not enough memory left to execute command",
        "p: GL_INVALID_FRAMEBUFFER_OPERATION: Framebuffer is not complete or incompatible with command",
        "p: Unknown error"};
    EXPECT_FALSE(api.CheckError("p", "", 0));
    std::vector<std::string> seen;
    for (const CapturedLogEntry& entry : log.Entries())
        seen.push_back(entry.message);
    // Comparing the whole lists checks the order and the prefix along with each text.
    EXPECT_EQ(seen, texts);
    EXPECT_EQ(countLines(), 1u);
    // The queue's 0 ended that check; nothing is left.
    EXPECT_TRUE(api.CheckError("p", "", 0));

    // Without glGetError every check passes.
    fault.Remove(kGLESSlot_glGetError);
    fault.QueueErrors({GL_INVALID_ENUM});
    fault.Remove(kGLESSlot_glGetError);
    // The removal reaches the wrapper only with this call. The queued GL_INVALID_ENUM would make
    // the check fail if it were read, so passing shows that it was not.
    api.SetFunctionTable(fault.Table());
    EXPECT_TRUE(api.CheckError("p", "", 0));
}

TEST_F(CallWrapperGLESTest, ExtensionsStringAndExtensionTestsFollowTheLevel)
{
    CallWrapperGLES api;
    int level = 2;
    api.Init(m_Context, level);
    FaultFunctionTableGLES fault(api.gl);
    fault.SetExtensions("GL_first GL_second");
    api.SetFunctionTable(fault.Table());
    // Each name gets a space in front, hence the leading one.
    EXPECT_EQ(std::string(api.GetExtensionsString().c_str()), " GL_first GL_second");
    EXPECT_TRUE(api.HasExtension("GL_second"));
    // A name that is only the beginning of a listed one does not count.
    EXPECT_FALSE(api.HasExtension("GL_sec"));

    // Level 1 reads the one string as it is, prefix rule included.
    GetGraphicsCaps().gles.level = 1;
    fault.SetExtensions("GL_second_long GL_second");
    api.SetFunctionTable(fault.Table());
    EXPECT_EQ(std::string(api.GetExtensionsString().c_str()), "GL_second_long GL_second");
    // At level 1 the order in the string decides: with GL_second_long first the answer is false
    // although GL_second follows, and with GL_second first it is true.
    EXPECT_FALSE(api.HasExtension("GL_second"));
    fault.SetExtensions("GL_second GL_second_long");
    api.SetFunctionTable(fault.Table());
    EXPECT_TRUE(api.HasExtension("GL_second"));
    {
        // The option hides even a listed extension, and only while this scope lives.
        CallWrapperCommandLineScope noExtensions({"-no-extensions"});
        EXPECT_FALSE(api.HasExtension("GL_second"));
    }
}

TEST_F(CallWrapperGLESTest, SubmitDriverStringsLabelsAndMarkersCallWhatTheyShould)
{
    CallWrapperGLES api;
    int level = 2;
    api.Init(m_Context, level);
    // A copy of the driver's own table, kept because api.gl is replaced next; it tells later
    // whether the driver has glLabelObjectEXT.
    const FunctionTableGLES loaded = api.gl;
    CountingFunctionTableGLES counting(loaded);
    api.SetFunctionTable(counting.Table());

    api.Submit(0);
    api.Submit(1);
    api.Submit(2);
    api.Submit(-1);
    EXPECT_EQ(counting.Count(kGLESSlot_glFlush), 1u);
    EXPECT_EQ(counting.Count(kGLESSlot_glFinish), 1u);
    // The total shows that kinds 2 and -1 made no GL call of any sort.
    EXPECT_EQ(counting.Total(), 2u);

    EXPECT_STREQ(api.GetDriverString(kDriverStringVendor), reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    EXPECT_STREQ(api.GetDriverString(kDriverStringRenderer), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    EXPECT_STREQ(api.GetDriverString(kDriverStringVersion), reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    // 4 and -1 lie just outside the valid kinds 0 to 3.
    EXPECT_EQ(api.GetDriverString(4), nullptr);
    EXPECT_EQ(api.GetDriverString(-1), nullptr);
    EXPECT_EQ(GetGraphicsCaps().rendererString, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    // A name from glGenBuffers becomes a buffer object only when first bound, and glObjectLabel
    // refuses a name that has no object. These direct GL calls bypass the counting table.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);

    // Without label support nothing is called.
    counting.Reset();
    caps.hasDebugLabel = false;
    api.ObjectLabel(0, buffer, "Vertices");
    api.GetObjectLabel(0, buffer, 0, nullptr, nullptr);
    EXPECT_EQ(counting.Total(), 0u);

    // With GL_KHR_debug the label reaches the driver and reads back.
    ASSERT_TRUE(caps.hasDebugKHR) << "Mesa lists GL_KHR_debug on ES";
    caps.hasDebugLabel = true;
    api.ObjectLabel(0, buffer, "Vertices");
    char label[32] = {};
    int length = 0;
    api.GetObjectLabel(0, buffer, sizeof(label), &length, label);
    EXPECT_STREQ(label, "Vertices");
    // The reported length leaves out the terminating null: "Vertices" has eight characters.
    EXPECT_EQ(length, 8);
    EXPECT_EQ(counting.Count(kGLESSlot_glObjectLabel), 1u);
    EXPECT_EQ(counting.Count(kGLESSlot_glGetObjectLabel), 1u);
    // The kinds just below and above the valid range 0 to 9; the count stays at the one call made
    // before.
    for (int kind : {-1, 10})
        api.ObjectLabel(kind, buffer, "x");
    EXPECT_EQ(counting.Count(kGLESSlot_glObjectLabel), 1u);
    EXPECT_TRUE(api.CheckError(nullptr, "", 0));

    // Without GL_KHR_debug the EXT entry point is used with length 0.
    caps.hasDebugKHR = false;
    api.ObjectLabel(1, 5, "x");
    EXPECT_EQ(counting.Count(kGLESSlot_glObjectLabel), 1u);
    // A driver without the entry point leaves it null and the wrapper then calls nothing, so the
    // expected count depends on the loaded table.
    EXPECT_EQ(counting.Count(kGLESSlot_glLabelObjectEXT), loaded.glLabelObjectEXT != nullptr ? 1u : 0u);
    {
        // The tables were built for GL_KHR_debug, whose identifiers the EXT
        // entry point refuses: drop that error.
        LogCapture dropped;
        // The result is not tested, since without the EXT entry point no error is pending.
        api.CheckError(nullptr, "", 0);
    }

    counting.Reset();
    // hasDebugKHR is still false here, so the marker is dropped without a GL call.
    api.InsertDebugMarker("marker");
    EXPECT_EQ(counting.Total(), 0u);
    caps.hasDebugKHR = true;
    api.InsertDebugMarker("marker");
    api.InsertDebugMarker(nullptr);
    // Of the two calls with the flag set, only the one with a message reaches the driver.
    EXPECT_EQ(counting.Count(kGLESSlot_glDebugMessageInsert), 1u);
    glDeleteBuffers(1, &buffer);
    EXPECT_TRUE(api.CheckError(nullptr, "", 0));
}

TEST(ContextLevelGLES, DisplayStringsAndRowsByLevel)
{
    EXPECT_STREQ(GetContextLevelDisplayString(0), " <OpenGL>");
    EXPECT_STREQ(GetContextLevelDisplayString(1), " <OpenGL ES 2.0>");
    EXPECT_STREQ(GetContextLevelDisplayString(4), " <OpenGL ES 3.1 AEP>");
    EXPECT_STREQ(GetContextLevelDisplayString(12), " <OpenGL 4.5>");
    // 13 lies past the last level and -1 below the first; both fall back to the string of level 0.
    EXPECT_STREQ(GetContextLevelDisplayString(13), " <OpenGL>");
    EXPECT_STREQ(GetContextLevelDisplayString(-1), " <OpenGL>");
    {
        CallWrapperCommandLineScope clamped({"-force-clamped"});
        EXPECT_STREQ(GetContextLevelDisplayString(1), " <OpenGL ES 2.0 (no extensions)>");
        EXPECT_STREQ(GetContextLevelDisplayString(12), " <OpenGL 4.5 (no extensions)>");
        // The fallback string takes no suffix, even when clamped.
        EXPECT_STREQ(GetContextLevelDisplayString(0), " <OpenGL>");
    }
    {
        // "no-extensions" is its own option: the plain strings stay.
        CallWrapperCommandLineScope noExtensions({"-no-extensions"});
        EXPECT_STREQ(GetContextLevelDisplayString(2), " <OpenGL ES 3.0>");
    }
    struct Case
    {
        int level;
        int32_t major, minor;
        uint32_t word;
    };
    // Feature words do not simply grow with the level: level 4 (0xCFF7) has the bits 0xC000, which
    // level 5 (0x201FFF) lacks. Levels 0 and 13 give a row of zeros.
    for (const Case& c : {Case{1, 2, 0, 0xE3}, Case{2, 3, 0, 0xFF7}, Case{4, 3, 1, 0xCFF7}, Case{5, 3, 2, 0x201FFF},
                          Case{8, 4, 1, 0x233FFF}, Case{12, 4, 5, 0x23FFFF}, Case{0, 0, 0, 0}, Case{13, 0, 0, 0}})
    {
        const ContextLevelInfoGLES info = GetContextLevelInfo(c.level);
        EXPECT_EQ(info.majorVersion, c.major) << c.level;
        EXPECT_EQ(info.minorVersion, c.minor) << c.level;
        EXPECT_EQ(info.featureWord, c.word) << c.level;
    }
}
} // namespace
