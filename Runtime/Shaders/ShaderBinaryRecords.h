// The serialized sub-program records that the binary program data is parsed
// into, as far as the parser and the variant builder read and write them.
//
// These mirror the serialized shader's own records field for field (the same
// member names); they are kept in a namespace of their own until the
// serialized shader's header is available here, when ShaderBinary's names
// become aliases of those records. Plain values; one thread at a time.
#pragma once

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstdint>
#include <vector>

namespace ShaderBinary
{
struct ShaderBindChannel
{
    int32_t source = -1;
    int32_t target = -1;
};

struct ParserBindChannels
{
    std::vector<ShaderBindChannel> m_Channels;
    int32_t m_SourceMap = 0;
};

struct VectorParameter
{
    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_ArraySize = 0;
    int32_t m_Type = 0;
    int8_t m_Dim = 0;
};

struct MatrixParameter
{
    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_ArraySize = 0;
    int32_t m_Type = 0;
    int8_t m_RowCount = 0;
};

struct TextureParameter
{
    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_SamplerIndex = 0;
    int8_t m_Dim = 0;
};

struct BufferBinding
{
    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
};

struct ConstantBuffer
{
    core::string m_Name;
    int32_t m_NameIndex = -1;
    std::vector<MatrixParameter> m_MatrixParams;
    std::vector<VectorParameter> m_VectorParams;
    int32_t m_Size = 0;
};

struct UAVParameter
{
    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_OriginalIndex = 0;
};

struct SamplerParameter
{
    uint32_t sampler = 0;
    int32_t bindPoint = 0;
};

struct SerializedSubProgram
{
    static constexpr uint32_t kNoBlobIndex = 0xFFFFFFFFu;

    uint32_t m_BlobIndex = kNoBlobIndex;
    ParserBindChannels m_Channels;
    std::vector<uint16_t> m_KeywordIndices;
    ShaderKeywordSet m_KeywordSet;
    int32_t m_ShaderHardwareTier = 3;
    int32_t m_GpuProgramType = 0;
    std::vector<VectorParameter> m_VectorParams;
    std::vector<MatrixParameter> m_MatrixParams;
    std::vector<TextureParameter> m_TextureParams;
    std::vector<BufferBinding> m_BufferParams;
    std::vector<ConstantBuffer> m_ConstantBuffers;
    std::vector<BufferBinding> m_ConstantBufferBindings;
    std::vector<UAVParameter> m_UAVParams;
    std::vector<SamplerParameter> m_Samplers;
    int32_t m_ShaderRequirements = 0;
};
} // namespace ShaderBinary
