/*
 * Builds GLSL programs on a GL driver and checks what reflection, value streams, bindings and
 * failed builds leave behind. The fixture's Build plays the shared factory and keeps each program
 * with its creation record; Apply feeds a hand-written stream to a program. Results are read back
 * from GL, from a function table that counts calls, or from a block cache that records what it is
 * told. LastInfo, Params and Apply refer to the latest Build, so a test with two programs holds
 * its own parameter references. Capabilities and hooked GL functions must be set before the Build
 * they are to affect.
 */
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/opengles/FunctionTableTestingGLES.h"
#include "Runtime/GfxDevice/opengles/ProgramSeamsGLES.h"
#include "Runtime/GfxDevice/opengles/Testing/ProgramTestingGLES.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A quiet NaN, the content of a value cache entry before anything was sent. It is kept as bits
// because a NaN never compares equal to itself as a float.
const uint32_t kNaNBitsProgramTest = 0x7FC00000u;
// Shader-model bits of the capability record.
const uint32_t kGeometryBitProgramTest = 0x1000u;
const uint32_t kComputeBitProgramTest = 0x4000u;
const uint32_t kTessellationBitsProgramTest = 0x30000u;

// Reflected parameters carry name ids instead of strings, so expectations turn their names into
// ids through the same name table.
int32_t NameIdProgramTest(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property.index;
}

// A value stream written by hand: runs of {index, count, data}, each ended
// by 0xFFFF, then the texture count and the buffer section.
class StreamProgramTest
{
public:
    // The head word holds the count in its upper and the index in its lower 16 bits: index 2 with
    // count 3 is 0x00030002. The data is not checked against the count, which lets a test write a
    // value that is cut short.
    void Value(int index, const std::vector<float>& data, int count)
    {
        Word((uint32_t(count) << 16) | uint32_t(index));
        for (float f : data)
        {
            uint32_t w;
            // Copies the bits of the float; a conversion to uint32_t would turn 0.5 into 0.
            std::memcpy(&w, &f, 4);
            Word(w);
        }
    }
    void EndRun() { Word(0xFFFFu); }
    // Closes a stream after its last run. The caller must already have ended the global run and
    // one run for each constant buffer, since the reader expects those first.
    void EndStream()
    {
        Word(0);           // no textures
        Word(0xFFFFFFFFu); // no buffers
        Word(0);
    }
    void Word(uint32_t w)
    {
        // Words go out in the host's byte order, the order in which the program reads them back.
        const uint8_t* b = reinterpret_cast<const uint8_t*>(&w);
        bytes.insert(bytes.end(), b, b + 4);
    }
    std::vector<uint8_t> bytes;
};

std::vector<float> Vec4ProgramTest(float x, float y, float z, float w)
{
    return {x, y, z, w};
}

// Sixteen consecutive numbers from base, so a value read back tells which element it came from:
// with base 500, element 12 is 512.
std::vector<float> Mat4ProgramTest(float base)
{
    std::vector<float> m(16);
    for (int k = 0; k < 16; ++k)
        m[size_t(k)] = base + float(k);
    return m;
}

// The block cache as the device's constant-buffer set would fill it.
class RecordingBlockCacheProgramTest : public UniformBlockCacheSeamGLES
{
public:
    struct Block
    {
        int size = 0;
        int binding = -1;
        std::vector<uint8_t> bytes;
    };
    // The fill byte is not zero, so bytes that nobody wrote do not look like written zeros.
    // Announcing a name again resizes and refills its block.
    void SetConstantBufferInfo(int nameId, int size) override
    {
        Block& block = blocks[nameId];
        block.size = size;
        block.bytes.assign(size_t(size), 0xAB);
        announced.push_back(nameId);
    }
    void ForgetBindings() override
    {
        // Bindings fall back to -1, so a binding seen after an apply was made after the latest
        // forget. The block contents stay.
        ++forgets;
        for (auto& entry : blocks)
            entry.second.binding = -1;
    }
    void* FindBlock(int nameId, int size) override
    {
        // A block is found only under its exact size, as announced at reflection. The returned
        // address stays good while other blocks are added, because std::map does not move its
        // entries.
        auto found = blocks.find(nameId);
        return found != blocks.end() && found->second.size == size ? &found->second : nullptr;
    }
    void SetBlockBinding(void* block, int binding) override { static_cast<Block*>(block)->binding = binding; }
    void WriteBlock(void* block, int offset, const void* data, int size) override
    {
        Block& b = *static_cast<Block*>(block);
        // A failed ASSERT returns from this function, so a write past the end of the block is
        // reported and the copy below is not made.
        ASSERT_LE(size_t(offset) + size_t(size), b.bytes.size());
        std::memcpy(b.bytes.data() + offset, data, size_t(size));
    }
    void BindComputeBuffer(int binding, uint32_t handle, int counterBinding, int counterOffset) override
    {
        // Recorded in argument order: binding, buffer handle, counter binding, counter offset.
        computeBindings.push_back({binding, int(handle), counterBinding, counterOffset});
    }
    std::map<int, Block> blocks;
    std::vector<int> announced;
    std::vector<std::vector<int>> computeBindings;
    int forgets = 0;
};

class GlslProgramGLESTest : public ProgramTestGLES
{
protected:
    void SetUp() override
    {
        // The built-in names are initialized before the first Build, because reflection has to
        // tell built-in matrices from ordinary uniforms by name.
        ProgramTestGLES::SetUp();
        BuiltinShaderParamNames::Initialize();
    }
    void TearDown() override
    {
        // The order matters. The block cache is a local of the test and is already gone, so the
        // pointer to it is dropped first. The programs go before the base fixture is torn down,
        // because their destructors delete GL objects through its call wrapper.
        SetUniformBlockCacheSeamGLES(nullptr);
        m_Programs.clear();
        m_Infos.clear();
        ProgramTestGLES::TearDown();
    }

