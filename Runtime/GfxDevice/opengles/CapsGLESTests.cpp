/*
 * Runs the capability detection against the live GL context and against drivers made up by the
 * tests, then compares the process-wide capability record with expected values. Those values are
 * either read from the driver by hand or written out in case tables. For a made-up driver the
 * wrapper is first initialised normally, then gets a table of three layers: the real functions, a
 * fault table that can replace the extension list, and string and integer getters that answer from
 * a struct. The getters and the console handler are plain functions without a context argument, so
 * they find their data through file-level pointers that must be set before a detection runs. Every
 * detection writes to the same record, so the fixture saves it before a test and restores it
 * afterwards.
 */
#include "Runtime/GfxDevice/opengles/CapsGLES.h"

#include "Classes/Dorod/DorodShellServices.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/FunctionTableTestingGLES.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Puts other command line arguments in place for the length of a scope. Detection reads its
// options while it runs, so the scope has to be open before the detection starts. The pointer
// passed to SetupArgv leads into m_Arguments, which lives as long as the scope does.
class CapsCommandLineScope
{
public:
    // The old count and vector are read in the initialiser list, before the body replaces them;
    // read any later, they would be the new ones and the destructor would restore nothing.
    explicit CapsCommandLineScope(std::vector<const char*> arguments)
        : m_OldArgc(GetArgc()), m_OldArgv(GetArgv()), m_Arguments(std::move(arguments))
    {
        // By convention argument 0 is the program name, so a placeholder goes in front:
        // {"-force-clamped"} becomes {"test", "-force-clamped"} with a count of 2, and the option
        // sits at index 1.
        m_Arguments.insert(m_Arguments.begin(), "test");
        SetupArgv(static_cast<int>(m_Arguments.size()), m_Arguments.data());
    }
    ~CapsCommandLineScope() { SetupArgv(m_OldArgc, m_OldArgv); }

private:
    int m_OldArgc;
    const char* const* m_OldArgv;
    std::vector<const char*> m_Arguments;
};

// Non-null only while a CapsConsoleCapture is alive. The handler dereferences it without a test,
// so the handler must not be installed while this is null.
std::vector<std::string>* s_CapsConsoleLines = nullptr;
bool CaptureCapsConsole(int32_t, const char* format, va_list args)
{
    // The list is walked twice, once to measure and once to write. The measuring call uses up its
    // list, so it gets a copy and leaves args fresh for the second call.
    va_list copy;
    va_copy(copy, args);
    const int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative length means a formatting error and gives an empty string, so the line is still
    // recorded, as an empty entry.
    std::string text(length > 0 ? static_cast<size_t>(length) : 0u, '\0');
    // The size counts the terminator, which lands on the null the string already keeps past its
    // end. For "GLES:     3\n" the length is 12, the string holds 12 characters and 13 bytes are
    // offered.
    vsnprintf(text.data(), text.size() + 1, format, args);
    s_CapsConsoleLines->push_back(text);
    return false;
}
// Collects console output for the length of a scope, either to check it or just to keep a test
// quiet. Two captures must not overlap: the end of the inner one removes the handler and clears
// the pointer, and the outer one would record nothing more.
class CapsConsoleCapture
{
public:
    CapsConsoleCapture()
    {
        // The pointer is set before the handler goes in, and the destructor takes the handler out
        // before clearing the pointer, so a print never reaches the handler with a null target.
        s_CapsConsoleLines = &lines;
        SetConsoleHandler(CaptureCapsConsole);
    }
    ~CapsConsoleCapture()
    {
        SetConsoleHandler(nullptr);
        s_CapsConsoleLines = nullptr;
    }
    // One entry per handler call with its newline kept, so an index here counts prints.
    std::vector<std::string> lines;
};

// A driver of the test's choosing over the real one: the three driver
// strings and chosen integers are answered here, everything else by the
// table it was made over (a fault table, whose extension list the test sets).
struct CapsFakeDriver
{
    // The defaults describe an ES 3.2 driver, so a case that changes one string keeps plain values
    // in the other two. A null string is allowed and is handed on as null.
    const char* renderer = "llvmpipe";
    const char* vendor = "Mesa";
    const char* version = "OpenGL ES 3.2 Mesa";
    // Presence in the map decides, not the value: a stored 0 or -1 is answered as such, and a name
    // that is absent goes to the table below.
    std::map<GLenum, GLint> integers;
    // The functions the fakes stand in front of. They have to be copied from the table before the
    // fakes are written into it.
    decltype(FunctionTableGLES::glGetString) baseGetString = nullptr;
    decltype(FunctionTableGLES::glGetIntegerv) baseGetIntegerv = nullptr;
};
// Points at a local variable of the running test. DetectWithFakeDriver sets it for each detection
// and both fake getters read it without a null test.
CapsFakeDriver* s_CapsFakeDriver = nullptr;

// Other names, such as GL_EXTENSIONS, fall through to the table below, which is how the extension
// list set on the fault table still gets through.
const GLubyte* CapsFakeGetString(GLenum name)
{
    const CapsFakeDriver& driver = *s_CapsFakeDriver;
    if (name == GL_RENDERER)
        return reinterpret_cast<const GLubyte*>(driver.renderer);
    if (name == GL_VENDOR)
        return reinterpret_cast<const GLubyte*>(driver.vendor);
    if (name == GL_VERSION)
        return reinterpret_cast<const GLubyte*>(driver.version);
    return driver.baseGetString(name);
}

// Writes a single integer for an overridden name, so only queries that return one value can be
// faked here.
void CapsFakeGetIntegerv(GLenum name, GLint* value)
{
    const CapsFakeDriver& driver = *s_CapsFakeDriver;
    const auto found = driver.integers.find(name);
    if (found != driver.integers.end())
        *value = found->second;
    else
        driver.baseGetIntegerv(name, value);
}

