/*
 * Pins down how a Metal shader blob becomes a GpuProgramMetal: which type number gives which
 * stage, when functions are compiled and kept, and what text reaches the console. The first
 * fixture calls CreateGpuProgramMetal directly or builds programs by hand; the second goes through
 * the shared CreateGpuProgram with the Metal factory installed. MakeMetalBlob builds the blobs for
 * both, and m_Console collects the output that the first group compares. Programs returned through
 * a pointer belong to the test, which deletes them.
 */
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

#include "Runtime/GfxDevice/metal/MetalDeviceTestFixture.h"
#include "Runtime/GfxDevice/metal/MetalTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
const char kMetalVertexSource[] = "#include <metal_stdlib>\n"
                                  "vertex float4 vertMain(uint v [[vertex_id]]) { return float4(0); }\n"
                                  "fragment half4 fragMain() { return half4(1); }\n";

// Joined in a loop: GCC's bounds warning misreads chains of string additions.
std::string JoinMetalText(std::initializer_list<const char*> pieces)
{
    std::string text;
    for (const char* piece : pieces)
        text.append(piece);
    return text;
}

// Layout: a 4-byte offset to the source, the entry name, a zero byte, then the source without a
// terminator. For "vertMain" the offset is 4 + 8 + 1 = 13, the first byte after the zero.
std::vector<uint8_t> MakeMetalBlob(const std::string& name, const std::string& source)
{
    const uint32_t offset = uint32_t(4 + name.size() + 1);
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &offset, 4);
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    bytes.insert(bytes.end(), source.begin(), source.end());
    return bytes;
}

class GpuProgramMetalTest : public MetalBackEndTest
{
protected:
    // The downcast is unchecked, so type must be one that CreateGpuProgramMetal answers with a
    // Metal program; the tests pass 23 or 24.
    GpuProgramMetal* Create(int type, const std::vector<uint8_t>& blob)
    {
        GpuProgramCreateInfo info;
        return static_cast<GpuProgramMetal*>(CreateGpuProgramMetal(type, blob.data(), blob.size(), info));
    }

};

TEST_F(GpuProgramMetalTest, BlobTypesGiveVertexAndFragmentProgramsWithTheirDefaultFunction)
{
    struct Case
    {
        int type;
        const char* entry;
        int stage;
    };
    const Case cases[] = {{23, "vertMain", 1}, {24, "fragMain", 2}};
    for (const Case& c : cases)
    {
        GpuProgramMetal* program = Create(c.type, MakeMetalBlob(c.entry, kMetalVertexSource));
        ASSERT_NE(program, nullptr);
        EXPECT_TRUE(program->IsSupported());
        EXPECT_EQ(program->GetStage(), c.stage);
        EXPECT_EQ(program->m_ImplementationKind, c.stage);
        EXPECT_EQ(program->m_ProgramFamily, 2);
        EXPECT_STREQ(program->GetEntryName().c_str(), c.entry);
        // Creation has already compiled the function without a remap, so the count is 1 before
        // GetFunction is called here.
        EXPECT_EQ(program->GetFunctionCount(), 1u);
        mtl::Function* function = program->GetFunction(kMetalNoRemapKey);
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function->Name(), c.entry);
        EXPECT_EQ(function->Source(), kMetalVertexSource);
        delete program;
    }
    EXPECT_EQ(m_Console, "");
}

TEST_F(GpuProgramMetalTest, EachRemapKeyCompilesOnceWithTheTwoDefineLines)
{
    GpuProgramMetal* program = Create(24, MakeMetalBlob("fragMain", kMetalVertexSource));
    // Each hexadecimal digit is one remap entry, lowest digit first: the low half 76543210 gives
    // 0,1,2,3,4,5,6,7 for XLT_REMAP_I, and the zero high half gives eight zeros for XLT_REMAP_O.
    mtl::Function* first = program->GetFunction(0x0000000076543210ull);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Source(), JoinMetalText({"#define XLT_REMAP_I {0,1,2,3,4,5,6,7}\n"
                                              "#define XLT_REMAP_O {0,0,0,0,0,0,0,0}\n",
                                              kMetalVertexSource}));
    // The same pointer shows that the second request was answered from the kept functions. The
    // count is 2 because creation added the no-remap function before this key was asked for.
    EXPECT_EQ(program->GetFunction(0x0000000076543210ull), first);
    EXPECT_EQ(program->GetFunctionCount(), 2u);
    EXPECT_EQ(program->GetFunction(kMetalNoRemapKey)->Source(), kMetalVertexSource);
    delete program;
}