    // The program of text, built as the shared factory would with shader
    // name name; its creation record stays with the fixture.
    GlslGpuProgramGLES& Build(const char* text, const char* name = "Test")
    {
        // Record and program are held by pointer, so the references handed out by earlier calls
        // survive when the vectors grow.
        m_Infos.push_back(std::make_unique<GpuProgramCreateInfo>());
        GpuProgramCreateInfo& info = *m_Infos.back();
        info.shaderName = name;
        info.nameList = &m_Names;
        // The text may be null, which becomes size 0 and so an empty program. The type 2 is the
        // first GLSL type; the constructor does not look at it.
        m_Programs.push_back(std::make_unique<GlslGpuProgramGLES>(
            2, reinterpret_cast<const uint8_t*>(text), text != nullptr ? std::strlen(text) : 0, info));
        return *m_Programs.back();
    }
    GpuProgramCreateInfo& LastInfo() { return *m_Infos.back(); }
    const GpuProgramParameters& Params()
    {
        // Only meaningful after a Build that got as far as reflection; a program that failed to
        // build, or was empty, leaves no parameters. A later Build changes which parameters are
        // returned.
        EXPECT_NE(LastInfo().builtParameters, nullptr);
        return *LastInfo().builtParameters;
    }
    // Gives the position in the array, the number a stream uses to name a parameter, and not the
    // uniform location. A name that was not reflected gives -1.
    static int IndexOf(const ValueParameterArray& values, const char* name)
    {
        const int32_t id = NameIdProgramTest(name);
        for (size_t i = 0; i < values.size(); ++i)
        {
            if (values[i].nameId == id)
                return int(i);
        }
        return -1;
    }
    void Apply(GlslGpuProgramGLES& program, const StreamProgramTest& stream)
    {
        // Pairs the program with the parameters of the latest Build, so it must only be called
        // with the program built last.
        program.ApplyParameters(*m_Device, Params(), stream.bytes.data(), stream.bytes.size());
    }

    // Shared by all programs of a test, so a test that checks its size builds just one.
    GpuProgramNameList m_Names;
    std::vector<std::unique_ptr<GpuProgramCreateInfo>> m_Infos;
    std::vector<std::unique_ptr<GlslGpuProgramGLES>> m_Programs;
};

TEST_F(GlslProgramGLESTest, AColouredQuadReflectsTheBuiltinMatricesAndDrawsItsColour)
{
    GlslGpuProgramGLES& program = Build(kColouredQuadGLSL);
    ASSERT_TRUE(program.IsSupported());
    EXPECT_EQ(program.m_ImplementationKind, 6);
    // Position is channel 0 and colour channel 2, so the mask is 5, while the attribute locations
    // below are the ranks 0 and 1.
    EXPECT_EQ(LastInfo().resultWord, (1 << 0) | (1 << 2)) << "position and colour";
    const GLuint name = program.GetProgramName();
    EXPECT_EQ(glGetAttribLocation(name, "in_POSITION0"), 0);
    EXPECT_EQ(glGetAttribLocation(name, "in_COLOR0"), 1) << "the second channel read";

    const GpuProgramParameters& params = Params();
    const BuiltinMatrixParam& objectToWorld = params.GetBuiltinMatrixParam(kShaderInstanceMatM);
    const BuiltinMatrixParam& viewProjection = params.GetBuiltinMatrixParam(kShaderInstanceMatVP);
    EXPECT_EQ(objectToWorld.index, glGetUniformLocation(name, "hlslcc_mtx4x4dorod_ObjectToWorld"));
    EXPECT_EQ(objectToWorld.flag, 1);
    EXPECT_EQ(viewProjection.index, glGetUniformLocation(name, "hlslcc_mtx4x4dorod_MatrixVP"));
    EXPECT_EQ(viewProjection.flag, 1);
    // View-projection appears twice: as a built-in matrix parameter holding the uniform location,
    // and as an ordinary value that the stream can set.
    const int vp = IndexOf(params.GetValueParams(), "dorod_MatrixVP");
    ASSERT_GE(vp, 0);
    const ValueParameter& vpValue = params.GetValueParams()[size_t(vp)];
    EXPECT_EQ(vpValue.flags, 3);
    EXPECT_EQ(vpValue.rowCount, 4);
    EXPECT_EQ(vpValue.columnCount, 4);
    EXPECT_EQ(vpValue.arraySize, 0);
    EXPECT_TRUE(m_Names.empty()) << "built-in names are not listed";

    // Object-to-world is bound per draw: identity, set here as the draw
    // would; view-projection halves the quad through the stream.
    MakeTarget(4, 4);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Made current through the wrapper so that its record of the bound program matches GL; the
    // direct glUniform4fv call below needs the program bound.
    m_Api->UseProgram(name, false);
    glUniform4fv(objectToWorld.index, 4, identity);
    StreamProgramTest stream;
    // Scales x and y by one half: the corners at -1 and 1 land on -0.5 and 0.5, which in a target
    // 4 pixels wide are the edges 1 and 3.
    stream.Value(vp, {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1);
    stream.EndRun();
    stream.EndStream();
    Apply(program, stream);

    const float vertices[] = {-1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1, 1, 1, 0, 1};
    const float colours[] = {1, 0.5f, 0, 1, 1, 0.5f, 0, 1, 1, 0.5f, 0, 1, 1, 0.5f, 0, 1};
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
    // Locations 0 and 1 are used as fixed numbers here, which holds because the attribute
    // locations were checked above.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(colours), colours, GL_STATIC_DRAW);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(1);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    const std::vector<uint8_t> pixels = ReadPixels();
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const uint8_t* p = &pixels[size_t(y * 4 + x) * 4];
            // The quad spans the pixel edges 1 to 3 on both axes, so it covers the centres of
            // pixels 1 and 2 only.
            const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            EXPECT_EQ(p[0], inside ? 255 : 0);
            // Half of 255 is 127.5, which a driver may round either way, hence the tolerance of 1.
            EXPECT_NEAR(p[1], inside ? 128 : 0, 1);
            EXPECT_EQ(p[3], inside ? 255 : 0);
        }
    }
    glDisableVertexAttribArray(1);
    glDeleteBuffers(2, buffers);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlslProgramGLESTest, AnUnchangedValueMakesNoUniformCall)
{
    GlslGpuProgramGLES& program = Build(kTexturedQuadGLSL);
    ASSERT_TRUE(program.IsSupported());
    const GpuProgramParameters& params = Params();
    ASSERT_EQ(params.GetTextureParams().size(), 1u);
    EXPECT_EQ(params.GetTextureParams()[0].nameId, NameIdProgramTest("_MainTex"));
    EXPECT_EQ(params.GetTextureParams()[0].index, 0);
    EXPECT_EQ(params.GetTextureParams()[0].dimension, int(kTexDim2D));
    GLint unit = -1;
    glGetUniformiv(program.GetProgramName(), glGetUniformLocation(program.GetProgramName(), "_MainTex"), &unit);
    EXPECT_EQ(unit, 0);
    const int color = IndexOf(params.GetValueParams(), "_Color");
    const int st = IndexOf(params.GetValueParams(), "_MainTex_ST");
    ASSERT_GE(color, 0);
    ASSERT_GE(st, 0);
    EXPECT_EQ(params.GetValueParams()[size_t(color)].columnCount, 4);
    EXPECT_EQ(m_Names.size(), 3u) << "_MainTex, _Color, _MainTex_ST";
    // Nothing has been applied yet, so each cached value still holds the mark. It differs from any
    // ordinary number, which makes the first apply send its values.
    for (float value : program.GetValueCache().values)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        EXPECT_EQ(bits, kNaNBitsProgramTest);
    }

    // The real table is copied first: the counting table forwards to it, and it must be put back
    // before the counting object goes out of scope.
    const FunctionTableGLES real = m_Api->gl;
    CountingFunctionTableGLES counting(real);
    m_Api->SetFunctionTable(counting.Table());
    // Sends one full run, colour and then scale and offset, and returns how many glUniform4fv
    // calls that single apply made. The counter is reset after the stream is built and before it
    // is applied.
    auto apply = [&](float red) {
        StreamProgramTest stream;
        stream.Value(color, Vec4ProgramTest(red, 0, 0, 1), 1);
        stream.Value(st, Vec4ProgramTest(1, 1, 0, 0), 1);
        stream.EndRun();
        stream.EndStream();
        counting.Reset();
        Apply(program, stream);
        return counting.Count(kGLESSlot_glUniform4fv);
    };
    // The three applies show the compare per value: the first sends both, the same run sends none,
    // and a new red value sends the colour alone.
    EXPECT_EQ(apply(0.25f), 2u);
    EXPECT_EQ(apply(0.25f), 0u);
    EXPECT_EQ(apply(0.75f), 1u);
    // A run with only the scale and offset, then the full run again: the
    // scale and offset go back, the colour is still current.
    StreamProgramTest partial;
    partial.Value(st, Vec4ProgramTest(2, 2, 0, 0), 1);
    partial.EndRun();
    partial.EndStream();
    Apply(program, partial);
    // This run is byte for byte the one applied before the partial run. If the partial run had not
    // replaced the remembered run, this one would be skipped and the scale would stay at 2.
    EXPECT_EQ(apply(0.75f), 1u);
    m_Api->SetFunctionTable(real);
    GLfloat scale[4] = {};
    // Reads the driver's own copy, so a skipped call that should have been made would show here as
    // a stale value.
    glGetUniformfv(program.GetProgramName(), glGetUniformLocation(program.GetProgramName(), "_MainTex_ST"), scale);
    EXPECT_EQ(scale[0], 1.0f);
    GLfloat sent[4] = {};
    glGetUniformfv(program.GetProgramName(), glGetUniformLocation(program.GetProgramName(), "_Color"), sent);
    EXPECT_EQ(sent[0], 0.75f);
}

