#include "Runtime/Shaders/SerializedSubProgram.h"

#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <type_traits>

template<class TransferFunction>
void ShaderBindChannel::Transfer(TransferFunction& transfer)
{
    TransferSignedByte(transfer, source, "source");
    TransferSignedByte(transfer, target, "target");
}
DOROD_INSTANTIATE_SHADER_RECORD(ShaderBindChannel)

namespace
{
// The bindings as the streamed reader finds them, when all their bytes lie
// inside the object: the count and two signed bytes a binding, read in
// line without the element-by-element growth a count from unchecked data
// needs, leaving what TransferShaderVector leaves (the vector exactly as
// large as the count whenever its size changes). False, with the cursor
// back at the count, when the bytes run past the object: the general read
// then reports it as it does any count beyond the data.
bool ReadBindChannelsInRange(StreamedBinaryReader& transfer, std::vector<ShaderBindChannel>& channels)
{
    CachedReader& cursor = transfer.GetCachedReader();
    if (cursor.GetRemainingBytes() < 4)
        return false;
    uint32_t count = 0;
    cursor.ReadInline(count);
    if (uint64_t(count) * 2 > cursor.GetRemainingBytes())
    {
        // The count was read whole: it lies just behind.
        cursor.SetAbsolutePosition(cursor.GetAbsolutePosition() - 4);
        return false;
    }
    auto readOne = [&cursor](ShaderBindChannel& channel) {
        int8_t pair[2];
        cursor.Read(pair);
        channel.source = pair[0];
        channel.target = pair[1];
    };
    if (channels.size() == count)
    {
        for (ShaderBindChannel& channel : channels)
            readOne(channel);
        if (cursor.HasOutOfBoundsError())
            std::vector<ShaderBindChannel>().swap(channels);
        return true;
    }
    std::vector<ShaderBindChannel> exact;
    exact.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        readOne(exact.emplace_back());
    channels.swap(exact);
    // A block of the source that could not be delivered: as the general
    // read, nothing kept.
    if (cursor.HasOutOfBoundsError())
        std::vector<ShaderBindChannel>().swap(channels);
    return true;
}
} // namespace

template<class TransferFunction>
void ParserBindChannels::Transfer(TransferFunction& transfer)
{
    // Two bytes per binding: the vector is padded, and padded again.
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryReader>)
    {
        if (ReadBindChannelsInRange(transfer, m_Channels))
            transfer.Align();
        else
            TransferShaderVector(transfer, m_Channels, "m_Channels");
        // Aligned already: the second align only where it has work.
        if ((transfer.GetCachedReader().GetAbsolutePosition() & 3) != 0)
            transfer.Align();
        transfer.GetCachedReader().ReadInline(m_SourceMap);
    }
    else
    {
        TransferShaderVector(transfer, m_Channels, "m_Channels");
        transfer.Align();
        TRANSFER(m_SourceMap);
    }
}
DOROD_INSTANTIATE_SHADER_RECORD(ParserBindChannels)

template<class TransferFunction>
void VectorParameter::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_NameIndex);
    TRANSFER(m_Index);
    TRANSFER(m_ArraySize);
    TransferSignedByte(transfer, m_Type, "m_Type");
    transfer.Transfer(m_Dim, "m_Dim", kAlignBytesFlag);
}
DOROD_INSTANTIATE_SHADER_RECORD(VectorParameter)

template<class TransferFunction>
void MatrixParameter::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_NameIndex);
    TRANSFER(m_Index);
    TRANSFER(m_ArraySize);
    TransferSignedByte(transfer, m_Type, "m_Type");
    transfer.Transfer(m_RowCount, "m_RowCount", kAlignBytesFlag);
}
DOROD_INSTANTIATE_SHADER_RECORD(MatrixParameter)

template<class TransferFunction>
void TextureParameter::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_NameIndex);
    TRANSFER(m_Index);
    TRANSFER(m_SamplerIndex);
    transfer.Transfer(m_Dim, "m_Dim", kAlignBytesFlag);
}
DOROD_INSTANTIATE_SHADER_RECORD(TextureParameter)

template<class TransferFunction>
void BufferBinding::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_NameIndex);
    TRANSFER(m_Index);
}
DOROD_INSTANTIATE_SHADER_RECORD(BufferBinding)

template<class TransferFunction>
void SerializedConstantBuffer::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_NameIndex);
    TransferShaderVector(transfer, m_MatrixParams, "m_MatrixParams");
    TransferShaderVector(transfer, m_VectorParams, "m_VectorParams");
    TRANSFER(m_Size);
}
DOROD_INSTANTIATE_SHADER_RECORD(SerializedConstantBuffer)

template<class TransferFunction>
void UAVParameter::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_NameIndex);
    TRANSFER(m_Index);
    TRANSFER(m_OriginalIndex);
}
DOROD_INSTANTIATE_SHADER_RECORD(UAVParameter)

template<class TransferFunction>
void SamplerParameter::Transfer(TransferFunction& transfer)
{
    TRANSFER(sampler);
    TRANSFER(bindPoint);
}
DOROD_INSTANTIATE_SHADER_RECORD(SamplerParameter)

template<class TransferFunction>
void SerializedSubProgram::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryReader>)
        transfer.GetCachedReader().ReadInline(m_BlobIndex);
    else
        TRANSFER(m_BlobIndex);
    TRANSFER(m_Channels);
    TransferShaderVector(transfer, m_KeywordIndices, "m_KeywordIndices");
    TransferSignedByte(transfer, m_ShaderHardwareTier, "m_ShaderHardwareTier");
    TransferSignedByte(transfer, m_GpuProgramType, "m_GpuProgramType", kAlignBytesFlag);
    TransferShaderVector(transfer, m_VectorParams, "m_VectorParams");
    TransferShaderVector(transfer, m_MatrixParams, "m_MatrixParams");
    TransferShaderVector(transfer, m_TextureParams, "m_TextureParams");
    TransferShaderVector(transfer, m_BufferParams, "m_BufferParams");
    TransferShaderVector(transfer, m_ConstantBuffers, "m_ConstantBuffers");
    TransferShaderVector(transfer, m_ConstantBufferBindings, "m_ConstantBufferBindings");
    TransferShaderVector(transfer, m_UAVParams, "m_UAVParams");
    TransferShaderVector(transfer, m_Samplers, "m_Samplers");
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryReader>)
        transfer.GetCachedReader().ReadInline(m_ShaderRequirements);
    else
        TRANSFER(m_ShaderRequirements);
}
DOROD_INSTANTIATE_SHADER_RECORD(SerializedSubProgram)

template<class TransferFunction>
void SerializedProgram::Transfer(TransferFunction& transfer)
{
    TransferShaderVector(transfer, m_SubPrograms, "m_SubPrograms");
}
DOROD_INSTANTIATE_SHADER_RECORD(SerializedProgram)
