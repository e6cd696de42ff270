// What a GPU program reads (loose values, constant buffers, textures,
// random-write textures, buffers, samplers), and the parameter value stream:
// the compact little-endian byte sequence that carries a program's current
// values to the device for a draw.
//
// Stream layout (32-bit words, no gaps, no alignment):
//   one section for the loose values, then one per constant buffer: for each
//   parameter in sorted order a header (element count << 16 | position) and
//   count x 4, 16 or 64 value bytes, then the end mark 0xFFFF;
//   textures: count, then {bind index, sampler index, texture id} each;
//   buffers: {position, value} each, then -1;
//   samplers: count, then 64-bit sampler words.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class GfxDevice;
class ShaderPropertySheet;

typedef dynamic_array<int32_t> GpuProgramNameList;

enum ShaderParamDataType : int32_t
{
    kShaderParamFloat = 0,
    kShaderParamInt = 1,
    kShaderParamBool = 2,
    kShaderParamUInt = 5
};

enum : uint8_t
{
    kValueParamMatrix = 1 << 0,
    // Set by the OpenGL ES back end: the program holds the matrix as an array
    // of four-component vectors.
    kValueParamMatrixAsVectors = 1 << 1
};

enum ConstantBufferKind : int32_t
{
    kConstantBufferPlain = 0,
    // Named "DorodInstancing...": its values arrive with the instanced draw.
    kConstantBufferInstancing = 1,
    // Values the device supplies itself (stereo, draw-call information).
    kConstantBufferDeviceSupplied = 2
};

struct ValueParameter
{
    int32_t nameId;
    int32_t index;
    int32_t arraySize;
    int32_t dataType;
    uint8_t rowCount;
    uint8_t columnCount;
    uint8_t flags;

    int DeclaredCount() const { return arraySize > 0 ? arraySize : 1; }
};

typedef dynamic_array<ValueParameter> ValueParameterArray;

struct ConstantBuffer
{
    int32_t nameId = -1;
    ValueParameterArray values;
    int32_t size = 0;
    int32_t bindIndex = -1;
    int32_t kind = kConstantBufferPlain;
    int32_t scalarCount = 0;
    int32_t vectorCount = 0;
    int32_t matrixCount = 0;
    // Bytes of this buffer's section when its values are written (Finalize).
    int32_t sectionSize = 4;
};

struct GpuTextureParameter
{
    int32_t nameId;
    int32_t index;
    int32_t samplerIndex;
    int32_t dimension;
};

struct GpuRandomWriteParameter
{
    int32_t nameId;
    int32_t index;
    int32_t originalIndex;
};

struct GpuBufferParameter
{
    int32_t nameId;
    int32_t index;
    // The counter binding and byte offset of a buffer with a counter; -1 without.
    int32_t reserved0 = -1;
    int32_t reserved1 = -1;
};

// One of the six matrices the device binds per draw (object-to-world,
// world-to-object, view, inverse view, projection, view-projection).
struct BuiltinMatrixParam
{
    int32_t index = -1;
    uint16_t rowCount = 0;
    uint16_t columnCount = 0;
    // The constant buffer's name id (low 16 bits) and size (high 16 bits).
    int32_t bufferWord = 0;
    uint8_t flag = 0;
};

enum
{
    kBuiltinMatrixParamCount = 6
};

// Where a value that may change between display-list calls sits in a
// recorded stream.
struct DisplayListPatch
{
    uint64_t position;
    int32_t nameId;
    int32_t sourceOffset;
    int32_t word;
    uint16_t word16;
    uint16_t availableCount;
    uint16_t declaredCount;
};

struct GpuProgramPatchLists
{
    dynamic_array<DisplayListPatch> floats{kMemGfxDevice};
    dynamic_array<DisplayListPatch> vectors{kMemGfxDevice};
    dynamic_array<DisplayListPatch> matrices{kMemGfxDevice};
    dynamic_array<DisplayListPatch> textures{kMemGfxDevice};
    dynamic_array<DisplayListPatch> buffers{kMemGfxDevice};
    // Declared element counts of the patched values, per kind.
    int floatValueCount = 0;
    int vectorValueCount = 0;
    int matrixValueCount = 0;
    int texturePatchCount = 0;
    int bufferPatchCount = 0;
};

// The OpenGL ES program's per-value cache: an offset in floats per value
// parameter (loose ones first, then each constant buffer's), and the values,
// all quiet NaN so that the first upload of every value differs.
struct GpuProgramValueCache
{
    dynamic_array<int32_t> offsets{kMemGfxDevice};
    dynamic_array<float, 16> values{kMemGfxDevice};
};

// The default texture id of a dimension, from the texture code. Unfilled,
// missing textures bind id 0.
typedef TextureID (*DefaultTextureIDFunction)(int dimension);
void SetDefaultTextureIDFunction(DefaultTextureIDFunction function);
// The installed function's id for dimension, or id 0 without one.
TextureID GetDefaultTextureID(int dimension);