TEST_F(GlslProgramGLESTest, ApplyingTheCurrentProgramAgainDoesNotRebindIt)
{
    GlslGpuProgramGLES& first = Build(kColouredQuadGLSL);
    // Taken before the second Build, after which Params returns the other program's parameters.
    const GpuProgramParameters& firstParams = Params();
    GlslGpuProgramGLES& second = Build(kTexturedQuadGLSL);
    const GpuProgramParameters& secondParams = Params();
    ASSERT_TRUE(first.IsSupported());
    ASSERT_TRUE(second.IsSupported());
    // A stream without values, textures or buffers, so that the program bind is the one effect
    // under test.
    StreamProgramTest empty;
    empty.EndRun();
    empty.EndStream();

    const FunctionTableGLES real = m_Api->gl;
    CountingFunctionTableGLES counting(real);
    m_Api->SetFunctionTable(counting.Table());
    struct Step
    {
        GlslGpuProgramGLES* program;
        const GpuProgramParameters* params;
        uint32_t binds; // glUseProgram calls so far
    };
    // The expected counts add up over the steps, because the counter is not reset between them: a
    // switch of program adds one, a repeated program adds none.
    const Step steps[] = {
        {&second, &secondParams, 0}, // current since its reflection
        {&first, &firstParams, 1},   {&first, &firstParams, 1},
        {&second, &secondParams, 2}, {&second, &secondParams, 2},
    };
    for (const Step& step : steps)
    {
        // Cleared in each step, so a flag seen afterwards was set by this very apply, including
        // the steps that make no glUseProgram call.
        m_Bindings->stateChanged = false;
        step.program->ApplyParameters(*m_Device, *step.params, empty.bytes.data(), empty.bytes.size());
        EXPECT_EQ(counting.Count(kGLESSlot_glUseProgram), step.binds);
        EXPECT_TRUE(m_Bindings->stateChanged) << "bound through the device record";
    }
    EXPECT_EQ(m_Api->m_State.program, second.GetProgramName());
    // A reset makes the mirror forget: the next apply binds again.
    ResetState();
    // Reset only now, so that calls made by the state reset itself are not counted.
    counting.Reset();
    second.ApplyParameters(*m_Device, secondParams, empty.bytes.data(), empty.bytes.size());
    EXPECT_EQ(counting.Count(kGLESSlot_glUseProgram), 1u);
    m_Api->SetFunctionTable(real);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(GLuint(current), second.GetProgramName());
}

