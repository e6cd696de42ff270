// The OpenGL ES back end's GPU program: one sub-program's GLSL text (every
// stage in its "#ifdef" block, the common text outside) split into stage
// texts, patched for the device, compiled, linked with its vertex
// attributes bound by name, and reflected into GpuProgramParameters. At draw
// time ApplyParameters turns a parameter value stream into uniform calls
// (skipped when the values equal the ones last sent), uniform-block writes
// and texture and buffer bindings.
//
// Calls go through the current call wrapper (GetCurrentCallWrapperGLES),
// the program bind through its device record's BindProgramAndStage;
// capabilities come from the capability record (GetGraphicsCaps), uniform
// blocks and compute buffers from the block cache seam (ProgramSeamsGLES.h).
// GL thread only.
#pragma once

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"

#include <cstddef>
#include <cstdint>

class GfxDevice;
struct GlslStageTextsGLES;

enum
{
    // The implementation kind the device tests before it treats a program as
    // GLSL.
    kGpuProgramImplementationGLSL = 6,
    // Shader slots: 0 unused, then by stage.
    kGlslSlotVertex = 1,
    kGlslSlotFragment = 2,
    kGlslSlotGeometry = 3,
    kGlslSlotTessControl = 4,
    kGlslSlotTessEvaluation = 5,
    kGlslSlotCount = 6
};

class GlslGpuProgramGLES : public GpuProgram
{
public:
    // code: codeSize bytes of GLSL text (not NUL-terminated). An empty code
    // makes a supported program that binds nothing (the fragment
    // sub-program of a pass is empty: the vertex one holds every stage).
    // Otherwise the program is unsupported unless it builds; on success the
    // vertex input mask goes to output.resultWord, the parameters to
    // output.CreateParameters() and the used names to output.nameList.
    GlslGpuProgramGLES(int programType, const uint8_t* code, size_t codeSize, GpuProgramCreateInfo& output);
    ~GlslGpuProgramGLES() override;

    GlslGpuProgramGLES* GetGLSLProgram() { return this; }

    // The two building steps; inputMask is written only when the attributes
    // were bound within the device's limit.
    bool CreateFromSource(const uint8_t* code, size_t codeSize, const char* shaderName, uint32_t& inputMask);
    bool CompileAndLink(const GlslStageTextsGLES& texts, const char* shaderName, uint32_t& inputMask);

    // The reflection of the linked program into parameters (program 0:
    // nothing); announces every uniform block to the block cache.
    void FillParameters(GpuProgramParameters& parameters, GpuProgramNameList* names);
    // Binds the program and applies the value stream of parameters, size
    // bytes at stream. A stream that ends early or names a parameter the
    // program lacks is reported once and applied no further.
    void ApplyParameters(GfxDevice& device, const GpuProgramParameters& parameters, const uint8_t* stream,
                         size_t size);

    GLuint GetProgramName() const { return m_Program; }
    GLuint GetShaderName(int slot) const { return slot >= 0 && slot < kGlslSlotCount ? m_Shaders[slot] : 0; }
    bool HasStage(int slot) const { return slot >= 0 && slot < kGlslSlotCount && m_StageFlags[slot] != 0; }
    bool HasTessellation() const { return HasStage(kGlslSlotTessControl) || HasStage(kGlslSlotTessEvaluation); }
    int32_t GetGeometryInputTopology() const { return m_GeometryInputTopology; }
    int32_t GetTessellationOutputVertexCount() const { return m_TessellationOutputVertexCount; }
    uint32_t GetClipDistanceMask() const { return m_ClipDistanceMask; }
    // The vertex channels the program reads (all channels before it built).
    uint32_t GetInputMask() const { return m_InputMask; }
    const GpuProgramValueCache& GetValueCache() const { return m_ValueCache; }

private:
    // Applies one run; false, reported, for a broken run. sendsLarge (may be
    // null) is set when the run holds a value sent without a compare.
    bool ApplyValueRun(CallWrapperGLES& api, const ValueParameterArray& values, size_t cacheBase, void* block,
                       int blockSize, const uint8_t*& position, const uint8_t* end, bool* sendsLarge = nullptr);
    void SetScalarValues(CallWrapperGLES& api, const ValueParameter& value, float* cache, int count,
                         const uint8_t* data);
    void SetVectorValues(CallWrapperGLES& api, const ValueParameter& value, float* cache, int count,
                         const uint8_t* data);
    void SetMatrixValues(CallWrapperGLES& api, const ValueParameter& value, int count, const uint8_t* data);
    void WriteBlockValues(const ValueParameter& value, int kind, void* block, int blockSize, int count,
                          const uint8_t* data);
    void ReportBadStream(const char* what);

    GpuProgramValueCache m_ValueCache;
    // The global run last applied when all of its values were compared.
    dynamic_array<uint8_t> m_LastGlobalRun{kMemGfxDevice};
    GLuint m_Shaders[kGlslSlotCount] = {};
    uint8_t m_StageFlags[kGlslSlotCount] = {};
    GLuint m_Program = 0;
    int32_t m_GeometryInputTopology = 0;
    int32_t m_TessellationOutputVertexCount = 0;
    uint32_t m_ClipDistanceMask = 0;
    uint32_t m_InputMask = 0xFFFFFFFFu;
    // For messages that would otherwise repeat every draw.
    bool m_ReportedUnsupportedMatrix = false;
    bool m_ReportedBadStream = false;
};

// The reflection of a linked, bound program into parameters: uniform
// blocks (binding = index), atomic counter buffers, uniforms (the hlslcc
// matrix and comparison-sampler renames, the "[0]" rule), samplers on units
// from 0, images, storage blocks with their counters; then Finalize.
void FillProgramParametersGLSL(CallWrapperGLES& api, GLuint program, GpuProgramParameters& parameters,
                               GpuProgramNameList* names);

// The GLSL program factory (types 2 to 8; any other type creates nothing and
// logs nothing), and its installation as the shared factory's GLSL entry
// (one back end runs in a process: the Metal entry is cleared).
GpuProgram* CreateGlslGpuProgramGLES(int programType, const uint8_t* code, size_t codeSize,
                                     GpuProgramCreateInfo& info);
void InstallGpuProgramFactoryGLES();
