#include "Runtime/Shaders/SerializedSubProgram.h"

#include "Runtime/Serialize/TransferFunctions.h"

template<class TransferFunction>
void ShaderBindChannel::Transfer(TransferFunction& transfer)
{
    TransferSignedByte(transfer, source, "source");
    TransferSignedByte(transfer, target, "target");
}
DOROD_INSTANTIATE_SHADER_RECORD(ShaderBindChannel)

template<class TransferFunction>
void ParserBindChannels::Transfer(TransferFunction& transfer)
{
    // Two bytes per binding: the vector is padded, and padded again.
    TransferShaderVector(transfer, m_Channels, "m_Channels");
    transfer.Align();
    TRANSFER(m_SourceMap);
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
    TRANSFER(m_ShaderRequirements);
}
DOROD_INSTANTIATE_SHADER_RECORD(SerializedSubProgram)

template<class TransferFunction>
void SerializedProgram::Transfer(TransferFunction& transfer)
{
    TransferShaderVector(transfer, m_SubPrograms, "m_SubPrograms");
}
DOROD_INSTANTIATE_SHADER_RECORD(SerializedProgram)