TEST_F(GlslProgramGLESTest, MatricesAndArraysAreReflectedAndUploadedByTheirShapes)
{
    GlslGpuProgramGLES& program = Build(kMatrixArrayGLSL);
    ASSERT_TRUE(program.IsSupported());
    const GpuProgramParameters& params = Params();
    const ValueParameterArray& values = params.GetValueParams();
    struct Expected
    {
        const char* name;
        int rows, columns, arraySize, flags;
    };
    // In these cases flags is 1 for a matrix declared as one, 3 for a matrix that hlslcc wrote as
    // an array of vec4, and 0 for plain vectors. An arraySize of 0 means not an array; _Pair
    // counts 2 matrices, not its 8 columns.
    for (const Expected& e : {Expected{"_Bones", 4, 4, 3, 1}, Expected{"_Normal3", 3, 3, 0, 1},
                              Expected{"_Rotation2", 2, 2, 0, 1}, Expected{"_Pair", 4, 4, 2, 3},
                              Expected{"_Lights", 1, 4, 20, 0}})
    {
        SCOPED_TRACE(e.name);
        const int index = IndexOf(values, e.name);
        ASSERT_GE(index, 0);
        const ValueParameter& v = values[size_t(index)];
        EXPECT_EQ(v.rowCount, e.rows);
        EXPECT_EQ(v.columnCount, e.columns);
        EXPECT_EQ(v.arraySize, e.arraySize);
        EXPECT_EQ(v.flags, e.flags);
    }
    ASSERT_EQ(params.GetTextureParams().size(), 1u);
    EXPECT_EQ(params.GetTextureParams()[0].nameId, NameIdProgramTest("_ShadowMap")) << "hlslcc_zcmp is cut";

    const GLuint name = program.GetProgramName();
    const FunctionTableGLES real = m_Api->gl;
    CountingFunctionTableGLES counting(real);
    m_Api->SetFunctionTable(counting.Table());

    // A 20-element array is larger than the cache compares: sent each time.
    std::vector<float> lights;
    // Twenty vec4 make 80 floats, matching the count of 20 in the stream.
    for (int k = 0; k < 80; ++k)
        lights.push_back(float(k));
    for (int pass = 0; pass < 2; ++pass)
    {
        StreamProgramTest stream;
        stream.Value(IndexOf(values, "_Lights"), lights, 20);
        stream.EndRun();
        stream.EndStream();
        Apply(program, stream);
    }
    // Both passes carried the same numbers, so a count of 2 shows that no compare took place.
    EXPECT_EQ(counting.Count(kGLESSlot_glUniform4fv), 2u);

    // A 2 x 2 matrix is never sent, and says so once.
    {
        LogCapture log;
        counting.Reset();
        for (int pass = 0; pass < 2; ++pass)
        {
            StreamProgramTest stream;
            // A matrix takes 16 floats in the stream whatever its shape, so the reader has to step
            // over all 64 bytes even though it sends nothing.
            stream.Value(IndexOf(values, "_Rotation2"), Mat4ProgramTest(1), 1);
            stream.EndRun();
            stream.EndStream();
            Apply(program, stream);
        }
        // All calls made are program binds, so neither pass touched a uniform.
        EXPECT_EQ(counting.Total(), counting.Count(kGLESSlot_glUseProgram));
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_TRUE(log.Contains(LogType_Warning, "'_Rotation2' of 2 x 2 is not uploaded"));
    }

    // 3 x 3 takes the upper-left of the stream's 4 x 4; the array of vectors
    // and the matrix array take the stream as it is.
    StreamProgramTest stream;
    // The three matrices start at 100, 200 and 300, so a wrong matrix or element in the readback
    // is recognisable by its number.
    std::vector<float> bones = Mat4ProgramTest(100);
    const std::vector<float> second = Mat4ProgramTest(200), third = Mat4ProgramTest(300);
    bones.insert(bones.end(), second.begin(), second.end());
    bones.insert(bones.end(), third.begin(), third.end());
    std::vector<float> pair = Mat4ProgramTest(400);
    const std::vector<float> pair2 = Mat4ProgramTest(500);
    pair.insert(pair.end(), pair2.begin(), pair2.end());
    stream.Value(IndexOf(values, "_Normal3"), Mat4ProgramTest(0), 1);
    stream.Value(IndexOf(values, "_Bones"), bones, 3);
    stream.Value(IndexOf(values, "_Pair"), pair, 2);
    stream.EndRun();
    stream.EndStream();
    counting.Reset();
    Apply(program, stream);
    // One call for each parameter: the 3 x 3 matrix, the three bones together, and _Pair as 8 vec4
    // columns, which is why it counts as glUniform4fv.
    EXPECT_EQ(counting.Count(kGLESSlot_glUniformMatrix3fv), 1u);
    EXPECT_EQ(counting.Count(kGLESSlot_glUniformMatrix4fv), 1u);
    EXPECT_EQ(counting.Count(kGLESSlot_glUniform4fv), 1u);
    m_Api->SetFunctionTable(real);

    GLfloat normal[9] = {};
    glGetUniformfv(name, glGetUniformLocation(name, "_Normal3"), normal);
    // The stream holds columns of four, 0 to 3, 4 to 7 and 8 to 11. Dropping the fourth number of
    // each and the whole last column leaves these nine.
    const float expectedNormal[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(normal[k], expectedNormal[k]) << k;
    GLfloat bone[16] = {};
    glGetUniformfv(name, glGetUniformLocation(name, "_Bones[2]"), bone);
    EXPECT_EQ(bone[0], 300.0f);
    EXPECT_EQ(bone[15], 315.0f);
    GLfloat column[4] = {};
    // Column 7 is the last column of the second matrix, whose elements start at 500; its first
    // number is element 12, so 512.
    glGetUniformfv(name, glGetUniformLocation(name, "hlslcc_mtx4x4_Pair[7]"), column);
    EXPECT_EQ(column[0], 512.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlslProgramGLESTest, UniformBlocksAreBoundAtTheirIndexAndWrittenInTheirLayout)
{
    RecordingBlockCacheProgramTest cache;
    // Set before the Build, because reflection announces the blocks to whichever cache is
    // installed at that time.
    SetUniformBlockCacheSeamGLES(&cache);
    GlslGpuProgramGLES& program = Build(kUniformBlockGLSL);
    ASSERT_TRUE(program.IsSupported());
    const GLuint name = program.GetProgramName();
    const GpuProgramParameters& params = Params();
    ASSERT_EQ(params.GetConstantBuffers().size(), 2u);
    const ConstantBuffer* material = nullptr;
    const ConstantBuffer* instancing = nullptr;
    // The driver decides the order of the blocks, so they are found by name and not by position.
    for (const ConstantBuffer& block : params.GetConstantBuffers())
    {
        GLint binding = -1;
        glGetActiveUniformBlockiv(name, GLuint(block.bindIndex), GL_UNIFORM_BLOCK_BINDING, &binding);
        EXPECT_EQ(binding, block.bindIndex);
        if (block.nameId == NameIdProgramTest("PerMaterial"))
            material = &block;
        if (block.nameId == NameIdProgramTest("DorodInstancingArray"))
            instancing = &block;
    }
    ASSERT_NE(material, nullptr);
    ASSERT_NE(instancing, nullptr);
    EXPECT_EQ(material->kind, 0);
    // The instancing array is told apart by its kind, 1 against 0 for an ordinary block.
    EXPECT_EQ(instancing->kind, 1);
    EXPECT_EQ(cache.announced.size(), 2u);
    EXPECT_EQ(cache.blocks[material->nameId].size, material->size);

    // The driver's own offsets and matrix stride are the oracle.
    GLint size = 0;
    glGetActiveUniformBlockiv(name, GLuint(material->bindIndex), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    // Sizes are rounded up to a multiple of 16: 100 would become 112, and 112 stays 112.
    EXPECT_EQ(material->size, (size + 15) & ~15);
    const char* members[4] = {"_Tint", "_Scale", "_Mode", "_Basis"};
    GLuint indices[4];
    glGetUniformIndices(name, 4, members, indices);
    GLint offsets[4], strides[4];
    glGetActiveUniformsiv(name, 4, indices, GL_UNIFORM_OFFSET, offsets);
    glGetActiveUniformsiv(name, 4, indices, GL_UNIFORM_MATRIX_STRIDE, strides);
    for (int k = 0; k < 4; ++k)
    {
        const int at = IndexOf(material->values, members[k]);
        ASSERT_GE(at, 0) << members[k];
        // For a value inside a block, index is the byte offset in that block, not a uniform
        // location.
        EXPECT_EQ(material->values[size_t(at)].index, offsets[k]) << members[k];
    }
    EXPECT_EQ(params.GetValueParams().size(), 0u);

    StreamProgramTest stream;
    // The global run comes first and must be ended even when it is empty; the runs that follow are
    // matched to blocks by their order.
    stream.EndRun(); // no global values
    // Walks the same array that ApplyParameters goes through, so each run meets its own block
    // whatever order the driver reported.
    for (const ConstantBuffer& block : params.GetConstantBuffers())
    {
        if (&block == material)
        {
            stream.Value(IndexOf(block.values, "_Tint"), Vec4ProgramTest(1, 2, 3, 4), 1);
            stream.Value(IndexOf(block.values, "_Scale"), {0.5f}, 1);
            // Stream values are floats even for an int member; the program converts this one
            // before writing it to the block.
            stream.Value(IndexOf(block.values, "_Mode"), {-2.7f}, 1);
            stream.Value(IndexOf(block.values, "_Basis"), Mat4ProgramTest(0), 1);
        }
        else
        {
            std::vector<float> colours;
            for (int k = 0; k < 16; ++k)
                colours.push_back(float(k));
            stream.Value(IndexOf(block.values, "_InstanceColor"), colours, 4);
        }
        stream.EndRun();
    }
    stream.EndStream();
    Apply(program, stream);
    // One apply makes the cache forget once, ahead of the bindings checked below, and not once for
    // each block.
    EXPECT_EQ(cache.forgets, 1);

    const RecordingBlockCacheProgramTest::Block& bytes = cache.blocks[material->nameId];
    EXPECT_EQ(bytes.binding, material->bindIndex);
    auto floatAt = [&](int offset) {
        float f;
        std::memcpy(&f, bytes.bytes.data() + offset, 4);
        return f;
    };
    // The fourth component of _Tint lies 12 bytes after its start.
    EXPECT_EQ(floatAt(offsets[0] + 12), 4.0f);
    EXPECT_EQ(floatAt(offsets[1]), 0.5f);
    int32_t mode;
    std::memcpy(&mode, bytes.bytes.data() + offsets[2], 4);
    EXPECT_EQ(mode, -2) << "truncated toward zero";
    // Columns of a 3 x 3 matrix are padded to 16 bytes in this layout, which the offsets in the
    // loop below depend on.
    ASSERT_EQ(strides[3], 16);
    for (int c = 0; c < 3; ++c)
    {
        // Column 2, row 1 lies at 2 * 16 + 4 = 36 bytes and holds stream element 2 * 4 + 1 = 9.
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(floatAt(offsets[3] + c * strides[3] + r * 4), float(c * 4 + r)) << c << "," << r;
    }
    const RecordingBlockCacheProgramTest::Block& instances = cache.blocks[instancing->nameId];
    float last;
    // Four instances of a vec4 fill 64 bytes; the last float, number 15, starts at byte 60.
    std::memcpy(&last, instances.bytes.data() + 60, 4);
    EXPECT_EQ(last, 15.0f);
    EXPECT_EQ(instances.binding, instancing->bindIndex);

    // Without a block cache the block values are dropped.
    SetUniformBlockCacheSeamGLES(nullptr);
    // There is nothing to compare afterwards: the same stream must simply be read to its end
    // without a cache to write to.
    Apply(program, stream);
}

TEST_F(GlslProgramGLESTest, ProgramsThatCannotBuildAreUnsupportedAndSaySo)
{
    struct Case
    {
        const char* text;
        const char* logged;  // in the log (error), or null
        bool driverLogLines; // the compile log on the console
    };
    const Case cases[] = {
        {kSyntaxErrorGLSL, nullptr, true},
        {kVaryingMismatchGLSL, "-------- GLSL link error: ", false},
        {"#ifdef VERTEX\nvoid main() { gl_Position = texture2D(t, vec2(0.0)); }\n#endif\n",
         "GLES20: vprog textures are used, but not supported.", false},
    };
    // The third case fails through this capability, so it has to be off before the loop builds
    // anything.
    GetGraphicsCaps().gles.hasVertexTextures = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // New captures in each round, so a message from an earlier case cannot satisfy a later
        // one.
        ConsoleCaptureGLES console;
        LogCapture log;
        GlslGpuProgramGLES& program = Build(c.text, "Broken");
        EXPECT_FALSE(program.IsSupported());
        // The constructor returns before it creates parameters or writes the mask, so the record
        // keeps its starting values, null and -1.
        EXPECT_EQ(LastInfo().builtParameters, nullptr);
        EXPECT_EQ(LastInfo().resultWord, -1);
        EXPECT_TRUE(console.Contains("Note: Creation of internal variant of shader 'Broken' failed."));
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.Contains(LogType_Error, c.logged));
        }
        if (c.driverLogLines)
        {
            // At least one line from the compile log besides the note about the failed variant;
            // how many lines a driver writes is its own affair.
            EXPECT_GE(console.lines.size(), 2u);
        }
    }
}

