// A compiled shader stage as a back end holds it, the shared factory that
// turns a serialized sub-program of a program type into the back end's
// program, the type test shader loading uses to skip what the device cannot
// run, and the shader level of a set of requirement bits.
#pragma once

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstddef>
#include <cstdint>


class GpuProgram
{
public:
    GpuProgram() = default;
    virtual ~GpuProgram() {}
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;

    virtual bool IsSupported() const { return m_NotSupported == 0; }

    // Set by the back end's program class (the OpenGL ES GLSL program sets 6).
    int32_t m_ImplementationKind = -1;
    // Set by a back end when the program cannot be used.
    uint8_t m_NotSupported = 0;
    uint8_t m_ReservedFlag = 0;
    // 1 by default; the Metal program sets 2.
    int32_t m_ProgramFamily = 1;
    uint8_t m_StageWordsA[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t m_StageWordsB[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
};

// Serialized program types (a sub-program's m_GpuProgramType).
enum GpuProgramType : int32_t
{
    kGpuProgramNone = 1,
    kGpuProgramGLSLFirst = 2,
    kGpuProgramGLSLLast = 8,
    kGpuProgramOtherPlatformFirst = 9,
    kGpuProgramOtherPlatformLast = 22,
    kGpuProgramMetalVS = 23,
    kGpuProgramMetalFS = 24,
    kGpuProgramUnusedKind = 25
};

// The record the shader code passes with each creation; it lives on the
// caller's stack between Init and Destroy.
struct GpuProgramCreateInfo
{
    // Out: parameters a back end built from its own reflection, or null.
    // Owned by the record.
    GpuProgramParameters* builtParameters;
    // Out: -1 until a back end stores a value of its own; the caller copies
    // any other value back into the sub-program.
    int32_t resultWord;
    // In: where non-built-in parameter name ids met while building
    // parameters are appended (may be null).
    GpuProgramNameList* nameList;
    // In: the shader's name for messages (null prints "<unknown>").
    const char* shaderName;
    uint8_t stageWordsA[16];
    uint8_t stageWordsB[16];
    // In: the sub-program's serialized parameters.
    GpuProgramParameters parameters;
    uint8_t flag;

    GpuProgramCreateInfo() { Init(); }
    ~GpuProgramCreateInfo() { Destroy(); }
    GpuProgramCreateInfo(const GpuProgramCreateInfo&) = delete;
    GpuProgramCreateInfo& operator=(const GpuProgramCreateInfo&) = delete;

    void Init();
    void Destroy();
    // A new empty parameter record kept as the built parameters (replacing
    // and freeing an earlier one).
    GpuProgramParameters* CreateParameters();
    const char* GetShaderName() const { return shaderName != nullptr ? shaderName : "<unknown>"; }
};

// The program of the null device (renderer 4), which compiles nothing: it
// keeps its type and a copy of the sub-program's code, and is supported.
class NullGpuProgram : public GpuProgram
{
public:
    NullGpuProgram(int programType, const uint8_t* code, size_t codeSize);

    int GetProgramType() const { return m_ProgramType; }
    const dynamic_array<uint8_t>& GetCode() const { return m_Code; }

private:
    int m_ProgramType;
    dynamic_array<uint8_t> m_Code;
};

// The back ends' program constructors: the OpenGL ES back end fills the GLSL
// one, the Metal back end the Metal one. Unfilled, those types create nothing.
// code is the sub-program's code, codeSize bytes (GLSL text is not
// NUL-terminated); info carries the creation inputs and receives what the
// back end reports (built parameters, the result word, used names).
typedef GpuProgram* (*GpuProgramBackEndFactory)(int programType, const uint8_t* code, size_t codeSize,
                                                GpuProgramCreateInfo& info);
void SetGpuProgramFactories(GpuProgramBackEndFactory glsl, GpuProgramBackEndFactory metal);

// A new program for the real device, or null: the type is not for this
// device, or unrecognised (a warning). On the null device the program kinds
// a back end would make (GLSL 2 to 8, Metal 23 and 24) become NullGpuPrograms.
// GfxDevice::CreateGpuProgram forwards here; programs are freed with
// GfxDevice::DestroyGpuProgram.
GpuProgram* CreateGpuProgram(int programType, const uint8_t* code, size_t codeSize, GpuProgramCreateInfo& info);

// 0 when the main device can use the type (unrecognised types included, so
// that the factory reports them), 1 when shader loading skips it silently.
int CheckGpuProgramType(int programType);

// 20, 25, 30, 35, 40, 45, 46 or 50.
int ShaderLevelFromRequirements(uint32_t requirements);
