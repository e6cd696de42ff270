// The GLSL programs of the OpenGL ES back end on Mesa (llvmpipe,
// surfaceless): uniform upload through the program's value cache against
// raw glUniform4fv of the same values, and building a program (compile, link,
// reflect) against raw compile and link.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Shared by the benchmarks below. SetUpProgramBenchContextGLES creates the three objects before
// any benchmark runs, and TearDownProgramBenchContextGLES deletes them in reverse order.
EAGLContext* s_ProgramBenchContextGLES = nullptr;
CallWrapperGLES* s_ProgramBenchWrapperGLES = nullptr;
GfxDeviceNull* s_ProgramBenchDeviceGLES = nullptr;

const int kUniformCountBench = 16;

// Sixteen vec4 uniforms read by a coloured-quad program.
std::string UniformProgramTextBench()
{
    // One string carries both stages, separated by the VERTEX and FRAGMENT conditionals, with a
    // single version line in front that serves both.
    std::string text = "#version 300 es\n#ifdef VERTEX\nin highp vec4 in_POSITION0;\n";
    for (int i = 0; i < kUniformCountBench; ++i)
    {
        text.append("uniform vec4 _Value");
        text.append(std::to_string(i));
        text.append(";\n");
    }
    text += "void main()\n{\n    vec4 p = in_POSITION0;\n";
    for (int i = 0; i < kUniformCountBench; ++i)
    {
        // Adding each uniform to the position keeps it active. A GLSL compiler may remove a
        // uniform that nothing reads, and its location would then be -1.
        text.append("    p += _Value");
        text.append(std::to_string(i));
        text.append(";\n");
    }
    text += "    gl_Position = p;\n}\n#endif\n#ifdef FRAGMENT\nlayout(location = 0) out mediump vec4 o;\nvoid "
            "main()\n{\n    o = vec4(1.0);\n}\n#endif\n";
    return text;
}

// The two stages as separate sources. BM_CompileLinkReflect hands them straight to glShaderSource
// on the raw side, while the engine side gets the same text wrapped by CombinedTextBench, so both
// compile the same shader code.
const char* const kVertexBench = "#version 300 es\nin highp vec4 in_POSITION0;\nin mediump vec4 in_COLOR0;\nout "
                                 "mediump vec4 c;\nuniform vec4 _Offset;\nvoid main()\n{\n    gl_Position = "
                                 "in_POSITION0 + _Offset;\n    c = in_COLOR0;\n}\n";
const char* const kFragmentBench = "#version 300 es\nprecision highp float;\nin mediump vec4 c;\nlayout(location = 0) "
                                   "out mediump vec4 o;\nvoid main()\n{\n    o = c;\n}\n";

std::string CombinedTextBench()
{
    // Unlike UniformProgramTextBench, each stage keeps its own version line inside its conditional
    // block. GLSL wants that line first, so this text has to be split into stages before it can be
    // compiled.
    std::string text("#ifdef VERTEX\n");
    text.append(kVertexBench);
    text.append("#endif\n#ifdef FRAGMENT\n");
    text.append(kFragmentBench);
    text.append("#endif\n");
    return text;
}

// Owns one sixteen-uniform program together with its reflected parameters and uniform locations.
// The constructor makes GL calls, so a context must already be current when a fixture is created.
struct UploadFixtureBench
{
    UploadFixtureBench()
    {
        const std::string text = UniformProgramTextBench();
        // The constructor also fills info. Its builtParameters, read on the next line, by Stream
        // and by the benchmarks, are there only after this call.
        program = new GlslGpuProgramGLES(2, reinterpret_cast<const uint8_t*>(text.data()), text.size(), info);
        const ValueParameterArray& values = info.builtParameters->GetValueParams();
        for (int i = 0; i < kUniformCountBench; ++i)
        {
            std::string name("_Value");
            name.append(std::to_string(i));
            // Locations are kept in name order, _Value0 first. A name that is not active yields
            // -1, which glUniform4fv silently ignores, so a missing uniform would make the raw
            // side look cheaper than it is.
            locations.push_back(glGetUniformLocation(program->GetProgramName(), name.c_str()));
            (void)values;
        }
    }
    ~UploadFixtureBench() { delete program; }