TEST_F(GlslProgramGLESTest, GeometryStagesNeedTheCapabilityAndAKnownInputType)
{
    // Without geometry stages in the capability record nothing is compiled.
    GetGraphicsCaps().shaderCaps &= ~kGeometryBitProgramTest;
    {
        const FunctionTableGLES real = m_Api->gl;
        CountingFunctionTableGLES counting(real);
        m_Api->SetFunctionTable(counting.Table());
        ConsoleCaptureGLES console;
        GlslGpuProgramGLES& program = Build(kGeometryBlockGLSL, "Geo");
        EXPECT_FALSE(program.IsSupported());
        // Not even the vertex shader was created, so the refusal came before the first compile.
        EXPECT_EQ(counting.Count(kGLESSlot_glCreateShader), 0u);
        EXPECT_TRUE(console.Contains("Note: Creation of internal variant of shader 'Geo' failed."));
        m_Api->SetFunctionTable(real);
    }
    GetGraphicsCaps().shaderCaps |= kGeometryBitProgramTest;
    GlslGpuProgramGLES& program = Build(kGeometryBlockGLSL);
    ASSERT_TRUE(program.IsSupported());
    EXPECT_TRUE(program.HasStage(kGlslSlotGeometry));
    EXPECT_FALSE(program.HasTessellation());
    // The block reads triangles, GL value 4, which the program maps to topology 0.
    EXPECT_EQ(program.GetGeometryInputTopology(), 0) << "triangles";
}

