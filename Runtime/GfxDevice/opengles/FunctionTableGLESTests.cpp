/*
 * Tests slot indexing, lookup in the process image, the loader's order of preference and the
 * extension test. Some tests run on a live context and compare the table with the driver's own
 * answers. Others need no driver: a FaultFunctionTableGLES is given an extension string or
 * exported names, its AsLookup feeds LoadFunctionTableGLES, and the test checks which entry landed
 * in a slot or which names were asked. The command line is shared by the whole process, so tests
 * that set an option do it through a scope object that puts the old one back.
 */
#include "Runtime/GfxDevice/opengles/FunctionTableGLES.h"

#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/GfxDevice/opengles/FunctionTableTestingGLES.h"
#include "Runtime/Utilities/CommandLine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Replaces the command line for a scope and restores the old one after.
class FunctionTableCommandLineScope
{
public:
    // The old values are read in the initialiser list, before the body installs the new command
    // line. The arguments are kept in a member because SetupArgv is handed a pointer into that
    // vector.
    explicit FunctionTableCommandLineScope(std::vector<const char*> arguments)
        : m_OldArgc(GetArgc()), m_OldArgv(GetArgv()), m_Arguments(std::move(arguments))
    {
        // The first argument stands for the program name, so {"-no-extensions"} becomes "test",
        // "-no-extensions" with a count of 2. The insertion may move the vector's storage, so it
        // has to come before data() is taken.
        m_Arguments.insert(m_Arguments.begin(), "test");
        SetupArgv(static_cast<int>(m_Arguments.size()), m_Arguments.data());
    }
    // The body runs before the members are destroyed, so the old command line is back before the
    // argument array goes away.
    ~FunctionTableCommandLineScope() { SetupArgv(m_OldArgc, m_OldArgv); }

private:
    int m_OldArgc;
    const char* const* m_OldArgv;
    std::vector<const char*> m_Arguments;
};

// Only the addresses of the two fake functions matter: they tell a test which entry was stored.
// They sit in slots of other signatures and must not be called through them.
void FakeEntryGLES()
{
}
void OtherFakeEntryGLES()
{
}
void* FakeEntry()
{
    return reinterpret_cast<void*>(&FakeEntryGLES);
}
void* OtherFakeEntry()
{
    return reinterpret_cast<void*>(&OtherFakeEntryGLES);
}

// Searches the whole log, including names asked by earlier loads through the same fault table.
bool WasAsked(const FaultFunctionTableGLES& fault, const char* name)
{
    for (const auto& asked : fault.AskedNames())
    {
        if (asked.first == name)
            return true;
    }
    return false;
}

TEST(FunctionTableGLES, SlotsStandInTableOrderAndAreFoundByName)
{
    // Pins the length of the slot list; adding or removing a slot means changing this number.
    EXPECT_EQ(kGLESSlotCount, 222);
    EXPECT_STREQ(GetFunctionSlotNameGLES(0), "glBindAttribLocation");
    EXPECT_STREQ(GetFunctionSlotNameGLES(kGLESSlotCount - 1), "glGetInternalformativ");
    // The compressed 3D slot between glTexBuffer and
    // glCompressedTexSubImage2D has no name and is never filled.
    EXPECT_EQ(kGLESSlot_glCompressedTexImage3DUnfilled, kGLESSlot_glTexBuffer + 1);
    EXPECT_EQ(kGLESSlot_glCompressedTexSubImage2D, kGLESSlot_glTexBuffer + 2);
    EXPECT_EQ(GetFunctionSlotNameGLES(kGLESSlot_glCompressedTexImage3DUnfilled), nullptr);
    EXPECT_EQ(GetFunctionSlotNameGLES(-1), nullptr);
    EXPECT_EQ(GetFunctionSlotNameGLES(kGLESSlotCount), nullptr);
    for (int slot = 0; slot < kGLESSlotCount; ++slot)
    {
        const char* name = GetFunctionSlotNameGLES(slot);
        if (name != nullptr)
        {
            // The search returns the lowest index with a given name, so this round trip also
            // proves that no name is listed twice.
            EXPECT_EQ(FindFunctionSlotGLES(name), slot) << name;
        }
    }
    // An extension alternative is not a slot's own name, even though the loader may store its
    // entry point.
    EXPECT_EQ(FindFunctionSlotGLES("glBindVertexArrayOES"), -1);
    EXPECT_EQ(FindFunctionSlotGLES(nullptr), -1);

    FunctionTableGLES table;
    for (int slot = 0; slot < kGLESSlotCount; ++slot)
        EXPECT_EQ(table.GetSlot(slot), nullptr);
    table.SetSlot(kGLESSlot_glUseProgram, FakeEntry());
    // The untyped write must be visible through the typed member, since the back end calls the
    // member.
    EXPECT_EQ(reinterpret_cast<void*>(table.glUseProgram), FakeEntry());
    // One past the last index: the write has to be dropped and the read has to give null.
    table.SetSlot(kGLESSlotCount, FakeEntry());
    EXPECT_EQ(table.GetSlot(kGLESSlotCount), nullptr);
}

