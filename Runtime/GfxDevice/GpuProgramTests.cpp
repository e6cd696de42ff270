/*
 * Checks which program types each renderer accepts and how a created program and its creation
 * record are filled. Programs are made either by CreateGpuProgram, through the factories that the
 * fixture installs, or by the null device, which makes its own kind. GpuProgramCreateInfo travels
 * both ways: it brings in the stage words, shader name and name list, and takes back a result word
 * and built parameters. The accepted types, the devices and the factories are global state, so the
 * fixture sets them before a test and puts them back afterwards.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const kUnrecognised = "GpuProgram creation error: shader program type is unrecognised. You might have a "
                                  "precompiled shader asset from an old Dorod version.";

class RendererDevice : public GfxDeviceNull
{
public:
    // Changes just the renderer that the device reports, so the type rules can be tested without a
    // real graphics API.
    explicit RendererDevice(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
};

// Keeps what the factory received, so that a test can check the type and the exact bytes of the
// code.
class TestProgram : public GpuProgram
{
public:
    int type;
    std::string code;
    TestProgram(int t, std::string c) : type(t), code(std::move(c)) {}
};

// Reports through the creation record as a back end with its own reflection
// does: a result word and parameters it built.
GpuProgram* MakeTestProgram(int type, const uint8_t* code, size_t codeSize, GpuProgramCreateInfo& info)
{
    info.resultWord = 0x55;
    info.CreateParameters()->AddVectorParam("_Reflected", 0, 0, kShaderParamFloat, 4, -1, info.nameList);
    // The code is built from pointer and length because it need not end in a zero byte.
    return new TestProgram(type, std::string(reinterpret_cast<const char*>(code), codeSize));
}

GpuProgram* CreateFromText(int type, const char* text, GpuProgramCreateInfo& info)
{
    return CreateGpuProgram(type, reinterpret_cast<const uint8_t*>(text), std::strlen(text), info);
}

// Installs a device of a renderer as main and real device, with the GLSL
// types the capabilities accept.
class GpuProgramTypeTest : public ::testing::Test
{
protected:
    void Install(GfxDeviceRenderer renderer, std::initializer_list<int> accepted)
    {
        // The global pointers are cleared before the assignment below destroys the previous
        // device, since a test may call this many times.
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        m_Device = std::make_unique<RendererDevice>(renderer);
        SetGfxDevice(m_Device.get());
        SetRealGfxDevice(m_Device.get());
        GraphicsCaps& caps = GetGraphicsCaps();
        // The list is filled after the device is installed and replaces what was there. An empty
        // list leaves no accepted type.
        caps.gpuProgramTypeCount = 0;
        for (int type : accepted)
            caps.gpuProgramTypes[caps.gpuProgramTypeCount++] = type;
    }
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        // Both factory slots get the same function, so a test sees that a program was made but not
        // which slot made it.
        SetGpuProgramFactories(MakeTestProgram, MakeTestProgram);
    }
    void TearDown() override
    {
        SetGpuProgramFactories(nullptr, nullptr);
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        // The capabilities are shared by the whole process, and Install has overwritten them, so
        // later tests need the saved copy back.
        GetGraphicsCaps() = m_SavedCaps;
    }

    GraphicsCaps m_SavedCaps;
    std::unique_ptr<RendererDevice> m_Device;
};
} // namespace

TEST_F(GpuProgramTypeTest, TypeTableByRenderer)
{
    struct Case
    {
        GfxDeviceRenderer renderer;
        int type;
        bool created;
        // A check of 1 marks a known type this renderer cannot use. An unrecognised type gives 0,
        // just as a usable one does, and differs from it by the warning.
        int check;
        bool warns;
    } cases[] = {
        {kGfxRendererOpenGLES3x, 1, false, 1, false},  {kGfxRendererOpenGLES3x, 4, true, 0, false},
        {kGfxRendererOpenGLES3x, 3, false, 1, false},  {kGfxRendererOpenGLES20, 4, true, 0, false},
        {kGfxRendererOpenGLES31, 4, true, 0, false},   {kGfxRendererMetal, 4, false, 1, false},
        {kGfxRendererOpenGLES3x, 9, false, 1, false},  {kGfxRendererOpenGLES3x, 22, false, 1, false},
        {kGfxRendererOpenGLES3x, 23, false, 1, false}, {kGfxRendererMetal, 23, true, 0, false},
        {kGfxRendererMetal, 24, true, 0, false},       {kGfxRendererMetal, 25, false, 1, false},
        {kGfxRendererMetal, 0, false, 0, true},        {kGfxRendererOpenGLES3x, 26, false, 0, true},
        {kGfxRendererNull, 30, false, 0, true},        {kGfxRendererNull, -5, false, 0, true},
    };
    for (const Case& c : cases)
    {
        // Type 4 is accepted in every row, yet Metal still refuses it, and Metal creates 23 and 24
        // without their being listed. The list therefore does not decide for Metal.
        Install(c.renderer, {4});
        LogCapture log;
        GpuProgramCreateInfo info;
        GpuProgram* program = CreateFromText(c.type, "source", info);
        EXPECT_EQ(program != nullptr, c.created) << "renderer " << c.renderer << " type " << c.type;
        if (program != nullptr)
        {
            EXPECT_EQ(static_cast<TestProgram*>(program)->type, c.type);
        }
        delete program;
        EXPECT_EQ(CheckGpuProgramType(c.type), c.check) << "renderer " << c.renderer << " type " << c.type;
        // Counted after both calls, so creating and checking the same unrecognised type must give
        // one warning between them, not two.
        EXPECT_EQ(log.Count(), c.warns ? 1u : 0u) << "type " << c.type;
        if (c.warns)
        {
            EXPECT_EQ(log.Count(LogType_Warning, kUnrecognised), 1u);
        }
    }
}

TEST_F(GpuProgramTypeTest, MetalProgramsTakeTheStageWords)
{
    Install(kGfxRendererMetal, {});
    GpuProgramCreateInfo info;
    for (int i = 0; i < 16; ++i)
    {
        // The two sets differ in their top bit, so a swap would show: byte 5 of the first is 5 and
        // byte 15 of the second is 0x8F.
        info.stageWordsA[i] = uint8_t(i);
        info.stageWordsB[i] = uint8_t(0x80 + i);
    }
    GpuProgram* program = CreateFromText(23, "", info);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->m_StageWordsA[5], 5);
    EXPECT_EQ(program->m_StageWordsB[15], 0x8F);
    EXPECT_TRUE(program->IsSupported());
    program->m_NotSupported = 1;
    EXPECT_FALSE(program->IsSupported());
    delete program;
}

TEST_F(GpuProgramTypeTest, NoBackEndMeansNoProgram)
{
    // SetUp has installed factories, so they are removed here first. The second half then takes
    // away the real device too, and creation must still return null.
    SetGpuProgramFactories(nullptr, nullptr);
    Install(kGfxRendererOpenGLES3x, {4});
    GpuProgramCreateInfo info;
    EXPECT_EQ(CreateFromText(4, "", info), nullptr);
    SetRealGfxDevice(nullptr);
    EXPECT_EQ(CreateFromText(4, "", info), nullptr);
}

TEST_F(GpuProgramTypeTest, TheDeviceCreatesThroughTheFactoryAndGetsTheRecordBack)
{
    Install(kGfxRendererOpenGLES3x, {4});
    GfxDeviceRecording recording(*m_Device);
    // The code is taken by its length, not up to a terminator.
    const char text[] = "void main(){}TRAILING";
    GpuProgramNameList names(kMemGfxDevice);
    GpuProgramCreateInfo info;
    info.shaderName = "Sprites/Default";
    info.nameList = &names;
    // The 13 bytes end right after "{}", so the trailing text must not reach the program.
    GpuProgram* program = recording.CreateGpuProgram(4, reinterpret_cast<const uint8_t*>(text), 13, info);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(static_cast<TestProgram*>(program)->type, 4);
    EXPECT_EQ(static_cast<TestProgram*>(program)->code, "void main(){}");
    EXPECT_EQ(info.resultWord, 0x55);
    ASSERT_NE(info.builtParameters, nullptr);
    // The record was filled inside the factory and is read here through the recording device,
    // which shows that the wrapper passes on the caller's own record and not a copy.
    EXPECT_EQ(info.builtParameters->GetValueParams().size(), 1u);
    EXPECT_EQ(names.size(), 1u);
    recording.DestroyGpuProgram(program);
    EXPECT_EQ(recording.GetLogText(), "CreateGpuProgram(4, 13 bytes, \"Sprites/Default\" -> program#1)\n"
                                      "DestroyGpuProgram(program#1)\n");
}

TEST_F(GpuProgramTypeTest, TheNullDeviceMakesProgramsOfItsOwn)
{
    Install(kGfxRendererNull, {});
    GfxDeviceRecording recording(*m_Device);
    // The zero in the middle would cut the code short if it were treated as a string.
    const uint8_t code[] = {1, 2, 3, 0, 5, 6};
    struct Case
    {
        int type;
        bool created;
        bool warns;
    } cases[] = {{1, false, false},  {2, true, false},   {4, true, false},   {8, true, false},
                 {9, false, false},  {22, false, false}, {23, true, false},  {24, true, false},
                 {25, false, false}, {0, false, true},   {26, false, true}};
    for (const Case& c : cases)
    {
        // Each type runs on the device itself and through the recording wrapper, with the same
        // result expected. The casts give both pointers one type, which the braced list needs.
        for (GfxDevice* device : {static_cast<GfxDevice*>(m_Device.get()), static_cast<GfxDevice*>(&recording)})
        {
            LogCapture log;
            GpuProgramCreateInfo info;
            info.stageWordsA[0] = 7;
            GpuProgram* program = device->CreateGpuProgram(c.type, code, sizeof(code), info);
            ASSERT_EQ(program != nullptr, c.created) << "type " << c.type;
            if (program != nullptr)
            {
                // The cast holds because the null device ignores the installed factories. A
                // program from them would also have set the result word to 0x55 instead of leaving
                // it at -1.
                const NullGpuProgram& made = *static_cast<NullGpuProgram*>(program);
                EXPECT_EQ(made.GetProgramType(), c.type);
                EXPECT_EQ(std::vector<uint8_t>(made.GetCode().begin(), made.GetCode().end()),
                          std::vector<uint8_t>(code, code + sizeof(code)));
                EXPECT_TRUE(made.IsSupported());
                EXPECT_EQ(made.m_StageWordsA[0], 7);
                EXPECT_EQ(info.resultWord, -1) << "nothing to report without a compiler";
                device->DestroyGpuProgram(program);
            }
            EXPECT_EQ(log.Count(LogType_Warning, kUnrecognised), c.warns ? 1u : 0u) << "type " << c.type;
        }
    }
    LogCapture log;
    GpuProgramCreateInfo info;
    // Type 4 is creatable here, so it is the null code pointer with a size of 5 that makes this
    // fail and log an error.
    EXPECT_EQ(m_Device->CreateGpuProgram(4, nullptr, 5, info), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "GpuProgram creation error: the sub-program's code is missing."), 1u);
}

TEST(GpuProgram, DefaultsAndCreateInfo)
{
    GpuProgram program;
    EXPECT_EQ(program.m_ImplementationKind, -1);
    EXPECT_EQ(program.m_ProgramFamily, 1);
    EXPECT_EQ(program.m_StageWordsA[0], 0xFF);
    EXPECT_EQ(program.m_StageWordsB[15], 0xFF);

    GpuProgramCreateInfo info;
    EXPECT_EQ(info.resultWord, -1);
    EXPECT_EQ(info.builtParameters, nullptr);
    EXPECT_STREQ(info.GetShaderName(), "<unknown>");
    GpuProgramParameters* built = info.CreateParameters();
    ASSERT_NE(built, nullptr);
    built->AddVectorParam("_X", 0, 0, kShaderParamFloat, 4, -1, nullptr);
    EXPECT_EQ(info.CreateParameters()->GetValueParams().size(), 0u); // replaced, the first freed
    // Frees the second set and clears the pointer. The earlier pointer in built is already invalid
    // by now, since the second CreateParameters call replaced its object.
    info.Destroy();
    EXPECT_EQ(info.builtParameters, nullptr);
}

TEST(GpuProgram, ShaderLevelFromRequirements)
{
    struct Case
    {
        uint32_t bits;
        int level;
    } cases[] = {{0, 30},       {0x1, 20},     {0x21, 25},    {0x10, 30},          {0xE3, 30},
                 {0xFF7, 35},   {0xC00, 35},   {0x1FF7, 40},  {0x1FF7 | 0x4000, 45}, {0xCFF7, 45},
                 {0x31FF7, 46}, {0x20000, 46}, {0x3DFF7, 50}, {0x24000, 50},       {0x40000, 50},
                 {0x4000, 45},  {0x20, 30}};
    for (const Case& c : cases)
        EXPECT_EQ(ShaderLevelFromRequirements(c.bits), c.level) << std::hex << c.bits;
}