    // A stream of every value set to value.
    std::vector<uint8_t> Stream(float value) const
    {
        // Each value parameter takes five words: a header with the parameter's index in its low
        // half, then four floats counting up from value. Four closing words follow. Sixteen
        // parameters make 16 * 20 + 16 = 336 bytes. Stream(2.0f) writes 2, 3, 4, 5 for each
        // parameter, the same numbers RawUploadBench sends for 2.0f.
        std::vector<uint8_t> bytes;
        // Appends the word in the machine's own byte order.
        auto word = [&bytes](uint32_t w) {
            const uint8_t* b = reinterpret_cast<const uint8_t*>(&w);
            bytes.insert(bytes.end(), b, b + 4);
        };
        for (size_t i = 0; i < info.builtParameters->GetValueParams().size(); ++i)
        {
            word((1u << 16) | uint32_t(i));
            for (int c = 0; c < 4; ++c)
            {
                uint32_t w;
                const float f = value + float(c);
                // Copies the float's bit pattern. Reading it through a cast pointer would break
                // the aliasing rules.
                std::memcpy(&w, &f, 4);
                word(w);
            }
        }
        word(0xFFFFu);
        word(0);
        word(0xFFFFFFFFu);
        word(0);
        return bytes;
    }

    GpuProgramCreateInfo info;
    GlslGpuProgramGLES* program = nullptr;
    std::vector<GLint> locations;
};

// glUniform4fv acts on the program in use, so the caller must have called glUseProgram with the
// fixture's program first.
void RawUploadBench(const UploadFixtureBench& fixture, float value)
{
    const float data[4] = {value, value + 1, value + 2, value + 3};
    for (GLint location : fixture.locations)
        glUniform4fv(location, 1, data);
}

// Must stay even for BM_UniformUploadChangedValues. With 100 applies a round ends on stream 1 and
// the next begins with stream 0, so the values change across the boundary too. An odd count would
// apply stream 0 twice in a row and let the cache skip the second.
const int kAppliesPerRound = 100;

// The same values every time: the cache answers, no uniform call is made.
void BM_UniformUploadUnchangedValues(benchmark::State& state)
{
    UploadFixtureBench fixture;
    const std::vector<uint8_t> stream = fixture.Stream(1.0f);
    const GpuProgramParameters& params = *fixture.info.builtParameters;
    glUseProgram(fixture.program->GetProgramName());
    // Nothing is applied beforehand, so the very first apply may still send its values. All later
    // ones repeat them.
    BenchmarkRatio::Run(
        state, kAppliesPerRound,
        [&] {
            for (int i = 0; i < kAppliesPerRound; ++i)
                fixture.program->ApplyParameters(*s_ProgramBenchDeviceGLES, params, stream.data(), stream.size());
        },
        [&] {
            for (int i = 0; i < kAppliesPerRound; ++i)
                RawUploadBench(fixture, 1.0f);
        });
}
BENCHMARK(BM_UniformUploadUnchangedValues);

// New values every time: every uniform is compared and sent.
void BM_UniformUploadChangedValues(benchmark::State& state)
{
    UploadFixtureBench fixture;
    const std::vector<uint8_t> streams[2] = {fixture.Stream(1.0f), fixture.Stream(2.0f)};
    const GpuProgramParameters& params = *fixture.info.builtParameters;
    glUseProgram(fixture.program->GetProgramName());
    // Both sides must set all sixteen uniforms: after the engine's apply of
    // the second stream every one reads back as that stream's values.
    fixture.program->ApplyParameters(*s_ProgramBenchDeviceGLES, params, streams[0].data(), streams[0].size());
    // The second apply has to replace values that are already set. Reading back 2, 3, 4, 5
    // afterwards therefore shows that a change gets through, not just a first upload.
    fixture.program->ApplyParameters(*s_ProgramBenchDeviceGLES, params, streams[1].data(), streams[1].size());
    int matching = 0;
    for (GLint location : fixture.locations)
    {
        // Starts at zero because a failed query leaves the array untouched. Such a uniform then
        // counts as not matching instead of comparing stray memory.
        float read[4] = {};
        glGetUniformfv(fixture.program->GetProgramName(), location, read);
        // Exact comparison works here because small whole numbers are represented exactly as
        // floats.
        matching += location >= 0 && read[0] == 2.0f && read[1] == 3.0f && read[2] == 4.0f && read[3] == 5.0f ? 1 : 0;
    }
    // Recorded before the check, so a skipped run still has the number of uniforms that matched.
    state.counters["uniforms_set"] = matching;
    if (matching != kUniformCountBench)
    {
        state.SkipWithError("the program's apply did not set every uniform the raw upload sets");
        return;
    }
    BenchmarkRatio::Run(
        state, kAppliesPerRound,
        [&] {
            for (int i = 0; i < kAppliesPerRound; ++i)
            {
                // Alternates the two streams. The check above left stream 1 applied, so starting
                // with stream 0 is already a change.
                const std::vector<uint8_t>& stream = streams[i & 1];
                fixture.program->ApplyParameters(*s_ProgramBenchDeviceGLES, params, stream.data(), stream.size());
            }
        },
        [&] {
            for (int i = 0; i < kAppliesPerRound; ++i)
                RawUploadBench(fixture, (i & 1) != 0 ? 2.0f : 1.0f);
        });
}
BENCHMARK(BM_UniformUploadChangedValues);