TEST(FunctionTableGLES, TheProcessImageAnswersCoreNamesAndNothingForOthers)
{
    EXPECT_NE(GetProcAddressGLES("glGetString"), nullptr);
    EXPECT_NE(GetProcAddressGLES("glDrawElementsInstancedBaseVertex"), nullptr);
    // The first name shows why the default lookup needs a second source: the GL library does not
    // export this OES function by name. The next two are desktop functions, and the empty string
    // must find nothing either.
    for (const char* missing : {"glBindVertexArrayOES", "glDrawBuffer", "glPolygonMode", "glNoSuchFunctionAtAll", ""})
        EXPECT_EQ(GetProcAddressGLES(missing), nullptr) << missing;
    EXPECT_EQ(GetProcAddressGLES(nullptr), nullptr);
}

class FunctionTableOnMesaGLES : public GLESTestContext
{
};

TEST_F(FunctionTableOnMesaGLES, LoadingFillsCoreSlotsAndLeavesWhatTheDriverLacksNull)
{
    FunctionTableGLES table;
    // No lookup is passed, so this goes through the process image and the EGL loader.
    LoadFunctionTableGLES(table, 2);
    for (void* entry : {reinterpret_cast<void*>(table.glUseProgram), reinterpret_cast<void*>(table.glGetStringi),
                        reinterpret_cast<void*>(table.glDrawElementsInstancedBaseVertex),
                        reinterpret_cast<void*>(table.glBindVertexArray)})
        EXPECT_NE(entry, nullptr);
    // Desktop-only names are looked up too and stay null on ES.
    EXPECT_EQ(table.glDrawBuffer, nullptr);
    EXPECT_EQ(table.glPolygonMode, nullptr);
    EXPECT_EQ(table.glClearDepth, nullptr);
    // This slot has no name to ask for, so the first pass writes null into it.
    EXPECT_EQ(table.glCompressedTexImage3DUnfilled, nullptr);
    // The EGL loader has a stub for a name this driver lacks; the table does
    // not take it, since the driver does not advertise the extension.
    ASSERT_FALSE(HasExtensionGLES(table, 2, "GL_APPLE_framebuffer_multisample"));
    // The assertion before this must hold first, because the contrast makes sense only on a driver
    // without the extension: the loader gives a non-null pointer while the slot stays null.
    EXPECT_NE(EAGLContext::GetProcAddress("glResolveMultisampleFramebufferAPPLE"), nullptr);
    EXPECT_EQ(table.glResolveMultisampleFramebufferAPPLE, nullptr);
    // An extension the driver advertises brings its entry points.
    if (HasExtensionGLES(table, 2, "GL_EXT_debug_marker"))
    {
        EXPECT_NE(table.glPushGroupMarkerEXT, nullptr);
    }

    // Calling through the table shows that the stored pointer is a working entry point and not
    // just non-null. The 11 characters compared are exactly "OpenGL ES 3", so any minor version
    // passes.
    const char* version = reinterpret_cast<const char*>(table.glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::strncmp(version, "OpenGL ES 3", 11), 0) << version;
}