class GpuProgramParameters
{
public:
    GpuProgramParameters();
    void Clear();

    // Adders. When names is given, the new parameter's name id is appended
    // to it when it is -1 or not built-in.
    void AddVectorParam(const char* name, int index, int arraySize, int dataType, int dimension, int bufferIndex,
                        GpuProgramNameList* names);
    void AddMatrixParam(const char* name, int index, int arraySize, int dataType, int rowCount, int columnCount,
                        int bufferIndex, int flags, GpuProgramNameList* names);
    void AddTextureParam(const char* name, int index, int samplerIndex, int dimension, GpuProgramNameList* names);
    void AddRandomWriteParam(const char* name, int index, int originalIndex, GpuProgramNameList* names);
    // counterBinding and counterOffset: the buffer's counter (-1 for none).
    void AddBufferParam(const char* name, int index, GpuProgramNameList* names, int counterBinding = -1,
                        int counterOffset = -1);
    void AddSampler(int32_t sampler, int32_t bindPoint);
    // Returns the new buffer's position; size is raised to a multiple of 16.
    // The kind follows from the name ("DorodInstancing..." is an instancing
    // buffer) unless deviceSupplied is set.
    int AddConstantBuffer(const char* name, int size, int bindIndex, bool deviceSupplied);

    // Sorts and counts every value list and computes the size estimate. Run
    // after the last adder and before any writer.
    void Finalize();

    // Appends the complete value stream: each value from the material sheet,
    // else the global sheet, else the device's built-in values, else its
    // default. basePosition is the stream's position in a recorded display
    // list; patches (may be null) receives the values that may change between
    // calls; missingTexture (may be null) is set when a texture was not found.
    void WriteValues(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                     dynamic_array<uint8_t>& output, uint64_t basePosition, GpuProgramPatchLists* patches,
                     bool* missingTexture) const;
    // Appends the partial stream of what the one sheet holds.
    void WriteSheetValues(const ShaderPropertySheet& sheet, dynamic_array<uint8_t>& output) const;

    void BuildValueCache(GpuProgramValueCache& cache) const;

    int GetValueStreamSizeEstimate() const { return m_StreamSizeEstimate; }
    const ValueParameterArray& GetValueParams() const { return m_Values; }
    int GetScalarCount() const { return m_ScalarCount; }
    int GetVectorCount() const { return m_VectorCount; }
    int GetMatrixCount() const { return m_MatrixCount; }
    const dynamic_array<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const dynamic_array<GpuTextureParameter>& GetTextureParams() const { return m_Textures; }
    const dynamic_array<GpuRandomWriteParameter>& GetRandomWriteParams() const { return m_RandomWrites; }
    const dynamic_array<GpuBufferParameter>& GetBufferParams() const { return m_Buffers; }
    const dynamic_array<uint64_t>& GetSamplers() const { return m_Samplers; }
    const BuiltinMatrixParam& GetBuiltinMatrixParam(int k) const { return m_BuiltinMatrices[k]; }
    bool IsFinalized() const { return m_Finalized; }

private:
    void AddValue(const ValueParameter& value, int bufferIndex);

    int32_t m_ScalarCount = 0;
    int32_t m_VectorCount = 0;
    int32_t m_MatrixCount = 0;
    int32_t m_StreamSizeEstimate = 0;
    // The partial stream writes instancing buffers in full: its bound.
    int32_t m_SheetStreamSizeBound = 0;
    ValueParameterArray m_Values{kMemGfxDevice};
    dynamic_array<GpuTextureParameter> m_Textures{kMemGfxDevice};
    dynamic_array<GpuRandomWriteParameter> m_RandomWrites{kMemGfxDevice};
    dynamic_array<GpuBufferParameter> m_Buffers{kMemGfxDevice};
    dynamic_array<uint64_t> m_Samplers{kMemGfxDevice};
    dynamic_array<ConstantBuffer> m_ConstantBuffers{kMemGfxDevice};
    // Filled by the OpenGL ES back end for its own use.
    dynamic_array<int32_t> m_BackEndListA{kMemGfxDevice};
    dynamic_array<int32_t> m_BackEndListB{kMemGfxDevice};
    BuiltinMatrixParam m_BuiltinMatrices[kBuiltinMatrixParamCount];
    bool m_Finalized = false;
};

// Readers of a stream's texture and sampler sections for the back ends: each
// reads the count, hands a non-zero count of entries to the device for the
// stage in one call (SetTextures, SetTextureSamplerHandles), and returns the
// position after the section.
const uint8_t* ReadTextureBindings(const uint8_t* position, GfxDevice& device, ShaderType stage);
const uint8_t* ReadSamplerBindings(const uint8_t* position, GfxDevice& device, ShaderType stage);

// A GLSL uniform name that is an array: endsWithZero is set when the name is
// at least 4 characters and ends in "[0]"; true when it is set or the array
// size is above 1.
bool IsGlslArrayUniform(const char* name, int length, int arraySize, bool& endsWithZero);