TEST_F(GlslProgramGLESTest, TessellationStagesGiveTheOutputCountAndClipDistancesTheirMask)
{
    const char* text = kTessellationGLSL;
    // Without the capability nothing is built.
    GraphicsCaps& caps = GetGraphicsCaps();
    // Clears both tessellation bits; the setting below puts both back.
    caps.shaderCaps &= ~kTessellationBitsProgramTest;
    EXPECT_FALSE(Build(text).IsSupported());

    caps.shaderCaps |= kTessellationBitsProgramTest;
    // The clip distance scan runs during the build, so the capability must be on before it.
    caps.gles.hasClipDistance = true;
    GlslGpuProgramGLES& program = Build(text);
    ASSERT_TRUE(program.IsSupported());
    EXPECT_TRUE(program.HasTessellation());
    EXPECT_TRUE(program.HasStage(kGlslSlotTessControl));
    EXPECT_TRUE(program.HasStage(kGlslSlotTessEvaluation));
    EXPECT_EQ(program.GetTessellationOutputVertexCount(), 3);
    // Bits 0 and 2 are set, so the mask marks distances 0 and 2 and leaves out 1.
    EXPECT_EQ(program.GetClipDistanceMask(), 5u);
    EXPECT_TRUE(m_Api->m_State.programHasTessellation) << "bound with its tessellation flag for reflection";

    caps.gles.hasClipDistance = false;
    // The same text, but the scan is skipped without the capability and the mask stays at its
    // starting 0.
    EXPECT_EQ(Build(text).GetClipDistanceMask(), 0u);
}

// A glGetProgramiv that answers a line loop as the geometry input type.
decltype(&::glGetProgramiv) s_RealGetProgramivProgramTest = nullptr;
// Lets the driver answer first, so all other queries stay true, and replaces just the geometry
// input type. It is a plain function in a GL table and cannot carry state, hence the pointer to
// the real one beside it.
void LineLoopGetProgramivProgramTest(GLuint program, GLenum name, GLint* value)
{
    s_RealGetProgramivProgramTest(program, name, value);
    if (name == GL_GEOMETRY_INPUT_TYPE)
        *value = GL_LINE_LOOP;
}

TEST_F(GlslProgramGLESTest, AGeometryStageReadingALineLoopFailsTheProgram)
{
    GetGraphicsCaps().shaderCaps |= kGeometryBitProgramTest;
    FunctionTableGLES table = m_Api->gl;
    // The real function is saved before the table is changed; the hook calls it for each query.
    s_RealGetProgramivProgramTest = table.glGetProgramiv;
    table.glGetProgramiv = LineLoopGetProgramivProgramTest;
    m_Api->SetFunctionTable(table);
    LogCapture log;
    GlslGpuProgramGLES& program = Build(kGeometryBlockGLSL);
    EXPECT_FALSE(program.IsSupported());
    // The link itself succeeded; the program was deleted afterwards, when the input type turned
    // out to have no topology.
    EXPECT_EQ(program.GetProgramName(), 0u);
    EXPECT_EQ(log.Count(LogType_Error, "GLSL shader program has a geometry shader with unsupported primitive input type"),
              1u);
}

TEST_F(GlslProgramGLESTest, SixteenAttributeNamesBindOnePerChannel)
{
    {
        LogCapture log;
        GlslGpuProgramGLES& program = Build(kSixteenAttributesGLSL, "Sixteen");
        ASSERT_TRUE(program.IsSupported());
        // Sixteen names cover eight channels, so eight bits are set; the second name of a channel
        // adds none.
        EXPECT_EQ(LastInfo().resultWord, 0xFF);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_TRUE(log.Contains(LogType_Warning, "Shader 'Sixteen' names a vertex channel twice"));
        // The skipped names are listed in table order with a space before each, so one search
        // checks their order too.
        EXPECT_TRUE(log.Contains(LogType_Warning, " in_POSITION0 in_NORMAL0 in_COLOR0"));
        const GLuint name = program.GetProgramName();
        // In the order of their channels, so the position in this list is also the expected
        // location.
        const char* first[8] = {"_glesVertex",         "_glesNormal",         "_glesColor",          "_glesMultiTexCoord0",
                                "_glesMultiTexCoord1", "_glesMultiTexCoord2", "_glesMultiTexCoord3", "_glesTANGENT"};
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(glGetAttribLocation(name, first[k]), k) << first[k];
    }
    // Past the device's limit: logged once, the mask stays all ones.
    GetGraphicsCaps().gles.maxVertexAttributes = 4;
    // A second capture, because the first part already logged its warning about names given twice.
    LogCapture log;
    GlslGpuProgramGLES& program = Build(kSixteenAttributesGLSL);
    EXPECT_EQ(LastInfo().resultWord, -1);
    EXPECT_EQ(log.Count(LogType_Error, "Shader uses too many vertex attributes for this platform (max is 4)"), 1u);
    // Too many attributes are an error in the log but not a failed build: the link still went
    // through.
    EXPECT_TRUE(program.IsSupported());
}