TEST_F(FunctionTableOnMesaGLES, HasExtensionAgreesWithTheIndexedExtensionStrings)
{
    FunctionTableGLES table;
    LoadFunctionTableGLES(table, 2);
    GLint count = 0;
    // The reference list is read through the library's own symbols, not through the table, so the
    // two routes check each other.
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    ASSERT_GT(count, 0);
    std::vector<std::string> names;
    for (GLint i = 0; i < count; ++i)
        names.push_back(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i))));
    std::vector<std::string> asked = names;
    for (const std::string& name : names)
    {
        // Prefixes and extensions of real names are other names.
        asked.push_back(name.substr(0, name.size() - 1));
        asked.push_back(name + "_x");
    }
    for (const char* other : {"GL_", "GL_NO_SUCH_extension", "GL_APPLE_framebuffer_multisample", ""})
        asked.push_back(other);
    for (const std::string& name : asked)
    {
        // The expected answer is worked out from the list and not assumed to be false, because a
        // shortened or lengthened name could itself be a real extension.
        bool listed = false;
        for (const std::string& real : names)
            listed = listed || real == name;
        EXPECT_EQ(HasExtensionGLES(table, 2, name.c_str()), listed) << name;
    }
    EXPECT_FALSE(HasExtensionGLES(table, 2, nullptr));

    // The scope lasts to the end of the test. The table is not loaded again, so this also shows
    // that the option acts at the time of each test.
    FunctionTableCommandLineScope noExtensions({"-no-extensions"});
    for (const std::string& name : names)
        EXPECT_FALSE(HasExtensionGLES(table, 2, name.c_str())) << name;
}

TEST(FunctionTableGLES, AtLevelOneOnlyTheFirstOccurrenceOfANameCounts)
{
    struct Case
    {
        const char* extensions;
        bool expected;
    };
    // The name has 26 characters. In the first case it matches at 0 and index 26 holds '_', so the
    // answer is false although the exact name follows later. In the third it matches at 5 and ends
    // at the terminator, which is a hit. The fourth lacks the last letter and does not match at
    // all.
    const Case cases[] = {
        {"GL_OES_vertex_array_object_extra GL_OES_vertex_array_object", false},
        {"GL_OES_vertex_array_object GL_OES_vertex_array_object_extra", true},
        {"GL_A GL_OES_vertex_array_object", true},
        {"GL_OES_vertex_array_objec", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        // A new fault table for each case, so no extension string carries over from the one
        // before.
        FaultFunctionTableGLES fault{FunctionTableGLES()};
        fault.SetExtensions(c.extensions);
        EXPECT_EQ(HasExtensionGLES(fault.Table(), 1, "GL_OES_vertex_array_object"), c.expected) << c.extensions;
    }
    // No glGetString, or a null string, answers false.
    FaultFunctionTableGLES fault{FunctionTableGLES()};
    EXPECT_FALSE(HasExtensionGLES(fault.Table(), 1, "GL_A"));
}

// A driver of level 1 without the core vertex-array names that lists the OES
// extension.
class FunctionTableFakeDriverGLES : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Fault.SetExtensions("GL_OES_vertex_array_object GL_EXT_map_buffer_range");
        // With the core slots empty the loader's first pass finds nothing for them. A core entry
        // would stay in place and the OES names would never be asked for.
        m_Fault.Table().glBindVertexArray = nullptr;
        m_Fault.Table().glDeleteVertexArrays = nullptr;
        m_Fault.Table().glGenVertexArrays = nullptr;
        m_Fault.Export("glBindVertexArrayOES", FakeEntry());
        m_Fault.Export("glDeleteVertexArraysOES", FakeEntry());
        m_Fault.Export("glGenVertexArraysOES", FakeEntry());
    }

    FaultFunctionTableGLES m_Fault{FunctionTableGLES()};
};

TEST_F(FunctionTableFakeDriverGLES, TheOESVertexArrayNamesLoadOnlyWithExtensions)
{
    {
        FunctionTableGLES table;
        const ProcLookupGLES lookup = m_Fault.AsLookup();
        LoadFunctionTableGLES(table, 1, &lookup);
        EXPECT_EQ(reinterpret_cast<void*>(table.glBindVertexArray), FakeEntry());
        EXPECT_EQ(reinterpret_cast<void*>(table.glGenVertexArrays), FakeEntry());
        // This extension is advertised but nothing is exported for it in the setup, so the log of
        // asked names is what shows that the loader tried it.
        EXPECT_TRUE(WasAsked(m_Fault, "glMapBufferRangeEXT"));
    }
    {
        FunctionTableCommandLineScope noExtensions({"-no-extensions"});
        FaultFunctionTableGLES& fault = m_Fault;
        FunctionTableGLES table;
        const ProcLookupGLES lookup = fault.AsLookup();
        // The log goes on growing across both loads. Without this mark the names asked by the
        // first load would fail the checks below.
        const size_t askedBefore = fault.AskedNames().size();
        LoadFunctionTableGLES(table, 1, &lookup);
        // The driver still lists the extension; the option alone turns the answer to false.
        EXPECT_FALSE(HasExtensionGLES(table, 1, "GL_OES_vertex_array_object"));
        EXPECT_EQ(table.glBindVertexArray, nullptr);
        EXPECT_EQ(table.glDeleteVertexArrays, nullptr);
        EXPECT_EQ(table.glGenVertexArrays, nullptr);
        for (size_t i = askedBefore; i < fault.AskedNames().size(); ++i)
        {
            const std::string& name = fault.AskedNames()[i].first;
            // Null slots alone would not show that the lookup was left alone, so the names are
            // checked too. This substring covers the Delete and Gen functions but not
            // glBindVertexArrayOES, which has no 's' after Array and needs its own check.
            EXPECT_EQ(name.find("VertexArraysOES"), std::string::npos) << name;
            EXPECT_NE(name, "glBindVertexArrayOES");
            EXPECT_NE(name, "glMapBufferRangeEXT");
        }
    }
}