// Splitting, patching, compiling, linking and reflecting one program against
// compiling and linking its two stages directly.
void BM_CompileLinkReflect(benchmark::State& state)
{
    const std::string text = CombinedTextBench();
    // A round builds one program, hence the count of 1: the times are per program, not averaged
    // over a batch.
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            // Both objects live inside the lambda, so destroying them is timed as well, matching
            // the glDelete calls on the raw side.
            GpuProgramCreateInfo info;
            GlslGpuProgramGLES program(2, reinterpret_cast<const uint8_t*>(text.data()), text.size(), info);
            benchmark::DoNotOptimize(program.IsSupported());
        },
        [] {
            const GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
            glShaderSource(vertex, 1, &kVertexBench, nullptr);
            glCompileShader(vertex);
            const GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
            glShaderSource(fragment, 1, &kFragmentBench, nullptr);
            glCompileShader(fragment);
            GLint status = 0;
            // Drivers may put off compiling and linking until a status is asked for. These
            // queries, and the link query below, keep that work inside the timed section.
            glGetShaderiv(vertex, GL_COMPILE_STATUS, &status);
            glGetShaderiv(fragment, GL_COMPILE_STATUS, &status);
            const GLuint program = glCreateProgram();
            glAttachShader(program, vertex);
            glAttachShader(program, fragment);
            glLinkProgram(program);
            glGetProgramiv(program, GL_LINK_STATUS, &status);
            benchmark::DoNotOptimize(status);
            // Deleting an attached shader only marks it. It is freed once glDeleteProgram removes
            // the program that holds it.
            glDeleteShader(vertex);
            glDeleteShader(fragment);
            glDeleteProgram(program);
        });
}
BENCHMARK(BM_CompileLinkReflect)->Unit(benchmark::kMillisecond);

void SetUpProgramBenchContextGLES()
{
    // Zero turns off llvmpipe's worker threads, so rendering work stays on the calling thread and
    // thread scheduling does not disturb the timings. It has to be set before the context is
    // created, because the driver reads it while starting up. The final 1 overrides a value
    // already in the environment.
    setenv("LP_NUM_THREADS", "0", 1);
    s_ProgramBenchContextGLES = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    // The null test comes first, so SetCurrentContext is never given a missing context here.
    // Without a context nothing below can run, so the process ends with a failure code.
    if (s_ProgramBenchContextGLES == nullptr || !EAGLContext::SetCurrentContext(s_ProgramBenchContextGLES))
    {
        std::fprintf(stderr, "no OpenGL ES context\n");
        std::exit(1);
    }
    BuiltinShaderParamNames::Initialize();
    s_ProgramBenchWrapperGLES = new CallWrapperGLES();
    int level = kContextLevelES30;
    // Needs the context made current above, and has to come before the context id is read and the
    // state reset.
    s_ProgramBenchWrapperGLES->Init(s_ProgramBenchContextGLES, level);
    // The first reset turns the state cache's skip rules on, as the device's
    // does.
    const uint64_t context = s_ProgramBenchWrapperGLES->GetCurrentContextId();
    s_ProgramBenchWrapperGLES->ResetState({{0, context}, {0, context}});
    const GraphicsCaps caps = GetGraphicsCaps();
    // The benchmarks pass this device to ApplyParameters as an argument. The GL calls themselves
    // go to the current context.
    s_ProgramBenchDeviceGLES = new GfxDeviceNull(&caps);
}

void TearDownProgramBenchContextGLES()
{
    // The device and wrapper go while the context is still current. Only then is the context
    // released from the thread and destroyed.
    delete s_ProgramBenchDeviceGLES;
    s_ProgramBenchDeviceGLES = nullptr;
    delete s_ProgramBenchWrapperGLES;
    s_ProgramBenchWrapperGLES = nullptr;
    EAGLContext::SetCurrentContext(nullptr);
    EAGLContext::Destroy(s_ProgramBenchContextGLES);
    s_ProgramBenchContextGLES = nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    // Set-up and tear-down are passed as callbacks because the benchmarks need a GL context around
    // them, which plain BENCHMARK_MAIN does not provide.
    return RunEngineBenchmarks(argc, argv, SetUpProgramBenchContextGLES, TearDownProgramBenchContextGLES);
}