TEST_F(GlslProgramGLESTest, EmptyCodeIsSupportedAndTouchesNothing)
{
    const FunctionTableGLES real = m_Api->gl;
    CountingFunctionTableGLES counting(real);
    m_Api->SetFunctionTable(counting.Table());
    LogCapture log;
    // An empty string has length 0, so the constructor returns before it marks the program
    // unsupported.
    GlslGpuProgramGLES& program = Build("");
    EXPECT_TRUE(program.IsSupported());
    EXPECT_EQ(program.GetProgramName(), 0u);
    EXPECT_EQ(LastInfo().resultWord, -1);
    EXPECT_EQ(LastInfo().builtParameters, nullptr);
    // Destroyed while the calls are still being counted: shader and program names of 0 must not
    // reach GL either.
    m_Programs.clear();
    EXPECT_EQ(counting.Total(), 0u);
    EXPECT_EQ(log.Count(), 0u);
    m_Api->SetFunctionTable(real);
}

TEST_F(GlslProgramGLESTest, TooManyTexturesKeepTheProgramUnsupported)
{
    // With a limit of 0 the single texture of this program is already one too many.
    GetGraphicsCaps().maxTexUnits = 0;
    ConsoleCaptureGLES console;
    GlslGpuProgramGLES& program = Build(kTexturedQuadGLSL, "Tex");
    EXPECT_FALSE(program.IsSupported());
    // The check comes after link and reflection, so both results exist and only the support flag
    // tells this program from a usable one.
    EXPECT_NE(program.GetProgramName(), 0u);
    EXPECT_NE(LastInfo().builtParameters, nullptr);
    EXPECT_TRUE(console.Contains(
        "Warning: Shader 'Tex' exceeds the number of texture image units, marking as unsupported."));
}

TEST_F(GlslProgramGLESTest, DestructionDeletesShadersAndUnbindsTheProgram)
{
    GlslGpuProgramGLES& program = Build(kColouredQuadGLSL);
    // The names are copied out, because the reference to the program is dead once the list is
    // cleared.
    const GLuint name = program.GetProgramName();
    const GLuint vertex = program.GetShaderName(kGlslSlotVertex);
    // GL only marks a program for deletion while it is current. Binding it here means that
    // glIsProgram can turn false below only if the destructor path unbinds it as well.
    m_Api->UseProgram(name, false);
    m_Programs.clear();
    EXPECT_EQ(glIsProgram(name), GL_FALSE);
    // An attached shader lives on until its program is gone, so this also shows that the program
    // was really deleted.
    EXPECT_EQ(glIsShader(vertex), GL_FALSE);
    EXPECT_EQ(m_Api->m_State.program, 0u);
}

TEST_F(GlslProgramGLESTest, ABrokenStreamIsReportedOnceAndNotApplied)
{
    GlslGpuProgramGLES& program = Build(kTexturedQuadGLSL);
    ASSERT_TRUE(program.IsSupported());
    // Starts after the build, so that only messages from applying are counted.
    LogCapture log;
    StreamProgramTest badIndex;
    // Index 40 lies far beyond the few values this program has.
    badIndex.Value(40, Vec4ProgramTest(1, 1, 1, 1), 1);
    badIndex.EndRun();
    badIndex.EndStream();
    Apply(program, badIndex);
    Apply(program, badIndex);
    StreamProgramTest cut;
    // Two floats where a vec4 needs four, and no end of run: the stream stops in the middle of the
    // value.
    cut.Value(IndexOf(Params().GetValueParams(), "_Color"), {1, 1}, 1);
    Apply(program, cut);
    program.ApplyParameters(*m_Device, Params(), nullptr, 0);
    // Four bad applies of three kinds give one message, since the program remembers that it has
    // reported. The text is that of the first kind.
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogType_Error, "a value parameter the program lacks"));
}

// A glGetActiveUniform that reports arrays without their "[0]".
decltype(&::glGetActiveUniform) s_RealGetActiveUniformProgramTest = nullptr;
// Behaves like a driver that names an array "_Lights" where others say "_Lights[0]". Uniforms of
// size 1 and names without the suffix pass through unchanged.
void BareArrayGetActiveUniformProgramTest(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size,
                                          GLenum* type, GLchar* name)
{
    s_RealGetActiveUniformProgramTest(program, index, bufSize, length, size, type, name);
    const size_t n = std::strlen(name);
    if (*size > 1 && n > 3 && std::strcmp(name + n - 3, "[0]") == 0)
        name[n - 3] = '\0';
}

TEST_F(GlslProgramGLESTest, AnArrayReportedWithoutItsFirstIndexIsRefused)
{
    FunctionTableGLES table = m_Api->gl;
    s_RealGetActiveUniformProgramTest = table.glGetActiveUniform;
    table.glGetActiveUniform = BareArrayGetActiveUniformProgramTest;
    m_Api->SetFunctionTable(table);
    LogCapture log;
    GlslGpuProgramGLES& program = Build(kMatrixArrayGLSL);
    // Refusing one uniform does not fail the program: the array is left out of the parameters and
    // the other uniforms stay usable.
    EXPECT_TRUE(program.IsSupported());
    EXPECT_EQ(log.Count(LogType_Error, "GLSL: unsupported array parameter '_Lights'"), 1u);
    EXPECT_EQ(IndexOf(Params().GetValueParams(), "_Lights"), -1);
    EXPECT_GE(IndexOf(Params().GetValueParams(), "_Normal3"), 0);
}