TEST_F(GpuProgramMetalTest, AMissingEntryPointIsReportedAndTriedAgain)
{
    GpuProgramMetal* program = Create(24, MakeMetalBlob("noSuchMain", kMetalVertexSource));
    EXPECT_FALSE(program->IsSupported());
    EXPECT_EQ(m_Console, "Metal: Failed to get shader entry point 'noSuchMain'\n");
    // A failed lookup leaves no entry behind, so this request tries again and prints the same line
    // a second time; the count stays 0.
    EXPECT_EQ(program->GetFunction(kMetalNoRemapKey), nullptr);
    EXPECT_EQ(program->GetFunctionCount(), 0u);
    EXPECT_EQ(m_Console, "Metal: Failed to get shader entry point 'noSuchMain'\n"
                         "Metal: Failed to get shader entry point 'noSuchMain'\n");
    delete program;
}

TEST_F(GpuProgramMetalTest, CompilerMessagesPrintTheDescriptionReasonAndSource)
{
    GpuProgramMetal failing(DorodGetMetalDevice());
    const std::string bad = JoinMetalText({"line one\n", mtl::kCompileErrorMarker, "\nfragment half4 fragMain()"});
    EXPECT_FALSE(failing.CreateFromSource(2, bad.c_str(), bad.size(), "fragMain"));
    // Description, reason, an empty line, then the full source closed by a newline. The marker
    // shows up twice: once in the reason and once in the echoed source.
    EXPECT_EQ(m_Console, JoinMetalText({"Compilation failed\nprogram_source: error: ", mtl::kCompileErrorMarker,
                                        "\n\nline one\n", mtl::kCompileErrorMarker, "\nfragment half4 fragMain()\n"}));

    m_Console.clear();
    GpuProgramMetal warned(DorodGetMetalDevice());
    const std::string warning = JoinMetalText({mtl::kCompileWarningMarker, "\nvertex float4 vertMain()"});
    // A warning still yields a function: the call returns true and the stage is set, though the
    // message and the source are printed as for an error.
    EXPECT_TRUE(warned.CreateFromSource(1, warning.c_str(), warning.size(), "vertMain"));
    EXPECT_EQ(warned.GetStage(), 1);
    EXPECT_NE(m_Console.find("Compilation succeeded with warnings\n"), std::string::npos);
    EXPECT_NE(m_Console.find("vertex float4 vertMain()\n"), std::string::npos);
}

TEST_F(GpuProgramMetalTest, ABlobWithItsOffsetOutsideMakesAProgramWithoutSource)
{
    std::vector<uint8_t> blob = MakeMetalBlob("vertMain", kMetalVertexSource);
    // The smallest offset that counts as outside: the blob's size is one past its last byte.
    const uint32_t outside = uint32_t(blob.size());
    std::memcpy(blob.data(), &outside, 4);
    GpuProgramMetal* program = Create(23, blob);
    // The program counts as supported because no compile has failed yet, and nothing is printed
    // either; the failure appears when a function is requested.
    EXPECT_TRUE(program->IsSupported());
    EXPECT_TRUE(program->GetSource().empty());
    EXPECT_TRUE(program->GetEntryName().empty());
    EXPECT_EQ(m_Console, "");
    // A later request fails: an empty source does not compile.
    EXPECT_EQ(program->GetFunction(kMetalNoRemapKey), nullptr);
    EXPECT_NE(m_Console.find("Compilation failed"), std::string::npos);
    delete program;
}