// Calls the driver directly and not through a wrapper, so fake and fault tables have no effect on
// it. A refused query leaves value untouched and returns -1, which differs from a genuine limit of
// 0, but it also leaves a GL error pending.
GLint ReadIntegerByHandCapsGLES(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// Gives each test a GL context and a private turn at the shared capability record.
class CapsGLESTest : public GLESTestContext
{
protected:
    void SetUp() override
    {
        GLESTestContext::SetUp();
        // A copy by value, not a reference: the tests overwrite the record, and only a full copy
        // can bring back what was there.
        m_SavedCaps = GetGraphicsCaps();
    }
    void TearDown() override
    {
        // The test body has returned by now, so the fake driver it owned is gone and the pointer
        // to it must go too. The record is restored before the base class ends its part.
        s_CapsFakeDriver = nullptr;
        GetGraphicsCaps() = m_SavedCaps;
        GLESTestContext::TearDown();
    }

    // Inits api at level (the level in use comes back), then runs the
    // detection again over the fake driver with extensions (null: the real
    // list). The console is kept quiet.
    int DetectWithFakeDriver(CallWrapperGLES& api, int level, CapsFakeDriver& driver, const char* extensions)
    {
        {
            // The first pass runs over the real table at ES 3.0, whatever level the caller wants,
            // only to fill api.gl. Its results are written over by the second pass. The block
            // closes this capture before the next one opens, since they must not overlap.
            CapsConsoleCapture quiet;
            int real = kContextLevelES30;
            api.Init(m_Context, real);
        }
        // Kept in the fixture and not as a local, because api goes on using its table after this
        // function returns and the tests then read from the record and the wrapper.
        m_Fault.reset(new FaultFunctionTableGLES(api.gl));
        // Null and "" differ: null leaves the real list in place, while "" sets a list with no
        // extensions.
        if (extensions != nullptr)
            m_Fault->SetExtensions(extensions);
        FunctionTableGLES table = m_Fault->Table();
        // These two reads must come before the fakes are stored. In the other order the base
        // pointers would hold the fakes themselves and a fallback would call itself without end.
        driver.baseGetString = table.glGetString;
        driver.baseGetIntegerv = table.glGetIntegerv;
        table.glGetString = CapsFakeGetString;
        table.glGetIntegerv = CapsFakeGetIntegerv;
        // Must be set before the detection below, which reads the strings and integers through the
        // fakes.
        s_CapsFakeDriver = &driver;
        api.SetFunctionTable(table);
        CapsConsoleCapture quiet;
        // level is this function's own copy. The detection lowers it to the level in use, and the
        // caller sees that only through the return value.
        InitGraphicsCapsGLES(api, GetGraphicsCaps(), level);
        // The real driver refuses the enums it lacks at the level asked for.
        while (glGetError() != GL_NO_ERROR)
        {
        }
        return level;
    }

    GraphicsCaps m_SavedCaps;
    // Replaced on each detection, so in a loop the table of the previous case does not outlive the
    // next one.
    std::unique_ptr<FaultFunctionTableGLES> m_Fault;
};

// Asks the real driver, by index, and compares whole names, so "GL_OVR_multiview" does not match a
// longer name that starts the same way. If the count cannot be read it stays 0 and the answer is
// no.
bool HasExtensionByHandCapsGLES(const char* name)
{
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
        if (std::strcmp(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i))), name) == 0)
            return true;
    return false;
}