TEST(FunctionTableGLES, MultisampleRenderbufferStorageTakesTheExtensionEntryPointsInOrder)
{
    // Core and EXT: the EXT entry point replaces the core one.
    {
        FaultFunctionTableGLES fault{FunctionTableGLES()};
        // The core and the APPLE entry share one fake, so the final check fails both if the core
        // entry is kept and if APPLE overwrites EXT.
        fault.Table().glRenderbufferStorageMultisample = reinterpret_cast<decltype(fault.Table().glRenderbufferStorageMultisample)>(OtherFakeEntry());
        fault.Export("glRenderbufferStorageMultisampleEXT", FakeEntry());
        fault.Export("glRenderbufferStorageMultisampleAPPLE", OtherFakeEntry());
        FunctionTableGLES table;
        const ProcLookupGLES lookup = fault.AsLookup();
        LoadFunctionTableGLES(table, 2, &lookup);
        EXPECT_EQ(reinterpret_cast<void*>(table.glRenderbufferStorageMultisample), FakeEntry());
    }
    // Only APPLE: that one.
    {
        FaultFunctionTableGLES fault{FunctionTableGLES()};
        // The loader asks for these names without a Has test first, so no extension string is set.
        // APPLE comes before NV in the loader, and the NV export must therefore be left unused.
        fault.Export("glRenderbufferStorageMultisampleAPPLE", FakeEntry());
        fault.Export("glRenderbufferStorageMultisampleNV", OtherFakeEntry());
        FunctionTableGLES table;
        const ProcLookupGLES lookup = fault.AsLookup();
        LoadFunctionTableGLES(table, 2, &lookup);
        EXPECT_EQ(reinterpret_cast<void*>(table.glRenderbufferStorageMultisample), FakeEntry());
    }
}

TEST(FunctionTableGLES, TheCountingTableCountsEachSlotAndForwards)
{
    // Fake's static functions cannot capture a local variable, so the counter is static; it is set
    // to zero below because it keeps its value if the test runs again in the same process.
    static int s_Calls = 0;
    s_Calls = 0;
    struct Fake
    {
        // Adding up the arguments instead of counting the calls shows that they are passed on: 3
        // and 4 must give 7.
        static void UseProgram(GLuint program) { s_Calls += static_cast<int>(program); }
        static GLenum GetError() { return GL_INVALID_VALUE; }
    };
    FunctionTableGLES real;
    real.glUseProgram = &Fake::UseProgram;
    real.glGetError = &Fake::GetError;
    CountingFunctionTableGLES counting(real);
    // A slot that is null in the real table must stay null in the counting one, or code that looks
    // for missing entry points would see a false one.
    EXPECT_EQ(counting.Table().glEnable, nullptr);
    counting.Table().glUseProgram(3);
    counting.Table().glUseProgram(4);
    EXPECT_EQ(counting.Table().glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));
    EXPECT_EQ(s_Calls, 7);
    // Two calls, whatever their arguments; with the single glGetError call the total is 3.
    EXPECT_EQ(counting.Count(kGLESSlot_glUseProgram), 2u);
    EXPECT_EQ(counting.Count(kGLESSlot_glGetError), 1u);
    EXPECT_EQ(counting.Total(), 3u);
    // An index outside the table counts as zero.
    EXPECT_EQ(counting.Count(-1), 0u);
    counting.Reset();
    EXPECT_EQ(counting.Total(), 0u);
}
} // namespace