TEST_F(GpuProgramMetalTest, WithoutADeviceNothingCompiles)
{
    GpuProgramMetal program(nullptr);
    EXPECT_FALSE(program.CreateFromSource(1, kMetalVertexSource, sizeof(kMetalVertexSource) - 1, "vertMain"));
    EXPECT_EQ(program.GetFunctionCount(), 0u);
}
// The shared creation path on the Metal device reaches the Metal factory for
// types 23 and 24 only.
class GpuProgramMetalFactoryTest : public MetalDeviceTest
{
};

TEST_F(GpuProgramMetalFactoryTest, TheDeviceCreatesMetalProgramsThroughTheSharedFactory)
{
    ASSERT_NE(MakeDevice(), nullptr);
    // The real device and the factories are shared by the whole process. Both are reset before the
    // assertions, because a failing ASSERT_NE returns from the test at once and would leave them
    // set for later tests.
    GfxDevice* previousReal = GetRealGfxDevice();
    SetRealGfxDevice(m_Device);
    InstallGpuProgramFactoryMetal();
    const std::vector<uint8_t> blob = MakeMetalBlob("vertMain", kMetalVertexSource);
    GpuProgramCreateInfo info;
    GpuProgram* vertex = CreateGpuProgram(kGpuProgramMetalVS, blob.data(), blob.size(), info);
    GpuProgram* glsl = CreateGpuProgram(kGpuProgramGLSLFirst, blob.data(), blob.size(), info);
    SetGpuProgramFactories(nullptr, nullptr);
    SetRealGfxDevice(previousReal);

    // dynamic_cast gives null for a null pointer as well as for another class, so this one check
    // covers both and allows the static_casts below.
    ASSERT_NE(dynamic_cast<GpuProgramMetal*>(vertex), nullptr);
    EXPECT_EQ(static_cast<GpuProgramMetal*>(vertex)->GetStage(), GpuProgramMetal::kStageVertex);
    EXPECT_TRUE(vertex->IsSupported());
    EXPECT_EQ(glsl, nullptr);
    // A request without a channel map keeps the program's own (channel i
    // at attribute i).
    EXPECT_EQ(static_cast<GpuProgramMetal*>(vertex)->GetChannelAttributes()[3], 3);
    delete vertex;
}

// The sub-program's channel map travels in the request's stage words: the
// program reads only the channels it names, at the attributes it names.
TEST_F(GpuProgramMetalFactoryTest, AVertexProgramTakesTheSubProgramsChannelMap)
{
    ASSERT_NE(MakeDevice(), nullptr);
    GfxDevice* previousReal = GetRealGfxDevice();
    SetRealGfxDevice(m_Device);
    InstallGpuProgramFactoryMetal();
    const std::vector<uint8_t> blob = MakeMetalBlob("vertMain", kMetalVertexSource);
    GpuProgramCreateInfo info;
    // Position at attribute 0, colour (channel 2) at 1, the first texture
    // coordinates (channel 3) at 2; nothing else.
    const int32_t map[8] = {0, -1, 1, 2, -1, -1, -1, -1};
    // The eight entries travel as two halves: 0, -1, 1, 2 in stageWordsA and the four remaining -1
    // entries in stageWordsB.
    std::memcpy(info.stageWordsA, map, sizeof info.stageWordsA);
    std::memcpy(info.stageWordsB, map + 4, sizeof info.stageWordsB);
    GpuProgram* vertex = CreateGpuProgram(kGpuProgramMetalVS, blob.data(), blob.size(), info);
    SetGpuProgramFactories(nullptr, nullptr);
    SetRealGfxDevice(previousReal);

    ASSERT_NE(dynamic_cast<GpuProgramMetal*>(vertex), nullptr);
    const int32_t* attributes = static_cast<GpuProgramMetal*>(vertex)->GetChannelAttributes();
    EXPECT_EQ(std::vector<int32_t>(attributes, attributes + 8), std::vector<int32_t>(map, map + 8));
    delete vertex;
}
} // namespace