// Features have to follow the level in use and not the driver. The driver is ES 3.2, which offers
// level 12 for an ES request, and min(2, 12) leaves the requested level 2.
TEST_F(CapsGLESTest, AnES30RequestOnThisDriverRunsAtLevel2WithTheDriversLimits)
{
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // rfind with position 0 can match only at the start, so this is a prefix test. The fixed
    // numbers further down hold for such a driver, hence a stop here instead of a row of
    // misleading failures.
    ASSERT_EQ(version.rfind("OpenGL ES 3.2", 0), 0u) << "the test expects an ES 3.2 driver: " << version;

    CallWrapperGLES api;
    int level = kContextLevelES30;
    {
        CapsConsoleCapture quiet;
        api.Init(m_Context, level);
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    // The level in use is reported in three places that must agree: the in/out argument, the
    // OpenGL ES section and the general record.
    EXPECT_EQ(level, kContextLevelES30);
    EXPECT_EQ(gles.level, kContextLevelES30);
    EXPECT_EQ(caps.rendererLevel, kContextLevelES30);
    // The API version is the driver's own, so it can be higher than the level: 3.2 here while the
    // level is ES 3.0.
    EXPECT_EQ(caps.apiMajorVersion, ReadIntegerByHandCapsGLES(GL_MAJOR_VERSION));
    EXPECT_EQ(caps.apiMinorVersion, ReadIntegerByHandCapsGLES(GL_MINOR_VERSION));
    // Reading the driver leaves no GL error behind.
    EXPECT_TRUE(api.CheckError(nullptr, "", 0));

    // Strings: "OpenGL ES 3.2 Mesa x.y.z" splits into four parts.
    EXPECT_EQ(caps.rendererString, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    EXPECT_EQ(caps.vendorString, reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    EXPECT_EQ(caps.driverVersionString, version.c_str());
    EXPECT_EQ(caps.fixedVersionString, version.c_str());
    EXPECT_EQ(gles.glesVersion, 3);
    // Dropping the 14 characters of "OpenGL ES 3.2 " leaves the driver's part, as in "Mesa x.y.z".
    EXPECT_EQ(std::string(caps.driverLibraryString.c_str()), version.substr(std::strlen("OpenGL ES 3.2 ")));
    EXPECT_GT(caps.videoMemoryMB, 0.0f);

    // Limits against glGetIntegerv.
    ASSERT_EQ(ReadIntegerByHandCapsGLES(GL_MAX_COLOR_ATTACHMENTS), 8);
    EXPECT_EQ(caps.maxMRTs, 8);
    // Both bits depend on the number of colour targets: 0x10 is set at 6 targets but not at 3, and
    // 0x200000 at 8 but not at 6. The limits test below runs through those counts.
    EXPECT_NE(caps.shaderCaps & 0x10, 0u);
    EXPECT_NE(caps.shaderCaps & 0x200000, 0u);
    ASSERT_EQ(ReadIntegerByHandCapsGLES(GL_MAX_VERTEX_ATTRIBS), 16);
    // The count is capped at 15, so a driver with 16 attributes reports 15, while one with 8 keeps
    // its 8.
    EXPECT_EQ(gles.maxVertexAttributes, 15);
    EXPECT_TRUE(caps.hasMultiSample);
    EXPECT_EQ(gles.maxSamples, ReadIntegerByHandCapsGLES(GL_MAX_SAMPLES));
    EXPECT_GT(gles.maxSamples, 1);
    EXPECT_EQ(caps.maxTextureSize, ReadIntegerByHandCapsGLES(GL_MAX_TEXTURE_SIZE));
    EXPECT_EQ(caps.maxCubeMapSize, ReadIntegerByHandCapsGLES(GL_MAX_CUBE_MAP_TEXTURE_SIZE));
    EXPECT_EQ(caps.maxTextureArraySlices, ReadIntegerByHandCapsGLES(GL_MAX_ARRAY_TEXTURE_LAYERS));
    // Texture units are capped at 32, and uniform buffer bindings below at 64; a driver that
    // offers more is cut to these values, one that offers less keeps its own.
    EXPECT_EQ(caps.maxTexUnits, std::min(ReadIntegerByHandCapsGLES(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32));
    EXPECT_EQ(gles.maxRenderbufferSize, ReadIntegerByHandCapsGLES(GL_MAX_RENDERBUFFER_SIZE));
    EXPECT_EQ(gles.maxUniformBufferBindings, std::min(ReadIntegerByHandCapsGLES(GL_MAX_UNIFORM_BUFFER_BINDINGS), 64));
    EXPECT_EQ(gles.maxUniformBlockSize, ReadIntegerByHandCapsGLES(GL_MAX_UNIFORM_BLOCK_SIZE));
    EXPECT_EQ(gles.maxVertexUniforms, ReadIntegerByHandCapsGLES(GL_MAX_VERTEX_UNIFORM_COMPONENTS));
    EXPECT_EQ(caps.maxAnisoLevel, ReadIntegerByHandCapsGLES(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT));
    EXPECT_TRUE(caps.hasAnisoFilter);

    // No compute at ES 3.0, and one program type.
    EXPECT_EQ(caps.shaderCaps & 0x4000, 0u);
    EXPECT_EQ(caps.shaderCaps & 0x8000, 0u);
    // Stays 0 although the ES 3.2 driver has storage buffers and image units, because the level in
    // use does not include them.
    EXPECT_EQ(caps.maxRandomWriteTargets, 0);
    EXPECT_EQ(gles.maxShaderStorageBufferBindings, 0);
    ASSERT_EQ(caps.gpuProgramTypeCount, 1);
    EXPECT_EQ(caps.gpuProgramTypes[0], 4);
    // The program types are held twice, in the general record and in the OpenGL ES section, and
    // the two lists must match.
    ASSERT_EQ(gles.gpuProgramTypeCount, 1);
    EXPECT_EQ(gles.gpuProgramTypes[0], 4);

    // The vendor flags: llvmpipe names none of them, and the PowerVR flag is
    // set all the same.
    EXPECT_FALSE(gles.isMali || gles.isAdreno || gles.isIntel || gles.isNVIDIA || gles.isAMD || gles.isVivante ||
                 gles.isVideoCore || gles.isTegra || gles.isLegacyES2GPU);
    EXPECT_TRUE(gles.isPowerVR);
    EXPECT_TRUE(gles.isPowerVROrMali);
    EXPECT_FALSE(gles.hasMaliWorkaround);

    // Flags read from the extension list by hand.
    EXPECT_EQ(gles.hasDebugKHR, HasExtensionByHandCapsGLES("GL_KHR_debug"));
    EXPECT_EQ(gles.hasDebugLabel, HasExtensionByHandCapsGLES("GL_EXT_debug_label"));
    EXPECT_EQ(gles.hasDrawBaseVertex, HasExtensionByHandCapsGLES("GL_EXT_draw_elements_base_vertex") ||
                                          HasExtensionByHandCapsGLES("GL_OES_draw_elements_base_vertex"));
    // Either of the two extension names is enough at an ES level. Desktop levels have this bit
    // without any extension.
    EXPECT_EQ((caps.shaderCaps & 0x1000) != 0,
              HasExtensionByHandCapsGLES("GL_OES_geometry_shader") || HasExtensionByHandCapsGLES("GL_EXT_geometry_shader"));
    EXPECT_EQ(gles.hasClipDistance, HasExtensionByHandCapsGLES("GL_EXT_clip_cull_distance"));
    EXPECT_EQ(gles.hasShadowSamplers, HasExtensionByHandCapsGLES("GL_EXT_shadow_samplers"));
    // An ES 3 context: depth shadow maps, soft filtering, float point cubes,
    // soft shadows allowed.
    EXPECT_TRUE(caps.useNativeShadowmapFormat);
    EXPECT_TRUE(caps.softShadowFiltering);
    EXPECT_FALSE(caps.pointShadowsUseARGB32);
    EXPECT_FALSE(caps.forceHardShadows);
    // Shadow maps render without "GL_EXT_shadow_samplers": ES 3 compares
    // depth in its samplers.
    EXPECT_NE(caps.formatUsage[kFormatShadowMapRT], 0u);
    // Render textures are as large as both textures and renderbuffers go
    // (shadow maps take their size limit from it).
    EXPECT_EQ(caps.maxRenderTextureSize, std::min(ReadIntegerByHandCapsGLES(GL_MAX_TEXTURE_SIZE),
                                                  ReadIntegerByHandCapsGLES(GL_MAX_RENDERBUFFER_SIZE)));
    EXPECT_GE(caps.maxRenderTextureSize, 2048);
    EXPECT_TRUE(gles.hasFramebufferBlit);
    EXPECT_TRUE(gles.hasUniformBuffers);
    EXPECT_NE(caps.shaderCaps & 0x800, 0u);
    EXPECT_EQ(caps.npotSupport, 2);
    EXPECT_EQ(gles.bufferCopyKind, 2);
    // Mode 3 needs the multiview extension and 0 means there is none of it. Desktop contexts
    // report 1 instead.
    EXPECT_EQ(gles.stereoMode, HasExtensionByHandCapsGLES("GL_OVR_multiview") ? 3 : 0);

    // The fixed words.
    EXPECT_EQ(gles.word64, 64);
    EXPECT_EQ(gles.word0, 0);
    EXPECT_EQ(caps.fixedCapsWords[0], 134);
    EXPECT_EQ(caps.fixedCapsWords[1], 0);
    EXPECT_EQ(caps.fixedCapsWords[2], 1);
    EXPECT_EQ(caps.fixedCapsWords[3], 1);

    // A few usage words (2 sample, 4 random write, 8 render).
    struct FormatCase
    {
        int format;
        uint32_t usage;
    };
    // A compressed format can be sampled but not rendered to, so its word is 2 with the extension
    // and 0 without it.
    const uint32_t astc = HasExtensionByHandCapsGLES("GL_KHR_texture_compression_astc_ldr") ? 2u : 0u;
    const uint32_t s3tc = HasExtensionByHandCapsGLES("GL_EXT_texture_compression_s3tc") ? 2u : 0u;
    // Sampling half floats comes with ES 3.0, rendering to them with the extension: the word for
    // R16_SFloat is 2 | 8 = 10 with it and 2 without.
    const uint32_t halfRender = HasExtensionByHandCapsGLES("GL_EXT_color_buffer_float") ? 8u : 0u;
    for (const FormatCase& c : {FormatCase{kFormatNone, 0}, FormatCase{kFormatR8G8B8A8_UNorm, 10},
                                FormatCase{kFormatR8G8B8A8_SRGB, 10}, FormatCase{kFormatR32_UInt, 10},
                                FormatCase{kFormatR16_SFloat, 2 | halfRender}, FormatCase{kFormatD24S8, 10},
                                FormatCase{kFormatRGB_ETC2_UNorm, 2}, FormatCase{kFormatRGBA_ASTC6X6_UNorm, astc},
                                FormatCase{kFormatRGB_DXT1_UNorm, s3tc}, FormatCase{kFormatRGB_PVRTC_2Bpp_UNorm, 0},
                                FormatCase{kFormatRGB_ATC_UNorm, 0}, FormatCase{kFormatRGB10A2_SIntPack32, 0},
                                FormatCase{kFormatDefaultRT, 8}, FormatCase{kFormatDepthRT, 8},
                                FormatCase{kFormatVideo, 0}})
        EXPECT_EQ(caps.formatUsage[c.format], c.usage) << c.format;
}

// Compute brings its own limits, its own program type and the write bit in the format words. All
// of these are missing one level lower on the same driver.
TEST_F(CapsGLESTest, AnES31RequestRunsAtLevel3WithCompute)
{
    CallWrapperGLES api;
    int level = kContextLevelES31;
    {
        CapsConsoleCapture quiet;
        api.Init(m_Context, level);
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    EXPECT_EQ(level, kContextLevelES31);
    EXPECT_TRUE(api.CheckError(nullptr, "", 0));
    EXPECT_NE(caps.shaderCaps & 0x4000, 0u);
    // Storage buffer bindings are capped at 24 and atomic counter bindings at 8. The capped value
    // is kept because the random write limit is worked out from it.
    const int storage = std::min(ReadIntegerByHandCapsGLES(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
    EXPECT_EQ(gles.maxShaderStorageBufferBindings, storage);
    EXPECT_EQ(gles.maxAtomicCounterBufferBindings, std::min(ReadIntegerByHandCapsGLES(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 8));
    // A random write target may be a buffer or an image, so the smaller limit counts: 24 storage
    // bindings and 8 image units would give 8.
    EXPECT_EQ(caps.maxRandomWriteTargets, std::min(storage, ReadIntegerByHandCapsGLES(GL_MAX_IMAGE_UNITS)));
    EXPECT_GE(caps.maxRandomWriteTargets, 1);
    EXPECT_NE(caps.shaderCaps & 0x8000, 0u);
    // Types are appended as levels add them, so the order is fixed: 4 first, then 3 with compute,
    // then 2 with the extension pack.
    ASSERT_EQ(caps.gpuProgramTypeCount, 2);
    EXPECT_EQ(caps.gpuProgramTypes[0], 4);
    EXPECT_EQ(caps.gpuProgramTypes[1], 3);
    EXPECT_TRUE(gles.hasIndirectDraw);
    EXPECT_TRUE(gles.isLevel3OrAbove);
    // Compute makes the compute formats writable.
    EXPECT_EQ(caps.formatUsage[kFormatR8G8B8A8_UNorm], 14u);
    // Only the write bit is masked out and compared; the sample and render bits of this format are
    // not at issue here.
    EXPECT_EQ(caps.formatUsage[kFormatR32_SFloat] & 4u, 4u);
    // Desktop compute only on desktop levels.
    EXPECT_EQ(caps.formatUsage[kFormatR8_UNorm], 10u);

    // ES 3.1 with the extension pack: one more program type.
    {
        // The same wrapper is initialised a second time. caps is a reference to the shared record,
        // so the checks below read the new values without fetching it again.
        CapsConsoleCapture quiet;
        level = kContextLevelES31AEP;
        api.Init(m_Context, level);
    }
    EXPECT_EQ(level, kContextLevelES31AEP);
    ASSERT_EQ(caps.gpuProgramTypeCount, 3);
    EXPECT_EQ(caps.gpuProgramTypes[2], 2);
    // 31 is 1 + 2 + 4 + 8 + 16, the five lowest bits together. The extension pack level gives it
    // without any extension, which plain ES 3.1 does not.
    EXPECT_EQ(caps.copyTextureSupport, 31);
}

// One capture covers both detections, the first with the driver's real extension list and the
// second with an empty one, so it is cleared between them.
TEST_F(CapsGLESTest, TheDriverIsPrintedAndAnEmptyExtensionListAnswersNo)
{
    CallWrapperGLES api;
    int level = kContextLevelES30;
    CapsConsoleCapture console;
    api.Init(m_Context, level);
    const std::string extensions = api.GetExtensionsString().c_str();
    // Four lines for the strings and the version, then at least one for the extensions. The assert
    // protects the indexed reads that follow.
    ASSERT_GE(console.lines.size(), 5u);
    EXPECT_EQ(console.lines[0], std::string("Renderer: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + "\n");
    EXPECT_EQ(console.lines[1], std::string("Vendor:   ") + reinterpret_cast<const char*>(glGetString(GL_VENDOR)) + "\n");
    EXPECT_EQ(console.lines[2], std::string("Version:  ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + "\n");
    EXPECT_EQ(console.lines[3], "GLES:     3\n");
    // The list follows in lines of at most 1023 characters that put it
    // back together.
    ASSERT_GT(extensions.size(), 1023u) << "the driver's list is long enough to be cut";
    std::string joined;
    // Entry 4 is the first after the four driver lines. A list of 2500 characters would need at
    // least three entries, as two hold no more than 2046.
    for (size_t i = 4; i < console.lines.size(); ++i)
    {
        const std::string& line = console.lines[i];
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\n');
        EXPECT_LE(line.size() - 1, 1023u);
        // Only the newline is taken off. Nothing is put between the pieces, so the comparison
        // after the loop shows that no character was lost or doubled at a cut.
        joined += line.substr(0, line.size() - 1);
    }
    EXPECT_EQ(joined, extensions);

    // No extensions: the failure line, and every extension-based flag off.
    FaultFunctionTableGLES fault(api.gl);
    fault.SetExtensions("");
    api.SetFunctionTable(fault.Table());
    // Drops the lines printed by Init, so that the four driver lines start at index 0 again and
    // the failure line is entry 4.
    console.lines.clear();
    InitGraphicsCapsGLES(api, GetGraphicsCaps(), level);
    ASSERT_EQ(console.lines.size(), 5u);
    EXPECT_EQ(console.lines[4], "glGetString(GL_EXTENSIONS) - failure\n");
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_FALSE(caps.gles.hasDebugKHR);
    EXPECT_FALSE(caps.gles.hasDrawBaseVertex);
    EXPECT_FALSE(caps.hasAnisoFilter);
    // ASTC comes from an extension, so it goes with the list, unlike ETC2 below, which ES 3.0
    // itself includes.
    EXPECT_EQ(caps.formatUsage[kFormatRGBA_ASTC4X4_UNorm], 0u);
    // What the level guarantees stays.
    EXPECT_EQ(caps.formatUsage[kFormatRGB_ETC2_UNorm], 2u);
    EXPECT_TRUE(caps.gles.hasFramebufferBlit);
}

// Works on plain numbers, so it needs neither the fixture nor a GL context.
TEST(CapsGLESLevels, TheOfferedLevelFollowsTheDriversVersion)
{
    struct Case
    {
        int requested, major, minor, offered;
    };
    // For an ES request, 2.0 and 3.0 limit the level, while 3.2 and an unreadable 0.0 give the top
    // level, so that the minimum with the request is the request itself. For a desktop request the
    // 4.x levels are counted on from GL 4.0, level 7: 4.1 gives 7 + 1 = 8, and 4.6 gives 13, cut
    // to 12. A desktop 3.0 is raised to GL 3.2, the lowest desktop level.
    for (const Case& c : {Case{kContextLevelES30, 2, 0, kContextLevelES20}, Case{kContextLevelES30, 3, 0, kContextLevelES30},
                          Case{kContextLevelES31, 3, 2, kContextLevelGL45}, Case{kContextLevelES31AEP, 0, 0, kContextLevelGL45},
                          Case{kContextLevelGL45, 4, 1, kContextLevelGL41}, Case{kContextLevelGL45, 4, 0, kContextLevelGL40},
                          Case{kContextLevelGL45, 3, 0, kContextLevelGL32}, Case{kContextLevelGL45, 3, 3, kContextLevelGL33},
                          Case{kContextLevelGL45, 4, 5, kContextLevelGL45}, Case{kContextLevelGL45, 4, 6, kContextLevelGL45},
                          Case{kContextLevelGL45, 4, 99, kContextLevelGL45}, Case{kContextLevelGL45, 5, 0, kContextLevelGL45}})
        EXPECT_EQ(GetOfferedContextLevelGLES(c.requested, c.major, c.minor), c.offered)
            << c.requested << " on " << c.major << "." << c.minor;
}

// The level must come down from the GL 4.5 asked for to what the version integers offer.
TEST_F(CapsGLESTest, DesktopRequestsRunAtTheDriversDesktopLevel)
{
    struct Case
    {
        GLint major, minor;
        int expected;
    };
    // A 4.6 driver would give 13 without the clamp to the last level.
    for (const Case& c : {Case{4, 6, kContextLevelGL45}, Case{4, 1, kContextLevelGL41}, Case{3, 0, kContextLevelGL32}})
    {
        SCOPED_TRACE(c.expected);
        CallWrapperGLES api;
        CapsFakeDriver driver;
        // The string says 4.6.0 in every case while the integers change, which shows that the
        // level is taken from the integers and the string only feeds the text fields.
        driver.version = "4.6.0 NVIDIA 535.1";
        driver.integers = {{GL_MAJOR_VERSION, c.major}, {GL_MINOR_VERSION, c.minor}};
        const int level = DetectWithFakeDriver(api, kContextLevelGL45, driver, nullptr);
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_EQ(level, c.expected);
        EXPECT_EQ(caps.gles.level, c.expected);
        EXPECT_EQ(caps.apiMajorVersion, c.major);
        EXPECT_EQ(caps.apiMinorVersion, c.minor);
        EXPECT_TRUE(caps.gles.isDesktopContext);
        EXPECT_EQ(caps.gles.stereoMode, 1);
        // Not an ES version string: "OpenGL " is put before it.
        EXPECT_EQ(caps.gles.glesVersion, 0);
        // The driver library is "n/a" for this string because only an "OpenGL ES" string with a
        // part after the version number provides one.
        EXPECT_EQ(caps.fixedVersionString, "OpenGL 4.6.0 NVIDIA 535.1");
        EXPECT_EQ(caps.driverLibraryString, "n/a");
    }
    // The record still holds the last case of the loop, version 3.0 run as GL 3.2, and the checks
    // below rely on that order of cases.
    const GraphicsCaps& caps = GetGraphicsCaps();
    // 3.2: program type 6 only, no compute.
    ASSERT_EQ(caps.gpuProgramTypeCount, 1);
    EXPECT_EQ(caps.gpuProgramTypes[0], 6);
    EXPECT_EQ(caps.shaderCaps & 0x4000, 0u);
}

// Runs the detection at all twelve levels with an empty extension list, so what remains is owed to
// the level alone.
TEST_F(CapsGLESTest, WithoutExtensionsEachLevelHasWhatItGuarantees)
{
    // One character per level 1..12: '1' when the level alone gives the
    // capability.
    struct FlagRow
    {
        const char* name;
        // Character i stands for level i + 1. "001100111111" is set at 3 and 4 (ES 3.1 and its
        // extension pack) and from 7 up (GL 4.0 and later).
        const char* levels;
        // The lambdas capture nothing, so they convert to plain function pointers and the table
        // stays a constant array.
        bool (*read)(const GraphicsCaps&);
    };
    // A pattern may have a gap, because levels 1 to 4 are ES and 5 to 12 are desktop, and each
    // family gains a feature at its own point. Texture storage, "011100001111", starts at ES 3.0
    // in one and at GL 4.2, level 9, in the other.
    const FlagRow rows[] = {
        {"indirect draws", "001100111111", [](const GraphicsCaps& c) { return c.gles.hasIndirectDraw; }},
        {"sampler objects", "011101111111", [](const GraphicsCaps& c) { return c.gles.hasSamplerObjects; }},
        {"texture storage", "011100001111", [](const GraphicsCaps& c) { return c.gles.hasTextureStorage; }},
        {"invalidate", "011100000111", [](const GraphicsCaps& c) { return c.gles.hasInvalidateFramebuffer; }},
        {"swizzle", "011101111111", [](const GraphicsCaps& c) { return c.gles.hasTextureSwizzle; }},
        {"mirror once", "000000000011", [](const GraphicsCaps& c) { return c.hasMirrorOnce; }},
        {"texture views", "000000000111", [](const GraphicsCaps& c) { return c.gles.hasTextureView; }},
        {"direct state access", "000000000001", [](const GraphicsCaps& c) { return c.gles.hasDirectStateAccess; }},
        {"format queries", "000000000111", [](const GraphicsCaps& c) { return c.gles.hasInternalFormatQuery; }},
        {"texture buffers", "000000000111", [](const GraphicsCaps& c) { return c.gles.hasTextureBuffer; }},
        {"framebuffer blit", "011111111111", [](const GraphicsCaps& c) { return c.gles.hasFramebufferBlit; }},
        {"ES 2 compatibility", "111100011111", [](const GraphicsCaps& c) { return c.gles.hasES2Compatibility; }},
        {"desktop without ES 2 compatibility", "000011111111",
         [](const GraphicsCaps& c) { return c.gles.isDesktopWithoutES2Compatibility; }},
        {"per-target blending", "000000111111", [](const GraphicsCaps& c) { return c.hasIndependentBlending; }},
        {"timer queries", "000001111111", [](const GraphicsCaps& c) { return c.hasTimerQuery; }},
        {"copy image", "000100000111", [](const GraphicsCaps& c) { return c.copyTextureSupport == 31; }},
        {"clip distances", "000011111111", [](const GraphicsCaps& c) { return c.gles.hasClipDistance; }},
        {"half-float filtering", "011111111111", [](const GraphicsCaps& c) { return c.hasHalfFloatFiltering; }},
        {"float filtering", "000011111111", [](const GraphicsCaps& c) { return c.hasFloatFiltering; }},
        {"half-float vertices", "011111111111", [](const GraphicsCaps& c) { return c.vertexFormatSupport[1] == 15; }},
        {"bit 0x400", "011111111111", [](const GraphicsCaps& c) { return (c.shaderCaps & 0x400) != 0; }},
        {"bit 0x800", "011111111111", [](const GraphicsCaps& c) { return (c.shaderCaps & 0x800) != 0; }},
        {"bit 0x1000", "000011111111", [](const GraphicsCaps& c) { return (c.shaderCaps & 0x1000) != 0; }},
        {"bit 0x2000", "000000111111", [](const GraphicsCaps& c) { return (c.shaderCaps & 0x2000) != 0; }},
        {"bit 0x4000", "001100000111", [](const GraphicsCaps& c) { return (c.shaderCaps & 0x4000) != 0; }},
        {"bits 0x30000", "000000111111", [](const GraphicsCaps& c) { return (c.shaderCaps & 0x30000) == 0x30000; }},
        {"stereo mode 1", "000011111111", [](const GraphicsCaps& c) { return c.gles.stereoMode == 1; }},
        {"no default opaque distance sort", "111111111111",
         [](const GraphicsCaps& c) { return c.skipDefaultOpaqueDistanceSort; }},
    };
    // Indexed by level, so entry 0 is an unused filler. Type 5 belongs to ES 2.0 alone, 4 to the
    // later ES levels and 6 to desktop, and the types after them are added as the level rises.
    const std::vector<int32_t> programTypes[13] = {{},     {5},       {4},       {4, 3},    {4, 3, 2}, {6},      {6},
                                                   {6},    {6, 7},    {6, 7},    {6, 7, 8}, {6, 7, 8}, {6, 7, 8}};
    // Also indexed by level with an unused entry 0: none at ES 2.0, 1 up to GL 3.3 and 4 from GL
    // 4.0.
    const int feedbackBuffers[13] = {0, 0, 1, 1, 1, 1, 1, 4, 4, 4, 4, 4, 4};
    // One string per row, which grows by one character per level. Comparing after the loop lets a
    // failure show the whole pattern instead of a single level.
    std::string seen[sizeof(rows) / sizeof(rows[0])];
    for (int level = kContextLevelES20; level <= kContextLevelGL45; ++level)
    {
        SCOPED_TRACE(level);
        CallWrapperGLES api;
        CapsFakeDriver driver;
        const bool desktop = level >= kContextLevelGL32;
        // The fake driver claims 4.5 or 3.2, enough for any level of its family, so the version
        // never lowers the request.
        driver.integers = {{GL_MAJOR_VERSION, desktop ? 4 : 3},
                           {GL_MINOR_VERSION, desktop ? 5 : 2},
                           {0x8E70, 6},
                           {0x0C33, 0}};
        // Stops if the level was lowered after all, since the characters added below would then
        // describe a different level from their position.
        ASSERT_EQ(DetectWithFakeDriver(api, level, driver, ""), level);
        const GraphicsCaps& caps = GetGraphicsCaps();
        for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i)
            seen[i] += rows[i].read(caps) ? '1' : '0';
        EXPECT_EQ(std::vector<int32_t>(caps.gpuProgramTypes, caps.gpuProgramTypes + caps.gpuProgramTypeCount),
                  programTypes[level]);
        EXPECT_EQ(caps.gles.maxTransformFeedbackBuffers, feedbackBuffers[level]);
        EXPECT_EQ(caps.gles.isDesktopContext, desktop);
        EXPECT_EQ(caps.gles.isESLevel, !desktop);
        EXPECT_EQ(caps.gles.isLevel2OrAbove, level >= 2);
        EXPECT_EQ(caps.gles.isLevel3OrAbove, level >= 3);
    }
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i)
        EXPECT_EQ(seen[i], rows[i].levels) << rows[i].name;
}

// The strings run from a full ES version to an empty one and a null pointer, and each has to leave
// usable text in the record.
TEST_F(CapsGLESTest, VersionStringsSplitIntoTheGLESAndDriverVersions)
{
    struct Case
    {
        const char* version;
        int glesVersion;
        const char* fixed;
        const char* library;
    };
    // The major number is read only after "OpenGL ES ", so "OpenGL ES-CM 1.1" and a bare "OpenGL
    // ES" both give 0. Strings that already start with "OpenGL " are kept as they are, while an
    // empty or null one gets that prefix. The library is what follows the version number, or "n/a"
    // when nothing does.
    for (const Case& c : {Case{"OpenGL ES 3.1 V@415.0 (GIT@abc)", 3, "OpenGL ES 3.1 V@415.0 (GIT@abc)", "V@415.0 (GIT@abc)"},
                          Case{"OpenGL ES 2.0", 2, "OpenGL ES 2.0", "n/a"},
                          Case{"OpenGL ES-CM 1.1", 0, "OpenGL ES-CM 1.1", "n/a"},
                          Case{"OpenGL ES", 0, "OpenGL ES", "n/a"}, Case{"", 0, "OpenGL ", "n/a"},
                          Case{nullptr, 0, "OpenGL ", "n/a"}})
    {
        SCOPED_TRACE(c.version != nullptr ? c.version : "(null)");
        CallWrapperGLES api;
        CapsFakeDriver driver;
        driver.version = c.version;
        DetectWithFakeDriver(api, kContextLevelES30, driver, nullptr);
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_EQ(caps.gles.glesVersion, c.glesVersion);
        EXPECT_EQ(caps.fixedVersionString, c.fixed);
        EXPECT_EQ(caps.driverLibraryString, c.library);
        // A null version is stored as an empty string, so readers of the record do not meet a
        // null.
        EXPECT_EQ(caps.driverVersionString, c.version != nullptr ? c.version : "");
    }
}

// The flags steer later choices in the detection, so besides the flags the test checks what some
// vendors lose despite the level or the extension list.
TEST_F(CapsGLESTest, VendorsAreFoundInTheRendererAndVendorStrings)
{
    struct Case
    {
        const char* renderer;
        const char* vendor;
        // The level is part of the case because the legacy flag depends on it: "Mali-400 MP"
        // counts as legacy at level 1 but not at level 2.
        int level;
        bool mali, adreno, amd, intel, vivante, legacy, adreno456;
    };
    for (const Case& c : {Case{"PowerVR Rogue GE8320", "Imagination", 2, false, false, false, false, false, false, false},
                          Case{"Some GPU", "Someone", 2, false, false, false, false, false, false, false},
                          Case{"Mali-G76", "ARM", 2, true, false, false, false, false, false, false},
                          Case{"Mali-400 MP", "ARM", 1, true, false, false, false, false, true, false},
                          Case{"Mali-400 MP", "ARM", 2, true, false, false, false, false, false, false},
                          Case{"Adreno (TM) 540", "Qualcomm", 2, false, true, false, false, false, false, true},
                          Case{"Adreno (TM) 330", "Qualcomm", 2, false, true, false, false, false, false, false},
                          Case{"ATI Radeon HD 3870", "ATI", 2, false, false, true, false, false, false, false},
                          Case{"Intel(R) HD Graphics", "Intel", 2, false, false, false, true, false, false, false},
                          Case{"GC2000 core", "Vivante Corporation", 2, false, false, false, false, true, false, false}})
    {
        SCOPED_TRACE(c.renderer);
        CallWrapperGLES api;
        CapsFakeDriver driver;
        driver.renderer = c.renderer;
        driver.vendor = c.vendor;
        DetectWithFakeDriver(api, c.level, driver, nullptr);
        const GraphicsCaps& caps = GetGraphicsCaps();
        const GraphicsCapsGLES& gles = caps.gles;
        EXPECT_EQ(gles.isMali, c.mali);
        // The Mali, Adreno and Vivante workaround flags go along with their vendor flag. The
        // Adreno 4/5/6 one is narrower: set for 540, not for 330.
        EXPECT_EQ(gles.hasMaliWorkaround, c.mali);
        EXPECT_EQ(gles.isAdreno, c.adreno);
        EXPECT_EQ(gles.hasAdrenoWorkaround, c.adreno);
        EXPECT_EQ(gles.isAMD, c.amd);
        EXPECT_EQ(gles.isIntel, c.intel);
        EXPECT_EQ(gles.isVivante, c.vivante);
        EXPECT_EQ(gles.hasVivanteWorkaround, c.vivante);
        EXPECT_EQ(gles.isLegacyES2GPU, c.legacy);
        EXPECT_EQ(gles.hasAdreno456Workaround, c.adreno456);
        // Whatever the strings, the PowerVR flag is set.
        EXPECT_TRUE(gles.isPowerVR);
        EXPECT_TRUE(gles.isPowerVROrMali);
        // Adreno, like NVIDIA and Tegra, never uses disjoint timer queries.
        EXPECT_EQ(gles.hasDisjointTimerQuery, !c.adreno && HasExtensionByHandCapsGLES("GL_EXT_disjoint_timer_query"));
        if (c.vivante)
        {
            // No 2D texture arrays on Vivante, and resolves bind the draw
            // framebuffer.
            EXPECT_EQ(caps.shaderCaps & 0x400, 0u);
            // The slice limit is brought down to 1 whatever the driver reports, in step with the
            // array bit checked just above.
            EXPECT_EQ(caps.maxTextureArraySlices, 1);
            EXPECT_EQ(gles.resolveFramebufferTarget, static_cast<uint32_t>(GL_DRAW_FRAMEBUFFER));
        }
        else if (c.level == 2)
        {
            // Checked at level 2 only, as ES 2.0 does not have this bit and the level 1 case would
            // fail for a reason other than its vendor.
            EXPECT_NE(caps.shaderCaps & 0x400, 0u);
            EXPECT_EQ(gles.resolveFramebufferTarget, static_cast<uint32_t>(GL_FRAMEBUFFER));
        }
        if (c.adreno)
        {
            // Adreno 3xx does not render half floats, even with
            // GL_EXT_color_buffer_float.
            const bool adreno3 = std::strstr(c.renderer, "Adreno (TM) 3") != nullptr;
            // The search text ends in the first digit of the model, so "Adreno (TM) 330" matches
            // and "Adreno (TM) 540" does not. The expected 8 for the latter assumes the real list
            // holds the extension.
            EXPECT_EQ(caps.formatUsage[kFormatR16_SFloat] & 8u, adreno3 ? 0u : 8u);
        }
        if (c.amd)
        {
            // No texture swizzle on the old Radeons, no ETC2 on AMD.
            EXPECT_FALSE(gles.hasTextureSwizzle);
            // ETC2 is part of ES 3.0, so here the vendor overrides what the level would give. ETC1
            // on the next line still depends on its extension.
            EXPECT_EQ(caps.formatUsage[kFormatRGB_ETC2_UNorm], 0u);
            EXPECT_EQ(caps.formatUsage[kFormatRGB_ETC_UNorm], HasExtensionByHandCapsGLES("GL_OES_compressed_ETC1_RGB8_texture") ? 2u : 0u);
        }
    }
}

// Each case feeds raw driver limits in and checks the bounded values that come out.
TEST_F(CapsGLESTest, SampleAndAttachmentLimitsFollowTheirRules)
{
    struct Case
    {
        GLint samples, attachments, attributes;
        bool multisample;
        int maxSamples, targets;
        bool bit4, bit8;
        int maxAttributes;
    };
    // Samples below 1 become 1 and turn multisampling off, so 0 and -1 end alike while 2 is kept.
    // Colour targets are held between 1 and 8: 0 gives 1 and 12 gives 8. Attributes are only cut
    // at the top: 32 gives 15 and 0 stays 0.
    for (const Case& c : {Case{0, 6, 16, false, 1, 6, true, false, 15}, Case{4, 12, 8, true, 4, 8, true, true, 8},
                          Case{2, 3, 15, true, 2, 3, false, false, 15}, Case{-1, 0, 0, false, 1, 1, false, false, 0},
                          Case{8, 8, 32, true, 8, 8, true, true, 15}})
    {
        SCOPED_TRACE(testing::Message() << c.samples << " samples, " << c.attachments << " attachments");
        CallWrapperGLES api;
        CapsFakeDriver driver;
        driver.integers = {{GL_MAX_SAMPLES, c.samples},
                           {GL_MAX_COLOR_ATTACHMENTS, c.attachments},
                           {GL_MAX_VERTEX_ATTRIBS, c.attributes}};
        DetectWithFakeDriver(api, kContextLevelES30, driver, nullptr);
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_EQ(caps.hasMultiSample, c.multisample);
        EXPECT_EQ(caps.gles.maxSamples, c.maxSamples);
        if (!c.multisample)
        {
            // Checked against the real extension list, because without samples the flag has to be
            // off even if the driver lists the extension.
            EXPECT_FALSE(caps.gles.hasMultisampledRenderToTexture);
        }
        EXPECT_EQ(caps.maxMRTs, c.targets);
        EXPECT_EQ((caps.shaderCaps & 0x10) != 0, c.bit4);
        EXPECT_EQ((caps.shaderCaps & 0x200000) != 0, c.bit8);
        EXPECT_EQ(caps.gles.maxVertexAttributes, c.maxAttributes);
    }
}

// ES 2.0 guarantees little, so most of its abilities come from extensions, and the clamped option
// can take the optional ones away again.
TEST_F(CapsGLESTest, ES20FollowsItsExtensionsAndTheClampedOption)
{
    // Adjacent literals are joined with nothing between them, so each piece but the last ends in a
    // space; without it two names would run into one. The pointer also serves to tell the two
    // lists apart at the end of the test.
    const char* everything =
        "GL_OES_texture_npot GL_OES_depth24 GL_EXT_texture_compression_s3tc GL_IMG_texture_compression_pvrtc "
        "GL_AMD_compressed_ATC_texture GL_OES_compressed_ETC1_RGB8_texture GL_KHR_texture_compression_astc_ldr "
        "GL_EXT_multisampled_render_to_texture GL_OES_depth_texture GL_OES_packed_depth_stencil GL_EXT_texture_rg";
    // One format for each optional compression extension in the list above, so that each can be
    // seen to appear and to vanish.
    const int formats[] = {kFormatRGB_DXT1_UNorm, kFormatRGB_PVRTC_4Bpp_UNorm, kFormatRGB_ATC_UNorm, kFormatRGB_ETC_UNorm,
                           kFormatRGBA_ASTC4X4_UNorm};
    {
        SCOPED_TRACE("level 1");
        CallWrapperGLES api;
        CapsFakeDriver driver;
        EXPECT_EQ(DetectWithFakeDriver(api, kContextLevelES20, driver, everything), kContextLevelES20);
        const GraphicsCaps& caps = GetGraphicsCaps();
        // Reports 2.0 although the fake driver calls itself ES 3.2: at this level the record gives
        // the version of the level.
        EXPECT_EQ(caps.apiMajorVersion, 2);
        EXPECT_EQ(caps.apiMinorVersion, 0);
        EXPECT_TRUE(caps.isGLES20);
        EXPECT_EQ(caps.npotSupport, 2);
        EXPECT_EQ(caps.gles.maxTransformFeedbackBuffers, 0);
        // ES 2.0 has kind 1 where an ES 3.0 context has kind 2.
        EXPECT_EQ(caps.gles.bufferCopyKind, 1);
        EXPECT_TRUE(caps.gles.hasMultisampledRenderToTexture);
        EXPECT_FALSE(caps.gles.hasUniformBuffers);
        EXPECT_EQ(caps.shaderCaps & 0x800, 0u);
        ASSERT_EQ(caps.gpuProgramTypeCount, 1);
        EXPECT_EQ(caps.gpuProgramTypes[0], 5);
        for (int format : formats)
            EXPECT_EQ(caps.formatUsage[format], 2u) << format;
        // The word is 10 because the list names GL_OES_depth24. With the shorter list further
        // down, which lacks it, the same format gets 0.
        EXPECT_EQ(caps.formatUsage[kFormatD24], 10u);
        EXPECT_EQ(caps.formatUsage[kFormatD32_SFloat], 0u);
        EXPECT_EQ(caps.formatUsage[kFormatR8_UNorm], 10u);
        // Alpha-only textures can be sampled but not rendered to, unlike the single-channel R8
        // above, which has both bits.
        EXPECT_EQ(caps.formatUsage[kFormatA8_UNorm], 2u);
    }
    {
        SCOPED_TRACE("level 1 on VideoCore");
        CallWrapperGLES api;
        CapsFakeDriver driver;
        driver.renderer = "VideoCore IV HW";
        DetectWithFakeDriver(api, kContextLevelES20, driver, everything);
        // The extension is listed, yet the answer is 1: on this GPU the renderer string outweighs
        // the list.
        EXPECT_EQ(GetGraphicsCaps().npotSupport, 1);
        EXPECT_TRUE(GetGraphicsCaps().gles.isLegacyES2GPU);
    }
    {
        SCOPED_TRACE("level 1 without npot");
        CallWrapperGLES api;
        CapsFakeDriver driver;
        DetectWithFakeDriver(api, kContextLevelES20, driver, "GL_EXT_texture_rg");
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_EQ(caps.npotSupport, 1);
        EXPECT_EQ(caps.formatUsage[kFormatD24], 0u);
        EXPECT_FALSE(caps.gles.hasMultisampledRenderToTexture);
    }
    // Opened after the unclamped blocks and alive until the test ends, so only the loop below runs
    // with the option.
    CapsCommandLineScope clamped({"-force-clamped"});
    for (const char* extensions : {everything, "GL_OES_texture_npot"})
    {
        SCOPED_TRACE(testing::Message() << "clamped with " << extensions);
        CallWrapperGLES api;
        CapsFakeDriver driver;
        DetectWithFakeDriver(api, kContextLevelES20, driver, extensions);
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_TRUE(caps.gles.clamped);
        // Both lists name the npot extension, so a 1 here can only come from the option.
        EXPECT_EQ(caps.npotSupport, 1);
        EXPECT_FALSE(caps.gles.hasMultisampledRenderToTexture);
        for (int format : formats)
            EXPECT_EQ(caps.formatUsage[format], 0u) << format;
        // 24-bit depth is not an optional extension: it still counts.
        EXPECT_EQ(caps.formatUsage[kFormatD24], extensions == everything ? 10u : 0u);
    }
}

// The options are tested one at a time, each inside its own block, so that none is still set when
// the next detection runs.
TEST_F(CapsGLESTest, TheOptionsChangeWhatTheyNameOnly)
{
    {
        CapsCommandLineScope desktop({"-force-desktop-glcontext"});
        CallWrapperGLES api;
        CapsFakeDriver driver;
        DetectWithFakeDriver(api, kContextLevelES30, driver, nullptr);
        // The option turns on the desktop flag alone; the level stays ES 3.0 and the flag checked
        // next stays off.
        EXPECT_TRUE(GetGraphicsCaps().gles.isDesktopContext);
        EXPECT_FALSE(GetGraphicsCaps().gles.desktopLevelFlag1);
        EXPECT_EQ(GetGraphicsCaps().gles.level, kContextLevelES30);
    }
    {
        // The same detection without the option must clear the flag again, which shows that
        // nothing is carried over in the shared record from the run before.
        CallWrapperGLES api;
        CapsFakeDriver driver;
        DetectWithFakeDriver(api, kContextLevelES30, driver, nullptr);
        EXPECT_FALSE(GetGraphicsCaps().gles.isDesktopContext);
    }
    {
        // No extensions at all: the level's guarantees stay, no display
        // string changes.
        CapsCommandLineScope none({"-no-extensions"});
        CallWrapperGLES api;
        CapsFakeDriver driver;
        // The null argument keeps the driver's real list in the fault table, so the missing
        // extensions below are the work of the option.
        DetectWithFakeDriver(api, kContextLevelES30, driver, nullptr);
        const GraphicsCaps& caps = GetGraphicsCaps();
        // Having no extensions is a state of its own and does not count as clamped.
        EXPECT_FALSE(caps.gles.clamped);
        EXPECT_FALSE(caps.gles.hasDebugKHR);
        EXPECT_FALSE(caps.gles.hasDrawBaseVertex);
        EXPECT_EQ(caps.shaderCaps & 0x1000, 0u);
        EXPECT_EQ(caps.formatUsage[kFormatRGB_DXT1_UNorm], 0u);
        // The render bit went with its extension and left 2, the sampling that ES 3.0 gives.
        EXPECT_EQ(caps.formatUsage[kFormatR16_SFloat], 2u);
        EXPECT_EQ(caps.formatUsage[kFormatR8G8B8A8_UNorm], 10u);
        EXPECT_TRUE(caps.gles.hasTextureStorage);
        EXPECT_STREQ(GetContextLevelDisplayString(caps.gles.level), " <OpenGL ES 3.0>");
    }
}

// A shell that replaces only the generation query and reports the number it was made with.
class CapsGenerationShell : public DorodShellServices
{
public:
    explicit CapsGenerationShell(int32_t generation) : m_Generation(generation) {}
    int32_t GetDeviceGeneration() override { return m_Generation; }

private:
    int32_t m_Generation;
};

// The tier steps up between generations 17 and 18; both sides of that edge are cases, along with
// 0.
TEST_F(CapsGLESTest, TheGraphicsTierFollowsTheDeviceGeneration)
{
    struct Case
    {
        int32_t generation;
        int tier;
    };
    for (const Case& c : {Case{0, 0}, Case{17, 0}, Case{18, 1}})
    {
        SCOPED_TRACE(c.generation);
        CapsGenerationShell shell(c.generation);
        // Must be registered before the detection, which asks the shell for the generation while
        // it runs.
        SetDorodShellServices(&shell);
        CallWrapperGLES api;
        CapsFakeDriver driver;
        DetectWithFakeDriver(api, kContextLevelES30, driver, nullptr);
        // Unregistered before the shell leaves its scope at the end of the pass, so no pointer to
        // a destroyed object stays behind. The checks need only the record.
        SetDorodShellServices(nullptr);
        EXPECT_EQ(GetGraphicsCaps().gles.graphicsTier, c.tier);
    }
}

// The detection must get through when the queries it is built on are not there, and must leave
// fallbacks in the record.
TEST_F(CapsGLESTest, ADriverWithoutItsQueryEntryPointsLeavesSaneValues)
{
    CallWrapperGLES api;
    {
        CapsConsoleCapture quiet;
        int real = kContextLevelES30;
        api.Init(m_Context, real);
    }
    FaultFunctionTableGLES fault(api.gl);
    // Taken away only after Init has run with the full table, so that the wrapper itself is set up
    // normally and just the detection below has to do without them.
    fault.Remove(kGLESSlot_glGetIntegerv);
    fault.Remove(kGLESSlot_glGetString);
    fault.Remove(kGLESSlot_glGetStringi);
    api.SetFunctionTable(fault.Table());
    int level = kContextLevelES31;
    CapsConsoleCapture console;
    InitGraphicsCapsGLES(api, GetGraphicsCaps(), level);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // No version to read: the ES request stands.
    EXPECT_EQ(level, kContextLevelES31);
    EXPECT_EQ(caps.rendererString, "");
    EXPECT_EQ(caps.fixedVersionString, "OpenGL ");
    // With no answer from the driver the limits fall to their lowest values, 1 target and 1
    // sample, and multisampling is off as in the case of 0 samples.
    EXPECT_EQ(caps.maxMRTs, 1);
    EXPECT_EQ(caps.gles.maxSamples, 1);
    EXPECT_FALSE(caps.hasMultiSample);
    // The level is ES 3.1, which allows compute, but the random write limit is taken from driver
    // queries. Without them it is 0 and the 0x8000 bit stays off.
    EXPECT_EQ(caps.maxRandomWriteTargets, 0);
    EXPECT_EQ(caps.shaderCaps & 0x8000, 0u);
    EXPECT_FALSE(caps.gles.hasDebugKHR);
    // back() on an empty vector is undefined, so the check has to stop the test and not merely
    // record a failure.
    ASSERT_FALSE(console.lines.empty());
    EXPECT_EQ(console.lines.back(), "glGetString(GL_EXTENSIONS) - failure\n");
}
} // namespace
