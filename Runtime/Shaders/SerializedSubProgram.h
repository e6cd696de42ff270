// The serialized GPU sub-programs of a pass: one SerializedProgram per shader
// stage, listing the stage's compiled variants (one per keyword combination,
// hardware tier and GPU program type). A sub-program records its entry in the
// platform blob, its vertex channel bindings, its keywords and the layout of
// its parameters. Parameter names are not stored in the records: each holds
// an index into its pass's name table (SerializedPass::m_NameIndices), which
// the pass rebuilds before writing and resolves after reading.
//
// The records are plain values; their Transfer functions are instantiated for
// the five transfer kinds in the source. One thread at a time.
#pragma once

#include "Runtime/Shaders/SerializedShaderRecords.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstdint>
#include <vector>

// One binding of a mesh vertex channel to a program input; each side is one
// signed byte in the stream. Stored as read, without validation.
struct ShaderBindChannel
{
    static const char* GetTypeString() { return "ShaderBindChannel"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t source = -1;
    int32_t target = -1;
};

struct ParserBindChannels
{
    static const char* GetTypeString() { return "ParserBindChannels"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::vector<ShaderBindChannel> m_Channels;
    // Bit s set for every source channel s that a binding uses.
    int32_t m_SourceMap = 0;
};

// Every named parameter record starts with m_NameIndex (-1: none); m_Name is
// the name in memory, which the engine uses at run time and never stores.
struct VectorParameter
{
    static const char* GetTypeString() { return "VectorParameter"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_ArraySize = 0;
    int32_t m_Type = 0;
    int8_t m_Dim = 0;
};

struct MatrixParameter
{
    static const char* GetTypeString() { return "MatrixParameter"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_ArraySize = 0;
    int32_t m_Type = 0;
    int8_t m_RowCount = 0;
};

struct TextureParameter
{
    static const char* GetTypeString() { return "TextureParameter"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_SamplerIndex = 0;
    // The texture dimension the program expects.
    int8_t m_Dim = 0;
};

struct BufferBinding
{
    static const char* GetTypeString() { return "BufferBinding"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
};

// Stored under the type name "ConstantBuffer" (the device's ConstantBuffer is
// the program's runtime layout, GpuProgramParameters.h).
struct SerializedConstantBuffer
{
    static const char* GetTypeString() { return "ConstantBuffer"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    core::string m_Name;
    int32_t m_NameIndex = -1;
    std::vector<MatrixParameter> m_MatrixParams;
    std::vector<VectorParameter> m_VectorParams;
    // Size in bytes.
    int32_t m_Size = 0;
};

struct UAVParameter
{
    static const char* GetTypeString() { return "UAVParameter"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_OriginalIndex = 0;
};

// A sampler has no name.
struct SamplerParameter
{
    static const char* GetTypeString() { return "SamplerParameter"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t sampler = 0;
    int32_t bindPoint = 0;
};

// Serialized version 2.
struct SerializedSubProgram
{
    static const char* GetTypeString() { return "SerializedSubProgram"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static constexpr uint32_t kNoBlobIndex = 0xFFFFFFFFu;

    // The program's entry in the decompressed platform blob.
    uint32_t m_BlobIndex = kNoBlobIndex;
    ParserBindChannels m_Channels;
    // Name-table indices of the keywords the variant was compiled with;
    // rebuilt from m_KeywordSet before writing.
    std::vector<uint16_t> m_KeywordIndices;
    // The keywords in memory (restored from m_KeywordIndices after reading).
    ShaderKeywordSet m_KeywordSet;
    // 0 to 2, or above 2 for every tier. One signed byte in the stream.
    int32_t m_ShaderHardwareTier = 3;
    // The GpuProgramType. One signed byte in the stream.
    int32_t m_GpuProgramType = 0;
    std::vector<VectorParameter> m_VectorParams;
    std::vector<MatrixParameter> m_MatrixParams;
    std::vector<TextureParameter> m_TextureParams;
    std::vector<BufferBinding> m_BufferParams;
    std::vector<SerializedConstantBuffer> m_ConstantBuffers;
    std::vector<BufferBinding> m_ConstantBufferBindings;
    std::vector<UAVParameter> m_UAVParams;
    std::vector<SamplerParameter> m_Samplers;
    // Device capabilities the variant needs.
    int32_t m_ShaderRequirements = 0;
};

// The variants of one stage.
struct SerializedProgram
{
    static const char* GetTypeString() { return "SerializedProgram"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::vector<SerializedSubProgram> m_SubPrograms;
};