TEST_F(GlslProgramGLESTest, StorageBlocksTakeTheirCountersAndImagesTheirUnits)
{
    // Set before the Build so that the program is built and reflected with compute support.
    GetGraphicsCaps().shaderCaps |= kComputeBitProgramTest;
    RecordingBlockCacheProgramTest cache;
    SetUniformBlockCacheSeamGLES(&cache);
    GlslGpuProgramGLES& program = Build(kStorageAndImageGLSL);
    ASSERT_TRUE(program.IsSupported());
    const GpuProgramParameters& params = Params();
    ASSERT_EQ(params.GetBufferParams().size(), 2u);
    const GpuBufferParameter& data = params.GetBufferParams()[0];
    EXPECT_EQ(data.nameId, NameIdProgramTest("data"));
    // The index is the block's storage binding. Its counter is described apart from it, by a
    // buffer binding and a byte offset within that buffer.
    EXPECT_EQ(data.index, 1);
    EXPECT_EQ(data.reserved0, 0) << "the counter's buffer binding";
    EXPECT_EQ(data.reserved1, 4) << "the counter's offset";
    const GpuBufferParameter& lonely = params.GetBufferParams()[1];
    EXPECT_EQ(lonely.nameId, NameIdProgramTest("lonely"));
    EXPECT_EQ(lonely.index, -1);
    EXPECT_EQ(lonely.reserved0, 0);
    EXPECT_EQ(lonely.reserved1, 0);
    ASSERT_EQ(params.GetRandomWriteParams().size(), 1u);
    EXPECT_EQ(params.GetRandomWriteParams()[0].nameId, NameIdProgramTest("_Output"));
    EXPECT_EQ(params.GetRandomWriteParams()[0].index, 3);

    StreamProgramTest stream;
    stream.EndRun();
    stream.Word(0);  // no textures
    // The buffer section is a list of pairs, the position in GetBufferParams and then the buffer
    // handle, closed by the pair 0xFFFFFFFF and 0.
    stream.Word(0);  // "data" gets buffer 77
    stream.Word(77);
    stream.Word(1);  // a zero handle binds nothing
    stream.Word(0);
    stream.Word(0xFFFFFFFFu);
    stream.Word(0);
    Apply(program, stream);
    ASSERT_EQ(cache.computeBindings.size(), 1u);
    // Storage binding 1, buffer 77, counter binding 0 and counter offset 4. The second pair had
    // handle 0 and left no entry.
    EXPECT_EQ(cache.computeBindings[0], (std::vector<int>{1, 77, 0, 4}));
}

TEST_F(GlslProgramGLESTest, TheFactoryMakesGlslProgramsOnTheGlesRenderers)
{
    LogCapture log;
    GpuProgramCreateInfo info;
    const uint8_t* code = reinterpret_cast<const uint8_t*>(kColouredQuadGLSL);
    const size_t size = std::strlen(kColouredQuadGLSL);
    // 1 and 9 lie just outside the range 2 to 8, so both of its ends are tested.
    for (int type : {0, 1, 9, 23, 25})
        EXPECT_EQ(CreateGlslGpuProgramGLES(type, code, size, info), nullptr) << type;
    EXPECT_EQ(log.Count(), 0u);

    InstallGpuProgramFactoryGLES();
    GraphicsCaps& caps = GetGraphicsCaps();
    // The record lists type 2 alone. Type 3 is in the GLSL range, yet the shared factory must
    // refuse it below because it is not listed here.
    caps.gpuProgramTypes[0] = 2;
    caps.gpuProgramTypeCount = 1;
    SetRealGfxDevice(m_Device.get());
    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLES31})
    {
        SCOPED_TRACE(int(renderer));
        // The same device poses as each renderer in turn, and the shared factory has to reach the
        // GLSL entry for all of them.
        m_Device->SetRenderer(renderer);
        GpuProgramCreateInfo created;
        std::unique_ptr<GpuProgram> program(CreateGpuProgram(2, code, size, created));
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->m_ImplementationKind, 6);
        EXPECT_TRUE(program->IsSupported());
        EXPECT_EQ(CreateGpuProgram(3, code, size, created), nullptr) << "not in the capability record";
    }
    // These settings are global and outlive the test, so they are undone here; the device pointer
    // in particular must not stay behind when the fixture frees the device.
    m_Device->SetRenderer(kGfxRendererNull);
    SetRealGfxDevice(nullptr);
    SetGpuProgramFactories(nullptr, nullptr);
}
} // namespace

// Global values through the complete stream: a float uniform takes the
// sheet's float of its name and a vec4 uniform the sheet's vector, even when
// the sheet holds both kinds under one name (a float and a vector are two
// properties).
TEST_F(GlslProgramGLESTest, AFloatUniformTakesTheGlobalFloatOfItsName)
{
    // The output multiplies both uniforms, so the linker cannot drop either one; a dropped uniform
    // would have no location to read back.
    static const char* const kFloatAndVectorGLSL = R"(#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform highp float _Amount;
uniform highp vec4 _Tint;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(_Amount) * _Tint;
}
#endif
)";
    GlslGpuProgramGLES& program = Build(kFloatAndVectorGLSL);
    ASSERT_TRUE(program.IsSupported());
    const struct
    {
        const char* label;
        bool vectorsOfTheSameNames;
    } cases[] = {{"floats and vectors apart", false}, {"a float and a vector of each name", true}};
    float amount = 0.25f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The amount is 0.5 in the first case and 0.75 in the second, so the second cannot pass on
        // the value still held by the program. Both are exact in binary, which allows the exact
        // compare below.
        amount += 0.25f;
        ShaderPropertySheet global(kMemTempAlloc);
        const float tint[4] = {1, 2, 3, 4}, other[4] = {9, 9, 9, 9};
        if (c.vectorsOfTheSameNames)
        {
            // Decoys of the other kind under the same names: a vector of nines for the float
            // uniform and the float 7 for the vector uniform. A lookup by name alone would pick
            // one of them up.
            global.SetVector(NameIdProgramTest("_Amount"), other);
            global.SetFloat(NameIdProgramTest("_Tint"), 0, 7.0f);
        }
        global.SetFloat(NameIdProgramTest("_Amount"), 0, amount);
        global.SetVector(NameIdProgramTest("_Tint"), tint);
        dynamic_array<uint8_t> stream(kMemTempAlloc);
        // The stream comes from the parameters themselves here, not from the hand-written class,
        // so writer and reader are checked against each other.
        Params().WriteValues(nullptr, &global, stream, 0, nullptr, nullptr);
        program.ApplyParameters(*m_Device, Params(), stream.data(), stream.size());
        const GLuint name = program.GetProgramName();
        GLfloat sentAmount = -1;
        glGetUniformfv(name, glGetUniformLocation(name, "_Amount"), &sentAmount);
        GLfloat sentTint[4] = {};
        glGetUniformfv(name, glGetUniformLocation(name, "_Tint"), sentTint);
        EXPECT_EQ(sentAmount, amount);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(sentTint[i], tint[i]);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
